// The sales window's shell: activation by the user's rights, the keys, the
// header's radios and boxes, the notes group, abandon and close.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/base/paths.h"
#include "platform/db/value.h"
#include "platform/forms/application.h"
#include "platform/forms/picture.h"
#include "sales/pendentes/quote_search.h"
#include "tests/sales/venda_fixture.h"
#include "tests/support/read_file.h"
#include "tests/support/test_db.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;
constexpr const char* kLater = "Esta função ainda não está disponível nesta versão.";
constexpr const char* kAbandon =
    "Se fechar este orçamento sem definir um Cliente/Vendedor ele será excluido, Continua ?";

// Each case lays its rights over a common starting row, opens the window and reads what activation
// made of them. O047 governs both the order of the lines and the text on the "Ordem" tab, and the
// two need not agree: 6 lists by line code but shows "5 - Digitação decrescente".
TEST_F(VendaTest, ActivationFollowsTheUsersRights) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> flags;
    // Having no table at all disables the operation radio and turns the order from 'V' into 'O',
    // so such a user can only quote.
    bool operations;
    const char* vo;
    // A table is listed when its right is 'S'; an empty right leaves it out as 'N' does, so O012
    // 'N' and O014 empty give 1, 3, 5, 6. Leaving the list is more lenient, refusing on 'N' but
    // not on an empty value.
    std::vector<std::string> tables;
    std::vector<std::int64_t> items;  // products in list order
    const char* ordem;                // the "Ordem" tab's text
    // O020 'S' opens the margins: grid columns 13 and 14 change from factory code and delivery
    // date to cost and purchase value, and pvda appears. O056 'S' lets the sale date be edited.
    bool margins, saleDate;
  } const cases[] = {
      {"every right",
       {{"O020", "N"}, {"O047", "2"}, {"O056", "S"}},
       true,
       "V",
       {"1", "2", "3", "4", "5", "6"},
       {101, 102, 103},
       "2 - Código",
       false,
       true},
      {"no table: quotes only",
       {{"O011", "N"}, {"O012", "N"}, {"O013", "N"}, {"O014", "N"}, {"O015", "N"}, {"O016", "N"}},
       false,
       "O",
       {},
       {101, 102, 103},
       "5 - Digitação decrescente",
       false,
       false},
      {"O047 6 lists by line code, shows decreasing",
       {{"O047", "6"}, {"O020", "S"}, {"O012", "N"}, {"O014", ""}},
       true,
       "V",
       {"1", "3", "5", "6"},
       {101, 102, 103},
       "5 - Digitação decrescente",
       true,
       false},
      {"O047 1 by name, 5 newest first",
       {{"O047", "1"}},
       true,
       "V",
       {"1", "2", "3", "4", "5", "6"},
       {102, 103, 101},
       "1 - Alfabética",
       false,
       false},
      {"O047 5 newest first",
       {{"O047", "5"}},
       true,
       "V",
       {"1", "2", "3", "4", "5", "6"},
       {103, 102, 101},
       "5 - Digitação decrescente",
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts back the rights that some case changes, O047 as null included, so that the order of the
    // cases does not matter.
    exec(
        "update vendedor set o011='S', o012='S', o013='S', o014='S', o015='S', o016='S', o020='N', o047=null, "
        "o056='N' where cod=1");
    // The case without tables leaves the document as 'O'; setting 'V' again lets the next one show
    // whether activation changed it.
    setOrder("vo='V'");
    for (auto [flag, v] : c.flags) setUserFlag(flag, v);
    TFormvenda& w = open();
    EXPECT_EQ(w.tpoper.enabled(), c.operations);
    EXPECT_EQ(headerField("VO").asString(), c.vo);
    EXPECT_EQ(w.listatabela.items().lines(), c.tables);
    // The box shows table 1 even when the list itself is empty.
    EXPECT_EQ(w.listatabela.text(), "1");
    EXPECT_EQ(listedProducts(), c.items);
    EXPECT_EQ(w.dbitensorca.visibleColumn(13).fieldName, c.margins ? "CUSTO" : "CODFABRICA");
    EXPECT_EQ(w.dbitensorca.visibleColumn(14).fieldName, c.margins ? "VLCOMPRA" : "DTENTREGA");
    EXPECT_EQ(w.dbitensorca.titleText(13), c.margins ? "Vl.Custo" : "Cod.Fabrica");
    EXPECT_EQ(w.pvda.visible(), c.margins);
    EXPECT_EQ(w.vdtavda.enabled(), c.saleDate);
    // The sale date starts at today whether or not the user may change it.
    EXPECT_EQ(w.vdtavda.date(), today());
    EXPECT_TRUE(w.pesqpro.focused());
    ASSERT_TRUE(w.pgitens.userSelectPage(w.tsordem));
    EXPECT_EQ(w.ordermimp.text(), c.ordem);
    w.close();
  }
}

