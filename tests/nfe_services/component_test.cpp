/*
 * Exercises the NF-e component from its defaults to the server object it configures. GetInterface
 * is where the settings meet: it needs the servers file of the current environment, changes the
 * certificate options and picks the interface class from the manual version. GetServidor carries
 * certificate, proxy and timeout settings to the connection and signature objects. The tests run
 * on a fixture that supplies the program folder and the helpers for writing files and catching
 * messages.
 */
#include "nfe_model/exceptions.h"
#include "nfe_services/ws_interface.h"
#include "nfe_services_test.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe::test {
namespace {

using Componente = NFeServicos;

TEST_F(Componente, ANewComponentHoldsItsDefaults) {
  TqelNFe nfe;
  EXPECT_EQ(nfe.MaxSizeLoteEnvio, 500);
  EXPECT_TRUE(nfe.AnexarDanfePDF);
  EXPECT_TRUE(nfe.DiagnosticMode);
  EXPECT_TRUE(nfe.AtualizarArquivoServidores);
  EXPECT_EQ(nfe.Ambiente, TAmbienteKind::akHomologacao);
  EXPECT_EQ(nfe.VersaoManual(), TVersaoManual::vm60);
  EXPECT_EQ(nfe.ModoOperacao, TModoOperacao::moNormal);
  EXPECT_EQ(nfe.TipoCertificado, TCertificadoKind::ckMemory);
  EXPECT_FALSE(nfe.IgnoreInvalidCertificates);
  EXPECT_TRUE(nfe.SalvarLogsEmDisco());
  EXPECT_EQ(nfe.Versao(), "11.1.58.6070");
  EXPECT_EQ(nfe.CaracteresRemoverAcentos, "áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª");
  // The log folder stays a relative path with a backslash, while the three folders below it come
  // back as full paths under the program folder.
  EXPECT_EQ(nfe.DiretorioLog(), "Log\\");
  EXPECT_EQ(nfe.DiretorioLogErro(), program_ + "LogErro/");
  EXPECT_EQ(nfe.DiretorioXmlDestinatario(), program_ + "XmlDestinatario/");
  EXPECT_EQ(nfe.DiretorioDownloads(), program_ + "Downloads/");
  EXPECT_EQ(nfe.GetNamespace(), "http://www.portalfiscal.inf.br/nfe");
  // The same three flags start false in TqelCustomNFe, so the true values above are TqelNFe's own
  // defaults.
  TqelCustomNFe base;
  EXPECT_FALSE(base.AnexarDanfePDF);
  EXPECT_FALSE(base.DiagnosticMode);
  EXPECT_FALSE(base.AtualizarArquivoServidores);
}

TEST_F(Componente, TheUfIsOneOfTheListInAnyCase) {
  TqelNFe nfe;
  nfe.SetUF("sp");
  EXPECT_EQ(nfe.UF(), "SP");
  nfe.SetUF("AN");
  EXPECT_EQ(nfe.UF(), "AN");
  // A refused code throws before the property changes, which is why the next line still finds AN.
  EXPECT_EQ(failure<EqelCheckParams>([&] { nfe.SetUF("XX"); }), "a sigla da UF XX, é inválida.");
  EXPECT_EQ(nfe.UF(), "AN");
}

TEST_F(Componente, TheFirstServerUseTakesTheFileCertificateAndSwitchesToTheVersionsInterface) {
  TqelNFe nfe;
  nfe.TipoCertificado = TCertificadoKind::ckMemory;
  // The servers file has to exist before GetInterface, which fails otherwise; a lone section
  // header is enough for this test.
  escrever("nfeServidoresHom.ini", "[SP]\r\n");
  nfe.SetArquivoServidoresHom("nfeServidoresHom.ini");
  // This call has side effects on the component: the certificate kind goes from ckMemory to ckFile
  // and IgnoreInvalidCertificates from its default false to true.
  TqelNFEInterface& v60 = nfe.GetInterface();
  EXPECT_EQ(nfe.TipoCertificado, TCertificadoKind::ckFile);
  EXPECT_TRUE(nfe.IgnoreInvalidCertificates);
  EXPECT_EQ(nfe.GetServidor().SignatureOption, 3);
  EXPECT_NE(dynamic_cast<TqelNFE60Intf*>(&v60), nullptr);
  nfe.SetVersaoManual(TVersaoManual::vm40);
  TqelNFEInterface& v40 = nfe.GetInterface();
  // typeid on a reference to a polymorphic object gives its exact class, so a derived interface
  // would fail here, while the dynamic_cast used for vm60 would accept one.
  EXPECT_EQ(typeid(v40), typeid(TqelNFE40Intf));
  EXPECT_EQ(v40.ChaveServico(OperacaoNFe::Status), "NfeStatusServico2");
  nfe.SetVersaoManual(TVersaoManual::vm202a);
  EXPECT_EQ(typeid(nfe.GetInterface()), typeid(TqelNFE30Intf));
  nfe.SetVersaoManual(TVersaoManual::vm50a);
  EXPECT_EQ(typeid(nfe.GetInterface()), typeid(TqelNFE50aIntf));
}

TEST_F(Componente, TheInterfaceNeedsTheServersFileOfTheEnvironment) {
  TqelNFe nfe;
  // The environment is still the default akHomologacao, so the missing homologation file is what
  // gets reported, not the production one.
  EXPECT_EQ(failure<EqelNFeConfigException>([&] { nfe.GetInterface(); }),
            "Arquivo de servidores de homologação não informado");
  nfe.SetArquivoServidoresHom("nfeServidoresHom.ini");
  nfe.SetArquivoServidoresProd("C:\\Nfe\\nfeServidoresProd.ini");
  // Not in the program folder: the copy the program ships.
  EXPECT_EQ(nfe.ArquivoServidoresHom(), std::string(NFE_INSTALL_DIR) + "/nfeServidoresHom.ini");
  EXPECT_NO_THROW(nfe.GetInterface());
  nfe.Ambiente = TAmbienteKind::akProducao;
  const std::string prod = (root_ / "c/Nfe/nfeServidoresProd.ini").string();
  EXPECT_EQ(failure<EqelNFeConfigException>([&] { nfe.GetInterface(); }),
            "Arquivo \"" + prod + "\" de servidores de produção não encontrado");
  nfe.SetArquivoServidoresProd("");
  EXPECT_EQ(failure<EqelNFeConfigException>([&] { nfe.GetInterface(); }),
            "Arquivo de servidores de produção não informado");
  nfe.Ambiente = TAmbienteKind::akHomologacao;
  // A relative path with a folder is resolved against the program folder and gets no fallback,
  // although its file name equals that of the shipped copy used above.
  nfe.SetArquivoServidoresHom("Outro\\nfeServidoresHom.ini");
  EXPECT_EQ(failure<EqelNFeConfigException>([&] { nfe.GetInterface(); }),
            "Arquivo \"" + program_ + "Outro/nfeServidoresHom.ini\" de servidores de homologação não encontrado");
}

TEST_F(Componente, TheServerGetsTheSettingsAndTheNameOnlyInforms) {
  TqelNFe nfe;
  nfe.CaminhoCertificado = fiscal::testing::testPki().a1Pfx.string();
  nfe.SenhaCertificado = fiscal::testing::kA1Password;
  nfe.PinCode = "1234";
  nfe.Proxy = "proxy:3128";
  nfe.Usuario = "loja";
  nfe.Senha = "pr0xy";
  nfe.TimeOut = 7000;
  // The settings must be assigned before this call, which hands them over. CertificateFile and
  // PinCode end up under Connection, the certificate password under Signature.
  fiscal::TqelVelqX& x = nfe.GetServidor();
  EXPECT_EQ(x.Connection.CertificateFile, nfe.CaminhoCertificado);
  EXPECT_EQ(x.Signature.CertificatePassword, fiscal::testing::kA1Password);
  EXPECT_EQ(x.Connection.PinCode, "1234");
  EXPECT_EQ(x.Connection.ProxyUser, "loja");
  EXPECT_EQ(x.Connection.ProxyPassword, "pr0xy");
  EXPECT_EQ(x.Connection.TimeOut, 7000);
  EXPECT_EQ(x.Signature.AllowedElementsFile,
            std::string(NFE_INSTALL_DIR) + "/nfe/Templates/elementospermitidos.bin");
  // The name reaches both settings; the configured A1 file is what is checked.
  EXPECT_NO_THROW(nfe.NomeCertificado().SetText(fiscal::testing::kA1Name));
  EXPECT_EQ(x.Signature.CertificateName, fiscal::testing::kA1Name);
  // The password no longer opens the A1 file, so setting a name has to fail now. The type of the
  // exception is left open.
  nfe.SenhaCertificado = "errada";
  nfe.GetServidor();
  EXPECT_ANY_THROW(nfe.NomeCertificado().SetText("OUTRO NOME"));
}

}  // namespace
}  // namespace lumenar::nfe::test
