/*
 * Merges the request log and the response log of an NF-e cancellation or recipient manifestation
 * into one XML, using a template. GerarXml in the base class runs the common checks and asks the
 * subclass, through regras and falhar, which element, statuses and exception type apply. Both
 * logs, the template and the id must be set before it is called, and each log setter tests the
 * content before storing it. GerarXmlCancelamentoDestinatario does all this for a cancellation: it
 * loads the logs, picks the builder by the request's format and optionally saves the result.
 */
#include "nfe_model/cancel_recipient.h"

#include <algorithm>
#include <vector>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/format.h"
#include "nfe_model/message_templates.h"
#include "nfe_model/recipient_files.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_logs.h"
#include "nfe_model/xml_readers.h"
#include "platform/base/ascii.h"

namespace lumenar::nfe {
namespace {

bool contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

// Searches at any depth, so the wanted element may sit inside an enclosing one.
std::vector<std::string> elementos(std::string_view xml, std::string_view nome) {
  return NosNFe(xml, ".//zdq:" + std::string(nome));
}

}  // namespace

// Prepares a log for insertion into a template: an XML declaration is only allowed at the very
// start of a document, so one in the middle would make the result malformed.
std::string LimparCabecalhoXml(std::string_view xml) {
  std::string out(xml);
  const std::size_t inicio = out.find_first_not_of(" \t\r\n");
  if (inicio != std::string::npos && out.compare(inicio, 5, "<?xml") == 0) {
    const std::size_t fim = out.find("?>", inicio);
    // Erasing from 0 also removes the white space before the declaration. A declaration without
    // "?>" leaves the text as it was.
    if (fim != std::string::npos) out.erase(0, fim + 2);
  }
  std::string limpo;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Only the pair CR LF is removed, and nothing replaces it: "a\r\nb" becomes "ab", while a lone
    // CR or LF stays.
    if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') {
      ++i;
      continue;
    }
    limpo += out[i];
  }
  return limpo;
}

std::string TqelNFeProcDestinatarioBase::GerarXml() {
  const Regras r = regras();
  // Catches a key given with its "NFe" prefix, which would not match the id in the request.
  if (id_.starts_with('N')) falhar("A Chave deve ser composta apenas por Números");
  const std::string id = contem(id_, "ID") ? id_ : "ID" + id_;
  const std::vector<std::string> pedidos = elementos(logPedido_, r.elementoPedido);
  // Only the first matching element of the request is examined. The id may appear anywhere in it
  // and in either case.
  if (pedidos.empty() || !containsNoCase(pedidos.front(), id)) {
    falhar("ID informado não confere com a chave do log de pedido de cancelamento.");
  }
  std::string retorno = logRetorno_;
  if (r.cortarRetEvento) {
    const std::vector<std::string> rets = elementos(logRetorno_, "retEvento");
    const std::string chave = GetValorTag("chNFe", pedidos.front());
    // A response may answer several events, so the one with the request's chNFe is looked up. With
    // an empty list the search simply yields end(), which is not dereferenced because the next
    // test throws first.
    auto deste = std::find_if(rets.begin(), rets.end(), [&](const std::string& ret) {
      return GetValorTag("chNFe", ret) == chave;
    });
    if (rets.empty()) throw EqelEventoRetException("Não foi possível encontrar a tag RetEvento do XML.");
    // When no event has the request's key, the first one is taken, and the key comparison below
    // then refuses it with the proper message.
    retorno = deste != rets.end() ? *deste : rets.front();
  }
  if (GetValorTag("chNFe", pedidos.front()) != GetValorTag("chNFe", retorno)) {
    falhar("A chave do log de pedido de cancelamento não confere com a chave do log de retorno de cancelamento.");
  }
  // Where the response was cut down to one retEvento, this reads the status of that event and not
  // one belonging to the surrounding response.
  const std::string cStat = GetValorTag("cStat", retorno);
  if (std::none_of(r.aceitos.begin(), r.aceitos.end(), [&](const std::string& c) { return cStat == c; })) {
    falhar(r.naoAceito);
  }
  const std::string pedido = LimparCabecalhoXml(logPedido_);
  retorno = LimparCabecalhoXml(retorno);
  // Goes through the subclass setter, so the content is tested again and the stored request is
  // replaced by the version without declaration. The stored response keeps its original text; only
  // the local copy is changed.
  SetLogPedido(pedido);
  if (template_.empty()) falhar("O arquivo de template não foi configurado.");
  // The template receives the request first and the response second, so its placeholders must
  // follow that order.
  return FormatFmt(template_, {logPedido_, retorno});
}

