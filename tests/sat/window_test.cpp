// The SAT window driven through its form model against the simulated device
// library: who opens it and who administers the device, the settings panel,
// each device button's questions, refusals and call, the reading of answers,
// the change of the activation code, the session numbers.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/menu/menu.h"
#include "platform/base/file_write.h"
#include "platform/base/ini_file.h"
#include "platform/forms/scripted_dialogs.h"
#include "sat/window/session_numbers.h"
#include "tests/sat/window_fixture.h"

namespace lumenar::sat::test {
namespace {

using forms::DialogKind;

// A memo's first line (memos join their lines with CR LF).
std::string primeiraLinha(const std::string& texto) { return texto.substr(0, texto.find_first_of("\r\n")); }

// The session the device was last called with, from the library's record.
std::string ultimaChamada(const std::string& chamadas) {
  const std::size_t fim = chamadas.find_last_of('\n');
  if (fim == std::string::npos) return {};
  const std::size_t inicio = chamadas.find_last_of('\n', fim - 1);
  return chamadas.substr(inicio == std::string::npos ? 0 : inicio + 1,
                         fim - (inicio == std::string::npos ? 0 : inicio + 1));
}

// Every user who reaches the window works its coupons and prints (the hook
// the cash desk's button, its question after a receipt and the documents
// desk call asks no right; the main menu's button follows O086); only the
// device's administration needs O036.
TEST_F(JanelaSat, RightsDecideWhoAdministersTheDevice) {
  struct Caso {
    std::int64_t usuario;
    bool administra;
  };
  const Caso casos[] = {{3, false}, {2, false}, {1, true}};
  const std::string original = readFile(arquivoConfig());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.usuario);
    entrar(c.usuario);
    const bool aberta = comJanela([&](Tfrmprincipal& w) {
      EXPECT_EQ(w.caption(), "Módulo S@T - Mercado Bom Preço");
      if (!c.administra) dialogs.expectMessage("Opção não permitida para o usuário. Acesso 36");
      w.CheckBox1.userClick();
      EXPECT_EQ(w.CheckBox1.checked(), c.administra);
      EXPECT_EQ(w.tsAtivacao.tabVisible(), c.administra);
      EXPECT_EQ(w.tsConfiguracao.tabVisible(), c.administra);
      // Keys reach the handlers whatever the pages show.
      if (!c.administra) dialogs.expectMessage("Opção não permitida para o usuário. Acesso 36");
      w.btnConsultarSATClick();
      EXPECT_EQ(chamadas().find("ConsultarSAT") != std::string::npos, c.administra);
      w.edtCnpjContribuinte.setText("11222333000181");
      if (!c.administra) dialogs.expectMessage("Opção não permitida para o usuário. Acesso 36");
      w.btnSalvarConfiguracoes.userClick();
      if (c.administra)
        dialogs.expectOpenDocument(arquivoConfig().string());
      else
        dialogs.expectMessage("Opção não permitida para o usuário. Acesso 36");
      w.btnAbrirIni.userClick();
      // Printing needs only the window.
      const fs::path pdf = lumenar::test::scratchDir() / ("sat-direitos-" + std::to_string(c.usuario) + ".pdf");
      fs::remove(pdf);
      Settings::instance().set("sat_printer", pdf.string());
      guardarCopia();
      w.edtUltimoID.setText("CFe" + std::string(kChave));
      w.btnImprimirCFe.userClick();
      EXPECT_TRUE(fs::exists(pdf));
    });
    EXPECT_TRUE(aberta);
    const bool gravou = readFile(arquivoConfig()).find("11222333000181") != std::string::npos;
    EXPECT_EQ(gravou, c.administra);
    if (!c.administra) {
      EXPECT_EQ(readFile(arquivoConfig()), original);
    }
    definir("limpar", "");
  }
}

