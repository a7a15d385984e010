/*
 * Drives the panel that writes EFDnfe.txt for one company and period. Both menu entries go through
 * open, which stores the kind and sets the dates; leaving the company field loads that company's
 * figures into the edits. BitBtn85Click checks kind, company, period and folder in that order,
 * copies the controls into an EfdInput and lets fiscal::writeEfd produce the records inside
 * fiscal::saveRecords. It ends with a message, a list of the NF-e left out, or the reason the run
 * stopped.
 */
#include "reports/panels/efd.h"

#include "core/funcoes/funcoes.h"
#include "core/layout/design_parts.h"
#include "invoices/state.h"
#include "platform/base/file_write.h"
#include "platform/base/number_format.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"
#include "reports/fiscal_files/efd.h"
#include "reports/fiscal_files/rows.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"
#include "reports/panels/fiscal_folder.h"

namespace lumenar::reports {

namespace d = core::design;

EfdPanel::EfdPanel(TFormrelatorios& window) : w(window), box(window.panel(kPageEfd)) {
  design();
  w.addOpener("NotaEletronica1Click", [this] { NotaEletronica1Click(); });
  w.addOpener("CupomFiscal2Click", [this] { CupomFiscal2Click(); });
  efdempresa.OnExit = [this] { efdempresaExit(); };
  BitBtn88.OnClick = [this] { pick(edorigem); };
  BitBtn87.OnClick = [this] { pick(eddestino); };
  BitBtn85.OnClick = [this] { BitBtn85Click(); };
  BitBtn86.OnClick = [this] { BitBtn18Click(w); };
}

void EfdPanel::design() {
  d::labelled(lempresa, efdempresa, 8, 16, 300, "Empresa");
  d::lookup(efdempresa, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  d::labelled(lorigem, edorigem, 8, 56, 300, "Arquivo de Origem (MFD)");
  d::button(BitBtn88, "...", 312, 69, 26, "Localizar arquivo de backup");
  d::labelled(ldestino, eddestino, 8, 96, 300, "Arquivo de Destino");
  d::button(BitBtn87, "...", 312, 109, 26, "Localizar arquivo de backup");
  d::labelled(lini, efdini, 8, 136, 100, "Período: Início");
  d::labelled(lfim, efdfim, 112, 136, 100, "Final");
  // The captions carry codes: BitBtn85Click takes the first character of cbarquivo and cbatividade
  // and the eighth of cbperfil, so rewording an item can change what goes into the file.
  const struct {
    forms::ComboBox* box;
    std::initializer_list<const char*> items;
    int index, top;
  } combos[] = {{&cbperfil, {"Perfil A", "Perfil B", "Perfil C", "Perfil T"}, 0, 16},
                {&cbatividade, {"0 - Industrial", "1 - Outros"}, 1, 46},
                {&cbarquivo, {"0 - Original", "1 - Substituto"}, 0, 76},
                {&cbmovimento, {"0 - Com Movimento", "1 - Sem Movimento"}, 0, 106}};
  for (const auto& c : combos) {
    // A drop-down list takes no typed text, so the code read by position comes from a listed item.
    c.box->setStyle(forms::ComboStyle::DropDownList);
    for (const char* item : c.items) c.box->items().add(item);
    c.box->setItemIndex(c.index);
    c.box->setBounds(360, c.top, 160, 21);
  }
  d::labelled(lcfop, edcfop, 540, 16, 220, "CFOP Empresa");
  d::labelled(lpis, edpis, 540, 56, 100, "Pis");
  d::labelled(lcofins, edcofins, 660, 56, 100, "Cofins");
  d::labelled(lobs, edobsefd, 360, 136, 400, "Cod. Obs. Lançamento Fiscal");
  edobsefd.setText("0-Original");
  efdbar.setBounds(8, 190, 752, 16);
  d::button(BitBtn85, "Gerar Aquivo", 8, 220, 100);
  d::button(BitBtn86, "Sair", 112, 220);
}

void EfdPanel::open(const char* kind) {
  // Stays set until the next opening; BitBtn85Click reads it to tell the two menu entries apart.
  vtipoefd = kind;
  w.showPanel(kPageEfd);
  w.listaEmpresa.reopen();
  // The file is of one calendar month: the current one, whole.
  const Date now = today();
  // Both ends come from the one value of now, so they fall in the same month even if midnight
  // passes in between.
  efdini.setDate(now.year() / now.month() / 1);
  // The last day is worked out from year and month: 30 in April, 29 in February of a leap year.
  efdfim.setDate(std::chrono::year_month_day_last(now.year(), std::chrono::month_day_last(now.month())));
}

void EfdPanel::NotaEletronica1Click() { open("nf"); }
void EfdPanel::CupomFiscal2Click() { open("cf"); }

void EfdPanel::pick(forms::Edit& edit) {
  const std::string chosen = w.session.app.dialogs().openFile("Todos|*.*");
  // An empty result keeps the path already in the edit.
  if (!chosen.empty()) edit.setText(chosen);
}

void EfdPanel::efdempresaExit() {
  const auto company = chosenKey(efdempresa);
  // With no company chosen the three edits keep their values.
  if (!company) return;
  fiscal::eachRow(w.session.conexao.IB_TVKTAB,
                  "select pis, cofins, definecfop from empresa where codigo=:vemp",
                  {{"vemp", *company}}, [&](db::Query& e) {
                    edpis.setText(plainNumber(fiscal::number(e, "PIS")));
                    edcofins.setText(plainNumber(fiscal::number(e, "COFINS")));
                    edcfop.setText(fiscal::text(e, "DEFINECFOP"));
                  });
}

void EfdPanel::BitBtn85Click() {
  forms::Dialogs& dialogs = w.session.app.dialogs();
  // Tested first, so this entry stops without asking for a company or a folder.
  if (vtipoefd == "cf") {
    dialogs.message("O arquivo EFD de cupons fiscais ainda não está disponível nesta versão.");
    return;
  }
  const auto company = chosenKey(efdempresa);
  if (!company) {
    dialogs.message("Escolha a empresa");
    return;
  }
  if (const auto refused = fiscal::efdPeriodRefused(efdini.date(), efdfim.date())) {
    dialogs.message(*refused);
    return;
  }
  // The default is written into the edit itself, so the user sees which folder is used and the
  // refusal below names the same path.
  if (eddestino.text().empty()) eddestino.setText("c:\\txt1");
  const auto folder = fiscalFolder(eddestino.text());
  if (!folder) {
    dialogs.message(invalidFolder(eddestino.text()));
    return;
  }
  fiscal::EfdInput in;
  in.company = *company;
  in.from = efdini.date();
  in.to = efdfim.date();
  // "1 - Substituto" gives '1'. An empty text falls back to '0', the item design selects.
  in.codFin = cbarquivo.text().empty() ? '0' : cbarquivo.text()[0];
  // The letter is at index 7: "Perfil B" has 8 characters and gives 'B'. The length test keeps a
  // shorter text from being read past its end.
  in.perfil = cbperfil.text().size() >= 8 ? cbperfil.text()[7] : 'A';
  // The fallback is '1' here, again matching the item design selects.
  in.ativ = cbatividade.text().empty() ? '1' : cbatividade.text()[0];
  // frmfuncoes may be null; efdItemOrder then gets an empty flag and settles the order from that.
  in.itemOrder = fiscal::efdItemOrder(w.session.frmfuncoes ? w.session.frmfuncoes->UserFlag("O049") : "");
  // The item order is also left in the shared invoices state, when there is one, and remains there
  // after the run.
  if (w.session.invoicesState) w.session.invoicesState->vordemitensnf = in.itemOrder;
  in.today = today();
  try {
    // Declared outside the callback, which fills it by reference, because it is read once
    // saveRecords has returned.
    std::vector<fiscal::EfdLeftOut> left;
    fiscal::saveRecords(*folder / "EFDnfe.txt", [&](fiscal::RecordFile& file) {
      left = fiscal::writeEfd(w.session.conexao.IB_TVKTAB, in, file, [this](int pos, int max) {
        // The total arrives with each call, so the range is set before the position that is
        // measured against it.
        efdbar.setRange(0, max);
        efdbar.setPosition(pos);
      });
    });
    // Reached only when saveRecords returned without throwing, so a stopped run never reports a
    // generated file.
    if (left.empty()) {
      dialogs.message("Arquivo Gerado na pasta " + folder->string());
    } else {
      // The file is the accountant's to complete: each NF-e it lacks is named.
      forms::showList(dialogs, forms::listedText("Arquivo Gerado na pasta " + folder->string() + ", sem " +
                                                     (left.size() == 1 ? std::string("esta NF-e")
                                                                       : "estas " + std::to_string(left.size()) +
                                                                             " NF-e") +
                                                     ":",
                                                 fiscal::efdLeftOutLines(left)));
    }
  } catch (const fiscal::EfdStopped& e) {
    // The bar may have stopped partway, so it goes back to zero before the messages. The specific
    // reason comes first, the general notice after it.
    efdbar.setPosition(0);
    dialogs.message(e.what());
    dialogs.message("Problemas na geração do arquivo... Verifique !!");
  } catch (const fiscal::FileRefused& e) {
    // Here the exception's own text is the whole message; no general notice follows.
    efdbar.setPosition(0);
    dialogs.message(e.what());
  } catch (const FileWriteError& e) {
    dialogs.showException(e);
  }
}

}  // namespace lumenar::reports
