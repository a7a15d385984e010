// The SAT window's road through UniSAT's folders, against the test database
// and a fake UniSAT of the test: it takes every request file (each must
// parse whole), has the coupon issued by the simulated device library and files
// the authorised coupon or cancellation in this month's answer folder. The
// extract goes to a PDF printer and its QR code is read back by zbar.
#include <dlfcn.h>

#include <algorithm>
#include <fstream>

#include "platform/base/file_write.h"
#include "platform/forms/scripted_dialogs.h"
#include "sat/window/unisat_files.h"
#include "tests/sat/coupon_fixture.h"
#include "tests/sat/pdf_page.h"

namespace lumenar::sat::test {
namespace {

constexpr const char* kCnpjLoja = "08723218000186";

void trocar(std::string& texto, const std::string& de, const std::string& para) {
  const std::size_t p = texto.find(de);
  ASSERT_NE(p, std::string::npos) << de;
  texto.replace(p, de.size(), para);
}

std::string seis(std::int64_t n) {
  std::string t = std::to_string(n);
  return std::string(6 - std::min<std::size_t>(6, t.size()), '0') + t;
}

// A CF-e key of the issuer and coupon number, its check digit by modulo 11.
std::string chaveCFe(const std::string& cnpj, std::int64_t numero) {
  std::string chave = "352603" + cnpj + "59000001230" + seis(numero) + "123456";
  int soma = 0, peso = 2;
  for (int i = 42; i >= 0; --i) {
    soma += (chave[static_cast<std::size_t>(i)] - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return chave + static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

class UniSat : public CupomSat {
 protected:
  struct Pedido {
    std::string nome, xml;
  };

  void SetUp() override {
    CupomSat::SetUp();
    fs::remove_all(mapPath("c:\\Sat"));
    pdf = lumenar::test::scratchDir() / "sat-unisat-extrato.pdf";
    fs::remove(pdf);
    Settings::instance().set("sat_printer", pdf.string());
  }

  // UniSAT takes every file of the request folder.
  std::vector<Pedido> uniSatToma() {
    std::vector<Pedido> pedidos;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pastaEnvioUniSat(), ec)) {
      const std::string texto = readFile(e.path().string());
      EXPECT_FALSE(xpath(texto, "name(/*)").empty()) << e.path() << " must parse whole";
      pedidos.push_back({e.path().filename().string(), texto});
      fs::remove(e.path());
    }
    std::sort(pedidos.begin(), pedidos.end(), [](const Pedido& a, const Pedido& b) { return a.nome < b.nome; });
    return pedidos;
  }

  // The device issues the sale; UniSAT files its authorised coupon.
  fs::path uniSatAutoriza(const std::string& venda, std::int64_t numero, const std::string& cnpj = kCnpjLoja,
                          const std::string& total = "") {
    using Enviar = const char* (*)(int, const char*, const char*);
    const auto enviar = reinterpret_cast<Enviar>(::dlsym(biblioteca, "EnviarDadosVenda"));
    const std::string resposta = enviar(static_cast<int>(numero), kCodigoAtual, venda.c_str());
    EXPECT_NE(resposta.find("|06000|"), std::string::npos) << resposta;
    const std::string chave = chaveCFe(cnpj, numero);
    std::string xml = readFile(std::string(EXTRATO_DATA) + "/venda.xml");
    trocar(xml, kChave, chave);
    trocar(xml, "<nCFe>000045</nCFe>", "<nCFe>" + seis(numero) + "</nCFe>");
    trocar(xml, "<emit><CNPJ>11111111111111</CNPJ>", "<emit><CNPJ>" + cnpj + "</CNPJ>");
    trocar(xml, "<vCFe>1234.56</vCFe>", "<vCFe>" + (total.empty() ? xpath(venda, "//pgto/MP/vMP") : total) + "</vCFe>");
    // The sale's own additional information, which names its order.
    trocar(xml, "<infCpl>Obrigado pela preferência|Volte sempre</infCpl>",
           "<infCpl>" + xpath(venda, "//infAdic/infCpl") + "</infCpl>");
    return arquivar("AD" + chave + ".xml", xml);
  }

  // UniSAT files the authorised cancellation of a request.
  fs::path uniSatCancela(const std::string& pedido, std::int64_t numero) {
    const std::string chCanc = xpath(pedido, "/CFeCanc/infCFe/@chCanc");
    EXPECT_EQ(chCanc.size(), 47u);
    std::string xml = readFile(std::string(EXTRATO_DATA) + "/cancelamento.xml");
    trocar(xml, "chCanc=\"CFe35260311111111111111590000012300004512345672\"", "chCanc=\"" + chCanc + "\"");
    const std::string chave = chaveCFe(kCnpjLoja, numero);
    trocar(xml, "CFe35260311111111111111590000012300004665432105", "CFe" + chave);
    trocar(xml, "<emit><CNPJ>11111111111111</CNPJ>", "<emit><CNPJ>" + std::string(kCnpjLoja) + "</CNPJ>");
    return arquivar("ADC" + chave + ".xml", xml);
  }

  static fs::path arquivar(const std::string& nome, const std::string& xml) {
    fs::create_directories(pastaAutorizadosDoMes());
    const fs::path arquivo = pastaAutorizadosDoMes() / nome;
    writeFileAtomically(arquivo, xml);
    return arquivo;
  }

  std::string cupomDe(std::int64_t pedido, const char* tabela = "contarec") {
    return db::toText(value(std::string("select list(coalesce(cupom, 0), ',') from (select cupom from ") + tabela +
                                " where pedido = :p order by codigo)",
                            {{"p", pedido}}));
  }
  std::string chavesDe(std::int64_t pedido) {
    return db::toText(value("select list(coalesce(chavesat, '-'), ',') from (select chavesat from contarec where "
                            "pedido = :p order by codigo)",
                            {{"p", pedido}}));
  }
  bool qrDaChave(const std::string& chave) {
    for (const auto& s : report::test::readSymbols(paginaPdf(pdf)))
      if (s.type == "QR-Code" && s.data.starts_with(chave)) return true;
    return false;
  }

  fs::path pdf;
};

TEST_F(UniSat, ACouponGoesToUniSatAndItsAuthorisedFileIsPrintedAndRecordedOnItsOrderOnly) {
  venda(321, 1, {{1, "2", "10.00"}}, {"12.00", "8.00"}, 1, 7, 1);
  venda(320, 1, {{1, "1", "10.00"}}, {"10.00"});
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    dialogs.expectMessage("Gere o cupom do pedido antes de enviar ao UniSAT.");
    w.Button1.userClick();
    EXPECT_FALSE(fs::exists(pastaEnvioUniSat()));

    const std::string cupom = gerar(w, "321");
    w.Button1.userClick();
    w.Button1.userClick();  // a second send replaces the file
    const std::vector<Pedido> pedidos = uniSatToma();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].nome, "321-Sat.xml");
    EXPECT_EQ(pedidos[0].xml, cupom + "\r\n");
    EXPECT_EQ(cupomDe(321), "0,0") << "nothing is recorded before UniSAT answers";

