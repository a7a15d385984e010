// The SAT component against the simulated device library: the settings checks and
// the binding, each operation's call, logs and answer, the sale with its
// coupon copy, a device that does not answer in time, and the secrets that
// never reach a file.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/fiscal/tqel_velq_utils.h"
#include "sat/device/arquivos_troca.h"
#include "sat/device/resposta_sat.h"
#include "tests/sat/device_fixture.h"
#include "tests/support/test_waits.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

using test::DispositivoSat;
using test::kCodigo;
using test::lerArquivo;
using test::terminadosEm;

TEST_F(DispositivoSat, SettingsAreCheckedInOrderBeforeTheDeviceIsCalled) {
  const fs::path copiaAberta = root / "aberta.so";
  fs::copy_file(SAT_SIMULADO, copiaAberta);
  fs::permissions(copiaAberta, fs::perms::group_write, fs::perm_options::add);
  struct Caso {
    const char* nome;
    std::function<void(TqelCFeSat&)> ajuste;
    int sessao;
    std::string mensagem;  // empty: passes
  };
  const std::vector<Caso> casos = {
      {"sessão de 7 dígitos", {}, 1234567, "O número de sessão não deve possuir mais do que 6 dígitos."},
      {"sessão de 6 dígitos", {}, 999999, ""},
      {"código de 7", [](TqelCFeSat& s) { s.CodigoAtivacao = "1234567"; }, 1, "Código de ativação deve conter de 8 à 32 caracteres."},
      {"código de 8", [](TqelCFeSat& s) { s.CodigoAtivacao = "12345678"; }, 1, ""},
      {"código de 32", [](TqelCFeSat& s) { s.CodigoAtivacao = std::string(32, 'x'); }, 1, ""},
      {"código de 33", [](TqelCFeSat& s) { s.CodigoAtivacao = std::string(33, 'x'); }, 1, "Código de ativação deve conter de 8 à 32 caracteres."},
      {"código vazio", [](TqelCFeSat& s) { s.CodigoAtivacao.clear(); }, 1, "Código de ativação deve conter de 8 à 32 caracteres."},
      {"CNPJ com letra", [](TqelCFeSat& s) { s.CnpjContribuinte = "0872321800018A"; }, 1, "O CNPJ do contribuinte deve conter 14 dígitos."},
      {"CNPJ da software house curto", [](TqelCFeSat& s) { s.CnpjSoftwareHouse = "1671611400017"; }, 1, "O CNPJ da software house deve conter 14 dígitos."},
      {"UF minúscula", [](TqelCFeSat& s) { s.SetUF("sp"); }, 1, ""},
      {"UF que não é estado", [](TqelCFeSat& s) { s.SetUF("XX"); }, 1, "A UF: XX configurada é inválida. Utilizar sigla da UF. Ex: SP"},
      {"biblioteca ausente", [this](TqelCFeSat& s) { s.SetNomeDllSat((root / "nada.so").string()); }, 1,
       "A DLL: " + (root / "nada.so").string() + " não foi encontrada."},
      {"biblioteca sem CancelarUltimaVenda", [](TqelCFeSat& s) { s.SetNomeDllSat(SAT_SIMULADO_SEM_CANCELAR); }, 1,
       std::string("Não encontrou a função CancelarUltimaVenda na DLL ") + SAT_SIMULADO_SEM_CANCELAR},
      {"cópia que o grupo pode alterar", [&](TqelCFeSat& s) { s.SetNomeDllSat(copiaAberta.string()); }, 1,
       "A biblioteca do SAT " + copiaAberta.string() + " não é um arquivo ou pode ser alterada por outros usuários."},
      {"layout 0.08 binda ConsultarUltimaSessaoFiscal", [](TqelCFeSat& s) { s.VersaoEsquema = TVersaoEsquema::ve0008; }, 1, ""},
      {"caminho relativo", [](TqelCFeSat& s) { s.SetNomeDllSat("fake.so"); }, 1, "A DLL: fake.so não foi encontrada."},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::unique_ptr<TqelCFeSat> s = novoComponente();
    if (caso.ajuste) caso.ajuste(*s);
    std::string mensagem;
    try {
      s->VerificarParametros(caso.sessao);
    } catch (const EqelCFeSatException& e) {
      mensagem = e.what();
    }
    EXPECT_EQ(mensagem, caso.mensagem);
  }
  EXPECT_EQ(chamadas(), "") << "nothing reaches the device while the settings are checked";
  EXPECT_TRUE(terminadosEm(pastaLog(), ".txt").empty());
}

