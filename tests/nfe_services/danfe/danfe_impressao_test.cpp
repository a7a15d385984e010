// The DANFE, the cancellation and the CC-e drawn from their XML: what the
// pages say (pdftotext), the key's bar code (zbar), the NF-e component's
// template and cancellation choices, and printing to a PDF printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>
#include <regex>

#include "nfe_model/exceptions.h"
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
#include "tests/support/read_file.h"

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

std::vector<report::test::Symbol> codigos(TqelNFeDanfeComponente& c) {
  const report::PageModel pagina = c.Montar();
  const report::render::PageImage img = report::render::renderPage(pagina, 0, 300);
  const report::Rect tudo{0, 0, img.width * 96.0 / 300, img.height * 96.0 / 300};
  return report::test::readSymbols(report::test::crop(img.argb, img.width, tudo, 300));
}

std::string trocado(std::string texto, const std::string& de, const std::string& para) {
  for (std::size_t at = texto.find(de); at != std::string::npos; at = texto.find(de, at + para.size()))
    texto.replace(at, de.size(), para);
  return texto;
}

// What a reader of the DANFE looks for, as pdftotext reads the page: the
// documents, postal codes and phones punctuated; the item's origin digit
// before its CST, or before its CSOSN under that heading for a Simples
// Nacional issuer; the additional text broken between words; the returned
// IPI; the billing with its values.
TEST_F(Danfe, ThePrintStatesWhatItsReadersLookFor) {
  NotaTeste n;
  n.itens = 1;
  n.infCpl = "Documento emitido por ME ou EPP optante pelo Simples Nacional conforme a legislacao vigente sem "
             "direito a credito fiscal de IPI";
  std::string xml = nfeProc(n);
  xml = trocado(xml, "<vOrig>1234.56</vOrig><vDesc>0.00</vDesc>", "<vOrig>1300.00</vOrig><vDesc>65.44</vDesc>");
  xml = trocado(xml, "<vIPIDevol>0.00</vIPIDevol>", "<vIPIDevol>12.34</vIPIDevol>");
  const std::string normal = exportar(xml, paramsBase(), "normal.pdf");
  for (const char* parte :
       {"11.222.333/0001-81", "44.555.666/0001-99", "77.888.999/0001-55", "01001-000", "20040-002", "(11) 3333-4444",
        "V. IPI DEVOLVIDO", "12,34", "FATURA", "VALOR ORIGINAL", "1.300,00", "VALOR DO DESCONTO", "65,44",
        "VALOR LÍQUIDO", " 000 "})
    EXPECT_NE(normal.find(parte), std::string::npos) << parte << "\n" << normal;
  for (const char* palavra : {"Documento", "optante", "Nacional", "conforme", "legislacao", "vigente", "credito"})
    EXPECT_NE(normal.find(palavra), std::string::npos) << palavra << "\n" << normal;
  EXPECT_EQ(normal.find("CSOSN"), std::string::npos);

  std::string simples = trocado(xml, "<CRT>3</CRT>", "<CRT>1</CRT>");
  simples = std::regex_replace(simples, std::regex("<ICMS00>.*?</ICMS00>"),
                               "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>");
  const std::string sn = exportar(simples, paramsBase(), "simples.pdf");
  EXPECT_NE(sn.find("CSOSN"), std::string::npos) << sn;
  EXPECT_NE(sn.find(" 0102 "), std::string::npos) << sn;
}

