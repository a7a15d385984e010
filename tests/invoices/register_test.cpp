// The invoice register: its search and refusals, the rights on its actions,
// cancel, delete, the company of an invoice, the check against the
// receivables, the numbering repair and the two files it writes.
#include <filesystem>
#include <functional>
#include <map>

#include "core/desk_prints.h"
#include "invoices/accounting_file.h"
#include "invoices/invoice_file.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/forms/db_controls.h"
#include "tests/invoices/register_fixture.h"
#include "tests/support/books/notas_readers.h"
#include "tests/support/read_file.h"

namespace lumenar::invoices::test {
namespace {

// The control of that name inside `parent` (the item detail's own edit of a
// column: the header has one of the same name).
forms::Control* within(forms::Control& parent, std::string_view name) {
  for (forms::Control* child : parent.children()) {
    if (child->name() == name) return child;
    if (forms::Control* found = within(*child, name)) return found;
  }
  return nullptr;
}

using forms::DialogResult;

TEST_F(RegisterTest, SearchListsByStatusNumberNameAndRefusesWhatIsNotAValue) {
  struct Case {
    const char* what;
    int status;  // 0 Geral, 1 Canc., 2 Válidas
    const char* number;
    const char* name;
    const char* valor;
    const char* ordem;
    const char* classe1;
    const char* classe2;
    std::vector<std::int64_t> rows;
    const char* message;  // shown instead of (or, for a number not found, before) the list
  };
  const Case cases[] = {
      {"valid", 2, "", "", "0", "Notas.Codigo", "", "", {10, 12, 13, 14}, nullptr},
      {"cancelled", 1, "", "", "0", "Notas.Codigo", "", "", {11}, nullptr},
      {"all, the draft too", 0, "", "", "0", "Notas.Codigo", "", "", {10, 11, 12, 13, 14, 113}, nullptr},
      {"a number ignores the status", 2, "13", "", "0", "Notas.Codigo", "", "", {13, 113}, nullptr},
      {"an apostrophe in the name", 2, "", "d'Ávila", "0", "Notas.Codigo", "", "", {10, 12, 14}, nullptr},
      {"lowest value", 0, "", "", "100,01", "Notas.Codigo", "", "", {}, nullptr},
      {"the second code alone counts", 2, "", "", "0", "Notas.Codigo", "", "2", {13}, nullptr},
      {"an order that is not offered", 2, "", "", "0", "notas.nome; delete from notas", "", "", {13, 10, 12, 14},
       nullptr},
      {"a value that is not one", 2, "", "", "1 or 1=1", "Notas.Codigo", "", "", {},
       "'1 or 1=1' não é um valor numérico válido"},
      {"a code that is not one", 2, "", "", "0", "Notas.Codigo", "1)", "", {}, "'1)' não é um valor inteiro válido"},
      {"a number that is not one", 2, "13 or 1=1", "", "0", "Notas.Codigo", "", "", {},
       "'13 or 1=1' não é um valor inteiro válido"},
  };
  TFormnota& w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.qnotas.close();
    w.situacao.setItemIndex(c.status);
    w.ednota.setText(c.number);
    w.ednome.setText(c.name);
    w.edvalor.setText(c.valor);
    w.ordem.setText(c.ordem);
    w.classe1.setText(c.classe1);
    w.classe2.setText(c.classe2);
    if (c.message) dialogs.expectMessage(c.message);
    search();
    EXPECT_EQ(listed(), c.rows);
    EXPECT_EQ(count("select count(*) from notas"), 8) << "nothing typed ran";
  }
}

TEST_F(RegisterTest, ANumberOfAnotherCompanyShowsTheFiscalRecordAndNoCompanyIsAskedFor) {
  TFormnota& w = open();
  w.ednota.setText("20");
  dialogs.expectMessage("Não localizado verifique na tabela de registros");
  search();
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(w.framenota.activePageIndex(), TFormnota::kRegistro);
  ASSERT_EQ(w.nfproblema.recordCount(), 1);
  EXPECT_EQ(w.nfproblema.fieldByName("CODIGO").asInt64(), 220);
  EXPECT_EQ(w.nfproblema.fieldByName("EMPRESA").asInt64(), 2);

  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kNotas));
  w.cbempresa.setKeyValue(db::Value{});
  dialogs.expectMessage("Informe a empresa");
  search();
}

TEST_F(RegisterTest, RightsGuardEveryChangeWhateverRouteShowsIt) {
  struct Case {
    const char* flag;
    forms::BitBtn TFormnota::*button;
  };
  const Case cases[] = {{"O087", &TFormnota::BitBtn2},  {"O087", &TFormnota::BitBtn13}, {"O087", &TFormnota::BitBtn16},
                        {"O087", &TFormnota::Btnnumero}, {"O002", &TFormnota::BitBtn10}, {"O002", &TFormnota::BitBtn14}};
  open(2);
  reg->ordem.setText("Notas.Codigo");
  search();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " " + (reg->*c.button).caption());
    dialogs.expectMessage("Opção não permitida");
    if (c.button == &TFormnota::BitBtn16) {
      // "Consultar", then the header typed into and saved.
      ASSERT_TRUE(reg->BitBtn1.userClick());
      reg->nota.edit();
      reg->nota.fieldByName("NOME").setAsString("Outro nome");
    }
    (reg->*c.button).click();
  }
  EXPECT_FALSE(reg->gpcabecalho.enabled()) << "the header group follows O087";
  EXPECT_TRUE(reg->dbchave->readOnly()) << "the key follows O036";
  EXPECT_EQ(count("select count(*) from notas where cancelada='S'"), 1);
  EXPECT_EQ(count("select count(*) from notas where nome='Outro nome'"), 0);
  EXPECT_EQ(count("select count(*) from notas"), 8);
  dialogs.verifyAllConsumed();
}