// The client box, phone and name must come from the header being edited. The hub is therefore
// placed on an order of client 1, while this order belongs to client 2: data taken from the hub's
// row would show at once.
TEST_F(VendaTest, ActivationReadsTheHeadersOwnClientAndPlacesTheWindow) {
  // The hub's list stands on another document (client 1).
  openQuery(hub->qorcamento, singleDocument(kOtherOrder, std::nullopt));
  TFormvenda& w = open();
  EXPECT_EQ(conexao.vdacliente.fieldByName("CODIGO").asInt64(), 2);
  EXPECT_EQ(w.lfone.caption(), "(19) 3333-0002");
  EXPECT_EQ(w.dbnomecli.text(), "João Ribeiro");
  EXPECT_EQ(w.bounds(), (forms::Bounds{18, 190, TFormvenda::kWidth, 415}));
  EXPECT_EQ(w.caption(), "Pedido de Venda/Devolução");
  EXPECT_EQ(w.gbobs.width(), 169);
  EXPECT_EQ(w.dbitensorca.columnCount(), 18);
  EXPECT_EQ(w.dbitensorca.cellText(0, 0), "Cimento");
}

// Each hook plays a child window in which the user adds a row before closing it. On return the
// sales window has to reopen the matching list, or the new row could not be found, and must leave
// both page controls on the pages the user had chosen.
TEST_F(VendaTest, ChildWindowsClosingKeepTheUsersPlace) {
  int conditionsShown = 0;
  session.windows.condpag = [&] {
    ++conditionsShown;
    exec("insert into condpagto (codigo, nome, parcelas, bloqueado) values (16, 'Nova', 1, 'N')");
  };
  session.windows.transportadora = [&] { exec("insert into transportadora (codigo, nome) values (7, 'Rápido Sul')"); };
  TFormvenda& w = open();
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsordem));
  ASSERT_TRUE(w.pgobsped.userSelectPage(w.tsfrete));
  ASSERT_TRUE(w.lcondpagto.userClick());
  EXPECT_EQ(conditionsShown, 1);
  EXPECT_TRUE(w.achacta.locate("CODIGO", db::Value{std::int64_t{16}})) << "the list is reopened";
  ASSERT_TRUE(w.pgobsped.userSelectPage(w.tstransp));
  ASSERT_TRUE(w.lbtransp.userClick());
  EXPECT_TRUE(conexao.transp.locate("NOME", db::Value{std::string("Rápido Sul")}));
  ASSERT_TRUE(w.pgobsped.userSelectPage(w.tsfrete));
  // The messages window and the clients window come and go over it.
  clientsPick(std::nullopt);
  // The clients window closes without a pick, which must not move the user to another page either.
  ASSERT_TRUE(w.btclientes.userClick());
  EXPECT_EQ(w.pgitens.activePage(), &w.tsordem);
  EXPECT_EQ(w.pgobsped.activePage(), &w.tsfrete);
}

