#pragma once
// "Itens do orçamento": the dialog in which a product picked in the products
// window gets its quantity, price and discount before it becomes a line of
// the open sale (or purchase). Created, filled from the products window's
// entry, shown modally and freed for each pick, through
// Session::sales.itemDialog.
//
// Confirmation (defineiten) checks the price against its floor, then stock,
// reservations and fractions in that order, and hands the line to the
// products window's writer (escopro). The dialog then closes, except after a
// double click on a linked product, which leaves it open for the next one.
// For a purchase it opens on the statistics and skips the stock and price
// checks. A product sold by area or volume opens on the measures calculator,
// and nothing is confirmed until its "Ok" put the price in.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/session.h"
#include "platform/base/decimal.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/action.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "registrations/products/item_entry.h"

namespace lumenar::sales {

class TFrmitemvda : public forms::Form {
 public:
  // orderTable: the text of the sales window's price-table list, the table
  // whose price a linked product takes.
  TFrmitemvda(core::Session& session, const registrations::ItemEntry& entry, const registrations::ItemWriter& writer,
              std::string orderTable);

  core::Session& session;

  // The products linked to this one as their principal (or its siblings
  // under its own principal).
  db::Query vinculo;
  db::DataSource dvinculo{"dvinculo", &vinculo};

  forms::Label lnprod{*this, "lnprod"};
  forms::Label Label1{*this, "Label1"};
  forms::Edit Edit2{*this, "Edit2"};  // quantity
  forms::Label Label2{*this, "Label2"};
  forms::RadioButton deftab{*this, "deftab"};  // the table price
  forms::Edit Edit3{*this, "Edit3"};           // price
  forms::Label Label3{*this, "Label3"};
  forms::Edit Edit4{*this, "Edit4"};  // discount (negative) or surcharge, percent
  forms::Label Label4{*this, "Label4"};
  forms::RadioButton defpreco{*this, "defpreco"};  // the last price
  forms::Edit Edit1{*this, "Edit1"};               // last price
  forms::Label lbpreco{*this, "lbpreco"};
  forms::Label lbtabela{*this, "lbtabela"};
  forms::Label lbdtatualiza{*this, "lbdtatualiza"};
  forms::Label lembala{*this, "lembala"};
  forms::Edit edembala{*this, "edembala"};    // packages, or the cut as a percentage of the price
  forms::BitBtn BitBtn7{*this, "BitBtn7"};    // "Ok"
  forms::BitBtn BitBtn13{*this, "BitBtn13"};  // "Cancelar"
  forms::Image figprod{*this, "figprod"};

  forms::PageControl tabvin{*this, "tabvin"};
  forms::TabSheet tsvinculo{tabvin, "tsvinculo"};
  forms::TabSheet tsestatistica{tabvin, "tsestatistica"};
  forms::DBGrid DBGrid1{tsvinculo, "DBGrid1"};
  forms::BitBtn btatualiza{tsestatistica, "btatualiza"};
  // Sold and bought quantities in the last 30, 90, 180 and 365 days and since 2002.
  static constexpr int kPeriods = 5;
  std::array<forms::Edit*, kPeriods> vendidos{};
  std::array<forms::Edit*, kPeriods> comprados{};
  // Last sale, last purchase and first purchase ("Cadastro"): date, days ago, price or months.
  std::array<forms::Edit*, 3> ultimavenda{};
  std::array<forms::Edit*, 3> ultimacompra{};
  std::array<forms::Edit*, 3> cadastro{};
  forms::Edit* edestoque = nullptr;
  forms::Edit* edminimo = nullptr;
  forms::Edit* edsugestao = nullptr;  // what to buy to reach the minimum

  // "Quantidade por M2/M3": four rows of four factors, each row's product,
  // and their sum times the price.
  forms::GroupBox pgm3{*this, "pgm3"};
  std::array<forms::Edit*, 21> medidas{};  // m301..m321
  forms::Edit& measure(int n) { return *medidas[n - 301]; }
  forms::BitBtn BitBtn2{pgm3, "BitBtn2"};  // "Calcular"
  forms::BitBtn BitBtn1{pgm3, "BitBtn1"};  // "Ok"

  forms::ActionList ActionList1{*this, "ActionList1"};
  forms::Action F4{ActionList1, "F4"};

  // The confirmation; the price check ("S" refused, "N" accepted); the statistics.
  void defineiten();
  std::string verprecodif();
  void atualiza();

  void FormActivate();
  void FormKeyDown(forms::KeyCode& key, forms::ShiftState shift);
  void edembalaExit();
  void BitBtn2Click();
  void BitBtn1Click();
  void BitBtn7Enter();
  void BitBtn7Click();
  void BitBtn13Click();
  void DBGrid1CellClick();
  void DBGrid1DblClick();

 private:
  void layout();
  void layoutStatistics();
  void layoutMeasures();
  void connectEvents();
  void fill();
  void openLinks();
  void showPicture();
  // The number a box holds; a message and nothing for text that is not one.
  std::optional<Decimal> number(forms::Edit& box);
  bool purchase() const { return entry_.purchase; }
  bool discountShown();
  std::string orderLetter();
  void statisticsOf(std::int64_t product);

  registrations::ItemEntry entry_;
  registrations::ItemWriter writer_;
  std::string orderTable_;
  bool prepared_ = false;
  int step_ = 2;  // the Enter step E: 1 packages, 2 quantity, 3 price, 4 "Ok"
  std::string vitemvinculado = "n";
  bool confirmedOnEnter_ = false;  // the click that follows a confirmation on entering "Ok" adds nothing
};

}  // namespace lumenar::sales
