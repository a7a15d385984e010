// The coupon of a sale in the SAT window, against the test database and the
// test device library: the build's field rules read back by XPath, the
// device's answers and what each writes, the refusals, a send left without an
// answer or stopped by another terminal's lock (never a second sale), and the
// marks of the cash desk and the documents desk.
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "platform/db/database.h"
#include "platform/db/lock_retry.h"
#include "platform/db/statement.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/forms/clipboard.h"
#include "platform/forms/scripted_dialogs.h"
#include "sat/model/exceptions.h"
#include "tests/sat/cfe_layout_check.h"
#include "tests/sat/coupon_fixture.h"
#include "tests/sat/sat_test.h"
#include "tests/support/test_waits.h"

namespace lumenar::sat::test {
namespace {

using forms::DialogKind;

// The coupon XML is the memo's text while it holds a build.
TEST_F(CupomSat, BuildFollowsTheFieldRulesOfHeaderItemsTaxesPaymentAndTotals) {
  // Order 100: a returned line, CST 00 / 60 (CSOSN row 102) / 10 / 00 with
  // ICMSSAT 18, 8, 7 and 9 (no rate of its own: its invoice rate, 7), PIS
  // rows 01, 08, 07 and 06.
  exec("update produtos set icmsnf = 7 where codigo = 4");
  venda(100, 1,
        {{1, "2", "10.00"}, {1, "1", "10.00", "D"}, {2, "3", "0.335"}, {3, "1", "4.00"}, {4, "1", "5.00"}},
        {"15.00", "15.00"});
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    dialogs.expectInput("100", "Pedido");
    dialogs.expectInput("123.456.789-09", "CPF/CNPJ");
    dialogs.expectMessage("Produto 3 com ST 10 nao permitido pro SAT");
    w.btnGerarViaDataSet.userClick();
    const std::string xml = w.mmoRetornoSat.text();
    EXPECT_EQ(w.caption(), "Módulo S@T - Mercado Bom Preço");
    const std::pair<const char*, const char*> esperados[] = {
        {"/CFe/infCFe/@versaoDadosEnt", "0.07"},
        {"//ide/CNPJ", "16716114000172"},   // the settings' software house
        {"//ide/signAC", "ASSINATURA-UM"},  // terminal "01-Caixa", not "11-Caixa"
        {"//ide/numeroCaixa", "007"},
        {"//emit/CNPJ", "08723218000186"},
        {"//emit/IE", "149626224113"},
        {"//emit/indRatISSQN", "N"},
        {"//dest/CPF", "12345678909"},
        {"count(//dest/CNPJ)", "0"},
        {"//dest/xNome", "Jose da Silva"},
        {"//entrega/xLgr", "R das Flores"},
        {"//entrega/xMun", "Sao Paulo"},
        {"count(//det)", "4"},  // the returned line left out
        {"(//det)[1]/@nItem", "1"},
        {"(//det)[1]/prod/cProd", "1"},
        {"(//det)[1]/prod/xProd", "Acucar"},
        {"(//det)[1]/prod/qCom", "2.0000"},
        {"(//det)[1]/prod/vUnCom", "10.00"},
        {"(//det)[1]/prod/CFOP", "5102"},
        {"(//det)[1]/prod/NCM", "17019900"},
        {"(//det)[1]/prod/indRegra", "A"},
        {"(//det)[1]/imposto/vItem12741", "6.00"},
        {"(//det)[1]/imposto/ICMS/ICMS00/CST", "00"},
        {"(//det)[1]/imposto/ICMS/ICMS00/pICMS", "18.00"},
        {"(//det)[1]/imposto/PIS/PISAliq/CST", "01"},
        {"(//det)[1]/imposto/PIS/PISAliq/vBC", "20.00"},
        {"(//det)[1]/imposto/PIS/PISAliq/pPIS", "0.0165"},
        {"(//det)[1]/imposto/COFINS/COFINSAliq/pCOFINS", "0.0760"},
        {"(//det)[2]/prod/vUnCom", "0.34"},  // 0,335 to the even cent
        {"(//det)[2]/prod/CFOP", "5405"},    // CST 60 is in the condition's list
        {"(//det)[2]/imposto/vItem12741", "0.10"},
        // A normal-regime coupon: the product's CSOSN row stays out.
        {"(//det)[2]/imposto/ICMS/ICMS40/CST", "60"},
        {"count(//ICMSSN102)", "0"},
        {"(//det)[2]/imposto/PIS/PISNT/CST", "08"},
        {"(//det)[3]/imposto/ICMS/ICMS40/CST", "60"},      // CST 10 goes as 60
        {"(//det)[3]/imposto/PIS/PISNT/CST", "07"},
        {"(//det)[4]/imposto/ICMS/ICMS00/pICMS", "7.00"},  // ICMSSAT 9
        {"(//det)[4]/imposto/PIS/PISNT/CST", "06"},
        {"//pgto/MP/cMP", "01"},
        {"//pgto/MP/vMP", "30.00"},
        // Items 20,00 + 1,02 + 4,00 + 5,00 over titles of 30,00.
        {"//total/DescAcrEntr/vDescSubtot", "0.02"},
        {"count(//total/DescAcrEntr/vAcresSubtot)", "0"},
        {"//total/vCFeLei12741", "6.10"},
        {"//infAdic/infCpl", "P100 Entrega amanha A vista"},
    };
    for (const auto& [caminho, valor] : esperados) EXPECT_EQ(xpath(xml, caminho), valor) << caminho;
    EXPECT_EQ(satState.vpedidosat, "100");
    EXPECT_EQ(satState.vclientesdiferentes, "n");
  }));
}

