// Posting a confirmed sale: its lines and stock, its titles and cash entries,
// the removal of the quote, the one unit all of it makes, and a quote
// confirmed by two terminals.
#include <functional>
#include <map>

#include "core/funcoes/stock_balance_preview.h"
#include "platform/db/database.h"
#include "platform/db/savepoint.h"
#include "platform/forms/application.h"
#include "sales/confirm/sale_posting.h"
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

// The columns go in as SQL text, so a caller can pass list(...) or "first 1 ..." to get one value
// where a sale has several lines of the same product.
std::string saleLine(std::int64_t pedido, std::int64_t produto, const char* columns) {
  return "select " + std::string(columns) + " from itenspedido where pedido=" + std::to_string(pedido) +
         " and produto=" + std::to_string(produto);
}

// Adds to the confirmation fixture the two ways these tests sell a quote: sell() goes through the
// window with its keys, and totalledQuoteSoldAt() builds the request for a direct postSale() call
// on another attachment. The stock helpers let a test compare the stored stock before and after.
class PostingTest : public ConfirmTest {
 protected:
  // F5 and F6 on the quote; gives the sale number.
  std::int64_t sell(std::int64_t code = kQuote) {
    TFormvenda& w = totalled(code);
    confirm(w);
    dialogs.verifyAllConsumed();
    // The number is read from the session's state, not returned by confirm(), so a test that sells
    // twice keeps each number before the next sale.
    return sales.vultimavenda;
  }
  std::string stock(std::int64_t produto) {
    // Joining an empty text turns the number into text with its three decimals, which is why the
    // tests compare with strings such as "97.000".
    return text("select estoque || '' from produtos where codigo=:c", {{"c", produto}});
  }
  // Each product's stored stock less its recount (the fixture's stock was
  // typed in): a posting leaves it as it was.
  std::map<std::int64_t, Decimal> offRecount() {
    std::map<std::int64_t, Decimal> off;
    // Tomorrow's date is passed because the sales under test are dated today and have to be within
    // the recount. A product that stockDrifts() does not list gets no entry, so comparing two maps
    // also notices a difference that appears or goes.
    for (const core::StockDrift& d : core::stockDrifts(conexao.IB_TVKTAB, addDays(today(), 1)))
      off[d.produto] = d.stored - d.counted;
    return off;
  }
  // The posting another terminal makes of the totalled quote.
  PostingRequest totalledQuoteSoldAt(const std::string& terminal) {
    // Needs a quote already totalled in the window: the stamp that F5 left in the session is what
    // the posting compares the quote's lines with. Fields not set here keep their defaults.
    PostingRequest r;
    r.orcamento = kQuote;
    r.saleDate = r.today = today();
    r.terminal = terminal;
    r.removeQuote = true;
    r.expected = sales.totalsStamp;
    return r;
  }
};

