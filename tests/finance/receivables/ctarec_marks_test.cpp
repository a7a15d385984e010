// Rights, marking, the search boxes, "Novo" and the change of client of the
// receivables window.
#include <algorithm>

#include "core/staff/print_requests.h"
#include "finance/receivables/title_operations.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "tests/finance/receivables/ctarec_fixture.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;

// User 3 gets one flag at a time, and the window is opened anew to read one control. The rows show
// two kinds of right: O067 and O050 must hold "S", so an empty value disables bxind and dbempcta,
// while for O051 and O087 an empty value leaves statuscomi and dbvalorrec enabled. Rows such as
// O066='N' with BitBtn27 still enabled pin controls that this flag must not touch.
TEST_F(CtarecTest, RightsGateEveryButtonAndKeysNeverRunADisabledOne) {
  struct Case {
    const char* flag;
    const char* value;
    const char* control;
    bool enabled;
  } const cases[] = {
      {"O067", "S", "bxind", true},      {"O067", "N", "bxind", false},
      {"O067", "", "bxind", false},      {"O067", "N", "btnestrec", false},
      {"O067", "S", "bxgeral", true},    {"O036", "S", "btnresumo", true},
      {"O036", "N", "btnresumo", false}, {"O036", "N", "btnprogpto", false},
      {"O036", "S", "btnprogpto", true}, {"O036", "N", "btncancelabol", false},
      {"O036", "S", "btncancelabol", true}, {"O066", "N", "btnprogpto", false},
      {"O066", "N", "BitBtn27", true},   {"O066", "N", "BitBtn42", true},
      {"O066", "N", "BitBtn44", true},   {"O066", "N", "BitBtn45", true},
      {"O066", "N", "BitBtn14", true},   {"O066", "N", "BitBtn15", true},
      {"O066", "N", "BitBtn46", false},  {"O066", "S", "BitBtn46", true},
      {"O066", "N", "BitBtn43", true},   {"O051", "N", "BitBtn31", false},
      {"O051", "", "BitBtn32", true},    {"O051", "N", "BitBtn32", true},
      {"O051", "N", "BitBtn13", true},   {"O051", "N", "BitBtn33", true},
      {"O051", "N", "statuscomi", false}, {"O051", "", "statuscomi", true},
      {"O087", "N", "dbvalorrec", false}, {"O087", "", "dbvalorrec", true},
      {"O066", "N", "edtctarec1", false}, {"O066", "x", "edtctarec2", true},
      {"O021", "S", "BitBtn39", true},    {"O021", "N", "BitBtn39", false},
      {"O050", "S", "dbempcta", true},    {"O050", "", "dbempcta", false},
  };
  for (const Case& c : cases) {
    exec(std::string("update vendedor set ") + c.flag + " = :v where cod = 3", {{"v", std::string(c.value)}});
    conexao.IB_TVKTAB.commitRetaining();
    frm->hide();
    TFormctarec& f = open(3);
    ASSERT_NE(f.findControl(c.control), nullptr) << c.control;
    EXPECT_EQ(f.findControl(c.control)->enabled(), c.enabled) << c.control << " " << c.flag << "='" << c.value << "'";
    // Back to null before the next row, so that no row builds on an earlier flag: btnprogpto, for
    // one, is read under both O036 and O066.
    exec(std::string("update vendedor set ") + c.flag + " = null where cod = 3");
  }

  // "Excluir" needs O036 or O002.
  struct Delete {
    const char* o036;
    const char* o002;
    bool enabled;
  } const deletes[] = {{"N", "S", true}, {"S", "N", true}, {"N", "N", false}, {"", "", false}};
  // One "S" in either flag is enough. Both columns are written by the same update, so these rows
  // need no reset between them.
  for (const Delete& d : deletes) {
    exec("update vendedor set o036=:a, o002=:b where cod=3", {{"a", std::string(d.o036)}, {"b", std::string(d.o002)}});
    frm->hide();
    EXPECT_EQ(open(3).btnexcrec.enabled(), d.enabled) << d.o036 << "/" << d.o002;
  }

  // A disabled "Baixar" does nothing when the user clicks it.
  listAll();
  // O067 was put back to null by the first loop, so bxind is disabled here. Title 60 is marked
  // beforehand so that a click that did get through would have a title to settle, and an empty
  // baixa then proves that nothing ran.
  go(60);
  frm->dbreceber.OnDblClick();
  EXPECT_FALSE(frm->bxind.userClick());
  EXPECT_TRUE(text("select baixa from contarec where codigo=60").empty());
}

