// The CF-e XML, group by group, in document order.
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/base/ascii.h"
#include "sat/model/conversor.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {


// The PIS and COFINS group of a CST, by the template of each family.
struct GrupoContribuicao {
  std::array<std::string_view, 3> csts;
  std::string_view pis;
  std::string_view cofins;
};

constexpr GrupoContribuicao kGruposContribuicao[] = {
    {{"01", "02", "05"},
     "<PISAliq>@q(CST_Q07)@q(vBC_Q08)@q(pPIS_Q09)</PISAliq>",
     "<COFINSAliq>@s(CST_S07)@s(vBC_S08)@s(pCOFINS_S09)</COFINSAliq>"},
    {{"03"},
     "<PISQtde>@q(CST_Q07)@q(qBCProd_Q11)@q(vAliqProd_Q12)</PISQtde>",
     "<COFINSQtde>@s(CST_S07)@s(qBCProd_S11)@s(vAliqProd_S12)</COFINSQtde>"},
    {{"04", "06", "07"}, "<PISNT>@q(CST_Q07)</PISNT>", "<COFINSNT>@s(CST_S07)</COFINSNT>"},
    {{"08", "09"}, "<PISNT>@q(CST_Q07)</PISNT>", "<COFINSNT>@s(CST_S07)</COFINSNT>"},
    {{"49"}, "<PISSN>@q(CST_Q07)</PISSN>", "<COFINSSN>@s(CST_S07)</COFINSSN>"},
    {{"99"},
     "<PISOutr>@q(CST_Q07)@q(vBC_Q08)@q(pPIS_Q09)@q(qBCProd_Q11)@q(vAliqProd_Q12)</PISOutr>",
     "<COFINSOutr>@s(CST_S07)@s(vBC_S08)@s(pCOFINS_S09)@s(qBCProd_S11)@s(vAliqProd_S12)</COFINSOutr>"},
};

const GrupoContribuicao* grupoContribuicao(std::string_view cst) {
  for (const GrupoContribuicao& grupo : kGruposContribuicao) {
    for (std::string_view codigo : grupo.csts) {
      if (!codigo.empty() && codigo == cst) return &grupo;
    }
  }
  return nullptr;
}

bool umDe(std::string_view valor, std::initializer_list<std::string_view> codigos) {
  for (std::string_view codigo : codigos) {
    if (valor == codigo) return true;
  }
  return false;
}

// The text of a field of the part's current record; empty when the part has no such field.
std::string valorDe(const nfe::TXmlDataSetNFe& parte, std::string_view nome) {
  const nfe::TXmlFieldNFe* campo = parte.FindCampo(nome);
  return campo == nullptr ? std::string() : campo->AsString();
}

std::string envolver(std::string_view tag, const std::string& texto) {
  return texto.empty() ? std::string() : "<" + std::string(tag) + ">" + texto + "</" + std::string(tag) + ">";
}

// An amount with at most two decimals ("12", "12,5", "12.50") as "12.50";
// nothing for any other text.
std::optional<std::string> valorComDuasCasas(std::string_view texto) {
  const std::size_t separador = texto.find_first_of(".,");
  const std::string_view inteiros = texto.substr(0, separador);
  const std::string_view decimais =
      separador == std::string_view::npos ? std::string_view() : texto.substr(separador + 1);
  const auto digitos = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (inteiros.empty() || !digitos(inteiros) || !digitos(decimais) || decimais.size() > 2) return std::nullopt;
  if (separador != std::string_view::npos && decimais.empty()) return std::nullopt;
  std::string_view semZeros = inteiros.substr(std::min(inteiros.find_first_not_of('0'), inteiros.size() - 1));
  std::string resultado(semZeros);
  resultado += '.';
  resultado += decimais;
  resultado.append(2 - decimais.size(), '0');
  return resultado;
}

}  // namespace

