#pragma once
// What other windows use of the supplier window, and what the supplier window
// prints on layouts of the reports subsystem. Installed by the supplier window
// when it lands and by the layouts when they land; Session aggregates them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace lumenar::db {
class Query;
class DataSource;
}  // namespace lumenar::db

namespace lumenar::core {

struct SupplierWindows {
  struct Picked {
    std::int64_t codigo = 0;
    std::string nome;
  };
  // Creates a supplier window for the call, lists the preset supplier (a code
  // above 0) and shows it modally. Gives the supplier chosen with Enter or a
  // double click on the list; nothing when the user left with "Sair" or the
  // close box. Empty until the supplier window lands.
  std::function<std::optional<Picked>(std::int64_t presetCode)> pickSupplier;
};

// The supplier window's open payables (layout pendenciaf): the payables query
// positioned on its first row. Before each row prints the layout marks the
// items of the row's purchase (ITENSCOMPRA.SELECIONA) with terminalMark.
struct SupplierPendingPrint {
  db::Query* pendencia = nullptr;
  db::DataSource* qpendencia = nullptr;
  std::string title;         // titpendf: code, a blank and the supplier's name
  std::string terminalMark;  // the first 15 characters of the terminal name
};
// The items of those purchases (layout itenspedpendf), grouped by PEDIDO.
struct SupplierItemsPrint {
  db::Query* itenspend = nullptr;
  db::DataSource* qitenspend = nullptr;
  std::string title;  // titpenditensf
};
// Supplier mailing labels (layout maladiretaf) over the listed suppliers: the
// whole list, or only its current row printed copies times.
struct SupplierLabelsPrint {
  db::Query* achafor = nullptr;
  db::DataSource* qachafor = nullptr;
  bool onlyCurrent = false;
  int copies = 1;
};

}  // namespace lumenar::core
