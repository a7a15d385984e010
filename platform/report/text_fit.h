#pragma once
// Texts fitted to the page, once, in the page model: every output (screen,
// PDF, picture, printer, the text save) then shows the same words. A
// one-line text wider than its element grows where the page leaves room:
// to the right of a text aligned left, to the left of one aligned right, to
// both sides of a centred one, up to the nearest other element on its line
// (a text's letters, a picture, a box's edge, a vertical rule) or the edge
// of the band; one a little wider than all that room is set a little smaller
// (down to 85% of its size). Only a text that no room fits then is
// shortened, visibly: a word with "…"
// at its end, a figure as "#" signs (a date or an amount cut short would
// read as another).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/page_model.h"
#include "platform/report/text_metrics.h"

namespace lumenar::report {

// Dates, hours, amounts and codes of digits: a figure, never cut.
bool isFigure(std::string_view text);

// The widest a line of text of n characters can be in font: a text this
// fits is never measured.
double widestLine(const Font& font, std::size_t characters);

// Fits the one-line texts among items [first, first + count), one band's as
// placed on the page, within the band's width [left, right]; a text set
// smaller takes its font from table.
void fitTexts(std::vector<PageItem>& items, std::size_t first, std::size_t count, double left, double right,
              PageTable& table, const TextMetrics& metrics);

// The longest start of text that, with "…" after it, is no wider than width
// (at least "…").
std::string shortened(std::string_view text, double width, const Font& font, const TextMetrics& metrics);

}  // namespace lumenar::report
