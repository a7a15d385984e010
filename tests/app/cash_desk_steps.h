#pragma once
// The cash desk's steps as the cashier takes them, for the roads' tests: an
// order's titles listed on "A Receber", and the desk's "Estorno" of what is
// marked, with its reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "finance/cash/formcaixa.h"

namespace lumenar::app::test_app {

// "A Receber" listing the titles of one order, found by its number.
inline void listDeskOrder(finance::TFormcaixa& w, std::int64_t pedido) {
  ASSERT_TRUE(w.PageCaixa.userSelectPage(0));
  w.pesqcod.clear();
  ASSERT_TRUE(w.op2.userClick());
  ASSERT_TRUE(w.vpedido.userSetText(std::to_string(pedido)));
  ASSERT_TRUE(w.btnpesquisar.userClick());
}

// "Estorno" on "A Receber" (receivables) or "A Pagar" of the marked titles,
// the reason chosen in its box.
inline void deskReversal(finance::TFormcaixa& w, bool receivables, const char* reason) {
  ASSERT_TRUE((receivables ? w.btnestorno : w.btnestornop).userClick());
  ASSERT_TRUE((receivables ? w.dbmotivo : w.dbmotivo2).userSelectText(reason));
  ASSERT_TRUE((receivables ? w.BitBtn40 : w.BitBtn43).userClick());
}

}  // namespace lumenar::app::test_app
