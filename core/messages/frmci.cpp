/*
 * Runs the message window over two separate staff queries: the form's colabora, whose current row
 * supplies the mailbox on screen, and the data module's colabora, which is scanned for group
 * sends. Sending takes two steps: "Ok" reveals the sender box, then "Enviar" checks the password,
 * builds one entry and delivers it by the chosen radio. Writes to a mailbox go through the shared
 * statement sele and the functions of mailbox.h, after which colabora is refreshed to show the
 * stored text. guardMailbox must run whenever the recipient may have changed, since it alone ties
 * the cover and the buttons to the current row.
 */
#include "core/messages/frmci.h"

#include "core/data/conexao.h"
#include "core/messages/mailbox.h"
#include "core/security/password.h"
#include "core/state.h"
#include "core/window_place.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core {
namespace {

void openIfClosed(db::Query& q) {
  if (!q.active()) q.open();
}

}  // namespace

// The queries share the data module's IB_TVKTAB, so its commitRetaining covers their work. They
// get their SQL here but are opened in FormActivate.
TFrmCI::TFrmCI(Session& s)
    : Form(s.app, "TFrmCI"),
      session(s),
      colabora(s.conexao.IB_TVKTAB, "colabora"),
      colaborase(s.conexao.IB_TVKTAB, "colaborase"),
      qtipocolabora(s.conexao.IB_TVKTAB, "qtipocolabora"),
      sele(s.conexao.IB_TVKTAB, "sele") {
  // Former employees (O041 "4") get no messages: they are not offered.
  colabora.setSql("select * from vendedor where coalesce(vendedor.o041, '') <> '4' order by nome");
  // Former employees are not filtered out of the senders here; btenviarClick hands O041 to
  // verifyUser, which decides.
  colaborase.setSql("select * from vendedor order by nome");
  qtipocolabora.setSql("select * from cancelamotivo where tipo='Tvd' order by nome");
  layout();

  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
  btenviar.OnClick = [this] { btenviarClick(); };
  BitBtn4.OnClick = [this] { BitBtn4Click(); };
  BitBtn3.OnClick = [this] { BitBtn3Click(); };
  BitBtn2.OnClick = [this] { BitBtn2Click(); };
  Memo2.OnKeyPress = [this](char32_t& key) { Memo2KeyPress(key); };
  dbcolabora.OnClick = [this] { dbcolaboraClick(); };
  dbtipo.OnClick = [this] { dbcolaboraClick(); };
  dbcolabora.OnExit = [this] { dbcolaboraExit(); };
  dbtipo.OnExit = [this] { dbcolaboraExit(); };

  // Other code shows the window through this hook. It captures this, so the destructor has to
  // clear it or a later call would reach a destroyed form.
  session.showInternalMessages = [this] { showModal(); };
}

TFrmCI::~TFrmCI() { session.showInternalMessages = nullptr; }

void TFrmCI::layout() {
  setCaption("Comunicação Interna");
  setBorderStyle(forms::BorderStyle::Single);
  setBounds(0, 190, 800, 415);

  lrecebida.setCaption("Mensagem Recebida");
  lrecebida.setBounds(10, 8, 200, 16);
  DBMemo1.setBounds(10, 26, 380, 230);
  DBMemo1.setDataSource(&dcolabora);
  DBMemo1.setDataField("OBS");
  DBMemo1.setReadOnly(true);
  DBMemo1.setMaxLength(kMailboxColumn);
  // Same bounds as DBMemo1, so that showing this memo hides the mailbox text completely; move or
  // resize both together.
  Memo1.setBounds(10, 26, 380, 230);
  Memo1.setReadOnly(true);
  Memo1.setTabStop(false);

  lnova.setCaption("Nova Mensagem");
  lnova.setBounds(405, 8, 200, 16);
  Memo2.setBounds(405, 26, 380, 230);
  lcontador.setCaption("0/" + std::to_string(kMailboxLimit));
  lcontador.setBounds(705, 260, 80, 16);

  lcolabora.setCaption("Colaborador");
  lcolabora.setBounds(10, 266, 120, 16);
  dbcolabora.setBounds(10, 284, 250, 24);
  // The list comes from dcolabora and shows NOME, while the chosen COD is kept in the VENDEDOR
  // field of codigos, where btenviarClick reads it.
  dbcolabora.bind(&session.conexao.ds_codigos, "VENDEDOR", &dcolabora, "COD", "NOME");
  ltipo.setCaption("Grupo");
  ltipo.setBounds(270, 266, 120, 16);
  dbtipo.setBounds(270, 284, 180, 24);
  dbtipo.bind(&session.conexao.ds_codigos, "BANCO", &dqtipocolabora, "CODIGO", "NOME");

  openvio.setBounds(10, 312, 440, 86);  // three rows of radios, none clipped
  // The order of the items is a contract with the switch in btenviarClick: index 0 is one
  // recipient, 1 the group, 2 everybody.
  openvio.items().add("Enviar para o colaborador escolhido");
  openvio.items().add("Enviar para todos do grupo");
  openvio.items().add("Enviar para todos os colaboradores");
  openvio.setItemIndex(0);

  BitBtn1.setCaption("Ok");
  BitBtn1.setHint("Salvar a mensagem escrita");
  BitBtn1.setBounds(470, 350, 75, 30);
  BitBtn4.setCaption("Lida");
  BitBtn4.setHint("Marcar como lida a mensagem");
  BitBtn4.setBounds(550, 350, 75, 30);
  BitBtn3.setCaption("Excluir");
  BitBtn3.setHint("excluir todas as mensagens");
  BitBtn3.setBounds(630, 350, 75, 30);
  BitBtn2.setCaption("Sair");
  BitBtn2.setHint("Sair deste módulo");
  BitBtn2.setBounds(710, 350, 75, 30);

  gremetente.setCaption("Remetente");
  gremetente.setBounds(470, 270, 315, 76);
  // Stays hidden until "Ok" asks for the sender and password.
  gremetente.setVisible(false);
  lusuario.setCaption("Usuário");
  lusuario.setBounds(8, 18, 60, 16);
  dbremetente.setBounds(70, 16, 160, 24);
  dbremetente.bind(&session.conexao.ds_codigos, "CARTEIRA", &dcolaborase, "COD", "NOME");
  lsenha.setCaption("Senha");
  lsenha.setBounds(8, 46, 60, 16);
  edsenha.setBounds(70, 44, 100, 24);
  edsenha.setPasswordChar(U'*');
  btenviar.setCaption("Enviar");
  btenviar.setBounds(235, 40, 72, 28);
}

