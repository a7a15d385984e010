// The recipient XML of a sent NF-e, from the logs the sending step keeps: the
// batch with the signed NF-e, the marker naming it, and the authority's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "nfe_model/exceptions.h"
#include "nfe_model/message_templates.h"
#include "nfe_model/recipient_xml.h"
#include "nfe_model/xml_readers.h"
#include "platform/fiscal/fiscal_error.h"
#include "tests/nfe_model/messages/messages_test.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;
using test::failure;

using test::kChave1;
// Fifteen digits. The tests also use this number as the name of the marker file, so it is both the
// argument to GerarPorNumero and an entry that arquivos() can list.
const std::string kRecibo = "351000000012345";

using test::nfeAssinada;

// Holds one builder and the folders it works on. A test writes a marker with marcar, gives the
// builder an answer and a number, then compares the folder listing and the recorded events.
class Recipient : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::useFreshDataRoot();
    log_ = root_ / "c/Nfe/Log";
    dest_ = root_ / "c/Nfe/XmlDestinatario";
    fs::create_directories(log_);
    // The name must equal the env-lot line that marcar writes, since that line is what leads from
    // a marker to this batch. The stream is a temporary, so the file is closed before the builder
    // can read it.
    std::ofstream(log_ / "20240315-lote-env.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
           "versao=\"4.00\"><idLote>1</idLote><indSinc>0</indSinc>"
        << nfeAssinada() << "</enviNFe>";
    // Read from the signed NF-e itself, so that an answer carrying digest_ matches the batch and
    // one carrying other text does not.
    digest_ = GetValorTag("DigestValue", nfeAssinada());
    // Tests call SetUp again inside their loops. A new builder and an empty event list keep the
    // answers and events of one case out of the next.
    builder_ = TqelNFeXmlDestinatario();
    eventos_.clear();
    // The paths are in Windows form, while the files are looked for under root_/c/Nfe, so drive C
    // stands for the folder "c" of the data root. One path ends in a backslash and the other does
    // not; both forms have to work.
    builder_.SetDiretorioXmlDestinatario("C:\\Nfe\\XmlDestinatario\\");
    builder_.SetDiretorioLog("C:\\Nfe\\Log");
    builder_.SetTemplate(TqelNFeTemplates::GetTemplate(TVersaoManual::vm60, "SP", "envioxml_dest.xml"));
    builder_.SetOnXmlDestinatario([this](const std::string& arquivo) { eventos_.push_back(arquivo); });
  }
  void marcar(const std::string& nome) {
    fs::create_directories(dest_);
    std::ofstream(dest_ / nome) << "env-lot=20240315-lote-env.xml\nliberado=2024-03-15 10:30\n";
  }
  // Directory iteration has no fixed order, so the names are sorted before any comparison. A
  // folder that does not exist counts as empty, which is the state when no marker was written.
  std::vector<std::string> arquivos() const {
    std::vector<std::string> nomes;
    if (fs::exists(dest_)) {
      for (const auto& e : fs::directory_iterator(dest_)) nomes.push_back(e.path().filename().string());
    }
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  fs::path root_;
  fs::path log_;
  fs::path dest_;
  std::string digest_;
  TqelNFeXmlDestinatario builder_;
  std::vector<std::string> eventos_;
};

