// The slip window against the mock slip service: settings and the secret
// token, refusals before anything is sent, the slip text and its numbers,
// inclusion, printing, remittances, lows, the return upload and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "finance/slipservice/slip_run.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "tests/finance/slipservice/frmboleto_fixture.h"
#include "tests/support/reference_file.h"
#include "tests/support/unreadable_files.h"

namespace lumenar::finance::slipservice::test {
namespace {

using forms::DialogKind;
using lumenar::test::readFile;

// Drives the slip window through its click handlers and checks what each run leaves behind: boxes
// and memos, the requests the mock service logged, the rows of contarec and carteira, and the
// files written. The full path is settings first (loaded() or yfxClick), then btnGerarBoletoClick
// to number the titles and build the text, btnIncluirBoletoClick to post it and collect
// identifiers, then the remittance. Tests that need only an identifier type it into
// edtIdIntegracao instead. Dialogs are scripted, so an expect call has to stand before the click
// that raises its dialog.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(SlipWindowTest, LoadingFillsTheBoxesAndEveryRequestCarriesTheThreeIdentitiesButShowsNoToken) {
  TfrmBoleto& b = loaded();
  EXPECT_EQ(b.edtCNPJSoftwareHouse.text(), "11222333000181");
  EXPECT_EQ(b.edtCNPJCedente.text(), "12.345.678/0001-95");
  EXPECT_EQ(b.lblTokenSoftwareHouse.caption(), "Definido");
  EXPECT_TRUE(b.edtCNPJSoftwareHouse.readOnly());