TEST_F(JanelaSat, EachDeviceButtonAsksRefusesOrCallsWithAFreshSession) {
  const fs::path rede = lumenar::test::scratchDir() / "sat-rede.xml";
  { std::ofstream(rede) << "<?xml version=\"1.0\"?><config><tipoInter>ETHE</tipoInter></config>"; }
  struct Caso {
    const char* nome;
    std::function<void(forms::ScriptedDialogs&)> roteiro;
    forms::BitBtn Tfrmprincipal::*botao;
    const char* chamada;               // the call the library records, after "nome|sessão"; null: no call
    const char* leitura;               // the memo's first line after "...sessão <n>: "
    const char* sessaoLida = nullptr;  // the answer's session when not the one sent
  };
  const std::string invalidaOpcao = "Opcao do certificado de ativação deve ser 1 ,2 ou 3";
  const Caso casos[] = {
      {"ativar, a opção proposta", [](auto& d) { d.expectInput("2"); }, &Tfrmprincipal::btnAtivarSat,
       "AtivarSAT|%s|2|Segredo#Ativa123|08723218000186|35", "04000 - SAT ativado com sucesso"},
      {"ativar, opção 4", [&](auto& d) { d.expectInput("4").expectMessage(invalidaOpcao); },
       &Tfrmprincipal::btnAtivarSat, nullptr, nullptr},
      {"ativar, cancelado", [](auto& d) { d.expectInputCancel(); }, &Tfrmprincipal::btnAtivarSat, nullptr, nullptr},
      {"rede", [&](auto& d) { d.expectOpenFile(rede.string()); }, &Tfrmprincipal::btnConfigurarInterfaceDeRede,
       "ConfigurarInterfaceDeRede|%s|Segredo#Ativa123|<?xml", "12000 - Rede Configurada com Sucesso"},
      {"rede sem arquivo", [](auto& d) { d.expectOpenFile(""); }, &Tfrmprincipal::btnConfigurarInterfaceDeRede, nullptr,
       nullptr},
      {"consultar", [](auto&) {}, &Tfrmprincipal::btnConsultarSAT, "ConsultarSAT|%s", "08000 - SAT em operação"},
      {"status", [](auto&) {}, &Tfrmprincipal::btnConsultarStatusOperacional,
       "ConsultarStatusOperacional|%s|Segredo#Ativa123", "10000 - Resposta com Sucesso."},
      {"bloquear", [](auto&) {}, &Tfrmprincipal::btnBloquearSAT, "BloquearSAT|%s|Segredo#Ativa123",
       "16000 - Equipamento SAT bloqueado com sucesso."},
      {"desbloquear", [](auto&) {}, &Tfrmprincipal::btnDesbloquearSat, "DesbloquearSAT|%s|Segredo#Ativa123",
       "17000 - Equipamento SAT desbloqueado com sucesso."},
      {"atualizar", [](auto&) {}, &Tfrmprincipal::btnAtualizarSoftwareSAT, "AtualizarSoftwareSAT|%s|Segredo#Ativa123",
       "14000 - Software atualizado com sucesso."},
      {"trocar código, opção 3",
       [](auto& d) {
         d.expectPassword("CodigoNovo#42")
             .expectPassword("CodigoNovo#42")
             .expectInput("3")
             .expectMessage("Opcao do código de ativação deve ser 1 ou 2");
       },
       &Tfrmprincipal::btnTrocarCodigoDeAtivacao, nullptr, nullptr},
      {"trocar código de 7 caracteres",
       [](auto& d) {
         d.expectPassword("Abc1234").expectPassword("Abc1234").expectMessage(
             "O novo código de ativação deve ter de 8 a 32 caracteres");
       },
       &Tfrmprincipal::btnTrocarCodigoDeAtivacao, nullptr, nullptr},
      {"trocar código, confirmação diferente",
       [](auto& d) {
         d.expectPassword("CodigoNovo#42")
             .expectPassword("CodigoNovo#43")
             .expectMessage("A confirmação não confere com o novo código de ativação");
       },
       &Tfrmprincipal::btnTrocarCodigoDeAtivacao, nullptr, nullptr},
      {"sessão 12x", [](auto& d) { d.expectInput("12x").expectMessage("'12x' não é um número de sessão válido"); },
       &Tfrmprincipal::btnConsultaNumeroSessao, nullptr, nullptr},
      {"sessão 0", [](auto& d) { d.expectInput("0").expectMessage("'0' não é um número de sessão válido"); },
       &Tfrmprincipal::btnConsultaNumeroSessao, nullptr, nullptr},
      {"sessão 123456", [](auto& d) { d.expectInput("123456"); }, &Tfrmprincipal::btnConsultaNumeroSessao,
       "ConsultarNumeroSessao|%s|Segredo#Ativa123|123456", "11003 - Sessão não existe", nullptr},
      {"associar sem certificado", [](auto& d) { d.expectMessage("Por favor configure o certificado."); },
       &Tfrmprincipal::btnAssociarAssinatura, nullptr, nullptr},
  };
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    modoAvancado(w);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nome);
      definir("limpar", "");
      w.mmoRetornoSat.setText("antes");
      if (std::string(c.nome) == "associar sem certificado") w.cbcertificados.setText("");
      c.roteiro(dialogs);
      forms::BitBtn& botao = w.*c.botao;
      w.pgcPaginasSAT.setActivePage(&static_cast<forms::TabSheet&>(*botao.parent()));
      ASSERT_TRUE(botao.userClick());
      EXPECT_EQ(dialogs.pending(), 0u);
      if (!c.chamada) {
        EXPECT_EQ(chamadas(), "");
        EXPECT_EQ(w.mmoRetornoSat.text(), "antes");
        continue;
      }
      const std::string sessao = w.edtSessao.text();
      std::string esperada = c.chamada;
      esperada.replace(esperada.find("%s"), 2, sessao);
      EXPECT_TRUE(ultimaChamada(chamadas()).starts_with(esperada)) << chamadas();
      const int n = std::stoi(sessao);
      EXPECT_GE(n, SessionNumbers::kMenor);
      EXPECT_LE(n, SessionNumbers::kMaior);
      const std::string lida = c.sessaoLida ? c.sessaoLida : sessao;
      EXPECT_EQ(primeiraLinha(w.mmoRetornoSat.text()), "Resposta do SAT à sessão " + lida + ": " + c.leitura);
    }
  }));
  const auto registros = dialogs.shown();
  EXPECT_EQ(registros.front().value, "2") << "the activation option proposed";
}

