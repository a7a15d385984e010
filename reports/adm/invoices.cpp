// The invoice, payables and billing layouts: the duplicatas register, the
// invoice register and its totals per tax situation, the entry invoices and
// the accounting billing per client.
#include <memory>

#include "core/desk_prints.h"
#include "core/session.h"
#include "core/staff/print_requests.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/base/number_format.h"
#include "platform/db/value.h"
#include "reports/adm/adm_layouts.h"
#include "reports/adm/formadm.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kDuplicatas;
extern const char* const kRelnotas;
extern const char* const kSomast;
extern const char* const kRelnotaspg;
extern const char* const kFatcont;
}  // namespace layouts

namespace {

constexpr double kBillingLine = 16;
constexpr double kEntryInvoiceLine = 14;
constexpr double kDueDatesLine = 14;

Decimal invoiceMoney(const report::PrintEvent& ev, std::string_view field) {
  const db::Value& v = ev.value(field);
  return db::isNull(v) ? Decimal() : db::toDecimal(v, 2);
}

constexpr const char* kSituationMask = "###,###,##0.00;-###,###0.00;0.00";

// Copies the group's first row into the cells of its closing line (named as
// the fields, in lower case): texts as stored, values in the situation mask,
// and the issue date.
void copyInvoiceCells(report::PrintEvent& ev, report::Report& r, std::initializer_list<const char*> texts,
                      std::initializer_list<const char*> values) {
  const auto cell = [&r](std::string field) -> std::string& {
    for (char& c : field) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r.element(field).text;
  };
  for (const char* f : texts) cell(f) = fieldText(ev, f);
  for (const char* f : values) cell(f) = formatWithMask(kSituationMask, invoiceMoney(ev, f));
  const db::Value& emissao = ev.value("EMISSAO");
  cell("DTEMISSAO") = db::isNull(emissao) ? std::string() : toBr(db::toDate(emissao));
}

void previewFatcont(core::Session& session, const FatcontRequest& request) {
  TFormadm form(session);
  report::Report& r = form.layout(layouts::kFatcont, request.title);
  r.element("tt2fat").text = request.subtitle;
  struct Totals {
    Decimal cnf, snf, ger;
  };
  auto totals = std::make_shared<Totals>();
  r.onBeforePrint("cabecalho", [totals](report::PrintEvent& ev) {
    if (ev.page == 1) *totals = Totals{};
  });
  const bool listasemfat = request.listasemfat;
  r.onBeforePrint("bdfatcont", [totals, listasemfat](report::PrintEvent& ev) {
    const Decimal cnf = invoiceMoney(ev, "VALORCNF"), snf = invoiceMoney(ev, "VALORSNF"), ger = invoiceMoney(ev, "VALORGER");
    totals->cnf += cnf;
    totals->snf += snf;
    totals->ger += ger;
    ev["pfat"].text = percentText(cnf, ger);
    ev["psfat"].text = percentText(snf, ger);
    ev.band.height = ger > Decimal() || listasemfat ? kBillingLine : 0;
  });
  r.onBeforePrint("bdtotfatcont", [totals](report::PrintEvent& ev) {
    ev["totpfat"].text = percentText(totals->cnf, totals->ger);
    ev["totpsfat"].text = percentText(totals->snf, totals->ger);
  });
  form.preview(request.rows);
}

}  // namespace

void installInvoiceLayouts(core::Session& session) {
  core::Session* s = &session;
  // The duplicatas register's search as run, under its designed title.
  session.reports.duplicatas = [s](const core::FinanceReportRequest& r) {
    TFormadm form(*s);
    form.layout(layouts::kDuplicatas, "Relatório geral de Duplicatas");
    form.preview(AdmQuery{r.sql, r.params});
  };
  // The invoice register's list: the due dates, tax number and state
  // registration line only when the register asked for the due dates.
  session.reports.relnotas = [s](const core::InvoiceListingRequest& r) {
    if (!r.rows) return;
    TFormadm form(*s);
    form.layout(layouts::kRelnotas, r.title.empty() ? "Relação de notas fiscais" : r.title)
        .band("bdvenctos")
        .height = r.dueDates ? kDueDatesLine : 0;
    form.preview(*r.rows);
  };
  // One closing line per invoice and tax situation; a group's closing line
  // prints when the next group's first row is already current, so its title
  // copies the invoice's cells into it.
  session.reports.somast = [s](const core::InvoiceListingRequest& r) {
    if (!r.rows) return;
    TFormadm form(*s);
    report::Report& rep = form.layout(layouts::kSomast, r.title.empty() ? "Relação de notas fiscais" : r.title);
    rep.onBeforePrint("bdtitsomast", [&rep](report::PrintEvent& ev) {
      copyInvoiceCells(ev, rep, {"TRIB", "NOTA", "NOME", "CANCELADA"}, {"DESCONTO", "TOTALPRO", "VALORNOTA"});
    });
    form.preview(*r.rows);
  };
  // The entry invoices: an invoice kept out of accounting (GERACONTABIL "N")
  // prints no line, yet the final totals count every row.
  session.reports.relnotaspg = [s](const core::FinanceReportRequest& r) {
    TFormadm form(*s);
    report::Report& rep = form.layout(layouts::kRelnotaspg, r.title.empty() ? "Relação das notas de entrada" : r.title);
    rep.onBeforePrint("bdtitnotaspg", [&rep](report::PrintEvent& ev) {
      copyInvoiceCells(ev, rep, {"NOTA", "NOME1"}, {});
      rep.band("bdtotnotaspg").height = fieldText(ev, "GERACONTABIL") != "N" ? kEntryInvoiceLine : 0;
    });
    form.preview(AdmQuery{r.sql, r.params});
  };
  session.reports.fatcont = [s](const FatcontRequest& r) { previewFatcont(*s, r); };
}

}  // namespace lumenar::reports::adm
