// The settings file cfesatConfig.ini: every key round-trips, secrets are
// sealed, keys and sections the component does not know survive a save, and
// folders stay inside the data root.
#include "platform/base/ini_file.h"
#include "sat/device/pastas.h"
#include "tests/sat/device_fixture.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

using test::DispositivoSat;
using test::lerArquivo;

using ConfiguracaoSat = DispositivoSat;

TEST_F(ConfiguracaoSat, EveryKeyRoundTripsAndSecretsAreSealed) {
  TqelCFeSat& s = *sat;
  s.SetDiretorioTemplates("Modelos\\");
  s.SetDiretorioEsquemas("c:\\Sat\\Esquemas\\");
  s.SetDiretorioLog("\\Log");
  s.SetDiretorioLogErro("Erros");
  s.SetDiretorioCopiaSeguranca("Copias");
  s.NomeCertificado = "Loja Teste\r\nSegunda linha\r\n";
  s.ValidarEsquemaAntesEnvio = true;
  s.UtilizarEmuladorSefaz = true;
  s.SetUF("ce");
  s.CaracteresRemoverAcentos = "áé";
  s.VersaoEsquema = TVersaoEsquema::ve0008;
  s.CaminhoCertificado = "c:\\cert\\loja.pfx";
  s.SenhaCertificado = "SenhaCert#1";
  s.UtilizarMFe = true;
  s.SetDiretorioArquivoMFe("c:\\Integrador\\Input");
  s.SetDiretorioArquivoRetornoMFe("c:\\Integrador\\Output");
  s.NumeroDocumento = "42";
  s.TimeOutMFe = 45;
  s.TimeOutSAT = 20;
  s.ConfigImpressaoCFe().LogotipoEmitente = "logo.jpg";
  s.ConfigImpressaoCFe().LineDelimiter = "#";
  s.ConfigImpressaoCFe().QtdeCopias = 2;
  s.ConfigImpressaoCFe().ParamsAvancados = "Margem=5";
  s.ConfigImpressaoCFe().ExibirDetalhamento = true;
  s.ConfigImpressaoCFe().InformacoesNaoFiscais = "Obrigado";
  for (std::size_t i = 0; i < TInterfaceRede::kQuantidade; ++i) {
    const auto p = static_cast<TInterfaceRede::Propriedade>(i);
    s.ConfiguracaoInterfaceDeRede().Escrever(p, std::string(TInterfaceRede::Chave(p)) + "-v");
  }
  TqelEmailSettings& m = s.EmailSettings();
  m.ServidorSmtp = "smtp.loja";
  m.EmailRemetente = "sat@loja";
  m.EmailDestinatario = "cliente@x";
  m.Assunto = "Cupom";
  m.Mensagem = "Segue";
  m.Usuario = "sat";
  m.Senha = "MailSenha#2";
  m.Porta = 587;
  m.Autenticacao = true;
  m.TimeOut = 15000;
  m.CCo = "cco@x";
  m.CC = "cc@x";
  m.ConteudoHtml = true;
  m.AnexarImpressaoPDF = false;

  const fs::path arquivo = root / "cfesatConfig.ini";
  std::ofstream(arquivo) << "[OUTRA]\r\nchave=valor\r\n[CFESAT]\r\nExtra=mantida\r\n";
  s.SaveConfig(arquivo.string());
  const std::string texto = lerArquivo(arquivo);
  for (const char* segredo : {test::kCodigo, "SenhaCert#1", "MailSenha#2", "Senha-v", "Proxy_senha-v"}) {
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  }
  EXPECT_NE(texto.find("[OUTRA]\r\nchave=valor\r\n"), std::string::npos);
  EXPECT_NE(texto.find("Extra=mantida\r\nDiretorioTemplates="), std::string::npos);
  EXPECT_NE(texto.find("DiretorioLog=" + (programDir() / "Log").string() + "/\r\n"), std::string::npos)
      << "\\Log is saved as the absolute folder";
  EXPECT_NE(texto.find("NomeCertificado=Loja TesteSegunda linha\r\n"), std::string::npos);
  EXPECT_NE(texto.find("[CFESATPRINT]\r\nLogotipoEmitente=logo.jpg\r\nModeloImpressao="), std::string::npos);

  auto lido = novoComponente();
  lido->LoadConfig(arquivo.string());
  EXPECT_EQ(lido->DiretorioTemplates(), (programDir() / "Modelos").string() + "/");
  EXPECT_EQ(lido->DiretorioEsquemas(), (dataRoot() / "c/Sat/Esquemas").string() + "/");
  EXPECT_EQ(lido->DiretorioLog(), (programDir() / "Log").string() + "/");
  EXPECT_EQ(lido->DiretorioLogErro(), (programDir() / "Erros").string() + "/");
  EXPECT_EQ(lido->DiretorioCopiaSeguranca(), (programDir() / "Copias").string() + "/");
  EXPECT_EQ(lido->NomeDllSat(), SAT_SIMULADO);
  EXPECT_EQ(lido->CodigoAtivacao, test::kCodigo);
  EXPECT_EQ(lido->CnpjContribuinte, "08723218000186");
  EXPECT_EQ(lido->CnpjSoftwareHouse, "16716114000172");
  EXPECT_EQ(lido->NomeCertificado, "Loja TesteSegunda linha");
  EXPECT_TRUE(lido->ValidarEsquemaAntesEnvio);
  EXPECT_TRUE(lido->UtilizarEmuladorSefaz);
  EXPECT_EQ(lido->UF(), "CE");
  EXPECT_EQ(lido->CaracteresRemoverAcentos, "áé");
  EXPECT_EQ(lido->VersaoEsquema, TVersaoEsquema::ve0008);
  EXPECT_EQ(lido->CaminhoCertificado, "c:\\cert\\loja.pfx");
  EXPECT_EQ(lido->SenhaCertificado, "SenhaCert#1");
  EXPECT_TRUE(lido->UtilizarMFe);
  EXPECT_EQ(lido->DiretorioArquivoMFe(), "c:\\Integrador\\Input");
  EXPECT_EQ(lido->DiretorioArquivoRetornoMFe(), "c:\\Integrador\\Output");
  EXPECT_EQ(lido->NumeroDocumento, "42");
  EXPECT_EQ(lido->TimeOutMFe, 45);
  EXPECT_EQ(lido->TimeOutSAT, 20);
  EXPECT_EQ(lido->ConfigImpressaoCFe().LogotipoEmitente, "logo.jpg");
  EXPECT_EQ(lido->ConfigImpressaoCFe().LineDelimiter, "#");
  EXPECT_EQ(lido->ConfigImpressaoCFe().QtdeCopias, 2);
  EXPECT_EQ(lido->ConfigImpressaoCFe().ModeloImpressao(), TConfigImpressaoCFe::kModeloPadrao);
  EXPECT_EQ(lido->ConfigImpressaoCFe().ParamsAvancados, "Margem=5");
  EXPECT_TRUE(lido->ConfigImpressaoCFe().ExibirDetalhamento);
  EXPECT_EQ(lido->ConfigImpressaoCFe().InformacoesNaoFiscais, "Obrigado");
  for (std::size_t i = 0; i < TInterfaceRede::kQuantidade; ++i) {
    const auto p = static_cast<TInterfaceRede::Propriedade>(i);
    EXPECT_EQ(lido->ConfiguracaoInterfaceDeRede().Valor(p), std::string(TInterfaceRede::Chave(p)) + "-v");
  }
  const TqelEmailSettings& l = lido->EmailSettings();
  EXPECT_EQ(l.ServidorSmtp, "smtp.loja");
  EXPECT_EQ(l.EmailRemetente, "sat@loja");
  EXPECT_EQ(l.EmailDestinatario, "cliente@x");
  EXPECT_EQ(l.Assunto, "Cupom");
  EXPECT_EQ(l.Mensagem, "Segue");
  EXPECT_EQ(l.Usuario, "sat");
  EXPECT_EQ(l.Senha, "MailSenha#2");
  EXPECT_EQ(l.Porta, 587);
  EXPECT_TRUE(l.Autenticacao);
  EXPECT_EQ(l.TimeOut, 15000);
  EXPECT_EQ(l.CCo, "cco@x");
  EXPECT_EQ(l.CC, "cc@x");
  EXPECT_TRUE(l.ConteudoHtml);
  EXPECT_FALSE(l.AnexarImpressaoPDF);

  // A second save keeps what it did not write.
  lido->SaveConfig(arquivo.string());
  EXPECT_NE(lerArquivo(arquivo).find("[OUTRA]\r\nchave=valor\r\n"), std::string::npos);
  EXPECT_NE(lerArquivo(arquivo).find("Extra=mantida"), std::string::npos);
}

