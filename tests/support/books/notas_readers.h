#pragma once
// The invoice files as the programs that take them read them, written from
// their record tables alone (nothing here includes the writers): the
// state's invoice program's "notas1.txt" (records 10, 20, 30, 40, 50, 90,
// fields separated by "|") and the accountant's "notas2.fml" (records of
// fixed widths, E001, E010, E020, E200, E201, E221, E222). Each gives the
// problems it found, empty when the file reads whole: a record the layout
// has not, a record of another width or number of fields, a record out of
// its place, a count that disagrees with the records it counts.
#include <string>
#include <vector>

namespace lumenar::test {

// invoices: how many invoices the register listed (-1: not known).
std::vector<std::string> readNotas1(const std::string& bytes, int invoices);
std::vector<std::string> readNotas2(const std::string& bytes, int invoices);

}  // namespace lumenar::test
