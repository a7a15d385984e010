#pragma once
// The colours the finance lists give an open title or payable by its due date,
// and their legend: overdue more than 10 days red, up to 10 days fuchsia, due
// today navy; settled rows (a settlement date after 01/01/1900) and rows not
// yet due keep the grid's colour.
#include "platform/forms/db_grid.h"

namespace lumenar::forms {
class TabSheet;
}

namespace lumenar::core {

// For a grid's OnDrawColumnCell: reads BAIXA and VENCTO of the row.
void colourByDueDate(const forms::GridRow& row, forms::CellStyle& style);
// The legend's four lines on a page, from the top given.
void addDueDateLegend(forms::TabSheet& page, int top);

}  // namespace lumenar::core
