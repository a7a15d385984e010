// "N.F.": the numbered draft invoice, its header and leaving it.
#include <stdlib.h>
#include <time.h>

#include <ctime>
#include <string>

#include "invoices/draft_invoice.h"
#include "platform/forms/db_edit.h"
#include "tests/invoices/desk_fixture.h"

namespace lumenar::invoices::test {
namespace {

class DraftTest : public DeskTest {
 protected:
  // Marks order `order` (by its first receivable) and presses "N.F.".
  void draftOf(std::int64_t title) {
    open();
    listAll();
    gotoTitle(title);
    desk->DBGrid1DblClick();
    desk->BitBtn1Click();
  }
  std::string notaText(const char* column) {
    return text(std::string("select ") + column + " from notas where codigo=:k", {{"k", invoices.draftKey}});
  }
  void invoice(std::int64_t nota, const char* cancelada, const char* seleciona = "", std::int64_t company = 1) {
    exec("insert into notas (empresa, nota, cancelada, seleciona, totalpro, icms) values (:e, :n, :c, :s, 10, 1)",
         {{"e", company}, {"n", nota}, {"c", std::string(cancelada)}, {"s", std::string(seleciona)}});
  }
};

TEST_F(DraftTest, FirstInvoiceOfACompanyIsOne) {
  draftOf(1);
  ASSERT_NE(invoices.draftKey, 0);
  EXPECT_EQ(notaText("nota"), "1");
  EXPECT_EQ(notaText("seleciona"), "01-Vendas");
  EXPECT_EQ(notaText("cancelada"), "X");
  EXPECT_EQ(notaText("cliente"), "10");
  EXPECT_EQ(notaText("nome"), "D'Ávila Comércio");
  EXPECT_EQ(notaText("cfop"), "5102");
  EXPECT_EQ(notaText("especie"), "Unidades");
  EXPECT_EQ(notaText("serie"), "1");
  EXPECT_EQ(desk->pgdoc.activePageIndex(), TFormdoc::kNfe);
  EXPECT_EQ(desk->qitensnf.recordCount(), 2) << "the order's open lines";
  EXPECT_EQ(session.conexao.nota.fieldByName("CODIGO").asInt64(), invoices.draftKey);
}

// A client registered by an older version with a line break in its name and
// a tab in its street: the invoice takes each on one line, as every file
// that names it must.
TEST_F(DraftTest, AnOlderClientsLineBreakIsABlankOnTheInvoice) {
  exec("update clientes set nome='D''Ávila' || ascii_char(13) || ascii_char(10) || 'Comércio', endereco='Rua' || "
       "ascii_char(9) || 'Um' where codigo=10");
  draftOf(1);
  ASSERT_NE(invoices.draftKey, 0);
  EXPECT_EQ(notaText("nome"), "D'Ávila Comércio");
  EXPECT_EQ(notaText("endereco"), "Rua Um");
}

// On a workstation whose own zone is far from the state's, the goods leave
// on the state's legal clock, the one the NF-e states its issue on.
TEST_F(DraftTest, TheExitTimeIsOnTheStatesLegalClock) {
  exec("update empresa set estado='SP', fonecontador='' where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string zone = std::getenv("TZ") ? std::getenv("TZ") : "";
  ::setenv("TZ", "Asia/Tokyo", 1);
  ::tzset();
  const std::time_t legal = std::time(nullptr) - 3 * 3600;
  draftOf(1);
  zone.empty() ? ::unsetenv("TZ") : ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
  std::tm tm{};
  gmtime_r(&legal, &tm);
  char expected[32];
  std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &tm);
  // Within the minute the draft may take on a loaded computer; another zone's
  // clock would be hours away.
  EXPECT_LE(count("select abs(datediff(second from saida + hora to cast(:t as timestamp))) from notas where codigo=:k",
                  {{"t", std::string(expected)}, {"k", invoices.draftKey}}),
            60)
      << notaText("saida") << " " << notaText("hora") << " against " << expected;
}

TEST_F(DraftTest, NumberCountsEveryRowOfTheCompanyAndKeepsOthersRows) {
  invoice(10, "");
  invoice(11, "S");
  invoice(12, "X", "02-Caixa");
  invoice(13, "N");
  invoice(40, "", "", 2);
  exec("insert into notas (empresa, nota, cancelada, totalpro, icms) values (1, 9, '', 0, 0)");  // complementary
  draftOf(1);
  EXPECT_EQ(notaText("nota"), "14");
  desk->BitBtn1Click();
  EXPECT_EQ(notaText("nota"), "14") << "again: the same number";
  EXPECT_EQ(count("select count(*) from notas where seleciona='01-Vendas' and cancelada='X'"), 1);
  EXPECT_EQ(count("select count(*) from notas where nota=12 and seleciona='02-Caixa'"), 1);
  EXPECT_EQ(count("select count(*) from notas where nota=9"), 1) << "an issued invoice with zero totals stays";
  // A company click renumbers the draft for the company chosen, which may
  // not be another company than its orders'.
  session.conexao.nota.edit();
  session.conexao.nota.fieldByName("EMPRESA").setAsInteger(2);
  dialogs.expectMessage(
      "A nota continua da empresa 1: uma nota leva pedidos de uma só empresa, e o pedido 500 (empresa 1) selecionado "
      "não é da empresa 2. Para uma nota da empresa 2, selecione pedidos dela e pressione N.F.");
  desk->vnempClick();
  EXPECT_EQ(notaText("nota"), "14");
  EXPECT_EQ(notaText("empresa"), "1");
  EXPECT_EQ(session.conexao.nota.fieldByName("EMPRESA").asInt64(), 1) << "the box shows the draft's company";
  exec("update contarec set empresa=0 where pedido=500");
  exec("update itenspedido set empresa=0 where pedido=500");
  session.conexao.nota.fieldByName("EMPRESA").setAsInteger(2);
  desk->vnempClick();
  EXPECT_EQ(notaText("nota"), "41");
  EXPECT_EQ(notaText("empresa"), "2");
  EXPECT_EQ(drafts(), 2);
}

TEST_F(DraftTest, ALockedCompanyRefusesTheNumber) {
  open();
  listAll();
  gotoTitle(1);
  desk->DBGrid1DblClick();
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update empresa set fone='1' where codigo=1");
  dialogs.expectMessage("Registro em uso por outro usuário. Tente novamente.");
  desk->BitBtn1Click();
  other.defaultTransaction().rollback();
  EXPECT_EQ(count("select count(*) from notas"), 0);
}

TEST_F(DraftTest, NoMarkedOrderNoDraft) {
  open();
  dialogs.expectMessage("Selecione um pedido com 2 cliques");
  desk->BitBtn1Click();
  EXPECT_EQ(count("select count(*) from notas"), 0);
}

// The nature's CFOP by the recipient's state against the company's and the
// company's DEFINECFOP.
TEST_F(DraftTest, CfopFollowsStateAndDefinition) {
  struct Case {
    std::int64_t title;  // 1: client in SP, 4: client in RJ
    int definecfop;
    const char* cfop;
  };
  for (const Case& c : {Case{1, 1, "5102"}, Case{4, 1, "6102"}, Case{1, 2, "5405"}, Case{4, 2, "6405"}}) {
    exec("update empresa set definecfop=:d", {{"d", std::int64_t{c.definecfop}}});
    exec("update contarec set selecionai=null");
    conexao.IB_TVKTAB.commitRetaining();
    draftOf(c.title);
    EXPECT_EQ(notaText("cfop"), c.cfop) << c.title << "/" << c.definecfop;
    exec("update notas set cfop='' where codigo=:k", {{"k", invoices.draftKey}});
    desk->dnaturezaopExit();
    EXPECT_EQ(notaText("cfop"), c.cfop) << "calculaicm " << c.title << "/" << c.definecfop;
    desk->hide();
  }
}

TEST_F(DraftTest, CarrierComesFromDeliveryThenClientThenList) {
  struct Case {
    std::int64_t title;
    std::int64_t entrega;
    const char* transporte;
  };
  for (const Case& c : {Case{1, 0, "2"}, Case{4, 2, "2"}, Case{4, 0, "1"}}) {
    exec("update contarec set entrega=:e, selecionai=null", {{"e", c.entrega}});
    conexao.IB_TVKTAB.commitRetaining();
    draftOf(c.title);
    // The list's current carrier, on a fresh desk the first by name: "Beta Cargas" (2).
    EXPECT_EQ(notaText("transporte"), c.transporte) << c.title << "/" << c.entrega;
    desk->hide();
  }
  desk->vntranspExit();
  EXPECT_EQ(notaText("placa"), "ABC1234");
}

TEST_F(DraftTest, SupplierRecipientMakesAReturn) {
  draftOf(1);
  session.suppliers.pickSupplier = [](std::int64_t) {
    return std::optional<core::SupplierWindows::Picked>({8, "Fornecedor Rio"});
  };
  dialogs.expectQuestion("Nome será alterado, continua ?", forms::DialogResult::No);
  dialogs.expectMessage("Nome será conservado");
  desk->Label57Click();
  EXPECT_EQ(notaText("cliente"), "10");
  dialogs.expectQuestion("Nome será alterado, continua ?", forms::DialogResult::Yes);
  dialogs.expectMessage("Para fornecedores a operação será alterado para Devolução");
  desk->Label57Click();
  EXPECT_EQ(notaText("cliente"), "8");
  EXPECT_EQ(notaText("cpf"), "44.555.666/0001-00");
  EXPECT_EQ(notaText("rg"), "987654");
  EXPECT_EQ(notaText("saientr"), "D");
  desk->dnaturezaopExit();
  EXPECT_EQ(notaText("cfop"), "6102") << "the supplier's state decides";

  session.suppliers.pickSupplier = [](std::int64_t) {
    return std::optional<core::SupplierWindows::Picked>({7, "Fornecedor Longo"});
  };
  dialogs.expectQuestion("Nome será alterado, continua ?", forms::DialogResult::Yes);
  dialogs.expectMessage(
      "Bairro de Fornecedor Longo tem 25 caracteres e a nota fiscal aceita até 20: corrija o cadastro.");
  desk->Label57Click();
  EXPECT_EQ(notaText("cliente"), "8");

  // "Cliente" again, even the client of the supplier's code: the invoice goes
  // to a client, an exit once more.
  exec("insert into clientes (codigo, nome, cpf, estado) values (8, 'Cliente Oito', '123.456.789-09', 'SP')");
  conexao.IB_TVKTAB.commitRetaining();
  session.clients.pickClient = [](const core::Session::ClientWindow::Pick&) {
    core::Session::ClientWindow::Picked picked;
    picked.codigo = 8;
    picked.nome = "Cliente Oito";
    return std::optional<core::Session::ClientWindow::Picked>(picked);
  };
  dialogs.expectQuestion("Nome será alterado, continua ?", forms::DialogResult::Yes);
  dialogs.expectMessage("Para clientes a operação será alterada para Saída");
  desk->Label23Click();
  EXPECT_EQ(notaText("cliente"), "8");
  EXPECT_EQ(notaText("nome"), "Cliente Oito");
  EXPECT_EQ(notaText("saientr"), "S");
}

TEST_F(DraftTest, EmptyPickersSayTheyAreNotAvailable) {
  draftOf(1);
  dialogs.expectMessage("Esta janela ainda não está disponível nesta versão.");
  desk->Label57Click();
  dialogs.expectMessage("Esta janela ainda não está disponível nesta versão.");
  desk->Label23Click();
  session.clients.pickClient = [](const core::Session::ClientWindow::Pick&) {
    core::Session::ClientWindow::Picked picked;
    picked.codigo = 20;
    picked.nome = "Cliente Rio";
    return std::optional<core::Session::ClientWindow::Picked>(picked);
  };
  dialogs.expectQuestion("Nome será alterado, continua ?", forms::DialogResult::Yes);
  desk->Label23Click();
  EXPECT_EQ(notaText("cliente"), "20");
  EXPECT_EQ(invoices.vclientealterado, "s");
}

TEST_F(DraftTest, SairDropsDraftAndMarksOnly) {
  draftOf(1);
  const std::string number = notaText("nota");
  // An issued invoice of another terminal forced to the same number.
  invoice(std::stoll(number), "");
  exec("update contarec set nota=:n where codigo=6", {{"n", std::stoll(number)}});
  exec("update itenspedido set itemcfop='5102', ipi=5 where pedido=500 and selecionai=1");
  conexao.IB_TVKTAB.commitRetaining();
  desk->BitBtn21Click();
  EXPECT_EQ(drafts(), 0);
  EXPECT_EQ(count("select count(*) from notas where nota=:n", {{"n", std::stoll(number)}}), 1);
  EXPECT_EQ(count("select nota from contarec where codigo=6"), std::stoll(number));
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and (selecionai is not null or itemcfop is not "
                  "null or ipi<>0)"),
            0);
  EXPECT_EQ(desk->pgdoc.activePageIndex(), TFormdoc::kPedidos);
  EXPECT_EQ(desk->edpedido.text(), "500");
}

TEST_F(DraftTest, ADraftDeletedElsewhereStopsEveryStep) {
  draftOf(1);
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "delete from notas where cancelada='X'");
  other.defaultTransaction().commit();
  dialogs.expectMessage(kDraftGone);
  desk->vnempClick();
  dialogs.expectMessage(kDraftGone);
  desk->BitBtn21Click();
  EXPECT_EQ(count("select count(*) from notas"), 0) << "no new draft";
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 3) << "marks kept";
}

