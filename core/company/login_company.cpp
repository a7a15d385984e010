/*
 * Ties the login company's code to its row number in the company list. One function scans the
 * fetched rows and leaves the cursor alone; the other locates the code, moves the list there and
 * reads the row number back.
 */
#include "core/company/login_company.h"

#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/db/value.h"

namespace lumenar::core {
namespace {

// 1-based row of the company in the fetched list, 0 when absent.
int rowOf(db::DataSet& list, std::int64_t code) {
  // The loop covers only fetched rows, so the count is asked for first; its result is not used.
  list.recordCount();
  const int key = list.fieldByName("CODIGO").index();
  for (int row = 0; row < list.fetchedRows(); ++row) {
    const db::Value& v = list.valueAt(row, key);
    if (!db::isNull(v) && db::toInt64(v) == code) return row + 1;
  }
  return 0;
}

}  // namespace

void rememberLoginCompanyRow(Tconexao& dm, CoreState& state) {
  if (state.loginCompanyCode == 0 || !dm.empresa.active()) return;
  // A result of 0 means the company was not found, and the old row number is kept.
  if (const int row = rowOf(dm.empresa, state.loginCompanyCode)) state.vregempresa = row;
}

bool gotoLoginCompany(Tconexao& dm, CoreState& state) {
  if (!dm.empresa.active()) dm.empresa.open();
  if (state.loginCompanyCode == 0) {
    if (state.vregempresa > 0) dm.empresa.setRecNo(state.vregempresa);
    return state.vregempresa > 0;
  }
  if (!dm.empresa.locate("CODIGO", db::Value{state.loginCompanyCode})) return false;
  state.vregempresa = dm.empresa.recNo();
  return true;
}

}  // namespace lumenar::core
