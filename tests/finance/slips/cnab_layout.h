#pragma once
// An independent reading of remittance files: records cut at CR LF and each
// field compared with a table written from the bank's public manual
// (data/remessa/<layout>-<bank>.txt: record, first and last position, the
// content), never with the writer's own tables. Every row names where the
// manual gives it: a "source" line (manual file, section, page) covers the
// rows after it, and a row may add its own note after " ; ".
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace lumenar::finance::test {

struct LayoutField {
  int from = 0, to = 0;
  std::string expected;  // the whole field, padded as the table says
  std::string source;    // "341-itau-cnab240.txt, 3.1 Segmento P (p. 8); nota 19"
};

struct LayoutTable {
  int width = 0;
  std::map<std::string, std::vector<LayoutField>> records;  // by record name
};

// The rows of a table file under data/: blank lines and "#" comments skipped,
// "width N" giving the record width; each other row handed to row() with its
// first word (the record or keyword) and the rest of the line to read.
int readTableRows(const std::string& file, const std::function<void(const std::string& first, std::istringstream& rest,
                                                                      const std::string& line)>& row);

// Reads the table; a record whose fields leave a gap or do not end at the
// width, or a row without a source, fails the test that reads it
// (std::runtime_error).
LayoutTable layoutTable(const std::string& name);

// The file's records: each `width` printable ASCII characters ended by CR LF,
// the whole perhaps followed by the end-of-file mark 1A; `problem` says what is
// not.
std::vector<std::string> fileRecords(const std::string& bytes, int width, std::string& problem);

// "P 038-057: got [..] expected [..] (source)" for each field of the record that differs.
std::vector<std::string> mismatches(const LayoutTable& table, const std::string& name, const std::string& record);

// One field of a record, positions from 1.
std::string field(const std::string& record, int from, int to);

}  // namespace lumenar::finance::test
