#include "nfe_model/rules/rule_registry.h"

namespace lumenar::nfe {

void RuleRegistry::Register(std::string_view classe, Factory factory) {
  factories_.insert_or_assign(std::string(classe), std::move(factory));
}

const RuleRegistry::Factory* RuleRegistry::Find(std::string_view classe) const {
  const auto found = factories_.find(classe);
  return found == factories_.end() ? nullptr : &found->second;
}

const RuleRegistry& ProgramRuleRegistry() {
  // Each unit of the rule catalogue adds its classes here as it arrives; until
  // then a table naming one of them is refused whole (see the controller).
  static const RuleRegistry registry;
  return registry;
}

}  // namespace lumenar::nfe
