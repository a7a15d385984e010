#include "nfe_model/datasets/dictionary_file.h"

#include "platform/base/paths.h"

namespace lumenar::nfe {

std::filesystem::path CaminhoDicionarioNFe() { return programFile(kDicionarioNFe); }

}  // namespace lumenar::nfe
