// The NF-e window: what each state reply hands back to the desk, the
// settings file of the company it stands on, the environment alert, the
// roads that open it, and the number-invalidation request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <tuple>
#include <vector>

#include "invoices/frmexemplo.h"
#include "invoices/nfe_handback.h"
#include "invoices/stored_nfe.h"
#include "platform/base/paths.h"
#include "tests/invoices/desk_fixture.h"
#include "tests/platform/mail/mime_reader.h"
#include "tests/platform/mail/smtp_test_server.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_waits.h"

namespace lumenar::invoices::test {
namespace {

namespace fs = std::filesystem;

// Both keys are laid out as state 35, year and month 2403, the issuer's CNPJ of 14 digits, model
// 55, series 001, a nine-digit number, the emission type, an eight-digit code and a check digit. K
// is thus NF-e 123 of CNPJ 31572604000136, and K2 is NF-e 124 of CNPJ 11222333000181. The last
// digit must fit: the first 43 digits of K, weighted 2 to 9 from the right, sum to 469, which
// leaves 7 modulo 11, and 11 - 7 gives the closing 4.
const std::string K = "35240331572604000136550010000001231000048154";
const std::string K2 = "35240311222333000181550010000001241123456785";

// An empty nProt leaves the whole element out instead of writing an empty one. xMotivo repeats the
// code behind an M, so an assertion can tell the protocol's reason from the lot's, which ret()
// writes with an R.
std::string prot(const std::string& key, const std::string& cStat, const std::string& nProt = "135240000000001") {
  return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>" + key + "</chNFe><dhRecbto>x</dhRecbto>" +
         (nProt.empty() ? "" : "<nProt>" + nProt + "</nProt>") + "<cStat>" + cStat + "</cStat><xMotivo>M" + cStat +
         "</xMotivo></infProt></protNFe>";
}
// The status written here is that of the reply as a whole. A protocol or event passed as inner
// brings its own, and the tests below depend on the two being told apart.
std::string ret(const std::string& element, const std::string& cStat, const std::string& inner = "") {
  return "<" + element + " xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>" + cStat + "</cStat><xMotivo>R" +
         cStat + "</xMotivo>" + inner + "</" + element + ">";
}

// A cancellation as a kept event file holds it: the request (the
// authorisation it cancels in detEvento) and the state's answer.
std::string cancellation(const std::string& key, const std::string& cStat, const std::string& tpEvento = "110111") {
  // The request carries the protocol ending in 001, the authorisation being cancelled, and the
  // answer the one ending in 009, the event's own. A reader that mixes them up fails on protocolo
  // or cancelamento. cStat changes only the state's answer, while key and tpEvento change in both
  // halves.
  return "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\">"
         "<infEvento Id=\"ID" + tpEvento + key + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><chNFe>" + key +
         "</chNFe><tpEvento>" + tpEvento + "</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versao=\"1.00\">"
         "<descEvento>Cancelamento</descEvento><nProt>135240000000001</nProt><xJust>Venda desfeita pelo "
         "cliente</xJust></detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb>"
         "<cStat>" + cStat + "</cStat><xMotivo>E" + cStat + "</xMotivo><chNFe>" + key + "</chNFe><tpEvento>" +
         tpEvento + "</tpEvento><nSeqEvento>1</nSeqEvento><nProt>135240000000009</nProt></infEvento></retEvento>"
         "</procEventoNFe>";
}

// What a workstation keeps of a key tells what became of the NF-e: its
// authorised or denied NF-e, cancelled when a cancellation the state
// registered is kept beside it, under the name the events window gives it
// or the outside program's; a kept cancellation alone names the NF-e too.
// A denied NF-e is never cancelled; a refused cancellation, a letter or
// another key's event change nothing.
TEST(KeptNfe, EachKeptFileTellsWhatBecameOfItsNfe) {
  // nfeProc is left open here: each case appends its protocol and the closing tag.
  const std::string nfe = "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" +
                          K + "\" versao=\"4.00\"><ide><tpAmb>2</tpAmb></ide></infNFe></NFe>";
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name after the key, text
    // No value means that the folder settles nothing about the key, as when the kept protocol is a
    // refusal.
    std::optional<NfeFate> fate;
    // protocolo belongs to the authorisation or denial, cancelamento to the event that cancelled
    // it. The second stays empty where a kept event does not count.
    std::string protocolo, cancelamento;
    std::string said = "";  // how the message names it, after "NF-e 123 (chave K"
  } cases[] = {
      {"authorised", {{"-nfe.xml", nfe + prot(K, "100") + "</nfeProc>"}}, NfeFate::Authorised, "135240000000001", "",
       ", protocolo 135240000000001)"},
      {"denied", {{"-den.xml", nfe + prot(K, "302") + "</nfeProc>"}}, NfeFate::Denied, "135240000000001", "",
       ", denegada, protocolo 135240000000001)"},
      {"cancelled through the events window",
       {{"-nfe.xml", nfe + prot(K, "100") + "</nfeProc>"}, {"-caneve.xml", cancellation(K, "135")}},
       NfeFate::Cancelled, "135240000000001", "135240000000009"},
      {"cancelled out of time through the outside program",
       {{"-nfe.xml", nfe + prot(K, "100") + "</nfeProc>"}, {"_110111_01-procEventoNFe.xml", cancellation(K, "155")}},
       NfeFate::Cancelled, "135240000000001", "135240000000009"},
      {"the last sequence of the outside program",
       {{"-nfe.xml", nfe + prot(K, "100") + "</nfeProc>"}, {"_110111_20-procEventoNFe.xml", cancellation(K, "135")}},
       NfeFate::Cancelled, "135240000000001", "135240000000009"},
      {"a cancellation kept alone", {{"-caneve.xml", cancellation(K, "135")}}, NfeFate::Cancelled, "135240000000001",
       "135240000000009", ", protocolo 135240000000001, cancelada pelo evento de protocolo 135240000000009)"},
      {"a cancellation refused",
       {{"-nfe.xml", nfe + prot(K, "100") + "</nfeProc>"}, {"-caneve.xml", cancellation(K, "573")}},
       NfeFate::Authorised, "135240000000001", ""},
      {"another key's cancellation",
       {{"-nfe.xml", nfe + prot(K, "100") + "</nfeProc>"}, {"-caneve.xml", cancellation(K2, "135")}},
       NfeFate::Authorised, "135240000000001", ""},
      {"a correction letter",
       {{"-nfe.xml", nfe + prot(K, "100") + "</nfeProc>"},
        {"_110111_01-procEventoNFe.xml", cancellation(K, "135", "110110")}},
       NfeFate::Authorised, "135240000000001", ""},
      {"a denied NF-e is not cancelled",
       {{"-den.xml", nfe + prot(K, "302") + "</nfeProc>"}, {"-caneve.xml", cancellation(K, "135")}}, NfeFate::Denied,
       "135240000000001", ""},
      {"an NF-e the state refused", {{"-nfe.xml", nfe + prot(K, "539", "") + "</nfeProc>"}}, std::nullopt, "", ""},
  };
  const fs::path folder = fiscal::testing::scratchFolder("kept-nfe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, or a cancellation kept by one case would turn the
    // next one's authorised NF-e into a cancelled one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [suffix, text] : c.files) {
      std::ofstream(folder / (K + suffix), std::ios::binary) << text;
      // The name alone gives the key here. K2's cancellation and the correction letter are saved
      // under names that yield K, so it is the chNFe and tpEvento inside the XML that must rule
      // them out below.
      EXPECT_EQ(keptFileKey(K + suffix), K) << suffix;
    }
    const std::optional<StoredNfe> kept = storedNfe(folder, K);
    // ASSERT ends the test on a mismatch, so past the next line c.fate is known to have a value
    // and may be dereferenced.
    ASSERT_EQ(kept.has_value(), c.fate.has_value());
    if (!kept) continue;
    EXPECT_EQ(kept->fate, *c.fate);
    EXPECT_EQ(kept->protocolo, c.protocolo);
    EXPECT_EQ(kept->cancelamento, c.cancelamento);
    EXPECT_EQ(kept->tpAmb, "2");
    // None of the files holds the invoice number as a field of its own, so the 123 has to come
    // from the digits 000000123 inside the key.
    if (!c.said.empty()) EXPECT_EQ(describeStoredNfe(*kept), "NF-e 123 (chave " + K + c.said);
  }
  // Names that come close but do not count: a PDF, a letter under either naming, an event sequence
  // of one digit instead of two, and a file still ending in .tmp.
  for (const char* other : {"-nfe.pdf", "-cce.xml", "_110110_01-procEventoNFe.xml", "_110111_1-procEventoNFe.xml",
                            "-caneve.xml.tmp"})
    EXPECT_EQ(keptFileKey(K + other), "") << other;
  EXPECT_EQ(keptFileKey(K.substr(0, 43) + "5-nfe.xml"), "") << "a wrong check digit names no key";
}