// Runs through the shortcuts on one open window, so the order matters: the focus keys come first,
// then the operation keys, the totals, and last Enter, which depends on the page in front.
TEST_F(VendaTest, KeysOfTheWindow) {
  int messagesShown = 0;
  session.showInternalMessages = [&] { ++messagesShown; };
  TFormvenda& w = open();
  ASSERT_TRUE(w.userKeyDown(forms::VK_F2));
  EXPECT_EQ(messagesShown, 1);
  struct Case {
    forms::KeyCode key;
    forms::ShiftState shift;
    // The control that must hold the focus after the key; the same key can lead elsewhere with
    // Ctrl, as F7 goes to nvendedor and Ctrl+F7 to cbtipoimp.
    forms::Control* focus;
  } const focusKeys[] = {
      {forms::VK_F7, forms::kNoShift, &w.nvendedor}, {forms::VK_F8, forms::kNoShift, &w.dbnpagto},
      {forms::VK_F9, forms::kNoShift, &w.dbobs},     {forms::VK_F12, forms::kNoShift, &w.listatabela},
      {forms::VK_F2, forms::kCtrl, &w.dbdesconto},   {forms::VK_F7, forms::kCtrl, &w.cbtipoimp}};
  for (const Case& c : focusKeys) {
    ASSERT_TRUE(w.userKeyDown(c.key, c.shift));
    EXPECT_TRUE(c.focus->focused()) << c.focus->name();
  }
  EXPECT_EQ(w.pgobsped.activePage(), &w.tsobsped);

  ASSERT_TRUE(w.userKeyDown(forms::VK_F11));
  EXPECT_EQ(headerField("VO").asString(), "O");
  ASSERT_TRUE(w.userKeyDown(forms::VK_F10));
  EXPECT_EQ(headerField("VO").asString(), "V");

  // F4 opens the products window (none in this fixture); F5 totals the order
  // (F6, which confirms it and closes the window, is tested with the confirmation).
  dialogs.expectMessage("Esta janela ainda não está disponível nesta versão.");
  for (forms::KeyCode k : {forms::VK_F4, forms::VK_F5}) ASSERT_TRUE(w.userKeyDown(k));
  EXPECT_EQ(headerField("TOTAL").asDecimal(), dec("41.80"));
  // The one message scripted for F4 is already used up, so Ctrl with these keys must not open the
  // products window again, nor may Ctrl+F6 confirm the order.
  for (forms::KeyCode k : {forms::VK_F4, forms::VK_F5, forms::VK_F6}) ASSERT_TRUE(w.userKeyDown(k, forms::kCtrl));
  dialogs.verifyAllConsumed();

  // Enter goes to code entry: an empty code lists the newest lines first;
  // a typed one is looked for.
  ASSERT_TRUE(w.DBEdit51.setFocus());
  ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
  EXPECT_TRUE(w.pesqpro.focused());
  EXPECT_EQ(listedProducts(), (std::vector<std::int64_t>{103, 102, 101}));
  // Answering Yes to trying again leaves the typed code in the box for the user to correct.
  dialogs.expectQuestion("Código não localizado. Tentar novamente !!", DialogResult::Yes);
  ASSERT_TRUE(w.pesqpro.userType("7891"));
  ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
  EXPECT_EQ(w.pesqpro.text(), "7891");
  // On the "Obs" tab and after it Enter stays where it is.
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsobs));
  ASSERT_TRUE(w.dbnpagto.setFocus());
  ASSERT_TRUE(w.userKeyDown(forms::VK_RETURN));
  EXPECT_TRUE(w.dbnpagto.focused());
}

// With no table allowed the operation radio is disabled and the document is a quote; F10, which
// otherwise sets 'V', must not get round the disabled radio.
TEST_F(VendaTest, OperationKeysNeedTheOperationRadio) {
  for (const char* f : {"O011", "O012", "O013", "O014", "O015", "O016"}) setUserFlag(f, "N");
  TFormvenda& w = open();
  ASSERT_FALSE(w.tpoper.enabled());
  ASSERT_TRUE(w.userKeyDown(forms::VK_F10));
  EXPECT_EQ(headerField("VO").asString(), "O");
}