    const fs::path autorizado = uniSatAutoriza(pedidos[0].xml, 77);
    dialogs.expectOpenFile(autorizado.string());  // the order just built, unasked
    w.Button2.userClick();
    EXPECT_TRUE(w.mmoRetornoSat.text().starts_with("Cupom 77 gravado no pedido 321."));
  }));
  const std::string chave = chaveCFe(kCnpjLoja, 77);
  EXPECT_EQ(cupomDe(321), "77,77");
  EXPECT_EQ(chavesDe(321), chave + "," + chave);
  EXPECT_EQ(cupomDe(321, "itenspedido"), "77");
  EXPECT_EQ(cupomDe(320), "0");
  EXPECT_EQ(db::toInt64(value("select count(*) from contarec where pedido = 321 and selecionai is not null")), 0);
  EXPECT_EQ(db::toInt64(value("select count(*) from itenspedido where pedido = 321 and selecionai is not null")), 0);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_TRUE(qrDaChave(chave)) << "the printed QR code carries the authorised key";
}

// UniSAT issues what it finds in its folder: the order handed to it is held
// as the device's send holds one, until UniSAT's coupon is written on it,
// whatever order was built or typed since; the clerk takes it back only
// while UniSAT has not taken the file.
TEST_F(UniSat, AnOrderHandedToUniSatTakesNoOtherCouponUntilUniSatsIsWrittenOnIt) {
  venda(340, 1, {{1, "2", "10.00"}}, {"20.00"});
  venda(341, 1, {{1, "1", "10.00"}}, {"10.00"});
  const std::string retida =
      "O pedido 340 foi entregue ao UniSAT pelo terminal 01-Caixa e o cupom que ele autorizar ainda não foi "
      "gravado: nesse terminal, grave-o com \"1-1 - Imprimir UniSAT\" (ou, enquanto o UniSAT não o tomou da pasta, "
      "retire-o gerando de novo o cupom do pedido) antes de emitir outro documento fiscal desta venda, selecioná-la "
      "ou excluí-la.";
  const std::string retirar =
      "O pedido 340 está na pasta do UniSAT, que ainda não o tomou. Retirá-lo do UniSAT para gerar o cupom de novo ?";
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    gerar(w, "340");
    w.Button1.userClick();  // "3 - Enviar UniSAT"
    EXPECT_EQ(enviosRegistrados(), 1) << "the order is held for UniSAT";
    // While the file waits in the folder, the clerk may keep it there.
    dialogs.expectInput("340", "Pedido").expectQuestion(retirar, forms::DialogResult::No).expectMessage(retida);
    w.btnGerarViaDataSet.userClick();
    const std::vector<Pedido> pedidos = uniSatToma();
    ASSERT_EQ(pedidos.size(), 1u);
    // UniSAT took it: the device of this terminal issues no coupon of the order.
    dialogs.expectInput("340", "Pedido").expectMessage(retida);
    w.btnGerarViaDataSet.userClick();
    EXPECT_EQ(vendasRecebidas(), 0);
    gerar(w, "341");  // the window's order is now 341
    const fs::path autorizado = uniSatAutoriza(pedidos[0].xml, 91);
    dialogs.expectOpenFile(autorizado.string());
    w.Button2.userClick();
    EXPECT_TRUE(w.mmoRetornoSat.text().starts_with("Cupom 91 gravado no pedido 340."));
  }));
  EXPECT_EQ(cupomDe(340), "91");
  EXPECT_EQ(cupomDe(340, "itenspedido"), "91");
  EXPECT_EQ(cupomDe(341), "0");
  EXPECT_EQ(enviosRegistrados(), 0) << "the write lets the order go";

  // Taken back before UniSAT took it: the file is gone and the order free.
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    gerar(w, "341");
    w.Button1.userClick();
    EXPECT_EQ(enviosRegistrados(), 1);
    dialogs.expectInput("341", "Pedido")
        .expectQuestion(
            "O pedido 341 está na pasta do UniSAT, que ainda não o tomou. Retirá-lo do UniSAT para gerar o cupom de "
            "novo ?",
            forms::DialogResult::Yes)
        .expectInput("", "CPF/CNPJ");
    w.btnGerarViaDataSet.userClick();
    EXPECT_NE(w.mmoRetornoSat.text().find("<infCpl>P341"), std::string::npos) << w.mmoRetornoSat.text();
  }));
  EXPECT_EQ(enviosRegistrados(), 0);
  EXPECT_TRUE(uniSatToma().empty());
}

