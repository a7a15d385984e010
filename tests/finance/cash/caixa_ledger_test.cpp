// The cash ledger at the cash desk: direct entries, the condition choice, the
// protections of the entry page, deletion, lancacaixa; and the window's
// openers, its closing and the menu's "Caixa".
#include "core/menu/menu.h"
#include "finance/titles/cash_entry.h"
#include "platform/forms/keys.h"
#include "tests/finance/cash/cash_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

constexpr const char* kDelete = "Deseja realmente excluir esse item ?";
constexpr const char* kNotDirect = "Não é um lançamento direto no caixa. Favor cancelar a baixa";
constexpr const char* kUnclassified =
    "Este lançamento não tem condição de pagamento, portador ou carteira e não aparecerá no fechamento do caixa. "
    "Deseja gravá-lo assim mesmo ?";

// "Novo" on the desk's ledger page, paid "À vista"; the new entry's code.
std::int64_t newCashEntry(TFormcaixa& w, core::Tconexao& conexao) {
  w.show();
  EXPECT_TRUE(w.PageCaixa.userSelectPage(2));
  EXPECT_TRUE(w.BitBtn26.userClick());
  EXPECT_TRUE(w.DBLookupComboBox4.userSelectText("À vista"));
  return conexao.caixa.fieldByName("CODIGO").asInt64();
}

void findEntry(TFormcaixa& w, std::int64_t code) {
  w.vpedidoc.setText(std::to_string(code));
  ASSERT_TRUE(w.BitBtn2.userClick());
}

TEST_F(CashTest, NovoWritesADirectEntryPostedWhenTheCashierLeavesIt) {
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    ASSERT_TRUE(w.BitBtn26.userClick());
    EXPECT_EQ(w.PageCaixa.activePageIndex(), 3);
    const std::int64_t code = conexao.caixa.fieldByName("CODIGO").asInt64();
    EXPECT_EQ(text("select motivo || ' ' || pedinterno || ' ' || empresa || ' ' || credito || ' ' || debito || ' ' "
                   "|| iif(cadastro=current_date and vencimento=current_date and baixa=current_date, 'hoje', '?') "
                   "from caixa where codigo=:c",
                   {{"c", code}}),
              "99999 07-Caixa 1 0.00 0.00 hoje");
    ASSERT_TRUE(w.dbdesccx.userType("Sangria"));
    // Leaving it without a classification warns: No keeps the cashier on
    // the entry, Yes posts it.
    dialogs.expectQuestion(kUnclassified, DialogResult::No);
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    EXPECT_EQ(w.PageCaixa.activePageIndex(), 3);
    dialogs.expectQuestion(kUnclassified, DialogResult::Yes);
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    EXPECT_EQ(text("select descricao from caixa where codigo=:c", {{"c", code}}), "Sangria");
    ASSERT_TRUE(w.BitBtn2.userClick()) << "nothing left to post";

    // A chosen condition overwrites a classification typed before; "Sair" posts.
    ASSERT_TRUE(w.BitBtn26.userClick());
    const std::int64_t second = conexao.caixa.fieldByName("CODIGO").asInt64();
    ASSERT_TRUE(w.dbbanco.userSelectText("Banco Dois"));
    ASSERT_TRUE(w.DBLookupComboBox4.userSelectText("À vista"));
    ASSERT_TRUE(w.dbcredito.userType("25,50"));
    w.sair();
    EXPECT_EQ(text("select grupo || '/' || conta || '/' || subconta || '/' || banco || '/' || carteira || '/' || "
                   "pagto || ' ' || credito from caixa where codigo=:c",
                   {{"c", second}}),
              "3/4/5/1/1/10 25.50");
  });
}

TEST_F(CashTest, TheCloseBoxWarnsOfAnUnclassifiedEntryToo) {
  TFormcaixa& w = *caixa;
  w.show();
  ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
  ASSERT_TRUE(w.BitBtn26.userClick());
  ASSERT_TRUE(w.dbdesccx.userType("Troco"));
  dialogs.expectQuestion(kUnclassified, DialogResult::No);
  w.userClose();
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(w.PageCaixa.activePageIndex(), 3);
  dialogs.expectQuestion(kUnclassified, DialogResult::Yes);
  w.userClose();
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(count("select count(*) from caixa where descricao='Troco' and motivo=99999"), 1);
}