  b.btnGerarBoletoClick();
  b.btnIncluirBoletoClick();
  b.btnConsultarBoletoClick();
  b.btnGerarRemessaClick();
  const std::vector<nlohmann::json> sent = requests();
  // Four clicks make three requests: building the slip text posts nothing, so only the inclusion,
  // the query and the remittance reach the service.
  ASSERT_EQ(sent.size(), 3u);
  for (const nlohmann::json& r : sent) {
    SCOPED_TRACE(r["path"].get<std::string>());
    EXPECT_EQ(r["headers"]["X-SoftwareHouse-CNPJ"], "11222333000181");
    EXPECT_EQ(r["headers"]["X-SoftwareHouse-Token"], kToken);
    EXPECT_EQ(r["headers"]["X-Cedente-CNPJ"], "12.345.678/0001-95");
    // The token belongs in the header alone; a body that repeated it would also carry it into
    // whatever shows or stores the body.
    EXPECT_FALSE(contains(r["body"].get<std::string>(), kToken));
  }
  // Proves the message memo did log the requests, so that the token check on it below does not
  // pass merely because the memo is empty.
  EXPECT_TRUE(contains(b.mmoMensagens.text(), "POST https://localhost:")) << b.mmoMensagens.text();
  // The secret reaches no memo, box, message or written file.
  for (const std::string& shown : {b.mmoTX2.text(), b.mmoResposta.text(), b.mmoMensagens.text(),
                                   b.lblTempoDeResposta.caption(), b.edtCNPJSoftwareHouse.text()})
    EXPECT_FALSE(contains(shown, kToken));
  for (const auto& d : dialogs.shown()) EXPECT_FALSE(contains(d.text, kToken));
  // Walks the whole data folder rather than known names, so a new log or export that held the
  // token would fail here too.
  for (const auto& f : std::filesystem::recursive_directory_iterator(dataRoot())) {
    // The database is left out because the token is stored there on purpose, in
    // empresa.endecontador.
    if (f.is_regular_file() && f.path().extension() != ".fdb") {
      EXPECT_FALSE(contains(readFile(f.path()), kToken)) << f.path();
    }
  }
}

// Runs the handlers on a window whose settings were not loaded; each has to stop with the same
// message before it touches the service or the database.
TEST_F(SlipWindowTest, EveryButtonIsRefusedBeforeTheSettingsAndNothingIsSent) {
  TfrmBoleto& b = openSlips();
  // With an identifier filled in, a refusal cannot come from an empty box; only the settings that
  // are not loaded can cause it.
  b.edtIdIntegracao.setText("id1");
  // Pointers to the handlers let one loop click them all. A new button that talks to the service
  // has to be added here to be covered.
  void (TfrmBoleto::*const buttons[])() = {
      &TfrmBoleto::btnGerarBoletoClick,      &TfrmBoleto::btnIncluirBoletoClick,
      &TfrmBoleto::btnConsultarBoletoClick,  &TfrmBoleto::btnEnviarEmailClick,
      &TfrmBoleto::btnImprimirBoletoClick,   &TfrmBoleto::btnSalvarPdfClick,
      &TfrmBoleto::btnSolicitarLoteClick,    &TfrmBoleto::btnImprimirLoteClick,
      &TfrmBoleto::btnSalvarPdfLoteClick,    &TfrmBoleto::btnGerarRemessaClick,
      &TfrmBoleto::btnUploadRetornoClick,    &TfrmBoleto::btnConsultarRetornoClick,
      &TfrmBoleto::btnConsultarMovimentacaoClick, &TfrmBoleto::btnGerarAlteracaoClick,
      &TfrmBoleto::btnConsultarAlteracaoClick, &TfrmBoleto::btnGerarBaixaClick,
      &TfrmBoleto::btnConsultarBaixaClick};
  for (auto button : buttons) {
    // Queued again in each pass, since every click must raise its own message.
    dialogs.expectMessage(kLoadFirst);
    (b.*button)();
  }
  // A change of environment asks for the settings again.
  b.yfxClick();
  // Asserted first, because the false expected after the change of environment would prove nothing
  // if the settings had not been loaded.
  ASSERT_TRUE(b.loaded());
  // Setting the index is enough to drop the loaded settings; no further click is needed.
  b.rgAmbiente.setItemIndex(1);
  EXPECT_FALSE(b.loaded());
  dialogs.expectMessage(kLoadFirst);
  b.btnConsultarBoletoClick();
  EXPECT_TRUE(requests().empty());
  // Title 57 still has no number, so the refused slip text click stopped before it wrote to the
  // database.
  EXPECT_EQ(nosso(57), "");
}

// Tries the two conditions one after the other in the same window: first no token with the address
// in place, then the token back with an address that is not https. Either one alone must leave the
// window unloaded.
TEST_F(SlipWindowTest, WithoutTheTokenOrAnHttpsAddressNothingOfTheServiceIsReachable) {
  // The token is read from company 1's endecontador; null stands for a token that was never
  // entered.
  exec("update empresa set endecontador=null where codigo=1");
  TfrmBoleto& b = openSlips();
  dialogs.expectMessage(kNoToken);
  b.yfxClick();
  EXPECT_FALSE(b.loaded());
  EXPECT_EQ(b.lblTokenSoftwareHouse.caption(), "Não definido");
  // Putting the token back leaves the address as the only thing wrong. The window stays open, so
  // yfxClick has to read both values afresh.
  exec("update empresa set endecontador=:t where codigo=1", {{"t", std::string(kToken)}});
  Settings::instance().set(kProductionSetting, "http://localhost:1/api");
  dialogs.expectMessage(
      "Informe o endereço https do serviço de boletos de produção na configuração boleto_servico_producao desta "
      "estação.");
  b.yfxClick();
  EXPECT_FALSE(b.loaded());
  // A failed load leaves the window as if it had never been loaded: the button asks for the
  // settings and does not repeat the reason the load gave.
  dialogs.expectMessage(kLoadFirst);
  b.btnGerarBoletoClick();
  EXPECT_TRUE(requests().empty());
}

// The certificate comes from an authority the client does not know, so the connection has to break
// off during the TLS handshake. The token travels in a request header, and an empty request log
// shows that no headers were received.
TEST_F(SlipWindowTest, AServerOfAnUnknownAuthorityIsRefusedBeforeAnythingIsSent) {
  startMock(fiscal::testing::testPki().rogueServerCertPem, fiscal::testing::testPki().rogueServerKeyPem);
  // The restarted mock has its own address, so the setting is renewed before loaded() reads it.
  Settings::instance().set(kProductionSetting, server->url("/api"));
  TfrmBoleto& b = loaded();
  b.edtIdIntegracao.setText("id1");
  // expectError takes no text; the caption and the wording are checked afterwards on the dialog
  // that was recorded.
  dialogs.expectError();
  b.btnConsultarBoletoClick();
  // Guards the calls to back() below, which are undefined on an empty list.
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_EQ(dialogs.shown().back().caption, "Exceção do serviço de boletos");
  EXPECT_TRUE(contains(dialogs.shown().back().text, "não foi reconhecido")) << dialogs.shown().back().text;
  EXPECT_FALSE(contains(dialogs.shown().back().text, kToken));
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(b.mmoResposta.text(), "");
}

// The portfolio's counter stands at 40 and holds the last number given, not the next one: three
// titles take 41, 42 and 43, and the counter ends at 43.
TEST_F(SlipWindowTest, SlipTextOfThreeTitlesNumbersThemFromTheCounterAndMatchesItsReference) {
  TfrmBoleto& b = loaded();
  b.btnGerarBoletoClick();
  lumenar::test::expectMatchesReference(b.mmoTX2.text(), std::string(SLIPSERVICE_TEST_DATA) + "/slip_text_three_titles.txt",
                                        "slipservice/slip_text_three_titles.txt");
  EXPECT_EQ(nosso(57), "41");
  EXPECT_EQ(nosso(58), "42");
  EXPECT_EQ(nosso(59), "43");
  EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), "43");
  // A second run keeps the numbers: the service already knows these slips.
  b.btnGerarBoletoClick();
  EXPECT_TRUE(contains(b.mmoTX2.text(), "TituloNossoNumero=41\r\n"));
  // Still 43 and not 46: a title that already has its nossonumero draws nothing from the counter.
  EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), "43");
}

