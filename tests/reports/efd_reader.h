#pragma once
// An EFD ICMS/IPI file read back as its reader would: every line against the
// field table written from the public Guia Prático (data/fiscal/efd_fields.txt,
// the fields of the version the 0000 line names), every code a record names
// resolved in block 0, and every closing count recomputed from the lines.
// Independent of the writer: nothing here includes it.
#include <algorithm>
#include <cstdlib>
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
  for (const EfdField& f : it->second) {
    if (!f.from.empty() && f.from > version) continue;
    const auto same = std::find_if(out.begin(), out.end(), [&](const EfdField& o) { return o.name == f.name; });
    if (same == out.end())
      out.push_back(f);
    else
      *same = f;  // the field as a later version redefined it
  }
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

// The value of the field the Guia names `name` in a line's values (the
// record code first), in the file's version; "(no field)" when the record of
// that version has none.
inline std::string efdFieldNamed(const std::vector<std::string>& values, const std::string& name,
                                 const std::string& version) {
  const std::vector<EfdField> fields = efdFields(values.empty() ? "" : values[0], version);
  for (std::size_t i = 0; i < fields.size() && i + 1 < values.size(); ++i)
    if (fields[i].name == name) return values[i + 1];
  return "(no field)";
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

// Every code a record names resolved in block 0, each block-0 code once and
// named by a record ("Participantes sem movimentação no período não devem ser
// informados"; likewise items, units and natures), and each C170 inside a
// whole C100; K200 only of the item kinds with a stock; the problems found,
// empty when none. participantsNamed false:
// a Bloco K file, whose 0150 list the period's suppliers that no K200 names.
inline std::vector<std::string> checkEfdReferences(const std::string& bytes, bool participantsNamed = true) {
  std::vector<std::string> problems;
  std::map<std::string, std::map<std::string, int>> defined;  // record -> code -> times
  std::set<std::string> unitsUsed;
  std::vector<std::vector<std::string>> lines;
  for (const std::string& l : efdLines(bytes)) lines.push_back(efdValues(l));
  const std::map<std::string, std::size_t> keys = {{"0150", 1}, {"0190", 1}, {"0200", 1}, {"0400", 1}};
  std::map<std::string, std::string> itemKinds;  // COD_ITEM -> TIPO_ITEM
  for (const auto& f : lines) {
    if (!f.empty() && keys.contains(f[0])) ++defined[f[0]][f[keys.at(f[0])]];
    if (!f.empty() && f[0] == "0200" && f.size() > 6) itemKinds[f[1]] = f[6];
  }
  for (const auto& [record, codes] : defined)
    for (const auto& [code, times] : codes)
      if (times != 1) problems.push_back(record + " " + code + " " + std::to_string(times) + " times");
  std::map<std::string, std::set<std::string>> named;  // record -> codes the records name
  const auto resolve = [&](const std::string& record, const std::string& value, const std::string& where) {
    if (value.empty()) return;
    named[record].insert(value);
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
      // The stock of goods, materials, packaging, goods in process, finished
      // goods, by-products, intermediate products and other inputs alone.
      static const std::set<std::string> stockKinds = {"00", "01", "02", "03", "04", "05", "06", "10"};
      if (itemKinds.contains(f[2]) && !stockKinds.contains(itemKinds[f[2]]))
        problems.push_back("K200 of item " + f[2] + " of kind " + itemKinds[f[2]]);
    }
  }
  for (const auto& [unit, times] : defined["0190"])
    if (!unitsUsed.contains(unit)) problems.push_back("0190 " + unit + " used by no item");
  for (const char* record : {"0150", "0200", "0400"}) {
    if (std::string(record) == "0150" && !participantsNamed) continue;
    for (const auto& [code, times] : defined[record])
      if (!named[record].contains(code)) problems.push_back(std::string(record) + " " + code + " named by no record");
  }
  return problems;
}

// An NF-e key from its 43 digits and the modulo-11 check digit (weights 2 to
// 9 from the right; remainders 0 and 1 give 0).
inline std::string nfeKey(const std::string& body) {
  int sum = 0, weight = 2;
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int r = sum % 11;
  return body + std::to_string(r < 2 ? 0 : 11 - r);
}

inline bool efdKeyHolds(const std::string& key) {
  return key.size() == 44 && key.find_first_not_of("0123456789") == std::string::npos &&
         nfeKey(key.substr(0, 43)) == key;
}

// A number of the file as an integer of `decimals` places ("401,8" at 2 is
// 40180); an empty field is 0.
inline long long efdScaled(const std::string& v, int decimals) {
  if (v.empty()) return 0;
  const bool negative = v.starts_with("-");
  const std::string t = negative ? v.substr(1) : v;
  const auto comma = t.find(',');
  std::string frac = comma == std::string::npos ? "" : t.substr(comma + 1);
  frac.resize(static_cast<std::size_t>(decimals), '0');
  const long long n = std::stoll(t.substr(0, comma) + frac);
  return negative ? -n : n;
}

