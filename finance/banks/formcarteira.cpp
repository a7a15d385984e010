// The portfolio window's life and buttons: activation, the search, the
// settings page and its save, the return codes of the current portfolio and
// the deletion with a replacement portfolio.
#include "finance/banks/formcarteira.h"

#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "core/motivo/code_table_call.h"
#include "core/window_place.h"
#include "finance/banks/bank_list.h"
#include "finance/banks/replacement.h"
#include "finance/slips/collection_terms.h"
#include "finance/slips/remittance_file.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/keys.h"

namespace lumenar::finance {
namespace {

// The third order sorts on two columns: portfolios are grouped by bank code and run by name within
// each bank.
const db::OrderBy kPortfolioOrders{{"Nome", "nome"}, {"Codigo", "codigo"}, {"Banco", "banco,nome"}};
constexpr DigitColumn kPortfolioDigits[] = {{"NOSSONUMCHR", "Nosso número"}, {"ARQUIVO", "Sequencia do arquivo"}};

// The portfolio's bank number ("001") and remittance layout, as the remittance reads them.
struct BankLayout {
  std::string bank, layout;
};
// The bank number comes from the banco table through the portfolio's BANCO code, while the layout
// is read from the row being edited, so an unsaved choice of TIPOREMESSA already counts. Without a
// bank the number is empty.
BankLayout bankLayoutOf(core::Session& session, db::DataSet& d) {
  const db::Field& bank = d.fieldByName("BANCO");
  std::string number = bank.isNull() ? std::string()
                                     : db::toText(db::selectValue(session.conexao.IB_TVKTAB,
                                                                  "select codantes from banco where codigo=:b",
                                                                  {{"b", bank.asInt64()}}));
  // Leading blanks go first so that the three characters kept are digits of the number: "  0019"
  // becomes "0019" and then "001". For a blank or empty text the search finds nothing, the whole
  // string is erased, and substr(0, 3) yields an empty string.
  number.erase(0, number.find_first_not_of(' '));
  return {number.substr(0, 3), core::login::trimmed(d.fieldByName("TIPOREMESSA").asString())};
}

// What the portfolio asks of its bank, as the edit page holds it.
slips::TermsCheck termsOf(core::Session& session, db::DataSet& d) {
  const BankLayout b = bankLayoutOf(session, d);
  const db::Field& days = d.fieldByName("PROTESTO");
  // CONF04 is passed twice, once as a yes/no that is true only for "1" and once as its trimmed
  // text. Empty protest days count as 0.
  return slips::checkPortfolioTerms(b.bank, b.layout,
                                    {core::login::trimmed(d.fieldByName("OPCAO4").asString()),
                                     days.isNull() ? 0 : days.asInt64(),
                                     core::login::trimmed(d.fieldByName("CONF04").asString()) == "1",
                                     core::login::trimmed(d.fieldByName("REGISTRO").asString()) == "S",
                                     core::login::trimmed(d.fieldByName("CONF03").asString()),
                                     core::login::trimmed(d.fieldByName("CONF04").asString())});
}

}  // namespace

TFormcarteira::TFormcarteira(core::Session& s)
    : Form(s.app, "TFormcarteira"),
      session(s),
      tiporemessa(s.conexao.IB_TVKTAB, "tiporemessa"),
      retorno(s.conexao.IB_TVKTAB, "retorno") {
  design();
  OnShow = [this] { prepared_ = false; };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  paginas.OnChange = [this] { application().guarded([this] { paginasChange(); }); };
  // Turns a member function into a click handler that runs under application().guarded. The
  // handler pointer is captured by value because the returned lambda outlives this constructor.
  const auto guarded = [this](void (TFormcarteira::*handler)()) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btconsultar.OnClick = [this] { pesquisa(); };
  btnovo.OnClick = guarded(&TFormcarteira::btnovoClick);
  bteditar.OnClick = guarded(&TFormcarteira::bteditarClick);
  btexcluir.OnClick = guarded(&TFormcarteira::btexcluirClick);
  btsair.OnClick = [this] { close(); };
  btnovoret.OnClick = guarded(&TFormcarteira::btnovoretClick);
  bteditaret.OnClick = guarded(&TFormcarteira::bteditaretClick);
  btokret.OnClick = guarded(&TFormcarteira::btokretClick);
  btexcluiret.OnClick = guarded(&TFormcarteira::btexcluiretClick);
  gridcarteira.OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState) {
    if (key != forms::VK_DELETE) return;
    key = 0;
    application().guarded([this] { btexcluirClick(); });
  };
}