TEST_F(CupomSat, ConsumerSellerPaymentAndTotalsCases) {
  struct Caso {
    const char* nome;
    std::vector<Linha> linhas;
    std::vector<const char*> titulos;
    std::int64_t vendedor;
    std::vector<std::string> documentos;  // each answer to "CPF/CNPJ", the last accepted
    std::string formapagto;
    std::vector<std::string> mensagens;
    std::vector<std::pair<std::string, std::string>> esperados;
  };
  const std::string invalido = "CPF/CNPJ Inválido";
  const std::string semForma =
      "Não foi definido a forma de pagamento nessa cond. pagto. Será definido nesse Cupom como 01-Dinheiro";
  const Caso casos[] = {
      {"sem consumidor", {{1, "1", "10.00"}}, {"10.00"}, 7, {""}, "01-Dinheiro", {},
       {{"count(//dest/CPF)", "0"}, {"count(//dest/CNPJ)", "0"}}},
      {"dígito errado, perguntado de novo", {{1, "1", "10.00"}}, {"10.00"}, 7, {"123.456.789-00", "123.456.789-09"},
       "01-Dinheiro", {invalido}, {{"//dest/CPF", "12345678909"}}},
      {"CNPJ", {{1, "1", "10.00"}}, {"10.00"}, 7, {"08.723.218/0001-86"}, "01-Dinheiro", {},
       {{"//dest/CNPJ", "08723218000186"}, {"count(//dest/CPF)", "0"}}},
      {"vendedor 1234", {{1, "1", "10.00"}}, {"10.00"}, 1234, {""}, "01-Dinheiro", {},
       {{"//ide/numeroCaixa", "001"}}},
      {"cartão no 4-5", {{1, "1", "10.00"}}, {"10.00"}, 7, {""}, "Ca-03 Cartão", {}, {{"//pgto/MP/cMP", "03"}}},
      {"forma fora da lista", {{1, "1", "10.00"}}, {"10.00"}, 7, {""}, "Cheque", {semForma},
       {{"//pgto/MP/cMP", "01"}}},
      {"100,00 sobre 110,00", {{1, "1", "110.00"}}, {"60.00", "40.00"}, 7, {""}, "01-Dinheiro", {},
       {{"//total/DescAcrEntr/vDescSubtot", "10.00"}, {"count(//total/DescAcrEntr/vAcresSubtot)", "0"}}},
      {"110,00 sobre 100,00", {{1, "1", "100.00"}}, {"110.00"}, 7, {""}, "01-Dinheiro", {},
       {{"//total/DescAcrEntr/vAcresSubtot", "10.00"}, {"count(//total/DescAcrEntr/vDescSubtot)", "0"}}},
      {"três a 0,335", {{1, "3", "0.335"}}, {"1.00"}, 7, {""}, "01-Dinheiro", {},
       {{"//det/prod/vUnCom", "0.34"}, {"//total/DescAcrEntr/vDescSubtot", "0.02"}, {"//pgto/MP/vMP", "1.00"}}},
      // 0,755 x 4,99 = 3,76745: rule "A" rounds the item to 3,77, the titles' total.
      {"0,755 a 4,99", {{1, "0.755", "4.99"}}, {"3.77"}, 7, {""}, "01-Dinheiro", {},
       {{"//det/prod/qCom", "0.7550"},
        {"//det/prod/vUnCom", "4.99"},
        {"//det/prod/indRegra", "A"},
        {"count(//total/DescAcrEntr)", "0"},
        {"//pgto/MP/vMP", "3.77"}}},
      // 3 x 1,10 at 30% and 2 x 0,55 at 10%: the law's total is its items'.
      {"tributos aproximados", {{1, "3", "1.10"}, {2, "2", "0.55"}}, {"4.40"}, 7, {""}, "01-Dinheiro", {},
       {{"(//det)[1]/imposto/vItem12741", "0.99"},
        {"(//det)[2]/imposto/vItem12741", "0.11"},
        {"//total/vCFeLei12741", "1.10"},
        {"count(//total/DescAcrEntr)", "0"}}},
  };
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    std::int64_t pedido = 200;
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      ++pedido;
      exec("update condpagto set formapagto = :f where codigo = 1", {{"f", c.formapagto}});
      venda(pedido, 1, c.linhas, c.titulos, 1, c.vendedor);
      dialogs.expectInput(std::to_string(pedido), "Pedido");
      for (std::size_t i = 0; i < c.documentos.size(); ++i) {
        dialogs.expectInput(c.documentos[i], "CPF/CNPJ");
        if (i + 1 < c.documentos.size()) dialogs.expectMessage(invalido);
      }
      for (const std::string& m : c.mensagens) {
        if (m != invalido) dialogs.expectMessage(m);
      }
      w.btnGerarViaDataSet.userClick();
      dialogs.verifyAllConsumed();
      const std::string xml = w.mmoRetornoSat.text();
      for (const auto& [caminho, valor] : c.esperados) EXPECT_EQ(xpath(xml, caminho), valor) << caminho;
    }
  }));
}