// The net value depends on what the radios choose, so a change sets it to zero rather than leave
// an outdated amount. The freight radio clears the discount as well, while the radios for the kind
// of document and the operation are meant to keep it.
TEST_F(VendaTest, RadiosVoidTheComputedNetValue) {
  // All three amounts start away from zero, since a cleared field could not otherwise be told from
  // one that was empty.
  setOrder("totalliq=90, desconto=-10, valorfrete=12");
  TFormvenda& w = open();
  ASSERT_TRUE(w.tporc.userSelect(0));
  EXPECT_EQ(headerField("RCP").asString(), "R");
  EXPECT_TRUE(headerField("TOTALLIQ").asDecimal().isZero());
  EXPECT_EQ(headerField("DESCONTO").asDecimal(), Decimal::fromInt(-10)) << "the operation radios keep the discount";
  ASSERT_TRUE(w.pgobsped.userSelectPage(w.tsfrete));
  ASSERT_TRUE(w.DBRadioGroup1.userSelect(1));
  EXPECT_EQ(headerField("TIPOFRETE").asString(), "FOB");
  EXPECT_TRUE(headerField("DESCONTO").asDecimal().isZero());
  ASSERT_TRUE(w.tpoper.userSelect(2));
  EXPECT_EQ(headerField("VO").asString(), "D");
}

TEST_F(VendaTest, ADueDateMayBeTypedOnlyInASlotOfTheCondition) {
  TFormvenda& w = open();  // condition 11: three instalments
  // Condition 11 has three instalments: 2 and 3 lie inside it, 4 is the first slot beyond, and 7
  // and 12 are further out. Those past 3 must turn read-only when clicked.
  for (int n : {2, 3, 4, 7, 12}) {
    // The array counts from 0 and the slots from 1, so VC02 is element 1.
    forms::DBEdit& box = *w.vencimentos[n - 1];
    // The boxes are spread over two pages, and a box is clicked only after its own page has been
    // brought to the front.
    ASSERT_TRUE(w.pgvenctoped.userSelectPage(box.parent() == &w.tspag1 ? w.tspag1 : w.tspag2));
    ASSERT_TRUE(box.userClick());
    EXPECT_EQ(box.readOnly(), n > 3) << "VC" << n;
  }
  // Clicking the boxes must leave the dates as computed: the order's 10/01 plus 90 days is 10/04,
  // and the slot after it stays null.
  EXPECT_EQ(headerField("VC03").asDate(), makeDate(2025, 4, 10));
  EXPECT_TRUE(headerField("VC04").isNull());
}

// The button turns the chosen text into the column list kept in vordemitens and goes back to the
// items page. That is why the "Ordem" tab is selected again before the second choice.
TEST_F(VendaTest, PrintOrderTab) {
  TFormvenda& w = open();
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsordem));
  ASSERT_TRUE(w.ordermimp.userSelectText("3 - Setor"));
  ASSERT_TRUE(w.btordem.userClick());
  EXPECT_EQ(sales.vordemitens, "produtos.setor,produtos.nome");
  EXPECT_EQ(w.pgitens.activePage(), &w.tsitens);
  ASSERT_TRUE(w.pgitens.userSelectPage(w.tsordem));
  ASSERT_TRUE(w.ordermimp.userSelectText("6 - Código Original"));
  ASSERT_TRUE(w.btordem.userClick());
  EXPECT_EQ(sales.vordemitens, "itensorca.codigo");
}

