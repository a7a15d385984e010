/*
 * Sends SOAP requests and downloads files over HTTPS with the configured proxy, timeout and client
 * certificate. PostSoap reads the SOAP version from the envelope, sends it with matching headers,
 * and turns a fault in the reply into a FiscalError. DownloadFile saves what it receives,
 * unpacking it first when it is a zip. Both take their settings from httpsSettings(), built anew
 * for each request.
 */
#include "platform/base/codepage.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/fiscal_paths.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"
#include "platform/fiscal/zip_entry.h"
#include "platform/net/https_client.h"
#include "platform/net/net_error.h"
#include "platform/xml/certificate.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace lumenar::fiscal {
namespace {

constexpr std::string_view kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr std::string_view kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr std::size_t kMaxUnpacked = 64u * 1024 * 1024;

// The fault's text when the reply's body is a SOAP fault (1.1 or 1.2), else empty.
std::string faultText(const std::string& reply) {
  // The cheap text search spares most replies a parse. A reply that is not well-formed counts as
  // having no fault.
  if (reply.find("Fault") == std::string::npos || !xml::XmlDocument::isWellFormed(reply)) return {};
  const xml::XmlDocument doc = xml::XmlDocument::parse(reply);
  const std::string fault = "//*[local-name()='Body']/*[local-name()='Fault']";
  // Tried in order: the 1.1 faultstring, the 1.2 Reason/Text, Reason alone, and last the empty
  // step, which takes the text of the whole Fault.
  for (const char* inner : {"/*[local-name()='faultstring']", "/*[local-name()='Reason']/*[local-name()='Text']",
                            "/*[local-name()='Reason']", ""}) {
    const auto found = doc.select(fault + inner, {}, xml::NodeOutput::Text, 1);
    if (!found.empty() && !found.front().empty()) return found.front();
  }
  return {};
}

}  // namespace

// The connection settings for one request; the A1 certificate, when one is
// configured, goes along as the client's.
net::HttpsSettings TqelVelqX::httpsSettings() {
  net::HttpsSettings settings;
  settings.timeout = std::chrono::milliseconds(Connection.TimeOut);
  settings.proxy = Connection.Proxy;
  settings.proxyUser = Connection.ProxyUser;
  settings.proxyPassword = Connection.ProxyPassword;
  if (!Connection.CertificateFile.empty() || !Signature.CertificateFile.empty()) {
    const auto cert = certificate(true);
    // The lambda holds its own shared pointer, so the certificate stays alive as long as the
    // settings do, even if the cache moves on to another one.
    settings.configureTls = [cert](void* ctx) { cert->installOnTlsContext(ctx); };
  }
  if (DiagnosticMode && OnProgress) settings.progress = OnProgress;
  return settings;
}

std::string TqelVelqX::PostSoap(const std::string& url, const std::string& envelope, const std::string& soapAction,
                                const std::string&, const std::string&) {
  std::string version;
  try {
    // Any root namespace other than that of SOAP 1.2 is sent as 1.1.
    version = xml::XmlDocument::parse(envelope).rootNamespace() == kSoap12 ? "1.2" : "1.1";
  } catch (const xml::XmlError& e) {
    throw FiscalError(std::string("Envelope SOAP inválido: ") + e.what());
  }
  std::vector<std::string> headers{"Expect:"};
  // SOAP 1.2 carries the action inside Content-Type, while 1.1 needs a separate SOAPAction header
  // with the value in quotes.
  if (version == "1.2") {
    headers.push_back("Content-Type: application/soap+xml; charset=utf-8; action=\"" + soapAction + "\"");
  } else {
    headers.emplace_back("Content-Type: text/xml; charset=utf-8");
    headers.push_back("SOAPAction: \"" + soapAction + "\"");
  }

  const net::HttpsSettings settings = httpsSettings();
  progress("SOAP " + version + ", ação " + soapAction);

  net::HttpsReply reply = net::httpsPost(url, envelope, headers, settings);
  // Must come before the fault check, which parses the body and would otherwise meet bytes that
  // are not UTF-8.
  if (!isValidUtf8(reply.body)) reply.body = TqelVelqUtils().NormalizeXml(reply.body);
  // Faults are checked before the status because servers usually send them with HTTP 500, and the
  // fault's text says more than the status number.
  if (std::string fault = faultText(reply.body); !fault.empty()) {
    progress("Falha SOAP: " + fault);
    throw FiscalError(fault);
  }
  if (reply.status < 200 || reply.status > 299) throw net::NetError(net::statusText(reply.status), reply.status);
  // A member of a local object is not moved on return by itself, so the explicit move avoids
  // copying the body.
  return std::move(reply.body);
}

void TqelVelqX::DownloadFile(const std::string& url, const std::string& file) {
  const std::filesystem::path target = detail::localPath(file);
  // Checked before the request, so a bad target costs no download.
  if (target.empty() || std::filesystem::is_directory(target)) {
    throw FiscalError("Arquivo de destino inválido para o download: " + target.string());
  }
  const std::string data = net::httpsGet(url, httpsSettings());
  // Unpacking finishes before replaceFile is entered, so a damaged zip throws while the existing
  // target is still untouched.
  detail::replaceFile(target, detail::looksLikeZip(data) ? detail::unzipSingleEntry(data, kMaxUnpacked) : data);
  progress("Arquivo salvo: " + target.string());
}

}  // namespace lumenar::fiscal
