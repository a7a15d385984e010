// Message logs read by path, by name in the log folder, or as content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "nfe_model/exceptions.h"
#include "nfe_model/xml_logs.h"
#include "platform/base/paths.h"
#include "tests/nfe_model/messages/messages_test.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;
using test::failure;

using test::kChave1;
using test::kChave2;
// A key that the batch from lote() does not hold, used for lookups that must find nothing and as a
// third protocol.
const std::string kChave3 = "35240331572604000136550010000001251000048163";

// Builds a batch of two NF-e. The namespace is declared on enviNFe alone, so an NFe cut out of it
// has to get its own declaration.
std::string lote() {
  std::string out = "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>7</idLote>";
  for (const std::string& chave : {kChave1, kChave2}) {
    out += "<NFe><infNFe Id=\"NFe" + chave + "\" versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe></NFe>";
  }
  return out + "</enviNFe>";
}

class Logs : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::useFreshDataRoot();
    fs::create_directories(root_ / "c/Nfe/Log");
    // The file begins with a UTF-8 byte order mark that lote() does not have, so the comparisons
    // below also prove that reading strips it.
    std::ofstream(root_ / "c/Nfe/Log/lote-env.xml") << "\xEF\xBB\xBF" << lote();
  }
  fs::path root_;
  const std::string pasta_ = "C:\\Nfe\\Log";
};

TEST_F(Logs, ReadAPathANameOrTheContent) {
  // With an empty folder argument the text has to be a full path, either in the settings' form or
  // as a path of the host.
  EXPECT_EQ(TqelNFeXMLLogs::LerLog("C:\\Nfe\\Log\\lote-env.xml", ""), lote());
  EXPECT_EQ(TqelNFeXMLLogs::LerLog((root_ / "c/Nfe/Log/lote-env.xml").string(), ""), lote());
  EXPECT_EQ(TqelNFeXMLLogs::LerLog("lote-env.xml", pasta_), lote());
  EXPECT_EQ(TqelNFeXMLLogs::LerLog("outra\\pasta\\lote-env.xml", pasta_), lote());  // its name part
  // Text that starts with a tag after trimming is content, even though it contains the name of an
  // existing file.
  EXPECT_EQ(TqelNFeXMLLogs::LerLog("  <a>lote-env.xml</a>", pasta_), "<a>lote-env.xml</a>");
  // A name missing from the log folder gives empty text, whereas a full path that does not exist
  // throws.
  EXPECT_EQ(TqelNFeXMLLogs::LerLog("sem-arquivo.xml", pasta_), "");
  EXPECT_EQ(failure<EqelNFeLogNotFoundException>([&] { TqelNFeXMLLogs::LerLog("C:\\Nfe\\Log\\falta.xml", ""); }),
            "Arquivo de Log C:\\Nfe\\Log\\falta.xml não existe.");
  // A log elsewhere on the disk (in this test's scratch space, not the data
  // root) is refused though it is there to be read.
  const fs::path fora = root_.parent_path() / ("fora-" + std::to_string(::getpid())) / "lote-env.xml";
  fs::create_directories(fora.parent_path());
  std::ofstream(fora) << lote();
  EXPECT_EQ(failure<EqelNFeConfigException>([&] { TqelNFeXMLLogs::LerLog(fora.string(), ""); }),
            "A pasta " + fora.string() + " não pode ser usada: ela fica fora da pasta de dados do sistema.");
  fs::remove_all(fora.parent_path());
}

