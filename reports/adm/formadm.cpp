/*
 * Prepares a report from its design text and shows it. layout() must come first: it creates the
 * report, fills the heading and returns a reference on which the caller sets its handlers. The
 * preview() overloads then lead from SQL to an open query to a data source, where the last one
 * lays out the pages and opens the preview. The free functions at the end build cell texts for the
 * handlers.
 */
#include "reports/adm/formadm.h"

#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/number_format.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/data.h"
#include "platform/report/layout_json.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"

namespace lumenar::reports::adm {

// A company without a row gives an empty heading, so the report still prints.
stock::StockHeading readAdmHeading(db::Transaction& tr, std::int64_t company) {
  db::Query q(tr, "empresaadm");
  q.setSql("select nome, fonesuporte from empresa where codigo=:vcod");
  q.setParam("vcod", company);
  q.open();
  if (q.isEmpty()) return {};
  return {q.fieldByName("NOME").asString(), q.fieldByName("FONESUPORTE").asString()};
}

TFormadm::TFormadm(core::Session& session) : session_(session) {}

db::Transaction& TFormadm::transaction() { return session_.conexao.IB_TVKTAB; }

std::int64_t TFormadm::company() const { return session_.state.loginCompanyCode; }

report::Report& TFormadm::layout(const char* text, const std::string& title) {
  report::Layout designed = report::parseLayout(text);
  stock::addStockHeader(designed, "Pág. ");
  // A second call replaces the report, which invalidates the reference returned earlier and drops
  // the handlers set on it.
  report_.emplace(std::move(designed));
  title_ = title;
  const stock::StockHeading heading = readAdmHeading(transaction(), company());
  for (const auto& [cell, value] : {std::pair{"empnome", heading.empresa}, std::pair{"suporte", heading.suporte},
                                    std::pair{"titulo", title}})
    if (report::Element* e = report_->layout().findElement(cell)) e->text = value;
  return *report_;
}

bool TFormadm::preview(const AdmQuery& rows) {
  try {
    db::Query q(transaction(), report_->layout().dataSource);
    q.setForwardOnly(true);  // the layout's own records, walked once
    q.setSql(rows.sql);
    for (const auto& [name, value] : rows.params) q.setParam(name, value);
    q.open();
    return preview(q);
  } catch (const db::DbError& e) {
    session_.app.dialogs().message(e.what());
    return false;
  }
}

bool TFormadm::preview(db::Query& rows) {
  report::DbData data(rows);
  return preview(data);
}

bool TFormadm::preview(report::ReportData& rows) {
  // The rows are bound under the data source name written in the layout itself.
  report_->setData(report_->layout().dataSource, rows);
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  std::optional<report::PageModel> model;
  try {
    model = report_->run(options);
  } catch (const db::DbError& e) {  // a handler's lookup
    session_.app.dialogs().message(e.what());
    return false;
  } catch (const report::ReportError& e) {  // a statement without a column the layout prints
    session_.app.dialogs().message(e.what());
    return false;
  }
  // Runs only after a layout that succeeded and before the preview opens, so tallies gathered by
  // the handlers are complete here.
  if (afterLayout_) afterLayout_();
  // Handlers can add warnings while the pages are laid out, so they are shown only once run() has
  // finished.
  for (const std::string& w : warnings_) session_.app.dialogs().message(w);
  report::preview::preview(session_.app, std::move(*model), true, title_);
  return true;
}

std::string fieldText(const report::PrintEvent& ev, std::string_view field) { return db::toText(ev.value(field)); }

std::string trimmedText(const report::PrintEvent& ev, std::string_view field) {
  const std::string s = fieldText(ev, field);
  const std::size_t b = s.find_first_not_of(' ');
  // A blank field returns here, before npos could be used as a start position.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string joined(std::initializer_list<std::string> parts, std::string_view separator) {
  std::string out;
  for (const std::string& p : parts) {
    // Empty parts bring no separator: "Recife" and "PE" with "/" give "Recife/PE", and with an
    // empty state just "Recife".
    if (p.empty()) continue;
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

std::string percentText(const Decimal& part, const Decimal& whole) {
  // A zero or negative whole prints as zero, which also avoids a division by zero.
  if (whole <= Decimal()) return formatWithMask(kMoneyMask, Decimal());
  // Multiplies before dividing and keeps two decimals: 1 of 8 is 100 / 8 = 12.50.
  return formatWithMask(kMoneyMask, part.mulDiv(Decimal::fromInt(100), whole, 2));
}

// The suffix selects the address: "COB" reads LOGRACOB, ENDERECOCOB and NUMEROCOB, while an empty
// one reads the columns without a suffix.
std::string streetLine(const report::PrintEvent& ev, const std::string& suffix) {
  return joined({trimmedText(ev, "LOGRA" + suffix), trimmedText(ev, "ENDERECO" + suffix), trimmedText(ev, "NUMERO" + suffix)});
}

}  // namespace lumenar::reports::adm