TEST_F(Recipient, ReceiptAnswersGiveTheRecipientXml) {
  // nfeProc tells whether a full recipient XML is expected. The two rows without it differ: a
  // foreign digest leaves an "Erro-" file, while cStat 539 leaves no new file at all.
  const struct {
    const char* cStat;
    bool outroDigest;
    std::string arquivo;
    bool nfeProc;
  } cases[] = {
      {"100", false, kChave1 + "-nfe.xml", true},
      {"150", false, kChave1 + "-nfe.xml", true},
      {"110", false, kChave1 + "-den.xml", true},
      {"302", false, kChave1 + "-den.xml", true},
      {"100", true, "Erro-" + kChave1, false},
      {"539", false, "", false},
  };
  for (const auto& c : cases) {
    // The framework has already run SetUp once for the test. Running it per case wipes the data
    // root, so files left by the previous cStat cannot satisfy this one.
    SetUp();
    marcar(kRecibo);
    const std::string digVal = c.outroDigest ? "AAAAAAAAAAAAAAAAAAAAAAAAAAA=" : digest_;
    builder_.SetLogRecibo(test::respostaRecibo({{kChave1, c.cStat, "135240000000001", digVal}}));
    builder_.GerarPorNumero(kRecibo);
    // A successful case expects the XML alone: the marker has to be gone. In the other cases the
    // marker stays, and the digest case adds its error file two lines below.
    const std::vector<std::string> esperados =
        c.arquivo.empty() || !c.nfeProc ? std::vector<std::string>{kRecibo} : std::vector<std::string>{c.arquivo};
    std::vector<std::string> todos = esperados;
    if (!c.nfeProc && !c.arquivo.empty()) todos = {c.arquivo, kRecibo};
    std::sort(todos.begin(), todos.end());
    EXPECT_EQ(arquivos(), todos) << c.cStat;
    if (c.nfeProc) {
      const std::string xml = test::readFile(dest_ / c.arquivo);
      EXPECT_EQ(test::errosEsquema(xml, std::string(SCHEMA_FOLDER) + "/procNFe_v4.00.xsd"), "") << c.cStat;
      EXPECT_TRUE(test::assinaturaConfere(xml)) << c.cStat;
      EXPECT_NE(xml.find("<cStat>" + std::string(c.cStat) + "</cStat>"), std::string::npos);
      // The listener gets the full path and is told once; an equal vector rules out a second call.
      EXPECT_EQ(eventos_, std::vector<std::string>{(dest_ / c.arquivo).string()}) << c.cStat;
    } else {
      EXPECT_TRUE(eventos_.empty()) << c.cStat;
    }
    if (c.outroDigest) {
      EXPECT_EQ(test::readFile(dest_ / c.arquivo), "O digVal encontrado no Xml de Envio " + digest_ +
                                            " difere do digVal de processamento AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    }
  }
}

TEST_F(Recipient, ConsultationAnswersGiveTheRecipientXmlByKey) {
  for (const char* cStat : {"100", "110"}) {
    SetUp();
    marcar(kChave1);
    builder_.SetLogConsulta(test::respostaConsulta({kChave1, cStat, "135240000000001", digest_}));
    builder_.GerarPorNumero(kChave1);
    // The listing has to hold just this file, so the marker named by the key is used up as the
    // receipt marker is.
    const std::string arquivo = kChave1 + (std::string(cStat) == "100" ? "-nfe.xml" : "-den.xml");
    EXPECT_EQ(arquivos(), std::vector<std::string>{arquivo});
    EXPECT_EQ(eventos_.size(), 1u);
  }
  // A consultation of another NF-e is no protocol of this one.
  SetUp();
  marcar(kChave1);
  // 43 times '3' plus "1" gives 44 characters, the length of an access key, so the answer is
  // turned down for naming another NF-e and not for its shape.
  builder_.SetLogConsulta(test::respostaConsulta({std::string(43, '3') + "1", "100", "1", digest_}));
  EXPECT_NE(failure<EqelNFeXmlDestinatario>([&] { builder_.GerarPorNumero(kChave1); }).find("não encontrada no Log"),
            std::string::npos);
  EXPECT_EQ(arquivos(), std::vector<std::string>{kChave1});
}

TEST_F(Recipient, RefusedNumbersAndMarkersWriteNothing) {
  EXPECT_EQ(failure<EqelNFeXmlDestinatario>([&] { builder_.GerarPorNumero("35100000001234"); }),
            "O Número informado: 35100000001234 não se refere nem a um Recibo e nem a uma Chave de NFe");
  builder_.SetLogRecibo(test::respostaRecibo({{kChave1, "100", "1", digest_}}));
  builder_.GerarPorNumero(kRecibo);  // no marker: nothing to do
  EXPECT_TRUE(arquivos().empty());

  marcar(kRecibo);
  // The first protocol is good and only the second has a bad key. The listing checked below holds
  // the marker alone, so one bad key keeps the good NF-e from being written too.
  builder_.SetLogRecibo(test::respostaRecibo({{kChave1, "100", "1", digest_}, {"../x", "100", "2", digest_}}));
  EXPECT_EQ(failure<EqelNFeXmlDestinatario>([&] { builder_.GerarPorNumero(kRecibo); }),
            "Chave inválida na resposta: ../x");
  EXPECT_EQ(arquivos(), std::vector<std::string>{kRecibo});

  // A marker of an NF-e sent with logs off names no batch: nothing is built.
  fs::create_directories(dest_);
  // Opening the stream truncates the marker left by the step above, so its batch name is gone and
  // env-lot is empty.
  std::ofstream(dest_ / kRecibo) << "env-lot=\n";
  builder_.SetLogRecibo(test::respostaRecibo({{kChave1, "100", "1", digest_}}));
  builder_.GerarPorNumero(kRecibo);
  EXPECT_EQ(arquivos(), std::vector<std::string>{kRecibo});
}

TEST_F(Recipient, AFailedWriteKeepsTheMarker) {
  marcar(kRecibo);
  // A file cannot be opened for writing where a folder has the same name, so the write fails
  // whatever rights the test process has.
  fs::create_directories(dest_ / (kChave1 + "-nfe.xml"));  // a folder where the file goes
  builder_.SetLogRecibo(test::respostaRecibo({{kChave1, "100", "1", digest_}}));
  EXPECT_NE(failure<fiscal::FiscalError>([&] { builder_.GerarPorNumero(kRecibo); }).find("Não foi possível gravar"),
            std::string::npos);
  // Checked by path because the blocking folder would also appear in arquivos().
  EXPECT_TRUE(fs::exists(dest_ / kRecibo));
  EXPECT_TRUE(eventos_.empty());
}

TEST(RecipientVersion, TheInfNFeTagKeepsIdThenVersao) {
  const std::string id = "Id=\"NFe35240331572604000136550010000001231000048154\"";
  // With versao ahead of Id the tag comes back unchanged; in the second call the attribute x
  // between Id and versao is dropped.
  EXPECT_EQ(TqelNFeXmlDestinatario::AjustarVersaoNFe("<NFe><infNFe versao=\"4.00\" " + id + "><ide/>"),
            "<NFe><infNFe versao=\"4.00\" " + id + "><ide/>");
  EXPECT_EQ(TqelNFeXmlDestinatario::AjustarVersaoNFe("<NFe><infNFe " + id + " x=\"1\" versao=\"4.00\"><ide/>"),
            "<NFe><infNFe " + id + " versao=\"4.00\"><ide/>");
}

}  // namespace
}  // namespace lumenar::nfe
