// The detail rows of an NF-e's DANFE besides its items: volumes, referenced
// documents, duplicates, invoice, payments, pickup and delivery places.
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/danfe/danfe_dados.h"
#include "nfe_services/issuing_texts.h"

namespace lumenar::nfe {

namespace {

// Matches are returned as XML text. A query that throws counts as no match, so the callers treat
// XML that can't be read like a document without these elements.
std::vector<std::string> nosDoDocumento(std::string_view xml, std::string_view caminho) {
  try {
    return utils::XPathList(xml, caminho, {});
  } catch (const std::exception&) {
    return {};
  }
}

// Each "<abre>...</fecha>" pair between from and to: its contents and where
// its closing tag starts.
struct Trecho {
  // Holds both tags too, not only what stands between them.
  std::string texto;
  std::size_t fecha;
};
// Positions refer to the whole texto. A pair counts when it opens before ate and its closing tag
// starts no later than ate; the first one left open ends the search. Pairs are not expected to
// nest, as the nearest closing tag is taken.
std::vector<Trecho> pares(std::string_view texto, std::string_view abre, std::string_view fecha, std::size_t de,
                          std::size_t ate) {
  std::vector<Trecho> r;
  for (std::size_t at = texto.find(abre, de); at != std::string_view::npos && at < ate;) {
    const std::size_t fim = texto.find(fecha, at + abre.size());
    if (fim == std::string_view::npos || fim > ate) break;
    r.push_back({std::string(texto.substr(at, fim + fecha.size() - at)), fim});
    at = texto.find(abre, fim + fecha.size());
  }
  return r;
}

// The span from one tag to `folga` characters past another; empty when either is missing.
std::pair<std::size_t, std::size_t> faixa(std::string_view texto, std::string_view abre, std::string_view fecha,
                                          std::size_t folga) {
  // Both are first occurrences in the text. The result {0, 0} makes pares find nothing, since no
  // position lies below 0, so callers need no test for a missing group.
  const std::size_t ini = texto.find(abre), fim = texto.find(fecha);
  if (ini == std::string_view::npos || fim == std::string_view::npos || fim + folga < ini) return {0, 0};
  return {ini, fim + folga};
}

}  // namespace

// Only the exact "<vol>" opens a volume, so a self-closing one is none.
void TqelNFeDanfeDados::PreencherVolumes() {
  // 9 is the length of "</transp>", so the span ends just past the closing tag. Keeping to it
  // leaves out a <vol> elsewhere in the document.
  const auto [de, ate] = faixa(nfe_, "<transp>", "</transp>", 9);
  for (const Trecho& t : pares(nfe_, "<vol>", "</vol>", de, ate)) {
    vol.Append();
    set(vol, "nNF", nNF());
    set(vol, "VolQuantidade", GetValorTag("qVol", t.texto));
    set(vol, "VolEspecie", GetValorTag("esp", t.texto));
    set(vol, "VolMarca", GetValorTag("marca", t.texto));
    set(vol, "VolNumeracao", GetValorTag("nVol", t.texto));
    // FormatarValor would turn a missing weight into "0,00"; the test keeps it blank on paper.
    const std::string liquido = GetValorTag("pesoL", t.texto), bruto = GetValorTag("pesoB", t.texto);
    set(vol, "VolPesoLiquido", liquido.empty() ? "" : FormatarValor(liquido));
    set(vol, "VolPesoBruto", bruto.empty() ? "" : FormatarValor(bruto));
    vol.Post();
  }
}

// Each NFref adds one row to all five reference sets, whatever its kind, and the fields of the
// kinds it is not stay without a value. A reference to an NF-e thus fills ChaveNFeRef and adds
// four rows that hold little more than nNF.
void TqelNFeDanfeDados::PreencherReferenciadas(std::string_view infNFe) {
  for (const std::string& ref : nosDoDocumento(infNFe, "//*[local-name()=\"NFref\"]")) {
    // The groups are cut out first because they share tags such as mod, serie and nNF; read from
    // ref directly, a value could end up under the wrong kind.
    const std::string nf = GetValorTag("refNF", ref), nfp = GetValorTag("refNFP", ref), ecf = GetValorTag("refECF", ref);
    auto linha = [&](RecordSet& ds, std::initializer_list<std::pair<const char*, std::string>> valores) {
      ds.Append();
      set(ds, "nNF", nNF());
      for (const auto& [campo, valor] : valores) set(ds, campo, valor);
      ds.Post();
    };
    linha(DadosNFeReferenciada, {{"ChaveNFeRef", GetValorTag("refNFe", ref)}});
    linha(DadosNF1AReferenciada, {{"UFNF1ARef", GetValorTag("cUF", nf)}, {"AnoMesNF1ARef", GetValorTag("AAMM", nf)},
                                  {"ModeloNF1ARef", GetValorTag("mod", nf)}, {"SerieNF1ARef", GetValorTag("serie", nf)},
                                  {"NumeroNF1ARef", GetValorTag("nNF", nf)}, {"CNPJNF1ARef", GetValorTag("CNPJ", nf)}});
    // A rural producer may be identified by CPF, which takes the place of a missing CNPJ.
    const std::string cnpj = GetValorTag("CNPJ", nfp);
    linha(DadosNFProdutorRuralReferenciada,
          {{"UFNFProdutorRef", GetValorTag("cUF", nfp)}, {"AnoMesNFProdutorRef", GetValorTag("AAMM", nfp)},
           {"ModeloNFProdutorRef", GetValorTag("mod", nfp)}, {"SerieNFProdutorRef", GetValorTag("serie", nfp)},
           {"NumeroNFProdutorRef", GetValorTag("nNF", nfp)}, {"IENFProdutorRef", GetValorTag("IE", nfp)},
           {"CNPJNFProdutorRef", cnpj.empty() ? GetValorTag("CPF", nfp) : cnpj}});
    linha(DadosCupomFiscalReferenciado, {{"NumeroECFCupomFiscalRef", GetValorTag("nECF", ecf)},
                                         {"NumeroCOOCupomFiscalRef", GetValorTag("nCOO", ecf)},
                                         {"ModeloCupomFiscalRef", GetValorTag("mod", ecf)}});
    linha(DadosCTeReferenciado, {{"ChaveCTeRef", GetValorTag("refCTe", ref)}});
  }
}

void TqelNFeDanfeDados::PreencherDuplicatas() {
  const auto [de, ate] = faixa(nfe_, "<cobr>", "</cobr>", 7);
  for (const Trecho& t : pares(nfe_, "<dup>", "</dup>", de, ate)) {
    // Handle_Duplicata is the 1-based position of the closing tag in nfe_, so it differs between
    // the duplicates of one NF-e and grows in their order.
    DadosCobranca.Append();
    set(DadosCobranca, "Handle_Duplicata", std::to_string(t.fecha + 1));
    set(DadosCobranca, "nNF", nNF());
    set(DadosCobranca, "NumDuplicata", GetValorTag("nDup", t.texto));
    const std::string v = GetValorTag("dVenc", t.texto);
    // substr throws when it starts past the end, so parts missing from a short date come back
    // empty. "2024-03-05" gives "05", "03" and "2024", printed as 05/03/2024.
    auto parte = [&](std::size_t p, std::size_t n) { return p < v.size() ? v.substr(p, n) : std::string(); };
    set(DadosCobranca, "DtVencimento", parte(8, 2) + "/" + parte(5, 2) + "/" + parte(0, 4));
    set(DadosCobranca, "ValorDuplicata", FormatarValor(GetValorTag("vDup", t.texto)));
    DadosCobranca.Post();
  }
}

void TqelNFeDanfeDados::PreencherFatura() {
  const auto [de, ate] = faixa(nfe_, "<cobr>", "</cobr>", 7);
  // The pairs are only counted, for one row per fat; the values below are read from the whole
  // NF-e. vDesc is asked for under cobr because items carry a tag of that name too.
  for (std::size_t i = pares(nfe_, "<fat>", "</fat>", de, ate).size(); i > 0; --i) {
    DadosFatura.Append();
    set(DadosFatura, "NumeroFatura", FormatarValor(GetValorTag("nFat", nfe_)));
    set(DadosFatura, "valorOriginalFatura", FormatarValor(GetValorTag("vOrig", nfe_)));
    set(DadosFatura, "ValorDesconto", FormatarValor(GetValorTagFilha("cobr", "vDesc", nfe_)));
    set(DadosFatura, "ValorLiquido", FormatarValor(GetValorTag("vLiq", nfe_)));
    set(DadosFatura, "nNF", nNF());
    DadosFatura.Post();
  }
}

// DadosPagamento is dereferenced untested, so this may run only in manual 6.0.
void TqelNFeDanfeDados::PreencherPagamentos() {
  RecordSet& p = *DadosPagamento;
  const std::vector<std::string> pags = nosDoDocumento(nfe_, "//*[local-name()=\"detPag\"]");
  // An NF-e without detPag still gets a row with its number, so Dados has a payment detail to link
  // to.
  if (pags.empty()) {
    p.Append();
    set(p, "nNF", nNF());
    p.Post();
  }
  for (const std::string& d : pags) {
    p.Append();
    set(p, "nNF", nNF());
    // Here and in PreencherLocal field and tag share the name, so a new field needs only its name
    // in the list and in the field table.
    for (const char* c : {"indPag", "tPag", "tpIntegra", "CNPJ", "tBand", "cAut"}) set(p, c, GetValorTag(c, d));
    set(p, "vPag", FormatarValor(GetValorTag("vPag", d)));
    p.Post();
  }
}

// Adds exactly one row per call, even when the group is missing; that row then holds just nNF,
// which keeps it linked to its document.
void TqelNFeDanfeDados::PreencherLocal(RecordSet& ds, std::string_view grupo) {
  const std::string g = ExtrairGrupo(grupo, nfe_);
  ds.Append();
  // ExtrairGrupo wraps its result even when nothing was found, so a missing group shows up as this
  // empty pair.
  const std::string vazio = "<" + std::string(grupo) + "></" + std::string(grupo) + ">";
  if (!g.empty() && g != vazio) {
    set(ds, "nNF", nNF());
    // A CNPJ that is missing or only blanks gives way to the CPF.
    const std::string cnpj = GetValorTag("CNPJ", g);
    set(ds, "CnpjCpf", Trim(cnpj).empty() ? GetValorTag("CPF", g) : cnpj);
    for (const char* c : {"xNome", "xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais",
                          "fone", "email", "IE"})
      set(ds, c, GetValorTag(c, g));
  } else {
    set(ds, "nNF", nNF());
  }
  ds.Post();
}

}  // namespace lumenar::nfe