void TqelNFeXmlCancelamentoDestinatario::SetLogPedido(std::string_view valor) {
  if (!contem(valor, "infCanc")) falhar("O conteúdo do Log de pedido de Cancelamento é inválido.");
  logPedido_ = valor;
}

void TqelNFeXmlCancelamentoDestinatario::SetLogRetorno(std::string_view valor) {
  if (!contem(valor, "retCancNFe")) falhar("O conteúdo do Log de Retorno de Cancelamento é inválido.");
  logRetorno_ = valor;
}

TqelNFeProcDestinatarioBase::Regras TqelNFeXmlCancelamentoDestinatario::regras() const {
  // The response is used whole in this format, and only the statuses 101 and 151 are accepted.
  return {"infCanc", false, {"101", "151"}, "Não se trata de cancelamento de NF-e homologado."};
}

void TqelNFeXmlCancelamentoDestinatario::falhar(const std::string& mensagem) const {
  throw EqelNFeNotaCanceladaDestinatario(mensagem);
}

void TqelNFeEventoXmlCancelamentoDestinatario::SetLogPedido(std::string_view valor) {
  // The event type is compared together with its tags, ignoring case, so white space inside the
  // element would make it fail. The infEvento test is case-sensitive.
  if (!contem(valor, "infEvento") || !containsNoCase(valor, "<tpevento>110111</tpevento>")) {
    falhar("O conteúdo do Log de pedido de Cancelamento é inválido.");
  }
  logPedido_ = valor;
}

void TqelNFeEventoXmlCancelamentoDestinatario::SetLogRetorno(std::string_view valor) {
  if (!contem(valor, "retEvento")) falhar("O conteúdo do Log de Retorno de Cancelamento é inválido.");
  logRetorno_ = valor;
}

TqelNFeProcDestinatarioBase::Regras TqelNFeEventoXmlCancelamentoDestinatario::regras() const {
  // Here the response is cut to the matching retEvento before its status is compared with 135 and
  // 155.
  return {"infEvento", true, {"135", "155"}, "Não se trata de cancelamento de NF-e homologado."};
}

void TqelNFeEventoXmlCancelamentoDestinatario::falhar(const std::string& mensagem) const {
  throw EqelNFeNotaCanceladaDestinatario(mensagem);
}

void TqelNFeEventoXmlManifestacaoDestinatario::SetLogPedido(std::string_view valor) {
  // tipoEvento_ must be set before the request and stay the same until GerarXml has run, since
  // GerarXml calls this setter again.
  if (!containsNoCase(valor, "infEvento") || !containsNoCase(valor, "<tpEvento>" + tipoEvento_ + "</tpEvento>")) {
    falhar("O conteúdo do Log de pedido de Manifestação é inválido.");
  }
  logPedido_ = valor;
}

void TqelNFeEventoXmlManifestacaoDestinatario::SetLogRetorno(std::string_view valor) {
  if (!contem(valor, "retEvento")) falhar("O conteúdo do Log de Retorno de Manifestação é inválido.");
  logRetorno_ = valor;
}

TqelNFeProcDestinatarioBase::Regras TqelNFeEventoXmlManifestacaoDestinatario::regras() const {
  // Accepts 136 next to 135, where the cancellation event accepts 155.
  return {"infEvento", true, {"135", "136"}, "Não se trata de um manifesto de destinatário."};
}

void TqelNFeEventoXmlManifestacaoDestinatario::falhar(const std::string& mensagem) const {
  throw EqelNFeEnviarManifestacaoDestinatario(mensagem);
}

