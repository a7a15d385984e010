/*
 * Fills the one-row set that an event's print reads. Each constructor creates its columns and
 * opens the set; CarregarDados then empties it, resolves the Xml property to text and lets the
 * derived class copy tags into the new row. Columns are matched by name, so the names in a
 * constructor and in its PreencherDados must agree.
 */
#include "nfe_services/danfe/evento_dados.h"

#include <cstdio>
#include <filesystem>

#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/issuing_texts.h"
#include "platform/base/ascii.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

std::string TextoOuArquivoXml(std::string_view valor, std::string_view pastaLog) {
  const std::string v = Trim(valor);
  // The test uses the trimmed text, but the value goes back as given, blanks included. An empty
  // value is returned too, not taken for a path.
  if (v.empty() || v.front() == '<') return std::string(valor);
  std::filesystem::path caminho;
  try {
    // A path that mapPath refuses gives the same error as a missing file, so callers meet one
    // exception type.
    caminho = mapPath(v);
  } catch (const std::invalid_argument&) {
    throw EqelNFeReportException("Arquivo \"" + v + "\" não encontrado.", pastaLog);
  }
  std::error_code ec;
  // The error_code form does not throw; a directory or a failed lookup also counts as not found.
  if (!std::filesystem::is_regular_file(caminho, ec))
    throw EqelNFeReportException("Arquivo \"" + v + "\" não encontrado.", pastaLog);
  return utils::NormalizeXml(utils::ReadFile(caminho.string()));
}

void TqelEventoDadosImpressao::CriarCampos(std::initializer_list<std::pair<const char*, std::size_t>> campos) {
  Dados.SetName("Dados");
  for (const auto& [nome, tamanho] : campos) {
    auto f = std::make_unique<RecordField>();
    f->SetFieldName(nome);
    f->SetSize(tamanho);
    Dados.AddField(std::move(f));
  }
  // The set opens only after its columns are in place.
  Dados.Open();
}

void TqelEventoDadosImpressao::CarregarDados() {
  // Emptying comes first, so when the XML cannot be resolved the previous event's row is not left
  // behind to be printed.
  LimparDados();
  const std::string xml = TextoOuArquivoXml(Xml, {});
  Dados.Append();
  PreencherDados(xml);
  Dados.Post();
}

TqelCCeDadosImpressao::TqelCCeDadosImpressao() {
  CriarCampos({{"CNPJ", 255}, {"chNFe", 255}, {"nProt", 255}, {"dhRegEvento", 255}, {"nSeqEvento", 255},
               {"xCorrecao", 1000}, {"cOrgao", 255}, {"LogotipoEmitente", 255}, {"CPFCNPJDest", 14}});
}

void TqelCCeDadosImpressao::PreencherDados(const std::string& xml) {
  fiscal::TqelVelqUtils u;
  const std::string cnpj = GetValorTag("CNPJ", xml);
  set("CNPJ", cnpj.empty() ? GetValorTag("CPF", xml) : cnpj);
  set("chNFe", GetValorTag("chNFe", xml));
  set("nProt", GetValorTag("nProt", xml));
  const std::string dh = GetValorTag("dhRegEvento", xml);
  // Without a registration time the column stays unset and the date parser is not called.
  if (!dh.empty()) {
    const Timestamp t = u.XmlToDateTime(dh);
    char hora[16];
    // Two-digit padding: 9h 5min 7s becomes " 09:05:07", joined to the date by its leading blank.
    std::snprintf(hora, sizeof hora, " %02d:%02d:%02d", t.time.hour, t.time.minute, t.time.second);
    set("dhRegEvento", toBr(t.date) + hora);
  }
  set("nSeqEvento", GetValorTag("nSeqEvento", xml));
  std::string correcao = u.DecodeXmlEntities(GetValorTag("xCorrecao", xml));
  // The delimiter is replaced after decoding, so it matches the text as read, not its XML escapes.
  if (!LineDelimiter.empty()) correcao = replaceAll(correcao, LineDelimiter, "\r\n");
  set("xCorrecao", correcao);
  set("cOrgao", GetValorTag("cOrgao", xml));
  std::string dest = GetValorTag("CNPJDest", xml);
  if (dest.empty()) dest = GetValorTag("CPFDest", xml);
  // The recipient is looked for as CNPJDest, then CPFDest, then in XmlNFe. The keys must match, or
  // the print would name another NF-e's recipient.
  if (dest.empty() && !XmlNFe.empty() && GetValorTag("chNFe", xml) == GetIdNFe(XmlNFe, false)) {
    // Narrowing to the dest group first keeps the issuer's CNPJ from being taken.
    const std::string destinatario = GetValorTag("dest", XmlNFe);
    dest = GetValorTag("CNPJ", destinatario);
    if (dest.empty()) dest = GetValorTag("CPF", destinatario);
  }
  set("CPFCNPJDest", dest);
}

TqelCancDadosImpressao::TqelCancDadosImpressao() {
  CriarCampos({{"ChaveCancelamento", 255}, {"CodOrgao", 255}, {"ChaveNFe", 255}, {"DataHoraPedido", 255},
               {"NumSeqEvento", 255}, {"NumProtAutorizacaoNFe", 255}, {"Justificativa", 255},
               {"TipoEvento", 255}, {"Motivo", 255}, {"DataHoraRegistro", 255}, {"NumProtCancelamento", 255}});
}

// Dates are copied as they stand in the XML, unlike in the CC-e, where the registration time is
// reformatted.
void TqelCancDadosImpressao::PreencherDados(const std::string& xml) {
  fiscal::TqelVelqUtils u;
  set("ChaveCancelamento", GetAtributoXml(xml, "infEvento", "Id"));
  set("CodOrgao", GetValorTag("cOrgao", xml));
  set("ChaveNFe", GetValorTag("chNFe", xml));
  set("DataHoraPedido", GetValorTag("dhEvento", xml));
  set("NumSeqEvento", GetValorTag("nSeqEvento", xml));
  set("NumProtAutorizacaoNFe", GetValorTag("nProt", xml));
  set("Justificativa", u.DecodeXmlEntities(GetValorTag("xJust", xml)));
  set("TipoEvento", GetValorTag("tpEvento", xml));
  set("Motivo", u.DecodeXmlEntities(GetValorTag("xMotivo", xml)));
  set("DataHoraRegistro", GetValorTag("dhRegEvento", xml));
  std::string prot;
  // The event names the NF-e's protocol and the answer names its own, both in nProt. The path
  // through retEvento picks the answer's; without one, NumProtCancelamento stays unset.
  if (utils::XPathValue(xml, "//*[local-name()=\"retEvento\"]/*[local-name()=\"infEvento\"]/*[local-name()=\"nProt\"]",
                        -1, {}, prot))
    set("NumProtCancelamento", prot);
}

}  // namespace lumenar::nfe