// A taxed item without a SAT rate of its own, a client without a whole
// address and each layout version the company names: every coupon fits the
// layout's table.
TEST_F(CupomSat, EachCaseFitsTheLayoutsFieldTable) {
  exec("update produtos set icmsnf = 18, cest = '17.046.00' where codigo = 4");
  exec(
      "insert into clientes (codigo, nome, cpf, logra, endereco, numero, bairro, cidade, estado) values "
      "(3, 'Ana Sem Bairro', '', 'R', 'Um', '5', '', 'Campinas', 'SP')");
  struct Caso {
    const char* nome;
    const char* versao;  // EMPRESA.VERSAOLCAD
    std::int64_t cliente;
    std::vector<std::pair<std::string, std::string>> esperados;
  } casos[] = {
      {"sem aliquota SAT, tributado",
       "0.07",
       1,
       {{"(//det)[1]/imposto/ICMS/ICMS00/pICMS", "18.00"}, {"/CFe/infCFe/@versaoDadosEnt", "0.07"}}},
      {"endereco inteiro", "0.07", 1, {{"//entrega/xLgr", "R das Flores"}, {"//entrega/UF", "SP"}}},
      {"cliente sem endereco", "0.07", 2, {{"count(//entrega)", "0"}, {"//dest/xNome", "Maria Souza"}}},
      {"endereco sem bairro", "0.07", 3, {{"count(//entrega)", "0"}}},
      {"leiaute 0.08", "0.08", 1, {{"/CFe/infCFe/@versaoDadosEnt", "0.08"}, {"(//det)[1]/prod/CEST", "1704600"}}},
      {"leiaute 0.06", "0.06", 1, {{"/CFe/infCFe/@versaoDadosEnt", "0.06"}, {"count(//CEST)", "0"}}},
      {"sem versao", "", 1, {{"/CFe/infCFe/@versaoDadosEnt", "0.06"}}},
  };
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    std::int64_t pedido = 400;
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      exec("update empresa set versaolcad = :v where codigo = 1", {{"v", std::string(c.versao)}});
      venda(++pedido, 1, {{4, "1", "5.00"}}, {"5.00"}, c.cliente);
      const std::string xml = gerar(w, std::to_string(pedido));
      EXPECT_EQ(conferirLeiaute(xml), std::vector<std::string>{}) << xml;
      for (const auto& [caminho, valor] : c.esperados) EXPECT_EQ(xpath(xml, caminho), valor) << caminho;
    }
    // A version no layout has stops the build before the consumer is asked.
    exec("update empresa set versaolcad = '0.09' where codigo = 1");
    venda(++pedido, 1, {{4, "1", "5.00"}}, {"5.00"});
    dialogs.expectInput(std::to_string(pedido), "Pedido");
    dialogs.expectMessage(
        "A versão SAT 0.09 da empresa 1 não é um leiaute do cupom (0.06, 0.07 ou 0.08): corrija no "
        "cadastro da empresa.");
    w.mmoRetornoSat.setText("antes");
    w.btnGerarViaDataSet.userClick();
    EXPECT_EQ(w.mmoRetornoSat.text(), "antes");
  }));
}