// The Guia's code tables the document checks use: the IPI situations (entries
// 00 to 05 and 49, exits 50 to 55 and 99) and the PIS/COFINS situations whose
// operation carries no contribution (04 to 09).
inline bool efdIpiEntryCst(const std::string& v) {
  return v == "00" || v == "01" || v == "02" || v == "03" || v == "04" || v == "05" || v == "49";
}
inline bool efdIpiExitCst(const std::string& v) {
  return v == "50" || v == "51" || v == "52" || v == "53" || v == "54" || v == "55" || v == "99";
}
inline bool efdContributionFree(const std::string& cst) { return cst >= "04" && cst <= "09" && cst.size() == 2; }

// The period is one calendar month: DT_INI the 1st, DT_FIN its last day.
inline bool efdOneMonth(const std::string& from, const std::string& to) {
  if (from.size() != 8 || to.size() != 8 || from.substr(0, 2) != "01" || from.substr(2) != to.substr(2)) return false;
  const int month = std::stoi(to.substr(2, 2)), year = std::stoi(to.substr(4));
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return std::stoi(to.substr(0, 2)) == days[month - 1];
}

// The Guia's rules for the documents of block C (Guia Prático, registers C100,
// C170 and C190), the problems found, empty when none:
// - the file covers one calendar month;
// - C100 COD_SIT 02, 03 and 04 fill only IND_OPER, IND_EMIT, COD_MOD, COD_SIT,
//   SER, NUM_DOC and CHV_NFE (exception 1), 05 the same but the key; none of
//   them has records below it; 04 and 05 are an NF-e's (or NFC-e's) alone
//   (field 06), and the key is an NF-e's (COD_MOD 55 or 65, field 09): a
//   cancelled paper invoice (01) has none;
// - a key present has its check digit;
// - a regular document has at least one C190, one per CST_ICMS + CFOP +
//   ALIQ_ICMS, whose VL_OPR add up to VL_DOC and whose VL_BC_ICMS, VL_ICMS,
//   VL_BC_ICMS_ST, VL_ICMS_ST and VL_IPI add up to the C100's;
// - an NF-e of own issue (IND_EMIT 0, COD_MOD 55) has no C170 (exception 2);
// - where C170 are given, each combination's C190 holds the sums of its lines;
// - a C170 with IPI names a situation of the IPI table for its direction; its
//   PIS and COFINS carry no value under a code without contribution, and
//   base x rate under a code of rate;
// - a line of CST 30, 40, 41, 50 or 60 has no ICMS of its own.
inline std::vector<std::string> checkEfdDocuments(const std::string& bytes) {
  std::vector<std::string> problems;
  std::vector<std::vector<std::string>> lines;
  for (const std::string& l : efdLines(bytes)) lines.push_back(efdValues(l));
  if (lines.empty() || lines[0].size() < 5 || !efdOneMonth(lines[0][3], lines[0][4]))
    problems.push_back("the period is not one calendar month");
  struct Sums {
    long long opr = 0, bc = 0, icms = 0, bcSt = 0, st = 0, ipi = 0;
  };
  std::vector<std::string> c100;
  std::map<std::string, Sums> groups, fromItems;  // by CST|CFOP|ALIQ
  int items = 0;
  const auto close = [&] {
    if (c100.empty()) return;
    const std::string doc = "C100 " + c100[7];
    if (c100[5] == "00") {
      if (groups.empty()) problems.push_back(doc + " without C190");
      Sums total;
      for (const auto& [key, g] : groups) {
        total.opr += g.opr, total.bc += g.bc, total.icms += g.icms;
        total.bcSt += g.bcSt, total.st += g.st, total.ipi += g.ipi;
      }
      // VL_DOC, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI: fields 12 and 21 to 25.
      const std::pair<long long, std::size_t> pairs[] = {{total.opr, 12},  {total.bc, 21}, {total.icms, 22},
                                                         {total.bcSt, 23}, {total.st, 24}, {total.ipi, 25}};
      for (const auto& [sum, field] : pairs)
        if (sum != efdScaled(c100[field - 1], 2))
          problems.push_back(doc + ": the C190 add up to " + std::to_string(sum) + " cents, field " +
                             std::to_string(field) + " says " + c100[field - 1]);
      if (items > 0)
        for (const auto& [key, s] : fromItems) {
          const auto g = groups.find(key);
          if (g == groups.end()) {
            problems.push_back(doc + ": C170 of " + key + " without its C190");
            continue;
          }
          if (g->second.bc != s.bc || g->second.icms != s.icms || g->second.bcSt != s.bcSt || g->second.st != s.st ||
              g->second.ipi != s.ipi)
            problems.push_back(doc + ": the C190 of " + key + " is not the sum of its C170");
        }
    }
    c100.clear();
    groups.clear();
    fromItems.clear();
    items = 0;
  };
  for (const auto& f : lines) {
    if (f.empty()) continue;
    const std::string& r = f[0];
    if (r == "C100" || r == "C990") close();
    if (r == "C100" && f.size() == 29) {
      c100 = f;
      const std::string& sit = f[5];
      const std::string doc = "C100 " + f[7];
      if (!f[8].empty() && !efdKeyHolds(f[8])) problems.push_back(doc + ": key " + f[8] + " fails its check digit");
      if (sit == "02" || sit == "03" || sit == "04" || sit == "05") {
        const bool electronic = f[4] == "55" || f[4] == "65";
        if ((sit == "04" || sit == "05") && !electronic)
          problems.push_back(doc + ": situation " + sit + " of model " + f[4]);
        if (sit == "05" || !electronic ? !f[8].empty() : f[8].empty())
          problems.push_back(doc + ": situation " + sit + " of model " + f[4] + (f[8].empty() ? " without" : " with") +
                             " a key");
        for (std::size_t i = 3; i < f.size(); ++i)
          if (i != 4 && i != 5 && i != 6 && i != 7 && i != 8 && !f[i].empty())
            problems.push_back(doc + ": situation " + sit + " fills field " + std::to_string(i + 1));
      }
    } else if ((r == "C170" || r == "C190") && !c100.empty() && c100[5] != "00") {
      problems.push_back("C100 " + c100[7] + ": " + r + " below situation " + c100[5]);
    } else if (r == "C170" && f.size() >= 37 && !c100.empty()) {
      ++items;
      const std::string doc = "C100 " + c100[7] + " item " + f[1];
      if (c100[2] == "0" && c100[4] == "55") problems.push_back(doc + ": C170 under an own NF-e");
      Sums& s = fromItems[f[9] + "|" + f[10] + "|" + std::to_string(efdScaled(f[13], 2))];
      s.bc += efdScaled(f[12], 2), s.icms += efdScaled(f[14], 2), s.bcSt += efdScaled(f[15], 2);
      s.st += efdScaled(f[17], 2), s.ipi += efdScaled(f[23], 2);
      const std::string taxation = f[9].size() == 3 ? f[9].substr(1) : "";
      if ((taxation == "30" || taxation == "40" || taxation == "41" || taxation == "50" || taxation == "60") &&
          (efdScaled(f[12], 2) != 0 || efdScaled(f[14], 2) != 0))
        problems.push_back(doc + ": CST " + f[9] + " with an ICMS of its own");
      if (efdScaled(f[23], 2) != 0) {
        const bool exit = c100[1] == "1";
        if (!(exit ? efdIpiExitCst(f[19]) : efdIpiEntryCst(f[19])))
          problems.push_back(doc + ": IPI " + f[23] + " under CST_IPI '" + f[19] + "'");
      }
      for (std::size_t at : {std::size_t{24}, std::size_t{30}}) {  // CST_PIS, CST_COFINS
        const std::string& cst = f[at];
        const long long value = efdScaled(f[at + 5], 2);
        if (cst.empty() && value != 0) problems.push_back(doc + ": contribution without its CST");
        if (efdContributionFree(cst) && value != 0)
          problems.push_back(doc + ": CST " + cst + " with the value " + f[at + 5]);
        if (cst == "01" || cst == "02") {
          const long long expected = (efdScaled(f[at + 1], 2) * efdScaled(f[at + 2], 4) + 500000) / 1000000;
          if (std::llabs(expected - value) > 1)
            problems.push_back(doc + ": CST " + cst + " base " + f[at + 1] + " x rate " + f[at + 2] + " is not " +
                               f[at + 5]);
        }
      }
    } else if (r == "C190" && f.size() == 12 && !c100.empty()) {
      const std::string key = f[1] + "|" + f[2] + "|" + std::to_string(efdScaled(f[3], 2));
      if (groups.contains(key)) problems.push_back("C100 " + c100[7] + ": two C190 of " + key);
      Sums& g = groups[key];
      g.opr += efdScaled(f[4], 2), g.bc += efdScaled(f[5], 2), g.icms += efdScaled(f[6], 2);
      g.bcSt += efdScaled(f[7], 2), g.st += efdScaled(f[8], 2), g.ipi += efdScaled(f[10], 2);
    }
  }
  close();
  return problems;
}

}  // namespace lumenar::reports::test
