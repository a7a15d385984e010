// The sale-lines page and the renegotiation as the receivables window drives
// them: rights, the pick of the new product, the seller box, refusals that
// change nothing, and the hooks to other windows.
#include "core/staff/print_requests.h"
#include "platform/base/modulo11.h"
#include "platform/db/statement.h"
#include "sales/print_requests.h"
#include "tests/finance/receivables/ctarec_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

class CtarecItemsTest : public CtarecTest {
 protected:
  // The window on the lines of sale 1203 (title 57 current).
  TFormctarec& onLines(std::int64_t user = 1) {
    TFormctarec& f = open(user);
    listAll();
    go(57);
    EXPECT_TRUE(f.framereceber.userSelectPage(TFormctarec::kItens));
    return f;
  }
  void grant(std::int64_t user, const char* flags) {
    exec(std::string("update vendedor set ") + flags + " where cod=:c", {{"c", user}});
  }
};

TEST_F(CtarecItemsTest, RightsOfThePageHoldForItsButtons) {
  struct Case {
    const char* flags;
    bool swap, split, remove;
  } cases[] = {{"o029='N', o068='N', o067='N'", false, false, false},
               {"o029='S', o068='N', o067='N'", true, false, false},
               {"o029='S', o068='S', o067='N'", true, true, false},
               {"o029='S', o068='S', o067='S'", true, true, true},
               {"o029='N', o068='S', o067='S'", false, false, false}};
  for (const Case& c : cases) {
    grant(3, c.flags);
    TFormctarec& f = onLines(3);
    EXPECT_EQ(f.bt5.enabled(), c.swap) << c.flags;
    EXPECT_EQ(f.bt7.enabled(), c.swap) << c.flags;
    EXPECT_EQ(f.bt10.enabled(), c.swap) << c.flags;
    EXPECT_EQ(f.bt1.enabled(), c.split) << c.flags;
    EXPECT_EQ(f.bt3.enabled(), c.split) << c.flags;
    EXPECT_EQ(f.btnexc.enabled(), c.remove) << c.flags;
    f.close();
  }
}

TEST_F(CtarecItemsTest, SwapTakesTheProductFromThePickOnly) {
  grant(1, "o029='S', o068='S'");
  TFormctarec& f = onLines();
  const std::int64_t line = f.qitens.fieldByName("CODIGO").asInt64();
  const std::string before = text("select produto from itenspedido where codigo=:c", {{"c", line}});
  f.bt5.userClick();
  ASSERT_TRUE(f.pnpro.visible());
  dialogs.expectMessage("Escolha o novo item");
  f.BitBtn19.userClick();

  session.products.pickProduct = [](const core::Session::ProductWindow::Pick&) {
    return std::optional<core::Session::ProductWindow::Picked>({501, "Produto 501"});
  };
  f.lnovoitem.userClick();
  EXPECT_EQ(f.Edit3.text(), "0000501-Produto 501");
  dialogs.expectQuestion("Confirma a troca do item escolhido ?", DialogResult::No).expectMessage("item não será trocado");
  f.BitBtn19.userClick();
  EXPECT_EQ(text("select produto from itenspedido where codigo=:c", {{"c", line}}), before);
  dialogs.expectQuestion("Confirma a troca do item escolhido ?", DialogResult::Yes);
  f.BitBtn19.userClick();
  EXPECT_EQ(text("select produto from itenspedido where codigo=:c", {{"c", line}}), "501");
  EXPECT_FALSE(f.funcitens.visible());
}

TEST_F(CtarecItemsTest, SplitThroughTheBoxAndItsRefusal) {
  grant(1, "o029='S', o068='S'");
  exec("update itenspedido set qtde=10, devolucao=0 where pedido=1203");
  TFormctarec& f = onLines();
  f.bt1.userClick();
  f.Edit1.setText("4");
  f.Edit2.setText("5");
  dialogs.expectMessage("Quantidade não corresponde com o item escolhido ou já foi conferido");
  f.BitBtn19.userClick();
  f.Edit2.setText("6");
  dialogs.expectQuestion("Confirma a divisão do item escolhido ?", DialogResult::Yes);
  f.BitBtn19.userClick();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), 3);
  EXPECT_EQ(f.qitens.recordCount(), 3);
}