TEST_F(CupomSat, BuildRefusalsTellWhyAndBuildNothing) {
  venda(300, 1, {{1, "1", "10.00"}}, {"10.00"});
  venda(301, 1, {{1, "1", "10.00"}}, {"10.00"});
  exec("update contarec set cupom = 55 where pedido = 301");
  venda(302, 1, {{1, "1", "10.00"}}, {"5.00"}, 1);
  venda(302, 1, {}, {"5.00"}, 2);
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    w.mmoRetornoSat.setText("antes");
    // Typed text is a number or nothing is read.
    dialogs.expectInput("1 or 1=1", "Pedido");
    dialogs.expectMessage("'1 or 1=1' não é um número de pedido válido");
    w.btnGerarViaDataSet.userClick();
    dialogs.expectInput("0", "Pedido");
    dialogs.expectMessage("'0' não é um número de pedido válido");
    w.btnGerarViaDataSet.userClick();
    dialogs.expectInputCancel("Pedido");
    w.btnGerarViaDataSet.userClick();
    dialogs.expectInput("999", "Pedido");
    dialogs.expectMessage("Informe o Pedido correto");
    w.btnGerarViaDataSet.userClick();
    dialogs.expectInput("301", "Pedido");
    dialogs.expectMessage("Pedido 301 já foi feito cupom");
    w.btnGerarViaDataSet.userClick();
    dialogs.expectInput("300", "Pedido");
    dialogs.expectInputCancel("CPF/CNPJ");
    w.btnGerarViaDataSet.userClick();
    EXPECT_EQ(w.mmoRetornoSat.text(), "antes");
    EXPECT_FALSE(satState.montagem);

    // Without a software house in the settings the build stops.
    w.satComponente->CnpjSoftwareHouse.clear();
    dialogs.expectInput("300", "Pedido");
    dialogs.expectMessage("Informe o CNPJ da software house nas configurações do SAT.");
    w.btnGerarViaDataSet.userClick();
    w.satComponente->CnpjSoftwareHouse = "16716114000172";

    // Two clients: built, and the send refuses.
    gerar(w, "302");
    EXPECT_EQ(satState.vclientesdiferentes, "s");
    dialogs.expectMessage("Foi selecionado pedido de clientes diferentes. SAT nao será impresso");
    w.btnEnviarDadosVenda.userClick();
    EXPECT_EQ(vendasRecebidas(), 0);
  }));
}

// The answer of the sale's session, built by the test: an authorised coupon
// whose key is chave, carried in field 7 as a coupon of chaveCupom.
std::string respostaForcada(const std::string& chave, const std::string& chaveCupom) {
  const std::string cupom = "<CFe><infCFe Id=\"CFe" + chaveCupom + "\" versao=\"0.07\"><ide><nCFe>000123</nCFe></ide>"
                            "</infCFe></CFe>";
  return "{s}|06000|0000|Emitido com sucesso|||" + GetVelqUtils().EncodeBase64(cupom) + "|20241205120000|CFe" + chave +
         "|10.00||QR";
}

