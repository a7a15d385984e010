// The items of the DANFE with their taxes, lots, vehicles and import
// declarations.
#include "nfe_model/date_texts.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/danfe/danfe_dados.h"
#include "platform/base/decimal.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

namespace {

using Par = std::pair<const char*, const char*>;

// Matched as exact text, leading blank included, so that removing it leaves a well-formed opening
// tag.
const std::string kNsDeclaracao = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// For XML amounts, whose decimal mark is a point. A text with a comma or one that can't be parsed
// counts as not above zero.
bool acimaDeZero(std::string_view valor) {
  const auto d = Decimal::parse(valor);
  return valor.find(',') == std::string_view::npos && d && d->raw() > 0;
}

// The namespace argument binds the prefix zdq used in the item path. A query that throws gives an
// empty list, which the callers take as "none present".
std::vector<std::string> nosDoItem(std::string_view xml, std::string_view caminho) {
  try {
    return utils::XPathList(xml, caminho, utils::kZdqNamespace);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// Opens one DadosItens row per det and keeps it open while PreencherItem and its helpers write
// into it. Dados must already stand on the row of this NF-e, because the item takes its nNF from
// there.
void TqelNFeDanfeDados::PreencherItens(std::string_view infNFe) {
  fiscal::TqelVelqUtils u;
  for (std::string det : nosDoItem(infNFe, ".//zdq:infNFe/zdq:det")) {
    DadosItens.Append();
    // The helpers work with plain tags and unprefixed paths, so the declaration is cut from the
    // item's own copy of the text when it is there.
    if (const auto p = det.find(kNsDeclaracao); p != std::string::npos) det.erase(p, kNsDeclaracao.size());
    // Must come before the move in the next statement, which gives the text of det away.
    const std::string item = u.DetItemNumber(det);
    PreencherItem(std::move(det), item);
    DadosItens.Post();
  }
}

// Fills the open item row and adds the rows of the sets linked to it. The order matters for
// ItemCST, which is copied first and corrected near the end.
void TqelNFeDanfeDados::PreencherItem(std::string det, const std::string& item) {
  // Done before anything is read, so no field or sub-group receives the marks.
  det = RemoverCData(det);
  auto itens = [&](std::string_view campo, std::string_view valor) { set(DadosItens, campo, valor); };
  itens("nNF", nNF());
  itens("Item", item);
  // Copied as they stand in the XML, without formatting. CST is the first one found in the item,
  // so an item whose ICMS group has none can pick up that of another tax; the steps from vm40 on
  // put that right for CSOSN and ISSQN items.
  const Par copias[] = {{"ItemCodigo", "cProd"}, {"ItemEAN", "cEAN"},       {"ItemNCM", "NCM"},
                        {"ItemCEST", "CEST"},    {"ItemPedido", "xPed"},     {"ItemCST", "CST"},
                        {"ItemEX_TIPI", "EXTIPI"}, {"ItemNumeroPed", "nItemPed"}, {"ItemORIG", "orig"},
                        {"ItemCFOP", "CFOP"},    {"ItemUnidade", "uCom"},    {"ItemEANTributada", "cEANTrib"},
                        {"ItemNFCI", "nFCI"},    {"ItemClEnq", "clEnq"},     {"ItemCNPJProd", "CNPJProd"},
                        {"ItemCSelo", "cSelo"},  {"ItemQCelo", "qSelo"},     {"ItemCEnq", "cEnq"},
                        {"ItemPDevol", "pDevol"}, {"ItemVIPIDevol", "vIPIDevol"}};
  for (const auto& [campo, tag] : copias) itens(campo, GetValorTag(tag, det));
  // Read through ExtrairGrupo so that entities are decoded and the shop's delimiter becomes a line
  // break.
  itens("ItemDescricao", GetValorTag("xProd", ExtrairGrupo("xProd", det, true)));
  const Par valores[] = {{"ItemQuantidade", "qCom"}, {"ItemVUnit", "vUnCom"}, {"ItemVTotal", "vProd"},
                         {"ItemVDesc", "vDesc"},     {"ItemVSeg", "vSeg"},     {"ItemVFrete", "vFrete"},
                         {"ItemVOutro", "vOutro"},   {"ItemVTotTrib", "vTotTrib"}, {"ItemAliqIPI", "pIPI"},
                         {"ItemVIPI", "vIPI"}};
  // Amounts missing from the item print as "0,00"; "1500.2500" becomes "1.500,2500", with its four
  // decimals kept.
  for (const auto& [campo, tag] : valores) itens(campo, FormatarValor(GetValorTag(tag, det)));
  if (ImprimirUnidadeTributada) {
    itens("ItemUnidadeTributada", GetValorTag("uTrib", det));
    itens("ItemQuantidadeTributada", FormatarValor(GetValorTag("qTrib", det)));
    itens("ItemVUnitTributado", FormatarValor(GetValorTag("vUnTrib", det)));
  }
  // Rebuilt with a bare tag, so that prod is the root without a namespace, as the paths /prod/med,
  // /prod/rastro and /prod/DI expect.
  const std::string prod = "<prod>" + GetValorTag("prod", det) + "</prod>";
  PreencherMedicamentos(prod, item);
  PreencherLoteItem(det);
  PreencherVeiculoItem(det, item);
  PreencherObsItem(det);
  PreencherICMSItem(det);
  PreencherPISCOFINSItem(det);
  PreencherIIItem(det);
  if (desde(TVersaoManual::vm40)) {
    // An item under Simples Nacional has a CSOSN in place of the CST, and it goes into the same
    // column.
    if (const std::string csosn = GetValorTag("CSOSN", det); !csosn.empty()) itens("ItemCST", csosn);
    // Comes last so that it wins: an item taxed by ISSQN shows no ICMS code, whatever was copied
    // before.
    if (!GetValorTag("ISSQN", det).empty()) itens("ItemCST", "");
  }
  if (manual60()) {
    PreencherRastreabilidade(prod, item);
    PreencherDeclaracoesImportacao(prod, item);
  }
}

void TqelNFeDanfeDados::PreencherMedicamentos(std::string_view prod, const std::string& item) {
  // In 6.0 the medicine set is null, so this return has to stand before the dereference below.
  if (manual60()) return;
  RecordSet& med = *DadosLotesMedicamento;
  const std::vector<std::string> meds = nosDoItem(prod, "/prod/med");
  for (const std::string& m : meds) {
    med.Append();
    set(med, "Item", item);
    set(med, "nLote", GetValorTag("nLote", m));
    set(med, "qLote", GetValorTag("qLote", m));
    set(med, "dFab", StrToDataNFe(GetValorTag("dFab", m)));
    set(med, "dVal", StrToDataNFe(GetValorTag("dVal", m)));
    set(med, "vPMC", FormatarValor(GetValorTag("vPMC", m)));
    med.Post();
  }
  // If the item has no lots and the set reports itself empty, a row with only the item number is
  // added. PreencherRastreabilidade and PreencherDeclaracoesImportacao do the same for their sets.
  if (meds.empty() && med.IsEmpty()) {
    med.Append();
    set(med, "Item", item);
    med.Post();
  }
}

// Puts lot data on the item row itself, which has room for a single lot; the full list goes to the
// set Lotes() returns.
void TqelNFeDanfeDados::PreencherLoteItem(std::string_view det) {
  auto itens = [&](std::string_view campo, std::string_view valor) { set(DadosItens, campo, valor); };
  itens("ItemNLote", GetValorTag("nLote", det));
  itens("ItemVPMC", FormatarValor(GetValorTag("vPMC", det)));
  // The two fields written here exist only in the 6.0 item set, so older versions must not reach
  // them.
  if (manual60()) {
    itens("ItemXMotivoIsencao", GetValorTag("xMotivoIsencao", det));
    itens("ItemCProdANVISA", GetValorTag("cProdANVISA", det));
    return;
  }
  itens("ItemQLote", GetValorTag("qLote", det));
  itens("ItemDFab", GetValorTag("dFab", det));
  itens("ItemDVal", GetValorTag("dVal", det));
}

// Uses the 6.0 lots set without testing it, so PreencherItem calls it only behind manual60(). It
// has cAgreg where the medicine lots have the price vPMC.
void TqelNFeDanfeDados::PreencherRastreabilidade(std::string_view prod, const std::string& item) {
  RecordSet& r = *DadosLotesRastreabilidade;
  const std::vector<std::string> rastros = nosDoItem(prod, "/prod/rastro");
  for (const std::string& x : rastros) {
    r.Append();
    set(r, "Item", item);
    set(r, "nLote", GetValorTag("nLote", x));
    set(r, "qLote", GetValorTag("qLote", x));
    set(r, "dFab", StrToDataNFe(GetValorTag("dFab", x)));
    set(r, "dVal", StrToDataNFe(GetValorTag("dVal", x)));
    set(r, "cAgreg", GetValorTag("cAgreg", x));
    r.Post();
  }
  if (rastros.empty() && r.IsEmpty()) {
    r.Append();
    set(r, "Item", item);
    r.Post();
  }
}

// Gives one row per addition, with the declaration's data repeated: a DI with two adi makes two
// rows with the same nDI. Needs the 6.0 set, like the tracking lots.
void TqelNFeDanfeDados::PreencherDeclaracoesImportacao(std::string_view prod, const std::string& item) {
  RecordSet& d = *DadosDeclaracoesImportacao;
  // Writes into the row already open in d, so it has to be called between Append and Post.
  auto preencherDI = [&](const std::string& di) {
    set(d, "Item", item);
    const char* const copias[] = {"nDI",          "xLocDesemb", "UFDesemb",  "tpViaTransp",
                                  "tpIntermedio", "CNPJ",       "UFTerceiro", "cExportador"};
    for (const char* c : copias) set(d, c, GetValorTag(c, di));
    set(d, "dDI", StrToDataNFe(GetValorTag("dDI", di)));
    set(d, "dDesemb", StrToDataNFe(GetValorTag("dDesemb", di)));
    set(d, "vAFRMM", FormatarValor(GetValorTag("vAFRMM", di)));
  };
  const std::vector<std::string> dis = nosDoItem(prod, "/prod/DI");
  for (const std::string& di : dis) {
    // di is the whole DI element, which makes DI the root of this second query.
    const std::vector<std::string> adis = nosDoItem(di, "/DI/adi");
    // A declaration without additions still prints, as one row whose addition fields are not set;
    // the loop below then does nothing.
    if (adis.empty()) {
      d.Append();
      preencherDI(di);
      d.Post();
    }
    for (const std::string& adi : adis) {
      d.Append();
      preencherDI(di);
      for (const char* c : {"nAdicao", "nSeqAdic", "cFabricante", "nDraw"}) set(d, c, GetValorTag(c, adi));
      set(d, "vDescDI", FormatarValor(GetValorTag("vDescDI", adi)));
      d.Post();
    }
  }
  if (dis.empty() && d.IsEmpty()) {
    d.Append();
    set(d, "Item", item);
    d.Post();
  }
}

// Adds a row for every item, vehicle or not. Without veicProd the extracted group is an empty pair
// of tags, and only Item carries data.
void TqelNFeDanfeDados::PreencherVeiculoItem(std::string_view det, const std::string& item) {
  const std::string g = ExtrairGrupo("veicProd", det);
  DadosVeiculosNovos.Append();
  set(DadosVeiculosNovos, "Item", item);
  // Starts at 1 to leave Item alone, which is already set and is no tag of the group. The field
  // names serve as tag names, so kVeic decides what is read.
  for (std::size_t i = 1; i < DadosVeiculosNovos.FieldCount(); ++i) {
    RecordField& f = DadosVeiculosNovos.Field(i);
    f.SetAsString(GetValorTag(f.FieldName(), g));
  }
  DadosVeiculosNovos.Post();
}

void TqelNFeDanfeDados::PreencherObsItem(std::string_view det) {
  const std::string infAdProd = GetValorTag("infAdProd", ExtrairGrupo("infAdProd", det, true));
  std::string fcp;
  // The FCP lines are added to the item's own text only on request. Each of the three blocks
  // appears when its amount is above zero, so an item without FCP keeps just infAdProd.
  if (MensagemFCP) {
    const std::string icms = GetValorTag("ICMS", det);
    auto v = [&](const char* tag) { return GetValorTag(tag, icms); };
    auto f = [&](const char* tag) { return FormatarValor(v(tag)); };
    // With CST 00 the group has no FCP base of its own, so the ICMS base vBC is shown. For vBC
    // 100.00, pFCP 2.00 and vFCP 2.00 the lines read R$100,00, 2,00% and R$2,00.
    if (acimaDeZero(v("vFCP")))
      fcp += "Base de Cálculo FCP: R$" + (v("CST") != "00" ? f("vBCFCP") : f("vBC")) + "\r\nAlíquota FCP: " +
             f("pFCP") + "%\r\nValor FCP: R$" + f("vFCP");
    // Starts with a line break because it normally follows the block above.
    if (acimaDeZero(v("vFCPST")))
      fcp += "\r\nBase de Cálculo FCP ST: R$" + f("vBCFCPST") + "\r\nAlíquota FCP ST: " + f("pFCPST") +
             "%\r\nValor FCP ST: R$" + f("vFCPST");
    if (acimaDeZero(v("vFCPSTRet")))
      fcp += "\r\nBase Cálculo FCP ST Retido Ant. R$" + f("vBCFCPSTRet") + "\r\nAlíquota FCP ST Retido Ant.: " +
             f("pFCPSTRet") + "%\r\nValor FCP ST Retido Ant. R$: " + f("vFCPSTRet");
  }
  set(DadosItens, "ItemObs", fcp.empty() ? infAdProd : infAdProd + "\r\n" + fcp);
}

// The exemption of the item is its own (vICMSDeson and motDesICMS of its ICMS
// group), not the document's total repeated on every line.
void TqelNFeDanfeDados::PreencherICMSItem(std::string_view det) {
  // Reading is confined to the ICMS group, since tags such as vBC occur in PIS, COFINS and II as
  // well.
  const std::string g = ExtrairGrupo("ICMS", det);
  auto itens = [&](std::string_view campo, std::string_view valor) { set(DadosItens, campo, valor); };
  // With exemption reason 7 the ICMS amount is left blank; the amount of the exemption goes to
  // ItemVIcmsDesonerado below.
  itens("ItemVIcms", GetValorTag("motDesICMS", g) == "7" ? "" : FormatarValor(GetValorTag("vICMS", g)));
  Par valores[] = {{"ItemBCalcIcms", "vBC"},      {"ItemAliqIcms", "pICMS"},   {"ItemAliqIcmsST", "pICMSST"},
                   {"ItemVIcmsST", "vICMSST"},    {"ItemBCalcIcmsST", "vBCST"}, {"ItemPercMargemValorAdiICMSST", "pMVAST"},
                   {"ItemVIcmsDesonerado", "vICMSDeson"}};
  for (const auto& [campo, tag] : valores) itens(campo, FormatarValor(GetValorTag(tag, g)));
  itens("ItemMotivoDesoneracaoICMS", GetValorTag("motDesICMS", g));
  // The fields that follow exist only in the 6.0 set, so older versions stop here.
  if (!manual60()) return;
  const Par fcp[] = {{"ItemBcalcFCP", "vBCFCP"},       {"ItemAliqFCP", "pFCP"},         {"ItemVFCP", "vFCP"},
                     {"ItemBcalcFCPST", "vBCFCPST"},   {"ItemAliqFCPST", "pFCPST"},     {"ItemVFCPST", "vFCPST"},
                     {"ItemBcalcFCPSTRet", "vBCFCPSTRet"}, {"ItemAliqFCPSTRet", "pFCPSTRet"},
                     {"ItemVFCPSTRet", "vFCPSTRet"},   {"ItemPRedBcEfet", "pRedBCEfet"}, {"ItemVBcEfet", "vBCEfet"},
                     {"ItemPImcsEfet", "pICMSEfet"},   {"ItemVIcmsEfet", "vICMSEfet"},  {"ItemAliqSuport", "pST"}};
  for (const auto& [campo, tag] : fcp) itens(campo, FormatarValor(GetValorTag(tag, g)));
}

void TqelNFeDanfeDados::PreencherPISCOFINSItem(std::string_view det) {
  // Field and tag names are built from the name of the tax: for PIS, ItemVPIS takes vPIS and
  // ItemAliqPIS takes pPIS. The field names in kItens have to keep this pattern.
  for (const char* imposto : {"PIS", "COFINS"}) {
    // Both taxes use vBC, CST, qBCProd and vAliqProd, so each is read from its own group only.
    const std::string g = ExtrairGrupo(imposto, det);
    const std::string sufixo(imposto);
    const std::pair<std::string, std::string> campos[] = {
        {"ItemV" + sufixo, "v" + sufixo},      {"ItemBCalc" + sufixo, "vBC"},     {"ItemAliq" + sufixo, "p" + sufixo},
        {"ItemCST" + sufixo, "CST"},           {"ItemQBCProd" + sufixo, "qBCProd"}, {"ItemVAliqProd" + sufixo, "vAliqProd"}};
    // CST goes through the amount format too; a code such as "01" has no point and comes out
    // unchanged.
    for (const auto& [campo, tag] : campos) set(DadosItens, campo, FormatarValor(GetValorTag(tag, g)));
  }
}

void TqelNFeDanfeDados::PreencherIIItem(std::string_view det) {
  // vBC must come from the II group, not from the taxes before it. An item without II prints
  // "0,00" in all four fields.
  const std::string g = ExtrairGrupo("II", det);
  const Par campos[] = {{"ItemIIVBC", "vBC"}, {"ItemIIvDespAdu", "vDespAdu"}, {"ItemIIvII", "vII"}, {"ItemIIvIOF", "vIOF"}};
  for (const auto& [campo, tag] : campos) set(DadosItens, campo, FormatarValor(GetValorTag(tag, g)));
}

}  // namespace lumenar::nfe
