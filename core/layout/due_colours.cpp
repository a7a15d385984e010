/*
 * Picks a row's text colour afresh from BAIXA and VENCTO each time it is called, and adds the
 * labels explaining those colours. The two functions share no table, so a colour or limit changed
 * in one has to be changed in the other.
 */
#include "core/layout/due_colours.h"

#include <string>

#include "platform/forms/label.h"
#include "platform/forms/page_control.h"

namespace lumenar::core {

void colourByDueDate(const forms::GridRow& row, forms::CellStyle& style) {
  const db::Value baixa = row.value("BAIXA");
  if (!db::isNull(baixa) && db::toDate(baixa) > makeDate(1900, 1, 1)) return;
  const db::Value vencto = row.value("VENCTO");
  if (db::isNull(vencto)) return;
  const Date due = db::toDate(vencto), now = today();
  // Due on the 10th and drawn on the 20th is 10 days, still fuchsia; on the 21st it is 11, red.
  if (daysBetween(due, now) > 10)
    style.text = forms::clRed;
  else if (daysBetween(due, now) > 0)
    style.text = forms::clFuchsia;
  if (due == now) style.text = forms::clNavy;
}

void addDueDateLegend(forms::TabSheet& page, int top) {
  const std::pair<const char*, forms::Color> legends[] = {{"Vencido a mais de 10 dias", forms::clRed},
                                                           {"Vencido até 10 dias", forms::clFuchsia},
                                                           {"Vencendo  hoje", forms::clNavy},
                                                           {"Em dia", forms::clWindowText}};
  for (const auto& [text, color] : legends) {
    // The top makes each name distinct: from 40, legenda40, legenda64, legenda88, legenda112.
    forms::Label& l = page.add<forms::Label>(std::string("legenda") + std::to_string(top));
    l.setCaption(text);
    l.setBounds(10, top, 300, 16);
    l.setFontColor(color);
    top += 24;
  }
}

}  // namespace lumenar::core
