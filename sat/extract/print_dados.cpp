/*
 * Turns the XML of CF-e sales, with an optional cancellation, into text rows in six in-memory
 * tables for the extract layouts. CarregarDados cuts the XML into coupons and gathers each one's
 * values by column name in a Linha, which anexar writes out in the table's own column order. The
 * constant tables kDados and kItens give Dados and DadosItens their columns and say which group,
 * tag and formatting feed them. Xml, XmlCanc and the options must be set before the load;
 * MontarQRCode and GetAssinaturaQRCodeCancelamento only read back what it composed.
 */
#include "sat/extract/print_dados.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "sat/model/cfe_utils.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {
namespace {

using Linha = std::map<std::string, std::string, std::less<>>;

// How tratar prepares a raw value: Cru leaves it alone, Valor gives it a decimal comma and
// thousands points, Valor2 to Valor4 also fix the number of decimals, and Zeros6 pads it to six
// digits. A new entry needs its own case in tratar, or the value comes out untreated.
enum class Trato { Cru, Valor, Valor2, Valor3, Valor4, Zeros6 };

// One column and the place its value comes from. lerCampos skips an entry whose grupo is empty, so
// such a column prints blank unless other code fills it under the same name.
struct Campo {
  const char* nome;
  const char* grupo;  // empty: filled by the code
  // Read inside the extracted group only, so the CNPJ under emit and the one under ide stay apart.
  const char* tag;
  Trato trato;
};

// Dados, in definition order. The fields of the sale's elements carry their
// group and tag; the others are filled by CarregarDados.
constexpr Campo kDados[] = {
    {"CodBarra", "", "", Trato::Cru},
    {"URLQRCode", "", "", Trato::Cru},
    {"cUF", "ide", "cUF", Trato::Cru},
    {"cNF", "ide", "cNF", Trato::Zeros6},
    {"mod", "ide", "mod", Trato::Cru},
    {"NumeroSerieSAT", "ide", "nserieSAT", Trato::Cru},
    {"nCFe", "ide", "nCFe", Trato::Zeros6},
    {"DataEmissao", "ide", "dEmi", Trato::Cru},
    {"HoraEmissao", "ide", "hEmi", Trato::Cru},
    {"DigitoVerificador", "ide", "cDV", Trato::Cru},
    {"tpAmb", "ide", "tpAmb", Trato::Cru},
    {"CNPJSoftwareHouse", "ide", "CNPJ", Trato::Cru},
    {"SignAC", "ide", "signAC", Trato::Cru},
    {"assinaturaQRCODE", "ide", "assinaturaQRCODE", Trato::Cru},
    {"numeroCaixa", "ide", "numeroCaixa", Trato::Cru},
    {"EmitCNPJ", "emit", "CNPJ", Trato::Cru},
    {"EmitNome", "emit", "xNome", Trato::Cru},
    {"EmitFantasia", "emit", "xFant", Trato::Cru},
    {"EmitLogradouro", "emit", "xLgr", Trato::Cru},
    {"EmitNumero", "emit", "nro", Trato::Cru},
    {"EmitEnd", "", "", Trato::Cru},
    {"EmitComplemento", "emit", "xCpl", Trato::Cru},
    {"EmitBairro", "emit", "xBairro", Trato::Cru},
    {"EmitMun", "emit", "xMun", Trato::Cru},
    {"EmitCep", "emit", "CEP", Trato::Cru},
    {"EmitIE", "emit", "IE", Trato::Cru},
    {"EmitIM", "emit", "IM", Trato::Cru},
    {"EmitCodRegTrib", "emit", "cRegTrib", Trato::Cru},
    {"EmitCodRegTribISSQN", "emit", "cRegTribISSQN", Trato::Cru},
    {"EmitIndRatISSQN", "emit", "indRatISSQN", Trato::Cru},
    {"DocDestinatario", "", "", Trato::Cru},
    {"DestNome", "dest", "xNome", Trato::Cru},
    {"EntregaEnd", "entrega", "xLgr", Trato::Cru},
    {"EntregaNumero", "entrega", "nro", Trato::Cru},
    {"EntregaComplemento", "entrega", "xCpl", Trato::Cru},
    {"EntregaBairro", "entrega", "xBairro", Trato::Cru},
    {"EntregaMun", "entrega", "xMun", Trato::Cru},
    {"EntregaUF", "entrega", "UF", Trato::Cru},
    {"TOTALvCFe", "total", "vCFe", Trato::Valor},
    {"TOTALvDescSubTot", "total", "vDescSubtot", Trato::Valor},
    {"TOTALvAcresSubtot", "total", "vAcresSubtot", Trato::Valor},
    {"TOTALvCFeLei12741", "total", "vCFeLei12741", Trato::Valor},
    {"ICMSTOTvICMS", "ICMSTot", "vICMS", Trato::Valor},
    {"ICMSTOTvProd", "ICMSTot", "vProd", Trato::Valor},
    {"ICMSTOTvDesc", "ICMSTot", "vDesc", Trato::Valor},
    {"ICMSTOTvPIS", "ICMSTot", "vPIS", Trato::Valor},
    {"ICMSTOTvCOFINS", "ICMSTot", "vCOFINS", Trato::Valor},
    {"ICMSTOTvPISST", "ICMSTot", "vPISST", Trato::Valor},
    {"ICMSTOTvCOFINSST", "ICMSTot", "vCOFINSST", Trato::Valor},
    {"ICMSTOTvOutro", "ICMSTot", "vOutro", Trato::Valor},
    {"ISSQNTOTvBC", "ISSQNtot", "vBC", Trato::Valor},
    {"ISSQNTOTvISS", "ISSQNtot", "vISS", Trato::Valor},
    {"ISSQNTOTvPIS", "ISSQNtot", "vPIS", Trato::Valor},
    {"ISSQNTOTvCOFINS", "ISSQNtot", "vCOFINS", Trato::Valor},
    {"ISSQNTOTvPISST", "ISSQNtot", "vPISST", Trato::Valor},
    {"ISSQNTOTvCOFINSST", "ISSQNtot", "vCOFINSST", Trato::Valor},
    {"PagamentoValorTroco", "pgto", "vTroco", Trato::Valor2},
    {"QuantidadeItensNota", "", "", Trato::Cru},
    {"Chave", "", "", Trato::Cru},
    {"Chave5mm1", "", "", Trato::Cru},
    {"Chave5mm2", "", "", Trato::Cru},
    {"LogotipoEmitente", "", "", Trato::Cru},
    {"DataCancelamento", "", "", Trato::Cru},
    {"HoraCancelamento", "", "", Trato::Cru},
    {"ChaveCancelamento", "", "", Trato::Cru},
    {"CPFCancelamento", "", "", Trato::Cru},
    {"CNPJCancelamento", "", "", Trato::Cru},
    {"AssinaturaQRCodeCancelamento", "", "", Trato::Cru},
    {"NumSatCancelamento", "", "", Trato::Cru},
    {"ChaveEnvioCancelamento", "", "", Trato::Cru},
    {"ChaveEnvioCancelamento5mm1", "", "", Trato::Cru},
    {"ChaveEnvioCancelamento5mm2", "", "", Trato::Cru},
    {"ExibirDetalhamento", "", "", Trato::Cru},
    {"nCFeCanc", "", "", Trato::Cru},
    {"InfAdicInfCPL", "infAdic", "infCpl", Trato::Cru},
};

// DadosItens after nCFe and Item: the product's own fields, then the tax groups.
constexpr Campo kItens[] = {
    {"ItemCodigo", "prod", "cProd", Trato::Cru},
    {"ItemEAN", "prod", "cEAN", Trato::Cru},
    {"ItemDescricao", "", "", Trato::Cru},
    {"ItemNCM", "prod", "NCM", Trato::Cru},
    {"ItemCFOP", "prod", "CFOP", Trato::Cru},
    {"ItemUnidade", "prod", "uCom", Trato::Cru},
    {"ItemQuantidade", "prod", "qCom", Trato::Valor4},
    {"ItemVUnit", "prod", "vUnCom", Trato::Valor3},
    {"ItemVTotal", "prod", "vProd", Trato::Valor2},
    {"ItemIndRegra", "prod", "indRegra", Trato::Cru},
    {"ItemVDesc", "prod", "vDesc", Trato::Valor2},
    {"ItemVOutro", "prod", "vOutro", Trato::Valor2},
    {"ItemVItem", "prod", "vItem", Trato::Valor2},
    {"ItemVRatDesc", "prod", "vRatDesc", Trato::Valor2},
    {"ItemVRatAcr", "prod", "vRatAcr", Trato::Valor2},
    {"ImpostoVItem12741", "imposto", "vItem12741", Trato::Valor2},
    {"IteminfAdProd", "det", "infAdProd", Trato::Cru},
    {"ICMSOrig", "ICMS", "Orig", Trato::Cru},
    {"ICMSCST", "ICMS", "CST", Trato::Cru},
    {"ICMSCSOSN", "ICMS", "CSOSN", Trato::Cru},
    {"ICMSAliqIcms", "ICMS", "pICMS", Trato::Valor},
    {"ICMSVIcms", "ICMS", "vICMS", Trato::Valor},
    {"ISSQNvDeducao", "ISSQN", "vDeducISSQN", Trato::Valor},
    {"ISSQNvBC", "ISSQN", "vBC", Trato::Valor},
    {"ISSQNvAliq", "ISSQN", "vAliq", Trato::Valor},
    {"ISSQNcMunFG", "ISSQN", "cMunFG", Trato::Cru},
    {"ISSQNcListServ", "ISSQN", "cListServ", Trato::Cru},
    {"ISSQNcServTribMun", "ISSQN", "cServTribMun", Trato::Cru},
    {"ISSQNcNatOp", "ISSQN", "cNatOp", Trato::Cru},
    {"ISSQNindIncFisc", "ISSQN", "indIncFisc", Trato::Cru},
    {"PISCST", "PIS", "CST", Trato::Cru},
    {"PISvBC", "PIS", "vBC", Trato::Valor},
    {"PISPorcentagem", "PIS", "pPIS", Trato::Valor},
    {"PISvPIS", "PIS", "vPIS", Trato::Valor},
    {"PISqBCProd", "PIS", "qBCProd", Trato::Cru},
    {"PISvAliqProd", "PIS", "vAliqProd", Trato::Valor},
    {"PISSTvBC", "PISST", "vBC", Trato::Valor},
    {"PISSTPorcentagem", "PISST", "pPIS", Trato::Valor},
    {"PISSTvPIS", "PISST", "vPIS", Trato::Valor},
    {"PISSTqBCProd", "PISST", "qBCProd", Trato::Cru},
    {"PISSTvAliqProd", "PISST", "vAliqProd", Trato::Valor},
    {"COFINSCSTCOFINS", "COFINS", "CST", Trato::Valor},
    {"COFINSbCalcCOFINS", "COFINS", "vBC", Trato::Valor},
    {"COFINSAliqCOFINS", "COFINS", "pCOFINS", Trato::Valor},
    {"COFINSvCOFINS", "COFINS", "vCOFINS", Trato::Valor},
    {"COFINSqBCProdCOFINS", "COFINS", "qBCProd", Trato::Valor},
    {"COFINSvAliqProdCOFINS", "COFINS", "vAliqProd", Trato::Valor},
    {"COFINSSTCSTCOFINS", "COFINSST", "CST", Trato::Valor},
    {"COFINSSTbCalcCOFINS", "COFINSST", "vBC", Trato::Valor},
    {"COFINSSTAliqCOFINS", "COFINSST", "pCOFINS", Trato::Valor},
    {"COFINSSTvCOFINS", "COFINSST", "vCOFINS", Trato::Valor},
    {"COFINSSTqBCProdCOFINS", "COFINSST", "qBCProd", Trato::Valor},
    {"COFINSSTvAliqProdCOFINS", "COFINSST", "vAliqProd", Trato::Valor},
};

// Builds a column list in the order of the array; the names in antes come first, as nCFe and Item
// do in DadosItens.
template <std::size_t N>
std::vector<std::string> nomes(const Campo (&campos)[N], std::vector<std::string> antes = {}) {
  for (const Campo& c : campos) antes.emplace_back(c.nome);
  return antes;
}

// The search resumes after the inserted text, so a replacement that contains de is not replaced
// again.
std::string substituir(std::string texto, std::string_view de, std::string_view para) {
  // An empty text is found at each position, and the loop below would never end.
  if (de.empty()) return texto;
  for (std::size_t em = texto.find(de); em != std::string::npos; em = texto.find(de, em + para.size()))
    texto.replace(em, de.size(), para);
  return texto;
}

// An empty value stays empty under each rule, so an absent tag prints blank and not as 0,00.
std::string tratar(std::string valor, Trato trato) {
  switch (trato) {
    case Trato::Cru: return valor;
    case Trato::Valor: return FormatarValorCFe(valor);
    case Trato::Valor2: return TruncarDecimais(FormatarValorCFe(valor), 2);
    case Trato::Valor3: return TruncarDecimais(FormatarValorCFe(valor), 3);
    // Decimals are cut, not rounded, once the comma is in place: "1234.56789" becomes
    // "1.234,56789" and then "1.234,5678".
    case Trato::Valor4: return TruncarDecimais(FormatarValorCFe(valor), 4);
    // "123" becomes "000123"; the test keeps a missing number from printing as 000000.
    case Trato::Zeros6: return valor.empty() ? valor : GetVelqUtils().PadLeftWithZeros(valor, 6);
  }
  return valor;
}

// Reads the fields that carry a group from the document, each group extracted once.
template <std::size_t N>
void lerCampos(const Campo (&campos)[N], std::string_view texto, Linha& linha) {
  // The cache lasts for one call, since the same group holds other values in the next coupon or
  // item.
  std::map<std::string, std::string, std::less<>> grupos;
  for (const Campo& c : campos) {
    if (*c.grupo == '\0') continue;
    auto it = grupos.find(c.grupo);
    // An absent group is kept as empty text too, so it is not searched for again at its next tag.
    if (it == grupos.end()) it = grupos.emplace(c.grupo, ExtrairGrupo(c.grupo, texto)).first;
    linha[c.nome] = tratar(LerTagCFe(c.tag, it->second, {}), c.trato);
  }
}

// Writes one row with a value for each column of the table. A column missing from linha becomes
// empty text, and a name the table does not have is dropped without an error, so a misspelt column
// name shows only as a blank on paper.
void anexar(report::MemoryTable& tabela, const Linha& linha) {
  std::vector<db::Value> valores;
  valores.reserve(tabela.fields().size());
  // The table's list sets the order, because the values go in by position while a Linha is sorted
  // by name.
  for (const std::string& campo : tabela.fields()) {
    const auto it = linha.find(campo);
    valores.emplace_back(it == linha.end() ? std::string() : it->second);
  }
  tabela.append(std::move(valores));
}

// Reads a column of the table's current row; when find gives no value the result is empty text.
std::string texto(const report::MemoryTable& tabela, std::string_view campo) {
  const db::Value* v = tabela.find(campo);
  return v ? db::toText(*v) : std::string();
}

// The XML of each element of that local name inside its parent, in document order.
std::vector<std::string> nos(std::string_view xml, std::string_view pai, std::string_view nome) {
  std::vector<std::string> lista;
  const std::string caminho = "//" + std::string(pai) + "//*[local-name()=\"" + std::string(nome) + "\"]";
  try {
    GetVelqUtils().XPathList(xml, caminho, fiscal::kNodeXml, {}, lista);
  } catch (const std::exception&) {
    lista.clear();  // a group the document lacks prints nothing
  }
  return lista;
}

// A 44-digit key splits into two halves of 22. A key of 22 characters or fewer has an empty second
// half, and the size test keeps substr from throwing when the start lies beyond the end.
std::string metade(std::string_view chave, int parte) {
  if (parte == 1) return std::string(chave.substr(0, 22));
  return chave.size() > 22 ? std::string(chave.substr(22, 22)) : std::string();
}

// Fills the cancellation columns of a Dados row. They have no group in kDados, so lerCampos does
// not overwrite them with values of the sale.
void preencherCancelamento(std::string_view canc, Linha& linha) {
  auto& u = GetVelqUtils();
  linha["DataCancelamento"] = u.TagValue("dEmi", canc);
  linha["HoraCancelamento"] = u.TagValue("hEmi", canc);
  linha["ChaveCancelamento"] = GetChCancCFe(canc, false);
  // The consumer's document, from the consumer's group: the first CNPJ of a
  // cancellation is the software house's, which no QR code should carry.
  const std::string dest = ExtrairGrupo("dest", canc);
  linha["CPFCancelamento"] = LerTagCFe("CPF", dest, {});
  linha["CNPJCancelamento"] = LerTagCFe("CNPJ", dest, {});
  linha["NumSatCancelamento"] = u.TagValue("nserieSAT", canc);
  const std::string chave = GetIdCFe(canc, false);
  linha["ChaveEnvioCancelamento"] = chave;
  linha["ChaveEnvioCancelamento5mm1"] = metade(chave, 1);
  linha["ChaveEnvioCancelamento5mm2"] = metade(chave, 2);
  linha["nCFeCanc"] = tratar(u.TagValue("nCFe", canc), Trato::Zeros6);
  // The CNPJ wins over the CPF. This is a reference into the map, and it stays valid when the next
  // statement adds a column, because std::map does not move its elements.
  const std::string& doc = linha["CNPJCancelamento"].empty() ? linha["CPFCancelamento"] : linha["CNPJCancelamento"];
  linha["AssinaturaQRCodeCancelamento"] =
      chave + "|" + u.TagValue("vCFe", canc) + "|" + doc + "|" + u.TagValue("assinaturaQRCODE", canc);
}

}  // namespace