TEST_F(CupomSat, OnlyAnAuthorisationOfTheSessionSentWritesTheCouponOnThisOrdersRows) {
  venda(300, 1, {{1, "1", "10.00"}, {2, "1", "1.00"}}, {"6.00", "5.00"});
  venda(301, 1, {{1, "1", "10.00"}}, {"10.00"});
  venda(300, 2, {{1, "1", "10.00"}}, {"10.00"});
  const std::string boa = "35260311111111111111590000012300004512345672";
  std::string ruim = boa;
  ruim.back() = '3';
  struct Caso {
    const char* nome;
    std::string forcar;  // "" : the device's own answer
    std::string campo7;
    std::string mensagem;  // "" : written
  };
  const std::string invalida = "Resposta do SAT inválida: nenhum pedido foi gravado.";
  const Caso casos[] = {
      {"outra sessão", "{o}|06000|0000|Emitido com sucesso|||x|20241205120000|CFe" + boa + "|10.00||QR", "", invalida},
      {"06001", "{s}|06001|0000|Código de ativação inválido||||", "",
       "O SAT não autorizou o cupom: 06001 - Código de ativação inválido"},
      {"menos de nove campos", "{s}|06000|0000|Emitido com sucesso|||", "", invalida},
      {"dígito errado", respostaForcada(ruim, ruim), "", invalida},
      {"campo 7 ilegível", "", "lixo", invalida},
      {"campo 7 de outra chave", respostaForcada(boa, "35260311111111111111590000012400004512345679"), "",
       invalida},
      {"cupom número zero", respostaForcada("35260311111111111111590000012300000002345678",
                                            "35260311111111111111590000012300000002345678"),
       "", invalida},
      {"código fora das vendas", "{s}|09001|Erro desconhecido|detalhe", "",
       "O SAT não autorizou o cupom: 09001 - Erro desconhecido"},
      {"autorizado", "", "", ""},
  };
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      exec("delete from satenvios");  // each answer on its own
      conexao.IB_TVKTAB.commitRetaining();
      definir("campo7", c.campo7);
      gerar(w, "300");
      if (!c.forcar.empty()) definir("forcar", c.forcar);
      if (!c.mensagem.empty()) dialogs.expectMessage(c.mensagem);
      w.btnEnviarDadosVenda.userClick();
      dialogs.verifyAllConsumed();
      if (!c.mensagem.empty()) {
        EXPECT_EQ(comCupom("contarec", 300) + comCupom("itenspedido", 300), 0);
        continue;
      }
      const std::int64_t sessao = std::stoll(w.edtSessao.text());
      EXPECT_EQ(comCupom("contarec", 300), 2);
      EXPECT_EQ(comCupom("itenspedido", 300), 2);
      EXPECT_EQ(db::toInt64(value("select max(cupom) from contarec where pedido = 300 and empresa = 1")), sessao);
      EXPECT_EQ(db::toText(value("select max(chavesat) from contarec where pedido = 300 and empresa = 1")),
                w.edtUltimoID.text().substr(3));
      EXPECT_EQ(comCupom("contarec", 301) + comCupom("itenspedido", 301), 0);
      EXPECT_EQ(comCupom("contarec", 300, 2) + comCupom("itenspedido", 300, 2), 0);
      EXPECT_EQ(w.mmoRetornoSat.text().rfind("Cupom " + std::to_string(sessao) + " gravado no pedido 300.", 0), 0u);
      EXPECT_FALSE(satState.montagem);
    }
  }));
}

// An order's coupon the window did not build last (pasted back into the
// memo, or left by a build another build replaced or that failed) would be
// issued and recorded on no order, its sale free for a second coupon: it
// is not sent.
TEST_F(CupomSat, AnOrdersCouponThatIsNotTheWindowsBuildIsNotSent) {
  venda(300, 1, {{1, "1", "10.00"}}, {"10.00"});
  venda(301, 1, {{1, "2", "10.00"}}, {"20.00"});
  const std::string recusa =
      "Este cupom é do pedido 300, mas não é o que esta tela gerou: gere o cupom do pedido (\"2 - Gerar Cupom S@T\") "
      "e envie-o. Nada foi enviado ao SAT.";
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    const std::string de300 = gerar(w, "300");
    gerar(w, "301");
    ASSERT_TRUE(w.mmoRetornoSat.userSetText(de300));
    dialogs.expectMessage(recusa);
    w.btnEnviarDadosVenda.userClick();
    dialogs.expectInput("999", "Pedido").expectMessage("Informe o Pedido correto");
    w.btnGerarViaDataSet.userClick();
    ASSERT_TRUE(w.mmoRetornoSat.userSetText(de300));
    dialogs.expectMessage(recusa);
    w.btnEnviarDadosVenda.userClick();
  }));
  EXPECT_EQ(vendasRecebidas(), 0);
  EXPECT_EQ(enviosRegistrados(), 0);
  EXPECT_EQ(comCupom("contarec", 300) + comCupom("contarec", 301), 0);
}

