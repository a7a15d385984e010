// What a sale's NF-e or coupon holds, on a fresh database: which sale an
// NF-e waiting for the state holds (by the key its titles carry, not by the
// marks of the terminal that issued it), which deletions it and a standing
// NF-e refuse, which marks a terminal's release spares, and which numbers a
// typed field may not replace.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "finance/titles/fiscal_hold.h"
#include "finance/titles/fiscal_numbers.h"
#include "platform/base/modulo11.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/support/test_db.h"

namespace lumenar::finance {
namespace {

// A key of company 1's NF-e number n: 43 digits and their check digit.
std::string keyOf(std::int64_t n) {
  std::string number = std::to_string(n);
  const std::string body =
      "3526032481635900010855001" + std::string(9 - number.size(), '0') + number + "100000001";
  return body + std::to_string(modulo11Digit(body, 9));
}

enum class Fate { Waiting, Authorised, AuthorisedNotWrittenBack, Denied, Cancelled };

class FiscalHoldTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database database{"fiscalhold"};
  db::Transaction* tr = nullptr;

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    tr = &database.defaultTransaction();
  }
  void exec(const std::string& sql, const db::NamedValues& p = {}) { db::execute(*tr, sql, p); }
  std::string text(const std::string& sql, const db::NamedValues& p = {}) {
    return db::toText(db::selectValue(*tr, sql, p));
  }
  std::int64_t title(std::int64_t pedido, const std::string& set = "") {
    const std::int64_t code = db::toInt64(db::executeReturning(
        *tr, "insert into contarec (valor,pedido) values (10,:p) returning codigo", {{"p", pedido}}));
    if (!set.empty()) exec("update contarec set " + set + " where codigo=:c", {{"c", code}});
    return code;
  }
  std::int64_t line(std::int64_t pedido, const std::string& set = "") {
    const std::int64_t code = db::toInt64(db::executeReturning(
        *tr, "insert into itenspedido (pedido,produto,qtde,total) values (:p,1,1,10) returning codigo", {{"p", pedido}}));
    if (!set.empty()) exec("update itenspedido set " + set + " where codigo=:c", {{"c", code}});
    return code;
  }
  // Invoice n issued by 01-Vendas, its key on the titles given; written back
  // (its number on them) unless it waits.
  std::string invoice(std::int64_t n, Fate fate, std::initializer_list<std::int64_t> titles) {
    const std::string key = keyOf(n);
    const char* protocolo = fate == Fate::Waiting      ? ""
                            : fate == Fate::Denied     ? "DENEGADA 135260000000777"
                                                       : "135260000000777";
    exec("insert into notas (empresa,nota,chave,protocolo,seleciona,cancelada,emissao) values "
         "(1,:n,:k,:p,'01-Vendas',:c,current_date)",
         {{"n", n}, {"k", key}, {"p", std::string(protocolo)},
          {"c", fate == Fate::Cancelled ? db::Value{std::string("S")} : db::Value{}}});
    const bool written = fate != Fate::Waiting && fate != Fate::AuthorisedNotWrittenBack;
    for (std::int64_t t : titles)
      exec("update contarec set chavenfe=:k, nota=:n where codigo=:c",
           {{"k", key}, {"n", written ? db::Value{n} : db::Value{}}, {"c", t}});
    return key;
  }
};

// One row per fate of the sale's NF-e: whether deleting the sale, a title of
// it or a line (each asks the same) is refused, and by which words.
TEST_F(FiscalHoldTest, ASaleWhoseNfeWaitsOrStandsIsNotDeleted) {
  const struct {
    Fate fate;
    const char* says;  // "" when the deletion may go on
  } cases[] = {{Fate::Waiting, "aguarda a resposta da SEFAZ"},
               {Fate::Authorised, "tem a NF-e autorizada da nota 8"},
               {Fate::Denied, ""},
               {Fate::Cancelled, ""}};
  std::int64_t n = 6;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fate));
    const std::int64_t pedido = 100 + n;
    const std::int64_t first = title(pedido), second = title(pedido);
    invoice(++n, c.fate, {first});
    const OrderTitle ofTitle{second, pedido}, ofLine{0, pedido};
    for (const OrderTitle& t : {ofTitle, ofLine}) {
      const std::string refused = fiscalDeletionRefusal(*tr, {&t, 1});
      if (*c.says)
        EXPECT_NE(refused.find(c.says), std::string::npos) << refused;
      else
        EXPECT_EQ(refused, "");
    }
    exec("delete from notas");
  }
}

