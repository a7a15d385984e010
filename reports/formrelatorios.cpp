/*
 * Builds the reports window from two tables, reportMenuEntries for the menu tree and reportPages
 * for the page control, and gives the panels shared services. A menu click looks up its handler's
 * name in openers_ and runs the function registered there, so the menu code needs no knowledge of
 * the panels. Activation opens the shared lookups that are still closed, reloads the user's row,
 * applies the rights and resets the report state, in that order. Panels can show or hide their
 * page, store filter keys and preview layouts through the methods here.
 */
#include "reports/formrelatorios.h"

#include "core/data/conexao.h"
#include "core/state.h"
#include "core/funcoes/funcoes.h"
#include "core/window_place.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/layouts.h"
#include "reports/panels/cheques.h"
#include "reports/panels/commission.h"
#include "reports/panels/forecast.h"
#include "reports/panels/spreadsheet.h"
#include "reports/panels/bank_totals.h"
#include "reports/panels/cash_flow.h"
#include "reports/panels/pis_cofins.h"
#include "reports/panels/quote_taxes.h"
#include "reports/panels/seller_totals.h"
#include "reports/panels/collection.h"
#include "reports/panels/apportionment.h"
#include "reports/panels/break_even.h"
#include "reports/panels/staff_accounts.h"
#include "reports/panels/daily_sales.h"
#include "reports/panels/accounting_billing.h"
#include "reports/panels/client_debts.h"
#include "reports/panels/best_sellers.h"
#include "reports/panels/price_list.h"
#include "reports/panels/price_panels.h"
#include "reports/panels/sales_average.h"
#include "reports/panels/stock_totalization.h"
#include "reports/panels/efd.h"
#include "reports/panels/inventory.h"
#include "reports/panels/registry_lists.h"
#include "reports/panels/client_list.h"
#include "reports/panels/consumption.h"
#include "reports/panels/order_items.h"
#include "reports/panels/delivery_products.h"
#include "reports/panels/product_moves.h"
#include "reports/panels/region_sales.h"
#include "reports/panels/sales_history.h"
#include "reports/panels/production.h"
#include "reports/panels/potential_clients.h"
#include "reports/panels/cancelled_quotes.h"
#include "reports/panels/points.h"
#include "reports/panels/assistance.h"
#include "reports/panels/sales_purchases.h"
#include "reports/panels/deliveries.h"
#include "reports/report_menu.h"
#include "reports/report_pages.h"

