#pragma once
// "Controle de Entregas": what left the shop on a delivery load against what
// was invoiced. The left half marks loaded documents ("C-" + terminal), the
// right half invoiced ones ("P-" + terminal); "Listagem" prints their
// comparison, "Recarrega" turns what was loaded and not invoiced into a new
// quote, "Quitar" settles the load's titles. Each half reads sales (through
// their receivables and sale lines, "Pedido") or open documents
// ("Orçamento") by its own radio. The tables hub creates it, shows it
// modally and frees it; closing it clears this terminal's marks on sales.
#include <cstdint>
#include <string>

#include "core/session.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/page_control.h"
#include "sales/entrega/delivery_lines.h"

namespace lumenar::sales {

class TFormentrega : public forms::Form {
 public:
  static constexpr const char* kFormName = "TFormentrega";

  explicit TFormentrega(core::Session& session);

  core::Session& session;

  // One half of the window: a list of documents and the lines of its row.
  struct Half {
    Half(forms::Control& parent, db::Transaction& tr, const std::string& prefix, const char* listCaption);
    forms::PageControl pages;
    forms::TabSheet tslista, tsitens;
    forms::GroupBox busca;
    forms::Label lnome;
    forms::Edit ednome;  // the client's name
    forms::Label lde, late;
    forms::Edit edde, edate;  // "Ped/Orç" ... "Até"
    forms::RadioButton rbpedido, rborcamento;
    forms::Button localizar;
    db::Query lista, itens;
    db::DataSource dlista, ditens;
    forms::DBGrid gridlista, griditens;
    DeliveryKind kind() const { return rbpedido.checked() ? DeliveryKind::Pedido : DeliveryKind::Orcamento; }
  };
  Half carrega;  // edcarrega, pedcarrega/pedcarregaf, qcarrega, qitenscarrega
  Half fatura;   // edfatura, pedfatura/pedfaturaf, qpedido, qitensfatura
  forms::Button selecionar{*this, "selecionar"};  // "Selecionar": every invoicing row toggled
  forms::Button listagem{*this, "listagem"};
  forms::Button recarrega{*this, "recarrega"};
  forms::Button quitar{*this, "quitar"};
  forms::Button sair{*this, "sair"};
  forms::ProgressBar progresso{*this, "progresso"};

  void FormActivate();
  void FormClose(forms::CloseAction& action);
  // "Localizar" of a half; false when a range box holds no whole number (told).
  bool localizar(Half& half);
  void lines(Half& half);
  // A double click on a list row: its mark toggled, the list read again on that row.
  void toggle(Half& half);
  void selecionarClick();
  void listagemClick();
  void recarregaClick();
  void quitarClick();

 private:
  void layout();
  void layoutHalf(Half& half, int left);
  std::string mark(const Half& half) const;
  // Toggles one document; false when it stopped (conflict or a No, told).
  bool toggleDocument(Half& half, std::int64_t pedido);
  void reread(Half& half);
  // The marked lines of both halves and their conference; false when it failed (told).
  bool conference(std::vector<core::DeliveryLine>& loaded, std::vector<core::DeliveryLine>& invoiced);
  std::string userFlag(std::string_view name);
  bool prepared_ = false;
};

// Installs the tables hub's "Controle de entrega".
void installDeliveriesControl(core::Session& session);

}  // namespace lumenar::sales
