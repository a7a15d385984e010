// Saving and printing the previewed pages.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "platform/base/file_set.h"
#include "platform/base/file_write.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/export.h"
#include "platform/report/preview/preview.h"
#include "platform/report/render/render.h"

namespace lumenar::report::preview {
namespace {

namespace fs = std::filesystem;

// Label and pattern alternate between the bars. The text ends in a bar so that btsalvarClick can
// append the CSV pair directly.
constexpr const char* kSaveFilter =
    "Arquivo PDF (*.pdf)|*.pdf|Imagem PNG (*.png)|*.png|Texto (*.txt)|*.txt|Página HTML (*.html)|*.html|";

// The dot stays in the result: "Vendas.PDF" gives ".pdf", and a name without an extension gives an
// empty string. The lambda takes unsigned char because tolower is undefined for the negative
// values a plain char may hold.
std::string lowerExtension(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

// A page at 600 dpi is already 140 MB of pixels.
constexpr int kMinPngDpi = 72;
constexpr int kMaxPngDpi = 600;

// The resolution of a PNG save, 300 offered; nothing when the user cancels or
// types what cannot be one.
std::optional<double> askPngDpi(forms::Dialogs& dialogs) {
  // The cast to int makes the offered text "300"; to_string of the double would give "300.000000".
  std::string answer = std::to_string(static_cast<int>(render::kPngDpi));
  if (!dialogs.inputQuery("Salvar como PNG", kPngDpiPrompt, answer)) return std::nullopt;
  std::size_t used = 0;
  int chosen = 0;
  try {
    // stoi stops at the first character that is no digit, so its count is compared with the whole
    // length below: "300dpi" reads 3 of 6 characters and is refused. Empty text or a number too
    // large for an int throws, which leaves the count at 0.
    chosen = std::stoi(answer, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != answer.size() || chosen < kMinPngDpi || chosen > kMaxPngDpi) {
    dialogs.message("Resolução inválida: informe de 72 a 600 pontos por polegada");
    return std::nullopt;
  }
  return chosen;
}

// The first page keeps the chosen name and the others count from 2: for "relatorio.png", page 0 is
// "relatorio.png" and page 1 is "relatorio_2.png".
fs::path numbered(const fs::path& path, int page) {
  if (page == 0) return path;
  fs::path p = path;
  p.replace_filename(path.stem().string() + "_" + std::to_string(page + 1) + path.extension().string());
  return p;
}

}  // namespace

// The extension alone picks the format, and pngDpi matters only to PNG. The result is the path the
// report goes to, which differs from the one given when ".pdf" had to be added.
std::string saveReport(const PageModel& model, const std::string& path, const std::string& title, double pngDpi) {
  fs::path target(path);
  std::string ext = lowerExtension(target);
  if (ext == ".png") {
    // The pages replace the old set as one: all of them or none, and the
    // pages of a longer earlier save go with it. A report without pages
    // leaves the old set alone.
    if (model.pageCount() == 0) return target.string();
    FileSet pages(target);
    for (int i = 0; i < model.pageCount(); ++i)
      pages.add(numbered(target, i), [&](const ByteSink& out) { render::writePng(model, i, out, pngDpi); });
    // Walks the numbers after the new set until the first one with no regular file. With 3 pages
    // saved over 5, it drops "_4" and "_5" and stops at "_6". symlink_status does not follow
    // links, so a link under such a name ends the walk too.
    for (int i = model.pageCount(); fs::is_regular_file(fs::symlink_status(numbered(target, i))); ++i)
      pages.drop(numbered(target, i));
    pages.publish();
  } else if (ext == ".txt") {
    writeFileAtomically(target, [&](const ByteSink& out) { writePlainText(model, out, textGridOf(model)); });
  } else if (ext == ".html" || ext == ".htm") {
    writeFileAtomically(target, [&](const ByteSink& out) { writeHtml(model, out, title); });
  } else if (ext == ".csv") {
    writeFileAtomically(target, [&](const ByteSink& out) { writeCsv(model, out); });
  } else {
    // An unknown or absent extension is kept and ".pdf" follows it: "vendas.xls" becomes
    // "vendas.xls.pdf".
    if (ext != ".pdf") target += ".pdf";
    render::writePdf(model, target.string(), title);
  }
  return target.string();
}

void ReportPreview::btsalvarClick() {
  forms::Dialogs& dialogs = application().dialogs();
  const std::string path =
      dialogs.saveFile(std::string(kSaveFilter) + spreadsheetName_ + " (*.csv)|*.csv", {}, "relatorio", "pdf");
  if (path.empty()) return;
  double dpi = render::kPngDpi;
  // The resolution is asked for before anything is written, so cancelling here, or typing an
  // invalid value, leaves the files on disk as they were.
  if (lowerExtension(path) == ".png") {
    const std::optional<double> chosen = askPngDpi(dialogs);
    if (!chosen) return;
    dpi = *chosen;
  }
  try {
    saveReport(model_, path, title_, dpi);
  } catch (const FileWriteError& e) {
    dialogs.showError(e.what());
  } catch (const render::RenderError& e) {
    dialogs.showError("Não foi possível gravar " + path + ": " + e.what());
  }
}

// The list is built anew at each click, so it follows the printers installed at that moment. This
// only opens the panel; btconfirmarClick does the printing.
void ReportPreview::btimprimirClick() {
  impressoras.items().clear();
  for (const std::string& name : render::printerNames()) impressoras.items().add(name);
  // Added last and always, so the list has an entry 0 to fall back on when the default printer is
  // not in it, even on a machine without printers.
  impressoras.items().add(kPrintToFile);
  const int preferred = impressoras.items().indexOf(render::defaultPrinterName());
  impressoras.setItemIndex(preferred >= 0 ? preferred : 0);
  copias.setText("1");
  gpimpressao.setVisible(true);
  impressoras.setFocus();
}

// Reads the panel that btimprimirClick filled. An invalid copy count or a cancelled file dialog
// returns early with the panel still open, so the user can correct the choice.
void ReportPreview::btconfirmarClick() {
  forms::Dialogs& dialogs = application().dialogs();
  int copies = 0;
  try {
    std::size_t used = 0;
    copies = std::stoi(copias.text(), &used);
    // The whole text must be the number: "2x" reads 1 of 2 characters and counts as 0, which the
    // check below refuses along with negative counts.
    if (used != copias.text().size()) copies = 0;
  } catch (const std::exception&) {
    copies = 0;
  }
  if (copies < 1) {
    dialogs.message("Número de cópias inválido");
    copias.setFocus();
    return;
  }
  render::PrintOptions options;
  options.copies = copies;
  options.documentName = title_.empty() ? "Lumenar" : title_;
  if (impressoras.text() == kPrintToFile) {
    options.outputFile = dialogs.saveFile("Arquivo PDF (*.pdf)|*.pdf", {}, "relatorio", "pdf");
    if (options.outputFile.empty()) return;
  } else {
    options.printer = impressoras.text();
  }
  gpimpressao.setVisible(false);
  render::print(model_, options);
}

}  // namespace lumenar::report::preview
