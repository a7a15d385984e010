// The receivable title's rules and marks, and writing titles, cash entries
// and sale numbers, on a fresh database.
#include <gtest/gtest.h>

#include "finance/titles/cash_entry.h"
#include "finance/titles/receivable_title.h"
#include "finance/titles/sale_number.h"
#include "finance/titles/terminal_marks.h"
#include "finance/titles/title_writer.h"
#include "platform/db/database.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "tests/support/test_db.h"

namespace lumenar::finance {
namespace {

class TitlesTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database database{"titulos"};
  db::Transaction* tr = nullptr;

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    tr = &database.defaultTransaction();
  }
  std::int64_t title(const std::string& set = "") {
    const std::int64_t code =
        db::toInt64(db::executeReturning(*tr, "insert into contarec (valor) values (10) returning codigo"));
    if (!set.empty()) db::execute(*tr, "update contarec set " + set + " where codigo=:c", {{"c", code}});
    return code;
  }
  std::string text(const std::string& sql, const db::NamedValues& p = {}) {
    return db::toText(db::selectValue(*tr, sql, p));
  }
};

TEST(TitleRules, TerminalNumbersLabelsAndLetters) {
  struct Case {
    const char* terminal;
    std::optional<int> number;
  } const terminals[] = {{"01-Vendas", 1}, {"12-Caixa", 12}, {"07", 7}, {"1-Caixa", {}}, {"A1-Loja", {}}, {"", {}}};
  for (const Case& c : terminals) EXPECT_EQ(terminalNumber(c.terminal), c.number) << c.terminal;

  EXPECT_EQ(instalmentLabel(1, 3), "01/03");
  EXPECT_EQ(instalmentLabel(10, 12), "10/12");
  EXPECT_EQ(instalmentLabel(12, 12), "12/12");

  EXPECT_EQ(newCommissionStatus(""), "P");
  EXPECT_EQ(newCommissionStatus("B"), "B");
  EXPECT_EQ(commissionLetter("Bloqueado"), "B");
  EXPECT_EQ(commissionLetter("Quitado"), "Q");

  EXPECT_TRUE(isOpen(std::nullopt));
  EXPECT_TRUE(isOpen(makeDate(1899, 12, 30))) << "how a null date compares";
  EXPECT_FALSE(isOpen(makeDate(1900, 1, 1)));
  EXPECT_TRUE(isSettled(makeDate(2025, 3, 10)));
}

TEST_F(TitlesTest, MarksByNumberAndByNameBelongToOneTerminal) {
  const std::int64_t a = title(), b = title(), c = title("selecionai=2, seleciona='02-Caixa'");
  EXPECT_TRUE(markByNumber(*tr, a, "01-Vendas"));
  markByName(*tr, b, "01-Vendas");
  EXPECT_EQ(text("select selecionai from contarec where codigo=:c", {{"c", a}}), "1");
  EXPECT_EQ(text("select seleciona from contarec where codigo=:c", {{"c", b}}), "01-Vendas");
  EXPECT_EQ(markedTitles(*tr, "01-Vendas"), (std::vector<std::int64_t>{a, b}));
  EXPECT_EQ(markedTitles(*tr, "02-Caixa"), (std::vector<std::int64_t>{c}));

  EXPECT_FALSE(markByNumber(*tr, b, "Caixa")) << "a terminal without a number marks nothing by number";
  EXPECT_EQ(text("select coalesce(selecionai, 0) from contarec where codigo=:c", {{"c", b}}), "0");
  EXPECT_TRUE(markedTitles(*tr, "").empty()) << "an empty mark is no selection";

  EXPECT_EQ(clearMarks(*tr, "01-Vendas"), 2);
  EXPECT_TRUE(markedTitles(*tr, "01-Vendas").empty());
  EXPECT_EQ(markedTitles(*tr, "02-Caixa"), (std::vector<std::int64_t>{c})) << "another terminal's marks stay";
}

