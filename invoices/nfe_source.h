#pragma once
// What the NF-e generation reads of the documents desk, as one read-only
// snapshot taken when the generation starts: the invoice row, its company,
// client, payment condition, carrier, the terminal's selected receivables
// and invoice lines (each line with its product's columns and the names of
// the code-table rows it points to), the system switches and the boxes of
// the desk and the NF-e window. Nothing of it is written by the generation.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/value.h"

namespace lumenar::db {
class Query;
class Transaction;
}  // namespace lumenar::db

namespace lumenar::invoices {

// One row by upper-case column name; a column the row lacks reads empty.
class SourceRow {
 public:
  SourceRow() = default;
  explicit SourceRow(const db::Query& q);
  void set(std::string column, db::Value value) { values_[std::move(column)] = std::move(value); }
  bool empty() const { return values_.empty(); }
  std::string text(std::string_view column) const;
  Decimal number(std::string_view column) const;
  std::int64_t integer(std::string_view column) const;
  std::optional<Date> date(std::string_view column) const;
  std::optional<Time> time(std::string_view column) const;

 private:
  const db::Value* find(std::string_view column) const;
  std::map<std::string, db::Value, std::less<>> values_;
};

struct NfeSource {
  SourceRow nota, empresa, cliente, condicao, transportadora, config;
  std::vector<SourceRow> receivables;
  // ITENSPEDIDO columns by their names, PRODUTOS columns prefixed "P_"
  // (P_NOME, P_OBS, P_IPI...), and MODBC, MODBCST (names of the rows of the
  // product's CODICMS and CODICMSST) and QIPNOME (name of the "Qip" row
  // whose key CODIPI is).
  std::vector<SourceRow> lines;
  // The first OBS of the "Pai" row named as the client's country, if any.
  std::optional<std::string> paisObs;
  // The OBS of the "Est" row of the issuing company's state, if any: its FCP
  // is the one the company's own ICMS carries.
  std::optional<std::string> originStateObs;
  // Item indexes of the operation-kind boxes (-1: none shown).
  int topera = 0, topera1 = -1;
  std::string naturezaOp;  // the nature-of-operation box's text
  std::string nnota;       // the invoice-number box's text
  bool producao = false;   // the NF-e window's environment on "Produção"
};

struct NfeSourceKeys {
  std::int64_t draftKey = 0;
  std::int64_t client = 0;
  int terminal = 0;
  std::string linesOrder = "i.codigo";  // as "Calcular" shares the lines out
  bool ownCompanyLines = false;         // only the lines of the invoice's company
};

// The invoice's recipient as a row of the client register's columns: the
// client of the desk (`client`), or on a return to a supplier the supplier
// NOTAS.CLIENTE names, its CNPJ read as CPF, its IE as RG and its IBGEFOR as
// IBGECLIEND. Empty when that row is gone.
SourceRow recipientRow(db::Transaction& tr, std::string_view saientr, std::int64_t notaCliente,
                       std::int64_t client);

// Nothing when the invoice row is gone.
std::optional<NfeSource> readNfeSource(db::Transaction& tr, const NfeSourceKeys& keys);

}  // namespace lumenar::invoices
