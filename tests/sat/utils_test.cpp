// The engine's plain routines and its settings types.
#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "sat/model/cfe_utils.h"
#include "sat/model/clock.h"
#include "sat/model/exceptions.h"
#include "sat/model/settings_types.h"
#include "tests/sat/sat_test.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

const std::string kVenda =
    "<CFe><infCFe Id=\"CFe35240316716114000172590000000010000010000012\" versao=\"0.07\"><total><vCFe>10.00</vCFe>"
    "</total></infCFe></CFe>";
const std::string kCancelamento =
    "<CFeCanc><infCFe chCanc=\"CFe35240316716114000172590000000010000010000012\"></infCFe></CFeCanc>";

TEST(CFeUtils, TextsTagsAndKeys) {
  EXPECT_EQ(EscaparXmlCFe("a < b & 'c' \"d\" > e"), "a &lt; b &amp; &apos;c&apos; &quot;d&quot; &gt; e");
  EXPECT_EQ(EscaparXmlCFe("&lt;&amp;&apos;"), "&lt;&amp;&apos;");
  EXPECT_EQ(EscaparXmlCFe("&#xD;"), "&amp;#xD;");
  EXPECT_EQ(GetValorTagCFe("vCFe", kVenda), "10.00");
  EXPECT_EQ(GetValorTagCFe("vTroco", kVenda), "");
  EXPECT_EQ(GetValorTagCFe("infCFe", kVenda), "");  // written with attributes
  EXPECT_EQ(LerTagCFe("vCFe", kVenda, "total"), "10.00");
  EXPECT_EQ(LerTagCFe("vCFe", kVenda, "ide"), "");
  EXPECT_EQ(GetIdCFe(kVenda, true), "CFe35240316716114000172590000000010000010000012");
  EXPECT_EQ(GetIdCFe(kVenda, false), "35240316716114000172590000000010000010000012");
  EXPECT_EQ(GetIdCFe("no xml", false), "");
  EXPECT_EQ(GetChCancCFe(kCancelamento, false), "35240316716114000172590000000010000010000012");
  EXPECT_EQ(ContarInfCFe(kVenda + kCancelamento), 0);  // two roots: no document
  EXPECT_EQ(ContarInfCFe("<lote>" + kVenda + kCancelamento + "</lote>"), 2);
  EXPECT_EQ(GetNoXPathPorIndice(0, kVenda, "vCFe"), "<vCFe>10.00</vCFe>");
  EXPECT_EQ(GetNoXPathPorIndice(1, kVenda, "vCFe"), "");
  EXPECT_EQ(ContarCFe(kVenda + kCancelamento), 2);
  EXPECT_EQ(GetXmlCFePorIndice(0, kCancelamento + kVenda), kCancelamento + kVenda);
  EXPECT_EQ(GetXmlCFePorIndice(1, kVenda + kVenda), kVenda);
  EXPECT_EQ(GetXmlCFePorIndice(2, kVenda + kVenda), "");
}

TEST(CFeUtils, StatesVersionsAndAnswers) {
  EXPECT_EQ(CarregarSiglasUF().size(), 27u);
  EXPECT_EQ(GetCodigoUFCFe("sp"), 35);
  EXPECT_EQ(GetCodigoUFCFe("DF"), 53);
  EXPECT_EQ(GetCodigoUFCFe("ro"), 11);
  EXPECT_EQ(test::falha<EqelCFeSatGetCodigoUFException>([] { GetCodigoUFCFe("XX"); }),
            "Problema ao selecionar código da uf: XX");
  EXPECT_EQ(StrToVersaoEsquemaCFe("ve0008"), TVersaoEsquema::ve0008);
  EXPECT_EQ(VersaoEsquemaCFeToStr(TVersaoEsquema::ve0006), "ve0006");
  EXPECT_EQ(test::falha<EqelCFeSatStrToVersaoEsquemaException>([] { StrToVersaoEsquemaCFe("VE0006"); }),
            "Versão de Esquema informado: VE0006 não é suportada. \rUtilize: ve0006, ve0007, ve0008");
  struct Caso {
    std::string resposta;
    int campo;
    std::string esperado;
  };
  const Caso casos[] = {{"123456|06000|0000|Emitido com sucesso|", 2, "06000"},
                        {"123456|06000|0000|Emitido com sucesso", 4, "Emitido com sucesso"},
                        {"123456|06000|0000|Emitido com sucesso|", 5, ""},
                        {"123456||0000|", 2, ""},
                        {"123456|06000|", 0, ""},
                        {"", 1, ""}};
  for (const Caso& caso : casos) EXPECT_EQ(GetCampoRespostaSAT(caso.resposta, caso.campo), caso.esperado);
  TqelStringParse parse;
  EXPECT_EQ(parse.GetSeparador(), ";");
  parse.SetTexto("a;b;c");
  EXPECT_EQ(parse.GetTexto(), "a;b;c;");
  EXPECT_EQ(parse.ContarSeparadores(), 3);
  EXPECT_EQ(parse.GetCampo(3), "c");
  EXPECT_EQ(PCharToStr(nullptr), "");
  EXPECT_EQ(PCharToStr("abc", true), "abc");
}