TEST_F(TitlesTest, AnInvoiceIsIssuedOnTheTitleOrOnTheSalesFirstLine) {
  db::execute(*tr, "insert into itenspedido (codigo, pedido, nota) values (1, 70, 0)");
  db::execute(*tr, "insert into itenspedido (codigo, pedido, nota) values (2, 70, 555)");
  db::execute(*tr, "insert into itenspedido (codigo, pedido, nota) values (3, 71, 556)");
  EXPECT_FALSE(invoiceIssued(*tr, title("pedido=70"))) << "only the sale's first line counts";
  EXPECT_TRUE(invoiceIssued(*tr, title("pedido=70, nota=12")));
  EXPECT_TRUE(invoiceIssued(*tr, title("pedido=71")));
  EXPECT_FALSE(invoiceIssued(*tr, title("pedido=72")));
  EXPECT_FALSE(invoiceIssued(*tr, 999999)) << "a title that is gone";
}

TEST_F(TitlesTest, SaleNumbersAreDrawnByTheirOwnInsertAndGoWithAnUndoneUnit) {
  const std::int64_t first = newSaleNumber(*tr);
  const std::int64_t second = newSaleNumber(*tr);
  EXPECT_EQ(first, 2) << "a new database's first sale: order 1 is the stock adjustments'";
  EXPECT_GT(second, first);
  EXPECT_EQ(text("select venda from seqvenda where codigo=:c", {{"c", second}}), "1");
  std::int64_t undone = 0;
  {
    db::Savepoint unit(*tr);
    undone = newSaleNumber(*tr);
  }
  EXPECT_EQ(text("select count(*) from seqvenda where codigo=:c", {{"c", undone}}), "0");
  EXPECT_GT(newSaleNumber(*tr), undone) << "a number is never drawn twice";

  // A generator that gives 1 (an older database) passes it by.
  db::execute(*tr, "delete from seqvenda");
  db::selectValue(*tr, "select gen_id(seqvenda, -gen_id(seqvenda, 0)) from rdb$database");
  EXPECT_EQ(newSaleNumber(*tr), 2);
}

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
  EXPECT_EQ(text("select parcela || ' ' || valor || ' ' || desconto || ' ' || tipodesc || ' ' || obs || ' ' || "
                 "baixa || ' ' || codcaixa from contarec where codigo=:c",
                 {{"c", code}}),
            "01/03 33.34 -5.00 R Entregar à tarde 2025-03-10 4");
  EXPECT_EQ(text("select count(*) from contarec where codigo=:c and nota is null and selecionai is null and "
                 "seleciona is null and boleto is null",
                 {{"c", code}}),
            "1");
  // Money received into a portfolio the bank settles: open, but who took it is kept.
  t.baixa.reset();
  EXPECT_EQ(text("select coalesce(baixa, '-') || ' ' || codcaixa from contarec where codigo=:c",
                 {{"c", insertTitle(*tr, t)}}),
            "- 4");
  t.codcaixa = 0;
  EXPECT_EQ(text("select coalesce(codcaixa, -1) from contarec where codigo=:c", {{"c", insertTitle(*tr, t)}}), "-1")
      << "a title nobody received names nobody";

  CashEntry e;
  e.credito = *Decimal::parse("12.5");
  e.descricao = std::string(60, 'x');
  e.cadastro = e.baixa = makeDate(2025, 3, 10);
  e.registro = code;
  e.pedinterno = "01-Vendas";
  const std::int64_t entry = insertCashEntry(*tr, e);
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
  for (const Amount& a : amounts) {
    CashEntry d;
    d.debito = *Decimal::parse(a.given);
    d.obs = std::string(250, 'o');
    d.motivo = kDirectEntry;
    d.npedido = 123;
    const std::int64_t c = insertCashEntry(*tr, d);
    EXPECT_EQ(text("select debito || ' ' || char_length(obs) || ' ' || motivo || ' ' || npedido || ' ' || "
                   "coalesce(registro, -1) from caixa where codigo=:c",
                   {{"c", c}}),
              std::string(a.stored) + " 200 99999 123 -1")
        << a.given;
  }
}

}  // namespace
}  // namespace lumenar::finance
