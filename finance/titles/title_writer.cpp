/*
 * Turns a filled ReceivableTitle into one CONTAREC row and hands back the key the database gave
 * it. Dates and amounts pass through two small helpers on their way to the named parameters; the
 * other values are bound as the caller left them, except the cashier's code. Nothing is committed
 * here, so the row stands or falls with the caller's transaction.
 */
#include "finance/titles/title_writer.h"

#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

// An unset date has to reach the table as null: an empty baixa is what leaves the new title open.
db::Value dateOrNull(const std::optional<Date>& d) { return d ? db::Value{*d} : db::Value{}; }
// Brings the value to two decimals, so 12.5 is bound as 12.50; desconto passes here even when
// tipodesc makes it a percentage.
db::Value money(const Decimal& v) { return v.rescaled(2); }

}  // namespace

std::int64_t insertTitle(db::Transaction& tr, const ReceivableTitle& t) {
  // A new column must be added to the column list, the placeholders and the bindings alike. Codes
  // of 0 are written as 0, but a codcaixa of 0 or less becomes null, meaning nobody has received
  // the money.
  return db::toInt64(db::executeReturning(
      tr,
      "insert into contarec (codcli, pedido, orcamento, parcela, vencto, valor, emissao, desconto, tipodesc, vlfrete, "
      "tabela, comissao, quitacomissao, confirmaentrega, pedinterno, compra, custo, pastaimagem, grupocta, ctagrupo, "
      "subctagpo, bancocart, cartbanco, vendedor, entrega, carga, obs, obsimp, empresa, condpagto, baixa, codcaixa) "
      "values (:codcli, :pedido, :orcamento, :parcela, :vencto, :valor, :emissao, :desconto, :tipodesc, :vlfrete, "
      ":tabela, :comissao, :quitacomissao, :confirmaentrega, :pedinterno, :compra, :custo, :pastaimagem, :grupocta, "
      ":ctagrupo, :subctagpo, :bancocart, :cartbanco, :vendedor, :entrega, :carga, :obs, :obsimp, :empresa, "
      ":condpagto, :baixa, :codcaixa) returning codigo",
      {{"codcli", t.codcli},
       {"pedido", t.pedido},
       {"orcamento", t.orcamento},
       {"parcela", t.parcela},
       {"vencto", dateOrNull(t.vencto)},
       {"valor", money(t.valor)},
       {"emissao", dateOrNull(t.emissao)},
       {"desconto", money(t.desconto)},
       {"tipodesc", t.tipodesc},
       {"vlfrete", money(t.vlfrete)},
       {"tabela", t.tabela},
       {"comissao", money(t.comissao)},
       {"quitacomissao", t.quitacomissao},
       {"confirmaentrega", t.confirmaentrega},
       {"pedinterno", t.pedinterno},
       {"compra", money(t.compra)},
       {"custo", money(t.custo)},
       {"pastaimagem", t.pastaimagem},
       {"grupocta", t.grupocta},
       {"ctagrupo", t.ctagrupo},
       {"subctagpo", t.subctagpo},
       {"bancocart", t.bancocart},
       {"cartbanco", t.cartbanco},
       {"vendedor", t.vendedor},
       {"entrega", t.entrega},
       {"carga", t.carga},
       {"obs", t.obs},
       {"obsimp", t.obsimp},
       {"empresa", t.empresa},
       {"condpagto", t.condpagto},
       {"baixa", dateOrNull(t.baixa)},
       {"codcaixa", t.codcaixa > 0 ? db::Value{t.codcaixa} : db::Value{}}}));
}

}  // namespace lumenar::finance
