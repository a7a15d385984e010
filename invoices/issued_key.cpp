#include "invoices/issued_key.h"

#include <random>

#include "core/routines/text_routines.h"
#include "invoices/nfe_handback.h"
#include "nfe_model/access_key.h"
#include "platform/base/random_source.h"

namespace lumenar::invoices {
namespace {

std::string eightDigits(std::int64_t n) {
  std::string s = std::to_string(n % 100000000);
  return std::string(8 - s.size(), '0') + s;
}

// A run of one digit, or of digits each one above (or below) the one before.
bool run(std::string_view code) {
  bool same = true, up = true, down = true;
  for (std::size_t i = 1; i < code.size(); ++i) {
    same = same && code[i] == code[i - 1];
    up = up && code[i] == (code[i - 1] == '9' ? '0' : code[i - 1] + 1);
    down = down && code[i] == (code[i - 1] == '0' ? '9' : code[i - 1] - 1);
  }
  return same || up || down;
}

}  // namespace

bool acceptableNumericCode(std::string_view cnf, std::int64_t nota) {
  if (cnf.size() != 8 || cnf.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return cnf != eightDigits(nota) && !run(cnf);
}

std::string newNumericCode(std::int64_t nota) {
  RandomBits source;
  std::uniform_int_distribution<std::int64_t> digits(0, 99999999);
  for (;;) {
    const std::string code = eightDigits(digits(source));
    if (acceptableNumericCode(code, nota)) return code;
  }
}

std::optional<std::string> issuedKey(const KeyParts& p, std::string_view cnf) {
  const std::string serie = core::DigitsOnly(p.serie);
  if (serie.empty() || serie.size() > 3 || p.nota < 1 || p.nota > 999999999) return std::nullopt;
  try {
    const std::string key = nfe::GerarChaveNFe(toIso(p.emissao), core::DigitsOnly(p.orgao).substr(0, 2),
                                               core::DigitsOnly(p.cnpj), "55", std::to_string(std::stoi(serie)),
                                               std::to_string(p.nota), "1", cnf);
    if (!validAccessKey(key)) return std::nullopt;
    return key;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string numericCodeFor(std::string_view storedKey, std::int64_t nota) {
  if (validAccessKey(storedKey)) {
    const std::string_view code = storedKey.substr(35, 8);
    if (acceptableNumericCode(code, nota)) return std::string(code);
  }
  return newNumericCode(nota);
}

}  // namespace lumenar::invoices