TEST_F(PostingTest, SaleLinesTakeTheirLetterCostCommissionAndDeliveryAndMoveStock) {
  exec("update vendedor set prope='I' where cod=1");
  // The values are price floors. 10.00 reaches valor1=10 and earns 2; 9.99 misses it but is above
  // valor2=9.5 and earns 1.5. The 0.5 of comissao6 is to appear on no line.
  exec("update produtos set comissao1=2, valor1=10, comissao2=1.5, valor2=9.5, comissao6=0.5 where codigo=101");
  // Each product comes on more than one line with different letters, dates or prices, so a value
  // taken from the product or the order instead of the line shows up. The first delivery date is
  // in the past and the last far ahead, to get both outcomes.
  quote(kThree,
        {{kCimento, "2", "10", "V", "dtentrega='2020-01-01', ree='T'"},
         {kAreia, "2", "3", "D"},
         {kAreia, "1", "3", "T"},
         {kAreia, "5", "3", "S"},
         {kCimento, "1", "9.99", "V", "dtentrega='2099-05-01'"}},
        "entregador=0");
  exec("update vendedor set o019='S' where cod=1");
  // Taken before the sale, since the fixture's typed stock already differs from its recount; only
  // a change of that difference would point to the posting.
  const std::map<std::int64_t, Decimal> off = offRecount();
  const std::int64_t pedido = sell();
  ASSERT_GT(pedido, 0);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p", {{"p", pedido}}), 4)
      << "the S line is not posted";
  // A return is stored with a negative cost, 2 x -3.00 = -6.00, while its purchase value stays
  // positive, 2 x 2.00 = 4.00. The exchanged unit keeps both positive.
  EXPECT_EQ(
      text(saleLine(pedido, kAreia, "list(vd || ' ' || custo || ' ' || custototal || ' ' || itemvlcompra, ', ')")),
      "D -3.00 -6.00 4.00, T 3.00 3.00 2.00");
  // The coalesce to -1 tells a line without a deliverer (null) from one that carries the header's
  // entregador=0. Only the first line, with ree='T', takes the 0.
  EXPECT_EQ(
      text(saleLine(pedido, kCimento,
                    "list(vd || ' ' || comissao || ' ' || status || ' ' || dtentrega || ' ' || coalesce(entregador, "
                    "-1), ', ')")),
      "V 2.000 2 " + toIso(today()) + " 0, V 1.500 1 2099-05-01 -1")
      << "10.00 earns level 1, 9.99 level 2; a past delivery is today; a delivery line names the deliverer";
  EXPECT_EQ(text(saleLine(pedido, kCimento,
                          "first 1 codcli || ' ' || orcamento || ' ' || datavenda || ' ' || "
                          "comissaostatus || ' ' || tributo || ' ' || icms || ' ' || usuario || ' ' || "
                          "codpagto")),
            "2 700 " + toIso(today()) + " P 000 18.00 Ana 21");
  // 100 less the 2 and the 1 of the two V lines.
  EXPECT_EQ(stock(kCimento), "97.000");
  // 50 + 2 returned - 1 exchanged = 51; posting the S line as well would give 46.
  EXPECT_EQ(stock(kAreia), "51.000") << "the return comes in, the exchanged unit leaves, the S line is not posted";
  EXPECT_EQ(offRecount(), off) << "the stock moved as its recount";
  // Two lines of this product are sold, and it keeps the price and quantity of the later one, 9.99
  // and 1, not a sum of 3 or the first line's 10.00.
  EXPECT_EQ(text("select dtvenda || ' ' || vlvenda || ' ' || qtvendido from produtos where codigo=101"),
            toIso(today()) + " 9.99 1.000");
  // The returned line counts here as +6 although its own row holds -6.00: 33 / 3 = 11.00. Taken
  // with its sign, the sum would be 21 and each title 7.00.
  EXPECT_EQ(text("select list(custo, ' ') from contarec where pedido=:p", {{"p", pedido}}), "11.00 11.00 11.00")
      << "the cost of every posted line, 16 + 6 + 3 + 8, over 3 instalments";
}

// Each switch and header value the posting reads changes one column: a row
// per behaviour, with the setting on and off.
TEST_F(PostingTest, EachSettingChangesWhatThePostingWrites) {
  // Three days back, so that the quote's date and the sale date cannot be mistaken for each other
  // in the O060 rows.
  const Date quoted = addDays(today(), -3);
  // The group's own 2.5 differs from both the line's 4 and the order's 3, so the result shows
  // which of the three was taken.
  exec("insert into grupopro (codigo, nome, comissao) values (8, 'Com comissão', 2.5)");
  struct Case {
    const char* name;
    // Runs before the quote is written and totalled, so the whole way from F5 to the posting works
    // under the setting.
    std::function<void()> setting;
    std::vector<Line> lines;
    std::string header;  // more header columns
    const char* query;   // on the sale's first line (itenspedido) or first title (contarec), :p the sale
    std::string expected;
  };
  const std::string day = toIso(today());
  const Case cases[] = {
      {"O060 S: the quote's date", [&] { setSwitch("O060", "S"); }, {{kCimento, "1", "10"}},
       "dtorca='" + toIso(quoted) + "'", "select datavenda || '' from itenspedido where pedido=:p", toIso(quoted)},
      {"O060 N: the sale date", [&] { setSwitch("O060", "N"); }, {{kCimento, "1", "10"}},
       "dtorca='" + toIso(quoted) + "'", "select datavenda || '' from itenspedido where pedido=:p", day},
      {"O034 S: delivery to confirm", [&] { setSwitch("O034", "S"); }, {{kCimento, "1", "10"}}, "",
       "select first 1 confirmaentrega from contarec where pedido=:p", "N"},
      {"O034 N: delivery confirmed", [&] { setSwitch("O034", "N"); }, {{kCimento, "1", "10"}}, "",
       "select first 1 confirmaentrega from contarec where pedido=:p", "S"},
      {"O074 B: lines and titles start blocked", [&] { setSwitch("O074", "B"); }, {{kCimento, "1", "10"}}, "",
       "select first 1 i.comissaostatus || t.quitacomissao from itenspedido i join contarec t on t.pedido=i.pedido "
       "where i.pedido=:p",
       "BB"},
      {"a group with a commission: the line's own", [&] { exec("update produtos set grupo=8 where codigo=101"); },
       {{kCimento, "1", "10", "V", "comissao=4"}}, "", "select comissao || '' from itenspedido where pedido=:p", "4.000"},
      {"a group without one: the order's", [&] { exec("update produtos set grupo=1 where codigo=101"); },
       {{kCimento, "1", "10", "V", "comissao=4"}}, "", "select comissao || '' from itenspedido where pedido=:p", "3.000"},
      {"a deliverer named: every line", [] {}, {{kCimento, "1", "10"}}, "entregador=5",
       "select coalesce(entregador, -1) from itenspedido where pedido=:p", "5"},
      {"no deliverer on a picked-up line", [] {}, {{kCimento, "1", "10"}}, "entregador=0",
       "select coalesce(entregador, -1) from itenspedido where pedido=:p", "-1"},
      {"letter E: status 6", [] {}, {{kCimento, "1", "10", "V", "ree='E'"}}, "",
       "select status from itenspedido where pedido=:p", "6"},
      {"letter F: status 7", [] {}, {{kCimento, "1", "10", "V", "ree='F'"}}, "",
       "select status from itenspedido where pedido=:p", "7"},
  };
  // The loop undoes no setting: O074 stays "B" for the rows after it, and these read other
  // columns. A new row that reads a column changed by an earlier setting has to set it again
  // itself. The same quote number serves each row because the sale before it removed the quote.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setting();
    quote(kThree, c.lines, c.header);
    const std::int64_t pedido = sell();
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(text(c.query, {{"p", pedido}}), c.expected);
  }
}