// Letters typed as the entry's amount: leaving the entry (the close box, the
// ledger's tab) says so and keeps the cashier on it; corrected, it posts and
// the desk opens again as usual. (The random walk of the shop met it with
// seed 3: the desk then refused every later showing with the same error.)
TEST_F(CashTest, AnAmountThatIsNoNumberKeepsTheEntryOnScreenAndTheDeskOpensAgain) {
  TFormcaixa& w = *caixa;
  const std::int64_t code = newCashEntry(w, conexao);
  ASSERT_TRUE(w.dbcredito.userType("12a,3"));
  // The close box posts the entry; the tab leaves the box first, which
  // refuses the text as a field does.
  const std::string refused = "Valor inválido: '12a,3' não é um número válido.";
  dialogs.expectMessage(refused);
  w.userClose();
  EXPECT_TRUE(w.visible());
  EXPECT_EQ(w.PageCaixa.activePageIndex(), 3);
  dialogs.expectError(refused);
  w.PageCaixa.userSelectPage(2);
  EXPECT_EQ(w.PageCaixa.activePageIndex(), 3);
  ASSERT_TRUE(w.dbcredito.userSetText("12,30"));  // the whole text typed over
  w.userClose();
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(text("select credito || '' from caixa where codigo=:c", {{"c", code}}), "12.30");
  w.show();
  EXPECT_TRUE(w.visible()) << "the desk opens again";
  dialogs.verifyAllConsumed();
}

// A negative amount typed in "Crédito" or "Débito" is no entry: money out is
// a debit. Leaving the entry says so and keeps the cashier on it; nothing
// negative is stored. (The random walk met it with seeds 5, 37 and 45.)
TEST_F(CashTest, ANegativeAmountKeepsTheEntryOnScreen) {
  const std::string refused = "O crédito e o débito de um lançamento não podem ser negativos: lance a saída como débito.";
  for (forms::DBEdit TFormcaixa::*box : {&TFormcaixa::dbcredito, &TFormcaixa::dbdebito}) {
    TFormcaixa& w = *caixa;
    const std::int64_t code = newCashEntry(w, conexao);
    ASSERT_TRUE((w.*box).userType("-25,50"));
    dialogs.expectMessage(refused);
    w.userClose();
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(w.PageCaixa.activePageIndex(), 3);
    EXPECT_EQ(text("select count(*) from caixa where codigo=:c and (credito < 0 or debito < 0)", {{"c", code}}), "0");
    ASSERT_TRUE((w.*box).userSetText("25,50"));
    w.userClose();
    EXPECT_FALSE(w.visible());
    EXPECT_EQ(text("select credito || ' ' || debito from caixa where codigo=:c", {{"c", code}}),
              box == &TFormcaixa::dbcredito ? "25.50 0.00" : "0.00 25.50");
    dialogs.verifyAllConsumed();
  }
}

TEST_F(CashTest, DeleteTable) {
  struct Case {
    std::int64_t entry;
    bool secondQuestion;
    const char* refusal;
    bool deleted;
  } const table[] = {{3006, false, nullptr, true},
                     {3002, true, nullptr, true},
                     {3003, true, "Esse lançamento não pode ser excluído", false},
                     {3004, true, "Esse lançamento não pode ser excluído", false}};
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    for (const Case& c : table) {
      SCOPED_TRACE(c.entry);
      findEntry(w, c.entry);
      dialogs.expectQuestion(kDelete, DialogResult::Yes);
      if (c.secondQuestion) dialogs.expectMessage(kNotDirect).expectQuestion(kDelete, DialogResult::Yes);
      if (c.refusal) dialogs.expectMessage(c.refusal);
      ASSERT_TRUE(w.btnexccx.userClick());
      EXPECT_EQ(count("select count(*) from caixa where codigo=:c", {{"c", c.entry}}), c.deleted ? 0 : 1);
    }
    // The second No keeps a receipt entry.
    findEntry(w, 3005);
    dialogs.expectQuestion(kDelete, DialogResult::Yes)
        .expectMessage(kNotDirect)
        .expectQuestion(kDelete, DialogResult::No);
    ASSERT_TRUE(w.btnexccx.userClick());
    EXPECT_EQ(count("select count(*) from caixa where codigo=3005"), 1);
    // The Delete key asks the same.
    findEntry(w, 3001);
    dialogs.expectQuestion(kDelete, DialogResult::Yes);
    ASSERT_TRUE(w.gridcaixa.setFocus());
    ASSERT_TRUE(w.userKeyDown(forms::VK_DELETE));
    EXPECT_EQ(count("select count(*) from caixa where codigo=3001"), 0);
    findEntry(w, 999999);
    dialogs.expectQuestion(kDelete, DialogResult::Yes).expectMessage("Todos os registros foram excluidos");
    ASSERT_TRUE(w.btnexccx.userClick());
  });
}

