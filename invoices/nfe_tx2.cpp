#include "invoices/nfe_tx2.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

#include "core/invoice_hooks.h"
#include "invoices/nfe_handback.h"
#include "platform/base/file_read.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/xml_document.h"

namespace lumenar::invoices {
namespace {

// A TX2 file is one batch of NF-e in text: a few megabytes at most.
constexpr std::uintmax_t kMaxTx2Bytes = 16u << 20;

}  // namespace

std::string keyOfConvertedXml(const std::string& xml) {
  std::vector<std::string> ids;
  try {
    ids = xml::XmlDocument::parse(xml).select("(//*[local-name()='infNFe'])[1]/@Id", "", xml::NodeOutput::Text, 1);
  } catch (const std::exception&) {
    return {};
  }
  if (ids.empty() || ids.front().size() != 47 || ids.front().compare(0, 3, "NFe") != 0) return {};
  const std::string key = ids.front().substr(3);
  return validAccessKey(key) ? key : std::string();
}

void btnGerarTx2Click(const core::InvoiceWindows& windows, forms::Dialogs& dialogs, Tx2Boxes& boxes,
                      const Tx2Dialog& dialog) {
  if (!windows.converterTx2) {
    dialogs.message(kTx2NotAvailable);
    return;
  }
  const char* home = std::getenv("HOME");
  std::string lote = "1";
  if (!dialogs.inputQuery("NF-e", "Insira o número do lote:", lote)) lote = "1";
  boxes.numeroLote = lote;
  const std::string file = dialogs.openFile(dialog.filter, !dialog.folder.empty() ? dialog.folder : home ? home : "");
  if (file.empty()) return;
  // The file as chosen shows until its conversion replaces it; a missing one is the converter's to say.
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
    try {
      boxes.mmXML = readBoundedFile(file, kMaxTx2Bytes);
    } catch (const FileReadError& e) {
      dialogs.message(e.what());
      return;
    }
  }
  try {
    try {
      boxes.mmXML = windows.converterTx2(file, 1);
    } catch (const std::exception&) {
      if (!dialog.layout2) throw;
      boxes.mmXML = windows.converterTx2(file, 2);
    }
  } catch (const std::exception& e) {
    dialogs.message(e.what());
    return;
  }
  boxes.edtIdNota = keyOfConvertedXml(boxes.mmXML);
  if (boxes.edtIdNota.empty()) dialogs.message(kTx2NoKey);
}

}  // namespace lumenar::invoices
