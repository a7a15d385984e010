/*
 * Builds the nfeProc text of a sent NF-e by joining the NF-e found in the batch log with the
 * protocol found in the receipt or consultation log. GerarPorNumero passes a receipt number or a
 * key to its own method; both take the batch log from the marker, set the key and destination, and
 * call GerarXml, which saves what MontarXml returns. The steps communicate through members:
 * chave_, texto_ and the log settings must be right before GerarXml runs, and autorizado_ tells
 * afterwards whether an nfeProc came out.
 */
#include "nfe_model/recipient_xml.h"

#include <filesystem>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/format.h"
#include "nfe_model/recipient_files.h"
#include "nfe_model/xml_logs.h"
#include "nfe_model/xml_readers.h"

namespace lumenar::nfe {
namespace {

using recipient::Aparar;
using recipient::SoDigitos;

// 110, 301 and 302 are denials, yet they too get an nfeProc, saved as "-den.xml". Keep this list
// in step with the groups in GerarPorRecibo.
bool autoriza(std::string_view cStat) {
  return cStat == "100" || cStat == "110" || cStat == "150" || cStat == "301" || cStat == "302";
}

bool usoAutorizado(std::string_view cStat) { return cStat == "100" || cStat == "150"; }

EqelNFeXmlDestinatario naoEncontrada(std::string_view chave, std::string_view log) {
  return EqelNFeXmlDestinatario::CreateFmt("NFe Id: %s não encontrada no Log : %s ", {}, {chave, log});
}

// The key becomes part of file names, so anything but 44 digits, such as a path separator, has to
// stop here.
void exigirChave(std::string_view chave) {
  if (!SoDigitos(chave, 44)) throw EqelNFeXmlDestinatario("Chave inválida na resposta: " + std::string(chave));
}

}  // namespace

std::string TqelNFeXmlDestinatario::pastaDestinatario() const { return IncluirBarraFinal(diretorioXmlDestinatario_); }

std::string TqelNFeXmlDestinatario::pastaMarcadores() const {
  return diretorioMarcadores_.empty() ? pastaDestinatario() : IncluirBarraFinal(diretorioMarcadores_);
}

std::string TqelNFeXmlDestinatario::GetNFeEnviada() {
  const std::string nfe = TqelNFeXMLLogs::GetNFeDoLog(chave_, texto_, diretorioLog_);
  if (nfe.empty()) throw naoEncontrada(chave_, texto_);
  return AjustarVersaoNFe(nfe);
}

// The widths are those of Id="NFe..." with 44 digits (4 + 3 + 44 + 1 = 52) and of a versao="2.00"
// attribute (13). For a text starting "<infNFe Id=", id is 7, the Id attribute fills positions 8
// to 59, and a versao found before 60 leaves the text unchanged; otherwise whatever lies between
// the two becomes one space.
std::string TqelNFeXmlDestinatario::AjustarVersaoNFe(std::string_view nfe) {
  const std::size_t id = nfe.find(" Id=");
  if (id == std::string_view::npos || nfe.substr(0, id).find("versao=") != std::string_view::npos) {
    return std::string(nfe);
  }
  const std::size_t versao = nfe.find("versao=");
  if (versao == std::string_view::npos || versao < id + 1 + 52) return std::string(nfe);
  return std::string(nfe.substr(0, id + 1)) + std::string(nfe.substr(id + 1, 52)) + " " +
         std::string(nfe.substr(versao, 13)) + std::string(nfe.substr(versao + 13));
}

// The sources treat an unaccepted cStat differently: from LogRecibo the protocol is still returned
// and MontarXml turns it into a refusal text, while from LogConsulta the result is empty and
// nothing gets written.
std::string TqelNFeXmlDestinatario::GetProtocolo() {
  std::string prot;
  if (!logRecibo_.empty()) {
    prot = TqelNFeXMLLogs::GetProtocoloDoLog(chave_, logRecibo_, diretorioLog_);
    if (prot.empty()) throw naoEncontrada(chave_, logRecibo_);
  } else {
    prot = TqelNFeXMLLogs::GetPrimeiroProtocolo(chave_, logConsulta_, diretorioLog_);
    // A consultation of another NF-e answers for that one, not for this key.
    if (prot.empty() || GetValorTag("chNFe", prot) != chave_) throw naoEncontrada(chave_, logConsulta_);
    if (!autoriza(GetValorTag("cStat", prot))) return {};
  }
  std::string campos;
  for (const char* tag : {"tpAmb", "verAplic", "chNFe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo"}) {
    campos += "<" + std::string(tag) + ">" + GetValorTag(tag, prot) + "</" + std::string(tag) + ">";
  }
  // Only an empty destination is filled, so a caller reusing the object for another key must set
  // or clear ArquivoDestino first, or the old path stays.
  if (arquivoDestino_.empty()) {
    arquivoDestino_ = pastaDestinatario() + chave_ + (usoAutorizado(GetValorTag("cStat", prot)) ? "-nfe.xml" : "-den.xml");
  }
  return "<infProt>" + campos + "</infProt>";
}

std::string TqelNFeXmlDestinatario::MontarXml() {
  // Cleared first, so an exception or early return cannot leave the true of an earlier key for
  // GerarPorRecibo to read.
  autorizado_ = false;
  exigirChave(chave_);
  const std::string nfe = GetNFeEnviada();
  std::string prot = Aparar(GetProtocolo());
  const std::string declaracao = " xmlns=\"" + std::string(kNFeNamespace) + "\"";
  if (const std::size_t at = prot.find(declaracao); at != std::string::npos) prot.erase(at, declaracao.size());
  if (prot.empty()) return {};
  const std::string cStat = GetValorTag("cStat", prot);
  // Equal digests tie the protocol to this very NF-e. A mismatch comes back as text, not as an
  // exception, and the "Erro-" path replaces whatever destination was set.
  if (!DigestValueConfere(nfe, prot)) {
    arquivoDestino_ = pastaMarcadores() + "Erro-" + chave_;
    return FormatFmt("O digVal encontrado no Xml de Envio %s difere do digVal de processamento %s ",
                     {GetValorTag("DigestValue", nfe), GetValorTag("digVal", prot)});
  }
  if (!autoriza(cStat)) {
    arquivoDestino_ = pastaMarcadores() + "Erro-" + chave_;
    return FormatFmt("O xml não está autorizado, cstat de retorno: %s ", {cStat});
  }
  // Checked only after the refusals, which need no template.
  if (template_.empty()) throw EqelNFeXmlDestinatario("O arquivo de template não foi configurado.");
  autorizado_ = true;
  return FormatFmt(template_, {nfe, prot});
}

std::string TqelNFeXmlDestinatario::GerarXml() {
  const std::string xml = Aparar(MontarXml());
  if (xml.empty() || !salvarArquivo_) return xml;
  // Writing comes before deleting: if Gravar throws, the NF-e's marker is still there for another
  // attempt.
  const std::string arquivo = recipient::Gravar(xml, arquivoDestino_);
  if (autorizado_) {
    removerMarcador(chave_);
    if (onXmlDestinatario_) onXmlDestinatario_(arquivo);
  }
  return xml;
}

std::string TqelNFeXmlDestinatario::lotePeloMarcador(std::string_view nome) const {
  const std::string lote = recipient::LoteDoMarcador(pastaMarcadores() + std::string(nome));
  // The name is tested before the log folder is put in front, since callers take an empty result
  // to mean there is nothing to build.
  return lote.empty() ? std::string() : IncluirBarraFinal(diretorioLog_) + lote;
}

void TqelNFeXmlDestinatario::removerMarcador(std::string_view nome) const {
  // Errors land in ec and are ignored, so a marker that does not exist is no failure.
  std::error_code ec;
  std::filesystem::remove(CaminhoLocal(pastaMarcadores() + std::string(nome)), ec);
}

void TqelNFeXmlDestinatario::GerarPorNumero(std::string_view numero) {
  if (SoDigitos(numero, 15)) return GerarPorRecibo(numero);
  if (SoDigitos(numero, 44)) return GerarPorChave(numero);
  throw EqelNFeXmlDestinatario::CreateFmt(
      "O Número informado: %s não se refere nem a um Recibo e nem a uma Chave de NFe", {}, {numero});
}

// LogRecibo must be set beforehand: it supplies the keys here and the protocols in GetProtocolo.
// Without a marker the call ends quietly.
void TqelNFeXmlDestinatario::GerarPorRecibo(std::string_view recibo) {
  if (!SoDigitos(recibo, 15)) {
    throw EqelNFeXmlDestinatario::CreateFmt(
        "O Número informado: %s não se refere nem a um Recibo e nem a uma Chave de NFe", {}, {recibo});
  }
  const std::string lote = lotePeloMarcador(recibo);
  if (lote.empty()) return;
  texto_ = lote;
  const struct {
    std::vector<int> cStats;
    const char* sufixo;
  } grupos[] = {{{100, 150}, "-nfe.xml"}, {{110, 301, 302}, "-den.xml"}};
  std::vector<std::string> chaves[2];
  for (int g = 0; g < 2; ++g) {
    for (int cStat : grupos[g].cStats) TqelNFeXMLLogs::ListarChavesPorCStat(logRecibo_, cStat, diretorioLog_, &chaves[g]);
    for (const std::string& chave : chaves[g]) exigirChave(chave);  // before any file is written
  }
  for (int g = 0; g < 2; ++g) {
    bool todas = true;
    for (const std::string& chave : chaves[g]) {
      // Both members are set anew for each key, because MontarXml reads chave_ and a refusal of
      // the previous key leaves arquivoDestino_ on its "Erro-" path.
      chave_ = chave;
      arquivoDestino_ = pastaDestinatario() + chave + grupos[g].sufixo;
      GerarXml();
      todas = todas && autorizado_;
    }
    // The receipt's marker goes once its NF-e all have their recipient XML.
    if (!chaves[g].empty() && todas) removerMarcador(recibo);
  }
}

void TqelNFeXmlDestinatario::GerarPorChave(std::string_view chave) {
  exigirChave(chave);
  const std::string lote = lotePeloMarcador(chave);
  if (lote.empty()) return;
  texto_ = lote;
  chave_ = chave;
  // Read only to choose the suffix, as GetProtocolo looks the protocol up again. With LogRecibo
  // empty, the "-den.xml" picked when no protocol is found is never written, because GetProtocolo
  // throws.
  const std::string prot = TqelNFeXMLLogs::GetPrimeiroProtocolo(chave_, logConsulta_, diretorioLog_);
  arquivoDestino_ = pastaDestinatario() + chave_ + (usoAutorizado(GetValorTag("cStat", prot)) ? "-nfe.xml" : "-den.xml");
  GerarXml();
}

}  // namespace lumenar::nfe
