#pragma once
// Small pieces the band handlers of the order layouts share: reading the
// current item, building address lines, and the rules that act on elements.
#include <string>
#include <string_view>

#include "platform/report/report.h"
#include "sales/pedido/band_rules.h"
#include "sales/pedido/print_context.h"

namespace lumenar::sales::pedido {

// The item list joins ITENSORCA (which has a NOME of its own) with PRODUTOS:
// the product's name comes second, as NOME1.
inline constexpr const char* kProductName = "NOME1";

// A column of the band's current item; empty or zero when null or missing.
std::string itemText(const report::PrintEvent& ev, std::string_view column);
Decimal itemNumber(const report::PrintEvent& ev, std::string_view column);
std::optional<Date> itemDate(const report::PrintEvent& ev, std::string_view column);

// Street type, street and number; the delivery ones with suffix "ENT".
std::string street(const PrintRow& row, std::string_view suffix = {});
// City and state joined by sep.
std::string cityState(const PrintRow& row, std::string_view sep, std::string_view suffix = {});

// Rule 4 on a header that loads the logo itself: the message (on the first
// page only) when the file is missing.
void companyLogo(report::Element& image, std::int64_t company, const report::PrintEvent& ev, const PrintContext& c);

// Rule 8 on an item's ICMS or packaging column, its title and the brand column.
void icmsColumn(report::Report& r, const PrintContext& c, const char* column, const char* title, const char* brand,
                const char* packagingTitle);

// Rule 2 on a validity label; the undefined-setting message on the first page only.
void validityLine(report::Element& label, ValidityStyle style, const report::PrintEvent& ev, const PrintContext& c);

// Rule 9 on a group title band: shown with height 17 when delivery controls
// are on (and when), hidden with height 0 otherwise.
void deliveryGroup(report::PrintEvent& ev, const PrintContext& c, const char* caption, bool shown,
                   bool dateAfterRetirados);

// Rule 10's input from the header and the payment condition.
ChargesInput chargesOf(const PrintContext& c);

// The sale number when this print's confirmation obtained one, else empty.
std::string saleNumber(const PrintContext& c);

}  // namespace lumenar::sales::pedido
