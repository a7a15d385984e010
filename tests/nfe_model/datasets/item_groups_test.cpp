// The groups of an item (export detail and indirect export, import declaration
// and its additions) belong to the item they are typed on, whatever the
// layout appends per item: the written det and the records the rules walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "nfe_model/datasets/layout_component.h"
#include "tests/nfe_model/datasets/nfe_400.h"

namespace lumenar::nfe {
namespace {

// The det elements of an infNFe, in order.
std::vector<std::string> dets(const std::string& xml) {
  std::vector<std::string> lista;
  for (std::size_t at = xml.find("<det "); at != std::string::npos; at = xml.find("<det ", at + 1)) {
    lista.push_back(xml.substr(at, xml.find("</det>", at) - at));
  }
  return lista;
}

// A field of a group as each item of the saved NF-e shows it, walking the
// items as the rules do.
std::vector<std::string> porItem(TqelNFeDataSets& ds, std::string_view parte, std::string_view campo) {
  TqelXMLDataSetNFe& regras = ds.DataSetRegras();
  TXmlDataSetNFe& itens = regras.GetParte("H");
  std::vector<std::string> valores;
  for (itens.First(); !itens.Eof(); itens.Next())
    valores.push_back(regras.GetParte(parte).FieldByName(campo).AsString());
  return valores;
}

struct Leiaute {
  const char* nome;
  TVersaoEsquema versao;
  std::string dicionario;
  const std::vector<test::Valor>* nfe;
  const std::vector<test::Valor>* item;
  // The export fields of the dictionary: drawback, register, key, quantity.
  const char* draw;
  const char* registro;
  const char* chave;
  const char* quantidade;
  // The package writes detExport.
  bool escreveExportacao;
};

const Leiaute kLayout110{"layout 1.10, export outside the item parts",
                         TVersaoEsquema::pl_005a,
                         test::baseDictionary(),
                         &test::kNFeMinima,
                         &test::kItem,
                         "nDraw_I50",
                         "nRE_I52",
                         "chNFe_I53",
                         "qExport_I54",
                         false};
const Leiaute kLayout310{"layout 3.10",
                         TVersaoEsquema::pl_008a,
                         test::baseDictionary(),
                         &test::kNFeMinima,
                         &test::kItem,
                         "nDraw_I50",
                         "nRE_I52",
                         "chNFe_I53",
                         "qExport_I54",
                         true};
const Leiaute kLayout400{"layout 4.00, shipped dictionary",
                         TVersaoEsquema::pl_009,
                         test::shippedDictionary(),
                         &test::kNFe400,
                         &test::kItem400,
                         "nDraw_I51",
                         "nRE_I53",
                         "chNFe_I54",
                         "qExport_I55",
                         true};

// The export key of item n.
std::string chave(int n) { return "3524033157260400013655001000000123100001234" + std::to_string(n); }

class ItemGroups : public ::testing::Test {
 protected:
  void SetUp() override { test::useFreshDataRoot(); }

 public:
  void usar(const Leiaute& l) {
    ds.SetVersaoEsquema(l.versao);
    ds.SetXMLDicionario(l.dicionario);
  }
  void item(const Leiaute& l, int n) {
    ds.IncluirItem();
    test::set(ds, *l.item);
    test::set(ds, {{"nItem_H02", std::to_string(n)}, {"cProd_I02", "00" + std::to_string(n)}});
  }
  // The export detail with its indirect export and a declaration with one
  // addition of item n, each group opened by name, or set on the records the
  // item was given.
  void grupos(const Leiaute& l, int n, bool porNome) {
    const std::string s = std::to_string(n);
    if (porNome) ds.IncluirParte("DETEXPORT");
    ds.Campo(l.draw).SetAsString("2024000000" + s);
    if (porNome) ds.IncluirParte("EXPORTIND");
    test::set(ds, {{l.registro, "24000000000" + s}, {l.chave, chave(n)}, {l.quantidade, "1.0000"}});
    if (porNome) ds.IncluirParte("DI");
    test::set(ds, {{"nDI_I19", "240000000" + s},
                   {"dDI_I20", "2024-03-01"},
                   {"xLocDesemb_I21", "Santos"},
                   {"UFDesemb_I22", "SP"},
                   {"dDesemb_I23", "2024-03-04"},
                   {"cExportador_I24", "EXP0" + s}});
    if (porNome) ds.IncluirParte("ADI");
    test::set(ds, {{"nAdicao_I26", "1"}, {"nSeqAdic_I27", "1"}, {"cFabricante_I28", "FAB0" + s}});
  }