std::int64_t TFrmCI::loggedUser() const { return session.state.authenticatedUserCode; }

// 0 stands for no recipient while the query is closed, and guardMailbox never takes it for the
// user's own code.
std::int64_t TFrmCI::recipient() { return colabora.active() ? colabora.fieldByName("COD").asInt64() : 0; }

// With user 7 logged in, row 7 uncovers the text and enables both buttons, while row 9 covers and
// disables. The test for 0 keeps the mailbox covered when neither code is set, where 0 would
// otherwise equal 0.
void TFrmCI::guardMailbox() {
  const bool own = recipient() != 0 && recipient() == loggedUser();
  Memo1.setVisible(!own);
  BitBtn3.setEnabled(own);
  BitBtn4.setEnabled(own);
}

// colabora is opened only if closed, so a repeated activation keeps the chosen recipient, while
// the role and sender lists are read afresh. It must be open before guardMailbox, which otherwise
// sees recipient 0.
void TFrmCI::FormActivate() {
  placeBesideMenu(*this);
  openIfClosed(colabora);
  Memo2.setFocus();
  session.state.vmsgaberta = "s";
  guardMailbox();
  db::DataSet& empresa = session.conexao.empresa;
  // Puts the shared company dataset back on the row number kept in the session state.
  if (empresa.active()) empresa.setRecNo(session.state.vregempresa);
  qtipocolabora.reopen();
  colaborase.reopen();
  gremetente.setVisible(false);
}

// Closing colabora makes the next activation read the mailboxes again, as openIfClosed would
// otherwise keep the old rows.
void TFrmCI::FormClose(forms::CloseAction&) {
  session.state.vmsgaberta = "n";
  colabora.close();
  session.conexao.IB_TVKTAB.commitRetaining();
}

// First step of sending; nothing is delivered yet. The row must be in edit state before CARTEIRA
// can be written. The logged user is proposed as sender, and the password field is emptied so each
// message needs it typed again.
void TFrmCI::BitBtn1Click() {
  db::DataSet& codigos = session.conexao.codigos;
  if (codigos.state() == db::DataSetState::Browse) codigos.edit();
  edsenha.clear();
  codigos.fieldByName("CARTEIRA").setAsInteger(loggedUser());
  gremetente.setVisible(true);
}