namespace lumenar::reports {

// The lookup queries only receive their transaction and SQL here; none is opened. Menu and pages
// are built before the panels, whose controls sit on the group boxes that buildPages makes. The
// activation and close hooks are set last, when the panels they may show exist.
TFormrelatorios::TFormrelatorios(core::Session& s, ReportsState& st)
    : Form(s.app, "TFormrelatorios"),
      session(s),
      state(st),
      listaEmpresa(s.conexao.IB_TVKTAB, "listaEmpresa"),
      tipocola(s.conexao.IB_TVKTAB, "tipocola"),
      qsetor(s.conexao.IB_TVKTAB, "qsetor"),
      qrota(s.conexao.IB_TVKTAB, "qrota"),
      vende(s.conexao.IB_TVKTAB, "vende") {
  setCaption("Relatórios");
  setBounds(18, 190, 800, 415);
  listaEmpresa.setSql("select * from empresa order by nome");
  tipocola.setSql("select * from cancelamotivo where cancelamotivo.tipo='Tvd' order by nome");
  // Unlike the other lookups, this one has a parameter: vsetor must be given a value before the
  // query is opened.
  qsetor.setSql("select * from cancelamotivo where cancelamotivo.tipo=:vsetor order by nome");
  qrota.setSql("select * from cancelamotivo where cancelamotivo.tipo='Rot' order by nome");
  vende.setSql("select * from vendedor where vendedor.o041='3' or vendedor.o041='2' order by nome");
  buildMenu();
  buildPages();
  for (forms::Label* l : {&Label32, &lprogtemp}) {
    l->setCaption("Criando arquivos temporários");
    l->setVisible(false);
  }
  Label32.setBounds(8, 340, 200, 16);
  lprogtemp.setBounds(8, 340, 200, 16);
  progtemp.setBounds(8, 358, 770, 16);
  progtemp.setStep(1);
  progtemp.setVisible(false);
  // Each panel receives the window itself, so whatever it uses in its constructor must already be
  // set up above this point.
  forecast = std::make_unique<ForecastPanel>(*this);
  commission = std::make_unique<CommissionPanel>(*this);
  cheques = std::make_unique<ChequesPanel>(*this);
  spreadsheet = std::make_unique<SpreadsheetPanel>(*this);
  bankTotals = std::make_unique<BankTotalsPanel>(*this);
  pisCofins = std::make_unique<PisCofinsPanel>(*this);
  cashFlow = std::make_unique<CashFlowPanel>(*this);
  sellerTotals = std::make_unique<SellerTotalsPanel>(*this);
  quoteTaxes = std::make_unique<QuoteTaxesPanel>(*this);
  collection = std::make_unique<CollectionPanel>(*this);
  apportionment = std::make_unique<ApportionmentPanel>(*this);
  breakEven = std::make_unique<BreakEvenPanel>(*this);
  staffAccounts = std::make_unique<StaffAccountsPanel>(*this);
  dailySales = std::make_unique<DailySalesPanel>(*this);
  accountingBilling = std::make_unique<AccountingBillingPanel>(*this);
  clientDebts = std::make_unique<ClientDebtsPanel>(*this);
  bestSellers = std::make_unique<BestSellersPanel>(*this);
  salesAverage = std::make_unique<SalesAveragePanel>(*this);
  stockTotalization = std::make_unique<StockTotalizationPanel>(*this);
  priceAnalysis = std::make_unique<PriceAnalysisPanel>(*this);
  quotation = std::make_unique<QuotationPanel>(*this);
  priceList = std::make_unique<PriceListPanel>(*this);
  belowMinimum = std::make_unique<BelowMinimumPanel>(*this);
  efd = std::make_unique<EfdPanel>(*this);
  inventory = std::make_unique<InventoryPanel>(*this);
  registryListings = std::make_unique<RegistryListings>(*this);
  clientList = std::make_unique<ClientListPanel>(*this);
  consumption = std::make_unique<ConsumptionPanel>(*this);
  orderItems = std::make_unique<OrderItemsPanel>(*this);
  deliveryProducts = std::make_unique<DeliveryProductsPanel>(*this);
  productMoves = std::make_unique<ProductMovesPanel>(*this);
  regionSales = std::make_unique<RegionSalesPanel>(*this);
  salesHistory = std::make_unique<SalesHistoryPanel>(*this);
  production = std::make_unique<ProductionPanel>(*this);
  potentialClients = std::make_unique<PotentialClientsPanel>(*this);
  cancelledQuotes = std::make_unique<CancelledQuotesPanel>(*this);
  points = std::make_unique<PointsPanel>(*this);
  assistance = std::make_unique<AssistancePanel>(*this);
  salesPurchases = std::make_unique<SalesPurchasesPanel>(*this);
  deliveries = std::make_unique<DeliveriesPanel>(*this);
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
}

// Panels and sub-items first: a control leaves its parent's list when it goes.
TFormrelatorios::~TFormrelatorios() = default;

// Turns the flat entry list into a tree. parents holds the menus open at this point, and its
// length is the depth, so cutting it to an entry's level leaves that entry's ancestors with the
// direct parent last. After a Menu at level 0 and another at level 1, an entry at level 1 cuts the
// stack to one and hangs under the first menu; level 0 empties it and attaches to the menu bar.
void TFormrelatorios::buildMenu() {
  std::vector<forms::MenuItem*> parents;
  for (const ReportMenuEntry& e : reportMenuEntries()) {
    // A level may not be deeper than the number of open menus: resize would pad the stack with
    // null pointers, and the parent is dereferenced just below.
    parents.resize(static_cast<std::size_t>(e.level));
    const std::string name(e.componentName());
    items_.push_back(parents.empty() ? std::make_unique<forms::MenuItem>(menurelatorios, name)
                                     : std::make_unique<forms::MenuItem>(*parents.back(), name));
    forms::MenuItem& mi = *items_.back();
    mi.setCaption(std::string(e.caption));
    switch (e.kind) {
      case MenuKind::Menu:
        parents.push_back(&mi);
        break;
      case MenuKind::Item:
        // The handler's name is captured by value and looked up at click time, so the menu can be
        // built before an opener is registered.
        mi.OnClick = [this, handler = e.handler] { runOpener(handler); };
        break;
      case MenuKind::Idle:
        mi.setEnabled(false);
        break;
      case MenuKind::Exit:
        mi.OnClick = [this] { Sair1Click(); };
        break;
    }
  }
}

// Sheets and boxes are added in the order of reportPages, so a page's position there is the index
// that showPanel, hidePanel, page and panel take. Names count from one: index 0 is TabSheet1.
void TFormrelatorios::buildPages() {
  pgrel.setBounds(0, 0, 792, 330);
  for (const ReportPage& p : reportPages()) {
    sheets_.push_back(std::make_unique<forms::TabSheet>(pgrel, "TabSheet" + std::to_string(sheets_.size() + 1)));
    forms::TabSheet& sheet = *sheets_.back();
    sheet.setCaption(std::string(p.caption));
    panels_.push_back(std::make_unique<forms::GroupBox>(sheet, std::string(p.panel)));
    forms::GroupBox& box = *panels_.back();
    box.setCaption(std::string(p.panelCaption));
    box.setBounds(4, 4, 776, 296);
    box.setVisible(p.visibleFromStart);
  }
  // Hides the whole control, including the boxes marked visible from the start, until showPanel
  // brings it up.
  pgrel.setVisible(false);
}

// Compares the exact component name and gives null when none matches. The item stays owned by
// items_, so callers must not delete it.
forms::MenuItem* TFormrelatorios::item(std::string_view name) const {
  for (const auto& mi : items_)
    if (mi->name() == name) return mi.get();
  return nullptr;
}

// Registering a handler again replaces its earlier opener.
void TFormrelatorios::addOpener(std::string handler, std::function<void()> opener) {
  openers_[std::move(handler)] = std::move(opener);
}

bool TFormrelatorios::hasOpener(std::string_view handler) const { return openers_.contains(handler); }

// An unregistered handler goes to openWindow as an empty function, so clicks and direct calls take
// the same path whether or not an opener exists.
bool TFormrelatorios::runOpener(std::string_view handler) {
  const auto found = openers_.find(handler);
  return core::openWindow(session, found == openers_.end() ? std::function<void()>{} : found->second);
}

// Leaves the boxes of other pages as they are; only the active page changes.
void TFormrelatorios::showPanel(int pageIndex) {
  pgrel.setVisible(true);
  pgrel.setActivePageIndex(pageIndex);
  panel(pageIndex).setVisible(true);
}

void TFormrelatorios::hidePanel(int pageIndex) {
  panel(pageIndex).setVisible(false);
  pgrel.setVisible(false);
}

// Does nothing without slots or without an authenticated user, code 0. Two slots A=5 and B without
// a value give "update codigos set A=:vslot0,B=:vslot1 where usuario=:vusu", with 5 and null
// bound, so a slot without a value clears its column. The column names go into the SQL text as
// they are and must therefore be fixed names from the code.
void TFormrelatorios::writeSlots(const SlotValues& slots) {
  if (slots.empty() || session.state.authenticatedUserCode == 0) return;
  std::string sql = "update codigos set ";
  db::NamedValues params;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string name = "vslot" + std::to_string(i);
    sql += (i ? "," : "") + std::string(slots[i].first) + "=:" + name;
    params.emplace_back(name, slots[i].second ? db::Value{*slots[i].second} : db::Value{});
  }
  sql += " where usuario=:vusu";
  params.emplace_back("vusu", session.state.authenticatedUserCode);
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Savepoint unit(tr);
  db::execute(tr, sql, params);
  tr.commitRetaining();
  // The commit ends the savepoint as well, so the guard is told that its unit is over. If execute
  // throws, this call is not reached.
  unit.endedByCommit();
}