// The code table's invoice messages append to the draft's OBS while the desk
// shows; the desk posts such edits at its next step.
TEST_F(DraftTest, OtherWindowsEditsArePostedAtTheNextStep) {
  draftOf(1);
  db::DataSet& nota = session.conexao.nota;
  nota.edit();
  nota.fieldByName("OBS").setAsString("Entrega pela manhã");
  desk->vntranspExit();
  EXPECT_EQ(notaText("obs"), "Entrega pela manhã");
  // A character the database cannot hold stops the step; nothing is written.
  nota.edit();
  nota.fieldByName("OBS").setAsString("Entrega \xF0\x9F\x98\x80");
  dialogs.expectMessage();
  desk->vntranspExit();
  EXPECT_EQ(notaText("obs"), "Entrega pela manhã");
  EXPECT_NE(dialogs.shown().back().text.find("não aceita estes caracteres"), std::string::npos);
}

TEST_F(DraftTest, ClosingDeletesOnlyThisTerminalsDrafts) {
  invoice(5, "X", "02-Caixa");
  draftOf(1);
  desk->close();
  EXPECT_EQ(drafts(), 1);
  EXPECT_EQ(count("select count(*) from notas where seleciona='02-Caixa'"), 1);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 3) << "marks stay for the next showing";
}

