#pragma once
// The administrative layout form TFormadm. It lives for one print only: the
// caller creates it, takes the layout (parsed afresh from its compiled-in
// file, the common page header on top), sets captions, band heights, groups
// and handlers, previews it and lets it go. So no caption, band height or
// group one print set survives into the next. Band handlers only read.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/decimal.h"
#include "platform/report/report.h"
#include "reports/adm/requests.h"
#include "reports/stock/stock_report.h"

namespace lumenar::core {
struct Session;
}
namespace lumenar::db {
class Query;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::reports::adm {

// The common page header: the company's name and its support phone.
stock::StockHeading readAdmHeading(db::Transaction& tr, std::int64_t company);

class TFormadm {
 public:
  explicit TFormadm(core::Session& session);
  TFormadm(const TFormadm&) = delete;
  TFormadm& operator=(const TFormadm&) = delete;

  // The layout of that compiled-in text as designed. A layout with a page
  // header "cabecalho" gets the common header on it; the company's name,
  // support phone and the title fill the cells empnome, suporte and titulo
  // wherever the layout has them.
  report::Report& layout(const char* text, const std::string& title);
  report::Report& report() { return *report_; }

  // Something the preview must tell (a bar code printed as text); shown
  // once the layout is laid out, before the preview.
  void warn(std::string text) { warnings_.push_back(std::move(text)); }

  // Runs the caller's statement and previews the layout over its rows,
  // modally. A statement that fails shows the database's message and
  // previews nothing; false then.
  bool preview(const AdmQuery& rows);
  // The same over a query the caller has open (its own window's rows), or
  // over rows kept in memory.
  bool preview(db::Query& rows);
  bool preview(report::ReportData& rows);

  // A step run once the layout is laid out, before the preview shows (what
  // a report writes of the rows it printed).
  void afterLayout(std::function<void()> step) { afterLayout_ = std::move(step); }

  core::Session& session() { return session_; }
  db::Transaction& transaction();
  std::int64_t company() const;

 private:
  core::Session& session_;
  std::optional<report::Report> report_;
  std::string title_;
  std::vector<std::string> warnings_;
  std::function<void()> afterLayout_;
};

// Band handler helpers: a field's text ("" when null), its trimmed text, and
// parts joined by one blank, empty parts left out.
std::string fieldText(const report::PrintEvent& ev, std::string_view field);
std::string trimmedText(const report::PrintEvent& ev, std::string_view field);
std::string joined(std::initializer_list<std::string> parts, std::string_view separator = " ");
// part / whole × 100 at two places, half-even, in the money mask; "0,00"
// when whole is not above 0.
std::string percentText(const Decimal& part, const Decimal& whole);
// The street line of one of a row's addresses: LOGRA, ENDERECO and NUMERO
// with the suffix ("" main, "COB" billing, "ENT" delivery), joined.
std::string streetLine(const report::PrintEvent& ev, const std::string& suffix = "");

}  // namespace lumenar::reports::adm
