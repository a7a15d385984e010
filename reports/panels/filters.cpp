#include "reports/panels/filters.h"

#include "platform/db/value.h"

namespace lumenar::reports {

void resetLookup(forms::DBLookupComboBox& box, std::int64_t key) { box.setKeyValue(db::Value{key}); }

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

std::string pickText(std::int64_t code, const std::string& name) {
  return core::PadLeftZeros(5, std::to_string(code)) + "-" + name;
}

std::optional<std::int64_t> pickedCode(const std::string& text) {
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
  for (const auto& [name, value] : statement.params) query.setParam(name, value);
  query.open();
}

void radioColumn(forms::GroupBox& box, const char* caption, int left, int top, int width,
                 std::initializer_list<std::pair<forms::RadioButton*, const char*>> items) {
  box.setCaption(caption);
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
#include "reports/state.h"

namespace lumenar::reports {

Date reportDay(const ReportsState& state) { return state.now ? state.now->date : today(); }

bool layoutAvailable(core::Session& session, const ReportsState& state, const char* layout) {
  return core::windowAvailable(session, state.layouts.contains(layout));
}

void lookupColumn(int left, int top, int width, std::initializer_list<LabelledLookup> lookups) {
  for (const LabelledLookup& l : lookups) {
    core::design::labelled(l.label, l.box, left, top, width, l.caption);
    core::design::lookup(l.box, nullptr, "", l.list, "CODIGO", "NOME");
    top += 38;
  }
}

}  // namespace lumenar::reports
