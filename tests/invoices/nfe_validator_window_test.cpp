// The validator's findings window as the program installs it: a validator made
// afterwards shows what it found, one finding per line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "nfe_model/exceptions.h"
#include "nfe_services/install.h"
#include "nfe_services/validador.h"
#include "nfe_services/validator_window.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"

namespace lumenar::invoices::test {
namespace {

TEST(ValidatorWindow, ReadsBothFormsOfTheAnswer) {
  struct Case {
    std::string resposta;
    std::vector<std::string> achados;
  };
  // In plain text both "|" and line ends separate findings, and a blank piece is dropped. The last
  // row splits into "linha 3: falta xNome", "linha 9: cUF " and " ": the second keeps its trailing
  // space and the third disappears.
  const std::vector<Case> cases = {
      {.resposta = R"({"valido":true,"erros":[]})", .achados = {}},
      {.resposta = R"({"valido":false,"erros":["falta xNome","cUF inválido"]})",
       .achados = {"falta xNome", "cUF inválido"}},
      {.resposta = "", .achados = {}},
      // An object without the findings list is no answer of the validator: shown as it came.
      {.resposta = R"({"valido":true})", .achados = {R"({"valido":true})"}},
      {.resposta = "falta xNome|cUF inválido", .achados = {"falta xNome", "cUF inválido"}},
      {.resposta = "linha 3: falta xNome\r\nlinha 9: cUF | ", .achados = {"linha 3: falta xNome", "linha 9: cUF "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resposta);
    EXPECT_EQ(nfe::achadosDaResposta(c.resposta), c.achados);
  }
}

TEST(ValidatorWindow, TheInstalledWindowShowsTheFindingsAtTheAskedSize) {
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  core::CoreState state;
  core::Tconexao conexao{state};
  core::Session session{.app = app, .conexao = conexao, .state = state};

  // The default window is static, shared by the validators of the whole process. Emptying it first
  // makes the exception below independent of what earlier tests installed.
  nfe::TqelValidadorClientX::DefinirJanelaPadrao({});
  nfe::TqelValidadorClientX semJanela;
  EXPECT_THROW(semJanela.ExibirResposta("x"), nfe::EqelNFeException);

  // Must come before validador is made, since a validator gets its window from the default that
  // the installation sets.
  nfe::installNfeServices(session);
  std::vector<std::string> vistos;
  app.setModalHandler([&](forms::Form& form) {
    // The cast to a reference throws if another kind of form is opened, so a wrong window cannot
    // pass unnoticed.
    auto& janela = dynamic_cast<nfe::TFormErrosValidador&>(form);
    // Joins title, size, summary and findings into one string per opening, so the final comparison
    // also checks how many windows opened and in which order.
    vistos.push_back(janela.caption() + " " + std::to_string(janela.width()) + "x" + std::to_string(janela.height()) +
                     " " + janela.lresumo.caption() + " [" + janela.mmErros.text() + "]");
    EXPECT_TRUE(janela.mmErros.readOnly());
    // Closes the window through its own button, which lets ExibirResposta return to the test.
    janela.btnFechar.click();
  });
  nfe::TqelValidadorClientX validador;
  validador.WidthHtml = 800;
  validador.HeigthHtml = 300;
  validador.ExibirResposta(R"({"valido":false,"erros":["falta xNome","cUF inválido"]})");
  // Zero asks for no particular size: the second window is expected at 640x420, not at the 800x300
  // of the first.
  validador.WidthHtml = 0;
  validador.HeigthHtml = 0;
  validador.ExibirResposta("");
  EXPECT_EQ(vistos, (std::vector<std::string>{
                        "Validação da NF-e 800x300 2 erros encontrados: [falta xNome\r\ncUF inválido]",
                        "Validação da NF-e 640x420 Nenhum erro encontrado: o XML está de acordo com o esquema "
                        "oficial. []",
                    }));
  // Removes the installed window from the static default so that it does not outlive this test's
  // session and application.
  nfe::TqelValidadorClientX::DefinirJanelaPadrao({});
  dialogs.verifyAllConsumed();
}

}  // namespace
}  // namespace lumenar::invoices::test
