#pragma once
// An EFD ICMS/IPI file read back as its reader would: every line against the
// field table written from the public Guia Prático (data/fiscal/efd_fields.txt,
// the fields of the version the 0000 line names), every code a record names
// resolved in block 0, and every closing count recomputed from the lines.
// Independent of the writer: nothing here includes it.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::reports::test {

struct EfdField {
  std::string name;
  char type = 'C';
  int size = 0, decimals = 0;
  bool required = false;
  std::vector<std::string> codes;  // empty: any; {"CST"}: an ICMS situation; {"UF"}: a state
  std::string from;                // first version with the field; "" for every version
};

inline const std::map<std::string, std::vector<EfdField>>& efdFieldTable() {
  static const auto table = [] {
    std::map<std::string, std::vector<EfdField>> out;
    std::ifstream in(std::string(FISCAL_TEST_DATA) + "/efd_fields.txt");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      std::string record, required, codes, from;
      EfdField f;
      s >> record >> f.name >> f.type >> f.size >> f.decimals >> required >> codes >> from;
      f.required = required == "O";
      if (codes != "-") {
        std::istringstream c(codes);
        for (std::string code; std::getline(c, code, ',');) f.codes.push_back(code);
      }
      if (from != "-") f.from = from;
      out[record].push_back(f);
    }
    return out;
  }();
  return table;
}

// The fields of a record in a version ("020"), in order.
inline std::vector<EfdField> efdFields(const std::string& record, const std::string& version) {
  std::vector<EfdField> out;
  const auto& table = efdFieldTable();
  const auto it = table.find(record);
  if (it == table.end()) return out;
  for (const EfdField& f : it->second)
    if (f.from.empty() || f.from <= version) out.push_back(f);
  return out;
}

// The version in force on a day given as "yyyymmdd": 002 from 2009, one a
// year after it, 005 and 006 sharing 2012 at 1 July.
inline std::string efdVersionOn(const std::string& yyyymmdd) {
  const int year = std::stoi(yyyymmdd.substr(0, 4));
  int version = year < 2009    ? 2
                : year <= 2011 ? year - 2007
                : year == 2012 ? (yyyymmdd.substr(4) < "0701" ? 5 : 6)
                               : year - 2006;
  version = std::min(version, 20);  // the newest this table knows
  const std::string digits = std::to_string(version);
  return std::string(3 - digits.size(), '0') + digits;
}

// ISO-8859-1 of a UTF-8 text (accents of the Latin range only).
inline std::string latin1(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == 0xC3)
      out += static_cast<char>(0x40 + static_cast<unsigned char>(utf8[++i]));
    else if (c == 0xC2)
      out += utf8[++i];
    else
      out += static_cast<char>(c);
  }
  return out;
}