// The entry page and "Excluir" on the entries that moved a title's money: a
// batch receipt carrying its titles' shares, a counter sale's receipt, a
// payment, a reversal. Their amounts come back as stored and they stay, with
// a message naming the titles and "Estorno". One naming a title gone since
// (deleted with its give-back beside it, or purged with the sales' history)
// is still money that passed through the cash and stays too; a free entry is
// still the cashier's.
TEST_F(CashTest, AnEntryThatMovedATitlesMoneyIsNeitherChangedNorDeletedOnTheLedger) {
  const auto refusal = [](const char* entry, const char* titles, bool one) {
    return std::string("O lançamento ") + entry + (one ? " é do " : " é dos ") + titles +
           ": o valor não é alterado nem o lançamento excluído aqui. Para desfazê-lo use o \"Estorno\" " +
           (one ? "do título." : "de cada título.");
  };
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3101, 'Recebimento', 1050, 0, 1001)");
  exec("insert into caixatitulo (caixa, lado, titulo, valor) values (3101, 'R', 1001, 1000)");
  exec("insert into caixatitulo (caixa, lado, titulo, valor) values (3101, 'R', 1005, 50)");
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3102, 'Venda balcão', 300, 0, 1003)");
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3103, 'Aluguel', 0, 500, 2001)");
  exec("insert into caixa (codigo, descricao, credito, debito, registro, motivo) values "
       "(3104, 'Baixa efetuada cancelada 123/1005', 0, 50, 1005, 70)");
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3105, 'Sobra', 20, 0, 9999)");
  // A title deleted after its receipt was given back: both halves stay.
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3106, 'Recebimento', 40, 0, 1077)");
  exec("insert into caixa (codigo, descricao, credito, debito, registro, motivo) values "
       "(3107, 'Baixa efetuada cancelada 123/1077', 0, 40, 1077, 70)");
  ASSERT_EQ(count("select count(*) from contarec where codigo=1077"), 0);
  // A receipt of 0,00 of an existing title.
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3108, 'Recebimento', 0, 0, 1003)");
  // REGISTRO 0 names no title, however many entries carry it.
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3109, 'Sobra', 15, 0, 0)");
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3110, 'Troco', 0, 5, 0)");
  // A free entry that a typed REGISTRO would turn into a title's receipt.
  exec("insert into caixa (codigo, descricao, credito, debito) values (3111, 'Sobra', 20, 0)");
  // The receipt of a title the purge of old sales removed: the only trace of its money.
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3112, 'Recebimento', 60, 0, 1088)");
  ASSERT_EQ(count("select count(*) from contarec where codigo=1088"), 0);
  // The receipt of 0,00 a counter exchange wrote for a title its order's cancellation deleted.
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3113, 'Consumidor Final', 0, 0, 1099)");
  ASSERT_EQ(count("select count(*) from contarec where codigo=1099"), 0);
  const auto gone = [](const char* entry, const char* title = "1077", const char* kind = "título a receber ") {
    return std::string("O lançamento ") + entry + " é do " + kind + title + ", que foi excluído: o "
           "lançamento registra o dinheiro que passou pelo caixa e não é alterado nem excluído.";
  };
  struct Case {
    const char* entry;
    forms::DBEdit TFormcaixa::*amount;  // the amount typed over
    const char* stored;
    std::string refusal;  // empty: a free entry
  } const cases[] = {
      {"3101", &TFormcaixa::dbcredito, "1050.00", refusal("3101", "títulos a receber 1001, 1005", false)},
      {"3102", &TFormcaixa::dbcredito, "300.00", refusal("3102", "título a receber 1003", true)},
      {"3103", &TFormcaixa::dbdebito, "500.00", refusal("3103", "título a pagar 2001", true)},
      {"3104", &TFormcaixa::dbdebito, "50.00", refusal("3104", "título a receber 1005", true)},
      {"3105", &TFormcaixa::dbcredito, "20.00", gone("3105", "9999")},
      {"3106", &TFormcaixa::dbcredito, "40.00", gone("3106")},
      {"3107", &TFormcaixa::dbdebito, "40.00", gone("3107")},
      {"3108", &TFormcaixa::dbdebito, "0.00", refusal("3108", "título a receber 1003", true)},
      {"3109", &TFormcaixa::dbcredito, "15.00", ""},
      {"3110", &TFormcaixa::dbdebito, "5.00", ""},
      {"3112", &TFormcaixa::dbcredito, "60.00", gone("3112", "1088")},
      {"3113", &TFormcaixa::dbdebito, "0.00", gone("3113", "1099", "título ")},
  };
  withDesk([&](TFormcaixa& w) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry);
      const db::NamedValues code{{"c", std::stoll(c.entry)}};
      const std::string amount =
          "select (coalesce(credito, 0) + coalesce(debito, 0)) || '' from caixa where codigo=:c";
      ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
      findEntry(w, std::stoll(c.entry));
      ASSERT_TRUE(w.BitBtn29.userClick());
      ASSERT_TRUE((w.*c.amount).userType("1,00"));
      if (!c.refusal.empty()) dialogs.expectMessage(c.refusal);
      ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
      if (!c.refusal.empty()) {
        EXPECT_EQ(w.PageCaixa.activePageIndex(), 3) << "the cashier sees the amount come back";
        const char* column = c.amount == &TFormcaixa::dbcredito ? "CREDITO" : "DEBITO";
        EXPECT_EQ(conexao.caixa.fieldByName(column).asDecimal().rescaled(2).toString(), c.stored);
        ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
      }
      EXPECT_EQ(text(amount, code), c.refusal.empty() ? "1.00" : c.stored);

      dialogs.expectQuestion(kDelete, DialogResult::Yes);
      if (c.refusal.empty())
        dialogs.expectMessage(kNotDirect).expectQuestion(kDelete, DialogResult::Yes);
      else
        dialogs.expectMessage(c.refusal);
      ASSERT_TRUE(w.btnexccx.userClick());
      EXPECT_EQ(count("select count(*) from caixa where codigo=:c", code), c.refusal.empty() ? 0 : 1);
    }
    // The guard holds on the data set too, whatever posts or deletes it.
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    findEntry(w, 3102);
    EXPECT_THROW(conexao.caixa.remove(), std::runtime_error);
    conexao.caixa.edit();
    conexao.caixa.fieldByName("CREDITO").setAsDecimal(Decimal::fromScaled(100, 2));
    EXPECT_THROW(conexao.caixa.post(), std::runtime_error);
    conexao.caixa.cancel();
    EXPECT_EQ(text("select credito || '' from caixa where codigo=3102"), "300.00");
    findEntry(w, 3111);
    conexao.caixa.edit();
    conexao.caixa.fieldByName("REGISTRO").setAsInteger(1003);
    EXPECT_THROW(conexao.caixa.post(), std::runtime_error) << "a free entry does not become title 1003's receipt";
    conexao.caixa.cancel();
    EXPECT_EQ(count("select count(*) from caixa where codigo=3111 and registro is null"), 1);
  });
}