// The portfolio's opcao3 chooses how the fine is written: S gives the coded fields, N gives the
// rate field and a sentence in the third message, and X gives neither. A title whose note says its
// value was updated loses the fine even under N, but keeps its interest.
TEST_F(SlipWindowTest, FineLinesFollowTheOwnFieldAndAnUpdatedTitleIsNotChargedTwice) {
  struct Case {
    const char* opcao3;
    const char* obs;
    // The closing equals sign matters in these fragments: TituloValorMulta without it would also
    // be found inside TituloValorMultaTaxa, and the second case could not tell the two fields
    // apart.
    std::vector<const char*> present, absent;
  } const cases[] = {
      {"S", "", {"TituloCodigoMulta=2", "TituloValorMulta=2,00", "TituloDataMulta=10/03/2025"},
       {"TituloValorMultaTaxa=", "de multa"}},
      {"N", "", {"TituloValorMultaTaxa=2,00", "TituloMensagem03=Cobrar 3,00 de multa após o vencto Cobrar 0,50"},
       {"TituloValorMulta="}},
      {"X", "", {"TituloMensagem03= Cobrar 0,50 de juros"}, {"TituloCodigoMulta", "de multa"}},
      {"N", " Atualizado vl orig 147,00", {"TituloValorJuros=0,50"}, {"TituloCodigoMulta", "de multa"}},
  };
  // Opened without settings, because each pass loads them itself after changing the portfolio.
  TfrmBoleto& b = openSlips();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opcao3) + c.obs);
    exec("update carteira set opcao3=:o where codigo=2", {{"o", std::string(c.opcao3)}});
    exec("update contarec set obs=:o where codigo=57", {{"o", std::string(c.obs)}});
    // Loading after both updates keeps a pass from building its text with the opcao3 of the pass
    // before.
    b.yfxClick();
    b.btnGerarBoletoClick();
    // Keeps only the first slip, the part before the first SALVARBOLETO. It belongs to title 57,
    // the one whose note changes; the slips after it keep their fine and would break the checks
    // for absent text.
    const std::string first = b.mmoTX2.text().substr(0, b.mmoTX2.text().find("SALVARBOLETO"));
    for (const char* p : c.present) EXPECT_TRUE(contains(first, p)) << p << "\n" << first;
    for (const char* a : c.absent) EXPECT_FALSE(contains(first, a)) << a;
  }
}

// One title out of place refuses the whole list. Titles 57 and 58 are still in portfolio 2, yet
// they get no number either and the counter stays at 40.
TEST_F(SlipWindowTest, TitlesOfAnotherPortfolioRefuseTheSlipTextWithNothingNumbered) {
  exec("insert into carteira (codigo, nome, banco, nossonumchr) values (4, 'Outra', 3, '90')");
  exec("update contarec set cartbanco=4 where codigo=59");
  TfrmBoleto& b = loaded();
  dialogs.expectMessage(kOtherPortfolios);
  b.btnGerarBoletoClick();
  EXPECT_EQ(b.mmoTX2.text(), "");
  EXPECT_EQ(nosso(57), "");
  EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), "40");
}

