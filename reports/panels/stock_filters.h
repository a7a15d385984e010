#pragma once
// What the stock panels share: the product registry lookups (group,
// sub-group, brand, supplier, control) laid out in a grid, the conditions a
// chosen key gives (a lookup without a choice adds none), the combos whose
// items each stand for one fixed clause, and the period check.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/datasource.h"
#include "platform/db/statement.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

class TFormrelatorios;

// The registry keys of a product filter; nothing: all.
struct ProductKeys {
  std::optional<std::int64_t> grupo, subgrupo, marca, fornecedor, controle;
};

// " and <column>=:<name>" with the key bound, when there is one.
void keyCondition(std::string& sql, db::NamedValues& params, const std::optional<std::int64_t>& key,
                  std::string_view column, const char* name);

// The conditions of the chosen registry keys on a products table (its name
// or alias: "p", "produtos"), bound as vmar, vfor, vcon, vgpo, vsub.
void productConditions(std::string& sql, db::NamedValues& params, const ProductKeys& keys, std::string_view table);

// A combo item and the fixed clause it stands for.
struct Choice {
  const char* caption;
  const char* clause;
};
// The clause of the item shown; nothing for a text no item holds.
std::optional<std::string> choiceClause(std::span<const Choice> choices, std::string_view caption);
// The captions of the choices, in their order.
std::vector<std::string> choiceCaptions(std::span<const Choice> choices);
// Fills a pick-only combo with the items and shows `selected`.
void fillCombo(forms::ComboBox& combo, const std::vector<std::string>& items, std::string_view selected);

// Reopens the registry lists the product lookups show.
void reopenProductLists(TFormrelatorios& w);

// The key a lookup shows, read as the panels pass keys on: the no-selection
// keys (99999, 999999) and 0 read as nothing.
std::optional<std::int64_t> filterKey(forms::DBLookupComboBox& box);
// The key as the layouts' requests keep it: 0 for all.
inline std::int64_t zeroIfAll(const std::optional<std::int64_t>& key) { return key.value_or(0); }
// Shows the key a CODIGOS column holds (no selection when 0 or empty).
void showCodigosSlot(TFormrelatorios& w, forms::DBLookupComboBox& box, const char* column);

inline constexpr const char* kEndBeforeStart = "A data final é anterior à data inicial";
// False, after telling the user, when the period ends before it starts.
bool periodAccepted(TFormrelatorios& w, Date from, Date to);
// The lookup texts that show, joined by single blanks.
std::string shownTexts(std::initializer_list<forms::DBLookupComboBox*> boxes);

// Reopens the window's sector list (qsetor) on the 'Set' code rows, and its
// client-type list (tipocola) on the 'Tcl' ones.
void reopenSectors(TFormrelatorios& w);
void reopenClientTypes(TFormrelatorios& w);

}  // namespace lumenar::reports
