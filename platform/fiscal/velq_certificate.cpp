/*
 * Finds the A1 certificate to use, keeps it open between calls, and signs XML or text with it. The
 * methods obtain it from certificate(), which chooses between the Connection and Signature
 * settings, checks the file on disk and reuses cache_ when nothing has changed. Settings can thus
 * change between calls without any reset. Progress messages go out only in diagnostic mode with a
 * handler set.
 */
#include <filesystem>

#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/fiscal_paths.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"
#include "platform/xml/certificate.h"
#include "platform/xml/xml_signature.h"

namespace lumenar::fiscal {

// The last certificate opened, kept while its file, size, time and password stay
// the same: opening a PKCS#12 file costs more than a signature.
struct TqelVelqX::Cache {
  std::filesystem::path file;
  std::filesystem::file_time_type modified;
  std::uintmax_t size = 0;
  std::string password;
  std::shared_ptr<const xml::A1Certificate> certificate;
};

TqelVelqX::TqelVelqX() : cache_(std::make_unique<Cache>()) {}
TqelVelqX::~TqelVelqX() = default;

void TqelVelqX::progress(const std::string& text) const {
  if (DiagnosticMode && OnProgress) OnProgress(text);
}

std::shared_ptr<const xml::A1Certificate> TqelVelqX::certificate(bool forConnection) {
  const bool connectionHasFile = !Connection.CertificateFile.empty();
  const bool signatureHasFile = !Signature.CertificateFile.empty();
  // Each purpose prefers its own settings and borrows the other's only when its own name no file
  // and the other's do. With no file on either side, the purpose's own settings are used, so the
  // errors below refer to them. File, password, PIN and kind come from the same side.
  const bool useConnection =
      forConnection ? connectionHasFile || !signatureHasFile : !signatureHasFile && connectionHasFile;
  const std::string& fileText = useConnection ? Connection.CertificateFile : Signature.CertificateFile;
  const std::string& password = useConnection ? Connection.CertificatePassword : Signature.CertificatePassword;
  const std::string& pin = useConnection ? Connection.PinCode : Signature.PinCode;
  const CertificateKind kind = useConnection ? Connection.CertificateType : Signature.CertificateType;
  if (kind == CertificateKind::SmartCard) {
    throw FiscalError("Certificado em cartão ou token (A3) não é suportado; use um certificado A1 (arquivo .pfx)");
  }
  if (fileText.empty()) {
    throw FiscalError("Certificado digital não informado: indique o arquivo do certificado A1 (.pfx) e sua senha");
  }
  const std::filesystem::path file = detail::localPath(fileText);
  // Some shops keep the file's password in the PIN field.
  const std::string& secret = password.empty() ? pin : password;
  std::error_code ec;
  const auto modified = std::filesystem::last_write_time(file, ec);
  if (ec) throw FiscalError("O arquivo do certificado " + file.string() + " não foi encontrado.");
  // This size and the write time read above form the cache key, so a file replaced under the same
  // name is opened again.
  const auto size = std::filesystem::file_size(file, ec);
  // A device or a pipe has no size: the reader refuses it, saying what it is.
  if (ec) return xml::A1Certificate::open(file, secret);
  Cache& c = *cache_;
  // The password is compared too, so a changed password is tried against the file and not hidden
  // by the cached certificate.
  if (c.certificate && c.file == file && c.modified == modified && c.size == size && c.password == secret) {
    return c.certificate;
  }
  // The open comes before the key fields are set: if it throws, the old certificate and its old
  // key still match. Callers share ownership, so a replaced certificate lives on while someone
  // uses it.
  c.certificate = xml::A1Certificate::open(file, secret);
  c.file = file;
  c.modified = modified;
  c.size = size;
  c.password = secret;
  return c.certificate;
}

void TqelVelqX::CheckCertificate() {
  const auto cert = certificate(false);
  // The validity check comes before both reports, so neither names a certificate that failed it.
  cert->requireValidNow();
  std::string name = cert->name();
  progress("Certificado verificado: " + name);
  if (OnCheckCertificate) OnCheckCertificate(name);
}

std::vector<std::string> TqelVelqX::ListCertificates() {
  // Having no file configured is an empty list here, whereas certificate() would throw.
  if (Signature.CertificateFile.empty() && Connection.CertificateFile.empty()) return {};
  return {certificate(false)->name()};
}

std::string TqelVelqX::SignXml(std::string_view xml, std::string_view id) {
  const auto cert = certificate(false);
  const std::string element = Signature.ElementName.empty() ? "infNFe" : Signature.ElementName;
  progress("Assinando " + element + (id.empty() ? std::string() : " " + std::string(id)) + " com " + cert->name());
  return xml::signEnveloped(xml, element, id, *cert);
}

std::string TqelVelqX::SignText(std::string_view text) {
  const auto cert = certificate(false);
  cert->requireValidNow();
  return TqelVelqUtils().EncodeBase64Data(cert->signSha256(text));
}

}  // namespace lumenar::fiscal
