/*
 * Runs the deliveries window, whose two halves, loading and invoicing, search for documents and
 * put this terminal's mark on them. The marks are stored in the database, and the conference,
 * report, reload and settlement work from them, not from the rows on screen. Both halves' queries
 * and the writes share one transaction, so a change is closed by a retaining commit and the lists
 * are then reread. The listing and the reload go on only when the conference passes; the
 * settlement does not ask for it.
 */
#include "sales/entrega/formentrega.h"

#include <filesystem>
#include <optional>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/state.h"
#include "core/window_place.h"
#include "finance/titles/title_settlement.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "finance/titles/empty_date.h"

namespace lumenar::sales {

namespace {

constexpr const char* kInUse = "Pedido em uso por outro usuário !!";
// Goes to both likeClause and likeParameter, so the clause and the value bound to it are built for
// the same length.
constexpr std::size_t kMaxName = 50;

// Spaces around the number are dropped and the rest must be digits: " 1234 " gives 1234, while
// "-5" and "12a" give nothing. The limit of 18 digits keeps stoll within 64 bits, so it cannot
// throw.
std::optional<std::int64_t> wholeNumber(const std::string& typed) {
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string t = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoll(t);
}

// The list of a half: sales by their titles (one row per title) or open
// documents, by number range or by the client's name.
std::string listSql(DeliveryKind kind, bool range) {
  // Both selects name the document number PEDIDO and the client NOME, which the rest of the window
  // reads without asking for the kind.
  std::string sql =
      kind == DeliveryKind::Pedido
          ? "select c.seleciona, c.pedido, c.tipodesc tvo, cl.nome, c.emissao, c.codigo from contarec c "
            "join clientes cl on cl.codigo=c.codcli where "
          : "select o.seleciona, o.codigo pedido, o.vo tvo, cl.nome, o.emissao from orcamento o "
            "join clientes cl on cl.codigo=o.codcli where ";
  const char* number = kind == DeliveryKind::Pedido ? "c.pedido" : "o.codigo";
  // Ordering by number puts the titles of one sale on neighbouring rows, which selecionarClick
  // needs to count the sale once.
  if (range) return sql + number + ">=:vde and " + number + "<=:vate order by " + number;
  return sql + "upper(cl.nome)" + db::likeClause("vnome", kMaxName) + " order by cl.nome, " + number;
}

// The brand is renamed nome1 because the product's name already takes nome. Both kinds use the
// parameter vped, so lines() binds either the same way.
std::string linesSql(DeliveryKind kind) {
  if (kind == DeliveryKind::Pedido)
    return "select i.qtde, p.unidade, i.unitario, i.total, p.nome, i.produto, m.nome nome1 from itenspedido i "
           "join produtos p on p.codigo=i.produto left join marca m on m.codigo=p.marca where i.pedido=:vped "
           "order by p.nome, i.produto, i.codigo";
  return "select i.qtde, p.unidade, i.unitario, i.total, p.nome, i.produto, m.nome nome1 from itensorca i "
         "join produtos p on p.codigo=i.produto left join marca m on m.codigo=p.marca where i.orcamento=:vped "
         "order by p.nome, i.produto, i.codigo";
}

}  // namespace

// The suffix p keeps the control names of the halves apart: "carrega" gives pgcarrega and
// gridcarrega, "fatura" gives pgfatura and gridfatura.
TFormentrega::Half::Half(forms::Control& parent, db::Transaction& tr, const std::string& p, const char* listCaption)
    : pages(parent, "pg" + p),
      tslista(pages, "ts" + p),
      tsitens(pages, "tsitens" + p),
      busca(tslista, "gb" + p),
      lnome(busca, "lnome" + p),
      ednome(busca, "ed" + p),
      lde(busca, "lped" + p),
      late(busca, "late" + p),
      edde(busca, "ped" + p),
      edate(busca, "ped" + p + "f"),
      rbpedido(busca, "rbpedido" + p),
      rborcamento(busca, "rborcamento" + p),
      localizar(busca, "localizar" + p),
      lista(tr, "q" + p),
      itens(tr, "qitens" + p),
      dlista("d" + p, &lista),
      ditens("ditens" + p, &itens),
      gridlista(tslista, "grid" + p),
      griditens(tsitens, "griditens" + p) {
  tslista.setCaption(listCaption);
  tsitens.setCaption("Itens");
}

TFormentrega::TFormentrega(core::Session& s)
    : Form(s.app, kFormName),
      session(s),
      carrega(*this, s.conexao.IB_TVKTAB, "carrega", "Carregamento"),
      fatura(*this, s.conexao.IB_TVKTAB, "fatura", "Faturamento") {
  layout();
  // Showing the window again clears the flag, so the next activation places it and returns to the
  // list pages; later activations leave the user's page alone.
  OnShow = [this] { prepared_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnClose = [this](forms::CloseAction& a) { FormClose(a); };
  // The handlers keep a pointer to the half, which is a member of this form and lives as long as
  // it does.
  for (Half* half : {&carrega, &fatura}) {
    half->localizar.OnClick = [this, half] { localizar(*half); };
    // Turning the page reloads the items, so they belong to the row now current in the list.
    half->pages.OnChange = [this, half] { lines(*half); };
    half->gridlista.OnDblClick = [this, half] { toggle(*half); };
  }
  selecionar.OnClick = [this] { selecionarClick(); };
  listagem.OnClick = [this] { listagemClick(); };
  recarrega.OnClick = [this] { recarregaClick(); };
  quitar.OnClick = [this] { quitarClick(); };
  sair.OnClick = [this] { close(); };
}

void TFormentrega::FormActivate() {
  if (prepared_) return;
  // Set before the work, so an activation raised while the window is being placed does not start
  // it again.
  prepared_ = true;
  core::placeBesideMenu(*this);
  carrega.pages.setActivePage(&carrega.tslista);
  fatura.pages.setActivePage(&fatura.tslista);
}

// The half is recognised by its address, so it must be the form's own member; a copy of carrega
// would get the invoice mark. For terminal "T1" the marks are "C-T1" and "P-T1".
std::string TFormentrega::mark(const Half& half) const {
  return &half == &carrega ? loadMark(session.state.vterminal) : invoiceMark(session.state.vterminal);
}

// Without the functions form the flag is "", which quitarClick treats as no permission.
std::string TFormentrega::userFlag(std::string_view name) {
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(name) : std::string();
}

// A filled first number selects the search by range and the name is then ignored. Entries are
// checked before the list is closed, so a bad number leaves the former result on screen. "100"
// with an empty end searches 100 to 100.
bool TFormentrega::localizar(Half& half) {
  const std::string de = half.edde.text();
  const bool range = de.find_first_not_of(' ') != std::string::npos;
  db::NamedValues params;
  if (range) {
    // An empty "Até" searches the first number alone.
    const std::string ate = half.edate.text().find_first_not_of(' ') == std::string::npos ? de : half.edate.text();
    for (const std::string* typed : {&de, &ate})
      if (!wholeNumber(*typed)) {
        session.app.dialogs().message("'" + *typed + "' não é um valor inteiro válido");
        return false;
      }
    params = {{"vde", *wholeNumber(de)}, {"vate", *wholeNumber(ate)}};
  } else {
    params = {{"vnome", db::likeParameter(half.ednome.text(), true, kMaxName)}};
  }
  half.lista.close();
  half.lista.setSql(listSql(half.kind(), range));
  for (const auto& [name, value] : params) half.lista.paramByName(name).setValue(value);
  half.lista.open();
  lines(half);
  return true;
}

void TFormentrega::lines(Half& half) {
  // Closed before the test, so an empty list does not keep showing the items of an earlier
  // document.
  half.itens.close();
  if (!half.lista.active() || half.lista.isEmpty()) return;
  half.itens.setSql(linesSql(half.kind()));
  half.itens.paramByName("vped").setAsInteger(half.lista.fieldByName("PEDIDO").asInt64());
  half.itens.open();
}

// The place is kept by row number, not by document, so the cursor may land on another document if
// rows came or went meanwhile.
void TFormentrega::reread(Half& half) {
  if (!half.lista.active()) return;
  const int row = half.lista.recNo();
  half.lista.reopen();
  half.lista.setRecNo(row);
}

// False means stop: the user declined or the rows are locked elsewhere. A document that is gone
// gives true, so selecionarClick passes over it and goes on.
bool TFormentrega::toggleDocument(Half& half, std::int64_t pedido) {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::string mine = mark(half);
  db::Savepoint unit(tr);
  try {
    const std::optional<std::string> stored = lockedMark(tr, half.kind(), pedido);
    if (!stored) {
      unit.rollback();
      return true;
    }
    // Asked while the row lock is held, so the mark cannot change between the question and
    // setMark. This terminal's mark from the other half is replaced without asking.
    if (const std::optional<std::string> other = otherTerminal(*stored, session.state.vterminal)) {
      if (!dialogs.confirm("Documento marcado pelo terminal " + *other + ". Marcar para este terminal ?")) {
        unit.rollback();
        return false;
      }
    }
    // The same mark again clears it: "C-T1" on a document already holding "C-T1" becomes "".
    setMark(tr, half.kind(), pedido, *stored == mine ? std::string() : mine);
  } catch (const db::DbError& e) {
    unit.rollback();
    if (!e.isLockConflict()) throw;
    dialogs.message(kInUse);
    return false;
  }
  // Committed per document, which frees the row locks at once. The commit also ends the savepoint,
  // and unit has to be told so.
  tr.commitRetaining();
  unit.endedByCommit();
  return true;
}

void TFormentrega::toggle(Half& half) {
  if (!half.lista.active() || half.lista.isEmpty()) return;
  toggleDocument(half, half.lista.fieldByName("PEDIDO").asInt64());
  // Reread whatever the outcome, so a mark set by another terminal shows too.
  reread(half);
}

void TFormentrega::selecionarClick() {
  Half& half = fatura;
  if (!half.lista.active() || half.lista.isEmpty()) return;
  // A sale has one row per title: each document is toggled once.
  std::vector<std::int64_t> documents;
  // The numbers are collected first because toggling commits in the transaction the list reads
  // from. Comparing with the last number is enough, as a sale's titles stand together.
  for (half.lista.first(); !half.lista.eof(); half.lista.next()) {
    const std::int64_t pedido = half.lista.fieldByName("PEDIDO").asInt64();
    if (documents.empty() || documents.back() != pedido) documents.push_back(pedido);
  }
  // Documents are flipped, not just marked, so one already marked here loses its mark. After a
  // refusal the earlier ones stay changed, being already committed.
  for (std::int64_t pedido : documents)
    if (!toggleDocument(half, pedido)) break;
  half.lista.reopen();
}

// Fills both lists for the caller, which may use them only when the result is true.
bool TFormentrega::conference(std::vector<core::DeliveryLine>& loaded, std::vector<core::DeliveryLine>& invoiced) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  loaded = markedLines(tr, carrega.kind(), mark(carrega));
  invoiced = markedLines(tr, fatura.kind(), mark(fatura));
  const std::vector<std::string> errors = conferenceErrors(loaded, invoiced);
  std::string text;
  for (const std::string& e : errors) text += e + "\r\n";
  // Written even without errors, so the text of an earlier failed conference does not remain. A
  // file that cannot be written counts as a failure.
  const std::filesystem::path file = mapPath("c:\\erros1.txt");
  try {
    createFolders(file.parent_path());
    writeFileAtomically(file, utf8ToWin1252(text));
  } catch (const std::exception& e) {
    session.app.dialogs().showException(e);
    return false;
  }
  if (!errors.empty()) {
    session.app.dialogs().message("Arquivo contém erros verifique em " + file.string());
    return false;
  }
  session.app.dialogs().message("Finalizado com sucesso");
  return true;
}

void TFormentrega::listagemClick() {
  // Checked before the conference, so the error file is not rewritten for a report that cannot
  // open.
  if (!core::windowAvailable(session, static_cast<bool>(session.reports.acerto2))) return;
  std::vector<core::DeliveryLine> loaded, invoiced;
  if (!conference(loaded, invoiced)) return;
  std::string cliente;
  // The name in the title comes from the current row of the loading list and is left out when that
  // list is closed or empty; the lines come from the marks.
  if (carrega.lista.active() && !carrega.lista.isEmpty()) cliente = carrega.lista.fieldByName("NOME").asString();
  session.reports.acerto2(
      {"Conferência de preço e qtde do faturamento de entregas " + cliente, std::move(loaded), std::move(invoiced)});
}

void TFormentrega::recarregaClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  std::vector<core::DeliveryLine> loaded, invoiced;
  progresso.setRange(0, 1);
  if (!conference(loaded, invoiced)) return;
  // The new quote has a single client, taken from the first loaded line, so a mixed load would put
  // goods under the wrong one.
  if (severalClients(loaded)) {
    dialogs.message("O carregamento tem mais de um cliente: recarregue um cliente por vez.");
    return;
  }
  const std::vector<ReloadLine> difference = reloadDifferences(loaded, invoiced);
  // This also covers an empty load, so loaded.front() below has a line to read.
  if (difference.empty()) {
    dialogs.message("Nada a carregar");
    return;
  }
  progresso.setRange(0, static_cast<int>(loaded.size()));
  std::int64_t novo = 0;
  {
    // The quote and the clearing of the marks stand in one unit. If the quote were kept with the
    // marks still set, a second click would load the same difference again.
    db::Savepoint unit(tr);
    novo = insertReloadQuote(tr, loaded.front(), difference, session.state.loginCompanyCode);
    progresso.setPosition(static_cast<int>(loaded.size()));
    // Each half's mark is cleared where that half put it: a load of sales
    // and an invoicing of open documents keep their marks in other tables.
    clearMarks(tr, carrega.kind(), {mark(carrega)});
    clearMarks(tr, fatura.kind(), {mark(fatura)});
    tr.commitRetaining();
    unit.endedByCommit();
  }
  dialogs.message("Carregamento efetuado com sucesso. Confirme o orçamento " + std::to_string(novo));
  reread(carrega);
  reread(fatura);
  progresso.setPosition(0);
}

