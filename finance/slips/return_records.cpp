#include "finance/slips/return_records.h"

#include "platform/base/ascii.h"
#include "platform/base/integer_text.h"

namespace lumenar::finance::slips {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUnread = ": o arquivo não foi lido e nenhum título foi baixado.";
// How much of a line that is no header the refusal quotes.
constexpr std::size_t kQuoted = 24;

std::string quoted(std::string_view line) {
  std::string out = "\"";
  for (char c : line.substr(0, kQuoted)) out += c >= ' ' && c <= '~' ? c : '?';
  return out + (line.size() > kQuoted ? "...\"" : "\"");
}

// A remittance's header where a return's belongs: what is chosen is the file sent, not the bank's answer.
std::optional<std::string> remittanceBank(std::string_view line) {
  if (startsWithNoCase(line, "01REMESSA")) return line.size() >= 79 ? std::string(line.substr(76, 3)) : std::string();
  if (line.size() >= 143 && line.substr(3, 5) == "00000" && line[142] == '1') return std::string(line.substr(0, 3));
  return std::nullopt;
}

}  // namespace

bool fitsRecord(std::string_view line, std::size_t width) {
  const std::size_t shortest = width == kWidth400 ? kShortest400 : width == kWidth240 ? kShortest240 : width;
  if (line.size() < shortest) return false;
  return line.size() <= width + 1 || line.find_first_not_of(' ', width) == std::string_view::npos;
}

bool isEmptyLine(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos || line == "\x1a";
}

std::optional<std::string_view> ReturnLines::next() {
  if (at == 0 && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) at = kByteOrderMark.size();
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(at, end - at);
    // CR LF is one end; CR or LF alone ends a line too.
    at = end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1);
    ++number;
    if (!isEmptyLine(line)) return line;
  }
  return std::nullopt;
}

ReturnHeader returnHeader(std::optional<std::string_view> first, std::string_view file) {
  const std::string named = "O arquivo " + std::string(file);
  ReturnHeader h;
  if (!first) {
    h.refusal = named + " está vazio" + std::string(kUnread);
    return h;
  }
  const std::string_view line = *first;
  const auto bankField = [&](std::size_t width, std::size_t from, const char* where) {
    h.bank = std::string(line.substr(from, 3));
    if (isDigits(h.bank)) {
      h.width = width;
      return;
    }
    h.refusal = "O cabeçalho do arquivo " + std::string(file) + " traz \"" + h.bank +
                "\" no lugar do código do banco (posições " + where + ")" + std::string(kUnread);
    h.bank.clear();
  };
  if (startsWithNoCase(line, "02RETORNO")) {
    if (line.size() < 79)
      h.refusal = named + " começa pelo cabeçalho de um retorno CNAB 400, mas a linha tem só " +
                  std::to_string(line.size()) + " posições e não chega ao código do banco (posições 77 a 79)" +
                  std::string(kUnread);
    else
      bankField(kWidth400, 76, "77 a 79");
    return h;
  }
  if (const std::optional<std::string> bank = remittanceBank(line)) {
    h.refusal = named + " é um arquivo remessa (a primeira linha é o cabeçalho de uma remessa" +
                (isDigits(*bank) ? " ao banco " + *bank : std::string()) + "), não um retorno" +
                std::string(kUnread);
    return h;
  }
  if (line.size() >= 8 && line.substr(3, 5) == "00000") {
    bankField(kWidth240, 0, "1 a 3");
    return h;
  }
  // A record of a layout without the header before it, or no record at all.
  const bool record400 = line.size() > kWidth240 + 1 && fitsRecord(line, kWidth400);
  if (record400 || fitsRecord(line, kWidth240))
    h.refusal = named + " não começa pelo cabeçalho do arquivo retorno (registro tipo 0 na posição " +
                (record400 ? "1" : "8") + "), que diz de que banco ele é" + std::string(kUnread);
  else
    h.refusal = named + " não é um arquivo retorno CNAB 400 nem CNAB 240: a primeira linha (" + quoted(line) + ", " +
                std::to_string(line.size()) + " posições) não é o cabeçalho de um retorno" + std::string(kUnread);
  return h;
}

std::optional<std::string> asRecord(std::string_view line, std::size_t width) {
  if (!fitsRecord(line, width)) return std::nullopt;
  std::string record(line.substr(0, width));
  record.resize(width, ' ');
  return record;
}

std::string notARecord(std::string_view line, std::size_t width) {
  return "tamanho " + std::to_string(line.size()) + ", esperado " + std::to_string(width);
}

}  // namespace lumenar::finance::slips
