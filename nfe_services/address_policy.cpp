#include "nfe_services/address_policy.h"

#include "nfe_model/exceptions.h"
#include "platform/base/ascii.h"
#include "platform/base/settings.h"
#include "platform/net/https_client.h"

namespace lumenar::nfe {
namespace {

// The host of an https address, lower case; empty when the address is not
// https or carries a user name (which could hide the real host).
std::string hostHttps(std::string_view url) {
  if (!startsWithNoCase(url, "https://")) return {};
  std::string_view rest = url.substr(8);
  const std::size_t end = rest.find_first_of("/?#");
  std::string_view autoridade = rest.substr(0, end);
  if (autoridade.find('@') != std::string_view::npos) return {};
  if (autoridade.starts_with('[')) return {};  // literal IPv6: never a state's server
  const std::size_t porta = autoridade.find(':');
  std::string host = toLowerAscii(autoridade.substr(0, porta));
  while (!host.empty() && host.back() == '.') host.pop_back();
  return host;
}

bool listadoEmFiscalHosts(const std::string& host) {
  const std::string lista = Settings::instance().get(kFiscalHostsSetting);
  std::size_t inicio = 0;
  while (inicio < lista.size()) {
    std::size_t fim = lista.find_first_of(", ;\t", inicio);
    if (fim == std::string::npos) fim = lista.size();
    if (fim > inicio && toLowerAscii(lista.substr(inicio, fim - inicio)) == host) return true;
    inicio = fim + 1;
  }
  return false;
}

}  // namespace

bool EnderecoPermitido(std::string_view url) {
  const std::string host = hostHttps(url);
  if (host.empty()) return false;
  return host.ends_with(".gov.br") || listadoEmFiscalHosts(host);
}

void ExigirEnderecoPermitido(std::string_view url, std::string_view chave, std::string_view logFolder) {
  if (EnderecoPermitido(url)) return;
  throw EqelNFeAddressException("O endereço " + net::redactedUrl(std::string(url)) + " do serviço " +
                                    std::string(chave) +
                                    " não é de um servidor da SEFAZ: use https em .gov.br ou inclua o servidor na "
                                    "configuração fiscal_hosts.",
                                logFolder);
}

}  // namespace lumenar::nfe
