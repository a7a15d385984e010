#pragma once
// Texts fitted to their band, once, in the page model: every output (screen,
// PDF, picture, printer, the text save) then shows the same words. A
// one-line text wider than its element, in this order:
// 1. grows where its line leaves room: to the right of a text aligned left,
//    to the left of one aligned right, to both sides of a centred one, up to
//    the nearest other element on its line (a text's letters, a picture, a
//    box's edge, a vertical rule) or the edge of the band;
// 2. is set smaller, down to 85% of its size (below it, letters read as
//    another size of print);
// 3. is wrapped at its blanks into lines as wide as that room: into the room
//    the band leaves below it, or into room the band grows by, what lies
//    below going down with it (band_growth.h). Every band grows but a page
//    footer, a label of a label sheet and a listing's row (a detail band
//    whose element is narrower than half the band: its cells stay one line);
//    so a title or a header that names the report's filters keeps them all;
// 4. only then is shortened, visibly: a word with "…" at its end, a figure as
//    "#" signs (a date or an amount cut short would read as another). The
//    value stays whole in the item (TextItem::whole) for the saves that are
//    data, not the page (the spreadsheet, HTML).
// Each text is measured once per font (text_widths.h); sizes and lengths are
// found by bisection, so fitting costs about a measure per text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/band_growth.h"
#include "platform/report/page_model.h"
#include "platform/report/text_widths.h"

namespace lumenar::report {

// Dates, hours, amounts and codes of digits: a figure, never cut.
bool isFigure(std::string_view text);

// The widest a line of text of n characters can be in font: a text this
// fits is never measured.
double widestLine(const Font& font, std::size_t characters);

// The band a text is fitted in, in the band's own coordinates.
struct FitBand {
  double left = 0, right = 0;  // its width
  double height = 0;           // as laid out
  enum class Grows { Never, WideBlocks, Always } grows = Grows::Never;
};

// How a text of the band is fitted: in steps 1, 2 and 4 (a memo's line);
// in every step (a cell's one line); or not now (a page number, fitted
// where its page is known).
enum class FitRole : char { Fit, Wrap, Skip };

// Fits the one-line texts among items [first, first + count), one band's,
// each as roles[k] says for item first + k (none: every text in steps 1, 2
// and 4). The lines a wrap adds go at the end of items, and each block that
// grows taller than the room below it is told to growth. A text set smaller
// takes its font from table.
void fitTexts(std::vector<PageItem>& items, std::size_t first, std::size_t count, const FitBand& band,
              const FitRole* roles, PageTable& table, TextWidths& widths, BandGrowth& growth);

// The longest start of text that, with "…" after it, is no wider than width
// (at least "…").
std::string shortened(std::string_view text, double width, const Font& font, const TextMetrics& metrics);

}  // namespace lumenar::report
