/*
 * Drives the inventory panel from filters to output. The constructor lays the controls out and
 * wires the buttons, the opener resets dates and reloads the lists, and Imprimir packs the filters
 * into one fiscal::InventoryInput that the three outputs share. The position chosen in inventaarq
 * decides the route: 0 and 1 write a text file into the chosen folder, 2 hands rows to the inventa
 * report. The file routes leave their totals in one variable, which the closing messages read
 * after the try block.
 */
#include "reports/panels/inventory.h"

#include "core/layout/design_parts.h"
#include "core/routines/text_routines.h"
#include "core/session.h"
#include "platform/base/file_write.h"
#include "platform/base/number_format.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "reports/fiscal_files/inventory.h"
#include "reports/fiscal_files/rows.h"
#include "reports/formrelatorios.h"
#include "reports/panels/exits.h"
#include "reports/panels/filters.h"
#include "reports/panels/fiscal_folder.h"
#include "reports/stock/requests.h"

namespace lumenar::reports {

namespace d = core::design;

// box is declared ahead of the controls because their default initializers take it; moving it
// below them in the class would hand them an unset reference.
InventoryPanel::InventoryPanel(TFormrelatorios& window)
    : w(window), box(window.panel(kPageInventory)), totcontrole(window.session.conexao.IB_TVKTAB, "totcontrole") {
  totcontrole.setSql("select * from controle order by nome");
  design();
  w.addOpener("Inventriodeestoque1Click", [this] { Inventriodeestoque1Click(); });
  BitBtn101.OnClick = [this] { BitBtn101Click(); };
  BitBtn102.OnClick = [this] { BitBtn12Click(w); };
}

void InventoryPanel::design() {
  d::labelled(lempresa, inventaempresa, 8, 16, 300, "Empresa");
  d::lookup(inventaempresa, nullptr, "", w.qlistaempresa, "CODIGO", "NOME");
  d::labelled(lperiodo, inventadatai, 8, 56, 100, "Período");
  d::labelled(late, inventadata, 112, 56, 100, "Até");
  d::labelled(lsaldo, inventasaldo, 8, 96, 300, "Saldo do Estoque");
  // BitBtn101Click reads this list by position: 0 means all items, and any other index restricts
  // to products with stock.
  for (const char* item : {"1-Todos os itens", "2-Somente itens com estoque"}) inventasaldo.items().add(item);
  // Order and wording both matter. The position picks the output, and the text of the first two
  // items becomes the file name, so "1-Arquivo Bloco K" is written as "1-Arquivo Bloco K.txt".
  for (const char* item : {"1-Arquivo Bloco K", "2-Arquivo inventário de estoque", "3-Relatório do invetário"})
    inventaarq.items().add(item);
  for (forms::ComboBox* c : {&inventasaldo, &inventaarq}) c->setStyle(forms::ComboStyle::DropDownList);
  inventasaldo.setItemIndex(1);
  inventaarq.setItemIndex(0);
  inventaarq.setBounds(8, 136, 300, 21);
  d::labelled(lcontrole, BKControle, 8, 166, 300, "Controle");
  d::lookup(BKControle, nullptr, "", vtotcontrole, "CODIGO", "NOME");
  inventabar.setBounds(8, 210, 752, 16);
  d::button(BitBtn101, "Imprimir", 8, 236);
  d::button(BitBtn102, "Sair", 92, 236);
}

// The company, balance and output choices are not touched here, while both dates go back to today
// and the control lookup to kNoSelection6.
void InventoryPanel::Inventriodeestoque1Click() {
  w.showPanel(kPageInventory);
  inventadata.setDate(today());
  inventadatai.setDate(today());
  w.listaEmpresa.reopen();
  totcontrole.reopen();
  resetLookup(BKControle, kNoSelection6);
}

void InventoryPanel::BitBtn101Click() {
  forms::Dialogs& dialogs = w.session.app.dialogs();
  const auto company = chosenKey(inventaempresa);
  if (!company) {
    dialogs.message("Escolha a empresa");
    return;
  }
  fiscal::InventoryInput in;
  in.company = *company;
  in.from = inventadatai.date();
  in.to = inventadata.date();
  in.onlyWithStock = inventasaldo.itemIndex() != 0;
  const auto control = chosenKey(BKControle);
  // kNoSelection6 is the key the opener puts in the lookup, so it counts as no control and
  // in.control keeps its default.
  if (control && *control != kNoSelection6) in.control = *control;
  in.progress = [this](int n, int count) {
    inventabar.setRange(0, count);
    inventabar.setPosition(n);
  };
  db::Transaction& tr = w.session.conexao.IB_TVKTAB;
  // Declared outside the try so the messages below can read it. The Bloco K route fills only
  // negative and the report route fills nothing, so total keeps its default in both.
  fiscal::InventoryTotals made;
  try {
    const int choice = inventaarq.itemIndex();
    if (choice == 2) {
      InventaRequest request;
      const fiscal::ProductSet set = fiscal::inventoryProducts(in, fiscal::stockCondition(in));
      request.rows = {set.sql, set.params};
      // If no empresa row matches, the callback does not run and request.company stays as it was
      // constructed.
      fiscal::eachRow(tr, "select nome, cnpj from empresa where codigo=:vemp", {{"vemp", in.company}},
                      [&](db::Query& e) { request.company = fiscal::text(e, "NOME") + " CNPJ " + fiscal::text(e, "CNPJ"); });
      request.subtitle = "Inventário de estoque até " + toBr(in.to);
      if (!w.session.reports.inventa) {
        dialogs.message(core::kWindowNotAvailable);
        return;
      }
      w.session.reports.inventa(request);
    } else {
      const auto folder = fiscalFolder("c:\\txt1");
      // Without a folder the run ends silently, before any file is opened and without the closing
      // message.
      if (!folder) return;
      const std::string name = choice == 0 ? inventaarq.text() : core::RemoveAccents(inventaarq.text());
      inventabar.setPosition(0);
      if (choice == 0) {
        fiscal::saveRecords(*folder / (name + ".txt"),
                            [&](fiscal::RecordFile& file) { made.negative = fiscal::writeBlocoK(tr, in, file); });
      } else {
        fiscal::saveRecords(*folder / (name + ".txt"),
                            [&](fiscal::RecordFile& file) { made = fiscal::writeInventoryFile(tr, in, file); });
      }
    }
  } catch (const fiscal::FileRefused& e) {
    // Both handlers return, so a failed file is never followed by "Processo finalizado".
    dialogs.message(e.what());
    return;
  } catch (const FileWriteError& e) {
    dialogs.showException(e);
    return;
  }
  if (made.negative > 0)
    dialogs.message(std::to_string(made.negative) + " produtos com estoque negativo ficaram fora do arquivo.");
  dialogs.message(made.total > Decimal()
                      ? "Processo finalizado. Vl.Estoque R$ " + formatWithMask("##,###,##0.00;-#,###,###0.00;0.00", made.total)
                      : "Processo finalizado.");
}

}  // namespace lumenar::reports
