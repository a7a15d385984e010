/*
 * Splits a counter sale's net value over up to five instalments, with an amount box and a due-date
 * box for each bound to the sale's header row. The constructor builds the boxes once; recebimento
 * then shows those the payment condition calls for, and has to run before the window opens because
 * their group starts hidden. The button and F2 both end in fecha, which compares the header's
 * instalments with TOTALLIQ and closes on an exact match.
 */
#include "sales/balcao/frmpcp.h"

#include <string>

#include "core/data/conexao.h"
#include "core/window_place.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/captioned.h"
#include "sales/totals/instalment_split.h"

namespace lumenar::sales {
namespace {


}  // namespace

TFrmPCP::TFrmPCP(core::Session& s) : Form(s.app, "TFrmPCP"), session(s) {
  setCaption("Recebimento de caixa");
  setKeyPreview(true);
  setBounds(18, 190, 566, 320);
  pgrecebe.setBounds(8, 8, 542, 230);
  pgrecebe.setVisible(false);
  gbparts.setCaption("Tipo/Vencimentos / Valores");
  gbparts.setBounds(8, 16, 526, 206);
  db::DataSource& h = s.conexao.ds_orcamento;
  // k counts from 0 but names and columns from 1, so k = 0 binds slot 1 to dbrecvl1 and dbrecdt1;
  // the fifth row lies at top 164.
  for (int k = 0; k < kParts; ++k) {
    const std::string n = std::to_string(k + 1);
    const int top = 20 + k * 36;
    ltp[k] = &gbparts.add<forms::Label>("ltp" + n);
    ltp[k]->setBounds(8, top + 4, 200, 13);
    dbrecvl[k] = &gbparts.add<forms::DBEdit>("dbrecvl" + n);
    dbrecvl[k]->setBounds(212, top, 130, kBox);
    dbrecvl[k]->setDataSource(&h);
    dbrecvl[k]->setDataField(instalmentColumn("VL", k + 1));
    dbrecdt[k] = &gbparts.add<forms::DBEdit>("dbrecdt" + n);
    dbrecdt[k]->setBounds(350, top, 100, kBox);
    dbrecdt[k]->setDataSource(&h);
    dbrecdt[k]->setDataField(instalmentColumn("VC", k + 1));
  }
  btok.setCaption("OK-F2");
  btok.setBounds(236, 250, 94, 30);
  btok.OnClick = [this] { fecha(); };
  F2.setShortCut("F2");
  F2.OnExecute = [this] { fecha(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](forms::CloseAction& action) { FormClose(action); };
}

void TFrmPCP::recebimento(std::int64_t codpagto) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  pgrecebe.setVisible(true);
  setCaption("Recebimento do Caixa");
  db::Query condition(tr, "condicao");
  condition.setSql("select parcelas, carteira, carteira2, carteira3, carteira4, carteira5 from condpagto where codigo=:vcod");
  condition.paramByName("vcod").setAsInteger(codpagto);
  condition.open();
  // A condition code that is not found counts as 0 instalments, which hides all five parts.
  const int parcelas = condition.isEmpty() ? 0 : condition.fieldByName("PARCELAS").asInteger();
  db::Query achacart(tr, "achacart");
  achacart.setSql("select nome from CARTEIRA where carteira.codigo=:vcod");
  const char* const columns[kParts] = {"CARTEIRA", "CARTEIRA2", "CARTEIRA3", "CARTEIRA4", "CARTEIRA5"};
  for (int k = 0; k < kParts; ++k) {
    std::string name;
    // With parcelas 3 and CARTEIRA2 null, parts 1 and 3 show if their names are found, and part 2
    // stays hidden.
    if (k < parcelas && !condition.isEmpty() && !condition.fieldByName(columns[k]).isNull()) {
      achacart.close();
      achacart.paramByName("vcod").setAsInteger(condition.fieldByName(columns[k]).asInt64());
      achacart.open();
      if (!achacart.isEmpty()) name = achacart.fieldByName("NOME").asString();
    }
    ltp[k]->setCaption(name);
    // No amount may fall outside the titles the confirmation writes.
    dbrecvl[k]->setVisible(!name.empty());
    dbrecdt[k]->setVisible(!name.empty());
  }
}

void TFrmPCP::fecha() {
  db::DataSet& h = session.conexao.orcamento;
  // F2 can arrive while the cashier is still in a box, so changed text is pushed into the field
  // before the sum reads it.
  for (int k = 0; k < kParts; ++k) {
    if (dbrecvl[k]->modified()) dbrecvl[k]->updateRecord();
    if (dbrecdt[k]->modified()) dbrecdt[k]->updateRecord();
  }
  Decimal sum;
  // Runs over kInstalmentSlots, not kParts, so an amount in a slot without a visible box counts
  // too.
  for (int n = 1; n <= kInstalmentSlots; ++n) sum += h.fieldByName(instalmentColumn("VL", n)).asDecimal();
  const Decimal difference = sum - h.fieldByName("TOTALLIQ").asDecimal();
  // Exact, without the 0.02 tolerance of runChecks: 60.00 and 50.00 against 100.00 leave 10.00,
  // and the window stays open.
  if (difference.isZero()) {
    close();
    return;
  }
  session.app.dialogs().message("Diferença nas parcelas com o total R$" + formatMoney(difference));
}

void TFrmPCP::FormActivate() { setBounds(core::besideMenuLeft(*this), 190, 566, 320); }

void TFrmPCP::FormClose(forms::CloseAction&) { session.conexao.IB_TVKTAB.commitRetaining(); }

}  // namespace lumenar::sales
