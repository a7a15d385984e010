#pragma once
// The classification dialog TFrmRecebeCx ("Classificação do caixa"): the
// cashier classifies the cash entries of one settlement at the cash desk
// (bank, portfolio, account group, nature, application, terminal, date) and
// splits the money until the classified amounts add up to the total to
// settle; it shows the interest, the service charge, the amount received and
// the change. Created once at start-up; the cash desk's settlements show it
// through CashClassifier.
//
// One showing: activation zeroes the running sums and pre-fills the entry;
// each Ok posts the entry it shows and checks it: refused (no amount, no
// classification, more than the total) it stays on that entry; below the
// total it writes a further entry for the rest and stays on it; at the total
// the classification is completed and the dialog closes. "Sair", Esc or the
// close box give the settlement up; the caller undoes its entries. Nothing
// here commits. The boxes "O. Acréscimos %", "Recebido" and "Troco" keep
// their values after closing for the release slip.
#include <string>

#include "core/session.h"
#include "finance/cash/cash_classifier.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace lumenar::finance {

class TFormcaixa;
struct CashDeskState;

class TFrmRecebeCx : public forms::Form, public CashClassifier {
 public:
  TFrmRecebeCx(core::Session& session, TFormcaixa& caixa);
  ~TFrmRecebeCx() override;

  core::Session& session;
  TFormcaixa& caixa;
  CashDeskState& cash;

  db::DataSet lanc;  // the entry being classified (CAIXA)
  db::DataSource dlanc{"dlanc", &lanc};

  forms::Label lvbco{*this, "lvbco"};
  forms::DBLookupComboBox vbco{*this, "vbco"};
  forms::Label lvcar{*this, "lvcar"};
  forms::DBLookupComboBox vcar{*this, "vcar"};
  forms::Label lvgpo{*this, "lvgpo"};
  forms::DBLookupComboBox vgpo{*this, "vgpo"};
  forms::Label lvsub1{*this, "lvsub1"};
  forms::DBLookupComboBox vsub1{*this, "vsub1"};
  forms::Label lvsub2{*this, "lvsub2"};
  forms::DBLookupComboBox vsub2{*this, "vsub2"};
  forms::Label ldbterminal{*this, "ldbterminal"};
  forms::DBLookupComboBox dbterminal{*this, "dbterminal"};
  forms::Label ldtabx{*this, "ldtabx"};
  forms::DateTimePicker dtabx{*this, "dtabx"};
  forms::Label lbpend{*this, "lbpend"};  // "Quitar" / "Pendente"

  forms::Label ltotal{*this, "ltotal"};  // "Valor total"
  forms::Edit ecx{*this, "ecx"};         // the cash balance (qsomacx)
  forms::Edit erec{*this, "erec"};       // the marked receivables (qsomar)
  forms::Edit epg{*this, "epg"};         // the marked payables (qsoma)
  forms::Label lvalor{*this, "lvalor"};  // "Valor da operação"
  forms::DBEdit rvlcre{*this, "rvlcre"};
  forms::DBEdit rvldeb{*this, "rvldeb"};
  forms::CheckBox lejur{*this, "lejur"};  // "Juros/Desc"
  forms::Edit ejur{*this, "ejur"};
  forms::Edit erecjur{*this, "erecjur"};
  forms::Label led10{*this, "led10"};
  forms::Edit ed10{*this, "ed10"};  // "O. Acréscimos %"
  forms::Label ledger{*this, "ledger"};
  forms::Edit edger{*this, "edger"};  // "Total Geral"
  forms::Label lrecebido{*this, "lrecebido"};
  forms::Edit recebido{*this, "recebido"};
  forms::Label ltroco{*this, "ltroco"};
  forms::Edit troco{*this, "troco"};
  forms::Label lvlpago{*this, "lvlpago"};
  forms::Edit vlpago{*this, "vlpago"};  // "Realizado"
  forms::Label ldifere{*this, "ldifere"};
  forms::Edit difere{*this, "difere"};  // "Diferença"
  forms::Label lstatuscomi{*this, "lstatuscomi"};
  forms::ComboBox statuscomi{*this, "statuscomi"};  // "Pendente" / "Bloqueado"
  forms::BitBtn BitBtn1{*this, "BitBtn1"};          // "Ok"
  forms::BitBtn BitBtn2{*this, "BitBtn2"};          // "Sair"

  Classification classify(const ClassifyRequest& request) override;

  void FormActivate();
  void BitBtn1Click();
  void BitBtn2Click();
  void ejurExit();
  void ed10Exit();
  void edgerExit();
  void recebidoExit();
  void vcarClick();

 private:
  void layout();
  void bindData();
  void connectEvents();
  bool receipt() const { return request_.kind == SettlementKind::Receipt; }
  // The amount column of the mode: CREDITO for a receipt, DEBITO for a payment.
  const char* amountColumn() const;
  Decimal amount();
  // What the classified entries must add up to.
  Decimal totalToSettle();
  // A box's amount; a text that is no number says so and counts as 0.
  Decimal boxValue(forms::Edit& box);
  void openEntry(std::int64_t code);
  void editEntry();
  bool settlesNow();
  void showPending();

  ClassifyRequest request_;
  bool completed_ = false;
  bool gaveUp_ = false;
};

}  // namespace lumenar::finance
