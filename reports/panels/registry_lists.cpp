/*
 * Registers one opener per list on the report window and, when one runs, pairs a fixed SELECT with
 * a title and hands both to a preview. The supplier statements and the staff one share the column
 * aliases COD, NTIPO and VCOMPRAS, which lets different sources fill one layout. Lists without
 * input are printed by lambdas holding the session; the ranking, which must ask for a period, and
 * the staff list go through member functions.
 */
#include "reports/panels/registry_lists.h"

#include "core/session.h"
#include "core/staff/print_requests.h"
#include "reports/adm/adm_layouts.h"
#include "reports/adm/requests.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {
namespace registry_lists_detail {

// Ends in an open "order by ", so it is a statement only once a SupplierOrder's columns are
// appended.
constexpr const char* kSuppliers =
    "select fornecedor.codigo cod,fornecedor.*,fornecedor.ie_municipal ntipo,fornecedor.valor vcompras from "
    "fornecedor order by ";
constexpr const char* kSuppliersTitle = "Relatório geral de Fornecedores";

// A plain supplier list: one group per supplier, no group title.
struct SupplierOrder {
  const char* handler;
  // Joined to the SQL as text, not bound, so it must stay a constant list of columns. Suppliers of
  // one city then list by name.
  const char* orderBy;
};
constexpr SupplierOrder kSupplierOrders[] = {
    {"Alfabtica3Click", "fornecedor.nome"},
    {"Endereo3Click", "fornecedor.endereco"},
    {"Cidade3Click", "fornecedor.cidade,fornecedor.nome"},
};

// A supplier whose class has no code-table row is left out of this list.
constexpr const char* kSupplierClasses =
    "select fornecedor.codigo cod,fornecedor.*,cancelamotivo.nome ntipo,fornecedor.valor vcompras from "
    "fornecedor,cancelamotivo  where fornecedor.tipo=cancelamotivo.codigo order by cancelamotivo.nome,fornecedor.nome";
constexpr int kClassTitleHeight = 16;

// Purchases are the payables of revenue conditions issued in the period;
// equal purchases list by name.
constexpr const char* kRanking =
    "select fornecedor.codigo cod,fornecedor.*,fornecedor.ie_municipal ntipo, coalesce( (select SUM(contapag.valor) "
    "from contapag,condpagto  where contapag.condpagto=condpagto.codigo and condpagto.receita='S' and "
    "fornecedor.codigo=contapag.codcli and contapag.emissao>=:emii and contapag.emissao<=:emif),0) vcompras from "
    "fornecedor order by vcompras desc,fornecedor.nome";

// Staff have no street type, number, class or purchases: those cells print
// empty, the purchases 0,00.
constexpr const char* kStaff =
    "select vendedor.cod COD, vendedor.nome NOME, cast('' as varchar(3)) LOGRA, vendedor.endereco ENDERECO, "
    "cast('' as varchar(5)) NUMERO, vendedor.cidade CIDADE, vendedor.bairro BAIRRO, vendedor.telefone FONE, "
    "cast('' as varchar(50)) NTIPO, cast(0 as numeric(18,2)) VCOMPRAS from vendedor order by vendedor.nome";

// The table name goes into the SQL as text too, and the table needs the columns codigo and nome.
struct CodeList {
  const char* handler;
  const char* table;
  const char* title;
};
constexpr CodeList kCodeLists[] = {
    {"Bancos1Click", "banco", "Relatório geral de bancos"},
    {"Carteiras1Click", "carteira", "Relatório geral de carteiras"},
    {"Grupofinanceiro1Click", "grupocta", "Relatório geral de Centro de custo"},
    {"SubGrupodecontas1Click", "contagpo", "Relatório geral de Natureza"},
    {"Carteirafinanceira1Click", "contasub", "Relatório geral de Aplicação"},
};

}  // namespace registry_lists_detail

namespace rl = registry_lists_detail;

// The openers run long after this loop, so they copy the row and the session pointer instead of
// referring to the loop variable. The last two hold this object's address: it must stay in place
// while the window can call them.
RegistryListings::RegistryListings(TFormrelatorios& window) : w(window) {
  core::Session* session = &w.session;
  for (const rl::SupplierOrder& o : rl::kSupplierOrders)
    w.addOpener(o.handler, [session, o] {
      adm::previewAdmfornece(*session, AdmforneceRequest{{rl::kSuppliers + std::string(o.orderBy), {}}, rl::kSuppliersTitle});
    });
  w.addOpener("Classificao1Click", [session] {
    // The rows come sorted by class name first, which keeps the suppliers of one NTIPO together
    // for the group title.
    adm::previewAdmfornece(*session,
                           AdmforneceRequest{{rl::kSupplierClasses, {}}, rl::kSuppliersTitle, "NTIPO", rl::kClassTitleHeight});
  });
  for (const rl::CodeList& c : rl::kCodeLists)
    w.addOpener(c.handler, [session, c] {
      // For banco this gives "select banco.codigo,banco.nome from banco order by nome".
      const std::string t(c.table);
      adm::previewAdmbanco(*session, AdmbancoRequest{{"select " + t + ".codigo," + t + ".nome from " + t + " order by nome", {}},
                                                     c.title});
    });
  w.addOpener("Rankingdecompras1Click", [this] { Rankingdecompras1Click(); });
  w.addOpener("Colaboradores1Click", [this] { Colaboradores1Click(); });
}

// On 10 March 2023, 40 days back is 29 January, so it offers 1 January to 10 March. The year comes
// from the earlier date as well: 20 January 2024 gives 1 December 2023.
std::string RegistryListings::rankingDefault() const {
  const Date day = reportDay(w.state);
  const Date back = addDays(day, -40);
  return periodText(Date{back.year(), back.month(), std::chrono::day{1}}, day);
}

void RegistryListings::Rankingdecompras1Click() {
  const std::optional<DatePeriod> period = askPeriod(w.session, "Período das comrpas", "Data", rankingDefault());
  if (!period) return;
  // The names must match :emii and :emif in kRanking, which counts both end days.
  AdmforneceRequest request{{rl::kRanking, {{"emii", period->from}, {"emif", period->to}}},
                            "Relatório geral de compras de Fornecedores " + periodText(period->from, period->to)};
  adm::previewAdmfornece(w.session, request);
}

void RegistryListings::Colaboradores1Click() {
  core::callWindow(w.session, w.session.reports.staffListing,
                   core::StaffListingRequest{rl::kStaff, "Relatório geral de colaboradores"});
}

}  // namespace lumenar::reports