// The desk marks nothing else while its own NF-e waits, whatever became of
// its marks; every other road holds only the waiting sale.
TEST_F(FiscalHoldTest, AWaitingNfeHoldsItsSaleOnEveryTerminalAndTheDeskOfItsOwn) {
  const std::int64_t sold = title(50, "selecionai=1"), other = title(51), lone = title(0);
  const std::string key = invoice(9, Fate::Waiting, {sold});
  const OrderTitle ofSale{0, 50}, ofOther{other, 51}, ofLone{lone, 0};
  for (const char* terminal : {"01-Vendas", "02-Caixa"}) {
    SCOPED_TRACE(terminal);
    const std::string why = fiscalHoldRefusal(*tr, terminal, {&ofSale, 1});
    EXPECT_NE(why.find("A nota 9 (chave " + key + ") do pedido 50, emitida no terminal 01-Vendas, aguarda"),
              std::string::npos)
        << why;
    EXPECT_EQ(why.find("neste terminal"), std::string::npos) << why;
    EXPECT_EQ(fiscalHoldRefusal(*tr, terminal, {&ofOther, 1}), "");
    EXPECT_EQ(fiscalHoldRefusal(*tr, terminal, {&ofLone, 1}), "") << "a title of no sale";
    EXPECT_EQ(fiscalHoldRefusal(*tr, terminal, {&ofOther, 1}, FiscalDocument::Coupon), "");
  }
  // The issuing terminal's desk, before and after its marks were released.
  for (int release = 0; release < 2; ++release) {
    if (release) releaseTerminalMarks(*tr, 1);
    const std::string desk = fiscalHoldRefusal(*tr, "01-Vendas", {&ofOther, 1}, FiscalDocument::DeskInvoice);
    EXPECT_NE(desk.find("neste terminal"), std::string::npos) << desk;
    EXPECT_EQ(fiscalHoldRefusal(*tr, "02-Caixa", {&ofOther, 1}, FiscalDocument::DeskInvoice), "");
    const std::optional<PendingNfe> p = awaitingState(*tr, "01-Vendas");
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(p->awaitingWriteBack) << "its number is not on the sale";
  }
}

// An NF-e the state authorised (its protocol stored) whose number the
// write-back never put on its sale (the key on the titles, NOTA empty) still
// holds the sale as one waiting, since only "Pendentes" finishes it: one row
// per road, each failing when the hold takes such an NF-e for written back.
TEST_F(FiscalHoldTest, AnAuthorisedNfeNotWrittenBackHoldsItsSaleAsAWaitingOne) {
  const std::int64_t sold = title(60, "selecionai=1");
  const std::int64_t soldLine = line(60, "selecionai=1");
  const std::string key = invoice(11, Fate::AuthorisedNotWrittenBack, {sold});
  const OrderTitle sale{0, 60};
  const std::string waiting = "A nota 11 (chave " + key + ") do pedido 60, emitida no terminal 01-Vendas, aguarda";
  const struct {
    const char* road;
    std::function<std::string()> told;
    std::string says;
  } roads[] = {
      {"another terminal's mark or document", [&] { return fiscalHoldRefusal(*tr, "02-Caixa", {&sale, 1}); }, waiting},
      {"a coupon", [&] { return fiscalHoldRefusal(*tr, "02-Caixa", {&sale, 1}, FiscalDocument::Coupon); }, waiting},
      {"the issuing desk's next draft",
       [&] { return fiscalHoldRefusal(*tr, "01-Vendas", {}, FiscalDocument::DeskInvoice); },
       "e o seu número ainda não foi gravado no pedido"},
      {"a deletion", [&] { return fiscalDeletionRefusal(*tr, {&sale, 1}); }, waiting},
      {"Baixar, which releases the terminal's marks",
       [&] {
         releaseTerminalMarks(*tr, 1);
         return "line " + text("select coalesce(selecionai,0) from itenspedido where codigo=:c", {{"c", soldLine}}) +
                ", title " + text("select coalesce(selecionai,0) from contarec where codigo=:c", {{"c", sold}});
       },
       "line 1, title 0"},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    const std::string told = r.told();
    EXPECT_NE(told.find(r.says), std::string::npos) << told;
  }
}

// Lone titles of orders 0 and 1 are no sale together: one's waiting NF-e
// holds it alone.
TEST_F(FiscalHoldTest, LoneTitlesOfOrdersZeroAndOneAreEachTheirOwn) {
  for (const std::int64_t pedido : {0, 1}) {
    SCOPED_TRACE(pedido);
    const std::int64_t held = title(pedido), free = title(pedido);
    invoice(20 + pedido, Fate::Waiting, {held});
    const OrderTitle a{held, pedido}, b{free, pedido};
    EXPECT_NE(fiscalHoldRefusal(*tr, "02-Caixa", {&a, 1}), "");
    EXPECT_EQ(fiscalHoldRefusal(*tr, "02-Caixa", {&b, 1}), "");
    EXPECT_NE(fiscalDeletionRefusal(*tr, {&a, 1}), "");
    EXPECT_EQ(fiscalDeletionRefusal(*tr, {&b, 1}), "");
  }
}