TEST_F(JanelaSat, TheLogsComeDecodedUnderTheirSession) {
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    modoAvancado(w);
    w.pgcPaginasSAT.setActivePage(&w.tsConfiguracao);
    w.btnExtrairLogs.userClick();
    const std::string texto = w.mmoRetornoSat.text();
    EXPECT_TRUE(texto.starts_with("Logs extraídos do SAT na sessão " + w.edtSessao.text() + ":")) << texto;
    EXPECT_NE(texto.find("20241205120001|SAT|info|em operação"), std::string::npos) << texto;
  }));
}

TEST_F(JanelaSat, AnAnswerOfAnotherFormOrSessionIsShownAsInvalid) {
  const char* respostas[] = {"{o}|08000|SAT em operação||", "{s}|08000", "{s}||SAT em operação||", "{s}|8000|x||",
                             "lixo"};
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    modoAvancado(w);
    w.pgcPaginasSAT.setActivePage(&w.tsAtivacao);
    for (const char* r : respostas) {
      SCOPED_TRACE(r);
      definir("forcar", r);
      ASSERT_TRUE(w.btnConsultarSAT.userClick());
      const std::string texto = w.mmoRetornoSat.text();
      EXPECT_EQ(primeiraLinha(texto),
                "Resposta do SAT inválida: não é uma resposta da sessão " + w.edtSessao.text() + ".");
      EXPECT_EQ(texto.find("08000 -"), std::string::npos);
    }
  }));
}

TEST_F(JanelaSat, ANewActivationCodeIsKeptSealedOnlyWhenTheDeviceTookIt) {
  const std::string novo = "CodigoNovo#42";
  const auto trocar = [&](Tfrmprincipal& w) {
    dialogs.expectPassword(novo).expectPassword(novo).expectInput("1");
    w.btnTrocarCodigoDeAtivacao.userClick();
  };
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    modoAvancado(w);
    w.pgcPaginasSAT.setActivePage(&w.tsConfiguracao);
    // A refusal of the device changes nothing.
    const std::string antes = readFile(arquivoConfig());
    definir("forcar", "{s}|18001|Código de ativação inválido||");
    trocar(w);
    EXPECT_EQ(readFile(arquivoConfig()), antes);
    EXPECT_TRUE(w.mmoRetornoSat.text().starts_with("Resposta do SAT à sessão " + w.edtSessao.text() +
                                                   ": 18001 - Código de ativação inválido"));
    // Success for the session sent: stored, sealed, and carried by the next call.
    trocar(w);
    EXPECT_EQ(primeiraLinha(w.mmoRetornoSat.text()), "O novo código de ativação foi gravado nas configurações.");
    EXPECT_EQ(w.edtCodigoAtivacao.text(), "Definido");
    definir("codigo", novo);
    definir("limpar", "");
    w.btnBloquearSAT.userClick();
    EXPECT_TRUE(ultimaChamada(chamadas()).ends_with("|" + novo)) << chamadas();
    for (const std::string& t : {w.mmoLogs.text(), w.mmoRetornoSat.text()}) {
      EXPECT_EQ(t.find(novo), std::string::npos);
      EXPECT_EQ(t.find(kCodigoAtual), std::string::npos);
    }
  }));
  EXPECT_EQ(readFile(arquivoConfig()).find(novo), std::string::npos) << "sealed";
  TqelCFeSat lido;
  lido.LoadConfig("");
  EXPECT_EQ(lido.CodigoAtivacao, novo);
  for (const auto& r : dialogs.shown()) EXPECT_EQ(r.text.find(novo), std::string::npos);
}

