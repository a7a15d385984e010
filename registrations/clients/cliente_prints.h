#pragma once
// The clients window's prints: the sale-lines history and the pending titles
// of a period, the cadastral and commercial sheets, the general listing, the
// mailing labels and the e-mail list file, the consumption card and the
// sales sheet. The layouts belong to the reports subsystem (Session::reports);
// the window fills the queries they walk and their titles. No print replaces
// or narrows the user's list: one client's sheet has its own query.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/client_print_hooks.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::report {
class Report;
}

namespace lumenar::registrations {

class TFormcliente;

// "dd/mm/aaaa a dd/mm/aaaa": both dates, the second not before the first.
struct Period {
  Date first, last;
};
std::optional<Period> parsePeriod(std::string_view answer);

// One receivable as the commercial sheet reads it, newest first.
struct SheetTitle {
  Date emissao, vencto;
  std::optional<Date> baixa;
  Decimal valor;
  std::int64_t pedido = 0;
  std::string npagto;
};
struct CommercialFigures {
  Decimal lastPurchase, largest, open, overdue;
  std::optional<Date> lastDate, largestDate;
  std::string lastCondition, largestCondition;
  int lateTitles = 0, lateDays = 0;
  int averageDelay() const { return lateTitles ? lateDays / lateTitles : 0; }
};
CommercialFigures commercialFigures(const std::vector<SheetTitle>& newestFirst, Date today);

class ClientePrints {
 public:
  explicit ClientePrints(TFormcliente& form);

  TFormcliente& form;
  forms::Button btficha, btlistagem, btmala, btetiqueta;
  // Pages "Etiquetas" and "Ordem de impressão" of the search's page control.
  forms::TabSheet tsetiquetas, tsordem;
  forms::Button btconsumo, btfichavendas, btmalaetq;
  forms::Label lordhist, lordpend;
  forms::ComboBox ordhist, ordpend;
  // One client's row, for the sheets of the current client.
  db::Query qficha;
  db::DataSource dqficha{"dqficha", &qficha};
  // Shows the consumption card; tests record it instead.
  std::function<void(report::Report&)> previewReport;

  void historico();
  void pendencia();
  void fichaCad();
  void listagem();
  void malaDireta();
  void consumo();
  void fichaVendas();
  void malaEtiquetas();
  // Writes the e-mail list of the listed clients from the list's current row;
  // gives the file written.
  std::string writeEmailList();

 private:
  std::optional<Period> askPeriod();
  std::string logo() const;
};

}  // namespace lumenar::registrations