// OBSIMP is the release mark, " Imp ", date, time, terminal and user.
TEST_F(PostingTest, ObsimpCarriesTheWholeStamp) {
  struct Case {
    // The second mark is 50 characters long, to show that a long mark does not cut the end of the
    // stamp.
    std::string liberado;
  } const cases[] = {{"Lib.: Gerente 02-Caixa"}, {std::string(50, 'L')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.liberado);
    quote(kThree, {{kCimento, "1", "10"}}, "liberado='" + c.liberado + "'");
    const std::int64_t pedido = sell();
    const std::string obsimp = text("select first 1 obsimp from contarec where pedido=:p", {{"p", pedido}});
    const std::string head = c.liberado + " Imp " + toBr(today()) + " ";
    // The time cannot be foreseen, so only its length is checked, with "00:00:00" in its place.
    // What follows the date is 22 characters: 8 of time, a space, 9 of terminal, a space and 3 of
    // user.
    ASSERT_EQ(obsimp.size(), head.size() + std::string("00:00:00 01-Vendas Ana").size()) << obsimp;
    EXPECT_EQ(obsimp.substr(0, head.size()), head);
    // Skips the 8 characters of the time and compares the rest to the end.
    EXPECT_EQ(obsimp.substr(head.size() + 8), " 01-Vendas Ana") << obsimp;
  }
}

// Under a condition that moves no stock a sale is posted "M" and a return
// stays a return, neither moving stock: the line keeps its kind apart from
// whether it moves stock.
TEST_F(PostingTest, QuoteLinesAreSoldAndAConditionThatKeepsStockKeepsEachLinesKind) {
  // The line is written with the letter O and has to be posted as V, moving stock like any sale:
  // 100 - 1 = 99.
  quote(kThree, {{kCimento, "1", "10", "O"}}, "vo='T'");
  const std::int64_t exchange = sell();
  EXPECT_EQ(text(saleLine(exchange, kCimento, "vd")), "V");
  EXPECT_EQ(stock(kCimento), "99.000");

  quote(kNoStock, {{kCimento, "3", "10"}, {kAreia, "2", "3", "D"}});
  exec("update vendedor set o019='S' where cod=1");
  const std::map<std::int64_t, Decimal> off = offRecount();
  const std::int64_t kept = sell();
  // The inner select puts the rows in the order they were written before list() joins them; each
  // pair is the line's kind and its stock flag.
  EXPECT_EQ(text("select list(vd || movestoque, ' ') from (select vd, movestoque from itenspedido where pedido=:p "
                 "order by codigo)",
                 {{"p", kept}}),
            "MN DN");
  // The 99 is what the first sale left. Had this condition moved stock, the 3 sold would give 96
  // and the 2 returned would bring the other product to 52.
  EXPECT_EQ(stock(kCimento), "99.000");
  EXPECT_EQ(stock(kAreia), "50.000");
  EXPECT_EQ(offRecount(), off) << "the stock moved as its recount";
}

