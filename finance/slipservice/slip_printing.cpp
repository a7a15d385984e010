// The printers the print layer knows, and the service's PDF handed to the
// spooler of the chosen one.
#include "finance/slipservice/frmboleto.h"
#include "platform/report/render/render.h"
#include "platform/report/spool.h"

namespace lumenar::finance::slipservice {

SlipPrinting systemPrinting() {
  return {[] { return report::render::printerNames(); },
          [](const std::string& printer, const std::string& pdf) {
            report::spoolJob(printer, pdf, report::JobKind::Document,
                             "A impressora " + printer + " recusou o boleto.");
          }};
}

}  // namespace lumenar::finance::slipservice
