/*
 * Turns the typed situation codes and the panel's filters into one select over the sale lines. The
 * builder takes the non-blank codes from pisCodes, gives each its own bound pattern and appends
 * the order last.
 */
#include "reports/panels/pis_cofins_query.h"

#include "platform/base/codepage.h"
#include "platform/db/sql_text.h"

namespace lumenar::reports {
namespace {

std::string trimSpaces(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

std::vector<std::string> pisCodes(const std::string& typed) {
  std::vector<std::string> out;
  // Place 2 starts at character 6, so "06-07-08-09" yields 08 there. A ninth code is not read.
  for (std::size_t place = 0; place < 8; ++place) {
    const std::string code = trimSpaces(utf8Substr(typed, place * 3, 2));
    if (!code.empty()) out.push_back(code);
  }
  return out;
}

LayoutQuery buildPisCofinsQuery(const PisCofinsInput& in) {
  LayoutQuery q{"qpis", {}, {{"vemp", in.company}, {"dti", in.from}, {"dtf", in.to}}};
  std::string codes;
  int i = 0;
  for (const std::string& code : pisCodes(in.codes)) {
    const std::string param = "vcod" + std::to_string(i);
    // Two codes give "and ( nome ... or nome ... )". Without the brackets the or would bind more
    // loosely than the ands before it and let in lines of other companies and dates.
    codes += std::string(i ? "  or" : " and (") + " cancelamotivo.nome" + db::likeClause(param, 2);
    q.params.emplace_back(param, db::likeParameter(code, false, 2));
    ++i;
  }
  // With no code no bracket was opened, so none is closed and the situation is not restricted.
  if (!codes.empty()) codes += " ) ";
  q.sql = "select itenspedido.produto,itenspedido.codigo,produtos.codfabrica,produtos.nome,itenspedido.datavenda,"
          "itenspedido.pisb,itenspedido.cofinsb,itenspedido.pisv,itenspedido.cofinsv,itenspedido.pedido,"
          "itenspedido.nota,cancelamotivo.nome npiscofins from itenspedido,produtos,cancelamotivo where "
          "itenspedido.produto=produtos.codigo and produtos.codstpis=cancelamotivo.codigo  and "
          "itenspedido.empresa=:vemp and itenspedido.datavenda>=:dti and itenspedido.datavenda<=:dtf and "
          "itenspedido.nota>0 " + codes + " order by " +
          (in.analytic ? "itenspedido.datavenda,produtos.nome,produtos.codigo" : "produtos.nome,produtos.codigo");
  return q;
}

}  // namespace lumenar::reports
