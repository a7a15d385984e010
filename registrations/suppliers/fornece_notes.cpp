// Dated contact notes about a supplier (OCORRENCIAS of type 'For'): written in
// the editing memo, concluded and reopened, deleted.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/suppliers/fornece.h"

namespace lumenar::registrations {

// Starts a note but does not post it: the row stays pending in ocorrencia until memoeditaExit.
// Loading the listed supplier first ensures the note is tied to the one the list shows; if that
// fails, nothing is inserted.
void TFormfornece::btnovonotaClick() {
  if (!loadListed()) return;
  db::DataSet& note = dm().ocorrencia;
  if (!note.active()) note.open();
  note.insert();
  note.fieldByName("DATA").setAsDate(today());
  note.fieldByName("HORA").setAsTime(timeNow());
  note.fieldByName("TIPO").setAsString("For");
  note.fieldByName("BAIXA").setAsString("N");
  // Without the functions window or its open user query the note is still created, just with no
  // author name set here.
  if (session.frmfuncoes && session.frmfuncoes->fusuario.active())
    note.fieldByName("NOME").setAsString(session.frmfuncoes->fusuario.fieldByName("NOME").asString());
  note.fieldByName("COLABORADOR").setAsInteger(supplier().fieldByName("CODIGO").asInt64());
  // The memo is shown before it takes the focus, since a hidden control cannot; leaving it is what
  // posts the note.
  memoocorre.setVisible(false);
  memoedita.setVisible(true);
  memoedita.setFocus();
}

void TFormfornece::memoeditaExit() {
  db::DataSet& note = dm().ocorrencia;
  try {
    // Leaving the memo with nothing pending skips the post and only refreshes the list. A refused
    // post returns early, keeping the memo visible with the text still in it.
    if (note.state() == db::DataSetState::Insert || note.state() == db::DataSetState::Edit) note.post();
  } catch (const std::exception& e) {
    session.app.dialogs().showException(e);
    return;
  }
  openFor(ocorre, "vfor", listedCode());
  memoedita.setVisible(false);
  memoocorre.setVisible(true);
}

void TFormfornece::btconcluirClick() {
  if (!ocorre.active() || ocorre.isEmpty()) {
    session.app.dialogs().message("Nenhuma observação listada.");
    return;
  }
  // Works as a toggle: "N" or an empty mark becomes "S", and "S" goes back to "N".
  const std::string baixa = ocorre.fieldByName("BAIXA").asString() != "S" ? "S" : "N";
  db::execute(dm().IB_TVKTAB, "update ocorrencias set baixa=:vbai where codigo=:vcod",
              {{"vbai", baixa}, {"vcod", ocorre.fieldByName("CODIGO").asInt64()}});
  openFor(ocorre, "vfor", listedCode());
  session.app.dialogs().message("Concluido a observação");
}

// Deleting a note takes the right to delete registrations, as the clients'
// contact notes and the supplier itself do.
void TFormfornece::btexcluinotaClick() {
  // The right is checked before the list and the question, so a user without it is never asked to
  // confirm.
  forms::Dialogs& dialogs = session.app.dialogs();
  if (!userMay("O002")) {
    dialogs.message("Opção não permitida");
    return;
  }
  if (!ocorre.active() || ocorre.isEmpty()) {
    dialogs.message("Nenhuma observação listada.");
    return;
  }
  if (!dialogs.confirm("Deseja realmente excluir esse item ?")) return;
  db::execute(dm().IB_TVKTAB, "delete from ocorrencias where ocorrencias.codigo=:vcod",
              {{"vcod", ocorre.fieldByName("CODIGO").asInt64()}});
  openFor(ocorre, "vfor", listedCode());
}

}  // namespace lumenar::registrations
