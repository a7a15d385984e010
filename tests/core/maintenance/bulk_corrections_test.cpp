// The hub's bulk corrections of registrations, reached through their menu
// entries: each changes exactly the rows it names and says so; typed values
// are parsed before any statement, a cancelled box writes nothing, and a
// statement that fails leaves nothing of the utility behind.
#include <functional>
#include <string>
#include <vector>

#include "core/funcoes/stock_balance_preview.h"
#include "core/maintenance/install.h"
#include "platform/db/database.h"
#include "tests/core/maintenance/hub_utility_fixture.h"

namespace lumenar::core {
namespace {

using forms::DialogResult;

// Seeds a few products, customers, payment terms and purchase, order and payable lines in which
// nulls, blanks and zeros sit beside filled values, so that one column read shows both what a
// correction changed and what it left alone. A test queues the dialogs it expects, then choose()
// opens the hub, clicks the entry and closes the hub, and column() or text() reads the outcome.
// The queueing has to come first, because the boxes appear while the utility runs. Rows carry over
// between the cases of one test, so the order of cases matters where two of them touch the same
// column.
class BulkCorrectionsTest : public test::HubUtilityTest {
 protected:
  void SetUp() override {
    HubUtilityTest::SetUp();
    // A product's tributo is built from the digits before the dash: '0' of row 501 and '60' of row
    // 502 give '060'. Row 503 is in capitals while the customers write 'Campinas' and 'campinas',
    // which puts the reuse of rows in any letter case to the test.
    exec("insert into cancelamotivo (codigo, tipo, nome) values (501, 'Sto', '0 - Nacional')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (502, 'Stt', '60 - Cobrado anteriormente')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (503, 'Set', 'CAMPINAS')");
    // Product 1 is mostly null, blank or zero, product 2 is mostly filled, and product 3 leaves
    // most columns out, so they stay null. The codsto 999 of product 2 matches no reason seeded
    // here, which makes its origin unresolvable, while product 3 lacks codstt.
    const char* products[] = {
        "insert into produtos (codigo, nome, codipi, icmsnf, icmsnff, icmscupom, icmssat, tributo, fornecedor, "
        "precomedio, codsto, codstt, ctr7, decimaisv1, unidade, qtembala) "
        "values (1, 'Tinta', null, 18, 0, 7, 0, '60 ', null, 5, 501, 502, null, 0, '', 0)",
        "insert into produtos (codigo, nome, codipi, icmsnf, icmsnff, icmscupom, icmssat, tributo, fornecedor, "
        "precomedio, codsto, codstt, ctr7, decimaisv1, unidade, qtembala) "
        "values (2, 'Rolo', '50', 12, 0, 12, 0, null, 3, 2, 999, 502, 'S', 3, 'UN', 6)",
        "insert into produtos (codigo, nome, codipi, tributo, codsto, codstt) values (3, 'Lixa', ' ', '00 ', 501, "
        "null)"};
    for (const char* p : products) exec(p);
    // The four customers cover the bloqueio values N, null, A and R, and the cities cover two
    // spellings of one name, a second name and a city of blanks.
    exec(
        "insert into clientes (codigo, nome, cidade, estado, bloqueio, rg, inadi) "
        "values (1, 'Ana', 'Campinas', 'sp', 'N', '', '')");
    exec(
        "insert into clientes (codigo, nome, cidade, estado, bloqueio, rg) values (2, 'Beto', 'campinas', 'SP', null, "
        "'12')");
    exec("insert into clientes (codigo, nome, cidade, estado, bloqueio) values (3, 'Caio', 'Santos', null, 'A')");
    exec("insert into clientes (codigo, nome, cidade, estado, bloqueio) values (4, 'Davi', '  ', 'MG', 'R')");
    exec("insert into condpagto (codigo, nome, geracontabil, oppag01) values (1, 'Vista', null, null)");
    exec("insert into condpagto (codigo, nome, geracontabil, oppag01) values (2, '30 dias', 'N', 'S')");
    // The vd values P, V and C let the activation be seen on two lines that change and one that is
    // already C; empresa covers null, filled and zero for the line defaults.
    exec("insert into itenscompra (codigo, vd, empresa) values (1, 'P', null)");
    exec("insert into itenscompra (codigo, vd, empresa) values (2, 'V', 2)");
    exec("insert into itenscompra (codigo, vd, empresa) values (3, 'C', 0)");
    exec(
        "insert into contapag (codigo, grupocta, ctagrupo, subctagpo, condpagto, confirmaentrega) values (1, 1, 1, 1, "
        "1, 'N')");
    exec(
        "insert into contapag (codigo, grupocta, ctagrupo, subctagpo, condpagto, confirmaentrega) values (2, 1, 1, 1, "
        "1, null)");
    exec("insert into itenspedido (codigo, vd, empresa) values (1, 'O', 0)");
    exec("insert into itenspedido (codigo, vd, empresa) values (2, 'V', 2)");
    // The rows must be committed before a utility runs: a rollback could otherwise take them
    // along, and a second connection would not see them.
    conexao.IB_TVKTAB.commitRetaining();
  }