inline std::vector<std::string> efdLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back("<no CR LF>" + bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The fields of a "|" line, the record code first; empty when not closed by bars.
inline std::vector<std::string> efdValues(const std::string& line) {
  std::vector<std::string> f;
  if (line.size() < 2 || line.front() != '|' || line.back() != '|') return f;
  for (std::size_t at = 1; at < line.size();) {
    const auto bar = line.find('|', at);
    f.push_back(line.substr(at, bar - at));
    at = bar + 1;
  }
  return f;
}

inline bool efdNumber(const std::string& v, int decimals) {
  const std::string t = v.starts_with("-") ? v.substr(1) : v;
  const auto comma = t.find(',');
  const std::string whole = t.substr(0, comma), frac = comma == std::string::npos ? "" : t.substr(comma + 1);
  const auto digitsOnly = [](const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; };
  if (whole.empty() || !digitsOnly(whole) || !digitsOnly(frac)) return false;
  return comma == std::string::npos || (!frac.empty() && static_cast<int>(frac.size()) <= decimals);
}

// Origin 0-8 and the taxation of table B, or a CSOSN of the Simples Nacional.
inline bool efdCstIcms(const std::string& v) {
  static const std::set<std::string> taxation = {"00", "02", "10", "15", "20", "30", "40", "41",
                                                 "50", "51", "53", "60", "61", "70", "90"};
  static const std::set<std::string> simples = {"101", "102", "103", "201", "202", "203", "300", "400", "500", "900"};
  return v.size() == 3 && (simples.contains(v) || (v[0] >= '0' && v[0] <= '8' && taxation.contains(v.substr(1))));
}

inline bool efdState(const std::string& v) {
  static const std::set<std::string> states = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                               "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                               "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  return states.contains(v);
}

// The problems of one line of a record in a version, empty when none.
inline std::vector<std::string> checkEfdLine(const std::vector<std::string>& f, const std::string& version) {
  std::vector<std::string> problems;
  const std::string& code = f[0];
  const std::vector<EfdField> fields = efdFields(code, version);
  if (fields.empty() || fields.size() != f.size() - 1) {
    problems.push_back(code + ": " + std::to_string(f.size() - 1) + " fields, the layout " + version + " has " +
                       std::to_string(fields.size()));
    return problems;
  }
  // A cancelled, denied or unused document fills its identification alone.
  const bool shortC100 = code == "C100" && (f[5] == "02" || f[5] == "03" || f[5] == "04" || f[5] == "05");
  const std::set<std::string> shortFields = {"IND_OPER", "IND_EMIT", "COD_MOD", "COD_SIT", "SER", "NUM_DOC", "CHV_NFE"};
  for (std::size_t i = 1; i < f.size(); ++i) {
    const EfdField& s = fields[i - 1];
    const std::string& v = f[i];
    const std::string where = code + " " + s.name;
    for (unsigned char c : v)
      if (c < 0x20 || (c >= 0x7F && c < 0xA0)) problems.push_back(where + ": control byte");
    if (shortC100 && !shortFields.contains(s.name)) {
      if (!v.empty()) problems.push_back(where + " filled in a cancelled document: " + v);
      continue;
    }
    if (v.empty()) {
      if (s.required) problems.push_back(where + " required, empty");
      continue;
    }
    if (s.size > 0 && static_cast<int>(v.size()) > s.size) problems.push_back(where + " too long: " + v);
    if (s.type == 'N' && !efdNumber(v, s.decimals)) problems.push_back(where + " not a number: " + v);
    const bool listed = s.codes.empty() || (s.codes == std::vector<std::string>{"CST"} && efdCstIcms(v)) ||
                        (s.codes == std::vector<std::string>{"UF"} && efdState(v)) ||
                        std::find(s.codes.begin(), s.codes.end(), v) != s.codes.end();
    if (!listed) problems.push_back(where + " not one of its codes: " + v);
  }
  return problems;
}

// Every line against its record's table in the file's version, then the
// closing counts recomputed from the lines; the problems found, empty when none.
inline std::vector<std::string> checkEfdRecords(const std::string& bytes) {
  std::vector<std::string> problems;
  if (bytes.starts_with("\xEF\xBB\xBF")) problems.push_back("byte-order mark");
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    if (at == 0 || bytes[at - 1] != '\r') problems.push_back("a line end without CR");
  const auto lines = efdLines(bytes);
  std::map<std::string, int> perCode, declared;
  std::map<char, int> perBlock;
  std::string version;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string> f = efdValues(lines[n]);
    if (f.empty()) {
      problems.push_back("line " + std::to_string(n + 1) + " not closed by |: " + lines[n]);
      continue;
    }
    const std::string& code = f[0];
    if (n == 0) {
      if (code != "0000" || f.size() < 4) return {"the file does not open with 0000"};
      version = f[1];
      if (version != efdVersionOn(f[3].substr(4) + f[3].substr(2, 2) + f[3].substr(0, 2)))
        problems.push_back("COD_VER " + version + " is not the version in force on " + f[3]);
    }
    ++perCode[code];
    ++perBlock[code[0]];
    for (const std::string& p : checkEfdLine(f, version)) problems.push_back(p);
    const auto expect = [&](int want) {
      if (f.size() < 2 || std::stoi(f[1]) != want)
        problems.push_back(code + " says " + f[1] + ", lines " + std::to_string(want));
    };
    if (code == "0990") expect(perBlock['0']);
    if (code == "C990") expect(perBlock['C']);
    if (code == "K990") expect(perBlock['K']);
    if (code == "9900") declared[f[1]] = std::stoi(f[2]);
    if (code == "9990") expect(perBlock['9'] + 1);
    if (code == "9999") expect(static_cast<int>(n + 1));
  }
  if (declared != perCode) problems.push_back("9900 lines do not match the records");
  return problems;
}

// Every code a record names resolved in block 0, each block-0 code once,
// every unit described used and each C170 inside a whole C100; the problems
// found, empty when none.
inline std::vector<std::string> checkEfdReferences(const std::string& bytes) {
  std::vector<std::string> problems;
  std::map<std::string, std::map<std::string, int>> defined;  // record -> code -> times
  std::set<std::string> unitsUsed;
  std::vector<std::vector<std::string>> lines;
  for (const std::string& l : efdLines(bytes)) lines.push_back(efdValues(l));
  const std::map<std::string, std::size_t> keys = {{"0150", 1}, {"0190", 1}, {"0200", 1}, {"0400", 1}};
  for (const auto& f : lines)
    if (!f.empty() && keys.contains(f[0])) ++defined[f[0]][f[keys.at(f[0])]];
  for (const auto& [record, codes] : defined)
    for (const auto& [code, times] : codes)
      if (times != 1) problems.push_back(record + " " + code + " " + std::to_string(times) + " times");
  const auto resolve = [&](const std::string& record, const std::string& value, const std::string& where) {
    if (value.empty()) return;
    if (!defined[record].contains(value)) problems.push_back(where + " " + value + " has no " + record);
  };
  bool inWholeC100 = false;
  for (const auto& f : lines) {
    if (f.empty()) continue;
    const std::string& r = f[0];
    if (r == "C100") {
      inWholeC100 = f.size() > 5 && f[5] == "00";
      resolve("0150", f[3], "C100 COD_PART");
      if (inWholeC100 && f[3].empty()) problems.push_back("C100 of " + f[7] + " without COD_PART");
    } else if (r == "C170") {
      if (!inWholeC100) problems.push_back("C170 outside a whole C100");
      resolve("0200", f[2], "C170 COD_ITEM");
      resolve("0190", f[5], "C170 UNID");
      resolve("0400", f[11], "C170 COD_NAT");
      unitsUsed.insert(f[5]);
    } else if (r == "0200") {
      resolve("0190", f[5], "0200 UNID_INV");
      unitsUsed.insert(f[5]);
    } else if (r == "K200") {
      resolve("0200", f[2], "K200 COD_ITEM");
      resolve("0150", f[5], "K200 COD_PART");
    }
  }
  for (const auto& [unit, times] : defined["0190"])
    if (!unitsUsed.contains(unit)) problems.push_back("0190 " + unit + " used by no item");
  return problems;
}

}  // namespace lumenar::reports::test
