#pragma once
// What an XML document may hold before the parser sees it. The parser checks
// each new attribute against every earlier one of its element and keeps every
// node in memory, some 140 bytes a node and 300 an attribute, and grows a
// text three times its length while reading it: a text of a million
// attributes takes hours and half a gigabyte, one of millions of empty
// elements gigabytes. The limits fit the largest documents the public layouts
// allow with room to spare (an authorised NF-e fits the 500 KB of the
// authorisation service's message: its 990 items, indented, stay under a
// hundred thousand nodes and carry an attribute each; a distribution answer
// carries 50 documents as base64 texts far shorter than 4 MB), and they keep
// the parser of any text within them under 60 MB. A text beyond them is
// refused after one pass over its bytes, before the parser builds anything.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar::xml {

inline constexpr std::size_t kMaxDocumentBytes = 16u << 20;   // 16 MB
// Elements, texts (blanks between tags too), comments, CDATA sections and
// processing instructions, each one node of the tree.
inline constexpr std::size_t kMaxNodes = 150'000;
inline constexpr std::size_t kMaxAttributes = 10'000;          // an NF-e's items carry one each
inline constexpr std::size_t kMaxAttributesPerElement = 100;   // the layouts use at most a handful
// One text, attribute value, comment or CDATA section.
inline constexpr std::size_t kMaxTextBytes = 4u << 20;          // 4 MB

// The text of an XML file: read only when it is a regular file of at most
// kMaxDocumentBytes, checked before reading. Throws FileReadError naming it.
std::string readXmlFile(const std::filesystem::path& file);

// Why the text exceeds a limit, in Portuguese ("um elemento tem mais de 100
// atributos (linha 3)"), or holds a DOCTYPE ("declarações DOCTYPE não são
// aceitas (linha 1)"), or empty. Linear in the text, constant memory; a text
// that is no XML is left for the parser to refuse.
std::string documentLimitBreach(std::string_view text);

}  // namespace lumenar::xml
