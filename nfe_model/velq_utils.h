#pragma once
// The operations of the fiscal utility object that the NF-e model calls, kept
// behind this one seam so the whole model is served by the same utilities as the
// fiscal layer (TqelVelqUtils) by changing velq_utils.cpp alone. Each function
// keeps the narrower contract the model's callers rely on.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// The first node that path matches, with the prefixes of declarations bound
// (kZdqNamespace for NF-e elements): index 0 gives an element's XML, -1 its
// text; an attribute gives its value either way. False, and result empty, when
// nothing matches. Text that is not XML, or a bad path: xml::XmlError.
bool XPathValue(std::string_view xml, std::string_view path, int index, std::string_view declarations,
                std::string& result);

// Every node that path matches, each as its XML, in document order; empty when
// none. Text that is not XML, or a bad path: xml::XmlError.
std::vector<std::string> XPathList(std::string_view xml, std::string_view path, std::string_view declarations);

// True when text is well-formed XML.
bool IsValidXml(std::string_view text);

// The text from its first "<", a BOM dropped, Windows-1252 re-encoded; empty
// when the text holds no "<".
std::string NormalizeXml(std::string_view text);

// The file's bytes as they are; a Windows drive path maps under the data root.
// A file that cannot be read: fiscal::FiscalError.
std::string ReadFile(std::string_view path);

// Replaces the file whole (parent folders created). fiscal::FiscalError on failure.
void SaveFile(std::string_view text, std::string_view path);

// The whole text file in UTF-8 (a BOM dropped, Windows-1252 re-encoded); a
// Windows drive path maps under the data root. A file that cannot be read:
// fiscal::FiscalError.
std::string LoadTextFile(std::string_view path);

// The text with every accented letter replaced by its plain letter.
std::string StripAccents(std::string_view text);

// The pieces of text between separators; none for an empty text.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

}  // namespace lumenar::nfe::utils
