#pragma once
// TqelVelqX: signing and transport for the NF-e and CF-e subsystems. Settings
// are plain members written before the operation that uses them.
//
// Certificates are A1 only: a PKCS#12 file and its password (the store kinds
// read as the file kind; a smart card is refused as not supported). The key
// stays in memory; no certificate password, PIN or proxy password reaches a
// progress line, an event or an error text.
//
// Transport: SOAP over TLS 1.2 or later, the A1 certificate as the client's,
// the server's certificate always verified (chain and host name; an extra
// authorities bundle comes from the workstation setting fiscal_ca_bundle,
// IgnoreInvalidCertificates notwithstanding), through the shop's proxy, with a
// bounded wait (a time-out of zero or less means 60 s).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::xml {
class A1Certificate;
}
namespace lumenar::net {
struct HttpsSettings;
}

namespace lumenar::fiscal {

enum class CertificateKind { Memory, LocalMachine, File, ActiveDirectory, SmartCard };

struct SignatureSettings {
  std::string ElementName;  // local name of the element to sign: "infNFe", "infEvento", ...
  std::string CertificateFile;
  std::string CertificatePassword;
  std::string CertificateName;
  CertificateKind CertificateType = CertificateKind::File;
  std::string PinCode;
  std::string AllowedElementsFile;  // accepted, without effect
};

struct ConnectionSettings {
  int TimeOut = 0;    // milliseconds; 0 or less: 60 s
  std::string Proxy;  // "host:port" or "http://host:port"
  std::string ProxyUser;
  std::string ProxyPassword;
  std::string CertificateFile;
  std::string CertificatePassword;
  std::string CertificateName;
  CertificateKind CertificateType = CertificateKind::File;
  std::string PinCode;
  bool IgnoreInvalidCertificates = false;  // accepted; server certificates are verified all the same
  bool SecureConnection = false;           // accepted; every request goes over https whatever it says
};

// Kept for the NF-e e-mail settings; the mail itself goes through platform/mail.
struct SmtpSettings {
  std::string From, Host, User, Password, Subject, Message, Cc, Bcc;
  int Port = 587;
  bool Authenticate = false;
  bool Html = false;
  int TimeOut = 0;
};

class TqelVelqX {
 public:
  TqelVelqX();
  ~TqelVelqX();
  TqelVelqX(const TqelVelqX&) = delete;
  TqelVelqX& operator=(const TqelVelqX&) = delete;

  SignatureSettings Signature;
  ConnectionSettings Connection;
  SmtpSettings Smtp;
  int SignatureOption = 0;  // accepted, without effect
  // Reports each request and reply through OnProgress.
  bool DiagnosticMode = false;

  std::function<void(std::string& certificateName)> OnCheckCertificate;
  std::function<void(const std::string& text)> OnProgress;
  // The server writes no log files of its own (the message logs are the
  // utilities' WriteLog), so this never fires; callers may tie it all the same.
  std::function<void(const std::string& suffix, const std::string& id, const std::string& file)> OnLog;

  // The XML with the enveloped signature of the element Signature.ElementName
  // whose Id is id, placed right after it (an existing Signature there replaced).
  std::string SignXml(std::string_view xml, std::string_view id);

  // Posts a SOAP envelope; 1.1 or 1.2 by the envelope's namespace. Returns the
  // reply whole. A status outside 2xx fails with its reason ("Not Found (404)"),
  // a SOAP fault with its text.
  std::string PostSoap(const std::string& url, const std::string& envelope, const std::string& soapAction,
                       const std::string& resultElement = {}, const std::string& wsdlNamespace = {});

  // Fails (FiscalError) when the configured certificate cannot be used now.
  void CheckCertificate();
  // The configured file's certificate name (empty list when no file is set).
  std::vector<std::string> ListCertificates();
  // Base64 RSA-SHA256 signature of the text's UTF-8 bytes.
  std::string SignText(std::string_view text);
  // Downloads url into file. A zip of one entry is unpacked into file (the entry
  // name is never used as a path); a failure leaves file as it was.
  void DownloadFile(const std::string& url, const std::string& file);

 private:
  std::shared_ptr<const xml::A1Certificate> certificate(bool forConnection);
  void progress(const std::string& text) const;
  net::HttpsSettings httpsSettings();

  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace lumenar::fiscal