// What no right guards: a new invoice typed and saved by hand, and the two
// repairs of the items' working copies.
TEST_F(RegisterTest, EveryUserRegistersAnInvoiceAndRepairsWorkingCopies) {
  for (const std::int64_t user : {2, 1}) {
    SCOPED_TRACE(user);
    open(user);
    reg->ordem.setText("Notas.Codigo");
    search();
    ASSERT_TRUE(reg->BitBtn9.userClick());
    EXPECT_EQ(reg->framenota.activePageIndex(), TFormnota::kEditar);
    EXPECT_TRUE(reg->gpcabecalho.enabled()) << "a new invoice is typed whatever O087 says";
    reg->nota.fieldByName("NOTA").setAsInteger(900 + user);
    reg->nota.fieldByName("NOME").setAsString("Nota manual");
    ASSERT_TRUE(reg->BitBtn16.userClick());
    EXPECT_EQ(count("select count(*) from notas where nota=:n", {{"n", 900 + user}}), 1);
    exec("update itenspedido set qtde2=0");
    ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kNotas));
    dialogs.expectMessage("Alteração realizada");
    ASSERT_TRUE(reg->BitBtn3.userClick());
    EXPECT_EQ(count("select count(*) from itenspedido where qtde2=0"), 0);
    dialogs.verifyAllConsumed();
    reg->close();
  }
}

TEST_F(RegisterTest, CancelTakesTheStOffTheFirstInstalmentAndFreesLinesAndReceivables) {
  open();
  reg->ordem.setText("Notas.Codigo");
  search();
  gotoInvoice(13);
  dialogs.expectQuestion("Deseja realmente cancelar a NF 13 ?", DialogResult::Yes)
      .expectMessage("Nota fiscal cancelada !!");
  ASSERT_TRUE(reg->BitBtn2.userClick());
  EXPECT_EQ(text("select cancelada from notas where codigo=13"), "S");
  EXPECT_EQ(text("select cancelada from notas where codigo=113"), "X") << "the draft of the same number";
  EXPECT_EQ(value("select valor from contarec where codigo=7"), db::Value{Decimal::parse("100.00").value()});
  EXPECT_EQ(value("select valor from contarec where codigo=8"), db::Value{Decimal::parse("100.00").value()});
  EXPECT_EQ(value("select valor from contarec where codigo=6"), db::Value{Decimal::parse("60.00").value()});
  EXPECT_EQ(count("select count(*) from contarec where nota=13"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where nota=13"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where nota=0 and empresa=1"), 1);

  reg->situacao.setItemIndex(0);
  search();
  dialogs.expectMessage("Nota fiscal já cancelada");
  gotoInvoice(11);
  ASSERT_TRUE(reg->BitBtn2.userClick());
}

TEST_F(RegisterTest, CancelClearsEveryInvoiceColumnOfItsLinesAndReceivablesAndNoOtherCompanys) {
  // Invoice 10 of both companies, lines of orders 101 and 102, receivables 1
  // and 3, all carrying the marks an invoice leaves; company 1's is cancelled.
  exec("update itenspedido set baixa=:d, imprime='S', seleciona='01-Vendas', tributo='020', icmsb=90, icmsv=16.2, "
       "icms=18, icmsbst=120, icmsvst=5.4, icmspst=40, selecionai=1 where nota=10",
       {{"d", day}});
  exec("update contarec set seleciona='01-Vendas', selecionai=1, dtnota=:d where nota=10", {{"d", day}});
  conexao.IB_TVKTAB.commitRetaining();
  open();
  reg->ordem.setText("Notas.Codigo");
  search();
  gotoInvoice(10);
  dialogs.expectQuestion("Deseja realmente cancelar a NF 10 ?", DialogResult::Yes)
      .expectMessage("Nota fiscal cancelada !!");
  ASSERT_TRUE(reg->BitBtn2.userClick());
  struct Column {
    const char* row;  // the cancelled invoice's; the other company's stays as it was
    const char* other;
    const char* column;
    const char* cleared;
    const char* kept;
  } const columns[] = {
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "nota", "0", "10"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "baixa", "-", "2026-11-01"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "imprime", "", "S"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "seleciona", "-", "01-Vendas"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "tributo", "-", "020"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "icmsb", "0.00", "90.00"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "icmsv", "0.00", "16.20"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "icms", "0.00", "18.00"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "icmsbst", "0.00", "120.00"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "icmsvst", "0.00", "5.40"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "icmspst", "0.00", "40.00"},
      {"itenspedido where pedido=101", "itenspedido where pedido=102", "selecionai", "-", "1"},
      {"contarec where codigo=1", "contarec where codigo=3", "nota", "0", "10"},
      {"contarec where codigo=1", "contarec where codigo=3", "seleciona", "-", "01-Vendas"},
      {"contarec where codigo=1", "contarec where codigo=3", "selecionai", "-", "1"},
      {"contarec where codigo=1", "contarec where codigo=3", "dtnota", "-", "2026-11-01"},
  };
  for (const Column& c : columns) {
    SCOPED_TRACE(c.column);
    const std::string read = std::string("select coalesce(cast(") + c.column + " as varchar(30)), '-') from ";
    EXPECT_EQ(text(read + c.row), c.cleared) << c.row;
    EXPECT_EQ(text(read + c.other), c.kept) << c.other;
  }
  EXPECT_EQ(text("select cancelada from notas where codigo=10"), "S");
  EXPECT_EQ(text("select coalesce(cancelada, '') from notas where codigo=210"), "");
}