// The goods are 10 x 10 - 4 = 96, so each title gets 32.00 and the first adds the freight, 32 + 12
// = 44.00. The discount is therefore shared by all three values, though only the first title
// records it. The cost is 10 x 10 / 3 = 33.33 on each, with the odd cent not placed on any title.
TEST_F(PostingTest, TitlesOnePerInstalmentWithTheFirstCarryingDiscountAndFreight) {
  exec("update produtos set custo=10 where codigo=101");
  quote(kThree, {{kCimento, "10", "10"}}, "tipopr='R', desconto=-4, destacafrete='S', valorfrete=12, carga='C7'");
  const std::int64_t pedido = sell();
  const Date first = addDays(today(), 30);
  EXPECT_EQ(text("select list(parcela || ' ' || vencto || ' ' || valor || ' ' || desconto || ' ' || vlfrete || ' ' || "
                 "custo || ' ' || compra, ', ') from (select * from contarec where pedido=:p order by parcela)",
                 {{"p", pedido}}),
            "01/03 " + toIso(first) + " 44.00 -4.00 12.00 33.33 20.00, 02/03 " + toIso(addDays(first, 30)) +
                " 32.00 0.00 0.00 33.33 20.00, 03/03 " + toIso(addDays(first, 60)) + " 32.00 0.00 0.00 33.33 20.00");
  EXPECT_EQ(text("select first 1 codcli || ' ' || orcamento || ' ' || emissao || ' ' || tipodesc || ' ' || tabela || "
                 "' ' || comissao || ' ' || quitacomissao || ' ' || confirmaentrega || ' ' || pedinterno || ' ' || "
                 "grupocta || '/' || ctagrupo || '/' || subctagpo || ' ' || bancocart || '/' || cartbanco || ' ' || "
                 "vendedor || ' ' || carga || ' ' || empresa || ' ' || condpagto || ' ' || trim(iif(baixa is null, "
                 "'aberto', 'baixado')) "
                 "from contarec where pedido=:p",
                 {{"p", pedido}}),
            "2 700 " + toIso(today()) + " R 1 3.00 P S 01-Vendas 3/4/5 1/1 1 C7 1 21 aberto");
  // The 16 characters are the 5 of " Imp ", the 10 of the date and a space; the time after them
  // varies. This quote sets no release mark, so nothing stands in front.
  EXPECT_EQ(text("select first 1 obsimp from contarec where pedido=:p", {{"p", pedido}}).substr(0, 16),
            " Imp " + toBr(today()) + " ");

  // Twelve titles show that the number is padded to two digits, which also keeps the order by
  // parcela right: as text, "10/12" would otherwise come before "2/12".
  quote(kTwelve, {{kCimento, "12", "10"}});
  const std::int64_t twelve = sell();
  EXPECT_EQ(text("select list(parcela, ' ') from (select parcela from contarec where pedido=:p order by parcela)",
                 {{"p", twelve}}),
            "01/12 02/12 03/12 04/12 05/12 06/12 07/12 08/12 09/12 10/12 11/12 12/12");
}

TEST_F(PostingTest, TheFirstTitleIsSettledAtOnceOnlyWhenDueOnTheSaleDate) {
  setSwitch("O014", "S");
  // One instalment, one day after the sale: the nearest due date that must leave the title open
  // even with O014 on.
  condition(24, "Amanhã", 1, 0, 1, "N", 0, "N");
  exec("update condpagto set banco=1, carteira=1 where codigo=24");
  struct Case {
    std::int64_t condicao;
    const char* baixa;
  } const cases[] = {{kCash, "today"}, {24, "open"}, {kThree, "open"}};
  for (const Case& c : cases) {
    quote(c.condicao, {{kCimento, "1", "10"}});
    const std::int64_t pedido = sell();
    // In SQL null joined to text is null, so a title without a settlement date reads "open"
    // whatever its codcaixa holds.
    EXPECT_EQ(text("select coalesce(baixa || ' ' || codcaixa, 'open') from contarec where pedido=:p and parcela "
                   "starting with '01/'",
                   {{"p", pedido}}),
              std::string(c.baixa) == "today" ? toIso(today()) + " 1" : "open")
        << c.condicao;
  }
}