// A denied NF-e is no document of its sale: the sale takes its coupon. An
// authorised one refuses it.
TEST_F(FiscalHoldTest, ASaleWhoseNfeWasDeniedStillTakesItsCoupon) {
  const struct {
    Fate fate;
    bool refused;
  } cases[] = {{Fate::Denied, false}, {Fate::Authorised, true}};
  std::int64_t pedido = 60;
  for (const auto& c : cases) {
    const std::int64_t t = title(++pedido);
    invoice(pedido, c.fate, {t});
    const OrderTitle ofSale{t, pedido};
    const std::string refused = fiscalHoldRefusal(*tr, "02-Caixa", {&ofSale, 1}, FiscalDocument::Coupon);
    EXPECT_EQ(!refused.empty(), c.refused) << refused;
  }
}

// A sale whose NF-e stands on one title takes no second NF-e on another of
// its titles (marked beside another sale's); one whose NF-e was denied or
// cancelled does.
TEST_F(FiscalHoldTest, ASaleWithAStandingNfeTakesNoSecondOne) {
  const struct {
    Fate fate;
    bool refused;
  } cases[] = {{Fate::Authorised, true}, {Fate::Denied, false}, {Fate::Cancelled, false}};
  std::int64_t pedido = 70;
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fate));
    const std::int64_t covered = title(++pedido), other = title(pedido);
    invoice(pedido, c.fate, {covered});
    const OrderTitle marked{other, pedido};
    const std::string refused = standingInvoiceRefusal(*tr, {&marked, 1});
    EXPECT_EQ(!refused.empty(), c.refused) << refused;
    if (c.refused) EXPECT_NE(refused.find("uma venda tem uma só NF-e"), std::string::npos) << refused;
  }
}

// The settling roads release a terminal's marks: every title's, and every
// line's but those of a sale whose NF-e is not written back yet.
TEST_F(FiscalHoldTest, ReleasingATerminalsMarksSparesTheLinesOfAWaitingSale) {
  const std::int64_t sold = title(70, "selecionai=1"), paid = title(71, "selecionai=1"), lone = title(0, "selecionai=1");
  const std::int64_t soldLine = line(70, "selecionai=1"), paidLine = line(71, "selecionai=1"),
                     otherTerminal = line(72, "selecionai=2");
  invoice(30, Fate::Waiting, {sold});
  releaseTerminalMarks(*tr, 1);
  EXPECT_EQ(text("select count(*) from contarec where selecionai is not null"), "0");
  EXPECT_EQ(text("select selecionai from itenspedido where codigo=:c", {{"c", soldLine}}), "1");
  EXPECT_EQ(text("select coalesce(selecionai,0) from itenspedido where codigo=:c", {{"c", paidLine}}), "0");
  EXPECT_EQ(text("select selecionai from itenspedido where codigo=:c", {{"c", otherTerminal}}), "2");
  // "Titles" alone leaves the lines.
  exec("update contarec set selecionai=1 where codigo in (:a,:b)", {{"a", paid}, {"b", lone}});
  exec("update itenspedido set selecionai=1 where codigo=:c", {{"c", paidLine}});
  releaseTerminalMarks(*tr, 1, ReleasedMarks::Titles);
  EXPECT_EQ(text("select count(*) from contarec where selecionai is not null"), "0");
  EXPECT_EQ(text("select selecionai from itenspedido where codigo=:c", {{"c", paidLine}}), "1");
}

