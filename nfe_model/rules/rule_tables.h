#pragma once
// The registration tables of the business rules, as data: the normalising set
// and one run order per manual version. Each entry names the rule class that
// the controller creates for it and the values that rule carries; the
// controller runs the rules in table order.
#include <span>
#include <string_view>

#include "nfe_model/enums.h"

namespace lumenar::nfe {

struct RuleEntry {
  // The rule class by its name ("TqelNFeGA03"), looked up in a RuleRegistry.
  std::string_view Classe;
  TVersaoManual VersaoManual;
  // The rule's id ("GA03"), the field its message names, the rejection code
  // and message, from the catalogue row of the class in this table. An empty
  // id is never skipped by ExcecoesDeRegras.
  std::string_view Name = {};
  std::string_view FieldName = {};
  std::string_view Codigo = {};
  std::string_view Mensagem = {};
};

// The four rules that adjust fields before the NF-e is written (ids "Vusta1"
// to "Vusta4"), with manual version vm50.
std::span<const RuleEntry> NormalisingRuleTable();

// The run order of a manual version: vm40 (91 rules, schema versions pl_006e to
// pl_006j), vm50 (103, pl_006m to pl_006v), vm50a (185, pl_008a to pl_008i2;
// three of its entries are created with vm50). The other manuals have no table.
std::span<const RuleEntry> RuleTable(TVersaoManual versao);

}  // namespace lumenar::nfe