TEST_F(CtarecTest, SaleInstalmentsMarkTogetherAndAnAdjustmentTitleAlone) {
  TFormctarec& f = open();
  listAll();
  // With opseparc on, a double click turns the marks of the whole sale: 58 marks 57, 58 and 59,
  // and a second double click, on 57, clears the three again. Any instalment can therefore start
  // or undo the marking.
  f.opseparc.setChecked(true);
  go(58);
  f.dbreceber.OnDblClick();
  for (std::int64_t t : {57, 58, 59}) EXPECT_EQ(selected(t), "1") << t;
  EXPECT_EQ(selected(60), "");
  go(57);
  f.dbreceber.OnDblClick();
  for (std::int64_t t : {57, 58, 59}) EXPECT_EQ(selected(t), "") << t;

  // Title 60 is moved to sale number 1, which 61 already has, so marking by sale number would drag
  // it along. The list is refreshed to pick up the new number before the double click.
  exec("update contarec set pedido=1 where codigo=60");
  f.qrecebe.refresh();
  go(61);
  f.dbreceber.OnDblClick();
  EXPECT_EQ(selected(61), "1");
  EXPECT_EQ(selected(60), "") << "sale number 1 is shared by adjustments: never a whole sale";

  // With opseparc off the same double click stays on its own row: 59 is marked and 58, cleared
  // above, remains clear.
  f.opseparc.setChecked(false);
  go(59);
  f.dbreceber.OnDblClick();
  EXPECT_EQ(selected(59), "1");
  EXPECT_EQ(selected(58), "");
}

// Each way of setting or clearing the marks is committed as it is made: another
// workstation reads them at once.
TEST_F(CtarecTest, MarksReachTheOtherWorkstationsAtOnce) {
  TFormctarec& f = open();
  listAll();
  // Commits what the setup left pending, so that the committed counts below depend on the commits
  // the window makes with its marks.
  conexao.IB_TVKTAB.commitRetaining();
  go(60);
  f.dbreceber.OnDblClick();
  EXPECT_EQ(committedMarks(), "1") << "double click";
  go(58);
  f.BitBtn29.userClick();
  EXPECT_EQ(committedMarks(), "2") << "\"Selecionar\"";
  // The running count is 60 from the double click plus 58 from this button, which makes 2 titles.
  // The 2 marked lines are the two of sale 1203.
  EXPECT_EQ(committedMarks("itenspedido"), "2") << "and its sale's lines";
  // Expected dialogs are queued before the action that raises them, because the answer must be
  // ready when the click runs.
  dialogs.expectQuestion("Deseja realmente selecionar todos os documentos listados ?", forms::DialogResult::Yes);
  f.BitBtn1.userClick();
  // The button turns each mark instead of setting it, so the expected number is read back from the
  // table rather than taken as the number of listed titles. Here 58 and 60 were marked and go off,
  // while 57, 59 and 61 come on.
  EXPECT_EQ(committedMarks(), std::to_string(count("select count(*) from contarec where selecionai=1")))
      << "\"Sel.Geral\"";
  ASSERT_TRUE(f.pgfiltro.userSelectPage(4));
  f.BitBtn30.userClick();
  EXPECT_EQ(committedMarks(), "0") << "\"Desmarcar\"";
  EXPECT_EQ(committedMarks("itenspedido"), "0");
}

TEST_F(CtarecTest, AMarkLockedByAnotherWorkstationChangesNothing) {
  TFormctarec& f = open();
  listAll();
  // The second connection sees committed rows only, so the titles must be committed before it
  // tries to update one.
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // This update is left uncommitted on purpose: its open transaction keeps title 59's row locked
  // while the window tries to mark the sale.
  db::execute(other.defaultTransaction(), "update contarec set obs='outro' where codigo=59");
  f.opseparc.setChecked(true);
  // The click starts on 57, which is free, and has to take 58 and 59 with it. The lock is thus met
  // on another title of the sale than the one clicked.
  go(57);
  dialogs.expectMessage("Registro em uso por outro usuário");
  f.dbreceber.OnDblClick();
  other.defaultTransaction().rollback();
  // Marking a sale is all or nothing: the failure on 59 must leave no mark on 57 or 58 either. The
  // lock was released first, so the marks are read without a conflict.
  for (std::int64_t t : {57, 58, 59}) EXPECT_EQ(selected(t), "") << t;
}

