// The walk's actions on sales and stock: the counter sale with its line
// kinds (sale, return, exchange, gift), as the clerk rings it up from the
// hub ("Vendas", "F5-Venda balcão", "F2-Novo").
#include <set>

#include "core/funcoes/password_box.h"
#include "platform/db/statement.h"
#include "sales/balcao/formbalcao.h"
#include "sales/balcao/frmpcp.h"
#include "sales/venda/formvenda.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

namespace {
std::int64_t lastTitle(Clerk& c) {
  return db::toInt64(db::selectValue(c.w.tr(), "select coalesce(max(codigo), 0) from contarec"));
}
}  // namespace

// A product as the clerk rings it up: its code, now and then with a
// quantity ("3*11"), a barcode, or something no product has.
std::string ringUp(Clerk& c) {
  const std::int64_t products = db::toInt64(db::selectValue(c.w.tr(), "select count(*) from produtos"));
  const std::string code = db::toText(db::selectValue(
      c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(products))) +
                    " codigo from produtos order by codigo"));
  switch (c.rng.below(10)) {
    case 0: return std::to_string(2 + c.rng.below(3)) + "*" + code;
    case 1: return c.rng.chance(50) ? "0*" + code : "-2*" + code;
    case 2: return c.rng.chance(50) ? "99999" : "abc";
    default: return code;
  }
}

// The password box of a return: the logged user's own password; the
// payment split of several instalments confirmed ("OK-F2").
void counterDialogs(Clerk& c) {
  c.w.application.setModalHandler("PasswordInputBox", [&c](forms::Form& f) {
    auto& box = dynamic_cast<core::PasswordBox&>(f);
    box.entry.userType(c.password());
    box.confirmar.userClick();
  });
  c.opened("PasswordInputBox");
  whenOpened<sales::TFrmPCP>(c, "TFrmPCP", [&](sales::TFrmPCP& split) {
    c.did("dividiu o pagamento");
    split.btok.userClick();
  });
}

void counterReceipt(Clerk& c, std::int64_t before, const Decimal& net, bool finished) {
  // The sale posted is the one of the titles this step wrote.
  const std::int64_t sale = db::toInt64(db::selectValue(
      c.w.tr(), "select coalesce(max(pedido), 0) from contarec where codigo > :b", {{"b", before}}));
  if (!finished || sale == 0) return;
  // The sale is received at the counter as its screen said: one entry per title.
  c.cashIn(net);
  c.entriesOf('R');
  db::Query q(c.w.tr(), "titulos");
  q.setSql("select codigo, valor from contarec where pedido=:p and codigo > :b");
  q.setParam("p", sale);
  q.setParam("b", before);
  Decimal titles;
  for (q.open(); !q.eof(); q.next()) {
    const Decimal v = q.fieldByName("VALOR").asDecimal();
    c.hold({'R', q.fieldByName("CODIGO").asInt64()}, v);
    titles += v;
  }
  if (titles.rescaled(2) != net.rescaled(2))
    c.fault("a venda " + std::to_string(sale) + " vale " + brMoney(net) + " na tela e " + brMoney(titles) +
            " nos títulos");
  c.did("venda " + std::to_string(sale) + " de " + brMoney(net));
}

CounterStart counterStart(sales::TFormbalcao& b) { return {b.DBEdit3.text(), b.DBEdit4.text()}; }

void noDiscountUntyped(Clerk& c, sales::TFormbalcao& b, const CounterStart& start, const std::string& sale) {
  const auto zero = [](const std::string& box) { return Decimal::parse(box).value_or(Decimal()).isZero(); };
  if (!zero(start.desconto) || !zero(start.totalliq) || zero(b.DBEdit3.text())) return;
  c.fault(sale + " ganhou no F5 um desconto de " + b.DBEdit3.text() + " que ninguém digitou");
}

