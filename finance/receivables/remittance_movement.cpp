#include "finance/receivables/remittance_movement.h"

#include "core/login/login_text.h"

namespace lumenar::finance {

std::string chosenMovement(const SlipPageOptions& page) {
  const std::size_t equals = page.carteiraText.find('=');
  if (!page.carteira || equals == std::string::npos || equals + 2 >= page.carteiraText.size()) return {};
  return core::login::trimmed(page.carteiraText.substr(equals + 2, 2));
}

std::string movementRefusal(const SlipPageOptions& page) {
  const std::string movement = chosenMovement(page);
  if (movement.empty() || movement == kEntryMovement) return {};
  return "O movimento \"" + core::login::trimmed(page.carteiraText) +
         "\" marcado em \"Carteira\" não vai no arquivo remessa: a \"Remessa\" escreve só a entrada de títulos "
         "(movimento 01), e um título mandado de novo como entrada seria registrado outra vez. Nada foi gravado. "
         "Desmarque \"Carteira\" para registrar os títulos; peça baixas, alterações e protestos de títulos já "
         "registrados pelo canal do banco.";
}

std::string movementAsked(const std::string& movement) {
  return movement.empty() ? std::string() : " (movimento " + movement + ": entrada de títulos)";
}

std::vector<std::string> unchangedByObs(const SlipPageOptions& page) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < page.obs.size(); ++i)
    if (!page.obs[i])
      out.push_back("\"Obs" + std::to_string(i + 1) +
                    "\" desmarcado não muda o arquivo remessa: ele leva todos os registros do título que o leiaute "
                    "do banco pede.");
  return out;
}

}  // namespace lumenar::finance
