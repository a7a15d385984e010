#pragma once
// The documents desk's steps as the roads' tests take them: a whole order
// found by its number and cancelled with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "invoices/formdoc.h"

namespace lumenar::app::test_app {

// "Geral", the order by its number, its whole order chosen, "Pedido",
// "Cancelar" with the reason chosen.
inline void cancelWholeOrder(invoices::TFormdoc& d, std::int64_t pedido, const char* reason) {
  ASSERT_TRUE(d.opgeral.userClick());
  ASSERT_TRUE(d.radioPed.userClick());
  ASSERT_TRUE(d.edpedido.userSetText(std::to_string(pedido)));
  ASSERT_TRUE(d.btnpesqDOC.userClick());
  ASSERT_GT(d.qcontarec.recordCount(), 0);
  ASSERT_TRUE(d.DBGrid1.userDblClickRow(0));  // the whole order
  ASSERT_TRUE(d.pgopdoc.userSelectPage(1));   // "Pedido"
  ASSERT_TRUE(d.BitBtn5.userClick());         // "Cancelar"
  ASSERT_TRUE(d.dbmotivocancela.userSelectText(reason));
  ASSERT_TRUE(d.BitBtn22.userClick());
}

}  // namespace lumenar::app::test_app
