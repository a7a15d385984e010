/*
 * Lets the user narrow the technical assistance orders by client, technician and four ticked date
 * ranges, then previews them. The pickers store codes in client_ and technician_ and show only the
 * names; the ranges are reached through ranges_, whose order the captions and input() both follow.
 * btimprimirClick gathers all of it with input(), checks it and hands one query to the window's
 * preview.
 */
#include "reports/panels/assistance.h"

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/session.h"
#include "core/staff/colabora.h"
#include "platform/forms/application.h"
#include "reports/formrelatorios.h"
#include "reports/panels/picks.h"

namespace lumenar::reports {

namespace d = core::design;

AssistancePanel::AssistancePanel(TFormrelatorios& window) : w(window), box(window.panel(kPageAssistencia)) {
  design();
  w.addOpener("Assistenciatcnica1Click", [this] { Assistenciatcnica1Click(); });
  // Sets both ends of all four ranges to the report day; the ticks and the picked client and
  // technician are left as they are.
  w.addMenuReset([this] {
    for (Range& r : ranges_) {
      r.from.setDate(reportDay(w.state));
      r.to.setDate(reportDay(w.state));
    }
  });
  lcliente.OnClick = [this] { lclienteClick(); };
  ltecnico.OnClick = [this] { ltecnicoClick(); };
  btimprimir.OnClick = [this] { btimprimirClick(); };
  btfiltro.OnClick = [this] { btfiltroClick(); };
  btsair.OnClick = [this] { w.hidePanel(kPageAssistencia); };
}

void AssistancePanel::design() {
  d::labelled(lcliente, ednclias, 8, 20, 360, "Cliente");
  d::labelled(ltecnico, edntecas, 8, 60, 360, "Técnico");
  // The names are read-only because the query uses the stored codes: text typed here would never
  // reach it.
  for (forms::Edit* e : {&ednclias, &edntecas}) e->setReadOnly(true);
  lcliente.setHint("Clique para escolher o cliente");
  ltecnico.setHint("Clique para escolher o técnico");
  // The captions pair by index with ranges_, so both must keep the same order. Rows start at 110
  // and step by 28, which puts them at 110, 138, 166 and 194, above the buttons at 250.
  const char* captions[] = {"Cadastro", "Autorizado", "Retirado", "Garantia"};
  int y = 110;
  for (int i = 0; i < 4; ++i, y += 28) {
    Range& r = ranges_[i];
    r.box.setCaption(captions[i]);
    r.box.setBounds(8, y + 2, 100, 17);
    r.from.setBounds(112, y, 100, 21);
    r.to.setBounds(216, y, 100, 21);
  }
  d::button(btimprimir, "Imprimir", 8, 250);
  d::button(btfiltro, "Filtro", 92, 250);
  d::button(btsair, "Sair", 176, 250);
}

void AssistancePanel::Assistenciatcnica1Click() { w.showPanel(kPageAssistencia); }

void AssistancePanel::lclienteClick() {
  // Code and name are replaced together, and only when a client comes back; otherwise the earlier
  // choice stays.
  if (const auto chosen = pickAnyClient(w.session)) {
    client_ = chosen->code;
    ednclias.setText(chosen->name);
  }
}

// The staff window as a picker: the collaborator current when it closes.
void AssistancePanel::ltecnicoClick() {
  auto staff = forms::newForm<core::TFormcolabora>(w.session);
  staff->showModal();
  if (const auto& chosen = staff->chosen()) {
    technician_ = chosen->cod;
    edntecas.setText(chosen->nome);
  }
}

// The warranty range stays as it was.
void AssistancePanel::btfiltroClick() {
  client_.reset();
  technician_.reset();
  ednclias.clear();
  edntecas.clear();
  for (forms::CheckBox* c : {&oprel1, &oprel2, &oprel3}) c->setChecked(false);
}

// The pointers follow the order of ranges_, so index 1 pairs the authorised box with
// in.autorizado. A range whose box is unticked stays empty and adds no condition, whatever dates
// its pickers show.
AssistanceInput AssistancePanel::input() const {
  AssistanceInput in;
  std::optional<DatePeriod>* periods[] = {&in.cadastro, &in.autorizado, &in.retirada, &in.garantia};
  for (int i = 0; i < 4; ++i)
    if (ranges_[i].box.checked()) *periods[i] = DatePeriod{ranges_[i].from.date(), ranges_[i].to.date()};
  in.client = client_;
  in.technician = technician_;
  return in;
}

// Each ticked range must pass periodInOrder before the layout is looked up, and the first that
// fails ends the click with nothing previewed. Unticked ranges are skipped, so their dates can't
// block a print.
void AssistancePanel::btimprimirClick() {
  const AssistanceInput in = input();
  for (const auto* p : {&in.cadastro, &in.autorizado, &in.retirada, &in.garantia})
    if (*p && !periodInOrder(w.session, (*p)->from, (*p)->to)) return;
  LayoutRun run;
  run.layout = "relassiste";
  if (!layoutAvailable(w.session, w.state, run.layout)) return;
  run.queries.push_back(assistanceQuery(in));
  w.preview(run);
}

}  // namespace lumenar::reports