TEST_F(JanelaSat, SettingsLoadIntoTheBoxesAndSaveTheCompanysState) {
  exec("update empresa set estado='MG' where codigo=1");
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    // Loaded when the window opens.
    EXPECT_EQ(w.edtNomeDllSat.text(), SAT_SIMULADO);
    EXPECT_EQ(w.edtCnpjContribuinte.text(), "08723218000186");
    EXPECT_EQ(w.edtCnpjSoftwareHouse.text(), "16716114000172");
    EXPECT_EQ(w.edtCodigoAtivacao.text(), "Definido");
    EXPECT_EQ(w.cbcertificados.text(), "Certificado da Loja");
    EXPECT_EQ(w.cbcertificados.itemIndex(), -1) << "a name outside the list: the text, no item";
    w.cbcertificados.items().assign({"Outro", "Certificado da Loja"});
    w.btnConfigurarDemo.userClick();
    EXPECT_EQ(w.cbcertificados.itemIndex(), 1);
    EXPECT_EQ(w.mmoLogs.text().find(kCodigoAtual), std::string::npos);

    // A new code typed masked is saved sealed with the company's state.
    EXPECT_EQ(w.edtNovoCodigoAtivacao.passwordChar(), U'*');
    w.edtNovoCodigoAtivacao.setText("OutroCodigo#77");
    w.btnSalvarConfiguracoes.userClick();
    EXPECT_EQ(w.edtNovoCodigoAtivacao.text(), "");
    const std::string salvo = readFile(arquivoConfig());
    EXPECT_NE(salvo.find("UF=MG"), std::string::npos) << salvo;
    EXPECT_EQ(salvo.find("OutroCodigo#77"), std::string::npos);
    TqelCFeSat lido;
    lido.LoadConfig("");
    EXPECT_EQ(lido.CodigoAtivacao, "OutroCodigo#77");

    // Too short a code, or a company without a real state, saves nothing.
    w.edtNovoCodigoAtivacao.setText("curto");
    dialogs.expectMessage("O código de ativação deve ter de 8 a 32 caracteres. Nada foi gravado.");
    w.btnSalvarConfiguracoes.userClick();
    w.edtNovoCodigoAtivacao.setText("");
    exec("update empresa set estado='XX' where codigo=1");
    w.empresa.close();
    w.empresa.open();
    dialogs.expectMessage(
        "O estado da empresa XX não é uma UF válida: corrija o cadastro da empresa. Nada foi gravado.");
    w.btnSalvarConfiguracoes.userClick();
    EXPECT_EQ(readFile(arquivoConfig()), salvo);
  }));
}