TEST_F(Danfe, ContingencyEpecHomologationAndLandscape) {
  NotaTeste fs;
  fs.tpEmis = "5";
  NotaTeste epec;
  epec.tpEmis = "4";
  NotaTeste hom;
  hom.tpAmb = "2";
  NotaTeste paisagem;
  paisagem.tpImp = "2";
  struct Caso {
    const char* nome;
    std::string xml;
    std::string params;
    std::string mostra;
  } casos[] = {
      {"contingência FS-DA", nfeAssinada(fs), paramsBase(), "DANFE em Contingência [Falha de comunicacao"},
      {"EPEC", nfeAssinada(epec), paramsBase("ProtocoloEPEC=135260000055555\r\nDataHoraEPEC=2026-03-10T10:30:00-03:00"),
       "135260000055555"},
      {"homologação", nfeProc(hom), paramsBase(), "SEM VALOR FISCAL"},
      {"paisagem", nfeProc(paisagem), paramsBase(), "Cliente Exemplo SA"},
  };
  for (const Caso& c : casos) {
    EXPECT_NE(exportar(c.xml, c.params).find(c.mostra), std::string::npos) << c.nome;
  }
  TqelNFeDanfeComponente c;
  c.SetParams(paramsBase());
  c.SetXML(nfeProc(paisagem));
  const report::PageModel deitada = c.Montar();
  EXPECT_GT(deitada.pages.at(0).width, deitada.pages.at(0).height);

  // Paper contingency carries a second code: the NF-e's data key.
  TqelNFeDanfeComponente cont;
  cont.SetParams(paramsBase());
  cont.SetXML(nfeAssinada(fs));
  bool dadosLidos = false;
  for (const auto& s : codigos(cont)) dadosLidos = dadosLidos || (s.type == "CODE-128" && s.data.size() == 36);
  EXPECT_TRUE(dadosLidos);
}

TEST_F(Danfe, ManyItemsContinueOnPagesUnderTheRepeatedHeader) {
  NotaTeste n;
  n.itens = 200;
  n.infCpl = std::string(900, 'k');
  const std::string texto = exportar(nfeProc(n), paramsBase());
  const int paginas = contar(texto, "\f") + (texto.ends_with("\f") ? 0 : 1);
  ASSERT_GT(paginas, 2);
  const std::string chave = chaveTeste("123", "1");
  EXPECT_EQ(contar(texto, chave.substr(0, 4) + " " + chave.substr(4, 4)), paginas);
  for (int p = 1; p <= paginas; ++p)
    EXPECT_NE(texto.find("FOLHA " + std::to_string(p) + "/" + std::to_string(paginas)), std::string::npos) << p;
  std::size_t anterior = 0;
  for (int i = 1; i <= 200; ++i) {
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "COD%05d", i);
    ASSERT_EQ(contar(texto, codigo), 1) << codigo;
    const std::size_t at = texto.find(codigo);
    EXPECT_GT(at, anterior) << codigo;
    anterior = at;
  }
  const std::size_t continua = texto.find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES");
  ASSERT_NE(continua, std::string::npos);
  EXPECT_GT(continua, anterior);
}

TEST_F(Danfe, EachNFeOfABatchStartsItsOwnPagesNumberedFromOne) {
  NotaTeste longa;
  longa.itens = 200;
  NotaTeste curta;
  curta.nNF = "124";
  auto semDeclaracao = [](std::string x) {
    if (x.starts_with("<?xml")) x.erase(0, x.find("?>") + 2);
    return x;
  };
  const std::string lote = "<lote>" + semDeclaracao(nfeProc(longa)) + semDeclaracao(nfeProc(curta)) + "</lote>";
  std::vector<std::string> paginas;
  const std::string texto = exportar(lote, paramsBase());
  for (std::size_t at = 0, fim; at < texto.size(); at = fim + 1) {
    fim = std::min(texto.find('\f', at), texto.size());
    if (fim > at) paginas.push_back(texto.substr(at, fim - at));
  }
  ASSERT_GE(paginas.size(), 3u);
  auto impressa = [](const std::string& chave) {  // as the DANFE prints it, in groups of four
    std::string s;
    for (std::size_t i = 0; i < chave.size(); i += 4) s += (i ? " " : "") + chave.substr(i, 4);
    return s;
  };
  const std::string chaveLonga = impressa(chaveTeste("123", "1"));
  const std::string chaveCurta = impressa(chaveTeste("124", "1"));
  ASSERT_NE(chaveLonga, chaveCurta);
  const std::size_t daLonga = paginas.size() - 1;
  for (std::size_t p = 0; p < paginas.size(); ++p) {
    const bool longaAqui = p < daLonga;
    const std::string folha = longaAqui ? "FOLHA " + std::to_string(p + 1) + "/" + std::to_string(daLonga) : "FOLHA 1/1";
    EXPECT_NE(paginas[p].find(folha), std::string::npos) << p;
    // Each NF-e's pages carry its own key only, and its receipt stub on its first page.
    EXPECT_NE(paginas[p].find(longaAqui ? chaveLonga : chaveCurta), std::string::npos) << p;
    EXPECT_EQ(paginas[p].find(longaAqui ? chaveCurta : chaveLonga), std::string::npos) << p;
    EXPECT_EQ(paginas[p].find("RECEBEMOS DE") != std::string::npos, p == 0 || p == daLonga) << p;
  }
}

