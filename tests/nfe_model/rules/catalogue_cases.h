#pragma once
// The case rows of the rule catalogue and what they are made of: changes to
// the valid NF-e of a table (fields, referenced documents, groups) that break a
// rule or keep just within it, and the runner that types, saves and runs one
// table entry against them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/datasets/record_set.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/rules/controller.h"
#include "nfe_model/rules/rule_tables.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/rules/valid_nfe.h"

namespace lumenar::nfe::test {

using Digitar = std::function<void(TqelNFeDataSets&, TVersaoManual)>;
using Depois = std::function<void(TqelXMLDataSetNFe&)>;

// What makes the valid NF-e break a rule, and what just keeps it within.
struct Caso {
  std::vector<test::Valor> quebra;
  std::vector<test::Valor> passa;
  Digitar antesQuebra = {};
  Digitar antesPassa = {};
  Depois depoisQuebra = {};
  // Changes the rules see on the passing document after it was written (an
  // earlier item, which the component no longer types).
  Depois depoisPassa = {};
  // A rule no NF-e of its table can break: its passing document is checked only.
  bool nuncaRecusa = false;
};

// The case of a class: its own row, or the totals family's generated one.
std::optional<Caso> casoDe(std::string_view classe);
// The rows of the first catalogue, and of the technical notes and layout 3.10.
const std::map<std::string, Caso, std::less<>>& casos();
const std::map<std::string, Caso, std::less<>>& casosNotasE310();

// The entry of a class in a table, and the text of its refusal.
const RuleEntry& entradaDe(TVersaoManual tabela, std::string_view classe);
std::string recusa(const RuleEntry& e);

// Fields of layout 2.00 or 3.10 by table.
const char* n(TVersaoManual t, const char* v200, const char* v310);
void referencia(TqelNFeDataSets& ds, TVersaoManual t, std::vector<Valor> campos);
Digitar chaveReferida(const char* chave200, const char* chave310);
Digitar nfReferida(const char* cnpj);
Digitar produtor(const char* campo200, const char* campo310, const char* valor);
Digitar cteReferido(const char* chave);
Digitar complementar(Digitar mais = {});
// Repeated records of a part under the open item (declarations, additions) or the NF-e (instalments).
Digitar declaracoes(int quantas, int adicoes);
Digitar duplicatas(int quantas);
Digitar contingencia(const char* v200, const char* v310);
// One import declaration of layout 3.10 with one addition.
Digitar declaracao310(std::vector<Valor> campos, std::vector<Valor> adicao = {});
// The export detail the open item was given, with an indirect export when a key is given.
Digitar exportacao(const char* drawback, const char* chave = nullptr);
// Fuel of the open item, in the table's field names.
Digitar combustivel(const char* anp, std::vector<Valor> mais = {});
Digitar juntos(Digitar a, Digitar b);
Digitar nfModelo1(const char* uf, const char* numero);
Digitar cupom();
// The free-zone exemption of the open item in the table's layout.
Digitar isencao();
// The emission (and exit) of the table's layout.
Digitar emissao(const char* dia200, const char* momento310, const char* saida310);
// Item values spread over the open item and a third one.
Digitar doisItens(std::vector<Valor> segundo, std::vector<Valor> terceiro);

// A field changed after the save (the writer recomputes the key's fields).
Depois trocar(const char* parte, const char* nome, std::function<std::string(std::string)> novo);
Depois esvaziar(const char* parte);
// A value the component refuses to type (a required field left empty), left
// in the open record the rule reads.
Depois deixarAberto(const char* parte, const char* nome, const char* valor);
// The own key of the NF-e, as the writer put it in the Id, as its reference.
Depois referirPropria();
Depois juntosDepois(Depois a, Depois b);
// A change on the first item.
Depois noPrimeiroItem(Depois mudar);
// The year of the key in the Id.
Depois anoDaChave(const char* ano);
std::string outroDigito(std::string texto);

// An interstate sale to a final consumer who pays no ICMS, on or after the
// partition's day (the day before, when asked), and the group for the
// destination state of the open item.
std::vector<Valor> naoContribuinte(std::vector<Valor> mais, bool vespera = false);
std::vector<Valor> partilha(std::vector<Valor> mais);
std::vector<Valor> mais(std::vector<Valor> a, const std::vector<Valor>& b);

extern const char* const kChave310;
extern const std::vector<Valor> kIsencao;
// Layout 3.10 writes no ICMS value in an exempt item.
extern const std::vector<Valor> kSemIcms;
extern const std::vector<Valor> kIsencao310;
extern const std::vector<Valor> kExterior;
extern const std::vector<Valor> kEstrangeiro;
extern const std::vector<Valor> kDiferido;
extern const std::vector<Valor> kEncerrante;
extern const std::vector<Valor> kComSt;

class CatalogueRunner : public ::testing::Test {
 protected:
  void SetUp() override { root = useFreshDataRoot(); }

  // Types the valid NF-e with the changes, saves it with the rules off and
  // runs the entry alone: the refusal's text, or empty.
  std::string executar(TVersaoManual tabela, const RuleEntry& entrada, const std::vector<Valor>& campos,
                       const Digitar& antes, const Depois& depois, std::string* xml = nullptr) {
    RelogioFixo relogio(momentoDaTabela(tabela));
    TqelNFeDataSets ds;
    usarTabela(ds, tabela);
    digitarNFeValida(ds, tabela);
    if (antes) antes(ds, tabela);
    set(ds, std::span<const Valor>(campos));
    ds.Salvar();
    if (xml) *xml = ds.LoteNFe().back();
    if (depois) depois(ds.DataSetRegras());
    TqelControllerRulesNFe controlador;
    controlador.SetDataSet(&ds.DataSetRegras());
    controlador.SetVersaoEsquema(versaoDaTabela(tabela));
    try {
      controlador.Executar(std::span<const RuleEntry>(&entrada, 1));
    } catch (const EqelNFeRuleException& e) {
      return e.what();
    }
    return {};
  }

  std::filesystem::path root;
};

}  // namespace lumenar::nfe::test
