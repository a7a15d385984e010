/*
 * Parses INI text into an ordered list of sections, answers lookups from it and joins it back into
 * text. SetText, which the constructor calls with the file's bytes, puts each line under the last
 * header seen. Lookups scan that list and the first match wins. A line carries both its raw text
 * and its parsed key and value: reads use the parsed pair, Text the raw one, so an edit has to
 * change both. Edits stay in memory until UpdateFile.
 */
#include "platform/base/ini_file.h"

#include <charconv>
#include <optional>

#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"

namespace lumenar {
namespace {

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool parseInteger(std::string_view text, int& out) {
  text = trim(text);
  // from_chars takes a minus sign but no plus, so "+5" is read as "5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text has to be used up: "12x" stops at the x and fails, as does a number too large
  // for int.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

IniFile::IniFile(std::filesystem::path file) : file_(std::move(file)) {
  if (const std::optional<std::string> bytes = readBoundedFileIfPresent(file_, kMaxIniFileBytes)) SetText(*bytes);
}

void IniFile::SetText(std::string_view raw) {
  std::string text = isValidUtf8(raw) ? std::string(raw) : win1252ToUtf8(raw);
  // A byte order mark left here would sit before the first '[' and hide that header.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  // The nameless first section takes the lines above any header; what the object held before is
  // dropped.
  sections_.assign(1, Section{});
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // After a last line without a line break this lands past the end, which stops the loop.
    start = end + 1;
    const std::string_view t = trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string_view::npos) {
      sections_.push_back(Section{std::string(trim(t.substr(1, t.find(']') - 1))), {}});
      continue;
    }
    Line l{std::string(line), {}, {}};
    // The first '=' splits: "a=b=c" gives key "a" and value "b=c". Comments and lines without '='
    // keep an empty key, which lookups skip.
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && !t.starts_with(';') && !t.starts_with('#')) {
      l.key = std::string(trim(line.substr(0, eq)));
      l.value = std::string(trim(line.substr(eq + 1)));
    }
    sections_.back().lines.push_back(std::move(l));
  }
}

std::string IniFile::Text() const {
  std::string out;
  for (const Section& s : sections_) {
    if (!s.name.empty()) out += "[" + s.name + "]\r\n";
    for (const Line& l : s.lines) out += l.text + "\r\n";
  }
  return out;
}

IniFile::Section* IniFile::find(std::string_view section) {
  for (Section& s : sections_) {
    if (!s.name.empty() && equalsNoCase(s.name, section)) return &s;
  }
  return nullptr;
}

const IniFile::Section* IniFile::find(std::string_view section) const {
  return const_cast<IniFile*>(this)->find(section);
}

// When a section name occurs twice, only the first one is searched: a key held by the second alone
// counts as missing.
const IniFile::Line* IniFile::findKey(std::string_view section, std::string_view key) const {
  const Section* s = find(section);
  if (s == nullptr) return nullptr;
  for (const Line& l : s->lines) {
    if (!l.key.empty() && equalsNoCase(l.key, key)) return &l;
  }
  return nullptr;
}

bool IniFile::SectionExists(std::string_view section) const { return find(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return findKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> out;
  for (const Section& s : sections_) {
    if (!s.name.empty()) out.push_back(s.name);
  }
  return out;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = find(section)) {
    for (const Line& l : s->lines) {
      if (!l.key.empty()) out.push_back(l.key);
    }
  }
  return out;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
  const Line* l = findKey(section, key);
  return l ? l->value : std::string(fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  const Line* l = findKey(section, key);
  int value = 0;
  return l && parseInteger(l->value, value) ? value : fallback;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // Files typed by hand or by other programs may say "true"/"false".
  const Line* l = findKey(section, key);
  if (l && equalsNoCase(l->value, "true")) return true;
  if (l && equalsNoCase(l->value, "false")) return false;
  // With the key missing or a value such as "yes", ReadInteger hands back the fallback as 1 or 0;
  // "2" gives true.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // A line break inside a value would start a new key: it is kept out.
  std::string v(value);
  for (char& c : v) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  v = std::string(trim(v));
  if (sections_.empty()) sections_.push_back(Section{});
  Section* s = find(section);
  if (s == nullptr) {
    sections_.push_back(Section{std::string(section), {}});
    // Taken after push_back, which may move the sections and leave older pointers dangling.
    s = &sections_.back();
  }
  // An existing key keeps its place and spelling, but its raw line is rebuilt, without the blanks
  // it had around the '='.
  for (Line& l : s->lines) {
    if (!l.key.empty() && equalsNoCase(l.key, key)) {
      l.value = v;
      l.text = l.key + "=" + v;
      return;
    }
  }
  // After the section's last key, before the blank lines that end it.
  auto at = s->lines.end();
  while (at != s->lines.begin() && trim((at - 1)->text).empty()) --at;
  s->lines.insert(at, Line{std::string(key) + "=" + v, std::string(key), v});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  if (Section* s = find(section)) {
    // Duplicates go too: removing just the first would bring the next one into force.
    std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && equalsNoCase(l.key, key); });
  }
}

void IniFile::EraseSection(std::string_view section) {
  // Sections that share the name all go, along with their comment lines.
  std::erase_if(sections_, [&](const Section& s) { return !s.name.empty() && equalsNoCase(s.name, section); });
}

void IniFile::UpdateFile() const {
  if (file_.empty()) return;
  // The explicit mode also replaces the permissions of an existing file, which would otherwise be
  // kept.
  writeFileAtomically(file_, Text(), 0600);
}

}  // namespace lumenar