// An authorised NF-e's invoice is cancelled here only once the state no
// longer holds the key authorised (it cancelled it, or never held it);
// else the sale would be free for a second NF-e beside the one the state
// holds. The key and protocol stay either way.
TEST_F(RegisterTest, AnAuthorisedNfeIsCancelledHereOnlyOnceTheStateHoldsItNoMore) {
  const std::string key(44, '3');
  exec("update notas set chave=:k, protocolo='135260000000001' where codigo=10", {{"k", key}});
  const std::string nfe = "A NF-e da nota 10 (chave " + key + ")";
  const struct {
    const char* state;
    core::StateSituation said;  // cStat empty: no answer
    std::string message;
    bool cancelled;
  } cases[] = {
      {"authorised", {"100", "100 - Autorizado o uso da NF-e"},
       nfe + " está autorizada na SEFAZ (100 - Autorizado o uso da NF-e): registre o evento de cancelamento (NFe > "
             "Eventos NFe > Cancelar NF-e), que cancela também a nota aqui. Nada foi alterado.",
       false},
      {"no answer", {"", "sem conexão"},
       nfe + " não pôde ser consultada na SEFAZ: sem conexão. Só se cancela aqui uma NF-e que a SEFAZ cancelou ou "
             "não tem. Nada foi alterado.",
       false},
      {"cancelled out of time", {"155", "155 - Cancelamento homologado fora de prazo"}, "Nota fiscal cancelada !!", true},
      {"cancelled", {"101", "101 - Cancelamento de NF-e homologado"}, "Nota fiscal cancelada !!", true},
      {"cancelled by event", {"151", "151 - Cancelamento de NF-e homologado fora de prazo"}, "Nota fiscal cancelada !!",
       true},
      {"not held", {"217", "217 - Rejeicao: NF-e nao consta na base de dados da SEFAZ"}, "Nota fiscal cancelada !!",
       true},
  };
  open();
  reg->ordem.setText("Notas.Codigo");
  search();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    std::int64_t asked = 0;
    session.invoiceWindows.situacaoNaSefaz = [&](std::int64_t codigo) {
      asked = codigo;
      return c.said;
    };
    exec("update notas set cancelada=null where codigo=10");
    search();
    gotoInvoice(10);
    dialogs.expectQuestion("Deseja realmente cancelar a NF 10 ?", DialogResult::Yes).expectMessage(c.message);
    ASSERT_TRUE(reg->BitBtn2.userClick());
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(text("select coalesce(cancelada, '') from notas where codigo=10"), c.cancelled ? "S" : "");
  }
  session.invoiceWindows.situacaoNaSefaz = nullptr;
  EXPECT_EQ(text("select cancelada || chave || protocolo from notas where codigo=10"), "S" + key + "135260000000001");
  EXPECT_EQ(count("select count(*) from itenspedido where nota=10 and empresa=2"), 1) << "company 2's invoice 10";
}

// The edit page keeps what the state holds of an authorised NF-e: a typed
// status or protocol is refused like its number and key, with nothing saved
// (cancelling has its own button and question); a paper invoice's status is
// saved as typed.
TEST_F(RegisterTest, TheEditPageKeepsTheStatusAndProtocolOfAnAuthorisedNfe) {
  const std::string key(44, '3');
  exec("update notas set chave=:k, protocolo='135260000000001' where codigo=10", {{"k", key}});
  open();
  reg->ordem.setText("Notas.Codigo");
  search();
  const std::string stored = "select nota || '|' || chave || '|' || protocolo || '|' || coalesce(cancelada, '') from "
                             "notas where codigo=10";
  const std::string before = text(stored);
  const struct {
    const char* column;
    db::Value typed;
  } cases[] = {{"CANCELADA", db::Value{std::string("S")}}, {"PROTOCOLO", db::Value{std::string("DENEGADA 1")}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    gotoInvoice(10);
    ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kEditar));
    reg->nota.edit();
    reg->nota.fieldByName(c.column).setValue(c.typed);
    dialogs.expectError("A nota 10 é a NF-e de chave " + key +
                        ": o número, a chave, a situação e o protocolo só mudam com o cancelamento da nota.");
    ASSERT_TRUE(reg->BitBtn16.userClick());
    dialogs.verifyAllConsumed();
    EXPECT_EQ(text(stored), before);
    EXPECT_EQ(count("select count(*) from itenspedido where nota=10 and empresa=1"), 1);
    reg->nota.cancel();
    ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kNotas));
  }
  gotoInvoice(12);
  ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kEditar));
  reg->nota.edit();
  reg->nota.fieldByName("CANCELADA").setValue(db::Value{std::string("S")});
  ASSERT_TRUE(reg->BitBtn16.userClick());
  EXPECT_EQ(text("select cancelada from notas where codigo=12"), "S");
}