std::string ObterTemplateDestinatario(TVersaoManual versao, std::string_view uf, std::string_view nome,
                                      std::string_view pastaTemplates) {
  // For these two manuals the template comes from TqelNFeTemplates and pastaTemplates is not used.
  // Other manuals read a file named by folder, state and template name.
  if (versao == TVersaoManual::vm50a || versao == TVersaoManual::vm60) {
    return TqelNFeTemplates::GetTemplate(versao, uf, nome);
  }
  const std::string arquivo = IncluirBarraFinal(pastaTemplates) + std::string(uf) + "\\" + std::string(nome);
  std::error_code ec;
  // The overload with an error code returns false instead of throwing when the path cannot be
  // examined, so that case also ends in the template-not-found exception.
  if (!std::filesystem::is_regular_file(CaminhoLocal(arquivo), ec)) {
    throw EqelTemplateNotFoundException::CreateFmt("Arquivo de template não encontrado: %s", {}, {arquivo});
  }
  return recipient::Aparar(utils::LoadTextFile(CaminhoLocal(arquivo).string()));
}

std::string GerarXmlCancelamentoDestinatario(std::string_view chave, std::string_view logPedido,
                                             std::string_view logRetorno, TVersaoManual versao,
                                             std::string_view arquivoSaida, std::string_view pastaDestinatario,
                                             std::string_view uf, std::string_view pastaTemplates,
                                             std::string_view pastaLog) {
  const std::string pedido = recipient::Aparar(TqelNFeXMLLogs::LerLog(logPedido, pastaLog));
  const std::string retorno = recipient::Aparar(TqelNFeXMLLogs::LerLog(logRetorno, pastaLog));
  if (pedido.empty()) throw EqelNFeNotaCanceladaDestinatario("O log de pedido de cancelamento não pode ser vazio.");
  if (retorno.empty()) throw EqelNFeNotaCanceladaDestinatario("O log de retorno de cancelamento não pode ser vazio.");
  if (!utils::IsValidXml(pedido)) {
    throw EqelNFeNotaCanceladaDestinatario("O log de pedido de cancelamento deve ser um Xml válido.");
  }
  std::vector<std::string> eventos;
  try {
    // local-name() matches evento in any namespace, and the outer [1] takes the first one in the
    // whole document.
    eventos = utils::XPathList(pedido, "(//*[local-name()='evento'])[1]", {});
  } catch (const std::exception&) {
    // A failed search counts as finding no event, so the request goes to the older format's
    // builder, whose setter still demands infCanc.
    eventos.clear();
  }
  std::string xml;
  if (!eventos.empty()) {
    TqelNFeEventoXmlCancelamentoDestinatario builder;
    // Only the evento element is passed on, without what surrounds it in the request. The response
    // is passed whole because GerarXml picks the matching part itself.
    builder.SetLogPedido(eventos.front());
    builder.SetLogRetorno(retorno);
    builder.SetTemplate(ObterTemplateDestinatario(versao, uf, "cancxmlevento_dest.xml", pastaTemplates));
    // Event type, key and sequence number: 6 + 44 + 2 = 52 digits for a full key. GerarXml puts
    // "ID" in front before comparing.
    builder.SetId("110111" + std::string(chave) + "01");
    xml = builder.GerarXml();
  } else {
    TqelNFeXmlCancelamentoDestinatario builder;
    builder.SetLogPedido(pedido);
    builder.SetLogRetorno(retorno);
    builder.SetTemplate(ObterTemplateDestinatario(versao, uf, "cancxml_dest.xml", pastaTemplates));
    builder.SetId(chave);
    xml = builder.GerarXml();
  }
  if (!arquivoSaida.empty()) {
    // A name without any slash or backslash is placed in pastaDestinatario, so "a.xml" goes there;
    // a value with a separator is used as the path itself. With an empty arquivoSaida nothing is
    // saved and the XML is only returned.
    const bool soNome = arquivoSaida.find_first_of("\\/") == std::string_view::npos;
    recipient::Gravar(xml, soNome ? IncluirBarraFinal(pastaDestinatario) + std::string(arquivoSaida)
                                  : std::string(arquivoSaida));
  }
  return xml;
}

}  // namespace lumenar::nfe
