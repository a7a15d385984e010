#pragma once
// What every window of the application core works in, handed to it by whoever
// creates it: the application (dialogs, forms, timers), the data module and the
// login state. Long-lived windows are reachable through their members here once
// created, instead of through globals.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/client_print_hooks.h"
#include "core/delivery_hooks.h"
#include "core/invoice_hooks.h"
#include "core/purchase_hooks.h"
#include "core/quote_report_hooks.h"
#include "core/sold_items_hooks.h"
#include "core/supplier_hooks.h"
#include "platform/base/decimal.h"

namespace lumenar::forms {
class Application;
}
namespace lumenar::db {
class Query;
class DataSource;
}
namespace lumenar::sales {
struct OrderPrint;
struct PaymentDocumentsRequest;
struct CarrierLabelRequest;
struct ServiceOrderPrint;
struct StockRequestPrint;
}
namespace lumenar::finance {
struct FinanceState;
struct OrderCopyRequest;
struct OrderCopyPrint;
}
namespace lumenar::invoices {
struct InvoicesState;
}
namespace lumenar::sat {
struct SatState;
}
namespace lumenar::reports {
struct ReportsState;
}
// The stock layouts' requests (reports/stock/requests.h).
namespace lumenar::reports {
struct RelitensvendeRequest;
struct ComprasupRequest;
struct CotacaoprecosRequest;
struct AnaliseprecoRequest;
struct VendacompraRequest;
struct RelproduRequest;
struct ConsumoItensRequest;
struct ProductLabelsRequest;
struct ProductionLabelsRequest;
struct RelestoqueRequest;
struct RelestoquetotRequest;
struct RmaisvdaRequest;
struct MediaRequest;
struct HistoricoRequest;
struct RegiaoRequest;
struct TotalizacaoRequest;
struct InventaRequest;
struct RelentregaRequest;
struct RelentregaufRequest;
struct RelentregapedRequest;
struct PriceListRequest;
struct QtdeminiRequest;
struct RelentregaAdmRequest;
struct CompraentRequest;
struct RelproddevRequest;
struct AjustesEstoqueRequest;
struct PrecosalteradosRequest;
struct FatcontRequest;
}
namespace lumenar::registrations {
struct RegistrationsState;
struct ItemEntry;
struct ItemWriter;
}

namespace lumenar::core {

class Tconexao;
class Tfrmfuncoes;
class TFormmotivo;
class TFormlogin;
class Tmenu1;
class TFrmCI;
class TFormtabela;
class TFormempresa;
struct CoreState;
struct CommissionReportRequest;
struct StaffListingRequest;
struct ReceiptRequest;
struct FinanceReportRequest;
struct BankStatementRequest;
struct DeliveryLabelRequest;
struct SlipPrint;
struct DuplicataPrint;
struct CollectionPrint;
struct OrderCheckPrint;
struct InvoiceListingRequest;

struct Session {
  forms::Application& app;
  Tconexao& conexao;
  CoreState& state;

  // Long-lived windows of the core, set by the start sequence as each is created.
  Tfrmfuncoes* frmfuncoes = nullptr;
  TFormmotivo* Formmotivo = nullptr;
  TFormlogin* Formlogin = nullptr;
  Tmenu1* menu1 = nullptr;
  TFrmCI* FrmCI = nullptr;
  TFormtabela* Formtabela = nullptr;
  // The products window enables its "Aplicar" before showing it.
  TFormempresa* Formempresa = nullptr;

