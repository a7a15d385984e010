/*
 * Holds the workstation's settings in a map shared through Settings::instance(). load reads the
 * file within its size limit, checks its owner and permissions, and only then fills the map and
 * sets the data root. get and set work on the map alone, so a change reaches the disk only through
 * save.
 */
#include "platform/base/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <sstream>

#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"

namespace lumenar {
namespace {
// A few dozen "key = value" lines.
constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  // For " a b " the first kept character is at 1 and the last at 3, so 3 - 1 + 1 = 3 characters
  // remain. Trimming the carriage return lets files with Windows line ends work.
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}
// The file may hold the database password and points the program at its data:
// one that another user could have written is not to be trusted.
void refuseIfOthersCanWrite(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return;
  const bool othersWrite = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  // Root may own the file as well, since an administrator may have installed it.
  const bool foreignOwner = st.st_uid != ::geteuid() && st.st_uid != 0;
  if (othersWrite || foreignOwner)
    throw SettingsError("O arquivo de configuração " + file.string() +
                        " pode ser alterado por outros usuários e não foi usado. Ele deve pertencer ao usuário e "
                        "só ele pode gravá-lo: chmod 600 " + file.string());
}

// The database password is for this user alone: a file holding it that
// others can read is refused like one they can write.
void refuseIfOthersCanRead(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || (st.st_mode & (S_IRGRP | S_IROTH)) == 0) return;
  throw SettingsError("O arquivo de configuração " + file.string() +
                      " guarda a senha do banco de dados e pode ser lido por outros usuários; não foi usado. Só o "
                      "usuário deve poder lê-lo: chmod 600 " +
                      file.string());
}

}  // namespace

Settings& Settings::instance() {
  static Settings s;
  return s;
}

void Settings::load(const std::filesystem::path& file) {
  file_ = file;
  values_.clear();
  std::optional<std::string> text;
  try {
    text = readBoundedFileIfPresent(file, kMaxSettingsFileBytes);
  } catch (const FileReadError& e) {
    // Callers of load have one exception type to catch for a file that cannot be used.
    throw SettingsError(e.what());
  }
  refuseIfOthersCanWrite(file);
  // Lines gather in a local map, so a refusal further down leaves values_ empty and get answers
  // with its fallbacks.
  std::map<std::string, std::string> read;
  for (std::size_t at = 0; text && at < text->size();) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    const std::string line = text->substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    auto eq = line.find('=');
    // Only the first equals sign splits the line, so "db_password = a=b" keeps "a=b". A line
    // without one is skipped, and a repeated key keeps its last value.
    if (eq == std::string::npos) continue;
    read[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  // The key's presence is enough, even with an empty value; a file without it may be readable by
  // others.
  if (read.count(settings_keys::kDbPassword)) refuseIfOthersCanRead(file);
  values_ = std::move(read);
  if (auto root = values_.find(settings_keys::kDataRoot); root != values_.end() && !root->second.empty())
    setDataRoot(root->second);
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

// Setting data_root here does not move the data root; load is what passes it on.
void Settings::set(const std::string& key, std::string value) { values_[key] = std::move(value); }

void Settings::save() const {
  // Without a load there is no path to write to.
  if (file_.empty()) return;
  std::filesystem::create_directories(file_.parent_path());
  std::ostringstream out;
  out << "# Lumenar workstation settings\n";
  // Written in key order from the map, so comments and other lines that load skipped are not kept.
  for (const auto& [k, v] : values_) out << k << " = " << v << "\n";
  writeFileAtomically(file_, out.str(), 0600);
}

}  // namespace lumenar
