/*
 * Runs the cost centre panel from its filters to the printed report. Rateio1Click resets the
 * panel, input() reads the controls into an ApportionInput, and BitBtn32Click has
 * buildApportionment fill the terminal's scratch rows before it previews a query over them. The
 * filter keys also go into named slots of the window, cleared on opening and written again on
 * printing. The steps of printing depend on their order: the layout check and the export path come
 * before any slot or scratch row is changed.
 */
#include "reports/panels/apportionment.h"

#include <stdexcept>

#include "core/data/conexao.h"
#include "core/layout/design_parts.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/formrelatorios.h"
#include "reports/panels/filters.h"

namespace lumenar::reports {

namespace d = core::design;

std::optional<std::filesystem::path> exportPath(const std::string& typed) {
  std::string slashes = typed;
  // Where a backslash is an ordinary file name character, "a\..\b" would otherwise be one part and
  // pass the test below.
  for (char& c : slashes)
    if (c == '\\') c = '/';
  // Whole parts are compared, so "a..b.txt" passes while "C:\x\..\y.txt" is refused before the
  // drive mapping sees it.
  for (const auto& part : std::filesystem::path(slashes))
    if (part == "..") return std::nullopt;
  try {
    // mapPath gets the text as typed, and a std::invalid_argument from here becomes the same empty
    // result as "..".
    if (isWindowsDrivePath(typed)) return mapPath(typed);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
  const std::filesystem::path p(slashes);
  // "rateio.txt" ends up directly under dataRoot().
  return p.is_absolute() ? p : dataRoot() / p;
}

ApportionmentPanel::ApportionmentPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageCentroCusto)) {
  design();
  w.addOpener("Rateio1Click", [this] { Rateio1Click(); });
  BitBtn51.OnClick = [this] { BitBtn51Click(); };
  BitBtn32.OnClick = [this] { BitBtn32Click(); };
  BitBtn33.OnClick = [this] { BitBtn33Click(); };
}

void ApportionmentPanel::design() {
  core::Tconexao& dm = w.session.conexao;
  box.setCaption("Centro de custo e rateio financeiro");
  d::labelled(lperiodo, dtccini, 8, 16, 100, "Período");
  dtccfim.setBounds(112, 30, 100, 21);
  lookupGrid({{lporta, nporta, "Portador", dm.ds_banco},
              {lccusto, nccusto, "Centro de custo", dm.ds_grupocta},
              {lnatura, nnatura, "Natureza", dm.ds_ctagrupo},
              {laplica, naplica, "Aplicação", dm.ds_subctagrupo},
              {lempresa, dbnempresa, "Empresa", w.qlistaempresa}},
             8, 56, 1, 204);
  radioColumn(gpdatasoma, "Data para soma", 224, 16, 150,
              {{&opcc1, "Competência"}, {&opcc2, "Vencimento"}, {&opcc3, "Regime de caixa"}});
  // The button checked at the start in each of the three groups is also the value input() falls
  // back to when neither of the other two is checked.
  opcc3.setChecked(true);
  radioColumn(gpposicao, "Posição", 224, 100, 150, {{&opcc4, "Quitados"}, {&opcc5, "Pendentes"}, {&opcc6, "Geral"}});
  opcc4.setChecked(true);
  radioColumn(gpdocs, "Documentos", 384, 16, 150, {{&opcc7, "Créditos"}, {&opcc8, "Débitos"}, {&opcc9, "Geral"}});
  opcc9.setChecked(true);
  gpimprimir.setCaption("Imprimir");
  gpimprimir.setBounds(384, 100, 190, 96);
  int row = 16;
  // Rows start at 16 and step by 19, so the fourth box ends at 73 + 17 = 90, inside the group's
  // height of 96.
  for (const auto& [cb, caption] :
       {std::pair{&opcc10, "Total por dia"}, std::pair{&opcc11, "Total por Centro de custo"},
        std::pair{&opcc12, "Total por natureza"}, std::pair{&opcc13, "Relação de Itens"}}) {
    cb->setCaption(caption);
    cb->setBounds(8, row, 176, 17);
    cb->setChecked(true);
    row += 19;
  }
  d::labelled(ledtxt, edtxt, 224, 204, 320, "Exportar para arquivo txt");
  BitBtn51.setBounds(548, 218, 26, 21);
  BitBtn51.setCaption("...");
  BitBtn51.setHint("Exportar para aqruivo txt");
  d::button(BitBtn32, "Imprimir", 224, 250);
  d::button(BitBtn33, "Sair", 308, 250);
}