// A sale's fiscal document says its lines: "Troca" and "Divisão" refuse
// them while an NF-e of the sale stands or awaits the state, or the SAT's
// coupon stands or the device has the sale, as "Excluir" does; nothing is
// swapped, split, recounted or added. A sale whose document was cancelled
// swaps again, and the title the swap adds carries the sale's fiscal columns
// as its other titles do.
TEST_F(CtarecItemsTest, SwapAndSplitKeepTheLinesOfASaleWhoseDocumentStands) {
  grant(1, "o029='S', o068='S'");
  exec("update itenspedido set qtde=10, devolucao=0 where pedido=1203");
  exec("update contarec set baixa='2024-06-01' where pedido=1203");
  const std::string body = "3526032481635900010855001000000077100000001";
  const std::string key = body + std::to_string(modulo11Digit(body, 9));
  const std::string cfe = "35260324816359000108590000012300001212345670";
  const std::string ofTheNfe = "O pedido 1203 tem a NF-e autorizada da nota 77 (chave " + key + ")";
  const std::string lines =
      ": os seus itens são os que o documento diz, e nenhum é trocado ou dividido até o cancelamento do documento.";
  const struct {
    const char* document;
    std::vector<const char*> set;
    std::string message;
  } cases[] = {
      {"NF-e 77 authorised",
       {"update notas set protocolo='135240000000077' where codigo=900",
        "update contarec set nota=77, chavenfe=:k, tpambnota='1' where pedido=1203"},
       ofTheNfe + lines},
      {"NF-e 77 awaiting the state",
       {"update notas set protocolo=null where codigo=900",
        "update contarec set nota=77, chavenfe=:k, tpambnota='1' where pedido=1203"},
       "A nota 77 (chave " + key + ") do pedido 1203 aguarda a resposta da SEFAZ: consulte-a na tela da NF-e, página "
       "\"Pendentes\", antes de emitir outro documento fiscal desta venda, selecioná-la ou excluí-la."},
      {"CF-e 12 authorised", {"update contarec set cupom=12, chavesat=:c where pedido=1203"},
       "O pedido 1203 tem o cupom 12" + lines},
  };
  exec("insert into notas (codigo, empresa, nota, chave, tpamb, emissao) values (900, 1, 77, :k, '1', '2024-05-02')",
       {{"k", key}});
  session.products.pickProduct = [](const core::Session::ProductWindow::Pick&) {
    return std::optional<core::Session::ProductWindow::Picked>({501, "Produto 501"});
  };
  const std::string sale = "select list(produto || ':' || qtde, ',') from (select produto, qtde from itenspedido "
                           "where pedido=1203 order by codigo)";
  const std::string before = text(sale);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    exec("update contarec set nota=0, chavenfe=null, tpambnota=null, cupom=0, chavesat=null where pedido=1203");
    for (const char* statement : c.set) {
      const std::string sql = statement;
      db::NamedValues params;
      if (sql.find(":k") != std::string::npos) params.emplace_back("k", key);
      if (sql.find(":c") != std::string::npos) params.emplace_back("c", cfe);
      exec(sql, params);
    }
    TFormctarec& f = onLines();
    f.bt5.userClick();  // "Troca"
    f.lnovoitem.userClick();
    dialogs.expectMessage(c.message);
    f.BitBtn19.userClick();
    f.bt1.userClick();  // "Dividir"
    f.Edit1.setText("4");
    f.Edit2.setText("6");
    dialogs.expectMessage(c.message);
    f.BitBtn19.userClick();
    f.close();
    EXPECT_EQ(text(sale), before);
    EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3) << "no title joins the sale";
  }
  // The coupon cancelled (its key stays on the titles): the swap goes, and
  // its new title is of the same document as the sale's others.
  exec("update contarec set cupom=0 where pedido=1203");
  TFormctarec& f = onLines();
  f.bt5.userClick();
  f.lnovoitem.userClick();
  dialogs.expectQuestion("Confirma a troca do item escolhido ?", DialogResult::Yes);
  f.BitBtn19.userClick();
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 4);
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203 and chavesat=:c and coalesce(cupom, 0)=0",
                  {{"c", cfe}}),
            4);
}

TEST_F(CtarecItemsTest, SellerBoxNeedsItsRight) {
  grant(1, "o029='S', o003='N'");
  TFormctarec& f = onLines();
  dialogs.expectMessage("Acesso não permitido");
  ASSERT_TRUE(f.dbitens.userDblClickRow(0));
  EXPECT_FALSE(f.vnvend.visible());
  grant(1, "o003='S'");
  funcoes->LoadUserByCode(1);
  ASSERT_TRUE(f.dbitens.userDblClickRow(0));
  ASSERT_TRUE(f.vnvend.visible());
  const std::int64_t line = f.qitens.fieldByName("CODIGO").asInt64();
  f.vnvendn.setKeyValue(std::int64_t{2});
  dialogs.expectQuestion("Deseja alterar todo o pedido ?", DialogResult::No)
      .expectMessage("Vendedor alterado com sucesso");
  f.BitBtn16.userClick();
  EXPECT_EQ(text("select vendedor from itenspedido where codigo=:c", {{"c", line}}), "2");
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and vendedor=1"), 1);
  EXPECT_FALSE(f.vnvend.visible());
}

