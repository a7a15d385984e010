/*
 * Prepares the order layouts and previews the one a print asks for. A print copies its request
 * into the shared context_, reads the related rows from the header's codes, builds the due texts,
 * adjusts all layouts and then the chosen one, and previews it before any payment documents
 * follow. The order matters because each step reads what the previous ones left in context_ or
 * sales_. Both outlive a print, as do the parsed reports, so values from an earlier print must be
 * overwritten or cleared. Callers reach the window through hooks on the session, which are set in
 * the constructor and removed in the destructor.
 */
#include "platform/base/number_format.h"
#include "sales/pedido/formpedido.h"

#include <algorithm>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/layout_json.h"
#include "platform/report/preview/preview.h"
#include "platform/report/report.h"
#include "sales/pedido/layouts.h"
#include "sales/pedido/print_rows.h"
#include "sales/state.h"

namespace lumenar::sales {
namespace {

constexpr int kQuoteOperation = 1;
constexpr int kMarginModel = 3;

// Gives null when the layout has no such element, which lets one list of names be applied to
// layouts that each hold only some of them.
report::Element* optional(report::Report& r, const char* name) { return r.layout().findElement(name); }

void setVisibleIfPresent(report::Report& r, std::initializer_list<const char*> names, bool visible) {
  for (const char* n : names)
    if (report::Element* e = optional(r, n)) e->visible = visible;
}

}  // namespace

TFormpedido::TFormpedido(core::Session& s, SalesState& sales)
    : Form(s.app, "TFormpedido"), session(s), sales_(sales), context_(s, sales) {
  setCaption("Pedidos");
  installHooks();
}

// The layouts are parsed at the first print, not at start: the window lives
// from the start, and most runs of the program print no order at all.
void TFormpedido::ensureLayouts() {
  // A filled map means the layouts are already parsed and bound, so repeated calls cost nothing
  // and keep the state of the reports.
  if (!layouts_.empty()) return;
  for (const pedido::BuiltInLayout& layout : pedido::builtInLayouts()) {
    auto r = std::make_unique<report::Report>(report::parseLayout(layout.json));
    pedido::bindSources(*r, context_);
    if (layout.install) layout.install(*r, context_);
    layouts_.emplace(layout.name, std::move(r));
  }
}

// The hooks capture this window, so they are emptied before it goes; a later call would otherwise
// run on a destroyed object. The session must therefore outlive the window.
TFormpedido::~TFormpedido() {
  session.sales.printOrder = nullptr;
  session.sales.printPaymentDocuments = nullptr;
  session.sales.printCarrierLabel = nullptr;
  session.sales.printServiceOrder = nullptr;
  session.sales.printStockRequest = nullptr;
  session.finance.printOrderCopy = nullptr;
}

void TFormpedido::installHooks() {
  session.sales.printOrder = [this](const OrderPrint& order) { print(order); };
  session.sales.printPaymentDocuments = [this](const PaymentDocumentsRequest& r) { printPaymentDocuments(r); };
  session.sales.printCarrierLabel = [this](const CarrierLabelRequest& r) { printCarrierLabel(r); };
  session.sales.printServiceOrder = [this](const ServiceOrderPrint& r) { printServiceOrder(r); };
  session.sales.printStockRequest = [this](const StockRequestPrint& r) { printStockRequest(r); };
  session.finance.printOrderCopy = [this](const finance::OrderCopyPrint& copy) { printCopy(copy); };
}

void TFormpedido::show(report::Report& r) { report::preview::preview(session.app, r, true, "Pedidos"); }

// Parses the layouts on demand, so it can be the first call made. An unknown name throws instead
// of returning an empty report.
report::Report& TFormpedido::layout(std::string_view name) {
  ensureLayouts();
  const auto it = layouts_.find(name);
  if (it == layouts_.end()) throw report::ReportError("layout " + std::string(name) + " unknown");
  return *it->second;
}

std::string TFormpedido::layoutFor(int printType) {
  // Indexed by print type, so the order of the names is significant. Types 3 and 7 share
  // "pedpadrao23"; prepareLayout tells them apart by hiding the values for 7.
  static const char* const byType[] = {"pedido3", "pedido",      "pedpadrao",   "pedpadrao23", "cupomvb", "cupomvbtxt",
                                       "pedido2", "pedpadrao23", "pedpadrao24", "pedido4",     "pedido5"};
  return printType >= 0 && printType <= 10 ? byType[printType] : "pedido3";
}

double TFormpedido::cupomvbHeight(int espacocupom, int items) {
  // Seven millimetres an item over a base of 90, capped at 150: with a space of 10, five items
  // give 135, while eight would give 156 and get 150.
  return std::min(std::max(espacocupom, 0) + 7 * items + 90, 150);
}

// Has no upper limit, so the paper grows with the items: a space of 10 and eight items give 10 +
// 32 + 100 = 142.
double TFormpedido::cupomvbtxtHeight(int espacocupom, int items) { return std::max(espacocupom, 0) + 4 * items + 100; }

// Needs context_.order to be set already, since every code looked up here comes from its header.
// The rows are read first and then wrapped as the tables named after the layouts' sources, so a
// row changed later needs its table built again.
void TFormpedido::readSources() {
  pedido::PrintContext& c = context_;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const PrintRow& h = c.header();
  c.client = pedido::readRow(tr, "select * from clientes where codigo=:vcod", pedido::integer(h, "CODCLI"));
  readCompany(pedido::integer(h, "EMPRESA"));
  c.salesCompany = pedido::readRow(tr, "select * from empresa where codigo=:vcod", pedido::integer(h, "EMPRESA"));
  // Only what the layouts print of the seller: his row holds his password.
  c.seller = pedido::readRow(tr, "select cod, nome, contato from vendedor where cod=:vcod", pedido::integer(h, "VENDEDOR"));
  c.condition = pedido::readRow(tr, "select * from condpagto where codigo=:vcod", pedido::integer(h, "CODPAGTO"));
  c.carrier = pedido::readRow(tr, "select * from transportadora where codigo=:vcod", pedido::integer(h, "ENTREGADOR"));
  c.qitensorca = pedido::tableOf(c.order.items);
  c.ds_orcamento = pedido::tableOf({h});
  c.qvdacliente = pedido::tableOf({c.client});
  c.qempresa = pedido::tableOf({c.salesCompany});
  c.dqvend = pedido::tableOf({c.seller});
  c.qachacta = pedido::tableOf({c.condition});
  c.qtransp = pedido::tableOf({c.carrier});
  PrintRow seq;
  // A sale number of zero is stored as null, so a print without a sale does not carry a 0 as its
  // number.
  seq.emplace("CODIGO", c.order.pedido > 0 ? db::Value{c.order.pedido} : db::Value{});
  c.ds_seqvenda = pedido::tableOf({seq});

  // These hooks may be unset, and calling an empty std::function throws, so each is tested first;
  // an unset one counts as not showing.
  c.salesShowing = session.sales.vendaVisible && session.sales.vendaVisible();
  c.counterShowing = session.sales.balcaoVisible && session.sales.balcaoVisible();
  readUser();
  // Cleared before the test, because the context would otherwise keep the copy line of an earlier
  // print. The numbers come from the row on which the cash window's query stands.
  c.copy.reset();
  db::Query* via = session.finance.qvia2;
  if (c.order.copy && via && via->active() && !via->eof())
    c.copy = pedido::CopyLine{via->fieldByName("PEDIDO").asInt64(), via->fieldByName("NOTA").asInt64()};
}

void TFormpedido::readCompany(std::int64_t fallback) {
  pedido::PrintContext& c = context_;
  std::int64_t current = fallback;
  db::DataSet& empresa = session.conexao.empresa;
  // The row current in the data module wins over the order's own company; the fallback serves when
  // that dataset is closed or empty. This is why company and salesCompany can differ.
  if (empresa.active() && !empresa.isEmpty()) current = empresa.fieldByName("CODIGO").asInt64();
  c.company = pedido::readRow(session.conexao.IB_TVKTAB, "select * from empresa where codigo=:vcod", current);
  c.ds_empresa = pedido::tableOf({c.company});
}

void TFormpedido::readUser() {
  pedido::PrintContext& c = context_;
  // Cleared first so that a print without an open user query does not show the name left by the
  // previous one.
  c.userName.clear();
  if (session.frmfuncoes) {
    db::Query& user = session.frmfuncoes->fusuario;
    if (user.active() && !user.isEmpty()) c.userName = user.fieldByName("NOME").asString();
  }
}

std::int64_t TFormpedido::espacocupom() const {
  // Reads the company row in the context, so readSources must have run. A negative setting counts
  // as zero.
  return std::max<std::int64_t>(pedido::integer(context_.company, "ESPACOCUPOM"), 0);
}

void TFormpedido::print(const OrderPrint& order) {
  pedido::PrintContext& c = context_;
  // Stored before the permission check and the reads, which all work from the context.
  c.order = order;
  c.today = today();
  // An empty choice means "s" here, whereas for vdestacaicms anything other than "s" becomes "n".
  sales_.vimpvalores = order.vimpvalores.empty() ? "s" : order.vimpvalores;
  sales_.vdestacaicms = order.vdestacaicms == "s" ? "s" : "n";
  const bool marginModel = order.quoteType == kMarginModel && order.operation == kQuoteOperation;
  // Refuses before any row is read or layout touched, so nothing is previewed and no payment
  // documents follow.
  if (marginModel && c.right("O036") != "S") return c.message(kMarginRefused);
  readSources();
  // Only the two coupon types need the count, from which prepareLayout works out the paper height;
  // it must be set before that call.
  sales_.vnumitens = order.printType == 4 || order.printType == 5 ? static_cast<int>(order.items.size()) : 0;
  c.due = pedido::dueTexts(c.header(), order.condicao);

  const std::string name = layoutFor(order.printType);
  report::Report& r = layout(name);
  prepareCommon();
  prepareLayout(r, name);
  show(r);
  // Type 7 hid these values in a layout that type 3 also uses, so they are shown again after the
  // preview.
  if (order.printType == 7) setVisibleIfPresent(r, {"unpad23", "totpad23", "lunpad23", "ltotpad23"}, true);
  paymentDocuments();
}

// Steps done on every layout whatever the print type: margin model columns,
// price-table and brand labels, discount columns, instalment lists, totals
// and deliverer labels.
void TFormpedido::prepareCommon() {
  pedido::PrintContext& c = context_;
  const OrderPrint& o = c.order;
  const bool margin = o.quoteType == kMarginModel && o.operation == kQuoteOperation;
  const bool tables = c.config("O033") == "S";
  const bool brands = c.config("O002") == "S";
  const bool discounts = c.right("O027") == "S";
  // Discount and freight are added into one amount: -10 and 25 print as 15.
  const std::string extras =
      formatMoney(pedido::number(c.header(), "DESCONTO") + pedido::number(c.header(), "VALORFRETE"));
  const bool carrier = pedido::integer(c.header(), "ENTREGADOR") > 0;
  ensureLayouts();
  // Goes through all the layouts, not just the one about to print, so none keeps labels or due
  // dates from another order. Elements are looked up optionally because the layouts hold different
  // sets.
  for (auto& [name, rp] : layouts_) {
    report::Report& r = *rp;
    for (const char* col : {"lpeddesc1", "lpeddesc3", "lpeddesc4"})
      if (report::Element* e = optional(r, col)) {
        e->text = margin ? "Mrg%" : "Des%";
        e->visible = discounts;
      }
    for (const char* col : {"dpeddesc1", "dpeddesc3", "dpeddesc4"})
      if (report::Element* e = optional(r, col)) {
        // The column is bound to another field as well as relabelled, so the margin heading and
        // its figures have to change together. The same holds for the cost and total pair below.
        e->field = margin ? "QT2" : "DESCONTO";
        e->visible = discounts;
      }
    if (report::Element* e = optional(r, "lpedtot3")) e->text = margin ? "Custo" : "Total";
    if (report::Element* e = optional(r, "totalpro3")) e->field = margin ? "CUSTO" : "TOTAL";
    if (report::Element* e = optional(r, "margtot3")) {
      e->visible = margin;
      e->text = margin ? o.margem : std::string();
    }
    setVisibleIfPresent(r, {"ltab", "ltab3", "ltab4", "lntab", "lntab3", "lntab4", "lntabcop", "ltabcop"}, tables);
    setVisibleIfPresent(
        r, {"lmarca", "lmarca2", "lmarca4", "lmarcapad", "nmarcac", "nmarcapad", "nmarca1", "lmarca3", "nmarca3"},
        brands);
    for (const char* memo : {"lvccup", "lvccup2", "lvccup5", "lvccup5c", "lvccuptxt", "vcto01", "vcto03"})
      if (report::Element* e = optional(r, memo)) e->text.clear();
    auto fill = [&](const char* memo, const std::vector<std::string>& lines) {
      // Replaces the whole text of the memo and skips layouts that lack it.
      if (report::Element* e = optional(r, memo)) e->text = pedido::memoText(lines);
    };
    fill("lvccup", c.due.lvccup);
    fill("lvccup2", c.due.lvccup2);
    fill("lvccup5", c.due.lvccup2);
    fill("lvccup5c", c.due.lvccup5c);
    fill("lvccuptxt", c.due.lvccuptxt);
    fill("vcto01", {c.due.vcto});
    fill("vcto03", {c.due.vcto});
    for (const char* l : {"vldoue3", "vldesc"})
      if (report::Element* e = optional(r, l)) e->text = extras;
    setVisibleIfPresent(r, {"t31", "t32", "t33", "t34", "t35", "t36"}, carrier);
  }
}

// Sets what depends on the chosen layout alone: paper size, titles, logos and the voucher date. It
// runs after readSources and after the item count is stored, because the heights use both.
void TFormpedido::prepareLayout(report::Report& r, const std::string& name) {
  pedido::PrintContext& c = context_;
  const int type = c.order.printType;
  const int n = static_cast<int>(espacocupom());
  report::PageSetup& page = r.layout().page;
  // The company's coupon space lengthens the page: a setting of 20 gives a height of 150 mm.
  if (name == "pedido") page.setSizeMm(211, n + 130);
  if (name == "cupomvb") {
    page.setSizeMm(210, cupomvbHeight(n, sales_.vnumitens));
    r.element("cvbtot").text = formatMoney(pedido::number(c.header(), "TOTAL"));
  }
  if (name == "cupomvbtxt") page.setSizeMm(130, cupomvbtxtHeight(n, sales_.vnumitens));
  if (name == "pedpadrao") {
    static const char* const titles[] = {"Confirmação de Venda", "ORÇAMENTO", "Devolução/Entrada", "Troca",
                                         "Bonificação"};
    const int op = c.order.operation;
    // Operations 1 to 4 index the titles directly, so 1 reads "ORÇAMENTO"; 0 and anything out of
    // range take the sale confirmation title, which keeps the index inside the array.
    r.element("lborcpedpadrao").text = op >= 1 && op <= 4 ? titles[op] : titles[0];
    // This total lives in sales_ between prints, so it starts again from zero here, and the two
    // texts below are emptied for the same reason.
    sales_.vtotalpadrao = Decimal();
    r.element("dtaentregapad").text.clear();
    r.element("icmspad").text.clear();
  }
  if (name == "pedpadrao23") {
    const bool values = type != 7;
    // Sets both sides, since the layout may still carry the visibility given by an earlier print.
    setVisibleIfPresent(r, {"unpad23", "totpad23", "lunpad23", "ltotpad23"}, values);
  }
  if (name == "pedpadrao24") pedido::loadPicture(r.element("logoped24"), session.state.vlogo);
  if (name == "pedido4") pedido::loadPicture(r.element("logop4"), session.state.vlogo);
  if (name == "pedido5") voucherDate(r);
}

// Shows until when the voucher is valid, or hides caption and date when the setting is "0" or the
// order is already one of the listed operations.
void TFormpedido::voucherDate(report::Report& r) {
  pedido::PrintContext& c = context_;
  report::Element& caption = r.element("LDtaVale5");
  report::Element& when = r.element("DtaVale5");
  const std::string o011 = c.config("O011");
  const std::string vo = c.vo();
  const bool sold = vo.size() == 1 && std::string_view("VBDTS").find(vo[0]) != std::string_view::npos;
  std::optional<int> days = pedido::validityDays(o011);
  // An undefined setting is not equal to 0, so it stays visible here and reaches the 10-day
  // default below.
  caption.visible = when.visible = !(days == 0 || sold);
  when.text.clear();
  // Leaving here keeps the message about the undefined setting from appearing when no date would
  // be printed.
  if (!caption.visible) return;
  if (!days) {
    c.message(pedido::kValidityUndefined);
    days = 10;
  }
  const std::optional<Date> quoted = pedido::date(c.header(), "DTORCA");
  // Counts from the quote's date, or from today when it has none: a quote of the 5th with setting
  // "2" runs 20 days, to the 25th.
  when.text = toBr(addDays(quoted.value_or(c.today), *days));
}

// Follows the preview only for an ordinary sale, letter "V", with the option on. A counter order
// is left out, and so is any print made while the counter window was showing when the sources were
// read.
void TFormpedido::paymentDocuments() {
  pedido::PrintContext& c = context_;
  if (c.config("O067") != "S" || c.counterShowing || c.order.counter || c.vo() != "V") return;
  printPaymentDocuments({.pedido = c.order.pedido, .openOnly = true});
}

}  // namespace lumenar::sales