  // Windows of subsystems built later, reached through the little the core
  // needs of them. Tests install fakes; the real windows install themselves.
  struct ProductWindow {
    // How a caller opens the products window as its picker.
    struct Pick {
      std::int64_t code = 0;     // above 0: that product listed alone
      std::string supplierCode;  // else, when given: the products whose CODBARRA2 begins with it
    };
    struct Picked {
      std::int64_t codigo = 0;
      std::string nome;
    };
    // Creates a products window of the caller's own, shows it modally and
    // gives the product current in its list when it closed; nothing when the
    // list was empty.
    std::function<std::optional<Picked>(const Pick&)> pickProduct;
    // Codes of the products the open products window's last search listed, in list order.
    std::function<std::vector<std::int64_t>()> listedCodes;
    // The same from the list's current row to its end (a group's "Aplicar").
    // Installed by the products window as listedCodes is; empty while none is open.
    std::function<std::vector<std::int64_t>()> listedCodesFromCurrent;
    // One product by code, read without a window; nothing for an unknown code.
    struct Found {
      std::int64_t codigo = 0;
      std::string nome;
      Decimal custo;
      Decimal valor1;
    };
    std::function<std::optional<Found>(std::int64_t code)> findByCode;
  } products{};
  struct ClientWindow {
    // Codes of the clients its last search listed, in list order.
    std::function<std::vector<std::int64_t>()> listedCodes;

    // How a caller opens the clients window as its picker.
    struct Pick {
      std::int64_t code = 0;  // above 0: listed first, unless a client type filter is chosen
      std::string name;       // else, when given: searched and listed by name
      // Lookups (filters, cash desk, reports) take any client; a client being
      // written into a document must not be inactive ('I') or negative ('N').
      bool anyClient = false;
    };
    struct Picked {
      std::int64_t codigo = 0;
      std::string nome;
      std::string tipocobra;
      std::int64_t codant = 0;
    };
    // Shows the clients window modally and gives the client the user chose
    // (Enter or a double click on the list, read fresh from the database);
    // nothing when he closed it without a choice or chose a refused client.
    std::function<std::optional<Picked>(const Pick&)> pickClient;

    // Code lists and queries of the clients window that other windows use as
    // lookup sources or reopen for their prints; null until it exists.
    db::Query* cidades = nullptr;  // cities (CANCELAMOTIVO 'Cid'); OBS holds the IBGE code
    db::DataSource* qcidades = nullptr;
    db::Query* dUF = nullptr;  // states (CANCELAMOTIVO 'Est')
    db::DataSource* qestado = nullptr;
    db::Query* qsetor = nullptr;  // sectors (CANCELAMOTIVO 'Set')
    db::Query* pedido = nullptr;  // a client's or an order's receivables
    db::DataSource* dspedido = nullptr;
    db::Query* penditens = nullptr;  // sale lines of the pending-items prints
    db::DataSource* qpendeitens = nullptr;
  } clients{};

  // The unit values of the registrations subsystem; set by the start sequence.
  registrations::RegistrationsState* registrations = nullptr;
  // The unit values of the finance subsystem; set by the start sequence.
  finance::FinanceState* financeState = nullptr;
  // The unit values of the invoices subsystem (the documents desk and the
  // invoice steps); set by the start sequence.
  invoices::InvoicesState* invoicesState = nullptr;
  // The unit values of the SAT subsystem (session numbers, the coupon
  // road's filters); set by the SAT window's installation.
  sat::SatState* satState = nullptr;
  // The unit values of the reports subsystem (the layouts' switches and
  // running totals, the layout table); set by the reports window's installation.
  reports::ReportsState* reportsState = nullptr;

