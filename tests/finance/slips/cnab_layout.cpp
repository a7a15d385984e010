#include "tests/finance/slips/cnab_layout.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumenar::finance::test {
namespace {

// "N:42" zero-filled, "A:TEXT" blank-filled, "blanks", "zeros".
std::string expand(const std::string& rule, std::size_t width, const std::string& where) {
  if (rule == "blanks") return std::string(width, ' ');
  if (rule == "zeros") return std::string(width, '0');
  const std::string value = rule.size() > 2 ? rule.substr(2) : std::string();
  if (value.size() > width) throw std::runtime_error(where + ": expected content wider than the field");
  if (rule.rfind("N:", 0) == 0) return std::string(width - value.size(), '0') + value;
  if (rule.rfind("A:", 0) == 0) return value + std::string(width - value.size(), ' ');
  throw std::runtime_error(where + ": unknown content " + rule);
}

}  // namespace

int readTableRows(const std::string& file, const std::function<void(const std::string& first, std::istringstream& rest,
                                                                      const std::string& line)>& row) {
  std::ifstream in(std::string(CNAB_TEST_DATA) + "/" + file);
  if (!in) throw std::runtime_error(file + " not found");
  int width = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string first;
    s >> first;
    if (first == "width")
      s >> width;
    else
      row(first, s, line);
  }
  return width;
}

LayoutTable layoutTable(const std::string& name) {
  LayoutTable t;
  std::string source;
  t.width = readTableRows("remessa/" + name + ".txt", [&](const std::string& record, std::istringstream& s,
                                                          const std::string& line) {
    if (record == "source") {
      std::getline(s >> std::ws, source);
      return;
    }
    if (source.empty()) throw std::runtime_error(name + ": a row before any source: " + line);
    LayoutField f;
    s >> f.from >> f.to;
    std::string rule;
    std::getline(s >> std::ws, rule);
    f.source = source;
    if (const auto note = rule.find(" ; "); note != std::string::npos) {
      f.source += "; " + rule.substr(note + 3);
      rule.erase(note);
    }
    f.expected = expand(rule, static_cast<std::size_t>(f.to - f.from + 1), name + " " + line);
    t.records[record].push_back(f);
  });
  for (const auto& [record, fields] : t.records) {
    int next = 1;
    for (const LayoutField& f : fields) {
      if (f.from != next || f.to < f.from)
        throw std::runtime_error(name + ": gap in " + record + " at " + std::to_string(f.from));
      next = f.to + 1;
    }
    if (next != t.width + 1) throw std::runtime_error(name + ": " + record + " does not end at the width");
  }
  return t;
}

std::vector<std::string> fileRecords(const std::string& whole, int width, std::string& problem) {
  std::vector<std::string> out;
  const std::string bytes = !whole.empty() && whole.back() == '\x1a' ? whole.substr(0, whole.size() - 1) : whole;
  const auto step = static_cast<std::size_t>(width) + 2;
  if (bytes.size() % step != 0) problem = "file size " + std::to_string(bytes.size()) + " is not records of " + std::to_string(step);
  for (std::size_t at = 0; at + step <= bytes.size(); at += step) {
    const std::string record = bytes.substr(at, static_cast<std::size_t>(width));
    if (bytes.substr(at + static_cast<std::size_t>(width), 2) != "\r\n")
      problem = "record " + std::to_string(out.size() + 1) + " without CR LF";
    for (char c : record)
      if (c < 32 || c > 126) problem = "record " + std::to_string(out.size() + 1) + " holds a byte outside printable ASCII";
    out.push_back(record);
  }
  return out;
}

std::string field(const std::string& record, int from, int to) {
  return record.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

std::vector<std::string> mismatches(const LayoutTable& table, const std::string& name, const std::string& record) {
  std::vector<std::string> out;
  for (const LayoutField& f : table.records.at(name)) {
    const std::string got = field(record, f.from, f.to);
    if (got != f.expected)
      out.push_back(name + " " + std::to_string(f.from) + "-" + std::to_string(f.to) + ": got [" + got + "] expected [" +
                    f.expected + "] (" + f.source + ")");
  }
  return out;
}

}  // namespace lumenar::finance::test