// An invoice's total or discount typed negative on "Editar" is refused with
// the value put back; a sound one is saved. (The walk met a discount of
// -130,61 stored with seed 3014.)
TEST_F(RegisterTest, TheEditPageRefusesANegativeInvoiceValue) {
  open();
  reg->ordem.setText("Notas.Codigo");
  search();
  constexpr const char* kRefused = "O valor e o desconto da nota não podem ser negativos. Nada foi gravado.";
  const struct {
    const char* column;
    const char* typed;
    const char* refused;  // empty: saved
    const char* stored;
  } cases[] = {{"VALORNOTA", "-10,00", kRefused, nullptr}, {"VALORNOTA", "-0,01", kRefused, nullptr},
               {"VALORNOTA", "0,00", "", "0.00"},         {"VALORNOTA", "25,40", "", "25.40"},
               {"DESCONTO", "-130,61", kRefused, nullptr}, {"DESCONTO", "3,50", "", "3.50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.typed);
    const auto stored = [&] {
      return db::toDecimal(value(std::string("select coalesce(") + c.column + ", 0) from notas where codigo=12"), 2)
          .rescaled(2);
    };
    const Decimal before = stored();
    gotoInvoice(12);
    ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kEditar));
    auto* box = dynamic_cast<forms::TextControl*>(reg->findControl(std::string("db") + c.column));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->userClick());
    ASSERT_TRUE(box->userSetText(c.typed));
    reg->userKeyDown(forms::VK_TAB);
    if (*c.refused) dialogs.expectError(c.refused);
    ASSERT_TRUE(reg->BitBtn16.userClick());
    dialogs.verifyAllConsumed();
    if (*c.refused) {
      EXPECT_EQ(stored(), before);
      reg->nota.cancel();
    } else {
      EXPECT_EQ(stored(), Decimal::parse(c.stored));
    }
    ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kNotas));
  }
}

TEST_F(RegisterTest, ADraftIsNeverCancelledAndItsDeleteLeavesTheIssuedInvoiceOfItsNumber) {
  open();
  reg->situacao.setItemIndex(0);
  reg->ordem.setText("Notas.Codigo");
  search();
  gotoInvoice(113);
  dialogs.expectMessage("Esta nota é um rascunho de um terminal: exclua-a.");
  ASSERT_TRUE(reg->BitBtn2.userClick());
  gotoInvoice(10);
  dialogs.expectQuestion("Deseja realmente EXCLUIR a NF 10 ?", DialogResult::Yes)
      .expectMessage("Nota Fiscal não foi cancelada !!");
  ASSERT_TRUE(reg->BitBtn10.userClick());
  gotoInvoice(12);
  dialogs.expectQuestion("Deseja realmente EXCLUIR a NF 12 ?", DialogResult::No)
      .expectMessage("Nota Fiscal não será excluída");
  ASSERT_TRUE(reg->BitBtn10.userClick());
  gotoInvoice(113);
  dialogs.expectQuestion("Deseja realmente EXCLUIR a NF 13 ?", DialogResult::Yes)
      .expectMessage("Nota Fiscal excluída !!");
  ASSERT_TRUE(reg->BitBtn10.userClick());
  EXPECT_EQ(count("select count(*) from notas where codigo=113"), 0);
  EXPECT_EQ(count("select count(*) from notas"), 7);
  EXPECT_EQ(count("select count(*) from itenspedido where nota=13 and empresa=1"), 1);
  EXPECT_EQ(count("select count(*) from contarec where nota=13 and empresa=1"), 3);
}

TEST_F(RegisterTest, MovingAnInvoiceToAnotherCompanyMovesItsOwnLinesWhenSaved) {
  open();
  reg->ordem.setText("Notas.Codigo");
  search();
  gotoInvoice(10);
  ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kEditar));
  EXPECT_TRUE(reg->gpcabecalho.enabled());
  EXPECT_FALSE(reg->dbchave->readOnly());
  reg->nota.edit();
  reg->nota.fieldByName("EMPRESA").setAsInteger(3);
  EXPECT_EQ(count("select count(*) from itenspedido where empresa=3"), 0) << "nothing moves before the save";
  ASSERT_TRUE(reg->BitBtn16.userClick());
  EXPECT_EQ(count("select empresa from notas where codigo=10"), 3);
  EXPECT_EQ(count("select count(*) from itenspedido where nota=10 and empresa=3"), 1);
  EXPECT_EQ(count("select count(*) from itenspedido where nota=10 and empresa=2"), 1) << "company 2's invoice 10";
}