// A listed title a cash desk already received (open until its portfolio
// settles it) never reaches the client as a slip: nothing is numbered.
TEST_F(SlipWindowTest, ATitleReceivedAtTheCashDeskGetsNoSlipText) {
  // Only codcaixa is set and the settlement date is left alone: that is how a title looks when the
  // desk has its money but its portfolio has not settled it.
  exec("update contarec set codcaixa=1 where codigo=58");
  TfrmBoleto& b = loaded();
  dialogs.expectMessage(
      "O título 58 já foi recebido no caixa e fica em aberto até a compensação da carteira: não recebe boleto nem "
      "vai em remessa. Nenhum título foi emitido: desmarque-o e emita os demais.");
  b.btnGerarBoletoClick();
  EXPECT_EQ(b.mmoTX2.text(), "");
  // Title 57 has nothing wrong with it, so its empty number shows that the refusal of 58 holds for
  // the whole run and not just for the titles after it.
  EXPECT_EQ(nosso(57), "");
  EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), "40");
}

// A title of another company in the same portfolio: the refusal names both
// companies, the one the settings were loaded from first.
TEST_F(SlipWindowTest, ATitleOfAnotherCompanyIsRefusedNamingTheCompanies) {
  exec("insert into empresa (codigo, nome) values (2, 'Loja Centro')");
  // The portfolio stays the same, so the refusal can come only from the company and not from the
  // check on portfolios.
  exec("update contarec set empresa=2 where codigo=59");
  TfrmBoleto& b = loaded();
  dialogs.expectMessage(
      "Os títulos listados são de empresas diferentes: as configurações carregadas são da empresa 1 (Casa Bela "
      "Vista) e o título 59 é da empresa 2 (Loja Centro). Gere os boletos de uma empresa por vez.");
  b.btnGerarBoletoClick();
  EXPECT_EQ(b.mmoTX2.text(), "");
  EXPECT_EQ(nosso(57), "");
  EXPECT_EQ(text("select nossonumchr from carteira where codigo=2"), "40");
}

// The two counters count differently: nossonumchr holds the last number given, while the
// workstation file holds the next one to give. With 44 in the database and 60 in the file, the
// first title gets 60 itself and the one after it 61.
TEST_F(SlipWindowTest, AWorkstationCounterFileAheadOfTheDatabaseRaisesItOnce) {
  exec("update carteira set nossonumchr='44' where codigo=2");
  // Leaves 57 as the only marked title, so each build draws at most one number.
  exec("update contarec set selecionai=null where codigo in (58, 59)");
  // The stream is a temporary and closes at the end of the statement, so the number is on disk
  // before the window opens.
  std::ofstream(programDir() / kLegacyCounterFile) << "60\r\n";
  TfrmBoleto& b = loaded();
  b.btnGerarBoletoClick();
  EXPECT_EQ(nosso(57), "60");
  // Without this the second build would keep number 60 and draw nothing.
  exec("update contarec set nossonumero=null where codigo=57");
  b.btnGerarBoletoClick();
  // The file still says 60, but the database has caught up with it, so the counter goes on by
  // itself and 60 is not given again.
  EXPECT_EQ(nosso(57), "61");
  EXPECT_EQ(readFile(programDir() / kLegacyCounterFile), "60\r\n") << "the old file is only read";
}

// Two threads number titles through their own attachments to the same database file. What is
// tested is that drawing a number from the counter holds up between transactions, not just within
// one.
TEST_F(SlipWindowTest, TwoAttachmentsNumberingAtOnceNeverShareANumber) {
  exec("update contarec set nossonumero=null");
  // The window's own transaction has to commit first: the other attachments see only committed
  // rows and would run into its locks on contarec.
  conexao.IB_TVKTAB.commitRetaining();
  const LoadedSettings s = loadSlipSettings(conexao.IB_TVKTAB, 57);
  ASSERT_TRUE(s.settings);
  // One list for each thread, so collecting the numbers needs no lock.
  std::vector<std::string> numbers[2];
  const auto work = [&](int k, std::vector<std::int64_t> titles) {
    db::Database d("numbering" + std::to_string(k));
    d.setDatabaseName(file.path());
    d.open();
    for (int round = 0; round < 4; ++round) {
      // Clears the numbers of the round before; otherwise the titles would keep them and the
      // counter would be drawn from only once.
      db::execute(d.defaultTransaction(), "update contarec set nossonumero=null where codigo in (:a, :b)",
                  {{"a", titles[0]}, {"b", titles[1]}});
      const SlipTextRun run = buildSlipText(d.defaultTransaction(), titles, *s.settings, makeDate(2025, 3, 5), {});
      // In a lambda ASSERT leaves only the lambda, so the thread ends early and the count of
      // numbers below falls short as well.
      ASSERT_TRUE(run.refusal.empty()) << run.refusal;
      for (const auto& n : run.numbers) numbers[k].push_back(n.second);
    }
  };
  // The pairs do not overlap, so the threads never write the same title and a repeated number can
  // come only from the counter.
  std::thread a(work, 0, std::vector<std::int64_t>{57, 58});
  std::thread c(work, 1, std::vector<std::int64_t>{59, 60});
  a.join();
  c.join();
  std::vector<std::string> all = numbers[0];
  all.insert(all.end(), numbers[1].begin(), numbers[1].end());
  std::sort(all.begin(), all.end());
  // Two threads with four rounds of two titles each give 16 numbers.
  EXPECT_EQ(all.size(), 16u);
  // Once the list is sorted, equal numbers stand side by side, which is the only place
  // adjacent_find looks.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a number was given twice";
}

