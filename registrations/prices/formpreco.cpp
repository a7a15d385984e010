// The price consultation's life: creation and the menu's opener, activation
// with the user's rights, the keys, the search, the filters, the calculator
// and the close.
#include "registrations/prices/formpreco.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/entry_button.h"
#include "core/state.h"
#include "core/window_place.h"
#include "platform/base/program_path.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/list_search.h"
#include "registrations/prices/price_search.h"

namespace lumenar::registrations {
namespace {

// The desktop calculators tried, in this order.
constexpr const char* kCalculators[] = {"gnome-calculator", "kcalc",     "qalculate-qt", "qalculate-gtk",
                                        "galculator",       "mate-calc", "speedcrunch",  "xcalc"};

}  // namespace

TFormpreco::TFormpreco(core::Session& s)
    : Form(s.app, "TFormpreco"), session(s), qproduto(s.conexao.IB_TVKTAB, "qproduto") {
  setCaption("Consulta de Preços");
  setKeyPreview(true);
  design();
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { application().guarded([this] { FormActivate(); }); };
  OnKeyDown = [this](forms::KeyCode& key, forms::ShiftState shift) { FormKeyDown(key, shift); };
  OnClose = [this](forms::CloseAction&) { FormClose(); };
  // The search runs as the focus enters "Consulta" (Enter moves it there).
  core::runOnEntryOrClick(session.app, btconsulta, [this] { vpesqpro(); });
  F4.OnExecute = [this] { inivda(); };
  F5.OnExecute = [this] { close(); };
  F6.OnExecute = [this] { cancefil(); };
  btcalculadora.OnClick = [this] { btcalculadoraClick(); };
  session.menuWindows.precos = [this] { showModal(); };
}

TFormpreco::~TFormpreco() { session.menuWindows.precos = nullptr; }

std::string TFormpreco::userFlag(std::string_view column) const {
  return session.frmfuncoes ? session.frmfuncoes->UserFlag(column) : std::string();
}

// Only a user refused every one of the six price tables may not sell here.
bool TFormpreco::mayStartSale() const {
  for (const char* flag : {"O011", "O012", "O013", "O014", "O015", "O016"})
    if (userFlag(flag) != "N") return true;
  return false;
}

void TFormpreco::FormShow() { prepared_ = false; }

// Once per showing; see the file header.
void TFormpreco::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  core::Tconexao& dm = session.conexao;
  // The session user is the one the login verified.
  if (session.frmfuncoes && session.state.authenticatedUserCode != 0)
    session.frmfuncoes->LoadUserByCode(session.state.authenticatedUserCode);
  if (!dm.produtos.active()) dm.produtos.open();
  core::placeBesideMenu(*this);
  // Fresh lists, unless a window left one in the middle of an edit.
  for (db::DataSet* list : {&dm.marca, &dm.grupoprosub, &dm.grupopro})
    if (list->state() == db::DataSetState::Inactive || list->state() == db::DataSetState::Browse) list->reopen();
  cancefil();
  F4.setEnabled(mayStartSale());
  editpesquisa.setFocus();
  gridColumns();
}

// Enter anywhere moves to "Consulta", whose entry searches.
void TFormpreco::FormKeyDown(forms::KeyCode& key, forms::ShiftState) {
  if (key != forms::VK_RETURN || activeControl() == &btconsulta) return;
  key = 0;
  btconsulta.setFocus();
}

void TFormpreco::FormClose() {
  qproduto.close();
  session.conexao.IB_TVKTAB.commitRetaining();
  // The focus leaves its box now, not when the window next shows.
  setActiveControl(nullptr);
}

bool TFormpreco::vpesqpro() {
  PriceSearchInput in;
  in.text = editpesquisa.text();
  in.code = edpesquisacod.text();
  in.notes = edobs.text();
  in.anywhere = tppesq.checked();
  in.brand = chosenKey(listamarca);
  in.group = chosenKey(listagrupo);
  in.subgroup = chosenKey(listasubgrupo);
  in.onlyListed = userFlag("O028") != "S";
  in.order = listaordem.text();
  const PriceSearch search = buildPriceSearch(in);
  if (!search.error.empty()) {
    session.app.dialogs().message(search.error);
    return false;
  }
  if (!openList(session.app.dialogs(), qproduto, search.sql, search.params)) return false;
  if (Form::visible()) DBGrid1.setFocus();
  return true;
}

void TFormpreco::cancefil() {
  for (forms::DBLookupComboBox* box : {&listamarca, &listagrupo, &listasubgrupo}) box->setKeyValue(kNoKey);
}

void TFormpreco::btcalculadoraClick() {
  for (const char* name : kCalculators)
    if (const std::optional<std::filesystem::path> program = findProgram(name)) {
      if (!session.app.dialogs().runProgram(program->string()))
        session.app.dialogs().message("Não foi possível abrir a calculadora " + program->string() + ".");
      return;
    }
  session.app.dialogs().message(
      "Nenhuma calculadora encontrada neste computador. Instale uma calculadora, por exemplo a gnome-calculator.");
}

}  // namespace lumenar::registrations
