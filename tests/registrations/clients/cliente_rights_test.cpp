// What the user's flags allow on the clients window, the order pages with
// their searches, and the code lists opened from a caption (which must not
// reset the window when they close).
#include "core/data/conexao.h"
#include "core/motivo/motivo.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "tests/registrations/clients/cliente_fixture.h"

namespace lumenar::registrations::test {
namespace {

using Codes = std::vector<std::int64_t>;

// Checks what the clients window lets a user do and what its order pages list. Users with
// different flags open the window, and the tests compare enabled controls, refused pages and the
// messages queued beforehand. The order tests insert their own products, orders and purchases,
// stand on a client in the list and then change the page, because the page shows the lines of the
// client stood on. Grids are read back by cell, with the line's code as its identity. The last
// test runs a code list as a modal window and checks that the clients window keeps its page.
class ClientRightsTest : public ClientesTest {};

TEST_F(ClientRightsTest, ActivationGatesTheButtonsByTheUsersFlags) {
  // Neither user 5 nor user 6 has the edit right, which shows that the other rights do not depend
  // on it: the two flags here open the new and delete buttons, and the three of user 6 open the
  // terms, the code and the control group.
  addStaff(5, "Edu", {"O024", "O002"}, "1");
  addStaff(6, "Fabi", {"O007", "O033", "O036"}, "1");
  struct Case {
    std::int64_t user;
    bool edit, novo, excluir, terms, code, control;
  } const cases[] = {{kAna, true, true, true, true, true, true},
                     {kBeto, true, false, false, false, false, false},
                     {5, false, true, true, false, false, false},
                     {6, false, false, false, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    TFormcliente& f = open(c.user);
    // A bare brace list works here because its pointers have one type. The lists below name
    // forms::Control* so that pointers to different control types can stand together.
    for (forms::Control* b : {&f.edcli01, &f.edcli02, &f.edcli03}) EXPECT_EQ(b->enabled(), c.edit) << b->name();
    EXPECT_EQ(f.btclinovo.enabled(), c.novo);
    EXPECT_EQ(f.BitBtn17.enabled(), c.excluir);
    for (forms::Control* t : std::initializer_list<forms::Control*>{&f.dbcredito, &f.dbtabela, &f.dbvendedor})
      EXPECT_EQ(t->enabled(), c.terms) << t->name();
    // The code box is made read-only, not disabled, when the right is missing, so the flag is
    // compared inverted.
    EXPECT_EQ(f.dbcodigo.readOnly(), !c.code);
    for (forms::Control* o :
         std::initializer_list<forms::Control*>{&f.dbultpreco, &f.ltabela, &f.lcredito, &f.btlimparest, &f.btlimpainat,
                                                &f.dbliberado, &f.btnpend, &f.btnhist})
      EXPECT_EQ(o->enabled(), c.control) << o->name();
    // Holds for each of the four users: right after opening, the tab is disabled whatever the
    // flags are.
    EXPECT_FALSE(f.tab01.enabled());
    f.close();
  }
}

TEST_F(ClientRightsTest, OrdersOfAnotherSellersClientAreRefused) {
  TFormcliente& f = open(kBeto);
  // Client 14 belongs to seller 3, not to Beto, while client 11 used further down is his own.
  standOn(14);
  dialogs.expectMessage("Acesso não permitido, verifique a opção 60 do configurador do usuario");
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kPedidos));
  // The selection itself returns true, since the click took place; the refusal shows in the window
  // going back to "Controle".
  EXPECT_EQ(f.framecliente.activePageIndex(), TFormcliente::kControle);
  // These two pages behave differently from the orders page: they stay in front after the message,
  // but their query is not opened.
  for (int page : {TFormcliente::kItensPedido, TFormcliente::kItensCliente}) {
    dialogs.expectMessage("Acesso não permitido. Verifique a opção 60 do configurador do usuario");
    ASSERT_TRUE(f.framecliente.userSelectPage(page));
    EXPECT_EQ(f.framecliente.activePageIndex(), page);
    EXPECT_FALSE(f.itenspedido.active()) << "no lines shown";
  }
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kControle));
  standOn(11);
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kPedidos));
  EXPECT_TRUE(f.pedido.active()) << "his own client";

  // "Cobrança" needs O036.
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kAdministrativo));
  ASSERT_TRUE(f.edcli02.userClick());
  dialogs.expectMessage("Usuário sem permissão de acesso, verifique opção 36 do perfil");
  ASSERT_TRUE(f.pgconfigcli.userSelectPage(f.tscobranca));
  // The refused tab gives way to the configuration tab, although edcli02 had been clicked to edit.
  EXPECT_EQ(f.pgconfigcli.activePage(), &f.tsconfig);
}

