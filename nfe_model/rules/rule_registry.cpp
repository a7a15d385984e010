#include "nfe_model/rules/rule_registry.h"

#include "nfe_model/rules/rule_kit.h"

namespace lumenar::nfe {

void RuleRegistry::Register(std::string_view classe, Factory factory) {
  factories_.insert_or_assign(std::string(classe), std::move(factory));
}

const RuleRegistry::Factory* RuleRegistry::Find(std::string_view classe) const {
  const auto found = factories_.find(classe);
  return found == factories_.end() ? nullptr : &found->second;
}

const RuleRegistry& ProgramRuleRegistry() {
  // Each unit of the rule catalogue adds its classes; a table naming a class
  // not here is refused whole (see the controller).
  static const RuleRegistry registry = [] {
    RuleRegistry todas;
    RegistrarRegrasIdentificacao(todas);
    RegistrarRegrasParticipantes(todas);
    RegistrarRegrasItens(todas);
    RegistrarRegrasTotais(todas);
    RegistrarRegrasNotasTecnicas(todas);
    RegistrarRegrasDocumento310(todas);
    RegistrarRegrasItens310(todas);
    RegistrarRegrasPartilha(todas);
    return todas;
  }();
  return registry;
}

}  // namespace lumenar::nfe
