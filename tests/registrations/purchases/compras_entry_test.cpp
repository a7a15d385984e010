// "Entrada" of the purchase window: the refusals in their order, each
// changing nothing; what an entry writes (purchase items, stock, payables,
// consumed lines); a failing product update undoing all of it; one purchase
// entered on two attachments giving one entry.
#include <fstream>
#include <functional>

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/scripted_dialogs.h"
#include "registrations/purchases/purchase_entry.h"
#include "tests/registrations/purchases/compras_fixture.h"
#include "tests/registrations/purchases/supplier_nfe_text.h"
#include "tests/support/reference_file.h"

namespace lumenar::registrations::test {
namespace {

constexpr const char* kRetry = "Problema com a gravação no contas a pagar, Tentar novamente ? ";
constexpr const char* kStockQuestion = "Cond. Pagto está configurada pra não movimentar estoque. Confirma ? ";
constexpr const char* kCompanyQuestion = "Há empresas diferentes defininas nos itens. Deseja rever a entrada ?";

// A test adds its lines, calls totalled() and then enter(). The order matters: an entry is refused
// if a line was keyed after the purchase was totalled.
class ComprasEntryTest : public ComprasTest {
 protected:
  void SetUp() override {
    ComprasTest::SetUp();
    // Apart from the name, the two conditions differ in movestoque: 1 lets an entry move stock, 2
    // brings the stock question.
    exec("insert into condpagto (codigo, nome, bloqueado, movestoque) values (1, 'Boleto', 'C', 'S')");
    exec("insert into condpagto (codigo, nome, bloqueado, movestoque) values (2, 'Consignado', 'C', 'N')");
    exec("delete from itensorca where codigo=9001");
    // Gives the header what an entry asks for, so that a refusal comes from what a test changes.
    // ICMS 12 and orcaipi 7 show up again on the first payable.
    setPurchase(
        "nf=555, emissao='2025-03-01', entrada='2025-03-02', grupo=1, conta=2, subgrupo=3, codpagto=1, "
        "obs='Nota 555', base=100, icms=12, pis=1, cofins=2, orcaipi=7");
  }