// Homologation NF-e 10 and 12 of company 1 (codes 310 and 312) beside the
// production invoices of those numbers, each with its own sale's line and
// title: the check names production's 12 alone (its titles are none of the
// homologation NF-e's), and moving either invoice 10 to company 3 moves only
// its own line.
TEST_F(RegisterTest, EachEnvironmentsInvoiceOfANumberIsCheckedAndMovedWithItsOwnRowsAlone) {
  for (const std::int64_t nota : {10, 12}) {
    const std::int64_t codigo = 300 + nota;
    invoice(codigo, nota, 1, 5, "");
    exec("update notas set tpamb='2' where codigo=:c", {{"c", codigo}});
    exec("insert into itenspedido (pedido, produto, qtde, unitario, total, qtde2, unitario2, total2, vd, nota, "
         "empresa, tpambnota) values (:p, 900, 1, 20, 20, 1, 20, 20, 'V', :n, 1, '2')",
         {{"p", codigo}, {"n", nota}});
    receivable(codigo, nota, 1, 5, 1, 20);
    exec("update contarec set pedido=:c, tpambnota='2' where codigo=:c", {{"c", codigo}});
  }
  conexao.IB_TVKTAB.commitRetaining();
  EXPECT_EQ(checked(), (std::vector<std::string>{"0000012 D'Ávila Comércio", "Fim das verificações"}));
  struct Move {
    std::int64_t acted;
    const char* lines;  // environment:company of the lines of production's and homologation's invoice 10
  };
  for (const Move& m : {Move{310, "-:1 2:3"}, Move{10, "-:3 2:1"}}) {
    SCOPED_TRACE(m.acted);
    exec("update notas set empresa=1 where codigo in (10, 310)");
    exec("update itenspedido set empresa=1 where nota=10 and empresa=3");
    conexao.IB_TVKTAB.commitRetaining();
    ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kNotas));
    search();
    gotoInvoice(m.acted);
    ASSERT_TRUE(reg->framenota.userSelectPage(TFormnota::kEditar));
    reg->nota.edit();
    reg->nota.fieldByName("EMPRESA").setAsInteger(3);
    ASSERT_TRUE(reg->BitBtn16.userClick());
    EXPECT_EQ(text("select list(x, ' ') from (select coalesce(tpambnota, '-') || ':' || empresa x from itenspedido "
                   "where pedido in (101, 310) order by codigo)"),
              m.lines);
  }
}

TEST_F(RegisterTest, TheCheckNamesTheListedInvoicesWithoutReceivables) {
  EXPECT_EQ(checked(), (std::vector<std::string>{"0000012 D'Ávila Comércio", "Fim das verificações"}));
  EXPECT_EQ(reg->progverifica.position(), 4);
}

TEST_F(RegisterTest, TheNumberingRepairRemovesDraftsAndRefusesAnIssuedNumber) {
  open();
  reg->ednota.setText("12");
  dialogs.expectMessage("Nenhum terminal pode estar emitindo Notas")
      .expectQuestion("Deseja realmente acertar a numeração ?", DialogResult::Yes)
      .expectMessage("A nota 12 está emitida: cancele-a antes de acertar a numeração.");
  reg->Btnnumero.click();
  EXPECT_EQ(count("select count(*) from notas where cancelada='X'"), 1) << "nothing ran";

  reg->ednota.setText("11");
  dialogs.expectMessage("Nenhum terminal pode estar emitindo Notas")
      .expectQuestion("Deseja realmente acertar a numeração ?", DialogResult::Yes);
  reg->Btnnumero.click();
  EXPECT_EQ(count("select count(*) from notas where cancelada='X'"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where nota=11"), 0);
  EXPECT_EQ(count("select count(*) from contarec where nota=11"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where nota=12"), 1);
}

// Names an older version stored with a line break or a tab (the invoice's
// recipient, a product, a cancelled invoice's reason) go into both files on
// one line, a blank in place of each: every record keeps its table's shape,
// read as the state's program and the accountant read them.
TEST_F(RegisterTest, AnOlderNamesLineBreakGoesIntoBothFilesOnOneLine) {
  exec("update empresa set codcontabilidade='12', versao='2.0' where codigo=1");
  exec("update notas set nome='Nota linha um' || ascii_char(13) || ascii_char(10) || 'linha dois' where codigo=10");
  exec("update notas set obs='Cancelada a pedido' || ascii_char(13) || ascii_char(10) || 'do cliente' where codigo=11");
  exec("update produtos set nome='Parafuso' || ascii_char(10) || 'sextavado' || ascii_char(9) || '10' where codigo=900");
  open();
  reg->framenota.userSelectPage(reg->tsconfig1);
  reg->cbempresa.setKeyValue(db::Value{std::int64_t{1}});
  reg->framenota.userSelectPage(reg->tsnotas);
  reg->situacao.setItemIndex(0);  // "Geral": the cancelled one too
  reg->ordem.setText("Notas.Codigo");
  search();
  const int invoices = static_cast<int>(listed().size());
  dialogs.expectMessage();
  ASSERT_TRUE(reg->BitBtn7.userClick());
  dialogs.expectMessage(kAccountingFileDone);
  ASSERT_TRUE(reg->BitBtn11.userClick());
  const std::string raw1 = lumenar::test::readFile(mapPath("c:\\notas1.txt"));
  const std::string notas2 = lumenar::test::readFile(mapPath("c:\\notas2.fml"));
  EXPECT_EQ(lumenar::test::readNotas1(raw1, invoices), std::vector<std::string>{});
  EXPECT_EQ(lumenar::test::readNotas2(notas2, invoices), std::vector<std::string>{});
  const std::string notas1 = win1252ToUtf8(raw1);
  EXPECT_NE(notas1.find("|Nota linha um linha dois|"), std::string::npos) << notas1;
  EXPECT_NE(notas1.find("|Parafuso sextavado 10|"), std::string::npos) << notas1;
  EXPECT_NE(notas1.find("|C|Cancelada a pedido do cliente|"), std::string::npos) << notas1;
  EXPECT_NE(win1252ToUtf8(notas2).find("Parafuso sextavado 10"), std::string::npos);
}

TEST_F(RegisterTest, TheFilesAreWrittenForTheListedInvoicesAndTheListingsWaitForTheirWindow) {
  open();
  reg->ordem.setText("Notas.Codigo");
  search();
  std::filesystem::remove(mapPath("c:\\notas1.txt"));
  std::filesystem::remove(mapPath("c:\\notas2.fml"));
  std::vector<std::pair<int, int>> steps;  // the invoice told, the bar's position then
  reg->OnFileProgress = [&](int invoice) { steps.emplace_back(invoice, reg->prog1.position()); };
  dialogs.expectMessage();
  ASSERT_TRUE(reg->BitBtn7.userClick());
  ASSERT_TRUE(std::filesystem::exists(mapPath("c:\\notas1.txt")));
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}})) << "one step per invoice";
  EXPECT_EQ(reg->prog1.max(), 4);
  EXPECT_EQ(reg->prog1.position(), 0) << "back to empty when the run ends";
  dialogs.expectMessage(kAccountingCompanyIncomplete);
  ASSERT_TRUE(reg->BitBtn11.userClick());
  ASSERT_TRUE(std::filesystem::exists(mapPath("c:\\notas2.fml")));

  dialogs.expectMessage(core::kWindowNotAvailable).expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(reg->BitBtn6.userClick());
  ASSERT_TRUE(reg->BitBtn8.userClick());
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{10, 12, 13, 14})) << "the list stays";

  std::vector<std::string> titles;
  std::vector<int> rows;
  session.reports.somast = [&](const core::InvoiceListingRequest& r) {
    titles.push_back(r.title);
    rows.push_back(r.rows->recordCount());
  };
  session.reports.relnotas = [&](const core::InvoiceListingRequest& r) {
    titles.push_back(r.title + (r.dueDates ? " +vencimentos" : ""));
    rows.push_back(r.rows->recordCount());
  };
  dialogs.expectQuestion("Deseja imprimir os vencimentos das notas ?", DialogResult::Yes);
  ASSERT_TRUE(reg->BitBtn6.userClick());
  exec("insert into itenspedido (pedido, produto, qtde, total, vd, nota, empresa, tributo) values (1, 900, 1, 7, "
       "'V', 14, 1, '060')");
  ASSERT_TRUE(reg->BitBtn8.userClick());
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "Relação de Notas Fiscais no período de 31/10/2026 a 02/11/2026 +vencimentos",
                        "Loja Centro - Notas fiscais por ST 31/10/2026 a 02/11/2026"}));
  EXPECT_EQ(rows, (std::vector<int>{4, 5})) << "one row per line of the valid invoices, cancelled 11 left out";
}