TEST_F(CtarecTest, ATerminalWithoutNumberMarksNothing) {
  TFormctarec& f = open();
  listAll();
  // A mark stores the terminal's number in selecionai, and this name has no digits to take one
  // from. Both the double click and bxind must answer with a message and write nothing.
  state.vterminal = "Caixa";
  go(60);
  dialogs.expectMessage();
  f.dbreceber.OnDblClick();
  dialogs.expectMessage();
  f.bxind.userClick();
  EXPECT_EQ(selected(60), "");
}

TEST_F(CtarecTest, TypedNumbersAreBoundOrRefused) {
  TFormctarec& f = open();
  // The text starts with a valid number, so a conversion that stopped at the first bad character
  // would search for sale 1. The whole text has to be refused before the query is opened.
  f.edpedido.setText("1 or 1=1");
  dialogs.expectMessage("'1 or 1=1' não é um valor inteiro válido");
  f.btnpesqClick();
  EXPECT_FALSE(f.qrecebe.active()) << "nothing ran";

  f.edpedido.setText("1203");
  f.btnpesqClick();
  EXPECT_EQ(f.qrecebe.recordCount(), 3);
  // Each box is cleared before the next is filled, so that every count comes from one condition
  // alone: 3 titles for sale 1203, then 1 for title 60.
  f.edpedido.clear();
  f.edregistro.setText("60");
  f.btnpesqClick();
  EXPECT_EQ(f.qrecebe.recordCount(), 1);
  f.edregistro.clear();
  // An apostrophe pasted into the SQL would end the literal and break the statement. As a bound
  // value it is ordinary text that matches no client, hence 0 rows and no error dialog.
  f.editpesquisa.setText("O'Brien");
  f.btnpesqClick();
  EXPECT_EQ(f.qrecebe.recordCount(), 0);
  f.editpesquisa.clear();
  // With the boxes empty again the search asks for a condition instead of listing everything.
  dialogs.expectMessage("Defina algum parametro para pesquisa");
  f.btnpesqClick();

  // The total is built from the same conditions as the list.
  listAll();
  f.opsit1.setChecked(true);
  ASSERT_TRUE(f.somactar());
  EXPECT_EQ(f.somacta.fieldByName("VALORT").asDecimal(), Decimal::fromInt(380));
}

// The slip's top margin: the box's six entries, "10" unless the company
// gives its own spacing.
TEST_F(CtarecTest, TheSlipMarginStartsAtTheCompanysSpacingOrTen) {
  // Null and 0 both mean that the company gives no spacing and fall back to "10". A given value is
  // shown with two digits, so 3 appears as "03" although the box's own entry is "3".
  for (const auto& [spacing, shown] : {std::pair{"null", "10"}, std::pair{"0", "10"}, std::pair{"3", "03"}}) {
    SCOPED_TRACE(spacing);
    // The value is joined into the SQL unquoted so that "null" reaches the database as the
    // keyword, not as text.
    exec(std::string("update empresa set espacocupom=") + spacing);
    // The company's dataset may still be open from an earlier pass with the old spacing, so it is
    // reopened before the window reads it.
    if (conexao.empresa.active()) conexao.empresa.reopen();
    TFormctarec& f = open();
    EXPECT_EQ(f.cbomargem.items().lines(), (std::vector<std::string>{"3", "6", "10", "15", "18", "20"}));
    EXPECT_EQ(f.cbomargem.text(), shown);
    f.close();
  }
}

TEST_F(CtarecTest, EnterSearchesFromAnyFilterBox) {
  TFormctarec& f = open();
  f.editpesquisa.setFocus();
  // Typed in lower case, the name must still find "Cliente B", whose one title is 60. Return
  // starts the search without any call to btnpesqClick.
  f.userType("cliente b");
  f.userPressKey(forms::VK_RETURN);
  ASSERT_TRUE(f.qrecebe.active());
  EXPECT_EQ(f.qrecebe.recordCount(), 1);
  EXPECT_EQ(f.qrecebe.fieldByName("CODIGO").asInt64(), 60);
}

