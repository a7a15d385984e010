// The recipient XML (nfeProc) of the NF-e this installation sent, and the
// marker files that bind each sent NF-e to its batch log and its number to
// its key until the state has answered for it.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>

#include "nfe_model/access_key.h"
#include "nfe_model/cancel_recipient.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/recipient_xml.h"
#include "nfe_model/xml_logs.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/issuing_texts.h"
#include "nfe_services/nfe.h"
#include "platform/base/ascii.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/xml/document_limits.h"

namespace lumenar::nfe {
namespace fs = std::filesystem;

namespace {

// Its presence in a marker's text means the number is free again. The marker file itself stays, as
// proof that the key was once sent.
constexpr std::string_view kLiberada = "liberada=";
// How long after the last send a "not found" answer must come before it releases the number.
constexpr auto kEsperaLiberar = std::chrono::minutes(30);

// Each NF-e of a batch: its key and the environment it states.
struct NFeDoLote {
  std::string chave, tpAmb;
};
// Takes the NF-e one by one until the index yields nothing. An NF-e without a 44 digit Id is left
// out but does not end the walk, so those after it are still read.
std::vector<NFeDoLote> nfeDoEnvelope(std::string_view envelope) {
  std::vector<NFeDoLote> out;
  for (std::size_t i = 0;; ++i) {
    const std::string nfe = ExtrairXmlNFePorIndice(i, envelope, false);
    if (nfe.empty()) break;
    // Anchored at the start because each extracted text begins with its own infNFe. The blank
    // required before Id keeps an attribute whose name merely ends in "Id" from matching.
    static const std::regex id(R"re(^<infNFe[^>]*\sId="NFe(\d{44})")re");
    std::smatch m;
    if (std::regex_search(nfe, m, id)) out.push_back({m[1], AmbienteDoXml(nfe)});
  }
  return out;
}

// Each NF-e an EPEC of the lot registers: its key and the environment the
// event states. The EPEC holds the number as the NF-e's send does.
std::vector<NFeDoLote> nfeDoEpec(std::string_view lote) {
  std::vector<NFeDoLote> out;
  for (std::size_t at = lote.find("<infEvento"); at != std::string_view::npos; at = lote.find("<infEvento", at + 1)) {
    const std::size_t fim = lote.find("</infEvento>", at);
    // An event without its closing tag is cut short; reading on would mix its fields with other
    // text, so the walk ends with what was found.
    if (fim == std::string_view::npos) break;
    const std::string_view evento = lote.substr(at, fim - at);
    const std::string chave = GetValorTag("chNFe", evento);
    // Only the EPEC event, 110140, binds a number; other events in the lot are passed over, as is
    // a key that is not 44 digits.
    if (GetValorTag("tpEvento", evento) == "110140" && chave.size() == 44 && SoDigitos(chave))
      out.push_back({chave, GetValorTag("tpAmb", evento)});
  }
  return out;
}

// The environment a send's marker names ("tpAmb=2"); empty for a marker
// written before markers named it.
std::string ambienteDoMarcador(const std::string& texto) {
  constexpr std::string_view kAmbiente = "tpAmb=";
  for (std::size_t at = texto.find(kAmbiente); at != std::string::npos; at = texto.find(kAmbiente, at + 1)) {
    // The name counts only at the start of a line. In "env-lot=X" followed by CR LF and "tpAmb=2",
    // the character before the name is the line feed, so "2" is returned.
    if (at != 0 && texto[at - 1] != '\n') continue;
    const std::string valor = texto.substr(at + kAmbiente.size(), 1);
    if (valor == "1" || valor == "2") return valor;
  }
  return {};
}

// Gathers the keys alone, in document order, for callers that don't need the environment. Unlike
// nfeDoEnvelope it searches the whole text at once.
std::vector<std::string> chavesDoEnvelope(std::string_view envelope) {
  static const std::regex id(R"re(<infNFe[^>]*\sId="NFe(\d{44})")re");
  std::vector<std::string> chaves;
  // The regex iterators point into this string, so it has to outlive the loop; a temporary would
  // leave them dangling.
  const std::string texto(envelope);
  for (auto it = std::sregex_iterator(texto.begin(), texto.end(), id); it != std::sregex_iterator(); ++it) {
    chaves.push_back((*it)[1]);
  }
  return chaves;
}

// A missing file reads as empty text, which callers treat as a marker without release or
// environment. Errors in reading an existing file are not caught here.
std::string lerTexto(const fs::path& arquivo) {
  std::error_code ec;
  return fs::exists(arquivo, ec) ? xml::readXmlFile(arquivo) : std::string();
}

// Each protocol of a reply: (chNFe, cStat).
std::vector<std::pair<std::string, std::string>> protocolos(std::string_view retorno) {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t at = retorno.find("<infProt"); at != std::string_view::npos;
       at = retorno.find("<infProt", at + 1)) {
    const std::size_t fim = retorno.find("</infProt>", at);
    if (fim == std::string_view::npos) break;
    // Cutting out one protocol keeps its chNFe and cStat together and keeps the cStat of the reply
    // as a whole from being taken for it.
    const std::string_view prot = retorno.substr(at, fim - at);
    out.emplace_back(GetValorTag("chNFe", prot), GetValorTag("cStat", prot));
  }
  return out;
}

}  // namespace