// Each new identifier goes in front, so id1 and then id2 reads "id2,id1", while the print box
// holds just the latest one, id2.
TEST_F(SlipWindowTest, InclusionListsTheLatestIdentifierFirstAndKeepsTheLastForPrinting) {
  exec("update contarec set selecionai=null where codigo=59");
  TfrmBoleto& b = loaded();
  b.btnGerarBoletoClick();
  b.btnIncluirBoletoClick();
  EXPECT_EQ(b.edtIdIntegracao.text(), "id2,id1");
  EXPECT_EQ(b.edtIdImpressao.text(), "id2");
  // The text is cleared once it is included, so a second click does not find the same slips
  // waiting to be posted.
  EXPECT_EQ(b.mmoTX2.text(), "");
  const std::string answer = b.mmoResposta.text();
  EXPECT_EQ(answer.substr(0, answer.find("Item: 2")),
            ".:: Incluir Boleto ::.\r\nMensgem: Boletos incluídos\r\nStatus: 200\r\n\r\nItem: 1\r\n"
            "  NumeroDocumento: 1203-01\r\n  IdIntegracao: id1\r\n  Situacao: SALVO\r\n  NossoNumero: 41\r\n"
            "  Banco: 237\r\n  Conta: 12345\r\n  Convenio: 4321\r\n  Erro: \r\n  ErroClasse: NENHUM\r\n\r\n");
  // Only the beginning is fixed; the rest is the measured time and differs from run to run.
  EXPECT_TRUE(b.lblTempoDeResposta.caption().starts_with("Tempo de Resposta: 00:")) << b.lblTempoDeResposta.caption();
  // The writing buttons take no right of their own: a user without the
  // receivables' edit right O066 builds the slip text as well.
  state.authenticatedUserCode = 3;
  exec("update vendedor set o066='N' where cod=3");
  // The user is loaded after the update, so that the right just withdrawn is the one in force.
  funcoes->LoadUserByCode(3);
  b.btnGerarBoletoClick();
  EXPECT_NE(b.mmoTX2.text(), "");
  EXPECT_EQ(requests().size(), 1u) << "building the text posts nothing";
}

// The mock answers with two remittance items, the first naming id2 and the second id1. Each is
// written to its own file, with -2 added for the second, and only titles named by an item are
// stamped.
TEST_F(SlipWindowTest, RemittanceItemsGoToTheirOwnFilesAndStampOnlyTheTitlesTheyName) {
  TfrmBoleto& b = loaded();
  b.btnGerarBoletoClick();
  // 59 is numbered but left out of the inclusion.
  b.mmoTX2.setText(b.mmoTX2.text().substr(0, b.mmoTX2.text().rfind("INCLUIRBOLETO")));
  // The third slip was cut from the text, so the service knows only 57 as id1 and 58 as id2.
  b.btnIncluirBoletoClick();
  b.btnGerarRemessaClick();
  const std::filesystem::path folder = mapPath(R"(c:\boleto)");
  EXPECT_EQ(readFile(folder / "Remessa20250305-140709.txt"), "REMESSA 1\r\nid2\r\n");
  EXPECT_EQ(readFile(folder / "Remessa20250305-140709-2.txt"), "REMESSA 2\r\nid1\r\n");
  for (std::int64_t code : {57, 58}) {
    // Both titles carry the same stamp although their texts are in different files: arqrem names
    // the run, without the -2 of the second file.
    EXPECT_EQ(text("select arqrem from contarec where codigo=:c", {{"c", code}}), "20250305-140709");
    EXPECT_EQ(text("select dtboleto from contarec where codigo=:c", {{"c", code}}), "05/03/2025");
  }
  EXPECT_EQ(text("select arqrem from contarec where codigo=59"), "");
  // The remittance is recorded for the titles' portfolio, as a return needs to
  // know the bank received them.
  EXPECT_EQ(text("select count(*) from remessaarq r join contarec t on t.arqrem=r.arquivo and t.cartbanco=r.carteira "
                 "where t.codigo=57 and r.data='2025-03-05'"),
            "1");
  // The one title counted is 59: it is listed and numbered but has no identifier.
  EXPECT_TRUE(contains(b.mmoResposta.text(), "Títulos listados sem boleto nesta remessa (não marcados): 1"));
  EXPECT_TRUE(contains(b.mmoResposta.text(), "ITEM: 2\r\n  Remessa: REMESSA 2\r\nid1\r\n\r\n  Banco: 237\r\n"));
}