TEST(CFeUtils, FoldersAndLogNames) {
  const fs::path root = test::useFreshDataRoot();
  const std::string programa = programDir().string() + "/";
  fs::create_directories(programDir() / "Templates");
  EXPECT_EQ(GetDiretorioAtualCFe(), programa);
  EXPECT_EQ(ExpandirCaminhoCFe(""), programa);
  EXPECT_EQ(ExpandirCaminhoCFe("Templates\\"), programa + "Templates/");
  EXPECT_EQ(ExpandirCaminhoCFe("Templates"), programa + "Templates/");
  EXPECT_EQ(ExpandirCaminhoCFe("Nada\\x.xml"), programa + "Nada/x.xml");
  EXPECT_EQ(ExpandirCaminhoCFe("..\\..\\etc"), "..\\..\\etc");
  fs::create_directories(root / "c" / "Sat");
  EXPECT_EQ(ExpandirCaminhoCFe("C:\\Sat"), (root / "c" / "Sat").string() + "/");
  EXPECT_TRUE(DiretorioExiste("C:\\Sat"));
  EXPECT_TRUE(DiretorioExiste(programa));
  EXPECT_FALSE(DiretorioExiste("C:\\Nada"));
  EXPECT_FALSE(DiretorioExiste(""));
  std::string pasta = "C:\\Sat";
  IncluirBarraFinalCFe(pasta);
  EXPECT_EQ(pasta, "C:\\Sat/");
  IncluirBarraFinalCFe(pasta);
  EXPECT_EQ(pasta, "C:\\Sat/");

  setClock([] { return Instant{makeDate(2024, 3, 5), 14, 7, 9, 45}; });
  EXPECT_EQ(GerarNomeArquivoLog("conf-cfe", "123456", "xml"), "2024-03-05-14-07-09-45-123456-conf-cfe.xml");
  EXPECT_EQ(GerarNomeArquivoLog("conf-cfe", "", "xml"), "2024-03-05-14-07-09-45-conf-cfe.xml");
  setClock({});
  EXPECT_NE(GerarNomeArquivoLog("a", "", "txt"), GerarNomeArquivoLog("a", "", "txt"));
}

TEST(CFeSettings, NetworkPrintAndMail) {
  TInterfaceRede rede;
  for (std::size_t i = 0; i < TInterfaceRede::kQuantidade; ++i) {
    EXPECT_EQ(rede.Ler(static_cast<TInterfaceRede::Propriedade>(i)), "");
  }
  rede.Escrever(TInterfaceRede::Proxy_ip, "10.0.0.1");
  rede.Escrever(TInterfaceRede::Proxy_senha, "s<&>");
  rede.Escrever(TInterfaceRede::SSID, "Loja");
  EXPECT_EQ(rede.Ler(TInterfaceRede::Proxy_senha), "<proxy_senha>s&lt;&amp;&gt;</proxy_senha>");
  EXPECT_EQ(rede.Ler(TInterfaceRede::Proxy_ip), "<proxy_ip>10.0.0.1</proxy_ip>");
  EXPECT_EQ(rede.Ler(TInterfaceRede::SSID), "<SSID>Loja</SSID>");
  EXPECT_EQ(rede.Valor(TInterfaceRede::Proxy_senha), "s<&>");
  EXPECT_EQ(TInterfaceRede::Chave(TInterfaceRede::LanDNS2), "LanDNS2");
  const auto elementos = rede.Elementos();
  EXPECT_EQ(elementos[TInterfaceRede::Proxy_ip], "<proxy_ip>10.0.0.1</proxy_ip>");
  EXPECT_EQ(elementos[TInterfaceRede::TipoInter], "");

  TConfigImpressaoCFe impressao;
  EXPECT_EQ(impressao.QtdeCopias, 1);
  EXPECT_EQ(impressao.LineDelimiter, "|");
  EXPECT_EQ(impressao.ModeloImpressao(), "Templates\\Impressao\\retrato.rtm");
  impressao.SetModeloImpressao("Templates\\Impressao\\retrato55mm.rtm");
  EXPECT_EQ(impressao.ModeloImpressao(), "Templates\\Impressao\\retrato55mm.rtm");

  const TqelEmailSettings email;
  EXPECT_TRUE(email.AnexarImpressaoPDF);
  EXPECT_EQ(email.Porta, 0);
  EXPECT_FALSE(email.ConteudoHtml);
}

}  // namespace
}  // namespace lumenar::sat