// Covers a stored path with no file behind it, a file that decodes, one that only starts like a
// JPEG, and a path too long to keep. The header's path and the displayed picture are checked
// separately, because a broken file is still stored as the path while the picture goes empty.
TEST_F(VendaTest, ThePictureIsOpenedOnlyAsAPicture) {
  namespace fs = std::filesystem;
  const fs::path good = lumenar::test::scratchDir() / "venda-foto.jpg";
  forms::Picture pixel;
  pixel.width = pixel.height = 2;
  // Two by two pixels at three bytes each make the 12 bytes the encoder is given.
  pixel.rgb.assign(12, 0x80);
  std::ofstream(good, std::ios::binary) << forms::encodeJpeg(pixel);
  const fs::path bad = lumenar::test::scratchDir() / "venda-quebrada.jpg";
  // It opens with a JPEG's start bytes but holds no image data, so looking at the first bytes
  // would accept it and only decoding reveals the damage.
  std::ofstream(bad, std::ios::binary) << "\xFF\xD8\xFF\xE0 cut short";
  const fs::path gone = lumenar::test::scratchDir() / "venda-sumiu.jpg";

  setOrder("pastaimagem='" + gone.string() + "'");
  TFormvenda& w = open();
  // This file is never created; the failure appears when the picture tab is chosen, not when the
  // window opens, so the message is queued between the two.
  dialogs.expectMessage("Não foi possível abrir a imagem " + gone.string());
  ASSERT_TRUE(w.pgobsped.userSelectPage(w.tsimagem));
  // While the picture tab is in front the notes group widens over the window; returning to the
  // notes tab must restore its narrow place in the right column.
  EXPECT_EQ(w.gbobs.bounds(), (forms::Bounds{8, 2, TFormvenda::kWidth - 23, 369}));
  EXPECT_TRUE(w.imagem.picture().empty());

  dialogs.expectOpenFile(good.string());
  ASSERT_TRUE(w.btlocalizar.userClick());
  EXPECT_EQ(headerField("PASTAIMAGEM").asString(), good.string());
  EXPECT_TRUE(w.imagem.picture().decoded());

  dialogs.expectOpenFile(bad.string());  // taken, its load error ignored
  ASSERT_TRUE(w.btlocalizar.userClick());
  EXPECT_EQ(headerField("PASTAIMAGEM").asString(), bad.string());
  EXPECT_TRUE(w.imagem.picture().empty());

  // One slash, 310 letters and ".jpg" make 315 characters, over the limit of 300. The path is
  // turned down before it reaches the header, which keeps the previous one.
  const std::string deep = "/" + std::string(310, 'p') + ".jpg";
  dialogs.expectOpenFile(deep).expectMessage(
      "O nome do arquivo passa de 300 caracteres. Escolha um arquivo de nome mais curto.");
  ASSERT_TRUE(w.btlocalizar.userClick());
  EXPECT_EQ(headerField("PASTAIMAGEM").asString(), bad.string());

  ASSERT_TRUE(w.pgobsped.userSelectPage(w.tsobsped));
  EXPECT_EQ(w.gbobs.bounds(), (forms::Bounds{TFormvenda::kRightColumn, 2, 169, TFormvenda::kNotesHeight}));
}

