/*
 * Builds the settings window from the switch table and carries the single CONFIGURA row through
 * it. The constructor lays out the three pages, binding their controls to the shared ds_configura,
 * and wires the events. Each showing clears a flag, the first activation after it loads the row,
 * and OK posts the row and closes. The close handler saves as well, so leaving without OK takes
 * the same path.
 */
#include "core/settings/configura.h"

#include <string>

#include "core/data/conexao.h"
#include "core/layout/flag_columns.h"
#include "core/layout/record_save.h"
#include "core/window_place.h"
#include "core/login/formlogin.h"
#include "core/settings/switches.h"
#include "platform/forms/application.h"
#include "platform/forms/db_edit.h"

namespace lumenar::core {
namespace {

// The pages are taller than the other windows beside the menu, so the
// switches whose captions take two lines fit two columns.
constexpr int kTaller = 46;
// Two columns of 384 take 768 of the group box's width of 776.
constexpr int kColumnWidth = 384;
// Comes to 400, four short of the group box height of 404 set in layout(); both grow with kTaller.
constexpr int kGroupBottom = 354 + kTaller;
// The row of the XML copy switch holds edits as well as its check box.
constexpr int kXmlCopyRow = 20;

}  // namespace

TFormconfigura::TFormconfigura(Session& s) : Form(s.app, "TFormconfigura"), session(s) {
  layout();
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  for (forms::Button* ok : {&btnok1, &btnok2, &btnok3}) ok->OnClick = [this] { btnokClick(); };
}

void TFormconfigura::layout() {
  setCaption("Configuraçao do Sistema");
  setBounds(18, 190, 800, 415 + kTaller);
  pgconfig.setAlign(forms::Align::Client);
  const std::array<forms::TabSheet*, 3> pages{&tsconfig1, &tsconfig2, &tsconfig3};
  const std::array<forms::GroupBox*, 3> groups{&gbconfig1, &gbconfig2, &gbconfig3};
  const std::array<forms::Button*, 3> oks{&btnok1, &btnok2, &btnok3};
  // Indexed by SystemSwitch::page, so the table may use only pages 0 to 2.
  std::array<FlagColumns, 3> columns{FlagColumns(gbconfig1, session.conexao.ds_configura, kColumnWidth, kGroupBottom),
                                     FlagColumns(gbconfig2, session.conexao.ds_configura, kColumnWidth, kGroupBottom),
                                     FlagColumns(gbconfig3, session.conexao.ds_configura, kColumnWidth, kGroupBottom)};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages[i]->setCaption("Configuração " + std::to_string(i + 1));
    groups[i]->setBounds(4, 2, 776, 358 + kTaller);
    oks[i]->setCaption("OK");
    oks[i]->setBounds(700, 362 + kTaller, 75, 24);
  }

  for (const SystemSwitch& s : systemSwitches()) {
    FlagColumns& c = columns[static_cast<std::size_t>(s.page)];
    switch (s.control) {
      case SwitchControl::Check:
        c.check(s.column, s.caption, s.column == "O018" ? kXmlCopyRow : 0);
        break;
      case SwitchControl::Combo:
        c.combo(s.column, s.caption, s.title, s.items);
        break;
      case SwitchControl::Edit:
        c.edit(s.column, s.caption);
        break;
      case SwitchControl::Label:
        c.caption(s.column, s.caption);
        break;
    }
    if (s.column != "O018") continue;
    // The client types whose XML is copied stand on the switch's row.
    forms::Bounds row = c.lastRow();
    constexpr int kPosWidth = 52;
    // Three edits of 52 with a gap of 2 each take 162 off the right end of the row. With left 10
    // and width 370, the first edit starts at 218 and the check box shrinks to 206, ending 2
    // before it.
    const int first = row.left + row.width - 3 * (kPosWidth + 2);
    // The check box must already exist under this name, so this follows c.check() for the same
    // row.
    findControl("chkO018")->setWidth(first - row.left - 2);
    for (std::size_t i = 0; i < std::size(kXmlCopyClientTypes); ++i) {
      const std::string column(kXmlCopyClientTypes[i]);
      auto& pos = gbconfig1.add<forms::DBEdit>("ed" + column);
      pos.setBounds(first + static_cast<int>(i) * (kPosWidth + 2), row.top + 1, kPosWidth, kXmlCopyRow - 2);
      pos.setMaxLength(7);
      pos.setDataSource(&session.conexao.ds_configura);
      pos.setDataField(column);
    }
  }
}

forms::Control* TFormconfigura::switchControl(std::string_view column) const {
  // A control's name is its kind's prefix plus the column, so "POS01" is found as "edPOS01".
  for (const char* prefix : {"chk", "cb", "ed"})
    if (forms::Control* c = findControl(prefix + std::string(column))) return c;
  return nullptr;
}

void TFormconfigura::FormShow() { prepared_ = false; }

// Once per showing: a message box closing must not reload the row under the user's edits.
void TFormconfigura::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  placeBesideMenu(*this, width(), height());
  db::DataSet& configura = session.conexao.configura;
  configura.close();
  configura.open();
  if (configura.isEmpty()) {
    configura.insert();
    // Combos, edits and the POS columns get no default here.
    for (const SystemSwitch& s : systemSwitches())
      if (s.control == SwitchControl::Check) configura.fieldByName(s.column).setAsString("N");
  }
  pgconfig.setActivePage(&tsconfig1);
}

void TFormconfigura::btnokClick() {
  postPending(session.conexao.configura);
  close();
}

void TFormconfigura::FormClose(forms::CloseAction&) {
  // Saving comes before the reopening, or the login window's copy would read the row as it was
  // before the edits.
  saveOnClose(session.app, session.conexao.configura);
  if (session.Formlogin) session.Formlogin->config.reopen();
}

}  // namespace lumenar::core
