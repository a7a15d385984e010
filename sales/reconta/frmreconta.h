#pragma once
// "Recontagem de estoque": one product at a time, the clerk types the counted
// quantity and the new minimum; leaving "Qtd.Mínima" writes the adjustment
// line that brings the balance to the count, and the minimum. Opened by the
// products window's "Acerto" with the product and its minimum typed in.
#include <cstdint>

#include "core/session.h"
#include "platform/base/decimal.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/forms/check_box.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace lumenar::sales {

struct RecountRequest;

class TFrmreconta : public forms::Form {
 public:
  explicit TFrmreconta(core::Session& session);

  core::Session& session;
  db::Query achapro;   // the product with its brand name (NMARCA)
  db::Query empresas;  // companies by name
  db::DataSource dsachapro{"dsachapro", &achapro};
  db::DataSource dsempresas{"dsempresas", &empresas};

  forms::CheckBox cheumaemp{*this, "cheumaemp"};  // "Ajustar estoque da empresa definida"
  forms::DBLookupComboBox nempresa{*this, "nempresa"};
  forms::Label ldescricao{*this, "ldescricao"}, lmarca{*this, "lmarca"}, lproduto{*this, "lproduto"},
      lrecontagem{*this, "lrecontagem"}, lestmin{*this, "lestmin"}, lqtmin{*this, "lqtmin"};
  forms::DBEdit DBEdit1{*this, "DBEdit1"}, DBEdit2{*this, "DBEdit2"}, DBEdit4{*this, "DBEdit4"};
  forms::Edit Edit4{*this, "Edit4"};  // "Produto"
  forms::RadioButton acatual{*this, "acatual"}, acentrega{*this, "acentrega"};
  forms::Edit edestoqueat{*this, "edestoqueat"};  // the computed balance
  forms::Edit Edit5{*this, "Edit5"};              // "Recontagem"
  forms::Edit Edit1{*this, "Edit1"};              // "Qtd.Mínima"

  // The products window's opening: code and minimum typed in, the product looked up.
  void start(std::int64_t produto, const Decimal& qtminima);
  void FormActivate();
  void Edit4Exit();  // product look-up and balance
  void ajustaest();  // leaving "Qtd.Mínima"

 private:
  bool request(RecountRequest& r);
  void showBalance(const RecountRequest& r);
  bool adjusting_ = false;
};

// Installs the products window's "Acerto": a window per call, shown modally.
void installRecount(core::Session& session);

}  // namespace lumenar::sales