TEST_F(CtarecTest, AUserBoundToHisCompanySeesOnlyItsTitles) {
  exec("insert into empresa (codigo, nome) values (2, 'Filial')");
  exec("update contarec set empresa=2 where codigo=60");
  // O050='N' binds user 1 to his company. Title 60 now belongs to company 2, so 4 of the 5 titles
  // remain in the list.
  exec("update vendedor set o050='N' where cod=1");
  TFormctarec& f = open();
  listAll();
  EXPECT_FALSE(f.qrecebe.locate("CODIGO", db::Value{std::int64_t{60}}));
  EXPECT_EQ(f.qrecebe.recordCount(), 4);
  // Asking for client 20 directly, with oppercta off, must not get round the company condition:
  // that client's title is 60, of the other company.
  f.edcodcli.setText("20");
  f.oppercta.setChecked(false);
  f.btnpesqClick();
  EXPECT_EQ(f.qrecebe.recordCount(), 0);
}

TEST_F(CtarecTest, NovoTakesItsOwnSaleNumberAndTheDefaultClient) {
  TFormctarec& f = open();
  // Without client 1 the new title cannot take its usual default and falls back to the first
  // client left, 10.
  exec("delete from clientes where codigo=1");
  f.BitBtn2.userClick();
  const std::int64_t first = count("select max(codigo) from contarec");
  EXPECT_EQ(text("select codcli from contarec where codigo=:c", {{"c", first}}), "10") << "no client 1: the first";
  // Three defaults are checked at once: "P", "N" and "R". In SQL a null in any of them makes the
  // whole joined text null, so a missing default fails here too.
  EXPECT_EQ(text("select quitacomissao||confirmaentrega||tipodesc from contarec where codigo=:c", {{"c", first}}),
            "PNR");
  EXPECT_EQ(f.framereceber.activePageIndex(), TFormctarec::kEditar);

  // A second workstation taking a number meanwhile gets another one.
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // Sale numbers come from inserting into seqvenda and reading back the generated code. The other
  // connection takes and commits one between the two clicks on BitBtn2, so all three numbers must
  // differ.
  const std::int64_t theirs =
      db::toInt64(db::executeReturning(other.defaultTransaction(), "insert into seqvenda (venda) values (1) returning codigo"));
  other.defaultTransaction().commit();
  // BitBtn2 left the window on the edit page, so the test returns to the controls page before
  // clicking it again.
  f.framereceber.userSelectPage(TFormctarec::kControles);
  f.BitBtn2.userClick();
  const std::int64_t second = count("select max(codigo) from contarec");
  const std::int64_t a = count("select pedido from contarec where codigo=:c", {{"c", first}});
  const std::int64_t b = count("select pedido from contarec where codigo=:c", {{"c", second}});
  EXPECT_NE(a, b);
  EXPECT_NE(a, theirs);
  EXPECT_NE(b, theirs);
}

TEST_F(CtarecTest, ClientChangeMovesTheSaleOrOnlyTheAdjustmentTitle) {
  std::optional<core::Session::ClientWindow::Picked> answer;
  core::Session::ClientWindow::Pick asked;
  session.clients.pickClient = [&](const core::Session::ClientWindow::Pick& p) {
    asked = p;
    return answer;
  };
  TFormctarec& f = open();
  listAll();
  go(58);
  f.framereceber.userSelectPage(TFormctarec::kEditar);

  // answer is still empty, as when no client is picked, so the window reports that the code stays
  // and client 10 keeps its 3 titles.
  dialogs.expectMessage("Não será alterado o código do cliente");
  f.Label33.userClick();
  EXPECT_FALSE(asked.anyClient) << "a blocked client is refused by the pick";
  EXPECT_EQ(count("select count(*) from contarec where codcli=10"), 3);

  answer = core::Session::ClientWindow::Picked{20, "Cliente B", "", 0};
  // A picked client moves the sale as a whole: the 3 titles of 1203 and its 2 lines go to client
  // 20, and the edit page shows the new name.
  f.Label33.userClick();
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203 and codcli=20"), 3);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and codcli=20"), 2);
  EXPECT_EQ(f.DBEdit2.text(), "Cliente B");

  f.framereceber.userSelectPage(TFormctarec::kControles);
  go(61);
  f.framereceber.userSelectPage(TFormctarec::kEditar);
  // Title 61 has sale number 1, which unrelated adjustments share. Following that number would
  // change other people's lines, so only the title itself gets the new client.
  f.Label33.userClick();
  EXPECT_EQ(count("select codcli from contarec where codigo=61"), 20);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and codcli=10"), 1) << "adjustment lines stay";

  // The right is withdrawn in the table and the window opened again to take it up. Without O033
  // the click ends in the refusal, before any pick.
  exec("update vendedor set o033='N' where cod=1");
  f.hide();
  open();
  f.framereceber.userSelectPage(TFormctarec::kEditar);
  dialogs.expectMessage("Acesso não permitido para o usuário ! Acesso 33");
  f.Label33.userClick();
}

}  // namespace
}  // namespace lumenar::finance::test

