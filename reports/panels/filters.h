#pragma once
// What the report panels share about their lookups: a free lookup is reset
// by a key no list holds (99999, some panels 999999), so it shows no text;
// its filter applies only while it shows one, on the key of the row shown.
#include <cstdint>
#include <optional>
#include <string>

#include <initializer_list>
#include <utility>

#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "platform/base/datetime.h"

namespace lumenar::db {
class Query;
class DataSource;
}

namespace lumenar::reports {

inline constexpr std::int64_t kNoSelection = 99999;
inline constexpr std::int64_t kNoSelection6 = 999999;

void resetLookup(forms::DBLookupComboBox& box, std::int64_t key = kNoSelection);
// The key of the row the lookup shows; nothing when it shows no text.
std::optional<std::int64_t> chosenKey(forms::DBLookupComboBox& box);
// The text it shows; empty when none.
std::string shownText(forms::DBLookupComboBox& box);

}  // namespace lumenar::reports

namespace lumenar::reports {

// A pick shown in a read-only edit: "000012-Nome" (code left-filled to six).
std::string pickText(std::int64_t code, const std::string& name);
// The code a pick edit shows: its leading digits; nothing when it has none.
std::optional<std::int64_t> pickedCode(const std::string& text);
struct LayoutQuery;
// Runs a panel's query on the statement it hands its layout.
void runQuery(db::Query& query, const LayoutQuery& statement);
// A radio group drawn as a group box of radio buttons, one a line.
void radioColumn(forms::GroupBox& box, const char* caption, int left, int top, int width,
                 std::initializer_list<std::pair<forms::RadioButton*, const char*>> items);
// "S" or "N", as the layouts read a check box or radio button.
inline std::string yesNo(bool on) { return on ? "S" : "N"; }

}  // namespace lumenar::reports

namespace lumenar::core {
struct Session;
}
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/db/datasource.h"

namespace lumenar::reports {

struct ReportsState;
class TFormrelatorios;
// The day the panels judge by: the reports state's fixed "now" when set, else today.
Date reportDay(const ReportsState& state);
// Whether the layout has landed; when not, says the window is not available
// yet, before a panel runs anything.
bool layoutAvailable(core::Session& session, const ReportsState& state, std::string_view layout);
// A filter slot of the user's CODIGOS row ("VENDEDOR") as stored now; nothing
// when it is empty or 0 (all).
std::optional<std::int64_t> userSlot(TFormrelatorios& w, std::string_view column);
// The lookup shows the slot's key, or nothing when the slot is empty.
void showSlot(TFormrelatorios& w, forms::DBLookupComboBox& box, std::string_view column);
// A lookup under its caption, picking by key (CODIGO unless told) from a list
// that shows NOME.
struct LookupField {
  forms::Label& label;
  forms::DBLookupComboBox& box;
  const char* caption;
  db::DataSource& list;
  const char* key = "CODIGO";
};
// Lays lookups out in rows of `columns`, each `width` wide, 6 apart, rows 38 apart.
void lookupGrid(std::initializer_list<LookupField> fields, int left, int top, int columns, int width);
// A lookup under its caption with a "Todos" button beside it, which clears
// the choice (key 0: all).
struct LookupWithAll {
  forms::Label& label;
  forms::DBLookupComboBox& box;
  forms::Button& all;
  const char* caption;
  db::DataSource& list;
  const char* key = "CODIGO";
};
// Lays them out one under another, `step` apart, each `width` wide, and makes
// each "Todos" clear its lookup.
void lookupsWithAll(std::initializer_list<LookupWithAll> fields, int left, int top, int width, int step);

}  // namespace lumenar::reports

namespace lumenar::reports {

// A period of days, both ends included.
struct DatePeriod {
  Date from, to;
};
// Answers false, saying "A data final é anterior à data inicial", when `to`
// is before `from`: the panels check it before running anything.
bool periodInOrder(core::Session& session, Date from, Date to);
// "dd/mm/aaaa - dd/mm/aaaa" ("-" with or without blanks): nothing when either
// date is not a real one or the second is before the first.
std::optional<DatePeriod> parsePeriodText(std::string_view text);
// The prompts' form of a period: "01/03/2024 - 31/03/2024".
std::string periodText(Date from, Date to);
// Asks for a period in that form; a bad answer says "Período inválido:
// informe como 01/03/2024 - 31/03/2024". Nothing on Cancel or a bad answer.
std::optional<DatePeriod> askPeriod(core::Session& session, std::string_view caption, std::string_view prompt,
                                    std::string_view defaultText);

}  // namespace lumenar::reports
