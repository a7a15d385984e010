// The shop's secrets on a whole run through its proxy, with diagnostics on:
// the settings file keeps them sealed, and no log, progress line, recipient
// file or message holds the A1's password, the proxy's password or the CSRT.
#include "issuing_fixture.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/xml_readers.h"

namespace lumenar::nfe::test {
namespace {

constexpr const char* kSenhaProxy = "Pr0xy-Loja-S3cret";

using SegredosNoProxy = Fluxo;

TEST_F(SegredosNoProxy, NoSecretReachesAFileOrAMessage) {
  fiscal::testing::TestServer proxy(PROXY_SERVER, {"--proxy", "loja", kSenhaProxy});
  nfe_.Proxy = "127.0.0.1:" + std::to_string(proxy.port());
  nfe_.Usuario = "loja";
  nfe_.Senha = kSenhaProxy;
  nfe_.DiagnosticMode = true;
  nfe_.IdCSRT = "01";
  nfe_.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  std::vector<std::string> textos;
  nfe_.GetServidor().OnProgress = [&](const std::string& linha) { textos.push_back(linha); };
  nfe_.OnLogConteudo = [&](const std::string&, const std::string&, const std::string& conteudo, const std::string&) {
    textos.push_back(conteudo);
  };
  nfe_.SaveConfig("");

  std::string ret;
  nfe_.StatusDoServico(ret);
  EXPECT_EQ(GetValorTag("cStat", ret), "107") << ret;
  nfe_.EnviarNF("1", assinada(nota()), ret, false);
  const std::string nRec = GetNRec(ret);
  nfe_.ConsultarRecibo(nRec, ret);
  nfe_.ConsultarRecibo(nRec, ret);
  EXPECT_TRUE(fs::exists(destinatario(std::string(kChaveReal) + "-nfe.xml")));
  nfe_.ConsultarNF(kChaveReal, ret);
  nfe_.ConsultaCadastro("31572604000136", "CNPJ", ret);
  std::string outra;
  textos.push_back(failure<EqelException>([&] { nfe_.EnviarNF("2", assinada(regenerada(nota(), outra)), ret, false); }));
  // The proxy refusing the password, and the A1 refusing its own.
  nfe_.Senha = std::string(kSenhaProxy) + "-errada";
  const std::string recusa = failure<EqelException>([&] { nfe_.StatusDoServico(ret); });
  EXPECT_NE(recusa.find("proxy recusou o usuário ou a senha"), std::string::npos) << recusa;
  textos.push_back(recusa);
  nfe_.Senha = kSenhaProxy;
  nfe_.SenhaCertificado = std::string("errada-") + kSenhaProxy;
  textos.push_back(failure<EqelException>([&] { nfe_.StatusDoServico(ret); }));
  std::size_t arquivos = 0;
  for (const auto& e : fs::recursive_directory_iterator(root_)) {
    if (!e.is_regular_file()) continue;
    textos.push_back(ler(e.path()));
    ++arquivos;
  }
  EXPECT_GT(arquivos, 8u);
  EXPECT_TRUE(fs::exists(fs::path(program_) / "nfeConfig.ini"));
  for (const std::string& t : textos) {
    for (const std::string& segredo : {std::string(kSenhaProxy), std::string(fiscal::testing::kA1Password), nfe_.CSRT}) {
      EXPECT_EQ(t.find(segredo), std::string::npos) << t;
    }
  }
  // Everything above went through the proxy: the mock saw every request.
  EXPECT_GE(pedidos().size(), 6u);
}

}  // namespace
}  // namespace lumenar::nfe::test
