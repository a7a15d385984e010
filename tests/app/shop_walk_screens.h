#pragma once
// What the walk's actions share: a window opened from the menu (or by
// another window) with the clerk's steps on it, the rows a list offers, and
// the cash desk's classification dialog as a cashier fills it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/menu/menu.h"
#include "core/tables/tabela.h"
#include "platform/base/decimal.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "tests/app/shop_walk.h"
#include "tests/app/shop_walk_engine.h"

namespace lumenar::finance {
class TFrmRecebeCx;
class TFormctarec;
}
namespace lumenar::sales {
class TFrmpendentes;
class TFormbalcao;
class TFormitensvda;
}

namespace lumenar::app::walk {

// The window `form` the menu button opens, the steps on it, then closed.
// False (and the step declines) when the menu does not offer the button.
// A window that refuses to close (an edit it will not give up) is asked
// again: the clerk presses Esc and closes it once more.
inline void closeAsClerk(forms::Form& f) {
  if (!f.visible() || f.modalResult() != forms::ModalResult::None) return;
  f.close();
}
inline void closeAgain(forms::Form& f) {
  f.userKeyDown(forms::VK_ESCAPE);
  closeAsClerk(f);
}

template <class W>
bool fromMenu(Clerk& c, forms::BitBtn core::Tmenu1::*button, const char* form, const std::function<void(W&)>& steps) {
  bool shown = false;
  c.w.application.setModalHandler(form, [&](forms::Form& f) {
    if (shown) return closeAgain(f);
    shown = true;
    steps(dynamic_cast<W&>(f));
    closeAsClerk(f);
  });
  const bool clicked = (c.w.session().menu1->*button).userClick();
  c.w.application.setModalHandler(form, [](forms::Form& f) { f.close(); });
  if (!clicked) {
    c.decline(std::string("o menu não oferece ") + form);
    return false;
  }
  if (!shown) c.broken(std::string(form) + " não abriu pelo menu");
  return shown;
}

// Steps for a window another window opens modally, for this step only
// (closed as Esc would afterwards), once: a window shown again in the step
// (or refusing to close) is closed as Esc would.
template <class W>
void whenOpened(Clerk& c, const char* form, const std::function<void(W&)>& steps) {
  auto showing = std::make_shared<forms::Form*>(nullptr);
  c.w.application.setModalHandler(form, [steps, showing](forms::Form& f) {
    if (*showing == &f) return closeAgain(f);
    *showing = &f;
    steps(dynamic_cast<W&>(f));
    closeAsClerk(f);
  });
  c.opened(form);
}

// A row of a list, as the clerk reads it off the screen.
struct ListRow {
  int recNo = 0;
  std::int64_t codigo = 0;
  std::map<std::string, db::Value> values;
  Decimal money(const std::string& field) const;
  std::int64_t number(const std::string& field) const;
  std::string text(const std::string& field) const;
};
// Every row of the list, with the fields asked; the list is left on its first row.
std::vector<ListRow> rowsOf(db::Query& q, const std::vector<std::string>& fields);
// Up to `most` distinct rows at random, at least one when there is any.
std::vector<ListRow> someRows(Rng& rng, const std::vector<ListRow>& rows, int most);

// The number of the workstation's terminal ("02-Caixa": 2), its marks' value.
int terminalNo(Clerk& c);
// A number the clerk's workstation reads (a count, a code).
inline std::int64_t count(Clerk& c, const std::string& sql, const db::NamedValues& params = {}) {
  return db::toInt64(db::selectValue(c.w.tr(), sql, params));
}

// The titles and lines of a sale (with the title asked, a sale's or not),
// read before a cancellation or a deletion takes them.
struct SaleRows {
  std::vector<std::int64_t> titles, lines;
};
SaleRows saleRows(Clerk& c, std::int64_t pedido, std::int64_t title = 0);
// Each of the titles gone since hands back what it took ("excluído",
// "cancelado": how it went); its paid commission goes with it.
void titlesGone(Clerk& c, char side, const std::vector<std::int64_t>& titles, const std::string& how);
// The sale's titles as titlesGone, and its lines gone since with them.
void saleGone(Clerk& c, const SaleRows& was, const std::string& how);

// The clerk's text in a box, over what it held (as selecting it all and
// typing over it).
bool retype(forms::Control& box, const std::string& text);

// "Receber" on its controls page with every title listed: no filter typed,
// "Cadastro" over a wide period, "Geral", "Pesquisar".
void listEveryTitle(finance::TFormctarec& r);

// A lookup box's item at random; false when it offers none.
bool pickAny(Rng& rng, forms::DBLookupComboBox& box);

// The cash desk's classification dialog as the cashier fills it: a bank and
// portfolio the screen offers, the accounts where none came filled, then the
// money: in `parts` entries (the first ones below the total, the last what
// is left), bad input typed now and then first; or given up ("Sair").
struct Classified {
  bool opened = false, gaveUp = false;
  Decimal accepted = Decimal::fromScaled(0, 2);  // what the entries the dialog took add up to
  std::string portfolio;
};
void classify(Clerk& c, finance::TFrmRecebeCx& d, int parts, Classified& out);

// "Caixa", "A Receber", "Atualizar", up to `most` titles marked, "Baixar",
// the classification in `parts` entries; the walk's book takes the receipt.
void receive(Clerk& c, int most, int parts);

// "Receber" from the menu on its list of pending titles ("Pendentes", every
// period): one sale's, one client's or all (`narrow` false: one client's or
// all), around a title picked mostly among those not received at a cash desk
// (which wait for their portfolio), `receivedPercent` of the time among all;
// the page "Boletos", where the clerk now and then first gives the listed
// titles a collecting bank and portfolio ("Banco"); then the steps.
void pendingOnSlipPage(Clerk& c, bool narrow,
                       const std::function<void(finance::TFormctarec&, const std::vector<ListRow>&)>& steps,
                       int receivedPercent = 15);
// "Tabelas", an entry of the hub, and the steps on the window it opens.
template <class W>
void fromTables(Clerk& c, const char* entry, const char* form, const std::function<void(W&)>& steps) {
  bool found = false;
  whenOpened<W>(c, form, steps);
  fromMenu<core::TFormtabela>(c, &core::Tmenu1::bt3, "TFormtabela", [&](core::TFormtabela& h) {
    if (forms::MenuItem* e = h.entry(entry)) found = e->userClick();
  });
  if (!found && !c.declined()) c.decline(std::string("as tabelas não oferecem ") + entry);
}

// A line of a file a device or an app writes: each value at its 1-based
// column, in the code page they write (WIN1252), blanks between.
std::string placed(const std::vector<std::pair<int, std::string>>& fields);
// The number in `width` digits, zeros in front.
std::string digits(std::int64_t n, int width);
// A row's code of the table at random; 0 when it has none.
std::int64_t anyCode(Clerk& c, const std::string& table, const char* column = "codigo");

// The counter ("Vendas", "F5-Venda balcão"), shop_walk_sales.cpp: a product
// as the clerk rings it up (its code, now and then with a quantity, a bad
// one, or something no product has); the counter's own dialogs answered for
// the step (the user's password, the payment split confirmed); and the sale
// F6 posted (titles written after `before`), received at the counter as its
// screen said (`net`): the walk's book takes the money and the titles.
std::string ringUp(Clerk& c);
void counterDialogs(Clerk& c);
void counterReceipt(Clerk& c, std::int64_t before, const Decimal& net, bool finished);
// The discount and net value boxes as the counter opened the sale; after
// "F5-Total", a sale that came without either, on which the clerk typed
// neither, carries no discount: a total that leaves lines out is not one.
struct CounterStart {
  std::string desconto, totalliq;
};
CounterStart counterStart(sales::TFormbalcao& b);
void noDiscountUntyped(Clerk& c, sales::TFormbalcao& b, const CounterStart& start, const std::string& sale);
// A product picked in the products window the step opens next (its name's
// start searched, a listed row double-clicked; now and then none).
void pickProduct(Clerk& c);
// "Receber" on a sale's titles (any period and situation), its first title
// in view, the page "Exibir Itens do pedido"; false (declined) when the
// sale is not listed.
bool saleLinesPage(Clerk& c, finance::TFormctarec& r, const std::string& pedido);
// The pending hub's quotes of the kind it shows listed, one picked (mostly a
// released one, when asked and there is one) and opened with "F3-Editar"
// (shop_walk_orders.cpp); 0, declined, when none is listed.
std::int64_t editPendingQuote(Clerk& c, sales::TFrmpendentes& hub, bool releasedFirst = false);
// The tables hub's "Lançamentos > Itens da venda" with the lines of one sale
// at random listed ("Consultar"), shop_walk_items.cpp.
void soldItems(Clerk& c, const std::function<void(sales::TFormitensvda&, std::int64_t)>& steps);
// The clients' window opened to pick one (shop_walk_life.cpp): part of a
// client's name searched, a listed row double-clicked, or none now and then.
void pickClient(Clerk& c);

}  // namespace lumenar::app::walk