namespace lumenar::finance::test {
namespace {

TEST_F(CtarecTest, PagesShowTheTotalTheLogAndTheCommissionStatusReachesTheLines) {
  TFormctarec& f = open();
  listAll();
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kTotal));
  EXPECT_EQ(f.labeltot.caption(), "380,00");

  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kControles));
  go(58);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kEditar));
  f.statuscomi.setItemIndex(1);  // "Bloqueado"
  // Called directly, in place of the user leaving the box. The new status goes to title 58 and to
  // both lines of its sale, while instalment 57 keeps "P".
  f.statuscomiExit();
  EXPECT_EQ(text("select quitacomissao from contarec where codigo=58"), "B");
  EXPECT_EQ(text("select quitacomissao from contarec where codigo=57"), "P") << "only the title";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and comissaostatus='B'"), 2);

  // The row holds a text and motivo 70 but not the reason's name, so "Desistência" in NOME shows
  // that the page looks the name up.
  exec("insert into caixa (descricao, motivo) values ('Ped Exc Ped 900/1/User 1 Adm', 70)");
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kCancelados));
  ASSERT_EQ(f.deletado.recordCount(), 1);
  EXPECT_EQ(f.deletado.fieldByName("NOME").asString(), "Desistência");

  // Sale 4000 gets a line and no title, which is the mismatch this page searches for. The slow
  // check starts only after the question is answered with Yes.
  exec("insert into itenspedido (pedido, produto, qtde, vd, codcli, vendedor, codpagto, empresa) "
       "values (4000, 500, 1, 'V', 10, 1, 1, 1)");
  dialogs.expectQuestion("Deseja realmente verificar pedidos.. pode demorar ?", forms::DialogResult::Yes);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kConferir));
  ASSERT_EQ(f.checa.recordCount(), 1) << "a sale without titles";
  EXPECT_EQ(f.checa.fieldByName("PEDIDO").asInt64(), 4000);

  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kImagem));
  EXPECT_FALSE(f.figuraprod.visible()) << "no picture stored";
  // The chosen path is stored on the title even though the file cannot be read; the unreadable
  // picture only stays hidden.
  dialogs.expectOpenFile("/nao/existe.jpg");
  f.BitBtn4.userClick();
  EXPECT_EQ(text("select pastaimagem from contarec where codigo=58"), "/nao/existe.jpg");
  EXPECT_FALSE(f.figuraprod.visible()) << "an unreadable file hides the picture";

  exec("update vendedor set o036='N' where cod=1");
  // Loads the user again so that the withdrawn O036 counts in the window that is already open.
  funcoes->LoadUserByCode(1);
  dialogs.expectMessage("Usuario sem permissao");
  f.BitBtn4.userClick();
  dialogs.expectMessage("Sem permissão.. verifique a opção 36 do usuário");
  // The page still turns without the right, but the refusal takes the place of the question and
  // the check is not offered.
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kConferir));
}

TEST_F(CtarecTest, ListingAndSummaryHandTheirRequestsToTheReportsWindow) {
  std::vector<core::FinanceReportRequest> asked;
  // Both report hooks append to the same list, so the index gives the order of the requests: the
  // listing is 0 and the summary is 1.
  session.reports.relctarec = [&](const core::FinanceReportRequest& r) { asked.push_back(r); };
  session.reports.fechacomissao = [&](const core::FinanceReportRequest& r) { asked.push_back(r); };
  TFormctarec& f = open();
  listAll();
  // The order chosen here must reach the request twice, as the grouping field and as the ORDER BY
  // of its SQL; the two have to agree for the groups to come out whole.
  f.listaordem.setItemIndex(kOrderCidade);
  f.BitBtn5.userClick();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Faturamento por cliente 01/01/2024 a 31/12/2024");
  EXPECT_EQ(asked[0].groupField, "Cidade");
  EXPECT_NE(asked[0].sql.find("ORDER BY Clientes.cidade"), std::string::npos);

  // A non-zero total is planted so that the reset made by btnresumo can be seen.
  finance.vtotcomissao1 = Decimal::fromInt(5);
  f.btnresumo.userClick();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].title, "Vendas por representante");
  EXPECT_EQ(finance.vtotcomissao1, Decimal());
  EXPECT_EQ(finance.vperiodoini, makeDate(2024, 1, 1));
  // The SQL names the period's start as the parameter :peri, while the date itself travels in
  // finance.vperiodoini.
  EXPECT_NE(asked[1].sql.find("contarec.emissao>=:peri"), std::string::npos);

  // With no report window registered, the button must say so instead of calling an empty function.
  session.reports.relctarec = nullptr;
  dialogs.expectMessage(core::kWindowNotAvailable);
  f.BitBtn5.userClick();
}

}  // namespace
}  // namespace lumenar::finance::test