namespace {

// The quantity typed over the line "Corrigir item" opened: the quote's
// line, or, once F6 posted the quote, its product's line in the sale.
void quantityCorrected(Clerk& c, db::Query& line, const Typed& q) {
  const db::NamedValues quote = {{"l", line.fieldByName("CODIGO").asInt64()},
                                 {"o", line.fieldByName("ORCAMENTO").asInt64()},
                                 {"p", line.fieldByName("PRODUTO").asInt64()}};
  c.typedInto("Qtde do item corrigido", q, [=](db::Transaction& tr) {
    if (auto v = storedBy("select qtde from itensorca where codigo=:l", quote)(tr)) return v;
    return storedBy("select first 1 abs(qtde) from itenspedido where orcamento=:o and produto=:p order by codigo desc",
                    quote)(tr);
  });
}

// The sale ended as the clerk ends it: F6, or "Imprimir" (which asks for a
// seller and a client first); now and then given up instead ("Cancelar" or
// Shift+F7). A sale the clerk gave up, with nothing said against it, leaves
// no quote behind.
void finishOrGiveUp(Clerk& c, sales::TFormbalcao& b, bool& finished) {
  const int roll = c.rng.below(100);
  if (roll >= 15) {
    c.did(roll < 30 ? "Imprimir" : "F6");
    finished = roll < 30 ? b.btimprimir.userClick() : b.userKeyDown(forms::VK_F6);
    return;
  }
  const std::string quote = b.norca.text();
  const bool yes = c.rng.chance(80);
  c.answer("Deseja realmente cancelar esta venda", yes);
  const std::size_t said = c.told().size();
  c.did(std::string(roll < 8 ? "Cancelar" : "Shift+F7") + (yes ? "" : ", não"));
  if (roll < 8)
    b.btcancelar.userClick();
  else
    b.userKeyDown(forms::VK_F7, forms::kShift);
  const std::int64_t code = std::atoll(quote.c_str());
  if (yes && code > 0 && c.told().size() == said &&
      count(c, "select count(*) from orcamento where codigo=:c", {{"c", code}}) > 0)
    c.fault("a venda do balcão " + quote + ", cancelada, ficou no orçamento");
}

// "Vendas", "F5-Venda balcão", "F2-Novo" (hours later now and then, or the
// next morning): lines rung up (one now and then turned into a return, an
// exchange or a gift with Ctrl+Q), a condition chosen, F6; the payment split
// of several instalments confirmed ("OK-F2").
void counterSale(Clerk& c) {
  // Now and then the client comes hours later, or the next morning.
  if (c.rng.chance(12)) c.passTime(c.rng.chance(50) ? std::chrono::hours(1 + c.rng.below(5)) : std::chrono::hours(22));
  counterDialogs(c);
  const std::int64_t before = lastTitle(c);
  Decimal net;
  bool finished = false;
  whenOpened<sales::TFormbalcao>(c, "TFormbalcao", [&](sales::TFormbalcao& b) {
    // Now and then the clerk starts over on a new sale in the window
    // ("F2-Novo" or its key), leaving the first one empty.
    if (c.rng.chance(12)) {
      const bool key = c.rng.chance(50);
      c.did(key ? "F2 no balcão" : "Novo no balcão");
      if (key)
        b.userKeyDown(forms::VK_F2);
      else
        b.btnovo.userClick();
    }
    const CounterStart start = counterStart(b);
    if (c.rng.chance(40)) pickAny(c.rng, b.dbcondpagto);
    std::string lines;
    std::set<std::int64_t> corrected;
    for (int n = 1 + c.rng.below(3); n > 0; --n) {
      const std::string code = ringUp(c);
      if (!b.codbar.setFocus()) break;
      b.codbar.setText(code);
      b.userKeyDown(forms::VK_RETURN);
      lines += " " + code;
      if (c.rng.chance(35)) {
        static const char* const kKinds[] = {"Devolução", "Troca", "Brinde", "Venda"};
        const char* kind = kKinds[c.rng.below(4)];
        if (std::string_view(kind) == "Troca" && awaited("balcão: linha de troca")) kind = "Brinde";
        b.userKeyDown('Q', forms::kCtrl);  // "Corrigir item" on the line just rung up
        if (b.tcoritem.visibleInTree()) {
          b.Tpvda.userSelectText(kind);
          // A line typed over once in the step is not typed over again (a code
          // no product has leaves the panel on the line before): what it
          // keeps answers for the one typing.
          const std::int64_t line = b.venda.qitensorca.active() ? b.venda.qitensorca.fieldByName("CODIGO").asInt64() : 0;
          if (c.rng.chance(20) && corrected.insert(line).second) {
            const Typed q = typeQuantity(c.rng, Decimal::fromInt(1 + c.rng.below(3)), 3, 50);
            quantityCorrected(c, b.venda.qitensorca, q);
            retype(b.edqtdepdv, q.text);
            lines += std::string(" qtde ") + q.kind + " \"" + q.text + "\"";
          }
          b.BitBtn10.userClick();  // "SF3-Ok"
          if (b.tcoritem.visibleInTree()) b.userKeyDown(forms::VK_ESCAPE);
          lines += std::string(" (") + kind + ")";
        }
      }
    }
    c.did("balcão:" + lines + ", condição " + b.dbcondpagto.text());
    b.bttotal.userClick();  // "F5-Total"
    noDiscountUntyped(c, b, start, "a venda do balcão");
    net = Decimal::parse(b.DBEdit4.text()).value_or(Decimal());
    finishOrGiveUp(c, b, finished);
    b.userKeyDown(forms::VK_F9);
  });
  fromMenu<sales::TFrmpendentes>(c, &core::Tmenu1::bt1, "TFrmpendentes", [&](sales::TFrmpendentes& hub) {
    if (!hub.vbalcao.checked()) hub.vbalcao.userClick();
    hub.userKeyDown(forms::VK_F2);
  });
  counterReceipt(c, before, net, finished);
}

// Another of the shop's people at the login window: the seller or the
// cashier with the demo's rights (or the administrator), at either of the
// shop's companies, rings up a counter sale (a right they lack is a
// refusal); then the administrator logs in again at the main company.
void counterSaleAs(Clerk& c) {
  struct Person {
    const char* login;
    const char* password;
  };
  static const Person kPeople[] = {{"2 - Carlos Eduardo Souza", "venda"},
                                   {"3 - Ana Paula Ribeiro", "caixa"},
                                   {"1 - Administrador", "admin"}};
  static const char* const kCompanies[] = {test_app::kDemoCompany, "Bela Vista Tintas e Ferragens Ltda"};
  const Person& p = kPeople[c.rng.below(3)];
  const char* company = kCompanies[c.rng.chance(60) ? 1 : 0];
  c.did(std::string("login de ") + p.login + " em " + company);
  // The same user on the other workstation: the login warns and goes on.
  c.answer("Usuário ativo", true);
  if (c.logInAs(p.login, p.password, company))
    counterSale(c);
  else if (!c.toldPart("não tem permissão"))
    return c.broken(std::string("o login de ") + p.login + " recusou sem dizer por quê");
  if (!c.logInAs("1 - Administrador", "admin", test_app::kDemoCompany))
    c.broken("o administrador não entrou de novo");
}

}  // namespace

std::vector<ActionImpl> salesActions() {
  return {
      {"balcão: venda", counterSale},
      {"balcão: venda por outro usuário", counterSaleAs},
  };
}

}  // namespace lumenar::app::walk
