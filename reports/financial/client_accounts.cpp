// What clients owe: the accumulated debt per client (reldebitos), one client
// line with its sum under each client's titles.
#include <array>

#include "reports/financial/financial.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kReldebitos;
}  // namespace layouts

namespace {

std::string joined(std::initializer_list<std::string> parts, const char* sep) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.find_first_not_of(' ') == std::string::npos) continue;
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

// The client's title band fills the client line printed under its titles; the
// accumulated-debts panel hides the title and detail bands, so the client
// lines and the total are all that print.
void reldebitosHandlers(report::Report& r, FinancialRun&) {
  r.setHandler("bddeb1BeforePrint", [](report::PrintEvent& ev) {
    ev.report.element("lcodigo").text = text(ev, "CODIGO1");
    ev.report.element("lnome").text = text(ev, "NOME");
    ev.report.element("lendereco").text =
        joined({text(ev, "ENDERECO"), text(ev, "BAIRRO"), text(ev, "CIDADE")}, " - ");
    ev.report.element("lfone").text = text(ev, "FONE");
  });
}

}  // namespace

std::span<const FinancialLayout> clientAccountLayouts() {
  static const std::array<FinancialLayout, 1> table{{
      {"reldebitos", layouts::kReldebitos, "Débito acumulado de clientes", {"titdeb"}, {"qdeb"}, reldebitosHandlers},
  }};
  return table;
}

}  // namespace lumenar::reports::financial