// A listed title a cash desk received after its slip was included (at
// another workstation, while this window stayed open) goes in no remittance:
// nothing is asked of the service and no title is marked as sent.
TEST_F(SlipWindowTest, ATitleReceivedAtTheCashDeskSinceItsInclusionStopsTheRemittance) {
  TfrmBoleto& b = loaded();
  b.btnGerarBoletoClick();
  b.btnIncluirBoletoClick();
  // The inclusion has already gone through, so only a check made again by the remittance click can
  // stop this title.
  exec("update contarec set codcaixa=1 where codigo=58");
  dialogs.expectMessage(
      "O título 58 já foi recebido no caixa e fica em aberto até a compensação da carteira: não recebe boleto nem "
      "vai em remessa. Nenhum título foi emitido: desmarque-o e emita os demais.");
  b.btnGerarRemessaClick();
  EXPECT_EQ(text("select count(*) from contarec where codigo in (57, 58, 59) and arqrem is not null"), "0");
  EXPECT_FALSE(std::filesystem::exists(mapPath(R"(c:\boleto)") / "Remessa20250305-140709.txt"));
  // The log already holds the inclusion, so the paths are searched instead of expecting an empty
  // log.
  for (const nlohmann::json& request : requests()) EXPECT_NE(request["path"], "remessas/gerar");
}

// A remittance the service refuses (each item its error, no text) is no
// remittance: no file is kept and no title is marked as sent to the bank,
// which a return would take for the bank's word that it holds them.
TEST_F(SlipWindowTest, ARemittanceTheServiceRefusedWritesNoFileAndMarksNoTitle) {
  TfrmBoleto& b = loaded();
  b.btnGerarBoletoClick();
  b.btnIncluirBoletoClick();
  // The file next to the log switches the mock to error answers. It is written after the
  // inclusion, which therefore still succeeds and provides the identifiers.
  std::ofstream(log.string() + ".cenario") << R"({"resposta": "erro"})";
  b.btnGerarRemessaClick();
  EXPECT_FALSE(std::filesystem::exists(mapPath(R"(c:\boleto)") / "Remessa20250305-140709.txt"));
  EXPECT_EQ(text("select count(*) from contarec where codigo in (57, 58, 59) and (arqrem is not null or dtboleto is "
                 "not null)"),
            "0");
  EXPECT_EQ(text("select count(*) from remessaarq where arquivo='20250305-140709'"), "0");
  EXPECT_TRUE(contains(b.mmoResposta.text(), "Erro: Dados inválidos: id1")) << b.mmoResposta.text();
  EXPECT_TRUE(contains(b.mmoResposta.text(), "Títulos marcados com a remessa: 0")) << b.mmoResposta.text();
  // The same slips sent again, the service now answering, go as ever.
  std::filesystem::remove(log.string() + ".cenario");
  // Works only if the refusal left the identifiers in place and the titles unstamped.
  b.btnGerarRemessaClick();
  EXPECT_EQ(text("select count(*) from contarec where codigo in (57, 58, 59) and arqrem='20250305-140709'"), "3");
}