  // The purchase opened and totalled; n instalments 30 days apart (0: none).
  void totalled(int n) {
    // What the test has set up is committed before the window opens. The number of instalments is
    // typed with two digits, 3 as "03".
    conexao.IB_TVKTAB.commitRetaining();
    open();
    if (n > 0) {
      compras->vecalcula.setChecked(true);
      compras->veparcela.setText((n < 10 ? "0" : "") + std::to_string(n));
      compras->veintervalo.setText("30");
    }
    compras->BitBtn5Click();
  }
  void enter() { compras->canceClick(); }
  std::string entered(std::int64_t pedido) {
    return "Entrada da NF/Pedido 555 Lançamento " + std::to_string(pedido);
  }
  // A generator step of 0 reads the current value without using up a number. Read it just before
  // enter(): generators stand outside transactions, so an entry that is undone may still have used
  // a number.
  std::int64_t nextNumber() { return count("select gen_id(seqcompra, 0) + 1 from rdb$database"); }
  // Returned as text with the column's three decimal places, such as "12.000"; a null stock counts
  // as 0.
  std::string stock(std::int64_t product) {
    return text("select coalesce(estoque, 0) || '' from produtos where codigo=" + std::to_string(product));
  }
  // Another workstation's attachment to the same database.
  db::Transaction& attach(db::Database& other) {
    // Opens the same database file with a transaction of its own, so the two sides see each
    // other's work once it is committed and can hold rows against each other. The transaction
    // belongs to other, which must outlive the reference returned.
    other.setDatabaseName(file.path());
    other.open();
    return other.defaultTransaction();
  }
  // Counts entries, their items and payables in that order: "1 1 3" is one entry with one item and
  // three payables.
  std::string written() {
    return text(
        "select (select count(*) from seqcompra) || ' ' || (select count(*) from itenscompra) || ' ' || "
        "(select count(*) from contapag) from rdb$database");
  }
};

// A case spoils a purchase that is otherwise ready, tries the entry, checks that nothing moved and
// then mends it. Without the mending, a later case could stop at the earlier refusal.
TEST_F(ComprasEntryTest, EachRefusalInItsOrderChangesNothing) {
  addLine(7001, 202, "10", "10.00");
  // The line's 100.00 is split into 33.34, 33.33 and 33.33, with the odd cent on the first
  // instalment; the cases below build on these amounts.
  totalled(3);
  struct Case {
    const char* name;
    std::function<void()> change, undo;
    std::string message;
    const char* question = nullptr;  // a question answered No before the message
  };
  // Returns an action to be run later, hence the captures by value. It changes the header through
  // the window's own dataset, not by SQL.
  auto field = [this](const char* column, db::Value v) {
    return [this, column, v] {
      conexao.orcamento.edit();
      headerField(column).setValue(v);
    };
  };
  auto set = [&](std::vector<std::pair<const char*, db::Value>> values) {
    return [this, values] {
      conexao.orcamento.edit();
      for (const auto& [c, v] : values) headerField(c).setValue(v);
    };
  };
  // These due dates come from the totalling, so they are kept here to be put back exactly.
  const db::Value vc02 = headerField("VC02").value(), vc03 = headerField("VC03").value();
  // Amounts are chosen to reach the intended check. With VL03 at 33.32 the sum is 99.99, one cent
  // short of 100.00. The gap in the dates moves 33.33 from instalment 2 to 3, and 33.34 + 0 +
  // 66.66 is still 100.00, so the sum passes and the gap is what is refused. A line keyed after
  // the total is refused even though the header's total still reads 100.00. "No company" first
  // meets the company question, because header company 0 differs from the line's 1.
  Case cases[] = {
      {"no invoice", field("NF", std::int64_t{0}), field("NF", std::int64_t{555}), "Falta número de nota fiscal"},
      {"review of the companies", [this] { exec("update itensorca set empresa=2 where codigo=7001"); },
       [this] { exec("update itensorca set empresa=1 where codigo=7001"); },
       "Entrada cancelada. Reveja a empresa dos itens"},
      {"no issue date", field("EMISSAO", db::Value{}), field("EMISSAO", makeDate(2025, 3, 1)),
       "Falta data de emissão"},
      {"no entry date", field("ENTRADA", db::Value{}), field("ENTRADA", makeDate(2025, 3, 2)),
       "Falta data de entrada"},
      {"an entry date after today", field("ENTRADA", addDays(today(), 1)), field("ENTRADA", makeDate(2025, 3, 2)),
       "A data de entrada não pode ser posterior a hoje: informe o dia em que a mercadoria entrou."},
      {"no account group", field("SUBGRUPO", std::int64_t{0}), field("SUBGRUPO", std::int64_t{3}),
       "Falta grupo de contas"},
      {"a quote", field("VO", std::string("P")), field("VO", std::string("C")),
       "Está definido como Orçamento de Compra"},
      {"no condition", field("CODPAGTO", std::int64_t{0}), field("CODPAGTO", std::int64_t{1}),
       "Falta condição de pagamento"},
      {"a condition another workstation deleted", field("CODPAGTO", std::int64_t{77}), field("CODPAGTO", std::int64_t{1}),
       "A condição de pagamento 77 não existe mais (outro terminal a excluiu): escolha outra."},
      {"a negative quantity", [this] { exec("update itensorca set qtde=-10 where codigo=7001"); },
       [this] { exec("update itensorca set qtde=10 where codigo=7001"); },
       "Há itens com quantidade zero ou negativa: a quantidade deve ser maior que zero. Corrija-os antes da entrada."},
      {"never totalled", field("TOTAL", dec("0")), field("TOTAL", dec("100.00")), "Falta totalizar o pedido"},
      {"a line keyed after the total",
       [this] { addLine(7002, 203, "1", "1.00"); }, [this] { exec("delete from itensorca where codigo=7002"); },
       "Falta totalizar o pedido"},
      {"instalments a cent short", field("VL03", dec("33.32")), field("VL03", dec("33.33")),
       "Total das parcelas não confere Parcelas R$ 99,99 Pedido R$ 100,00 Diferença R$ -0,01"},
      {"a value without a due date", field("VC03", db::Value{}), field("VC03", vc03),
       "Há valor de parcela sem data de vencimento. Informe a data ou zere o valor antes da entrada."},
      {"a gap in the due dates", set({{"VC02", db::Value{}}, {"VL02", dec("0")}, {"VL03", dec("66.66")}}),
       set({{"VC02", vc02}, {"VL02", dec("33.33")}, {"VL03", dec("33.33")}}),
       "Os vencimentos das parcelas devem começar na parcela 1 e seguir sem intervalo. Nada foi gravado."},
      {"no supplier row", field("CODCLI", std::int64_t{99}), field("CODCLI", std::int64_t{1}), "Falta fornecedor"},
      {"no company", field("EMPRESA", std::int64_t{0}), field("EMPRESA", std::int64_t{1}), "Falta empresa",
       kCompanyQuestion},
      {"a condition that keeps stock, answered No", field("CODPAGTO", std::int64_t{2}),
       field("CODPAGTO", std::int64_t{1}), "", kStockQuestion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // Here Yes means going back to review, which ends the entry with a message. The cases that
    // fill question answer No, which goes on past the company question but stops at the stock
    // question.
    if (std::string(c.name) == "review of the companies")
      dialogs.expectQuestion(kCompanyQuestion, forms::DialogResult::Yes);
    if (c.question) dialogs.expectQuestion(c.question, forms::DialogResult::No);
    if (!c.message.empty()) dialogs.expectMessage(c.message);
    enter();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(written(), "0 0 0");
    EXPECT_EQ(stock(202), "0.000");
    EXPECT_EQ(count("select count(*) from itensorca where codigo=7001"), 1);
    EXPECT_TRUE(compras->visible());
    c.undo();
  }
  // Everything put back, the entry goes through.
  const std::int64_t number = nextNumber();
  dialogs.expectMessage(entered(number));
  enter();
  EXPECT_EQ(written(), "1 1 3");
}

// The payable total is 10 x 10.00 plus the marked line's 8.00 = 108.00, or three times 36.00. The
// suppressed line's 4.00 is left out, and so is its stock.
TEST_F(ComprasEntryTest, ThreeInstalmentsAMarkedLineAndASuppressedLine) {
  addLine(7001, 202, "10", "10.00");
  addLine(7002, 203, "4", "1.00", "0", "S");
  // Another document's line marked for this terminal, at the total its own document gave it.
  exec(
      "insert into itensorca (codigo, orcamento, produto, qtde, unitario, total, vd, obs, empresa) values "
      "(9001, 900, 202, 2, 4, 8, 'C', '01-Compras', 1)");
  totalled(3);
  const std::int64_t number = nextNumber();
  dialogs.expectMessage(entered(number));
  enter();
  EXPECT_FALSE(compras->visible());
  conexao.IB_TVKTAB.commitRetaining();
  EXPECT_EQ(count("select count(*) from seqcompra where codigo=" + std::to_string(number)), 1);
  // Both items carry the new entry number, invoice 555 and the entry date 2025-03-02, not the
  // issue date. The marked line keeps the price 4 and total 8 of its own document.
  EXPECT_EQ(text("select list(produto || ':' || qtde || ':' || unitario || ':' || total || ':' || vd || ree || ':' || "
                 "empresa || ':' || pedido || ':' || nota || ':' || fornecedor || ':' || comprador || ':' || "
                 "condpagto || ':' || datacompra, ' ') from (select * from itenscompra order by codigo)"),
            "202:10.000:10.0000:100.00:CR:1:" + std::to_string(number) +
                ":555:1:1:1:2025-03-02 202:2.000:4.0000:8.00:CR:1:" + std::to_string(number) +
                ":555:1:1:1:2025-03-02");
  EXPECT_EQ(stock(202), "12.000");
  EXPECT_EQ(stock(203), "0.000");
  // Nulls are shown as x, because joining a null would make the whole text null. The header's ICMS
  // and IPI land on instalment 1, and the other two have none.
  EXPECT_EQ(text("select list(parcela || ':' || valor || ':' || coalesce(icms || '', 'x') || ':' || coalesce(pagaripi || '', "
                 "'x') || ':' || nome || ':' || empresa || ':' || pedido || ':' || confirmaentrega, ' ') from "
                 "(select * from contapag order by parcela)"),
            "01/03:36.00:12.00:7.00:Distribuidora Sul:1:" + std::to_string(number) + ":S 02/03:36.00:x:x:" +
                "Distribuidora Sul:1:" + std::to_string(number) + ":S 03/03:36.00:x:x:Distribuidora Sul:1:" +
                std::to_string(number) + ":S");
  EXPECT_EQ(text("select list(codigo) from itensorca where orcamento=700 or codigo=9001"), "7002")
      << "the suppressed line waits; the marked line was consumed";
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 1) << "the header keeps its waiting line";
}

// Two packages at 30.00 are entered as 2 x 12 = 24 units at 30.00 / 12 = 2.5000, while the product
// keeps the purchase in packages: QTCOMPRADO 2 and VLCOMPRA 30.00.
TEST_F(ComprasEntryTest, PackagesAZeroInstalmentAndNoDatedInstalment) {
  setSwitch("O047", "S");
  addLine(7001, 201, "2", "30.00");
  totalled(2);
  conexao.orcamento.edit();
  // The whole 60.00 goes on instalment 1, so the sum still agrees. Instalment 2 keeps its due
  // date, and a dated instalment of zero is still written as a payable.
  headerField("VL01").setAsDecimal(dec("60.00"));
  headerField("VL02").setAsDecimal(dec("0"));
  const std::int64_t number = nextNumber();
  dialogs.expectMessage(entered(number));
  enter();
  EXPECT_EQ(text("select qtde || ' ' || unitario || ' ' || vd from itenscompra"), "24.000 2.5000 C");
  EXPECT_EQ(text("select estoque || ' ' || qtcomprado || ' ' || vlcompra || ' ' || dtcomra from produtos where "
                 "codigo=201"),
            "24.000 2.000 30.00 2025-03-02");
  EXPECT_EQ(text("select list(parcela || ':' || valor, ' ') from (select * from contapag order by parcela)"),
            "01/02:60.00 02/02:0.00");
  EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 0) << "nothing left: the header goes";
}

// A supplier's NF-e read by "Imp.XML" and entered: its 2 packages of 12
// become 24 units once, whether the purchase counts packages (O047 "S": the
// entry converts) or units (the import converts). Its key is then entered:
// the same file imported into another purchase is refused naming the entry;
// a purchase that read it before the entry is refused at its own entry; one
// open purchase holds a key at a time. The stock equals 24 throughout.
TEST_F(ComprasEntryTest, ASupplierNFeIsEnteredOnceAndItsPackagesConvertedOnce) {
  exec("insert into fornecedor (codigo, nome, cnpj) values (7, 'Fornecedor Norte', '12.345.678/0001-95')");
  exec("update empresa set cnpj='98.765.432/0001-10' where codigo=1");
  const std::string key = supplier_nfe::kKey;
  const std::filesystem::path xml =
      lumenar::test::scratchFile("compras-entrada-" + std::to_string(::getpid()) + ".xml");
  // The unnamed stream is closed at the end of this statement, so the file is complete before it
  // is imported.
  std::ofstream(xml, std::ios::binary) << supplier_nfe::nfe({{"1", "7890000000011", "2", "60.00"}});
  const auto importInto = [&](std::int64_t purchase, const std::string& refusal = {}) {
    conexao.IB_TVKTAB.commitRetaining();
    open(purchase);
    dialogs.expectOpenFile(xml.string());
    if (!refusal.empty()) dialogs.expectMessage(refusal);
    compras->btimpxmlClick();
    conexao.IB_TVKTAB.commitRetaining();
  };
  // "Total" with one instalment, then "Entrada".
  const auto enterPurchase = [&](std::int64_t purchase, const std::string& message) {
    conexao.IB_TVKTAB.commitRetaining();
    open(purchase);
    compras->vecalcula.setChecked(true);
    compras->veparcela.setText("01");
    compras->veintervalo.setText("30");
    compras->BitBtn5Click();
    dialogs.expectMessage(message);
    enter();
    if (compras->visible()) compras->close();
  };
  const auto newPurchase = [&](std::int64_t code) {
    exec(
        "insert into orcamento (codigo, tipo, vo, rcp, vendedor, empresa, emissao, entrada, grupo, conta, subgrupo, "
        "codpagto) values (:c, 'C', 'C', 'R', 1, 1, '2025-03-01', '2025-03-02', 1, 2, 3, 1)",
        {{"c", code}});
  };
  const std::string refused = "NF-e não importada: a NF-e de chave " + key;
  // With O047 "N" the import turns 2 packages into 24 units at 60.00 / 12 = 5.0000; with "S" it
  // keeps 2 at 60.0000. Both must end as 24 units of stock.
  struct Case {
    const char* o047;
    const char* imported;  // the purchase line the import writes
  } const cases[] = {{"N", "24.000 5.0000"}, {"S", "2.000 60.0000"}};
  std::int64_t purchase = 710;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O047 ") + c.o047);
    setSwitch("O047", c.o047);
    // The previous case's entry goes whole: the document may be entered again.
    exec("delete from docentrada");
    // What the previous case left must go: a key still held by an open purchase would refuse the
    // import, and leftover stock or items would spoil the comparisons with 24.
    exec("delete from itenscompra");
    exec("delete from contapag where pedido is not null and orcamento is not null");
    exec("update orcamento set chavenfe=null");
    exec("update produtos set estoque=0 where codigo=201");
    const std::int64_t first = ++purchase, second = ++purchase, third = ++purchase;
    for (std::int64_t p : {first, second, third}) newPurchase(p);
    importInto(first);
    EXPECT_EQ(text("select qtde || ' ' || unitario from itensorca where orcamento=:o", {{"o", first}}), c.imported);
    EXPECT_EQ(text("select codcli || ' ' || nf || ' ' || chavenfe from orcamento where codigo=:o", {{"o", first}}),
              "7 1234 " + key);
    // The first purchase is still open and holds the key, so the refusal names that purchase;
    // after the entry the refusal names the entry number instead.
    importInto(third, refused + " já está na compra " + std::to_string(first) + ". Nada foi gravado.");
    EXPECT_EQ(count("select count(*) from itensorca where orcamento=" + std::to_string(third)), 0);

    const std::int64_t number = nextNumber();
    enterPurchase(first, "Entrada da NF/Pedido 1234 Lançamento " + std::to_string(number));
    EXPECT_EQ(text("select qtde || '' from itenscompra where pedido=:p", {{"p", number}}), "24.000");
    EXPECT_EQ(stock(201), "24.000") << "converted once";

    importInto(second, refused + " já foi lançada (Lançamento " + std::to_string(number) + "). Nada foi gravado.");
    EXPECT_EQ(text("select coalesce(codcli, 0) || ' ' || coalesce(chavenfe, '-') from orcamento where codigo=:o",
                   {{"o", second}}),
              "0 -");
    EXPECT_EQ(count("select count(*) from itensorca where orcamento=" + std::to_string(second)), 0);

    // The third read the file at the same moment on another terminal, before the entry.
    exec("update orcamento set nf=1234, codcli=7, chavenfe=:k where codigo=:o", {{"k", key}, {"o", third}});
    // Key and line are written straight to the tables, since the import would now refuse the file.
    // What must stop this purchase is the check made at the entry itself.
    exec(
        "insert into itensorca (orcamento, produto, qtde, unitario, total, vd, empresa) values (:o, 201, 24, 5, 120, "
        "'C', 1)",
        {{"o", third}});
    enterPurchase(third, "Entrada não feita: a NF-e de chave " + key + " já foi lançada (Lançamento " +
                             std::to_string(number) + ").");
    EXPECT_EQ(count("select count(*) from itenscompra where orcamento=" + std::to_string(third)), 0);
    EXPECT_EQ(stock(201), "24.000") << "entered once";
  }
}

