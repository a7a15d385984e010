#include "finance/slips/return_limits.h"

#include <cstring>

#include "finance/slips/return_records.h"
#include "platform/base/capped_list.h"

namespace lumenar::finance::slips {

std::string returnFileRefusal(std::string_view bytes, std::size_t recordLength) {
  // Each record and its CR LF; checked before the lines are walked.
  if (bytes.size() / (recordLength + 2) > kMaxReturnRecords)
    return "O arquivo retorno tem " + std::to_string(bytes.size() / 1048576) + " MB: o leiaute admite até " +
           std::to_string(kMaxReturnRecords) + " registros de " + std::to_string(recordLength) +
           " caracteres. Nada foi baixado.";
  CappedList wrong(5);
  std::size_t lines = 0;
  for (std::size_t start = 0; start < bytes.size();) {
    const void* nl = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
    const std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - bytes.data()) : bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    if (++lines > kMaxReturnRecords)
      return "O arquivo retorno tem mais de " + std::to_string(kMaxReturnRecords) +
             " linhas, o máximo que o leiaute numera. Nada foi baixado.";
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (isEmptyLine(line) || fitsRecord(line.size(), recordLength)) continue;
    wrong.add(std::to_string(lines));
  }
  if (wrong.count() <= kMaxWrongLengthLines) return {};
  return "O arquivo não é um arquivo retorno de " + std::to_string(recordLength) + " caracteres por linha: " +
         std::to_string(wrong.count()) + " linhas têm outro tamanho (linhas " + wrong.joined() + "). Nada foi baixado.";
}

}  // namespace lumenar::finance::slips