TEST_F(ConfiguracaoSat, AFileWithoutTheKeysReadsTheDefaults) {
  const fs::path arquivo = root / "vazio.ini";
  std::ofstream(arquivo) << "[CFESAT]\r\n";
  sat->LoadConfig(arquivo.string());
  EXPECT_EQ(sat->TimeOutMFe, 30);
  EXPECT_EQ(sat->TimeOutSAT, 60);
  EXPECT_EQ(sat->UF(), "SP");
  EXPECT_EQ(sat->VersaoEsquema, TVersaoEsquema::ve0007);
  EXPECT_EQ(sat->DiretorioLog(), (programDir() / "Log").string() + "/");
  EXPECT_TRUE(fs::is_directory(programDir() / "CopiaSeguranca"));
  EXPECT_TRUE(sat->EmailSettings().AnexarImpressaoPDF);
  EXPECT_EQ(sat->EmailSettings().TimeOut, 30000);
}

TEST_F(ConfiguracaoSat, AFreshComponentHasThePartsDefaults) {
  TqelCFeSat s;
  EXPECT_EQ(s.VersaoEsquema, TVersaoEsquema::ve0007);
  EXPECT_TRUE(s.DiagnosticMode);
  EXPECT_EQ(s.TimeOutMFe, 0);
  EXPECT_EQ(s.Versao(), "2.7.19.58006");
  EXPECT_EQ(s.DiretorioLog(), (programDir() / "Log").string() + "/");
}