TEST_F(ComprasEntryTest, NoDatedInstalmentMovesStockWithoutPayables) {
  addLine(7001, 202, "3", "10.00");
  totalled(0);
  conexao.orcamento.edit();
  // With no instalment dated, a value alone is accepted and gives no payable. The refusal for a
  // value without a due date, tested above, comes when other instalments do have dates.
  headerField("VL01").setAsDecimal(dec("30.00"));  // a value, undated
  dialogs.expectMessage(entered(nextNumber()));
  enter();
  EXPECT_EQ(stock(202), "3.000");
  EXPECT_EQ(written(), "1 1 0");
}

// No to the company question goes on with the entry, and Yes to the stock question accepts that
// nothing moves. The item keeps its company 2 and is written with VD "M", not "C", while the
// payable goes to the header's company 1.
TEST_F(ComprasEntryTest, AConditionThatKeepsStockAndAnItemOfTheOtherCompany) {
  addLine(7001, 202, "3", "10.00", "0", "C", 2);
  setPurchase("codpagto=2");
  totalled(1);
  dialogs.expectQuestion(kCompanyQuestion, forms::DialogResult::No);
  dialogs.expectQuestion(kStockQuestion, forms::DialogResult::Yes);
  dialogs.expectMessage(entered(nextNumber()));
  enter();
  EXPECT_EQ(text("select vd || ' ' || empresa from itenscompra"), "M 2");
  EXPECT_EQ(stock(202), "0.000");
  EXPECT_EQ(text("select empresa || ' ' || condpagto from contapag"), "1 2");
}

