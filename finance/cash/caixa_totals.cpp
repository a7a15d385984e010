// The totals of the cash desk's receivables and payables lists. Sums are kept
// exact and unrounded until shown; interest runs per day at the company's
// monthly rate over 30 days, from the due date to today, and a negative
// amount takes its (negative) interest too.
#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/cash_interest.h"
#include "finance/cash/formcaixa.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/base/number_format.h"

namespace lumenar::finance {
namespace {



// The amount with the interest of the days it is overdue on the given day.
Decimal corrected(const Decimal& valor, const Decimal& monthlyRate, Date vencto, Date day) {
  return valor + overdueInterest(valor, monthlyRate, vencto, day);
}

}  // namespace

void TFormcaixa::BitBtn21Click() {
  Decimal total, selected, selectedCorrected;
  if (qreceber.active()) {
    Decimal rate;
    if (core::gotoLoginCompany(session.conexao, session.state))
      rate = session.conexao.empresa.fieldByName("JUROS").asDecimal();
    const std::int64_t mine = terminalNo();
    const Date day = today();
    const int row = qreceber.recNo();
    qreceber.disableControls();
    for (qreceber.first(); !qreceber.eof(); qreceber.next()) {
      const Decimal valor = qreceber.fieldByName("VALOR").asDecimal();
      total += valor;
      if (mine == 0 || qreceber.fieldByName("SELECIONAI").asInt64() != mine) continue;
      selected += valor;
      db::Field& vencto = qreceber.fieldByName("VENCTO");
      selectedCorrected += vencto.isNull() ? valor : corrected(valor, rate, vencto.asDate(), day);
    }
    if (row > 0) qreceber.setRecNo(row);
    qreceber.enableControls();
  }
  Edit1.setText(formatMoney(total));
  edsele.setText(formatMoney(selected));
  edselejur.setText(formatMoney(selectedCorrected));
}

void TFormcaixa::BitBtn4Click() {
  Decimal total, selected;
  if (qpagar.active()) {
    const std::string& mine = session.state.vterminal;
    const int row = qpagar.recNo();
    qpagar.disableControls();
    for (qpagar.first(); !qpagar.eof(); qpagar.next()) {
      const Decimal valor = qpagar.fieldByName("VALOR").asDecimal();
      total += valor;
      if (!mine.empty() && qpagar.fieldByName("SELECIONA").asString() == mine) selected += valor;
    }
    if (row > 0) qpagar.setRecNo(row);
    qpagar.enableControls();
  }
  Edit2.setText(formatMoney(total));
  edselepg.setText(formatMoney(selected));
}

void TFormcaixa::btntotcxClick() {
  std::int64_t bank = 0, portfolio = 0;
  if (db::DataSet& codigos = session.conexao.codigos; codigos.active() && !codigos.isEmpty()) {
    bank = codigos.fieldByName("BANCO").asInt64();
    portfolio = codigos.fieldByName("CARTEIRA").asInt64();
  }
  qsomacx.close();
  qsomacx.setParam("vini", vperic.date());
  qsomacx.setParam("vfim", vperfc.date());
  // An empty filter matches no entry, so the sum stays empty.
  qsomacx.setParam("vbco", bank != 0 ? db::Value(bank) : db::Value());
  qsomacx.setParam("vcar", portfolio != 0 ? db::Value(portfolio) : db::Value());
  qsomacx.open();
  db::Field& total = qsomacx.fieldByName("VALORTOTAL");
  edtotcx.setText(total.isNull() ? std::string() : formatWithMask("#######0.00", total.asDecimal()));
}

}  // namespace lumenar::finance
