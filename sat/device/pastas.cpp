/*
 * Resolves the text of a folder setting to a path under the data root, or throws when it leads
 * elsewhere. MapearPastaCFe holds the textual checks; LerPastaCFe and CriarPastaCFe both start
 * from its result, one to shape the string read back, the other to create the folder.
 */
#include "sat/device/pastas.h"

#include <system_error>

#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void recusar(std::string_view chave, std::string_view valor) {
  throw EqelCFeSatParamsException("A pasta " + std::string(valor) + " da configuração " + std::string(chave) +
                                  " fica fora da pasta de dados do sistema.");
}

// Compares text only and follows no links. With root /data, /data/a/../b gives "b" and passes,
// /data itself gives "." and passes, /etc gives "../etc" and fails; a relative path against an
// absolute root gives an empty result and fails.
bool dentroDe(const fs::path& caminho, const fs::path& raiz) {
  const fs::path relativo = caminho.lexically_normal().lexically_relative(raiz.lexically_normal());
  return !relativo.empty() && *relativo.begin() != "..";
}

}  // namespace

fs::path MapearPastaCFe(std::string_view chave, std::string_view valor) {
  if (valor.empty()) return programDir();
  std::string texto(valor);
  for (char& c : texto) c = c == '\\' ? '/' : c;
  // Looks at whole parts of the converted copy, so "a\..\b" is refused while "a..b" passes.
  for (const fs::path& parte : fs::path(texto)) {
    if (parte == "..") recusar(chave, valor);
  }
  fs::path caminho;
  try {
    caminho = isWindowsDrivePath(valor) || valor.front() != '/' ? mapProgramPath(valor) : fs::path(texto);
  } catch (const std::invalid_argument&) {
    recusar(chave, valor);
  }
  if (!dentroDe(caminho, dataRoot())) recusar(chave, valor);
  return caminho;
}

std::string LerPastaCFe(std::string_view chave, std::string_view valor) {
  const fs::path caminho = MapearPastaCFe(chave, valor);
  std::string texto = caminho.string();
  std::error_code ec;
  const bool barraFinal = valor.ends_with('/') || valor.ends_with('\\');
  if ((barraFinal || fs::is_directory(caminho, ec)) && !texto.ends_with('/')) texto += '/';
  // With no "/" at all, rfind gives npos, npos + 1 wraps to 0 and the result is empty.
  return texto.substr(0, texto.rfind('/') + 1);
}

fs::path CriarPastaCFe(std::string_view chave, std::string_view valor) {
  const fs::path caminho = MapearPastaCFe(chave, valor);
  std::error_code ec;
  // Written "inside" but taken out by a link: refused as a folder outside.
  if (!createFolders(caminho, ec) && leavesDataRoot(caminho)) recusar(chave, valor);
  return caminho;
}

}  // namespace lumenar::sat
