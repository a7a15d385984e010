// What the company window reads from files: the certificate's place and the
// SAT signatures.
#include <optional>
#include <string>

#include "core/company/empresa.h"
#include "core/data/conexao.h"
#include "platform/base/codepage.h"
#include "platform/base/file_read.h"
#include "platform/base/paths.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

// The text of a signature file, its lines joined without separators; nullopt
// when it cannot be read.
// A signature is a few lines of text.
constexpr std::uintmax_t kMaxSignatureBytes = 64u << 10;

// The text of a signature file, its lines joined without separators. Throws
// FileReadError.
std::string joinedLines(const std::string& path) {
  std::string joined;
  for (char c : readBoundedFile(path, kMaxSignatureBytes))
    if (c != '\r' && c != '\n') joined += c;
  return joined;
}

}  // namespace

void TFormempresa::btcertificadoClick() {
  db::DataSet& empresa = session.conexao.empresa;
  if (empresa.isEmpty()) return;
  forms::DialogRequest request;
  request.kind = forms::DialogKind::OpenFile;
  request.caption = "Selecione o Certificado";
  request.defaultExt = "*.pfx";
  request.filter = "Arquivos PFX (*.pfx)|*.pfx|Todos os Arquivos (*.*)|*.*";
  request.initialDir = dataRoot().string();
  const forms::DialogReply reply = session.app.dialogs().show(request);
  if (reply.result != forms::DialogResult::Ok || reply.value.empty()) return;
  db::Field& place = empresa.fieldByName("CERCAMINHO");
  if (utf8Length(reply.value) > static_cast<std::size_t>(place.size())) {
    session.app.dialogs().message("O caminho do certificado tem mais de " + std::to_string(place.size()) +
                                  " caracteres; mova o arquivo para uma pasta de nome mais curto.");
    return;
  }
  empresa.edit();
  place.setAsString(reply.value);
}

void TFormempresa::btserieClick() {
  if (!session.conexao.empresa.isEmpty()) session.conexao.empresa.edit();
}

void TFormempresa::btsat1Click() { loadSignature("ASSINATURA"); }
void TFormempresa::btsat2Click() { loadSignature("ASSINATURA2"); }

void TFormempresa::loadSignature(std::string_view column) {
  db::DataSet& empresa = session.conexao.empresa;
  forms::Dialogs& dialogs = session.app.dialogs();
  if (empresa.isEmpty()) return;
  const std::string path = dialogs.openFile("Arquivos de texto (*.txt)|*.txt|Todos os Arquivos (*.*)|*.*");
  if (path.empty()) return;
  std::optional<std::string> signature;
  try {
    signature = joinedLines(path);
  } catch (const FileReadError& e) {
    dialogs.message(std::string(e.what()) + " A assinatura não foi alterada.");
    return;
  }
  // A byte that starts no UTF-8 character is read as the shop's code page, as the database would store it.
  *signature = win1252ToUtf8(utf8ToWin1252(*signature));
  db::Field& field = empresa.fieldByName(column);
  if (utf8Length(*signature) > static_cast<std::size_t>(field.size())) {
    dialogs.message("O arquivo " + path + " não contém uma assinatura de até " + std::to_string(field.size()) +
                    " caracteres. A assinatura não foi alterada.");
    return;
  }
  empresa.edit();
  field.setAsString(*signature);
}

}  // namespace lumenar::core
