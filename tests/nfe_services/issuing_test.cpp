// An NF-e from signing to its recipient XML against the mock SEFAZ: the batch
// envelope valid at the state, receipts, synchronous sends, rejections, one
// number bound to one key, and the checks made before anything is sent.
#include "issuing_fixture.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/xml_readers.h"
#include "tests/nfe_model/pl009/signed_nfe.h"
#include "tests/support/wait_clock_jump.h"

namespace lumenar::nfe::test {
namespace {

// Walks one NF-e through the two-step exchange. The mock answers the first receipt query 105
// (still processing) and the second 104 (processed), so ConsultarRecibo has to be called twice
// before a recipient XML can exist.
TEST_F(Fluxo, AsynchronousSendFollowsTheReceiptToTheRecipientXml) {
  const std::string lote = assinada(nota());
  EXPECT_TRUE(assinaturaConfere(lote));
  // The signed text is embedded in the batch envelope, where a second XML declaration would make
  // the document ill-formed. A parser also turns a literal carriage return into a line feed, so
  // the text signed and the text read back could differ.
  EXPECT_EQ(lote.find('\r'), std::string::npos);
  EXPECT_EQ(lote.find("<?xml"), std::string::npos);

  std::string ret;
  nfe_.EnviarNF("1", lote, ret, false);
  EXPECT_EQ(GetValorTag("cStat", ret), "103") << ret;
  EXPECT_TRUE(valeNoEsquema(ret, "retEnviNFe_v4.00.xsd")) << ret;
  // ConsultarRecibo refuses any receipt that does not have exactly 15 digits, so the test stops
  // here if none came back.
  const std::string nRec = GetNRec(ret);
  ASSERT_EQ(nRec.size(), 15u);
  // logs() matches a fragment anywhere in a file name inside a "Log" folder, so "rec" is counted
  // now, before the receipt queries below have a chance to log anything.
  EXPECT_EQ(logs("env-lot"), 1u);
  EXPECT_EQ(logs("rec"), 1u);
  // One send leaves two markers, one named by the access key and one by the receipt number.
  EXPECT_TRUE(fs::exists(marcador(kChaveReal)));
  EXPECT_TRUE(fs::exists(marcador(nRec)));

  // A batch still in processing has no protocol yet, so nothing may be written for the recipient
  // at this point.
  nfe_.ConsultarRecibo(nRec, ret);
  EXPECT_EQ(GetValorTag("cStat", ret), "105");
  EXPECT_FALSE(fs::exists(destinatario(std::string(kChaveReal) + "-nfe.xml")));

  nfe_.ConsultarRecibo(nRec, ret);
  EXPECT_EQ(GetValorTag("cStat", ret), "104") << ret;
  EXPECT_TRUE(valeNoEsquema(ret, "retConsReciNFe_v4.00.xsd")) << ret;
  const std::string arquivo = destinatario(std::string(kChaveReal) + "-nfe.xml");
  ASSERT_TRUE(fs::exists(arquivo));
  // The signature has to verify inside the nfeProc too, so the signed NF-e must go into it
  // unaltered; reformatting it on the way would break the digest.
  const std::string proc = ler(arquivo);
  EXPECT_TRUE(valeNoEsquema(proc, "procNFe_v4.00.xsd")) << proc;
  EXPECT_TRUE(assinaturaConfere(proc));
  // Once the nfeProc is on disk it binds the number to the key by itself, and the marker of the
  // key is no longer needed.
  EXPECT_FALSE(fs::exists(marcador(kChaveReal)));
  // Two queries were made but the event fires once, for the one that wrote the file, and it
  // carries the full path.
  ASSERT_EQ(gerados_.size(), 1u);
  EXPECT_EQ(gerados_[0], arquivo);
}

// With one NF-e sent synchronously, the protocol arrives in the same answer, so the nfeProc is
// there without any receipt query.
TEST_F(Fluxo, SynchronousSendWritesTheRecipientXmlAtOnce) {
  std::string ret;
  nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
  // This is the status of the batch. The status of the NF-e itself lies inside infProt, which
  // other tests read with GetValorTagFilha.
  EXPECT_EQ(GetValorTag("cStat", ret), "104") << ret;
  EXPECT_NE(pedidos().back()["body"].get<std::string>().find("<indSinc>1</indSinc>"), std::string::npos);
  const std::string arquivo = destinatario(std::string(kChaveReal) + "-nfe.xml");
  ASSERT_TRUE(fs::exists(arquivo));
  EXPECT_TRUE(valeNoEsquema(ler(arquivo), "procNFe_v4.00.xsd"));
  EXPECT_EQ(gerados_.size(), 1u);
}

// A state may answer a synchronous request with 103 and a receipt instead of a protocol. The send
// must then be followed like an asynchronous one: first query 105, second 104 and the file.
TEST_F(Fluxo, ASynchronousSendAnswered103IsFollowedByItsReceipt) {
  cenario(R"({"sincrono": "103"})");
  std::string ret;
  nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
  const std::string nRec = GetNRec(ret);
  ASSERT_EQ(nRec.size(), 15u) << ret;
  nfe_.ConsultarRecibo(nRec, ret);
  nfe_.ConsultarRecibo(nRec, ret);
  EXPECT_TRUE(fs::exists(destinatario(std::string(kChaveReal) + "-nfe.xml")));
}

// Follows one number through its whole life: sent, refused under another key, sent again under its
// own, recovered by consultation, and still refused under the other key once authorised.
TEST_F(Fluxo, OneNumberGoesOutUnderOneKeyOnly) {
  const std::string lote = assinada(nota());
  std::string ret;
  nfe_.EnviarNF("1", lote, ret, false);
  std::string outra;
  const std::string segunda = assinada(regenerada(nota(), outra));
  // The first batch has no result yet, so the marker is the only thing that tells which key holds
  // the number. The message names that key, not the one being sent, because it is the one to
  // consult.
  EXPECT_EQ(failure<EqelNFeCheckParams>([&] { nfe_.EnviarNF("2", segunda, ret, false); }),
            std::string("A NF-e 123 série 1 já foi enviada com a chave ") + kChaveReal +
                ": consulte essa chave antes de enviar outra.");
  // Still the first batch alone: the refusal came before anything was posted.
  EXPECT_EQ(lotesRecebidos(), 1u);

  // The same signed NF-e may go again: the state answers 204 and the marker stays.
  nfe_.EnviarNF("3", lote, ret, false);
  nfe_.ConsultarRecibo(GetNRec(ret), ret);
  // The first query overwrote ret, so the receipt number is taken here from that query's own
  // answer.
  nfe_.ConsultarRecibo(GetNRec(ret), ret);
  // 204 means the state already holds this NF-e, but the answer brings no authorisation to build
  // an nfeProc from. Dropping the marker now would let another key take a number that is already
  // used.
  EXPECT_EQ(GetValorTagFilha("infProt", "cStat", ret), "204") << ret;
  EXPECT_TRUE(fs::exists(marcador(kChaveReal)));
  EXPECT_FALSE(fs::exists(destinatario(std::string(kChaveReal) + "-nfe.xml")));
  // The consultation of the key recovers the protocol.
  nfe_.ConsultarNF(kChaveReal, ret);
  // The marker kept after the 204 is what lets this consultation write the file; without one it
  // would write nothing, as QueriesAreLoggedAndTheRecipientXmlIsOnlyForOurOwnNFe shows.
  EXPECT_EQ(GetValorTag("cStat", ret), "100");
  EXPECT_TRUE(valeNoEsquema(ret, "retConsSitNFe_v4.00.xsd")) << ret;
  EXPECT_TRUE(fs::exists(destinatario(std::string(kChaveReal) + "-nfe.xml")));
  // Authorised, the number stays with its key.
  EXPECT_EQ(failure<EqelNFeCheckParams>([&] { nfe_.EnviarNF("4", segunda, ret, false); }),
            std::string("A NF-e 123 série 1 já foi enviada com a chave ") + kChaveReal +
                ": consulte essa chave antes de enviar outra.");
}

// One number goes out under one key in each environment: the state keeps
// production and homologation apart. Another key of the same issuer, model,
// series and number that the state may hold (an unreleased marker of a send,
// a kept authorised or denied NF-e) refuses the send when it is of the same
// environment, or of one not known (a marker written before markers named
// theirs); one of the other environment never does. Each send's marker
// names the environment it went to.
TEST_F(Fluxo, AnotherKeyOfTheNumberRefusesTheSendOnlyInItsEnvironment) {
  // The planted files carry this other key while every send below uses kChaveReal. The two keys
  // share their first 35 characters, up to the number and emission type, and differ in cNF and
  // possibly the check digit.
  std::string outra;
  const std::string homologacao = regenerada(nota(), outra);
  std::string producao = homologacao;
  // The tag with its value is 16 characters long and is replaced by one of the same length. If the
  // sample NF-e stopped being of environment 2, find would return npos and replace would throw.
  producao.replace(producao.find("<tpAmb>2</tpAmb>"), 16, "<tpAmb>1</tpAmb>");
  // A release is a further line appended to the marker, not its removal, so a marker that exists
  // may still bind nothing.
  const std::string liberada = "\r\nliberada=2024-03-15T10:00:00";
  struct Row {
    const char* name;
    bool marker;       // a marker of the send; else a kept NF-e ("-nfe.xml" or "-den.xml")
    std::string text;  // the marker's, or the kept NF-e
    const char* suffix;
    bool refused;
  };
  const Row rows[] = {
      {"marker of this environment", true, "env-lot=20240315-lote-env.xml\r\ntpAmb=2", "", true},
      {"marker of production", true, "env-lot=20240315-lote-env.xml\r\ntpAmb=1", "", false},
      {"marker naming no environment", true, "env-lot=20240315-lote-env.xml", "", true},
      {"released marker of this environment", true, "env-lot=x\r\ntpAmb=2" + liberada, "", false},
      {"authorised NF-e of this environment", false, homologacao, "-nfe.xml", true},
      {"authorised NF-e of production", false, producao, "-nfe.xml", false},
      {"denied NF-e of this environment", false, homologacao, "-den.xml", true},
      {"denied NF-e of production", false, producao, "-den.xml", false},
  };
  // The rows share one component and one mock, so each starts by emptying both folders; a marker
  // or nfeProc from the row before would otherwise decide the result.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::error_code ec;
    for (const fs::path folder : {fs::path(marcador("x")).parent_path(), fs::path(destinatario(""))})
      for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove(e.path());
    // The folder of the markers may not exist yet, and an ofstream does not create folders: the
    // planted marker would be silently lost and the row would test nothing.
    fs::create_directories(fs::path(marcador("x")).parent_path());
    if (row.marker)
      std::ofstream(marcador(outra), std::ios::binary) << row.text;
    else
      std::ofstream(destinatario(outra + row.suffix), std::ios::binary) << row.text;
    // The mock's request log grows from row to row, so the check is on the difference and not on a
    // total.
    const std::size_t antes = lotesRecebidos();
    std::string ret;
    const std::string said = failure<EqelNFeCheckParams>([&] { nfe_.EnviarNF("1", assinada(nota()), ret, false); });
    if (row.refused) {
      EXPECT_EQ(said, std::string("A NF-e 123 série 1 já foi enviada com a chave ") + outra +
                          ": consulte essa chave antes de enviar outra.");
      EXPECT_EQ(lotesRecebidos(), antes);
      continue;
    }
    EXPECT_EQ(lotesRecebidos(), antes + 1) << said;
    // The marker read here is the one this send has just written for kChaveReal, not the planted
    // one. The NF-e sent has tpAmb 2, so the marker must say the same.
    std::ifstream in(marcador(kChaveReal), std::ios::binary);
    const std::string marca(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(marca.find("tpAmb=2"), std::string::npos) << marca;
  }
}

// The recipient folder keeps the fiscal XMLs alone: the sends' markers live
// beside it, and those an older version left in it (a key's, a receipt's, a
// refusal) move there on first use, still binding the number to its key.
TEST_F(Fluxo, TheFolderOfAuthorisedXmlsHoldsOnlyXmls) {
  // The path ends with a separator, which is why names can be appended to it directly, here and in
  // the fixture's destinatario().
  const std::string pasta = nfe_.DiretorioXmlDestinatario();
  const std::string antigos[] = {kChaveReal, "359999999999999", std::string("Erro-") + kChaveReal};
  // The old text has no tpAmb line, so its environment is unknown and it binds the number whatever
  // the environment of the new send.
  for (const std::string& nome : antigos) std::ofstream(pasta + nome) << "env-lot=20240315-lote-env.xml\n";
  std::string outra, ret;
  EXPECT_EQ(failure<EqelNFeCheckParams>([&] { nfe_.EnviarNF("1", assinada(regenerada(nota(), outra)), ret, false); }),
            std::string("A NF-e 123 série 1 já foi enviada com a chave ") + kChaveReal +
                ": consulte essa chave antes de enviar outra.");
  // The move happens even though the send that triggered it was refused, and it takes all three
  // kinds of marker, not just the one that caused the refusal.
  for (const std::string& nome : antigos) {
    EXPECT_FALSE(fs::exists(pasta + nome)) << nome;
    EXPECT_TRUE(fs::exists(marcador(nome))) << nome;
  }
  // The moved marker belongs to this very key, so the NF-e may go. The two queries then bring it
  // to its nfeProc.
  nfe_.EnviarNF("2", assinada(nota()), ret, false);
  const std::string nRec = GetNRec(ret);
  nfe_.ConsultarRecibo(nRec, ret);
  nfe_.ConsultarRecibo(nRec, ret);
  std::vector<std::string> guardados;
  // The whole listing is compared, so any stray file in the folder fails the test, whatever its
  // name.
  for (const auto& e : fs::directory_iterator(pasta)) guardados.push_back(e.path().filename().string());
  EXPECT_EQ(guardados, std::vector<std::string>{std::string(kChaveReal) + "-nfe.xml"});
}

// The markers an older version left in the recipient folder never move
// through a "-Envios" folder that a link takes out of the data root: the
// send is refused naming the folder, before anything goes out, and the
// markers stay where they were.
TEST_F(Fluxo, MarkersAreNeverMovedThroughALinkOutOfTheDataRoot) {
  const std::string pasta = nfe_.DiretorioXmlDestinatario();
  const fs::path envios = fs::path(marcador("x")).parent_path();
  // The process id keeps runs in parallel from sharing this folder, which lies beside the data
  // root and so outside it.
  const fs::path fora = root_.parent_path() / ("fora-" + std::to_string(::getpid()));
  fs::remove_all(fora);
  fs::create_directories(fora);
  // A symlink cannot be created over an existing path, so the real folder, if there is one, goes
  // first.
  fs::remove_all(envios);
  fs::create_directory_symlink(fora, envios);
  const std::string antigos[] = {kChaveReal, "359999999999999", std::string("Erro-") + kChaveReal};
  for (const std::string& nome : antigos) std::ofstream(pasta + nome) << "env-lot=20240315-lote-env.xml\n";
  std::string ret;
  // The NF-e is valid and the old marker is of its own key, so the folder is the only reason left
  // for the refusal.
  EXPECT_EQ(failure<EqelNFeConfigException>([&] { nfe_.EnviarNF("1", assinada(nota()), ret, false); }),
            "A pasta " + envios.string() + "/ não pode ser usada: ela fica fora da pasta de dados do sistema.");
  EXPECT_EQ(lotesRecebidos(), 0u);
  for (const std::string& nome : antigos) EXPECT_TRUE(fs::exists(pasta + nome)) << nome;
  EXPECT_TRUE(fs::is_empty(fora)) << "nothing moved out of the data root";
  // fs::remove deletes the link and not what it points to; the target outside the root is then
  // removed by its own path.
  fs::remove(envios);
  fs::remove_all(fora);
}

// The state read the send and never answered (the connection dropped, or the
// answer held back until the client's time-out): the component consults the
// key instead of posting again. The time-out is reached when the mock says
// it holds the answer, by the clock the exchanges' waits are measured by, so
// it neither comes before the request went out nor races the answer; every
// exchange may take as long as a real one.
TEST_F(Fluxo, ASendOfUnknownOutcomeIsRecoveredByItsKeyNeverPostedAgain) {
  // A full minute, which no case really waits: the clock jump below ends the wait. It leaves slow
  // but healthy exchanges plenty of room.
  nfe_.TimeOut = 60000;
  std::vector<std::chrono::milliseconds> esperas;
  // Replaces the pause before the consultation, so the test records its length instead of
  // sleeping.
  nfe_.Esperar = [&](std::chrono::milliseconds t) { esperas.push_back(t); };
  // The mock writes one line to this file for each answer it holds back, so the number of line
  // breaks is the number of held answers.
  const auto retidas = [] {
    std::ifstream in(log_->string() + ".retidas");
    return std::count(std::istreambuf_iterator<char>(in), {}, '\n');
  };
  long retidasAntes = 0;
  // The condition reads retidasAntes by reference, so updating that variable for each case is
  // enough to make it look for a new held answer.
  lumenar::test::WaitClockJump relogio([&] { return retidas() > retidasAntes; });
  const std::string chave = kChaveReal;
  const struct {
    const char* nome;
    const char* cenario;
    bool sincrono;
    std::string linha;  // the consultation's answer in the message
    bool arquivo;       // the nfeProc written by the consultation
  } casos[] = {
      {"drop after reading, authorised", R"({"falha": "queda"})", false, chave + ": 100 - Autorizado o uso da NF-e",
       true},
      {"synchronous time-out, authorised", R"({"falha": "lento"})", true, chave + ": 100 - Autorizado o uso da NF-e",
       true},
      {"time-out, not processed yet", R"({"falha": "lento", "memorizar": false})", false,
       chave + ": ainda não consta na SEFAZ; consulte de novo em alguns minutos.", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Restarts the request log, so that the count of batches below is of this case alone. The
    // recipient folder is emptied too, since the last case expects no nfeProc and one left by an
    // earlier case would look like its own.
    fs::remove(*log_);
    for (const auto& e : fs::directory_iterator(nfe_.DiretorioXmlDestinatario())) fs::remove(e.path());
    cenario(c.cenario);
    // The count must be taken before rearming. With the old value, the answer held in the previous
    // case would already satisfy the condition and the clock would jump before this request went
    // out.
    retidasAntes = retidas();
    relogio.rearm();
    const int saltos = relogio.jumps();
    std::string ret;
    // The send raises an exception even when the consultation finds the NF-e authorised; the
    // outcome is told in the message and by the nfeProc on disk.
    const std::string erro = failure<EqelNFeException>([&] {
      if (c.sincrono) {
        nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
      } else {
        nfe_.EnviarNF("1", assinada(nota()), ret, false);
      }
    });
    // Only the "lento" cases hold an answer, so they need exactly one jump. The dropped connection
    // ends by itself and must cause none.
    const bool lento = std::string(c.cenario).find("lento") != std::string::npos;
    EXPECT_EQ(relogio.jumps() - saltos, lento ? 1 : 0) << "the wait ended when the state held its answer";
    EXPECT_NE(erro.find("A NF-e pode ter sido recebida pela SEFAZ: consulte-a pela chave antes de gerar ou enviar "
                        "outra.\n" + c.linha),
              std::string::npos)
        << erro;
    // One batch per case: the recovery went through the consultation and did not post the NF-e
    // again.
    EXPECT_EQ(lotesRecebidos(), 1u);
    EXPECT_EQ(fs::exists(destinatario(chave + "-nfe.xml")), c.arquivo);
    EXPECT_EQ(fs::exists(marcador(chave)), !c.arquivo);  // the marker ends only with the nfeProc
  }
  // One pause of three seconds for each of the three cases; a second attempt in any of them would
  // add an entry.
  EXPECT_EQ(esperas, std::vector<std::chrono::milliseconds>(3, std::chrono::seconds(3)));

  // Not processed yet: the number stays bound until a 217 comes 30 minutes after the send.
  cenario("{}");
  std::string outra, ret;
  const std::string segunda = assinada(regenerada(nota(), outra));
  EXPECT_NE(failure<EqelNFeCheckParams>([&] { nfe_.EnviarNF("2", segunda, ret, false); }), "(no failure)");
  // The send time is read from the marker file and kept in a constant, because a consultation that
  // rewrites the marker would change the file's own time.
  const auto enviado = fs::last_write_time(marcador(chave));
  // At 29 minutes a 217 may only mean that the state has not finished, so the number stays bound
  // and the second key is refused again. At 31 minutes the same answer releases it.
  nfe_.Relogio = [&] { return enviado + std::chrono::minutes(29); };
  nfe_.ConsultarNF(chave, ret);
  EXPECT_NE(failure<EqelNFeCheckParams>([&] { nfe_.EnviarNF("2", segunda, ret, false); }), "(no failure)");
  nfe_.Relogio = [&] { return enviado + std::chrono::minutes(31); };
  nfe_.ConsultarNF(chave, ret);
  // The marker stays on disk with a "liberada=" line, the form that the released row of the
  // environment test also uses.
  EXPECT_NE(ler(marcador(chave)).find("liberada="), std::string::npos);
  nfe_.EnviarNF("2", segunda, ret, false);
  EXPECT_EQ(GetValorTag("cStat", ret), "103");
}

// Covers rejections at both levels: 225 for the batch as a whole and 539 in the protocol of the
// single NF-e.
TEST_F(Fluxo, RejectionsBuildNothingAndFreeTheNumber) {
  std::string ret;
  // A batch rejected by the state frees the number.
  cenario(R"({"lote": "225"})");
  nfe_.EnviarNF("1", assinada(nota()), ret, false);
  EXPECT_EQ(GetValorTag("cStat", ret), "225");
  // Nothing of a rejected batch was accepted, so the key holds no number and its marker is
  // deleted.
  EXPECT_FALSE(fs::exists(marcador(kChaveReal)));
  cenario("{}");
  std::string outra;
  // Another key of the same number now passes, which proves the release. It also leaves the mock
  // holding the number under that key, which the 539 below depends on.
  nfe_.EnviarNFSincrono("1", assinada(regenerada(nota(), outra)), ret, false);
  EXPECT_EQ(GetValorTagFilha("infProt", "cStat", ret), "100") << ret;
  EXPECT_TRUE(fs::exists(destinatario(outra + "-nfe.xml")));

  // 539 (the state holds that number under another key): nothing built, the marker ends.
  for (const auto& e : fs::directory_iterator(nfe_.DiretorioXmlDestinatario())) fs::remove(e.path());
  // The nfeProc of the other key had to be cleared first: with it in the folder the component
  // would refuse this send by itself, and the state's 539 would never be seen.
  nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
  EXPECT_EQ(GetValorTagFilha("infProt", "cStat", ret), "539") << ret;
  EXPECT_FALSE(fs::exists(marcador(kChaveReal)));
  EXPECT_FALSE(fs::exists(destinatario(std::string(kChaveReal) + "-nfe.xml")));
}

// A denial uses up the number just as an authorisation does, so it is kept on disk, under
// "-den.xml" instead of "-nfe.xml".
TEST_F(Fluxo, ADeniedNFeGetsItsDenialFile) {
  cenario(R"({"protocolo": "302"})");
  std::string ret;
  nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
  EXPECT_EQ(GetValorTagFilha("infProt", "cStat", ret), "302");
  EXPECT_TRUE(fs::exists(destinatario(std::string(kChaveReal) + "-den.xml")));
}

// The marker of the key is a rule of issuing and not a log, so it is written with logs off. The
// marker of the receipt is not.
TEST_F(Fluxo, WithLogsOffTheBatchStillGoesAndItsKeyStaysBound) {
  nfe_.SetSalvarLogsEmDisco(false);
  std::string ret;
  nfe_.EnviarNF("1", assinada(nota()), ret, false);
  EXPECT_EQ(GetValorTag("cStat", ret), "103");
  EXPECT_EQ(logs("env-lot") + logs("rec"), 0u);
  EXPECT_TRUE(fs::exists(marcador(kChaveReal)));
  EXPECT_FALSE(fs::exists(marcador(GetNRec(ret))));
  // The binding must work as well as exist: another key is still refused.
  std::string outra;
  EXPECT_NE(failure<EqelNFeCheckParams>([&] { nfe_.EnviarNF("2", assinada(regenerada(nota(), outra)), ret, false); }),
            "(no failure)");
}

// Each refusal must come before any batch reaches the mock, and the rows also fix which check
// comes first when more than one could fail.
TEST_F(Fluxo, ChecksBeforeAnythingIsSent) {
  std::string ret;
  const std::string lote = assinada(nota());
  std::string muitas;
  for (int i = 0; i < 51; ++i) muitas += nota();
  TqelNFe semCertificado;
  configurar(semCertificado, servidoresSP());
  // The certificate file does not exist, so getting the message about 51 notes shows that they are
  // counted before the certificate is opened.
  semCertificado.CaminhoCertificado = (root_ / "nenhum.pfx").string();
  std::string dois;
  semCertificado.SetVersaoManual(TVersaoManual::vm50);
  // The limits are tried on both sides: 500,000 characters pass and 500,001 fail. The row under
  // 5.0 also sends two NF-e and gets the version message, so the version is checked before the
  // count.
  const struct {
    const char* nome;
    std::function<void()> chamar;
    std::string mensagem;
  } casos[] = {
      {"51 NF-e", [&] { semCertificado.AssinarNota(muitas, dois); }, "O Lote não pode possuir mais de 50 notas."},
      {"500,001 characters", [&] { nfe_.ValidarTamanhoArquivoEnvio(std::string(500001, 'a')); },
       "O Lote de NFes possui 500,001 KB ultrapassando o limite de 500 KB."},
      {"500,000 characters", [&] { nfe_.ValidarTamanhoArquivoEnvio(std::string(500000, 'a')); }, "(no failure)"},
      {"synchronous under 5.0", [&] { semCertificado.EnviarNFSincrono("1", lote + lote, ret, false); },
       "Só é possível fazer o envio síncrono de NF-e com versão manual 5.0a ou superior."},
      {"two NF-e synchronous", [&] { nfe_.EnviarNFSincrono("1", lote + lote, ret, false); },
       "O lote de notas para envio síncrono deve conter somente uma NF-e"},
      {"14-digit receipt", [&] { nfe_.ConsultarRecibo("35100000000001", ret); },
       "Número do Recibo deve ter exatamente 15 dígitos: 35100000000001"},
      {"receipt with a letter", [&] { nfe_.ConsultarRecibo("35100000000001a", ret); },
       "Número do Recibo deve ter exatamente 15 dígitos: 35100000000001a"},
      {"batch 1a", [&] { nfe_.EnviarNF("1a", lote, ret, false); },
       "Número do lote inválido: informe de 1 a 15 dígitos."},
      {"batch with accent", [&] { nfe_.EnviarNF("1é", lote, ret, false); }, "Numero do Lote não pode conter acento: 1é"},
      {"unsigned", [&] { nfe_.EnviarNF("1", nota(), ret, false); }, "A nota não possui assinatura"},
      {"35-character CSRT", [&] { nfe_.GerarHashCSRT(kChaveReal, std::string(35, 'A')); },
       "aCSRT inválida para gerar a HashCSRT."},
      {"key with a wrong digit", [&] { nfe_.ConsultarNF(std::string(kChaveReal).substr(0, 43) + "5", ret); },
       std::string("Chave de acesso inválida: ") + std::string(kChaveReal).substr(0, 43) + "5"},
  };
  // Catching the common base lets one loop serve every row; what is compared is the message, not
  // the exact exception type.
  for (const auto& c : casos) EXPECT_EQ(failure<EqelException>(c.chamar), c.mensagem) << c.nome;
  EXPECT_EQ(lotesRecebidos(), 0u);
  // The counterpart of the 35-character row: this CSRT has 36 characters and is accepted.
  EXPECT_EQ(nfe_.GerarHashCSRT(kChaveReal, "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"), "ACl9M+0c4WfkkNqLE4cedcMi4NQ=");
}

TEST_F(Fluxo, TheCsrtGoesIntoTheResponsibleGroupOnlyWhenBothAreSet) {
  // The identifier alone must add nothing, since a hash cannot be made without the CSRT.
  nfe_.IdCSRT = "01";
  EXPECT_EQ(assinada(nota()).find("idCSRT"), std::string::npos);
  nfe_.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  const std::string lote = assinada(nota());
  // The closing tag is part of the text searched, so the pair must be the last thing in the group,
  // in this order.
  EXPECT_NE(lote.find("<idCSRT>01</idCSRT><hashCSRT>ACl9M+0c4WfkkNqLE4cedcMi4NQ=</hashCSRT></infRespTec>"),
            std::string::npos);
  // The group lies inside the signed infNFe, so it must be added before signing; added afterwards,
  // it would break the digest.
  EXPECT_TRUE(assinaturaConfere(lote));
  EXPECT_EQ(errosEsquema(lote), "");
}

TEST_F(Fluxo, NoSecretReachesAFileOrAMessage) {
  nfe_.DiagnosticMode = true;
  nfe_.IdCSRT = "01";
  nfe_.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  std::vector<std::string> textos;
  // Collects what the log event hands to the application, another way out besides files and
  // messages.
  nfe_.OnLogConteudo = [&](const std::string&, const std::string&, const std::string& conteudo, const std::string&) {
    textos.push_back(conteudo);
  };
  std::string ret;
  nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
  // The outcome of this second send does not matter here; whatever text it gives is searched.
  textos.push_back(failure<EqelException>([&] { nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false); }));
  // The wrong password contains the CSRT, so the search for the CSRT below also catches a message
  // that repeats the password it was given.
  nfe_.SenhaCertificado = "errada-" + nfe_.CSRT;
  textos.push_back(failure<EqelException>([&] { nfe_.StatusDoServico(ret); }));
  for (const auto& e : fs::recursive_directory_iterator(root_)) {
    if (e.is_regular_file()) textos.push_back(ler(e.path()));
  }
  // Two of the texts come from the failures above, so more than four means that logged contents or
  // files were gathered too and the loop does not pass on almost nothing.
  ASSERT_GT(textos.size(), 4u);
  for (const std::string& t : textos) {
    EXPECT_EQ(t.find(fiscal::testing::kA1Password), std::string::npos) << t;
    EXPECT_EQ(t.find(nfe_.CSRT), std::string::npos) << t;
  }
}

TEST_F(Fluxo, AnExpiredCertificateIsRefusedWithItsDate) {
  nfe_.CaminhoCertificado = fiscal::testing::testPki().expiredPfx.string();
  std::string ret;
  const std::string erro = failure<EqelCertStoreException>([&] { nfe_.StatusDoServico(ret); });
  EXPECT_NE(erro.find("venceu em"), std::string::npos) << erro;
  // The expiry is found locally, before any connection, so the mock receives no request.
  EXPECT_TRUE(pedidos().empty());
}

TEST_F(Fluxo, EmissionTypeRules) {
  // A bare fragment is enough, because the rules look only at tpEmis, dhCont and xJust.
  const auto texto = [](const std::string& tpEmis, const std::string& extra) {
    return "<infNFe><ide><tpEmis>" + tpEmis + "</tpEmis>" + extra + "</ide></infNFe>";
  };
  // Each row leaves one rule to fail. "Sem internet o" has 14 characters and is refused, "Sem
  // internet ok" has 15 and passes. Type 9 passes under vm30 and fails under vm40. The SVCAN row
  // has a long enough justification, so only the mode can refuse it.
  const struct {
    TVersaoManual versao;
    TModoOperacao modo;
    std::string nfe;
    std::string mensagem;
  } casos[] = {
      {TVersaoManual::vm60, TModoOperacao::moNormal, texto("1", "<dhCont>2024-03-15T10:00:00-03:00</dhCont>"),
       "556 - Rejeição: Justificativa de entrada em contingência não deve ser informada para tipo de emissão normal"},
      {TVersaoManual::vm60, TModoOperacao::moNormal, texto("4", ""),
       "557 - Rejeição: A Justificativa de entrada em contingência deve ser informada"},
      {TVersaoManual::vm60, TModoOperacao::moNormal, texto("4", "<xJust>Sem internet o</xJust>"),
       "A justificativa para entrada em contingência deve ter no mínimo 15 dígitos."},
      {TVersaoManual::vm60, TModoOperacao::moNormal, texto("4", "<xJust>Sem internet ok</xJust>"), "(no failure)"},
      {TVersaoManual::vm30, TModoOperacao::moNormal, texto("9", ""), "(no failure)"},
      {TVersaoManual::vm40, TModoOperacao::moNormal, texto("9", ""),
       "Tipo de Emissão 9 é inválido. Utilize (1, 2, 3, 4, 5, 6 ou 7)"},
      {TVersaoManual::vm60, TModoOperacao::moSVCAN, texto("7", "<xJust>Servidor da SEFAZ fora</xJust>"),
       "No Modo Operação SVCAN (SVC-AN), o tipo emissão (tpEmis) deve ser igual a 6."},
      {TVersaoManual::vm60, TModoOperacao::moEPEC, texto("1", ""),
       "No Modo Operação EPEC, o tipo emissão (tpEmis) deve ser igual a 4."},
  };
  for (const auto& c : casos) {
    // A new component for each row keeps the version and mode of one row out of the next. It is
    // not configured, so the check needs no certificate and no server.
    TqelNFe nfe;
    nfe.SetVersaoManual(c.versao);
    nfe.ModoOperacao = c.modo;
    EXPECT_EQ(failure<EqelException>([&] { nfe.ValidarTipoEmissao(c.nfe); }), c.mensagem) << c.nfe;
  }
}

TEST_F(Fluxo, QueriesAreLoggedAndTheRecipientXmlIsOnlyForOurOwnNFe) {
  std::string ret;
  nfe_.StatusDoServico(ret);
  EXPECT_EQ(GetValorTag("cStat", ret), "107");
  EXPECT_EQ(logs("ped-sta"), 1u);
  EXPECT_EQ(logs("sta"), 2u);  // "ped-sta" holds "sta" too

  // Authorised through a send whose marker is gone: the situation writes nothing.
  nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
  // The send already ended its marker, so removing the file leaves no trace that this NF-e was
  // ours. The consultation must then report 100 without writing anything.
  fs::remove(destinatario(std::string(kChaveReal) + "-nfe.xml"));
  nfe_.ConsultarNF(kChaveReal, ret);
  EXPECT_EQ(GetValorTag("cStat", ret), "100");
  EXPECT_FALSE(fs::exists(destinatario(std::string(kChaveReal) + "-nfe.xml")));

  // The old entry must be gone afterwards: the list is replaced, not added to.
  std::vector<std::string> lista{"velho"};
  nfe_.ListarCertificados(&lista);
  EXPECT_EQ(lista, std::vector<std::string>{fiscal::testing::kA1Name});
  EXPECT_EQ(failure<EqelCheckParams>([&] { nfe_.ListarCertificados(nullptr); }),
            "A lista do certificado não foi instanciada. ");
}

TEST_F(Fluxo, RegistryQueryUsesTheQueryStateAndRestoresTheComponents) {
  // Adds the registry address of MG to the SP servers, so that the query has to leave the
  // component's own state to find it.
  configurar(nfe_, servidoresSP() + "CadConsulta4=" + url("/mg/CadConsulta4") + "\r\n");
  std::string ret;
  // The document type is compared with its case, so lower-case "cnpj" is refused.
  EXPECT_EQ(failure<EqelCheckParams>([&] { nfe_.ConsultaCadastro("12345678000195", "cnpj", ret, "MG"); }),
            "Tipo de Documento: cnpj inválido. Informe: [CNPJ, CPF ou IE]");
  nfe_.ConsultaCadastro("12345678000195", "CNPJ", ret, "MG");
  EXPECT_EQ(pedidos().back()["path"], "/mg/CadConsulta4");
  EXPECT_NE(pedidos().back()["body"].get<std::string>().find("<UF>MG</UF>"), std::string::npos);
  // The query worked with MG, so the state name and its code must both be back, or the next send
  // would go out with the wrong state.
  EXPECT_EQ(nfe_.UF(), "SP");
  EXPECT_EQ(nfe_.Dados().UF, "SP");
  EXPECT_EQ(nfe_.Dados().cUF, "35");
  EXPECT_EQ(failure<EqelCheckParams>([&] { nfe_.ConsultaCadastro("12", "IE", ret, "MG"); }),
            "A Inscrição Estadual 12 deve conter pelo menos 3 dígitos.");
  // There are three digits here, but the other character is enough for a refusal, with the same
  // message as for too few.
  EXPECT_EQ(failure<EqelCheckParams>([&] { nfe_.ConsultaCadastro("12<3", "IE", ret, "MG"); }),
            "A Inscrição Estadual 12<3 deve conter pelo menos 3 dígitos.");
  nfe_.ConsultaCadastro("123", "IE", ret, "MG");
  // A state without a registry address fails, and the settings come back all the same.
  EXPECT_NE(failure<EqelException>([&] { nfe_.ConsultaCadastro("123", "IE", ret, "RJ"); }), "(no failure)");
  // The failure comes in the middle of the switch to RJ, so the settings must be restored on the
  // exception path as well.
  EXPECT_EQ(nfe_.Dados().UF, "SP");
}

TEST_F(Fluxo, RecipientXmlOnRequest) {
  std::string xml;
  // The complaint is about the empty last argument and not about "a", so the receipt log is
  // checked before the send log is opened.
  EXPECT_EQ(failure<EqelCheckParams>([&] { nfe_.GerarXMLEnvioDestinatario(kChaveReal, "a", xml, "", ""); }),
            "Log de consulta de Recibo não informado");
  std::string ret;
  nfe_.EnviarNFSincrono("1", assinada(nota()), ret, false);
  std::string envio, retorno;
  // The full names of the logs are not known to the test, so the send and its answer are found by
  // a fragment of the name.
  for (const auto& e : fs::recursive_directory_iterator(root_)) {
    const std::string nome = e.path().filename().string();
    if (nome.find("env-sinc-lot") != std::string::npos) envio = e.path().string();
    if (nome.find("env-sinc-ret") != std::string::npos) retorno = e.path().string();
  }
  ASSERT_FALSE(envio.empty());
  // The send itself has already fired the event once. After clearing, an empty list shows that
  // building the XML on request does not fire it.
  gerados_.clear();
  const std::string saida = destinatario("pedido.xml");
  nfe_.GerarXMLEnvioDestinatario(kChaveReal, envio, xml, saida, retorno);
  EXPECT_TRUE(valeNoEsquema(xml, "procNFe_v4.00.xsd")) << xml;
  EXPECT_TRUE(gerados_.empty());
}

}  // namespace
}  // namespace lumenar::nfe::test
