// The DANFE record sets: their fields in the layouts' order, their links, and
// the text operations every filler shares.
#include <algorithm>
#include <initializer_list>

#include "nfe_model/exceptions.h"
#include "nfe_services/danfe/danfe_dados.h"
#include "platform/base/ascii.h"
#include "platform/base/codepage.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

namespace {

using Campos = std::initializer_list<const char*>;

// The fields are created in this order. nNF is the key ligar links the detail sets by, so it has
// to stay here and in the list of each set linked to Dados.
constexpr Campos kDados = {
    "CodBarra", "CodBarraDadosNFe", "NatOper", "Serie", "DtEmissao", "DtSaida", "nNF", "nTpNF", "tpEmis", "EmitNome",
    "EmitCNPJ", "EmitIE", "EmitIEST", "EmitLogradouro", "EmitEnd", "EmitNumero", "EmitBairro", "EmitMun", "EmitUF",
    "EmitCep", "EmitIM", "EmitFone", "EmitPais", "EmitFantasia", "EmitCRT", "LogotipoEmitente", "DestNome",
    "DestCNPJ", "DestIE", "DestIndIE", "DestLogradouro", "DestEnd", "DestNumero", "DestBairro", "DestMun", "DestUF",
    "DestCep", "DestFoneFax", "DestPais", "DestEmail", "BaseCalcIcms", "ValorIcms", "BaseCalcIcmsSubs",
    "ValorIcmsSubs", "ValorIcmsDeson", "ValorFCP", "ValorFCPST", "ValorFCPSTRet", "ValorTotProd", "ValorFrete",
    "ValorSeguro", "Desconto", "OutrasDesp", "ValorIPI", "ValorIPIDevol", "ValorII", "ValorTotNota",
    "BaseCalcISSQN", "ValorTotServ", "ValorTotISSQN", "ValorTotCOFINS", "ValorTotPIS", "ValorTotTrib", "vISSRet",
    "TraModFrete", "TraCNPJ", "TraNome", "TraIE", "TraEnd", "TraMun", "TraUF", "TraDescMod", "VeiCodigoANTT",
    "VeiPlaca", "VeiUF", "VolQuantidade", "VolEspecie", "VolMarca", "VolNumeracao", "VolPesoBruto",
    "VolPesoLiquido", "ContinuaObsContribuinte", "ObsContribuinte", "nProt", "dhRecbto", "nProtEpec",
    "FraseHomologacao", "FraseContingencia", "DestComplemento", "EmitComplemento", "IdentCampo", "ContCampo",
    "EntCNPJ", "EntEnd", "EntNumero", "EntComplemento", "EntBairro", "EntMun", "EntUF", "JustContingencia",
    "dhContingencia", "hSaida", "indPag", "imprimirDuplicata", "vICMSUFDest", "vFCPUFDest", "vICMSUFRemet",
    "TarjaCancelada", "vRetPIS", "vRetCOFINS", "vRetCSLL", "vBCIRRF", "vIRRF", "vBCRetPrev", "vRetPrev", "vTroco",
    "imprimirLocalRetiradaEntrega"};

// Item fields; those marked with a leading '6' exist only in manual 6.0.
constexpr Campos kItens = {
    "nNF", "Item", "ItemCodigo", "ItemEAN", "ItemNCM", "ItemCEST", "ItemDescricao", "ItemCST", "ItemORIG",
    "ItemCFOP", "ItemUnidade", "ItemQuantidade", "ItemVUnit", "ItemUnidadeTributada", "ItemQuantidadeTributada",
    "ItemVUnitTributado", "ItemVTotal", "ItemEANTributada", "ItemBCalcIcms", "ItemVIcms", "ItemVIPI", "ItemPDevol",
    "ItemVIPIDevol", "ItemAliqIcms", "ItemAliqIPI", "ItemObs", "ItemNLote", "ItemQLote", "ItemDFab", "ItemDVal",
    "ItemVPMC", "6ItemCProdANVISA", "ItemClEnq", "ItemCNPJProd", "ItemCSelo", "ItemQCelo", "ItemCEnq", "ItemVPIS",
    "ItemBCalcPIS", "ItemAliqPIS", "ItemCSTPIS", "ItemQBCProdPIS", "ItemVAliqProdPIS", "ItemVCOFINS",
    "ItemBCalcCOFINS", "ItemAliqCOFINS", "ItemCSTCOFINS", "ItemQBCProdCOFINS", "ItemVAliqProdCOFINS",
    "ItemBCalcIcmsST", "ItemAliqIcmsST", "ItemVIcmsST", "ItemVDesc", "ItemVSeg", "ItemVFrete", "ItemVOutro",
    "ItemVTotTrib", "ItemNFCI", "ItemPedido", "ItemIIVBC", "ItemIIvIOF", "ItemIIvDespAdu", "ItemIIvII",
    "ItemEX_TIPI", "ItemNumeroPed", "ItemPercMargemValorAdiICMSST", "ItemVIcmsDesonerado",
    "ItemMotivoDesoneracaoICMS", "6ItemBcalcFCP", "6ItemAliqFCP", "6ItemVFCP", "6ItemPRedBcEfet", "6ItemVBcEfet",
    "6ItemPImcsEfet", "6ItemVIcmsEfet", "6ItemBcalcFCPST", "6ItemAliqFCPST", "6ItemVFCPST", "6ItemBcalcFCPSTRet",
    "6ItemAliqFCPSTRet", "6ItemVFCPSTRet", "6ItemAliqSuport", "6ItemXMotivoIsencao"};

constexpr Campos kVol = {"nNF", "VolQuantidade", "VolEspecie", "VolMarca", "VolNumeracao", "VolPesoBruto",
                         "VolPesoLiquido"};
// Handle_Duplicata has no tag in the XML; PreencherDuplicatas makes it from the place of the
// duplicate in the text.
constexpr Campos kCobranca = {"nNF", "NumDuplicata", "DtVencimento", "ValorDuplicata", "Handle_Duplicata"};
// nNF last: the billing row names its NF-e, so a batch prints each one's own.
constexpr Campos kFatura = {"NumeroFatura", "valorOriginalFatura", "ValorDesconto", "ValorLiquido", "nNF"};
// Item is the key to the item row, here and in the other sets linked to DadosItens.
constexpr Campos kMed = {"Item", "nLote", "qLote", "dFab", "dVal", "vPMC"};
constexpr Campos kRastro = {"Item", "nLote", "qLote", "dFab", "dVal", "cAgreg"};
// Except for Item, the names are the XML tags themselves: PreencherVeiculoItem walks the fields
// from index 1 and reads the tag of the same name. Item must stay first, and a renamed field would
// no longer find its value.
constexpr Campos kVeic = {"Item", "tpOp", "chassi", "cCor", "xCor", "pot", "pesoL", "pesoB",
                          "nSerie", "tpComb", "nMotor", "CMT", "dist", "RENAVAM", "anoMod", "anoFab",
                          "tpPint", "tpVeic", "espVeic", "VIN", "condVeic", "cMod", "cilin"};
constexpr Campos kRefNFe = {"nNF", "ChaveNFeRef"};
constexpr Campos kRefNF1A = {"nNF", "UFNF1ARef", "AnoMesNF1ARef", "ModeloNF1ARef", "SerieNF1ARef", "NumeroNF1ARef",
                             "CNPJNF1ARef"};
constexpr Campos kRefProdutor = {"nNF", "UFNFProdutorRef", "AnoMesNFProdutorRef", "ModeloNFProdutorRef",
                                 "SerieNFProdutorRef", "NumeroNFProdutorRef", "IENFProdutorRef",
                                 "CNPJNFProdutorRef"};
constexpr Campos kRefCupom = {"nNF", "NumeroECFCupomFiscalRef", "NumeroCOOCupomFiscalRef", "ModeloCupomFiscalRef"};
constexpr Campos kRefCTe = {"nNF", "ChaveCTeRef"};
constexpr Campos kPagamento = {"nNF", "indPag", "tPag", "vPag", "tpIntegra", "CNPJ", "tBand", "cAut"};
// A row is one addition (adi) of a declaration, so the declaration's own fields repeat over its
// additions.
constexpr Campos kDI = {"Item", "nDI", "dDI", "xLocDesemb", "UFDesemb", "dDesemb", "tpViaTransp", "vAFRMM",
                        "tpIntermedio", "CNPJ", "UFTerceiro", "cExportador", "nAdicao", "nSeqAdic", "cFabricante",
                        "vDescDI", "nDraw"};
// One list serves both the pickup and the delivery set, which PreencherLocal fills with the same
// code.
constexpr Campos kLocal = {"nNF", "CnpjCpf", "xNome", "xLgr", "nro", "xCpl", "xBairro", "cMun",
                           "xMun", "UF", "CEP", "cPais", "xPais", "fone", "email", "IE"};

// The size a field is declared with: long for the two document observation texts, 500 for the
// item's, 255 for the others.
std::size_t tamanho(std::string_view campo) {
  if (campo == "ObsContribuinte" || campo == "ContinuaObsContribuinte") return 8000;
  if (campo == "ItemObs") return 500;
  return 255;
}

// Names the set, creates its fields in the order given and opens it. A name marked '6' is left out
// before manual 6.0 and loses the mark in it: "6ItemVFCP" becomes the field ItemVFCP in 6.0 and
// does not exist in 5.0a. Code that fills such a field therefore has to stand behind manual60().
void definir(RecordSet& ds, std::string nome, Campos campos, bool manual60) {
  ds.SetName(std::move(nome));
  for (std::string_view c : campos) {
    if (c.front() == '6') {
      if (!manual60) continue;
      c.remove_prefix(1);
    }
    // From here on the name has no mark, so the size is looked up by the real field name.
    auto f = std::make_unique<RecordField>();
    f->SetFieldName(std::string(c));
    f->SetSize(tamanho(c));
    ds.AddField(std::move(f));
  }
  ds.Open();
}

}  // namespace

