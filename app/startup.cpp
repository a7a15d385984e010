#include "app/startup.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/company/empresa.h"
#include "core/data/conexao.h"
#include "core/data/database_setup.h"
#include "core/data/demo_data.h"
#include "core/data/new_database.h"
#include "core/data/terminal_mark.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/login/login_text.h"
#include "core/menu/menu.h"
#include "core/messages/frmci.h"
#include "core/motivo/motivo.h"
#include "core/session.h"
#include "core/state.h"
#include "core/registers/install.h"
#include "core/tables/install.h"
#include "finance/banks/install.h"
#include "finance/slip_registers/formboleto.h"
#include "core/tables/tabela.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash_reports/cash_reports.h"
#include "finance/cheques/formcherec.h"
#include "finance/payables/formctapag.h"
#include "finance/recebecx/frmrecebecx.h"
#include "finance/receivables/formctarec.h"
#include "finance/receivables/remittance.h"
#include "finance/slipservice/install.h"
#include "finance/state.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/formnota.h"
#include "invoices/frmimpnota.h"
#include "invoices/state.h"
#include "nfe_services/install.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/picture.h"
#include "platform/report/page_file.h"
#include "registrations/clients/formcliente.h"
#include "registrations/prices/formpreco.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/purchases/formitenscpa.h"
#include "registrations/purchases/frmimpcompras.h"
#include "registrations/products/install.h"
#include "registrations/suppliers/install.h"
#include "sales/locacao/formlocacao.h"
#include "reports/install.h"
#include "reports/state.h"
#include "sales/entrega/formentrega.h"
#include "sales/itensvda/formitensvda.h"
#include "registrations/state.h"
#include "sales/pedido/formpedido.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/os/formos.h"
#include "sales/reconta/frmreconta.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"
#include "sat/device/pedidos_mfe.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/sat_state.h"