TEST_F(Danfe, EventPrintsCCeAndCancellation) {
  const std::string chave = chaveTeste("123", "1");
  TqelNFeDanfeComponente c;
  c.SetParams("LineDelimiter=|\r\nArquivoRtm=" + modelo("cce/Impressao/ModeloCCe.rtm") +
              "\r\nSalvarComo=" + (root_ / "cce.pdf").string());
  c.SetXML(cce(chave, "Onde se le caixa|leia-se fardo"));
  c.Exportar();
  EXPECT_EQ(c.Tipo(), "CCe");
  const std::string texto = lumenar::test::pdfText(root_ / "cce.pdf");
  const std::regex duasLinhas("Onde se le caixa\\s*\\n\\s*leia-se fardo");
  EXPECT_TRUE(std::regex_search(texto, duasLinhas)) << texto;
  EXPECT_NE(texto.find("135260000077777"), std::string::npos);
  EXPECT_NE(texto.find("11/03/2026 09:00:05"), std::string::npos);
  EXPECT_NE(texto.find("123.456.789-09"), std::string::npos);
  // The condition of use whole, to its last words.
  for (const char* parte : {"A Carta de Correção é disciplinada", "I - as variáveis", "II - a correção de dados",
                            "III - a data de emissão ou de saída."})
    EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;

  // An answer that names no recipient: the corrected NF-e's own, when it is
  // at hand.
  const std::string semDestinatario = trocado(cce(chave, "Onde se le caixa"), "<CPFDest>12345678909</CPFDest>", "");
  std::ofstream(root_ / "nota.xml") << nfeProc(NotaTeste{});
  const std::string comNota = exportar(semDestinatario,
                                       "ArquivoRtm=" + modelo("cce/Impressao/ModeloCCe.rtm") +
                                           "\r\nArquivoNFe=" + (root_ / "nota.xml").string(),
                                       "cce-nota.pdf");
  EXPECT_NE(comNota.find("44.555.666/0001-99"), std::string::npos) << comNota;
  const std::string semNota =
      exportar(semDestinatario, "ArquivoRtm=" + modelo("cce/Impressao/ModeloCCe.rtm"), "cce-sem.pdf");
  EXPECT_EQ(semNota.find("44.555.666/0001-99"), std::string::npos);
  NotaTeste outra;
  outra.nNF = "999";
  std::ofstream(root_ / "outra.xml") << nfeProc(outra);
  const std::string comOutra = exportar(semDestinatario,
                                        "ArquivoRtm=" + modelo("cce/Impressao/ModeloCCe.rtm") +
                                            "\r\nArquivoNFe=" + (root_ / "outra.xml").string(),
                                        "cce-outra.pdf");
  EXPECT_EQ(comOutra.find("44.555.666/0001-99"), std::string::npos) << "another NF-e names no recipient here";

  c.SetParams("LineDelimiter=|\r\nFormatoExportacao=2\r\nArquivoRtm=" + modelo("cce/Impressao/ModeloCCe.rtm") +
              "\r\nSalvarComo=" + (root_ / "x.html").string());
  c.Exportar();
  std::ifstream html(root_ / "x.html");
  const std::string h((std::istreambuf_iterator<char>(html)), {});
  EXPECT_NE(h.find("<html"), std::string::npos);
  EXPECT_NE(h.find("leia-se fardo"), std::string::npos);

  const std::string canc =
      exportar(cancelamento(chave), "ModeloRetrato=" + modelo("vm60/Danfe/RetratoCanc.rtm"), "canc.pdf");
  EXPECT_NE(canc.find("135260000099999"), std::string::npos);
  EXPECT_NE(canc.find("Erro na digitacao do pedido do cliente"), std::string::npos);
}

