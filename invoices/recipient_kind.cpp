/*
 * Works out the recipient's tax kind from its arguments alone, with no database access. The steps
 * build on each other: cnpj and otherDelivery must be set before indIEDest, and finalConsumer
 * reads the result of both.
 */
#include "invoices/recipient_kind.h"

namespace lumenar::invoices {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

RecipientKind recipientKind(std::string_view document, std::string_view rg, std::string_view estado,
                            std::string_view estadoent, std::string_view somaiva) {
  RecipientKind k;
  const std::string_view reg = trimmed(rg);
  const std::string regUpper = upper(reg);
  k.cnpj = document.size() > 11;
  k.otherDelivery = !estadoent.empty() && estadoent != estado;
  // "9" is tested first and wins: a company registered as "ISENTO" but delivered in another state
  // gets "9", not "2".
  k.indIEDest = regUpper == "NC" || !k.cnpj || estado == "EX" || k.otherDelivery ? "9"
                : regUpper == "ISENTO"                                           ? "2"
                                                                                 : "1";
  // "NC", "ISENTO" and "NC ISENTO" as parts of one text, letter case kept.
  const bool ncIsento = !reg.empty() && std::string_view("NC ISENTO").find(reg) != std::string_view::npos;
  // False needs all four conditions: a CNPJ with registration "123456", one state and SOMAIVA "N"
  // gives false, while SOMAIVA "S" alone turns it true.
  k.finalConsumer = !(k.cnpj && !ncIsento && k.indIEDest != "9" && somaiva != "S");
  return k;
}

}  // namespace lumenar::invoices
