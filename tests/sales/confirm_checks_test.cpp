// The confirmation's checks (F6): every refusal with its message, the order
// left "Bloqueado" and nothing posted; what lets a refusal pass; the
// instalments' rounding, the questions and the seller's password.
#include "sales/confirm/confirm_checks.h"
#include "core/funcoes/password_box.h"
#include "core/security/password.h"
#include "platform/forms/application.h"
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;

// Works on order 700 from end to end: a test builds it with quote(), opens and totals it with
// totalled(), spoils or releases something, presses F6 with confirm(), then reads the database
// through refusedWith() or posted(). reset() must run between two rounds of a loop, because every
// round inserts the same order code again and the row counts below assume that nothing is left
// from the round before.
class ConfirmChecksTest : public ConfirmTest {
 protected:
  // One "caption/prompt" entry for each time the box opened. reset() does not empty it, so a test
  // looks at the last entry.
  std::vector<std::string> passwordCaptions;

  // The seller's password box: typed and confirmed, or cancelled.
  void typePassword(std::optional<std::string> typed) {
    // The box opens inside confirm(), so the handler has to be set before F6. It runs after
    // typePassword() has returned, which is why the text is captured by value.
    app.setModalHandler("PasswordInputBox", [this, typed](forms::Form& f) {
      auto& box = dynamic_cast<core::PasswordBox&>(f);
      passwordCaptions.push_back(box.caption() + "/" + box.prompt.caption());
      // An empty text is not a cancel: "" is typed and confirmed, only nullopt presses cancelar.
      if (typed) {
        ASSERT_TRUE(box.entry.userType(*typed));
      }
      ASSERT_TRUE((typed ? box.confirmar : box.cancelar).userClick());
    });
  }
  // Every refusal marks the order "Bloqueado" but the stale-totals notice,
  // which leaves it as it was (an approver's release stands).
  void refusedWith(const std::string& message) {
    // The message picks the expected mark and also labels a failure. quote() leaves LIBERADO null,
    // which shown() reads as "", so "" means that F6 wrote no mark.
    EXPECT_EQ(shown("LIBERADO", kQuote), message == kTotalsStale ? "" : "Bloqueado") << message;
    // Counts the whole table, which holds only because reset() empties it. contarec is counted by
    // order instead, since the fixture keeps an older title of client 7 there.
    EXPECT_EQ(count("select count(*) from itenspedido"), 0) << message;
    EXPECT_EQ(count("select count(*) from contarec where orcamento=700"), 0) << message;
    EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 1) << message;
  }
  // A posted sale leaves orcamento and has its lines in itenspedido. The exact 1 fits orders of a
  // single line only.
  void posted() {
    EXPECT_EQ(count("select count(*) from itenspedido where orcamento=700"), 1);
    EXPECT_EQ(count("select count(*) from orcamento where codigo=700"), 0);
  }
  // Puts back the order, what it posted and the three seller flags. Conditions, products, company,
  // switches and other user flags are not touched here, so a test that changes them has to undo
  // that itself.
  void reset() {
    // A refused order is still open in the window, a posted one may not be, so the window is
    // closed only if visible and before its rows are deleted.
    if (venda->visible()) venda->close();
    exec("delete from itensorca where orcamento=700");
    exec("delete from orcamento where codigo=700");
    exec("delete from itenspedido");
    exec("delete from contarec where orcamento=700");
    exec("update vendedor set o019=null, o044=null, o038=null where cod in (1, 2)");
    // Comes after the update, so that the user is loaded from the row with its flags already
    // cleared.
    funcoes->LoadUserByCode(kAna);
  }
};