TEST_F(ComprasEntryTest, AFailingProductUpdateUndoesTheWholeEntry) {
  exec("create exception e_produto 'produto recusado'");
  // Fails on product 203 alone, so product 202 of the same purchase could be updated without
  // error: its stock must still read 0.000 afterwards.
  exec("create trigger t_produto for produtos before update as begin if (new.codigo = 203) then exception "
       "e_produto; end");
  // Firebird puts a new trigger into force at commit, so it is committed before the entry is
  // tried.
  conexao.IB_TVKTAB.commitRetaining();
  addLine(7001, 202, "1", "10.00");
  addLine(7002, 203, "1", "10.00");
  totalled(2);
  dialogs.expectError();
  dialogs.expectQuestion(kRetry, forms::DialogResult::No);
  enter();
  dialogs.verifyAllConsumed();
  EXPECT_TRUE(compras->visible());
  EXPECT_EQ(written(), "0 0 0");
  EXPECT_EQ(stock(202), "0.000");
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=700"), 2);

  db::Database other("outro");
  // A second attachment sees committed work alone, so it shows that nothing was half committed: no
  // items, no payables, both lines waiting.
  db::Transaction& tr = attach(other);
  EXPECT_EQ(db::toText(db::selectValue(tr, "select (select count(*) from itenscompra) || ' ' || (select count(*) "
                                           "from contapag) || ' ' || (select count(*) from itensorca where "
                                           "orcamento=700) from rdb$database")),
            "0 0 2");
  tr.commit();

  exec("drop trigger t_produto");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage(entered(nextNumber()));
  enter();
  EXPECT_EQ(written(), "1 2 2");
}

