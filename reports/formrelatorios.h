#pragma once
// The reports window: a menu of reports (report_menu.h) and the page control
// pgrel with one page per report family (report_pages.h), each page holding
// one filter panel. Created at start-up and kept for the run; the main
// menu's "Relatórios" and "Contabilidade" show it modally.
//
// States. Bare menu (pgrel hidden) -> a menu item runs its panel's opener,
// which shows pgrel on the panel's page with its filters reset -> "Imprimir"
// runs the panel's statements and previews a layout; the panel stays -> the
// panel's "Sair" hides it and pgrel. Closing the window hides pgrel too, so
// every opening starts from the bare menu.
//
// Panels register their openers here by the menu handler's name; an item
// whose opener is not registered says the window is not available yet.
// Every write of the window (the user's filter slots) is one short unit of
// its own; closing commits nothing of other windows.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/menu.h"
#include "platform/forms/page_control.h"
#include "reports/state.h"

namespace lumenar::reports {

class ForecastPanel;
class CommissionPanel;
class ChequesPanel;
class SpreadsheetPanel;
// Bank totals and credit/debit, PIS/Cofins, cash flow, seller totals, quote taxes.
class BankTotalsPanel;
class PisCofinsPanel;
class CashFlowPanel;
class SellerTotalsPanel;
class QuoteTaxesPanel;
// Collection and renegotiation, cost-centre apportionment, cash break-even.
class CollectionPanel;
class ApportionmentPanel;
class BreakEvenPanel;
// Staff revenues/expenses, daily sales, accounting and net billing, client debts.
class StaffAccountsPanel;
class DailySalesPanel;
class AccountingBillingPanel;
class ClientDebtsPanel;
// Stock: best sellers, sales average, stock totalization, price analysis and quotation,
// price list and below minimum.
class BestSellersPanel;
class SalesAveragePanel;
class StockTotalizationPanel;
class PriceAnalysisPanel;
class QuotationPanel;
class PriceListPanel;
class BelowMinimumPanel;
// The EFD file and the inventory (Bloco K) files.
class EfdPanel;
class InventoryPanel;
// Registry lists of suppliers, staff and codes; the clients listing.
class RegistryListings;
class ClientListPanel;
// Stock: consumption per client or supplier, order items by sale type.
class ConsumptionPanel;
class OrderItemsPanel;
// Products for delivery (load sheets) and pending purchases; returned
// products, stock adjustments and suppressed purchases.
class DeliveryProductsPanel;
class ProductMovesPanel;
// Sales by region and sales history per client.
class RegionSalesPanel;
class SalesHistoryPanel;
// Production control and production labels.
class ProductionPanel;
// Potential clients and cancelled quotes.
class PotentialClientsPanel;
class CancelledQuotesPanel;
// The points programme and the technical assistance orders.
class PointsPanel;
class AssistancePanel;
// Sales and purchases of products (also the stock recount), delivery control.
class SalesPurchasesPanel;
class DeliveriesPanel;

// A filter slot of the user's CODIGOS row ("BANCO") and the key to store;
// nothing clears it (all).
using SlotValues = std::vector<std::pair<std::string_view, std::optional<std::int64_t>>>;

class TFormrelatorios : public forms::Form {
 public:
  TFormrelatorios(core::Session& session, ReportsState& state);
  ~TFormrelatorios() override;

  core::Session& session;
  ReportsState& state;

  // The shared lookups of the panels.
  db::Query listaEmpresa;
  db::Query tipocola;
  db::Query qsetor;
  db::Query qrota;
  db::Query vende;
  db::DataSource qlistaempresa{"qlistaempresa", &listaEmpresa};
  db::DataSource qtipocola{"qtipocola", &tipocola};
  db::DataSource dqsetor{"dqsetor", &qsetor};
  db::DataSource dqrota{"dqrota", &qrota};
  db::DataSource qvende{"qvende", &vende};

  forms::MainMenu menurelatorios{*this, "menurelatorios"};
  forms::PageControl pgrel{*this, "pgrel"};
  // Shown while a report fills the scratch table GRAFICO.
  forms::Label Label32{*this, "Label32"};
  forms::Label lprogtemp{*this, "lprogtemp"};
  forms::ProgressBar progtemp{*this, "progtemp"};

  // A menu entry by its component name ("Financeiro1", "Vendas2"); null for none.
  forms::MenuItem* item(std::string_view name) const;
  forms::TabSheet& page(int index) const { return pgrel.page(index); }
  forms::GroupBox& panel(int index) const { return *panels_.at(static_cast<std::size_t>(index)); }

  // Registers the opener of a menu handler ("Vendas2Click").
  void addOpener(std::string handler, std::function<void()> opener);
  bool hasOpener(std::string_view handler) const;
  // Runs a handler as its menu item would; false when it is not available yet.
  bool runOpener(std::string_view handler);
  // Steps the main menu's "Relatórios" runs before it shows the window
  // (the period pickers set to today).
  void addMenuReset(std::function<void()> reset) { menuResets_.push_back(std::move(reset)); }