  // The sales windows as the clients window's pick (escolhecli) and the
  // products window's item writing (defineprod, escopro) drive them: the order
  // window TFormvenda, the counter sale TFormbalcao and the purchases
  // TFrmcompras. Installed by those windows when they land; an empty
  // visibility hook stands for a window that is not on screen.
  struct SalesWindows {
    std::function<bool()> vendaVisible;
    std::function<bool()> balcaoVisible;
    std::function<bool()> comprasVisible;
    // TFormvenda's vclientepontos: "s" while its points button picks the client
    // who earns the sale's points, "n" otherwise.
    std::function<std::string()> vclientepontos;
    // TFormvenda.listatabela shows a price table number.
    std::function<void(int table)> listatabela;
    // TFormvenda.alttabitem: re-prices every item of the open quote from the
    // table listatabela shows.
    std::function<void()> alttabitem;
    // Enables or disables TFormvenda's seller lookup nvendedor.
    std::function<void(bool enabled)> nvendedorEnabled;
    // TFormbalcao.nomecli, the counter sale's client name.
    std::function<void(const std::string& name)> nomecli;
    // The main menu's vescolheitem as the sale and purchase windows set it:
    // "s" while the products window replaces the product of TFormvenda's
    // current line; empty counts as "n".
    std::function<std::string()> vescolheitem;
    // PRODUTO of the current line of TFormvenda.qitensorca; 0 when none.
    std::function<std::int64_t()> currentItemProduct;
    // Reopen the item list of TFormvenda (qitensorca) or of TFrmcompras after
    // the products window wrote a line.
    std::function<void()> reopenItems;
    std::function<void()> reopenComprasItems;
    // The text of TFormvenda.pesqpro, its code entry.
    std::function<std::string()> pesqproText;
    // TFormvenda.vtotvda: recomputes the open quote's totals into its header.
    std::function<void()> vtotvda;
    // TFrmreconta, the stock recount: created with the product and its
    // minimum quantity typed in, shown modally and freed.
    std::function<void(std::int64_t produto, const Decimal& qtminima)> reconta;
    // TFrmitemvda, the item dialog: created, filled from the entry, shown
    // modally and freed. Its confirmation calls the writer's write (escopro).
    std::function<void(const registrations::ItemEntry&, const registrations::ItemWriter&)> itemDialog;
    // The order print of a confirmation (TFormpedido), called once the sale or
    // the quote's log is committed: prepares and previews the layout the
    // request names, from the request alone. Empty: printing is not available yet.
    std::function<void(const sales::OrderPrint&)> printOrder;
    // The prints of the order-print window TFormpedido besides the order
    // itself (requests in sales/print_requests.h), installed by it at
    // start-up. Empty (no print window, as in some tests): nothing prints.
    // The promissory notes, then the payment booklet, of a sale's titles.
    std::function<void(const sales::PaymentDocumentsRequest&)> printPaymentDocuments;
    // The carrier volume label of the sales window's "Volume".
    std::function<void(const sales::CarrierLabelRequest&)> printCarrierLabel;
    // The service order of the service-order window's "Imprimir".
    std::function<void(const sales::ServiceOrderPrint&)> printServiceOrder;
    // The documents desk's stock request of a sale's warehouse lines.
    std::function<void(const sales::StockRequestPrint&)> printStockRequest;
  } sales{};

  // Shows the internal-messages window TFrmCI modally; installed by that window.
  std::function<void()> showInternalMessages{};

  // The windows of later subsystems that the main menu opens, one opener per
  // button. The menu runs its permission checks and its own steps around each
  // call; the opener prepares its window as the button describes, shows it
  // modally and frees it when it was created for the call. An empty opener
  // makes the menu tell the user the window is not available yet.
  struct MenuWindows {
    // The pending-quotes list of the sales mode: the hub's qorcamento text and
    // its parameters (vvend only for users who see just their own quotes).
    struct SalesQuotes {
      std::string sql;
      std::string vtipo;
      std::optional<std::int64_t> vvend;
    };
    // Shows the pending-quotes window in sales mode on this list. Product
    // look-ups by code need no products window (products.findByCode).
    std::function<void(const SalesQuotes&)> vendas;
    std::function<void()> compras;        // pending quotes in purchase mode (mode texts set)
    std::function<void()> tabelas;        // TFormtabela
    std::function<void()> relatorios;     // TFormrelatorios with its four period dates today
    std::function<void()> caixa;          // TFormcaixa
    std::function<void()> precos;         // TFormpreco
    std::function<void()> contabilidade;  // TFormrelatorios, then left on its inventory page
    std::function<void()> documentos;     // TFormdoc with "N.F." enabled and opcob10 unchecked
    std::function<void()> clientes;       // TFormcliente
    // A new Tfrmprincipal, the SAT window; also the cash desk's "SAT" and its
    // question after a receipt, and the documents desk's "SAT". Installed by
    // the SAT window, which refuses users without O086 itself.
    std::function<void()> sat;
    std::function<void()> receber;        // TFormctarec
    std::function<void()> pagar;          // a new TFormctapag with nempresa open
    std::function<void()> arqnotas;       // TFormnota
    std::function<void()> nfe;            // TfrmExemplo on page 2, docempresa reopened first
    std::function<void()> produtos;       // a new TFormproduto
    std::function<void()> fornecedor;     // a new TFormfornece
  } menuWindows{};