// Nothing is put between folder and name, so DiretorioMarcadores has to end in a separator.
std::string TqelNFe::CaminhoMarcador(std::string_view nome) { return DiretorioMarcadores() + std::string(nome); }

// Writes one marker, for instance "env-lot=" with the log id and then "tpAmb=2" on a second line.
// The text carries no release line, so a key sent again counts as a recent send.
void TqelNFe::GravarMarcadorLote(std::string_view nome, std::string_view idLog, std::string_view tpAmb) {
  const std::string marcador = CaminhoMarcador(nome);
  GetUtils().SaveFile(
      "env-lot=" + std::string(idLog) + (tpAmb.empty() ? std::string() : "\r\ntpAmb=" + std::string(tpAmb)),
      marcador);
  // The send's time, on the clock the release is measured by.
  std::error_code ec;
  fs::last_write_time(marcador, Relogio(), ec);
}

void TqelNFe::GravarMarcadoresNFe(std::string_view idLog, std::string_view envelope) {
  // Without logs on disk there is no log to point to, but the marker is still written with an
  // empty id: its existence is what reserves the number.
  const std::string texto = SalvarLogsEmDisco() ? std::string(idLog) : std::string();
  // The environment goes with the key: the number is bound in it alone.
  for (const NFeDoLote& nfe : nfeDoEnvelope(envelope)) GravarMarcadorLote(nfe.chave, texto, nfe.tpAmb);
}

// The receipt's marker ties the receipt to the send log and names no environment. Its 15 digit
// name keeps it apart from the 44 digit key markers, so VerificarNumeracao skips it.
void TqelNFe::MarcarRecibo(std::string_view retorno, std::string_view idLog) {
  const std::string nRec = GetNRec(retorno);
  // A receipt read from a reply names a file only as 15 digits.
  if (nRec.size() == 15 && SoDigitos(nRec)) GravarMarcadorLote(nRec, idLog);
}