// The links need the sets to exist with their fields, and Lotes() needs one of the two lots sets
// created, so criarCampos has to run first. Both read versao_, which is set before the body
// starts.
TqelNFeDanfeDados::TqelNFeDanfeDados(TVersaoManual versao) : versao_(versao) {
  criarCampos();
  ligar();
}

TqelNFeDanfeDados::~TqelNFeDanfeDados() {
  // Details first: a detail unlinks itself from its master when it goes.
  DadosDeclaracoesImportacao.reset();
  DadosLotesRastreabilidade.reset();
  DadosLotesMedicamento.reset();
  DadosPagamento.reset();
  // The sets held by value are unlinked by hand while their masters still exist. DadosItens is
  // itself a detail of Dados and the master of DadosVeiculosNovos, which goes before it here.
  // DadosFatura is missing from the list because ligar never links it.
  for (RecordSet* d : {&DadosVeiculosNovos, &DadosItens, &vol, &DadosNFeReferenciada, &DadosNF1AReferenciada,
                       &DadosNFProdutorRuralReferenciada, &DadosCupomFiscalReferenciado, &DadosCTeReferenciado,
                       &DadosCobranca, &DadosLocalRetirada, &DadosLocalEntrega})
    d->ClearMasterLink();
}

// The caller owns the object. vm60 leaves the switch and gets the 6.0 class, as does a value none
// of the cases names.
std::unique_ptr<TqelNFeDanfeDados> TqelNFeDanfeDados::Criar(TVersaoManual versao) {
  switch (versao) {
    case TVersaoManual::vm202a: return std::make_unique<TqelNFeDanfeDados202>();
    case TVersaoManual::vm30: return std::make_unique<TqelNFeDanfeDados30>();
    case TVersaoManual::vm40: return std::make_unique<TqelNFeDanfeDados40>();
    case TVersaoManual::vm50: return std::make_unique<TqelNFeDanfeDados50>();
    case TVersaoManual::vm50a: return std::make_unique<TqelNFeDanfeDados50a>();
    case TVersaoManual::vm60: break;
  }
  return std::make_unique<TqelNFeDanfeDados60>();
}