std::string TqelConversorCFeSat::GerarXmlCFe() {
  SetMestreDetalhe(true);
  std::string xml = ConvInfCFe() + ConvIde() + ConvEmit() + ConvDest() + ConvEntrega() + ConvDet();
  const bool cancelamento = containsNoCase(xml, "chCanc");
  xml += ConvTotal() + ConvPgto() + ConvInfAdic();
  xml += cancelamento ? "</infCFe></CFeCanc>" : "</infCFe></CFe>";
  return xml;
}

std::string TqelConversorCFeSat::ConvInfCFe() {
  const std::string chCanc = x("A", "chCanc_A06");
  const std::string versao = toLowerAscii(x("A", "Versao_A03"));
  // The attribute texts that are set, one blank between them.
  const auto abertura = [](std::initializer_list<std::string> atributos) {
    std::string texto = "<infCFe";
    for (const std::string& atributo : atributos) {
      if (!atributo.empty()) texto += " " + atributo;
    }
    return texto + ">";
  };
  if (!chCanc.empty()) {
    return "<CFeCanc>" + abertura({x("A", "Id_A05"), chCanc, versao}) + x("A", "dEmi_A07") + x("A", "hEmi_A08");
  }
  const std::string versaoSB = x("A", "versaoSB_A04");
  if (versaoSB.empty()) return "<CFe>" + abertura({x("A", "versaoDadosEnt_A03")});
  return "<CFe>" + abertura({x("A", "Id_A05"), versao, x("A", "versaoDadosEnt_A03"), versaoSB});
}

std::string TqelConversorCFeSat::ConvIde() {
  nfe::TXmlDataSetNFe& b = P("B");
  if (b.IsEmpty()) {
    throw EqelCFeSatDataSetException("Parte B - Identificaçãcão do Cupom fiscal eletrônico não foi preenchida.");
  }
  static constexpr std::string_view kCampos[] = {
      "cUF_B02", "cNF_B03", "mod_B04", "nserieSAT_B05", "nCFe_B06", "dEmi_B07", "hEmi_B08",
      "cDV_B09", "tpAmb_B10", "CNPJ_B11", "signAC_B12", "assinaturaQRCODE_B13", "numeroCaixa_B14"};
  return "<ide>" + CamposParaXml(b, kCampos) + "</ide>";
}

std::string TqelConversorCFeSat::ConvEmit() {
  nfe::TXmlDataSetNFe& c = P("C");
  static constexpr std::string_view kInicio[] = {"CNPJ_C02", "xNome_C03", "xFant_C04"};
  static constexpr std::string_view kEndereco[] = {"xLgr_C06", "nro_C07", "xCpl_C08",
                                                   "xBairro_C09", "xMun_C10", "CEP_C11"};
  static constexpr std::string_view kFim[] = {"IE_C12", "IM_C13", "cRegTrib_C14", "cRegTribISSQN_C15",
                                              "indRatISSQN_C16"};
  return "<emit>" + CamposParaXml(c, kInicio) + envolver("enderEmit", CamposParaXml(c, kEndereco)) +
         CamposParaXml(c, kFim) + "</emit>";
}

std::string TqelConversorCFeSat::ConvDest() {
  static constexpr std::string_view kCampos[] = {"CNPJ_E02", "CPF_E03", "xNome_E04"};
  return "<dest>" + CamposParaXml(P("E"), kCampos) + "</dest>";
}

std::string TqelConversorCFeSat::ConvEntrega() {
  nfe::TXmlDataSetNFe& g = P("G");
  g.SetTagGrupo("entrega");
  return ParteParaXml(g);
}

std::string TqelConversorCFeSat::ConvDet() {
  nfe::TXmlDataSetNFe& h = P("H");
  std::string texto;
  for (h.First(); !h.Eof(); h.Next()) {
    texto += ExpandirModelo("<det @h(nItem_H02)>") + ConvProd() + "<imposto>" + ConvVItem12741() + ConvICMS() +
             ConvISSQN() + ConvPIS() + ConvPISST() + ConvCOFINS() + ConvCOFINSST() + "</imposto>" +
             ConvInfAdProd() + "</det>";
  }
  return texto;
}

