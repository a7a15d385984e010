#include "platform/base/paths.h"

#include <cctype>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/base/file_write.h"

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

// Where a write to path lands: every link met on the way followed, a
// dangling one too (a writer would create its target, or a folder in it),
// and ".." steps taken from where the links led, as the system takes them.
std::filesystem::path realLocation(const std::filesystem::path& path) {
  std::deque<std::filesystem::path> todo(path.begin(), path.end());
  std::filesystem::path done;
  std::error_code ec;
  for (int hops = 0; !todo.empty();) {
    std::filesystem::path part = std::move(todo.front());
    todo.pop_front();
    if (part.has_root_directory()) {
      done = part;
      continue;
    }
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      done = done.parent_path();
      continue;
    }
    std::filesystem::path next = done / part;
    if (hops < 40 && std::filesystem::is_symlink(next, ec)) {
      const std::filesystem::path to = std::filesystem::read_symlink(next, ec);
      if (!ec) {
        ++hops;
        todo.insert(todo.begin(), to.begin(), to.end());
        continue;
      }
    }
    done = std::move(next);
  }
  return done.lexically_normal();
}

}  // namespace

std::filesystem::path normalisedPath(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  std::filesystem::path upTo, after;
  for (const std::filesystem::path& part : absolute) {
    after /= part;
    if (part == "..") {
      upTo /= after;
      after.clear();
    }
  }
  std::filesystem::path out =
      upTo.empty() ? absolute.lexically_normal() : (realLocation(upTo) / after).lexically_normal();
  // "root/" and "root" are one folder, spelled one way.
  if (!out.has_filename() && out.has_relative_path()) out = out.parent_path();
  return out;
}

bool leavesDataRoot(const std::filesystem::path& target) {
  std::error_code ec;
  const std::filesystem::path written = std::filesystem::absolute(target, ec);
  const std::filesystem::path root = dataRoot();
  // Under the root as written, or in another spelling of it ("./", "x/../").
  if (!startsWith(written, root) && !startsWith(normalisedPath(written), root)) return false;
  return !startsWith(realLocation(written), realLocation(root));
}

std::filesystem::path dataRoot() {
  std::unique_lock lock(rootMutex);
  if (rootOverride) return *rootOverride;
  lock.unlock();
  return normalisedPath(fromEnv("LUMENAR_DATA_ROOT", "XDG_DATA_HOME", ".local/share"));
}

void setDataRoot(std::filesystem::path root) {
  std::optional<std::filesystem::path> normalised;
  if (!root.empty()) normalised = normalisedPath(root);
  std::lock_guard lock(rootMutex);
  rootOverride = std::move(normalised);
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

namespace {

std::filesystem::path programFolderPath() { return dataRoot() / "program"; }

}  // namespace

std::filesystem::path programDir() {
  std::filesystem::path dir = programFolderPath();
  std::error_code ec;
  createFolders(dir, ec);
  return dir;
}

std::filesystem::path mapProgramPath(std::string_view text) {
  if (isWindowsDrivePath(text)) return mapPath(text);
  return appendComponents(programDir(), text, text);
}

std::filesystem::path storedXmlFolderPath(int company) {
  return programFolderPath() / "XmlDestinatario" / ("Emp" + std::to_string(company));
}

std::filesystem::path storedXmlFolder(int company) {
  std::filesystem::path dir = storedXmlFolderPath(company);
  std::error_code ec;
  createFolders(dir, ec);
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