// The register reads a line as the invoice billed it: the desk billed 3 of
// the 5 ordered (QTDE2, TOTAL2), and the items page's total and each "Somar
// ST" row carry 60,00, as the grid's lines, the files and the NF-e do.
TEST_F(RegisterTest, TheItemsTotalAndTheStRowsTakeTheLinesAsBilled) {
  exec("update itenspedido set qtde2=3, total2=60 where nota=14 and empresa=1");
  conexao.IB_TVKTAB.commitRetaining();
  TFormnota& w = open();
  w.ordem.setText("Notas.Codigo");
  search();
  gotoInvoice(14);
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kItens));
  EXPECT_EQ(w.dbtotal.text(), "60,00");
  std::map<std::int64_t, std::string> st;  // NOTA -> VLTRIB
  session.reports.somast = [&](const core::InvoiceListingRequest& r) {
    for (r.rows->first(); !r.rows->eof(); r.rows->next())
      st[r.rows->fieldByName("NOTA").asInt64()] = formatMoney(r.rows->fieldByName("VLTRIB").asDecimal());
  };
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kNotas));
  ASSERT_TRUE(w.BitBtn8.userClick());
  EXPECT_EQ(st, (std::map<std::int64_t, std::string>{{10, "100,00"}, {12, "100,00"}, {13, "100,00"}, {14, "60,00"}}));
}

// A return to supplier 5 holds code 5 in NOTAS.CLIENTE, the code of client 5
// (classification 1) too: the register's list, its search by the clients'
// classification and its "Somar ST" rows take no client for it.
TEST_F(RegisterTest, AReturnToASupplierTakesNoClientOfItsCode) {
  exec("insert into fornecedor (codigo, nome, estado) values (5, 'Cimenteira Cinco', 'RJ')");
  invoice(15, 15, 1, 5, "");
  exec("update notas set saientr='D', nome='Cimenteira Cinco' where codigo=15");
  line(15, 1);
  conexao.IB_TVKTAB.commitRetaining();
  TFormnota& w = open();
  w.ordem.setText("Notas.Codigo");
  const auto clientOf = [](db::Query& rows) {
    std::map<std::int64_t, std::string> out;  // NOTA -> the client's own name (NOME1)
    for (rows.first(); !rows.eof(); rows.next())
      out[rows.fieldByName("NOTA").asInt64()] = rows.fieldByName("NOME1").asString();
    return out;
  };
  struct Case {
    const char* classe;
    std::vector<std::int64_t> rows;
  } const cases[] = {{"", {10, 12, 13, 14, 15}}, {"1", {10, 12, 14}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("classification '") + c.classe + "'");
    w.classe1.setText(c.classe);
    search();
    EXPECT_EQ(listed(), c.rows);
  }
  w.classe1.setText("");
  search();
  EXPECT_EQ(clientOf(w.qnotas)[15], "");
  EXPECT_EQ(clientOf(w.qnotas)[10], "D'Ávila Comércio");
  std::map<std::int64_t, std::string> st;
  session.reports.somast = [&](const core::InvoiceListingRequest& r) { st = clientOf(*r.rows); };
  ASSERT_TRUE(w.BitBtn8.userClick());
  ASSERT_EQ(st.count(15), 1u);
  EXPECT_EQ(st[15], "");
  EXPECT_EQ(st[13], "Cliente ST");
}

