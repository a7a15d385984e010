#pragma once
// The report layouts of the staff window. They travel inside the program (the
// JSON files under core/staff/layouts are compiled in), so a print never
// depends on where the program was installed.
#include "platform/report/layout.h"

namespace lumenar::core {

// "ocorrencias": a collaborator's occurrences in a period. Source "qlocorre"
// (DATA, VALOR, OBS), the company row "empresa" (NOME); the caller sets the
// titles titocorre and titocorre1 and the signature assvendedor, and handles
// "linhaBeforePrint" (running total) and the summary band "resumo", which
// prints the total in totocorre.
report::Layout ocorrenciasLayout();

}  // namespace lumenar::core