std::vector<std::string_view> TqelConversorCFeSat::CamposProdAteNCM() const {
  return {"cProd_I02", "cEAN_I03", "xProd_I04", "NCM_I05"};
}

std::vector<std::string_view> TqelConversor_ve0008_CFeSat::CamposProdAteNCM() const {
  return {"cProd_I02", "cEAN_I03", "xProd_I04", "NCM_I05", "CEST_I05w"};
}

std::string TqelConversorCFeSat::ConvProd() {
  nfe::TXmlDataSetNFe& i = P("I");
  static constexpr std::string_view kResto[] = {"CFOP_I06", "uCom_I07", "qCom_I08", "vUnCom_I09",
                                                "vProd_I10", "indRegra_I11", "vItem_I14", "vDesc_I12",
                                                "vOutro_I13", "vRatDesc_I15", "vRatAcr_I16"};
  const std::vector<std::string_view> inicio = CamposProdAteNCM();
  return "<prod>" + CamposParaXml(i, inicio) + CamposParaXml(i, kResto) + ConvObsFiscoDet() + "</prod>";
}

std::string TqelConversorCFeSat::ConvObsFiscoDet() {
  nfe::TXmlDataSetNFe& obs = P("OBSFISCODET");
  std::string texto;
  for (obs.First(); !obs.Eof(); obs.Next()) {
    const std::string campo = x("OBSFISCODET", "xCampoDet_I18");
    const std::string valor = x("OBSFISCODET", "xTextoDet_I19");
    if (!(campo + valor).empty()) texto += "<obsFiscoDet " + campo + ">" + valor + "</obsFiscoDet>";
  }
  return texto;
}

std::string TqelConversorCFeSat::ConvVItem12741() { return x("M", "vItem12741_M02"); }

std::string TqelConversorCFeSat::ConvICMS() {
  nfe::TXmlDataSetNFe& n = P("N");
  const std::string cst = valorDe(n, "CST_N07");
  const std::string csosn = valorDe(n, "CSOSN_N10");
  std::string grupo;
  if (umDe(cst, {"00", "20", "90"})) {
    static constexpr std::string_view kCampos[] = {"Orig_N06", "CST_N07", "pICMS_N08", "vICMS_N09"};
    grupo = "<ICMS00>" + CamposParaXml(n, kCampos) + "</ICMS00>";
  } else if (umDe(cst, {"40", "41", "50", "60"})) {
    static constexpr std::string_view kCampos[] = {"Orig_N06", "CST_N07"};
    grupo = "<ICMS40>" + CamposParaXml(n, kCampos) + "</ICMS40>";
  }
  if (umDe(csosn, {"102", "300", "400", "500"})) {
    static constexpr std::string_view kCampos[] = {"Orig_N06", "CSOSN_N10"};
    grupo = "<ICMSSN102>" + CamposParaXml(n, kCampos) + "</ICMSSN102>";
  } else if (csosn == "900") {
    static constexpr std::string_view kCampos[] = {"Orig_N06", "CSOSN_N10", "pICMS_N08"};
    grupo = "<ICMSSN900>" + CamposParaXml(n, kCampos) + "</ICMSSN900>";
  }
  return envolver("ICMS", grupo);
}

std::string TqelConversorCFeSat::ConvPIS() {
  const GrupoContribuicao* grupo = grupoContribuicao(valorDe(P("Q"), "CST_Q07"));
  return grupo == nullptr ? std::string() : envolver("PIS", ExpandirModelo(grupo->pis));
}

std::string TqelConversorCFeSat::ConvCOFINS() {
  const GrupoContribuicao* grupo = grupoContribuicao(valorDe(P("S"), "CST_S07"));
  return grupo == nullptr ? std::string() : envolver("COFINS", ExpandirModelo(grupo->cofins));
}

