#pragma once
// A sale at the counter as the cashier makes it: each product scanned,
// "Corrigir item" making a line a return, an exchange or a gift, the
// condition chosen, F6 and F9, then the pending-quotes hub's F2.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/menu/menu.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/app/shop_walk.h"

namespace lumenar::app::test_app {

struct CounterLine {
  const char* code;
  const char* tipo;  // nullptr: a sale as scanned
};

// The sale's number (the last order with titles), or 0 when none was made.
inline std::int64_t counterSale(Workstation& w, const std::vector<CounterLine>& lines,
                                const char* condition = nullptr) {
  std::int64_t pedido = 0;
  w.whenOpened<sales::TFormbalcao>("TFormbalcao", [&](sales::TFormbalcao& b) {
    for (const CounterLine& l : lines) {
      ASSERT_TRUE(b.codbar.setFocus());
      b.codbar.setText(l.code);
      ASSERT_TRUE(b.userKeyDown(forms::VK_RETURN));
      if (!l.tipo) continue;
      ASSERT_TRUE(b.userKeyDown('Q', forms::kCtrl));  // "Corrigir item" on the line just scanned
      ASSERT_TRUE(b.Tpvda.userSelectText(l.tipo));
      ASSERT_TRUE(b.BitBtn10.userClick());  // "SF3-Ok"
    }
    if (condition) {
      ASSERT_TRUE(b.dbcondpagto.userSelectText(condition));
    }
    const std::int64_t before = w.number("select coalesce(max(pedido), 0) from contarec");
    ASSERT_TRUE(b.userKeyDown(forms::VK_F6));
    pedido = w.number("select coalesce(max(pedido), 0) from contarec");
    ASSERT_GT(pedido, before) << testing::PrintToString(w.dialogs.messagesSince(0));
    ASSERT_TRUE(b.userKeyDown(forms::VK_F9));
  });
  w.onWindow<sales::TFrmpendentes>(&core::Tmenu1::bt1, "TFrmpendentes", [&](sales::TFrmpendentes& hub) {
    ASSERT_TRUE(hub.vbalcao.userClick());
    ASSERT_TRUE(hub.userKeyDown(forms::VK_F2));
  });
  return pedido;
}

}  // namespace lumenar::app::test_app
