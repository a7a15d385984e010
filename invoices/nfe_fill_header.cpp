// The NF-e's identification with its referenced documents, the issuer and
// the recipient with the delivery place, and the fills' shared helpers.
#include <algorithm>
#include <cstdio>

#include "core/routines/text_routines.h"
#include "finance/titles/fiscal_hold.h"
#include "invoices/nfe_fill.h"
#include "invoices/recipient_kind.h"
#include "invoices/state_clock.h"
#include "nfe_model/datasets/nfe_datasets.h"

namespace lumenar::invoices::nfefill {

// Own ICMS, PIS and COFINS are left out because they are already inside the price, while ST, its
// FCP, IPI and import tax come on top. Products of 100.00 less 10.00 of discount plus 5.00 of
// freight and 4.50 of IPI give 99.50.
Decimal ItemSums::vNF() const {
  return vProd - vDesc + vST + vFCPST + vFrete + vSeg + vOutro + vII + vIPI + vIPIDevol;
}

// Two decimals for amounts and percentages alike. A zero comes out as text, not as an empty
// string, so set() writes it.
std::string money(const Decimal& v) { return v.rescaled(2).toString(); }

// Rounds to four decimals and then drops trailing zeros down to two places: 1.5 becomes "1.5000"
// and ends as "1.50", 2 ends as "2.00", and 1.2345 stays whole.
std::string quantity(const Decimal& v) {
  std::string s = v.rescaled(4).toString();
  while (s.size() > 3 && s.back() == '0' && s[s.size() - 3] != '.') s.pop_back();
  return s;
}

// Weights go out with three decimals: 12.5 becomes "12.500".
std::string weight(const Decimal& v) { return v.rescaled(3).toString(); }

// Strips blanks, carriage returns and line feeds from both ends. Tabs are not in the set and stay.
std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return std::string(s);
}

// The form for free text in the document. Trimming comes before the collapse, so no single blank
// is left at either end.
std::string plain(std::string_view s) {
  std::string out = trim(core::RemoveAccents(s));
  // Blanks inside collapse to one: the layout refuses runs of them.
  out.erase(std::unique(out.begin(), out.end(), [](char a, char b) { return a == ' ' && b == ' '; }), out.end());
  return out;
}

// Positions count from 1 and both ends are included: chars("060", 2, 3) is "60". A text shorter
// than the range gives what it has, and one that ends before it gives an empty string. The first
// position must be at least 1, since 0 would wrap around in the unsigned subtraction.
std::string chars(std::string_view s, std::size_t from, std::size_t to) {
  if (from > s.size()) return {};
  return std::string(s.substr(from - 1, std::min(to, s.size()) - from + 1));
}

// The text sought comes first and the text searched second. An empty code is found in any text, so
// callers check for emptiness or length themselves.
bool partOf(std::string_view code, std::string_view text) { return text.find(code) != std::string_view::npos; }