// A line charged PIS by quantity (situation 03) has its quantity for base:
// the item detail shows it to three places, as the NF-e's qBCProd and the
// EFD's QUANT_BC_PIS carry it (0,333, not the 0,33 of the value column);
// a line of another code shows and edits its value base.
TEST_F(RegisterTest, TheItemDetailShowsAQuantityBaseAsTheNfeCarriesIt) {
  exec(
      "update itenspedido set qtde2=0.333, piscod='03', pisb=0.33, cofinscod='01', cofinsb=6.66 where nota=10 and "
      "empresa=1");
  conexao.IB_TVKTAB.commitRetaining();
  TFormnota& w = open();
  w.ordem.setText("Notas.Codigo");
  search();
  gotoInvoice(10);
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kItens));
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kDetalhe));
  struct Row {
    forms::DBEdit* box;
    const char* shown;
    bool readOnly;
  } const rows[] = {{w.dbpisb, "0,333", true}, {w.dbcofinsb, "6,66", false}};
  for (const Row& r : rows) {
    ASSERT_NE(r.box, nullptr);
    EXPECT_EQ(r.box->text(), r.shown);
    EXPECT_EQ(r.box->readOnly(), r.readOnly);
  }
}

// The fiscal-record grid edits its rows cell by cell for a user with the
// header's right; Enter, another row and leaving the page post, each row one
// committed unit. The key stays; a user without the right types nothing.
TEST_F(RegisterTest, TheFiscalRecordGridEditsRowsWithTheHeaderRight) {
  struct Case {
    std::int64_t user;
    bool edits;
  };
  for (const Case c : {Case{2, false}, Case{1, true}}) {
    SCOPED_TRACE(c.user);
    TFormnota& w = open(c.user);
    w.ednota.setText("10");
    w.cbempresa.setKeyValue(db::Value{std::int64_t{3}});
    dialogs.expectMessage("Não localizado verifique na tabela de registros");
    search();
    ASSERT_EQ(w.nfproblema.recordCount(), 2) << "invoice 10 of companies 1 and 2";
    forms::DBGrid& grid = w.gridRegistro;
    const auto column = [&](const char* name) {
      for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.visibleColumn(i).fieldName == name) return i;
      return -1;
    };
    EXPECT_FALSE(grid.canEditCell(column("CODIGO"))) << "the key is never typed over";
    EXPECT_EQ(grid.canEditCell(column("NOME")), c.edits);
    EXPECT_EQ(grid.userEditCell(0, column("NOME"), "Nome novo"), c.edits);
    EXPECT_EQ(w.userPressKey(forms::VK_RETURN), true);
    EXPECT_EQ(text("select nome from notas where codigo=10"), c.edits ? "Nome novo" : "D'Ávila Comércio");
    if (!c.edits) {
      reg->close();
      continue;
    }
    EXPECT_EQ(w.nfproblema.state(), db::DataSetState::Browse);
    // Another row, then leaving the page, post what was typed.
    ASSERT_TRUE(grid.userEditCell(0, column("CFOP"), "6102"));
    ASSERT_TRUE(grid.userEditCell(1, column("SERIE"), "2"));
    EXPECT_EQ(text("select cfop from notas where codigo=10"), "6102");
    ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kNotas));
    EXPECT_EQ(text("select serie from notas where codigo=210"), "2");
    conexao.IB_TVKTAB.rollbackRetaining();
    EXPECT_EQ(text("select nome || cfop from notas where codigo=10"), "Nome novo6102") << "committed";
    EXPECT_EQ(text("select serie from notas where codigo=210"), "2");
  }
}

// The item detail edits the line's taxes and its product's codes for a user
// with the header's right: "Salvar" or leaving the page saves both at once.
TEST_F(RegisterTest, TheItemDetailSavesTheLineAndItsProductWithTheHeaderRight) {
  struct Case {
    std::int64_t user;
    bool leaveByPage;  // saved by leaving the page, else by "Salvar"
    bool saves;
  };
  for (const Case c : {Case{2, false, false}, Case{1, false, true}, Case{1, true, true}}) {
    SCOPED_TRACE(std::to_string(c.user) + (c.leaveByPage ? " page" : " button"));
    exec("update itenspedido set icms=18 where nota=10 and empresa=1");
    exec("update produtos set classificacaofiscal='73181500' where codigo=900");
    conexao.IB_TVKTAB.commitRetaining();
    TFormnota& w = open(c.user);
    w.ordem.setText("Notas.Codigo");
    search();
    gotoInvoice(10);
    ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kItens));
    ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kDetalhe));
    const auto detail = [&](const char* name) { return dynamic_cast<forms::DBEdit*>(within(w.gpdetalhe, name)); };
    forms::DBEdit* icms = detail("dbICMS");
    forms::DBEdit* ncm = detail("dbCLASSIFICACAOFISCAL");
    ASSERT_TRUE(icms && ncm);
    EXPECT_EQ(ncm->text(), "73181500");
    EXPECT_EQ(w.gpdetalhe.enabled(), c.saves);
    ncm->userSetText("73182200");
    if (c.saves) {
      ASSERT_TRUE(w.pgitem.userSelectPage(w.tstributos));
    }
    icms->userSetText("12");
    if (c.leaveByPage) {
      ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kItens));
    } else {
      if (!c.saves) dialogs.expectMessage("Opção não permitida");
      ASSERT_TRUE(w.BitBtn17.userClick());
    }
    conexao.IB_TVKTAB.rollbackRetaining();
    EXPECT_EQ(text("select cast(icms as integer) from itenspedido where nota=10 and empresa=1"),
              c.saves ? "12" : "18");
    EXPECT_EQ(text("select classificacaofiscal from produtos where codigo=900"), c.saves ? "73182200" : "73181500");
    EXPECT_EQ(text("select cast(icms as integer) from itenspedido where nota=10 and empresa=2"), "18");
    reg->close();
  }
}