  // What every opener and "Sair" do: pgrel shown on the panel's page with the
  // panel visible; the panel and pgrel hidden.
  void showPanel(int pageIndex);
  void hidePanel(int pageIndex);

  // Writes the user's filter slots in one unit of their own, committed.
  void writeSlots(const SlotValues& slots);
  // Reopens the authenticated user's rows (fusuario, CODIGOS), leaving
  // CODIGOS in browse.
  void reloadUser();
  // Previews the layout the run names; says the window is not available yet
  // when its layout has not landed. Gives whether it was previewed.
  bool preview(const LayoutRun& run);

  // The main menu's "Relatórios" (period pickers today) and "Contabilidade"
  // (the inventory page prepared when its panel exists).
  void showFromMenu();
  void showForAccounting();

  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void Sair1Click();

 private:
  void buildMenu();
  void buildPages();
  void applyRights();

  // Controls made at run time, the newest destroyed first (a child before
  // its parent). Declared before the panels, so every panel, whose controls
  // sit on these group boxes, is gone before them.
  template <class T>
  struct Owned : std::vector<std::unique_ptr<T>> {
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() {
      while (!this->empty()) this->pop_back();
    }
  };
  Owned<forms::MenuItem> items_;
  Owned<forms::TabSheet> sheets_;
  Owned<forms::GroupBox> panels_;
  std::map<std::string, std::function<void()>, std::less<>> openers_;
  std::vector<std::function<void()>> menuResets_;

 public:
  // The panels, each in its own file under reports/panels/.
  std::unique_ptr<ForecastPanel> forecast;
  std::unique_ptr<CommissionPanel> commission;
  std::unique_ptr<ChequesPanel> cheques;
  std::unique_ptr<SpreadsheetPanel> spreadsheet;
  // Bank totals and credit/debit, PIS/Cofins, cash flow, seller totals, quote taxes.
  std::unique_ptr<BankTotalsPanel> bankTotals;
  std::unique_ptr<PisCofinsPanel> pisCofins;
  std::unique_ptr<CashFlowPanel> cashFlow;
  std::unique_ptr<SellerTotalsPanel> sellerTotals;
  std::unique_ptr<QuoteTaxesPanel> quoteTaxes;
  // Collection and renegotiation, cost-centre apportionment, cash break-even.
  std::unique_ptr<CollectionPanel> collection;
  std::unique_ptr<ApportionmentPanel> apportionment;
  std::unique_ptr<BreakEvenPanel> breakEven;
  // Staff revenues/expenses, daily sales, accounting and net billing, client debts.
  std::unique_ptr<StaffAccountsPanel> staffAccounts;
  std::unique_ptr<DailySalesPanel> dailySales;
  std::unique_ptr<AccountingBillingPanel> accountingBilling;
  std::unique_ptr<ClientDebtsPanel> clientDebts;
  // Stock: best sellers, sales average, stock totalization, price analysis and quotation,
  // price list and below minimum.
  std::unique_ptr<BestSellersPanel> bestSellers;
  std::unique_ptr<SalesAveragePanel> salesAverage;
  std::unique_ptr<StockTotalizationPanel> stockTotalization;
  std::unique_ptr<PriceAnalysisPanel> priceAnalysis;
  std::unique_ptr<QuotationPanel> quotation;
  std::unique_ptr<PriceListPanel> priceList;
  std::unique_ptr<BelowMinimumPanel> belowMinimum;
  // The EFD file and the inventory (Bloco K) files.
  std::unique_ptr<EfdPanel> efd;
  std::unique_ptr<InventoryPanel> inventory;
  // Registry lists of suppliers, staff and codes; the clients listing.
  std::unique_ptr<RegistryListings> registryListings;
  std::unique_ptr<ClientListPanel> clientList;
  // Stock: consumption per client or supplier, order items by sale type.
  std::unique_ptr<ConsumptionPanel> consumption;
  std::unique_ptr<OrderItemsPanel> orderItems;
  // Products for delivery (load sheets) and pending purchases; returned
  // products, stock adjustments and suppressed purchases.
  std::unique_ptr<DeliveryProductsPanel> deliveryProducts;
  std::unique_ptr<ProductMovesPanel> productMoves;
  // Sales by region and sales history per client.
  std::unique_ptr<RegionSalesPanel> regionSales;
  std::unique_ptr<SalesHistoryPanel> salesHistory;
  // Production control and production labels.
  std::unique_ptr<ProductionPanel> production;
  // Potential clients and cancelled quotes.
  std::unique_ptr<PotentialClientsPanel> potentialClients;
  std::unique_ptr<CancelledQuotesPanel> cancelledQuotes;
  // The points programme and the technical assistance orders.
  std::unique_ptr<PointsPanel> points;
  std::unique_ptr<AssistancePanel> assistance;
  // Sales and purchases of products (also the stock recount), delivery control.
  std::unique_ptr<SalesPurchasesPanel> salesPurchases;
  std::unique_ptr<DeliveriesPanel> deliveries;
};

}  // namespace lumenar::reports
