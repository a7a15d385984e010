// The totals of the cash desk's receivables and payables lists. Sums are kept
// exact and unrounded until shown; interest runs per day at the company's
// monthly rate over 30 days, from the due date to today, and a negative
// amount takes its (negative) interest too.
#include "core/company/login_company.h"
#include "core/data/conexao.h"
#include "core/state.h"
#include "finance/cash/cash_interest.h"
#include "finance/cash/formcaixa.h"
#include "platform/base/ascii.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

// The amount with the interest of the days it is overdue on the given day.
Decimal corrected(const Decimal& valor, const Decimal& monthlyRate, Date vencto, Date day) {
  return valor + overdueInterest(valor, monthlyRate, vencto, day);
}

// A query over the rows the list shows: the list's own FROM and WHERE (its
// order dropped) under another select list, with the list's parameters and
// the extras. The server sums; the list's rows are not fetched for it.
struct OverList {
  db::Query q;
  OverList(db::Query& list, std::string_view selectList, std::string_view more, const db::NamedValues& extra)
      : q(list.transaction(), "somalista") {
    const std::string sql = list.sql().text();
    const std::string upper = toUpperAscii(sql);
    const std::size_t from = upper.find(" FROM ");
    const std::size_t order = upper.rfind(" ORDER BY ");
    q.setSql("select " + std::string(selectList) +
             sql.substr(from, order == std::string::npos || order < from ? std::string::npos : order - from) +
             std::string(more));
    for (db::Param& p : list.params()) q.setParam(p.name(), p.value());
    for (const auto& [name, value] : extra) q.setParam(name, value);
    q.open();
  }
  Decimal operator[](const char* column) { return q.fieldByName(column).asDecimal(); }
};

}  // namespace

void TFormcaixa::BitBtn21Click() {
  Decimal total, selected, selectedCorrected;
  if (qreceber.active()) {
    Decimal rate;
    if (core::gotoLoginCompany(session.conexao, session.state))
      rate = session.conexao.empresa.fieldByName("JUROS").asDecimal();
    const std::int64_t mine = terminalNo();
    const db::NamedValues terminal{{"vmine", mine}};
    OverList sums(qreceber, "sum(contarec.valor) total, sum(iif(contarec.selecionai=:vmine, contarec.valor, 0)) sel",
                  "", terminal);
    total = sums["TOTAL"];
    if (mine != 0) {
      selected = sums["SEL"];
      const Date day = today();
      // Equal amounts due on one day take equal interest: one row per pair.
      OverList due(qreceber, "contarec.vencto, contarec.valor, count(*) n",
                   " and contarec.selecionai=:vmine group by contarec.vencto, contarec.valor", terminal);
      for (db::Query& q = due.q; !q.eof(); q.next()) {
        const Decimal valor = q.fieldByName("VALOR").asDecimal();
        const db::Field& vencto = q.fieldByName("VENCTO");
        const Decimal each = vencto.isNull() ? valor : corrected(valor, rate, vencto.asDate(), day);
        selectedCorrected += each * Decimal::fromInt(q.fieldByName("N").asInt64());
      }
    }
  }
  Edit1.setText(formatMoney(total));
  edsele.setText(formatMoney(selected));
  edselejur.setText(formatMoney(selectedCorrected));
}

void TFormcaixa::BitBtn4Click() {
  Decimal total, selected;
  if (qpagar.active()) {
    const std::string& mine = session.state.vterminal;
    OverList sums(qpagar, "sum(contapag.valor) total, sum(iif(contapag.seleciona=cast(:vmine as varchar(100)), contapag.valor, 0)) sel",
                  "", {{"vmine", mine}});
    total = sums["TOTAL"];
    if (!mine.empty()) selected = sums["SEL"];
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
