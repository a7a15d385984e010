/*
 * Brings a product's computed balance to a counted quantity by inserting a balancing line in
 * itenspedido, and stores a new minimum. applyRecount does this as one unit: it locks the product
 * row, updates the minimum, measures the difference under the lock, writes the line and then
 * refreshes the stored stock. The order matters, as that last figure must include the line just
 * inserted. recountBalance serves both the window and the write, so the two count alike.
 */
#include "sales/reconta/stock_recount.h"

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/session.h"
#include "platform/base/datetime.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::sales {
namespace {

constexpr const char* kLine =
    "insert into itenspedido (qtde, unitario, desconto, total, codcli, pedido, datavenda, produto, vendedor, vd, "
    "orcamento, custo, ree, icms, ipi, statusstr, empresa, q1, q2, qs, codpagto, custototal, devolucao, atualiza, "
    "hora, usuario, dtentrega) values (:vqt, :vunitar, :vdescon, :vtot, :vcodc, :vpedi, :vdataven, :vprodu, "
    ":vvended, :v, :vorcamen, :vcus, :vr, :vic, :vi, :vStatus, :vempre, :vq1, :vq2, :vqs, :vcodpag, :vcustotot, "
    ":vdevoluc, :vatuali, :vho, :vusuar, :vdtentre)";

// Gives an empty value when no user is loaded; the line then carries no seller or user name.
db::Value userColumn(core::Session& s, const char* column) {
  if (s.frmfuncoes == nullptr || !s.frmfuncoes->fusuario.active() || s.frmfuncoes->fusuario.isEmpty()) return {};
  return s.frmfuncoes->fusuario.fieldByName(column).value();
}

// The quantity is stored without sign and the letter gives the direction: balance 10 and count 7
// give difference 3, a "V" of 3; count 12 gives -2, a "D" of 2. The product is known to exist, as
// applyRecount has locked its row.
void writeLine(core::Session& s, db::Transaction& tr, const RecountRequest& r, const Decimal& difference) {
  db::Query product(tr, "reconta_produto");
  product.setSql("select valor1, custo, icmsnf, ipi from produtos where codigo=:vcod");
  product.paramByName("vcod").setAsInteger(r.produto);
  product.open();
  const Decimal qtde = difference.abs();
  const Decimal valor1 = product.fieldByName("VALOR1").asDecimal();
  const Decimal custo = product.fieldByName("CUSTO").asDecimal();
  // Read once, so the sale, delivery and update dates agree even around midnight.
  const Date day = today();
  db::execute(tr, kLine,
              {{"vqt", qtde},
               {"vunitar", valor1},
               {"vdescon", Decimal()},
               {"vtot", (valor1 * qtde).rescaled(2)},
               {"vcodc", std::int64_t{1}},
               {"vpedi", std::int64_t{1}},
               {"vdataven", day},
               {"vprodu", r.produto},
               {"vvended", userColumn(s, "COD")},
               {"v", std::string(difference < Decimal() ? "D" : "V")},
               {"vorcamen", std::int64_t{1}},
               {"vcus", custo},
               {"vr", std::string("R")},
               {"vic", product.fieldByName("ICMSNF").value()},
               {"vi", product.fieldByName("IPI").value()},
               {"vStatus", std::string("OK-Entregue")},
               {"vempre", r.empresa},
               {"vq1", std::int64_t{1}},
               {"vq2", std::int64_t{1}},
               {"vqs", std::int64_t{1}},
               {"vcodpag", r.codpagto},
               {"vcustotot", (custo * qtde).rescaled(2)},
               {"vdevoluc", std::int64_t{0}},
               {"vatuali", day},
               {"vho", timeNow()},
               {"vusuar", userColumn(s, "NOME")},
               {"vdtentre", day}});
}

}  // namespace

Decimal recountBalance(core::Session& s, const RecountRequest& r) {
  // Company 0 counts all companies together, which is also what results when none is chosen.
  const int company = r.onlyThisCompany ? static_cast<int>(r.empresa) : 0;
  return r.by == BalanceBy::SaleDate ? s.frmfuncoes->StockBalance(0, company, r.produto, today())
                                     : s.frmfuncoes->StockBalanceByDeliveryDate(0, company, r.produto, today());
}

std::string applyRecount(core::Session& s, const RecountRequest& r, RecountResult& result) {
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  return db::runCommittedUnit(tr, [&] {
    // Cleared inside the unit so that a repeated run would not keep results of the one before.
    result = RecountResult{};
    db::Query lock(tr, "reconta_trava");
    // The row stays locked until the transaction ends, so two recounts of a product can't measure
    // the same difference and both write it.
    lock.setSql("select codigo, qtminima from produtos where codigo=:vcod with lock");
    lock.paramByName("vcod").setAsInteger(r.produto);
    lock.open();
    if (lock.isEmpty()) throw db::DbError("Produto " + std::to_string(r.produto) + " não encontrado");
    // A null minimum differs from every typed one, 0 included.
    if (r.minimum && (lock.fieldByName("QTMINIMA").isNull() || lock.fieldByName("QTMINIMA").asDecimal() != *r.minimum)) {
      db::execute(tr, "update produtos set qtminima=:vmin where produtos.codigo=:vcod",
                  {{"vmin", *r.minimum}, {"vcod", r.produto}});
      result.minimumChanged = true;
    }
    if (r.counted) {
      result.difference = recountBalance(s, r) - *r.counted;
      // A count equal to the balance adds no line, but the stored stock below is still refreshed.
      if (!result.difference.isZero()) writeLine(s, tr, r, result.difference);
      // The product's stock as every window counts it (all companies, by sale
      // date), the adjustment included: the count itself for a count of the
      // whole stock.
      db::execute(tr, "update produtos set estoque=:vest where codigo=:vcod",
                  {{"vest", s.frmfuncoes->StockBalance(0, 0, r.produto, today())}, {"vcod", r.produto}});
    }
  });
}

// Matches the name whatever its case and takes the lowest code if several conditions share it.
std::optional<std::int64_t> adjustmentCondition(core::Session& s) {
  const db::Value code = db::selectValue(s.conexao.IB_TVKTAB,
                                         "select first 1 codigo from condpagto where upper(condpagto.nome)=upper(:vnome) "
                                         "order by codigo",
                                         {{"vnome", std::string("Acerto de estoque")}});
  if (std::holds_alternative<std::monostate>(code)) return std::nullopt;
  return std::get<std::int64_t>(code);
}

}  // namespace lumenar::sales
