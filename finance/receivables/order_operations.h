#pragma once
// What the receivables window does to the sale behind a title, free of the
// window: its margins, the transfer of its lines to another company's stock
// and the cancel of that transfer, a fresh number for a sale number two
// clients share, the package labels' scratch rows and the search of the
// logged cancellations. None commits.
//
// A transfer line is a sale line with PEDIDO 1, the source sale in ORCAMENTO,
// REE "R" and the target company (core/funcoes/sale_transfer.h); a sale line
// ('V') gives a return ('D') that raises the product's stock, a return gives
// a sale that lowers it. The cancel deletes those lines and undoes their
// stock change in the same unit; a renumbered sale takes them along.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "finance/titles/fiscal_hold.h"  // documentedSaleRefusal
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct OrderMargins {
  Decimal custo, venda, compra, custoDev, devolucao, descped;
  // (ratio - 1) x 100 at cents; empty when the divisor is not above 0.
  std::optional<Decimal> vendaComDesc, vendaSemDesc, compraPct, devolucaoPct;
};
// The sums of the sale and its returns; the title takes the purchase value in COMPRA.
OrderMargins orderMargins(db::Transaction& tr, std::int64_t pedido, std::int64_t title);

enum class Transfer { Done, NoLines, NoStockMovement, AlreadyTransferred, SameCompany };
std::string transferMessage(Transfer outcome);
// Writes one transfer line per line of the sale (in the sale-lines page's
// order) and moves the stock; progress, when given, hears the line count
// (done 0) and then each line written.
Transfer transferLines(db::Transaction& tr, std::int64_t pedido, std::int64_t targetCompany,
                       const std::function<void(std::size_t done, std::size_t total)>& progress = {});
// Deletes the sale's transfer lines and undoes their stock change; the
// number of lines removed.
int cancelTransfer(db::Transaction& tr, std::int64_t pedido);

struct Renumbered {
  std::int64_t oldPedido = 0, newPedido = 0, codcli = 0;
  // Why nothing moved: the sale's fiscal document names it (documentedSaleRefusal).
  std::string refused;
};
// "Pedidos iguais": the first of the terminal's marked titles (in the order
// given, an ORDER BY list over contarec and clientes) fixes the client and the
// sale; that client's marked titles and lines of the sale take a new sale
// number. The terminal's marks are cleared. Nothing when none is marked; a
// sale whose fiscal document names it keeps everything, marks included, and
// the refusal says why.
std::optional<Renumbered> renumberSharedSale(db::Transaction& tr, int terminal, const std::string& order);

// The order number typed on the edit page: every line and every title of
// sale oldPedido take newPedido. False, with nothing changed, when newPedido
// is already some sale's number.
bool renumberSale(db::Transaction& tr, std::int64_t oldPedido, std::int64_t newPedido);

// The terminal's scratch rows of the package labels: 1..count.
void fillLabelRows(db::Transaction& tr, const std::string& terminal, int count);
// The freight text of a label ("Destinatário (FOB)" for 1).
std::string freightText(const std::string& code);

// The parameters of the cancelled-orders search for sale number X: each
// pattern stops at the number's end, so 12 does not find 123.
struct CancelledPatterns {
  std::string vped, vpe2, vpe3, vpe4;
};
CancelledPatterns cancelledPatterns(std::int64_t pedido);
inline constexpr const char* kCancelledAll =
    "select caixa.cadastro,caixa.descricao,cancelamotivo.nome from caixa join cancelamotivo on caixa.motivo = "
    "cancelamotivo.codigo where caixa.descricao like '%Ped Canc%' or (caixa.descricao like '%Ped Exc%') or "
    "(caixa.descricao like '%Ped Reneg%') order by caixa.descricao";
inline constexpr const char* kCancelledSearch =
    "select caixa.cadastro,caixa.descricao,cancelamotivo.nome from caixa join cancelamotivo on caixa.motivo = "
    "cancelamotivo.codigo where ((caixa.descricao similar to :vped) or (caixa.descricao similar to :vpe2) or "
    "(caixa.descricao similar to :vpe3) or (caixa.descricao similar to :vpe4)) order by caixa.descricao";

}  // namespace lumenar::finance
