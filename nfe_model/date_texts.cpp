/*
 * Cuts NF-e date and time texts at fixed positions counted from 1: year at 1, month at 6, day at
 * 9, hours at 12, minutes at 15, seconds at 18. The numeric readers feed DataNFeToDate, while the
 * StrTo functions return text in Brazilian order. Failures are raised as exceptions, with separate
 * types for dates and hours.
 */
#include "nfe_model/date_texts.h"

#include "nfe_model/exceptions.h"
#include "nfe_model/text_copy.h"
#include "platform/base/integer_text.h"

namespace lumenar::nfe {
namespace {

using detail::copyText;

constexpr const char* kAnoInvalido = "Erro na conversão de datas: ano inválido";
constexpr const char* kMesInvalido = "Erro na conversão de datas: mês inválido";
constexpr const char* kDiaInvalido = "Erro na conversão de datas: dia inválido";
constexpr const char* kDataInvalida = "Erro na conversão de datas: data inválida";

// Control characters are cut as well as blanks. The cast to unsigned keeps UTF-8 bytes from
// comparing as negative and being trimmed.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The part at position of the given length, read as a number; a part cut short
// fails with message, one that is not a number with the conversion error.
int datePart(std::string_view data, std::size_t position, std::size_t length, const char* message) {
  const std::string part = copyText(data, position, length);
  if (part.size() != length) throw EqelNFEConvertDateException(message);
  return static_cast<int>(parseDigits(part));
}

// The part at position when it is length digits, else the failure named by message.
template <typename Failure>
std::string digitsPart(std::string_view text, std::size_t position, std::size_t length, const char* message) {
  std::string part = copyText(text, position, length);
  // Failure is a template parameter so that date and hour readers share this check yet raise their
  // own exception type.
  if (part.size() != length || !isDigits(part)) throw Failure(message);
  return part;
}

// "dd/mm/yyyy" from the parts of an already trimmed date text.
std::string brazilianDate(std::string_view data) {
  const std::string ano = digitsPart<EqelNFEConvertDateException>(data, 1, 4, kAnoInvalido);
  const std::string mes = digitsPart<EqelNFEConvertDateException>(data, 6, 2, kMesInvalido);
  // A one-digit day can only come from a text that ends there, such as "2024-05-7", which becomes
  // "07". StrToDataNFe's length check rules that out, so it arises only through StrToDataHoraNFe.
  std::string dia = copyText(data, 9, 2);
  if (dia.size() == 1 && dia[0] >= '1' && dia[0] <= '9') dia = "0" + dia;
  if (dia.size() != 2 || !isDigits(dia)) throw EqelNFEConvertDateException(kDiaInvalido);
  return dia + "/" + mes + "/" + ano;
}

}  // namespace

int AnoDataNFe(std::string_view data) { return datePart(data, 1, 4, kAnoInvalido); }
int MesDataNFe(std::string_view data) { return datePart(data, 6, 2, kMesInvalido); }
int DiaDataNFe(std::string_view data) { return datePart(data, 9, 2, kDiaInvalido); }

// Year, month and day are read in that order, so the first bad part names the error. "2023-02-30"
// has three readable parts and is rejected only by date.ok().
Date DataNFeToDate(std::string_view data) {
  const int ano = AnoDataNFe(data);
  const int mes = MesDataNFe(data);
  const int dia = DiaDataNFe(data);
  const Date date = makeDate(ano, static_cast<unsigned>(mes), static_cast<unsigned>(dia));
  if (!date.ok()) throw EqelNFEConvertDateException(kDataInvalida);
  return date;
}

// An empty or blank text is not an error and gives an empty result.
std::string StrToDataNFe(std::string_view data) {
  const std::string_view text = trimmed(data);
  if (text.empty()) return {};
  if (text.size() != 10) throw EqelNFEConvertDateException(kDataInvalida);
  return brazilianDate(text);
}

std::string StrToDataHoraNFe(std::string_view dataHora, std::string_view versao) {
  const std::string_view text = trimmed(dataHora);
  if (text.empty()) return {};
  // Version 2.00 takes a plain date of 10 characters, 3.10 the 25 of "2024-05-07T10:20:30-03:00".
  // Any other version skips the length check and relies on the checks of each part.
  if ((versao == "2.00" && text.size() != 10) || (versao == "3.10" && text.size() != 25))
    throw EqelNFEConvertDateException(kDataInvalida);
  return brazilianDate(text);
}

// "2024-05-07T10:20:30-03:00" gives "10:20:30". The offset is required by the length of 25 but
// dropped, without converting the time.
std::string StrToHoraNFe(std::string_view dataHora) {
  const std::string_view text = trimmed(dataHora);
  if (text.empty()) return {};
  if (text.size() != 25) throw EqelNFEConvertHoraException("Erro na conversão de horas: hora inválida");
  using Failure = EqelNFEConvertHoraException;
  const std::string horas = digitsPart<Failure>(text, 12, 2, "Erro na conversão de horas: Hora inválida");
  const std::string minutos = digitsPart<Failure>(text, 15, 2, "Erro na conversão de horas: minuto inválido");
  const std::string segundos = digitsPart<Failure>(text, 18, 2, "Erro na conversão de horas: segundo inválido");
  return horas + ":" + minutos + ":" + segundos;
}

}  // namespace lumenar::nfe