TEST_F(CashTest, WithoutO002NeitherButtonNorKeyDeletes) {
  exec("update vendedor set o002='N' where cod=1");
  funcoes->LoadUserByCode(kAna);
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    findEntry(w, 3001);
    EXPECT_FALSE(w.btnexccx.userClick());
    ASSERT_TRUE(w.gridcaixa.setFocus());
    w.userKeyDown(forms::VK_DELETE);
    EXPECT_EQ(count("select count(*) from caixa where codigo=3001"), 1);
  });
}

TEST_F(CashTest, ProtectedDescriptionsByEveryRouteToTheEntryPage) {
  struct Case {
    std::int64_t entry;
    bool readOnly;
  } const table[] = {{3003, true}, {3004, false}, {3007, true}, {3011, true}, {3001, false}};
  withDesk([&](TFormcaixa& w) {
    for (const Case& c : table) {
      SCOPED_TRACE(c.entry);
      ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
      findEntry(w, c.entry);
      for (forms::BitBtn* route : {&w.BitBtn29, &w.BitBtn30}) {
        ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
        ASSERT_TRUE(route->userClick());
        EXPECT_EQ(w.PageCaixa.activePageIndex(), 3);
        EXPECT_EQ(w.dbdesccx.readOnly(), c.readOnly);
      }
      ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
      ASSERT_TRUE(w.PageCaixa.userSelectPage(3));
      EXPECT_EQ(w.dbdesccx.readOnly(), c.readOnly);
    }
    // "Editar" on "Ped Canc 123": typing changes nothing.
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    findEntry(w, 3003);
    ASSERT_TRUE(w.BitBtn29.userClick());
    w.dbdesccx.userType("Outro");
    w.sair();
    EXPECT_EQ(text("select descricao from caixa where codigo=3003"), "Ped Canc 123 devolução");
  });
}