void TFrmCI::btenviarClick() {
  forms::Dialogs& dialogs = session.app.dialogs();
  db::DataSet& codigos = session.conexao.codigos;
  const std::int64_t sender = codigos.fieldByName("CARTEIRA").asInt64();
  // locate runs first and leaves colaborase on the sender, so SENHA, O041 and later NOME come from
  // that row. An unknown sender gets the same message as a wrong password.
  if (!colaborase.locate("COD", db::Value{sender}) ||
      !security::verifyUser(edsenha.text(), colaborase.fieldByName("SENHA").asString(),
                            colaborase.fieldByName("O041").asString())) {
    dialogs.message("Senha inválida");
    return;
  }
  // Hidden only once the password is accepted, so after a refusal the box stays open for another
  // try.
  gremetente.setVisible(false);
  const std::string entry = messageEntry(colaborase.fieldByName("NOME").asString(), agora(), Memo2.text());

  Delivery sent;
  switch (openvio.itemIndex()) {
    case 1: {
      // The role is read once, before the scan. A null role picks nobody, so staff without a TIPO
      // are not matched by an unset group.
      const db::Value role = codigos.fieldByName("BANCO").value();
      sent = sendToMany(entry, [&](db::Query& staff) {
        return !db::isNull(role) && db::valuesEqual(staff.fieldByName("TIPO").value(), role);
      });
      break;
    }
    case 2:
      sent = sendToMany(entry, [](db::Query&) { return true; });
      break;
    default: {
      const std::int64_t to = codigos.fieldByName("VENDEDOR").asInt64();
      // Nobody chosen, or the user himself: leaves before any write, so the refresh and commit
      // below are not needed.
      if (to == 0 || to == loggedUser()) {
        dialogs.message("Escolha um usuário diferente");
        return;
      }
      // The typed text goes along with the entry because the mailbox limit counts it without the
      // "De:" heading.
      if (deliverMessage(sele, to, entry, Memo2.text())) {
        ++sent.delivered;
      } else {
        ++sent.full;
        // locate also moves the form's current row to that recipient; the name is left empty when
        // the list does not hold him.
        mailboxFull(colabora.locate("COD", db::Value{to}) ? colabora.fieldByName("NOME").asString() : "");
      }
    }
  }

  colabora.refresh();
  session.conexao.IB_TVKTAB.commitRetaining();
  // The typed text stays while somebody did not get it, so it can be sent
  // to him later; the single recipient's full mailbox was said already.
  if (sent.full == 0 && sent.delivered > 0) {
    Memo2.clear();
    // Counts with an empty text, so the first number returns to 0 and the second reflects the
    // refreshed mailbox.
    lcontador.setCaption(counterText(colabora.active() ? colabora.fieldByName("OBS").asString() : "", ""));
    dialogs.message("Mensagem enviada!!");
  } else if (sent.delivered > 0) {
    dialogs.message("Mensagem enviada, exceto para quem está com a caixa postal cheia. O texto continua na tela.");
  } else if (openvio.itemIndex() != 0 || sent.full == 0) {
    // Reached with nothing delivered. A group with three full mailboxes gives delivered 0, full 3
    // and this message, as does a group that matches nobody (0 and 0). A single full recipient
    // (index 0, full 1) is skipped, having been named already.
    dialogs.message("Mensagem não enviada.");
  }
}

// Walks the data module's staff list, not the form's colabora, so the mailbox on screen keeps its
// row. A full mailbox is reported by name and the scan goes on; of five picked with one full, the
// result is delivered 4, full 1.
TFrmCI::Delivery TFrmCI::sendToMany(const std::string& entry, const std::function<bool(db::Query&)>& pick) {
  Delivery sent;
  db::DataSet& staff = session.conexao.colabora;
  openIfClosed(staff);
  const int row = staff.recNo();
  // Keeps controls bound to the list from following every step of the scan. Each path out must
  // enable them again, hence the catch that rethrows.
  staff.disableControls();
  try {
    for (staff.first(); !staff.eof(); staff.next()) {
      if (!pick(staff) || staff.fieldByName("O041").asString() == "4") continue;
      if (deliverMessage(sele, staff.fieldByName("COD").asInt64(), entry, Memo2.text())) {
        ++sent.delivered;
      } else {
        ++sent.full;
        mailboxFull(staff.fieldByName("NOME").asString());
      }
    }
  } catch (...) {
    staff.enableControls();
    throw;
  }
  staff.enableControls();
  // Returns the shared list to the row it had before the scan, for the other windows that use it.
  staff.setRecNo(row);
  return sent;
}

void TFrmCI::mailboxFull(const std::string& name) {
  session.app.dialogs().message(name + " Caixa postal cheia, não será enviado para esse usuário");
}

// The text is read once and serves both as the expected old value and as the source of the marked
// one. If a message arrived meanwhile nothing is replaced, and the refresh brings it into view.
void TFrmCI::BitBtn4Click() {
  const std::string shown = colabora.fieldByName("OBS").asString();
  replaceShownMailbox(sele, recipient(), shown, readMark(shown));
  colabora.refresh();
}

// nullopt empties the mailbox instead of replacing its text, under the same condition that it
// still holds what is shown.
void TFrmCI::BitBtn3Click() {
  replaceShownMailbox(sele, recipient(), colabora.fieldByName("OBS").asString(), std::nullopt);
  colabora.refresh();
}

void TFrmCI::BitBtn2Click() { close(); }

void TFrmCI::Memo2KeyPress(char32_t&) {
  const std::string mailbox = colabora.active() ? colabora.fieldByName("OBS").asString() : std::string();
  lcontador.setCaption(counterText(mailbox, Memo2.text()));
}

// Covers the text as soon as a list is clicked, while the recipient may be changing; leaving the
// list lets guardMailbox decide again.
void TFrmCI::dbcolaboraClick() { Memo1.setVisible(true); }

void TFrmCI::dbcolaboraExit() { guardMailbox(); }

}  // namespace lumenar::core
