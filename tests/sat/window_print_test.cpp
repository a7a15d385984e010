// The SAT window's page "Impressão": the extract of the last authorised
// coupon from its stored copy (the printed QR code read back by zbar from
// the PDF printer's page), the refusals before any file is read, the
// cancelled coupon's two files, the export format and the validation page.
#include "platform/forms/scripted_dialogs.h"
#include "tests/sat/pdf_page.h"
#include "tests/sat/window_fixture.h"
#include "tests/support/pdf_text.h"

namespace lumenar::sat::test {
namespace {

class ImpressaoSat : public JanelaSat {
 protected:
  void SetUp() override {
    JanelaSat::SetUp();
    pdf = lumenar::test::scratchDir() / "sat-janela-extrato.pdf";
    fs::remove(pdf);
    Settings::instance().set("sat_printer", pdf.string());
  }
  fs::path pdf;
};

TEST_F(ImpressaoSat, TheLastAuthorisedCouponPrintsFromItsStoredCopy) {
  guardarCopia();
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    w.edtUltimoID.setText("CFe" + std::string(kChave));
    w.btnImprimirCFe.userClick();
  }));
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_NE(lumenar::test::pdfText(pdf).find("Extrato No. 000045"), std::string::npos);
  bool qr = false;
  for (const auto& s : report::test::readSymbols(paginaPdf(pdf)))
    qr = qr || (s.type == "QR-Code" && s.data.starts_with(kChave));
  EXPECT_TRUE(qr) << "the QR code of the stored coupon";
}

TEST_F(ImpressaoSat, ABadIdOrAMissingCopyIsToldAndNothingPrints) {
  const fs::path copia = programDir() / "CopiaSeguranca" / ("AD" + std::string(kChave) + ".xml");
  struct Caso {
    std::string id;
    std::string erro;
  };
  const Caso casos[] = {
      {"CFe" + std::string(kChave),
       "Nao foi possivel encontrar o arquivo XML " + copia.string() + " .Verifique se NFe esta autorizada."},
      {"CFe../x", "O último ID autorizado não é uma chave de CF-e válida"},
      {"CFe" + std::string(kChave).substr(0, 43) + "0", "O último ID autorizado não é uma chave de CF-e válida"},
      {"NFe" + std::string(kChave), "O último ID autorizado não é uma chave de CF-e válida"},
  };
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.id);
      w.edtUltimoID.setText(c.id);
      dialogs.expectError(c.erro);
      w.btnImprimirCFe.userClick();
    }
  }));
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(ImpressaoSat, ACancelledCouponNeedsBothFiles) {
  const std::string venda = (fs::path(EXTRATO_DATA) / "venda.xml").string();
  const std::string cancelamento = (fs::path(EXTRATO_DATA) / "cancelamento.xml").string();
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    // Both boxes are shown; one left without a file prints nothing.
    dialogs.expectOpenFile("").expectOpenFile(cancelamento);
    w.btnImprimirCancelada.userClick();
    dialogs.expectOpenFile(venda).expectOpenFile("");
    w.btnImprimirCancelada.userClick();
    EXPECT_FALSE(fs::exists(pdf));
    dialogs.expectOpenFile(venda).expectOpenFile(cancelamento);
    w.btnImprimirCancelada.userClick();
    EXPECT_TRUE(fs::exists(pdf));
  }));
  EXPECT_NE(lumenar::test::pdfText(pdf).find("DADOS DO CUPOM FISCAL ELETR"), std::string::npos);
}

TEST_F(ImpressaoSat, TheExportFormatIsOneOrTwo) {
  const std::string venda = (fs::path(EXTRATO_DATA) / "venda.xml").string();
  const fs::path html = programDir() / "extrato.html";
  fs::remove(html);
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    dialogs.expectOpenFile(venda).expectInput("3").expectMessage("O formato para exportação deve ser 1 ou 2");
    w.btnExportar.userClick();
    dialogs.expectOpenFile(venda).expectInput("2").expectSaveFile(html.string());
    w.btnExportar.userClick();
  }));
  EXPECT_NE(readFile(html).find("000045"), std::string::npos);
}

TEST_F(ImpressaoSat, TheValidationPageIsTheWorkstationsSetting) {
  struct Caso {
    const char* endereco;
    const char* mensagem;  // null: the page opens
  };
  const Caso casos[] = {
      {"", "Nenhum endereço de validação configurado (sat_validation_url)."},
      {"file:///etc/passwd",
       "O endereço de validação file:///etc/passwd não é um endereço http ou https (sat_validation_url)."},
      {"https://validador.exemplo/cfe", nullptr},
  };
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.endereco);
      Settings::instance().set("sat_validation_url", c.endereco);
      if (c.mensagem)
        dialogs.expectMessage(c.mensagem);
      else
        dialogs.expectOpenDocument(c.endereco);
      w.btnValidaXML.userClick();
    }
  }));
}

}  // namespace
}  // namespace lumenar::sat::test
