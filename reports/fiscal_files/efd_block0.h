#pragma once
// The block-0 records both EFD files (the accountant's EFD and the Bloco K
// file) write alike: the opening of the company (0000, 0001, 0005) and the
// items with exactly the units they use (0190, 0200).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/fiscal_files/code_tables.h"
#include "reports/fiscal_files/efd_records.h"
#include "reports/fiscal_files/record_file.h"

namespace lumenar::db {
class Query;
}

namespace lumenar::reports::fiscal {

struct EfdOpening {
  const efd::Layout& layout;
  Date from, to;
  char codFin = '0', perfil = 'A', ativ = '1', indMov = '0';
};

// 0000, 0001 and 0005 from the company's row (select * from empresa).
void writeOpening(RecordFile& file, const EfdOpening& o, db::Query& company, const CodeTables& codes);

// The items of a file, each product once, written in code order after the
// units they use (0190: each unit once, described by its "Uni" row). The
// code tables read: "Uni", "Tip" and "Cla".
class EfdItems {
 public:
  // codItem: the product's COD_ITEM text; row: its columns NOME, CODBARRA1,
  // UNIDADE, CODTIPO, CLASSIFICACAOFISCAL, CODEXTIPI, CODCLASSE, ICMSNF, CEST.
  void add(std::int64_t product, const std::string& codItem, db::Query& row, const CodeTables& codes);
  bool has(std::int64_t product) const { return items_.contains(product); }
  // The unit text the product's lines carry (UNID of C170).
  static std::string unitOf(db::Query& product);
  void write(RecordFile& file, const efd::Layout& layout, const CodeTables& codes) const;

 private:
  std::map<std::int64_t, std::vector<std::string>> items_;  // 0200 values by product
};

}  // namespace lumenar::reports::fiscal
