/*
 * Turns each slip operation into a JSON body, posts it and reads the reply back as a SlipResult.
 * The operation methods choose only a path and a body; call() adds the identity headers and the
 * time-out, then result() and item() flatten the reply into text members. configurarSoftwareHouse
 * must run before the first operation, because the values it stores go out with each request.
 * Network errors and replies that are not a JSON object are thrown as SlipServiceError, while an
 * error the service words as a JSON object comes back as an ordinary result.
 */
#include "finance/slipservice/json_slip_service.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include "platform/net/https_client.h"
#include "platform/net/net_error.h"

namespace lumenar::finance::slipservice {
namespace {

using nlohmann::json;

std::string base64(std::string_view bytes) {
  // EVP_EncodeBlock writes four characters for every three bytes begun, plus a closing NUL, hence
  // the extra byte: 5 bytes need 8 + 1. The resize to n drops the NUL again.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Takes base64 that is broken into lines. The size limit is checked on the encoded length, before
// the output is allocated.
std::string unbase64(const std::string& text) {
  std::string clean;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ') clean += c;
  if (clean.size() % 4 != 0) throw SlipServiceError("O serviço de boletos enviou um documento ilegível.");
  if (clean.size() / 4 * 3 > kMaxDocument) throw SlipServiceError("O documento enviado pelo serviço de boletos é grande demais.");
  std::string out(clean.size() / 4 * 3, '\0');
  // The count returned includes the bytes that padding stands for: "TQ==" gives n = 3, and the
  // loop below takes off two, leaving the one byte "M".
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) throw SlipServiceError("O serviço de boletos enviou um documento ilegível.");
  std::size_t size = static_cast<std::size_t>(n);
  for (std::size_t i = clean.size(); i > 0 && clean[i - 1] == '='; --i) --size;  // the padding decodes to zeros
  out.resize(size);
  return out;
}

// Any scalar of the answer as text: the window shows values, it computes nothing with them.
std::string text(const json& v) {
  // Strings are taken by value because dump() would keep their quotes and escapes. Null, arrays
  // and objects fall through to an empty text.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  if (v.is_number()) return v.dump();
  return {};
}

// A missing key and a null value both read as empty, so callers cannot tell them apart.
std::string member(const json& o, const char* key) {
  const auto it = o.find(key);
  return it == o.end() ? std::string() : text(*it);
}

// Gives 0, which ConverteErroClasse names "NENHUM", when the key is missing or its text does not
// start with a number. The service may send the class as a number or as text: 400 and "400" both
// give 400.
int classOf(const json& o) {
  const auto it = o.find("erroClasse");
  if (it == o.end()) return 0;
  if (it->is_number_integer()) return it->get<int>();
  try {
    return it->is_string() ? std::stoi(it->get<std::string>()) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

SlipItem item(const json& o) {
  SlipItem i;
  i.idIntegracao = member(o, "idIntegracao");
  i.numeroDocumento = member(o, "numeroDocumento");
  i.nossoNumero = member(o, "nossoNumero");
  i.situacao = member(o, "situacao");
  i.banco = member(o, "banco");
  i.conta = member(o, "conta");
  i.convenio = member(o, "convenio");
  i.erro = member(o, "erro");
  i.erroClasse = classOf(o);
  i.remessa = member(o, "remessa");
  if (i.remessa.size() > kMaxDocument) throw SlipServiceError("A remessa enviada pelo serviço de boletos é grande demais.");
  // The scalars already read into members are copied into fields as well, so a lookup by the
  // service's own name finds them too. The two lists fill their members only when they really are
  // arrays; any other nested value is left out.
  for (auto it = o.begin(); it != o.end(); ++it) {
    if (it.key() == "idsIntegracao" && it->is_array()) {
      for (const json& id : *it) i.idsIntegracao.push_back(text(id));
    } else if (it.key() == "ocorrencias" && it->is_array()) {
      for (const json& oc : *it)
        if (oc.is_object()) i.ocorrencias.push_back({member(oc, "codigo"), member(oc, "mensagem")});
    } else if (!it->is_structured()) {
      i.fields[it.key()] = text(*it);
    }
  }
  return i;
}

SlipResult result(const json& o, long httpStatus) {
  SlipResult r;
  r.mensagem = member(o, "mensagem");
  // The HTTP status only fills in when the body has no "status" of its own. Nothing is thrown for
  // a 4xx or 5xx reply, so callers must look at status, situacao or erroClasse to see a refusal.
  r.status = o.contains("status") ? member(o, "status") : std::to_string(httpStatus);
  r.situacao = member(o, "situacao");
  r.protocolo = member(o, "protocolo");
  r.erroClasse = classOf(o);
  if (const auto it = o.find("itens"); it != o.end() && it->is_array())
    for (const json& i : *it)
      if (i.is_object()) r.items.push_back(item(i));
  if (const auto it = o.find("pdf"); it != o.end() && it->is_string()) r.pdf = unbase64(it->get<std::string>());
  return r;
}

// Splits the window's comma-separated identifiers into a JSON array of strings, trimming spaces
// and dropping blank entries: "12, ,34 " becomes ["12","34"]. An empty text gives an empty array.
json idList(const std::string& commaSeparated) {
  json ids = json::array();
  std::string id;
  // The index runs one past the last character so that the final identifier, which no comma
  // follows, is pushed as well.
  for (std::size_t i = 0; i <= commaSeparated.size(); ++i) {
    if (i == commaSeparated.size() || commaSeparated[i] == ',') {
      const auto b = id.find_first_not_of(' ');
      if (b != std::string::npos) ids.push_back(id.substr(b, id.find_last_not_of(' ') - b + 1));
      id.clear();
    } else {
      id += commaSeparated[i];
    }
  }
  return ids;
}

class JsonSlipService final : public SlipService {
 public:
  explicit JsonSlipService(ServiceEndpoint e) : endpoint_(std::move(e)) {}

  // Only stores the pair; nothing is sent until an operation runs, and a later call replaces the
  // identity for the requests after it.
  void configurarSoftwareHouse(const std::string& cnpj, const std::string& token) override {
    cnpj_ = cnpj;
    token_ = token;
  }
  SlipResult incluirBoleto(const std::string& tx2) override { return call("boletos/incluir", {{"tx2", tx2}}); }
  SlipResult consultarTitulo(const std::string& ids) override {
    return call("boletos/consultar", {{"idsIntegracao", idList(ids)}});
  }
  SlipResult enviarEmailBoleto(const std::string& emailText) override {
    return call("boletos/email", {{"tx2", emailText}});
  }
  // The slip comes back as a PDF; the window prints it on its own printer.
  SlipResult imprimirBoleto(const std::string& id, const std::string&) override {
    return call("boletos/imprimir", {{"idIntegracao", id}});
  }
  SlipResult salvarPdf(const std::string& id) override { return call("boletos/pdf", {{"idIntegracao", id}}); }
  SlipResult solicitarImpressaoLote(const std::string& ids, const std::string& tipo) override {
    return call("lotes/solicitar", {{"idsIntegracao", idList(ids)}, {"tipoImpressao", tipo}});
  }
  SlipResult imprimirLote(const std::string& protocolo, const std::string&) override {
    return call("lotes/imprimir", {{"protocolo", protocolo}});
  }
  SlipResult salvarPdfLote(const std::string& protocolo) override {
    return call("lotes/pdf", {{"protocolo", protocolo}});
  }
  SlipResult gerarRemessa(const std::string& ids) override {
    return call("remessas/gerar", {{"idsIntegracao", idList(ids)}});
  }
  SlipResult uploadRetorno(const std::string& returnText) override {
    // Base64 keeps the request valid whatever bytes the return file holds, since dump() throws on
    // a string that is not UTF-8.
    return call("retornos/upload", {{"arquivo", base64(returnText)}});
  }
  SlipResult consultarRetornoProcessamento(const std::string& protocolo) override {
    return call("retornos/consultar", {{"protocolo", protocolo}});
  }
  SlipResult consultarMovimentacao(Date from, Date to) override {
    return call("movimentacoes/consultar", {{"dataInicial", toIso(from)}, {"dataFinal", toIso(to)}});
  }
  SlipResult gerarRemessaAlteracao(const std::string& codigo, const std::string& tx2) override {
    return call("alteracoes/gerar", {{"codigo", codigo}, {"tx2", tx2}});
  }
  SlipResult consultarRemessaAlteracao(const std::string& protocolo) override {
    return call("alteracoes/consultar", {{"protocolo", protocolo}});
  }
  SlipResult gerarBaixa(const std::string& ids) override {
    return call("baixas/gerar", {{"idsIntegracao", idList(ids)}});
  }
  SlipResult consultarRemessaBaixada(const std::string& protocolo) override {
    return call("baixas/consultar", {{"protocolo", protocolo}});
  }

 private:
  // The single way out to the service. Settings and headers are built anew on each call, so a
  // changed OnProgress or identity takes effect from the next operation.
  SlipResult call(const std::string& operation, const json& body) {
    net::HttpsSettings settings;
    settings.timeout = endpoint_.timeout;
    settings.progress = OnProgress;  // the net layer's lines never hold a header
    const std::vector<std::string> headers = {
        "Content-Type: application/json; charset=utf-8", "Accept: application/json",
        std::string(kHeaderSoftwareHouse) + ": " + cnpj_, std::string(kHeaderToken) + ": " + token_,
        std::string(kHeaderCedente) + ": " + endpoint_.cedenteCnpj};
    net::HttpsReply reply;
    try {
      reply = net::httpsPost(endpoint_.baseUrl + "/" + operation, body.dump(), headers, settings);
    } catch (const net::NetError& e) {
      throw SlipServiceError(e.what());
    }
    // With exceptions switched off, a body that is not JSON yields a discarded value instead of
    // throwing, so it shares the check for a non-object reply. That check must stay ahead of
    // result(), which looks up keys.
    const json answer = json::parse(reply.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
      throw SlipServiceError("O serviço de boletos não enviou uma resposta válida (" + net::statusText(reply.status) +
                             ").");
    return result(answer, reply.status);
  }

  ServiceEndpoint endpoint_;
  // Both stay empty until configurarSoftwareHouse is called, and call() sends them as they are.
  std::string cnpj_, token_;
};

}  // namespace

std::unique_ptr<SlipService> makeJsonSlipService(ServiceEndpoint endpoint) {
  return std::make_unique<JsonSlipService>(std::move(endpoint));
}

}  // namespace lumenar::finance::slipservice
