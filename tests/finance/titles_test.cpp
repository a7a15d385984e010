// The receivable title's rules and marks, and writing titles, cash entries
// and sale numbers, on a fresh database.
#include <gtest/gtest.h>

#include "finance/titles/cash_entry.h"
#include "finance/titles/cash_giveback.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/empty_date.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/sale_number.h"
#include "finance/titles/terminal_marks.h"
#include "finance/titles/title_settlement.h"
#include "finance/titles/title_writer.h"
#include "platform/db/database.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "tests/support/test_db.h"

namespace lumenar::finance {
namespace {

// Checks how a title passes between open, received at the desk and settled, and how the cash book
// follows it through settlement, reversal and deletion. Each database test gets its own
// TestDatabase, opened in SetUp, and works through tr, the connection's default transaction, so
// its steps build on one another. title() makes a minimal receivable and text() reads one value
// back. Rules that need no database are plain tests over tables of cases. The last test runs each
// settling function against the states a title may be in.
class TitlesTest : public ::testing::Test {
 protected:
  // Declared before the connection and so destroyed after it: the database object goes first,
  // while its file still exists.
  test::TestDatabase file;
  db::Database database{"titulos"};
  // Borrowed from database, which owns the transaction; null until SetUp has opened the
  // connection.
  db::Transaction* tr = nullptr;

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    tr = &database.defaultTransaction();
  }
  // Inserts a row with only its value, then applies set as a piece of SQL, so a test names just
  // the columns it cares about. The text is pasted in as it stands, so quotes inside it are the
  // caller's business.
  std::int64_t title(const std::string& set = "") {
    const std::int64_t code =
        db::toInt64(db::executeReturning(*tr, "insert into contarec (valor) values (10) returning codigo"));
    if (!set.empty()) db::execute(*tr, "update contarec set " + set + " where codigo=:c", {{"c", code}});
    return code;
  }
  // Reads a single value. Tests join several columns with || to compare a row at once; one null
  // makes the whole join null, which is why nullable columns are wrapped in coalesce.
  std::string text(const std::string& sql, const db::NamedValues& p = {}) {
    return db::toText(db::selectValue(*tr, sql, p));
  }
};

TEST(TitleRules, TerminalNumbersLabelsAndLetters) {
  struct Case {
    const char* terminal;
    // Optional, so that a terminal without a number is not confused with a number 0.
    std::optional<int> number;
  } const terminals[] = {{"01-Vendas", 1}, {"12-Caixa", 12}, {"07", 7}, {"1-Caixa", {}}, {"A1-Loja", {}}, {"", {}}};
  // The number is two leading digits: "07" gives 7 even with no name after it, while "1-Caixa"
  // gives none because its second character is not a digit.
  for (const Case& c : terminals) EXPECT_EQ(terminalNumber(c.terminal), c.number) << c.terminal;

  // Both parts are padded to two digits, so 1 of 3 reads 01/03.
  EXPECT_EQ(instalmentLabel(1, 3), "01/03");
  EXPECT_EQ(instalmentLabel(10, 12), "10/12");
  EXPECT_EQ(instalmentLabel(12, 12), "12/12");

  // Only an empty status becomes P; one that is already set is kept.
  EXPECT_EQ(newCommissionStatus(""), "P");
  EXPECT_EQ(newCommissionStatus("B"), "B");
  EXPECT_EQ(commissionLetter("Bloqueado"), "B");
  EXPECT_EQ(commissionLetter("Quitado"), "Q");

  EXPECT_TRUE(isOpen(std::nullopt));
  EXPECT_TRUE(isOpen(makeDate(1899, 12, 30))) << "how a null date compares";
  EXPECT_TRUE(isOpen(makeDate(1900, 1, 1))) << "the empty date older databases wrote";
  // The limit lies between these two days: up to 01/01/1900 a date counts as empty and the title
  // as open, and from 02/01/1900 on it is settled.
  EXPECT_TRUE(isSettled(makeDate(1900, 1, 2)));
  EXPECT_TRUE(isSettled(makeDate(2025, 3, 10)));
  // One reading in C++ and in SQL.
  EXPECT_EQ(std::string(kOpenTitle), emptyDateSql("contarec.baixa"));
}

// A title can be marked in two columns, by terminal number in selecionai or by terminal name in
// seleciona. Reading and clearing have to cover both.
TEST_F(TitlesTest, MarksByNumberAndByNameBelongToOneTerminal) {
  // The third title belongs to terminal 2 in both columns and serves as the control: nothing done
  // for terminal 1 may touch it.
  const std::int64_t a = title(), b = title(), c = title("selecionai=2, seleciona='02-Caixa'");
  EXPECT_TRUE(markByNumber(*tr, a, "01-Vendas"));
  markByName(*tr, b, "01-Vendas");
  EXPECT_EQ(text("select selecionai from contarec where codigo=:c", {{"c", a}}), "1");
  EXPECT_EQ(text("select seleciona from contarec where codigo=:c", {{"c", b}}), "01-Vendas");
  // One title is marked only by number and the other only by name, so getting both proves that the
  // two columns are read together.
  EXPECT_EQ(markedTitles(*tr, "01-Vendas"), (std::vector<std::int64_t>{a, b}));
  EXPECT_EQ(markedTitles(*tr, "02-Caixa"), (std::vector<std::int64_t>{c}));

  EXPECT_FALSE(markByNumber(*tr, b, "Caixa")) << "a terminal without a number marks nothing by number";
  // An unmarked title may hold null or 0, and coalesce accepts either.
  EXPECT_EQ(text("select coalesce(selecionai, 0) from contarec where codigo=:c", {{"c", b}}), "0");
  // Without this rule an empty name could match titles whose own mark is empty.
  EXPECT_TRUE(markedTitles(*tr, "").empty()) << "an empty mark is no selection";

  // The count covers both kinds of mark: one title cleared by its number and one by its name.
  EXPECT_EQ(clearMarks(*tr, "01-Vendas"), 2);
  EXPECT_TRUE(markedTitles(*tr, "01-Vendas").empty());
  EXPECT_EQ(markedTitles(*tr, "02-Caixa"), (std::vector<std::int64_t>{c})) << "another terminal's marks stay";
}

// An invoice counts if the title has its own nota or if the first line of its sale has one. Sale
// 70 starts with a line of nota 0 and has 555 only on its second; sale 71 has 556 on its first.
TEST_F(TitlesTest, AnInvoiceIsIssuedOnTheTitleOrOnTheSalesFirstLine) {
  db::execute(*tr, "insert into itenspedido (codigo, pedido, nota) values (1, 70, 0)");
  db::execute(*tr, "insert into itenspedido (codigo, pedido, nota) values (2, 70, 555)");
  db::execute(*tr, "insert into itenspedido (codigo, pedido, nota) values (3, 71, 556)");
  EXPECT_FALSE(invoiceIssued(*tr, title("pedido=70"))) << "only the sale's first line counts";
  // The same sale 70 as above, so the title's own nota 12 is what decides.
  EXPECT_TRUE(invoiceIssued(*tr, title("pedido=70, nota=12")));
  EXPECT_TRUE(invoiceIssued(*tr, title("pedido=71")));
  // A sale with no lines at all gives no invoice, and no error either.
  EXPECT_FALSE(invoiceIssued(*tr, title("pedido=72")));
  EXPECT_FALSE(invoiceIssued(*tr, 999999)) << "a title that is gone";
}

// The number comes from a generator and is claimed by inserting a row in seqvenda. The row goes
// when its savepoint is undone, but the generator does not go back.
TEST_F(TitlesTest, SaleNumbersAreDrawnByTheirOwnInsertAndGoWithAnUndoneUnit) {
  const std::int64_t first = newSaleNumber(*tr);
  const std::int64_t second = newSaleNumber(*tr);
  EXPECT_EQ(first, 2) << "a new database's first sale: order 1 is the stock adjustments'";
  EXPECT_GT(second, first);
  EXPECT_EQ(text("select venda from seqvenda where codigo=:c", {{"c", second}}), "1");
  std::int64_t undone = 0;
  {
    // Nothing confirms the savepoint, so leaving the block undoes the insert.
    db::Savepoint unit(*tr);
    undone = newSaleNumber(*tr);
  }
  EXPECT_EQ(text("select count(*) from seqvenda where codigo=:c", {{"c", undone}}), "0");
  // Firebird generators stand outside transactions: the undone number is lost and the next sale
  // gets a higher one.
  EXPECT_GT(newSaleNumber(*tr), undone) << "a number is never drawn twice";

  // A generator that gives 1 (an older database) passes it by.
  db::execute(*tr, "delete from seqvenda");
  // The inner gen_id with step 0 reads the current value, and the outer one subtracts it, which
  // leaves the generator at 0. The next draw is then 1, which newSaleNumber has to skip to return
  // 2.
  db::selectValue(*tr, "select gen_id(seqvenda, -gen_id(seqvenda, 0)) from rdb$database");
  EXPECT_EQ(newSaleNumber(*tr), 2);
}

// Writes a title and cash entries through the writers and reads the rows back. Fields left unset
// have to arrive as null, because null and 0 mean different things to the code that reads these
// tables.
TEST_F(TitlesTest, TitlesAndCashEntriesWriteTheirColumnsAndLeaveTheRestNull) {
  ReceivableTitle t;
  t.codcli = 7;
  t.pedido = 900;
  t.orcamento = 40;
  t.parcela = instalmentLabel(1, 3);
  t.vencto = makeDate(2025, 3, 10);
  t.valor = *Decimal::parse("33.34");
  t.emissao = makeDate(2025, 3, 10);
  t.desconto = *Decimal::parse("-5");
  t.quitacomissao = "P";
  t.obs = "Entregar à tarde";
  t.baixa = makeDate(2025, 3, 10);
  t.codcaixa = 4;
  const std::int64_t code = insertTitle(*tr, t);
  // tipodesc reads R although the test never sets it. The join also shows that none of these
  // columns is null, since one null would empty the whole text.
  EXPECT_EQ(text("select parcela || ' ' || valor || ' ' || desconto || ' ' || tipodesc || ' ' || obs || ' ' || "
                 "baixa || ' ' || codcaixa from contarec where codigo=:c",
                 {{"c", code}}),
            "01/03 33.34 -5.00 R Entregar à tarde 2025-03-10 4");
  // These columns belong to later steps, such as marking and invoicing; a new title must not look
  // as if it had been through them.
  EXPECT_EQ(text("select count(*) from contarec where codigo=:c and nota is null and selecionai is null and "
                 "seleciona is null and boleto is null",
                 {{"c", code}}),
            "1");
  // Money received into a portfolio the bank settles: open, but who took it is kept.
  t.baixa.reset();
  EXPECT_EQ(text("select coalesce(baixa, '-') || ' ' || codcaixa from contarec where codigo=:c",
                 {{"c", insertTitle(*tr, t)}}),
            "- 4");
  // 0 means nobody and is stored as null. The -1 from coalesce tells that null apart from a stored
  // 0.
  t.codcaixa = 0;
  EXPECT_EQ(text("select coalesce(codcaixa, -1) from contarec where codigo=:c", {{"c", insertTitle(*tr, t)}}), "-1")
      << "a title nobody received names nobody";

  CashEntry e;
  e.credito = *Decimal::parse("12.5");
  // Ten characters longer than what is stored: the writer cuts the description to 50 instead of
  // letting the insert fail.
  e.descricao = std::string(60, 'x');
  e.cadastro = e.baixa = makeDate(2025, 3, 10);
  e.registro = code;
  e.pedinterno = "01-Vendas";
  const std::int64_t entry = insertCashEntry(*tr, e);
  // debito was not set and is stored as 0.00, not null, so sums of credito - debito work on the
  // row.
  EXPECT_EQ(text("select credito || ' ' || debito || ' ' || char_length(descricao) || ' ' || registro from caixa "
                 "where codigo=:c",
                 {{"c", entry}}),
            "12.50 0.00 50 " + std::to_string(code));
  EXPECT_EQ(text("select count(*) from caixa where codigo=:c and motivo is null and npedido is null and obs is null",
                 {{"c", entry}}),
            "1");

  // The writer's rules hold for every caller: notes cut to 200, amounts to
  // cents half to even, the direct-entry and order columns written.
  struct Amount {
    const char* given;
    const char* stored;
  } const amounts[] = {{"10.005", "10.00"}, {"10.015", "10.02"}, {"-3.335", "-3.34"}, {"7", "7.00"}};
  // Half to even goes to the even cent: 10.005 becomes 10.00, 10.015 becomes 10.02, and -3.335
  // becomes -3.34 because 4 is even. Rounding half up would give 10.01 for the first.
  for (const Amount& a : amounts) {
    CashEntry d;
    d.debito = *Decimal::parse(a.given);
    d.obs = std::string(250, 'o');
    d.motivo = kDirectEntry;
    d.npedido = 123;
    const std::int64_t c = insertCashEntry(*tr, d);
    // The entry names no title, so registro is null and reads as -1 here.
    EXPECT_EQ(text("select debito || ' ' || char_length(obs) || ' ' || motivo || ' ' || npedido || ' ' || "
                   "coalesce(registro, -1) from caixa where codigo=:c",
                   {{"c", c}}),
              std::string(a.stored) + " 200 99999 123 -1")
        << a.given;
  }
}

// Which side an entry naming a title belongs to, and whether it is money the
// title took or paid or a reversal giving it back; each row flips one thing.
TEST(CashGiveBack, AnEntryBelongsToTheSideItsMoneyIsOn) {
  const Decimal zero = Decimal::fromScaled(0, 2), ten = Decimal::fromInt(10), refund = Decimal::fromInt(-10);
  struct Case {
    const char* name;
    // The rows fill in the amount received, the amount paid, an optional reason and a description;
    // these are what the role is worked out from.
    LedgerEntry entry;
    // The amounts alone do not settle the role. 10 paid out with "Fornecedor" is a payable's
    // settlement, while the same 10 with a cancellation text is a receivable's reversal. For old
    // reversals of 0,00 the wording also decides which side they belong to.
    EntryRole receivable, payable;
  } const cases[] = {
      {"a receipt", {1, ten, zero, {}, "Maria"}, EntryRole::Settlement, EntryRole::Other},
      {"a refund at the counter", {1, refund, zero, {}, "Maria"}, EntryRole::Settlement, EntryRole::Other},
      {"a payment", {1, zero, ten, {}, "Fornecedor"}, EntryRole::Other, EntryRole::Settlement},
      {"a receipt given back", {1, zero, ten, 70, "Baixa efetuada cancelada 1/1 x"}, EntryRole::Reversal,
       EntryRole::Other},
      {"a refund given back", {1, zero, refund, 70, "Ped Canc 1/1 Ana"}, EntryRole::Reversal, EntryRole::Other},
      {"a payment given back", {1, ten, zero, 70, "Baixa Cta pagar cancelada 1/1"}, EntryRole::Other,
       EntryRole::Reversal},
      {"given back without a reason", {1, zero, ten, {}, "Ped Esto 1/1 Ana"}, EntryRole::Reversal, EntryRole::Other},
      {"a payment given back without a reason", {1, ten, zero, {}, "Baixa Cta pagar cancelada 1/1"},
       EntryRole::Other, EntryRole::Reversal},
      {"an old cancellation of 0,00", {1, zero, zero, 70, "Ped Canc 1/1 Ana"}, EntryRole::Reversal,
       EntryRole::Other},
      {"an old payment reversal of 0,00", {1, zero, zero, 70, "Baixa Cta pagar cancelada 1/1"}, EntryRole::Other,
       EntryRole::Reversal},
      {"an entry of 0,00", {1, zero, zero, {}, "Maria"}, EntryRole::Other, EntryRole::Other},
      {"a direct entry", {1, ten, zero, kDirectEntry, "Troco"}, EntryRole::Settlement, EntryRole::Other},
      {"both columns", {1, ten, ten, {}, "Maria"}, EntryRole::Other, EntryRole::Other},
  };
  // Each entry is judged from both sides, since one that counted for both would be given back
  // twice. An entry with both columns filled belongs to neither.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(roleOf(TitleSide::Receivable, c.entry), c.receivable);
    EXPECT_EQ(roleOf(TitleSide::Payable, c.entry), c.payable);
  }
}

