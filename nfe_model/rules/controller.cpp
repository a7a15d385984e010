/*
 * Chooses a rule table by kind and runs it in stages: carregar checks every class against the
 * registry, then builds the rules into regras_, and only then does the loop validate them one by
 * one. The data set, the exceptions and, for kind 1, the schema version are read during Executar,
 * so they must be set before it.
 */
#include "nfe_model/rules/controller.h"

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/rules/rule.h"
#include "nfe_model/rules/rule_registry.h"

namespace lumenar::nfe {

TqelControllerRulesNFe::TqelControllerRulesNFe() : TqelControllerRulesNFe(ProgramRuleRegistry()) {}

// Only a reference is kept, so the registry must outlive the controller.
TqelControllerRulesNFe::TqelControllerRulesNFe(const RuleRegistry& registry) : registry_(registry) {}

// Defined here, where rule.h is included, because destroying the unique_ptr elements needs the
// complete TqelNFeRule, which the header only declares.
TqelControllerRulesNFe::~TqelControllerRulesNFe() = default;

void TqelControllerRulesNFe::Executar(int tipo) {
  if (tipo == 0) {
    Executar(NormalisingRuleTable());
  } else if (tipo == 1) {
    Executar(RuleTable(VersaoEsquemaToVersaoManual(versaoEsquema_)));
  }
}

void TqelControllerRulesNFe::Executar(std::span<const RuleEntry> tabela) {
  // Empties regras_ on a throw from carregar or Validar too; otherwise the next run would append
  // to leftover rules.
  struct Esvaziar {
    std::vector<std::unique_ptr<TqelNFeRule>>& regras;
    ~Esvaziar() { regras.clear(); }
  } esvaziar{regras_};
  carregar(tabela);
  const std::size_t total = regras_.size();
  for (std::size_t i = 0; i < total; ++i) {
    TqelNFeRule& regra = *regras_[i];
    regra.SetDataSet(dataSet_);
    // Searching for an empty text returns position 0, not npos, so without the first test a rule
    // with no name would be skipped.
    if (!regra.Name().empty() && excecoesDeRegras_.find(regra.Name()) != std::string::npos) continue;
    regra.Validar();
  }
}

void TqelControllerRulesNFe::carregar(std::span<const RuleEntry> tabela) {
  // A table never passes because rules of it are missing: refuse it whole.
  for (const RuleEntry& entrada : tabela) {
    if (registry_.Find(entrada.Classe) == nullptr) {
      throw EqelNFeRuleException::CreateFmt("A regra de negócio %s não está disponível nesta versão.",
                                            dataSet_ != nullptr ? dataSet_->DiretorioLogErro() : std::string(),
                                            {entrada.Classe});
    }
  }
  for (const RuleEntry& entrada : tabela) regras_.push_back((*registry_.Find(entrada.Classe))(entrada));
}

}  // namespace lumenar::nfe
