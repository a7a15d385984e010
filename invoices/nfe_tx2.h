#pragma once
// "Gerar via Tx2" of the NF-e window as a routine: the lot number asked, a
// TX2 file chosen, converted by the NF-e component (conversion layout 1,
// then 2 when 1 fails) and shown; the access key read from the converted
// XML's infNFe.
#include <string>

namespace lumenar::core {
struct InvoiceWindows;
}
namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::invoices {

// The NF-e window's boxes this step writes.
struct Tx2Boxes {
  std::string numeroLote;
  std::string mmXML;
  std::string edtIdNota;
};

// Where the file dialog starts (empty: the user's home), what it lists, and
// whether conversion layout 2 is tried when layout 1 fails.
struct Tx2Dialog {
  std::string folder;
  std::string filter = "Arquivos TX2 (*.tx2)|*.tx2|Todos os arquivos (*.*)|*.*";
  bool layout2 = true;
};

void btnGerarTx2Click(const core::InvoiceWindows& windows, forms::Dialogs& dialogs, Tx2Boxes& boxes,
                      const Tx2Dialog& dialog = {});

// The 44 digits of the first infNFe's Id ("NFe" + key) with a right check
// digit; empty otherwise (also for text that is not XML).
std::string keyOfConvertedXml(const std::string& xml);

inline constexpr const char* kTx2NotAvailable = "A conversão de arquivos TX2 ainda não está disponível nesta versão.";
inline constexpr const char* kTx2NoKey = "A chave de acesso não foi encontrada no XML convertido.";

}  // namespace lumenar::invoices