TEST_F(PostingTest, ACounterSaleWritesASettledCashEntryPerInstalment) {
  condition(25, "Seis vezes", 6, 30, 0, "S", 0, "N");
  // Instalment 2 has its own bank and portfolio and goes to 1/2. Instalment 4 names a bank but
  // portfolio 0, and falls back to the condition's 1/1, as do those with no pair of their own.
  exec(
      "update condpagto set banco=1, carteira=1, grupo=3, conta=4, subconta=5, banco2=1, carteira2=2, banco4=1, "
      "carteira4=0 where codigo=25");
  // Only portfolio 1 is switched to settle at once here, which is why the second title, in
  // portfolio 2, is the one expected open below.
  exec("update carteira set baixar='S' where codigo=1");
  quote(25, {{kCimento, "6", "10"}});
  // Set before sell(), as the posting is to take the counter's state and name; the name comes back
  // as the description of the cash entry.
  sales.balcao.showing = true;
  sales.balcao.operacao = 0;
  sales.balcao.nomecli = "Maria do Balcão";
  const std::int64_t pedido = sell();
  // 6 x 10 / 6 instalments = 10.00 each. The join goes through caixa.registro, so it also checks
  // that each entry points to the title it belongs to.
  EXPECT_EQ(text("select list(c.credito || ' ' || c.vencimento || ' ' || c.banco || '/' || c.carteira, ', ') from "
                 "(select * from contarec where pedido=:p order by parcela) t join caixa c on c.registro=t.codigo",
                 {{"p", pedido}}),
            "10.00 " + toIso(today()) + " 1/1, 10.00 " + toIso(addDays(today(), 30)) + " 1/2, 10.00 " +
                toIso(addDays(today(), 60)) + " 1/1, 10.00 " + toIso(addDays(today(), 90)) + " 1/1, 10.00 " +
                toIso(addDays(today(), 120)) + " 1/1, 10.00 " + toIso(addDays(today(), 150)) + " 1/1");
  EXPECT_EQ(text("select first 1 descricao || ' ' || debito || ' ' || cadastro || ' ' || baixa || ' ' || pagto || ' ' "
                 "|| empresa || ' ' || pedinterno || ' ' || grupo || conta || subconta from caixa where registro>0"),
            "Maria do Balcão 0.00 " + toIso(today()) + " " + toIso(today()) + " 25 1 01-Vendas 345");
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 0) << "the counter's sale consumes its quote";
  // The money is in those entries: each title names who received it and its
  // portfolio, and is settled when that portfolio settles at once.
  EXPECT_EQ(text("select list(bancocart || '/' || cartbanco || ' ' || coalesce(baixa || '', 'open') || ' ' || codcaixa, "
                 "', ') from (select * from contarec where pedido=:p order by parcela)",
                 {{"p", pedido}}),
            "1/1 " + toIso(today()) + " 1, 1/2 open 1, 1/1 " + toIso(today()) + " 1, 1/1 " + toIso(today()) +
                " 1, 1/1 " + toIso(today()) + " 1, 1/1 " + toIso(today()) + " 1");
}

TEST_F(PostingTest, TheConsumedQuoteGoesButAStandardQuoteAndSuppressedLinesStay) {
  quote(kThree, {{kCimento, "1", "10"}}, "rcp='P'");
  sell();
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=700"), 1) << "a standard quote is sold again";
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 1);
  // The standard quote is still there after its sale, so it is removed by hand before the same
  // number is written again.
  exec("delete from itensorca where orcamento=700");
  exec("delete from orcamento where codigo=700");

  quote(kThree, {{kCimento, "1", "10"}, {kAreia, "4", "3", "S"}});
  const std::int64_t pedido = sell();
  EXPECT_EQ(text("select list(vd, '') from itensorca where orcamento=700"), "S");
  // The header stays because a line of it is left; without it the S line would have no quote to be
  // sold from later.
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 1);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=:p", {{"p", pedido}}), 1);
  EXPECT_FALSE(venda->visible()) << "the window closes after a sale";
  // One print for each of the two sales in this test; back() is the second.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed.back().pedido, pedido);
  EXPECT_EQ(printed.back().items.size(), 1u) << "the print lists the sold lines as they stood";
  EXPECT_EQ(db::toText(printed.back().header.at("CODIGO")), "700");
  EXPECT_EQ(printed.back().condicao, "3 vezes");
}

TEST_F(PostingTest, ASecondAttachmentSeesTheSaleAndTheRemovalTogether) {
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::Transaction& tr = other.defaultTransaction();
  // Gives the quote headers and the sale lines in one text. "1 1" would be a sale whose quote is
  // still there, "0 0" a quote gone without its sale.
  auto seen = [&] {
    tr.commitRetaining();  // a fresh look
    return db::toText(db::selectValue(tr,
                                      "select (select count(*) from orcamento where codigo=700) || ' ' || "
                                      "(select count(*) from itenspedido where orcamento=700) from rdb$database"));
  };
  quote(kThree, {{kCimento, "1", "10"}});
  // Firebird shows no uncommitted rows to another attachment, so the 1 means the quote is
  // committed, and the "0 1" after sell() means the posting is too.
  EXPECT_EQ(seen(), "1 0");
  sell();
  EXPECT_EQ(seen(), "0 1");
}

