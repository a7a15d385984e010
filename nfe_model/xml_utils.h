#pragma once
// Text operations of the NF-e pack on XML written as text.
#include <string>
#include <string_view>

namespace lumenar::nfe {

// The five characters ' " < > & as their entities, each escaped once: an
// entity of these five already in the text ("&amp;", "&lt;") stays as it is, so
// text escaped before (by the TX2 and REC converters) is not escaped twice.
std::string EscaparXml(std::string_view text);

// The text as XML character data: escaped once (EscaparXml), without the
// control characters XML cannot hold (tab and line breaks stay).
std::string TextoXml(std::string_view text);

}  // namespace lumenar::nfe
