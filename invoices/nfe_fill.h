#pragma once
// The fills of the NF-e generation (invoices/nfe_generation.h), one object
// per run: the generation state lives here and starts from zero each run.
// Each fill sets the data sets' fields from the desk's snapshot; the totals
// are the sums of the item fields as they were written, so the group W
// always adds up to its items.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "invoices/nfe_generation.h"

namespace lumenar::nfe {
class TqelNFeDataSets;
}

namespace lumenar::invoices::nfefill {

// A fill found that the document would be invalid: the run stops.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Sums of the item fields written, one per field of ICMSTot.
struct ItemSums {
  Decimal vBC, vICMS, vICMSDeson, vFCPUFDest, vICMSUFDest, vICMSUFRemet, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd,
      vFrete, vSeg, vDesc, vII, vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vTotTrib;
  // The Simples Nacional credit the buyer may take (vCredICMSSN of the items).
  Decimal vCredICMSSN;
  Decimal vNF() const;
};

// Amounts as the layout writes them: "0.00", a point, no grouping.
std::string money(const Decimal& v);
// Quantities and unit values: two to four decimals.
std::string quantity(const Decimal& v);
std::string weight(const Decimal& v);
std::string trim(std::string_view s);
// Without accents and surrounding blanks.
std::string plain(std::string_view s);
// Characters from..to (counted from 1) of a text, cut to what it has.
std::string chars(std::string_view s, std::size_t from, std::size_t to);
// A plain substring test: `code` is a part of `text`.
bool partOf(std::string_view code, std::string_view text);
bool oneOf(std::string_view v, std::initializer_list<std::string_view> list);
// ASCII upper case.
std::string upper(std::string s);
inline const Decimal kZero{};

class NfeFill {
 public:
  NfeFill(const NfeSource& source, const NfeHandOver& handOver, nfe::TqelNFeDataSets& dataSets, GenerationInstant now);

  void preencheIde();
  void preencheEmitente(std::string_view cnpj);
  void preencheDestinatario();
  void preencheItens();
  // An NF-e to a recipient abroad (idDest 3): the country code of the
  // client, and for an exit the CFOP of group 7 on every item and the place
  // the goods leave the country (group ZA); what is missing stops the run,
  // named, before anything is signed.
  void preencheExportacao();
  void preencheTotais();
  void preencheInfAdic();
  void preenchePagamento();

  std::vector<std::string> notices;
  ItemSums sums;
  int vcontadup = 0;
  std::string vcpaisdest;

 private:
  // Sets a field; an empty text leaves it out.
  void set(std::string_view field, std::string_view value);
  std::string get(std::string_view field) const;
  void item(const SourceRow& line, int number, const Decimal& iiShare);
  void itemIcmsCst(const SourceRow& line, const Decimal& value, int number);
  void itemIcmsCsosn(const SourceRow& line, const Decimal& value, int number);
  // The IPI the item carries (0 when none, or when a return gives it back).
  Decimal itemIpi(const SourceRow& line);
  void ownIcms(const SourceRow& line, bool reduction);
  void st(const SourceRow& line, bool reductionFromProduct);
  void relief(const Decimal& amount);
  void itemPisCofins(const SourceRow& line, int number);
  void itemInterstate(const SourceRow& line, const Decimal& operation);
  void effectiveTaxation(const Decimal& value);
  void retainedAtFixedRate(const Decimal& value);
  std::string timeZone() const;
  bool complementar() const;
  int finNFe() const;
  std::string paymentCode() const;

  const NfeSource& src_;
  const NfeHandOver& hand_;
  nfe::TqelNFeDataSets& ds_;
  GenerationInstant now_;
  std::string tz_;
  Timestamp issued_;  // the instant of the generation on the state's clock
  int references_ = 0;
  Decimal originFcp_;  // the FCP rate of the issuing company's state
};

}  // namespace lumenar::invoices::nfefill