// The NF-e component's front, with the real print component installed.
class DanfeFront : public Danfe {
 protected:
  void SetUp() override {
    Danfe::SetUp();
    ::setenv("LUMENAR_INSTALL_DIR", DANFE_INSTALL_DIR, 1);
    InstalarDanfe(app_);
  }
  void TearDown() override {
    DefinirDanfePadrao({});
    ::unsetenv("LUMENAR_INSTALL_DIR");
  }
  forms::ScriptedDialogs dialogs_;
  forms::Application app_{dialogs_};
};

TEST_F(DanfeFront, CancelledNFePrintsTheStripeOnlyWithTheStatesAnswer) {
  NotaTeste n;
  const std::string chave = chaveTeste("123", "1");
  TqelNFe nfe;
  const std::string pdf = (root_ / "cancelada.pdf").string();
  nfe.ExportarDANFE("1", nfeProc(n) + cancelamento(chave), "", 1, pdf);
  EXPECT_NE(lumenar::test::pdfText(pdf).find("CANCELADA"), std::string::npos);

  NotaTeste outra;
  outra.nNF = "999";
  struct Caso {
    const char* nome;
    std::string xml;
    std::string erro;
  } casos[] = {
      {"outra NF-e", nfeProc(n) + cancelamento(chaveTeste("999", "1")),
       "Os XMLs de envio e cancelamento informados não pertencem a mesma NF-e"},
      {"rejeitado 501", nfeProc(n) + cancelamento(chave, "501"), "O evento de cancelamento não está autorizado pela SEFAZ."},
      {"135 sem protocolo", nfeProc(n) + cancelamento(chave, "135", ""),
       "O evento de cancelamento não está autorizado pela SEFAZ."},
  };
  for (const Caso& c : casos) {
    const fs::path arquivo = root_ / (std::string(c.nome) + ".pdf");
    std::string erro;
    try {
      nfe.ExportarDANFE("1", c.xml, "", 1, arquivo.string());
    } catch (const std::exception& e) {
      erro = e.what();
    }
    EXPECT_EQ(erro, c.erro) << c.nome;
    EXPECT_FALSE(fs::exists(arquivo)) << c.nome;
  }
}

TEST_F(DanfeFront, TemplateChoiceAndTheSaveDialog) {
  NotaTeste normal;
  NotaTeste svc;
  svc.tpEmis = "6";
  NotaTeste scan;
  scan.tpEmis = "3";
  TqelNFe nfe;
  std::vector<std::string> entregues;
  auto guardar = [&](const std::string&, const std::string& p) { entregues.push_back(p); };
  nfe.DanfeComponente.Imprimir = nfe.DanfeComponente.Visualizar = nfe.DanfeComponente.Exportar = guardar;
  auto modeloEntregue = [&] {
    const std::string& p = entregues.back();
    const std::size_t at = p.rfind("ModeloRetrato=");
    return p.substr(at + 14, p.find("\r\n", at) - at - 14);
  };

  nfe.DanfeSimplificado = true;
  EXPECT_THROW(nfe.ImprimirDanfe("1", nfeAssinada(svc), "", ""), EqelNFeException);
  EXPECT_TRUE(entregues.empty());
  nfe.ImprimirDanfe("1", nfeProc(scan), "", "");
  EXPECT_TRUE(modeloEntregue().ends_with("Danfe\\simplificado.rtm")) << modeloEntregue();
  nfe.DanfeSimplificado = false;

  // A cancellation alone: the preview always takes the cancellation template.
  const std::string canc = cancelamento(chaveTeste("123", "1"));
  nfe.VisualizarDanfe("1", canc, "meu.rtm");
  EXPECT_TRUE(modeloEntregue().ends_with("RetratoCanc.rtm")) << modeloEntregue();
  nfe.ImprimirDanfe("1", canc, "meu.rtm", "");
  EXPECT_EQ(modeloEntregue(), "meu.rtm");

  // An export without a file name asks; cancelled, nothing is handed over.
  const std::size_t antes = entregues.size();
  nfe.DanfeComponente.SalvarComo = [](std::string&) { return false; };
  nfe.ExportarDANFE("1", nfeProc(normal), "", 1, "");
  nfe.ExportarEPEC(nfeAssinada(normal), "135260000055555", "", 1, "", "2026-03-10T10:30:00-03:00");
  EXPECT_EQ(entregues.size(), antes);
}

