#pragma once
// The personalised payer's receipt: the shop's HTML (tables, rows, cells,
// line breaks, bold and the slip's field tags such as <#NomeSacado>) laid out
// once as report elements over the receipt's width, 730 pixels to the width.
// Each group of cell lines is a memo bound to a field "RP<n>", whose text per
// slip is the group's template with the tags filled; <#LogotipoCedente>
// places the company's logo in its cell. Other markup is read as text.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/layout.h"

namespace lumenar::report {
class TextMetrics;
}

namespace lumenar::finance::slips {

// The receipt the page "Boletos" starts with: a head with the logo, the
// beneficiary and "Recibo do Sacado", a bordered table of the slip's data and
// a foot for the mechanical authentication.
const std::string& defaultReceiptHtml();

struct ReceiptDrawing {
  std::vector<report::Element> elements;
  std::vector<std::string> fields;     // "RP0", "RP1", ...
  std::vector<std::string> templates;  // per field, with "{#Tag}" where a tag stood
  double heightMm = 0;
};

// Lays the HTML out from (x, y), widthMm wide and at most maxHeightMm high
// (taller receipts are scaled down to it). logo is an image element already
// loaded, or null: a <#LogotipoCedente> cell then stays empty. metrics
// measure the fixed text before a change of weight within a line.
ReceiptDrawing drawReceiptHtml(std::string_view html, double x, double y, double widthMm, double maxHeightMm,
                               const report::Element* logo, const report::TextMetrics& metrics);

// A template with its tags filled; a tag without a value is left blank and a
// value's "<br>" breaks its line.
std::string fillReceiptTags(std::string_view text, const std::map<std::string, std::string>& tags);

}  // namespace lumenar::finance::slips