// Once per showing: the windows this one opens must not reset it when they close.
void TFormcarteira::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  core::Tconexao& dm = session.conexao;
  core::placeBesideMenu(*this);
  paginas.setActivePage(&tscontroles);
  listaordem.items().assign(kPortfolioOrders.captions());
  listaordem.setItemIndex(0);
  if (!dm.carteira.active()) dm.carteira.open();
  if (!dm.banco.active()) dm.banco.open();
  // Read again at each showing, unlike carteira and banco, which are opened only when closed.
  tiporemessa.reopen();
  // Starts with the return code panel hidden and its buttons enabled, whatever state the previous
  // showing ended in.
  editingReturnCode(false);
  btexcluir.setEnabled(userMay(session, "O002"));
  editpesquisa.setFocus();
}

bool TFormcarteira::save() {
  db::DataSet& d = session.conexao.carteira;
  // The order matters: counters, then the bank's terms, then the post. Each step runs only if the
  // one before accepted, so a refused row is not posted and notices about the terms are not shown
  // for a row with bad counters.
  return countersAccepted(session, d, kPortfolioDigits, "NOSSONUMCHR") && termsAccepted() && postList(session, d);
}

// A kind of protest, protest days or bank-issued slips the portfolio's bank
// would refuse in its remittance layout are not saved; what a saved choice
// means that the shop may not expect is said.
bool TFormcarteira::termsAccepted() {
  db::DataSet& d = session.conexao.carteira;
  // With no edit pending there is nothing to check, and the notices are not repeated each time a
  // page change or search calls save().
  if (d.state() == db::DataSetState::Browse || d.state() == db::DataSetState::Inactive) return true;
  if (d.fieldByName("BANCO").isNull()) return true;
  const slips::TermsCheck terms = termsOf(session, d);
  // Only the first refusal is shown; the next one, if there is one, appears at the following
  // attempt to save.
  if (!terms.refusals.empty()) {
    session.app.dialogs().message(terms.refusals.front().windowMessage());
    return false;
  }
  // Notices inform without blocking: all of them are shown and the save goes on.
  for (const slips::TermsNotice& n : terms.notices) session.app.dialogs().message(n.text);
  return true;
}

// The kind chosen is told at once: refused by the portfolio's layout, or
// carried in a way the days do not say.
void TFormcarteira::protestKindChosen() {
  db::DataSet& d = session.conexao.carteira;
  if (!d.active() || d.isEmpty() || d.fieldByName("BANCO").isNull()) return;
  const slips::TermsCheck terms = termsOf(session, d);
  // Only messages about the protest kind are told here; refusals on other fields wait for
  // termsAccepted() at save time. A refusal returns at once, so it takes precedence over a notice
  // on the same field.
  for (const slips::TermsRefusal& r : terms.refusals)
    if (r.field == "Tipos de Protesto") return session.app.dialogs().message(r.windowMessage());
  for (const slips::TermsNotice& n : terms.notices)
    if (n.field == "Tipos de Protesto") return session.app.dialogs().message(n.text);
}

bool TFormcarteira::pesquisa() {
  // The search works on the dataset that holds the pending edit, so a refused save stops it.
  if (!save()) return false;
  return searchByName(session, session.conexao.carteira, "carteira", editpesquisa.text(), kPortfolioOrders,
                      listaordem.text());
}

void TFormcarteira::paginasChange() {
  // The change handler also covers leaving the edit page by its tab. On refusal the user is put
  // back on tscarteira, where the rejected fields are.
  if (!save()) {
    paginas.setActivePage(&tscarteira);
    return;
  }
  if (paginas.activePage() == &tsretorno) openReturnCodes();
}

// Loads the return codes of the current portfolio into retorno. The query is closed first so that
// it runs again with the new parameter; it does not follow the portfolio by itself, so it has to
// be called whenever the page is shown or a code changes.
void TFormcarteira::openReturnCodes() {
  retorno.close();
  retorno.paramByName("vcar").setAsInteger(currentCode(session.conexao.carteira));
  retorno.open();
}

void TFormcarteira::btnovoClick() {
  db::DataSet& d = session.conexao.carteira;
  if (!save()) return;
  if (!d.active()) d.open();
  d.append();
  // Set after append(), on the new row, so a portfolio starts without commission unless the user
  // changes it.
  d.fieldByName("PGCOMISSAO").setAsString("N");
  showRecordPage(*this, paginas, tscarteira);
}