// The window is opened and closed with no totalling in between, so the net value has to come from
// the stored total of 100 and not from the lines, which add up to 41.80. A percentage gives 100 -
// 10 % = 90, an amount with freight shown 100 - 5 + 12 = 107, and interest on the order 102.
TEST_F(VendaTest, CloseStoresTheNetValueFromTheStoredTotal) {
  struct Case {
    const char* what;
    std::string set;
    std::int64_t condicao;
    const char* totalliq;
  } const cases[] = {
      {"a 10 % discount", "total=100, tipopr='P', desconto=-10", 11, "90.00"},
      {"an amount with the freight shown", "total=100, tipopr='R', desconto=-5, destacafrete='S', valorfrete=12", 11,
       "107.00"},
      {"freight not shown", "total=100, tipopr='R', desconto=-5, destacafrete='N', valorfrete=12", 11, "95.00"},
      {"interest on the order", "total=100, tipopr='P', desconto=0", 14, "102.00"},
      {"no total, no net value", "total=0, tipopr='P', desconto=-10, totalliq=55", 11, "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setOrder(c.set + ", codpagto=" + std::to_string(c.condicao));
    conexao.IB_TVKTAB.commitRetaining();
    open().close();
    EXPECT_EQ(storedAmount("TOTALLIQ"), dec(c.totalliq));
  }
  // The IPI of a condition that shows it, from the stored ICMS.
  exec("update condpagto set oppag09='S' where codigo=11");
  // The net value becomes 100 + 7.5 = 107.50, and the addition stays out of the discount, which
  // must still read zero with type 'P' afterwards.
  setOrder("total=100, tipopr='P', desconto=0, icms=7.5, codpagto=11");
  open().close();
  EXPECT_EQ(storedAmount("TOTALLIQ"), dec("107.50"));
  EXPECT_TRUE(storedAmount("DESCONTO").isZero());
  EXPECT_EQ(stored("TIPOPR"), "P");
}

// Reopened, a stored quote shows the totals it was saved with before F5,
// money with its cents whole.
TEST_F(VendaTest, AReopenedQuoteShowsItsStoredTotals) {
  // The figures agree with each other (251.40 less 5 % is 238.83) but not with the lines, so a
  // window that recalculated on opening would show other amounts.
  setOrder("total=251.4, totalliq=238.83, tipopr='P', desconto=-5, codpagto=11");
  conexao.IB_TVKTAB.commitRetaining();
  TFormvenda& w = open();
  EXPECT_EQ(w.labeltotal.text(), "251,40");
  EXPECT_EQ(w.dbtotalliq.text(), "238,83");
  w.close();
}

TEST_F(VendaTest, CloseStoresWhatTheUserTyped) {
  TFormvenda& w = open();
  // Leaving the box passes the text to the header field; closing then has to post it, since
  // stored() is read after the window has gone.
  typeAndLeave(w.dbobs, "Entregar no portão", w.pesqpro);
  w.close();
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(stored("OBS"), "Entregar no portão");
}

// A client code of 0 counts as no client. No must leave the window and its three lines as they
// were; Yes deletes the header together with the lines that carry its code, and leaves the hub's
// query open but empty.
TEST_F(VendaTest, AbandonRemovesAHeaderWithoutClientOrSellerWithItsOwnLinesOnly) {
  setOrder("codcli=0");
  {
    TFormvenda& w = open();
    dialogs.expectQuestion(kAbandon, DialogResult::No);
    ASSERT_TRUE(w.userKeyDown(forms::VK_F3, forms::kCtrl));
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(db::toInt64(value("select count(*) from itensorca where orcamento=500")), 3);
  }
  dialogs.expectQuestion(kAbandon, DialogResult::Yes);
  // The window stayed open after No, so the second attempt goes through the fixture's pointer
  // instead of opening it again.
  ASSERT_TRUE(venda->userKeyDown(forms::VK_F3, forms::kCtrl));
  EXPECT_FALSE(venda->visible());
  EXPECT_TRUE(db::isNull(value("select codigo from orcamento where codigo=500")));
  EXPECT_EQ(db::toInt64(value("select count(*) from itensorca where orcamento=500")), 0);
  EXPECT_EQ(db::toInt64(value("select count(*) from itensorca where codigo=6001")), 1) << "another document's line";
  EXPECT_TRUE(hub->qorcamento.active());
  EXPECT_TRUE(hub->qorcamento.isEmpty());
}

// With client and seller present the same key asks nothing: it stores the typed text, closes, and
// puts the hub on this document.
TEST_F(VendaTest, AbandonWithClientAndSellerStoresAndListsTheDocument) {
  setUserFlag("O017", "N");
  TFormvenda& w = open();
  typeAndLeave(w.dbobs, "Confirmar cor", w.pesqpro);
  ASSERT_TRUE(w.userKeyDown(forms::VK_F3, forms::kCtrl));
  EXPECT_FALSE(w.visible());
  EXPECT_EQ(stored("OBS"), "Confirmar cor");
  ASSERT_FALSE(hub->qorcamento.isEmpty());
  EXPECT_EQ(hub->qorcamento.fieldByName("CODIGO").asInt64(), kOrder);
}

TEST_F(VendaTest, TheHubOpensANewDocumentWithoutWaitingAndAnOpenedOneModally) {
  conexao.IB_TVKTAB.commitRetaining();
  std::vector<bool> modal;
  // Takes the user's place while the window is shown modally. It has to close the form, or the
  // modal call would not return.
  app.setModalHandler("TFormvenda", [&](forms::Form& f) {
    modal.push_back(f.modal());
    f.close();
  });
  // Disabled beforehand so that finding it enabled below is the work of opening a new document.
  venda->nvendedor.setEnabled(false);
  db::DataSet& doc = conexao.orcamento;
  // The editor call passes only whether the document is new, so the shared query must already
  // stand on the order to be edited.
  doc.close();
  doc.setSql("select * from orcamento where codigo=:vcod");
  doc.paramByName("vcod").setAsInteger(kOrder);
  doc.open();
  session.editors.venda(true);
  EXPECT_TRUE(venda->visible());
  EXPECT_FALSE(venda->modal());
  EXPECT_TRUE(venda->nvendedor.enabled());
  venda->close();
  doc.edit();
  session.editors.venda(false);
  // One entry proves that only the second call was modal; the new document was shown without
  // reaching the handler.
  EXPECT_EQ(modal, std::vector<bool>{true});
  EXPECT_TRUE(session.sales.vendaVisible && !session.sales.vendaVisible());
}

// A new order left without a line leaves nothing on the hub, whichever way
// it is left; with a line it stays.
TEST_F(VendaTest, ANewOrderLeftWithoutALineLeavesNothingOnTheHub) {
  struct Case {
    const char* what;
    bool line;
    std::function<void(TFormvenda&)> leave;
  } const cases[] = {
      {"Esc", false, [](TFormvenda& w) { EXPECT_TRUE(w.userKeyDown(forms::VK_ESCAPE)); }},
      {"the close box", false, [](TFormvenda& w) { w.userClose(); }},
      {"Esc after a line", true, [](TFormvenda& w) { EXPECT_TRUE(w.userKeyDown(forms::VK_ESCAPE)); }},
  };
  conexao.IB_TVKTAB.commitRetaining();
  state.vtipoorca = "V";  // the hub of sales, as the menu's "Vendas" opens it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int64_t code = 0;
    app.setModalHandler("TFrmpendentes", [&](forms::Form&) {
      ASSERT_TRUE(hub->vpedido.userClick());
      ASSERT_TRUE(hub->userKeyDown(forms::VK_F2));
      ASSERT_TRUE(venda->visible());
      // Kept while the window is still open, since the header may be deleted by the time the
      // checks below need its code.
      code = conexao.orcamento.fieldByName("CODIGO").asInt64();
      if (c.line) {
        ASSERT_TRUE(venda->pesqpro.setFocus());
        // Entering a product code and pressing Enter adds the line that makes the order worth
        // keeping.
        venda->pesqpro.setText("101");
        ASSERT_TRUE(venda->userKeyDown(forms::VK_RETURN));
      }
      c.leave(*venda);
      EXPECT_FALSE(venda->visible());
      // locate returns whether the row was found, which must match whether a line was entered.
      EXPECT_EQ(hub->qorcamento.locate("CODIGO", db::Value{code}), c.line);
      hub->close();
    });
    hub->showModal();
    // Fails when the handler never got as far as creating an order; without it, the count of zero
    // below would pass for the wrong reason.
    ASSERT_GT(code, 0);
    EXPECT_EQ(db::toInt64(value("select count(*) from orcamento where codigo=:c", {{"c", code}})), c.line ? 1 : 0);
  }
}