// "Desmarcar" on "Documento" takes the mark of that receivable alone: the
// order's lines keep theirs and the next "N.F." has them.
TEST_F(DraftTest, DesmarcarLeavesTheOrdersLinesAndOtherReceivables) {
  open();
  listAll();
  gotoTitle(2);
  desk->DBGrid1DblClick();
  exec("update itenspedido set unitario2=7 where pedido=500 and produto=900");
  conexao.IB_TVKTAB.commitRetaining();
  desk->pgdoc.setActivePageIndex(TFormdoc::kDocumento);
  ASSERT_TRUE(desk->BitBtn12.enabled());
  desk->BitBtn12Click();
  EXPECT_FALSE(desk->BitBtn12.enabled());
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 2);
  EXPECT_EQ(count("select coalesce(selecionai,0) from contarec where codigo=2"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and selecionai=1 and imprime='S'"), 2);
  EXPECT_EQ(count("select unitario2 from itenspedido where pedido=500 and produto=900"), 7) << "working copy kept";
  desk->BitBtn1Click();
  EXPECT_EQ(desk->qitensnf.recordCount(), 2);
}

// A title typed on "Documento" is posted as the list comes back, unless it
// would change what a fiscal document says of its sale (a sale with an
// invoice number keeps its titles and their values, and takes none from
// elsewhere) or what the money recorded for the title settles (its value and
// discount): then the box says why and the title stays as stored.
TEST_F(DraftTest, TheDocumentPageKeepsADocumentedSalesTitlesAndAPaidTitlesTerms) {
  exec("insert into caixa (codigo, descricao, credito, debito, registro) values (3101, 'Recebimento', 100, 0, 5)");
  exec("insert into caixatitulo (caixa, lado, titulo, valor) values (3101, 'R', 5, 100)");
  exec("update contarec set emissao=current_date where codigo=6");  // invoice 77's title, in the list
  conexao.IB_TVKTAB.commitRetaining();
  const struct {
    std::int64_t title;
    const char* column;
    const char* typed;
    const char* refused;  // a part of the box's text; empty: posted
    const char* setup = nullptr;
  } cases[] = {
      {6, "VALOR", "150,00", "O pedido 503 tem documento fiscal"},
      {6, "PEDIDO", "501", "O pedido 503 tem documento fiscal"},
      {4, "PEDIDO", "503", "O pedido 503 tem documento fiscal"},
      {5, "VALOR", "90,00", "O título 5 já tem 100,00 recebidos"},
      {5, "DESCONTO", "5,00", "O título 5 já tem 100,00 recebidos"},
      {4, "VALOR", "150,00", ""},
      {5, "VENCTO", "10/01/2030", ""},
      // What the client owes and was granted never counts the other way.
      {4, "VLFRETE", "-4,46", "o valor, o desconto e o frete não podem ser negativos"},
      {4, "VALOR", "-150,00", "o valor, o desconto e o frete não podem ser negativos"},
      {4, "DESCONTO", "-5,00", "o valor, o desconto e o frete não podem ser negativos"},
      {4, "VLFRETE", "4,46", ""},
      // The seller was paid on the title as it stood.
      {4, "VALOR", "160,00", "O título 4 tem a comissão paga", "update contarec set quitacomissao='Q' where codigo=4"},
      {4, "DESCONTO", "5,00", "O título 4 tem a comissão paga"},
      {4, "VENCTO", "10/01/2030", ""},
      // Settled with no money recorded: its value as it stood was what the settlement took.
      {4, "VALOR", "170,00", "O título 4 está baixado", "update contarec set quitacomissao='P', baixa=current_date "
                                                         "where codigo=4"},
      {4, "DESCONTO", "5,00", "O título 4 está baixado"},
      // An issue date left empty would take the title off the lists that search by it.
      {4, "EMISSAO", "", "a data de cadastro (emissão) não fica vazia"},
      // The stock adjustment order is no sale: a title of it keeps its own coupon's value.
      {7, "VALOR", "150,00", "O título 7 tem documento fiscal",
       "insert into contarec (codigo, pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, vencto, "
       "nota, cupom, chavesat) values (7, 1, 10, '1', 100, 1, 1, 1, current_date, current_date + 30, 0, 4321, "
       "'CFe35261211222333000181590000000010000043210')"},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.title) + " " + c.column);
    if (c.setup) {
      exec(c.setup);
      conexao.IB_TVKTAB.commitRetaining();
    }
    const std::string sql = std::string("select coalesce(") + c.column + " || '', '') from contarec where codigo=:c";
    const std::string before = db::toText(value(sql, {{"c", c.title}}));
    listAll();
    gotoTitle(c.title);
    ASSERT_TRUE(desk->pgdoc.userSelectPage(desk->tsdocumento));
    forms::DBEdit* box = nullptr;
    for (forms::Control* child : desk->eddoc.children())
      if (auto* edit = dynamic_cast<forms::DBEdit*>(child); edit && edit->dataField() == c.column) box = edit;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->userClick());
    ASSERT_TRUE(box->userSetText(c.typed));
    desk->userKeyDown(forms::VK_TAB);
    if (*c.refused) dialogs.expectError();
    ASSERT_TRUE(desk->pgdoc.userSelectPage(desk->tspedidos));
    if (*c.refused) {
      ASSERT_FALSE(dialogs.shown().empty());
      EXPECT_NE(dialogs.shown().back().text.find(c.refused), std::string::npos) << dialogs.shown().back().text;
      EXPECT_EQ(db::toText(value(sql, {{"c", c.title}})), before);
      conexao.contarec.cancel();
    } else {
      EXPECT_NE(db::toText(value(sql, {{"c", c.title}})), before);
    }
  }
}

