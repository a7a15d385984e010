// "Estorno" of receipts and payments at the cash desk: which marked titles
// are reopened, the opposite entry each one gets, the stamp, the refusals, and
// that a run is one unit.
#include <string>

#include "platform/db/database.h"
#include "tests/finance/cash/cash_fixture.h"

namespace lumenar::finance::test {
namespace {

// Long on purpose: it does not fit whole in the cash entry's description, so the test can see
// where that text is cut.
constexpr const char* kReason = "Desistência do cliente após a entrega";
// This message appears as soon as one marked title was reversed, even if others were skipped. The
// next one is for a run that found none to reverse.
constexpr const char* kReversed = "Documento cancelado a baixa";
constexpr const char* kStillOpen = "Documento já está pendente";

// Prepares settled titles together with the cash entries that settled them, since a reversal gives
// money back only where money passed the cash.
class ReversalTest : public CashTest {
 protected:
  // Leaves room for only 10 of the 200 characters. The reversal's stamp is cut after " Usuario 1",
  // and the old note is kept whole.
  const std::string oldObs = std::string(190, 'o');

  void SetUp() override {
    CashTest::SetUp();
    exec("insert into cancelamotivo (codigo, tipo, nome) values (70, 'Ped', :n)", {{"n", std::string(kReason)}});
    exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Ped', 'Erro de digitação')");
    // A reason of another type. It must not be offered in the panel, nor count as an available
    // reason when the "Ped" ones are gone.
    exec("insert into cancelamotivo (codigo, tipo, nome) values (72, 'Ter', '07-Caixa')");
    exec("update contarec set obs=:o where codigo=1002", {{"o", oldObs}});
    // What the settlements took and paid through the cash: the desk's
    // receipt of 1002 and its payment of 2003, on their titles' accounts.
    exec("insert into caixa (descricao, credito, debito, registro, grupo, conta, subconta, banco, carteira, pagto, "
         "empresa) select 'Recebimento', valor, 0, codigo, grupocta, ctagrupo, subctagpo, bancocart, cartbanco, "
         "condpagto, empresa from contarec where codigo=1002");
    exec("insert into caixa (descricao, credito, debito, registro, grupo, conta, subconta, banco, carteira, pagto, "
         "empresa) select 'Frete', 0, valor, codigo, grupocta, ctagrupo, subctagpo, bancocart, cartbanco, "
         "condpagto, empresa from contapag where codigo=2003");
    conexao.IB_TVKTAB.commitRetaining();
  }