TEST_F(PostingTest, AFailingLineUndoesTheWholeSale) {
  exec("create exception e_terceira 'terceira linha recusada'");
  // Runs before each insert and counts the rows already there, so two lines go in and the third is
  // refused, when there is work to undo.
  exec(
      "create trigger t_terceira for itenspedido before insert as begin if ((select count(*) from itenspedido "
      "where pedido = new.pedido) >= 2) then exception e_terceira; end");
  // Firebird puts a new trigger into effect when its transaction commits.
  conexao.IB_TVKTAB.commitRetaining();
  const std::int64_t numbers = count("select count(*) from seqvenda");
  quote(kThree, {{kCimento, "1", "10"}, {kAreia, "1", "3"}, {kAreia, "2", "3"}});
  TFormvenda& w = totalled();
  dialogs.expectError();
  confirm(w);
  dialogs.verifyAllConsumed();
  EXPECT_EQ(count("select count(*) from itenspedido"), 0);
  EXPECT_EQ(count("select count(*) from contarec where orcamento=700"), 0);
  // The row that records the drawn number goes with the sale. A posting given up because of
  // another terminal leaves that row, as the last test checks.
  EXPECT_EQ(count("select count(*) from seqvenda"), numbers);
  EXPECT_EQ(stock(kCimento), "100.000");
  EXPECT_EQ(stock(kAreia), "50.000");
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=700"), 3) << "the quote stays";
  EXPECT_TRUE(w.visible());
  EXPECT_TRUE(printed.empty());
}

// Each figure of a line the totals read, changed after them: F6 sends the
// user back to F5, whose totals the sale then takes.
TEST_F(PostingTest, ALineChangedAfterTheTotalsSendsTheUserBackToF5) {
  struct Case {
    const char* change;  // of the line, after F5
    const char* column;  // of the sale line, as posted after the next F5
    const char* posted;
  } const cases[] = {
      {"qtde=2", "qtde", "2.000"},
      {"desconto=-10", "desconto", "-10.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    quote(kThree, {{kCimento, "1", "10"}});
    TFormvenda& w = totalled();
    // Written straight to the table, past the window, so the window's totals and stamp still
    // describe the old line.
    exec(std::string("update itensorca set ") + c.change + " where orcamento=700");
    dialogs.expectMessage("Os itens do pedido mudaram depois do último total. Tecle F5 e confirme novamente.");
    confirm(w);
    dialogs.verifyAllConsumed();
    EXPECT_EQ(count("select count(*) from itenspedido"), 0);
    EXPECT_TRUE(w.visible());
    // Takes new totals and a new stamp; without this the second confirmation would be refused like
    // the first.
    EXPECT_TRUE(w.bt11.userClick());
    confirm(w);
    EXPECT_EQ(text(saleLine(sales.vultimavenda, kCimento, (std::string(c.column) + " || ''").c_str())), c.posted);
    // The next case expects no sale lines after its refused F6, so this sale's rows must go.
    exec("delete from itenspedido");
    exec("delete from contarec where orcamento=700");
  }
}

TEST_F(PostingTest, OneQuoteConfirmedOnTwoTerminalsGivesOneSale) {
  db::Database other("terminal2");
  other.setDatabaseName(file.path());
  other.open();
  db::Transaction& tr2 = other.defaultTransaction();
  quote(kThree, {{kCimento, "1", "10"}});
  TFormvenda& w = totalled();
  // Makes the quote and its totals visible to the second attachment and leaves no row of it held
  // from here.
  conexao.IB_TVKTAB.commitRetaining();

  const PostingRequest r = totalledQuoteSoldAt("02-Caixa");
  RetryPolicy quick;
  // Keeps the wait short, since this attempt is meant to end in InUse.
  quick.total = std::chrono::milliseconds(50);
  {
    // This terminal's posting holds the quote: the other one waits, then gives up.
    db::Savepoint posting(conexao.IB_TVKTAB);
    // The lock stands in for a posting under way: it holds the quote's row without changing it.
    db::selectValue(conexao.IB_TVKTAB, "select codigo from orcamento where codigo=700 with lock");
    EXPECT_EQ(postSale(tr2, r, quick).outcome, PostedSale::Outcome::InUse);
  }
  // Ends the transaction that held the row, so the same request, refused a moment ago, can now
  // post.
  conexao.IB_TVKTAB.commitRetaining();
  const PostedSale first = postSale(tr2, r, quick);
  ASSERT_EQ(first.outcome, PostedSale::Outcome::Posted);
  EXPECT_TRUE(first.headerRemoved);

  dialogs.expectMessage("Este orçamento já foi confirmado ou excluído em outro terminal. Nada foi gravado.");
  // The window still shows the quote as totalled before the other terminal sold it, so F6 has to
  // find out from the database.
  confirm(w);
  dialogs.verifyAllConsumed();
  w.close();
  conexao.IB_TVKTAB.commitRetaining();
  EXPECT_EQ(count("select count(distinct pedido) from itenspedido"), 1);
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 0) << "closing writes nothing to the gone header";
  // One unit out of 100: a second posting would leave 98.
  EXPECT_EQ(stock(kCimento), "99.000");
}