// A line whose commission was paid keeps the seller the pay-off paid: "Alterar"
// refuses it, for the line and for a whole sale that has it, and changes
// nothing; a line not paid changes.
TEST_F(CtarecItemsTest, ALinesPaidCommissionKeepsItsSeller) {
  grant(1, "o029='S', o003='S'");
  const std::int64_t paid =
      db::toInt64(value("select min(codigo) from itenspedido where pedido=1203"));
  exec("update itenspedido set comissaostatus='Q' where codigo=:c", {{"c", paid}});
  const struct {
    const char* which;
    bool paidLine, whole;
    std::string message;
    const char* sellers;  // the sale's lines' sellers after, in their order
  } cases[] = {
      {"the paid line", true, false, "A comissão deste item já foi quitada ao vendedor: o vendedor não é alterado.",
       "1,1"},
      {"the whole sale", false, true,
       "A comissão de itens deste pedido já foi quitada ao vendedor: o vendedor não é alterado.", "1,1"},
      {"the other line", false, false, "Vendedor alterado com sucesso", "1,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    TFormctarec& f = onLines();
    const std::int64_t other = db::toInt64(value("select max(codigo) from itenspedido where pedido=1203"));
    f.qitens.locate("CODIGO", db::Value{c.paidLine ? paid : other});
    ASSERT_TRUE(f.dbitens.userDblClickRow(f.qitens.recNo() - 1));
    f.vnvendn.setKeyValue(std::int64_t{2});
    dialogs.expectQuestion("Deseja alterar todo o pedido ?", c.whole ? DialogResult::Yes : DialogResult::No)
        .expectMessage(c.message);
    f.BitBtn16.userClick();
    f.close();
    EXPECT_EQ(text("select list(vendedor, ',') from (select vendedor from itenspedido where pedido=1203 order by "
                   "codigo)"),
              c.sellers);
  }
}

TEST_F(CtarecItemsTest, DeletingALineWhileASettledTitleIsCurrentChangesNothing) {
  grant(1, "o029='S', o067='S'");
  exec("update contarec set baixa='2024-06-01' where codigo=57");
  TFormctarec& f = onLines();
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes)
      .expectMessage(
          "O título atual não cobre o valor do item: escolha um título em aberto do pedido com valor suficiente.");
  f.btnexc.userClick();
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), 2);
  EXPECT_EQ(count("select count(*) from caixa where descricao starting with 'Item exc'"), 0);
}

TEST_F(CtarecItemsTest, PromissoryNotesAskForEveryTitleOfTheSale) {
  std::optional<sales::PaymentDocumentsRequest> asked;
  session.sales.printPaymentDocuments = [&](const sales::PaymentDocumentsRequest& r) { asked = r; };
  TFormctarec& f = open();
  listAll();
  go(58);
  f.BitBtn11.userClick();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->pedido, 1203);
  EXPECT_FALSE(asked->openOnly);
}

TEST_F(CtarecItemsTest, PackageLabelsWriteTheTerminalsRowsAndCaptions) {
  std::optional<core::DeliveryLabelRequest> asked;
  session.reports.etqentrega = [&](const core::DeliveryLabelRequest& r) { asked = r; };
  TFormctarec& f = open();
  listAll();
  go(60);
  dialogs.expectInput("2", "1-Clientes  2-Embalagens").expectInput("1000", "Quantidade de volumes")
      .expectMessage("A quantidade de volumes deve ser um número de 1 a 999");
  f.BitBtn38.userClick();
  EXPECT_FALSE(asked);
  dialogs.expectInput("2").expectInput("3").expectInput("1");
  f.BitBtn38.userClick();
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->lbctafrete, "FRETE - Destinatário (FOB)");
  EXPECT_EQ(asked->voletqent, "/ 3");
  EXPECT_EQ(asked->cliente, 20);
  EXPECT_EQ(asked->contarec, 60) << "the labels print the current title's invoice and load";
  EXPECT_EQ(count("select count(*) from grafico where usuario='01-Caixa'"), 3);
  dialogs.expectInputCancel();
  f.BitBtn38.userClick();
}

// "Renegociação" needs a chosen condition and no right of its own: the user
// without the edit right O066 renegotiates as the administrator does.
TEST_F(CtarecItemsTest, RenegotiationNeedsAChosenConditionOnly) {
  exec("insert into condpagto (codigo, nome, parcelas, intervalo, ppv) values (5, 'Reneg', 2, 30, 'S')");
  exec("update vendedor set o066='N' where cod=3");
  for (const std::int64_t user : {1, 3}) {
    SCOPED_TRACE(user);
    exec("delete from contarec where pedido=1203");
    title(57, 1203, 10, "01/03");
    title(58, 1203, 10, "02/03");
    title(59, 1203, 10, "03/03");
    exec("update contarec set selecionai=1 where codigo in (57, 58)");
    TFormctarec& g = open(user);
    listAll();
    g.recond.setKeyValue(db::Value{});
    dialogs.expectMessage("Selecione a condição de pagto");
    g.BitBtn14.userClick();
    EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
    g.recond.setKeyValue(std::int64_t{5});
    dialogs.expectQuestion("Confirma os pedidos para renegociação ?", DialogResult::Yes);
    g.BitBtn14.userClick();
    EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3) << "59 and two new instalments";
    EXPECT_EQ(text("select sum(valor) from contarec where pedido=1203 and selecionai=1"), "200");
    EXPECT_EQ(g.editpesquisa.text(), "Cliente A");
    g.close();
  }
}

}  // namespace
}  // namespace lumenar::finance::test