  TqelNFeDataSets ds;
};

// Items 1 and 2 get their groups (those of item 1 still open when item 2
// starts), item 3 none: each det and each item the rules walk shows its own.
TEST_F(ItemGroups, EachItemWritesAndShowsTheGroupsTypedOnIt) {
  const struct {
    const Leiaute& leiaute;
    bool porNome;
  } casos[] = {{kLayout110, true}, {kLayout310, false}, {kLayout400, true}, {kLayout400, false}};
  for (const auto& c : casos) {
    const Leiaute& l = c.leiaute;
    SCOPED_TRACE(std::string(l.nome) + (c.porNome ? ", opened by name" : ", on the item's records"));
    usar(l);
    ds.Incluir();
    test::set(ds, *l.nfe);
    for (int n = 1; n <= 3; ++n) {
      item(l, n);
      if (n < 3) grupos(l, n, c.porNome);
    }
    ds.Salvar();

    EXPECT_EQ(porItem(ds, "DETEXPORT", l.draw), (std::vector<std::string>{"20240000001", "20240000002", ""}));
    EXPECT_EQ(porItem(ds, "EXPORTIND", l.chave), (std::vector<std::string>{chave(1), chave(2), ""}));
    EXPECT_EQ(porItem(ds, "DI", "nDI_I19"), (std::vector<std::string>{"2400000001", "2400000002", ""}));
    EXPECT_EQ(porItem(ds, "ADI", "cFabricante_I28"), (std::vector<std::string>{"FAB01", "FAB02", ""}));

    const std::vector<std::string> det = dets(ds.LoteNFe().back());
    ASSERT_EQ(det.size(), 3u);
    EXPECT_EQ(det[2].find("<detExport>"), std::string::npos) << det[2];
    EXPECT_EQ(det[2].find("<DI>"), std::string::npos) << det[2];
    for (int n : {1, 2}) {
      const std::string& d = det[static_cast<std::size_t>(n - 1)];
      const std::string s = std::to_string(n);
      EXPECT_EQ(test::occurrences(d, "<DI>"), 1) << d;
      EXPECT_NE(d.find("<DI><nDI>240000000" + s + "</nDI>"), std::string::npos) << d;
      EXPECT_NE(
          d.find("<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB0" + s + "</cFabricante></adi></DI>"),
          std::string::npos)
          << d;
      if (!l.escreveExportacao) continue;
      EXPECT_EQ(test::occurrences(d, "<detExport>"), 1) << d;
      EXPECT_NE(d.find("<detExport><nDraw>2024000000" + s + "</nDraw><exportInd><nRE>24000000000" + s +
                       "</nRE><chNFe>" + chave(n) + "</chNFe><qExport>1.0000</qExport></exportInd></detExport>"),
                std::string::npos)
          << d;
    }
  }
}

// A field set on a group that has no record open under the open item, or
// under the record just opened above it, is refused; the earlier record keeps
// its values.
TEST_F(ItemGroups, AFieldOfAGroupWithoutARecordOfItsOwnIsRefusedAndTheEarlierRecordKeepsItsValues) {
  const struct {
    const char* nome;
    const Leiaute& leiaute;
    std::function<void(ItemGroups&)> antes;
    std::string campo;
    const char* recusa;
    const char* parte;
    std::string lido;
    std::vector<std::string> esperado;
  } casos[] = {
      {"an export detail left open on item 1, set on item 2",
       kLayout110,
       [](ItemGroups& t) {
         t.ds.IncluirParte("DETEXPORT");
         t.ds.Campo("nDraw_I50").SetAsString("20240000001");
         t.item(kLayout110, 2);
       },
       "nDraw_I50",
       "DETEXPORT: Dataset not in edit or insert mode",
       "DETEXPORT",
       "nDraw_I50",
       {"20240000001", ""}},
      {"an indirect export after the export detail was opened by name",
       kLayout400,
       [](ItemGroups& t) {
         t.item(kLayout400, 2);
         t.ds.IncluirParte("DETEXPORT");
         t.ds.Campo("nDraw_I51").SetAsString("20240000002");
       },
       "chNFe_I54",
       "EXPORTIND: Dataset not in edit or insert mode",
       "DETEXPORT",
       "nDraw_I51",
       {"", "20240000002"}},
      {"an addition after the declaration was opened by name",
       kLayout400,
       [](ItemGroups& t) {
         t.item(kLayout400, 2);
         t.ds.IncluirParte("DI");
         t.ds.Campo("nDI_I19").SetAsString("2400000002");
       },
       "cFabricante_I28",
       "ADI: Dataset not in edit or insert mode",
       "DI",
       "nDI_I19",
       {"", "2400000002"}},
      {"an addition of a second declaration, the first one's left open",
       kLayout110,
       [](ItemGroups& t) {
         t.grupos(kLayout110, 1, true);
         t.ds.IncluirParte("DI");
         t.ds.Campo("nDI_I19").SetAsString("2400000011");
       },
       "cFabricante_I28",
       "ADI: Dataset not in edit or insert mode",
       "ADI",
       "cFabricante_I28",
       {"FAB01"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const Leiaute& l = c.leiaute;
    usar(l);
    ds.Incluir();
    test::set(ds, *l.nfe);
    item(l, 1);
    c.antes(*this);
    EXPECT_EQ(test::failure<DataSetError>([&] { ds.Campo(c.campo).SetAsString("X"); }), c.recusa);
    ds.Salvar();
    EXPECT_EQ(porItem(ds, c.parte, c.lido), c.esperado);
  }
}

}  // namespace
}  // namespace lumenar::nfe
