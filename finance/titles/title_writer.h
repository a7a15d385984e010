#pragma once
// Writing one receivable title: every column a title is born with, in one
// insert whose key comes from GEN_CONTASREC_ID. Columns not named here stay
// null; codes and amounts read from other rows arrive as 0 when those were
// null, as the windows have always written them.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct ReceivableTitle {
  std::int64_t codcli = 0;
  std::int64_t pedido = 0;     // the sale number
  std::int64_t orcamento = 0;  // the quote the sale came from
  std::string parcela;         // instalmentLabel()
  std::optional<Date> vencto;
  Decimal valor;
  std::optional<Date> emissao;
  Decimal desconto;  // an amount when tipodesc is "R", a percentage when "P"
  std::string tipodesc = "R";
  Decimal vlfrete;
  std::int64_t tabela = 0;
  Decimal comissao;
  std::string quitacomissao;    // newCommissionStatus()
  std::string confirmaentrega;  // "S" delivery confirmed, "N" not
  std::string pedinterno;       // the terminal name
  Decimal compra;               // share of the purchase cost
  Decimal custo;                // share of the cost
  std::string pastaimagem;
  std::int64_t grupocta = 0, ctagrupo = 0, subctagpo = 0;  // cash classification
  std::int64_t bancocart = 0, cartbanco = 0;               // bank and portfolio
  std::int64_t vendedor = 0;
  std::int64_t entrega = 0;  // carrier
  std::string carga;
  std::string obs;     // at most 200 characters
  std::string obsimp;  // at most 100 characters
  std::int64_t empresa = 0;
  std::int64_t condpagto = 0;
  // A title settled as it is born: the date. CODCAIXA names who received the
  // money, also when a bank portfolio keeps the title open (0: nobody yet).
  std::optional<Date> baixa;
  std::int64_t codcaixa = 0;
};

// Inserts the title; gives its CODIGO.
std::int64_t insertTitle(db::Transaction& tr, const ReceivableTitle& title);

}  // namespace lumenar::finance