std::string TqelConversorCFeSat::ConvPISST() {
  nfe::TXmlDataSetNFe& r = P("R");
  r.SetTagGrupo("PISST");
  return ParteParaXml(r);
}

std::string TqelConversorCFeSat::ConvCOFINSST() {
  nfe::TXmlDataSetNFe& t = P("T");
  t.SetTagGrupo("COFINSST");
  return ParteParaXml(t);
}

std::string TqelConversorCFeSat::ConvISSQN() {
  nfe::TXmlDataSetNFe& u = P("U");
  u.SetTagGrupo("ISSQN");
  return ParteParaXml(u);
}

std::string TqelConversorCFeSat::ConvInfAdProd() { return ParteParaXml(P("V")); }

std::string TqelConversorCFeSat::ConvTotal() {
  static constexpr std::string_view kIcms[] = {"vICMS_W03", "vProd_W04", "vDesc_W05", "vPIS_W06",
                                               "vCOFINS_W07", "vPISST_W08", "vCOFINSST_W09", "vOutro_W10"};
  static constexpr std::string_view kIssqn[] = {"vBC_W13", "vISS_W14", "vPIS_W15",
                                                "vCOFINS_W16", "vPISST_W17", "vCOFINSST_W18"};
  const std::string t1 = envolver("ICMSTot", CamposParaXml(P("W"), kIcms)) + x("W", "vCFe_W11");
  const std::string t2 = envolver("ISSQNtot", CamposParaXml(P("W2"), kIssqn));
  const std::string lei = ExpandirModelo("@w(vCFeLei12741_W22)");
  const std::string descAcr = envolver("DescAcrEntr", ExpandirModelo("@w(vDescSubtot_W20)@w(vAcresSubtot_W21)"));
  return "<total>" + descAcr + lei + t1 + t2 + "</total>";
}

std::string TqelConversorCFeSat::ConvPgto() {
  nfe::TXmlDataSetNFe& pagamento = P("PAGAMENTO");
  static constexpr std::string_view kMeio[] = {"cMP_WA03", "vMP_WA04", "cAdmC_WA05"};
  pagamento.First();
  std::string texto;
  // The change is typed on any payment row; the last one that holds it counts.
  std::string troco;
  for (; !pagamento.Eof(); pagamento.Next()) {
    texto += envolver("MP", CamposParaXml(pagamento, kMeio));
    if (const nfe::TXmlFieldNFe* campo = pagamento.FindCampo("vTroco_WA06"); campo != nullptr && campo->Visible()) {
      if (!campo->IsNull() && !equalsNoCase(campo->AsString(), "NULL")) troco = campo->AsString();
    }
  }
  if (!troco.empty()) {
    const std::optional<std::string> valor = valorComDuasCasas(troco);
    if (!valor) {
      const auto& campo = static_cast<const TCampoXmlCFeSat&>(*pagamento.FindCampo("vTroco_WA06"));
      throw EqelCFeSatConteudoInvalidoException::CreateFmt(
          "Conteúdo %s é inválido para o campo %s [%s].\r\nDica: %s",
          {troco, campo.FieldName(), campo.DisplayLabel(), campo.Dica()});
    }
    texto += "<vTroco>" + *valor + "</vTroco>";
  }
  return envolver("pgto", texto);
}

std::string TqelConversorCFeSat::ConvInfAdic() {
  const std::string infCpl = ExpandirModelo("@z(infCpl_Z02)");
  nfe::TXmlDataSetNFe& obs = P("OBSFISCO");
  std::string notas;
  obs.First();
  if (!ParteParaXml(obs).empty()) {
    for (; !obs.Eof(); obs.Next()) {
      const std::string campo = x("OBSFISCO", "xCampo_Z04");
      if (!campo.empty()) notas += "<obsFisco " + campo + ">" + x("OBSFISCO", "xTexto_Z05") + "</obsFisco>";
    }
  }
  return envolver("infAdic", infCpl + notas);
}

}  // namespace lumenar::sat
