#pragma once
// The shop a reports benchmark prints from: the program's database and
// isql-fb's copy, both filled by the benchmark's own rows, company 1 logged in.
#include "bench/program_side.h"
#include "platform/db/transaction.h"
#include "reports/state.h"
#include "tests/support/gui_app.h"

namespace lumenar::bench {

template <void (*Fill)(db::Transaction&)>
struct ReportsShop : ProgramSide {
  reports::ReportsState reports;
  IsqlCopy isql{Fill};

  ReportsShop() {
    lumenar::test::ensureGuiApplication();
    Fill(conexao.IB_TVKTAB);
    conexao.IB_TVKTAB.commitRetaining();
    state.loginCompanyCode = 1;
  }

  static ReportsShop& instance() {
    static ReportsShop s;
    return s;
  }
};

}  // namespace lumenar::bench
