#include "platform/base/settings.h"

#include <fstream>

#include "platform/base/paths.h"

namespace lumenar {
namespace {
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}
}  // namespace

Settings& Settings::instance() {
  static Settings s;
  return s;
}

void Settings::load(const std::filesystem::path& file) {
  file_ = file;
  values_.clear();
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    values_[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  if (auto root = values_.find(settings_keys::kDataRoot); root != values_.end() && !root->second.empty())
    setDataRoot(root->second);
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Settings::set(const std::string& key, std::string value) { values_[key] = std::move(value); }

void Settings::save() const {
  if (file_.empty()) return;
  std::filesystem::create_directories(file_.parent_path());
  {
    std::ofstream out(file_, std::ios::trunc);
    out << "# Lumenar workstation settings\n";
    for (const auto& [k, v] : values_) out << k << " = " << v << "\n";
  }
  std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
}

}  // namespace lumenar
