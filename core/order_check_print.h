#pragma once
// What the tables hub's "Pedidos a conferir" hands to the administrative
// report Checagemped (Session::reports.checagemped): the listing's rows
// (EMISSAO, PEDIDO, NOME, COMISSAO) as a statement with its bound period
// start, the title titpederro, and which check the report prints per row.
#include <string>

#include "platform/db/statement.h"

namespace lumenar::core {

struct OrderCheckPrint {
  std::string sql;
  db::NamedValues params;
  std::string title;
  // "p": a row prints only when its order has no sale line; "i": only when
  // it has no receivable.
  std::string vtipochecagem;
};

}  // namespace lumenar::core
