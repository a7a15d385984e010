/*
 * Runs the window that exports and imports the external-sales files. sales.vmodolocacao picks
 * between two exchanges: "p" works on a folder of several files, anything else on a single file
 * per seller. The two buttons branch on it to prgexp or prgexpm and to prgimp or prgimpm. Both
 * imports read and check their input into a batch first and write it afterwards through
 * importUnit, which keeps the whole batch or nothing. installExternalSales registers the four
 * entries that open the window.
 */
#include "sales/locacao/formlocacao.h"

#include <filesystem>

#include "core/data/conexao.h"
#include "core/state.h"
#include "core/window_place.h"
#include "platform/base/codepage.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"
#include "sales/flags/flags.h"
#include "sales/locacao/app_export.h"
#include "sales/locacao/app_import.h"
#include "sales/locacao/fixed_record.h"
#include "sales/locacao/import_support.h"
#include "sales/locacao/palm_export.h"
#include "sales/locacao/palm_import.h"

namespace lumenar::sales {

namespace {

constexpr const char* kNoDeleteRight =
    "O arquivo pede a exclusão de clientes e o usuário não tem a opção 2 (Excluir cadastros). Nada foi importado.";
constexpr const char* kImportedElsewhere =
    "Outra estação está importando os mesmos pedidos ou clientes agora. Nada foi importado: importe de novo quando "
    "ela terminar.";

// An import's writes as one unit. Another workstation importing the same
// file at this instant holds (or has just written) the same device orders or
// clients: the key of the device orders' record or the rows' locks refuse
// this run, which then keeps nothing; brought again, the file takes in only
// what the other one left out. False when refused so.
template <class Writes>
bool importUnit(db::Transaction& tr, forms::Dialogs& dialogs, Writes&& writes) {
  // The commit stands inside the try, so a conflict raised there is answered like one raised by
  // the writes. Database errors other than a duplicate key or a lock conflict go on to the caller.
  try {
    db::Savepoint unit(tr);
    writes();
    tr.commitRetaining();
    // Reached only after the commit has gone through; if the writes or the commit throw, the unit
    // is still open and is undone.
    unit.endedByCommit();
  } catch (const db::DbError& e) {
    if (!e.isUniqueViolation() && !e.isLockConflict()) throw;
    dialogs.message(kImportedElsewhere);
    return false;
  }
  return true;
}

}  // namespace

// Only wires the window: the seller query gets its text here but is opened in FormActivate. The
// seller box is bound to VENDEDOR of the session's shared codigos record, so a choice lives there
// and not in the form.
TFormlocacao::TFormlocacao(core::Session& s, SalesState& st)
    : Form(s.app, kFormName), session(s), sales(st), qvende(s.conexao.IB_TVKTAB, "qvende") {
  layout();
  qvende.setSql("select * from vendedor order by nome");
  dbnvende.bind(&s.conexao.ds_codigos, "VENDEDOR", &dqvende, "COD", "NOME");
  // Each showing clears the flag, so the next activation prepares the window afresh.
  OnShow = [this] { prepared_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  btex.OnClick = [this] { btexClick(); };
  btim.OnClick = [this] { btimClick(); };
  btsai.OnClick = [this] { close(); };
  BitBtn51.OnClick = [this] { BitBtn51Click(); };
  dbnvende.OnExit = [this] { dbnvendeExit(); };
}

// Runs when the hub shows the window, not again when a box it opened closes.
void TFormlocacao::FormActivate() {
  if (prepared_) return;
  // Set before the work, so an activation arriving while it runs returns at once.
  prepared_ = true;
  core::placeBesideMenu(*this);
  db::DataSet& codigos = session.conexao.codigos;
  // Empties the seller left in the shared record, so the window opens with none chosen. It needs
  // an open record to write to, and edit() is called only from Browse; a record already being
  // edited stays in its state.
  if (codigos.active() && !codigos.isEmpty()) {
    if (codigos.state() == db::DataSetState::Browse) codigos.edit();
    codigos.fieldByName("VENDEDOR").setValue(db::Value{});
  }
  // Reopened on each showing, so sellers registered since the last one are listed.
  qvende.close();
  qvende.open();
}

// Keeps "none chosen" apart from any seller code. prgexp passes the absence on to the export,
// while prgexpm refuses to run without a seller.
std::optional<std::int64_t> TFormlocacao::chosenSeller() {
  const db::Value& key = dbnvende.keyValue();
  if (db::isNull(key)) return std::nullopt;
  return db::toInt64(key);
}

void TFormlocacao::dbnvendeExit() {
  // In "p" mode the box holds a folder, which a file name must not overwrite. Otherwise a chosen
  // seller replaces whatever the box held, including a path picked with BitBtn51; with no seller
  // the text stays.
  if (sales.vmodolocacao == "p") return;
  if (const std::optional<std::int64_t> seller = chosenSeller()) local.setText(exchange::sellerFileName(*seller));
}

void TFormlocacao::BitBtn51Click() {
  const std::string chosen = session.app.dialogs().openFile("Arquivos texto|*.txt|Todos|*.*");
  // An empty answer means no file was picked and leaves the box as it was.
  if (!chosen.empty()) local.setText(chosen);
}

void TFormlocacao::btexClick() {
  if (sales.vmodolocacao == "p")
    prgexp();
  else
    prgexpm();
}

void TFormlocacao::btimClick() {
  if (sales.vmodolocacao == "p")
    prgimp();
  else
    prgimpm();
}

// Puts the bar back to 0, as it may still stand where an earlier run left it. done() hides both
// again and is called before a closing message, so no progress shows behind it.
void TFormlocacao::working(const std::string& what) {
  Label1.setCaption(what);
  Label1.setVisible(true);
  pro1.setPosition(0);
  pro1.setVisible(true);
}

void TFormlocacao::done() {
  Label1.setVisible(false);
  pro1.setVisible(false);
}

void TFormlocacao::prgexp() {
  forms::Dialogs& dialogs = session.app.dialogs();
  // This export writes several files under names of its own, so the box must give only their
  // folder.
  if (exchange::namesAnExportFile(local.text())) {
    dialogs.message("Não é necessário informar o nome do arquivo, somente a pasta");
    return;
  }
  exchange::PalmExportOptions o;
  o.seller = chosenSeller();
  o.tabela = ntabela.text();
  o.inverte = inverte.checked();
  o.duplicatas = expdp.checked();
  o.codigoOriginal = expcodor.checked();
  // Resolving the folder is inside the try as well, so a path that cannot be mapped is shown like
  // a failed write. Calling done() is harmless even if working() was never reached.
  try {
    const std::filesystem::path folder = mapPath(local.text());
    working("Gerando arquivos");
    createFolders(folder);
    exchange::writePalmFiles(session.conexao.IB_TVKTAB, folder, o, &pro1);
  } catch (const std::exception& e) {
    done();
    dialogs.showException(e);
    return;
  }
  done();
  dialogs.message("Arquivos gerados com sucesso");
}

// Goes in three steps: read and check the files, settle the client deletions with the user, then
// write. The questions come before importUnit starts, so none of this run's writes hold rows while
// the user decides.
void TFormlocacao::prgimp() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  exchange::PalmImportSettings s;
  s.syncClients = opimp01.checked();
  s.codigoOriginal = expcodor.checked();
  s.sellerRule = systemSwitch(session, "O027");
  // Only "S" turns this on; any other content of the switch counts as off. O027, in contrast, is
  // handed over as its text.
  s.alwaysDeliver = systemSwitch(session, "O061") == "S";
  s.company = exchange::documentCompany(tr, session.state.loginCompanyCode);
  s.today = today();
  exchange::PalmBatch batch;
  try {
    const std::filesystem::path folder = mapPath(local.text());
    working("Lendo arquivos");
    // The callback shows the reader's own messages while it is still reading, before the batch is
    // returned.
    batch = exchange::readPalmFiles(tr, folder, s, [&dialogs](const std::string& m) { dialogs.message(m); });
  } catch (const exchange::BadLine& e) {
    done();
    dialogs.message(e.what());
    return;
  } catch (const std::invalid_argument& e) {
    done();
    dialogs.showException(e);
    return;
  }
  bool deleteClients = false;
  const std::vector<std::int64_t> deletions = batch.deletions();
  // A missing right and a "no" differ: without the right the whole import stops here, while
  // answering no leaves deleteClients false and the rest of the batch is still written.
  if (!deletions.empty()) {
    // The file deletes clients: that takes the user's right to delete registrations.
    if (userFlag(session, "O002") != "S") {
      done();
      dialogs.message(kNoDeleteRight);
      return;
    }
    deleteClients = forms::askYesNoList(
                        dialogs, forms::listedText(
                                     "O arquivo pede a exclusão de " + std::to_string(deletions.size()) + " clientes (",
                                     exchange::codeTexts(deletions), "). Excluir ?", forms::ListStyle::Inline)) ==
                    forms::DialogResult::Yes;
  }
  // Filled by the write step with the clients that were to be deleted but stayed; meaningful only
  // when importUnit returned true.
  std::vector<std::int64_t> kept;
  const bool written =
      importUnit(tr, dialogs, [&] { kept = exchange::applyPalmBatch(tr, batch, s, deleteClients); });
  done();
  // importUnit has already told the user why, so no second message follows.
  if (!written) return;
  // Success is announced only if the files held orders. The list of clients that stayed is shown
  // either way.
  if (batch.ordersFound) dialogs.message("Arquivos importados com sucesso");
  if (!kept.empty())
    forms::showList(dialogs, forms::listedText("Clientes com movimento não excluídos: ", exchange::codeTexts(kept), {},
                                               forms::ListStyle::Inline));
}

void TFormlocacao::prgexpm() {
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<std::int64_t> seller = chosenSeller();
  if (!seller) {
    dialogs.message("Escolha o Vendedor/Representante");
    return;
  }
  const std::string name = exchange::sellerFileName(*seller);
  // The seller's name replaces any path typed or picked before, so the file always goes where that
  // name maps to.
  local.setText(name);
  try {
    const std::filesystem::path file = mapPath(name);
    working("Gerando arquivo");
    // The content is built in full before the folder or file is touched, so a failure while
    // building leaves an earlier export as it was. It is UTF-8 until the write converts it to
    // WIN1252, the encoding the import positions count on.
    const std::string content = exchange::buildSellerFile(session.conexao.IB_TVKTAB, *seller, today(), &pro1);
    createFolders(file.parent_path());
    writeFileAtomically(file, utf8ToWin1252(content));
  } catch (const std::exception& e) {
    done();
    dialogs.showException(e);
    return;
  }
  done();
  dialogs.message("Arquivo " + name + " gerado com sucesso");
}

// Each check ends the run with its own message before anything is written: the path, the reading,
// the existence of the file, its lines, and an empty file.
void TFormlocacao::prgimpm() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  std::filesystem::path file;
  try {
    file = mapPath(local.text());
  } catch (const std::invalid_argument& e) {
    dialogs.showException(e);
    return;
  }
  std::optional<std::string> bytes;
  try {
    bytes = exchange::readFileBytes(file);
  } catch (const FileReadError& e) {
    dialogs.message(e.what());
    return;
  }
  // A missing file comes back as no value, while one that exists but cannot be read throws
  // FileReadError above.
  if (!bytes) {
    dialogs.message("O arquivo " + local.text() + " não foi encontrado.");
    return;
  }
  exchange::AppBatch batch;
  try {
    // Only the bare name is passed on, without the folder: the reader compares it with the seller
    // of the orders.
    batch = exchange::readAppFile(tr, file.filename().string(), *bytes);
  } catch (const exchange::BadLine& e) {
    dialogs.message(e.what());
    return;
  }
  if (batch.lines == 0) {
    dialogs.message("Arquivo vazio");
    return;
  }
  exchange::AppImportSettings s;
  s.alwaysDeliver = systemSwitch(session, "O061") == "S";
  s.company = exchange::documentCompany(tr, session.state.loginCompanyCode);
  s.today = today();
  // False means the conflict message has already been shown, so the success message must not
  // follow.
  if (!importUnit(tr, dialogs, [&] { exchange::applyAppBatch(tr, batch, s); })) return;
  dialogs.message("Importação efetuada com sucesso");
}

// The handlers keep references to session and sales, so both must outlive the entries registered
// here. The opening is copied into each handler, because the loop's own value is gone by the time
// it runs.
void installExternalSales(core::Session& session, SalesState& sales) {
  const std::pair<const char*, LocacaoOpening> entries[] = {{"Importar1Click", LocacaoOpening::PalmImportar},
                                                            {"Exportar2Click", LocacaoOpening::PalmExportar},
                                                            {"Importar2Click", LocacaoOpening::AppImportar},
                                                            {"Exportar1Click", LocacaoOpening::AppExportar}};
  for (const auto& [entry, opening] : entries)
    session.tableEntries[entry] = [&session, &sales, opening] {
      auto w = forms::newForm<TFormlocacao>(session, sales);
      // Must come before showModal, which returns only when the window closes.
      prepareOpening(*w, opening);
      w->showModal();
    };
}

}  // namespace lumenar::sales
