// The coupon's extract: its tables as the layouts read them, the layouts'
// choice, the check of a sale against its cancellation, and what the printed
// pages say, read back by independent readers (zbar for the codes, pdftotext
// for the texts).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/forms/application.h"
#include "platform/report/render/render.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/extract/tqel_cfe_sat_print.h"
#include "sat/model/exceptions.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/sat/sat_test.h"
#include "tests/support/gui_app.h"
#include "tests/support/pdf_text.h"

namespace lumenar::sat {
namespace {
namespace fs = std::filesystem;

constexpr const char* kChave = "35260311111111111111590000012300004512345672";
constexpr const char* kChaveCanc = "35260311111111111111590000012300004665432105";

std::string ler(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixture(const std::string& nome) { return ler(fs::path(EXTRATO_DATA) / nome); }
std::string venda() { return fixture("venda.xml"); }
std::string cancelamento() { return fixture("cancelamento.xml"); }

// Two coupons in one text (the second a copy of the first under another number).
std::string lote() {
  std::string cfe = venda().substr(venda().find("<CFe>"));
  std::string outro = cfe;
  outro.replace(outro.find("<nCFe>000045"), 12, "<nCFe>000050");
  return "<lote>" + cfe + outro + "</lote>";
}

std::string campo(const report::MemoryTable& t, std::string_view nome) { return db::toText(*t.find(nome)); }

class Extrato : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::useFreshDataRoot();
    lumenar::test::ensureGuiApplication();
    copiarModelos(programDir() / "Templates" / "Impressao");
  }
  static void copiarModelos(const fs::path& pasta) {
    fs::create_directories(pasta);
    for (const char* n : {"retrato.rtm", "retrato55mm.rtm", "retrato55mm_texto.rtm"})
      fs::copy_file(fs::path(SAT_TEMPLATES) / "Impressao" / n, pasta / n, fs::copy_options::overwrite_existing);
  }
  fs::path root_;
};

TEST_F(Extrato, OneCouponFillsTheTablesAsTheLayoutsReadThem) {
  TqelCFeSatPrintDados d;
  d.Xml = venda();
  d.ExibirDetalhamento = true;
  d.CarregarDados();
  ASSERT_EQ(d.Dados.rowCount(), 1u);
  EXPECT_EQ(campo(d.Dados, "nCFe"), "000045");
  EXPECT_EQ(campo(d.Dados, "Chave"), kChave);
  EXPECT_EQ(campo(d.Dados, "Chave5mm1") + campo(d.Dados, "Chave5mm2"), kChave);
  EXPECT_EQ(campo(d.Dados, "Chave5mm1").size(), 22u);
  EXPECT_EQ(campo(d.Dados, "TOTALvCFe"), "1.234,56");
  EXPECT_EQ(campo(d.Dados, "TOTALvDescSubTot"), "5,00");
  EXPECT_EQ(campo(d.Dados, "PagamentoValorTroco"), "65,44");
  EXPECT_EQ(campo(d.Dados, "DocDestinatario"), "12345678909");
  EXPECT_EQ(campo(d.Dados, "EmitEnd"), "Rua das Flores, 100");
  EXPECT_EQ(campo(d.Dados, "QuantidadeItensNota"), "3");
  EXPECT_EQ(campo(d.Dados, "ExibirDetalhamento"), "T");
  EXPECT_EQ(campo(d.Dados, "InfAdicInfCPL"), "Obrigado pela preferência\rVolte sempre");
  // No cancellation: every cancellation field and its QR text empty.
  for (const char* c : {"DataCancelamento", "HoraCancelamento", "ChaveCancelamento", "CPFCancelamento",
                        "CNPJCancelamento", "AssinaturaQRCodeCancelamento", "NumSatCancelamento",
                        "ChaveEnvioCancelamento", "ChaveEnvioCancelamento5mm1", "ChaveEnvioCancelamento5mm2", "nCFeCanc"})
    EXPECT_EQ(campo(d.Dados, c), "") << c;
  EXPECT_EQ(d.MontarQRCode(), std::string(kChave) + "|20260310143005|1234.56|12345678909|"
                                  "QRASSINATURAdaVENDA0123456789abcdefXYZ==");

  ASSERT_EQ(d.DadosItens.rowCount(), 3u);
  d.DadosItens.first();
  EXPECT_EQ(campo(d.DadosItens, "Item"), "1");
  EXPECT_EQ(campo(d.DadosItens, "ItemQuantidade"), "1,5000");
  EXPECT_EQ(campo(d.DadosItens, "ItemVUnit"), "2,990");
  EXPECT_EQ(campo(d.DadosItens, "ICMSCSOSN"), "102");
  // The note of item 1 stays under item 1.
  d.ItensObsFisco.first();
  ASSERT_FALSE(d.ItensObsFisco.eof());
  EXPECT_EQ(campo(d.ItensObsFisco, "ItemObsFiscoTexto"), "Nota do item um");
  d.DadosItens.next();
  EXPECT_EQ(campo(d.DadosItens, "ItemDescricao"), "Parafuso\rsextavado");
  EXPECT_EQ(campo(d.DadosItens, "ItemVTotal"), "1.234,50");
  d.ItensObsFisco.first();
  EXPECT_TRUE(d.ItensObsFisco.eof());

  d.DadosPagamentos.first();
  ASSERT_EQ(d.DadosPagamentos.rowCount(), 2u);
  EXPECT_EQ(campo(d.DadosPagamentos, "PagamentoValorMP"), "1.000,00");
  d.InfAdicObsFisco.first();
  EXPECT_EQ(campo(d.InfAdicObsFisco, "InfAdicObsFiscoCampo"), "xCampo1");
  EXPECT_EQ(campo(d.InfAdicObsFisco, "InfAdicObsFiscoTexto"), "Texto do fisco");
}

TEST_F(Extrato, ABatchGivesOneRowPerCouponEachWithItsItems) {
  TqelCFeSatPrintDados d;
  d.Xml = lote();
  d.CarregarDados();
  ASSERT_EQ(d.Dados.rowCount(), 2u);
  EXPECT_EQ(campo(d.Dados, "QuantidadeItensNota"), "6");
  EXPECT_EQ(campo(d.Dados, "ExibirDetalhamento"), "F");
  d.Dados.next();
  EXPECT_EQ(campo(d.Dados, "nCFe"), "000050");
  d.DadosItens.first();
  int itens = 0;
  for (; !d.DadosItens.eof(); d.DadosItens.next()) ++itens;
  EXPECT_EQ(itens, 3);
}

TEST_F(Extrato, CancellationFieldsAndItsQrText) {
  TqelCFeSatPrintDados d;
  d.Xml = venda();
  d.XmlCanc = cancelamento();
  d.CarregarDados();
  EXPECT_EQ(campo(d.Dados, "ChaveCancelamento"), kChave);
  EXPECT_EQ(campo(d.Dados, "ChaveEnvioCancelamento"), kChaveCanc);
  EXPECT_EQ(campo(d.Dados, "nCFeCanc"), "000046");
  EXPECT_EQ(campo(d.Dados, "CPFCancelamento"), "12345678909");
  EXPECT_EQ(d.GetAssinaturaQRCodeCancelamento(),
            std::string(kChaveCanc) + "|1234.56|12345678909|QRCANCELAMENTOabcdef0123456789==");
}

TEST_F(Extrato, AmountsAndTruncation) {
  struct Caso {
    const char* entrada;
    const char* formatado;
  };
  for (const Caso& c : {Caso{"1234.56", "1.234,56"}, Caso{"12.5", "12,5"}, Caso{"1234567.0000", "1.234.567,0000"},
                        Caso{"12", "12"}, Caso{"", ""}, Caso{"0.57", "0,57"}})
    EXPECT_EQ(FormatarValorCFe(c.entrada), c.formatado) << c.entrada;
  EXPECT_EQ(TruncarDecimais("1.234,5", 2), "1.234,50");
  EXPECT_EQ(TruncarDecimais("0,125", 2), "0,12");
  EXPECT_EQ(TruncarDecimais("12", 2), "12,00");
}

TEST_F(Extrato, NonFiscalTextOf500CharactersIsKeptAndOneMoreRefused) {
  TqelCFeSatPrintDados d;
  d.SetInformacoesNaoFiscais(std::string(500, 'a'));
  EXPECT_EQ(test::falha<EqelCFeSatPrintExcedeTamanhoInfNaoFiscaisCFeException>(
                [&] { d.SetInformacoesNaoFiscais(std::string(501, 'b')); }),
            "Dados de informações não fiscais excede 500 caracteres.");
  EXPECT_EQ(d.InformacoesNaoFiscais(), std::string(500, 'a'));
}

// The template each call chooses, read from the parameters handed over.
TEST_F(Extrato, TemplateChoice) {
  TqelCFeSat sat;
  std::vector<std::string> progresso;
  sat.OnProgressLog = [&](const std::string& t) { progresso.push_back(t); };
  auto modelo = [&] { return GetVelqUtils().ParamValue(sat.Params(), "ModeloImpressao"); };
  sat.SelecionarModeloImpressao({}, 1);
  EXPECT_EQ(modelo(), "Templates\\Impressao\\retrato.rtm");
  fs::remove(programDir() / "Templates" / "Impressao" / "retrato.rtm");
  sat.SelecionarModeloImpressao({}, 1);
  EXPECT_EQ(modelo(), "Templates\\Impressao\\00.7\\retrato.rtm");
  sat.SelecionarModeloImpressao("Templates\\Impressao\\retrato55mm.rtm", 3);
  EXPECT_EQ(modelo(), "Templates\\Impressao\\retrato55mm_texto.rtm");
  EXPECT_EQ(progresso.back(), "Arquivo modelo selecionado: Templates\\Impressao\\retrato55mm_texto.rtm");

  // A cancelled coupon's export keeps the 55 mm layout (its text variant has no codes).
  const fs::path saida = root_ / "canc.pdf";
  sat.ExportarCFeSATCancelada(venda(), cancelamento(), "Templates\\Impressao\\retrato55mm.rtm", 3, saida.string());
  EXPECT_EQ(modelo(), "Templates\\Impressao\\retrato55mm.rtm");

  // A missing template fails before any data is read: an empty XML would say so otherwise.
  EXPECT_EQ(test::falha<EqelCFeSatExportarCFeSatException>(
                [&] { sat.ExportarCFeSAT("", "Templates\\nada.rtm", 1, (root_ / "x.pdf").string()); }),
            "Problemas ao exportar o CFe Sat: Arquivo \"Templates\\nada.rtm\" não encontrado.");
  EXPECT_FALSE(fs::exists(root_ / "x.pdf"));
}

TEST_F(Extrato, SaleAndCancellationMustMatch) {
  std::string comAtributo = venda();
  comAtributo.replace(comAtributo.find("<CFe>"), 5, "<CFe xmlns=\"\">");
  EXPECT_EQ(test::falha<EqelCFeSatADInvalidoException>([&] { TqelCFeSat::ValidarADeADC(comAtributo, cancelamento()); }),
            "Não foi possível encontrar as tags <CFe> e <assinaturaQRCODE> no xml AD informado.");
  std::string semQr = cancelamento();
  semQr.replace(semQr.find("<assinaturaQRCODE>"), 18, "<outro>");
  EXPECT_EQ(test::falha<EqelCFeSatADCInvalidoException>([&] { TqelCFeSat::ValidarADeADC(venda(), semQr); }),
            "Não foi possível encontrar as tags <CFeCanc> e <assinaturaQRCODE> no xml ADC informado.");
  std::string outra = cancelamento();
  outra.replace(outra.find("chCanc=\"CFe") + 11, 44, kChaveCanc);
  TqelCFeSat sat;
  EXPECT_EQ(test::falha<EqelCFeSatChaveADeADCDiferentesException>(
                [&] { sat.ImprimirCFeSATCancelada(venda(), outra); }),
            "Chave do ADC e AD informados são diferentes.");
}

TEST_F(Extrato, ExportsPdfHtmlAndText) {
  TqelCFeSat sat;
  sat.ConfigImpressaoCFe().InformacoesNaoFiscais = "Troca em até 30 dias";
  const fs::path pdf = root_ / "extrato.pdf";
  sat.ExportarCFeSAT(venda(), {}, 1, pdf.string());
  const std::string texto = lumenar::test::pdfText(pdf);
  EXPECT_NE(texto.find("Extrato No. 000045"), std::string::npos) << texto;
  EXPECT_NE(texto.find("3526 0311 1111 1111 1111 5900 0001 2300 0045 1234 5672"), std::string::npos) << texto;
  EXPECT_NE(texto.find("1.234,56"), std::string::npos);
  EXPECT_NE(texto.find("Troca em até 30 dias"), std::string::npos);
  EXPECT_NE(texto.find("sextavado"), std::string::npos);

  const fs::path html = root_ / "extrato.htm";
  sat.ExportarCFeSAT(venda(), {}, 2, html.string());
  EXPECT_NE(ler(html).find("Extrato No. 000045"), std::string::npos);

  const fs::path txt = root_ / "extrato.txt";
  sat.ExportarCFeSAT(venda(), "Templates\\Impressao\\retrato55mm.rtm", 3, txt.string());
  const std::string plano = ler(txt);
  EXPECT_NE(plano.find("Extrato No. 000045"), std::string::npos) << plano;
  // The key whole, in its groups of four, on the lines the 55 mm paper takes.
  const std::size_t key = plano.find("3526 0311");
  ASSERT_NE(key, std::string::npos) << plano;
  std::string digits;
  for (char c : plano.substr(key))
    if (c != ' ' && c != '\n') digits += c;
  EXPECT_EQ(digits.substr(0, 44), "35260311111111111111590000012300004512345672") << plano;
}

// A three-line note of the taxpayer on the 55 mm coupon: every line in its
// text extract and in its PDF, and the items' column heading whole.
TEST_F(Extrato, The55mmExtractsKeepEveryLineOfTheNoteAndTheWholeHeading) {
  std::string xml = venda();
  const std::string nota = "Obrigado pela preferência|Volte sempre";
  xml.replace(xml.find(nota), nota.size(), nota + "|Até a próxima");
  TqelCFeSat sat;
  const fs::path txt = root_ / "nota.txt";
  sat.ExportarCFeSAT(xml, "Templates\\Impressao\\retrato55mm.rtm", 3, txt.string());
  const fs::path pdf = root_ / "nota.pdf";
  sat.ExportarCFeSAT(xml, "Templates\\Impressao\\retrato55mm.rtm", 1, pdf.string());
  const std::string pdfTexto = lumenar::test::pdfText(pdf);
  for (const std::string& saida : {ler(txt), pdfTexto})
    for (const char* linha : {"Obrigado pela preferência", "Volte sempre", "Até a próxima"})
      EXPECT_NE(saida.find(linha), std::string::npos) << linha << "\n" << saida;
  EXPECT_NE(pdfTexto.find("VL ITEM R$"), std::string::npos) << pdfTexto;
}

TEST_F(Extrato, ExportFormatOtherThanTwoOrThreeIsPdf) {
  for (const char* formato : {"", "FormatoExportacao=7\r\n"}) {
    TqelCFeSatPrint p;
    const fs::path saida = root_ / "f.out";
    p.SetParams(std::string(formato) + "ModeloImpressao=Templates\\Impressao\\retrato.rtm\r\nSalvarComo=" +
                saida.string());
    p.SetXML(venda());
    EXPECT_EQ(p.Exportar(), 0);
    EXPECT_EQ(p.FormatoExportacao(), 1);
    EXPECT_EQ(ler(saida).substr(0, 4), "%PDF") << formato;
    // The data are emptied after the operation; the QR line stays in the parameters.
    EXPECT_EQ(p.Dados.Dados.rowCount(), 0u);
    EXPECT_NE(p.Params().find("\r\nBarcode=" + std::string(kChave)), std::string::npos);
  }
}

TEST_F(Extrato, CancelledSaveDialogWritesNothing) {
  forms::ScriptedDialogs dialogs;
  forms::Application app(dialogs);
  TqelCFeSat sat;
  sat.SetAplicacao(&app);
  std::vector<std::string> progresso;
  sat.OnProgressLog = [&](const std::string& t) { progresso.push_back(t); };
  dialogs.expectSaveFile("");
  sat.ExportarCFeSAT(venda(), {}, 1, {});
  dialogs.verifyAllConsumed();
  EXPECT_EQ(progresso.back(), "Exportação do CFe SAT cancelada pois não foi definido um arquivo de saida.");
}

TEST_F(Extrato, PrintToTheWorkstationsPdfPrinter) {
  const fs::path pdf = root_ / "impressora.pdf";
  Settings::instance().set(kSatPrinterSetting, pdf.string());
  TqelCFeSat sat;
  sat.ImprimirCFeSAT(venda());
  Settings::instance().set(kSatPrinterSetting, "");
  EXPECT_NE(lumenar::test::pdfText(pdf).find("Extrato No. 000045"), std::string::npos);
}

// Every code on the page image, drawn at 300 dpi as the printer would.
std::vector<report::test::Symbol> codigos(TqelCFeSatPrint& p) {
  const report::PageModel modelo = p.Montar();
  const report::render::PageImage pagina = report::render::renderPage(modelo, 0, 300);
  const report::Rect tudo{0, 0, pagina.width * 96.0 / 300, pagina.height * 96.0 / 300};
  return report::test::readSymbols(report::test::crop(pagina.argb, pagina.width, tudo, 300));
}

bool tem(const std::vector<report::test::Symbol>& s, const std::string& tipo, const std::string& dado) {
  for (const auto& x : s)
    if (x.type == tipo && x.data == dado) return true;
  return false;
}

TEST_F(Extrato, CodesReadBackOnEveryPaper) {
  const std::string qr = std::string(kChave) + "|20260310143005|1234.56|12345678909|"
                         "QRASSINATURAdaVENDA0123456789abcdefXYZ==";
  {
    TqelCFeSatPrint p;
    p.SetParams("ModeloImpressao=Templates\\Impressao\\retrato.rtm");
    p.SetXML(venda());
    const auto s = codigos(p);
    EXPECT_TRUE(tem(s, "QR-Code", qr));
    EXPECT_TRUE(tem(s, "CODE-128", kChave));
  }
  {
    TqelCFeSatPrint p;
    p.SetParams("ModeloImpressao=Templates\\Impressao\\retrato55mm.rtm");
    p.SetXML(venda());
    const auto s = codigos(p);
    EXPECT_TRUE(tem(s, "CODE-128", std::string(kChave).substr(0, 22)));
    EXPECT_TRUE(tem(s, "CODE-128", std::string(kChave).substr(22)));
    EXPECT_TRUE(tem(s, "QR-Code", qr));
  }
  {
    TqelCFeSatPrint p;
    p.SetParams("ModeloImpressao=Templates\\Impressao\\retrato.rtm\r\nXmlCancelamento=" +
                GetVelqUtils().EncodeBase64(cancelamento()));
    p.SetXML(venda());
    const auto s = codigos(p);
    EXPECT_TRUE(tem(s, "QR-Code", qr));
    EXPECT_TRUE(tem(s, "QR-Code", std::string(kChaveCanc) + "|1234.56|12345678909|QRCANCELAMENTOabcdef0123456789=="))
        << [&] { std::string t; for (const auto& x : s) t += x.type + ":" + x.data + "\n"; return t; }();
    EXPECT_TRUE(tem(s, "CODE-128", kChave));
    EXPECT_TRUE(tem(s, "CODE-128", kChaveCanc));
  }
}

}  // namespace
}  // namespace lumenar::sat