TEST_F(CupomSat, ACouponNotBuiltFromAnOrderIsRecordedNowhere) {
  venda(300, 1, {{1, "1", "10.00"}}, {"10.00"});
  const fs::path arquivo = programDir() / "Exemplos" / "venda.txt";
  fs::create_directories(arquivo.parent_path());
  std::ofstream(arquivo) << tx2({cmd("INCLUIR"), {"versaoDadosEnt_A03", "0.06"}, {"CNPJ_B11", "16716114000172"},
                                 {"signAC_B12", "ASSINATURA"}, {"numeroCaixa_B14", "001"},
                                 {"CNPJ_C02", "08723218000186"}, {"IE_C12", "149626224113"},
                                 {"indRatISSQN_C16", "N"}, {"cMP_WA03", "01"}, {"vMP_WA04", "10.00"},
                                 cmd("INCLUIRITEM"), {"nItem_H02", "1"}, {"cProd_I02", "1"}, {"xProd_I04", "Acucar"},
                                 {"CFOP_I06", "5102"}, {"uCom_I07", "UN"}, {"qCom_I08", "1.0000"},
                                 {"vUnCom_I09", "10.00"}, {"indRegra_I11", "A"}, {"Orig_N06", "0"},
                                 {"CSOSN_N10", "102"}, cmd("SALVARITEM"), cmd("SALVAR")});
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    gerar(w, "300");
    dialogs.expectOpenFile(arquivo.string());
    w.btnConverteTx2ParaXml.userClick();
    ASSERT_NE(w.mmoRetornoSat.text().find("<CFe>"), std::string::npos);
    dialogs.expectMessage(std::nullopt);
    w.btnEnviarDadosVenda.userClick();
    const std::int64_t sessao = std::stoll(w.edtSessao.text());
    EXPECT_EQ(dialogs.shown().back().text, "O cupom " + std::to_string(sessao) +
                                               " foi emitido, mas não foi gerado a partir de um pedido: nenhum "
                                               "pedido foi gravado.");
    EXPECT_EQ(comCupom("contarec", 300) + comCupom("itenspedido", 300), 0);
    // "Copiar conteúdo" hands the memo to the clipboard.
    w.btnCopiarClipboard.userClick();
    EXPECT_EQ(forms::clipboardText(), w.mmoRetornoSat.text());
  }));
}

TEST_F(CupomSat, ASaleLeftWithoutAnAnswerIsAskedForNotSentAgain) {
  venda(300, 1, {{1, "1", "10.00"}}, {"10.00"});
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    gerar(w, "300");
    // The device holds the sale until the window has given up on it.
    w.satComponente->TimeOutSAT = 1;
    definir("reter", "1");
    dialogs.expectError(std::nullopt);
    w.btnEnviarDadosVenda.userClick();
    const std::int64_t primeira = std::stoll(w.edtSessao.text());
    EXPECT_EQ(comCupom("contarec", 300), 0);
    ASSERT_EQ(enviosRegistrados(), 1) << "the send is recorded, one row per title";
    // The device finishes the sale after the window gave up; the component
    // takes calls again once it has dealt with the late answer.
    definir("reter", "0");
    ASSERT_TRUE(lumenar::test::waitUntil([&] {
      try {
        w.satComponente->ConsultarSAT(999);
        return true;
      } catch (const EqelCFeSatTempoEsgotadoException&) {
        return false;
      }
    }));
    w.btnEnviarDadosVenda.userClick();
    EXPECT_EQ(vendasRecebidas(), 1);
    EXPECT_NE(chamadas().find("ConsultarNumeroSessao|"), std::string::npos);
    EXPECT_EQ(db::toInt64(value("select max(cupom) from contarec where pedido = 300")), primeira);
    EXPECT_EQ(comCupom("itenspedido", 300), 1);
    EXPECT_EQ(enviosRegistrados(), 0);
  }));
}