// Creates the fields of the sets common to all versions, then allocates those that depend on the
// version. Exactly one of the two lots sets exists afterwards, which is what Lotes() counts on.
void TqelNFeDanfeDados::criarCampos() {
  const bool v6 = manual60();
  definir(Dados, "Dados", kDados, v6);
  definir(DadosItens, "DadosItens", kItens, v6);
  definir(vol, "vol", kVol, v6);
  definir(DadosNFeReferenciada, "DadosNFeReferenciada", kRefNFe, v6);
  definir(DadosNF1AReferenciada, "DadosNF1AReferenciada", kRefNF1A, v6);
  definir(DadosNFProdutorRuralReferenciada, "DadosNFProdutorRuralReferenciada", kRefProdutor, v6);
  definir(DadosCupomFiscalReferenciado, "DadosCupomFiscalReferenciado", kRefCupom, v6);
  definir(DadosCTeReferenciado, "DadosCTeReferenciado", kRefCTe, v6);
  definir(DadosCobranca, "DadosCobranca", kCobranca, v6);
  definir(DadosFatura, "DadosFatura", kFatura, v6);
  definir(DadosVeiculosNovos, "DadosVeiculosNovos", kVeic, v6);
  definir(DadosLocalRetirada, "DadosLocalRetirada", kLocal, v6);
  definir(DadosLocalEntrega, "DadosLocalEntrega", kLocal, v6);
  if (v6) {
    DadosLotesRastreabilidade = std::make_unique<RecordSet>();
    definir(*DadosLotesRastreabilidade, "DadosLotesRastreabilidade", kRastro, v6);
    DadosPagamento = std::make_unique<RecordSet>();
    definir(*DadosPagamento, "DadosPagamento", kPagamento, v6);
    DadosDeclaracoesImportacao = std::make_unique<RecordSet>();
    definir(*DadosDeclaracoesImportacao, "DadosDeclaracoesImportacao", kDI, v6);
  } else {
    // Before 6.0 the payment and import declaration pointers stay null, so their users must test
    // the pointer or the version first.
    DadosLotesMedicamento = std::make_unique<RecordSet>();
    definir(*DadosLotesMedicamento, "DadosLotesMedicamento", kMed, v6);
  }
}