// Receivable 1 and payable 1 share REGISTRO 1: each gives back its own
// money, once, on the account it went through; a second reversal finds
// nothing; money taken again after a reversal is given back alone.
TEST_F(TitlesTest, EachSideGivesBackItsOwnEntriesOnce) {
  db::execute(*tr, "insert into contarec (codigo, valor) values (1, 50)");
  // Writes an entry for REGISTRO 1. Only the column holding the amount says which of the two
  // titles it belongs to.
  const auto entry = [&](const char* credito, const char* debito, std::int64_t banco) {
    CashEntry e;
    e.credito = Decimal::parse(credito).value();
    e.debito = Decimal::parse(debito).value();
    e.descricao = "x";
    e.banco = banco;
    e.registro = 1;
    insertCashEntry(*tr, e);
  };
  entry("30.00", "0", 1);  // the receipt split over two accounts
  entry("20.00", "0", 2);
  // Payable 1 exists here only as this entry; no contapag row is made, because giving back works
  // from the cash book.
  entry("0", "80.00", 3);  // the payment
  // Holds what is written on each reversal: its description, day and reason. The amount and the
  // account come from the entry being given back.
  GiveBackBy by;
  by.descricao = "estorno";
  by.day = today();
  by.motivo = 70;
  // One reversal for each entry, 30.00 and 20.00, and not a single one of 50.00, so that each
  // account gets its own amount back.
  const GivenBack r = giveBack(*tr, TitleSide::Receivable, 1, by);
  EXPECT_EQ(r.entries, 2);
  EXPECT_EQ(r.total.toString(), "50.00");
  // The receipts were credits, so their reversals are debits on the same accounts, 1 and 2.
  EXPECT_EQ(text("select list(debito || '@' || banco, ' ') from (select debito, banco from caixa where "
                 "descricao='estorno' order by codigo)"),
            "30.00@1 20.00@2");
  EXPECT_EQ(giveBack(*tr, TitleSide::Receivable, 1, by).entries, 0) << "given back once";
  // The payment of 80.00 still counts as held: reversing the receivable must not use up the
  // payable's entry with the same number.
  EXPECT_EQ(heldEntries(*tr, TitleSide::Payable, 1).size(), 1u) << "the payable's money is its own";
  entry("50.00", "0", 1);  // received again
  // 50.00 and not 100.00: the first two receipts are already matched by their reversals, so only
  // the new one is still held.
  EXPECT_EQ(giveBack(*tr, TitleSide::Receivable, 1, by).total.toString(), "50.00");
  EXPECT_EQ(giveBack(*tr, TitleSide::Payable, 1, by).total.toString(), "80.00");
  // Credits of 30, 20 and 50 plus the returned 80 make 180, and debits of 80 plus the returned 30,
  // 20 and 50 make 180 as well.
  EXPECT_TRUE(db::toDecimal(db::selectValue(*tr, "select sum(credito - debito) from caixa"), 2).isZero());

  // Reopening clears the title of its own side, nobody else's.
  db::execute(*tr, "update contarec set baixa=current_date, codcaixa=3 where codigo=1");
  entry("50.00", "0", 1);
  // reopenTitle does two things that belong together: it gives back the money still held and
  // clears the settlement date and codcaixa.
  EXPECT_EQ(reopenTitle(*tr, TitleSide::Receivable, 1, by).total.toString(), "50.00");
  // An empty date followed by 0 for nobody gives the text "0".
  EXPECT_EQ(text("select coalesce(baixa, '') || coalesce(codcaixa, 0) from contarec where codigo=1"), "0");

  // Deleting the payable takes its payment and its reversal, and nothing of the receivable's.
  const std::int64_t before = db::toInt64(db::selectValue(*tr, "select count(*) from caixa"));
  // The function takes a list of codes, so the single title goes in as an array of one.
  const std::int64_t payable[] = {1};
  // Both rows of the payable go, the payment and its reversal. The receivable's rows carry the
  // same REGISTRO and have to stay.
  EXPECT_EQ(dropTitlesCash(*tr, TitleSide::Payable, payable, [&](std::int64_t) { return by; }), 2);
  EXPECT_EQ(db::toInt64(db::selectValue(*tr, "select count(*) from caixa")), before - 2);
  // 80 appears only in the payable's two entries, once in each column, so no row with it may be
  // left.
  EXPECT_EQ(db::toInt64(db::selectValue(*tr, "select count(*) from caixa where debito=80 or credito=80")), 0);
}

