// The rows UniSAT's answers change.
#include "sat/window/unisat_record.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/field.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "sat/window/coupon_sale.h"

namespace lumenar::sat {
namespace {

std::int64_t campoInteiro(db::Query& q, std::string_view campo) {
  db::Field& f = q.fieldByName(campo);
  return f.isNull() ? 0 : f.asDecimal().rescaled(0).raw();
}

}  // namespace

// Order 1 gathers the sales of no order in particular: UniSAT's coupons are
// never written on its rows, even when this terminal marked them.
LinhasDaSelecao linhasDaSelecao(db::Transaction& tr, const SelecaoCupom& selecao, const std::string& vterminal) {
  const VendaCupom venda = lerVendaCupom(tr, selecao, vterminal);
  LinhasDaSelecao r;
  CupomMontado& linhas = r.linhas;
  for (const ContaCupom& c : venda.contas) {
    if (c.pedido <= 1) continue;
    if (linhas.contas.empty()) {
      linhas.pedido = c.pedido;
      linhas.empresa = c.empresa;
    }
    linhas.contas.push_back(c.codigo);
    r.total = r.total + c.valor;
  }
  for (const ItemCupom& i : venda.itens)
    if (i.pedido > 1) linhas.itens.push_back(i.codigo);
  return r;
}

std::optional<std::int64_t> pedidoComChave(db::Transaction& tr, const std::string& chave, const CupomMontado& linhas) {
  db::Query q(tr, "chaveSat");
  q.setSql("select codigo, pedido from contarec where chavesat = :k order by codigo");
  q.setParam("k", chave);
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    const std::int64_t codigo = campoInteiro(q, "CODIGO");
    if (std::find(linhas.contas.begin(), linhas.contas.end(), codigo) == linhas.contas.end())
      return campoInteiro(q, "PEDIDO");
  }
  return std::nullopt;
}

CancelamentoGravado gravarCancelamento(db::Transaction& tr, const std::string& chave, std::int64_t numero) {
  CancelamentoGravado r;
  db::Savepoint unidade(tr);
  try {
    // The orders of the key, read before their receivables lose the number.
    std::vector<std::pair<std::int64_t, std::int64_t>> pedidos;
    {
      db::Query q(tr, "pedidosDaChave");
      q.setSql("select distinct pedido, empresa from contarec where chavesat = :k and coalesce(cupom, 0) <> 0");
      q.setParam("k", chave);
      q.open();
      for (q.first(); !q.eof(); q.next()) pedidos.emplace_back(campoInteiro(q, "PEDIDO"), campoInteiro(q, "EMPRESA"));
    }
    r.titulos = db::execute(tr, "update contarec set cupom = 0 where chavesat = :k and coalesce(cupom, 0) <> 0",
                            {{"k", chave}});
    for (const auto& [pedido, empresa] : pedidos) {
      db::execute(tr, "update itenspedido set cupom = 0 where pedido = :p and empresa = :e and cupom = :n",
                  {{"p", pedido}, {"e", empresa}, {"n", numero}});
    }
    r.jaCancelados = db::toInt64(db::selectValue(
        tr, "select count(*) from contarec where chavesat = :k and coalesce(cupom, 0) = 0", {{"k", chave}}));
    r.jaCancelados -= r.titulos;
    tr.commitRetaining();
    unidade.endedByCommit();
  } catch (const db::DbError& e) {
    unidade.rollback();
    r = CancelamentoGravado{db::unitFailureText(e)};
  }
  return r;
}

}  // namespace lumenar::sat