TEST_F(CupomSat, AnAuthorisedCouponALockStoppedIsRecordedOnTheNextSendWithoutASecondSale) {
  venda(300, 1, {{1, "1", "10.00"}}, {"10.00"});
  // A line of the sale another terminal holds while the coupon is written
  // (its titles were free when the send was recorded).
  const std::int64_t linha = db::toInt64(value("select min(codigo) from itenspedido where pedido = 300"));
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    gerar(w, "300");
    {
      db::Database outro{"outro"};
      outro.setDatabaseName(file.path());
      outro.open();
      db::execute(outro.defaultTransaction(), "update itenspedido set qtde = qtde where codigo = :c",
                  {{"c", linha}});
      dialogs.expectMessage(std::nullopt);
      w.btnEnviarDadosVenda.userClick();
      outro.defaultTransaction().rollback();
    }
    const std::int64_t sessao = std::stoll(w.edtSessao.text());
    const std::string chave = w.edtUltimoID.text().substr(3);
    EXPECT_EQ(dialogs.shown().back().text, "O cupom " + std::to_string(sessao) + " (chave " + chave +
                                               ") foi autorizado, mas não foi gravado no pedido 300: " + db::kRowInUse +
                                               ". Envie o pedido de novo para gravá-lo.");
    EXPECT_EQ(comCupom("contarec", 300) + comCupom("itenspedido", 300), 0);
    // A new build of the same order records the coupon already issued.
    gerar(w, "300");
    w.btnEnviarDadosVenda.userClick();
    EXPECT_EQ(vendasRecebidas(), 1);
    EXPECT_EQ(db::toInt64(value("select max(cupom) from contarec where pedido = 300")), sessao);
    EXPECT_EQ(db::toText(value("select max(chavesat) from contarec where pedido = 300")), chave);
  }));
}

TEST_F(CupomSat, TheMarksOfThisTerminalMakeTheCouponWhenADeskShowsOne) {
  // Terminal 1 marked order 400's titles and lines, terminal 2 order 401's.
  venda(400, 1, {{1, "1", "10.00"}}, {"10.00"}, 1, 7, 1);
  venda(401, 1, {{2, "1", "3.00"}}, {"3.00"}, 1, 7, 2);
  struct Caso {
    const char* nome;
    bool caixa;
  };
  for (const Caso c : {Caso{"caixa", true}, Caso{"documentos", false}}) {
    SCOPED_TRACE(c.nome);
    if (c.caixa) {
      session.finance.caixaVisible = [] { return true; };
      session.finance.caixaReceivable = [] {
        core::Session::FinanceWindows::CashDeskReceivable r;
        r.selecionai = 1;
        return std::optional(r);
      };
    } else {
      session.finance.caixaVisible = nullptr;
      session.windows.docVisible = [] { return true; };
      session.windows.docCurrentMark = [] { return std::int64_t{1}; };
    }
    exec("update contarec set cupom = null, chavesat = null");
    exec("update itenspedido set cupom = null, selecionai = 1 where pedido = 400");
    exec("update contarec set selecionai = 1 where pedido = 400");
    ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
      dialogs.expectInput("", "CPF/CNPJ");
      w.btnGerarViaDataSet.userClick();
      EXPECT_EQ(xpath(w.mmoRetornoSat.text(), "//det/prod/cProd"), "1");
      EXPECT_EQ(xpath(w.mmoRetornoSat.text(), "//infAdic/infCpl"), "P400 Entrega amanha A vista");
      w.btnEnviarDadosVenda.userClick();
      EXPECT_EQ(comCupom("contarec", 400), 1);
      EXPECT_EQ(comCupom("itenspedido", 400), 1);
      EXPECT_EQ(comCupom("contarec", 401) + comCupom("itenspedido", 401), 0);
    }));
  }
  // The user's O057 clears the marks with the coupon.
  exec("update vendedor set o057 = 'S' where cod = 1");
  entrar(1);
  exec("update contarec set cupom = null, chavesat = null");
  exec("update itenspedido set cupom = null");
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    dialogs.expectInput("", "CPF/CNPJ");
    w.btnGerarViaDataSet.userClick();
    w.btnEnviarDadosVenda.userClick();
  }));
  EXPECT_EQ(comCupom("contarec", 400), 1);
  EXPECT_EQ(db::toInt64(value("select count(*) from contarec where pedido = 400 and selecionai is not null")), 0);
  EXPECT_EQ(db::toInt64(value("select count(*) from itenspedido where pedido = 400 and selecionai is not null")), 0);
  EXPECT_EQ(db::toInt64(value("select count(*) from contarec where pedido = 401 and selecionai = 2")), 1);
}