// The coupon carries the login company's CNPJ, and the device is activated
// and signed for "CNPJ Contribuinte": one that differs from the company's is
// told, naming both, and nothing is saved; the company's, typed with its
// punctuation, is saved as its digits; a company without a CNPJ leaves the
// typed one.
TEST_F(JanelaSat, AContributorCnpjOtherThanTheCompanysIsToldAndNotSaved) {
  struct Caso {
    const char* empresa;    // the company's CNPJ; "" for none
    const char* digitado;   // "CNPJ Contribuinte"
    const char* mensagem;   // nullptr: saved
    const char* gravado;    // what the settings keep after it
  };
  const Caso casos[] = {
      {"08.723.218/0001-86", "11222333000181",
       "O CNPJ Contribuinte 11222333000181 difere do CNPJ 08723218000186 da empresa Mercado Bom Preço, que o cupom "
       "leva: o SAT recusaria os cupons desta empresa. Digite o CNPJ da empresa (ou corrija o cadastro da empresa). "
       "Nada foi gravado.",
       "08723218000186"},
      {"08.723.218/0001-86", "08.723.218/0001-86", nullptr, "08723218000186"},
      {"", "11222333000181", nullptr, "11222333000181"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.empresa) + " / " + c.digitado);
    gravarConfiguracao();
    exec("update empresa set cnpj=nullif(:c, '') where codigo=1", {{"c", std::string(c.empresa)}});
    const std::string antes = readFile(arquivoConfig());
    ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
      w.edtCnpjContribuinte.setText(c.digitado);
      if (c.mensagem) dialogs.expectMessage(c.mensagem);
      w.btnSalvarConfiguracoes.userClick();
    }));
    if (c.mensagem) {
      EXPECT_EQ(readFile(arquivoConfig()), antes);
    }
    TqelCFeSat lido;
    lido.LoadConfig("");
    EXPECT_EQ(lido.CnpjContribuinte, c.gravado);
  }
}

TEST_F(JanelaSat, WithoutSettingsTheBoxesAreEmptyAndTheMemoSaysSo) {
  fs::remove(arquivoConfig());
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    EXPECT_EQ(w.edtNomeDllSat.text(), "");
    EXPECT_EQ(w.edtCnpjContribuinte.text(), "");
    EXPECT_EQ(w.edtCodigoAtivacao.text(), "Não definido");
    EXPECT_EQ(w.mmoRetornoSat.text(), "Configure o SAT: nenhuma configuração foi gravada nesta estação.");
    EXPECT_FALSE(w.tsAtivacao.tabVisible());
    EXPECT_TRUE(w.tsImpressao.tabVisible());
  }));
}

// The rule: a number among the last hundred is never drawn again; one that
// has left the hundred may be. A seeded generator makes the draws known.
TEST_F(JanelaSat, SessionNumbersNeverRepeatTheRecentOnes) {
  constexpr std::uint32_t kSemente = 20261214;
  const auto primeiros = [&](int quantos) {
    std::filesystem::remove(SessionNumbers::arquivo());
    SessionNumbers numeros(kSemente);
    std::vector<int> lista;
    for (int i = 0; i < quantos; ++i) lista.push_back(numeros.proxima());
    return lista;
  };
  const std::vector<int> sorteio = primeiros(2);
  ASSERT_NE(sorteio[0], sorteio[1]);
  const auto historico = [](const std::vector<int>& numeros) {
    std::string texto;
    for (const int n : numeros) texto += std::to_string(n) + "\n";
    writeFileAtomically(SessionNumbers::arquivo(), texto, 0600);
  };
  // Other numbers of the range, none of the two draws.
  std::vector<int> outros;
  for (int n = SessionNumbers::kMenor; outros.size() < 100; ++n)
    if (n != sorteio[0] && n != sorteio[1]) outros.push_back(n);

  struct Caso {
    const char* nome;
    std::size_t posicao;  // where the first draw stands among 101 numbers, oldest first
    int esperado;
  } const casos[] = {
      {"the newest", 100, sorteio[1]},
      {"the hundredth newest", 1, sorteio[1]},
      {"the hundred-and-first newest", 0, sorteio[0]},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<int> lista(outros.begin(), outros.end());
    lista.insert(lista.begin() + static_cast<std::ptrdiff_t>(c.posicao), sorteio[0]);
    historico(lista);
    SessionNumbers numeros(kSemente);
    const int n = numeros.proxima();
    EXPECT_EQ(n, c.esperado);
    EXPECT_GE(n, SessionNumbers::kMenor);
    EXPECT_LE(n, SessionNumbers::kMaior);
    // The last hundred are kept for the next draw, of this or another program.
    const std::string guardado = readFile(SessionNumbers::arquivo());
    EXPECT_EQ(std::count(guardado.begin(), guardado.end(), '\n'), 100);
    EXPECT_TRUE(guardado.ends_with(std::to_string(n) + "\n"));
  }
}

}  // namespace
}  // namespace lumenar::sat::test