// A coupon the device authorised, or an issued NF-e's number and key, stay
// on the title: the desk's typed coupon and the edit pages' fields are
// refused; a typed coupon without a device's key, or a cancelled NF-e's
// title, may change.
TEST_F(FiscalHoldTest, AnAuthorisedNumberIsNeverTypedOverNorCleared) {
  const std::int64_t couponed = title(80, "cupom=964271, chavesat='CFe35260324816359000108590000000010000012345678'");
  const std::int64_t typed = title(81, "cupom=5");
  const std::int64_t invoiced = title(82), cancelled = title(83);
  invoice(40, Fate::Authorised, {invoiced});
  invoice(41, Fate::Cancelled, {cancelled});
  EXPECT_NE(couponChangeRefusal(*tr, 80, couponed).find("cupom 964271 autorizado pelo S@T"), std::string::npos);
  EXPECT_EQ(couponChangeRefusal(*tr, 81, typed), "");
  EXPECT_EQ(couponChangeRefusal(*tr, 0, invoiced), "");

  db::DataSet t(*tr, "contarec", "CONTAREC", "CODIGO");
  t.setSql("select * from contarec where codigo=:vcod");
  guardFiscalNumbers(t);
  const struct {
    std::int64_t title;
    const char* column;
    db::Value value;
    bool refused;
  } cases[] = {
      {couponed, "CUPOM", db::Value{std::int64_t{0}}, true},
      {couponed, "CUPOM", db::Value{std::int64_t{291986}}, true},
      {couponed, "CHAVESAT", db::Value{}, true},
      {couponed, "OBS", db::Value{std::string("visto")}, false},
      {typed, "CUPOM", db::Value{std::int64_t{0}}, false},
      {invoiced, "NOTA", db::Value{std::int64_t{0}}, true},
      {invoiced, "NOTA", db::Value{std::int64_t{41}}, true},
      {invoiced, "CHAVENFE", db::Value{}, true},
      // The invoice's sale keeps its titles' values; what else is typed posts.
      {invoiced, "VALOR", db::Value{std::int64_t{12}}, true},
      {invoiced, "OBS", db::Value{std::string("visto")}, false},
      {couponed, "VALOR", db::Value{std::int64_t{12}}, true},
      {cancelled, "NOTA", db::Value{std::int64_t{0}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.title) + " " + c.column);
    t.close();
    t.setParam("vcod", c.title);
    t.open();
    const std::string before = text(std::string("select coalesce(") + c.column + ",'') from contarec where codigo=:c",
                                    {{"c", c.title}});
    t.edit();
    t.fieldByName(c.column).setValue(c.value);
    if (c.refused) {
      EXPECT_THROW(t.post(), std::runtime_error);
      EXPECT_NO_THROW(t.post()) << "the numbers put back, the record posts";
      EXPECT_EQ(text(std::string("select coalesce(") + c.column + ",'') from contarec where codigo=:c", {{"c", c.title}}),
                before);
    } else {
      EXPECT_NO_THROW(t.post());
    }
  }
}

// The invoice register's record of an issued NF-e keeps its number, key,
// status and protocol; a cancelled one's, or a record without a key, may be
// typed over.
TEST_F(FiscalHoldTest, AnIssuedNfesRecordKeepsItsNumberAndKey) {
  invoice(50, Fate::Authorised, {});
  invoice(51, Fate::Cancelled, {});
  exec("insert into notas (empresa,nota) values (1,52)");
  db::DataSet n(*tr, "nota", "NOTAS", "CODIGO");
  n.setSql("select * from notas where nota=:n");
  guardInvoiceNumbers(n);
  const struct {
    std::int64_t nota;
    const char* column;
    db::Value value;
    bool refused;
  } cases[] = {{50, "NOTA", db::Value{std::int64_t{60}}, true},
               {50, "CHAVE", db::Value{std::string()}, true},
               {50, "CANCELADA", db::Value{std::string("S")}, true},
               {50, "PROTOCOLO", db::Value{std::string("135260000000999")}, true},
               {50, "PROTOCOLO", db::Value{}, true},
               {50, "NOME", db::Value{std::string("Outro")}, false},
               {51, "NOTA", db::Value{std::int64_t{61}}, false},
               {52, "NOTA", db::Value{std::int64_t{62}}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nota) + " " + c.column);
    n.close();
    n.setParam("n", c.nota);
    n.open();
    ASSERT_FALSE(n.isEmpty());
    const std::string key = text("select coalesce(chave,'') from notas where nota=:n", {{"n", c.nota}});
    const std::string stored = text(
        "select coalesce(cancelada,'') || '|' || coalesce(protocolo,'') from notas where nota=:n", {{"n", c.nota}});
    n.edit();
    n.fieldByName(c.column).setValue(c.value);
    if (c.refused) {
      EXPECT_THROW(n.post(), std::runtime_error);
      EXPECT_NO_THROW(n.post());
      EXPECT_EQ(text("select coalesce(chave,'') from notas where nota=:n", {{"n", c.nota}}), key);
      EXPECT_EQ(text("select coalesce(cancelada,'') || '|' || coalesce(protocolo,'') from notas where nota=:n",
                     {{"n", c.nota}}),
                stored);
    } else {
      EXPECT_NO_THROW(n.post());
    }
  }
}

}  // namespace
}  // namespace lumenar::finance
