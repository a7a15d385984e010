#pragma once
// Reading a carrier's CT-e (the electronic transport document) for the
// payables window: the access key, the issue date, the number, the emitter
// with its address, the total of the service, who takes (and pays for) the
// service, and the state's answer the file carries. The file is parsed as XML (no network, no
// entity, no DTD, size capped); its root is cteProc or CTe in the CT-e
// namespace, layout 3.00 or 4.00. Each value is read by its exact path under
// infCte and checked against the simple type the official schema gives it
// (TCnpj or TCpf, TNF, TDateTimeUTC, TDec_1302); the whole file is not
// validated, so groups added by later notes (the tax reform's) and unknown
// groups do no harm. A value that fails names its tag.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance {

inline constexpr const char* kCteNamespace = "http://www.portalfiscal.inf.br/cte";
// Larger files are refused before they are read.
inline constexpr std::size_t kMaxCteBytes = 4 * 1024 * 1024;

struct CteDocument {
  std::string version;  // "3.00" or "4.00"
  std::string key;      // the access key: infCte's Id without "CTe", 44 digits
  Date issued{};        // ide/dhEmi, its date
  std::int64_t number = 0;
  std::string taxId;  // emit/CNPJ (14 digits) or emit/CPF (11 digits)
  std::string ie, name;
  std::string street, streetNumber, district, city, cep, phone, uf;
  Decimal total;  // vPrest/vTPrest
  // Who takes the service: ide/toma3 names a party of the document (0 the
  // sender, 1 the dispatcher, 2 the receiver, 3 the recipient), ide/toma4
  // another by its CNPJ or CPF. The party's name in words ("remetente",
  // "outros") and its CNPJ or CPF digits; empty when the file names none.
  std::string takerRole, takerTaxId;
  // The state's answer the file carries (cteProc's protCTe/infProt), when it
  // carries one: 100 or 150 authorised; 101, 135 cancelled; 110, 301-302 denied.
  std::optional<std::string> status, statusText;
};

struct CteReading {
  std::optional<CteDocument> document;
  std::string error;  // what was wrong, for the user, when there is no document
};

// file: the name a refusal gives the text (none when empty).
CteReading readCte(std::string_view text, std::string_view file = {});
// Reads the file (only a regular one of at most kMaxCteBytes, checked before
// reading; the refusal names it) and then the text.
CteReading readCteFile(const std::string& path);

// The pattern the reader checks a simple type against ("TCnpj", "TCpf",
// "TNF", "TDateTimeUTC", "TDec_1302"), as the schema writes it.
std::string ctePattern(std::string_view type);

// The tax number as shops register it: "12.345.678/0001-95" for 14 digits,
// "123.456.789-09" for 11.
std::string maskedTaxId(std::string_view digits);

}  // namespace lumenar::finance