  std::int64_t entries() { return count("select count(*) from caixa"); }
  // "Estorno", a reason, "Ok" on the page's panel.
  void reverse(TFormcaixa& w, bool receivables, const char* reason) {
    // Page 0 holds the receivables and page 1 the payables, each with its own button, panel and
    // list. A null reason leaves the list unselected, for the case that must ask for one. The
    // expected message has to be announced before this is called, as the dialog comes up during
    // the last click.
    ASSERT_TRUE(w.PageCaixa.userSelectPage(receivables ? 0 : 1));
    ASSERT_TRUE((receivables ? w.btnestorno : w.btnestornop).userClick());
    forms::GroupBox& panel = receivables ? w.gpmot : w.gpmot2;
    ASSERT_TRUE(panel.visible());
    if (reason) { ASSERT_TRUE((receivables ? w.dbmotivo : w.dbmotivo2).userSelectText(reason)); }
    ASSERT_TRUE((receivables ? w.BitBtn40 : w.BitBtn43).userClick());
  }
  // The space at each end belongs to the stamp: the first parts it from the old note, the last
  // from what follows. Callers compare it as a prefix, because more text may come after it.
  std::string stampStart() { return " Usuario 1 Cancelado Baixa " + toBr(today()) + " "; }
};

// The cases share one database and the only one that reverses comes last, since afterwards 1002 is
// no longer settled. Both titles are marked in it but only one entry is expected: 1001 is open and
// has nothing to give back.
TEST_F(ReversalTest, ReceiptReversalTakesTheSettledMarkedTitlesWhateverTheCursor) {
  struct Case {
    const char* name;
    const char* marks;  // CODIGO list marked by terminal 07 before the run
    const char* reason;
    const char* message;
    int newEntries;
  } const cases[] = {
      {"no reason", "1001,1002", nullptr, "Escolha um motivo", 0},
      {"only open titles", "1001", kReason, kStillOpen, 0},
      {"nothing marked", "", kReason, kStillOpen, 0},
      {"one of two settled", "1001,1002", kReason, kReversed, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left, as a refused run keeps its marks. Then only the titles of
    // this case are marked.
    exec("update contarec set selecionai=null where selecionai=7");
    if (*c.marks) exec(std::string("update contarec set selecionai=7 where codigo in (") + c.marks + ")");
    // Marks the sale's three lines with the same terminal number. The run unmarks titles, and
    // these lines show that it leaves the marks in the other table alone.
    exec("update itenspedido set selecionai=7 where pedido=123");
    const std::int64_t before = entries();
    dialogs.expectMessage(c.message);
    withDesk([&](TFormcaixa& w) {
      ASSERT_TRUE(w.BitBtn8.userClick());
      ASSERT_TRUE(gotoTitle(1001)) << "the cursor on the open title plays no part";
      reverse(w, true, c.reason);
      // The panel closes only after a successful reversal. After a refusal it stays open, so the
      // user can choose a reason or leave.
      EXPECT_EQ(w.gpmot.visible(), c.newEntries == 0);
    });
    EXPECT_EQ(entries(), before + c.newEntries);
    if (c.newEntries == 0) {
      EXPECT_FALSE(text("select baixa from contarec where codigo=1002").empty());
      continue;
    }
    EXPECT_TRUE(text("select baixa from contarec where codigo=1002").empty());
    // Counts 0 although only one title was reversed: the open title that was skipped loses its
    // mark too.
    EXPECT_EQ(count("select count(*) from contarec where selecionai=7"), 0) << "both unmarked";
    EXPECT_EQ(count("select count(*) from itenspedido where selecionai=7"), 3) << "the sale lines keep theirs";
    const std::string obs = text("select obs from contarec where codigo=1002");
    EXPECT_EQ(obs.size(), 200u);
    // Builds the expected note as the old text plus the stamp, cut at 200: 190 + 10 characters.
    EXPECT_EQ(obs, (oldObs + stampStart()).substr(0, 200));
    // The settlement's credit of 200 comes back as a debit of 200, dated today and naming the
    // terminal. The columns from grupo to empresa are joined without separators into "34511101",
    // so one wrong account changes the string.
    EXPECT_EQ(text("select credito || ' ' || debito || ' ' || motivo || ' ' || registro || ' ' || pedinterno || ' ' || "
                   "grupo || conta || subconta || banco || carteira || pagto || empresa || ' ' || baixa from caixa "
                   "where motivo in (70, 71)"),
              "0.00 200.00 70 1002 07-Caixa 34511101 " + toIso(today()));
    // The fixed part, "Baixa efetuada cancelada 123/1002 " with its last space, takes 34
    // characters. That leaves 16 of the 50 for the reason, "Desistência do c", with the accented
    // letter counted once.
    EXPECT_EQ(text("select descricao from caixa where motivo in (70, 71)"),
              "Baixa efetuada cancelada 123/1002 Desistência do c")
        << "cut to its 50 characters";
    const std::string entryObs = text("select obs from caixa where motivo in (70, 71)");
    EXPECT_EQ(entryObs.rfind(stampStart(), 0), 0u) << entryObs;
    // The note of the entry ends with the reason in full, so what the description cuts off is not
    // lost.
    EXPECT_EQ(entryObs.substr(entryObs.size() - std::string(kReason).size()), kReason);
  }
}

// The reversal reopens the title and writes no commission status: a
// commission paid off before stays paid, a pending one stays pending, on the
// title and on its sale's lines.
TEST_F(ReversalTest, AReversalKeepsTheCommissionStatus) {
  for (const char* status : {"Q", "P"}) {
    SCOPED_TRACE(status);
    // Settles the title again with yesterday's date and marks it, because the pass before has
    // reopened and unmarked it.
    exec("update contarec set baixa=current_date-1, quitacomissao=:s, selecionai=7 where codigo=1002",
         {{"s", std::string(status)}});
    exec("update itenspedido set comissaostatus=:s where pedido=123", {{"s", std::string(status)}});
    dialogs.expectMessage(kReversed);
    withDesk([&](TFormcaixa& w) {
      ASSERT_TRUE(w.BitBtn8.userClick());
      reverse(w, true, kReason);
    });
    EXPECT_TRUE(text("select baixa from contarec where codigo=1002").empty());
    EXPECT_EQ(text("select quitacomissao from contarec where codigo=1002"), status);
    // The distinct list gives a single letter only if all lines of the sale agree. One line with
    // another status would make it longer and fail.
    EXPECT_EQ(text("select list(distinct comissaostatus) from itenspedido where pedido=123"), status);
  }
}

// A title settled where no cash entry is written: its date alone says
// whether it is reopened, and nothing is given back to the cash.
TEST_F(ReversalTest, AReceivableCountsAsSettledOnlyAfterTheFirstOf2000) {
  // Removes the entry SetUp made for this title, so no receipt in the cash refers to it. Even the
  // case that reverses must then leave the number of entries unchanged.
  exec("delete from caixa where registro=1002");
  // The limit is strict: 01/01/2000 still counts as open and 02/01/2000 is the first date that
  // counts as settled. Older dates such as 01/06/1950 are treated like an empty one.
  struct Case {
    Date baixa;
    bool reversed;
  } const cases[] = {{makeDate(1950, 6, 1), false},
                     {makeDate(1999, 12, 31), false},
                     {makeDate(2000, 1, 1), false},
                     {makeDate(2000, 1, 2), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(toBr(c.baixa));
    // Writes the date, the mark and codcaixa anew for each case. A refused title must keep its
    // date and codcaixa, and a reopened one must lose both.
    exec("update contarec set selecionai=7, baixa=:b, codcaixa=1 where codigo=1002", {{"b", c.baixa}});
    exec("update contarec set selecionai=null where codigo<>1002");
    const std::int64_t before = entries();
    dialogs.expectMessage(c.reversed ? kReversed : kStillOpen);
    withDesk([&](TFormcaixa& w) {
      ASSERT_TRUE(w.BitBtn8.userClick());
      reverse(w, true, kReason);
    });
    EXPECT_EQ(entries(), before) << "no money passed the cash: none goes back";
    EXPECT_EQ(text("select baixa from contarec where codigo=1002").empty(), c.reversed);
    EXPECT_EQ(text("select codcaixa from contarec where codigo=1002").empty(), c.reversed)
        << "a reopened title no longer names who received it";
  }
}

// The reversal takes no right of its own (the desk opens only for O032):
// the reason panel opens whatever the user's O032 says; a terminal without
// number is refused.
TEST_F(ReversalTest, RefusalsBeforeThePanel) {
  struct Case {
    const char* name;
    const char* terminal;
    const char* o032;
    bool payables;
    std::string message;  // empty: the reason panel opens
  } const cases[] = {
      {"cash right 'N'", "07-Caixa", "N", false, ""},
      {"cash right 'N', payables", "07-Caixa", "N", true, ""},
      {"terminal without number", "Caixa", "S", false,
       "O terminal \"Caixa\" não tem número: o nome do terminal deve começar com dois dígitos, de 01 a 99. Os "
       "títulos não podem ser selecionados neste terminal."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the terminal's name and the user's right are set before the window opens, and the user
    // is loaded again because the flag was changed directly in the table.
    state.vterminal = c.terminal;
    exec("update vendedor set o032=:v where cod=1", {{"v", std::string(c.o032)}});
    funcoes->LoadUserByCode(kAna);
    withDesk([&](TFormcaixa& w) {
      // Hides both panels first, so that whatever is visible afterwards was opened by this click.
      w.gpmot.setVisible(false);
      w.gpmot2.setVisible(false);
      ASSERT_TRUE(w.PageCaixa.userSelectPage(c.payables ? 1 : 0));
      if (!c.message.empty()) dialogs.expectMessage(c.message);
      ASSERT_TRUE((c.payables ? w.btnestornop : w.btnestorno).userClick());
      // The two checks cover both panels in each case: the one of the chosen page opens if no
      // refusal is expected, and the other stays hidden.
      EXPECT_EQ(w.gpmot.visible(), c.message.empty() && !c.payables);
      EXPECT_EQ(w.gpmot2.visible(), c.message.empty() && c.payables);
    });
  }
  // Without an order-cancel reason there is nothing to choose.
  state.vterminal = "07-Caixa";
  exec("update vendedor set o032='S' where cod=1");
  funcoes->LoadUserByCode(kAna);
  // Only the reason of type "Ter" is left in the table. The message must come anyway, which shows
  // that it depends on the "Ped" reasons and not on an empty table.
  exec("delete from cancelamotivo where tipo='Ped'");
  withDesk([&](TFormcaixa& w) {
    w.gpmot.setVisible(false);
    ASSERT_TRUE(w.PageCaixa.userSelectPage(0));
    dialogs.expectMessage(
        "Não há motivos de cancelamento de pedido (tipo \"Ped\") cadastrados: cadastre um motivo na tabela de "
        "motivos antes de estornar a baixa.");
    ASSERT_TRUE(w.btnestorno.userClick());
    EXPECT_FALSE(w.gpmot.visible());
  });
}

// Of the two marked titles, 1001 is open and would only be unmarked, while 1002 is held by another
// connection. The failure on the second must also take back the work on the first, so either the
// whole run is stored or none of it.
TEST_F(ReversalTest, AReversalIsOneUnit) {
  exec("update contarec set selecionai=7 where codigo in (1001, 1002)");
  // The marks are committed before the other connection touches 1002. Left pending, they would
  // hold the row themselves and the other update could not go through.
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // Sets a column to its own value: nothing changes, but the row is locked until that transaction
  // ends. It is left open on purpose for the whole reversal.
  db::execute(other.defaultTransaction(), "update contarec set vencto=vencto where codigo=1002");
  const std::int64_t before = entries();
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.BitBtn8.userClick());
    dialogs.expectMessage(
        "Um título selecionado está em uso por outro terminal. Nenhuma baixa foi estornada: tente novamente.");
    reverse(w, true, kReason);
  });
  other.defaultTransaction().rollback();
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=7"), 2) << "the open title's unmark is undone too";
  EXPECT_FALSE(text("select baixa from contarec where codigo=1002").empty());
}

TEST_F(ReversalTest, PaymentReversalListsOrderCancelReasonsAndCreditsTheSettledPayable) {
  // Payables are marked with the terminal's whole name in seleciona, unlike receivables, which
  // carry its number in selecionai. Only 2003 is settled, so one new entry is expected for two
  // marks.
  exec("update contapag set seleciona='07-Caixa' where codigo in (2001, 2003)");
  exec("update contapag set obs='Pago em dinheiro' where codigo=2003");
  conexao.IB_TVKTAB.commitRetaining();
  // Another window left the data module's reasons on the terminals.
  db::DataSet& reasons = conexao.cancelamotivo;
  reasons.close();
  // Leaves the shared dataset open on the wrong type. The panel must load the "Ped" reasons
  // itself; if it showed what it found, the list would hold the terminal's name and not the two
  // reasons checked below.
  reasons.setSql("select * from cancelamotivo where tipo='Ter'");
  reasons.open();
  const std::int64_t before = entries();
  withDesk([&](TFormcaixa& w) {
    ASSERT_TRUE(w.PageCaixa.userSelectPage(1));
    ASSERT_TRUE(w.BitBtn3.userClick());
    ASSERT_TRUE(w.btnestornop.userClick());
    ASSERT_EQ(w.dbmotivo2.itemCount(), 2);
    EXPECT_EQ(w.dbmotivo2.itemText(0), kReason);
    EXPECT_EQ(w.dbmotivo2.itemText(1), "Erro de digitação");
    // Leaves the panel without confirming. The entry count at the end, one more than before, shows
    // that this first visit wrote nothing.
    ASSERT_TRUE(w.BitBtn42.userClick());
    EXPECT_FALSE(w.gpmot2.visible());

    dialogs.expectMessage(kReversed);
    // Takes the second reason of the list, so the entry must carry 71. A run that always used the
    // first one would store 70.
    reverse(w, false, "Erro de digitação");
    EXPECT_TRUE(w.gpmot2.visible()) << "the payables panel stays until Sair";
  });
  EXPECT_EQ(entries(), before + 1);
  // The payment's debit of 80 comes back as a credit of 80. The number before the slash is 0 here,
  // where the receivable's entry had 123, and the description carries no reason.
  EXPECT_EQ(text("select credito || ' ' || debito || ' ' || motivo || ' ' || registro || ' ' || descricao from caixa "
                 "where motivo in (70, 71)"),
            "80.00 0.00 71 2003 Baixa Cta pagar cancelada 0/2003");
  EXPECT_TRUE(text("select baixa from contapag where codigo=2003").empty());
  const std::string obs = text("select obs from contapag where codigo=2003");
  EXPECT_EQ(obs.rfind("Pago em dinheiro" + stampStart(), 0), 0u) << obs;
  // Both payables lose the mark, the skipped 2001 as well as the reversed 2003. The mark of
  // terminal 02 on 2002 must survive, so the clearing is limited to this terminal's name.
  EXPECT_EQ(count("select count(*) from contapag where seleciona='07-Caixa'"), 0);
  EXPECT_EQ(text("select seleciona from contapag where codigo=2002"), "02-Caixa") << "another terminal's mark stays";
}

}  // namespace
}  // namespace lumenar::finance::test
