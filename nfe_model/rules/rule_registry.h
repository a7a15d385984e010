#pragma once
// The rule classes by name, as the rule tables name them: the controller looks
// each entry's class up here and creates it with the entry's values. The
// program's registry holds the classes of the rule catalogue; tests build
// their own.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "nfe_model/rules/rule.h"
#include "nfe_model/rules/rule_tables.h"

namespace lumenar::nfe {

class RuleRegistry {
 public:
  using Factory = std::function<std::unique_ptr<TqelNFeRule>(const RuleEntry&)>;

  // A class registered again replaces the earlier factory.
  void Register(std::string_view classe, Factory factory);
  // A class built with the rule constructor taking the entry's five values.
  template <typename Rule>
  void Register(std::string_view classe) {
    Register(classe, [](const RuleEntry& e) {
      return std::make_unique<Rule>(std::string(e.Name), std::string(e.FieldName), std::string(e.Codigo),
                                    std::string(e.Mensagem), e.VersaoManual);
    });
  }
  // nullptr when the class is not registered.
  const Factory* Find(std::string_view classe) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

// The program's registry: every rule class of the catalogue.
const RuleRegistry& ProgramRuleRegistry();

}  // namespace lumenar::nfe
