#pragma once
// The block-0 records both EFD files (the accountant's EFD and the Bloco K
// file) write alike: the opening of the company (0000, 0001, 0005) and the
// items with exactly the units they use (0190, 0200).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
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
  char codFin = '0', perfil = 'A', ativ = '1';
};

// 0000, 0001 and 0005 from the company's row (select * from empresa); block 0
// always holds data, and 0001 says so.
void writeOpening(RecordFile& file, const EfdOpening& o, db::Query& company, const CodeTables& codes);

// A number as the EFD writes it: the places asked after a comma (rounded half
// away from zero), no grouping, a minus before a negative one and none before
// one that rounds to zero.
std::string efdNumber(const Decimal& v, int places);
// An amount as the EFD writes it: two decimals after a comma, no grouping.
std::string efdAmount(const Decimal& v);
std::string efdAmount(db::Query& row, std::string_view column);

// The COD_ITEM of a product, alike in every file that names it (the EFD's
// 0200 and C170, the Bloco K's 0200 and K200).
std::string efdItemCode(std::int64_t product);

// The COD_PART of a supplier, alike in every file that names it (the EFD's
// 0150 and the C100 of a return to it, the Bloco K's 0150): its plain code,
// beside the clients' codes filled with zeros to ten digits.
std::string efdSupplierCode(std::int64_t supplier);
// The 0150 values of a supplier's row (select * from fornecedor): its name,
// CNPJ (or CPF), IE, municipality (IBGEFOR, else its city's "Cid" row) and
// address. The code tables read: "Cid".
std::vector<std::string> efdSupplierParticipant(db::Query& row, const CodeTables& codes);

// The product's TIPO_ITEM: the first two characters of its "Tip" row, goods
// for resale ("00") when it has none. row: a product row with CODTIPO.
std::string efdItemType(db::Query& row, const CodeTables& codes);
// The kinds whose stock K200 declares: goods, materials, packaging, goods in
// process, finished goods, by-products, intermediate products, other inputs.
bool efdStockItemType(std::string_view type);

// The items of a file, each product once, written in code order after the
// units they use (0190: each unit once, described by its "Uni" row). The
// code tables read: "Uni", "Tip" and "Cla". The items wait in a temporary
// file until the units are known: a shop's whole catalogue need not fit in
// memory.
class EfdItems {
 public:
  explicit EfdItems(const efd::Layout& layout) : layout_(layout) {}
  // Products come in ascending code order (the callers' statements order by
  // code); one met again is written once. codItem: the product's COD_ITEM
  // text; row: its columns NOME, CODBARRA1, UNIDADE, CODTIPO,
  // CLASSIFICACAOFISCAL, CODEXTIPI, CODCLASSE, ICMSNF, CEST.
  void add(std::int64_t product, const std::string& codItem, db::Query& row, const CodeTables& codes);
  // The unit text the product's lines carry (UNID of C170), from the row's
  // column of the product's unit.
  static std::string unitOf(db::Query& row, std::string_view column = "UNIDADE");
  // The 0190 and 0200 records; once.
  void write(RecordFile& file, const CodeTables& codes);

 private:
  const efd::Layout& layout_;
  RecordFile items_ = RecordFile::spilled();  // the 0200 records, in code order
  std::set<std::string> units_;
  std::optional<std::int64_t> last_;
};

}  // namespace lumenar::reports::fiscal
