/*
 * Supplies steps the report panels share: reading lookups and pick edits as optional keys, laying
 * out groups of controls, running a layout's statement and parsing periods. An absent choice
 * travels as an empty optional, so a caller can leave that filter out. pickText and pickedCode
 * form a pair through the text of an edit, and parsePeriodText reads back what periodText writes.
 * The functions keep no state of their own; they work on the controls, session or query passed in.
 */
#include "reports/panels/filters.h"

#include "platform/db/value.h"

namespace lumenar::reports {

void resetLookup(forms::DBLookupComboBox& box, std::int64_t key) { box.setKeyValue(db::Value{key}); }

// A lookup can hold a key and still choose nothing: after resetLookup the key is set but no row
// matches it, so itemIndex is tested before the key is read.
std::optional<std::int64_t> chosenKey(forms::DBLookupComboBox& box) {
  if (box.listSource() == nullptr || box.itemIndex() < 0) return std::nullopt;
  const db::Value& key = box.keyValue();
  if (db::isNull(key)) return std::nullopt;
  return db::toInt64(key);
}

std::string shownText(forms::DBLookupComboBox& box) {
  const int i = box.listSource() ? box.itemIndex() : -1;
  return i < 0 ? std::string() : box.itemText(i);
}

}  // namespace lumenar::reports

#include <charconv>

#include "core/routines/text_routines.h"
#include "platform/db/query.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

// The dash ends the digit run that pickedCode reads back, so a name starting with a digit does not
// run into the code.
std::string pickText(std::int64_t code, const std::string& name) {
  return core::PadLeftZeros(5, std::to_string(code)) + "-" + name;
}

std::optional<std::int64_t> pickedCode(const std::string& text) {
  // Stops at 18 digits because such a number fits in 64 bits, so from_chars cannot overflow here.
  // "00012-Ana" gives n = 5 and code 12; "-5" gives n = 0 and no code.
  std::size_t n = 0;
  while (n < text.size() && n < 18 && text[n] >= '0' && text[n] <= '9') ++n;
  if (n == 0) return std::nullopt;
  std::int64_t code = 0;
  std::from_chars(text.data(), text.data() + n, code);
  return code;
}

void runQuery(db::Query& query, const LayoutQuery& statement) {
  query.close();
  query.setSql(statement.sql);
  // Bound after setSql, whose text names the parameters, and before open, which runs it.
  for (const auto& [name, value] : statement.params) query.setParam(name, value);
  query.open();
}

void radioColumn(forms::GroupBox& box, const char* caption, int left, int top, int width,
                 std::initializer_list<std::pair<forms::RadioButton*, const char*>> items) {
  box.setCaption(caption);
  // Three items give a height of 20 + 57 = 77: the buttons stand at 16, 35 and 54, and the last
  // one ends at 71.
  box.setBounds(left, top, width, 20 + 19 * static_cast<int>(items.size()));
  int y = 16;
  for (const auto& [button, text] : items) {
    button->setCaption(text);
    button->setBounds(8, y, width - 20, 17);
    y += 19;
  }
}

}  // namespace lumenar::reports

#include "core/layout/design_parts.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/state.h"

namespace lumenar::reports {

Date reportDay(const ReportsState& state) { return state.now ? state.now->date : today(); }

bool layoutAvailable(core::Session& session, const ReportsState& state, std::string_view layout) {
  return core::windowAvailable(session, state.layouts.contains(layout));
}

std::optional<std::int64_t> userSlot(TFormrelatorios& w, std::string_view column) {
  const std::int64_t user = w.session.state.authenticatedUserCode;
  if (user == 0) return std::nullopt;
  // The column is joined into the text because an SQL parameter carries a value, not a name; pass
  // a column name here, never a value.
  const db::Value v = db::selectValue(w.session.conexao.IB_TVKTAB,
                                      "select " + std::string(column) + " from codigos where usuario=:vusu",
                                      {{"vusu", user}});
  if (db::isNull(v) || db::toInt64(v) == 0) return std::nullopt;
  return db::toInt64(v);
}

void showSlot(TFormrelatorios& w, forms::DBLookupComboBox& box, std::string_view column) {
  const auto key = userSlot(w, column);
  box.setKeyValue(key ? db::Value{*key} : db::Value{});
}

void lookupGrid(std::initializer_list<LookupField> fields, int left, int top, int columns, int width) {
  int i = 0;
  for (const LookupField& f : fields) {
    // With left 204, top 16, 3 columns and width 140, the field at i = 4 lands in column 1 of row
    // 1: x = 204 + 146 = 350 and y = 16 + 38 = 54.
    core::design::labelled(f.label, f.box, left + (i % columns) * (width + 6), top + (i / columns) * 38, width,
                           f.caption);
    core::design::lookup(f.box, nullptr, "", f.list, f.key, "NOME");
    ++i;
  }
}

void lookupsWithAll(std::initializer_list<LookupWithAll> fields, int left, int top, int width, int step) {
  for (const LookupWithAll& f : fields) {
    core::design::labelled(f.label, f.box, left, top, width, f.caption);
    core::design::lookup(f.box, nullptr, "", f.list, f.key, "NOME");
    core::design::button(f.all, "Todos", left + width + 4, top + core::design::kCaption - 2, 70);
    // Binds the combo box itself, not f: the list entry does not outlive the call, while the
    // button keeps the handler. Key 0 is also what userSlot reads as no filter.
    f.all.OnClick = [&box = f.box] { resetLookup(box, 0); };
    top += step;
  }
}

}  // namespace lumenar::reports

namespace lumenar::reports {

bool periodInOrder(core::Session& session, Date from, Date to) {
  if (!(to < from)) return true;
  session.app.dialogs().message("A data final é anterior à data inicial");
  return false;
}

std::optional<DatePeriod> parsePeriodText(std::string_view text) {
  const std::size_t dash = text.find('-');
  // Exactly one dash is accepted, so dates written with dashes are refused: "01-03-2024 -
  // 31-03-2024" has five.
  if (dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos) return std::nullopt;
  const std::optional<Date> from = parseBr(text.substr(0, dash));
  const std::optional<Date> to = parseBr(text.substr(dash + 1));
  if (!from || !to || *to < *from) return std::nullopt;
  return DatePeriod{*from, *to};
}

std::string periodText(Date from, Date to) { return toBr(from) + " - " + toBr(to); }

std::optional<DatePeriod> askPeriod(core::Session& session, std::string_view caption, std::string_view prompt,
                                    std::string_view defaultText) {
  std::string typed(defaultText);
  if (!session.app.dialogs().inputQuery(caption, prompt, typed)) return std::nullopt;
  std::optional<DatePeriod> period = parsePeriodText(typed);
  if (!period) session.app.dialogs().message("Período inválido: informe como 01/03/2024 - 31/03/2024");
  return period;
}

}  // namespace lumenar::reports
