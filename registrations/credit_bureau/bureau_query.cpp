/*
 * Runs one request and its replies over a single connection, turning network errors into
 * BureauError. Settings are checked before connecting, the request is converted to the one-byte
 * code page, and each reply is converted back, parsed and handed to the caller until one is marked
 * as last.
 */
#include "registrations/credit_bureau/bureau_query.h"

#include "platform/base/codepage.h"

namespace lumenar::registrations {

void runBureauQuery(const std::string& host, std::string_view portText, const std::string& request,
                    const net::TlsLineSettings& settings, const std::function<void(const ReplyLine&)>& onLine) {
  const int port = bureauPort(portText);
  std::string trimmedHost = host;
  while (!trimmedHost.empty() && trimmedHost.back() == ' ') trimmedHost.pop_back();
  if (trimmedHost.empty()) throw BureauError("Servidor do serviço de crédito não definido no cadastro da empresa");
  net::TlsLineClient client(settings);  // closes the connection whatever happens below
  try {
    client.connect(trimmedHost, port);
  } catch (const net::LineError& e) {
    if (e.kind() == net::LineError::Kind::Connect) throw BureauError("Você deve conectar-se antes");
    throw BureauError(e.what());
  }
  try {
    // The bureau's records are in the shop's code page, one byte a position.
    client.sendLine(utf8ToWin1252(request));
    // The limit is tested before reading, so a hundred lines are accepted and a server that never
    // marks a last line cannot hold the loop forever.
    for (std::size_t n = 0;; ++n) {
      if (n == kMaxReplyLines) throw BureauError("Resposta inválida do serviço de crédito");
      const ReplyLine line = readReplyLine(win1252ToUtf8(client.receiveLine()));
      // The acknowledgement goes out before onLine runs, so the server need not wait for the
      // display.
      if (line.continuation == '1') client.sendLine(std::string());
      onLine(line);
      if (line.last()) break;
    }
  } catch (const net::NetError& e) {
    throw BureauError(e.what());
  }
}

}  // namespace lumenar::registrations
