#pragma once
// The clients window's page "Contatos Obs": a diary of contacts with clients
// (OCORRENCIAS of type 'Cli'), each with its date and time, a follow-up date,
// a status and the user who wrote it. Entries are added, edited, concluded
// and deleted; the search lists every client's entries by status, dates and
// seller; a double click shows the entry's client; the list prints as a
// contact history. An unsaved new entry is posted when the user leaves the
// page or closes the window, when it has text, and dropped when it is empty.
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/label.h"

namespace lumenar::registrations {

class TFormcliente;

class ClienteContatos {
 public:
  explicit ClienteContatos(TFormcliente& form);

  TFormcliente& form;
  db::Query ocorre;
  db::DataSource qocorre{"qocorre", &ocorre};
  db::Query qvendobs;
  db::DataSource dsvendobs{"dsvendobs", &qvendobs};
  forms::DBGrid gridocorre;
  // The edit set (the entry being written) and the view set (the list's row).
  forms::DBMemo DBMemo2, DBMemo3;
  forms::DBComboBox opcoesbd, opcoesqu;
  forms::DBEdit dtagendabd, dtagendaqu;
  forms::Button btnovo, bteditar, btconcluir, btexcluir, btatual, btpesquisa, btlimpavend, bthistorico;
  forms::ComboBox opcoespesq;
  forms::CheckBox opdata, opagenda;
  forms::DateTimePicker dtini, dtfim, agini, agfim;
  forms::Label lvendobs;
  forms::DBLookupComboBox vendobs;

  void show();  // the page is shown
  void novo();
  void editar();
  void salvar();  // leaving the edit text
  void concluir();
  void excluir();
  void atual();
  void pesquisa();
  void dblClick();
  void imprimir();
  // The unsaved entry, posted unless it is a new one nobody wrote in (blank
  // text, follow-up date and status as "Novo" set them), which is dropped;
  // called as the user leaves the page and as the window closes.
  void settle();
  // The search dates, today at each activation of the window.
  void resetDates();

 private:
  void listClient();
  void showEditSet(bool edit);
};

}  // namespace lumenar::registrations
