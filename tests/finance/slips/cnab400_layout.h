#pragma once
// An independent reading of CNAB 400 remittance files: records cut at CR LF
// and split into fields by the position table data/cnab400_fields.txt, never
// by the writer's code.
#include <map>
#include <string>
#include <vector>

namespace lumenar::finance::test {

using Fields = std::map<std::string, std::string>;

struct CnabRecords {
  std::vector<Fields> records;  // header, details, trailer
  std::string problem;          // empty when every record is 400 ASCII bytes ended by CR LF
};

// Splits the file and each record by the table; a record of the wrong size,
// a byte outside printable ASCII, a missing CR LF or a byte-order mark is a problem.
CnabRecords readCnab400(const std::string& bytes);

}  // namespace lumenar::finance::test
