#pragma once
// A company column holding a secret the mail, credit-bureau, NF-e and
// bank-slip layers send to their peers (an e-mail, bureau or certificate
// password, the bank-slip token). The window never reads it back: it shows
// only whether one is stored, takes a new one typed into a masked box (written
// into the record when the box is left) or clears it with "Limpar". Both need
// the permission the window gives through `allowed`; a refusal, and a text
// longer than the column, get a message that never holds the typed text.
#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/label.h"

namespace lumenar::db {
class DataSource;
}
namespace lumenar::forms {
class Dialogs;
}

namespace lumenar::core {

class SecretField : private db::DataObserver {
 public:
  static constexpr const char* kStored = "Definida";
  static constexpr const char* kEmpty = "Não definida";

  // Laid out in `cell` on `parent`: the masked box, the state and the button.
  SecretField(forms::Control& parent, db::DataSource& source, std::string column, const forms::Bounds& cell,
              forms::Dialogs& dialogs, std::function<bool()> allowed);
  ~SecretField() override;
  SecretField(const SecretField&) = delete;
  SecretField& operator=(const SecretField&) = delete;

  const std::string& column() const { return column_; }
  // Enables the box and the button (the window's permission on activation).
  void setEditable(bool editable);

  forms::Edit entry;
  forms::Label state;
  forms::SpeedButton clear;

 private:
  void entryExit();
  void clearClick();
  bool permitted();
  db::Field* field() const;
  // Puts the record into edit mode and changes the column.
  void write(const std::function<void(db::Field&)>& change);
  void showState();
  void dataEvent(db::Query& q, db::DataEvent e, const db::Field* f) override;

  Subscription<db::DataSource, db::DataObserver> source_{this};
  std::string column_;
  forms::Dialogs& dialogs_;
  std::function<bool()> allowed_;
};

}  // namespace lumenar::core