namespace lumenar::finance::test {
namespace {

// A sale whose NF-e stands keeps its lines' condition and company: the edit
// page's "Condição de pagamento" and "Empresa" are refused with the fiscal
// hold's words, the title and its lines as they were.
TEST_F(CtarecTest, ASaleUnderItsNfeKeepsItsConditionAndCompany) {
  exec("insert into condpagto (codigo, nome, receita, movestoque) values (2, 'Consignado', 'S', 'N')");
  // Condition 1 moves stock and condition 2 does not, so going from 1 to 2 would turn the sale's
  // lines into consignment.
  exec("update condpagto set movestoque='S' where codigo=1");
  exec("insert into empresa (codigo, nome) values (2, 'Filial')");
  const std::string key = "35240612345678000199550010000000771000000770";
  // The note, the titles and the lines all carry number 77, and the key is on both the note and
  // the titles, so the sale is tied to its NF-e from every side.
  exec("insert into notas (nota, empresa, chave, protocolo) values (77, 1, :k, '135240000000077')", {{"k", key}});
  exec("update contarec set nota=77, chavenfe=:k where pedido=1203", {{"k", key}});
  exec("update itenspedido set nota=77, empresa=1, codpagto=1 where pedido=1203");
  struct Case {
    const char* column;
    LineField field;
    std::int64_t typed;
  } const cases[] = {{"CONDPAGTO", LineField::Condition, 2}, {"EMPRESA", LineField::Company, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    TFormctarec& f = open();
    listAll();
    go(58);
    ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kEditar));
    db::DataSet& t = conexao.contarec;
    // Stands for typing into the box: the value sits in the dataset's edit buffer until the exit
    // handler deals with it.
    t.edit();
    t.fieldByName(c.column).setValue(db::Value{c.typed});
    dialogs.expectError();
    f.application().guarded([&] { f.lineFieldExit(c.field, c.column); });  // leaving the box, as its OnExit does
    dialogs.verifyAllConsumed();
    EXPECT_NE(dialogs.shown().back().text.find("1203"), std::string::npos) << dialogs.shown().back().text;
    // The count reaches 2 only if both lines still have every old value together, so a change to
    // the letter, the condition or the company alone is caught.
    EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and vd='V' and codpagto=1 and empresa=1"), 2);
    EXPECT_EQ(count("select count(*) from contarec where codigo=58 and condpagto=1 and empresa=1"), 1);
    frm->hide();
  }
}

TEST_F(CtarecTest, EditsOfTheTitleReachTheLinesOfItsSale) {
  exec("insert into condpagto (codigo, nome, receita, movestoque) values (2, 'Consignado', 'S', 'N')");
  exec("update condpagto set movestoque='S' where codigo=1");
  exec("insert into empresa (codigo, nome) values (2, 'Filial')");
  TFormctarec& f = open();
  listAll();
  go(58);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kEditar));
  db::DataSet& t = conexao.contarec;
  const auto edit = [&](const char* column, db::Value v) {
    t.edit();
    t.fieldByName(column).setValue(std::move(v));
  };
  // Condition 2 does not move stock, so the two lines turn from "V" to "M". Going back to
  // condition 1 must restore the "V", which shows that the change works both ways.
  edit("CONDPAGTO", std::int64_t{2});
  f.lineFieldExit(LineField::Condition, "CONDPAGTO");
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and vd='M' and codpagto=2"), 2);
  edit("CONDPAGTO", std::int64_t{1});
  f.lineFieldExit(LineField::Condition, "CONDPAGTO");
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and vd='V' and codpagto=1"), 2);
  edit("EMPRESA", std::int64_t{2});
  f.lineFieldExit(LineField::Company, "EMPRESA");
  edit("CARGA", std::string("Carga 7"));
  f.lineFieldExit(LineField::Load, "CARGA");
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and empresa=2 and carga='Carga 7'"), 2);

  int conditions = 0;
  // With a hook set, the caption's click opens its window. ENTREGA has none here, so its click
  // ends in the message instead.
  session.windows.condpag = [&] { ++conditions; };
  f.findControl("lCONDPAGTO")->userClick();
  EXPECT_EQ(conditions, 1) << "the caption opens the conditions window";
  dialogs.expectMessage(core::kWindowNotAvailable);
  f.findControl("lENTREGA")->userClick();

  dialogs.expectMessage("NFe nao localizada");
  f.Label87.userClick();
  exec("update contarec set nota=88 where codigo=58");
  exec("insert into notas (nota, empresa, chave) values (88, 2, '35240612345678000199550010000000881000000880')");
  // The note number was written by SQL behind the dataset's back; the refresh lets Label87 find
  // note 88 and copy its key to the title.
  t.refresh();
  f.Label87.userClick();
  EXPECT_EQ(text("select chavenfe from contarec where codigo=58"), "35240612345678000199550010000000881000000880");

  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kControles));
  go(61);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kEditar));
  edit("EMPRESA", std::int64_t{2});
  f.lineFieldExit(LineField::Company, "EMPRESA");
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and empresa=1"), 1) << "adjustment lines stay";
}

}  // namespace
}  // namespace lumenar::finance::test

