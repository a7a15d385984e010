/*
 * Runs the cash break-even page: it reads the options, has computeBreakEven work out the sixteen
 * days, and writes the figures into the numbered labels of the layout ptoequilibrio. The
 * calculation runs inside the print click and reports back through a callback that moves the
 * window's shared progress bar. breakEvenRun only formats finished figures and needs neither the
 * window nor the database.
 */
#include "reports/panels/break_even.h"

#include <cstdio>

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/session.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/layout_run.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

namespace {
// The key no company is expected to hold: the lookup opens showing none.
constexpr std::int64_t kNoCompany = 9999;
}  // namespace

BreakEvenPanel::BreakEvenPanel(TFormrelatorios& window) : w(window), box(window.panel(kPagePeCaixa)) {
  design();
  w.addOpener("PontodeEquilbrio2Click", [this] { PontodeEquilbrio2Click(); });
  BitBtn36.OnClick = [this] { BitBtn36Click(); };
  BitBtn37.OnClick = [this] { BitBtn37Click(); };
}

void BreakEvenPanel::design() {
  box.setCaption("Ponto de Equilibrio - Caixa");
  d::labelled(lempresa, dbptoeq, 8, 16, 300, "Empresa");
  d::lookup(dbptoeq, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  peop1.setCaption("Incluir previsão de receitas pela média de 15 dias");
  peop1.setBounds(8, 58, 300, 17);
  peop1.setChecked(true);
  radioColumn(gptitulos, "Títulos", 8, 80, 140, {{&peop2, "Quitados"}, {&peop3, "Pendentes"}, {&peop4, "Geral"}});
  peop4.setChecked(true);
  peop5.setCaption("Agrupar valores de final de semana");
  peop5.setBounds(8, 164, 300, 17);
  d::button(BitBtn36, "Imprimir", 8, 190);
  d::button(BitBtn37, "Sair", 92, 190);
}

// The company list is reopened before the lookup is reset, so the page opens on fresh rows with no
// company shown.
void BreakEvenPanel::PontodeEquilbrio2Click() {
  w.listaEmpresa.reopen();
  resetLookup(dbptoeq, kNoCompany);
  w.showPanel(kPagePeCaixa);
}

BreakEvenInput BreakEvenPanel::input() {
  BreakEvenInput in;
  in.today = reportDay(w.state);
  in.company = chosenKey(dbptoeq);
  in.estimate = peop1.checked();
  // With neither peop2 nor peop3 checked the status falls to Geral, which puts no condition on
  // settlement.
  in.status = peop2.checked() ? TitleStatus::Quitados : peop3.checked() ? TitleStatus::Pendentes : TitleStatus::Geral;
  in.foldWeekend = peop5.checked();
  return in;
}

LayoutRun breakEvenRun(const std::array<BreakEvenDay, kBreakEvenDays>& days, const std::string& company) {
  LayoutRun run;
  run.layout = "ptoequilibrio";
  for (int i = 0; i < kBreakEvenDays; ++i) {
    const BreakEvenDay& day = days[static_cast<std::size_t>(i)];
    char column[3];
    // Label numbers start at 01 while the array starts at 0, so the last day, index 15, fills
    // dteq16. The buffer holds two digits and the terminator.
    std::snprintf(column, sizeof column, "%02d", i + 1);
    run.captions[std::string("dteq") + column] = toBr(day.date);
    run.captions[std::string("vleq") + column] = day.receivables.formatBr(2);
    run.captions[std::string("vleqp") + column] = day.estimate.formatBr(2);
    run.captions[std::string("vleqd") + column] = day.payables.formatBr(2);
    run.captions[std::string("vlp") + column] = day.balance.formatBr(2);
  }
  run.captions["titptoeq"] = "Previsão de ponto de equilibrio financeiro " + company;
  return run;
}

void BreakEvenPanel::BitBtn36Click() {
  core::Session& s = w.session;
  // Checked first, so a missing layout does not cost the database reads of all sixteen days.
  if (!layoutAvailable(s, w.state, "ptoequilibrio")) return;
  // The callback passes the day's index, 0 to 15, which is why the range ends one below the day
  // count.
  w.progtemp.setRange(0, kBreakEvenDays - 1);
  w.progtemp.setStep(1);
  w.progtemp.setPosition(0);
  w.progtemp.setVisible(true);
  std::array<BreakEvenDay, kBreakEvenDays> days;
  try {
    days = computeBreakEven(s.conexao.IB_TVKTAB, input(), [this](int i) { w.progtemp.setPosition(i); });
  } catch (const std::exception& e) {
    // The bar belongs to the window, so it has to be hidden on this path too; the return then
    // skips the preview.
    w.progtemp.setVisible(false);
    s.app.dialogs().showException(e);
    return;
  }
  w.progtemp.setPosition(0);
  w.progtemp.setVisible(false);
  w.preview(breakEvenRun(days, shownText(dbptoeq)));
}

void BreakEvenPanel::BitBtn37Click() { w.hidePanel(kPagePeCaixa); }

}  // namespace lumenar::reports
