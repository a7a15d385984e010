#include "platform/mail/smtp_client.h"

#include "platform/net/curl_library.h"
#include "platform/net/net_error.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/base/settings.h"
#include "platform/mail/mail_error.h"
#include "platform/mail/message.h"

namespace lumenar::mail {
namespace {

using Kind = MailError::Kind;

struct CurlDeleter {
  void operator()(CURL* h) const { ::lumenar::net::curlLibrary().easy_cleanup(h); }
  void operator()(curl_slist* l) const { ::lumenar::net::curlLibrary().slist_free_all(l); }
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using SlistPtr = std::unique_ptr<curl_slist, CurlDeleter>;

struct Upload {
  std::string_view data;
  std::size_t offset = 0;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* userData) {
  auto* upload = static_cast<Upload*>(userData);
  const std::size_t n = std::min(size * count, upload->data.size() - upload->offset);
  std::memcpy(buffer, upload->data.data() + upload->offset, n);
  upload->offset += n;
  return n;
}

std::string endpoint(const SmtpSettings& s) {
  std::string host = s.host;
  host.erase(0, host.find_first_not_of(' '));
  host.erase(host.find_last_not_of(' ') + 1);
  if (host.empty()) throw MailError("Servidor SMTP não informado", Kind::InvalidMessage);
  for (const char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || std::strchr("/\\@?#%", c) != nullptr) {
      throw MailError("Nome de servidor SMTP inválido: \"" + host + "\"", Kind::InvalidMessage);
    }
  }
  if (s.port < 1 || s.port > 65535) {
    throw MailError("Porta SMTP inválida: " + std::to_string(s.port), Kind::InvalidMessage);
  }
  // Two colons or more: an IPv6 address. One: a port typed into the host field.
  const auto colons = std::count(host.begin(), host.end(), ':');
  if (colons == 1) throw MailError("Informe a porta separada do servidor SMTP: \"" + host + "\"", Kind::InvalidMessage);
  if (colons > 1 && host.front() != '[') host = "[" + host + "]";
  return host + ":" + std::to_string(s.port);
}

Kind kindOf(CURLcode code, long smtpCode) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
      return Kind::Connection;
    case CURLE_LOGIN_DENIED:
      return Kind::Authentication;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
      return smtpCode == 0 ? Kind::Connection : Kind::Transfer;
    default:
      return Kind::Transfer;
  }
}

// The common causes in the user's language; the library's own text follows.
const char* hintFor(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "servidor não encontrado";
    case CURLE_COULDNT_CONNECT:
      return "conexão recusada";
    case CURLE_OPERATION_TIMEDOUT:
      return "tempo de espera esgotado";
    case CURLE_USE_SSL_FAILED:
      return "o servidor não oferece conexão segura (STARTTLS), exigida para enviar; nada foi enviado, nem a senha";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "certificado do servidor não reconhecido";
    case CURLE_SSL_CONNECT_ERROR:
      return "falha ao estabelecer a conexão segura";
    default:
      return nullptr;
  }
}

std::string withoutSecret(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  constexpr std::string_view kMask = "***";
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kMask.size())) {
    text.replace(at, secret.size(), kMask);
  }
  return text;
}

[[noreturn]] void fail(const SmtpSettings& s, const std::string& where, CURLcode code, const char* detail,
                       long smtpCode) {
  const Kind kind = kindOf(code, smtpCode);
  std::string text = kind == Kind::Connection ? "Não foi possível conectar ao servidor de e-mail " + where
                     : kind == Kind::Authentication
                         ? "O servidor de e-mail " + where + " recusou o usuário " + s.userName + " ou a senha"
                         : "Falha ao enviar o e-mail pelo servidor " + where;
  text += ": ";
  if (const char* hint = hintFor(code)) text += std::string(hint) + " - ";
  text += *detail != '\0' ? detail : ::lumenar::net::curlLibrary().easy_strerror(code);
  if (smtpCode != 0) text += " (resposta do servidor: " + std::to_string(smtpCode) + ")";
  throw MailError(withoutSecret(std::move(text), s.password), kind, static_cast<int>(smtpCode),
                  code == CURLE_OPERATION_TIMEDOUT);
}