  // One column of every row, in key order, joined by "|".
  std::string column(const std::string& table, const std::string& col) {
    // list() skips nulls, so coalesce puts '-' in their place; without it the values would shift
    // and no longer line up with the keys.
    return text("select list(coalesce(cast(" + col + " as varchar(40)), '-'), '|') from (select " + col + " from " +
                table + " order by codigo)");
  }
};

// All cases run on one database in the order listed. The three blocking cases build on each other:
// Cancel leaves N|-|A|R, Yes turns all but the N into R, and No then turns those R into A.
// Customer 1 with N is passed over both times.
TEST_F(BulkCorrectionsTest, EachUtilityChangesItsRowsAndSaysSo) {
  struct Case {
    const char* entry;
    std::function<void()> script;
    std::vector<std::pair<std::string, std::string>> expected;  // {table.column, values in key order}
  } const cases[] = {
      {"Ativarcompraspendentes1", [] {}, {{"itenscompra.vd", "C|C|C"}, {"contapag.confirmaentrega", "S|S"}}},
      {"Comissoporvendas1",
       [this] { dialogs.expectMessage("ICMS Alterada"); },
       {{"produtos.icmsnff", "18.00|12.00|-"}}},
      {"Acertode1", [this] { dialogs.expectMessage("ICMS Alterada"); }, {{"produtos.icmssat", "7.00|12.00|-"}}},
      {"AcertarcampoCodigoIPIemprodutos1",
       [this] { dialogs.expectMessage("Campo Codigo IPI acertado"); },
       {{"produtos.codipi", "53|50|53"}}},
      {"Acewr1",
       [this] {
         dialogs.expectMessage("Inserido fornecedores nos itens. Confirme se há fornecedor número 1 cadastrado");
       },
       {{"produtos.fornecedor", "1|3|1"}}},
      {"ZerarcampodedeImpostosnocadastrodosprodutos1",
       [this] { dialogs.expectMessage("% de Impostos zerado"); },
       {{"produtos.precomedio", "0.00|0.00|0.00"}}},
      {"Bloqueartodososclientespravenda1",
       [this] {
         // Only this case pins the wording of the question; the two after it pass nullopt and look
         // at the answer's effect.
         dialogs.expectQuestion("Bloquear=Sim   -  Desbloquear=Não  -  Nenhuma Ação=Cancelar", DialogResult::Cancel);
       },
       {{"clientes.bloqueio", "N|-|A|R"}}},
      {"Bloqueartodososclientespravenda1",
       [this] {
         dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectMessage("Todos os clientes estão bloqueados !!");
       },
       {{"clientes.bloqueio", "N|R|R|R"}}},
      {"Bloqueartodososclientespravenda1",
       [this] { dialogs.expectQuestion(std::nullopt, DialogResult::No).expectMessage("Finalizado !!"); },
       {{"clientes.bloqueio", "N|A|A|A"}}},
      {"AcertodaSTnocadastrodosprodutos1",
       [this] {
         // Products 2 and 3 are the two counted: the first has an origin code without a row, the
         // second no codstt. Their tributo stays null and '00 ', while product 1 goes from '60 '
         // to '060'.
         dialogs.expectMessage(
             "ST Ajustado !! 2 produto(s) sem origem ou tributação cadastrada mantiveram a situação tributária.");
       },
       {{"produtos.tributo", "060|-|00 "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    c.script();
    choose(c.entry);
    for (const auto& [where, values] : c.expected) {
      const auto dot = where.find('.');
      EXPECT_EQ(column(where.substr(0, dot), where.substr(dot + 1)), values) << where;
    }
    // A queued dialog that never came up would otherwise go unnoticed, and would be met by the
    // next case.
    EXPECT_EQ(dialogs.pending(), 0u);
  }
}

// Pending purchases activated bring their goods in: the stored stock moves
// as the recount counts the lines, so the two stay equal.
TEST_F(BulkCorrectionsTest, ActivatedPurchasesMoveTheStockAsTheRecountCounts) {
  exec("update itenscompra set produto=1, qtde=12, datacompra=current_date where codigo in (1, 2)");
  exec("update itenscompra set produto=2, qtde=5, datacompra=current_date where codigo=3");
  exec("update produtos set estoque=case codigo when 2 then 5 else 0 end");
  conexao.IB_TVKTAB.commitRetaining();
  choose("Ativarcompraspendentes1");
  // Product 1 gets 0 + 12 + 12 = 24. Product 2 stays at 5, as a line that is already C must not be
  // added again.
  EXPECT_EQ(column("produtos", "estoque"), "24.000|5.000|0.000");
  EXPECT_TRUE(stockDrifts(conexao.IB_TVKTAB, addDays(today(), 1)).empty());
  // By now all three lines are C, so a repeat that added them again would show up as 48 for
  // product 1.
  choose("Ativarcompraspendentes1");
  EXPECT_EQ(column("produtos", "estoque"), "24.000|5.000|0.000") << "a second run finds nothing pending";
}

// The database is kept from case to case: the six cases that are refused or broken off come first
// and must leave both prices null, and the last one still expects the 12345.6700 stored by the
// case before it. A refused table number ends the utility before the second box, so those cases
// queue one answer only.
TEST_F(BulkCorrectionsTest, PriceLevelIsParsedCheckedAndStoredExactly) {
  struct Case {
    const char* user43;
    std::vector<std::string> answers;  // typed texts; "\x18" cancels that box
    const char* message;               // null: none
    const char* valor1;
    const char* valor3;
  } const cases[] = {
      {"0", {"\x18"}, nullptr, "-", "-"},
      {"0", {"7"}, "Não existe a tabela de preço 7: escolha de 1 a 6", "-", "-"},
      {"0", {"x"}, "'x' não é um número de tabela válido", "-", "-"},
      {"0", {"0"}, nullptr, "-", "-"},
      {"0", {"1", "\x18"}, nullptr, "-", "-"},
      {"0", {"1", "12,3x"}, "'12,3x' não é um valor válido", "-", "-"},
      // The product window's price right (O043 "3": no prices) is not this utility's.
      {"3", {"1", "12345,67"}, "Tabela 1 Alterada", "12345.6700", "-"},
      {"2", {"3", "0.125"}, "Tabela 3 Alterada", "12345.6700", "0.12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.answers));
    exec("update vendedor set o043=:v where cod=1", {{"v", std::string(c.user43)}});
    // The user is loaded again after the update so that the run works with the changed o043.
    funcoes->LoadUserByCode(test::kAdmin);
    // Answers are queued in the order the boxes appear: the table number first, then the price.
    for (const std::string& a : c.answers) a == "\x18" ? dialogs.expectInputCancel() : dialogs.expectInput(a);
    if (c.message) dialogs.expectMessage(c.message);
    choose("Zerartabeladepreo1");
    // With distinct, a single value in the list means that all three products hold it; a product
    // left out would add a second one. Comma and point both work as decimal sign, and 0.125 ends
    // up as 0.12 in valor3, which shows two decimals where valor1 shows four.
    EXPECT_EQ(text("select list(distinct coalesce(cast(valor1 as varchar(30)), '-')) from produtos"), c.valor1);
    EXPECT_EQ(text("select list(distinct coalesce(cast(valor3 as varchar(30)), '-')) from produtos"), c.valor3);
    EXPECT_EQ(dialogs.pending(), 0u);
  }
}

TEST_F(BulkCorrectionsTest, LineDefaultsTwiceChangeNothingMoreAndKeepSetConditions) {
  // The second pass expects the very same values, so a default that builds on the old value, such
  // as the leading zero of tributo, must not be applied twice.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    dialogs.expectMessage("Empresa definida nos itens");
    choose("InserirEmpresanositens1");
    // Null and 0 both count as no company and become 1; the 2 is kept.
    EXPECT_EQ(column("itenscompra", "empresa"), "1|2|1");
    EXPECT_EQ(column("itenspedido", "empresa") + " " + column("itenspedido", "vd"), "1|2 V|V");
    // Each condition that is null gets its own default, S for geracontabil and N for oppag01,
    // while the N and S already set on the second row survive.
    EXPECT_EQ(column("condpagto", "geracontabil") + " " + column("condpagto", "oppag01"), "S|N N|S");
    // '60 ' is trimmed and gets a leading zero, '00 ' becomes '000' in the same way, and null
    // becomes '000' as well.
    EXPECT_EQ(column("produtos", "tributo"), "060|000|000");
    EXPECT_EQ(column("produtos", "decimaisv1") + " " + column("produtos", "unidade") + " " +
                  column("produtos", "qtembala") + " " + column("produtos", "ctr7"),
              "2|3|2 PC|UN|PC 1.000|6.000|1.000 N|S|N");
    // Blank and null are filled alike, but what is there is not tidied: 'sp' keeps its small
    // letters.
    EXPECT_EQ(column("clientes", "estado") + " " + column("clientes", "rg") + " " + column("clientes", "inadi"),
              "sp|SP|SP|MG ISENTO|12|ISENTO|ISENTO S|S|S|S");
  }
}

TEST_F(BulkCorrectionsTest, RegionsAndCitiesReuseRowsInAnyCaseAndSkipEmptyCities) {
  dialogs.expectMessage("Regiões criadas");
  choose("CriarRegies1");
  // Customers 1 and 2 share row 503 despite their spelling, and the blank city of customer 4
  // leaves setorend null. The code of the new Santos row is not fixed by the test, so it is looked
  // up.
  EXPECT_EQ(column("clientes", "setorend"),
            "503|503|" + text("select codigo from cancelamotivo where tipo='Set' and nome='Santos'") + "|-");
  EXPECT_EQ(text("select count(*) from cancelamotivo where tipo='Set'"), "2");

  // An existing city row in mixed case must be reused as it is, whereas Campinas has no 'Cid' row
  // yet and is created in capitals.
  exec("insert into cancelamotivo (codigo, tipo, nome) values (504, 'Cid', 'Santos')");
  dialogs.expectMessage("Cidades cadastradas");
  choose("Criarcadastrodecidades1");
  EXPECT_EQ(text("select list(nome, '|') from (select nome from cancelamotivo where tipo='Cid' order by nome)"),
            "CAMPINAS|Santos");
  // 'sp' and 'SP' make one state row. The MG of customer 4 gives none, as that customer's city is
  // blank.
  EXPECT_EQ(text("select list(nome, '|') from (select nome from cancelamotivo where tipo='Est' order by nome)"), "SP");
  // The customers' own city text is put in capitals too, although the reused row still reads
  // 'Santos'; the blanks stay blanks.
  EXPECT_EQ(column("clientes", "cidade"), "CAMPINAS|CAMPINAS|SANTOS|  ");
}

TEST_F(BulkCorrectionsTest, AFailingStatementLeavesNothingOfTheUtility) {
  // Statement 2 of "Inserir Empresa nos itens" meets a constraint after statement 1 ran.
  exec("alter table itenspedido add constraint ck_vd_test check (empresa <> 1)");
  // The new constraint takes effect with the commit. The order lines hold 0 and 2, so it can be
  // added, and it is broken only when the utility turns the 0 into 1.
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectError();
  choose("InserirEmpresanositens1");
  EXPECT_EQ(column("itenscompra", "empresa"), "-|2|0");
  // A second connection sees committed data only, so it shows that the first statement's change
  // was not committed, beyond being gone from the utility's own transaction. Null reads as -1
  // there.
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  EXPECT_EQ(db::toText(db::selectValue(other.defaultTransaction(),
                                       "select list(coalesce(empresa, -1), '|') from itenscompra")),
            "-1|2|0");
}

TEST_F(BulkCorrectionsTest, LoopsShowTheHubsProgressWhileTheyRun) {
  int shownWithBar = 0;
  dialogs.expectMessage("Regiões criadas");
  use<TFormtabela>(*hub, [&](TFormtabela& h) {
    EXPECT_EQ(h.lpro1.caption(), "Progresso dos processos");
    // The bar is driven by hand here, because its state halfway through a utility cannot be looked
    // at from outside the click.
    maintenance::Progress bar(h.pro1, h.lpro1);
    bar.start(3);
    // 9 is beyond the 3 given to start(), and the position is expected to stop at 3.
    bar.at(9);
    shownWithBar = h.pro1.visible() && h.lpro1.visible() && h.pro1.position() == 3;
    bar.finish();
    // After a real utility has run its loop, the bar must be hidden again.
    ASSERT_TRUE(h.entry("CriarRegies1")->userClick());
    EXPECT_FALSE(h.pro1.visible());
    ASSERT_TRUE(h.entry("Sair1")->userClick());
  });
  EXPECT_TRUE(shownWithBar);
}

}  // namespace
}  // namespace lumenar::core