// Money moved for a title that stays open: which rows the rule takes, on each
// side, as an older copy of the database may hold them too (an empty
// settlement date written as a date, a CODCAIXA of 0 for nobody).
TEST_F(TitlesTest, PaidAwaitingTakesOpenTitlesWhoseMoneyMoved) {
  // A title is awaiting when its money has moved but its date still counts as empty. For a payable
  // a bank movement is enough, without codcaixa; once the title is settled, neither counts any
  // more.
  struct Case {
    const char* name;
    TitleSide side;
    // Both values are pasted into the insert as SQL, so dates carry their own quotes and null is a
    // plain word.
    const char* codcaixa;  // SQL value
    const char* baixa;     // SQL value
    bool cheque;           // a bank movement (BANCARIO.PEDIDO) pays it
    bool awaiting;
  } const cases[] = {
      {"open, untouched", TitleSide::Receivable, "null", "null", false, false},
      {"received at the desk", TitleSide::Receivable, "5", "null", false, true},
      {"CODCAIXA 0 names nobody", TitleSide::Receivable, "0", "null", false, false},
      {"empty date 30/12/1899", TitleSide::Receivable, "5", "'1899-12-30'", false, true},
      {"empty date 01/01/1900", TitleSide::Receivable, "5", "'1900-01-01'", false, true},
      {"settled by its portfolio", TitleSide::Receivable, "5", "'1900-01-02'", false, false},
      {"open, untouched", TitleSide::Payable, "null", "null", false, false},
      {"paid at the desk", TitleSide::Payable, "5", "null", false, true},
      {"CODCAIXA 0 names nobody", TitleSide::Payable, "0", "null", false, false},
      {"empty date 01/01/1900", TitleSide::Payable, "5", "'1900-01-01'", false, true},
      {"settled by its portfolio", TitleSide::Payable, "5", "'2026-12-01'", false, false},
      {"a cheque pays it", TitleSide::Payable, "null", "null", true, true},
      {"a cheque paid it, settled", TitleSide::Payable, "null", "'2026-12-01'", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.side == TitleSide::Receivable ? "receivable: " : "payable: ") + c.name);
    const std::string table = c.side == TitleSide::Receivable ? "contarec" : "contapag";
    const std::string accounts = c.side == TitleSide::Payable ? "grupocta, ctagrupo, subctagpo, condpagto, " : "";
    const std::string accountValues = c.side == TitleSide::Payable ? "1, 1, 1, 1, " : "";
    const std::int64_t code = db::toInt64(
        db::executeReturning(*tr, "insert into " + table + " (" + accounts + "valor, codcaixa, baixa) values (" +
                                      accountValues + "10, " + c.codcaixa + ", " + c.baixa + ") returning codigo"));
    // The movement points at the title through its pedido column. codcaixa stays null in these
    // rows, so the cheque is the only sign of payment.
    if (c.cheque) db::execute(*tr, "insert into bancario (nome, valordeb, pedido) values ('Cheque', 10, :c)", {{"c", code}});
    // A list of one code: the result is either empty or that code.
    const std::vector<std::int64_t> found = paidAwaiting(*tr, c.side, std::span(&code, 1));
    EXPECT_EQ(!found.empty(), c.awaiting);
    // Asks the same question through the SQL condition. The two forms are separate ways to the
    // rule, so a change to one that is not made in the other fails here.
    EXPECT_EQ(db::toInt64(db::selectValue(*tr, "select count(*) from " + table + " where codigo=:c and " +
                                                   paidAwaitingSql(c.side),
                                          {{"c", code}})) == 1,
              c.awaiting)
        << "the SQL form agrees";
  }
}

