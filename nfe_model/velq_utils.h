#pragma once
// The operations of the fiscal utility object that the NF-e model calls, kept
// behind this one seam so the whole model is served by the same utilities as the
// fiscal layer (TqelVelqUtils) by changing velq_utils.cpp alone. Each function
// keeps the narrower contract the model's callers rely on.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar::nfe::utils {

// The namespace declaration that lets XPath expressions of the model name NF-e
// elements with the prefix zdq.
inline constexpr std::string_view kZdqNamespace = "xmlns:zdq=\"http://www.portalfiscal.inf.br/nfe\"";

// Adds line and a line break at the end of file, creating the file when missing,
// in a single write: lines of concurrent writers (threads or processes) never
// interleave. Throws fiscal::FiscalError when the file cannot be opened or written.
void AppendToFile(std::string_view line, const std::filesystem::path& file);

// digits left-filled with "0" to width; a text already as wide comes back unchanged.
std::string PadLeftWithZeros(std::string_view digits, std::size_t width);

}  // namespace lumenar::nfe::utils
