#include "tests/finance/slips/cnab400_layout.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumenar::finance::test {
namespace {

struct Field {
  int first = 0, last = 0;
  std::string name;
};

const std::map<char, std::vector<Field>>& table() {
  static const std::map<char, std::vector<Field>> t = [] {
    std::map<char, std::vector<Field>> out;
    std::ifstream in(std::string(CNAB_TEST_DATA) + "/cnab400_fields.txt");
    if (!in) throw std::runtime_error("cnab400_fields.txt not found");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream s(line);
      char kind = 0;
      Field f;
      s >> kind >> f.first >> f.last >> f.name;
      out[kind].push_back(f);
    }
    for (const auto& [kind, fields] : out) {
      int next = 1;
      for (const Field& f : fields) {
        if (f.first != next || f.last < f.first) throw std::runtime_error("gap in the table at " + f.name);
        next = f.last + 1;
      }
      if (next != 401) throw std::runtime_error(std::string("table of ") + kind + " does not end at 400");
    }
    return out;
  }();
  return t;
}

}  // namespace

CnabRecords readCnab400(const std::string& bytes) {
  CnabRecords out;
  if (bytes.size() % 402 != 0) out.problem = "file size " + std::to_string(bytes.size()) + " is not records of 402";
  for (std::size_t at = 0; at + 402 <= bytes.size(); at += 402) {
    const std::string record = bytes.substr(at, 400);
    if (bytes.substr(at + 400, 2) != "\r\n") out.problem = "record " + std::to_string(at / 402 + 1) + " without CR LF";
    for (char c : record)
      if (c < 32 || c > 126) out.problem = "record " + std::to_string(at / 402 + 1) + " holds a non-ASCII byte";
    const char kind = at == 0 ? 'H' : at + 402 == bytes.size() ? 'T' : 'D';
    Fields f;
    for (const Field& field : table().at(kind))
      f[field.name] = record.substr(static_cast<std::size_t>(field.first - 1),
                                    static_cast<std::size_t>(field.last - field.first + 1));
    out.records.push_back(std::move(f));
  }
  return out;
}

}  // namespace lumenar::finance::test