// Every road that settles or reopens a title, on each state a title may be
// in, on both sides: a settlement that brings no money, one that brings it
// (the general settlement), the cash desk, the undoing of a settlement that
// brought no money (a cheque given back, a duplicata's "Estorno"), and a
// receivable paid in part, split into what was paid and an open rest.
TEST_F(TitlesTest, EverySettlingRoadTreatsEachStateOfATitleByOneRule) {
  // A state is put together from three things: the date, who is named in codcaixa and whether the
  // cash book holds an entry. OldRowHoldingCash has the entry but names nobody; Settled names
  // someone but has no entry. SettledAtDeskAtOnce differs from SettledAtDesk only by the portfolio
  // on its entry. The order must match the states array below, which is indexed by these values.
  enum class State { Open, DeskReceived, OldRowHoldingCash, Settled, SettledAtDesk, EmptyDate, SettledWithItsMoney,
                     SettledAtDeskAtOnce };
  // Compensation and TakesMoney are both settleTitles with a different road; Desk calls
  // settleAtDesk, Undo calls undoSettlement and Split calls splitOnPayment.
  enum class Road { Compensation, TakesMoney, Desk, Undo, Split };
  struct Case {
    Road road;
    State state;
    // True only when the road states a refusal. A settled title that settleTitles passes over
    // counts as false, and its row simply stays "antes 5".
    bool refused;
    const char* after;  // BAIXA (aberto, hoje, antes) and CODCAIXA
  } const cases[] = {
      {Road::Compensation, State::Open, false, "hoje 9"},
      {Road::Compensation, State::DeskReceived, false, "hoje 5"},  // who took the money stays named
      {Road::Compensation, State::OldRowHoldingCash, false, "hoje 9"},
      {Road::Compensation, State::Settled, false, "antes 5"},
      {Road::Compensation, State::SettledAtDesk, false, "antes 5"},
      {Road::TakesMoney, State::Open, false, "hoje -"},
      {Road::TakesMoney, State::DeskReceived, true, "aberto 5"},
      {Road::TakesMoney, State::Settled, false, "antes 5"},
      {Road::TakesMoney, State::SettledAtDesk, false, "antes 5"},
      {Road::Desk, State::Open, false, "aberto 9"},
      {Road::Desk, State::DeskReceived, true, "aberto 5"},
      {Road::Desk, State::Settled, true, "antes 5"},
      {Road::Desk, State::SettledAtDesk, true, "antes 5"},
      {Road::Undo, State::Open, false, "aberto -"},
      {Road::Undo, State::DeskReceived, false, "aberto 5"},
      {Road::Undo, State::OldRowHoldingCash, false, "aberto -"},
      {Road::Undo, State::Settled, false, "aberto -"},        // nobody holds it: the desk may receive it
      {Road::Undo, State::SettledAtDesk, false, "aberto 5"},  // back to waiting for its portfolio
      // Settled with its money (the general settlement names nobody; a desk's
      // portfolio that settles at once): only the title's "Estorno" reopens it.
      {Road::Undo, State::SettledWithItsMoney, true, "antes -"},
      {Road::Undo, State::SettledAtDeskAtOnce, true, "antes 5"},
      // The paid part keeps who took its money; the open rest names nobody.
      {Road::Split, State::Open, false, "hoje - / aberto -"},
      {Road::Split, State::DeskReceived, false, "hoje 5 / aberto -"},
      // An empty date an older copy wrote (01/01/1900) is an open title.
      {Road::Compensation, State::EmptyDate, false, "hoje 9"},
      {Road::Desk, State::EmptyDate, false, "antes 9"},
      {Road::Undo, State::EmptyDate, false, "antes -"},
  };
  // A row holding its money in the cash book while naming nobody counts as
  // open: rows of that shape are read as open titles across the program.
  const TitleState states[] = {TitleState::Open,    TitleState::PaidAwaiting, TitleState::Open,
                               TitleState::Settled, TitleState::Settled,      TitleState::Open,
                               TitleState::Settled, TitleState::Settled};
  // A portfolio that settles at once, as the shop's own cash.
  const std::int64_t atOnce = db::toInt64(db::executeReturning(
      *tr, "insert into carteira (nome, baixar) values ('Caixa da loja', 'S') returning codigo"));
  // Both sides go through the same table of cases, so receivables and payables are held to one
  // rule.
  for (const TitleSide side : {TitleSide::Receivable, TitleSide::Payable}) {
    const bool receivable = side == TitleSide::Receivable;
    const std::string table = receivable ? "contarec" : "contapag";
    for (const Case& c : cases) {
      if (c.road == Road::Split && !receivable) continue;  // a receivable's road
      SCOPED_TRACE(table + " road " + std::to_string(static_cast<int>(c.road)) + " state " +
                   std::to_string(static_cast<int>(c.state)));
      // Rows that name someone start with 5, while the roads that pass a user pass 9. The number
      // left at the end shows whether the first name was kept or replaced.
      const bool named = c.state == State::DeskReceived || c.state == State::Settled ||
                         c.state == State::SettledAtDesk || c.state == State::SettledAtDeskAtOnce;
      const bool settled = c.state == State::Settled || c.state == State::SettledAtDesk ||
                           c.state == State::SettledWithItsMoney || c.state == State::SettledAtDeskAtOnce;
      // Three kinds of date: a real settlement, the empty date written as 01/01/1900, and null.
      const char* baixa = settled ? "'2026-12-01'" : c.state == State::EmptyDate ? "'1900-01-01'" : "null";
      const std::int64_t code = db::toInt64(db::executeReturning(
          *tr, "insert into " + table + " (grupocta, ctagrupo, subctagpo, condpagto, valor, codcaixa, baixa) values "
                   "(1, 1, 1, 1, 10, " + (named ? "5" : "null") + ", " + baixa +
                   ") returning codigo"));
      // Writes the title's 10.00 in the column of its side, credit for a receivable and debit for
      // a payable. It is used to build the starting state and again as the desk's own entry.
      const auto money = [&] {
        CashEntry e;
        (receivable ? e.credito : e.debito) = Decimal::parse("10.00").value();
        (receivable ? e.debito : e.credito) = Decimal::parse("0").value();
        e.descricao = "pago";
        e.registro = code;
        // The portfolio with baixar S marks the money as having settled the title at once. That is
        // why undoing is refused here, while SettledAtDesk goes back to waiting.
        if (c.state == State::SettledAtDeskAtOnce) e.carteira = atOnce;
        return insertCashEntry(*tr, e);
      };
      // Every other state has money in the cash book; for EmptyDate it is there although the title
      // counts as open.
      if (c.state != State::Open && c.state != State::Settled) money();
      // Checks the starting state before the road runs, so that a wrong setup is not mistaken for
      // a wrong road.
      EXPECT_EQ(titleState(*tr, side, code), states[static_cast<int>(c.state)]);
      const std::int64_t titles[] = {code};
      bool refused = false;
      // Stays 0 unless the road splits the title, so it also tells the last check whether there is
      // a second title to read.
      std::int64_t split = 0;
      switch (c.road) {
        case Road::Compensation:
          // The list holds only titles this call settled, so one already settled gives 0. User 9
          // is written only where nobody is named yet; a title the desk received keeps its 5.
          EXPECT_EQ(settleTitles(*tr, side, titles, SettlingRoad::Compensation, {today(), 9}).settled.size(),
                    settled ? 0u : 1u);
          break;
        case Road::TakesMoney:
          // No user is given, so an open title ends as "hoje -". A title the desk received is
          // refused, because this road would bring in the same money a second time.
          refused = !settleTitles(*tr, side, titles, SettlingRoad::TakesMoney, {today()}).refused.empty();
          break;
        case Road::Desk: {
          // The desk writes its cash entry first, since settleAtDesk needs the entry's code to
          // link it to the title.
          const std::int64_t entry = money();
          // Says how much of the entry goes to which title; here the whole 10.00 goes to one.
          const TitleShare share{code, Decimal::parse("10.00").value()};
          const std::string refusal = settleAtDesk(*tr, side, std::span(&entry, 1), std::span(&share, 1), {.user = 9});
          refused = !refusal.empty();
          // Finding the words at position 0 means the message begins with them, so each side has
          // to be named in its own terms.
          if (refused) EXPECT_EQ(refusal.rfind(receivable ? "O título " : "A conta a pagar ", 0), 0u) << refusal;
          // The row in caixatitulo links entry and title. It must exist once when the desk accepts
          // the title and not at all when it refuses.
          EXPECT_EQ(db::toInt64(db::selectValue(*tr, "select count(*) from caixatitulo where caixa=:e", {{"e", entry}})),
                    refused ? 0 : 1);
          break;
        }
        case Road::Undo: {
          const SettlementUndone undone = undoSettlement(*tr, side, titles);
          refused = !undone.refusal.empty();
          // Nothing is reopened in two cases: the undoing was refused, or the title was open to
          // begin with, which is no error.
          EXPECT_EQ(undone.reopened.empty(), refused || !settled);
          if (refused) {
            // The one title, its side's words and its one entry in the singular.
            const std::string says = receivable ? "O título " + std::to_string(code) +
                                                      " foi baixado com o dinheiro recebido no caixa (lançamento "
                                                : "A conta a pagar " + std::to_string(code) +
                                                      " foi baixada com o dinheiro pago pelo caixa (lançamento ";
            EXPECT_EQ(undone.refusal.rfind(says, 0), 0u) << undone.refusal;
            // The message is checked in two pieces because the number of the cash entry stands
            // between them.
            EXPECT_NE(undone.refusal.find(receivable ? "): este estorno não o reabre. Faça o \"Estorno\" do título "
                                                     : "): este estorno não a reabre. Faça o \"Estorno\" da conta "),
                      std::string::npos)
                << undone.refusal;
          }
          break;
        }
        case Road::Split:
          // The 10.00 is split into 4.00 paid and 6.00 left. The original row becomes the paid
          // part, settled today, and the code returned is the new title for the rest.
          split = splitOnPayment(*tr, code, Decimal::parse("4.00").value(), Decimal::parse("6.00").value(), "pago",
                                 "resto", today());
          break;
      }
      EXPECT_EQ(refused, c.refused);
      // Turns the date and codcaixa into words such as "hoje 5". Any date other than today reads
      // "antes", the empty 01/01/1900 included, so "antes 9" for EmptyDate at the desk means the
      // date was left alone and only the name written. trim removes the blanks Firebird adds to
      // the shorter word.
      const auto stateOf = [&](std::int64_t t) {
        return text("select trim(iif(baixa is null, 'aberto', iif(baixa = current_date, 'hoje', 'antes'))) || ' ' || "
                    "coalesce(codcaixa || '', '-') from " + table + " where codigo=:c",
                    {{"c", t}});
      };
      // After a split both rows are compared in one text: "hoje 5 / aberto -" is the paid part
      // keeping its receiver and the rest naming nobody.
      EXPECT_EQ(stateOf(code) + (split ? " / " + stateOf(split) : std::string()), c.after);
    }
  }
}

}  // namespace
}  // namespace lumenar::finance