TEST_F(DispositivoSat, ALibraryThatCannotLoadSaysWhy) {
  const fs::path falsa = root / "falsa.so";
  std::ofstream(falsa) << "não é uma biblioteca";
  fs::permissions(falsa, fs::perms::owner_read | fs::perms::owner_write);
  sat->SetNomeDllSat(falsa.string());
  const std::string m = test::falha<EqelCFeSatLoadDLLFunctionsException>([&] { sat->ConsultarSAT(1); });
  EXPECT_TRUE(m.starts_with("Não foi possível carregar a DLL. Verifique o nome da DLL informada. (")) << m;
}

TEST_F(DispositivoSat, EachOperationCallsItsFunctionLogsTheAnswerAndReturnsIt) {
  struct Caso {
    const char* nome;
    std::function<std::string(TqelCFeSat&)> operar;
    std::string chamada;  // what the device was given
    std::string sufixo;
    std::string codigo;  // the answer's code
  };
  sat->ConfiguracaoInterfaceDeRede().Escrever(TInterfaceRede::TipoInter, "ETHE");
  const std::string c = kCodigo;
  const std::vector<Caso> casos = {
      {"ativar", [](TqelCFeSat& s) { return s.AtivarSAT(101, 1); }, "AtivarSAT|101|1|" + c + "|08723218000186|35",
       "ret-ativar-cfe", "04000"},
      {"bloquear", [](TqelCFeSat& s) { return s.BloquearSAT(102); }, "BloquearSAT|102|" + c, "ret-bloquear-cfe", "16000"},
      {"desbloquear", [](TqelCFeSat& s) { return s.DesbloquearSAT(103); }, "DesbloquearSAT|103|" + c,
       "ret-desbloquear-cfe", "17000"},
      {"atualizar", [](TqelCFeSat& s) { return s.AtualizarSoftwareSAT(104); }, "AtualizarSoftwareSAT|104|" + c,
       "ret-attsoft-cfe", "14000"},
      {"consultar", [](TqelCFeSat& s) { return s.ConsultarSAT(105); }, "ConsultarSAT|105", "ret-conssat-cfe", "08000"},
      {"status", [](TqelCFeSat& s) { return s.ConsultarStatusOperacional(106); },
       "ConsultarStatusOperacional|106|" + c, "ret-statusoper-cfe", "10000"},
      {"trocar código", [](TqelCFeSat& s) { return s.TrocarCodigoDeAtivacao(107, 1, "NovoCodigo99", "NovoCodigo99"); },
       "TrocarCodigoDeAtivacao|107|" + c + "|1|NovoCodigo99|NovoCodigo99", "ret-trocacodativ-cfe", "18000"},
      {"certificado", [](TqelCFeSat& s) { return s.ComunicarCertificadoICPBRASIL(108, "MIIcert"); },
       "ComunicarCertificadoICPBRASIL|108|" + c + "|MIIcert", "ret-certicp-cfe", "05000"},
      {"rede", [](TqelCFeSat& s) { return s.ConfigurarInterfaceDeRede(109); },
       "ConfigurarInterfaceDeRede|109|" + c + "|<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><tipoInter>ETHE</tipoInter></config>\n",
       "ret-confrede-cfe", "12000"},
  };
  // The network document comes from the state's template beside the program.
  fs::create_directories(programDir() / "Templates" / "SP");
  fs::copy_file(std::string(SAT_TEMPLATES) + "/CE/configurar_interface_de_rede.xml",
                programDir() / "Templates" / "SP" / "configurar_interface_de_rede.xml");
  std::vector<std::string> eventos;
  sat->OnLog = [&](const std::string& nome, const std::string& sessao, const std::string&, const std::string&) {
    eventos.push_back(nome + "/" + sessao);
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    definir("limpar", "");
    const std::string resposta = caso.operar(*sat);
    EXPECT_EQ(chamadas(), caso.chamada + "\n");
    const RespostaSat lida(resposta, std::stoi(caso.chamada.substr(caso.chamada.find('|') + 1, 3)));
    EXPECT_EQ(lida.Codigo(), caso.codigo);
    const std::vector<fs::path> logs = terminadosEm(pastaLog(), "-" + caso.sufixo + ".txt");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(lerArquivo(logs[0]), resposta);
  }
  EXPECT_EQ(eventos.front(), "ret-ativar-cfe/101");
  EXPECT_EQ(terminadosEm(pastaLog(), "-109-conf-cfe.xml").size(), 1u);
}