// A new document is edited without the hub waiting: when its window closes,
// the hub's row shows what was saved, on the same row.
TEST_F(VendaTest, TheHubsRowShowsWhatTheWindowSavedAsItCloses) {
  // The hub reads its row before the edit, with OBS still empty, so the new values at the end can
  // only come from a refresh as the window closes.
  openQuery(hub->qorcamento, singleDocument(kOrder, std::nullopt));
  ASSERT_EQ(hub->qorcamento.fieldByName("OBS").asString(), "");
  TFormvenda& w = open();
  typeAndLeave(w.dbobs, "Confirmar cor", w.pesqpro);
  // Changing the client code to 3 also tests a joined column: the hub must show that client's name
  // and not just the header's own fields.
  ASSERT_TRUE(w.DBEdit51.userType("3"));
  w.pesqpro.setFocus();
  w.userClose();
  EXPECT_FALSE(w.visible());
  ASSERT_FALSE(hub->qorcamento.isEmpty());
  EXPECT_EQ(hub->qorcamento.fieldByName("CODIGO").asInt64(), kOrder);
  EXPECT_EQ(hub->qorcamento.fieldByName("OBS").asString(), "Confirmar cor");
  EXPECT_EQ(hub->qorcamento.fieldByName("NOMECLIE").asString(), "Pedro Lima");
}

