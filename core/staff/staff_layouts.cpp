/*
 * Parses the occurrence report's JSON text anew on each call and keeps no copy.
 */
#include "core/staff/staff_layouts.h"

#include "platform/report/layout_json.h"

namespace lumenar::core::layouts {
extern const char* const kOcorrencias;
}

namespace lumenar::core {

report::Layout ocorrenciasLayout() { return report::parseLayout(layouts::kOcorrencias); }

}  // namespace lumenar::core