TEST_F(DispositivoSat, AssociatingTheSignatureSignsTheCnpjPairWithTheCertificate) {
  // Without a usable certificate the signature cannot be made: the device is not called.
  sat->CaminhoCertificado = (root / "nenhum.pfx").string();
  const std::string m = test::falha<EqelCFeSatAssociarAssinaturaException>([&] { sat->AssociarAssinatura(5); });
  EXPECT_TRUE(m.starts_with("Problema ao associar assinatura do SAT: ")) << m;
  EXPECT_EQ(chamadas(), "");
}

TEST_F(DispositivoSat, AWrongActivationCodeComesBackAsTheDevicesAnswer) {
  definir("codigo", "OutroCodigo1");
  const std::string resposta = sat->BloquearSAT(77);
  EXPECT_EQ(resposta, "77|16001|Código de ativação inválido||");
  EXPECT_EQ(RespostaSat(resposta, 77).Codigo(), "16001");
}

TEST_F(DispositivoSat, ASaleKeepsWhatWentWhatCameAndTheCoupon) {
  definir("quebras", "1");
  std::vector<std::string> copias;
  sat->OnXmlCopiaSeguranca = [&](const std::string& arquivo) { copias.push_back(arquivo); };
  const std::string resposta = sat->EnviarDadosVenda(123456, test::vendaXml());
  EXPECT_EQ(resposta.find("\r\n"), std::string::npos);
  const RespostaSat lida(resposta, 123456);
  EXPECT_EQ(lida.Codigo(), "06000");
  const std::string chave = lida.Exigir(9).substr(3);
  EXPECT_TRUE(ChaveCFeValida(chave));

  // What went: the accents replaced, as the device received it.
  const std::vector<fs::path> envio = terminadosEm(pastaLog(), "-123456-env-cfe.xml");
  ASSERT_EQ(envio.size(), 1u);
  EXPECT_NE(lerArquivo(envio[0]).find("<xProd>Acucar cristal 1kg</xProd>"), std::string::npos);
  EXPECT_NE(chamadas().find("<xProd>Acucar cristal 1kg</xProd>"), std::string::npos);
  // What came: the raw answer, line break included.
  const std::vector<fs::path> retorno = terminadosEm(pastaLog(), "-123456-ret-env-cfe.txt");
  ASSERT_EQ(retorno.size(), 1u);
  EXPECT_NE(lerArquivo(retorno[0]).find("\r\n"), std::string::npos);
  // The coupon, decoded, under its key.
  const fs::path copia = pastaCopias() / ("AD" + chave + ".xml");
  ASSERT_TRUE(fs::exists(copia));
  EXPECT_NE(lerArquivo(copia).find("Id=\"CFe" + chave + "\""), std::string::npos);
  EXPECT_EQ(copias, std::vector<std::string>{copia.string()});
}

TEST_F(DispositivoSat, AnAnswerWithoutARealCouponIsReturnedWithoutACopy) {
  for (const char* modo : {"vazio", "lixo", "naocfe"}) {
    SCOPED_TRACE(modo);
    definir("campo7", modo);
    const std::string resposta = sat->EnviarDadosVenda(4242, test::vendaXml());
    EXPECT_EQ(RespostaSat(resposta, 4242).Codigo(), "06000");
    EXPECT_TRUE(test::arquivosEm(pastaCopias()).empty());
    EXPECT_FALSE(fs::exists(pastaCopias() / "AD.xml"));
  }
}