// Each new draft starts from the pages' designed choices; the two
// operation-type combos show one choice, which the NF-e reads.
TEST_F(DraftTest, EveryNewDraftStartsFromTheDesignedChoices) {
  draftOf(1);
  ASSERT_TRUE(desk->topera1.userSelectText("Devolução"));
  EXPECT_EQ(desk->topera.itemIndex(), 3);
  desk->pgdoc.setActivePageIndex(TFormdoc::kDetalhes);
  desk->pgnfe.setActivePageIndex(3);
  ASSERT_TRUE(desk->topera.userSelectText("Complementar"));
  EXPECT_EQ(desk->topera1.itemIndex(), 1);
  EXPECT_EQ(desk->nfeSource(false)->topera1, 1);
  desk->ODesp.setChecked(true);
  desk->defVLICMS.setChecked(true);
  desk->comitens.setItemIndex(3);
  desk->BitBtn13Click();
  EXPECT_TRUE(desk->vdescnfe1.visible());
  EXPECT_FALSE(desk->vdescnfe2.visible());
  EXPECT_EQ(desk->nd12.caption(), "%");
  desk->BitBtn21Click();
  gotoTitle(1);
  desk->DBGrid1DblClick();
  desk->BitBtn1Click();
  EXPECT_EQ(desk->topera.itemIndex(), 0);
  EXPECT_EQ(desk->topera1.itemIndex(), 0);
  EXPECT_FALSE(desk->ODesp.checked());
  EXPECT_FALSE(desk->defVLICMS.checked());
  EXPECT_EQ(desk->comitens.itemIndex(), 0);
  EXPECT_TRUE(desk->vdescnf2.visible());
  EXPECT_FALSE(desk->vdescnf1.visible());
  EXPECT_EQ(desk->nd12nfe.caption(), "$");
}

