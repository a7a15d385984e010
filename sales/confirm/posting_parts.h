#pragma once
// The steps of a sale's posting (sale_posting.h), each on the unit's
// transaction: reading what the sale is made of, writing its lines and stock,
// its titles and cash entries, reading it for the print and removing the
// consumed quote.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/value.h"
#include "sales/confirm/order_print.h"
#include "sales/confirm/sale_posting.h"
#include "sales/totals/instalment_split.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::sales::posting {

struct Header {
  std::int64_t codigo = 0, codcli = 0, vendedor = 0, entregador = 0, codpagto = 0, empresa = 0;
  Decimal comissao, total, totalliq, icms, valorfrete;
  bool destacafrete = false;
  std::optional<Date> dtorca;
  std::string carga, obs, liberado, pastaimagem;
  std::array<std::optional<Date>, kInstalmentSlots> vc{};
  std::array<Decimal, kInstalmentSlots> vl{};
};

struct Switches {
  std::string o014;  // settle at once the instalment due on the sale date
  std::string o034;  // always ask for delivery confirmation
  std::string o060;  // the sale takes the quote's date
  std::string o074;  // commission status of new lines and titles
};

struct Condition {
  std::int64_t codigo = 0;
  std::string nome;
  int parcelas = 0;
  std::string movestoque;
  std::int64_t grupo = 0, conta = 0, subconta = 0;
  // BANCO/CARTEIRA, then the pairs BANCO2/CARTEIRA2 .. BANCO5/CARTEIRA5.
  std::array<std::int64_t, 5> banco{}, carteira{};
};

struct Line {
  std::int64_t codigo = 0;
  std::optional<std::int64_t> produto;
  Decimal qtde, unitario, desconto, total, comissao, qt1, qt2, qts, retira;
  std::string vd, ree, deposito, serie, lote, obs;
  std::int64_t empresa = 0;
  std::optional<Date> dtentrega;
  db::Value cc, nat, apl, indicacao;
  // The product's.
  Decimal custo, vlcompra, icmsnf, ipi;
  std::string tributo;
  std::array<Decimal, 6> valor, comissaoNivel;
  Decimal comissaoGrupo;
};

// Sums over the posted lines that the titles share out.
struct Totals {
  Decimal cost;      // product cost x quantity
  Decimal purchase;  // product purchase value x quantity
};

// The header, locked against every other terminal until the unit ends;
// nothing when it is gone.
std::optional<Header> lockHeader(db::Transaction& tr, std::int64_t codigo);
Switches readSwitches(db::Transaction& tr);
std::optional<Condition> readCondition(db::Transaction& tr, std::int64_t codigo);
std::string readSellerProp(db::Transaction& tr, std::int64_t vendedor);
// The lines to post: all but the suppressed ones, in the given order.
std::vector<Line> readLines(db::Transaction& tr, std::int64_t orcamento, const std::string& order);
LinesStamp stampOf(const std::vector<Line>& lines, std::int64_t orcamento, const Decimal& total);

Totals writeLinesAndStock(db::Transaction& tr, const PostingRequest& request, const Header& header,
                          const Switches& switches, const Condition& condition, const std::string& sellerProp,
                          const std::vector<Line>& lines, std::int64_t pedido);
void writeTitles(db::Transaction& tr, const PostingRequest& request, const Header& header, const Switches& switches,
                 const Condition& condition, const Totals& totals, std::int64_t pedido);

// Removes the quote's lines but the suppressed ones, and the header when none
// of those is left; gives whether the header went.
bool removeConsumedQuote(db::Transaction& tr, std::int64_t orcamento);

}  // namespace lumenar::sales::posting
