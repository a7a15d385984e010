#pragma once
// What an XML document may hold before the parser sees it. The parser checks
// each new attribute against every earlier one of its element and keeps every
// node in memory: a text of a million attributes takes hours, one of millions
// of empty elements gigabytes. The limits fit the largest documents the public
// layouts allow (an NF-e of 990 items with every tax group, a batch or a
// distribution answer of 50 documents) with room to spare, and a text beyond
// them is refused after one pass over its bytes.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar::xml {

inline constexpr std::size_t kMaxDocumentBytes = 16u << 20;   // 16 MB
inline constexpr std::size_t kMaxElements = 250'000;           // 990 items of about 200 elements each
inline constexpr std::size_t kMaxAttributesPerElement = 100;   // the layouts use at most a handful

// The text of an XML file: read only when it is a regular file of at most
// kMaxDocumentBytes, checked before reading. Throws FileReadError naming it.
std::string readXmlFile(const std::filesystem::path& file);

// Why the text exceeds a limit, in Portuguese ("um elemento tem mais de 100
// atributos (linha 3)"), or empty. Linear in the text, constant memory; a text
// that is no XML is left for the parser to refuse.
std::string documentLimitBreach(std::string_view text);

}  // namespace lumenar::xml
