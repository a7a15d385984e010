#include "platform/base/paths.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumenar {
namespace {

std::mutex rootMutex;
std::optional<std::filesystem::path> rootOverride;

std::filesystem::path homeDir() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

std::filesystem::path fromEnv(const char* var, const char* xdgVar, const char* fallback) {
  if (const char* v = std::getenv(var); v && *v) return v;
  if (const char* x = std::getenv(xdgVar); x && *x) return std::filesystem::path(x) / "lumenar";
  return homeDir() / fallback / "lumenar";
}

// Adds the components of text, split at either separator, to out.
std::filesystem::path appendComponents(std::filesystem::path out, std::string_view text, std::string_view whole) {
  std::string part;
  auto flush = [&] {
    if (part == "..") throw std::invalid_argument("caminho inválido: " + std::string(whole));
    if (!part.empty() && part != ".") out /= part;
    part.clear();
  };
  for (char c : text) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  flush();
  return out;
}

// True when path begins with the components of folder (both as written).
bool startsWith(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto p = path.begin();
  for (const std::filesystem::path& part : folder) {
    if (part.empty()) continue;  // the empty name a final "/" leaves
    if (p == path.end() || *p != part) return false;
    ++p;
  }
  return true;
}

// Where a write to path lands: the final component's links followed (a
// dangling one too, since a writer would create its target), then the
// folders' links and ".." steps resolved as the system resolves them.
std::filesystem::path realLocation(std::filesystem::path path) {
  std::error_code ec;
  for (int hop = 0; hop < 40 && std::filesystem::is_symlink(path, ec); ++hop) {
    const std::filesystem::path to = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  const std::filesystem::path folder = std::filesystem::weakly_canonical(path.parent_path(), ec);
  return ((ec ? path.parent_path() : folder) / path.filename()).lexically_normal();
}

}  // namespace

bool leavesDataRoot(const std::filesystem::path& target) {
  std::error_code ec;
  const std::filesystem::path written = std::filesystem::absolute(target, ec);
  const std::filesystem::path root = std::filesystem::absolute(dataRoot(), ec).lexically_normal();
  if (!startsWith(written, root)) return false;
  const std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, ec);
  return !startsWith(realLocation(written), ec ? root : realRoot);
}

std::filesystem::path dataRoot() {
  std::lock_guard lock(rootMutex);
  if (rootOverride) return *rootOverride;
  return fromEnv("LUMENAR_DATA_ROOT", "XDG_DATA_HOME", ".local/share");
}

void setDataRoot(std::filesystem::path root) {
  std::lock_guard lock(rootMutex);
  rootOverride = std::move(root);
}

std::filesystem::path configDir() {
  return fromEnv("LUMENAR_CONFIG_HOME", "XDG_CONFIG_HOME", ".config");
}

bool isWindowsDrivePath(std::string_view p) {
  if (p.size() < 2 || !std::isalpha(static_cast<unsigned char>(p[0])) || p[1] != ':') return false;
  return p.size() == 2 || p[2] == '\\' || p[2] == '/';
}

std::filesystem::path mapPath(std::string_view windowsPath) {
  if (!isWindowsDrivePath(windowsPath)) return std::filesystem::path(windowsPath);
  std::filesystem::path out = dataRoot() / std::string(1, static_cast<char>(std::tolower(
                                               static_cast<unsigned char>(windowsPath[0]))));
  return appendComponents(std::move(out), windowsPath.substr(2), windowsPath);
}

std::filesystem::path programDir() {
  std::filesystem::path dir = dataRoot() / "program";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path mapProgramPath(std::string_view text) {
  if (isWindowsDrivePath(text)) return mapPath(text);
  return appendComponents(programDir(), text, text);
}

std::filesystem::path storedXmlFolder(int company) {
  std::filesystem::path dir = programDir() / "XmlDestinatario" / ("Emp" + std::to_string(company));
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path installDir() {
  if (const char* v = std::getenv("LUMENAR_INSTALL_DIR"); v && *v) return v;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

// The one lookup of a file or folder the program ships (templates, layouts,
// schemas, dictionaries, servers files). The name is relative to the program
// folder ("Templates\\Conversor\\ve0007\\CFeSatDataSets.xml", either
// separator) or a path inside it; each file is looked up by itself at the
// same place under installDir(), so a folder the shop made in the program
// folder (its own copy of one layout) hides none of the files beside it. A
// Windows drive path maps under the data root and, like any path outside the
// program folder, is returned as it is; a relative name with ".." is refused
// (std::invalid_argument).
std::filesystem::path programFile(std::string_view name) {
  const std::filesystem::path folder = programDir().lexically_normal();
  std::string text(name);
  for (char& c : text) c = c == '\\' ? '/' : c;
  std::filesystem::path own;
  if (isWindowsDrivePath(name)) return mapPath(name);
  if (std::filesystem::path(text).is_absolute()) {
    own = std::filesystem::path(text).lexically_normal();
    if (!startsWith(own, folder)) return own;
  } else {
    own = appendComponents(folder, text, name);
  }
  std::error_code ec;
  if (std::filesystem::exists(own, ec)) return own;
  const std::filesystem::path shipped = installDir() / own.lexically_relative(folder);
  return std::filesystem::exists(shipped, ec) ? shipped : own;
}

}  // namespace lumenar