TEST_F(ConfirmChecksTest, EachRefusalShowsItsMessageMarksTheOrderAndPostsNothing) {
  // Each row spoils one thing in an order that would otherwise pass. What the window must already
  // find when it opens and totals goes in set or beforeTotals; what must happen to finished totals
  // goes in afterTotals.
  struct Case {
    const char* message;
    std::vector<Line> lines;
    std::string set = {};                     // of the header, before the totals
    std::function<void()> beforeTotals = {};  // more of the fixture
    std::function<void(TFormvenda&)> afterTotals = {};
  };
  // 2 × 10.00 = 20.00, split by condition 21 into three instalments.
  const std::vector<Line> one{{kCimento, "2", "10"}};
  const std::vector<Line> withReturn{{kCimento, "2", "10"}, {kAreia, "1", "3", "D"}};
  const Case cases[] = {
      {"Confirme a escolha do cliente", one, "codcli=0"},
      // A negative line is no return, even where it leaves the total positive.
      {"Há itens com quantidade zero ou negativa. A quantidade deve ser maior que zero; para devolver, marque o "
       "item como devolução",
       {{kCimento, "-5", "10"}}, ""},
      {"Há itens com quantidade zero ou negativa. A quantidade deve ser maior que zero; para devolver, marque o "
       "item como devolução",
       {{kCimento, "2", "10"}, {kAreia, "-1", "3"}}, ""},
      {"Há itens com quantidade zero ou negativa. A quantidade deve ser maior que zero; para devolver, marque o "
       "item como devolução",
       {{kCimento, "2", "10"}, {kAreia, "0", "3"}}, ""},
      {"O total do pedido não pode ser negativo. Corrija os itens e tecle F5", one, "", nullptr,
       [this](TFormvenda&) {
         // The first instalment takes the whole -20 and the other two become 0, so the instalments
         // still add up to the total and their difference cannot be what is refused.
         for (const char* column : {"TOTAL", "TOTALLIQ", "VL01"}) typed(column).setAsDecimal(dec("-20"));
         for (const char* column : {"VL02", "VL03"}) typed(column).setAsDecimal(dec("0"));
       }},
      {"Condição de pagamento liberada para pedidos acima de R$ 100,00, ou solicite liberação do supervisor", one, "",
       [this] { exec("update condpagto set valormaximo=100 where codigo=21"); }},
      {"Vendedor não tem permissão pra fazer devolução", withReturn, ""},
      {"Orçamento com devolução, seu usuário exige autorização", withReturn, "vendedor=2",
       [this] {
         // Seller 2 may take returns, so the check on the seller passes and the refusal comes from
         // the flag of the logged-in user. In the row above, seller 1 lacks the permission
         // himself.
         exec("update vendedor set o019='S' where cod=2");
         setUserFlag("O019", "N");
       }},
      {"Usuário não autorizado a emitir mais cópias de orçamentos", one, "vo='O', fatura='Orçamento 01/03/2025'",
       [this] { setUserFlag("O046", "N"); }},
      {"Não foi definido número de parcelas nessa condição de pagamento", one, "",
       [this] { exec("update condpagto set parcelas=0 where codigo=21"); }},
      {"Condição de pagamento com mais de 25 parcelas", one, "",
       [this] { exec("update condpagto set parcelas=26 where codigo=21"); }},
      {"Defina em OBS o nome da de quem está retirando material", one, "",
       [this] { exec("update condpagto set bloqueado='E' where codigo=21"); }},
      {"Defina o tipo de Frete e Valor", one, "tipofrete=null", [this] { setSwitch("O079", "S"); }},
      {"Escolha o vendedor", one, "vendedor=0"},
      {"Diferença nas parcelas com o total R$5,00", one, "", nullptr,
       [this](TFormvenda&) { typed("VL02").setAsDecimal(headerField("VL02").asDecimal() + dec("5")); }},
      // F6 after a line changed without F5: the figures are stale, F5 mends them.
      {"Os itens ou o total do pedido mudaram depois do último total. Tecle F5 e confirme novamente.", one, "",
       nullptr,
       [](TFormvenda& w) {
         // The totals were made for a quantity of 2. The line is changed and left through
         // btvoltar, with no F5 after it. A failing ASSERT here leaves only this lambda; the loop
         // goes on with the case.
         ASSERT_TRUE(w.dbitensorca.userDblClickRow(0));
         ASSERT_TRUE(w.dbqtde.setFocus());
         ASSERT_TRUE(w.dbqtde.userType("5"));
         ASSERT_TRUE(w.btvoltar.userClick());
       }},
      {"Os itens ou o total do pedido mudaram depois do último total. Tecle F5 e confirme novamente.", one, "",
       nullptr, [this](TFormvenda&) { typed("TOTALLIQ").setAsDecimal(dec("0")); }},
      {"Escolha uma operação (Venda/Orçamento)", one, "vo='S'"},
      {"Confirme a empresa", one, "empresa=0"},
      {"Esta condição de pagto não está definido o Banco/Carteira", one, "",
       [this] { exec("update condpagto set banco=0 where codigo=21"); }},
      {"Excesso do limite de crédito. Venda exige autorização ! Orçamento 700", {{kCimento, "100", "10"}}, "codcli=7"},
      {"Cliente inadimplente. Venda exige autorização ! Orçamento 700", one, "codcli=7"},
      {"Confirme a Tabela de preços", one, "", nullptr, [](TFormvenda& w) { w.listatabela.setText(""); }},
      {"Há itens com qde fracionada diferente da configurada no cadastro do item.. Verifique os itens que estão em "
       "vermelho",
       {{kAreia, "1.255", "3", "V", "qt1=3"}},
       "",
       [this] { exec("update produtos set decimais=2 where codigo=102"); }},
      {"Existem itens no orçamento com margem inferior ao permitido. Venda exige autorização. Orçamento 700", one, "",
       [this] {
         // Cimento costs 8.00 and sells at 10.00, which is 25 % on the cost or 20 % on the price,
         // under the 50 asked for either way.
         exec("update produtos set margemmini=50 where codigo=101");
         setSwitch("O010", "S");
       }},
      {"Existem itens no orçamento com falta em estoque. Venda exige autorização. Orçamento 700",
       {{kCimento, "2", "10"}},
       "",
       [this] {
         exec("update produtos set ctr5='S' where codigo=101");
         setSwitch("O016", "S");
       }},
      {"Cliente negativado ! Operação não autorizada", one, "codcli=5"},
      {"Confirme o total do pedido", {{kCimento, "2", "0"}}, ""},
      {"Confirme o total do pedido, há itens definido como orçamento", one, "", nullptr,
       [this](TFormvenda&) { exec("update itensorca set vd='O' where orcamento=700"); }},
      {"Desconto acima do permitido. Confirme liberação para o orçamento 700",
       {{kCimento, "2", "8", "V", "unitario2=10"}},
       "",
       [this] { setSwitch("O010", "S"); }},
      {"Margem do pedido é inferior ao permitido, venda exige liberação", one, "",
       [this] {
         exec("update empresa set cancelaped=50 where codigo=1");
         // The update went past the open dataset, which has to be read again to show the new
         // value.
         conexao.empresa.reopen();
         setSwitch("O010", "S");
       }},
      {"Senha inválida", one, "",
       [this] {
         exec("update vendedor set o044='S' where cod=1");
         typePassword("qualquer");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    quote(kThree, c.lines, c.set);
    // Runs after quote() so that it can change the order's rows too, and before totalled(), which
    // opens the window on them.
    if (c.beforeTotals) c.beforeTotals();
    dialogs.setAcceptUnscriptedMessages(true);  // what the totals say is not looked at here
    TFormvenda& w = totalled();
    // Switched off before afterTotals and F6, so that from here on only the scripted refusal is
    // expected.
    dialogs.setAcceptUnscriptedMessages(false);
    if (c.afterTotals) c.afterTotals(w);
    dialogs.expectMessage(c.message);
    confirm(w);
    dialogs.verifyAllConsumed();
    refusedWith(c.message);
    EXPECT_TRUE(w.visible()) << "a refused order stays open";
    reset();
    // Undoes what the rows changed outside the order. Left at 26 instalments, for example, the
    // condition would bring its own refusal into the following cases.
    exec("update condpagto set valormaximo=0, parcelas=3, bloqueado='N', banco=1 where codigo=21");
    exec("update produtos set margemmini=0, ctr5=null, decimais=0");
    exec("update empresa set cancelaped=0 where codigo=1");
    conexao.empresa.reopen();
    for (const char* s : {"O010", "O016", "O079"}) setSwitch(s, "N");
    setUserFlag("O046", "S");
  }
}

TEST_F(ConfirmChecksTest, ReleasesConditionsAndQuotesLetTheirRowsPass) {
  // The credit rows sell 100 × 10.00 = 1000.00 to client 7, who already owes 300.00: 1300.00
  // against a credit of 1000.00. The overdue rows sell only 20.00, which stays within the credit,
  // so the title's due date alone decides.
  struct Case {
    const char* what;
    std::vector<Line> lines;
    std::string set;
    std::function<void()> before;
    std::function<void(TFormvenda&)> after;
    const char* refusal;  // nullptr: posted (or, for a quote, logged)
  } const cases[] = {
      {"a release passes the minimum value",
       {{kCimento, "2", "10"}},
       "liberado='Lib.: Ana 01-Vendas'",
       [this] { exec("update condpagto set valormaximo=100 where codigo=21"); },
       nullptr,
       nullptr},
      {"a release passes the overdue client",
       {{kCimento, "2", "10"}},
       "codcli=7, liberado='Lib.: Ana 01-Vendas'",
       nullptr,
       nullptr,
       nullptr},
      {"a condition 'L' passes the credit and the overdue client",
       {{kCimento, "100", "10"}},
       "codcli=7",
       [this] { exec("update condpagto set bloqueado='L' where codigo=21"); },
       nullptr,
       nullptr},
      {"'Bloqueado' does not pass the credit limit",
       {{kCimento, "100", "10"}},
       "codcli=7",
       nullptr,
       [this](TFormvenda&) { typed("LIBERADO").setAsString("Bloqueado"); },
       "Excesso do limite de crédito. Venda exige autorização ! Orçamento 700"},
      {"a title due yesterday is not overdue",
       {{kCimento, "2", "10"}},
       "codcli=7",
       [this] {
         // With the next row this fixes the limit: one day late still passes, two days late is
         // refused.
         exec("update contarec set vencto=:d where codcli=7", {{"d", addDays(today(), -1)}});
       },
       nullptr,
       nullptr},
      {"one due the day before is",
       {{kCimento, "2", "10"}},
       "codcli=7",
       [this] {
         exec("update contarec set vencto=:d where codcli=7", {{"d", addDays(today(), -2)}});
       },
       nullptr,
       "Cliente inadimplente. Venda exige autorização ! Orçamento 700"},
      {"overdue titles a cash desk received are paid, waiting for their portfolio",
       {{kCimento, "2", "10"}},
       "codcli=7",
       [this] { exec("update contarec set codcaixa=1 where codcli=7"); },
       nullptr,
       nullptr},
      {"a quote skips the credit checks when O075 is N",
       {{kCimento, "100", "10"}},
       "codcli=7, vo='O'",
       [this] { setSwitch("O075", "N"); },
       nullptr,
       nullptr},
      {"returns alone, with a total of 0",
       {{kAreia, "2", "0", "D"}},
       "",
       [this] { exec("update vendedor set o019='S' where cod=1"); },
       nullptr,
       nullptr},
      {"returns alone, worth their price: the client is owed the total",
       {{kAreia, "2", "3", "D"}},
       "",
       [this] { exec("update vendedor set o019='S' where cod=1"); },
       nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some rows move the due date, so every round starts again with the title ten days overdue.
    exec("update contarec set vencto=:d where codcli=7", {{"d", addDays(today(), -10)}});
    quote(kThree, c.lines, c.set);
    if (c.before) c.before();
    TFormvenda& w = totalled();
    if (c.after) c.after(w);
    if (c.refusal) dialogs.expectMessage(c.refusal);
    confirm(w);
    dialogs.verifyAllConsumed();
    // Read from the text of set, so a quote's row must spell it exactly vo='O'. A quote stays in
    // orcamento and gets its fatura text, where a sale moves to itenspedido.
    const bool quote = c.set.find("vo='O'") != std::string::npos;
    if (c.refusal)
      refusedWith(c.refusal);
    else if (quote)
      EXPECT_EQ(count("select count(*) from orcamento where codigo=700 and fatura starting with 'Orçamento '"), 1);
    else
      EXPECT_EQ(count("select count(*) from itenspedido where orcamento=700"), 1);
    reset();
    exec("update condpagto set valormaximo=0, bloqueado='N' where codigo=21");
    exec("update contarec set codcaixa=null where codcli=7");
    setSwitch("O075", "S");
  }
}

TEST_F(ConfirmChecksTest, InstalmentsACentShortAreRoundedIntoTheFirst) {
  quote(kThree, {{kCimento, "2", "10"}});
  TFormvenda& w = totalled();
  // Leaves the instalments at 19.99 against a total of 20.00. The cent returns to the first one,
  // 6.66 + 6.67 + 6.67 = 20.00, while the difference of 5.00 in the refusals above is not
  // absorbed.
  typed("VL01").setAsDecimal(headerField("VL01").asDecimal() - dec("0.01"));
  EXPECT_TRUE(w.btf6.userClick());
  EXPECT_EQ(text("select list(valor, ' ') from (select valor from contarec where orcamento=700 order by parcela)"),
            "6.66 6.67 6.67");
}

TEST_F(ConfirmChecksTest, TheQuestionsStopWithNothingMarked) {
  // With this flag F6 asks its two questions; the other tests script none.
  setUserFlag("O018", "S");
  struct Case {
    DialogResult confirmSale, definedStock;
  } const cases[] = {{DialogResult::No, DialogResult::No}, {DialogResult::Yes, DialogResult::No}};
  for (const Case& c : cases) {
    quote(kThree, {{kCimento, "2", "10"}});
    TFormvenda& w = totalled();
    dialogs.expectQuestion("Confirma Venda ?", c.confirmSale);
    // The second question is scripted only after a Yes, since a No to the first ends the
    // confirmation.
    if (c.confirmSale == DialogResult::Yes) dialogs.expectQuestion("Definiu o estoque ?", c.definedStock);
    confirm(w);
    dialogs.verifyAllConsumed();
    // Answering No is not a refusal, so the order does not become "Bloqueado" and can be confirmed
    // later.
    EXPECT_EQ(shown("LIBERADO", kQuote), "");
    EXPECT_EQ(count("select count(*) from itenspedido"), 0);
    reset();
  }
  quote(kThree, {{kCimento, "2", "10"}});
  TFormvenda& w = totalled();
  dialogs.expectQuestion("Confirma Venda ?", DialogResult::Yes)
      .expectQuestion("Definiu o estoque ?", DialogResult::Yes);
  confirm(w);
  posted();
}

TEST_F(ConfirmChecksTest, TheSellersPasswordIsCheckedAgainstHisHash) {
  // Set once for all rounds, because reset() leaves senha alone. It does clear o044, which is why
  // each round sets that again.
  exec("update vendedor set senha=:h where cod=1", {{"h", security::hashPassword("venda", 1000)}});
  struct Case {
    std::optional<std::string> typed;
    bool sold;
  } const cases[] = {{"venda", true}, {"errada", false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("cancelled"));
    exec("update vendedor set o044='S' where cod=1");
    quote(kThree, {{kCimento, "2", "10"}});
    TFormvenda& w = totalled();
    typePassword(c.typed);
    // Cancelling the box counts as a wrong password, with the same message and the same mark.
    if (!c.sold) dialogs.expectMessage("Senha inválida");
    confirm(w);
    dialogs.verifyAllConsumed();
    EXPECT_EQ(passwordCaptions.back(), "Senha do Vendedor Ana/Senha");
    if (c.sold)
      posted();
    else
      refusedWith("Senha inválida");
    reset();
  }
  // With no hash stored, an empty entry must not count as a match.
  exec("update vendedor set o044='S', senha=null where cod=1");
  quote(kThree, {{kCimento, "2", "10"}});
  TFormvenda& w = totalled();
  typePassword("");
  dialogs.expectMessage("Senha inválida");
  confirm(w);
  refusedWith("a seller without a password");
}

TEST(ConfirmRules, TheDiscountExcessLooksAtEveryPricedLine) {
  auto d = [](const char* t) { return *Decimal::parse(t); };
  // descmaximo is a percentage, and 0 means that no discount is allowed. A line holds its kind,
  // the price charged and the table price.
  struct Case {
    const char* what;
    const char *total, *totalliq;
    int descmaximo;
    std::vector<PricedLine> lines;
    bool excess;
  } const cases[] = {
      {"no maximum: any discount", "100", "99", 0, {}, true},
      {"no maximum, no discount", "100", "100", 0, {}, false},
      {"within 10 %", "100", "90", 10, {{"V", d("9.1"), d("10")}}, false},
      {"the order below the maximum", "100", "89.99", 10, {}, true},
      {"a line 11 % under its table price", "100", "100", 10, {{"V", d("10"), d("10")}, {"O", d("9"), d("10")}}, true},
      {"a line given away", "100", "100", 10, {{"V", d("0"), d("10")}}, true},
      {"a line of no price at all", "100", "100", 10, {{"V", d("0"), d("0")}}, false},
      {"a return at cost is no discount", "100", "100", 10, {{"D", d("1"), d("10")}}, false},
      {"a bonus line at 0", "100", "100", 10, {{"B", d("0"), d("10")}}, false},
      {"no total, no excess", "0", "-5", 0, {}, false},
  };
  // The order's discount is measured on its total: 90 of 100 is exactly 10 % and passes, 89.99
  // does not. A line's is measured on the price charged: 9 against 10 is 1 / 9 = 11.1 %, too much,
  // and 9.1 is 0.9 / 9.1 = 9.9 %, within the maximum. A price of 0 cannot be divided by, so it is
  // an excess whenever the table price is not 0 too. The "O" line shows that not only "V" lines
  // count.
  for (const Case& c : cases)
    EXPECT_EQ(discountExcess(d(c.total), d(c.totalliq), c.descmaximo, c.lines), c.excess) << c.what;

  // The first flag asks for the password on a sale, the second when goods are returned, even in a
  // quote. With neither set, a returned amount alone asks nothing.
  EXPECT_TRUE(passwordRequired("S", "", "V", Decimal()));
  EXPECT_FALSE(passwordRequired("S", "", "O", Decimal())) << "a quote asks no password";
  EXPECT_TRUE(passwordRequired("", "S", "O", d("1"))) << "returning goods does";
  EXPECT_FALSE(passwordRequired("", "", "V", d("1")));
}

}  // namespace
}  // namespace lumenar::sales::test