TEST_F(UniSat, AFileThatIsNoAuthorisedCouponOfThisShopOrOrderWritesNothing) {
  venda(321, 1, {{1, "2", "10.00"}}, {"20.00"});
  venda(320, 1, {{1, "1", "10.00"}}, {"10.00"});
  const std::string boa = chaveCFe(kCnpjLoja, 88);
  std::string xml;
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) { xml = readFile(uniSatAutoriza(gerar(w, "321"), 88).string()); }));
  std::string digitoErrado = boa;
  digitoErrado.back() = digitoErrado.back() == '9' ? '0' : static_cast<char>(digitoErrado.back() + 1);
  struct Caso {
    const char* nome;
    std::string de, para;  // the change to the authorised file
    const char* pedido;    // typed into the order box; nullptr: not asked, "": cancelled
    std::string mensagem;  // nothing printed when the box is not asked
  };
  const Caso casos[] = {
      {"no nCFe", "<nCFe>000088</nCFe>", "", nullptr, "Não é um XML-SAT válido"},
      {"Id of 43 digits", "CFe" + boa, "CFe" + boa.substr(1), nullptr, "Não é um XML-SAT válido"},
      {"wrong check digit", "CFe" + boa, "CFe" + digitoErrado, nullptr, "Não é um XML-SAT válido"},
      {"nCFe unlike the key", "<nCFe>000088</nCFe>", "<nCFe>000089</nCFe>", nullptr, "Não é um XML-SAT válido"},
      {"another company", "<emit><CNPJ>" + std::string(kCnpjLoja), "<emit><CNPJ>11111111000191", nullptr,
       "Este cupom é de outra empresa (CNPJ 11111111000191): nada foi impresso ou gravado."},
      {"key on order 320", "", "", "321", "Este cupom é de outra empresa ou já está gravado no pedido 320."},
      {"order box 1 or 1=1", "", "", "1 or 1=1", "'1 or 1=1' não é um número de pedido válido"},
      {"order box 1", "", "", "1", "O pedido 1 não recebe cupom do UniSAT: informe outro pedido"},
      {"order box cancelled", "", "", "", ""},
  };
  const fs::path arquivo = pastaAutorizadosDoMes() / "teste.xml";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string texto = xml;
    if (!c.de.empty()) trocar(texto, c.de, c.para);
    writeFileAtomically(arquivo, texto);
    const bool outroPedido = std::string(c.nome) == "key on order 320";
    exec("update contarec set cupom = :n, chavesat = :k where pedido = 320",
         {{"n", db::Value(std::int64_t{outroPedido ? 88 : 0})}, {"k", outroPedido ? db::Value(boa) : db::Value()}});
    conexao.IB_TVKTAB.commitRetaining();
    fs::remove(pdf);
    satState.vpedidosat = "0";  // no order built: the box asks
    ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
      dialogs.expectOpenFile(arquivo.string());
      if (c.pedido && *c.pedido) dialogs.expectInput(c.pedido, "Pedido");
      else if (c.pedido) dialogs.expectInputCancel("Pedido");
      if (!c.mensagem.empty()) dialogs.expectMessage(c.mensagem);
      w.Button2.userClick();
    }));
    EXPECT_EQ(fs::exists(pdf), c.pedido != nullptr);
    EXPECT_EQ(cupomDe(321), "0");
    EXPECT_EQ(chavesDe(321), "-");
    EXPECT_EQ(cupomDe(321, "itenspedido"), "0");
  }
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    dialogs.expectOpenFile("").expectMessage("Escolha um xml SAT");
    w.Button2.userClick();
  }));
}