// The seller and nature filters live in the user's CODIGOS row: showing the
// register clears them, a pick writes it at once, and the search follows.
TEST_F(RegisterTest, TheSellerAndNatureFiltersAreKeptInTheUsersCodigosRow) {
  open();
  reg->close();
  exec("update codigos set vendedor=2, contagpo=1 where usuario=1");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  EXPECT_EQ(text("select coalesce(vendedor, 0) || '/' || coalesce(contagpo, 0) from codigos where usuario=1"), "0/0");
  ASSERT_TRUE(reg->pgfiltro.userSelectPage(reg->tsconfig2));
  ASSERT_TRUE(reg->cbnatureza.userSelectText("Remessa"));
  ASSERT_TRUE(reg->cbvendedor.userSelectText("Gerente"));
  conexao.IB_TVKTAB.rollbackRetaining();
  EXPECT_EQ(text("select vendedor || '/' || contagpo from codigos where usuario=1"), "1/2") << "committed";
  search();
  EXPECT_EQ(listed(), std::vector<std::int64_t>{14});
  ASSERT_TRUE(reg->cbvendedor.userSelectText("Balconista"));
  search();
  EXPECT_TRUE(listed().empty());
}

// The header shows the freight payment as its four codes and the carrier's
// fleet; the items' total is the lines' own (TOTAL, not the working copy);
// an item's CSOSN is picked from the products window's list; the chosen
// filter company goes to the user's CODIGOS row; the window stands 17 to the
// right of the menu's buttons.
TEST_F(RegisterTest, TheHeaderItemsAndFiltersShowWhatThePagesName) {
  exec("insert into transportadora (codigo, nome, frota) values (3, 'Transportes Alfa', 'F12')");
  exec("update notas set transporte=3, pagtofrete='9' where codigo=10");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (90, 'Cso', '101 - Tributada com permissão de crédito')");
  exec("insert into cancelamotivo (codigo, tipo, nome) values (91, 'Cso', '102 - Tributada sem permissão de crédito')");
  exec("update itenspedido set itemcsosn='102' where nota=10 and empresa=1");
  conexao.IB_TVKTAB.commitRetaining();
  TFormnota& w = open();
  EXPECT_EQ(w.left(), 17);
  ASSERT_TRUE(w.cbempresa.userSelectText("Loja Filial"));
  EXPECT_EQ(text("select empresa from codigos where usuario=1"), "2");
  ASSERT_TRUE(w.cbempresa.userSelectText("Loja Centro"));
  w.ordem.setText("Notas.Codigo");
  search();
  gotoInvoice(10);
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kEditar));
  ASSERT_NE(w.dbpagtofrete, nullptr);
  EXPECT_EQ(w.dbpagtofrete->itemIndex(), 3);
  EXPECT_EQ(w.edfrota->text(), "F12");
  EXPECT_TRUE(w.edfrota->readOnly());
  ASSERT_TRUE(w.dbpagtofrete->userSelect(1));
  ASSERT_TRUE(w.BitBtn16.userClick());
  EXPECT_EQ(text("select pagtofrete from notas where codigo=10"), "1");

  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kItens));
  EXPECT_EQ(w.dbtotal.text(), "100,00");
  ASSERT_TRUE(w.framenota.userSelectPage(TFormnota::kDetalhe));
  EXPECT_EQ(w.pgitem.activePageIndex(), 0);
  ASSERT_TRUE(w.pgitem.userSelectPage(w.tstributos));
  EXPECT_EQ(w.pgtributos.activePageIndex(), 0);
  auto* csosn = dynamic_cast<forms::DBLookupComboBox*>(within(w.tsicms, "dbITEMCSOSN"));
  ASSERT_NE(csosn, nullptr);
  EXPECT_EQ(csosn->text(), "102 - Tributada sem permissão de crédito");
  ASSERT_TRUE(csosn->userSelectText("101 - Tributada com permissão de crédito"));
  ASSERT_TRUE(w.BitBtn17.userClick());
  EXPECT_EQ(text("select itemcsosn from itenspedido where nota=10 and empresa=1"), "101");
  // "Importação" promises nothing: no import declaration is filled for a
  // line (the NF-e of a client abroad carries the export group).
  ASSERT_TRUE(w.pgtributos.userSelectPage(w.tsimportacao));
  std::vector<std::string> captions;
  const std::function<void(forms::Control&)> collect = [&](forms::Control& parent) {
    for (forms::Control* child : parent.children()) {
      if (!child->caption().empty()) captions.push_back(child->caption());
      collect(*child);
    }
  };
  collect(w.tsimportacao);
  EXPECT_EQ(captions, std::vector<std::string>{});
}

}  // namespace
}  // namespace lumenar::invoices::test
