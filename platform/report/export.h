#pragma once
// Outputs of a page model that need no graphics library: plain text for
// character printers, HTML, and a spreadsheet file (CSV). Each is made a page
// at a time into a sink (a file being written: writeFileAtomically), so a
// report of any length takes a page's worth of memory to save; the string
// forms hand back the same bytes whole, for short documents and tests.
#include <string>

#include "platform/base/byte_sink.h"
#include "platform/report/geometry.h"
#include "platform/report/page_model.h"

namespace lumenar::report {

// A monospace grid of the page's size: 10 characters an inch across, 6 lines
// an inch down by default; a text that starts outside the paper is left out.
// Texts whose glyphs share a band across the page make one line, on the row
// of its middle, or on the row after the line before when the grid would put
// both on one row, so no line of the page is lost. Each text starts at the
// column of its left edge (right-aligned texts end at the column of their
// right edge, centred ones centre on the middle), or a blank after the text
// before it on its line when that one reaches further: every text is written
// whole, never over another. Rotated texts and pictures are left out;
// horizontal lines become dashes, on a line of their own, when asked. Pages
// end with a form feed; trailing blanks and blank lines at a page's end are
// dropped.
struct TextGrid {
  double charWidth = kUnitsPerInch / 10;
  double lineHeight = kUnitsPerInch / 6;
  bool drawLines = false;
};
void writePlainText(const PageModel& model, const ByteSink& out, const TextGrid& grid = {});
// The grid a report is saved on: lines as close as its detail bands (6 to 8
// an inch), columns as wide as a digit of its commonest font (10 to 17 an
// inch).
TextGrid textGridOf(const PageModel& model);
std::string toPlainText(const PageModel& model, const TextGrid& grid = {});

// One absolutely positioned block per page, pictures inlined; a value the
// page shortened holds its whole words, shown cut by the browser.
void writeHtml(const PageModel& model, const ByteSink& out, const std::string& title = {});
std::string toHtml(const PageModel& model, const std::string& title = {});

// One line per text line of each band print, cells left to right, separated by
// ';' (quoted when needed); numbers as printed ("1.234,56", "-0,50"); every
// value whole, as the data holds it, where the page shortened or wrapped it
// (the spreadsheet is data, not the page). A text a
// spreadsheet would take for a formula (starting with =, +, -, @, a tab or a
// carriage return) goes in as text, behind an apostrophe. Page headers and
// column headers appear on the first page and again wherever the page header
// says something new besides its page number (a page per client names the
// client above the client's rows); page footers, totals included, appear on
// every page. UTF-8 with a byte order mark, which spreadsheet programs read as
// UTF-8.
void writeCsv(const PageModel& model, const ByteSink& out);
std::string toCsv(const PageModel& model);

}  // namespace lumenar::report