void TFormcarteira::bteditarClick() {
  if (currentCode(session.conexao.carteira) == 0) return;
  paginas.setActivePage(&tscarteira);
}

void TFormcarteira::btexcluirClick() {
  deleteCurrent(session, session.conexao.carteira, BankRegister::Carteira, [this] { return save(); });
}

void TFormcarteira::ltiporemessaClick() {
  core::showCodeTable(session, "Formato da remessa de boletos bancários", "Tre");
  // The formats may have been changed in the code table just shown, so the lookup is read again.
  tiporemessa.reopen();
}

// Switches the page between its two states: either the three buttons are usable or the entry panel
// is visible, not both. This keeps a second code from being begun while one is open.
void TFormcarteira::editingReturnCode(bool editing) {
  for (forms::Button* b : {&btnovoret, &bteditaret, &btexcluiret}) b->setEnabled(!editing);
  gpmotivo.setVisible(editing);
}

void TFormcarteira::btnovoretClick() {
  const std::int64_t portfolio = currentCode(session.conexao.carteira);
  if (portfolio == 0) return;
  // Codes are written through retornobco, while retorno only feeds the list. That is why
  // btokretClick has to reload the list after a post.
  db::DataSet& codes = session.conexao.retornobco;
  codes.close();
  codes.setSql("select * from RETORNOBCO where retornobco.carteira=:vcar");
  codes.paramByName("vcar").setAsInteger(portfolio);
  codes.open();
  editingReturnCode(true);
  codes.append();
  // Ties the new code to its portfolio; openReturnCodes() selects by portfolio, so without it the
  // code would not show in this list.
  codes.fieldByName("CARTEIRA").setAsInteger(portfolio);
  // The field is looked up by name, and the focus is left alone when it is not found.
  if (forms::Control* code = findControl("dbCODBCO")) code->setFocus();
}

void TFormcarteira::bteditaretClick() {
  if (!retorno.active() || retorno.isEmpty()) return;
  db::DataSet& codes = session.conexao.retornobco;
  codes.close();
  codes.setSql("select * from retornobco where codigo=:vcod");
  codes.paramByName("vcod").setAsInteger(retorno.fieldByName("CODIGO").asInt64());
  codes.open();
  // The list may be older than the table: a code deleted elsewhere since then gives no row, and
  // the panel stays closed.
  if (codes.isEmpty()) return;
  editingReturnCode(true);
  codes.edit();
  if (forms::Control* code = findControl("dbCODBCO")) code->setFocus();
}

void TFormcarteira::btokretClick() {
  // A refused post leaves the panel open with what was typed.
  if (!postList(session, session.conexao.retornobco)) return;
  editingReturnCode(false);
  // Taken before the reload, which loses the list's position. With an empty list there is no row
  // to return to, hence the test for a number above 0.
  const int row = retorno.recNo();
  openReturnCodes();
  if (row > 0) retorno.setRecNo(row);
}

void TFormcarteira::btexcluiretClick() {
  if (!retorno.active() || retorno.isEmpty()) return;
  if (!session.app.dialogs().confirm("Deseja realmente excluir esse item ?")) return;
  const int row = retorno.recNo();
  // Deletes by the CODIGO of the listed row, directly in the table, so the list must be reloaded
  // to drop it.
  db::execute(session.conexao.IB_TVKTAB, "delete from retornobco where codigo=:vcod",
              {{"vcod", retorno.fieldByName("CODIGO").asInt64()}});
  openReturnCodes();
  if (!retorno.isEmpty()) retorno.setRecNo(row);
}

void TFormcarteira::FormCloseQuery(bool& canClose) {
  // A return code begun with "Novo" and left blank is dropped, not saved empty.
  db::DataSet& codes = session.conexao.retornobco;
  // Both fields must be empty for the row to be dropped; with either one filled, it goes on to
  // postList like any other edit.
  if (codes.state() == db::DataSetState::Insert && codes.fieldByName("CODBCO").isNull() &&
      codes.fieldByName("MOTIVO").asString().empty())
    codes.cancel();
  // The portfolio is saved first; if it is refused, the return code is not posted yet and the
  // window stays open with both edits.
  if (!save() || !postList(session, codes)) canClose = false;
}

void TFormcarteira::FormClose() {
  core::Tconexao& dm = session.conexao;
  // The return code buttons put their own SQL into this shared dataset, so it is closed through
  // closeList just like the portfolio list.
  closeList(session, dm.retornobco);
  closeList(session, dm.carteira);
}

}  // namespace lumenar::finance