TEST_F(ConfiguracaoSat, FoldersOutsideTheDataRootAreRefused) {
  const auto mensagem = [](const std::string& valor, const std::string& chave) {
    return "A pasta " + valor + " da configuração " + chave + " fica fora da pasta de dados do sistema.";
  };
  EXPECT_EQ(test::falha<EqelCFeSatParamsException>([&] { sat->SetDiretorioLog("../x"); }),
            mensagem("../x", "DiretorioLog"));
  EXPECT_EQ(test::falha<EqelCFeSatParamsException>([&] { sat->SetDiretorioCopiaSeguranca("/etc"); }),
            mensagem("/etc", "DiretorioCopiaSeguranca"));
  EXPECT_EQ(test::falha<EqelCFeSatParamsException>([&] { sat->SetDiretorioArquivoMFe("c:\\Integrador\\..\\..\\x"); }),
            mensagem("c:\\Integrador\\..\\..\\x", "DiretorioArquivoMFe"));
  // An absolute folder inside the data root (a mounted share) is taken as it is.
  sat->SetDiretorioLog((root / "compartilhada").string());
  EXPECT_EQ(sat->DiretorioLog(), (root / "compartilhada").string() + "/");

  const fs::path arquivo = root / "fora.ini";
  std::ofstream(arquivo) << "[CFESAT]\r\nDiretorioLog=../x\r\n";
  EXPECT_EQ(test::falha<EqelCFeSatLoadConfigException>([&] { sat->LoadConfig(arquivo.string()); }),
            "Problema ao carregar configurações: " + mensagem("../x", "DiretorioLog"));
}