void TFormentrega::quitarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  // Settlement works on titles in contarec, which open documents are not read from.
  if (carrega.kind() == DeliveryKind::Orcamento) {
    dialogs.message("Impossível quitar usando opção Orçamento");
    return;
  }
  if (userFlag("O067") != "S") {
    dialogs.message("Usuário sem permissão para baixar títulos. Verifique a opção 67 do perfil do usuário");
    return;
  }
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  std::int64_t settled = 0;
  {
    db::Savepoint unit(tr);
    try {
      // Every title of the load locked first: a title another terminal
      // holds stops the whole settlement.
      db::Query lock(tr, "lock");
      // Titles already settled are left out by the empty baixa test. The loop fetches to the end
      // so that the locks are taken before the first title is settled.
      lock.setSql("select codigo from contarec where seleciona=:vsel and " + finance::emptyDateSql("baixa") + " with lock");
      lock.paramByName("vsel").setAsString(mark(carrega));
      std::vector<std::int64_t> titles;
      for (lock.open(); !lock.eof(); lock.next()) titles.push_back(lock.fieldByName("CODIGO").asInt64());
      lock.close();
      settled = static_cast<std::int64_t>(
          finance::settleTitles(tr, finance::TitleSide::Receivable, titles, finance::SettlingRoad::Compensation,
                                finance::SettleStamp{today()})
              .settled.size());
    } catch (const db::DbError& e) {
      // Undoes the titles settled so far, so a conflict leaves the load as it was before the
      // click.
      unit.rollback();
      if (!e.isLockConflict()) throw;
      dialogs.message(kInUse);
      return;
    }
    tr.commitRetaining();
    unit.endedByCommit();
  }
  // The marks stay after the settlement, so the same load can still be listed or reloaded.
  reread(carrega);
  dialogs.message("Carregamento quitado: " + std::to_string(settled) + " título(s) baixado(s).");
}

void TFormentrega::FormClose(forms::CloseAction& action) {
  (void)action;
  // The marks on sales are this sitting's; those on quotes stay, so a load
  // may be reloaded another day from this terminal.
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Savepoint unit(tr);
  // Goes by mark, so it covers sales marked from either half, including those a later search no
  // longer lists.
  clearMarks(tr, DeliveryKind::Pedido, {loadMark(session.state.vterminal), invoiceMark(session.state.vterminal)});
  tr.commitRetaining();
  unit.endedByCommit();
}

void installDeliveriesControl(core::Session& session) {
  // A new form is made for each opening, so searches do not carry over, while marks left on quotes
  // do.
  session.tableEntries["Itensdeentrega1Click"] = [&session] { forms::newForm<TFormentrega>(session)->showModal(); };
}

}  // namespace lumenar::sales