TEST_F(CashTest, LancacaixaTable) {
  exec("insert into clientes (codigo, nome) values (3, :n)", {{"n", std::string(50, 'Z')}});
  title(1006, 3, 130, "10.00", 0, 0, "");
  conexao.IB_TVKTAB.commitRetaining();
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.BitBtn8.userClick());
    cash.dtabx = addDays(today(), -1);
    cash.vvalorlanc = *Decimal::parse("10.005");
    ASSERT_TRUE(gotoTitle(1001));
    const auto receipt = w.lancacaixa("rec");
    ASSERT_TRUE(receipt);
    EXPECT_EQ(text("select credito || ' ' || debito || ' ' || descricao || ' ' || grupo || '/' || conta || '/' || "
                   "subconta || '/' || banco || '/' || carteira || '/' || pagto || '/' || empresa || ' ' || "
                   "registro || ' ' || npedido || ' ' || pedinterno || ' ' || coalesce(motivo, 0) || ' ' || "
                   "iif(baixa=current_date-1 and cadastro=current_date, 'ok', '?') from caixa where codigo=:c",
                   {{"c", *receipt}}),
              "10.00 0.00 João Silva 3/4/5/1/1/10/1 1001 123 07-Caixa 0 ok");
    ASSERT_TRUE(gotoTitle(1006));
    const auto longName = w.lancacaixa("rec");
    EXPECT_EQ(text("select descricao from caixa where codigo=:c", {{"c", *longName}}), std::string(50, 'Z'));

    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    ASSERT_TRUE(w.BitBtn3.userClick());
    ASSERT_TRUE(w.qpagar.locate("CODIGO", db::Value{std::int64_t{2001}}));
    cash.vvalorlanc = *Decimal::parse("500");
    for (const char* o015 : {"N", "S"}) {
      exec("update configura set o015=:o", {{"o", std::string(o015)}});
      const auto payment = w.lancacaixa("deb");
      ASSERT_TRUE(payment);
      EXPECT_EQ(text("select credito || ' ' || debito || ' ' || descricao || ' ' || registro || ' ' || "
                     "coalesce(npedido, 0) from caixa where codigo=:c",
                     {{"c", *payment}}),
                std::string("0.00 500.00 ") + (*o015 == 'S' ? "Aluguel" : "Atacado Sul") + " 2001 0");
    }
  });
}