namespace lumenar::finance::test {
namespace {

TEST_F(CtarecTest, SelecionarSelGeralAndDesmarcarWorkOnTheListedTitles) {
  TFormctarec& f = open();
  listAll();
  go(58);
  // The button marks one title and leaves its instalments alone, yet the lines belong to the sale
  // as a whole, so both are marked.
  f.BitBtn29.userClick();
  EXPECT_EQ(selected(58), "1");
  EXPECT_EQ(selected(57), "") << "one title";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and selecionai=1"), 2) << "and its sale's lines";

  dialogs.expectQuestion("Deseja realmente selecionar todos os documentos listados ?", forms::DialogResult::No)
      .expectMessage("Não serão selecionados");
  f.BitBtn1.userClick();
  EXPECT_EQ(selected(57), "");

  dialogs.expectQuestion("Deseja realmente selecionar todos os documentos listados ?", forms::DialogResult::Yes);
  // Title 58 was already marked and goes off while the four others come on: the button inverts the
  // marks rather than setting them.
  f.BitBtn1.userClick();
  for (std::int64_t t : {57, 59, 60, 61}) EXPECT_EQ(selected(t), "1") << t;
  EXPECT_EQ(selected(58), "") << "each title turns by its own mark";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and selecionai is not null"), 0)
      << "adjustment lines are never marked";

  // This page lists the titles marked by this terminal, so clearing the marks must also empty the
  // list.
  ASSERT_TRUE(f.pgfiltro.userSelectPage(4));
  f.BitBtn30.userClick();
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where selecionai=1"), 0);
  EXPECT_EQ(f.qrecebe.recordCount(), 0) << "the list shows this terminal's selection, now empty";
}

}  // namespace
}  // namespace lumenar::finance::test

namespace lumenar::finance::test {
namespace {

// The set-based "select all listed" ends where toggling each listed title in
// turn ends, from mixed marks: titles of this terminal, of another, none,
// and a sale whose three titles disagree (its lines follow the last one).
TEST_F(CtarecTest, SelectAllListedEndsAsTogglingEachTitleInTurn) {
  TFormctarec& f = open();
  title(62, 1300, 20, "02/02", "50");
  // Terminal 1 has marked 57 and 59 but not 58, and terminal 2 has marked 60 and the lines of
  // 1203, so both methods start from marks that disagree.
  exec("update contarec set selecionai=1 where codigo in (57, 59)");
  exec("update contarec set selecionai=2 where codigo=60");
  exec("update itenspedido set selecionai=2 where pedido=1203");
  listAll();
  std::vector<std::int64_t> titles;
  for (f.qrecebe.first(); !f.qrecebe.eof(); f.qrecebe.next()) titles.push_back(f.qrecebe.fieldByName("CODIGO").asInt64());
  ASSERT_EQ(titles.size(), 6u);
  // Writes the marks of both tables as one text in code order, so that two end states can be
  // compared in full, untouched rows included.
  const auto marks = [&] {
    std::string all;
    for (const char* sql : {"select codigo, selecionai from contarec order by codigo",
                            "select codigo, selecionai from itenspedido order by codigo"}) {
      db::Query q(conexao.IB_TVKTAB, "marcas");
      q.setSql(sql);
      for (q.open(); !q.eof(); q.next()) all += q.fields()[0]->asString() + "=" + q.fields()[1]->asString() + " ";
      all += "| ";
    }
    return all;
  };
  db::Transaction& tr = conexao.IB_TVKTAB;
  // Both orders are tried because a sale's lines take the mark of whichever of its titles is
  // turned last.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "list in reverse" : "list in order");
    if (reversed) std::reverse(titles.begin(), titles.end());
    db::Savepoint unit(tr);
    for (std::int64_t t : titles) toggleTitleAndLines(tr, t, 1);
    const std::string oneByOne = marks();
    // Undoing the one-by-one pass restores the mixed marks, so the set-based call starts from
    // exactly the same state. The second rollback does the same for the reversed list.
    unit.rollback();
    db::Savepoint again(tr);
    toggleTitlesAndLines(tr, titles, 1);
    EXPECT_EQ(marks(), oneByOne);
    again.rollback();
  }
}

}  // namespace
}  // namespace lumenar::finance::test