// Expects the raw value of the XML and must be applied only once: given "1.234,56" it would take
// the first point for the decimal mark and return "1,234,56".
std::string FormatarValorCFe(std::string_view valor) {
  std::string t = substituir(std::string(valor), ".", ",");
  const auto virgula = t.find(',');
  // A text without decimals gets no thousands points either, so "1234" stays "1234" and a code
  // passes unchanged.
  if (virgula == std::string::npos) return t;
  std::string inteira = t.substr(0, virgula);
  std::string out;
  // Walking from the right, the comma being the 1st character: a point before
  // the 5th, 8th, 11th ...
  int posicao = 1;
  for (auto it = inteira.rbegin(); it != inteira.rend(); ++it) {
    ++posicao;
    // In "1234567,89" the counter reaches 5 at the digit 4 and 8 at the digit 1; a point goes in
    // just before each of them is put in front, which gives "1.234.567,89".
    if (posicao >= 5 && (posicao - 5) % 3 == 0) out.insert(out.begin(), '.');
    out.insert(out.begin(), *it);
  }
  return out + t.substr(virgula);
}

std::string TruncarDecimais(std::string_view valor, int digitos) {
  std::string t(valor);
  // Without this an empty value would come out as ",00".
  if (t.empty()) return t;
  auto virgula = t.find(',');
  if (virgula == std::string::npos || virgula == 0) {
    // A whole number: its decimals are zeros.
    if (virgula == std::string::npos) virgula = t.size(), t += ',';
  }
  // The zeros go in first so that the cut has digits to take: "1.234,5" with two digits becomes
  // "1.234,500" and is cut to "1.234,50".
  t.append(static_cast<std::size_t>(digitos), '0');
  return t.substr(0, virgula + 1 + static_cast<std::size_t>(digitos));
}