TEST_F(CashTest, TerminalNamesTooLongForTheirColumnsAreRefusedNotCut) {
  state.vterminal = "07-Caixa do balcão principal da loja";
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    dialogs.expectMessage(
        "O nome do terminal \"07-Caixa do balcão principal da loja\" tem mais de 20 caracteres e "
        "não cabe nos lançamentos do caixa. Encurte o nome do terminal.");
    const std::int64_t before = count("select count(*) from caixa");
    ASSERT_TRUE(w.BitBtn26.userClick());
    EXPECT_EQ(count("select count(*) from caixa"), before);
    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    ASSERT_TRUE(w.BitBtn3.userClick());
    dialogs.expectMessage(
        "O nome do terminal \"07-Caixa do balcão principal da loja\" tem mais de 30 caracteres e "
        "não cabe na seleção das contas a pagar. Encurte o nome do terminal.");
    ASSERT_TRUE(w.gridpagar.userDblClickRow(0));
    EXPECT_EQ(count("select count(*) from contapag where seleciona like '07%'"), 0);
  });
}

TEST_F(CashTest, OpenersObeyTheMenuFlagsAndLaterButtonsSayNotAvailable) {
  int receivables = 0;
  session.menuWindows.receber = [&] { ++receivables; };
  session.menuWindows.pagar = [] { throw std::runtime_error("sem memória"); };
  withDesk([&](TFormcaixa& w) {
    EXPECT_TRUE(session.finance.caixaVisible());
    ASSERT_TRUE(w.BitBtn17.userClick());
    EXPECT_EQ(receivables, 1);
    dialogs.expectMessage("Não foi possível criar o Form. Tente novamente");
    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    ASSERT_TRUE(w.BitBtn9.userClick());
    for (forms::BitBtn* later : {&w.BitBtn7}) {
      dialogs.expectMessage(core::kWindowNotAvailable);
      ASSERT_TRUE(later->userClick());
    }
    ASSERT_TRUE(w.PageCaixa.userSelectPage(0));
    for (forms::BitBtn* later : {&w.btnbaixa, &w.btnvia2, &w.BitBtn23, &w.btp2}) {
      dialogs.expectMessage(core::kWindowNotAvailable);
      ASSERT_TRUE(later->userClick()) << later->name();
    }
    EXPECT_FALSE(w.btnecf.visible());
    ASSERT_TRUE(w.PageCaixa.userSelectPage(4));  // the comanda's items
  });
  EXPECT_FALSE(session.finance.caixaVisible());
  // The main menu's button flags are the menu's own: the desk's buttons open
  // their windows whatever they say.
  exec("update vendedor set o079='N', o082='N', o083='N', o086='N' where cod=1");
  funcoes->LoadUserByCode(kAna);
  withDesk([&](TFormcaixa& w) {
    for (forms::BitBtn* opener : {&w.BitBtn17, &w.BitBtn9, &w.BitBtn19, &w.btp2})
      EXPECT_TRUE(opener->enabled()) << opener->name();
    ASSERT_TRUE(w.BitBtn17.userClick());
  });
  EXPECT_EQ(receivables, 2);
}

TEST_F(CashTest, ClosingReloadsTheAuthenticatedUser) {
  exec("insert into vendedor (cod, nome, o032) values (2, 'Beto', 'N')");
  withDesk([&](TFormcaixa&) { funcoes->LoadUserByCode(2); });
  EXPECT_EQ(funcoes->fusuario.fieldByName("COD").asInt64(), kAna);
  EXPECT_EQ(funcoes->UserFlag("O032"), "S");
}

TEST_F(CashTest, TheMenuOpensTheDeskOnlyWithO032) {
  auto& menu = app.createForm<core::Tmenu1>(session);
  session.menu1 = &menu;
  int shown = 0;
  app.setModalHandler("TFormcaixa", [&](forms::Form& f) {
    ++shown;
    EXPECT_EQ(f.caption(), "Controle de caixa");
    f.close();
  });
  menu.bt5Click();
  EXPECT_EQ(shown, 1);
  exec("update vendedor set o032='N' where cod=1");
  funcoes->LoadUserByCode(kAna);
  dialogs.expectMessage("Opção não permitida para o usuário. Acesso 32");
  menu.bt5Click();
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace lumenar::finance::test