// Refuses a lot when one of its numbers is already bound to another key. It looks first at the
// markers of earlier sends and then at the stored recipient XML, and throws at the first conflict.
// An envelope with neither an NF-e nor an EPEC passes without a check.
void TqelNFe::VerificarNumeracao(std::string_view envelope) {
  std::vector<NFeDoLote> lote = nfeDoEnvelope(envelope);
  if (lote.empty()) lote = nfeDoEpec(envelope);
  if (lote.empty()) return;
  // The keys the state may hold: an unreleased marker of a send, a stored
  // authorised or denied NF-e; each in the environment it was sent to (a
  // marker older than that may be of either).
  const auto conflito = [&](const std::string& outra, const std::function<std::string()>& ambienteDela) {
    for (const NFeDoLote& nfe : lote) {
      // The same key is the same NF-e being sent again, not a second one under its number.
      if (nfe.chave == outra || !MesmaNumeracao(nfe.chave, "", outra, "")) continue;
      if (!MesmaNumeracao(nfe.chave, nfe.tpAmb, outra, ambienteDela())) continue;
      // In the key, the series is the three digits from position 22 and the number the nine from
      // position 25. Converting them drops the leading zeros: "001" shows as 1 and "000000123" as
      // 123.
      throw EqelNFeCheckParams("A NF-e " + std::to_string(std::stoull(nfe.chave.substr(25, 9))) + " série " +
                                   std::to_string(std::stoull(nfe.chave.substr(22, 3))) +
                                   " já foi enviada com a chave " + outra +
                                   ": consulte essa chave antes de enviar outra.",
                               PastaExcecoes());
    }
  };
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty walk instead of an
  // exception, so an installation that has sent nothing yet passes.
  for (const auto& entrada : fs::directory_iterator(DiretorioMarcadores(), ec)) {
    const std::string nome = entrada.path().filename().string();
    if (nome.size() != 44 || !SoDigitos(nome)) continue;
    const std::string texto = lerTexto(entrada.path());
    if (texto.find(kLiberada) == std::string::npos) conflito(nome, [&] { return ambienteDoMarcador(texto); });
  }
  for (const auto& entrada : fs::directory_iterator(DiretorioXmlDestinatario(), ec)) {
    const std::string nome = entrada.path().filename().string();
    // 52 characters are the 44 of the key plus the 8 of "-nfe.xml" or "-den.xml"; other files in
    // the folder are ignored.
    if (nome.size() == 52 && SoDigitos(nome.substr(0, 44)) &&
        (nome.ends_with("-nfe.xml") || nome.ends_with("-den.xml")))
      conflito(nome.substr(0, 44), [&] { return AmbienteDoXml(lerTexto(entrada.path())); });
  }
}

// Removes the markers of NF-e the state turned down, so that their numbers can be used by another
// key. A refusal of the whole batch is judged by the envelope's keys, anything else by each
// protocol in the reply.
void TqelNFe::LiberarRejeitadas(std::string_view envelope, std::string_view retorno) {
  std::error_code ec;
  if (retorno.find("retEnviNFe") != std::string_view::npos) {
    const std::string cStat = GetValorTag("cStat", retorno);
    // Any other status refuses the batch as a whole, so each key in the envelope loses its marker.
    // With 103 or 104 the protocols decide, and a key without one stays bound.
    if (cStat != "103" && cStat != "104") {
      for (const std::string& chave : chavesDoEnvelope(envelope)) fs::remove(CaminhoMarcador(chave), ec);
      return;
    }
  }
  for (const auto& [chave, cStat] : protocolos(retorno)) {
    if (chave.size() != 44 || !SoDigitos(chave)) continue;
    // 204 reports a duplicate, so the state already holds that number; an authorised or denied
    // NF-e has used its number too. These markers must stay, or VerificarNumeracao would miss the
    // conflict.
    if (cStat == "204" || AutorizadaOuDenegada(cStat)) continue;
    fs::remove(CaminhoMarcador(chave), ec);
  }
}

// Tells from the marker alone whether the key was sent: no marker is Nunca, a marker with a
// release line is Antigo, one without is Recente. A malformed key is answered before it can become
// part of a path.
TqelNFe::EnvioChave TqelNFe::SituacaoEnvio(std::string_view chave) {
  if (chave.size() != 44 || !SoDigitos(chave)) return EnvioChave::Nunca;
  const std::string marcador = CaminhoMarcador(chave);
  if (!fs::exists(marcador)) return EnvioChave::Nunca;
  return lerTexto(marcador).find(kLiberada) != std::string::npos ? EnvioChave::Antigo : EnvioChave::Recente;
}