void TFormrelatorios::reloadUser() {
  if (!session.frmfuncoes || session.state.authenticatedUserCode == 0) return;
  session.frmfuncoes->LoadUserByCode(session.state.authenticatedUserCode);
  db::DataSet& codigos = session.conexao.codigos;
  // The rows are wanted for reading, so an edit still open after the load is dropped, not posted.
  if (codigos.state() == db::DataSetState::Edit) codigos.cancel();
}

bool TFormrelatorios::preview(const LayoutRun& run) { return previewLayout(session, state, run); }

void TFormrelatorios::showFromMenu() {
  // The resets must come first, because showModal returns only when the window closes.
  for (const auto& reset : menuResets_) reset();
  showModal();
}

void TFormrelatorios::showForAccounting() {
  // Without this check, a missing inventory opener would go through runOpener's path for
  // unavailable windows before the reports window appears.
  if (hasOpener("Inventriodeestoque1Click")) runOpener("Inventriodeestoque1Click");
  showModal();
}

// The rights follow the user who logged in (reloaded here), never the text
// of the login window's user box, which anyone at the keyboard may change.
void TFormrelatorios::applyRights() {
  core::Tfrmfuncoes* funcoes = session.frmfuncoes;
  // With no frmfuncoes the answer is no, so every entry that names a flag is disabled.
  const auto allowed = [funcoes](std::string_view flag) { return funcoes && funcoes->UserFlag(flag) == "S"; };
  for (const ReportMenuEntry& e : reportMenuEntries()) {
    // Entries without a flag keep the state buildMenu gave them. Where two flags are named both
    // must be "S": "S" with "N" disables the entry. The item is found by the same componentName
    // that buildMenu used, so the lookup is not checked for null.
    if (e.flag.empty()) continue;
    item(e.componentName())->setEnabled(allowed(e.flag) && (e.flag2.empty() || allowed(e.flag2)));
  }
}

