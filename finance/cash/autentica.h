#pragma once
// The authentication slip of a settled cash entry (autentica): 60 x 20 mm,
// no margins, one band with the entry's code, its amount, the user who
// settled it and the date and hour. It goes straight to the slip printer,
// without a print dialog.
#include <string>

#include "platform/report/layout.h"
#include "platform/report/report.h"

namespace lumenar::finance {

// Where the slip prints: the workstation setting names a printer, or a PDF
// file when it ends in ".pdf"; empty, the system's default printer.
inline constexpr const char* kSlipPrinterSetting = "slip_printer";

report::Layout autenticaLayout();
// The caller binds "dcaixa" to the one entry (CODIGO, CREDITO, DEBITO) and
// keeps it open while the report runs; usuario is "code - name".
report::Report autenticaReport(const std::string& usuario);
// Lays the slip out with the fonts' own metrics and prints it; throws
// report::render::RenderError when the printer is not there.
void printAutentica(report::Report& slip);

}  // namespace lumenar::finance
