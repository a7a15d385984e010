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

LayoutQuery buildCashFlowQuery(const CashFlowInput& in) {
  const std::string table = in.expenses ? "contapag" : "contarec";
  const std::string col = std::string("cta2.") + basisColumn(in.basis);
  const std::string company = in.company ? "      and cta2.empresa=:vemp" : "";
  // One sum over the titles of the row's account triple; a month narrows it.
  const auto sum = [&](int month) {
    std::string s = "coalesce ((select sum(cta2.valor) from " + table + " cta2" +
                    (in.expenses ? std::string(" ") : std::string(",condpagto cp2 ")) +
                    "  where cta2.grupocta    = cta1.grupocta"
                    "      and cta2.ctagrupo  = cta1.ctagrupo"
                    "      and cta2.subctagpo = cta1.subctagpo" +
                    (in.expenses ? std::string(" ") : std::string("      and cta2.condpagto = cp2.codigo and cp2.receita='S' ")) +
                    company;
    if (month) s += "      and extract(month from " + col + ")=:vm" + std::to_string(month);
    return s + "      and extract(year from " + col + ")=:vano),0)";
  };
  LayoutQuery q{"qfluxo", {}, {}};
  q.sql = "select gpo.nome ngpo,cta.nome ncta,sub.nome nsub,cta1.ctagrupo,cta1.subctagpo,cta1.grupocta,";
  for (int m = 1; m <= 12; ++m) {
    q.sql += sum(m) + (m < 10 ? " mes0" : " mes") + std::to_string(m) + ",";
    q.params.emplace_back("vm" + std::to_string(m), std::int64_t{m});
  }
  const std::string window = std::string("cta1.") + basisColumn(in.basis);
  q.sql += sum(0) + " totalflx from grupocta gpo,contagpo cta,contasub sub," + table +
           " cta1,condpagto cdp where gpo.codigo = cta1.grupocta and   cta.codigo = cta1.ctagrupo and   sub.codigo = "
           "cta1.subctagpo and   cdp.codigo = cta1.condpagto  and " + window + ">=:vbi and " + window + "<=:vbf " +
           (in.company ? "and   cta1.empresa=:vemp " : "") +
           "and   cdp.receita= 'S' group by gpo.nome,cta.nome,sub.nome,cta1.grupocta,cta1.ctagrupo, cta1.subctagpo "
           "order by gpo.nome,cta.nome,sub.nome";
  q.params.emplace_back("vano", std::int64_t{in.year});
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
