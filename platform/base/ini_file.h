#pragma once
// INI files the Windows way (the fiscal components' settings and servers
// files): "[section]" lines and "key=value" lines below them. Sections and keys
// compare without regard to letter case; Booleans are "1"/"0"; lines the
// program does not know (other sections, other keys, comments) stay where they
// are when the file is written again.
//
// The text is read as UTF-8, or as Windows-1252 when it is not valid UTF-8 (a
// file typed on the old system), and written back whole in UTF-8 with CR LF
// line ends, readable and writable by its owner only: settings files may hold
// sealed secrets and the shop's certificate path.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar {

// Settings files are a few kilobytes; the largest the program ships, a
// servers list, under 20 KB.
inline constexpr std::uintmax_t kMaxIniFileBytes = 1u << 20;

class IniFile {
 public:
  // An empty object in memory (no file behind it).
  IniFile() = default;
  // The object of a file: its text when it exists, else empty. Anything at
  // that name but a regular file of at most kMaxIniFileBytes (a pipe, a
  // device, a folder, a file of hundreds of megabytes) is refused before its
  // first byte: FileReadError (a std::runtime_error) naming it.
  explicit IniFile(std::filesystem::path file);

  // Empty for an object in memory.
  const std::filesystem::path& FileName() const { return file_; }

  void SetText(std::string_view text);
  // The whole text, CR LF line ends.
  std::string Text() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // The value with blanks around it removed; fallback when the key is missing.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
  // fallback also when the value is no decimal integer.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // Any integer other than 0 is true, as is "true" in any case ("false" is
  // false); fallback for any other value.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // A new section goes to the end; a new key to the end of its section.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  // Writes the text to the file whole (never half of it), mode 0600. Nothing
  // for an object in memory. Throws FileWriteError.
  void UpdateFile() const;

 private:
  struct Line {
    std::string text;     // the line as read (comments, blank lines) or as written
    std::string key;      // empty for a line that holds no key
    std::string value;
  };
  struct Section {
    std::string name;     // empty for the lines before the first section
    std::vector<Line> lines;
  };
  Section* find(std::string_view section);
  const Section* find(std::string_view section) const;
  const Line* findKey(std::string_view section, std::string_view key) const;

  std::filesystem::path file_;
  std::vector<Section> sections_;
};

}  // namespace lumenar
