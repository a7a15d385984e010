#pragma once
// Layouts kept as JSON files, read at run time so a template (DANFE, CC-e,
// CF-e extract, any listing) changes without rebuilding the program.
//
// {
//   "name": "ocorrencias",
//   "page": {"paper": "A4", "orientation": "portrait",     // or "width"/"height" in mm
//            "margins": [10, 10, 10, 10],                   // left, top, right, bottom, mm
//            "continuous": false, "columns": 1, "columnGap": 0,   // gap in mm
//            "pagesPerRecord": false},
//   "font": {"family": "DejaVu Sans", "size": 9},           // default of every element
//   "dataSource": "qlocorre",
//   "bands": [
//     {"type": "pageHeader", "name": "cab", "height": 40, "elements": [...]},
//     {"type": "group", "name": "dia", "fields": "DATA", "bands": [
//         {"type": "header", ...}, {"type": "detail", ...}, {"type": "footer", ...}]},
//     {"type": "subDetail", "name": "itens", "dataSource": "itens", "bands": [...]},
//     {"type": "summary", ...}, {"type": "pageFooter", ...}]
// }
// Band types: title, pageHeader, columnHeader, detail, summary, pageFooter at
// the top; header, detail, footer inside groups and sub-details; group and
// subDetail wherever a detail may stand. Band keys: name, height (units of
// 1/96 inch), visible, newPageBefore, newPageAfter, keepTogether,
// printOnEveryPage, beforePrint, afterPrint (handler names), elements, children.
//
// Elements: {"type": "label"|"field"|"memo"|"sum"|"system"|"image"|"line"|
// "box"|"barcode", "name", "rect": [left, top, width, height] (units), and the
// members of Element by the same names: text, prefix, suffix, mask, wordWrap,
// stretch, dataSource, field, function (sum|count|avg|min|max), scope
// (auto|group|loop|page|report), group, resetAfterPrint, file, fit
// (stretch|keepAspect|center), penWidth, fill, symbology (ean13|code128|
// code128a|code128b|code128c|i2of5|qrcode), showText, moduleWidth, wideRatio,
// font {family, size, bold, italic, underline}, color, background ("#rrggbb"),
// align (left|center|right|justify), valign (top|middle|bottom), rotation,
// borders {left, top, right, bottom, color} or frame (one width, all sides),
// visible, beforePrint.
//
// Unknown keys and values are errors, so a misspelt key never passes silently.
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/report/layout.h"

namespace lumenar::report {

class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Layout parseLayout(std::string_view json);
Layout loadLayout(const std::filesystem::path& file);

}  // namespace lumenar::report