// Releases a number whose NF-e the state does not know, once enough time has passed since the
// send. No marker means there is nothing to release, and an earlier release keeps its original
// time.
void TqelNFe::TratarNaoEncontrada(std::string_view chave) {
  const std::string marcador = CaminhoMarcador(chave);
  std::error_code ec;
  const auto enviado = fs::last_write_time(marcador, ec);
  if (ec) return;
  const std::string texto = lerTexto(marcador);
  if (texto.find(kLiberada) != std::string::npos) return;
  const auto agora = Relogio();
  // The state may still be processing the batch: the number stays bound.
  if (agora - enviado < kEsperaLiberar) return;
  // File times and calendar times run on different clocks, so the distance between Relogio and the
  // file clock's present is applied to the system clock. If Relogio runs one hour ahead, the
  // written time is one hour ahead too.
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::system_clock::now() +
      std::chrono::duration_cast<std::chrono::system_clock::duration>(agora - fs::file_time_type::clock::now()));
  std::tm partes{};
  localtime_r(&t, &partes);
  char quando[32];
  std::strftime(quando, sizeof quando, "%Y-%m-%dT%H:%M:%S", &partes);
  // The release line is added to the old text instead of deleting the marker: the log id and
  // environment stay readable, and GerarXmlDestinatarioConsulta still recognises the NF-e as sent
  // from here.
  GetUtils().SaveFile(texto + "\r\n" + std::string(kLiberada) + quando, marcador);
  // Rewriting keeps the time of the last send, which the release was measured from.
  fs::last_write_time(marcador, enviado, ec);
}

// Asks for each key of a batch and returns one line of text per key asked, each starting with a
// line break. It goes through ConsultarNF, so markers are released and recipient XML written along
// the way. The wait before the first query takes place only if Esperar is set.
std::string TqelNFe::RecuperarPorConsulta(std::string_view envelope) {
  if (Esperar) Esperar(std::chrono::seconds(3));
  std::string linhas;
  for (const std::string& chave : chavesDoEnvelope(envelope)) {
    std::string retorno;
    try {
      ConsultarNF(chave, retorno);
    } catch (const std::exception&) {
      // ConsultarNF may have filled the reply before a later step failed; emptying it makes any
      // failure count as no answer.
      retorno.clear();
    }
    const std::string cStat = GetValorTag("cStat", retorno);
    if (cStat.empty()) {
      linhas += "\n" + chave + ": sem resposta da SEFAZ";
      // One key without an answer ends the round, so the remaining keys are neither queried nor
      // listed.
      break;
    }
    linhas += "\n" + chave + (cStat == "217" ? std::string(": ainda não consta na SEFAZ; consulte de novo em alguns minutos.")
                                             : ": " + cStat + " - " + GetValorTag("xMotivo", retorno));
  }
  return linhas;
}

void TqelNFe::GerarXMLEnvioDestinatario(std::string_view chave, std::string_view logEnvio, std::string& xml,
                                        std::string_view arquivoSaida, std::string_view logRetorno) {
  CarregarServidores();
  if (logRetorno.empty()) throw EqelCheckParams("Log de consulta de Recibo não informado", PastaExcecoes());
  std::string modelo;
  GetTemplate("envioxml_dest.xml", modelo);
  const std::string pastaLog = IncluirBarraFinal(CaminhoLocal(DiretorioLog()).string());
  TqelNFeXmlDestinatario builder;
  builder.SetTemplate(modelo);
  builder.SetChave(chave);
  builder.SetDiretorioXmlDestinatario(DiretorioXmlDestinatario());
  builder.SetDiretorioMarcadores(DiretorioMarcadores());
  builder.SetDiretorioLog(pastaLog);
  builder.SetTexto(TqelNFeXMLLogs::LerLog(logEnvio, pastaLog));
  // Upper case makes the search for the reply's kind independent of how the log spells its tags.
  const std::string resposta = toUpperAscii(TqelNFeXMLLogs::LerLog(logRetorno, pastaLog));
  // A receipt reply goes to the builder as a receipt log; the reply to a key query or to the send
  // itself goes as a consultation log. With any other content neither is set.
  if (resposta.find("RETCONSRECINFE") != std::string::npos) {
    builder.SetLogRecibo(logRetorno);
  } else if (resposta.find("RETCONSSITNFE") != std::string::npos || resposta.find("RETENVINFE") != std::string::npos) {
    builder.SetLogConsulta(logRetorno);
  }
  builder.SetSalvarArquivo(SalvarLogsEmDisco());
  builder.SetArquivoDestino(arquivoSaida);
  xml = GetUtils().NormalizeXml(builder.GerarXml());
}

