#pragma once
// The rules several order layouts share, each giving both sides of its choice:
// the layouts live for the whole run, so whatever a band shows or hides on one
// print stays until a handler sets it again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/base/number_format.h"
#include "platform/report/picture_file.h"
#include "sales/confirm/order_print.h"

namespace lumenar::report {
struct Element;
class Report;
}  // namespace lumenar::report

namespace lumenar::sales::pedido {

// Number masks of the order layouts.
inline constexpr const char* kFullMoney = "##,###,##0.00;-##,###,##0.00;0.00";
inline constexpr const char* kCopyMoney = "##,###,##0.00;-#,###,##0.00;0.00";
inline constexpr const char* kStandardMoney = "###,###,##0.00;-##,###,##0.00;0.00";
inline constexpr const char* kWeight = "##,###,##0.###;-#,###,##0.###;0.###";

inline constexpr const char* kValidityUndefined = "Configuração do Sistema opção 11 não definida";

// Reading a printed row: a null or missing column reads empty or zero.
std::string text(const PrintRow& row, std::string_view column);
Decimal number(const PrintRow& row, std::string_view column);
std::int64_t integer(const PrintRow& row, std::string_view column);
// Null, or on or before 01/01/1900 (the empty date of older rows): nothing.
std::optional<Date> date(const PrintRow& row, std::string_view column);
std::string trimmed(std::string_view s);
using lumenar::plainNumber;

// Rule 1: the order-number caption of the full orders. A copy names the
// copied sale (and its invoice when it has one).
struct CopyLine {
  std::int64_t pedido = 0;
  std::int64_t nota = 0;
};
std::string documentCaption(std::string_view vo, std::int64_t orcamento, std::int64_t pedido,
                            const std::optional<CopyLine>& copy);

// Rule 2: days of validity by CONFIGURA.O011: 0 for "0", nothing for a value
// outside "0".."9".
std::optional<int> validityDays(std::string_view o011);
enum class ValidityStyle { Order, Proposal };
struct Validity {
  bool visible = false;
  std::string caption;
  bool undefinedSetting = false;  // the caller shows kValidityUndefined; 10 days were used
};
Validity validity(ValidityStyle style, std::string_view o011, std::string_view vo, Date today);

// Rule 4: the company's logo file, "c:\txt1\logo<code>.jpg", and the message
// for a missing one.
std::string logoPath(std::int64_t company);
std::string missingLogoMessage(std::int64_t company);
// Loads a picture named by a stored path into an image element (a Windows
// path, a JPEG or PNG file); anything else clears the element.
using report::loadPicture;

// Rule 5: the catch-all product, whose line prints its own note.
bool catchAllProduct(std::string_view productName);
// Words joined by single blanks, empty ones left out, the whole trimmed.
std::string joined(std::initializer_list<std::string_view> parts);

// Rule 6: the operation letter of a line.
struct OperationLabel {
  bool visible = false;
  std::string caption;
  bool hidesPrices = false;
};
OperationLabel operationLabel(std::string_view vd);

// Rule 9: the caption of a delivery group; a letter the layout does not list
// gets an empty caption.
struct GroupTitle {
  std::string caption;
  int fontSize = 10;
};
GroupTitle deliveryTitle(std::string_view ree, std::optional<Date> delivery, bool dateAfterRetirados);

// Rule 10, full orders: the caption built before the layout's own words.
struct ChargesInput {
  Decimal icms, desconto, valorfrete, juros;
  Decimal desc[6];
  std::string oppag02, destacajuros, tipopr;
  bool withInterest = false;  // pedido3 adds the condition's interest
};
std::string chargesCaption(const ChargesInput& in);
bool surcharge(const ChargesInput& in);
// Rule 10, compact orders: "$ Acres", "% Acres", "$ Desc." or "% Desc.".
std::string compactChargesCaption(const Decimal& tested, std::string_view tipopr);

// Shows or hides the named elements of a report.
void setVisible(report::Report& r, std::initializer_list<const char*> names, bool visible);

}  // namespace lumenar::sales::pedido
