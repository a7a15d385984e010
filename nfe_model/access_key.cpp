/*
 * Joins invoice fields of fixed width into a digit string, appends its modulo-11 check digit, and
 * cuts such keys back into their fields. buildKey validates everything before it concatenates, and
 * GerarChaveNFe wraps it so that its failures come out as one exception type. ValidarChaveNFe runs
 * both directions: it decodes the key, rebuilds it from the fields and compares the last digit.
 * The functions share no state, so they can be called in any order.
 */
#include "nfe_model/access_key.h"

#include <exception>
#include <stdexcept>

#include "nfe_model/exceptions.h"
#include "nfe_model/text_copy.h"
#include "nfe_model/velq_utils.h"
#include "platform/base/codepage.h"
#include "platform/base/integer_text.h"
#include "platform/base/modulo11.h"

namespace lumenar::nfe {
namespace {

constexpr int kKeyHighestWeight = 9;

// Only the length is tested: 10 for "2024-03-01", 25 for "2024-03-01T10:00:00-03:00". Whether year
// and month are digits is a separate check in buildKey.
bool isDateLength(std::string_view date) {
  const std::size_t length = utf8Length(date);
  return length == 10 || length == 25;
}

// Year (2 digits) and month of "YYYY-MM-DD...", the same for a date and a date-time.
std::string yearMonth(std::string_view date) { return detail::copyText(date, 3, 2) + detail::copyText(date, 6, 2); }

std::string quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

void requireInteger(std::string_view head, std::string_view value) {
  if (!readDigits(value)) throw EqelNFeCheckParams(std::string(head) + quoted(value) + " deve ser um número Inteiro.");
}

// Counts bytes, which equals digits only because requireInteger has already run on the same value.
// Shorter values pass and are padded when the key is joined.
void requireAtMost(std::string_view head, std::string_view value, std::size_t digits) {
  if (value.size() > digits)
    throw EqelNFeCheckParams(std::string(head) + quoted(value) + " deve ter no máximo " + std::to_string(digits) +
                             " dígitos.");
}

// Appends exactly one character, since without remainderOnly the result lies between "0" and "9".
// That is what turns 43 digits into a key of 44.
std::string withCheckDigit(std::string digits) {
  return digits + CalcularDigitoModulo11(digits, kKeyHighestWeight, false);
}

std::string buildKey(std::string_view date, std::string_view cUF, std::string_view cnpjCpf, std::string_view mod,
                     std::string_view serie, std::string_view nNF, std::string_view tpEmis, std::string_view cNF) {
  // An 11-character CPF gets "000" in front to fill the 14 positions. Any other length is kept as
  // it is, so an empty value reaches the mandatory-field check and a wrong length is refused
  // further down.
  const std::string document = cnpjCpf.size() == 11 ? "000" + std::string(cnpjCpf) : std::string(cnpjCpf);
  if (utf8Length(cNF) >= 9)
    throw EqelCheckParams("O Código da nota(cNF) " + quoted(cNF) + ", excede o máximo de 8 dígitos (Manual 4.01)");
  if (utf8Length(serie) >= 4) throw EqelCheckParams("A série não pode ser maior que 999");
  // An empty tpEmis already stops here, before the mandatory-field check, because the length must
  // be exactly one.
  if (utf8Length(tpEmis) != 1)
    throw EqelCheckParams("O valor do tipo de emissão(tpEmis) " + quoted(tpEmis) + " é inesperado.");
  // A year or month that is not a number is a date of the wrong format too.
  if (!isDateLength(date) || !isDigits(yearMonth(date)))
    throw EqelNFeCheckParams::CreateFmt(
        "%s Data de Emissão no Formato inválido.Utilizar YYYY-MM-DD para NF-e 2.0 ou YYYY-MM-DDTHH:mm:ssTZD para "
        "NF-e 3.10 e 4.00",
        "", {date});
  // serie is left out of this list on purpose of the layout: an empty one is padded to "000" when
  // the key is joined.
  if (cUF.empty() || document.empty() || mod.empty() || nNF.empty() || tpEmis.empty() || cNF.empty())
    throw EqelNFeCheckParams::CreateFmt(
        "Os Campos: Código da UF Emitente = %s \rCNPJ/CPF do Emitente = %s \rCódigo do Modelo do Documento Fiscal = "
        "%s \rNúmero da Nota Fiscal = %s\rTipo de Emissão = %s\rCódigo (controle do sistema) Nota Fiscal = %s\rsão "
        "campos obrigatórios para o cálculo do dígito verificador.",
        "", {cUF, document, mod, nNF, tpEmis, cNF});
  requireInteger("O Código da UF Emitente ", cUF);
  requireInteger("O CNPJ/CPF do Emitente ", document);
  requireInteger("O Código do Modelo do Documento Fiscal ", mod);
  if (!serie.empty()) requireInteger("A Série do Documento Fiscal ", serie);
  requireInteger("O Número da Nota Fiscal ", nNF);
  requireInteger("O Código (controle do sistema) Nota Fiscal ", cNF);
  requireInteger("O Tipo de Emissão ", tpEmis);
  // Wider fields would shift every position after them.
  requireAtMost("O Código da UF Emitente ", cUF, 2);
  // mod is joined without padding, so a shorter value must be refused too, not just a longer one.
  if (mod.size() != 2)
    throw EqelNFeCheckParams("O Código do Modelo do Documento Fiscal " + quoted(mod) + " deve ter 2 dígitos.");
  // The test is on the extended document, but the message quotes the value the caller passed.
  if (document.size() != 14)
    throw EqelNFeCheckParams("O CNPJ/CPF do Emitente " + quoted(cnpjCpf) +
                             " deve ter 14 dígitos (CNPJ) ou 11 dígitos (CPF).");
  requireAtMost("O Número da Nota Fiscal ", nNF, 9);
  // The widths are 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43, and the check digit makes 44. With cUF
  // "35" and the date 2024-03-01 the key starts with "352403".
  return withCheckDigit(utils::PadLeftWithZeros(cUF, 2) + yearMonth(date) + document + std::string(mod) +
                        utils::PadLeftWithZeros(serie, 3) + utils::PadLeftWithZeros(nNF, 9) + std::string(tpEmis) +
                        utils::PadLeftWithZeros(cNF, 8));
}

}  // namespace

std::string CalcularDigitoModulo11(std::string_view digits, int highestWeight, bool remainderOnly) {
  int remainder = 0;
  try {
    remainder = modulo11Remainder(digits, highestWeight);
  } catch (const std::invalid_argument&) {
    // Translates the standard exception of the modulo-11 helper into this module's own type, with
    // the offending value in the message.
    throw EqelChaveNFeException("O valor " + quoted(digits) +
                                " deve conter somente dígitos para o cálculo do dígito verificador.");
  }
  if (remainderOnly) return std::to_string(remainder);
  // For "123" with weights up to 9 the sum is 3*2 + 2*3 + 1*4 = 16, the remainder 5 and the digit
  // "6"; remainderOnly would give "5". Remainders 0 and 1 map to "0" because 11 minus them would
  // take two characters.
  return std::to_string(remainder < 2 ? 0 : 11 - remainder);
}

std::string GerarChaveNFe(std::string_view dataEmissao, std::string_view cUF, std::string_view cnpjCpf,
                          std::string_view mod, std::string_view serie, std::string_view nNF, std::string_view tpEmis,
                          std::string_view cNF) {
  try {
    return buildKey(dataEmissao, cUF, cnpjCpf, mod, serie, nNF, tpEmis, cNF);
  } catch (const std::exception& e) {
    // Also catches the exceptions buildKey throws itself, so the text of the specific refusal
    // becomes the reason after "Motivo:".
    throw EqelNFeCheckParams::CreateFmt("Falha ao montar chave da NFe - Motivo: %s", "", {e.what()});
  }
}

std::string MontarChaveNFeManual3(std::string_view dataEmissao, std::string_view cUF, std::string_view cnpj,
                                  std::string_view mod, std::string_view serie, std::string_view nNF,
                                  std::string_view cNF) {
  if (!isDateLength(dataEmissao))
    throw EqelNFeCheckParams::CreateFmt(
        "%s Data de Emissão no Formato inválido. Utilizar YYYY-MM-DD para NF-e 2.0 ou YYYY-MM-DDTHH:mm:ssTZD para "
        "NF-e 3.10 e 4.00",
        "", {dataEmissao});
  if (cUF.empty() || cnpj.empty() || mod.empty() || nNF.empty() || cNF.empty())
    throw EqelNFeCheckParams::CreateFmt(
        "Os Campos: Código da UF Emitente =  %s\rCNPJ/CPF do Emitente = %s \rCódigo do Modelo do Documento Fiscal = "
        "%s \rNúmero da Nota Fiscal = %s\rCódigo (controle do sistema) Nota Fiscal = %s\rsão campos obrigatórios "
        "para o cálculo do dígito verificador.",
        "", {cUF, cnpj, mod, nNF, cNF});
  if (!readDigits(cnpj))
    throw EqelNFeCheckTXT::CreateFmt("O campo CNPJ/CPF: %s deve ser um número Inteiro", "", {cnpj});
  // cnpj and mod go in exactly as given, so the caller supplies 14 and 2 digits; a CPF is not
  // extended here. The widths are then 2 + 4 + 14 + 2 + 3 + 9 + 9 = 43 before the check digit.
  return withCheckDigit(utils::PadLeftWithZeros(cUF, 2) + yearMonth(dataEmissao) + std::string(cnpj) +
                        std::string(mod) + utils::PadLeftWithZeros(serie, 3) + utils::PadLeftWithZeros(nNF, 9) +
                        utils::PadLeftWithZeros(cNF, 9));
}

void ValidarTamanhoChave(std::string_view chave) {
  // Counts characters only; it does not test that they are digits.
  if (utf8Length(chave) != 44)
    throw EqelCheckParams::CreateFmt("A Chave da NFe %s deve possuir exatamente 44 dígitos.", "", {chave});
}

TqelDecodeChaveNFe DecodificarChaveNFe(std::string_view chave, TVersaoManual versao) {
  ValidarTamanhoChave(chave);
  // This and the layout choice below compare enumerators by order, so TVersaoManual must keep its
  // manuals in ascending order.
  if (versao > TVersaoManual::vm60) throw EqelChaveNFeException("Versão de Manual não suportada para decodificação.");
  const auto at = [&](std::size_t position, std::size_t length) { return detail::copyText(chave, position, length); };
  // Both layouts fill positions 35 to 43: the old one with a nine-digit cNF, the later one with
  // tpEmis at 35 and an eight-digit cNF from 36.
  const bool oldLayout = versao <= TVersaoManual::vm30;
  return TqelDecodeChaveNFe{at(1, 2),
                            at(3, 4),
                            at(7, 14),
                            at(21, 2),
                            at(23, 3),
                            at(26, 9),
                            oldLayout ? std::string() : at(35, 1),
                            oldLayout ? at(35, 9) : at(36, 8),
                            at(44, 1)};
}

std::string AnoMesChaveParaData(std::string_view aamm) {
  // The century is fixed at 20. The day is always 01 because a key holds no day, and rebuilding
  // the key uses only year and month.
  return "20" + detail::copyText(aamm, 1, 2) + "-" + detail::copyText(aamm, 3, 2) + "-01";
}

// A CPF issuer needs no special case, since the decoded field already holds "000" plus the CPF.
// False means a wrong check digit; a wrong length or a non-digit among the first 43 positions ends
// in an exception, so callers must handle both.
bool ValidarChaveNFe(std::string_view chave, TVersaoManual versao) {
  const TqelDecodeChaveNFe k = DecodificarChaveNFe(chave, versao);
  const std::string data = AnoMesChaveParaData(k.AAMM);
  const std::string rebuilt = versao <= TVersaoManual::vm30
                                  ? MontarChaveNFeManual3(data, k.cUF, k.CNPJ, k.mod, k.serie, k.nNF, k.cNF)
                                  : GerarChaveNFe(data, k.cUF, k.CNPJ, k.mod, k.serie, k.nNF, k.tpEmis, k.cNF);
  // Index 43 is position 44, the check digit. The size test comes first so that a rebuilt key of
  // another length counts as not valid.
  return rebuilt.size() == 44 && rebuilt.substr(43, 1) == k.cDV;
}

std::string MontarCodigoDadosNFe(std::string_view cUF, std::string_view tpEmis, std::string_view cnpjCpf,
                                 std::string_view vNF, std::string_view icmsProprio, std::string_view icmsST,
                                 std::string_view dia) {
  if (!readDigits(cnpjCpf))
    throw EqelNFeCheckTXT::CreateFmt("O campo CNPJ: %s deve ser um número Inteiro", "", {cnpjCpf});
  // The CNPJ/CPF is not padded, so 14 digits are expected. The widths are then 2 + 1 + 14 + 14 + 1
  // + 1 + 2 = 35, and the check digit makes 36.
  return withCheckDigit(utils::PadLeftWithZeros(cUF, 2) + std::string(tpEmis) + std::string(cnpjCpf) +
                        utils::PadLeftWithZeros(vNF, 14) + std::string(icmsProprio) + std::string(icmsST) +
                        utils::PadLeftWithZeros(dia, 2));
}

bool MesmaNumeracao(std::string_view chaveA, std::string_view tpAmbA, std::string_view chaveB,
                    std::string_view tpAmbB) {
  // Offset 6 with length 28 covers positions 7 to 34, so keys that differ only in month, tpEmis or
  // cNF still match. The size tests come first because substr throws when its offset lies beyond
  // the end.
  if (chaveA.size() != 44 || chaveB.size() != 44 || chaveA.substr(6, 28) != chaveB.substr(6, 28)) return false;
  return tpAmbA.empty() || tpAmbB.empty() || tpAmbA == tpAmbB;
}

}  // namespace lumenar::nfe