// An authorisation needs its protocol number: 100 or 150 with nProt is Authorised, while 100
// without it is Refused. A duplicate (204) of the same key is Received, not Refused, because the
// state already has that key. A reply about another key, an unknown receipt or text that is no XML
// is Silent and settles nothing about K.
TEST(NfeHandBack, EachReplyHandsBackTheKeyOnlyWhenTheStateMayHoldIt) {
  const struct {
    const char* name;
    std::string reply;
    // True where the reply answers the sending of a lot, false where it answers a query of the
    // receipt or the situation.
    bool toSend;
    KeyFate fate;
    // cStat is the protocol's when the reply has one for this key, otherwise the lot's. A 104
    // around a protocol 100 for K gives 100; the same reply with K2 inside gives 104.
    std::string protocolo, cStat;
  } cases[] = {
      {"lot received", ret("retEnviNFe", "103", "<infRec><nRec>351000000000001</nRec></infRec>"), true,
       KeyFate::Received, "", "103"},
      {"lot refused by schema", ret("retEnviNFe", "225"), true, KeyFate::Refused, "", "225"},
      {"receipt in processing", ret("retConsReciNFe", "105"), false, KeyFate::Received, "", "105"},
      {"authorised", ret("retConsReciNFe", "104", prot(K, "100")), false, KeyFate::Authorised, "135240000000001", "100"},
      {"authorised late", ret("retConsReciNFe", "104", prot(K, "150")), false, KeyFate::Authorised, "135240000000001",
       "150"},
      {"denied", ret("retConsReciNFe", "104", prot(K, "302")), false, KeyFate::Denied, "135240000000001", "302"},
      {"rejected", ret("retConsReciNFe", "104", prot(K, "539", "")), false, KeyFate::Refused, "", "539"},
      {"duplicate of the same key", ret("retConsReciNFe", "104", prot(K, "204", "")), false, KeyFate::Received, "",
       "204"},
      {"another key authorised", ret("retConsReciNFe", "104", prot(K2, "100")), false, KeyFate::Silent, "", "104"},
      {"100 without nProt", ret("retConsReciNFe", "104", prot(K, "100", "")), false, KeyFate::Refused, "", "100"},
      {"receipt unknown", ret("retConsReciNFe", "106"), false, KeyFate::Silent, "", "106"},
      {"situation query", ret("retConsSitNFe", "100", prot(K, "100")), false, KeyFate::Authorised,
       "135240000000001", "100"},
      {"synchronous authorised", ret("retEnviNFe", "104", prot(K, "100")), true, KeyFate::Authorised,
       "135240000000001", "100"},
      {"not xml", "Erro interno", true, KeyFate::Silent, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyAnswer a = answerForKey(c.reply, K, c.toSend);
    EXPECT_EQ(a.fate, c.fate);
    EXPECT_EQ(a.protocolo, c.protocolo);
    EXPECT_EQ(a.cStat, c.cStat);
  }
  // The text takes the protocol's code and reason, 302 and M302, not the 104 and R104 around them.
  EXPECT_EQ(situationText(answerForKey(ret("retConsReciNFe", "104", prot(K, "302")), K, false)), "302 - M302");
}

// The state names the key it already holds inside the free text of xMotivo, in brackets after
// chNFe. It is found with or without a blank after the colon and with an nRec group behind it. A
// text without a key gives an empty string.
TEST(NfeHandBack, TheStatesKeyOfADuplicityAndAnEventsOwnAnswer) {
  const struct {
    const char* xMotivo;
    std::string key;
  } duplicities[] = {
      {"Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe:35240331572604000136550010000001231000048154]",
       K},
      {"Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso [chNFe: "
       "35240331572604000136550010000001231000048154][nRec:351000000000001]",
       K},
      {"Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso", ""},
      {"[chNFe:35240331572604000136550010000001231000048155]", ""},  // a wrong check digit is no key
  };
  for (const auto& d : duplicities) EXPECT_EQ(keyInDuplicity(d.xMotivo), d.key) << d.xMotivo;

  const std::string retEvento = "<retEvento versao=\"1.00\"><infEvento><cStat>573</cStat><xMotivo>Rejeicao: "
                                "Duplicidade de Evento</xMotivo><chNFe>" + K + "</chNFe><tpEvento>110110</tpEvento>"
                                "</infEvento></retEvento>";
  // The lot's 128 speaks only for the lot. The event inside has its own 573, and that is the one
  // handed back. A reply without a retEvento, as the 215 below, has just the lot's status to give.
  const EventAnswer a = eventAnswer(ret("retEnvEvento", "128", retEvento));
  EXPECT_EQ(situationText(a), "573 - Rejeicao: Duplicidade de Evento");
  EXPECT_EQ(a.chNFe, K);
  EXPECT_FALSE(a.registered());
  EXPECT_EQ(situationText(eventAnswer(ret("retEnvEvento", "215"))), "215 - R215");  // the lot refused whole
  // These three codes count as registered, unlike the 573 above, which reports a duplicate event.
  for (const char* cStat : {"135", "136", "155"}) EXPECT_TRUE((EventAnswer{cStat, "", "", "", ""}.registered()));
}

TEST(NfeHandBack, TagsKeysAndStoredFiles) {
  // The tag names are passed without their closing bracket. A closing tag with no opening one
  // gives an empty string, and of two equal elements the first is taken.
  EXPECT_EQ(extraiTag("<a><nProt>123</nProt></a>", "<nProt", "</nProt"), "123");
  EXPECT_EQ(extraiTag("<a>x</nProt></a>", "<nProt", "</nProt"), "");
  EXPECT_EQ(extraiTag("<nRec>1</nRec><nRec>2</nRec>", "<nRec", "</nRec"), "1");
  EXPECT_TRUE(validAccessKey(K));
  // In turn: a wrong check digit, 43 digits, a path, 45 digits, and 44 characters that are not
  // digits.
  for (const std::string& bad : std::vector<std::string>{K.substr(0, 43) + "0", K.substr(0, 43), "../x", K + "1", std::string(44, 'a')})
    EXPECT_FALSE(validAccessKey(bad)) << bad;
  // An NF-e gives its key in the Id of infNFe, behind the prefix NFe. An event's Id starts with ID
  // and the event type, so its key is taken from chNFe.
  EXPECT_EQ(keyOfStoredXml("<nfeProc><NFe><infNFe Id=\"NFe" + K + "\" versao=\"4.00\"/></NFe></nfeProc>"), K);
  EXPECT_EQ(keyOfStoredXml("<procEventoNFe><evento><infEvento Id=\"ID110110\"><chNFe>" + K2 +
                           "</chNFe></infEvento></evento></procEventoNFe>"),
            K2);
  // Text behind the prefix that is not a valid key yields an empty string, not the text itself.
  EXPECT_EQ(keyOfStoredXml("<infNFe Id=\"NFe../../etc/passwd0000000000000000000000000\"/>"), "");
}

// The tests run on two companies whose CNPJs are those inside the keys: company 2 matches K and
// company 1 matches K2. A test first writes the settings files and rows it needs and only then
// calls fromMenu, because the window already shows its company's settings when it opens.
class NfeWindowTest : public DeskTest {
 protected:
  void SetUp() override {
    // The base set-up goes first: the connection, the session and the desk used below have to
    // exist by then.
    DeskTest::SetUp();
    root = dataRoot();
    // Folders left by an earlier test are removed, so that its files do not decide what this one
    // finds.
    for (const char* folder : {"program", "c"}) fs::remove_all(root / folder);
    exec("update empresa set cnpj='31.572.604/0001-36', orgao='3509502', serie='1' where codigo=2");
    exec("update empresa set cnpj='11.222.333/0001-81', orgao='3509502', serie='1' where codigo=1");
    // Commits the rows, so other transactions can see them, while this transaction stays usable
    // for the statements that follow.
    conexao.IB_TVKTAB.commitRetaining();
    installNfeWindow(session, invoices, *desk);
  }
  void settings(int company, const std::string& text) {
    // Binary mode keeps the CR LF of the text as given, which the byte-for-byte comparison through
    // read() relies on.
    std::ofstream(programDir() / ("nfeconfig" + std::to_string(company) + ".ini"), std::ios::binary) << text;
  }
  std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Opens the window from the menu and runs `inside` while it shows.
  void fromMenu(const std::function<void(TfrmExemplo&)>& inside) {
    // The handler has to be set before the menu call, since that call shows the window modally. It
    // runs the test's steps and then closes the form so that the call can return. An ASSERT
    // failing within inside leaves only that function, not the test.
    app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
      inside(static_cast<TfrmExemplo&>(f));
      f.close();
    });
    session.menuWindows.nfe();
  }

  fs::path root;
};

