#include "finance/slips/return_limits.h"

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
  ReturnLines lines{bytes};
  for (;;) {
    const std::optional<std::string_view> line = lines.next();
    if (static_cast<std::size_t>(lines.number) > kMaxReturnRecords)
      return "O arquivo retorno tem mais de " + std::to_string(kMaxReturnRecords) +
             " linhas, o máximo que o leiaute numera. Nada foi baixado.";
    if (!line) break;
    if (!fitsRecord(*line, recordLength)) wrong.add(std::to_string(lines.number));
  }
  if (wrong.count() <= kMaxWrongLengthLines) return {};
  return "O arquivo não é um arquivo retorno de " + std::to_string(recordLength) + " caracteres por linha: " +
         std::to_string(wrong.count()) + " linhas têm outro tamanho (linhas " + wrong.joined() + "). Nada foi baixado.";
}

}  // namespace lumenar::finance::slips