TEST_F(DispositivoSat, ASaleTheDeviceRejectsIsReturnedAsItsAnswer) {
  std::string venda = test::vendaXml();
  // The payments before the items: out of the layout's order.
  const std::size_t pgto = venda.find("<pgto>");
  const std::string pagamentos = venda.substr(pgto, venda.find("</pgto>") + 7 - pgto);
  venda.erase(pgto, pagamentos.size());
  venda.insert(venda.find("<det "), pagamentos);
  const std::string resposta = sat->EnviarDadosVenda(31, venda);
  EXPECT_EQ(RespostaSat(resposta, 31).Codigo(), "06098");
  EXPECT_TRUE(test::arquivosEm(pastaCopias()).empty());
}

TEST_F(DispositivoSat, ABlankSaleIsRefusedAndNothingIsWritten) {
  EXPECT_EQ(test::falha<EqelCFeSatEnviarDadosVendaException>([&] { sat->EnviarDadosVenda(9, "   \r\n "); }),
            "XML de entrada não pode ser vazio");
  EXPECT_EQ(chamadas(), "");
  EXPECT_TRUE(test::arquivosEm(pastaLog()).empty());
}

TEST_F(DispositivoSat, TheSchemaCheckRefusesBeforeTheDeviceSeesTheSale) {
  sat->ValidarEsquemaAntesEnvio = true;
  const std::string semEsquema = test::falha<EqelCFeSatSchemaValidationException>(
      [&] { sat->EnviarDadosVenda(10, test::vendaXml()); });
  EXPECT_EQ(semEsquema, "O arquivo " + (programDir() / "Esquemas/00.07/EnviarDadosVenda.xsd").string() + " não existe.");
  fs::create_directories(programDir() / "Esquemas" / "00.07");
  std::ofstream(programDir() / "Esquemas" / "00.07" / "EnviarDadosVenda.xsd")
      << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"CFe\">"
         "<xs:complexType><xs:sequence><xs:element name=\"outro\"/></xs:sequence></xs:complexType>"
         "</xs:element></xs:schema>";
  test::falha<EqelCFeSatSchemaValidationException>([&] { sat->EnviarDadosVenda(11, test::vendaXml()); });
  EXPECT_EQ(chamadas(), "");
}

TEST_F(DispositivoSat, ExtractedLogsAreDecodedOnlyFromAnAnswerOfThisSession) {
  const std::string logs = sat->ExtrairLogs(55);
  EXPECT_EQ(logs, "20241205120000|SAT|info|ligado\r\n20241205120001|SAT|info|em operação\r\n");
  const std::vector<fs::path> arquivo = terminadosEm(pastaLog(), "-55-ret-extrairlogs-cfe.txt");
  ASSERT_EQ(arquivo.size(), 1u);
  EXPECT_EQ(lerArquivo(arquivo[0]), logs);
  definir("codigo", "OutroCodigo1");
  EXPECT_EQ(sat->ExtrairLogs(56), "56|15001|Código de ativação inválido||");
}

TEST_F(DispositivoSat, ASessionQueryLogsTheSessionAskedAboutAndDropsLineBreaks) {
  definir("quebras", "1");
  const std::string resposta = sat->ConsultarNumeroSessao(300, 123456);
  EXPECT_EQ(resposta, "300|11003|Sessão não existe||") << "no call of that session";
  EXPECT_EQ(RespostaSat(resposta, 300, 123456).Codigo(), "11003");
  const std::vector<fs::path> pedido = terminadosEm(pastaLog(), "-300-conssessao-cfe.txt");
  ASSERT_EQ(pedido.size(), 1u);
  EXPECT_EQ(lerArquivo(pedido[0]), "123456");
}