namespace lumenar::app {

namespace {

// Asks for the administrator's password twice; nullopt when the user cancels.
std::optional<std::string> askAdminPassword(forms::Dialogs& dialogs) {
  for (;;) {
    std::string first, second;
    if (!dialogs.passwordQuery("Novo banco de dados", "Senha do usuário 1 - Administrador (1 a 6 caracteres):",
                               first) ||
        !dialogs.passwordQuery("Novo banco de dados", "Repita a senha:", second))
      return std::nullopt;
    if (std::string problem = core::passwordProblem(first); !problem.empty())
      dialogs.message(problem);
    else if (first != second)
      dialogs.message("As senhas não conferem.");
    else
      return first;
  }
}

}  // namespace

void offerNewDatabase(forms::Dialogs& dialogs, const std::string& databasePath, const std::string& terminal) {
  namespace fs = std::filesystem;
  const fs::path file = db::Database::resolveName(databasePath);
  // A folder that is not there is a mistyped path more often than a new shop.
  if (!fs::is_directory(file.parent_path())) return;
  if (!dialogs.confirm("O banco de dados não foi encontrado:\n" + file.string() +
                       "\n\nCriar um banco novo neste local?"))
    return;
  std::optional<std::string> password = askAdminPassword(dialogs);
  if (!password) return;
  core::NewDatabase setup;
  setup.adminPassword = *password;
  const std::string name = core::login::trimmed(terminal);
  if (!name.empty()) setup.terminal = name;
  core::createShopDatabase(databasePath, core::configuredCredentials(), setup);
  dialogs.message("Banco criado. Entre com o usuário 1 - Administrador, no terminal " + setup.terminal +
                  ", com a senha escolhida.");
}

Program::Program(forms::Application& app)
    : state_(std::make_unique<core::CoreState>()), conexao_(std::make_unique<core::Tconexao>(*state_)) {
  app.setTitle("Lumenar");
  // Long reports keep their pages on disk while they are shown.
  report::setPageFolder(report::programPageFolder());
  conexao_->DataModuleCreate(
      [&app, this](const std::exception& e) {
        app.dialogs().showException(e);
        startRefused_ = dynamic_cast<const db::DatabaseInUseError*>(&e) != nullptr;
      },
      [&app, this](const std::string& path) { offerNewDatabase(app.dialogs(), path, state_->vterminal); },
      &app.dialogs());
  session_ = std::make_unique<core::Session>(core::Session{.app = app, .conexao = *conexao_, .state = *state_});
  core::Session& s = *session_;
  registrations_ = std::make_unique<registrations::RegistrationsState>();
  s.registrations = registrations_.get();

  // The login window is created first: it is the main window, and closing it
  // ends the program. The start builds only what the login reaches (the
  // user's rights, the terminals' editor); the other long-lived windows are
  // built at the first opening of the menu, which every one of them is
  // reached from, so the user sees the login without paying for them.
  s.Formlogin = &app.createForm<core::TFormlogin>(s);
  s.frmfuncoes = &app.createForm<core::Tfrmfuncoes>(s);
  s.Formmotivo = &app.createForm<core::TFormmotivo>(s);
  s.showMenu = [this, &s] {
    buildWindows();
    s.menu1->show();
    finance::recoverRemittanceFilesAtStart(s.conexao.IB_TVKTAB);
    invoices::consultPendingNfe(s);
  };
  // A stop asked by the system: nothing half-typed is posted, the terminal
  // is freed, what was posted is committed.
  app.OnShutdown = [&s] { core::endRunOnSignal(s.conexao); };
  app.OnConnectionLost = [&s] { s.Formlogin->sessionLost(); };
  sat::retirarPedidosMFeAbandonados();
}

// The long-lived windows, in their fixed order, once per run; the others of
// the list come with their subsystems.
void Program::buildWindows() {
  if (windowsBuilt_) return;
  windowsBuilt_ = true;
  core::Session& s = *session_;
  forms::Application& app = s.app;
  s.menu1 = &app.createForm<core::Tmenu1>(s);
  app.createForm<registrations::TFormcliente>(s, *registrations_);
  invoicesState_ = std::make_unique<invoices::InvoicesState>();
  s.invoicesState = invoicesState_.get();
  auto& doc = app.createForm<invoices::TFormdoc>(s, *invoicesState_);
  app.createForm<invoices::TFormnota>(s);
  app.createForm<invoices::TFrmimpnota>(s, doc);
  invoices::installNfeWindow(s, *invoicesState_, doc);
  s.Formtabela = &app.createForm<core::TFormtabela>(s);
  financeState_ = std::make_unique<finance::FinanceState>();
  s.financeState = financeState_.get();
  auto& ctarec = app.createForm<finance::TFormctarec>(s, *financeState_);
  finance::installSlipServiceWindow(s, ctarec);
  finance::installPayablesWindow(s, *financeState_);
  salesState_ = std::make_unique<sales::SalesState>();
  auto& venda = app.createForm<sales::TFormvenda>(s, *salesState_);
  app.createForm<sales::TFormbalcao>(s, *salesState_, venda);
  s.Formempresa = &app.createForm<core::TFormempresa>(s);
  app.createForm<registrations::TFormpreco>(s);
  app.createForm<sales::TFormpedido>(s, *salesState_);
  auto& caixa = app.createForm<finance::TFormcaixa>(s, financeState_->caixa);
  finance::installCashReports(s, *financeState_);
  finance::installChequesWindow(s);
  app.createForm<registrations::TFrmcompras>(s, *registrations_);
  app.createForm<registrations::TFrmimpcompras>(s, *registrations_);
  app.createForm<finance::TFrmRecebeCx>(s, caixa);
  s.FrmCI = &app.createForm<core::TFrmCI>(s);
  app.createForm<sales::TFrmpendentes>(s, *salesState_);
  core::installTablesWindows(s);
  core::installRegisterWindows(s);
  finance::installBankWindows(s);
  finance::installSlipRegisters(s);
  registrations::installProductWindows(s);
  registrations::installSupplierWindows(s);
  registrations::installPurchaseItemsBrowser(s, *registrations_);
  sales::installDeliveriesControl(s);
  sales::installExternalSales(s, *salesState_);
  sales::installRecount(s);
  sales::installServiceOrder(s);
  sales::installSoldItemsBrowser(s, *salesState_);
  nfe::installNfeServices(s);
  satState_ = std::make_unique<sat::SatState>();
  sat::installSatWindow(s, *satState_);
  reportsState_ = std::make_unique<reports::ReportsState>();
  reports::installReportsWindow(s, *reportsState_);
}

Program::~Program() {
  session_->app.OnShutdown = nullptr;
  session_->app.OnConnectionLost = nullptr;
  session_->app.destroyForms();
}

void loadSettings() {
  Settings::instance().load(configDir() / "lumenar.conf");
  // The data root in one spelling for the whole run: a root named with "."
  // or ".." steps builds every path, and is checked, as the folder it is.
  setDataRoot(dataRoot());
}

void writeDemoLogos() {
  // A roof over a bar in the company's colour: enough for the login window and
  // the printed layouts to show where the shop's own logo goes.
  const unsigned char colours[2][3] = {{0x1f, 0x5f, 0x9f}, {0xb0, 0x3a, 0x2e}};
  for (int company = 1; company <= 2; ++company) {
    std::filesystem::path file = mapPath(R"(c:\txt1\logo)" + std::to_string(company) + ".jpg");
    if (std::filesystem::exists(file)) continue;
    forms::Picture logo;
    logo.width = 240;
    logo.height = 96;
    const unsigned char* c = colours[company - 1];
    for (int y = 0; y < logo.height; ++y)
      for (int x = 0; x < logo.width; ++x) {
        bool roof = y < 48 && std::abs(x - 120) <= y * 2 && std::abs(x - 120) >= y * 2 - 16;
        bool bar = y >= 60 && y < 80 && x >= 30 && x < 210;
        for (int k = 0; k < 3; ++k) logo.rgb.push_back(roof || bar ? c[k] : 0xff);
      }
    createFolders(file.parent_path());
    writeFileAtomically(file, forms::encodeJpeg(logo));
  }
}

void writeDemoTerminal(const std::string& database) {
  const std::filesystem::path terminal = mapPath(R"(c:\txt1\terminal.txt)");
  if (std::filesystem::exists(terminal)) return;
  createFolders(terminal.parent_path());
  writeFileAtomically(terminal, utf8ToWin1252(database) + "\r\n" + "01-Vendas\r\n");
}

std::string prepareDemo() {
  writeDemoLogos();
  std::string database = core::Tconexao::kDesignDatabaseName;
  if (core::isMissingLocalDatabase(database)) {
    // The demo's own folder is the one folder the program makes by itself; a
    // demo that could not be made leaves neither its file nor that folder.
    namespace fs = std::filesystem;
    const fs::path file = db::Database::checkedName(database);
    fs::path firstNew;
    for (fs::path p = file.parent_path(); !p.empty() && !fs::exists(p) && p != p.parent_path(); p = p.parent_path())
      firstNew = p;
    createFolders(file.parent_path());
    try {
      db::Credentials credentials = core::configuredCredentials();
      core::createFullDatabase(database, credentials, false);
      {
        db::Database db("demo");
        db.setDatabaseName(database);
        db.setCredentials(credentials);
        db.open();
        core::loadDemoData(db.defaultTransaction());
        db.defaultTransaction().commit();
      }
      db::Database::setForcedWrites(database, credentials, true);
    } catch (...) {
      std::error_code ec;
      fs::remove(file, ec);
      if (!firstNew.empty()) fs::remove_all(firstNew, ec);
      throw;
    }
  }
  writeDemoTerminal(database);
  return database;
}

}  // namespace lumenar::app
