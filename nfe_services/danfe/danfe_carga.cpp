// Filling the DANFE: the checks made before, the loop over the NF-e of the
// XML, and the document row of each NF-e.
#include <regex>

#include "nfe_model/access_key.h"
#include "nfe_model/date_texts.h"
#include "nfe_model/enums.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/danfe/danfe_dados.h"
#include "nfe_services/issuing_texts.h"
#include "platform/base/ascii.h"
#include "platform/base/decimal.h"

namespace lumenar::nfe {

namespace {

// Built once, on first use. It matches, in either case, a version 1.0 declaration in double
// quotes, with UTF-8 as encoding or none named.
const std::regex& declaracaoXml() {
  static const std::regex r(R"(<\?xml\s+version="1\.0"(\s+encoding="UTF-8")?\s*\?>)", std::regex::icase);
  return r;
}

// Layouts flagged versao310 carry date and time in one value, earlier ones a plain date, so each
// needs its own parser.
std::string data(std::string_view valor, bool versao310) {
  return versao310 ? StrToDataHoraNFe(valor, "3.10") : StrToDataNFe(valor);
}

// The answer the state gave an NF-e: its protNFe of the same key.
struct Autorizacao {
  // Set by the mere presence of protNFe in the text, so a protocol block without cStat counts as
  // found and fails on the later checks instead.
  bool temProtocolo = false;
  std::string cStat, nProt;
};

// Gathers the protocol facts ValidarImpressao judges, without throwing: no protocol and a refused
// status reach the caller as different states, and so get different messages.
Autorizacao autorizacao(std::string_view nfeProc) {
  Autorizacao a;
  const std::string prot = GetValorTag("protNFe", nfeProc);
  if (nfeProc.find("protNFe") == std::string_view::npos) return a;
  a.temProtocolo = true;
  const std::string chave = ExtrairChaveNFe(nfeProc);
  // Takes the key inside the protocol block, since the note's own key comes from the whole text.
  // When that block reads empty, the whole text serves instead.
  const std::string chProt = GetValorTag("chNFe", prot.empty() ? nfeProc : std::string_view(prot));
  a.cStat = GetValorTag("cStat", nfeProc);
  a.nProt = GetValorTag("nProt", nfeProc);
  // An empty cStat makes autorizada() false, so a protocol with a different key ends in the "não
  // autorizada" message. The comparison needs both keys to have been found.
  if (!chave.empty() && !chProt.empty() && chave != chProt) a.cStat.clear();  // another NF-e's answer
  return a;
}

bool autorizada(const std::string& cStat) { return cStat == "100" || cStat == "150"; }

}  // namespace

// Reads a single type from the whole Xml, not per NF-e, so notes loaded together are checked under
// one type. Below vm30 it answers 1 without looking. An empty, non-numeric or too large tpEmis
// makes stoi throw, which is turned into the report exception.
int TqelNFeDanfeDados::GetTipoEmissao() {
  if (!desde(TVersaoManual::vm30)) return 1;
  const std::string tp = Trim(GetValorTag("tpEmis", Xml));
  try {
    return std::stoi(tp);
  } catch (const std::exception&) {
    throw EqelNFeReportException("'" + tp + "' is not a valid integer value", DiretorioLogErro);
  }
}

// A DANFE shows as issued only what the state authorised: for the normal and
// the contingency types that go to the state first (1, 3, 6, 7) its protocol
// of the same key, cStat 100 or 150 (authorised late); for EPEC (4) the EPEC
// protocol or its own authorisation. Paper contingency (2, 5) prints as it is.
void TqelNFeDanfeDados::ValidarImpressao() {
  // Manuals before vm30 skip the protocol rules altogether; here the word Signature anywhere in
  // the XML is enough.
  if (!desde(TVersaoManual::vm30)) {
    if (Xml.find("Signature") == std::string::npos)
      throw EqelNFeReportException("A Nota não possui Assinatura", DiretorioLogErro);
    return;
  }
  const int tp = GetTipoEmissao();
  // The first note that fails throws, and as CarregarDados calls this before its loop, no row of
  // the batch has been added by then. With a count of zero nothing is checked.
  const int n = ContarNFeXml(Xml);
  for (int i = 0; i < n; ++i) {
    const std::string proc = GetXmlNFePorIndice(static_cast<std::size_t>(i), Xml, true);
    const Autorizacao a = autorizacao(proc);
    // The order of the three tests decides the message: protocol missing, then status other than
    // 100 or 150, then protocol number blank.
    if (tp == 1 || tp == 3 || tp == 6 || tp == 7) {
      if (!a.temProtocolo)
        throw EqelNFeReportException("O Xml não é válido para impressão em modo Normal / SCAN", DiretorioLogErro);
      if (!autorizada(a.cStat)) throw EqelNFeReportException("Danfe não autorizada para Impressão.", DiretorioLogErro);
      if (Trim(a.nProt).empty()) throw EqelNFeReportException("Número de Protocolo não encontrado.", DiretorioLogErro);
    } else if (tp == 4) {
      // Either proof is enough: the ProtocoloEPEC handed in by the caller, or an authorised status
      // together with a protocol number in the note's own XML.
      if (Trim(ProtocoloEPEC).empty() && !(autorizada(a.cStat) && !Trim(a.nProt).empty()))
        throw EqelNFeReportException(
            "NF-e em contingência EPEC sem o protocolo do EPEC: registre o EPEC antes de imprimir.", DiretorioLogErro);
    }
  }
}

// Chooses the text the fill methods will read for one note. The variant asked for with true is the
// one protocol data is read from; a preview without business rules takes the other and so never
// reads the issue type here.
std::string TqelNFeDanfeDados::ObterXmlNFe(std::size_t indice) {
  if (!ValidarRegrasNegocio) return GetXmlNFePorIndice(indice, Xml, false);
  const int tp = GetTipoEmissao();
  if (tp == 1 || tp == 3 || tp == 6 || tp == 7) return GetXmlNFePorIndice(indice, Xml, true);
  // Looks for nProt in the whole batch first, then in this note. What it finds replaces
  // ProtocoloDPEC and DataHoraDPEC, which PreencherIdentificacao prints later, so this must run
  // before it. An empty result falls through to the plain text.
  if (tp == 4 && Xml.find("nProt") != std::string::npos) {
    std::string proc = GetXmlNFePorIndice(indice, Xml, true);
    if (!proc.empty()) {
      ProtocoloDPEC = GetValorTag("nProt", proc);
      DataHoraDPEC = GetValorTag("dhRecbto", proc);
      return proc;
    }
  }
  return GetXmlNFePorIndice(indice, Xml, false);
}

// Loads the whole batch: one row in Dados per NF-e, plus the linked rows of items, payments and
// places. It rewrites Xml in place, so the caller must assign Xml anew before each call, or the
// text is wrapped in a further root.
void TqelNFeDanfeDados::CarregarDados() {
  LimparDados();
  // XML allows one root element and a declaration only at the very start. Notes placed side by
  // side therefore lose their declarations and gain a common root before the validity check.
  Xml = "<root>" + std::regex_replace(Xml, declaracaoXml(), "") + "</root>";
  if (!utils::IsValidXml(Xml)) throw EqelNFeExportarPreverDanfeException("XML para exportação do Danfe inválido.");
  // Has to follow the wrapping and the validity check, because it counts and cuts the notes out of
  // that same text.
  if (ValidarRegrasNegocio) ValidarImpressao();
  const int n = ContarNFeXml(Xml);
  Lotes().SetMasterLink(DadosItens, "Item", "Item");
  for (int i = 0; i < n; ++i) {
    // nfe_ and versao310_ are shared by the Preencher methods below and must be set before them
    // for every note.
    nfe_ = ObterXmlNFe(static_cast<std::size_t>(i));
    // Layout 4.00 counts as 3.10 here because both use the dhEmi and dhSaiEnt tags. Code that must
    // tell them apart, such as PreencherTransporte, tests the version itself.
    versao310_ = containsNoCase(nfe_, "versao=\"3.10\"") || containsNoCase(nfe_, "versao=\"4.00\"");
    Dados.Append();
    // The link key first: the volumes are appended before the row is posted.
    setDados("nNF", utils::PadLeftWithZeros(GetValorTag("nNF", GetValorTag("ide", nfe_)), 9));
    PreencherEmitente();
    // Goes before PreencherCodigoBarras, which reads DestCNPJ and DestUF back from the open row.
    PreencherDestinatario();
    PreencherCodigoBarras();
    PreencherVolumes();
    // Needs the volume rows PreencherVolumes has just added, because it sums or copies them into
    // the document row.
    PreencherTotaisVolumes();
    PreencherObservacoes();
    // The methods above see the note with its CDATA sections, those below without them. Moving a
    // call across this line changes the text it reads.
    nfe_ = RemoverCData(nfe_);
    PreencherEntrega();
    PreencherIdentificacao();
    PreencherTotais();
    PreencherTransporte();
    PreencherVeiculoTransporte();
    PreencherISSQN();
    PreencherRetencoes();
    PreencherTroco();
    // Stays after PreencherIdentificacao, which writes the same field for tpAmb 2; in a preview
    // this wording must be the one that remains.
    if (!ValidarRegrasNegocio) setDados("FraseHomologacao", "PREVISÃO DE DANFE. SEM VALOR FISCAL");
    if (ImprimirTarjaCancelada) setDados("TarjaCancelada", "CANCELADA");
    Dados.Post();
    // Items and references work on a fresh cut of the note, not on nfe_, whose CDATA marks were
    // removed above.
    const std::string infNFe = GetXmlNFePorIndice(static_cast<std::size_t>(i), Xml, false);
    PreencherItens(infNFe);
    PreencherReferenciadas(infNFe);
    PreencherDuplicatas();
    PreencherFatura();
    if (manual60()) PreencherPagamentos();
    PreencherLocal(DadosLocalRetirada, "retirada");
    PreencherLocal(DadosLocalEntrega, "entrega");
  }
}

void TqelNFeDanfeDados::PreencherEmitente() {
  const std::string g = ExtrairGrupo("emit", nfe_);
  const std::string cpf = GetValorTag("CPF", g);
  // CPF wins when present and CNPJ is the fallback, the reverse of the carrier and delivery
  // fields.
  setDados("EmitCNPJ", cpf.empty() ? GetValorTag("CNPJ", g) : cpf);
  const std::pair<const char*, const char*> copias[] = {
      {"EmitNome", "xNome"}, {"EmitIE", "IE"},       {"EmitIEST", "IEST"},    {"EmitLogradouro", "xLgr"},
      {"EmitNumero", "nro"}, {"EmitBairro", "xBairro"}, {"EmitMun", "xMun"},  {"EmitUF", "UF"},
      {"EmitCep", "CEP"},    {"EmitIM", "IM"},       {"EmitFone", "fone"},    {"EmitPais", "xPais"},
      {"EmitFantasia", "xFant"}, {"EmitCRT", "CRT"}, {"EmitComplemento", "xCpl"}};
  for (const auto& [campo, tag] : copias) setDados(campo, GetValorTag(tag, g));
  setDados("EmitEnd", GetValorTag("xLgr", g) + ", " + GetValorTag("nro", g));
}

void TqelNFeDanfeDados::PreencherDestinatario() {
  const std::string g = ExtrairGrupo("dest", nfe_);
  // The first identifier that is not empty wins: foreign id, then CNPJ, then CPF.
  // PreencherCodigoBarras later reads the result from DestCNPJ.
  std::string doc = GetValorTag("idEstrangeiro", g);
  if (doc.empty()) doc = GetValorTag("CNPJ", g);
  if (doc.empty()) doc = GetValorTag("CPF", g);
  setDados("DestCNPJ", doc);
  const std::pair<const char*, const char*> copias[] = {
      {"DestNome", "xNome"},     {"DestIE", "IE"},          {"DestIndIE", "indIEDest"}, {"DestLogradouro", "xLgr"},
      {"DestNumero", "nro"},     {"DestBairro", "xBairro"}, {"DestMun", "xMun"},        {"DestUF", "UF"},
      {"DestCep", "CEP"},        {"DestFoneFax", "fone"},   {"DestPais", "xPais"},      {"DestEmail", "email"},
      {"DestComplemento", "xCpl"}};
  for (const auto& [campo, tag] : copias) setDados(campo, GetValorTag(tag, g));
  setDados("DestEnd", GetValorTag("xLgr", g) + ", " + GetValorTag("nro", g));
}

// Writes the access key for each note and, for paper contingency (tpEmis 2 or 5) from vm30 on, a
// second code built from the note's data.
void TqelNFeDanfeDados::PreencherCodigoBarras() {
  setDados("CodBarra", GetIdNFe(nfe_, false));
  if (!desde(TVersaoManual::vm30)) return;
  const std::string tp = GetValorTag("tpEmis", nfe_);
  if (tp != "2" && tp != "5") return;
  std::string vNF = GetValorTag("vNF", nfe_);
  // The code takes the total without its decimal point: 1234.50 becomes 123450.
  if (const auto p = vNF.find('.'); p != std::string::npos) vNF.erase(p, 1);
  const std::string dataEmissao = GetValorTag(versao310_ ? "dhEmi" : "dEmi", nfe_);
  // Characters 9 and 10 of the date are the day: 2020-05-17 gives 17. A date shorter than ten
  // characters gives an empty day instead of making substr throw.
  const std::string dia = dataEmissao.size() >= 10 ? dataEmissao.substr(8, 2) : std::string();
  const std::string cnpj = Dados.FieldByName("DestCNPJ").AsString();
  // The recipient's document is filled with zeros on the left to 14 places, so an 11-digit CPF
  // gets three. The two flags are 2 when vBC or vBCST reads 0.00, otherwise 1.
  const std::string chave = MontarCodigoDadosNFe(
      GetCodigoUF(Dados.FieldByName("DestUF").AsString()), tp,
      cnpj.size() < 14 ? std::string(14 - cnpj.size(), '0') + cnpj : cnpj, vNF,
      GetValorTag("vBC", nfe_) != "0.00" ? "1" : "2", GetValorTag("vBCST", nfe_) != "0.00" ? "1" : "2", dia);
  setDados("CodBarraDadosNFe", chave);
}

// Condenses the note's volumes into the single set of fields on the document row. Two or more
// volumes are summed only with ImprimirVolume on; otherwise one row is copied.
void TqelNFeDanfeDados::PreencherTotaisVolumes() {
  static const char* const kCampos[] = {"VolQuantidade", "VolEspecie",   "VolMarca",
                                        "VolNumeracao",  "VolPesoBruto", "VolPesoLiquido"};
  const int volumes = vol.RecordCount();
  if (!ImprimirVolume || volumes < 2) {
    // ImprimirVolume picks the row to copy: the first when on, the last when off. With three
    // volumes and the option off, the third one's values are printed. An empty table blanks the
    // fields.
    if (ImprimirVolume) vol.First();
    else vol.Last();
    for (const char* c : kCampos) setDados(c, vol.IsEmpty() ? std::string() : vol.FieldByName(c).AsString());
    return;
  }
  // Kind, brand and numbering cannot be added up, so the reader is sent to the complementary
  // information.
  setDados("VolEspecie", "VER INF. COMP.");
  setDados("VolMarca", "VER INF. COMP.");
  setDados("VolNumeracao", "VER INF. COMP.");
  Decimal quantidade, bruto, liquido;
  auto somar = [this](Decimal& soma, const char* campo) {
    // Text that does not parse as a number, such as an empty weight, is left out of the sum
    // instead of stopping the print.
    if (const auto v = Decimal::parse(vol.FieldByName(campo).AsString())) soma = soma + *v;
  };
  for (vol.First(); !vol.Eof(); vol.Next()) {
    somar(quantidade, "VolQuantidade");
    somar(bruto, "VolPesoBruto");
    somar(liquido, "VolPesoLiquido");
  }
  // Weights with three decimals and no zero before the comma below 1 (",500").
  auto peso = [](const Decimal& d) {
    // A total of zero prints blank. Otherwise 0.5 becomes 0,500 and then ,500, while 12.5 stays
    // 12,500.
    if (d.raw() <= 0) return std::string();
    std::string t = d.formatBr(3, false);
    return t.starts_with("0,") ? t.substr(1) : t;
  };
  setDados("VolQuantidade", quantidade.formatBr(quantidade.scale(), false));
  setDados("VolPesoBruto", peso(bruto));
  setDados("VolPesoLiquido", peso(liquido));
}

void TqelNFeDanfeDados::PreencherIdentificacao() {
  const std::string ide = ExtrairGrupo("ide", nfe_);
  const std::string tp = GetValorTag("tpEmis", ide);
  setDados("tpEmis", tp);
  setDados("NatOper", GetValorTag("natOp", ide));
  setDados("Serie", GetValorTag("serie", ide));
  setDados("indPag", GetValorTag("indPag", ide));
  setDados("nNF", utils::PadLeftWithZeros(GetValorTag("nNF", ide), 9));
  // The flag selects both tag and parser; the two must change together, since dhEmi holds a time
  // and dEmi does not.
  setDados("DtEmissao", data(GetValorTag(versao310_ ? "dhEmi" : "dEmi", ide), versao310_));
  setDados("DtSaida", data(GetValorTag(versao310_ ? "dhSaiEnt" : "dSaiEnt", ide), versao310_));
  setDados("imprimirDuplicata", ImprimirDuplicata ? "1" : "0");
  setDados("imprimirLocalRetiradaEntrega", ImprimirLocalRetiradaEntrega ? "1" : "0");
  if (GetValorTag("tpAmb", ide) == "2") setDados("FraseHomologacao", FraseHomologacao);
  // Written before the vm40 part below, which reads this field back to append the justification.
  if (tp != "1") setDados("FraseContingencia", FraseContingencia);
  const std::string tpNF = GetValorTag("tpNF", ide);
  if (!desde(TVersaoManual::vm30)) {
    // Forms before vm30 number the operation from one: tpNF 0 prints 1, tpNF 1 prints 2, and other
    // values print blank. Nothing after this applies to them.
    setDados("nTpNF", tpNF == "0" ? "1" : tpNF == "1" ? "2" : "");
    return;
  }
  setDados("nTpNF", tpNF);
  if (tp == "1" || tp == "3" || tp == "6" || tp == "7") {
    setDados("nProt", GetValorTag("nProt", nfe_));
    setDados("dhRecbto", GetValorTag("dhRecbto", nfe_));
  } else if (tp == "2" || tp == "4" || tp == "5") {
    // An EPEC protocol outranks a DPEC one and goes to its own field, nProtEpec. The DPEC value
    // may come from the parameters or from ObterXmlNFe. With neither, number and date are cleared.
    if (!ProtocoloDPEC.empty() && ProtocoloEPEC.empty()) {
      setDados("nProt", ProtocoloDPEC);
      setDados("dhRecbto", DataHoraDPEC);
    } else if (!ProtocoloEPEC.empty()) {
      setDados("nProtEpec", ProtocoloEPEC);
      setDados("dhRecbto", DataHoraEPEC);
    } else {
      setDados("nProt", "");
      setDados("dhRecbto", "");
    }
  }
  if (!desde(TVersaoManual::vm40)) return;
  const std::string saida = GetValorTag("dhSaiEnt", ide);
  // In the newer layouts the exit time is cut from dhSaiEnt; the older ones have a separate
  // hSaiEnt tag.
  setDados("hSaida", versao310_ ? StrToHoraNFe(saida) : GetValorTag("hSaiEnt", ide));
  if (GetTipoEmissao() > 1) {
    const std::string xJust = GetValorTag("xJust", ide);
    // The phrase already on the row gets the reason in brackets, so "Frase" with "Sem rede" prints
    // as "Frase [Sem rede]".
    setDados("FraseContingencia", Dados.FieldByName("FraseContingencia").AsString() + " [" + xJust + "]");
    setDados("dhContingencia", GetValorTag("dhCont", ide));
    setDados("JustContingencia", xJust);
  }
}

void TqelNFeDanfeDados::PreencherTotais() {
  const std::string g = ExtrairGrupo("total", nfe_);
  const std::pair<const char*, const char*> campos[] = {
      {"BaseCalcIcms", "vBC"},      {"ValorIcms", "vICMS"},        {"BaseCalcIcmsSubs", "vBCST"},
      {"ValorIcmsSubs", "vST"},     {"ValorIcmsDeson", "vICMSDeson"}, {"ValorFCP", "vFCP"},
      {"ValorFCPST", "vFCPST"},     {"ValorFCPSTRet", "vFCPSTRet"}, {"ValorTotProd", "vProd"},
      {"ValorFrete", "vFrete"},     {"ValorSeguro", "vSeg"},        {"Desconto", "vDesc"},
      {"OutrasDesp", "vOutro"},     {"ValorIPI", "vIPI"},           {"ValorIPIDevol", "vIPIDevol"},
      {"ValorII", "vII"},           {"ValorTotNota", "vNF"},        {"ValorTotCOFINS", "vCOFINS"},
      {"ValorTotPIS", "vPIS"},      {"ValorTotTrib", "vTotTrib"}};
  // Reading inside ICMSTot keeps a tag such as vBC from being taken from ISSQNtot, which has one
  // too. Without that block the whole total group is searched.
  const std::string icmsTot = GetValorTag("ICMSTot", g);
  for (const auto& [campo, tag] : campos) setDados(campo, FormatarValor(GetValorTag(tag, icmsTot.empty() ? g : icmsTot)));
}

void TqelNFeDanfeDados::PreencherTransporte() {
  const std::string modFrete = GetValorTag("modFrete", GetValorTag("transp", nfe_));
  setDados("TraModFrete", modFrete);
  const std::string g = ExtrairGrupo("transp", nfe_);
  const std::string cnpj = GetValorTag("CNPJ", g);
  setDados("TraCNPJ", cnpj.empty() ? GetValorTag("CPF", g) : cnpj);
  setDados("TraNome", GetValorTag("xNome", g));
  setDados("TraIE", GetValorTag("IE", g));
  setDados("TraEnd", GetValorTag("xEnder", g));
  setDados("TraMun", GetValorTag("xMun", g));
  // The vehicle group also has a UF, so the carrier's must be asked for through its parent,
  // transporta.
  setDados("TraUF", GetValorTagFilha("transporta", "UF", g));
  if (!desde(TVersaoManual::vm40)) return;
  const bool v400 = containsNoCase(nfe_, "versao=\"4.00\"");
  // Both tables are indexed by the modFrete digit. Layout 4.00 describes 0 to 4, the others only 0
  // to 2, which is why m is checked before kOutras is used.
  static const char* const k400[] = {" - Rem.", " - Dest.", " - Terc.", " - Rem.", " - Dest."};
  static const char* const kOutras[] = {"-Emitente", "-Dest/Rem", "-Terceiros"};
  const char* descricao = nullptr;
  // Code 9 lies outside the tables and reads the same in every layout. A code without description
  // leaves TraDescMod unwritten; 0 gives "0 - Rem." in 4.00 and "0-Emitente" elsewhere.
  if (modFrete == "9") descricao = "-Sem Frete";
  else if (modFrete.size() == 1 && modFrete[0] >= '0' && modFrete[0] <= '4') {
    const int m = modFrete[0] - '0';
    descricao = v400 ? k400[m] : (m <= 2 ? kOutras[m] : nullptr);
  }
  if (descricao) setDados("TraDescMod", modFrete + descricao);
}

void TqelNFeDanfeDados::PreencherVeiculoTransporte() {
  const std::string g = ExtrairGrupo("veicTransp", nfe_);
  setDados("VeiCodigoANTT", GetValorTag("RNTC", g));
  setDados("VeiPlaca", GetValorTag("placa", g));
  setDados("VeiUF", GetValorTag("UF", g));
}

void TqelNFeDanfeDados::PreencherEntrega() {
  const std::string g = ExtrairGrupo("entrega", nfe_);
  const std::string cnpj = GetValorTag("CNPJ", g);
  setDados("EntCNPJ", cnpj.empty() ? GetValorTag("CPF", g) : cnpj);
  const std::pair<const char*, const char*> campos[] = {{"EntEnd", "xLgr"},       {"EntNumero", "nro"},
                                                        {"EntComplemento", "xCpl"}, {"EntBairro", "xBairro"},
                                                        {"EntMun", "xMun"},         {"EntUF", "UF"}};
  for (const auto& [campo, tag] : campos) setDados(campo, GetValorTag(tag, g));
}

void TqelNFeDanfeDados::PreencherISSQN() {
  // vBC exists in the ICMS totals as well, so the service base must be read from this group alone.
  const std::string g = ExtrairGrupo("ISSQNtot", nfe_);
  setDados("ValorTotServ", FormatarValor(GetValorTag("vServ", g)));
  setDados("BaseCalcISSQN", FormatarValor(GetValorTag("vBC", g)));
  setDados("ValorTotISSQN", FormatarValor(GetValorTag("vISS", g)));
  setDados("vISSRet", FormatarValor(GetValorTag("vISSRet", g)));
}

void TqelNFeDanfeDados::PreencherRetencoes() {
  const std::string g = ExtrairGrupo("retTrib", nfe_);
  // Field and tag share one name here, so a single list serves both; a name added to it must exist
  // in the Dados row too.
  for (const char* c : {"vRetPIS", "vRetCOFINS", "vRetCSLL", "vBCIRRF", "vIRRF", "vBCRetPrev", "vRetPrev"})
    setDados(c, FormatarValor(GetValorTag(c, g)));
}

void TqelNFeDanfeDados::PreencherTroco() {
  // Change is read from the payment group from manual 6.0 on; earlier manuals print a fixed 0,00.
  setDados("vTroco", manual60() ? FormatarValor(GetValorTag("vTroco", ExtrairGrupo("pag", nfe_))) : "0,00");
}

}  // namespace lumenar::nfe