TEST_F(UniSat, OrderOneIsNeverRecordedAndATotalUnlikeTheOrdersIsAskedFirst) {
  venda(1, 1, {{1, "2", "10.00"}}, {"20.00"});
  venda(321, 1, {{1, "2", "10.00"}}, {"20.01"});
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    const fs::path deUm = uniSatAutoriza(gerar(w, "1"), 44, kCnpjLoja, "20.00");
    // Built on order 1, or order 1 typed: refused either way.
    dialogs.expectOpenFile(deUm.string()).expectMessage("O pedido 1 não recebe cupom do UniSAT: informe outro pedido");
    w.Button2.userClick();
    dialogs.expectOpenFile(deUm.string())
        .expectInput("1", "Pedido")
        .expectMessage("O pedido 1 não recebe cupom do UniSAT: informe outro pedido");
    w.Button2.userClick();
    EXPECT_EQ(cupomDe(1), "0");
    EXPECT_EQ(cupomDe(1, "itenspedido"), "0");

    const fs::path autorizado = uniSatAutoriza(gerar(w, "321"), 45, kCnpjLoja, "20.00");
    const std::string pergunta = "O cupom 45 soma 20,00 e o pedido 321 soma 20,01. Gravar mesmo assim ?";
    dialogs.expectOpenFile(autorizado.string()).expectQuestion(pergunta, forms::DialogResult::No);
    w.Button2.userClick();
    EXPECT_EQ(cupomDe(321), "0");
    dialogs.expectOpenFile(autorizado.string()).expectQuestion(pergunta, forms::DialogResult::Yes);
    w.Button2.userClick();
  }));
  EXPECT_EQ(cupomDe(321), "45");
  EXPECT_EQ(cupomDe(321, "itenspedido"), "45");
  EXPECT_EQ(cupomDe(1), "0");
}

