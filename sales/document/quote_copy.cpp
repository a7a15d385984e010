#include "sales/document/quote_copy.h"

#include "platform/db/statement.h"

namespace lumenar::sales {

namespace {
// The header columns a copy keeps; the rest start empty.
constexpr const char* kCopiedHeader =
    "dtorca, vo, tabela, vendedor, entregador, comissao, obs, codcli, codpagto, rcp, desconto, empresa, banco, "
    "total, totalliq, tipo, entrada, emissao, fatura, situacao, nf, subgrupo, grupo, conta, carteira, tipopr, "
    "liberado, pontos, obs2, icms, base, fatdir";
}  // namespace

std::int64_t copyQuoteLines(db::Transaction& tr, std::int64_t from, std::int64_t to) {
  return db::execute(
      tr,
      "insert into itensorca (produto, qtde, desconto, orcamento, unitario, ree, vd, total, cc, nat, apl, qts, "
      "empresa, dtentrega, comissao, indicacao, obs, deposito, retira) "
      "select i.produto, i.qtde, i.desconto, :vorcamento, i.unitario, i.ree, i.vd, i.total, i.cc, i.nat, i.apl, "
      "null, i.empresa, i.dtentrega, null, i.indicacao, i.obs, i.deposito, i.retira "
      "from itensorca i left join produtos p on p.codigo = i.produto "
      "where i.orcamento = :vorca order by p.nome, i.codigo",
      {{"vorcamento", to}, {"vorca", from}});
}

std::optional<std::int64_t> copyQuote(db::Transaction& tr, std::int64_t from) {
  if (db::isNull(db::selectValue(tr, "select codigo from orcamento where codigo=:vcod", {{"vcod", from}})))
    return std::nullopt;
  const std::int64_t novo = db::toInt64(db::selectValue(tr, "select gen_id(gen_orcamento_id, 1) from rdb$database"));
  db::execute(tr,
              std::string("insert into orcamento (codigo, ") + kCopiedHeader + ") select :vnovo, " + kCopiedHeader +
                  " from orcamento where codigo=:vcod",
              {{"vnovo", novo}, {"vcod", from}});
  copyQuoteLines(tr, from, novo);
  return novo;
}

}  // namespace lumenar::sales