// The EPEC preview and export choose their template as the DANFE does: with
// the simplified DANFE set, an EPEC NF-e (tpEmis 4) is refused before anything
// reaches the print component, and a normal one takes the simplified
// template; a template given is used in both orientations. The EPEC print
// takes the template as given, with no check of the emission type.
TEST_F(DanfeFront, TheEpecPreviewAndExportChooseTheTemplateAsTheDanfeDoes) {
  NotaTeste epec;
  epec.tpEmis = "4";
  NotaTeste normal;
  constexpr const char* kRefusal = "Uso do Modelo RTM Danfe Simplificado apenas para NFe em modo Normal ou Scan.";
  constexpr const char* kDataHora = "2026-03-10T10:30:00-03:00";
  TqelNFe nfe;
  std::vector<std::string> entregues;
  auto guardar = [&](const std::string&, const std::string& p) { entregues.push_back(p); };
  nfe.DanfeComponente.Imprimir = nfe.DanfeComponente.Visualizar = nfe.DanfeComponente.Exportar = guardar;
  const auto valor = [](const std::string& p, const std::string& chave) {
    const std::size_t at = p.rfind(chave + "=");
    return at == std::string::npos ? std::string("(none)") : p.substr(at + chave.size() + 1, p.find("\r\n", at) - at - chave.size() - 1);
  };
  enum class Op { Visualizar, Exportar, Imprimir };
  struct Caso {
    const char* nome;
    Op op;
    bool simplificado;
    const NotaTeste* nota;
    const char* modelo;
    const char* erro;     // empty: delivered
    const char* retrato;  // the ModeloRetrato delivered, its end
  } const casos[] = {
      {"preview, simplified, EPEC", Op::Visualizar, true, &epec, "", kRefusal, ""},
      {"export, simplified, EPEC", Op::Exportar, true, &epec, "", kRefusal, ""},
      {"export, simplified, EPEC, a template given", Op::Exportar, true, &epec, "meu.rtm", kRefusal, ""},
      {"preview, simplified, normal", Op::Visualizar, true, &normal, "", "", "Danfe\\simplificado.rtm"},
      {"export, simplified, normal", Op::Exportar, true, &normal, "", "", "Danfe\\simplificado.rtm"},
      {"preview, a template given", Op::Visualizar, false, &epec, "meu.rtm", "", "meu.rtm"},
      {"print, simplified, EPEC", Op::Imprimir, true, &epec, "meu.rtm", "", "meu.rtm"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    nfe.DanfeSimplificado = c.simplificado;
    entregues.clear();
    const std::string xml = nfeAssinada(*c.nota);
    std::string erro;
    try {
      switch (c.op) {
        case Op::Visualizar:
          nfe.VisualizarEPEC(xml, "135260000055555", c.modelo, kDataHora);
          break;
        case Op::Exportar:
          nfe.ExportarEPEC(xml, "135260000055555", (root_ / "epec.pdf").string(), 1, c.modelo, kDataHora);
          break;
        case Op::Imprimir:
          nfe.ImprimirEPEC(xml, "135260000055555", "", c.modelo, kDataHora);
          break;
      }
    } catch (const EqelNFeException& e) {
      erro = e.what();
    }
    EXPECT_EQ(erro, c.erro);
    if (*c.erro) {
      EXPECT_TRUE(entregues.empty());
      continue;
    }
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_TRUE(valor(entregues[0], "ModeloRetrato").ends_with(c.retrato)) << valor(entregues[0], "ModeloRetrato");
    EXPECT_EQ(valor(entregues[0], "ModeloRetrato"), valor(entregues[0], "ModeloPaisagem"));
    EXPECT_EQ(valor(entregues[0], "ProtocoloEPEC"), "135260000055555");
    EXPECT_EQ(valor(entregues[0], "DataHoraEPEC"), kDataHora);
  }
}

TEST_F(DanfeFront, TheSavedFileAndAPdfPrinterFollowTheRuleOfTheNFeFolders) {
  NotaTeste n;
  TqelNFe nfe;
  const fs::path fora = root_.parent_path() / ("fora-" + root_.filename().string());
  fs::create_directories(fora);
  std::ofstream(fora / "alheio.pdf") << "de outro";
  fs::create_symlink(fora / "alheio.pdf", root_ / "atalho.pdf");
  struct Caso {
    std::string destino;
    std::string erro;  // empty: any refusal
  } casos[] = {
      {(fora / "danfe.pdf").string(), "O arquivo " + (fora / "danfe.pdf").string() +
                                          " fica fora da pasta de dados do sistema."},
      {"C:\\Nfe\\..\\..\\danfe.pdf", "O arquivo C:\\Nfe\\..\\..\\danfe.pdf fica fora da pasta de dados do sistema."},
      {"\\\\servidor\\danfe.pdf", "O arquivo \\\\servidor\\danfe.pdf fica fora da pasta de dados do sistema."},
      {(root_ / "atalho.pdf").string(), "Não foi possível gravar " + (root_ / "atalho.pdf").string() +
                                            ": o caminho leva para fora da pasta de dados do sistema"},
  };
  for (const Caso& c : casos) {
    for (const bool impressora : {false, true}) {
      SCOPED_TRACE(c.destino + (impressora ? " (impressora)" : " (salvar como)"));
      std::string erro;
      try {
        if (impressora)
          nfe.ImprimirDanfe("1", nfeProc(n), "", c.destino);
        else
          nfe.ExportarDANFE("1", nfeProc(n), "", 1, c.destino);
      } catch (const std::exception& e) {
        erro = e.what();
      }
      EXPECT_EQ(erro, c.erro);
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(fora), fs::directory_iterator()), 1) << "nothing written outside";
  EXPECT_EQ(lumenar::test::readFile(fora / "alheio.pdf"), "de outro");
  // A drive path lands under the data root.
  fs::create_directories(root_ / "c" / "Nfe");
  nfe.ExportarDANFE("1", nfeProc(n), "", 1, "C:\\Nfe\\danfe.pdf");
  EXPECT_TRUE(fs::exists(root_ / "c" / "Nfe" / "danfe.pdf"));
}

TEST_F(DanfeFront, PrintsCopiesToAPdfPrinter) {
  NotaTeste n;
  TqelNFe nfe;
  nfe.DanfeSettings().QtdeCopias = 2;
  nfe.DanfeSettings().ImprimirFrenteVerso = TImprimirFrenteVersoKind::fvVertical;
  const std::string pdf = (root_ / "impressora.pdf").string();
  nfe.ImprimirDanfe("1", nfeProc(n), "", pdf);
  const std::string texto = lumenar::test::pdfText(pdf);
  EXPECT_EQ(contar(texto, "FOLHA 1/1"), 2);
}

}  // namespace
}  // namespace lumenar::nfe::test