  // Windows that several windows of different subsystems open (the underlined
  // captions, the tables hub). Each is installed by its window when it lands;
  // openWindow() says the window is not available yet while one is empty.
  struct SharedWindows {
    std::function<void()> condpag;         // TFormcondpag, the payment conditions, modal
    std::function<void()> transportadora;  // the carriers window, modal
    std::function<void()> gpocta;          // cost centres (GRUPOCTA), modal
    std::function<void()> ctagpo;          // natures (CONTAGPO), modal
    std::function<void()> gposub;          // applications (CONTASUB), modal
    // The documents desk is on screen, its invoice header (the data module's
    // nota) the invoice being edited there. Installed by the desk; empty
    // counts as not visible.
    std::function<bool()> docVisible;
    // SELECIONAI of the receivable current in the desk's list (0 when none
    // or unmarked), read by the sale coupon. Installed by the desk; empty
    // counts as 0.
    std::function<std::int64_t()> docCurrentMark;
    std::function<void()> banco;           // TFormbanco, the banks, modal
    std::function<void()> carteira;        // TFormcarteira, the portfolios, modal
    std::function<void()> colabora;        // TFormcolabora, the staff, modal
  } windows{};

  // The supplier picker other windows call (core/supplier_hooks.h) and the
  // purchase prints (core/purchase_hooks.h).
  SupplierWindows suppliers{};
  PurchaseWindows purchases{};
  // The documents desk's later invoice steps (core/invoice_hooks.h).
  InvoiceWindows invoiceWindows{};

  // The editors the pending-quotes hub hands a document to, installed by each
  // window when it lands. The hub leaves the document current in the data
  // module's orcamento (a new one posted, an opened one in edit), or the
  // service order in assistenciatec, and then calls the hook.
  struct DocumentEditors {
    // TFormvenda: a new document without waiting (the call returns at once and
    // the window shows its seller box enabled), an opened one modally.
    std::function<void(bool newDocument)> venda;
    std::function<void()> balcao;  // TFormbalcao, modally, its number field norca shown
    // TFormos, created for the call with the service order's client and
    // product names and empty notes, shown modally and freed.
    std::function<void(const std::string& cliente, const std::string& produto)> os;
    // TFrmcompras, modally; told whether the hub has just created the purchase.
    std::function<void(bool newDocument)> compras;
  } editors{};