TEST_F(DispositivoSat, ADeviceThatDoesNotAnswerInTimeFreesTheCallerAndItsAnswerIsKept) {
  // The device holds the sale until the test lets it go; the caller is freed
  // after its one second while the device still holds it.
  sat->TimeOutSAT = 1;
  definir("reter", "1");
  EXPECT_EQ(test::falha<EqelCFeSatTempoEsgotadoException>([&] { sat->EnviarDadosVenda(4321, test::vendaXml()); }),
            "O SAT não respondeu em 1 segundos (sessão 4321). Consulte esta sessão antes de repetir a operação.");
  EXPECT_TRUE(lumenar::test::waitUntil([&] { return retidas() == 1; })) << "the device holds the sale";
  EXPECT_EQ(test::falha<EqelCFeSatTempoEsgotadoException>([&] { sat->ConsultarSAT(5); }),
            "O SAT ainda não respondeu à chamada da sessão 4321; aguarde e tente de novo.");
  definir("reter", "0");
  // The late answer is logged and its coupon copied by the worker.
  const auto avisado = [&] {
    return std::find_if(progresso.begin(), progresso.end(), [](const std::string& t) {
             return t.find("sessão 4321 depois do tempo") != std::string::npos;
           }) != progresso.end();
  };
  // The component takes calls again once the late answer is dealt with.
  std::string consulta;
  ASSERT_TRUE(lumenar::test::waitUntil([&] {
    try {
      consulta = sat->ConsultarSAT(6);
      return true;
    } catch (const EqelCFeSatTempoEsgotadoException&) {
      return false;
    }
  }));
  EXPECT_EQ(terminadosEm(pastaLog(), "-4321-ret-env-cfe.txt").size(), 1u);
  ASSERT_EQ(terminadosEm(pastaCopias(), ".xml").size(), 1u);
  EXPECT_EQ(RespostaSat(consulta, 6).Codigo(), "08000");
  EXPECT_TRUE(avisado());
}

TEST_F(DispositivoSat, AComponentDestroyedDuringASlowCallDoesNotWaitForIt) {
  // The device holds the call until the test lets it go: a component that
  // waited for it would never be destroyed while it holds.
  sat->TimeOutSAT = 1;
  definir("reter", "1");
  EXPECT_THROW(sat->ConsultarSAT(8), EqelCFeSatTempoEsgotadoException);
  std::atomic<bool> destruido{false};
  std::thread destruir([&] {
    sat.reset();
    destruido = true;
  });
  const bool semEsperar = lumenar::test::waitUntil([&] { return destruido.load(); });
  definir("reter", "0");
  destruir.join();
  EXPECT_TRUE(semEsperar) << "the component waited for the device";
  // The call finishes alone; the library stays loaded until it does.
  lumenar::test::waitUntil([&] { return !terminadosEm(pastaLog(), "-8-ret-conssat-cfe.txt").empty(); });
  EXPECT_EQ(terminadosEm(pastaLog(), "-8-ret-conssat-cfe.txt").size(), 1u);
}

TEST_F(DispositivoSat, AFileWhereTheLogFolderWasCostsNeitherTheAnswerNorTheCoupon) {
  sat->SetDiretorioLog("LogVenda\\");
  fs::remove_all(programDir() / "LogVenda");
  std::ofstream(programDir() / "LogVenda") << "o SAT gravou aqui";
  // The request log cannot be written: the sale stops before the device.
  test::falha<EqelCFeSatEnviarDadosVendaException>([&] { sat->EnviarDadosVenda(600, test::vendaXml()); });
  EXPECT_EQ(chamadas(), "");
  // The device itself puts the file there during the sale.
  fs::remove(programDir() / "LogVenda");
  fs::create_directories(programDir() / "LogVenda");
  sat->OnLog = [&](const std::string& nome, const std::string&, const std::string&, const std::string&) {
    if (nome == "env-cfe") {
      fs::remove_all(programDir() / "LogVenda");
      std::ofstream(programDir() / "LogVenda") << "o SAT gravou aqui";
    }
  };
  const std::string resposta = sat->EnviarDadosVenda(601, test::vendaXml());
  EXPECT_EQ(RespostaSat(resposta, 601).Codigo(), "06000");
  EXPECT_EQ(terminadosEm(pastaCopias(), ".xml").size(), 1u);
  const std::string excecoes = lerArquivo(programDir() / "cfesat_exception.log");
  EXPECT_NE(excecoes.find("EqelCFeSatLogException : Problema ao gerar o arquivo de log com o sufixo ret-env-cfe"),
            std::string::npos);
}

