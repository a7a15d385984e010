/*
 * Checks how the component finds, reads, writes and validates its settings. A test writes an ini
 * file or sets fields, runs a load, a save or CheckConfig, then compares the fields, the saved
 * text or the exact error message. Windows paths are mapped into the test's data root, so C:\Nfe
 * is the folder c/Nfe below root_, while bare file names belong to the program folder. Secrets are
 * sealed with a key that depends on LUMENAR_CONFIG_HOME, so a file saved under one value of it
 * cannot be unsealed under another.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "nfe_model/exceptions.h"
#include "nfe_services_test.h"

namespace lumenar::nfe::test {
namespace {

using Configuracao = NFeServicos;

// The UF is written in lower case and read back as MG. For the missing file, its folder has to
// exist: the name then resolves to that folder and the error can give the full path. With no such
// folder, the name would fall back to the nfeConfig.ini written above, which loads.
TEST_F(Configuracao, AnEmptyNameLoadsTheProgramFoldersFileAndAMissingOneIsNamed) {
  escrever("nfeConfig.ini", "[NFE]\r\nUF=mg\r\nCNPJ=12345678000195\r\n");
  TqelNFe nfe;
  nfe.LoadConfig("");
  EXPECT_EQ(nfe.UF(), "MG");
  EXPECT_EQ(nfe.SectionINI, "NFE");
  fs::create_directories(root_ / "c/Nfe");
  EXPECT_EQ(failure<EqelConfigINIException>([&] { nfe.LoadConfig("C:\\Nfe\\nfeconfig9.ini"); }),
            "Arquivo " + (root_ / "c/Nfe/nfeconfig9.ini").string() + " não foi encontrado");
}

// The defaults come from the load, not only from the constructor: a new component has no UF, yet
// after reading an empty [NFE] section it has SP.
TEST_F(Configuracao, AFileWithoutKeysGivesTheDefaults) {
  escrever("vazio.ini", "[NFE]\r\n");
  TqelNFe nfe;
  nfe.LoadConfig("vazio.ini");
  EXPECT_EQ(nfe.Ambiente, TAmbienteKind::akHomologacao);
  EXPECT_EQ(nfe.UF(), "SP");
  EXPECT_EQ(nfe.ModoOperacao, TModoOperacao::moNormal);
  EXPECT_EQ(nfe.TipoCertificado, TCertificadoKind::ckFile);
  EXPECT_TRUE(nfe.ConexaoSegura);
  EXPECT_TRUE(nfe.SalvarLogsEmDisco());
  EXPECT_EQ(nfe.MaxSizeLoteEnvio, 500);
  EXPECT_EQ(nfe.EmailSettings().TimeOut, 30000);
  EXPECT_EQ(nfe.DanfeSettings().InfCplMaxCol(), 68);
  EXPECT_EQ(nfe.DanfeSettings().InfCplMaxRow(), 7);
  EXPECT_TRUE(nfe.DanfeSettings().MensagemPartilhaAutomatica);
  EXPECT_TRUE(nfe.DanfeSettings().ImprimirObsCont);
  EXPECT_FALSE(nfe.DanfeSettings().ImprimirLocalRetiradaEntrega);
  // The log folder is given back as it was set, whereas the other folders checked in these tests
  // come back resolved and with a closing slash.
  EXPECT_EQ(nfe.DiretorioLog(), "\\Log");
  // The shipped schemas and dictionary are found without any folder set.
  EXPECT_EQ(nfe.DiretorioEsquemas(), std::string(NFE_INSTALL_DIR) + "/nfe/Esquemas/vm60/");
  EXPECT_TRUE(fs::exists(nfe.DiretorioEsquemas() + "Mapping.txt"));
  EXPECT_TRUE(fs::exists(nfe.DiretorioTemplates() + "Conversor/NFeDataSets.xml"));
  EXPECT_EQ(nfe.ArquivoServidoresProd(), std::string(NFE_INSTALL_DIR) + "/nfeServidoresProd.ini");
}

// Component a gets values that differ from the defaults wherever a default could hide a lost key,
// and b loads what a saved. The file itself is checked in between, for secrets in clear text and
// for its permissions. Last, c loads the same file under another key. A new setting that must
// survive a save needs a line in both the first and the second block.
TEST_F(Configuracao, SavingThenLoadingKeepsEveryKeyButTheCancelledPortraitTemplate) {
  TqelNFe a;
  a.SetVersaoManual(TVersaoManual::vm50a);
  a.SetUF("RS");
  a.CNPJ = "12345678000195";
  a.Ambiente = TAmbienteKind::akProducao;
  a.SetDiretorioLog("C:\\Nfe\\Log");
  a.SetDiretorioLogErro("C:\\Nfe\\Erros");
  a.SetDiretorioTemplates("C:\\Nfe\\Templates\\");
  a.SetDiretorioEsquemas("C:\\Nfe\\Esquemas\\");
  a.SetDiretorioTemporario("C:\\Nfe\\Tmp");
  a.SetArquivoServidoresHom("C:\\Nfe\\hom.ini");
  a.SetArquivoServidoresProd("C:\\Nfe\\prod.ini");
  a.ValidarEsquemaAntesEnvio = true;
  a.IgnoreInvalidCertificates = true;
  a.ConexaoSegura = false;
  a.TipoCertificado = TCertificadoKind::ckSmartCard;
  a.ModoOperacao = TModoOperacao::moSVCRS;
  a.Proxy = "proxy:3128";
  a.Usuario = "loja";
  a.Senha = "S3nha-Proxy";
  a.PinCode = "4321";
  a.CaminhoCertificado = "C:\\Certificados\\loja.pfx";
  a.SenhaCertificado = "S3nha-A1";
  a.TimeOut = 15000;
  a.IdCSRT = "01";
  a.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  a.SetSalvarLogsEmDisco(false);
  a.AnexarDanfePDF = false;
  a.AtualizarArquivoServidores = false;
  a.MaxSizeLoteEnvio = 300;
  a.SetDiretorioXmlDestinatario("C:\\Nfe\\Xml");
  a.SetDiretorioDownloads("C:\\Nfe\\Down");
  a.DanfeSimplificado = true;
  a.NomeCertificado().SetText("LOJA:123");
  TDanfeSettings& d = a.DanfeSettings();
  d.LogotipoEmitente = "c:\\txt1\\logo1.jpg";
  d.FraseHomologacao = "TESTE";
  d.QtdeCopias = 2;
  d.SetInfCplMaxCol(90);
  d.ImprimirVolume = true;
  d.ImprimirDuplicata = false;
  d.ImprimirFrenteVerso = TImprimirFrenteVersoKind::fvHorizontal;
  d.ModeloRetratoCancelamento = "cancelada.rtm";
  TqelEmailSettings& m = a.EmailSettings();
  m.ServidorSmtp = "smtp.loja.com.br";
  m.Senha = "S3nha-Mail";
  m.Porta = 465;
  m.Autenticacao = true;
  m.CC = "contador@loja.com.br";
  a.SaveConfig("C:\\Nfe\\nfeconfig1.ini");

  const std::string arquivo = (root_ / "c/Nfe/nfeconfig1.ini").string();
  const std::string texto = ler(arquivo);
  // The search covers the whole raw text, so a secret written under any key or section would be
  // found, not just one under its own key.
  for (const char* segredo : {"S3nha-Proxy", "4321", "S3nha-A1", "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "S3nha-Mail"}) {
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  }
  struct stat info {};
  ASSERT_EQ(::stat(arquivo.c_str(), &info), 0);
  // Only the owner may read or write the file, whatever the umask of the process running the test.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  TqelNFe b;
  // Set before the load to show that loading leaves this field alone. It stays original.rtm,
  // neither cleared nor replaced by the cancelada.rtm that a held when it saved.
  b.DanfeSettings().ModeloRetratoCancelamento = "original.rtm";
  b.LoadConfig("C:\\Nfe\\nfeconfig1.ini");
  EXPECT_TRUE(b.AvisosConfiguracao().empty());
  EXPECT_EQ(b.VersaoManual(), TVersaoManual::vm50a);
  EXPECT_EQ(b.UF(), "RS");
  EXPECT_EQ(b.CNPJ, a.CNPJ);
  EXPECT_EQ(b.Ambiente, TAmbienteKind::akProducao);
  EXPECT_EQ(b.DiretorioLog(), "C:\\Nfe\\Log");
  EXPECT_EQ(b.DiretorioLogErro(), (root_ / "c/Nfe/Erros").string() + "/");
  EXPECT_EQ(b.DiretorioTemplates(), (root_ / "c/Nfe/Templates/vm50a").string() + "/");
  EXPECT_EQ(b.DiretorioEsquemas(), (root_ / "c/Nfe/Esquemas/vm50a").string() + "/");
  EXPECT_EQ(b.DiretorioTemporario(), (root_ / "c/Nfe/Tmp").string() + "/");
  EXPECT_EQ(b.ArquivoServidoresHom(), (root_ / "c/Nfe/hom.ini").string());
  EXPECT_TRUE(b.ValidarEsquemaAntesEnvio);
  EXPECT_TRUE(b.IgnoreInvalidCertificates);
  EXPECT_FALSE(b.ConexaoSegura);
  EXPECT_EQ(b.TipoCertificado, TCertificadoKind::ckSmartCard);
  EXPECT_EQ(b.ModoOperacao, TModoOperacao::moSVCRS);
  EXPECT_EQ(b.Proxy, "proxy:3128");
  EXPECT_EQ(b.Usuario, "loja");
  EXPECT_EQ(b.Senha, "S3nha-Proxy");
  EXPECT_EQ(b.PinCode, "4321");
  EXPECT_EQ(b.CaminhoCertificado, "C:\\Certificados\\loja.pfx");
  EXPECT_EQ(b.SenhaCertificado, "S3nha-A1");
  EXPECT_EQ(b.TimeOut, 15000);
  EXPECT_EQ(b.IdCSRT, "01");
  EXPECT_EQ(b.CSRT, a.CSRT);
  EXPECT_FALSE(b.SalvarLogsEmDisco());
  EXPECT_FALSE(b.AnexarDanfePDF);
  EXPECT_FALSE(b.AtualizarArquivoServidores);
  EXPECT_EQ(b.MaxSizeLoteEnvio, 300);
  EXPECT_EQ(b.DiretorioXmlDestinatario(), (root_ / "c/Nfe/Xml").string() + "/");
  EXPECT_EQ(b.DiretorioDownloads(), (root_ / "c/Nfe/Down").string() + "/");
  EXPECT_TRUE(b.DanfeSimplificado);
  // The name is held as a list of lines, so its text comes back with a line end that was not in
  // the value set.
  EXPECT_EQ(b.NomeCertificado().Text(), "LOJA:123\n");
  EXPECT_EQ(b.DanfeSettings().LogotipoEmitente, "c:\\txt1\\logo1.jpg");
  EXPECT_EQ(b.DanfeSettings().FraseHomologacao, "TESTE");
  EXPECT_EQ(b.DanfeSettings().QtdeCopias, 2);
  EXPECT_EQ(b.DanfeSettings().InfCplMaxCol(), 90);
  EXPECT_TRUE(b.DanfeSettings().ImprimirVolume);
  EXPECT_FALSE(b.DanfeSettings().ImprimirDuplicata);
  EXPECT_EQ(b.DanfeSettings().ImprimirFrenteVerso, TImprimirFrenteVersoKind::fvHorizontal);
  EXPECT_EQ(b.DanfeSettings().ModeloRetratoCancelamento, "original.rtm");
  EXPECT_EQ(b.EmailSettings().ServidorSmtp, "smtp.loja.com.br");
  EXPECT_EQ(b.EmailSettings().Senha, "S3nha-Mail");
  EXPECT_EQ(b.EmailSettings().Porta, 465);
  EXPECT_TRUE(b.EmailSettings().Autenticacao);
  EXPECT_EQ(b.EmailSettings().CC, "contador@loja.com.br");

  // Another workstation's key: the seals read empty, with a notice; the rest loads.
  fs::create_directories(root_ / "outra");
  ::setenv("LUMENAR_CONFIG_HOME", (root_ / "outra").c_str(), 1);
  // The component is made after the variable changes, so nothing it holds can come from the first
  // key.
  TqelNFe c;
  c.LoadConfig("C:\\Nfe\\nfeconfig1.ini");
  EXPECT_EQ(c.Senha, "");
  EXPECT_EQ(c.SenhaCertificado, "");
  EXPECT_EQ(c.PinCode, "");
  EXPECT_EQ(c.CSRT, "");
  EXPECT_EQ(c.EmailSettings().Senha, "");
  // One notice for each sealed value: the proxy password, the PIN, the certificate password, the
  // CSRT and the mail password.
  EXPECT_EQ(c.AvisosConfiguracao().size(), 5u);
  EXPECT_EQ(c.UF(), "RS");
}

// The old file holds single-byte accents, \xE3 and \xEA, which the load turns into UTF-8. Saving
// has to start from the file's present content, because keys and sections the component does not
// know have no field to be written from.
TEST_F(Configuracao, UnknownKeysAndAccentsOfTheOldFileSurviveASave) {
  escrever("nfeConfig.ini",
           "[NFE]\r\nUF=SP\r\nChaveDoOutroSistema=42\r\n[DANFE]\r\nFraseContingencia=Emiss\xE3o em conting\xEAncia\r\n"
           "[OUTRA]\r\nx=1\r\n");
  TqelNFe nfe;
  nfe.LoadConfig("");
  EXPECT_EQ(nfe.DanfeSettings().FraseContingencia, "Emissão em contingência");
  nfe.SaveConfig("");
  IniFile salvo(program_ + "nfeConfig.ini");
  EXPECT_EQ(salvo.ReadString("NFE", "ChaveDoOutroSistema"), "42");
  EXPECT_EQ(salvo.ReadString("OUTRA", "x"), "1");
  EXPECT_EQ(salvo.ReadString("DANFE", "FraseContingencia"), "Emissão em contingência");
  // This key was not in the old file: a save also writes the component's own keys that were
  // missing.
  EXPECT_EQ(salvo.ReadString("NFE", "Repositorio"), "CURRENT_USER_STORE");
}

TEST_F(Configuracao, FoldersOutsideTheDataRootAndUnknownEnvironmentsAreRefused) {
  // A file elsewhere on the disk, in this test's own scratch space: a wrong
  // check would write there, never into the system's files.
  const std::string fora =
      (dataRoot().parent_path() / ("fora-" + std::to_string(::getpid())) / "servidores.ini").string();
  const struct {
    std::string texto;
    std::string esperado;
  } casos[] = {
      {"[NFE]\r\nDiretorioLog=..\\..\\etc\r\n",
       "Erro ao carregar configurações: A pasta ..\\..\\etc da configuração DiretorioLog fica fora da pasta de dados "
       "do sistema."},
      {"[NFE]\r\nDiretorioTemplates=\\\\servidor\\modelos\r\n",
       "Erro ao carregar configurações: A pasta \\\\servidor\\modelos da configuração DiretorioTemplates fica fora da "
       "pasta de dados do sistema."},
      {"[NFE]\r\nArquivoServidoresHom=" + fora + "\r\n",
       "Erro ao carregar configurações: A pasta " + fora +
           " da configuração ArquivoServidoresHom fica fora da pasta de dados do sistema."},
      {"[NFE]\r\nAmbiente=3\r\n",
       "Erro ao carregar configurações: Ambiente 3 inválido: use 1 (produção) ou 2 (homologação)."},
      {"[NFE]\r\nUF=XX\r\n", "Erro ao carregar configurações: a sigla da UF XX, é inválida."},
  };
  // Each round rewrites nfeConfig.ini and uses a new component, so a refused value cannot carry
  // over to the next. The whole message is compared, the load's own prefix included, so a change
  // of wording in either part fails here.
  for (const auto& c : casos) {
    escrever("nfeConfig.ini", c.texto);
    TqelNFe nfe;
    EXPECT_EQ(failure<EqelNFeConfigException>([&] { nfe.LoadConfig(""); }), c.esperado) << c.texto;
  }
  TqelNFe nfe;
  // Two steps up from C:\Nfe climb above the drive itself. The setter refuses at once, without
  // waiting for a load or for CheckConfig.
  EXPECT_THROW(nfe.SetDiretorioLog("C:\\Nfe\\..\\..\\x"), EqelNFeConfigException);
  // A null object is reported with the exception type used for a missing settings file, not with
  // the one for a bad value.
  EXPECT_THROW(nfe.LoadConfigContent(nullptr), EqelConfigINIException);
}

// Loading from and saving to an object the caller owns leaves the component's own ConfigINI empty,
// so the caller's ini can go away afterwards. The PIN is read in clear but comes out sealed: the
// saved value is neither 1111 nor empty.
TEST_F(Configuracao, ContentObjectsStayTheCallers) {
  IniFile ini;
  ini.SetText("[NFE]\r\nUF=BA\r\nPinCode=1111\r\n");
  TqelNFe nfe;
  nfe.LoadConfigContent(&ini);
  EXPECT_EQ(nfe.UF(), "BA");
  EXPECT_EQ(nfe.PinCode, "1111");  // an unsealed PIN of an older file reads as it is
  EXPECT_EQ(nfe.ConfigINI().Text(), "");
  IniFile saida;
  nfe.SaveConfigContent(&saida);
  EXPECT_EQ(saida.ReadString("NFE", "UF"), "BA");
  EXPECT_NE(saida.ReadString("NFE", "PinCode"), "1111");
  EXPECT_FALSE(saida.ReadString("NFE", "PinCode").empty());
  EXPECT_EQ(nfe.ConfigINI().Text(), "");
}

TEST_F(Configuracao, TheSettingsFileNameFollowsSevenRules) {
  fs::create_directories(root_ / "c/Nfe/Emp1");
  escrever("existe.ini", "");
  std::ofstream(root_ / "c/Nfe/Emp1/nfeconfig1.ini") << "";
  const std::string nfe = (root_ / "c/Nfe").string();
  const struct {
    const char* nome;
    std::string esperado;
  } casos[] = {
      {"", program_ + "nfeConfig.ini"},                                              // 1 empty
      {"C:\\Nfe\\Emp1\\nfeconfig1.ini", nfe + "/Emp1/nfeconfig1.ini"},               // 2 an existing file
      {"C:\\Nfe\\Emp1\\", nfe + "/Emp1/nfeConfig.ini"},                              // 3 an existing folder
      {"C:\\Nfe\\novo.ini", nfe + "/novo.ini"},                                      // 4 its folder exists
      {"C:\\Falta\\existe.ini", program_ + "existe.ini"},                            // 5 the program folder has it
      {"nfeconfig7.ini", program_ + "nfeconfig7.ini"},                               // 6 a bare name
      {"C:\\Falta\\nada.ini", program_ + "nfeConfig.ini"},                           // 7 otherwise
  };
  TqelNFe componente;
  for (const auto& c : casos) EXPECT_EQ(componente.ResolverArquivoConfig(c.nome), c.esperado) << c.nome;
}

// Each case starts from a component that would pass and breaks one thing, so the message shows
// which step refused it. The null adjustment stands for the component left without a UF; the empty
// function near the end breaks nothing and shows that the starting values do pass.
TEST_F(Configuracao, TheCheckRunsItsEightStepsInOrder) {
  escrever("nfeServidoresHom.ini", "[SP]\r\n");
  // A plain file, not a folder: nothing can be created below it, which makes arquivo\Log and
  // arquivo\Xml impossible even for a user with full rights.
  escrever("arquivo", "x");
  const struct {
    std::function<void(TqelNFe&)> ajuste;
    std::string esperado;
  } casos[] = {
      {nullptr, "O campo UF está vazio."},  // a new component has no UF
      {[](TqelNFe& n) { n.CNPJ = ""; }, "O campo CNPJ está vazio."},
      {[](TqelNFe& n) { n.CNPJ = "123"; }, "CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF. 123"},
      {[](TqelNFe& n) { n.SetDiretorioLog("arquivo\\Log"); }, "O diretório para salvar os Logs, é inválido. arquivo\\Log"},
      {[](TqelNFe& n) { n.SetArquivoServidoresHom("nada.ini"); },
       "Caminho dos servidores de Homologação inválido. nada.ini"},
      {[](TqelNFe& n) {
         // The production file is looked at only in production, so the environment has to change
         // along with the name.
         n.Ambiente = TAmbienteKind::akProducao;
         n.SetArquivoServidoresProd("nada.ini");
       },
       "Caminho dos servidores de Produção inválido. nada.ini"},
      {[](TqelNFe& n) { n.SetDiretorioXmlDestinatario("arquivo\\Xml"); },
       "O caminho configurado para salvar o XMLDestinatario é inválido. arquivo\\Xml\\"},
      {[](TqelNFe& n) { n.MaxSizeLoteEnvio = 0; }, "O tamanho máximo para o lote está com valor menor que um."},
      {[](TqelNFe&) {}, "(no failure)"},
  };
  for (const auto& c : casos) {
    TqelNFe nfe;
    if (c.ajuste) nfe.SetUF("SP");
    // Eleven digits, the length of a CPF, are accepted as well as the fourteen of a CNPJ; only the
    // length is named in the error for 123.
    nfe.CNPJ = "12345678909";
    nfe.SetArquivoServidoresHom("nfeServidoresHom.ini");
    // Runs after the valid values are set, so that it can overwrite them, as the empty CNPJ does.
    if (c.ajuste) c.ajuste(nfe);
    EXPECT_EQ(failure<EqelNFeException>([&] { nfe.CheckConfig(); }), c.esperado);
  }
  // The log folder is made where the message logs go, not in the current folder.
  TqelNFe nfe;
  nfe.SetUF("SP");
  nfe.CNPJ = "12345678909";
  nfe.SetArquivoServidoresHom("nfeServidoresHom.ini");
  nfe.SetDiretorioLog("LogNovo");
  // The check is not read-only: it creates the log folder, here LogNovo in the program folder,
  // before any log is written.
  nfe.CheckConfig();
  EXPECT_TRUE(fs::is_directory(program_ + "LogNovo"));
  // Homologation passes without the production file.
  EXPECT_FALSE(fs::exists(program_ + "nfeServidoresProd.ini"));
}

}  // namespace
}  // namespace lumenar::nfe::test
