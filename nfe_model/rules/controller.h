#pragma once
// TqelControllerRulesNFe: runs one set of business rules against an NF-e. It
// lives for one run inside the data-set component's Salvar: created, given the
// NF-e, the ids to skip and the schema version, run, freed.
//
// A run creates the rules of a table in table order, hands each the NF-e and
// calls its Validar, skipping a rule whose id occurs anywhere in
// ExcecoesDeRegras (a plain, case-sensitive substring test: "GE02.1" also
// skips "GE02"). The first rule that raises ends the run and its exception
// passes unchanged. The rules are freed at the end of every run, passed or not.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/enums.h"
#include "nfe_model/rules/rule_tables.h"

namespace lumenar::nfe {

class RuleRegistry;
class TqelNFeRule;
class TqelXMLDataSetNFe;

class TqelControllerRulesNFe {
 public:
  // Rules of the program's registry.
  TqelControllerRulesNFe();
  explicit TqelControllerRulesNFe(const RuleRegistry& registry);
  ~TqelControllerRulesNFe();
  TqelControllerRulesNFe(const TqelControllerRulesNFe&) = delete;
  TqelControllerRulesNFe& operator=(const TqelControllerRulesNFe&) = delete;

  // The NF-e the rules read (not owned).
  void SetDataSet(TqelXMLDataSetNFe* dataSet) { dataSet_ = dataSet; }
  void SetExcecoesDeRegras(std::string_view excecoes) { excecoesDeRegras_ = excecoes; }
  void SetVersaoEsquema(TVersaoEsquema versao) { versaoEsquema_ = versao; }

  // Kind 0 runs the normalising set; kind 1 the table of the schema version's
  // manual (none for the manuals 3.0 and 6.0, pl_005a to pl_005f and pl_009);
  // any other kind runs nothing.
  void Executar(int tipo);
  // Runs the rules of a table. An entry whose class the registry lacks raises
  // EqelNFeRuleException "A regra de negócio <class> não está disponível nesta
  // versão." (logged in the NF-e's log folder) before any rule runs.
  void Executar(std::span<const RuleEntry> tabela);

 private:
  void carregar(std::span<const RuleEntry> tabela);

  const RuleRegistry& registry_;
  std::vector<std::unique_ptr<TqelNFeRule>> regras_;
  TqelXMLDataSetNFe* dataSet_ = nullptr;
  std::string excecoesDeRegras_;
  TVersaoEsquema versaoEsquema_ = TVersaoEsquema::pl_009;
};

}  // namespace lumenar::nfe