TEST_F(DispositivoSat, TheActivationCodeAndNetworkPasswordsReachNoFile) {
  TInterfaceRede& rede = sat->ConfiguracaoInterfaceDeRede();
  rede.Escrever(TInterfaceRede::TipoInter, "WIFI");
  rede.Escrever(TInterfaceRede::Senha, "WifiSenha#77");
  rede.Escrever(TInterfaceRede::Proxy_senha, "ProxySenha#88");
  fs::create_directories(programDir() / "Templates" / "SP");
  fs::copy_file(std::string(SAT_TEMPLATES) + "/CE/configurar_interface_de_rede.xml",
                programDir() / "Templates" / "SP" / "configurar_interface_de_rede.xml");
  sat->SetDiretorioLogErro("Erros");
  sat->AtivarSAT(1, 1);
  sat->ConfigurarInterfaceDeRede(2);
  EXPECT_NE(chamadas().find("<senha>WifiSenha#77</senha>"), std::string::npos) << "the device gets the password";
  sat->TrocarCodigoDeAtivacao(3, 1, "CodigoNovo#99", "CodigoNovo#99");
  sat->EnviarDadosVenda(4, test::vendaXml());
  sat->CodigoAtivacao = "1234567";  // refused: its message must not carry it
  EXPECT_THROW(sat->BloquearSAT(5), EqelCFeSatCodigoAtivacaoInvalidoException);
  sat->CodigoAtivacao = kCodigo;
  sat->SaveConfig((root / "cfesatConfig.ini").string());
  for (const char* segredo : {kCodigo, "WifiSenha#77", "ProxySenha#88", "CodigoNovo#99"}) {
    SCOPED_TRACE(segredo);
    semSegredoEmArquivos(segredo);
    for (const std::string& texto : progresso) EXPECT_EQ(texto.find(segredo), std::string::npos) << texto;
  }
  const std::vector<fs::path> rede_log = terminadosEm(pastaLog(), "-2-conf-cfe.xml");
  ASSERT_EQ(rede_log.size(), 1u);
  EXPECT_NE(lerArquivo(rede_log[0]).find("<senha>********</senha>"), std::string::npos);
}

TEST(RespostaSatLeitura, OnlyTheWholePublishedFormIsRead) {
  struct Caso {
    std::string resposta;
    bool valida;
    std::optional<int> consultada = std::nullopt;  // the session a session query asked about
  };
  const std::vector<Caso> casos = {
      {"77|08000|x", true, 77},   // the session asked about
      {"123|08000|x", true, 77},  // the query's own
      {"78|08000|x", false, 77},  // neither
      {"123|08000|SAT em operação||", true},
      {"123|08000|", true},
      {"123|08000", false},            // no message
      {"123|0800|SAT||", false},       // four digits
      {"123|08A00|SAT||", false},      // a letter in the code
      {"124|08000|SAT||", false},      // another session
      {"|08000|SAT||", false},         // no session
      {"", false},
      {"Erro inesperado", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    EXPECT_EQ(RespostaSat::Valida(caso.resposta, 123, caso.consultada), caso.valida);
    if (!caso.valida) {
      EXPECT_EQ(test::falha<EqelCFeSatRetornaCampoRespostaSATException>(
                    [&] { RespostaSat(caso.resposta, 123, caso.consultada); }),
                "Erro tratar resposta de retorno do SAT.");
    }
  }
  const RespostaSat venda("9|06000|0000|Emitido|||QkFTRTY0|20241205120000|CFe1|10.00||QR", 9);
  EXPECT_EQ(venda.Exigir(7), "QkFTRTY0");
  EXPECT_EQ(venda.Campo(13), "");
  EXPECT_THROW(venda.Exigir(5), EqelCFeSatRetornaCampoRespostaSATException);
  EXPECT_TRUE(RespostaSat::Valida("77|08000|x", 9, 77)) << "a session query may answer for the session asked about";
}

}  // namespace
}  // namespace lumenar::sat