// Before any "Carregar Configs." the radio shows the environment the window
// would send to: the settings' one, or homologation when there are none.
TEST_F(NfeWindowTest, TheEnvironmentShownFromTheStartIsTheOneUsed) {
  open();
  struct Case {
    const char* what;
    const char* settings;  // nullptr: no settings file
    // Index in the radio: 0 is production and 1 homologation, against Ambiente=1 and Ambiente=2 in
    // the file.
    int shown;
  } const cases[] = {{"no settings file", nullptr, 1},
                     {"homologation", "[NFE]\r\nUF=SP\r\nAmbiente=2\r\n", 1},
                     {"production", "[NFE]\r\nUF=SP\r\nAmbiente=1\r\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed first so that the case without settings really finds none.
    fs::remove(programDir() / "nfeconfig1.ini");
    if (c.settings) settings(1, c.settings);
    state.loginCompanyCode = 1;
    fromMenu([&](TfrmExemplo& w) { EXPECT_EQ(w.rdAmbiente.itemIndex(), c.shown); });
  }
}

TEST_F(NfeWindowTest, TheMenuOpensOnEmpresaAtTheLoginCompanyAndAnotherReloadsItsSettings) {
  open();
  state.loginCompanyCode = 2;
  settings(1, "[NFE]\r\nUF=SP\r\nCNPJ=11222333000181\r\nNomeCertificado=Loja Centro\r\nAmbiente=2\r\n");
  settings(2, "[NFE]\r\nUF=RJ\r\nCNPJ=31572604000136\r\nNomeCertificado=Loja Filial\r\nAmbiente=2\r\n");
  fromMenu([&](TfrmExemplo& w) {
    // Company 2 is the login company, so its file must fill the boxes: RJ and Loja Filial stand in
    // that file alone.
    EXPECT_EQ(w.pgcNFe.activePageIndex(), TfrmExemplo::kEmpresa);
    EXPECT_EQ(w.company(), 2);
    EXPECT_EQ(w.edtUF.text(), "RJ");
    EXPECT_EQ(w.edtCnpjEpec.text(), "31572604000136");
    EXPECT_EQ(w.cbbNomeCertificado.text(), "Loja Filial");
    EXPECT_EQ(w.rdAmbiente.itemIndex(), 1);  // the settings' homologation, no alert
    // Choosing the other company is enough to reload: the boxes go from RJ to SP with no button
    // pressed in between.
    EXPECT_TRUE(w.cbEmpresa.userSelectText("1 - Loja Centro"));
    EXPECT_EQ(w.company(), 1);
    EXPECT_EQ(w.edtUF.text(), "SP");
    EXPECT_EQ(w.edtCertificadoEpec.text(), "Loja Centro");
    // Opened from the menu, the window has no invoice to issue, so Gerar answers with a message
    // and leaves no key in vchavenfe.
    dialogs.expectMessage(kMenuNaoGera);
    w.btnGerarClick();
    EXPECT_TRUE(invoices.vchavenfe.empty());
  });
}

TEST_F(NfeWindowTest, ProducaoAlertsEveryTimeAndTheCertificateComboWritesOnlyItsKey) {
  open();
  const std::string file = "; loja\r\n[NFE]\r\nUF=SP\r\nCNPJ=11222333000181\r\nNomeCertificado=Velho\r\n"
                           "Ambiente=2\r\n[DANFE]\r\nQtdeCopias=2\r\n";
  settings(1, file);
  fromMenu([&](TfrmExemplo& w) {
    w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
    // The second round shows that the alert is not given just once. Homologation is chosen at the
    // end of each round, which makes the next choice of production a real change again.
    for (int i = 0; i < 2; ++i) {
      dialogs.expectMessage(kProducaoAlerta);
      EXPECT_TRUE(w.rdAmbiente.userSelect(0));
      EXPECT_TRUE(w.rdAmbiente.userSelect(1));  // "Homologação": no message
    }
    w.cbbNomeCertificado.userType("Novo");
    // Only the value of NomeCertificado may differ. The comment line, the DANFE section, the line
    // ends and Ambiente=2 must come back as they were, although the radio was moved above. The 5
    // is the length of Velho.
    std::string expected = file;
    expected.replace(expected.find("Velho"), 5, "Novo");
    EXPECT_EQ(read(w.settingsFile()), expected);
    EXPECT_TRUE(w.settingsFile().is_absolute());
  });
}

// "Inutilizar" asks before anything goes, refuses unsound input and any
// number the state authorised, holds or invalidated already; nothing is
// sent then. (The sending itself runs against the mock state service.)
TEST_F(NfeWindowTest, InvalidationRefusesUnsoundInputAndNumbersInUse) {
  open();
  // The settings of the issuer: its CNPJ and state, as every request's.
  settings(1, "[NFE]\r\nUF=SP\r\nCNPJ=11222333000181\r\nAmbiente=2\r\n");
  // Each answer is refused as soon as it is typed: only the boxes up to it are asked.
  const auto run = [&](TfrmExemplo& w, std::vector<std::string> typed, const std::string& message) {
    // Answers are queued in the order of the boxes: year, first number, last number,
    // justification. The check at the end requires each queued answer to have been used, so a
    // refusal that comes too early fails as well.
    for (const std::string& t : typed) dialogs.expectInput(t);
    if (!message.empty()) dialogs.expectMessage(message);
    w.btnInutilizarClick();
    dialogs.verifyAllConsumed();
  };
  // NF-e 8 authorised, 10 awaiting the state, 11 cancelled after its
  // authorisation, 12 freed before the state had it, 13 a draft, 20 to 22
  // invalidated before.
  for (const auto& [nota, cancelada, protocolo] :
       {std::tuple{8, "", "135240000000008"}, std::tuple{10, "", ""}, std::tuple{11, "S", "135240000000011"},
        std::tuple{12, "S", ""}, std::tuple{13, "X", ""}})
    exec("insert into notas (empresa, nota, cancelada, protocolo) values (1, :n, :c, :p)",
         {{"n", std::int64_t{nota}},
          {"c", std::string(cancelada).empty() ? db::Value{} : db::Value{std::string(cancelada)}},
          {"p", std::string(protocolo)}});
  // One row covers three numbers, so a request has to be tested for overlap and not just by its
  // ends: 18 to 25 encloses the row and is refused on 20, the first number in use.
  exec("insert into nfenumeros (empresa, serie, nnfini, nnffin, protocolo) values (1, '1', 20, 22, '135240000000020')");
  // Numbers the state holds in another series (30) or in production (31)
  // are free in homologation in series 1; in this environment (32), or
  // recorded before the environment was (33, series written "001"), they
  // are not.
  for (const auto& [number, serie, tpamb] : {std::tuple{30, "2", "2"}, std::tuple{31, "1", "1"},
                                             std::tuple{32, "1", "2"}, std::tuple{33, "001", ""}})
    exec("insert into nfenumeros (empresa, serie, nnfini, nnffin, chave, tpamb) values (1, :s, :n, :n, 'K', :t)",
         {{"n", std::int64_t{number}},
          {"s", std::string(serie)},
          {"t", std::string(tpamb).empty() ? db::Value{} : db::Value{std::string(tpamb)}}});
  conexao.IB_TVKTAB.commitRetaining();
  const std::string inUse = " já foi usado numa NF-e autorizada, aguarda a resposta da SEFAZ ou já foi inutilizado: "
                            "não pode ser inutilizado.";
  fromMenu([&](TfrmExemplo& w) {
    // With 33 characters this lies within the 15 to 255 allowed, and its & must be accepted too.
    const std::string just = "Numeracao pulada por falha & erro";
    for (const char* year : {"2026", "2b", "6"}) run(w, {year}, "Ano: digite os dois últimos números do ano.");
    run(w, {"24", "7/../x"}, "Números: digite de 1 a 999999999, o inicial menor ou igual ao final.");
    run(w, {"24", "abc"}, "Números: digite de 1 a 999999999, o inicial menor ou igual ao final.");
    run(w, {"24", "9", "7"}, "Números: digite de 1 a 999999999, o inicial menor ou igual ao final.");
    run(w, {"24", "7", "9", "curta"}, "A justificativa deve ter de 15 a 255 caracteres.");
    struct Range {
      const char* first;
      const char* last;
      // The lowest number of the range that is taken, which is the one the message names. In 30 to
      // 32 the first two are free, so 32 is named.
      const char* used;  // nullptr: free
    } const ranges[] = {{"7", "9", "8"},   {"10", "10", "10"}, {"11", "11", "11"}, {"12", "13", nullptr},
                        {"21", "21", "21"}, {"18", "25", "20"}, {"15", "20", "20"},
                        {"22", "23", "22"}, {"14", "19", nullptr}, {"30", "31", nullptr},
                        {"30", "32", "32"}, {"33", "33", "33"}};
    for (const Range& r : ranges) {
      SCOPED_TRACE(std::string(r.first) + "-" + r.last);
      if (r.used) {
        run(w, {"24", r.first, r.last, just}, "O número " + std::string(r.used) + " da empresa 1" + inUse);
        continue;
      }
      // A free range gets past the boxes to the question. Answering No ends it there with the
      // second message.
      dialogs.expectInput("24").expectInput(r.first).expectInput(r.last).expectInput(just);
      dialogs.expectQuestion("Deseja realmente inutilizar a NFe ? " + std::string(r.first) + " a " + r.last,
                             forms::DialogResult::No)
          .expectMessage("Não será inutilizada");
      w.btnInutilizarClick();
    }
  });
  // The row for 20 to 22 and the four for 30 to 33 make 5, so neither a refusal nor a No has
  // recorded anything.
  EXPECT_EQ(count("select count(*) from nfenumeros"), 5);

  // Without the right of operation control the same boxes and question come.
  exec("update vendedor set o036='N' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  // The user is loaded again after the commit, so that the changed right is the one in force.
  funcoes->LoadUserByCode(1);
  fromMenu([&](TfrmExemplo& w) {
    const std::string just = "Numeracao pulada por falha & erro";
    dialogs.expectInput("24").expectInput("12").expectInput("13").expectInput(just);
    dialogs.expectQuestion("Deseja realmente inutilizar a NFe ? 12 a 13", forms::DialogResult::No)
        .expectMessage("Não será inutilizada");
    w.btnInutilizarClick();
  });
}

TEST_F(NfeWindowTest, PrintsReadOnlyStoredFilesOfAValidKey) {
  open();
  settings(1, "[NFE]\r\nUF=SP\r\nAmbiente=2\r\n");
  fromMenu([&](TfrmExemplo& w) {
    // Text that is not a key is stopped with a message that names no file. K then passes this
    // check, and the error names its file in company 1's folder, although the CNPJ inside K is
    // company 2's.
    w.edtIdNota.setText("../x");
    dialogs.expectMessage("ID da Nota: informe os 44 números da chave de acesso.");
    w.btnExportarPDFClick();
    dialogs.expectError("Nao foi possivel encontrar o arquivo XML " + (storedXmlFolder(1) / (K + "-nfe.xml")).string() +
                        " .Verifique se NFe esta autorizada.");
    w.edtIdNota.setText(K);
    w.btnExportarPDF.click();
  });
  // is_empty throws on a missing folder, so this also requires the folder to exist. The failed
  // export must have left nothing in it.
  EXPECT_TRUE(fs::is_empty(storedXmlFolder(1)));
}

// The NF-e of key K (company 2's CNPJ, invoice 123), as the state authorised it or not.
std::string storedNfe(const std::string& cStat) {
  // This overload builds the XML, while the one with a folder and a key, used further up, reads
  // it. The protocol keeps its nProt even for 539, so only cStat marks such an NF-e as not
  // authorised.
  return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" + K +
         "\" versao=\"4.00\"/></NFe>" + prot(K, cStat) + "</nfeProc>";
}

// The defaults describe a mailing that succeeds, so a case states only what differs, along with
// its expected outcome. Empty rcpt means that no mail may go out.
struct MailCase {
  const char* name;
  bool pdf = true;
  bool startTls = true;
  std::string cnpj = "31.572.604/0001-36";
  std::string cStat = "100";
  std::string o087 = "S";
  std::string email3 = "compras@cliente.example";
  // What comes of it: the recipients of the one session, or the message shown.
  std::vector<std::string> rcpt{};
  std::string message{};
};

TEST_F(NfeWindowTest, TheEmailSendsOnlyAnAuthorisedNfeFromItsCompanysAccount) {
  const std::string ok = "Email enviado, confira copia em loja@filial.example";
  std::vector<MailCase> cases(7);
  // The recipients stand in the order customer, carrier, company: the last is the sender's own
  // address, which gets the copy the message speaks of.
  cases[0] = {"pdf and xml to EMAIL3 with the carrier", true, true, "31.572.604/0001-36", "100", "S",
              "compras@cliente.example",
              {"compras@cliente.example", "frete@alfa.example", "loja@filial.example"}, ok};
  cases[1] = {"no pdf", false};
  cases[1].rcpt = {"compras@cliente.example", "frete@alfa.example", "loja@filial.example"};
  cases[1].message = ok;
  cases[2] = {"no carrier copy without O087"};
  cases[2].o087 = "N";
  cases[2].rcpt = {"compras@cliente.example", "loja@filial.example"};
  cases[2].message = ok;
  cases[3] = {"EMAIL when EMAIL3 is empty"};
  cases[3].email3 = "";
  cases[3].o087 = "N";
  cases[3].rcpt = {"dono@cliente.example", "loja@filial.example"};
  cases[3].message = ok;
  cases[4] = {"no STARTTLS", true, false};
  cases[4].message = "Nao conecta";
  cases[5] = {"unknown CNPJ"};
  // The issuer is looked up by the CNPJ inside K. Once company 2 has another one, no company
  // matches, and the message shows the key's 31572604000136 with its punctuation.
  cases[5].cnpj = "99.999.999/0001-91";
  cases[5].message = "Nenhuma empresa cadastrada com o CNPJ 31.572.604/0001-36; o e-mail não foi enviado.";
  cases[6] = {"not authorised"};
  cases[6].cStat = "539";
  cases[6].message = "A NF-e " + K + " não está autorizada; o e-mail não foi enviado.";

  open();
  settings(2, "[NFE]\r\nUF=SP\r\nAmbiente=2\r\n");
  exec("update empresa set email='loja@filial.example', senhaemail='segredo2', smtp='localhost', "
       "empfantasia='Filial' where codigo=2");
  // The blanks around the address are part of the check: the expected recipient has none.
  exec("update transportadora set email=' frete@alfa.example ' where codigo=1");
  // The invoice of the key, in the environment its XML states (homologation).
  exec("insert into notas (empresa, nota, cliente, transporte, emissao, chave, tpamb) values "
       "(2, 123, 10, 1, current_date, :k, '2')",
       {{"k", K}});
  exec("update clientes set email='dono@cliente.example' where codigo=10");
  const fs::path folder = storedXmlFolder(2);
  for (const MailCase& c : cases) {
    SCOPED_TRACE(c.name);
    exec("update empresa set cnpj=:c where codigo=2", {{"c", c.cnpj}});
    exec("update configura set o087=:o", {{"o", c.o087}});
    exec("update clientes set email3=:e where codigo=10", {{"e", c.email3}});
    conexao.IB_TVKTAB.commitRetaining();
    // Refreshes the login's configuration after the commit, so that the case runs with its own
    // O087 and not with the one of the case before.
    login->config.refresh();
    // Without this the PDF of the first case would still be there for the one that expects none.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / (K + "-nfe.xml"), std::ios::binary) << storedNfe(c.cStat);
    if (c.pdf) std::ofstream(folder / (K + "-nfe.pdf"), std::ios::binary) << "%PDF-1.4 danfe";
    mail::testing::SmtpServerOptions options;
    options.offerStartTls = c.startTls;
    // A new server for each case keeps the sessions apart, so sessions[0] below belongs to this
    // case. Its port is handed to IdSMTP each time.
    mail::testing::SmtpTestServer server(options);
    mail::SmtpSettings& smtp = login->IdSMTP.settings();
    smtp.port = server.port();
    smtp.verifyCertificate = false;
    smtp.connectTimeout = smtp.responseTimeout = lumenar::test::kReadyWait;
    state.loginCompanyCode = 2;
    fromMenu([&](TfrmExemplo& w) {
      dialogs.expectOpenFile((folder / (K + "-nfe.xml")).string());
      // No text is given because it differs from case to case; it is compared after the window has
      // closed.
      dialogs.expectMessage();
      w.btnEnviarEmailClick();
    });
    const std::vector<std::string> shown = dialogs.texts(forms::DialogKind::Message);
    ASSERT_FALSE(shown.empty());
    // Only the beginning is compared, which leaves room for details after it, as behind "Nao
    // conecta". The account's password may not appear anywhere in the text.
    EXPECT_EQ(shown.back().substr(0, c.message.size()), c.message);
    EXPECT_EQ(shown.back().find("segredo2"), std::string::npos);
    const std::vector<mail::testing::SmtpSession>& sessions = server.sessions();
    // A session can open and end without a mail, so only received data counts as sent.
    const bool sent = !sessions.empty() && !sessions[0].data.empty();
    ASSERT_EQ(sent, !c.rcpt.empty());
    if (!sent) continue;
    EXPECT_EQ(sessions[0].rcptTo, c.rcpt);
    const auto attached = mail::testing::parts(mail::testing::parseEntity(sessions[0].data));
    std::vector<std::string> contents;
    // Part 0 is skipped, as it is the body of the mail. The attachments follow, the PDF before the
    // XML when there is one.
    for (std::size_t i = 1; i < attached.size(); ++i) contents.push_back(attached[i].content());
    std::vector<std::string> expected;
    if (c.pdf) expected.push_back("%PDF-1.4 danfe");
    expected.push_back(storedNfe("100"));
    EXPECT_EQ(contents, expected);
    EXPECT_EQ(mail::testing::parseEntity(sessions[0].data).header("subject"), "XML NFe");
  }
}

}  // namespace
}  // namespace lumenar::invoices::test
