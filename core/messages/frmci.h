#pragma once
// The internal messages window: reads, marks and deletes the logged user's
// mailbox and sends a message to one colleague, to every colleague of a role
// or to everybody (mailbox rules in mailbox.h). Created at start-up and alive
// for the run; shown modally from the main menu, by the menu's timer when the
// user has an unread message, and from other windows through
// Tfrmfuncoes::ShowInternalMessages.
//
// The choices live in the logged user's CODIGOS row (the data module's
// codigos, kept in edit mode): VENDEDOR the recipient, BANCO the role,
// CARTEIRA the sender. A user reads, marks and deletes only his own mailbox:
// another recipient's is covered and its "Lida" and "Excluir" are disabled.
// Former employees are not offered as recipients, and only a user (O041)
// whose password matches may send.
#include <cstdint>
#include <functional>

#include "core/session.h"
#include "platform/base/datetime.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/button.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/radio_group.h"

namespace lumenar::core {

class TFrmCI : public forms::Form {
 public:
  explicit TFrmCI(Session& session);
  ~TFrmCI() override;

  Session& session;
  // The workstation's clock, read for the date and time of each message sent.
  std::function<Timestamp()> agora = [] { return Timestamp{today(), timeNow()}; };

  db::Query colabora;       // the recipients, whose current row's mailbox is shown
  db::Query colaborase;     // the senders
  db::Query qtipocolabora;  // the roles
  db::Statement sele;
  db::DataSource dcolabora{"dcolabora", &colabora};
  db::DataSource dcolaborase{"dcolaborase", &colaborase};
  db::DataSource dqtipocolabora{"dqtipocolabora", &qtipocolabora};

  forms::Label lrecebida{*this, "lrecebida"};
  forms::DBMemo DBMemo1{*this, "DBMemo1"};
  forms::Memo Memo1{*this, "Memo1"};  // blank cover over another recipient's mailbox
  forms::Label lnova{*this, "lnova"};
  forms::Memo Memo2{*this, "Memo2"};
  forms::Label lcontador{*this, "lcontador"};
  forms::Label lcolabora{*this, "lcolabora"};
  forms::DBLookupComboBox dbcolabora{*this, "dbcolabora"};
  forms::Label ltipo{*this, "ltipo"};
  forms::DBLookupComboBox dbtipo{*this, "dbtipo"};
  forms::RadioGroup openvio{*this, "openvio"};
  forms::BitBtn BitBtn1{*this, "BitBtn1"};  // "Ok"
  forms::BitBtn BitBtn4{*this, "BitBtn4"};  // "Lida"
  forms::BitBtn BitBtn3{*this, "BitBtn3"};  // "Excluir"
  forms::BitBtn BitBtn2{*this, "BitBtn2"};  // "Sair"
  forms::GroupBox gremetente{*this, "gremetente"};
  forms::Label lusuario{gremetente, "lusuario"};
  forms::DBLookupComboBox dbremetente{gremetente, "dbremetente"};
  forms::Label lsenha{gremetente, "lsenha"};
  forms::Edit edsenha{gremetente, "edsenha"};
  forms::BitBtn btenviar{gremetente, "btenviar"};

  void FormActivate();
  void FormClose(forms::CloseAction& action);
  void BitBtn1Click();
  void btenviarClick();
  void BitBtn4Click();
  void BitBtn3Click();
  void BitBtn2Click();
  void Memo2KeyPress(char32_t& key);
  void dbcolaboraClick();
  void dbcolaboraExit();

 private:
  void layout();
  // Covers the mailbox and disables its buttons unless the recipient is the logged user.
  void guardMailbox();
  std::int64_t loggedUser() const;
  std::int64_t recipient();
  struct Delivery {
    int delivered = 0;
    int full = 0;  // mailboxes that had no room
  };
  // Sends entry to each collaborator of the staff list that pick accepts.
  Delivery sendToMany(const std::string& entry, const std::function<bool(db::Query&)>& pick);
  void mailboxFull(const std::string& name);
};

}  // namespace lumenar::core