// The workstation lets a message without user and password go in clear.
bool plainAllowedHere() {
  std::string v = Settings::instance().get(settings_keys::kSmtpAllowPlain);
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v == "sim" || v == "s" || v == "1";
}

// What the session may do: a secret never goes in clear, nor anything unless
// the workstation allows it.
curl_usessl tlsPolicy(const SmtpSettings& s, bool implicitTls) {
  if (implicitTls) return CURLUSESSL_ALL;
  const bool credentials = !s.userName.empty() || !s.password.empty();
  if (credentials || !plainAllowedHere() || s.useTls == TlsMode::StartTlsRequired) return CURLUSESSL_ALL;
  return s.useTls == TlsMode::None ? CURLUSESSL_NONE : CURLUSESSL_TRY;
}

void set(CURL* h, CURLoption option, auto value) {
  if (::lumenar::net::curlLibrary().easy_setopt(h, option, value) != CURLE_OK) {
    throw MailError("A biblioteca de e-mail recusou uma configuração de envio", Kind::InvalidMessage);
  }
}

}  // namespace

void SmtpClient::send(const Message& message) const {
  const SmtpSettings& s = settings_;
  const std::string where = endpoint(s);
  const std::string mime = message.toMime();
  const std::vector<std::string> recipients = message.envelopeRecipients();
  if (recipients.empty()) throw MailError("A mensagem não tem destinatário", Kind::InvalidMessage);
  requireValidEmail(message.envelopeSender());

  try {
    net::curlLibrary();  // opened and initialised once, on the first message
  } catch (const net::NetError& e) {
    throw MailError(e.what(), Kind::Connection);
  }
  const CurlPtr curl(::lumenar::net::curlLibrary().easy_init());
  if (!curl) throw MailError("Não foi possível iniciar o envio de e-mail", Kind::Transfer);
  CURL* h = curl.get();

  SlistPtr rcpt;
  for (const std::string& r : recipients) {
    curl_slist* grown = ::lumenar::net::curlLibrary().slist_append(rcpt.get(), ("<" + r + ">").c_str());
    if (grown == nullptr) throw MailError("Memória insuficiente para o envio de e-mail", Kind::Transfer);
    static_cast<void>(rcpt.release());
    rcpt.reset(grown);
  }
  Upload upload{mime};
  char detail[CURL_ERROR_SIZE] = {};

  const bool implicitTls = s.useTls == TlsMode::ImplicitTls || s.port == kImplicitTlsPort;
  set(h, CURLOPT_URL, ((implicitTls ? "smtps://" : "smtp://") + where).c_str());
  set(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  set(h, CURLOPT_NOSIGNAL, 1L);
  set(h, CURLOPT_ERRORBUFFER, detail);
  set(h, CURLOPT_USE_SSL, static_cast<long>(tlsPolicy(s, implicitTls)));
  set(h, CURLOPT_SSL_VERIFYPEER, s.verifyCertificate ? 1L : 0L);
  set(h, CURLOPT_SSL_VERIFYHOST, s.verifyCertificate ? 2L : 0L);
  set(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.connectTimeout.count() * 1000));
  set(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(s.responseTimeout.count()));
  set(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(s.responseTimeout.count()));
  if (!s.userName.empty()) {
    set(h, CURLOPT_USERNAME, s.userName.c_str());
    set(h, CURLOPT_PASSWORD, s.password.c_str());
    if (s.auth != AuthMethod::Automatic) {
      set(h, CURLOPT_LOGIN_OPTIONS, s.auth == AuthMethod::Login ? "AUTH=LOGIN" : "AUTH=PLAIN");
    }
  }
  set(h, CURLOPT_MAIL_FROM, ("<" + message.envelopeSender() + ">").c_str());
  set(h, CURLOPT_MAIL_RCPT, rcpt.get());
  set(h, CURLOPT_UPLOAD, 1L);
  set(h, CURLOPT_READFUNCTION, &readUpload);
  set(h, CURLOPT_READDATA, &upload);
  set(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));

  const CURLcode code = ::lumenar::net::curlLibrary().easy_perform(h);
  if (code != CURLE_OK) {
    long smtpCode = 0;
    ::lumenar::net::curlLibrary().easy_getinfo(h, CURLINFO_RESPONSE_CODE, &smtpCode);
    fail(s, where, code, detail, smtpCode);
  }
}

}  // namespace lumenar::mail
