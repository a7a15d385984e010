#include "reports/fiscal_files/efd_analytical.h"

#include <algorithm>

namespace lumenar::reports::fiscal {

std::vector<EfdAnalytical> efdAnalytical(const std::vector<EfdAnalytical>& lines) {
  std::vector<EfdAnalytical> groups;
  for (const EfdAnalytical& l : lines) {
    auto g = std::find_if(groups.begin(), groups.end(), [&](const EfdAnalytical& x) {
      return x.cst == l.cst && x.cfop == l.cfop && x.rate == l.rate;
    });
    if (g == groups.end()) {
      groups.push_back(l);
      continue;
    }
    g->operation += l.operation;
    g->base += l.base;
    g->icms += l.icms;
    g->stBase += l.stBase;
    g->st += l.st;
    g->reduced += l.reduced;
    g->ipi += l.ipi;
  }
  return groups;
}

std::optional<std::string> efdTotalsDiffer(const std::vector<EfdAnalytical>& groups, const EfdTotals& totals) {
  EfdAnalytical sum;
  for (const EfdAnalytical& g : groups) {
    sum.operation += g.operation;
    sum.base += g.base;
    sum.icms += g.icms;
    sum.stBase += g.stBase;
    sum.st += g.st;
    sum.ipi += g.ipi;
  }
  const struct {
    const char* field;
    Decimal lines, invoice;
  } pairs[] = {{"VL_DOC", sum.operation, totals.document}, {"VL_BC_ICMS", sum.base, totals.base},
               {"VL_ICMS", sum.icms, totals.icms},         {"VL_BC_ICMS_ST", sum.stBase, totals.stBase},
               {"VL_ICMS_ST", sum.st, totals.st},          {"VL_IPI", sum.ipi, totals.ipi}};
  for (const auto& p : pairs)
    if (p.lines.rescaled(2) != p.invoice.rescaled(2))
      return std::string(p.field) + ": " + p.lines.formatBr(2, false) + " nos itens, " + p.invoice.formatBr(2, false) +
             " na nota";
  return std::nullopt;
}

}  // namespace lumenar::reports::fiscal
