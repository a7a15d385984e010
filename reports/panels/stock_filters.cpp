/*
 * Helpers that carry a choice from a stock panel's controls into a statement. A lookup is read
 * with filterKey, which gives nothing for "all", and keyCondition then adds a condition and its
 * parameter only where there is a key. The other functions fill combos, check periods and reopen
 * lists owned by the window or its connection, so a reopened list changes for every panel that
 * shows it.
 */
#include "reports/panels/stock_filters.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

// Key 7 on "p.marca" with the name "vmar" appends " and p.marca=:vmar" and binds 7. The statement
// must already have a condition for the "and" to follow. Column and name go into the SQL as text,
// so they must be fixed names from the code, never user input.
void keyCondition(std::string& sql, db::NamedValues& params, const std::optional<std::int64_t>& key,
                  std::string_view column, const char* name) {
  if (!key) return;
  sql += " and " + std::string(column) + "=:" + name;
  params.emplace_back(name, *key);
}

// The parameter names are fixed, so call it once per statement: a second call would bind the same
// names again.
void productConditions(std::string& sql, db::NamedValues& params, const ProductKeys& keys, std::string_view table) {
  const std::string t(table);
  keyCondition(sql, params, keys.marca, t + ".marca", "vmar");
  keyCondition(sql, params, keys.fornecedor, t + ".fornecedor", "vfor");
  keyCondition(sql, params, keys.controle, t + ".controle", "vcon");
  keyCondition(sql, params, keys.grupo, t + ".grupo", "vgpo");
  keyCondition(sql, params, keys.subgrupo, t + ".subgrupo", "vsub");
}

// The caption must match exactly. An empty clause is a valid result, distinct from nothing, so
// test the optional and not the text.
std::optional<std::string> choiceClause(std::span<const Choice> choices, std::string_view caption) {
  for (const Choice& c : choices)
    if (caption == c.caption) return std::string(c.clause);
  return std::nullopt;
}

std::vector<std::string> choiceCaptions(std::span<const Choice> choices) {
  std::vector<std::string> out;
  for (const Choice& c : choices) out.emplace_back(c.caption);
  return out;
}

void fillCombo(forms::ComboBox& combo, const std::vector<std::string>& items, std::string_view selected) {
  combo.setStyle(forms::ComboStyle::DropDownList);
  // Cleared first so that filling the combo again does not double its items.
  combo.items().clear();
  for (const std::string& i : items) combo.items().add(i);
  combo.setText(selected);
}

void reopenProductLists(TFormrelatorios& w) {
  core::Tconexao& dm = w.session.conexao;
  // The casts give the braced list a single pointer type.
  for (db::Query* q : {static_cast<db::Query*>(&dm.marca), static_cast<db::Query*>(&dm.grupopro),
                       static_cast<db::Query*>(&dm.grupoprosub), static_cast<db::Query*>(&dm.controle),
                       static_cast<db::Query*>(&dm.fornecedor)})
    q->reopen();
  w.listaEmpresa.reopen();
}

std::optional<std::int64_t> filterKey(forms::DBLookupComboBox& box) {
  const std::optional<std::int64_t> key = chosenKey(box);
  if (!key || *key == 0 || *key == kNoSelection || *key == kNoSelection6) return std::nullopt;
  return key;
}

void showCodigosSlot(TFormrelatorios& w, forms::DBLookupComboBox& box, const char* column) {
  db::DataSet& codigos = w.session.conexao.codigos;
  // A closed or empty CODIGOS counts as null, and null is tested before the conversion to a
  // number.
  const db::Value v = codigos.active() && !codigos.isEmpty() ? codigos.fieldByName(column).value() : db::Value{};
  resetLookup(box, db::isNull(v) || db::toInt64(v) == 0 ? kNoSelection6 : db::toInt64(v));
}

bool periodAccepted(TFormrelatorios& w, Date from, Date to) {
  // Equal dates pass, as a period of one day.
  if (to >= from) return true;
  w.session.app.dialogs().message(kEndBeforeStart);
  return false;
}

std::string shownTexts(std::initializer_list<forms::DBLookupComboBox*> boxes) {
  std::string out;
  for (forms::DBLookupComboBox* b : boxes) {
    const std::string t = shownText(*b);
    // Skipped before the blank is added, so "A", "" and "B" give "A B".
    if (t.empty()) continue;
    out += (out.empty() ? "" : " ") + t;
  }
  return out;
}

void reopenSectors(TFormrelatorios& w) {
  w.qsetor.close();
  w.qsetor.setSql("select * from cancelamotivo where cancelamotivo.tipo=:vsetor order by nome");
  w.qsetor.paramByName("vsetor").setAsString("Set");
  w.qsetor.open();
}

void reopenClientTypes(TFormrelatorios& w) {
  // Replaces whatever rows tipocola held, such as the staff groups that StaffAccountsPanel loads
  // into it.
  w.tipocola.close();
  w.tipocola.setSql("select * from cancelamotivo where tipo='Tcl' order by cancelamotivo.nome");
  w.tipocola.open();
}

}  // namespace lumenar::reports
