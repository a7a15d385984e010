/*
 * Hooks the stock export into session.reports and runs its dialogue: the questions, the parsing of
 * the answers, the target folder, then the writing with progress shown on the caller's optional
 * label and bar. A cancelled input question ends the run at once, and writing starts only after
 * the answers are parsed and the folder is accepted. A successful run ends with one message giving
 * the path and the total.
 */
#include "reports/fiscal_files/stock_export_window.h"

#include "core/data/conexao.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/file_write.h"
#include "platform/base/number_format.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/label.h"
#include "reports/fiscal_files/stock_export.h"
#include "reports/panels/fiscal_folder.h"

namespace lumenar::reports::fiscal {
namespace {

void run(core::Session& session, const core::StockExportRequest& request) {
  forms::Dialogs& dialogs = session.app.dialogs();
  StockExportAnswers answers;
  answers.model = "1";
  answers.date = toBr(today());
  if (!dialogs.inputQuery("Modelo do arquivo", "1-E400/2/3-E001/4/5-E020/6-PS", answers.model)) return;
  const std::string model = answers.model;
  // Models 3 to 6 take all products without a question, model 2 does not, and model 1 asks. Only
  // an all-products run asks for company and date; otherwise the defaults, company 1 and today, go
  // to the parser.
  bool all = model != "1" && model != "2";
  if (model == "1") all = dialogs.confirm("Gerar todo o estoque ?");
  if (model == "1" || model == "5") {
    answers.maximum = "2000000,00";
    if (!dialogs.inputQuery("Valor máximo", "Valor", answers.maximum)) return;
  }
  if (all) {
    if (!dialogs.inputQuery("Cód. empresa (99=todas)", "Empresa", answers.company)) return;
    if (!dialogs.inputQuery("Data do inventário", "Data", answers.date)) return;
  }
  StockExportInput in;
  if (const auto bad = parseStockExport(answers, in)) {
    dialogs.message(*bad);
    return;
  }
  in.allProducts = all;
  in.quote = request.quote;
  // Login company 3 gives the folder c:\txt3; a code of 0 or less falls back to company 1 and
  // c:\txt1.
  in.currentCompany = session.state.loginCompanyCode > 0 ? session.state.loginCompanyCode : 1;
  const std::string folderText = "c:\\txt" + std::to_string(in.currentCompany);
  const auto folder = reports::fiscalFolder(folderText);
  if (!folder) {
    dialogs.message(reports::invalidFolder(folderText));
    return;
  }
  if (request.nitempro) {
    request.nitempro->setCaption("0/0");
    request.nitempro->setVisible(true);
  }
  const auto progress = [&](int n, int count) {
    if (request.prog1) {
      request.prog1->setRange(0, count);
      request.prog1->setPosition(n);
    }
    if (request.nitempro) request.nitempro->setCaption(std::to_string(n) + "/" + std::to_string(count));
  };
  const std::filesystem::path file = *folder / "estoque1.fml";
  try {
    Decimal total;
    // The total leaves the callback through the captured variable. The success message reads it
    // only after saveRecords has returned, so an exception skips that message.
    saveRecords(file, [&](RecordFile& out) { total = writeStockExport(session.conexao.IB_TVKTAB, in, out, progress); });
    if (request.nitempro) request.nitempro->setVisible(false);
    if (request.prog1) request.prog1->setPosition(0);
    dialogs.message("Arquivo gerado com sucesso em " + file.string() + " Total " +
                    formatWithMask("#,###,###,##0.00;-#,###,###,##0.00;0.00", total));
  } catch (const FileRefused& e) {
    if (request.nitempro) request.nitempro->setVisible(false);
    dialogs.message(e.what());
  } catch (const FileWriteError& e) {
    if (request.nitempro) request.nitempro->setVisible(false);
    dialogs.showException(e);
  }
}

}  // namespace

void installStockExport(core::Session& session) {
  session.reports.arqEstoq = [&session](const core::StockExportRequest& r) { run(session, r); };
}

}  // namespace lumenar::reports::fiscal
