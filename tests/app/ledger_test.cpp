// The ledger of differences (docs/limits.md, "The ledger of differences"):
// every row names the design sections it departs from, as "N.NNN" numbers,
// and says what the section says, what the program does and why; every
// section named is a heading of the design documents kept beside the source
// tree (a build without them checks the rows alone).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::size_t at = row.find('|');
  while (at != std::string::npos) {
    const std::size_t end = row.find('|', at + 1);
    if (end == std::string::npos) break;
    std::string cell = row.substr(at + 1, end - at - 1);
    cell.erase(0, cell.find_first_not_of(' '));
    cell.erase(cell.find_last_not_of(' ') + 1);
    out.push_back(cell);
    at = end;
  }
  return out;
}

// The ledger's rows, its heading and separator left out.
std::vector<std::string> ledgerRows(const std::string& limits) {
  const std::size_t at = limits.find("\n## The ledger of differences\n");
  if (at == std::string::npos) return {};
  std::istringstream in(limits.substr(at + 1));
  std::vector<std::string> rows;
  std::string line;
  std::getline(in, line);
  bool table = false;
  while (std::getline(in, line)) {
    if (line.starts_with("## ")) break;
    if (!line.starts_with("|")) {
      if (table) break;
      continue;
    }
    table = true;
    if (line.starts_with("| Part |") || line.starts_with("| ---")) continue;
    rows.push_back(line);
  }
  return rows;
}

// "4.103, 4.123" -> {"4.103", "4.123"}; empty when the cell is anything else.
std::vector<std::string> sectionsNamed(const std::string& cell) {
  static const std::regex list(R"(\d+\.\d{3}(, \d+\.\d{3})*)");
  if (!std::regex_match(cell, list)) return {};
  std::vector<std::string> out;
  static const std::regex one(R"(\d+\.\d{3})");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), one); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

std::set<std::string> designSections(const fs::path& folder) {
  std::set<std::string> out;
  static const std::regex heading(R"(^# Part (\d+\.\d+):)");
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".md") continue;
    std::istringstream in(fileText(e.path()));
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, heading)) out.insert(m[1]);
  }
  return out;
}

TEST(Ledger, EveryRowNamesSectionsThatExistAndSaysWhatAndWhy) {
  const std::vector<std::string> rows = ledgerRows(fileText(fs::path(PROJECT_ROOT) / "docs" / "limits.md"));
  ASSERT_FALSE(rows.empty()) << "docs/limits.md has no ledger of differences";
  std::vector<std::pair<std::string, std::string>> named;  // row, section
  for (const std::string& row : rows) {
    const std::vector<std::string> c = cells(row);
    ASSERT_EQ(c.size(), 4u) << row;
    const std::vector<std::string> sections = sectionsNamed(c[0]);
    EXPECT_FALSE(sections.empty()) << "names no section as N.NNN: " << row;
    for (std::size_t i = 1; i < c.size(); ++i) EXPECT_FALSE(c[i].empty()) << "column " << i << " empty: " << row;
    for (const std::string& s : sections) named.emplace_back(row, s);
  }
  // The design documents are the subfolder of the shared folder that holds
  // their overview.
  fs::path folder = fs::path(DESIGN_FOLDER) / "-";
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(DESIGN_FOLDER, ec))
    if (e.is_directory() && fs::exists(e.path() / "overview.md")) folder = e.path();
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no design documents at " << folder << ": the rows alone were checked";
  const std::set<std::string> existing = designSections(folder);
  ASSERT_FALSE(existing.empty()) << folder;
  for (const auto& [row, section] : named) EXPECT_TRUE(existing.contains(section)) << section << " in " << row;
}

}  // namespace
