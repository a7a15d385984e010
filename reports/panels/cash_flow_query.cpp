#include "reports/panels/cash_flow_query.h"

#include "platform/base/datetime.h"

namespace lumenar::reports {
namespace {

const char* basisColumn(DateBasis b) {
  return b == DateBasis::Vencto ? "vencto" : b == DateBasis::Baixa ? "baixa" : "emissao";
}

}  // namespace

std::optional<int> cashFlowYear(const std::string& typed) {
  if (typed.size() != 4) return std::nullopt;
  int year = 0;
  for (char c : typed) {
    if (c < '0' || c > '9') return std::nullopt;
    year = year * 10 + (c - '0');
  }
  if (year < 1) return std::nullopt;
  return year;
}

// One pass over the year's titles, each in the month of its basis date. A
// title keeps the cost centre, nature and application its codes name; a code
// that names no row (none given, or one since deleted) puts it under "Sem
// classificação" (key 0) at that level, so every title of the year is counted
// and the unclassified ones come last. Revenues count the titles on revenue
// conditions; expenses count every payable of the year.
LayoutQuery buildCashFlowQuery(const CashFlowInput& in) {
  const std::string date = std::string("t.") + basisColumn(in.basis);
  std::string titles = "select t.grupocta, t.ctagrupo, t.subctagpo, t.valor, extract(month from " + date +
                       ") mes from " + (in.expenses ? std::string("contapag t") : std::string("contarec t")) +
                       (in.expenses ? "" : " join condpagto cp on cp.codigo=t.condpagto and cp.receita='S'") +
                       " where " + date + ">=:vbi and " + date + "<=:vbf" + (in.company ? " and t.empresa=:vemp" : "");
  const auto level = [](const char* alias, const char* column, const char* name) {
    const std::string a(alias);
    return "coalesce(" + a + ".nome, 'Sem classificação') " + name + ", iif(" + a + ".codigo is null, 0, f." + column +
           ") " + column;
  };
  std::string sums;
  for (int m = 1; m <= 12; ++m)
    sums +=
        "sum(iif(f.mes=" + std::to_string(m) + ", f.valor, 0)) " + (m < 10 ? "mes0" : "mes") + std::to_string(m) + ",";
  LayoutQuery q{"qfluxo", {}, {}};
  q.sql = "select * from (select " + level("gpo", "grupocta", "ngpo") + "," + level("cta", "ctagrupo", "ncta") + "," +
          level("sub", "subctagpo", "nsub") + "," + sums + "sum(f.valor) totalflx from (" + titles +
          ") f left join grupocta gpo on gpo.codigo=f.grupocta left join contagpo cta on cta.codigo=f.ctagrupo "
          "left join contasub sub on sub.codigo=f.subctagpo group by 1,2,3,4,5,6) "
          "order by iif(grupocta=0, 1, 0),ngpo,grupocta,iif(ctagrupo=0, 1, 0),ncta,ctagrupo,iif(subctagpo=0, 1, 0),"
          "nsub,subctagpo";
  q.params.emplace_back("vbi", makeDate(in.year, 1, 1));
  q.params.emplace_back("vbf", makeDate(in.year, 12, 31));
  if (in.company) q.params.emplace_back("vemp", *in.company);
  return q;
}

std::string cashFlowTitle(const CashFlowInput& in) {
  const char* suffix = in.basis == DateBasis::Vencto ? " Previsto" : in.basis == DateBasis::Baixa ? " Confirmado"
                                                                                                  : " Realizado";
  return std::string(in.expenses ? "Planilha de Despesas do ano de " : "Planilha de Receitas do ano de ") +
         std::to_string(in.year) + " " + suffix;
}

}  // namespace lumenar::reports
