#include "platform/base/paths.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>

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

}  // namespace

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
  std::string part;
  auto flush = [&] {
    if (part == "..") throw std::invalid_argument("caminho inválido: " + std::string(windowsPath));
    if (!part.empty() && part != ".") out /= part;
    part.clear();
  };
  for (char c : windowsPath.substr(2)) {
    if (c == '\\' || c == '/') flush();
    else part += c;
  }
  flush();
  return out;
}

}  // namespace lumenar