// Another terminal sells the quote while it is open here. Whichever key comes
// next, F5, F6 or both, says the quote is gone, writes nothing, and lets the
// window close; the sale stays one.
TEST_F(PostingTest, AQuoteSoldElsewhereIsToldGoneByF5AndF6AndTheWindowCloses) {
  const std::vector<std::vector<forms::KeyCode>> cases{{forms::VK_F6}, {forms::VK_F5}, {forms::VK_F5, forms::VK_F6}};
  db::Database other("terminal2");
  other.setDatabaseName(file.path());
  other.open();
  for (const std::vector<forms::KeyCode>& keys : cases) {
    SCOPED_TRACE(keys.size() == 2 ? "F5, F6" : keys.front() == forms::VK_F5 ? "F5" : "F6");
    quote(kThree, {{kCimento, "1", "10"}});
    TFormvenda& w = totalled();
    conexao.IB_TVKTAB.commitRetaining();
    const PostingRequest r = totalledQuoteSoldAt("02-Caixa");
    ASSERT_EQ(postSale(other.defaultTransaction(), r).outcome, PostedSale::Outcome::Posted);
    // Counted after the other terminal's sale, as the number that the keys pressed here must not
    // change.
    const std::int64_t sold = count("select count(*) from itenspedido");

    for (forms::KeyCode key : keys) {
      // Expected anew for every key, so in the F5, F6 case the message has to come twice.
      dialogs.expectMessage("Este orçamento já foi confirmado ou excluído em outro terminal. Nada foi gravado.");
      EXPECT_TRUE(w.userKeyDown(key));
      dialogs.verifyAllConsumed();
    }
    w.close();
    EXPECT_FALSE(w.visible()) << "the window closes";
    conexao.IB_TVKTAB.commitRetaining();
    EXPECT_EQ(count("select count(*) from itenspedido"), sold) << "nothing written twice";
    EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 0) << "the header is not written back";
    exec("delete from itenspedido");
    exec("delete from contarec where orcamento=700");
    exec("delete from caixa");
    conexao.IB_TVKTAB.commitRetaining();
  }
}

// João owes 4.950,00 of a limit of 6.950,00; quotes of 1.650,00 confirmed at
// once on two terminals. Terminal 2's posting has passed its check and holds
// the client when this one checks: this one waits for it, reads the debt
// again and is refused. One sale; the client owes 6.600,00.
TEST_F(PostingTest, TwoSalesConfirmedAtOnceDoNotPassTheClientsLimitTogether) {
  exec("update clientes set credito=6950 where codigo=2");
  // Either sale alone fits: 4950 + 1650 = 6600, under 6950. Both together make 8250 and do not.
  exec("insert into contarec (codcli, valor, vencto, cartbanco, pedido) values (2, 4950, :d, 1, 9001)",
       {{"d", addDays(today(), 20)}});
  // Totals and instalments are written into the header because no window is opened here and F5
  // does not work them out.
  const std::string instalments =
      "total=1650, totalliq=1650, vc01=current_date+30, vc02=current_date+60, vc03=current_date+90, vl01=550, "
      "vl02=550, vl03=550";
  quote(kThree, {{kCimento, "165", "10"}}, instalments, 700);
  quote(kThree, {{kCimento, "165", "10"}}, instalments, 701);
  db::Database other("terminal2");
  other.setDatabaseName(file.path());
  other.open();
  db::Transaction& tr2 = other.defaultTransaction();
  const auto request = [&](std::int64_t code) {
    PostingRequest r;
    r.orcamento = code;
    r.saleDate = r.today = today();
    r.terminal = "01-Caixa";
    r.removeQuote = true;
    // With no F5 there is no stamp in the session, so it is read from the quote's lines and the
    // total of 1650.
    r.expected = readLinesStamp(conexao.IB_TVKTAB, code, dec("1650"));
    r.creditLimit = dec("6950");
    return r;
  };
  // Sets the column to its own value: nothing changes, but Firebird holds the row for this
  // transaction until it ends.
  db::execute(tr2, "update clientes set codigo=codigo where codigo=2");  // terminal 2 at its check
  bool secondRan = false;
  PostedSale second;
  RetryPolicy meanwhile;
  // Takes the place of the pause between attempts. The first posting meets the held client and
  // calls it, and the other sale runs and commits inside that call, so the order is fixed without
  // threads. The flag keeps a further pause from posting quote 701 again.
  meanwhile.sleep = [&](std::chrono::milliseconds) {
    if (secondRan) return;
    secondRan = true;
    second = postSale(tr2, request(701));  // terminal 2 goes on and commits
  };
  const PostedSale first = postSale(conexao.IB_TVKTAB, request(700), meanwhile);
  // If the first posting did not pause, the second sale still runs, so the checks below judge two
  // real outcomes.
  if (!secondRan) second = postSale(tr2, request(701));
  EXPECT_EQ(second.outcome, PostedSale::Outcome::Posted);
  EXPECT_EQ(first.outcome, PostedSale::Outcome::CreditExceeded);
  conexao.IB_TVKTAB.commitRetaining();
  EXPECT_EQ(text("select sum(valor) || '' from contarec where codcli=2"), "6600.00");
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 1) << "the refused quote stays";
}