void TqelNFe::GerarXMLCancelamentoDestinatario(std::string_view chave, std::string_view logPedido, std::string& xml,
                                               std::string_view arquivoSaida, std::string_view logRetorno) {
  CarregarServidores();
  xml = GerarXmlCancelamentoDestinatario(chave, logPedido, logRetorno, VersaoManual(), arquivoSaida,
                                         DiretorioXmlDestinatario(), UF(), DiretorioTemplatesBase(), DiretorioLog());
}

void TqelNFe::GerarXmlDestinatarioConsulta(std::string_view chave, std::string_view idLogRetorno) {
  // Only the NF-e this installation sent has a marker.
  if (!fs::exists(CaminhoMarcador(chave))) return;
  std::string modelo;
  GetTemplate("envioxml_dest.xml", modelo);
  const std::string pastaLog = IncluirBarraFinal(CaminhoLocal(DiretorioLog()).string());
  TqelNFeXmlDestinatario builder;
  // The handler is looked up when the file is ready and tested first, because calling an empty
  // std::function throws.
  builder.SetOnXmlDestinatario([this](const std::string& arquivo) {
    if (OnXmlDestinatario) OnXmlDestinatario(arquivo);
  });
  builder.SetTemplate(modelo);
  builder.SetChave(chave);
  builder.SetDiretorioXmlDestinatario(DiretorioXmlDestinatario());
  builder.SetDiretorioMarcadores(DiretorioMarcadores());
  builder.SetDiretorioLog(pastaLog);
  builder.SetLogConsulta(pastaLog + std::string(idLogRetorno));
  builder.SetArquivoDestino(DiretorioXmlDestinatario() + std::string(chave) + "-nfe.xml");
  builder.GerarPorNumero(chave);
  builder.SetOnXmlDestinatario(nullptr);
}

// Works from a receipt instead of a key: neither a key nor a destination file is given to the
// builder, only the receipt number and the log of its reply. The empty id is refused because the
// path built below would then name the log folder itself.
void TqelNFe::GerarXmlDestinatarioRecibo(std::string_view recibo, std::string_view idLogRetorno) {
  CheckConfig();
  if (idLogRetorno.empty()) throw EqelCheckParams("Log de consulta de Recibo não informado", PastaExcecoes());
  std::string modelo;
  GetTemplate("envioxml_dest.xml", modelo);
  const std::string pastaLog = IncluirBarraFinal(CaminhoLocal(DiretorioLog()).string());
  TqelNFeXmlDestinatario builder;
  builder.SetOnXmlDestinatario([this](const std::string& arquivo) {
    if (OnXmlDestinatario) OnXmlDestinatario(arquivo);
  });
  builder.SetTemplate(modelo);
  builder.SetDiretorioXmlDestinatario(DiretorioXmlDestinatario());
  builder.SetDiretorioMarcadores(DiretorioMarcadores());
  builder.SetDiretorioLog(pastaLog);
  builder.SetLogRecibo(pastaLog + std::string(idLogRetorno));
  builder.GerarPorNumero(recibo);
  builder.SetOnXmlDestinatario(nullptr);
}

}  // namespace lumenar::nfe