// The delimiter becomes a character reference while the text is still XML, and the decoding
// afterwards makes it a real carriage return. The result is meant for LerTagCFe and not for
// another XML parse, since a decoded "&amp;" is a bare "&".
std::string ExtrairGrupo(std::string_view nome, std::string_view texto, bool quebras, std::string_view delimitador) {
  std::string grupo = GetNoXPathPorIndice(0, texto, nome);
  if (grupo.empty()) return grupo;
  if (quebras) grupo = substituir(std::move(grupo), delimitador, "&#xD;");
  return GetVelqUtils().DecodeXmlEntities(grupo);
}

// The links go by the nCFe text, so detail rows must repeat the number as Dados holds it, padded
// to six digits.
TqelCFeSatPrintDados::TqelCFeSatPrintDados()
    : Dados(nomes(kDados)),
      DadosItens(nomes(kItens, {"nCFe", "Item"})),
      DadosPagamentos({"nCFe", "NumeroPagamento", "PagamentoCodMP", "PagamentoValorMP", "PagamentoCredenciadora"}),
      ItensObsFisco({"nCFe", "Item", "NumeroObservacaoFiscoDoItem", "ItemObsFiscoTexto"}),
      InfAdicObsFisco({"nCFe", "NumeroObservacaoFiscoDaInfAdic", "InfAdicObsFiscoTexto", "InfAdicObsFiscoCampo"}),
      InfNaoFiscal({"nCFe", "InformacoesNaoFiscais"}) {
  DadosItens.setMaster(&Dados, "nCFe", "nCFe");
  DadosPagamentos.setMaster(&Dados, "nCFe", "nCFe");
  // Item numbers repeat from one coupon to the next, so a note needs both fields to find its item.
  ItensObsFisco.setMaster(&DadosItens, "nCFe;Item", "nCFe;Item");
  InfAdicObsFisco.setMaster(&Dados, "nCFe", "nCFe");
  InfNaoFiscal.setMaster(&Dados, "nCFe", "nCFe");
}