// A posting meets another terminal's change of a product's stock after it
// drew its number. Run again once that terminal is done, the sale keeps the
// number; given up, the number stays taken without lines. No number goes
// missing without a trace.
TEST_F(PostingTest, ANumberDrawnBeforeARetryIsKeptOrLeftVisible) {
  struct Case {
    const char* name;
    bool releasedDuringThePause;
    PostedSale::Outcome outcome;
  } const cases[] = {
      {"run again", true, PostedSale::Outcome::Posted},
      {"given up", false, PostedSale::Outcome::InUse},
  };
  db::Database other("terminal2");
  other.setDatabaseName(file.path());
  other.open();
  db::Transaction& tr2 = other.defaultTransaction();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quote(kThree, {{kCimento, "1", "10"}});
    // Called for the stamp it leaves in the session, which totalledQuoteSoldAt() copies; the
    // window itself is not confirmed.
    totalled();
    conexao.IB_TVKTAB.commitRetaining();
    // A step of 0 reads the generator without drawing from it, so this is the number the posting
    // will get.
    const std::int64_t next = count("select gen_id(seqvenda, 0) + 1 from rdb$database");
    // Left uncommitted, so the posting draws its number and is then stopped at the product's row.
    db::execute(tr2, "update produtos set estoque=estoque where codigo=101");  // the other terminal's change
    PostingRequest r = totalledQuoteSoldAt("01-Caixa");
    RetryPolicy pause;
    pause.total = std::chrono::milliseconds(c.releasedDuringThePause ? 10000 : 30);
    // Returns without waiting. In the first case it commits the other terminal's change, which
    // frees the row for the next attempt; in the second the row stays held until the 30 ms allowed
    // are used up.
    pause.sleep = [&](std::chrono::milliseconds) {
      if (c.releasedDuringThePause) tr2.commit();
    };
    const PostedSale sale = postSale(conexao.IB_TVKTAB, r, pause);
    // In the given-up case the other terminal still holds the product and must let go before the
    // next steps.
    if (tr2.active()) tr2.rollback();
    EXPECT_EQ(sale.outcome, c.outcome);
    if (c.outcome == PostedSale::Outcome::Posted) {
      EXPECT_EQ(sale.pedido, next);
    }
    tr2.start();
    // Read from the other attachment in a new transaction, so the row has to be committed even
    // where the sale was given up.
    EXPECT_EQ(db::toInt64(db::selectValue(tr2, "select count(*) from seqvenda where codigo=:n", {{"n", next}})), 1)
        << "the number is there for every terminal";
    // Firebird does not take a generator back on rollback, so a second draw by the retry would
    // show here as next + 1.
    EXPECT_EQ(count("select gen_id(seqvenda, 0) from rdb$database"), next) << "one number drawn";
    tr2.commit();
    exec("delete from itenspedido");
    exec("delete from contarec where orcamento=700");
    // The given-up sale leaves its quote, which must go before the number 700 is written again.
    exec("delete from orcamento where codigo=700");
    exec("delete from itensorca where orcamento=700");
    conexao.IB_TVKTAB.commitRetaining();
  }
}

}  // namespace
}  // namespace lumenar::sales::test
