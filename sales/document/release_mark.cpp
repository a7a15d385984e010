#include "sales/document/release_mark.h"

#include "platform/base/codepage.h"

namespace lumenar::sales {

namespace {
constexpr std::size_t kApproverLength = 10;
constexpr std::size_t kLiberadoLength = 50;  // ORCAMENTO.LIBERADO
}  // namespace

std::string releaseMark(std::string_view prefix, std::string_view approverName, std::string_view terminal) {
  std::string mark(prefix);
  mark += utf8Substr(approverName, 0, kApproverLength);
  mark += ' ';
  mark += terminal;
  return utf8Substr(mark, 0, kLiberadoLength);
}

}  // namespace lumenar::sales