// Exactly 500 characters still pass. The text outlives Limpar and is printed by each later load
// until it is replaced.
void TqelCFeSatPrintDados::SetInformacoesNaoFiscais(std::string_view texto) {
  // Counts characters and not bytes, so an accented letter, two bytes in UTF-8, counts once.
  if (utf8Length(texto) > kLimiteInfNaoFiscais) {
    throw EqelCFeSatPrintExcedeTamanhoInfNaoFiscaisCFeException(
        "Dados de informações não fiscais excede 500 caracteres.");
  }
  informacoesNaoFiscais_ = texto;
}

// Leaves Xml, XmlCanc, the options and the non-fiscal text alone, so CarregarDados can call it
// first without losing its own input.
void TqelCFeSatPrintDados::Limpar() {
  for (report::MemoryTable* t : {&Dados, &DadosItens, &DadosPagamentos, &ItensObsFisco, &InfAdicObsFisco, &InfNaoFiscal})
    t->clear();
}

// Starts from empty tables, so a second call does not double the rows. For each coupon the Dados
// row is completed and appended before its detail rows, which take their nCFe from it.
void TqelCFeSatPrintDados::CarregarDados() {
  Limpar();
  std::string xml = Xml;
  // Coupons standing side by side have no single root element, so they are wrapped in one. The
  // declaration must go, since XML allows it only at the very start of a document.
  if (xml.find("<?xml") != std::string::npos) {
    const auto fim = xml.find('>');
    // Drops all text up to the first '>', so the declaration has to be the first markup in Xml.
    xml = "<root>" + xml.substr(fim + 1) + "</root>";
  }
  const int n = ContarInfCFe(xml);
  // Coupons that come without the CFe wrapper are taken by their infCFe element.
  const std::string elemento = xml.find("<CFe") != std::string::npos ? "CFe" : "infCFe";
  const std::string quantidade = std::to_string(nos(xml, "infCFe", "det").size());
  auto& u = GetVelqUtils();
  for (int i = 0; i < n; ++i) {
    // Done before any field is read, so the free texts of the whole coupon get their line breaks
    // when the entities are decoded.
    const std::string t = substituir(GetNoXPathPorIndice(i, xml, elemento), LineDelimiter, "&#xD;");
    Linha d;
    if (!XmlCanc.empty()) preencherCancelamento(XmlCanc, d);
    lerCampos(kDados, t, d);
    const std::string chave = GetIdCFe(t, false);
    d["CodBarra"] = chave;
    d["Chave"] = chave;
    d["Chave5mm1"] = metade(chave, 1);
    d["Chave5mm2"] = metade(chave, 2);
    // Needs the two columns lerCampos has just read; the comma stays even when the number is
    // empty.
    d["EmitEnd"] = d["EmitLogradouro"] + ", " + d["EmitNumero"];
    const std::string dest = ExtrairGrupo("dest", t);
    d["DocDestinatario"] = LerTagCFe("CNPJ", dest, {});
    // The CPF is read only when there is no CNPJ. With neither, the column is empty and the QR
    // text keeps an empty place between two bars.
    if (d["DocDestinatario"].empty()) d["DocDestinatario"] = LerTagCFe("CPF", dest, {});
    d["QuantidadeItensNota"] = quantidade;
    d["ExibirDetalhamento"] = ExibirDetalhamento ? "T" : "F";
    // Each row carries its own QR text, so every coupon of a batch prints its own.
    std::string total = substituir(d["TOTALvCFe"], ".", "");
    // The printed total goes back to a plain number: "1.234,56" loses its point and then its comma
    // becomes one, giving "1234.56". The thousands points must go first, or they could not be told
    // from the decimal one.
    d["URLQRCode"] = d["Chave"] + "|" + d["DataEmissao"] + d["HoraEmissao"] + "|" + substituir(total, ",", ".") +
                     "|" + d["DocDestinatario"] + "|" + d["assinaturaQRCODE"];
    anexar(Dados, d);
    const std::string& nCFe = d["nCFe"];

    // Runs on through the whole coupon and does not start again at each item.
    int nota = 0;
    for (const std::string& det : nos(t, "infCFe", "det")) {
      Linha item{{"nCFe", nCFe}, {"Item", u.DetItemNumber(det)}};
      lerCampos(kItens, det, item);
      // kItens gives this column no group, so it is filled here, with the delimiter turned into
      // line breaks.
      item["ItemDescricao"] = LerTagCFe("xProd", ExtrairGrupo("prod", det, true, LineDelimiter), {});
      anexar(DadosItens, item);
      for (const std::string& obs : nos(det, "prod", "obsFiscoDet")) {
        anexar(ItensObsFisco, {{"nCFe", nCFe}, {"Item", item["Item"]},
                               {"NumeroObservacaoFiscoDoItem", std::to_string(++nota)},
                               {"ItemObsFiscoTexto", u.DecodeXmlEntities(LerTagCFe("xTextoDet", obs, {}))}});
      }
    }
    int numero = 0;
    for (const std::string& mp : nos(t, "pgto", "MP")) {
      // The element is decoded as a whole before its tags are read, as ExtrairGrupo does for the
      // other groups.
      const std::string g = u.DecodeXmlEntities(mp);
      anexar(DadosPagamentos, {{"nCFe", nCFe}, {"NumeroPagamento", std::to_string(++numero)},
                               {"PagamentoCodMP", LerTagCFe("cMP", g, {})},
                               {"PagamentoValorMP", FormatarValorCFe(LerTagCFe("vMP", g, {}))},
                               {"PagamentoCredenciadora", LerTagCFe("cAdmC", g, {})}});
    }
    numero = 0;
    for (const std::string& obs : nos(t, "infAdic", "obsFisco")) {
      std::string campo;
      // xCampo is an attribute and not a tag, so it is read by XPath; campo stays empty when
      // nothing is put in it.
      u.XPathValue(obs, "//*[local-name()=\"obsFisco\"]/@xCampo", fiscal::kNodeText, {}, campo);
      anexar(InfAdicObsFisco, {{"nCFe", nCFe}, {"NumeroObservacaoFiscoDaInfAdic", std::to_string(++numero)},
                               {"InfAdicObsFiscoTexto", u.DecodeXmlEntities(LerTagCFe("xTexto", obs, {}))},
                               {"InfAdicObsFiscoCampo", u.DecodeXmlEntities(campo)}});
    }
    // One row for each coupon, even when the text is empty.
    anexar(InfNaoFiscal, {{"nCFe", nCFe}, {"InformacoesNaoFiscais", informacoesNaoFiscais_}});
  }
  // MontarQRCode reads the current row, so after a load it answers for the first coupon.
  Dados.first();
}

// The text was composed during the load; moving Dados to another row gives that coupon's text.
std::string TqelCFeSatPrintDados::MontarQRCode() const { return texto(Dados, "URLQRCode"); }

// Empty when the load had no XmlCanc, which is how the caller tells a plain sale from a cancelled
// one.
std::string TqelCFeSatPrintDados::GetAssinaturaQRCodeCancelamento() const {
  return texto(Dados, "AssinaturaQRCodeCancelamento");
}

}  // namespace lumenar::sat