TEST_F(ComprasEntryTest, AProductHeldByAnotherTerminalAsksToTryAgainAndWritesNothing) {
  addLine(7001, 202, "1", "10.00");
  totalled(1);
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other("terminal2");
  db::Transaction& tr2 = attach(other);
  // Left uncommitted, this update holds the row of product 202, whose stock the entry has to
  // change.
  db::execute(tr2, "update produtos set nome='Porca sextavada' where codigo=202");
  dialogs.expectQuestion(kRetry, forms::DialogResult::No);  // after about 2 s of retries
  enter();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(written(), "0 0 0");
  EXPECT_TRUE(compras->visible());
  tr2.rollback();
  dialogs.expectMessage(entered(nextNumber()));
  enter();
  EXPECT_EQ(written(), "1 1 1");
}

TEST_F(ComprasEntryTest, APurchaseEnteredOnAnotherTerminalIsNotEnteredAgain) {
  addLine(7001, 202, "1", "10.00");
  totalled(1);
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other("terminal2");
  db::Transaction& tr2 = attach(other);
  PurchaseEntryRequest r;
  r.orcamento = kPurchase;
  r.terminal = "02-Outro";
  r.expectedLines = regs.purchases.totalledLines;
  r.supplierName = "Distribuidora Sul";
  EXPECT_EQ(enterPurchase(tr2, r).outcome, PurchaseEntry::Outcome::Entered);
  // From this commit on the purchase is consumed while the window still shows it; the window's own
  // attempt must find that out when it enters.
  tr2.commit();
  dialogs.expectMessage("Este orçamento já foi confirmado ou excluído em outro terminal. Nada foi gravado.");
  enter();
  conexao.IB_TVKTAB.commitRetaining();
  // One entry and a stock of 1.000, not 2.000, show that the second attempt added nothing.
  EXPECT_EQ(written(), "1 1 1");
  EXPECT_EQ(stock(202), "1.000");
}

}  // namespace
}  // namespace lumenar::registrations::test
