// "Total": every line's total worked out again, the gross total of the bought
// lines, the header's discount and adjustment chain, the extra charges, a net
// total the buyer typed, and, when asked, the instalments. One unit: the
// lines and the header are written together or not at all, and nothing is
// committed ("Salvar", the entry or closing commit).
//
// The lines other documents marked with this terminal's name count in the
// gross total, as the entry consumes them, at the totals they carry: only
// this purchase's own lines are written. The lines as totalled are stamped
// for the entry.
#include <vector>

#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "core/state.h"
#include "platform/base/integer_text.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/purchases/purchase_totals.h"
#include "registrations/record_edit.h"
#include "registrations/state.h"
#include "sales/document/quote_document.h"
#include "sales/totals/instalment_split.h"
#include "sales/totals/lines_stamp.h"

namespace lumenar::registrations {
namespace {

constexpr const char* kBadInstalments =
    "Parcelas e Intervalo devem ser números para calcular os vencimentos.";
constexpr const char* kInUse = "Registro em uso por outro usuário. Tente novamente.";
constexpr int kClearedSlots = 24;

struct TotalledLine {
  sales::LineKey key;
  bool own = false;
  Decimal total;
};

std::vector<TotalledLine> readLines(db::Transaction& tr, std::int64_t purchase, const std::string& terminal) {
  db::Query q(tr, "comprastotal");
  q.setSql(
      "select codigo, orcamento, produto, qtde, unitario, desconto, vd, total from itensorca where orcamento=:vorca or "
      "(obs=:vobs and vd='C') order by codigo");
  q.paramByName("vorca").setAsInteger(purchase);
  q.paramByName("vobs").setAsString(terminal);
  q.open();
  std::vector<TotalledLine> lines;
  for (; !q.eof(); q.next()) {
    TotalledLine l;
    l.own = q["ORCAMENTO"].asInt64() == purchase;
    const std::string vd = q["VD"].asString();
    l.key = {q["CODIGO"].asInt64(), q["PRODUTO"].asInt64(),
             l.own && vd != sales::vo::kSuprimido ? std::string(sales::vo::kCompra) : vd,
             q["QTDE"].asDecimal(), q["UNITARIO"].asDecimal(), q["DESCONTO"].asDecimal()};
    l.total = l.own ? purchaseLineTotal(l.key.unitario, l.key.desconto, l.key.qtde) : q["TOTAL"].asDecimal();
    lines.push_back(std::move(l));
  }
  return lines;
}

// A whole number typed or chosen in a combo box.
std::optional<int> boxNumber(const std::string& text) {
  const std::optional<std::int64_t> n = readDigits(trimmed(text));
  return n && *n <= 999 ? std::optional<int>(static_cast<int>(*n)) : std::nullopt;
}

}  // namespace

void TFrmcompras::BitBtn5Click() {
  const std::int64_t code = headerCode();
  if (code == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  std::optional<int> parcelas, intervalo;
  if (vecalcula.checked()) {
    parcelas = boxNumber(veparcela.text());
    intervalo = boxNumber(veintervalo.text());
    if (!parcelas || !intervalo || *parcelas < 1 || *parcelas > kInstalmentBoxes) {
      dialogs.message(kBadInstalments);
      return;
    }
  }
  core::Tconexao& dm = session.conexao;
  db::Transaction& tr = dm.IB_TVKTAB;
  core::postPending(line());
  db::DataSet& h = header();

  const std::vector<TotalledLine> lines = readLines(tr, code, session.state.vterminal);
  PurchaseTotalsInput in;
  for (const TotalledLine& l : lines)
    if (l.key.vd == sales::vo::kCompra) in.gross += l.total;
  in.desconto = h.fieldByName("DESCONTO").asDecimal();
  in.percent = descp.checked();
  for (int k = 0; k < 6; ++k) in.adjustments[k] = h.fieldByName("DESC" + std::to_string(k + 1)).asDecimal();
  in.icmsRetido = h.fieldByName("VL21").asDecimal();
  in.frete = h.fieldByName("VL22").asDecimal();
  const Decimal shownNet = h.fieldByName("TOTALLIQ").asDecimal();
  if (!writtenNet_ || shownNet != *writtenNet_) in.typedNet = shownNet;
  const PurchaseTotals totals = purchaseTotals(in);

  // What the header held, to put back when the unit fails.
  std::vector<std::pair<std::string, db::Value>> before;
  auto set = [&](const std::string& column, db::Value v) {
    db::Field& f = h.fieldByName(column);
    before.emplace_back(column, f.value());
    f.setValue(std::move(v));
  };
  try {
    db::Savepoint unit(tr);
    const db::Value rcp = h.fieldByName("RCP").value();
    for (const TotalledLine& l : lines)
      if (l.own)
        db::execute(tr, "update itensorca set rcp=:vrcp, vd=:vvd, total=:vtotal where codigo=:vcod",
                    {{"vrcp", rcp}, {"vvd", l.key.vd}, {"vtotal", l.total}, {"vcod", l.key.codigo}});
    editHeader();
    set("TOTAL", totals.total);
    set("VL20", Decimal::fromScaled(0, 2));
    set("VL23", Decimal::fromScaled(0, 2));
    set("DESCONTO", totals.desconto);
    set("TOTALLIQ", totals.net);
    if (parcelas) {
      // The charges (VL21 "ICMS Retido", VL22 "Frete") are part of the net total and stay.
      for (int n = 1; n <= kClearedSlots; ++n) {
        set(sales::instalmentColumn("VC", n), db::Value{});
        if (n <= kInstalmentBoxes || n == kClearedSlots)
          set(sales::instalmentColumn("VL", n), Decimal::fromScaled(0, 2));
      }
      const std::vector<Instalment> due = purchaseInstalments(totals.net, *parcelas, *intervalo, veentrada.checked(),
                                                              today());
      for (int i = 0; i < *parcelas; ++i) {
        h.fieldByName(sales::instalmentColumn("VC", i + 1)).setAsDate(due[i].due);
        h.fieldByName(sales::instalmentColumn("VL", i + 1)).setAsDecimal(due[i].value);
      }
    }
    h.post();
    unit.release();
  } catch (const db::DbError& e) {
    if (!e.isLockConflict()) throw;
    if (h.state() == db::DataSetState::Edit)
      for (auto it = before.rbegin(); it != before.rend(); ++it) h.fieldByName(it->first).setValue(it->second);
    dialogs.message(kInUse);
    return;
  }

  descp.setChecked(false);
  writtenNet_ = totals.net;
  state.purchases.vajustecompra = totals.adjustment;
  std::vector<sales::LineKey> keys;
  for (const TotalledLine& l : lines) keys.push_back(l.key);
  state.purchases.totalledPurchase = code;
  state.purchases.totalledLines = sales::linesFingerprint(std::move(keys));
  labeltotal.setText(formatMoney(totals.total));
  reopenItems();
}

}  // namespace lumenar::registrations