TEST_F(ClientRightsTest, ClientItemsAreSearchedAndSorted) {
  exec("insert into marca (codigo, nome) values (1, 'Votoran')");
  exec("insert into produtos (codigo, nome, marca) values (5, 'Cimento CP II', 1)");
  exec("insert into produtos (codigo, nome, marca) values (6, 'Areia média', 1)");
  exec(
      "insert into itenspedido (codigo, codcli, produto, pedido, datavenda, qtde) values "
      "(1, 11, 5, 10, '2024-02-01', 3)");
  exec(
      "insert into itenspedido (codigo, codcli, produto, pedido, datavenda, qtde) values "
      "(2, 11, 6, 11, '2024-03-01', 1)");
  // A line of another client for the same product; it must not turn up in any list below.
  exec(
      "insert into itenspedido (codigo, codcli, produto, pedido, datavenda, qtde) values "
      "(3, 12, 5, 12, '2024-03-01', 1)");
  TFormcliente& f = open();
  standOn(11);
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kItensCliente));
  // Column 14 of the grid holds the line's code, so the result shows both which lines are listed
  // and in what order.
  const auto lines = [&] {
    Codes codes;
    for (int r = 0; r < f.griditenscli.rowCount(); ++r) codes.push_back(std::stoll(f.griditenscli.cellText(r, 14)));
    return codes;
  };
  EXPECT_EQ(lines(), (Codes{2, 1})) << "every line of the client, by product name";
  f.iccodpro.setText("5");
  ASSERT_TRUE(f.BitBtn36.userClick());
  EXPECT_EQ(lines(), (Codes{1}));
  f.iccodpro.clear();
  // Typed in lower case, it still finds "Areia média". The code box was cleared first so that the
  // name alone decides.
  f.icnomprod.setText("areia");
  ASSERT_TRUE(f.BitBtn36.userClick());
  EXPECT_EQ(lines(), (Codes{2}));
  f.iccodpro.setText("5x");
  dialogs.expectMessage("Código do produto inválido: digite somente números.");
  ASSERT_TRUE(f.BitBtn36.userClick());
  EXPECT_EQ(lines(), (Codes{2})) << "the list as it was";
  ASSERT_TRUE(f.griditenscli.userTitleClick(6));
  EXPECT_EQ(lines(), (Codes{2, 1})) << "latest sale first";
  ASSERT_TRUE(f.griditenscli.userTitleClick(3));
  EXPECT_EQ(lines(), (Codes{1, 2})) << "by product code";

  // No product window is connected yet, so the caption can merely say so. The handler set next
  // stands in for one.
  dialogs.expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(f.licodpro.userClick());
  session.products.pickProduct = [](const core::Session::ProductWindow::Pick&) {
    return std::optional<core::Session::ProductWindow::Picked>({6, "Areia média"});
  };
  ASSERT_TRUE(f.licnomprod.userClick());
  // The picked product replaces both texts, the "5x" and the "areia" left by the searches above.
  EXPECT_EQ(f.iccodpro.text(), "6");
  EXPECT_EQ(f.icnomprod.text(), "Areia média");
}

// The product name of the client's lines: typed "%" and "_" are letters, and
// texts the database cannot hold (lengths around the largest bound text,
// accented letters taking two bytes, and far beyond) find nothing, quietly.
TEST_F(ClientRightsTest, ClientItemsWildcardsAreLettersAndOverlongNamesFindNothing) {
  exec("insert into marca (codigo, nome) values (1, 'Suvinil')");
  exec("insert into produtos (codigo, nome, marca) values (5, 'Tinta 100% acrílica', 1)");
  exec("insert into produtos (codigo, nome, marca) values (6, 'Tinta 1000 acrílica', 1)");
  exec(
      "insert into itenspedido (codigo, codcli, produto, pedido, datavenda, qtde) values (1, 11, 5, 10, "
      "'2024-02-01', 3)");
  exec(
      "insert into itenspedido (codigo, codcli, produto, pedido, datavenda, qtde) values (2, 11, 6, 11, "
      "'2024-03-01', 1)");
  TFormcliente& f = open();
  standOn(11);
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kItensCliente));
  const auto lines = [&](const std::string& typed) {
    f.icnomprod.setText(typed);
    EXPECT_TRUE(f.BitBtn36.userClick());
    Codes codes;
    for (int r = 0; r < f.griditenscli.rowCount(); ++r) codes.push_back(std::stoll(f.griditenscli.cellText(r, 14)));
    return codes;
  };
  // As a wildcard the "%" would also let "Tinta 1000 acrílica" through, and in the next check
  // "10_0" would match its 1000.
  EXPECT_EQ(lines("100%"), (Codes{1}));
  EXPECT_EQ(lines("10_0"), (Codes{}));
  for (std::size_t length : {32764u, 32765u, 32766u, 32767u, 100000u}) {
    for (const std::string letter : {"a", "á"}) {
      SCOPED_TRACE(std::to_string(length) + letter);
      std::string typed;
      // Appended as a string because "á" is two bytes and does not fit a single char: 32764 of
      // them make 65528 bytes.
      for (std::size_t i = 0; i < length; ++i) typed += letter;
      EXPECT_EQ(lines(typed), (Codes{}));
    }
  }
  dialogs.verifyAllConsumed();
}

