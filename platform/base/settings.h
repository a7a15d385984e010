#pragma once
// The workstation's own settings: a "key = value" text file in the config folder
// (lumenar.conf), read once. Values that would otherwise be built into the
// program (the database password among them) live here with their old value as
// the default.
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumenar {

// A settings file the program must not use (another user can write it, or it
// is no regular file within its size).
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Settings {
 public:
  static Settings& instance();
  // Loads from a file (missing file: all defaults). Called at start; tests point it elsewhere.
  // Throws SettingsError, using nothing of it, when someone else than its owner
  // (or an owner other than the user or root) can write the file, and when it
  // is no regular file of at most 64 KB (a pipe, a device, a folder), refused
  // before its first byte.
  void load(const std::filesystem::path& file);
  std::string get(const std::string& key, const std::string& fallback = {}) const;
  void set(const std::string& key, std::string value);
  // Writes the file whole (never half of it), readable and writable by its owner
  // only from the first byte on: it may hold the database password. Throws FileWriteError.
  void save() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::map<std::string, std::string> values_;
};

namespace settings_keys {
inline constexpr const char* kDataRoot = "data_root";
inline constexpr const char* kDbUser = "db_user";
inline constexpr const char* kDbPassword = "db_password";
// "sim": mail without user and password may go to the server in clear.
inline constexpr const char* kSmtpAllowPlain = "smtp_allow_plain";
}  // namespace settings_keys

}  // namespace lumenar