  // The pending-quotes hub as other windows use it; installed by the hub.
  struct PendingQuotes {
    // Lists one document alone (the price consultation after it starts a sale).
    std::function<void(std::int64_t codigo)> showDocument;
    // The code of the document current in the hub's list (qorcamentoCODIGO); 0 when none.
    std::function<std::int64_t()> currentCode;
    // Searches again with the hub's fields (buscaorca).
    std::function<void()> search;
    // The counter sale's F2: a new counter document made current in the data
    // module's orcamento, its editor not shown again (npedvda).
    std::function<void()> newCounterDocument;
    // The counter sale's cancel of a document it did not create: deleted and
    // logged as the hub's "Exc Reg" would, under the same rights and password.
    // True when it is gone.
    std::function<bool(std::int64_t codigo)> cancelDocument;
  } pendentes{};
  // What the counter sale TFormbalcao opens of other windows, installed by
  // them when they land; openWindow() says "not available" while one is empty.
  struct CounterWindows {
    std::function<void()> creditQuery;  // the credit-bureau panel (F11, Ctrl+S, "&SPC")
    std::function<void()> cheques;      // the received-cheques window, created, modal, freed
    // The documents desk, modally, with a receivables window of its own as the
    // program's current one while it shows.
    std::function<void()> documentos;
    // Reads the documents desk's receivables list again, on the same row;
    // empty while the desk does not exist.
    std::function<void()> refreshReceivables;
  } counter{};
  // The tables hub's entries that no other window opens, by the handler name
  // of the entry ("Marcadeprodutos1Click", "Excluircadastro1Click"): windows
  // of later issues and the maintenance utilities (the products window opens
  // the brand, group, sub-group and control entries too). Each opener prepares its
  // window as the hub's entry describes, shows it modally and frees it; a
  // missing one makes the entry say the window is not available yet.
  std::map<std::string, std::function<void()>, std::less<>> tableEntries{};

  // Shows the main menu, not modally, after a successful login; installed by
  // the start sequence once Tmenu1 exists (tests install a fake). When empty,
  // the login shows the long-lived form named "Tmenu1".
  std::function<void()> showMenu{};