// What the device did with a sale it had when the program stopped waiting.
enum class Tarde { Autorizou, Recusou, NaoRecebeu };
struct CasoReinicio {
  const char* nome;
  Tarde tarde;
  std::int64_t vendas;   // EnviarDadosVenda the device got in all
  const char* mensagem;  // the second send's box; nullptr: none
};
void PrintTo(const CasoReinicio& c, std::ostream* os) { *os << c.nome; }
class CupomReiniciado : public CupomSat, public ::testing::WithParamInterface<CasoReinicio> {};

// Order 510 goes to the device, which keeps its answer past TimeOutSAT; the
// program stops (its memory of the send gone) before the device answers.
// The send is recorded in the database, so after the restart "2 - Gerar" and
// "4 - Enviar" ask the device for that session first and write what it did:
// the coupon it issued, or its refusal; only a sale the device never took
// goes again. Never two coupons of one sale.
TEST_P(CupomReiniciado, ASendTimedOutBeforeARestartIsAskedOfTheDeviceNotSentAgain) {
  const CasoReinicio& c = GetParam();
  venda(510, 1, {{1, "1", "10.00"}}, {"6.00", "4.00"});
  int primeira = 0;
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    gerar(w, "510");
    w.satComponente->TimeOutSAT = 1;
    definir("reter", "1");
    if (c.tarde == Tarde::Recusou) definir("forcar", "{s}|06001|0000|Código de ativação inválido||||");
    dialogs.expectError(std::nullopt);
    w.btnEnviarDadosVenda.userClick();
    primeira = std::stoi(w.edtSessao.text());
  }));
  EXPECT_EQ(enviosRegistrados(), 2) << "both titles held by the send";
  EXPECT_EQ(comCupom("contarec", 510), 0);
  // The device finishes the sale with nobody waiting; the program starts again.
  definir("reter", "0");
  ASSERT_TRUE(lumenar::test::waitUntil([&] { return vendasRespondidas() == 1; }));
  if (c.tarde == Tarde::NaoRecebeu) definir("esquecer", "");
  satState = SatState{};
  conexao.TVKTAB.close();
  conexao.TVKTAB.open();
  login->config.open();

  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    gerar(w, "510");
    if (c.mensagem) dialogs.expectMessage(c.mensagem);
    w.btnEnviarDadosVenda.userClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(vendasRecebidas(), c.vendas);
    EXPECT_EQ(enviosRegistrados(), 0) << "the device's answer is written";
    if (c.tarde != Tarde::Autorizou) EXPECT_NE(chamadas().find("ConsultarNumeroSessao|"), std::string::npos);
    const std::int64_t esperado =
        c.tarde == Tarde::Autorizou ? primeira : c.tarde == Tarde::NaoRecebeu ? std::stoi(w.edtSessao.text()) : 0;
    EXPECT_EQ(comCupom("contarec", 510), esperado == 0 ? 0 : 2);
    EXPECT_EQ(comCupom("itenspedido", 510), esperado == 0 ? 0 : 1);
    if (esperado != 0)
      EXPECT_EQ(db::toInt64(value("select max(cupom) from contarec where pedido = 510")), esperado);
  }));
}
INSTANTIATE_TEST_SUITE_P(
    Reinicio, CupomReiniciado,
    ::testing::Values(CasoReinicio{"authorised", Tarde::Autorizou, 1, nullptr},
                      CasoReinicio{"refused", Tarde::Recusou, 1,
                                   "O SAT não autorizou o cupom: 06001 - Código de ativação inválido"},
                      CasoReinicio{"neverTaken", Tarde::NaoRecebeu, 2, nullptr}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace lumenar::sat::test