// In the layouts' order: the JSON hand-off writes the details of a row last
// linked first.
void TqelNFeDanfeDados::ligar() {
  // DadosPagamento is null before 6.0, hence the test in the loop. Changing the order here changes
  // the order in which the details reach the report server.
  for (RecordSet* d : {&vol, &DadosNFeReferenciada, &DadosNF1AReferenciada, &DadosNFProdutorRuralReferenciada,
                       &DadosCupomFiscalReferenciado, &DadosCTeReferenciado, &DadosItens, &DadosCobranca,
                       DadosPagamento.get(), &DadosLocalRetirada, &DadosLocalEntrega})
    if (d) d->SetMasterLink(Dados, "nNF", "nNF");
  // These hang from the item row, not from the document, so they carry the item number instead of
  // nNF.
  for (RecordSet* d : {&Lotes(), &DadosVeiculosNovos, DadosDeclaracoesImportacao.get()})
    if (d) d->SetMasterLink(DadosItens, "Item", "Item");
}

// Valid only once criarCampos has run: without a tracking set the medicine set is dereferenced
// untested.
RecordSet& TqelNFeDanfeDados::Lotes() {
  return DadosLotesRastreabilidade ? *DadosLotesRastreabilidade : *DadosLotesMedicamento;
}

// The pointers belong to this object and stay valid only as long as it lives. vol is not in the
// list, so code that must reach all sets has to handle it separately.
std::vector<RecordSet*> TqelNFeDanfeDados::ListaDataSources() {
  std::vector<RecordSet*> lista = {&Dados,
                                   &DadosItens,
                                   &DadosCobranca,
                                   &DadosFatura,
                                   &Lotes(),
                                   &DadosVeiculosNovos,
                                   &DadosNFeReferenciada,
                                   &DadosNF1AReferenciada,
                                   &DadosNFProdutorRuralReferenciada,
                                   &DadosCupomFiscalReferenciado,
                                   &DadosCTeReferenciado};
  // The version test keeps null pointers out of the list, whose entries LimparDados dereferences
  // without a check.
  if (manual60()) {
    lista.push_back(DadosPagamento.get());
    lista.push_back(DadosDeclaracoesImportacao.get());
  }
  lista.push_back(&DadosLocalRetirada);
  lista.push_back(&DadosLocalEntrega);
  return lista;
}

void TqelNFeDanfeDados::LimparDados() {
  for (RecordSet* d : ListaDataSources()) d->EmptyDataSet();
  // vol is not among the data sources; without this line the volumes of the previous XML would
  // stay and be printed with the next one.
  vol.EmptyDataSet();
}

// Writes into the current row of the set, so the fillers call it between Append and Post.
void TqelNFeDanfeDados::set(RecordSet& ds, std::string_view campo, std::string_view valor) {
  ds.FieldByName(campo).SetAsString(valor);
}

// Reads the number back from the current Dados row. The detail fillers use it as their key, so
// that row must already hold its nNF when they run.
std::string TqelNFeDanfeDados::nNF() const { return Dados.FieldByName("nNF").AsString(); }

// Takes the contents of the tag and wraps them in a plain pair of tags again, so attributes of the
// opening tag are not carried over. The result is never an empty string: an element without
// contents gives "<tag></tag>", which is what PreencherLocal compares with.
std::string TqelNFeDanfeDados::ExtrairGrupo(std::string_view tag, std::string_view texto, bool quebras) const {
  std::string valor = GetValorTag(tag, texto);
  // The delimiter becomes the entity of a carriage return, not the character, so this has to
  // happen before the decoding below turns it into a real break.
  if (quebras && !LineDelimiter.empty()) valor = replaceAll(valor, LineDelimiter, "&#xD;");
  const std::string grupo = "<" + std::string(tag) + ">" + valor + "</" + std::string(tag) + ">";
  fiscal::TqelVelqUtils u;
  return u.DecodeXmlEntities(grupo);
}

