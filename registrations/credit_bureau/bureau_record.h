#pragma once
// The credit bureau's fixed-width transaction CSR10C04: the one request line
// both the counter sale and the clients window send, and the reading of the
// reply lines. Positions count from 1 as the bureau documents them.
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::registrations {

// A failure of a bureau query; the text is the user's message.
class BureauError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BureauRequest {
  std::string memberCode;  // EMPRESA.SPCCODIGO
  std::string password;    // EMPRESA.SPCSENHA; only ever goes into the request line
  std::string kindName;    // the chosen consultation kind's name (its first 3 characters are the code)
  std::string document;    // CPF or CNPJ as typed or stored
  std::string rg;
  std::string rgState;
  std::string name;
  std::string birthDate;  // "dd/mm/aaaa" or empty
  std::string bank, agency, account, cheque, quantity;
};

// The request line without its carriage return. With maskPassword the
// password positions hold eight "*" (what "String de envio" shows). Throws
// BureauError for a birth date that is not a date.
std::string buildRequest(const BureauRequest& request, bool maskPassword = false);

// Empty, or 11 or 14 digits whose last two are the CPF's or CNPJ's check digits.
bool documentIsValid(std::string_view typed);

// The port from the first four characters of SPCPORTA (1 to 65535), else
// BureauError "Porta do serviço de crédito inválida no cadastro da empresa: ...".
int bureauPort(std::string_view spcporta);

struct ReplyLine {
  // Position 40: '1' more lines follow after an acknowledgement; '0' or '9'
  // last line; other digits keep reading. Short lines and a blank count as '0'.
  char continuation = '0';
  char result = ' ';  // position 41
  std::string message;                 // positions 49-127
  std::array<std::string, 12> detail;  // 79-character pieces from position 49
  bool last() const { return continuation == '0' || continuation == '9'; }
};

// Throws BureauError "Resposta inválida do serviço de crédito" when position 40
// holds neither a digit nor a blank.
ReplyLine readReplyLine(std::string_view line);

// What a reply line shows: the message of a '9', "Nada consta", "Nada consta
// com passagens" and the message, or the detail pieces of a '2' (all twelve,
// or only the non-blank ones). Trailing blanks are dropped.
std::vector<std::string> shownLines(const ReplyLine& line, bool allDetailPieces);

}  // namespace lumenar::registrations