void TFormrelatorios::FormActivate() {
  core::placeBesideMenu(*this);
  core::Tconexao& dm = session.conexao;
  // The casts give the list one element type. Queries already active are left alone, so they are
  // not read again here.
  for (db::Query* q : {static_cast<db::Query*>(&dm.empresa), static_cast<db::Query*>(&dm.colabora),
                       static_cast<db::Query*>(&dm.grupocta), static_cast<db::Query*>(&dm.ctagrupo),
                       static_cast<db::Query*>(&dm.subctagrupo), static_cast<db::Query*>(&dm.banco),
                       static_cast<db::Query*>(&dm.carteira)})
    if (!q->active()) q->open();
  // The reload must precede applyRights, which reads the flags of the loaded user.
  reloadUser();
  applyRights();
  // These values live in the shared ReportsState, so what an earlier report left there is reset on
  // activation.
  state.vtipoconsumo = "d";
  state.totals.clear();
  state.layoutCaptions["impvlctotg"] = "";
  state.layoutCaptions["totgpo"] = "";
  state.layoutCaptions["totocorre"] = "0,00";
}

// The close action is not touched, so the form's default stands.
void TFormrelatorios::FormClose(forms::CloseAction&) {
  pgrel.setVisible(false);
  reloadUser();
}

void TFormrelatorios::Sair1Click() { close(); }

}  // namespace lumenar::reports
