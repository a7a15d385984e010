#include "nfe_model/datasets/dictionary_file.h"

#include "platform/base/paths.h"

namespace lumenar::nfe {

std::filesystem::path CaminhoDicionarioNFe() { return programFile(kDicionarioNFe); }

std::filesystem::path CaminhoDicionarioNFe(TVersaoEsquema versao) {
  // The folder is named as the manual's value, not its text ("vm50a", not "5.0a").
  constexpr std::string_view kPastas[] = {"vm202a", "vm30", "vm40", "vm50", "vm50a", "vm60"};
  const auto manual = static_cast<std::size_t>(VersaoEsquemaToVersaoManual(versao));
  return programFile("nfe/Templates/" + std::string(kPastas[manual]) + "/Conversor/NFeDataSets.xml");
}

}  // namespace lumenar::nfe