  // What the staff window prints on layouts of the reports and finance
  // subsystems (requests in core/staff/print_requests.h). Empty: nothing prints.
  struct ReportWindows {
    // Runs the request on the reports window's commission query and previews
    // its commission-by-settlement layout, prepared as for one collaborator.
    std::function<void(const CommissionReportRequest&)> commissionBySettlement;
    // Previews the suppliers-list layout of the administrative reports over the
    // request's query, grouped by COD, its group title band hidden.
    std::function<void(const StaffListingRequest&)> staffListing;
    // The receivables listing relctarec of the financial layouts over the
    // request's query, titled ltitfat and grouped (gporcta) by its field.
    std::function<void(const FinanceReportRequest&)> relctarec;
    // The per-seller summary fechacomissao over the request's query (the cash
    // window's qcomissao), titled titfechacom; its period and running totals
    // are in the finance state.
    std::function<void(const FinanceReportRequest&)> fechacomissao;
    // The supplier window's prints (core/supplier_hooks.h), each previewed
    // modally. Empty: the supplier window says they are not available yet.
    std::function<void(const SupplierPendingPrint&)> pendenciaf;
    std::function<void(const SupplierItemsPrint&)> itenspedpendf;
    std::function<void(const SupplierLabelsPrint&)> maladiretaf;
    // The entry-invoice list relnotaspg of the administrative reports over the
    // request's query (the payables window's list as searched), titled
    // titnotaspg.
    std::function<void(const FinanceReportRequest&)> relnotaspg;
    // The bank statement ctrlbco of the financial layouts over the request's
    // query (core/bank_hooks.h), both subtitles set, previewed modally.
    // Installed by the reports subsystem; empty: "Extrato" says it is not
    // available yet.
    std::function<void(const BankStatementRequest&)> ctrlbco;
    // The receivables window's labels: the address labels maladiretactarec of
    // the administrative reports over its list as searched, and the package
    // labels etqentrega of one sale. Empty: not available yet.
    std::function<void(const FinanceReportRequest&)> maladiretactarec;
    std::function<void(const DeliveryLabelRequest&)> etqentrega;
    // The received-cheques list chequeform ("Relação de cheques recebidos / a
    // receber") over the cheques window's register as searched, its subtitle
    // subtitcheque in the request's title. Empty: not available yet.
    std::function<void(const FinanceReportRequest&)> chequeform;
    // The bank-slip register's list relboleto ("Relação dos boletos
    // cadastrados") and the duplicatas register's list Duplicatas, each over
    // the register's search as run. Installed by the reports subsystem; empty:
    // "Imprimir" says it is not available yet.
    std::function<void(const FinanceReportRequest&)> relboleto;
    std::function<void(const FinanceReportRequest&)> duplicatas;
    // The documents desk's prints (core/desk_prints.h): the bank slip
    // Boleto4, the duplicata dppadrao and the collection list cobranca, each
    // previewed modally. Installed by the reports subsystem; empty: the desk
    // says the window is not available yet before it numbers or writes anything.
    std::function<void(const SlipPrint&)> boleto4;
    std::function<void(const DuplicataPrint&)> dppadrao;
    std::function<void(const CollectionPrint&)> cobranca;
    // The tables hub's order check: the report Checagemped over the request's
    // rows, previewed modally (core/order_check_print.h). Installed by the
    // reports subsystem; empty: "Pedidos a conferir" says it is not available
    // yet before it asks anything.
    std::function<void(const OrderCheckPrint&)> checagemped;
    // The invoice register's "Listagem" (relnotas) and "Somar ST" (somast)
    // of the report module (core/desk_prints.h), previewed modally.
    // Installed by the reports subsystem; empty: not available yet.
    std::function<void(const InvoiceListingRequest&)> relnotas;
    std::function<void(const InvoiceListingRequest&)> somast;
    // The deliveries control's "Listagem" (core/delivery_hooks.h), previewed
    // modally. Installed by the reports subsystem; empty: "Listagem" says the
    // window is not available yet.
    std::function<void(const DeliveryConferencePrint&)> acerto2;
    // The pending-quotes hub's "Lista Orç." (listaorca), "Listagem"
    // (Orcamentos) and "Totalizar" (relitenspend, previcompra), requests in
    // core/quote_report_hooks.h, each previewed modally. Installed by the
    // reports subsystem; empty: the button says the window is not available yet.
    std::function<void(const QuoteListingPrint&)> listaorca;
    std::function<void(const QuoteListingPrint&)> Orcamentos;
    std::function<void(const QuoteItemsTotalsPrint&)> relitenspend;
    std::function<void(const PendingByMonthPrint&)> previcompra;
    // The sold-items browser's "Imprimir" (relitens) and "Conferir" (acerto,
    // the administrative reports window's price conference), requests in
    // core/sold_items_hooks.h, each previewed modally. Installed by the
    // reports subsystem; empty: the button says the window is not available yet.
    std::function<void(const SoldItemsListing&)> relitens;
    std::function<void(const PriceConferencePrint&)> acerto;
    // The clients window's prints (core/client_print_hooks.h), each previewed
    // modally: pending titles (pendencia, or the collection sheet fichacobra)
    // and the items of their orders or the sale-lines history (itenspedpend,
    // also the receivables window's "Recibo 1"), the contact history
    // (historicocli), the cadastral and commercial sheets (fichacli,
    // fichaclif), the listing (admcliente2), the mailing labels (maladireta,
    // continuous maladiretac) and the sales sheet (FichaVendas). Installed by
    // the reports subsystem; empty: the button says the window is not
    // available yet.
    std::function<void(const ClientLayoutPrint&)> pendencia;
    std::function<void(const ClientLayoutPrint&)> fichacobra;
    std::function<void(const ClientLayoutPrint&)> itenspedpend;
    std::function<void(const ClientLayoutPrint&)> historicocli;
    std::function<void(const ClientLayoutPrint&)> fichacli;
    std::function<void(const ClientLayoutPrint&)> fichaclif;
    std::function<void(const ClientLayoutPrint&)> admcliente2;
    std::function<void(const ClientLayoutPrint&)> maladireta;
    std::function<void(const ClientLayoutPrint&)> maladiretac;
    std::function<void(const ClientLayoutPrint&)> FichaVendas;
    // The stock layouts (requests in reports/stock/requests.h), each previewed
    // modally. Installed by the reports subsystem; empty: the caller says the
    // window is not available yet. The product window's labels, list and
    // stock valuation:
    std::function<void(const reports::ProductLabelsRequest&)> etiquetas;
    std::function<void(const reports::RelestoqueRequest&)> relestoque;
    std::function<void(const reports::RelestoquetotRequest&)> relestoquetot;
    // The stock panels' layouts:
    std::function<void(const reports::RmaisvdaRequest&)> rmaisvda;
    std::function<void(const reports::MediaRequest&)> media;
    std::function<void(const reports::TotalizacaoRequest&)> totalizacao;
    std::function<void(const reports::AnaliseprecoRequest&)> analisepreco;
    std::function<void(const reports::CotacaoprecosRequest&)> cotacaoprecos;
    std::function<void(const reports::ConsumoItensRequest&)> consumoItens;
    std::function<void(const reports::VendacompraRequest&)> vendacompra;
    std::function<void(const reports::RelitensvendeRequest&)> relitensvende;
    // The production list and labels: false when the layout could not be laid
    // out (the user was told), so the panel undoes the marks it wrote for it.
    std::function<bool(const reports::RelproduRequest&)> relprodu;
    std::function<bool(const reports::ProductionLabelsRequest&)> etiquetasProducao;
    std::function<void(const reports::RegiaoRequest&)> regiao;
    std::function<void(const reports::RelentregaRequest&)> relentrega;
    std::function<void(const reports::RelentregaufRequest&)> relentregauf;
    std::function<void(const reports::RelentregapedRequest&)> relentregaped;
    std::function<void(const reports::HistoricoRequest&)> historico;
    std::function<void(const reports::HistoricoRequest&)> historicolista;
    std::function<void(const reports::ComprasupRequest&)> comprasup;
    // The inventory book of the inventory panel.
    std::function<void(const reports::InventaRequest&)> inventa;
    // The administrative layouts (requests in reports/adm/requests.h), each
    // built afresh and previewed modally. Installed by the reports subsystem;
    // empty: the caller says the window is not available yet. The price
    // lists (portrait, landscape), the below-minimum suggestion, the
    // deliveries of a period, the pending purchases, the returned products,
    // the stock adjustments, the purchase items browser's re-marked prices
    // and the accounting billing:
    std::function<void(const reports::PriceListRequest&)> relproretrato;
    std::function<void(const reports::PriceListRequest&)> relproa;
    std::function<void(const reports::QtdeminiRequest&)> qtdemini;
    std::function<void(const reports::RelentregaAdmRequest&)> relentregaAdm;
    std::function<void(const reports::CompraentRequest&)> compraent;
    std::function<void(const reports::RelproddevRequest&)> relproddev;
    std::function<void(const reports::AjustesEstoqueRequest&)> ajustesEstoque;
    std::function<void(const reports::PrecosalteradosRequest&)> precosalterados;
    std::function<void(const reports::FatcontRequest&)> fatcont;
    // The pending-quotes hub's stock export file (core/quote_report_hooks.h).
    // Installed by the reports subsystem; empty: not available yet.
    std::function<void(const StockExportRequest&)> arqEstoq;
  } reports{};
  struct FinanceWindows {
    // Previews one receipt on the receipts layout.
    std::function<void(const ReceiptRequest&)> printReceipt;
    // The received cheques (TFormcherec) and the bank movements
    // (TFormbancario): created for the call, shown modally, freed.
    std::function<void()> cheques;
    std::function<void()> bancario;
    // The receivables window as the cheques window reads it; installed by the
    // receivables window. Visible: it is on screen. Current: the list's title
    // (client name, value, sale, seller); nothing when the list is empty.
    std::function<bool()> ctarecVisible;
    struct CurrentReceivable {
      std::string nome;
      Decimal valor;
      std::int64_t pedido = 0, vendedor = 0;
    };
    std::function<std::optional<CurrentReceivable>()> ctarecCurrent;
    // Shows the receivables window modally on the titles of one sale (its
    // filters reset); installed by it. Empty: not available yet.
    std::function<void(std::int64_t pedido)> showReceivablesOfSale;
    // The renegotiation of the terminal's marked titles into a payment
    // condition (the documents desk's "Renegociação"); true when done.
    // Installed by the receivables window; empty: not available yet.
    std::function<bool(std::int64_t condition)> renegocia;
    // The cash desk as the SAT, cheques and receivables windows read it;
    // installed by the cash desk. Visible: it is on screen.
    std::function<bool()> caixaVisible;
    // The current row of its receivables list; nothing when the list is empty.
    struct CashDeskReceivable {
      std::int64_t codigo = 0, pedido = 0, codcli = 0;
      Decimal valor;
      std::int64_t selecionai = 0;  // the terminal number that marked it, 0 when none
      std::string nome;             // the client's name
      std::int64_t vendedor = 0;    // the title's seller
    };
    std::function<std::optional<CashDeskReceivable>()> caixaReceivable;
    // The sum of the receivables this terminal marked (qsomar), read afresh.
    std::function<Decimal()> caixaSelectedTotal;
    // The cash window's sale lines of an order copy (TFormcaixa.qvia2); null,
    // closed or at its end: not on a row. Set by the cash window.
    db::Query* qvia2 = nullptr;
    // The cash window's order copy (imprimeCopiaPedido), for the receivables
    // window and the documents desk; installed by the cash window. False when
    // nothing was printed (a refusal or an unavailable layout, already told).
    std::function<bool(const finance::OrderCopyRequest&)> imprimeCopiaPedido;
    // Previews the copy layouts of the order-print window (copiaped,
    // copiaped4, pedido1, pedido5c) over the positioned data. Empty: the
    // copy says the window is not available yet.
    std::function<void(const finance::OrderCopyPrint&)> printOrderCopy;
    // The cash desk's release slip (implibera): the terminal's marked sale
    // lines as plain text to the print path the classification dialog named
    // (the finance state's vimpterminal). Empty: not available yet.
    std::function<void()> implibera;
    // The payables window as the bank movements read it; installed by the
    // payables window while it exists. Visible: it is on screen.
    std::function<bool()> ctapagVisible;
    // The payable current in its list; nothing when the list is empty or the
    // window does not exist.
    struct CurrentPayable {
      std::int64_t codigo = 0;
      std::int64_t bancocart = 0, cartbanco = 0;
      Decimal valor;
      std::string nome;
    };
    std::function<std::optional<CurrentPayable>()> ctapagCurrent;
  } finance{};
};

// The text every opener of a window not built yet shows.
inline constexpr const char* kWindowNotAvailable = "Esta janela ainda não está disponível nesta versão.";

// Runs opener, or tells the user the window is not available yet when it is
// empty. Gives whether the window was opened.
bool openWindow(Session& session, const std::function<void()>& opener);
// As openWindow, for windows whose creation may fail: any failure but a
// forms error shows failureMessage instead of the error box.
bool openWindowOr(Session& session, const std::function<void()>& opener, std::string_view failureMessage);
// Whether a window of another subsystem is there (its hook installed); when
// it is not, the user is told it is not available yet. For callers that must
// know before they ask the user anything.
bool windowAvailable(Session& session, bool installed);
// Calls a hook that takes arguments, or tells the user the window is not
// available yet when it is empty. Gives whether it was called.
template <class Signature, class... Args>
bool callWindow(Session& session, const std::function<Signature>& hook, Args&&... args) {
  if (!windowAvailable(session, static_cast<bool>(hook))) return false;
  hook(std::forward<Args>(args)...);
  return true;
}

}  // namespace lumenar::core
