#pragma once
// An independent reading of remittance files: records cut at CR LF and each
// field compared with a table written from the bank's public manual
// (data/remessa/<layout>-<bank>.txt: record, first and last position, the
// content), never with the writer's own tables.
#include <map>
#include <string>
#include <vector>

namespace lumenar::finance::test {

struct LayoutField {
  int from = 0, to = 0;
  std::string expected;  // the whole field, padded as the table says
};

struct LayoutTable {
  int width = 0;
  std::map<std::string, std::vector<LayoutField>> records;  // by record name
};

// Reads the table; a record whose fields leave a gap or do not end at the
// width fails the test that reads it (std::runtime_error).
LayoutTable layoutTable(const std::string& name);

// The file's records: each `width` printable ASCII characters ended by CR LF;
// `problem` says what is not.
std::vector<std::string> fileRecords(const std::string& bytes, int width, std::string& problem);

// "P 038-057: got [..] expected [..]" for each field of the record that differs.
std::vector<std::string> mismatches(const LayoutTable& table, const std::string& name, const std::string& record);

// One field of a record, positions from 1.
std::string field(const std::string& record, int from, int to);

}  // namespace lumenar::finance::test
