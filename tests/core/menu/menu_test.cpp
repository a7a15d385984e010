// The main menu: the user's flags on buttons and function keys, the checks
// inside the actions, windows not built yet, the sales list it hands on, the
// message timer, and closing, which frees this terminal only.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/menu/menu.h"
#include "platform/forms/edit.h"
#include "tests/core/messages/staff_fixture.h"

namespace lumenar::core {
namespace {

using forms::KeyCode;

// The login window as the menu sees it: its width and its password box.
class LoginWindow : public forms::Form {
 public:
  explicit LoginWindow(forms::Application& app) : Form(app, "TFormlogin") {
    setBounds(0, 0, 1000, 700);
    // A password left in the box lets the closing test see that the menu empties it.
    vsenhausuario.setText("ana123");
  }
  forms::Edit vsenhausuario{*this, "vsenhausuario"};
};

// Any window a menu opener shows modally.
class OpenedWindow : public forms::Form {
 public:
  explicit OpenedWindow(forms::Application& app) : Form(app, "TFormtabela") {}
};

// An unread message has no leading dot; the same text with "." in front counts as read.
const char* const kUnread = "De:Bruno: 11/12/2026 09:00:00\r\nOi";

class MenuTest : public test::StaffTest {
 protected:
  LoginWindow* login = nullptr;
  Tmenu1* menu = nullptr;
  std::vector<std::string> opened;
  Session::MenuWindows::SalesQuotes quotes;

  // The login window becomes the main form first because the menu takes its position from that
  // window's width. The terminal name is set before show() because activation writes it into the
  // user caption.
  void SetUp() override {
    StaffTest::SetUp();
    login = &app.createForm<LoginWindow>(app);
    app.setMainForm(*login);
    menu = &app.createForm<Tmenu1>(session);
    session.menu1 = menu;
    state.vterminal = "01-Caixa";
    login->show();
    menu->show();
  }

  // Fills in every opener, so only tests that call it see windows open; without it the buttons
  // answer that the window is not available.
  void installOpeners() {
    // The inner lambda copies the name pointer, which stays valid because all the names are string
    // literals.
    auto record = [this](const char* name) { return [this, name] { opened.push_back(name); }; };
    Session::MenuWindows& w = session.menuWindows;
    w.vendas = [this](const Session::MenuWindows::SalesQuotes& list) {
      opened.push_back("vendas");
      quotes = list;
    };
    w.compras = record("compras");
    w.tabelas = record("tabelas");
    w.relatorios = record("relatorios");
    w.caixa = record("caixa");
    w.precos = record("precos");
    w.contabilidade = record("contabilidade");
    w.documentos = record("documentos");
    w.clientes = record("clientes");
    w.sat = record("sat");
    w.receber = record("receber");
    w.pagar = record("pagar");
    w.arqnotas = record("arqnotas");
    w.nfe = record("nfe");
    w.produtos = record("produtos");
    w.fornecedor = record("fornecedor");
    // The messages button shows the real TFrmCI window modally instead of calling an opener, so it
    // is recorded here. The click on BitBtn2 closes the window and lets showModal return.
    app.setModalHandler("TFrmCI", [this](forms::Form&) {
      opened.push_back("mensagens");
      ci->BitBtn2.userClick();
    });
  }

