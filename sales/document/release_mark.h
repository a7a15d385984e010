#pragma once
// The text an approver's release or block leaves in ORCAMENTO.LIBERADO:
// the prefix, the first 10 characters of the approver's name, a blank and the
// terminal. Only a text beginning "Lib.:" lets the confirmation's overridable
// checks pass (released() in quote_document.h); a "Blo.:" text revokes a
// release and marks who did it, nothing more.
#include <string>
#include <string_view>

namespace lumenar::sales {

std::string releaseMark(std::string_view prefix, std::string_view approverName, std::string_view terminal);

}  // namespace lumenar::sales