// "Frete por conta" stores the chosen mode's code, the NF-e's modFrete.
TEST_F(DraftTest, TheFreightModeStoresItsCode) {
  draftOf(1);
  desk->pgdoc.setActivePageIndex(TFormdoc::kDetalhes);
  desk->pgnfe.setActivePageIndex(2);
  for (int i = 0; i < desk->dbpagtofrete.items().count(); ++i) {
    const std::string item = desk->dbpagtofrete.items()[i];
    SCOPED_TRACE(item);
    ASSERT_TRUE(desk->dbpagtofrete.userSelect(i));
    desk->vntranspExit();
    EXPECT_EQ(notaText("pagtofrete"), item.substr(0, 1));
    EXPECT_EQ(desk->dbpagtofrete.text(), item);
  }
  EXPECT_EQ(desk->dbpagtofrete.items()[5], "9 - Sem Ocorrência de Transporte");
}

// Closing the desk keeps what was typed on an invoice it shows.
TEST_F(DraftTest, ClosingPostsThePendingEdit) {
  invoice(9, "");
  draftOf(1);
  db::DataSet& nota = session.conexao.nota;
  nota.close();
  nota.setSql("select * from notas where nota=9");
  nota.open();
  nota.edit();
  nota.fieldByName("OBS").setAsString("Conferido na expedição");
  desk->close();
  EXPECT_EQ(text("select obs from notas where nota=9"), "Conferido na expedição");
}

TEST_F(DraftTest, NumberingRepairDeletesEveryDraft) {
  invoice(5, "X", "02-Caixa");
  invoice(4, "");
  draftOf(1);
  dialogs.expectQuestion("Nenhum terminal deve estar emitindo Notas. Confirma ?", forms::DialogResult::Yes);
  dialogs.expectMessage(
      "Numeração ok, se o problema persistir, consulte a nf anterior da sequencia e analise se pode cancelar");
  desk->BitBtn29Click();
  EXPECT_EQ(drafts(), 0);
  EXPECT_EQ(count("select count(*) from notas"), 1);
}

}  // namespace
}  // namespace lumenar::invoices::test