// Radio buttons and print check boxes are left alone, so they keep their last state between
// openings; dates, lookups, slots and the export path start afresh.
void ApportionmentPanel::Rateio1Click() {
  w.showPanel(kPageCentroCusto);
  w.writeSlots({{"GRUPOCTA", std::nullopt},
                {"CONTAGPO", std::nullopt},
                {"SUBCTAGPO", std::nullopt},
                {"ENTREGADOR", std::nullopt},
                {"BANCO", std::nullopt}});
  const Date day = reportDay(w.state);
  dtccini.setDate(addDays(day, -30));
  dtccfim.setDate(day);
  w.listaEmpresa.reopen();
  for (forms::DBLookupComboBox* l : {&nporta, &nccusto, &nnatura, &naplica, &dbnempresa}) resetLookup(*l);
  edtxt.setText("");
}

void ApportionmentPanel::BitBtn51Click() {
  const std::string chosen = w.session.app.dialogs().openFile("*.txt");
  if (!chosen.empty()) edtxt.setText(chosen);
}

ApportionInput ApportionmentPanel::input() {
  ApportionInput in;
  in.from = dtccini.date();
  in.to = dtccfim.date();
  in.bank = chosenKey(nporta);
  in.centre = chosenKey(nccusto);
  in.nature = chosenKey(nnatura);
  in.application = chosenKey(naplica);
  in.company = chosenKey(dbnempresa);
  // opcc1 is captioned "Competência" but selects the emissao column, through DateBasis::Emissao.
  in.basis = opcc1.checked() ? DateBasis::Emissao : opcc2.checked() ? DateBasis::Vencto : DateBasis::Baixa;
  in.status = opcc5.checked() ? TitleStatus::Pendentes : opcc6.checked() ? TitleStatus::Geral : TitleStatus::Quitados;
  in.documents = opcc7.checked()   ? ApportionDocuments::Creditos
                 : opcc8.checked() ? ApportionDocuments::Debitos
                                   : ApportionDocuments::Geral;
  return in;
}

void ApportionmentPanel::showProgress(bool on) {
  w.lprogtemp.setCaption("Criando arquivos temporários");
  w.lprogtemp.setVisible(on);
  w.progtemp.setVisible(on);
  if (!on) w.progtemp.setPosition(0);
}

void ApportionmentPanel::BitBtn32Click() {
  core::Session& s = w.session;
  if (!layoutAvailable(s, w.state, "ccitens")) return;
  std::optional<std::filesystem::path> file;
  // An empty box means no export; text that exportPath refuses stops the report with a message.
  if (const std::string typed = edtxt.text(); !typed.empty()) {
    file = exportPath(typed);
    if (!file) {
      s.app.dialogs().message("Caminho inválido para o arquivo: " + typed);
      return;
    }
  }
  const ApportionInput in = input();
  w.writeSlots({{"BANCO", in.bank},
                {"GRUPOCTA", in.centre},
                {"CONTAGPO", in.nature},
                {"SUBCTAGPO", in.application},
                {"ENTREGADOR", in.company}});
  showProgress(true);
  try {
    buildApportionment(s.conexao.IB_TVKTAB, s.state.vterminal, in, [this](int row, int rows) {
      // The range is set again on each call because the receivables and the payables passes count
      // different titles; with both, the bar runs twice.
      w.progtemp.setRange(0, rows);
      w.progtemp.setPosition(row);
    });
  } catch (const std::exception& e) {
    // The progress controls are hidden before the dialog, and the return keeps a failed build from
    // being previewed.
    showProgress(false);
    s.app.dialogs().showException(e);
    return;
  }
  LayoutRun run;
  run.layout = "ccitens";
  run.queries.push_back(apportionedRows(s.state.vterminal));
  run.captions["titccitens"] = "Relatório por centro de custo e rateio financeiro em " + toBr(in.from) + " a " +
                               toBr(in.to) + " " + shownText(nporta);
  // A total or the item lines switched off print no band; their sums still run.
  const std::pair<forms::CheckBox*, const char*> bands[] = {
      {&opcc10, "bdtotdata"}, {&opcc11, "bdtotcc"}, {&opcc12, "bdtotnat"}, {&opcc13, "bditens"}};
  for (const auto& [cb, band] : bands)
    if (!cb->checked()) run.bandHeights[band] = 0;
  run.options["opcc3"] = yesNo(opcc3.checked());
  run.options["opcc13"] = yesNo(opcc13.checked());
  // The layout receives the resolved path, or an empty text when no export was asked for.
  run.options["edtxt"] = file ? file->string() : std::string();
  run.options["edtxtcab"] = "Relatório de centro de custo " + toBr(in.from) + " a " + toBr(in.to);
  w.preview(run);
  showProgress(false);
}

void ApportionmentPanel::BitBtn33Click() { w.hidePanel(kPageCentroCusto); }

}  // namespace lumenar::reports
