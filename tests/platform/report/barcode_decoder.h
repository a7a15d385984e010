#pragma once
// Test-side bar code readers, written from the symbologies' definitions (not
// from the encoder), fed with element widths read back from a page model or a
// row of pixels.
#include <optional>
#include <string>
#include <vector>

#include "platform/report/page_model.h"

namespace lumenar::report::test {

// Bar and space widths of a bar code element in one band print, left to right.
std::vector<double> widthsFromModel(const PageModel& model, int bandPrint, const std::string& element);
// Dark and light run lengths of a row of ARGB pixels, from the first dark pixel to the last.
std::vector<double> widthsFromPixels(const std::vector<std::uint32_t>& row);
// Widths as whole modules (the narrowest element is one module).
std::vector<int> toModules(const std::vector<double>& widths);

std::optional<std::string> decodeEan13(const std::vector<int>& modules);
std::optional<std::string> decodeCode128(const std::vector<int>& modules);
std::optional<std::string> decodeInterleaved2of5(const std::vector<double>& widths);

}  // namespace lumenar::report::test