// Printed from this terminal's marks, the coupon goes on the marked order's
// rows and never on order 1's, though the terminal marked those too.
TEST_F(UniSat, TheMarksOfOrderOneKeepNoCoupon) {
  venda(1, 1, {{1, "1", "10.00"}}, {"10.00"}, 1, 7, 1);
  venda(321, 1, {{1, "2", "10.00"}}, {"20.00"}, 1, 7, 1);
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    const fs::path autorizado = uniSatAutoriza(gerar(w, "321"), 46, kCnpjLoja, "20.00");
    session.windows.docVisible = [] { return true; };
    session.windows.docCurrentMark = [] { return std::int64_t{1}; };
    dialogs.expectOpenFile(autorizado.string());
    w.Button2.userClick();
    session.windows.docVisible = nullptr;
  }));
  EXPECT_EQ(cupomDe(321), "46");
  EXPECT_EQ(cupomDe(321, "itenspedido"), "46");
  EXPECT_EQ(cupomDe(1), "0");
  EXPECT_EQ(cupomDe(1, "itenspedido"), "0");
  EXPECT_EQ(db::toInt64(value("select count(*) from contarec where pedido = 1 and selecionai = 1")), 1)
      << "order 1's marks stay";
}

TEST_F(UniSat, ACancellationIsRequestedForTheSoftwareHouseAndConsumerAndRecordedOnlyFromItsAuthorisedAnswer) {
  exec("update vendedor set o008 = 'S' where cod = 1");
  conexao.IB_TVKTAB.commitRetaining();
  entrar(1);
  venda(321, 1, {{1, "2", "10.00"}}, {"20.00"});
  venda(322, 1, {{1, "1", "10.00"}}, {"10.00"});
  const std::string chave = chaveCFe(kCnpjLoja, 90);
  const std::string chaveOutra = chaveCFe("11111111000191", 90);
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    const fs::path autorizado = uniSatAutoriza(gerar(w, "321", "123.456.789-09"), 90);
    dialogs.expectOpenFile(autorizado.string());
    w.Button2.userClick();
    // Another order carries the same coupon number under another key.
    exec("update contarec set cupom = 90, chavesat = :k where pedido = 322", {{"k", chaveOutra}});
    exec("update itenspedido set cupom = 90 where pedido = 322");
    conexao.IB_TVKTAB.commitRetaining();

    dialogs.expectOpenFile(autorizado.string()).expectQuestion("Deseja realmente cancelar esse cupom ?",
                                                               forms::DialogResult::No);
    dialogs.expectMessage("Cupom NÃO foi cancelado");
    w.btnCancelarVenda.userClick();
    EXPECT_TRUE(uniSatToma().empty());

    dialogs.expectOpenFile(autorizado.string()).expectQuestion("Deseja realmente cancelar esse cupom ?",
                                                               forms::DialogResult::Yes);
    dialogs.expectMessage(
        "Confirma se foi cancelado, veja se existe o XML de retorno de cancelamento na pasta "
        "c:\\Sat\\Enviado\\Autorizados. Quando existir, grave-o com “1-1 - Imprimir UniSAT”.");
    w.btnCancelarVenda.userClick();
    EXPECT_EQ(cupomDe(321), "90") << "the request changes no row";
    const std::vector<Pedido> pedidos = uniSatToma();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].nome, "CFe" + chave + "-sat-canc.xml");
    const std::string& r = pedidos[0].xml;
    const std::pair<const char*, std::string> esperados[] = {
        {"/CFeCanc/infCFe/@chCanc", "CFe" + chave},
        {"/CFeCanc/infCFe/ide/CNPJ", "22222222000191"},  // the coupon's software house
        {"/CFeCanc/infCFe/ide/signAC", "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"},
        {"/CFeCanc/infCFe/ide/numeroCaixa", "001"},
        {"/CFeCanc/infCFe/dest/CPF", "12345678909"},
        {"count(/CFeCanc/infCFe/dest/CNPJ)", "0"},
        {"count(/CFeCanc/infCFe/emit/node())", "0"},
        {"count(/CFeCanc/infCFe/total/node())", "0"},
        {"count(/CFeCanc/infCFe/*)", "4"},
    };
    for (const auto& [caminho, valor] : esperados) EXPECT_EQ(xpath(r, caminho), valor) << caminho;

    const fs::path cancelamento = uniSatCancela(r, 91);
    fs::remove(pdf);
    dialogs.expectOpenFile(cancelamento.string()).expectMessage("Cancelamento do cupom 90 gravado.");
    w.Button2.userClick();
    EXPECT_FALSE(fs::exists(pdf)) << "a cancellation prints nothing here";
    dialogs.expectOpenFile(cancelamento.string()).expectMessage("O cancelamento do cupom 90 já estava gravado.");
    w.Button2.userClick();

    std::string semPedido = readFile(cancelamento.string());
    trocar(semPedido, "chCanc=\"CFe" + chave, "chCanc=\"CFe" + chaveCFe(kCnpjLoja, 95));
    writeFileAtomically(cancelamento, semPedido);
    dialogs.expectOpenFile(cancelamento.string())
        .expectMessage("Nenhum pedido tem o cupom 95 (chave " + chaveCFe(kCnpjLoja, 95) + "): nada foi gravado.");
    w.Button2.userClick();
  }));
  EXPECT_EQ(cupomDe(321), "0");
  EXPECT_EQ(cupomDe(321, "itenspedido"), "0");
  EXPECT_EQ(chavesDe(321), chave) << "the key stays";
  EXPECT_EQ(cupomDe(322), "90");
  EXPECT_EQ(cupomDe(322, "itenspedido"), "90");
}

// The cancellation request asks its question of every user, the right to
// cancel orders (O008) or not.
TEST_F(UniSat, CancellingAsksEveryUser) {
  for (const char* o008 : {"N", "S"}) {
    SCOPED_TRACE(o008);
    exec(std::string("update vendedor set o008='") + o008 + "' where cod=2");
    entrar(2);
    ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
      dialogs.expectOpenFile("");
      w.btnCancelarVenda.userClick();
      dialogs.verifyAllConsumed();
    }));
  }
  EXPECT_FALSE(fs::exists(pastaEnvioUniSat()));
}

}  // namespace
}  // namespace lumenar::sat::test