TEST_F(Logs, FindTheNFeOfAKey) {
  // The NFe comes back with the namespace it had inherited from enviNFe written on its own tag, so
  // that it can stand alone.
  const std::string nfe2 = TqelNFeXMLLogs::GetNFeDoLog(kChave2, "lote-env.xml", pasta_);
  EXPECT_EQ(nfe2, "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe" + kChave2 +
                      "\" versao=\"4.00\"><ide><cUF>35</cUF></ide></infNFe></NFe>");
  EXPECT_EQ(TqelNFeXMLLogs::GetNFeDoLog(kChave3, "lote-env.xml", pasta_), "");
  // The key must be bare digits; the "NFe" prefix found in the Id attribute is refused before any
  // lookup result is returned.
  EXPECT_EQ(failure<std::invalid_argument>([&] { TqelNFeXMLLogs::GetNFeDoLog("NFe" + kChave1, lote(), ""); }),
            "A Chave deve ser composta apenas por Números");
  // The file does not exist. A missing name reads as empty text, and that is reported here as an
  // empty log.
  EXPECT_EQ(failure<EqelNFeCheckParams>([&] { TqelNFeXMLLogs::GetNFeDoLog(kChave1, "vazio.xml", pasta_); }),
            "Arquivo de Log Vazio");
  // A log with no NF-e at all is an error, while one that merely lacks the wanted key gave an
  // empty result above.
  EXPECT_EQ(failure<EqelNFeCheckParams>([&] { TqelNFeXMLLogs::GetNFeDoLog(kChave1, "<a><b/></a>", ""); }),
            "Arquivo Log não contém Chave de NFe ou é inválido.");
  std::vector<std::string> chaves;
  TqelNFeXMLLogs::ListarNFeLog("lote-env.xml", pasta_, &chaves);
  // The keys are listed in document order and without the "NFe" prefix.
  EXPECT_EQ(chaves, (std::vector<std::string>{kChave1, kChave2}));
  EXPECT_EQ(failure<EqelNFeCheckParams>([&] { TqelNFeXMLLogs::ListarNFeLog(lote(), "", nullptr); }),
            "Lista não foi instanciada.");
}

TEST_F(Logs, ReadProtocolsOfAnAnswer) {
  // Two protocols with code 100 surround one with 539, and the batch's own code is 104, so a
  // filter that looks at the wrong level or stops early is noticed.
  const std::string recibo = test::respostaRecibo(
      {{kChave1, "100", "135240000000001", "a"}, {kChave2, "539", "135240000000002", "b"},
       {kChave3, "100", "135240000000003", "c"}});
  std::vector<std::string> chaves;
  TqelNFeXMLLogs::ListarChavesPorCStat(recibo, 100, "", &chaves);
  EXPECT_EQ(chaves, (std::vector<std::string>{kChave1, kChave3}));
  // Zero counts as "not given", not as a code that matches nothing.
  EXPECT_EQ(failure<EqelNFeCheckParams>([&] { TqelNFeXMLLogs::ListarChavesPorCStat(recibo, 0, "", &chaves); }),
            "O cStat deve ser informado.");
  EXPECT_EQ(failure<EqelNFeCheckParams>([&] { TqelNFeXMLLogs::ListarChavesPorCStat(recibo, 100, "", nullptr); }),
            "Lista não foi instanciada.");
  const std::string prot2 = TqelNFeXMLLogs::GetProtocoloDoLog(kChave2, recibo, "");
  // rfind with position 0 tests for a prefix. The result starts at infProt, without the protNFe
  // around it, and carries the inherited namespace itself.
  EXPECT_EQ(prot2.rfind("<infProt xmlns=\"http://www.portalfiscal.inf.br/nfe\" Id=\"ID135240000000002\">", 0), 0u);
  // Digits of the wrong length are not an error, they simply match no protocol; letters are
  // refused next.
  EXPECT_EQ(TqelNFeXMLLogs::GetProtocoloDoLog("35999", recibo, ""), "");
  EXPECT_EQ(failure<EqelChaveNFeException>([&] { TqelNFeXMLLogs::GetProtocoloDoLog("NFe1", recibo, ""); }),
            "A Chave deve ser composta apenas por Números");
  // The key passed does not select: the first protocol in the answer is returned although it
  // belongs to kChave1.
  EXPECT_NE(TqelNFeXMLLogs::GetPrimeiroProtocolo(kChave3, recibo, "").find(kChave1), std::string::npos);
  EXPECT_EQ(TqelNFeXMLLogs::GetPrimeiroProtocolo(kChave3, lote(), ""), "");
}

}  // namespace
}  // namespace lumenar::nfe