TEST_F(ClientRightsTest, AnOrdersLinesAndThePurchasesOfALinesProduct) {
  exec("insert into marca (codigo, nome) values (1, 'Votoran')");
  exec("insert into produtos (codigo, nome, marca) values (5, 'Cimento CP II', 1)");
  exec("insert into condpagto (codigo, nome) values (1, 'À vista')");
  exec("insert into carteira (codigo, nome) values (1, 'Carteira')");
  exec(
      "insert into contarec (codigo, codcli, pedido, vendedor, condpagto, cartbanco, valor) "
      "values (1, 11, 10, 2, 1, 1, 96)");
  exec(
      "insert into itenspedido (codigo, codcli, produto, pedido, datavenda, qtde) values "
      "(1, 11, 5, 10, '2024-02-01', 3)");
  exec("insert into itenscompra (codigo, produto, pedido, datacompra, qtde) values (7, 5, 2, '2024-01-05', 40)");
  // The two purchases are of the same product and differ in their order number, 2 and 1. The one
  // numbered 1 has to stay out of the grid.
  exec("insert into itenscompra (codigo, produto, pedido, datacompra, qtde) values (8, 5, 1, '2024-01-06', 9)");
  TFormcliente& f = open();
  standOn(11);
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kPedidos));
  ASSERT_EQ(f.gridpedido.rowCount(), 1);
  // The name is looked up from vendedor 2 in the receivable, not from the user who opened the
  // window.
  EXPECT_EQ(f.gridpedido.cellText(0, 11), "Beto Vendedor");
  EXPECT_EQ(f.gridpedido.cellText(0, 12), "Jorge Almeida");
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kItensPedido));
  ASSERT_EQ(f.griditensped.rowCount(), 1);
  // The purchases follow the clicked line: its product 5 selects them.
  ASSERT_TRUE(f.griditensped.userClickCell(0, 4));
  ASSERT_EQ(f.gridcompras.rowCount(), 1) << "purchases numbered above 1 only";
  EXPECT_EQ(f.gridcompras.cellText(0, 6), "Cimento CP II");
}

TEST_F(ClientRightsTest, ACodeListOpenedFromACaptionLeavesThePageAsItWas) {
  auto& codes = app.createForm<core::TFormmotivo>(session);
  session.Formmotivo = &codes;
  int shownLength = 0;
  // Runs while the code list is open. The length is noted here because the box is back at 50
  // characters once the list has closed.
  app.setModalHandler("TFormmotivo", [&](forms::Form&) {
    shownLength = codes.dbmotivo.maxLength();
    conexao.IB_TVKTAB.commitRetaining();
    // Added behind the clients window's back, so the city can be picked afterwards only if its
    // list is read again.
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (400, 'Cid', 'Sumaré', '3552403')");
    codes.close();
  });
  TFormcliente& f = editData();
  ASSERT_TRUE(f.lcidade.userClick());
  EXPECT_EQ(codes.caption(), "Cadastros de Cidades");
  EXPECT_EQ(state.vtipomotivo, "Cid");
  EXPECT_EQ(shownLength, 30) << "a client's city has 30 characters";
  EXPECT_EQ(codes.dbmotivo.maxLength(), 50);
  EXPECT_EQ(f.framecliente.activePageIndex(), TFormcliente::kDados) << "not reset by the activation";
  // A freshly opened window has this tab disabled, so finding it enabled shows that the edit state
  // survived.
  EXPECT_TRUE(f.tab01.enabled());
  EXPECT_TRUE(f.dbcidade.userSelectText("Sumaré")) << "the list reopened";
}

}  // namespace
}  // namespace lumenar::registrations::test
