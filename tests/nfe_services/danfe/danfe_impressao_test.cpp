// The DANFE, the cancellation and the CC-e drawn from their XML: what the
// pages say (pdftotext), the key's bar code (zbar), the NF-e component's
// template and cancellation choices, and printing to a PDF printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "nfe_services/danfe/danfe_componente.h"
#include "nfe_services/nfe.h"
#include "platform/base/paths.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/report/render/render.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/nfe_services/danfe/danfe_fixtures.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"

namespace lumenar::nfe::test {
namespace {
namespace fs = std::filesystem;

std::string modelo(const char* nome) { return std::string(DANFE_TEMPLATES) + "/" + nome; }

std::string paramsBase(const std::string& extra = {}) {
  return "VersaoManual=6.0\r\nModeloRetrato=" + modelo("vm60/Danfe/retrato.rtm") +
         "\r\nModeloPaisagem=" + modelo("vm60/Danfe/paisagem.rtm") +
         "\r\nFraseHomologacao=SEM VALOR FISCAL\r\nFraseContingencia=DANFE em Contingência\r\nLineDelimiter=|\r\n"
         "ImprimirDuplicata=-1\r\nImprimirVolume=-1\r\n" + extra;
}

int contar(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (std::size_t at = texto.find(parte); at != std::string::npos; at = texto.find(parte, at + 1)) ++n;
  return n;
}

class Danfe : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = useFreshDataRoot();
    lumenar::test::ensureGuiApplication();
  }
  // Exports the XML with the parameters to a PDF and returns its text.
  std::string exportar(const std::string& xml, const std::string& params, const std::string& nome = "danfe.pdf") {
    TqelNFeDanfeComponente c;
    c.SetParams(params + "\r\nSalvarComo=" + (root_ / nome).string());
    c.SetXML(xml);
    c.Exportar();
    return lumenar::test::pdfText(root_ / nome);
  }
  fs::path root_;
};

TEST_F(Danfe, AuthorisedNFePrintsItsDataAndAReadableKey) {
  NotaTeste n;
  const std::string chave = chaveTeste("123", "1");
  const std::string texto = exportar(nfeProc(n), paramsBase());
  std::string grupos;
  for (std::size_t i = 0; i < 44; i += 4) grupos += (i ? " " : "") + chave.substr(i, 4);
  for (const std::string& parte :
       {grupos, std::string("Loja Modelo Comercio Ltda"), std::string("Cliente Exemplo SA"), std::string("1.234,56"),
        std::string("COD00001"), std::string("COD00002"), std::string("COD00003"), std::string("135260000012345"),
        std::string("617,28"), std::string("10/05/2026"), std::string("FOLHA 1/1"), std::string("Venda de mercadoria")})
    EXPECT_NE(texto.find(parte), std::string::npos) << parte;
  EXPECT_EQ(texto.find("CANCELADA"), std::string::npos);
  EXPECT_EQ(texto.find("SEM VALOR FISCAL"), std::string::npos);

  TqelNFeDanfeComponente c;
  c.SetParams(paramsBase());
  c.SetXML(nfeProc(n));
  const report::PageModel pagina = c.Montar();
  const report::render::PageImage img = report::render::renderPage(pagina, 0, 300);
  const report::Rect tudo{0, 0, img.width * 96.0 / 300, img.height * 96.0 / 300};
  const auto codigos = report::test::readSymbols(report::test::crop(img.argb, img.width, tudo, 300));
  EXPECT_NE(std::find(codigos.begin(), codigos.end(), report::test::Symbol{"CODE-128", chave}), codigos.end());
}

}  // namespace
}  // namespace lumenar::nfe::test
