#pragma once
// One sale line of an invoice as the EFD reads it: what it adds to its
// analytical group (C190) and, on a paper invoice, its item record (C170).
// Every tax comes from what the invoice's computation stored on the line, the
// values the invoice itself carried: its ICMS situation (the CSOSN for a
// Simples Nacional company), bases, rates and values, the IPI with its
// situation, and PIS and COFINS each with its own code, base, rate and value.
#include <string>
#include <vector>

#include "reports/fiscal_files/efd_analytical.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::reports::fiscal {

class CodeTables;

struct EfdCompany {
  bool simples = false;  // REGIMETRIB "1": the lines carry a CSOSN
};

class EfdLineReader {
 public:
  // cfop: the invoice's, for lines without their own; nature: COD_NAT or "";
  // entry: an invoice of entry (SAIENTR "E").
  EfdLineReader(const EfdCompany& company, const CodeTables& codes, std::string cfop, std::string nature, bool entry)
      : company_(company), codes_(codes), cfop_(std::move(cfop)), nature_(std::move(nature)), entry_(entry) {}

  // line: itenspedido i.* with the quantity it bills (core::billedQuantity)
  // and the product's NPRO, PUNIDADE and CODIPI.
  EfdAnalytical analytical(db::Query& line) const;
  // The C170 values up to COD_CTA, from the line and what analytical() read
  // of it; owner names the line in a refusal.
  std::vector<std::string> item(db::Query& line, const EfdAnalytical& a, int number, const std::string& owner) const;

 private:
  std::string situation(db::Query& line) const;
  std::string exitIpiSituation(db::Query& line, const std::string& owner) const;
  // The line's own ICMS: a Simples company's CSOSN other than 900 carries a
  // credit, not the invoice's ICMS.
  bool ownIcms(const std::string& cst) const;

  const EfdCompany& company_;
  const CodeTables& codes_;
  std::string cfop_, nature_;
  bool entry_;
};

}  // namespace lumenar::reports::fiscal
