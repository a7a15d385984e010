// The additional-information box of the DANFE: the NF-e's own texts and the
// generated lines (volumes, duplicates, sharing totals, obsCont, FCP), wrapped
// to the box, the rest to the continuation printed after the items.
#include "nfe_model/date_texts.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/danfe/danfe_dados.h"
#include "platform/base/ascii.h"
#include "platform/base/decimal.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

namespace {

// An XML amount (a point for decimals) above zero; unreadable is not.
bool fcpAcimaDeZero(std::string_view valor) {
  // XML amounts carry no comma, so a text like "1,50" counts as not above zero before it reaches
  // the parser.
  if (valor.find(',') != std::string_view::npos) return false;
  const auto d = Decimal::parse(valor);
  return d && d->raw() > 0;
}

// The escapes the entity decoding took out, put back once so the group parses.
std::string reescapar(std::string texto) {
  // Works on the first pair of each tag. A tag that is missing, or whose close stands before its
  // open, leaves the text untouched. Only the content between the tags is escaped, so the tags
  // themselves still parse.
  for (const char* tag : {"infCpl", "infAdFisco"}) {
    const std::string abre = std::string("<") + tag + ">", fecha = std::string("</") + tag + ">";
    const std::size_t ini = texto.find(abre), fim = texto.find(fecha);
    if (ini == std::string::npos || fim == std::string::npos || fim < ini) continue;
    const std::size_t de = ini + abre.size();
    texto.replace(de, fim - de, EscaparXml(texto.substr(de, fim - de)));
  }
  return texto;
}

}  // namespace

// Builds each piece of the box as its own string, empty when its switch is off or its data is
// absent, so the final joining needs no conditions. The volume rows in vol must be loaded before
// this runs.
void TqelNFeDanfeDados::PreencherObservacoes() {
  // The totals are read inside this group because items carry tags of the same names, such as
  // vFCP.
  const std::string total = GetValorTag("total", nfe_);
  std::string partilha[3];
  const std::pair<const char*, const char*> partilhas[] = {
      {"vICMSUFDest", "\r\nTotal do ICMS interestadual para a UF do destinatário: "},
      {"vFCPUFDest", "\r\nTotal do ICMS relativo Fundo de Combate à Pobreza para a UF do destinatário: "},
      {"vICMSUFRemet", "\r\nTotal do ICMS interestadual para a UF do remetente: "}};
  for (int i = 0; i < 3; ++i) {
    const std::string v = GetValorTag(partilhas[i].first, total);
    setDados(partilhas[i].first, FormatarValor(v));
    // The field above is set in every case; the sentence needs the switch and a value that is
    // neither empty nor the exact text "0.00".
    if (MensagemPartilhaAutomatica && !v.empty() && v != "0.00") partilha[i] = partilhas[i].second + FormatarValor(v);
  }

  const std::string grupo = ExtrairGrupo("infAdic", nfe_, true);
  std::string fisco = GetValorTag("infAdFisco", grupo);

  std::string obsCont;
  std::vector<std::string> conts;
  try {
    // A group that does not parse costs only the obsCont lines; the rest of the box is still
    // built.
    conts = utils::XPathList(reescapar(grupo), "//*[local-name()=\"obsCont\"]", {});
  } catch (const std::exception&) {
    conts.clear();
  }
  for (std::size_t i = 0; i < conts.size(); ++i) {
    const std::string campo = GetAtributoXml(conts[i], "obsCont", "xCampo");
    fiscal::TqelVelqUtils u;
    const std::string texto = u.DecodeXmlEntities(GetValorTag("xTexto", conts[i]));
    if (ImprimirObsCont) obsCont += " " + campo + ": " + texto + "\r\n";
    // The first obsCont also fills its own two fields, even when ImprimirObsCont is off. With
    // xCampo "Pedido" and xTexto "123" the printed line would be " Pedido: 123".
    if (i == 0) {
      setDados("IdentCampo", campo);
      setDados("ContCampo", texto);
    }
  }
  fisco = RemoverCData(fisco);
  obsCont = RemoverCData(obsCont);

  std::string duplicatas;
  if (!GetValorTag("nDup", nfe_).empty() && ImprimirDuplicata) {
    std::vector<std::string> dups;
    try {
      dups = utils::XPathList(nfe_, "//*[local-name()=\"dup\"]", {});
    } catch (const std::exception&) {
      dups.clear();
    }
    for (const std::string& d : dups)
      duplicatas += "Parcela Num.: " + GetValorTag("nDup", d) + ", Venc.: " + StrToDataNFe(GetValorTag("dVenc", d)) +
                    ", Valor: " + FormatarValor(GetValorTag("vDup", d)) + "\r\n";
  }

  std::string fcp;
  if (MensagemFCP) {
    // The leading line break goes out with MensagemFCP on, even when none of the three totals is
    // above zero.
    fcp = "\r\n";
    const std::pair<const char*, const char*> linhas[] = {{"vFCP", "Total FCP R$:"},
                                                          {"vFCPST", "Total FCP ST R$:"},
                                                          {"vFCPSTRet", "Total FCP ST Retido Ant. R$:"}};
    for (const auto& [tag, rotulo] : linhas) {
      const std::string v = GetValorTag(tag, total);
      if (fcpAcimaDeZero(v)) fcp += std::string(rotulo) + FormatarValor(v) + "\r\n";
    }
  }
  // The heading is added after the CDATA markers are gone, so a text left empty by their removal
  // prints no heading.
  if (!fisco.empty()) fisco = "\r\n Observações destinadas ao Fisco:\r\n" + fisco;

  std::string volumes;
  // A single volume gets no line here; the listing starts at two. The loop leaves vol at its end.
  if (ImprimirVolume && vol.RecordCount() >= 2) {
    for (vol.First(); !vol.Eof(); vol.Next())
      volumes += "Esp.: " + vol.FieldByName("VolEspecie").AsString() + " Marca: " +
                 vol.FieldByName("VolMarca").AsString() + " Num.: " + vol.FieldByName("VolNumeracao").AsString() +
                 "\r\n";
  }

  // The sharing sentences print in another order than their array: poverty fund first, then
  // recipient state, then sender state.
  std::string texto = volumes + duplicatas + GetValorTag("infCpl", grupo) + fisco + partilha[1] + partilha[0] +
                      partilha[2] + obsCont + fcp;

  // The exemption total closes the text.
  const std::string deson = FormatarValor(GetValorTag("vICMSDeson", ExtrairGrupo("ICMSTot", nfe_, true)));
  // The formatted amount is turned back into a plain decimal for the test: "1.234,56" loses its
  // point, then the comma becomes one, giving 1234.56. The formatted text is what gets printed.
  if (const auto d = Decimal::parse(replaceAll(replaceAll(deson, ".", ""), ",", ".")); d && d->raw() > 0) {
    // Limits of 1073741824 keep any real text whole in caixa, so continuacao can be ignored here.
    const Quebra linhas = QuebrarLinhas(texto, 1 << 30, 1 << 30);
    texto = linhas.caixa + " Valor do ICMS Desonerado: " + deson;
  }
  // The real wrapping comes last so that the box limits count the exemption total too.
  const Quebra q = QuebrarLinhas(texto, InfCplMaxCol, InfCplMaxRow);
  setDados("ObsContribuinte", RemoverCData(q.caixa));
  setDados("ContinuaObsContribuinte", RemoverCData(q.continuacao));
}

}  // namespace lumenar::nfe