// Whole-value comparison, unlike partOf: "0" does not match "00".
bool oneOf(std::string_view v, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Changes ASCII letters only; the bytes of accented letters pass through unchanged.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

namespace {

// Pads to two digits: 7 gives "07". The remainder by 100 keeps the result at two characters
// whatever the input.
std::string two(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02u", v % 100);
  return b;
}

// Joins date, time and offset with seconds as the finest unit: 9 h 5 min 3 s becomes "T09:05:03"
// followed by the zone.
std::string dateTime(const Date& d, const Time& t, const std::string& tz) {
  return toIso(d) + "T" + two(static_cast<unsigned>(t.hour)) + ":" + two(static_cast<unsigned>(t.minute)) + ":" +
         two(static_cast<unsigned>(t.second)) + tz;
}

// A postal code or phone the layout's pattern accepts, else nothing.
std::string cep(std::string_view s) {
  std::string d = core::DigitsOnly(s);
  // Returning nothing makes set() leave the field out, so a malformed postal code is omitted and
  // does not stop the invoice.
  return d.size() == 8 ? d : std::string();
}
std::string fone(std::string_view s) {
  std::string d = core::DigitsOnly(s);
  return d.size() >= 6 && d.size() <= 14 ? d : std::string();
}

// A whole number written without leading zeros; nothing when it is none.
std::optional<std::string> wholeNumber(std::string_view s) {
  const std::string t = trim(s);
  // The limit of nine digits keeps the conversion below far from overflow, and the digit test
  // keeps it from throwing. "007" becomes "7", "000" becomes "0", and "1A" or a blank gives
  // nothing.
  if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::to_string(std::stoll(t));
}

}  // namespace

// The fills pass state through this object and the data sets. preencheIde sets the zone and the
// destination, preencheDestinatario the consumer flags and the country, and preencheItens the sums
// that the closing fills read. Running them in another order makes get() and sums return what is
// not yet there.
NfeFill::NfeFill(const NfeSource& source, const NfeHandOver& handOver, nfe::TqelNFeDataSets& dataSets,
                 GenerationInstant now)
    : src_(source), hand_(handOver), ds_(dataSets), now_(now) {}

// An empty value leaves the field as it was. That is how optional fields stay out of the document,
// and also why set() cannot clear a field written before.
void NfeFill::set(std::string_view field, std::string_view value) {
  if (value.empty()) return;
  ds_.Campo(field).SetAsString(value);
}

// Reads back what an earlier fill wrote, so a decision such as idDest is taken once and reused by
// the later fills.
std::string NfeFill::get(std::string_view field) const { return ds_.Campo(field).AsString(); }

// Meaningful once preencheIde has run, since tz_ is assigned there.
std::string NfeFill::timeZone() const { return tz_; }

bool NfeFill::complementar() const { return src_.topera == 1 || src_.topera1 == 1; }

// Maps operation codes 0 to 3 onto purposes 1 to 4, looking at both topera and topera1. When the
// two differ the lower one wins: 3 and 2 give 3. With neither in range the result is 0 and
// preencheIde writes no purpose.
int NfeFill::finNFe() const {
  for (int i = 0; i < 4; ++i)
    if (src_.topera == i || src_.topera1 == i) return i + 1;
  return 0;
}

void NfeFill::preencheIde() {
  const SourceRow& e = src_.empresa;
  const SourceRow& n = src_.nota;
  vcontadup = 0;
  tz_ = stateUtcOffset(trim(e.text("ESTADO")), trim(e.text("FONECONTADOR")));
  // Without an offset no issue time can be stated, so the run stops before any field is set.
  if (tz_.empty()) throw Refused(kNoTimeZone);
  // The instant is turned into the issuer's local time once. The issue date, the exit time and the
  // numeric code below derive from this one value and so cannot disagree.
  issued_ = wallClock(now_, tz_);
  const std::optional<std::string> serie = wholeNumber(e.text("SERIE"));
  if (!serie) throw Refused(kBadSeries);
  const std::string versao = chars(e.text("VERSAOLNFE"), 1, 4);
  set("versao_A02", versao.empty() ? "4.00" : versao);
  set("cUF_B02", chars(e.text("ORGAO"), 1, 2));
  // The 44-digit access key carries its numeric code in the eight digits from offset 35, just
  // before the check digit. Reusing them keeps the key of an already issued number the same.
  // Otherwise day, hour, minute and second form the code: day 7 at 09:05:03 gives "07090503".
  if (hand_.issuedKey.size() == 44)
    set("cNF_B03", hand_.issuedKey.substr(35, 8));
  else
    set("cNF_B03", two(static_cast<unsigned>(issued_.date.day())) + two(static_cast<unsigned>(issued_.time.hour)) +
                       two(static_cast<unsigned>(issued_.time.minute)) + two(static_cast<unsigned>(issued_.time.second)));
  set("natOp_B04", plain(src_.naturezaOp));
  set("mod_B06", "55");
  set("serie_B07", *serie);
  set("nNF_B08", trim(src_.nnota));
  set("dhEmi_B09", dateTime(issued_.date, issued_.time, tz_));
  // Goods leave with their document, never before it: an exit typed earlier
  // than the issue (the draft's own time, or a day without an hour) leaves
  // at the issue.
  if (const std::optional<Date> saida = n.date("SAIDA")) {
    // A missing hour counts as midnight. The fraction is dropped because the written time stops at
    // seconds.
    Timestamp exit{*saida, n.time("HORA").value_or(Time{})};
    exit.time.fraction = 0;
    if (exit < issued_) exit = issued_;
    set("dhSaiEnt_B10", dateTime(exit.date, exit.time, tz_));
  }
  const std::string saientr = n.text("SAIENTR");
  set("tpNF_B11", saientr == "S" || saientr == "D" ? "1" : "0");
  const SourceRow& c = src_.cliente;
  // "EX" is tested first. A delivery address in the issuer's state makes the operation internal
  // even when the client is registered elsewhere: client SP, delivery RJ and issuer RJ give "1".
  // The export, vehicle and interstate share rules read this result later.
  const std::string uf = c.text("ESTADO"), ufEmpresa = e.text("ESTADO");
  set("idDest_B11a", uf == "EX" ? "3" : (uf == ufEmpresa || c.text("ESTADOENT") == ufEmpresa) ? "1" : "2");
  set("cMunFG_B12", e.text("ORGAO"));

  // Referenced documents: the SAT coupon, the typed keys, the ECF coupon.
  const std::string oppag11 = src_.condicao.text("OPPAG11");
  const std::string cfop = core::DigitsOnly(trim(n.text("CFOP")));
  const bool couponCfop = finance::couponCfop(cfop);
  // With no receivables this blank row takes their place, so the reads below have a row to ask. It
  // must live as long as the reference bound to it.
  const SourceRow none;
  const SourceRow& receivable = src_.receivables.empty() ? none : src_.receivables.front();
  // Opens, fills and saves one NREF part per document and counts it. The count lets a return
  // without any reference be refused further down.
  const auto reference = [&](const std::vector<std::pair<const char*, std::string>>& fields) {
    ds_.IncluirParte("NREF");
    for (const auto& [field, value] : fields) set(field, value);
    ds_.SalvarParte("NREF");
    ++references_;
  };
  // The NF-e of a couponed sale stands for the coupon and names it, whatever
  // the condition asks of typed keys: the state finds the coupon by its key.
  if (couponCfop && !trim(receivable.text("CHAVESAT")).empty())
    reference({{"refNFe_BA02", trim(receivable.text("CHAVESAT"))}});
  if (oppag11 == "S") {
    const std::string first = trim(hand_.referencedKeys[0]);
    // The first typed key decides for the whole list: blank or "SEM REF" there leaves a notice and
    // uses none of them. For a return, the check below can still stop the run.
    if (first.empty() || first == "SEM REF") {
      notices.push_back(kNoTypedReference);
    } else {
      for (const std::string& typed : hand_.referencedKeys) {
        const std::string key = trim(typed);
        // Gaps among the later keys are passed over, so each saved part has a key in it.
        if (key.empty() || key == "SEM REF") continue;
        reference({{"refNFe_BA02", key}});
      }
    }
  }
  // The coupon number is padded to five digits: 123 is written as "00123".
  if (couponCfop && receivable.integer("CUPOM") > 0)
    reference({{"mod_BA21", "2D"},
               {"nECF_BA22", "001"},
               {"nCOO_BA23", core::PadLeftZeros(5, std::to_string(receivable.integer("CUPOM")))}});

  set("tpImp_B21", e.integer("NNF2") == 2 ? "2" : "1");
  set("tpEmis_B22", "1");
  set("tpAmb_B24", src_.producao ? "1" : "2");
  if (const int fin = finNFe(); fin > 0) set("finNFe_B25", std::to_string(fin));
  // Tested after the SAT key, the typed keys and the ECF coupon, since any one of them satisfies
  // the rule.
  if (finNFe() == 4 && references_ == 0) throw Refused(kReturnWithoutReference);
  const std::string ree = src_.lines.empty() ? std::string() : src_.lines.front().text("REE");
  set("indPres_B25b", oppag11 == "S" ? "0" : ree == "T" ? "3" : "1");
  set("procEmi_B26", "0");
  set("verProc_B27", trim(e.text("VERSAOENFE")));
}

// The CNPJ is supplied by the caller and the other data come from the company row. The
// municipality is ORGAO, whose first two digits preencheIde writes as the state code, so both
// depend on the same column.
void NfeFill::preencheEmitente(std::string_view cnpj) {
  const SourceRow& e = src_.empresa;
  set("CNPJ_C02", core::DigitsOnly(cnpj));
  set("xNome_C03", plain(e.text("NOME")));
  set("xFant_C04", plain(e.text("EMPFANTASIA")));
  set("xLgr_C06", plain(e.text("LOGRA") + " " + e.text("ENDERECO")));
  set("nro_C07", trim(e.text("NUMERO")));
  set("xBairro_C09", plain(e.text("BAIRRO")));
  set("cMun_C10", e.text("ORGAO"));
  set("xMun_C11", plain(e.text("CIDADE")));
  set("UF_C12", e.text("ESTADO"));
  set("CEP_C13", cep(e.text("CEP")));
  set("cPais_C14", "1058");
  set("xPais_C15", "BRASIL");
  set("fone_C16", fone(e.text("FONE")));
  set("IE_C17", core::DigitsOnly(e.text("IE")));
  set("CRT_C21", chars(e.text("REGIMETRIB"), 1, 1));
}

// Must run before the items and the export check: it leaves indFinal, indIEDest and vcpaisdest,
// which they read.
void NfeFill::preencheDestinatario() {
  const SourceRow& c = src_.cliente;
  // The document is the one kept on the invoice, not the client row's. More than 11 digits makes
  // it a CNPJ, and the delivery place repeats the same choice.
  const std::string doc = core::DigitsOnly(src_.nota.text("CPF"));
  const bool isCnpj = doc.size() > 11;
  const std::string uf = c.text("ESTADO"), ufEnt = c.text("ESTADOENT");
  const bool abroad = uf == "EX";
  const std::string rg = trim(c.text("RG"));
  if (!abroad) {
    set(isCnpj ? "CNPJ_E02" : "CPF_E03", doc);
    vcpaisdest = "1058";
  } else {
    set("idEstrangeiro_E03a", core::DigitsOnly(rg));
    // The client's own country code (the Central Bank's table, as the layout
    // asks), else the one of its country's "Pai" row; one that is no code,
    // or Brazil's, is none (preencheExportacao refuses it).
    const std::string typed = trim(c.text("CODPAIS"));
    // A typed code takes precedence even when it turns out invalid: the country row is consulted
    // only if nothing was typed.
    vcpaisdest = !typed.empty() ? typed : src_.paisObs ? trim(chars(*src_.paisObs, 1, 5)) : std::string();
    // The length and digit tests come before stoi, so it cannot throw on letters or overflow.
    // "0639" passes, while "1058", "12A" and "02496" are cleared.
    const bool code = !vcpaisdest.empty() && vcpaisdest.size() <= 4 &&
                      core::DigitsOnly(vcpaisdest) == vcpaisdest && std::stoi(vcpaisdest) != 1058;
    if (!code) vcpaisdest.clear();
  }
  set("xNome_E04", plain(c.text("NOME")));
  set("xLgr_E06", plain(c.text("LOGRA") + " " + c.text("ENDERECO")));
  set("nro_E07", trim(c.text("NUMERO")));
  set("xBairro_E09", plain(c.text("BAIRRO")));
  const std::string ibge = trim(c.text("IBGECLIEND"));
  // A client abroad has no Brazilian municipality, so the fixed code and name for the exterior are
  // used unless an IBGE code was entered.
  if (abroad && ibge.empty()) {
    set("cMun_E10", "9999999");
    set("xMun_E11", "EXTERIOR");
  } else {
    set("cMun_E10", ibge);
    set("xMun_E11", plain(c.text("CIDADE")));
  }
  set("UF_E12", uf);
  set("CEP_E13", cep(c.text("CEP")));
  set("cPais_E14", vcpaisdest);
  const std::string pais = plain(c.text("PAIS"));
  set("xPais_E15", pais.empty() ? "BRASIL" : pais);
  set("fone_E16", fone(c.text("FONE")));
  // One call decides the taxpayer indicator, the final consumer flag and whether delivery is
  // elsewhere, so the three come from the same inputs.
  const RecipientKind kind = recipientKind(doc, rg, uf, ufEnt, c.text("SOMAIVA"));
  const std::string& indIEDest = kind.indIEDest;
  const bool otherDelivery = kind.otherDelivery;
  set("indIEDest_E16a", indIEDest);
  set("indFinal_B25a", kind.finalConsumer ? "1" : "0");
  // The registration is read from RG, reduced to digits. A text such as "ISENTO" has none, so
  // set() leaves the field out.
  if (isCnpj && (indIEDest == "1" || indIEDest == "2" || otherDelivery)) set("IE_E17", core::DigitsOnly(rg));
  set("email_E19", trim(c.text("EMAIL")));

  const std::string enderecoEnt = trim(c.text("ENDERECOENT"));
  // A delivery address equal to the main one is not a separate place, so the G group is written
  // only when the two texts differ.
  if (!enderecoEnt.empty() && c.text("ENDERECOENT") != c.text("ENDERECO")) {
    set(isCnpj ? "CNPJ_G02" : "CPF_G02a", doc);
    set("xLgr_G03", plain(c.text("LOGRAENT") + " " + c.text("ENDERECOENT")));
    set("nro_G04", trim(c.text("NUMEROENT")));
    set("xBairro_G06", plain(c.text("BAIRROENT")));
    set("cMun_G07", trim(c.text("IBGECLIENT")));
    set("xMun_G08", plain(c.text("CIDADEENT")));
    set("UF_G09", ufEnt);
  }
}

}  // namespace lumenar::invoices::nfefill
