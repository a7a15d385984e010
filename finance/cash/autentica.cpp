/*
 * Builds the slip's report from its layout, fills in the user and the amount, then runs it into
 * pages and sends them to a printer or a PDF file.
 */
#include "finance/cash/autentica.h"

#include "platform/base/number_format.h"
#include "platform/base/settings.h"
#include "platform/db/value.h"
#include "platform/report/layout_json.h"
#include "platform/report/render/render.h"

namespace lumenar::finance {
namespace layouts {
extern const char* const kAutentica;
}

report::Layout autenticaLayout() { return report::parseLayout(layouts::kAutentica); }

report::Report autenticaReport(const std::string& usuario) {
  report::Report r(autenticaLayout());
  r.element("usuario").text = usuario;
  // An entry is a credit or a debit: one amount, whichever it is.
  r.setHandler("autenticacaoBeforePrint", [](report::PrintEvent& ev) {
    // One side is expected to be zero: a credit of 50 and a debit of 0 print 50.
    const Decimal amount = db::toDecimal(ev.value("CREDITO"), 2) + db::toDecimal(ev.value("DEBITO"), 2);
    ev["valor"].text = formatWithMask("##,###,##0.00", amount);
  });
  return r;
}

void printAutentica(report::Report& slip) {
  report::RunOptions options;
  options.metrics = &report::render::fontMetrics();
  const report::PageModel model = slip.run(options);
  report::render::PrintOptions print;
  print.documentName = "autentica";
  const std::string target = Settings::instance().get(kSlipPrinterSetting);
  // The length test makes a bare ".pdf" a printer name, not a file. The ending is matched in lower
  // case only.
  if (target.size() > 4 && target.ends_with(".pdf"))
    print.outputFile = target;
  else
    print.printer = target;
  report::render::print(model, print);
}

}  // namespace lumenar::finance
