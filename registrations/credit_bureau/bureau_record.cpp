/*
 * Builds the fixed-width request and takes the reply lines apart by position, with no network or
 * database access. Every field of the request is appended in order and padded to its width, so
 * changing one width moves all that follow. Replies pass through readReplyLine, whose result
 * shownLines turns into display text. Invalid dates, ports and continuation marks are thrown as
 * BureauError.
 */
#include "registrations/credit_bureau/bureau_record.h"

#include "core/routines/text_routines.h"
#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "registrations/record_edit.h"

namespace lumenar::registrations {
namespace {

// Pads on the left and never cuts: "123" at width 8 becomes "00000123", while a longer text goes
// through whole.
std::string zeros(std::size_t width, const std::string& text) {
  return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

std::string blanks(std::size_t width, const std::string& text) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string firstCharacters(const std::string& text, std::size_t count) { return utf8Substr(text, 0, count); }

// Counts characters where blanks() counts bytes. An accented letter takes two bytes in UTF-8 but
// one position once the line is converted for sending.
std::string blankCharacters(std::size_t width, const std::string& text) {
  const std::size_t n = utf8Length(text);
  return n >= width ? text : text + std::string(width - n, ' ');
}

std::string birth(const std::string& typed) {
  const std::string text = trimmed(typed);
  // An empty box, or the mask of one ("  /  /    "), sends no date.
  if (text.find_first_not_of(" /") == std::string::npos) return "00000000";
  const auto date = parseBr(text);
  if (!date) throw BureauError("Data de nascimento inválida: digite no formato dd/mm/aaaa.");
  // The date is parsed and written again before the separators go, so 15/03/1980 is sent as
  // "15031980".
  return core::DigitsOnly(toBr(*date));
}

// Always 20 positions for an RG of up to 11 digits and a two-letter state: 2 + 11 + 7. RG
// 12.345.678-9 from RJ gives "RG00123456789RJ" and five blanks; SP or no state gives seven blanks
// instead. A document longer than a CPF's 11 digits leaves the field blank.
std::string rgField(const BureauRequest& r, std::size_t documentDigits) {
  const std::string rg = core::DigitsOnly(r.rg);
  if (trimmed(r.rg).empty() || documentDigits > 11) return std::string(20, ' ');
  const std::string state = trimmed(r.rgState);
  const std::string tail = !state.empty() && toUpperAscii(state) != "SP" ? blanks(2, state) + std::string(5, ' ')
                                                                 : std::string(7, ' ');
  return "RG" + zeros(11, rg) + tail;
}

}  // namespace

std::string buildRequest(const BureauRequest& r, bool maskPassword) {
  const std::string document = core::DigitsOnly(r.document);
  std::string line = "CSR10C04" + std::string(15, ' ');
  line += zeros(8, trimmed(r.memberCode));
  // The mask is as wide as the padded password, so both forms of the line have the same layout.
  line += maskPassword ? std::string(8, '*') : blankCharacters(8, r.password);
  line += blankCharacters(8, firstCharacters(r.kindName, 3));
  if (document.empty()) {
    line += std::string(20, ' ');
  } else {
    line += blanks(20, document.size() <= 11 ? "CPF" + document : "CNPJ" + document);
  }
  line += rgField(r, document.size());
  line += std::string(20, ' ');
  // The name is cut to its 50 positions: a longer one would move every later
  // field of the fixed-width record.
  line += blankCharacters(50, firstCharacters(utf8ToUpper(trimmed(r.name)), 50));
  line += birth(r.birthDate);
  line += "31122009";
  line += zeros(3, trimmed(r.bank));
  line += zeros(5, trimmed(r.agency));
  line += zeros(16, trimmed(r.account));
  line += zeros(9, trimmed(r.cheque));
  const std::string quantity = trimmed(r.quantity);
  // The quantity is not padded: it goes in as typed, and an empty one becomes "0" to hold its
  // position.
  line += quantity.empty() ? "0" : quantity;
  line += "XX";
  line += "00000000199";
  line += std::string(50, ' ');
  line += "0000" "000000000" "00000" "000";
  line += " ";
  line += std::string(8, ' ');
  return line;
}

bool documentIsValid(std::string_view typed) {
  const std::string digits = core::DigitsOnly(typed);
  if (digits.empty()) return true;
  if (digits.size() != 11 && digits.size() != 14) return false;
  // The last two digits are dropped, computed again from the rest, and the whole number compared.
  // For a CPF that means nine digits in and eleven back.
  return core::CpfCnpjCheckDigits(digits.substr(0, digits.size() - 2)) == digits;
}

int bureauPort(std::string_view spcporta) {
  // Only four characters count, so "30001" is read as 3000. This also keeps the sum below from
  // overflowing.
  const std::string text = trimmed(firstCharacters(std::string(spcporta), 4));
  int port = 0;
  bool digits = !text.empty();
  for (char c : text) {
    if (c < '0' || c > '9') digits = false;
    else port = port * 10 + (c - '0');
  }
  if (!digits || port < 1 || port > 65535) {
    throw BureauError("Porta do serviço de crédito inválida no cadastro da empresa: " + std::string(spcporta));
  }
  return port;
}

ReplyLine readReplyLine(std::string_view line) {
  ReplyLine reply;
  // Index 39 is position 40. A short line or a blank there keeps the default '0', which ends the
  // reading.
  if (line.size() >= 40 && line[39] != ' ') {
    if (line[39] < '0' || line[39] > '9') throw BureauError("Resposta inválida do serviço de crédito");
    reply.continuation = line[39];
  }
  if (line.size() >= 41) reply.result = line[40];
  auto piece = [&](std::size_t from) {
    // substr throws when it starts past the end, so pieces beyond a short line come back empty.
    return from < line.size() ? std::string(line.substr(from, 79)) : std::string();
  };
  reply.message = piece(48);
  // Piece 0 starts at index 48 and is the same text as message; piece 1 starts at 127, and the
  // last at 48 + 79 * 11 = 917.
  for (std::size_t k = 0; k < reply.detail.size(); ++k) reply.detail[k] = piece(48 + 79 * k);
  return reply;
}

std::vector<std::string> shownLines(const ReplyLine& line, bool allDetailPieces) {
  auto right = [](const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
  };
  // A '9' is tested first because its message is shown whatever the result position holds.
  if (line.continuation == '9') return {right(line.message)};
  switch (line.result) {
    case '0':
      return {"Nada consta"};
    case '1':
      return {"Nada consta com passagens", right(line.message)};
    case '2': {
      std::vector<std::string> shown;
      for (const std::string& piece : line.detail)
        if (allDetailPieces || !trimmed(piece).empty()) shown.push_back(right(piece));
      return shown;
    }
    default:
      return {};
  }
}

}  // namespace lumenar::registrations