// The identifier is typed by hand, so no slip text is built. The low has to run before its query,
// because it fills in the protocol.
TEST_F(SlipWindowTest, ALowQueryKeepsEveryItemsTextAndAlterationAndLowFillTheirProtocols) {
  TfrmBoleto& b = loaded();
  b.edtIdIntegracao.setText("id1");
  b.btnGerarBaixaClick();
  EXPECT_EQ(b.edtProcotoloRemessaBaixada.text(), "BX-1");
  b.btnConsultarBaixaClick();
  // Three items make three files. The first has the plain name and numbering starts at -2, as with
  // the remittances.
  EXPECT_EQ(readFile(mapPath(R"(c:\remessa.txt)")), "BAIXA 1\r\n");
  EXPECT_EQ(readFile(mapPath(R"(c:\remessa-2.txt)")), "BAIXA 2\r\n");
  EXPECT_EQ(readFile(mapPath(R"(c:\remessa-3.txt)")), "BAIXA 3\r\n");
  EXPECT_TRUE(contains(b.mmoResposta.text(), "### CONSULTA BAIXA ###\r\nMensagem: Consulta\r\nStatus: 200\r\n"
                                             "Situação: SUCESSO\r\n\r\nITEM: 1\r\n"));
  EXPECT_TRUE(contains(b.mmoResposta.text(), "  Convenio: 999\r\n  Erro: \r\n  ErroClasse: NAOTRATADO\r\n"
                                             "  IdIntegracao 1: id2\r\n"));
  b.btnGerarAlteracaoClick();
  EXPECT_EQ(b.edtProtocoloRetornoRemessaAlteracao.text(), "ALT-1");
  // Index 2 is the alteration, after the low and its query. Its tx2 is empty because no slip text
  // was built in this test.
  EXPECT_EQ(requests()[2]["body"], R"({"codigo":"0","tx2":""})");
}

TEST_F(SlipWindowTest, ACancelledUploadOrAWrongDateSendsNothing) {
  TfrmBoleto& b = loaded();
  // An empty path is how the scripted dialog says that the user cancelled.
  dialogs.expectOpenFile("");
  b.btnUploadRetornoClick();
  // There is no month 13. The closing date is valid, so the message can come only from this box.
  b.medtDataInicial.setText("32/13/2025");
  b.medtDataFinal.setText("31/03/2025");
  dialogs.expectMessage(kBadDate);
  b.btnConsultarMovimentacaoClick();
  EXPECT_TRUE(requests().empty());

  // A device, a pipe or a file of hundreds of megabytes chosen: refused before reading, nothing sent.
  const std::filesystem::path ret = fiscal::testing::scratchFolder("retorno") / "CB050300.RET";
  for (const lumenar::test::Unreadable kind : lumenar::test::kUnreadableFiles) {
    SCOPED_TRACE(lumenar::test::nameOf(kind));
    lumenar::test::plantUnreadable(kind, ret);
    dialogs.expectOpenFile(ret.string())
        .expectMessage(lumenar::test::unreadableRefusal(kind, ret, kMaxReturnFile) + " Nada foi enviado.");
    b.btnUploadRetornoClick();
  }
  EXPECT_TRUE(requests().empty());
  // The path may still hold something that is not a regular file, and opening a pipe for writing
  // could block, so it is removed before the real file is written.
  std::filesystem::remove(ret);
  // Binary mode keeps the line ends as written: 19 characters, 1 character and two ends of 2 bytes
  // make the 24 bytes the mock reports back.
  std::ofstream(ret, std::ios::binary) << "02RETORNO01COBRANCA\r\n9\r\n";
  dialogs.expectOpenFile(ret.string());
  b.btnUploadRetornoClick();
  EXPECT_EQ(b.mmoTX2.text(), "02RETORNO01COBRANCA\r\n9\r\n");
  EXPECT_TRUE(contains(b.mmoResposta.text(), "### UPLOAD RETORNO ###\r\nMensagem: Retorno recebido (24 bytes)\r\n"
                                             "Status: 200\r\nProtocolo: RET-1\r\n"));
  // Only the wrong date is replaced. The closing date stays from before, and both go out in
  // year-month-day order.
  b.medtDataInicial.setText("01/03/2025");
  b.btnConsultarMovimentacaoClick();
  EXPECT_TRUE(contains(b.mmoResposta.text(), "Mensagem: 2025-03-01 a 2025-03-31\r\n"));
  EXPECT_TRUE(contains(b.mmoResposta.text(), "TÍTULO:\r\nNosso Numero: 41\r\n"));
}