namespace lumenar::finance::test {
namespace {

// A sale's payment condition changed on its title: one that turns its lines
// into consignment (or back) moves their stock; while a fiscal document (a
// coupon or an invoice) stands for the goods as sold, no condition is taken.
struct ConditionCase {
  const char* name;
  const char* document;  // SQL that gives sale 1203 its document; empty for none
  std::int64_t condition;
  bool refused;
  const char* letter;  // the lines' VD afterwards
  const char* stock;   // products 500 and 501 afterwards (0 before)
};

// Adds the case to the window's fixture; each case runs on a fresh fixture object, so no document
// or stock carries over to the next.
class SaleCondition : public CtarecTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(SaleCondition, ADocumentedSaleKeepsItsGoodsAsSold) {
  const ConditionCase& c = GetParam();
  exec("insert into condpagto (codigo, nome, receita, movestoque) values (2, 'Consignado', 'S', 'N')");
  exec("insert into condpagto (codigo, nome, receita, movestoque) values (3, 'À vista', 'S', 'S')");
  exec("update condpagto set movestoque='S' where codigo=1");
  if (*c.document) exec(c.document);
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
  listAll();
  go(58);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kEditar));
  db::DataSet& t = conexao.contarec;
  t.edit();
  t.fieldByName("CONDPAGTO").setValue(db::Value{c.condition});
  if (c.refused) dialogs.expectError();
  // A refusal is thrown out of the exit handler; guarded() turns it into the error dialog expected
  // above, as the running application would.
  f.application().guarded([&] { f.lineFieldExit(LineField::Condition, "CONDPAGTO"); });
  if (c.refused) EXPECT_NE(dialogs.shown().back().text.find("O pedido 1203 tem documento fiscal"), std::string::npos);
  // A refused change must leave condition 1 in the table and also put it back in the dataset, or
  // the page would go on showing a value that was not saved.
  const std::int64_t kept = c.refused ? 1 : c.condition;
  EXPECT_EQ(count("select condpagto from contarec where codigo=58"), kept);
  EXPECT_EQ(t.fieldByName("CONDPAGTO").asInt64(), kept) << "the title shows what it holds";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and vd=:v and codpagto=:c",
                  {{"v", std::string(c.letter)}, {"c", kept}}),
            2);
  // The two stocks are joined in product order. Without a document, turning the lines to "M" takes
  // "0 0" to "2 1": the goods counted as sold return to stock. A refusal leaves "0 0".
  EXPECT_EQ(text("select list(cast(estoque as integer), ' ') from (select estoque from produtos where codigo in "
                 "(500, 501) order by codigo)"),
            c.stock);
}

// The invoice case puts the number on the lines alone, so looking at the title is not enough to
// find a document. The last case goes from condition 1 to 3, which both move stock; no goods would
// move, and it is refused all the same.
const ConditionCase kConditionCases[] = {
    {"NoDocumentIntoConsignment", "", 2, false, "M", "2 1"},
    {"CouponIntoConsignment", "update contarec set cupom=617739 where pedido=1203", 2, true, "V", "0 0"},
    {"InvoiceOnTheLinesIntoConsignment", "update itenspedido set nota=88 where pedido=1203", 2, true, "V", "0 0"},
    {"CouponIntoAnotherConditionMovingStock", "update contarec set cupom=617739 where pedido=1203", 3, true, "V",
     "0 0"},
};
// Googletest builds the test names from these, so each name must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Receivables, SaleCondition, ::testing::ValuesIn(kConditionCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace lumenar::finance::test
