/*
 * Turns a validation answer into a list of findings and lays out the window that shows them. The
 * constructor runs the splitter once, then derives the heading from the count and fills the memo
 * from the same list, so the two agree.
 */
#include "nfe_services/validator_window.h"

#include <nlohmann/json.hpp>

namespace lumenar::nfe {

std::vector<std::string> achadosDaResposta(std::string_view resposta) {
  std::vector<std::string> achados;
  // With exceptions off, text that is no JSON gives a discarded value, which is no object and so
  // reaches the text split below.
  const auto json = nlohmann::json::parse(resposta, nullptr, false);
  if (json.is_object() && json.contains("erros") && json["erros"].is_array()) {
    for (const auto& erro : json["erros"]) {
      if (erro.is_string() && !erro.get<std::string>().empty()) achados.push_back(erro.get<std::string>());
    }
    return achados;
  }
  std::string atual;
  const auto fecha = [&] {
    // Blank pieces are dropped: "a||b\r\n" gives "a" and "b".
    if (atual.find_first_not_of(" \t") != std::string::npos) achados.push_back(atual);
    atual.clear();
  };
  for (const char c : resposta) {
    if (c == '|' || c == '\n' || c == '\r') {
      fecha();
    } else {
      atual += c;
    }
  }
  // The last finding has no separator after it, so it is closed here.
  fecha();
  return achados;
}

TFormErrosValidador::TFormErrosValidador(forms::Application& app, std::string_view resposta, int largura, int altura)
    : Form(app, "TFormErrosValidador") {
  setCaption("Validação da NF-e");
  setBounds(0, 0, largura > 0 ? largura : 640, altura > 0 ? altura : 420);
  const std::vector<std::string> achados = achadosDaResposta(resposta);
  lresumo.setAlign(forms::Align::Top);
  lresumo.setCaption(achados.empty() ? "Nenhum erro encontrado: o XML está de acordo com o esquema oficial."
                                     : std::to_string(achados.size()) +
                                           (achados.size() == 1 ? " erro encontrado:" : " erros encontrados:"));
  btnFechar.setAlign(forms::Align::Bottom);
  btnFechar.setCaption("Fechar");
  btnFechar.setModalResult(forms::ModalResult::Ok);
  mmErros.setAlign(forms::Align::Client);
  mmErros.setReadOnly(true);
  for (const std::string& achado : achados) mmErros.lines().add(achado);
}

}  // namespace lumenar::nfe