TEST_F(ConfiguracaoSat, AMissingFileIsReportedWithTheResolvedName) {
  EXPECT_EQ(test::falha<EqelCFeSatLoadConfigException>([&] { sat->LoadConfig(""); }),
            "Problema ao carregar configurações: Arquivo " + (programDir() / "cfesatConfig.ini").string() +
                " não foi encontrado");
  // A bare name found nowhere saves to the program folder.
  sat->SaveConfig("nenhum.ini");
  EXPECT_TRUE(fs::exists(programDir() / "cfesatConfig.ini"));
}

}  // namespace
}  // namespace lumenar::sat

namespace lumenar::sat {
namespace {

using ConversaoSat = test::DispositivoSat;

TEST_F(ConversaoSat, ATx2BatchBecomesTheSaleTheDeviceAccepts) {
  std::string xml;
  // Without the dictionaries beside the program, the converter's own failure passes unchanged.
  EXPECT_THROW(sat->ConverterLoteParaXml("INCLUIR\r\nSALVAR\r\n", TVersaoEsquema::ve0007, xml),
               EqelCFeSatConverterArquivoTemplateNaoEncontradoException);
  std::filesystem::create_directories(programDir() / "Templates");
  std::filesystem::copy(std::string(SAT_TEMPLATES) + "/Conversor", programDir() / "Templates" / "Conversor",
                        std::filesystem::copy_options::recursive);
  const std::string lote = test::tx2({test::cmd("INCLUIR"),
                                      {"versaoDadosEnt_A03", "0.07"},
                                      {"CNPJ_B11", "16716114000172"},
                                      {"signAC_B12", "ASSINATURA"},
                                      {"numeroCaixa_B14", "002"},
                                      {"CNPJ_C02", "08723218000186"},
                                      {"IE_C12", "149626224113"},
                                      {"cRegTribISSQN_C15", "1"},
                                      {"indRatISSQN_C16", "N"},
                                      {"cMP_WA03", "01"},
                                      {"vMP_WA04", "5.00"},
                                      test::cmd("INCLUIRITEM"),
                                      {"nItem_H02", "1"},
                                      {"cProd_I02", "7"},
                                      {"xProd_I04", "Café"},
                                      {"NCM_I05", "09012100"},
                                      {"CFOP_I06", "5102"},
                                      {"uCom_I07", "UN"},
                                      {"qCom_I08", "1.0000"},
                                      {"vUnCom_I09", "5.00"},
                                      {"indRegra_I11", "A"},
                                      {"Orig_N06", "0"},
                                      {"CSOSN_N10", "102"},
                                      {"CST_Q07", "07"},
                                      {"CST_S07", "07"},
                                      test::cmd("SALVARITEM"),
                                      test::cmd("SALVAR")});
  sat->ConverterLoteParaXml(lote, TVersaoEsquema::ve0007, xml);
  const std::string resposta = sat->EnviarDadosVenda(2024, xml);
  EXPECT_EQ(resposta.substr(0, 11), "2024|06000|");
}

TEST_F(ConversaoSat, CertificatesAreListedIntoAGivenList) {
  EXPECT_EQ(test::falha<EqelCFeSatParamsException>([&] { sat->ListarCertificados(nullptr); }),
            "A lista do certificado não foi instanciada.");
  std::vector<std::string> lista{"antigo"};
  sat->ListarCertificados(&lista);
  EXPECT_TRUE(lista.empty()) << "no certificate file is set";
  EXPECT_EQ(progresso.back(), "Listagem dos certificados concluída.");
}

}  // namespace
}  // namespace lumenar::sat
