#pragma once
// Rules whose verdict a test chooses, and a registry of them standing in for
// the rule catalogue: each registered class runs a check the test gives (none:
// it passes) and notes that it ran.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/rules/rule.h"
#include "nfe_model/rules/rule_registry.h"

namespace lumenar::nfe::test {

// The rules alive now: every run must free all it created.
inline int rulesAlive = 0;

// Counts the rules alive, and notes which rule ran, for both kinds of rule.
class Presence {
 public:
  Presence(std::string classe, std::vector<std::string>& ran) : classe_(std::move(classe)), ran_(ran) { ++rulesAlive; }
  ~Presence() { --rulesAlive; }
  Presence(const Presence&) = delete;
  Presence& operator=(const Presence&) = delete;
  void ran() { ran_.push_back(classe_); }

 private:
  std::string classe_;
  std::vector<std::string>& ran_;
};

// A whole-NF-e rule: rejects when its check says false.
class ScriptedRule : public TqelNFeRule {
 public:
  using Check = std::function<bool(ScriptedRule&)>;

  ScriptedRule(const RuleEntry& e, std::string classe, Check check, std::vector<std::string>& ran)
      : TqelNFeRule(std::string(e.Name), std::string(e.FieldName), std::string(e.Codigo), std::string(e.Mensagem),
                    e.VersaoManual),
        presence_(std::move(classe), ran),
        check_(std::move(check)) {}

  using TqelNFeRule::Campo;
  using TqelNFeRule::Parte;
  using TqelNFeRule::PartePreenchida;

  void Validar() override {
    TqelNFeRule::Validar();
    presence_.ran();
    if (check_ && !check_(*this)) Rejeitar();
  }

 private:
  Presence presence_;
  Check check_;
};

// A per-item rule: the current item fails when its check says false.
class ScriptedItemRule : public TqelNFeTemplateItem {
 public:
  using Check = std::function<bool(ScriptedItemRule&)>;

  ScriptedItemRule(const RuleEntry& e, std::string classe, Check check, std::vector<std::string>& ran)
      : TqelNFeTemplateItem(std::string(e.Name), std::string(e.FieldName), std::string(e.Codigo),
                            std::string(e.Mensagem), e.VersaoManual),
        presence_(std::move(classe), ran),
        check_(std::move(check)) {}

  using TqelNFeTemplateItem::Campo;
  using TqelNFeTemplateItem::Produto;

 protected:
  bool ValidarItem() override {
    presence_.ran();
    return !check_ || check_(*this);
  }

 private:
  Presence presence_;
  Check check_;
};

class ScriptedRegistry {
 public:
  // Every class of the table, passing.
  ScriptedRegistry& passing(std::span<const RuleEntry> tabela) {
    for (const RuleEntry& entrada : tabela) add(std::string(entrada.Classe));
    return *this;
  }
  ScriptedRegistry& add(std::string classe, ScriptedRule::Check check = {}) {
    registry.Register(classe, [this, classe, check](const RuleEntry& e) {
      return std::make_unique<ScriptedRule>(e, classe, check, ran);
    });
    return *this;
  }
  ScriptedRegistry& addItem(std::string classe, ScriptedItemRule::Check check) {
    registry.Register(classe, [this, classe, check](const RuleEntry& e) {
      return std::make_unique<ScriptedItemRule>(e, classe, check, ran);
    });
    return *this;
  }

  RuleRegistry registry;
  // The classes whose check ran, in order (a per-item rule once per item).
  std::vector<std::string> ran;
};

}  // namespace lumenar::nfe::test
