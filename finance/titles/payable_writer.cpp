/*
 * Turns a Payable into one insert and returns the code the database gave the row. The small
 * helpers choose what each column receives: null for missing values, shortened text, amounts
 * rounded to cents. Nothing is validated or committed here.
 */
#include "finance/titles/payable_writer.h"

#include "platform/base/codepage.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kNome = 50;  // CONTAPAG.NOME
constexpr std::size_t kObs = 200;  // CONTAPAG.OBS

db::Value dateOrNull(const std::optional<Date>& d) { return d ? db::Value{*d} : db::Value{}; }
// Only an absent code becomes null; a present 0 is written as 0, as are the plain integer fields
// left at their default.
db::Value codeOrNull(const std::optional<std::int64_t>& c) { return c ? db::Value{*c} : db::Value{}; }
// Goes through utf8Substr because std::string::substr counts bytes and could cut an accented
// letter in two.
db::Value textOrNull(const std::string& t, std::size_t max) {
  return t.empty() ? db::Value{} : db::Value{utf8Substr(t, 0, max)};
}
// Ties go to the even cent: 10.125 becomes 10.12 and 10.135 becomes 10.14. The tax helper tests
// for zero before rounding, so a tax of 0.004 is stored as 0.00, not null.
db::Value money(const Decimal& v) { return v.rescaled(2, Decimal::Rounding::HalfEven); }
// Taxes not given stay null, as on every payable typed in by hand.
db::Value tax(const Decimal& v) { return v.isZero() ? db::Value{} : money(v); }

}  // namespace

// A new column has to be added to the column list, the values and the parameters together.
std::int64_t insertPayable(db::Transaction& tr, const Payable& p) {
  return db::toInt64(db::executeReturning(
      tr,
      "insert into contapag (pedido, parcela, codcli, nome, emissao, vencto, valor, nota, grupocta, ctagrupo, "
      "subctagpo, bancocart, cartbanco, vendedor, empresa, condpagto, confirmaentrega, obs, icms, base, baseicmsst, "
      "valoricmsst, pis, cofins, pagaripi) values (:pedido, :parcela, :codcli, :nome, :emissao, :vencto, :valor, "
      ":nota, :grupocta, :ctagrupo, :subctagpo, :bancocart, :cartbanco, :vendedor, :empresa, :condpagto, "
      ":confirmaentrega, :obs, :icms, :base, :baseicmsst, :valoricmsst, :pis, :cofins, :pagaripi) returning codigo",
      {{"pedido", p.pedido},
       {"parcela", p.parcela},
       {"codcli", p.codcli},
       {"nome", textOrNull(p.nome, kNome)},
       {"emissao", dateOrNull(p.emissao)},
       {"vencto", dateOrNull(p.vencto)},
       {"valor", money(p.valor)},
       {"nota", codeOrNull(p.nota)},
       {"grupocta", p.grupocta},
       {"ctagrupo", p.ctagrupo},
       {"subctagpo", p.subctagpo},
       {"bancocart", codeOrNull(p.bancocart)},
       {"cartbanco", codeOrNull(p.cartbanco)},
       {"vendedor", codeOrNull(p.vendedor)},
       {"empresa", codeOrNull(p.empresa)},
       {"condpagto", p.condpagto},
       {"confirmaentrega", p.confirmaentrega.empty() ? db::Value{} : db::Value{p.confirmaentrega}},
       {"obs", textOrNull(p.obs, kObs)},
       {"icms", tax(p.icms)},
       {"base", tax(p.base)},
       {"baseicmsst", tax(p.baseicmsst)},
       {"valoricmsst", tax(p.valoricmsst)},
       {"pis", tax(p.pis)},
       {"cofins", tax(p.cofins)},
       {"pagaripi", tax(p.pagaripi)}}));
}

}  // namespace lumenar::finance