  // Sets one of Ana's flags (null for empty) and lets the menu apply it again.
  void setFlag(const std::string& flag, const char* value) {
    // The column name cannot be a bound parameter and is joined into the SQL, so pass only literal
    // flag names. The value itself is bound.
    exec("update vendedor set " + flag + " = :v where cod = 1",
         {{"v", value ? db::Value{std::string(value)} : db::Value{}}});
    // The update alone changes only the database. The user must be loaded again, and hiding and
    // showing the menu makes its activation apply the new flags.
    funcoes->LoadUserByCode(test::kAna);
    menu->hide();
    menu->show();
  }
  std::string nregpc(int codigo) {
    return text("select nregpc from cancelamotivo where codigo = :c", {{"c", std::int64_t{codigo}}});
  }
};

TEST_F(MenuTest, ActivationShowsUserTerminalAndCentresThePanels) {
  EXPECT_EQ(menu->txtnusuario.caption(), "1 - Ana - 01-Caixa");
  // 1000 is the width given to LoginWindow; the panel is centred on that, so its left edge is 500
  // minus half its own width.
  EXPECT_EQ(menu->botoesg.left(), 1000 / 2 - menu->botoesg.width() / 2);
  EXPECT_EQ(menu->logo1.left(), menu->botoesg.left());
  EXPECT_EQ(menu->menuemp.left(), menu->logo1.left() + menu->logo1.width() + 21);
  EXPECT_TRUE(menu->logo1.picture().empty()) << "no logo file for the company";
  EXPECT_EQ(menu->bt5.caption(), "Caixa\nF6");
  EXPECT_EQ(menu->btp5.caption(), "Arq.Notas");
}

// For these flags only "N" forbids, and an empty flag allows. Cash (bt5) is missing because its
// flag is checked inside the action, not by disabling the button.
TEST_F(MenuTest, FlagsGateButtonsAndTheirKeysAlike) {
  installOpeners();
  struct Case {
    const char* flag;
    const char* value;  // null: empty
    forms::BitBtn Tmenu1::*button;
    KeyCode key;  // 0: the button has no key
    const char* opener;
  } const cases[] = {
      {"O070", "N", &Tmenu1::bt1, forms::VK_F2, "vendas"},
      {"O070", nullptr, &Tmenu1::bt1, forms::VK_F2, "vendas"},
      {"O071", "S", &Tmenu1::bt2, forms::VK_F3, "compras"},
      {"O072", "N", &Tmenu1::bt3, forms::VK_F4, "tabelas"},
      {"O073", "N", &Tmenu1::bt4, forms::VK_F5, "relatorios"},
      {"O075", "S", &Tmenu1::bt6, forms::VK_F7, "precos"},
      {"O078", "N", &Tmenu1::bt9, forms::VK_F10, "documentos"},
      {"O079", "N", &Tmenu1::btp1, 0, "clientes"},
      {"O086", nullptr, &Tmenu1::btp2, 0, "sat"},
      {"O083", "N", &Tmenu1::btp4, 0, "pagar"},
      {"O077", "N", &Tmenu1::bt8, forms::VK_F9, "mensagens"},
      {"O077", "S", &Tmenu1::bt8, forms::VK_F9, "mensagens"},
      {"O076", "S", &Tmenu1::bt7, forms::VK_F8, "contabilidade"},  // F8 runs its button's action
      {"O076", "N", &Tmenu1::bt7, forms::VK_F8, "contabilidade"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + "=" + (c.value ? c.value : "empty"));
    setFlag(c.flag, c.value);
    // Mirrors the menu's rule: null and "S" give true, "N" gives false. An allowed case expects
    // exactly one opener name, a forbidden one an empty list.
    const bool allowed = !c.value || std::string(c.value) != "N";
    forms::BitBtn& button = menu->*c.button;
    EXPECT_EQ(button.enabled(), allowed);
    const std::vector<std::string> expected = allowed ? std::vector<std::string>{c.opener} : std::vector<std::string>{};
    if (c.key) {
      // Cleared before the key and again before the click, so each route must open the window by
      // itself, once.
      opened.clear();
      menu->userPressKey(c.key);
      EXPECT_EQ(opened, expected) << "key";
    }
    opened.clear();
    button.userClick();
    EXPECT_EQ(opened, expected) << "button";
    // Puts the flag back to "S" so that a case with "N" does not disable a button for the cases
    // after it.
    setFlag(c.flag, "S");
  }
}

// The two flags treat empty differently: a null O032 refuses cash, while a null O009 still opens
// documents. The refusal for documents is also worded slightly differently for the button and for
// F10, so both texts are matched exactly.
TEST_F(MenuTest, CashAndDocumentsCheckTheirOwnFlagsInside) {
  installOpeners();
  struct Case {
    const char* flag;
    const char* value;
    std::function<void(Tmenu1&)> act;
    const char* refusal;  // null: the window opens
    const char* opener;
  } const cases[] = {
      {"O032", nullptr, [](Tmenu1& m) { m.bt5.userClick(); }, "Opção não permitida para o usuário. Acesso 32", nullptr},
      {"O032", "N", [](Tmenu1& m) { m.userPressKey(forms::VK_F6); }, "Opção não permitida para o usuário. Acesso 32",
       nullptr},
      {"O032", "S", [](Tmenu1& m) { m.userPressKey(forms::VK_F6); }, nullptr, "caixa"},
      {"O009", "N", [](Tmenu1& m) { m.bt9.userClick(); }, "Usuário não tem acesso. Opcão 9)", nullptr},
      {"O009", "N", [](Tmenu1& m) { m.userPressKey(forms::VK_F10); }, "Usuário não tem acesso.Opcão 9)", nullptr},
      {"O009", nullptr, [](Tmenu1& m) { m.userPressKey(forms::VK_F10); }, nullptr, "documentos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + "=" + (c.value ? c.value : "empty"));
    setFlag(c.flag, c.value);
    opened.clear();
    if (c.refusal) dialogs.expectMessage(c.refusal);
    c.act(*menu);
    EXPECT_EQ(opened, c.opener ? std::vector<std::string>{c.opener} : std::vector<std::string>{});
  }
  // Fails if a scripted refusal never appeared, which the check on opened alone would not show.
  dialogs.verifyAllConsumed();
}

TEST_F(MenuTest, ButtonsOfWindowsNotBuiltYetSaySo) {
  // Without this, bt5 would stop at its own access check and never reach the "not available"
  // message.
  setFlag("O032", "S");
  // bt8 and btp8 are left out because they do not depend on an opener: one shows the messages
  // window and the other closes the menu.
  for (forms::BitBtn Tmenu1::*button :
       {&Tmenu1::bt1, &Tmenu1::bt2, &Tmenu1::bt3, &Tmenu1::bt4, &Tmenu1::bt5, &Tmenu1::bt6, &Tmenu1::bt7, &Tmenu1::bt9,
        &Tmenu1::btp1, &Tmenu1::btp2, &Tmenu1::btp3, &Tmenu1::btp4, &Tmenu1::btp5, &Tmenu1::btp6, &Tmenu1::btp7,
        &Tmenu1::btp9}) {
    SCOPED_TRACE((menu->*button).name());
    dialogs.expectMessage(Tmenu1::kNotAvailable);
    EXPECT_TRUE((menu->*button).userClick());
    EXPECT_TRUE(menu->btp1.enabled()) << "the lower buttons come back after the action";
  }
  dialogs.verifyAllConsumed();
}

// The exception must not escape the click. The user sees a general message without the exception's
// text, and the button can be used again afterwards.
TEST_F(MenuTest, PaymentsWindowThatFailsToOpenIsReported) {
  session.menuWindows.pagar = [] { throw std::runtime_error("sem memória"); };
  dialogs.expectMessage("Erro ao criar formulário");
  EXPECT_TRUE(menu->btp4.userClick());
  EXPECT_TRUE(menu->btp4.enabled());
  dialogs.verifyAllConsumed();
}

// The SQL text is compared whole. With O017 at "N" the condition on the seller stands between head
// and tail and vvend holds Ana's code; with "S" the condition is absent and vvend stays empty, so
// the two always have to change together.
TEST_F(MenuTest, SalesHandsThePendingQuotesListOn) {
  installOpeners();
  const std::string head =
      "select orcamento.*,vendedor.nome nomevende,clientes.nome nomeclie,clientes.fantasia nfantasia from "
      "orcamento,vendedor,clientes where orcamento.vendedor=vendedor.cod ";
  const std::string tail =
      " and orcamento.codcli=clientes.codigo and orcamento.tipo=:vtipo and orcamento.codigo=1 order by clientes.nome";
  struct Case {
    const char* o017;
    bool byKey;
    std::string sql;
    std::optional<std::int64_t> vvend;
  } const cases[] = {
      {"N", false, head + " and orcamento.vendedor=:vvend" + tail, test::kAna},
      {"S", true, head + tail, std::nullopt},
  };
  // Replaces the opener installed above with one that also checks the state during the call,
  // because the lower buttons are enabled again by the time the click returns.
  session.menuWindows.vendas = [&](const Session::MenuWindows::SalesQuotes& list) {
    quotes = list;
    EXPECT_EQ(state.vorigempendente + state.vmodopendente + state.vtipoorca, "VPV");
    EXPECT_FALSE(menu->btp1.enabled()) << "lower buttons are off while the action runs";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.o017);
    setFlag("O017", c.o017);
    // Both tables start in the opposite state from the one the button should leave, so the checks
    // below prove that the action itself opened or closed them.
    conexao.colabora.close();
    conexao.transp.open();
    if (c.byKey)
      menu->userPressKey(forms::VK_F2);
    else
      menu->bt1.userClick();
    EXPECT_EQ(quotes.sql, c.sql);
    EXPECT_EQ(quotes.vtipo, "P");
    EXPECT_EQ(quotes.vvend, c.vvend);
    EXPECT_EQ(conexao.colabora.active(), !c.byKey) << "only the button opens the staff list";
    EXPECT_FALSE(conexao.transp.active());
    EXPECT_TRUE(menu->btp1.enabled());
  }
}

// A null mailbox and one with only blanks count as having no message, just like one already marked
// with a dot.
TEST_F(MenuTest, TimerBringsUpAnUnreadMessageOnce) {
  struct Case {
    std::optional<std::string> mailbox;
    int shows;
  } const cases[] = {
      {kUnread, 1},
      {std::string(".") + kUnread, 0},
      {std::nullopt, 0},
      {"   ", 0},
  };
  int shows = 0;
  app.setModalHandler("TFrmCI", [&](forms::Form&) {
    ++shows;
    EXPECT_EQ(ci->DBMemo1.text(), kUnread);
    EXPECT_FALSE(ci->Memo1.visible()) << "the user's own mailbox is not covered";
    // If a tick opened a second window on top of this one, the handler would run again and shows
    // would reach 2.
    app.advanceTime(5000);  // the timer goes on ticking while the window is up
    // Marks the message as read before closing. Without the mark, the five seconds advanced after
    // the window closes would bring it up again.
    ci->BitBtn4.userClick();
    ci->BitBtn2.userClick();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mailbox.value_or("null"));
    setMailbox(test::kAna, c.mailbox ? db::Value{*c.mailbox} : db::Value{});
    shows = 0;
    app.advanceTime(1000);
    app.advanceTime(5000);
    EXPECT_EQ(shows, c.shows);
    if (c.shows) {
      EXPECT_EQ(mailbox(test::kAna), std::string(".") + kUnread) << "read with \"Lida\"";
    }
  }
}

TEST_F(MenuTest, TimerScrollsTheCaption) {
  const std::string banner = Tmenu1::kBanner;
  app.advanceTime(2000);
  // Two seconds move two characters from the front of the banner to its end, one for each second.
  EXPECT_EQ(menu->caption(), banner.substr(2) + banner.substr(0, 2));
}

// The time passes inside the modal handler of the other window, so the messages window can only
// come from the menu's timer ticking beneath it. BitBtn2 closes without marking the message as
// read, and no more time passes, so one showing is expected.
TEST_F(MenuTest, MessageComesUpOverAWindowOpenedFromTheMenu) {
  setMailbox(test::kAna, db::Value{kUnread});
  session.menuWindows.tabelas = [&] { forms::newForm<OpenedWindow>(app)->showModal(); };
  app.setModalHandler("TFormtabela", [&](forms::Form& f) {
    app.advanceTime(1000);
    f.setModalResult(forms::ModalResult::Ok);
  });
  int shows = 0;
  app.setModalHandler("TFrmCI", [&](forms::Form&) {
    ++shows;
    ci->BitBtn2.userClick();
  });
  menu->bt3.userClick();
  EXPECT_EQ(shows, 1);
}

// The staff query names a table that does not exist, so opening the list fails on every attempt.
// Three seconds of ticks must leave the mailbox text exactly as it was, without even the read
// mark.
TEST_F(MenuTest, FailingStaffListNeverEmptiesTheMailbox) {
  setMailbox(test::kAna, db::Value{kUnread});
  conexao.colabora.close();
  conexao.colabora.setSql("select * from vendedor_inexistente");
  app.setModalHandler("TFrmCI", [&](forms::Form&) {
    ADD_FAILURE() << "the window needs the staff list";
    // ADD_FAILURE does not stop the test, so the window still has to be closed for showModal to
    // return.
    ci->BitBtn2.userClick();
  });
  app.advanceTime(3000);
  EXPECT_EQ(mailbox(test::kAna), kUnread);
}

// Row 20 matches the terminal by name and type. Row 21 has a longer name that begins the same, so
// a prefix match would wrongly clear it, and row 22 has the same name under another type.
TEST_F(MenuTest, ClosingFreesOnlyThisTerminal) {
  exec("insert into cancelamotivo (codigo, nome, tipo, nregpc) values (20, '01-Caixa', 'Ter', 'PC-A')");
  exec("insert into cancelamotivo (codigo, nome, tipo, nregpc) values (21, '01-Caixa2', 'Ter', 'PC-B')");
  exec("insert into cancelamotivo (codigo, nome, tipo, nregpc) values (22, '01-Caixa', 'Cid', 'PC-C')");
  state.workstationId = "PC-A";
  state.sessionOpen = true;
  ASSERT_TRUE(menu->btp8.userClick());
  EXPECT_FALSE(menu->visible());
  EXPECT_FALSE(state.sessionOpen);
  EXPECT_TRUE(login->active());
  // The password is emptied so that the login window, now active again, does not let the next
  // person in with it.
  EXPECT_EQ(login->vsenhausuario.text(), "");
  EXPECT_EQ(nregpc(20), "");
  EXPECT_EQ(nregpc(21), "PC-B");
  EXPECT_EQ(nregpc(22), "PC-C");
}

}  // namespace
}  // namespace lumenar::core
