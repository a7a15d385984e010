#include "core/menu/menu.h"

#include <algorithm>

#include <initializer_list>

#include "core/data/conexao.h"
#include "core/data/terminal_mark.h"
#include "core/funcoes/funcoes.h"
#include "core/messages/frmci.h"
#include "core/messages/mailbox.h"
#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/forms/application.h"

namespace lumenar::core {
namespace {

// One button of the menu: its caption (upper buttons: name and key on two
// lines), the user flag that disables it when "N" (none: always enabled), its
// click handler, and the function key that repeats it.
struct ButtonRow {
  forms::BitBtn Tmenu1::*button;
  const char* caption;
  const char* flag;
  void (Tmenu1::*click)();
  forms::Action Tmenu1::*key;
  void (Tmenu1::*execute)();
};

const ButtonRow kButtons[] = {
    {&Tmenu1::bt1, "Vendas\nF2", "O070", &Tmenu1::bt1Click, &Tmenu1::F2, &Tmenu1::F2Execute},
    {&Tmenu1::bt2, "Compras\nF3", "O071", &Tmenu1::bt2Click, &Tmenu1::F3, &Tmenu1::F3Execute},
    {&Tmenu1::bt3, "Tabelas\nF4", "O072", &Tmenu1::bt3Click, &Tmenu1::F4, &Tmenu1::F4Execute},
    {&Tmenu1::bt4, "Relatórios\nF5", "O073", &Tmenu1::bt4Click, &Tmenu1::F5, &Tmenu1::F5Execute},
    {&Tmenu1::bt5, "Caixa\nF6", "O074", &Tmenu1::bt5Click, &Tmenu1::F6, &Tmenu1::F6Execute},
    {&Tmenu1::bt6, "Preços\nF7", "O075", &Tmenu1::bt6Click, &Tmenu1::F7, &Tmenu1::F7Execute},
    {&Tmenu1::bt7, "Contabilidade\nF8", "O076", &Tmenu1::bt7Click, &Tmenu1::F8, &Tmenu1::F8Execute},
    {&Tmenu1::bt8, "Comunicação\nF9", "O077", &Tmenu1::bt8Click, &Tmenu1::F9, &Tmenu1::F9Execute},
    {&Tmenu1::bt9, "Documentos\nF10", "O078", &Tmenu1::bt9Click, &Tmenu1::F10, &Tmenu1::F10Execute},
    {&Tmenu1::btp1, "Clientes", "O079", &Tmenu1::btp1Click, nullptr, nullptr},
    {&Tmenu1::btp2, "SAT", "O086", &Tmenu1::btp2Click, nullptr, nullptr},
    {&Tmenu1::btp3, "Receber", "O082", &Tmenu1::btp3Click, nullptr, nullptr},
    {&Tmenu1::btp4, "Pagar", "O083", &Tmenu1::btp4Click, nullptr, nullptr},
    {&Tmenu1::btp5, "Arq.Notas", "O084", &Tmenu1::btp5Click, nullptr, nullptr},
    {&Tmenu1::btp6, "NFe", "O085", &Tmenu1::btp6Click, nullptr, nullptr},
    {&Tmenu1::btp7, "Produtos", "O081", &Tmenu1::btp7Click, nullptr, nullptr},
    {&Tmenu1::btp8, "Sair", nullptr, &Tmenu1::btp8Click, nullptr, nullptr},
    {&Tmenu1::btp9, "Fornecedor", "O080", &Tmenu1::btp9Click, nullptr, nullptr},
};

constexpr int kButtonGap = 2;

// Left edge that centres a panel on a window width, truncated as the layout was.
int centredLeft(int windowWidth, int panelWidth) {
  return std::max(0, static_cast<int>(windowWidth / 2.0 - panelWidth / 2.0));
}

}  // namespace

Tmenu1::Tmenu1(Session& s)
    : Form(s.app, "Tmenu1"),
      session(s),
      msgusuario(s.conexao.IB_TVKTAB, "msgusuario"),
      empresaLogin(s.conexao.IB_TVKTAB, "empresaLogin") {
  msgusuario.setSql("select * from vendedor where cod=:vcod");
  empresaLogin.setSql("select codigo, nome from empresa where codigo=:vcod");
  layout();
  for (const ButtonRow& row : kButtons) {
    (this->*row.button).OnClick = [this, click = row.click] { (this->*click)(); };
    if (row.key) (this->*row.key).OnExecute = [this, execute = row.execute] { (this->*execute)(); };
  }
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  Timer2.setInterval(1000);
  Timer2.OnTimer = [this] { Timer2Timer(); };
}

void Tmenu1::layout() {
  setCaption(kBanner);
  // Centred on a 768-line screen, it leaves room for a window manager's title bar.
  setBounds(0, 0, 1024, 704);
  setPosition(forms::FormPosition::ScreenCenter);
  setEscapeCloses(false);  // "Sair" ends the run, never a stray Esc
  logo1.setBounds(52, 8, 140, 72);
  logo1.setStretch(true);
  logo1.setProportional(true);
  menuemp.setBounds(213, 12, 690, 28);
  menuemp.setDataSource(&dempresaLogin);
  menuemp.setDataField("NOME");
  menuemp.setFontSize(16);
  menuemp.setFontBold(true);
  txtnusuario.setBounds(213, 48, 690, 20);

  const auto place = [](forms::Panel& panel, int top, int buttonWidth, int buttonHeight, int count) {
    panel.setBounds(52, top, kButtonGap + count * (buttonWidth + kButtonGap), buttonHeight + 2 * kButtonGap);
  };
  place(botoesg, 90, 100, 64, 9);
  place(botoesp, 616, 100, 40, 9);
  botoesp2.setBounds(52, 664, botoesp.width(), 30);

  int upper = 0;
  int lower = 0;
  for (const ButtonRow& row : kButtons) {
    forms::BitBtn& button = this->*row.button;
    button.setCaption(row.caption);
    const bool isUpper = button.parent() == &botoesg;
    int& index = isUpper ? upper : lower;
    button.setBounds(kButtonGap + index * (100 + kButtonGap), kButtonGap, 100, isUpper ? 64 : 40);
    button.setTabOrder(index++);
    if (row.key) (this->*row.key).setShortCut((this->*row.key).name());
  }
}

db::Query* Tmenu1::user() {
  db::Query* q = session.frmfuncoes ? &session.frmfuncoes->fusuario : nullptr;
  return q && q->active() && !q->isEmpty() ? q : nullptr;
}

std::string Tmenu1::flag(std::string_view name) {
  db::Query* q = user();
  return q ? q->fieldByName(name).asString() : std::string();
}

void Tmenu1::applyPermissions() {
  for (const ButtonRow& row : kButtons) {
    if (!row.flag) continue;
    forms::BitBtn& button = this->*row.button;
    button.setEnabled(flag(row.flag) != "N");
    if (row.key) (this->*row.key).setEnabled(button.enabled());
  }
}

void Tmenu1::debtn() {
  for (forms::BitBtn* b : {&btp1, &btp2, &btp3, &btp4, &btp5, &btp6, &btp7, &btp8, &btp9}) b->setEnabled(false);
}

void Tmenu1::atbtn() {
  for (forms::BitBtn* b : {&btp1, &btp2, &btp3, &btp4, &btp5, &btp6, &btp7, &btp8, &btp9}) b->setEnabled(true);
  applyPermissions();
}

void Tmenu1::FormActivate() {
  forms::Form* login = session.app.findForm("TFormlogin");
  // The login window covered the screen in the shop's installations; a smaller
  // one must not push the panels off the menu's left edge.
  const int width = login && login->width() >= botoesg.width() ? login->width() : this->width();
  for (forms::Panel* panel : {&botoesg, &botoesp, &botoesp2}) panel->setLeft(centredLeft(width, panel->width()));
  txtnusuario.setCaption(session.state.authenticatedUserText + " - " + session.state.vterminal);
  empresaLogin.close();
  empresaLogin.paramByName("vcod").setAsInteger(session.state.loginCompanyCode);
  empresaLogin.open();
  logo1.setLeft(botoesg.left());
  for (forms::Control* c : std::initializer_list<forms::Control*>{&menuemp, &txtnusuario})
    c->setBounds(logo1.left() + logo1.width() + 21, c->top(), 690, c->height());

  if (!session.conexao.configura.active()) session.conexao.configura.open();
  logo1.clear();
  if (!session.state.vlogo.empty()) {
    try {
      logo1.loadFromFile(mapPath(session.state.vlogo).string());
    } catch (const forms::PictureError&) {
      logo1.clear();
    }
  }
  applyPermissions();
}

void Tmenu1::FormClose(forms::CloseAction&) { endSession(session.conexao); }

void Tmenu1::Timer2Timer() {
  const std::string& banner = caption();
  if (!banner.empty()) {
    const std::size_t first = utf8CharSize(banner, 0);
    setCaption(banner.substr(first) + banner.substr(0, first));
  }

  // The session user is the one the login verified, never whatever the login
  // window's user box shows now.
  TFrmCI* messages = session.FrmCI;
  const std::int64_t loggedUser = session.state.authenticatedUserCode;
  if (loggedUser == 0 || !messages || session.app.activeForm() == messages || session.state.vmsgaberta != "n" ||
      !visible())
    return;

  msgusuario.close();
  msgusuario.paramByName("vcod").setAsInteger(loggedUser);
  msgusuario.open();
  Tconexao& dm = session.conexao;
  if (!hasUnreadMessage(msgusuario.fieldByName("OBS").asString()) || !dm.codigos.active()) return;

  // The window opens on the user's own mailbox, uncovered, with "Lida" and "Excluir".
  if (dm.codigos.state() == db::DataSetState::Browse) dm.codigos.edit();
  dm.codigos.fieldByName("VENDEDOR").setAsInteger(loggedUser);
  messages->BitBtn3.setEnabled(true);
  messages->BitBtn4.setEnabled(true);
  messages->Memo1.setVisible(false);

  // Without the staff list the window cannot send; it comes up on a later tick.
  // The mailbox is never touched here.
  try {
    dm.colabora.close();
    dm.colabora.open();
  } catch (const db::DbError&) {
    return;
  }
  messages->showModal();
}

}  // namespace lumenar::core