// Takes out the marks and keeps the text between them, whatever the case of the letters:
// "<![CDATA[ABC]]>" gives "ABC".
std::string TqelNFeDanfeDados::RemoverCData(std::string_view texto) {
  std::string s(texto);
  for (std::string_view marca : {std::string_view("<![CDATA["), std::string_view("]]>")}) {
    for (;;) {
      // The search runs on a lower-case copy, made anew after each removal. Only ASCII letters
      // change, so a position found in the copy is the same position in s.
      const std::string minusculo = toLowerAscii(s);
      const std::size_t at = minusculo.find(toLowerAscii(marca));
      if (at == std::string::npos) break;
      s.erase(at, marca.size());
    }
  }
  return s;
}

std::string TqelNFeDanfeDados::FormatarValor(std::string_view valor) {
  if (valor.empty()) return "0,00";
  // Without a point there is no grouping either: "1500" stays "1500". Codes can pass through
  // unchanged for the same reason.
  if (valor.find('.') == std::string_view::npos) return std::string(valor);
  std::string s(valor);
  std::replace(s.begin(), s.end(), '.', ',');
  const std::size_t virgula = s.find(',');
  const std::string inteiro = s.substr(0, virgula);
  std::string agrupado;
  // A point goes in wherever the digits left are a multiple of three. "1234567.89" has seven whole
  // digits, so points fall before the second (six left) and the fifth (three left):
  // "1.234.567,89". Decimals are neither rounded nor cut: "10.5000" gives "10,5000".
  for (std::size_t i = 0; i < inteiro.size(); ++i) {
    if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += '.';
    agrupado += inteiro[i];
  }
  return agrupado + s.substr(virgula);
}

// Works in two passes: the text is first split at its own line breaks, then the lines are wrapped
// into the box until it is full. Widths count characters, not bytes, so accented letters take one
// column.
TqelNFeDanfeDados::Quebra TqelNFeDanfeDados::QuebrarLinhas(std::string_view texto, int colunas, int linhas) {
  std::vector<std::string> resto;
  std::string atual;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '\r' || c == '\n') {
      resto.push_back(atual);
      atual.clear();
      // A CR LF pair is one break; without this skip it would add an empty line. Blank lines the
      // text really has are kept.
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    } else {
      atual += c;
    }
  }
  if (!atual.empty()) resto.push_back(atual);
  Quebra q;
  std::vector<std::string> caixa;
  // At least one column, so that a cut takes something off the line; a negative number would
  // otherwise turn into a huge width.
  const std::size_t largura = static_cast<std::size_t>(std::max(colunas, 1));
  std::size_t i = 0;
  while (i < resto.size()) {
    // Once the box is full, the rest goes to the continuation unwrapped, starting with what is
    // left of a line already partly printed. With linhas at zero the whole text goes there.
    if (static_cast<int>(caixa.size()) >= linhas) {
      for (; i < resto.size(); ++i) q.continuacao += resto[i] + "\r\n";
      break;
    }
    // A reference on purpose: the part that did not fit is written back to resto[i], and i only
    // moves on when the line is used up.
    std::string& linha = resto[i];
    if (utf8Length(linha) > largura) {
      // At the last blank that lets the words before it fit; a word longer
      // than the box is cut where the box ends.
      const std::string cabe = utf8Substr(linha, 0, largura + 1);
      // One character more than the width is examined, so a blank right after the last column
      // counts. With 10 columns, "ABCD EFGH IJKL" is looked at as "ABCD EFGH I"; the last blank
      // gives the row "ABCD EFGH" and leaves "IJKL".
      const std::size_t branco = cabe.find_last_of(' ');
      std::size_t fim = branco;
      while (fim != std::string::npos && fim > 0 && cabe[fim - 1] == ' ') --fim;
      // fim is 0 when only blanks stand before the break; cutting at the width then avoids an
      // empty row.
      if (branco == std::string::npos || fim == 0) {
        caixa.push_back(utf8Substr(linha, 0, largura));
        linha = utf8Substr(linha, largura);
      } else {
        caixa.push_back(cabe.substr(0, fim));
        // cabe is the beginning of linha, so its byte positions hold in linha too. The blanks at
        // the break are dropped, so the next row starts with a word.
        linha.erase(0, linha.find_first_not_of(' ', branco));
      }
    } else {
      caixa.push_back(linha);
      ++i;
    }
  }
  if (!q.continuacao.empty()) q.continuacao = "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES\r\n" + q.continuacao;
  for (const std::string& l : caixa) q.caixa += l + "\r\n";
  return q;
}

}  // namespace lumenar::nfe