// "Gerar arquivo texto" writes the document as stored, at the drive root,
// with its discounts unsigned; the hub's list then holds that document alone.
TEST_F(VendaTest, TheSupplierFilesOfTheOpenDocument) {
  namespace fs = std::filesystem;
  const fs::path fi7 = mapPath("c:\\FI7500.txt"), fi8 = mapPath("c:\\FI8500.txt");
  // Leftovers of an earlier run would make the check for a missing file fail and could hide that
  // nothing was written.
  fs::remove(fi7);
  fs::remove(fi8);
  TFormvenda& w = open();
  EXPECT_EQ(w.BitBtn7.caption(), "Gerar arquivo texto");
  // The hub is moved to another order before each click, so that seeing this one afterwards proves
  // the button narrowed the list itself.
  openQuery(hub->qorcamento, singleDocument(kOtherOrder, std::nullopt));
  // The client has no supplier code yet, so the button stops with a message and no file; fatdir=77
  // below supplies what was missing.
  dialogs.expectMessage("Cliente sem código WEB do fornecedor");
  ASSERT_TRUE(w.BitBtn7.userClick());
  EXPECT_FALSE(fs::exists(fi7));
  ASSERT_EQ(hub->qorcamento.recordCount(), 1) << "the hub's list narrowed to the document first";
  EXPECT_EQ(hub->qorcamento.fieldByName("CODIGO").asInt64(), kOrder);

  setOrder("fatdir=77, desc1=5.5, emissao='2025-01-10'");
  conexao.IB_TVKTAB.commitRetaining();
  headerField("DESC1").setAsString("9");  // typed, not posted: not written
  openQuery(hub->qorcamento, singleDocument(kOtherOrder, std::nullopt));
  dialogs.expectMessage("Arquivo gerado em " + fi7.string() + " e " + fi8.string());
  ASSERT_TRUE(w.BitBtn7.userClick());
  const std::string header = lumenar::test::readFile(fi7);
  ASSERT_EQ(header.size(), 341u);
  EXPECT_EQ(header.substr(0, 12), "0019  000500");
  // Six discounts of five characters each with no separator: 05.50 and then five times 00.00. The
  // 9 typed but not posted does not appear.
  EXPECT_EQ(header.substr(309, 30), "05.5000.0000.0000.0000.0000.00");
  // The client's code 77 is filled with zeros to six digits, as the order's 500 is at the start of
  // the record.
  EXPECT_EQ(header.substr(34, 6), "000077");
  const std::string lines = lumenar::test::readFile(fi8);
  // One text line for each of the order's three items.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
  EXPECT_EQ(lines.substr(0, 28), "0022  000500" + std::string(14, ' ') + "01");
  ASSERT_EQ(hub->qorcamento.recordCount(), 1) << "the hub's list holds the document written alone";
  EXPECT_EQ(hub->qorcamento.fieldByName("CODIGO").asInt64(), kOrder);
}

}  // namespace
}  // namespace lumenar::sales::test