// Covers the two ways out for a PDF, printer and file, after checking that each print type is sent
// as its code.
TEST_F(SlipWindowTest, PrintTypesAndPdfsGoToTheChosenPrinterOrFile) {
  TfrmBoleto& b = loaded();
  EXPECT_EQ(b.cbbImpressora.text(), "Laser-Escritorio");
  EXPECT_EQ(b.cbbTipoImpressao.text(), "Normal");
  b.edtIdIntegracao.setText("id1, id2");
  for (const auto& [type, code] : {std::pair{"Carnet", "1"}, {"Personalizada", "99"}, {"Normal", "0"}}) {
    // Found by name, so the order of the items in the box does not matter.
    b.cbbTipoImpressao.setItemIndex(b.cbbTipoImpressao.items().indexOf(type));
    b.btnSolicitarLoteClick();
    EXPECT_EQ(b.edtProtocoloRetornoImpressaoLote.text(), std::string("LOTE-") + code);
    // The blank after the comma in "id1, id2" must not become part of the second identifier.
    EXPECT_EQ(requests().back()["body"],
              std::string(R"({"idsIntegracao":["id1","id2"],"tipoImpressao":")") + code + "\"}");
  }
  b.cbbImpressora.setItemIndex(1);
  b.edtIdImpressao.setText("id2");
  dialogs.expectMessage("Termica");
  b.btnImprimirBoletoClick();
  // Guards printed[0] below and shows that one click makes one print job.
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].printer, "Termica");
  EXPECT_TRUE(printed[0].pdf.starts_with("%PDF-1.4"));
  const std::filesystem::path pdf = fiscal::testing::scratchFolder("pdf") / "boleto.pdf";
  dialogs.expectSaveFile(pdf.string());
  b.btnSalvarPdfLoteClick();
  // The saved file must match the printed PDF byte for byte.
  EXPECT_EQ(readFile(pdf), printed[0].pdf);
  EXPECT_TRUE(contains(b.mmoResposta.text(), ".:: CONSULTAR PROTOCOLO LOTE IMPRESSÃO ::.\r\nMensagem: PDF gerado"));
  const std::size_t before = requests().size();
  // The file is asked for before the service is called, so cancelling costs no request.
  dialogs.expectSaveFile("");
  b.btnSalvarPdfClick();
  EXPECT_EQ(requests().size(), before) << "a cancelled save asks nothing";
}

TEST_F(SlipWindowTest, TheEmailGoesFromTheCompanyToTheClient) {
  TfrmBoleto& b = loaded();
  b.edtIdIntegracao.setText("id7");
  // The recipient comes from the title the list stands on, here 59, and not from the identifier
  // typed in the box.
  go(59);
  b.btnEnviarEmailClick();
  ASSERT_EQ(requests().size(), 1u);
  // Built as JSON and dumped, so that the line ends inside tx2 are escaped just as in the logged
  // body.
  EXPECT_EQ(requests()[0]["body"],
            nlohmann::json({{"tx2",
                             "IdIntegracao=id7\r\nEmailNomeRemetente=Casa Bela Vista\r\nEmailRemetente="
                             "loja@belavista.example\r\nEmailAssunto=Boleto para pagamento\r\nEmailMensagem=Prezado "
                             "cliente, segue link para visualização e pagamento do boleto:|${linkBoleto}|Considere não "
                             "imprimir este email.\r\nEmailDestinatario=b@cliente.example"}})
                .dump());
  EXPECT_EQ(b.mmoResposta.text(), "### E-MAIL BOLETO ###\r\n\r\nMensagem: Email enviado\r\nStatus: 200\r\n");
  exec("update clientes set email=null where codigo=20");
  dialogs.expectMessage("O cliente do título não tem e-mail cadastrado: o boleto não foi enviado.");
  b.btnEnviarEmailClick();
  // The count stays at 1: a client without an address is refused before the service is called.
  EXPECT_EQ(requests().size(), 1u);
}

// Closing asks whether to clear the selection. No keeps the marks; Yes clears those of terminal 1
// and leaves 60 and 61, which terminal 2 marked.
TEST_F(SlipWindowTest, ClosingWithYesClearsOnlyThisTerminalsMarksAndListsAgain) {
  TfrmBoleto& b = openSlips();
  dialogs.expectQuestion("Desmarcar a seleção dos pedidos ?", forms::DialogResult::No);
  b.FormClose();
  EXPECT_EQ(selected(57), "1");
  // Narrows the list to 2024 first, so that five listed titles and an empty vfiltro show that
  // closing dropped the filter.
  frm->oppercta.setChecked(true);
  frm->PeriodoI.setDate(makeDate(2024, 1, 1));
  frm->PeriodoF.setDate(makeDate(2024, 12, 31));
  dialogs.expectQuestion("Desmarcar a seleção dos pedidos ?", forms::DialogResult::Yes);
  b.FormClose();
  EXPECT_EQ(frm->listedTitles().size(), 5u) << "the list shows every title again";
  for (std::int64_t code : {57, 58, 59}) EXPECT_EQ(selected(code), "");
  for (std::int64_t code : {60, 61}) EXPECT_EQ(selected(code), "2");
  EXPECT_TRUE(finance.vfiltro.empty());
}

}  // namespace
}  // namespace lumenar::finance::slipservice::test
