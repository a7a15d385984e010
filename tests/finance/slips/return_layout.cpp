#include "tests/finance/slips/return_layout.h"

#include "tests/finance/slips/cnab_layout.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace lumenar::finance::test {

ReturnLayout returnLayout(const std::string& name) {
  ReturnLayout t;
  std::vector<std::pair<std::string, ReturnField>> rows;
  t.width = readTableRows("retorno/" + name + ".txt", [&](const std::string& record, std::istringstream& s,
                                                          const std::string& line) {
    ReturnField f;
    s >> f.from >> f.to;
    std::getline(s >> std::ws, f.rule);
    if (f.from < 1 || f.to < f.from) throw std::runtime_error(name + ": bad positions in " + line);
    rows.emplace_back(record, f);
  });
  for (const auto& [record, f] : rows) {
    if (f.to > t.width) throw std::runtime_error(name + ": field past the width in " + record);
    for (const ReturnField& other : t.records[record])
      if (f.from <= other.to && other.from <= f.to) throw std::runtime_error(name + ": overlap in " + record);
    t.records[record].push_back(f);
  }
  return t;
}

std::string returnRecord(const ReturnLayout& layout, const std::string& record,
                         const std::map<std::string, std::string>& values) {
  std::string out(static_cast<std::size_t>(layout.width), ' ');
  for (const ReturnField& f : layout.records.at(record)) {
    const auto width = static_cast<std::size_t>(f.to - f.from + 1);
    std::string value;
    bool numeric = true;
    if (f.rule.rfind('@', 0) == 0) {
      // "@name", or "@name=N:default" / "@name=A:default" for a field a file
      // may fill with a value of its own (an account, a title's data).
      const std::size_t eq = f.rule.find('=');
      const std::string fallback = eq == std::string::npos ? std::string() : f.rule.substr(eq + 1);
      numeric = fallback.rfind("A:", 0) != 0;
      const auto v = values.find(f.rule.substr(1, eq == std::string::npos ? std::string::npos : eq - 1));
      if (v != values.end())
        value = v->second;
      else if (fallback.size() >= 2)
        value = fallback.substr(2);
      else
        throw std::runtime_error(record + ": no value for " + f.rule);
    } else if (f.rule.rfind("N:", 0) == 0 || f.rule.rfind("A:", 0) == 0) {
      value = f.rule.substr(2);
      numeric = f.rule[0] == 'N';
    } else {
      throw std::runtime_error(record + ": unknown content " + f.rule);
    }
    if (value.size() > width) throw std::runtime_error(record + ": " + value + " wider than " + f.rule);
    const std::string fill(width - value.size(), numeric ? '0' : ' ');
    out.replace(static_cast<std::size_t>(f.from - 1), width, numeric ? fill + value : value + fill);
  }
  return out;
}

namespace {

std::string zeroFilled(long value, std::size_t width) {
  const std::string v = std::to_string(value);
  return std::string(width > v.size() ? width - v.size() : 0, '0') + v;
}

}  // namespace

ReturnFile returnFileByManual(const std::string& layoutName, const std::vector<ReturnEvent>& events) {
  const ReturnLayout layout = returnLayout(layoutName);
  const bool is240 = layout.width == 240;
  std::vector<std::string> records;
  long seq = 0;  // CNAB 240 numbers the records of a lot, CNAB 400 those of the file
  const auto add = [&](const std::string& record, std::map<std::string, std::string> values) {
    values["seq"] = is240 ? zeroFilled(++seq, 5) : zeroFilled(static_cast<long>(records.size() + 1), 6);
    values["lines"] = zeroFilled(static_cast<long>(records.size() + 1), 6);
    records.push_back(returnRecord(layout, record, values));
  };
  ReturnFile out;
  add("header", {});
  if (is240) add("lot", {});
  for (const ReturnEvent& e : events) {
    const bool pays = e.paidCents > 0;
    const std::map<std::string, std::string> values = {
        {"number", e.number},
        {"dv", e.digit},
        {"movement", e.movement},
        {"date", pays ? (is240 ? "10032026" : "100326") : std::string(is240 ? 8 : 6, '0')},
        {"paid", zeroFilled(e.paidCents, 1)},
        {"net", zeroFilled(pays ? e.paidCents - 390 : 0, 1)}};
    out.detailLines.push_back(static_cast<int>(records.size()) + 1);
    add(is240 ? "T" : "detail", values);
    if (is240) add("U", values);
  }
  if (is240) add("lotTrailer", {});
  add("trailer", {});
  for (const std::string& r : records) out.bytes += r + "\r\n";
  return out;
}

namespace {

// Each line of a CR LF file changed by `change`, ended by `end`.
std::string eachLine(const std::string& crlf, const std::function<void(std::string&)>& change, const char* end) {
  std::string out;
  for (std::size_t at = 0; at < crlf.size();) {
    std::size_t stop = crlf.find("\r\n", at);
    if (stop == std::string::npos) stop = crlf.size();
    std::string line = crlf.substr(at, stop - at);
    change(line);
    out += line + end;
    at = stop + 2;
  }
  return out;
}

}  // namespace

std::string strippedWithLf(const std::string& crlf) {
  return eachLine(crlf, [](std::string& line) { line.erase(line.find_last_not_of(' ') + 1); }, "\n");
}

std::vector<std::pair<std::string, std::string>> deliveredAsBanksDo(const std::string& crlf) {
  // A published Banco do Brasil return carries its segment T in 244 and its U in 266 characters.
  const std::string padded = eachLine(
      crlf,
      [](std::string& line) {
        const char segment = line.size() == 240 ? line[13] : ' ';
        line.append(segment == 'T' ? 4 : segment == 'U' ? 26 : 3, ' ');
      },
      "\r\n");
  return {{"CR LF", crlf},
          {"trailing blanks stripped, LF", strippedWithLf(crlf)},
          {"lines padded past their width with blanks", padded},
          {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + crlf},
          {"CR alone ending each line", eachLine(crlf, [](std::string&) {}, "\r")}};
}

}  // namespace lumenar::finance::test
