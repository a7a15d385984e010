/*
 * Links a print's context to the rest of the program: switches, rights and messages go out through
 * the session, and rows become tables that are bound to the report under the layouts' source
 * names.
 */
#include "sales/pedido/print_context.h"

#include <set>

#include "core/session.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/report.h"
#include "sales/flags/flags.h"

namespace lumenar::sales::pedido {

std::string PrintContext::config(std::string_view column) const { return systemSwitch(session, column); }
std::string PrintContext::right(std::string_view column) const { return userFlag(session, column); }
void PrintContext::message(const std::string& text) const { session.app.dialogs().message(text); }

// The first row alone sets the columns. A later row lacking one gets a null there, and a column
// found only in later rows is dropped. With no rows the table has no columns either.
report::MemoryTable tableOf(const std::vector<PrintRow>& rows) {
  std::vector<std::string> fields;
  if (!rows.empty())
    for (const auto& [name, value] : rows.front()) fields.push_back(name);
  report::MemoryTable table(fields);
  for (const PrintRow& row : rows) {
    std::vector<db::Value> values;
    values.reserve(fields.size());
    for (const std::string& f : fields) {
      const auto it = row.find(f);
      values.push_back(it == row.end() ? db::Value{} : it->second);
    }
    table.append(std::move(values));
  }
  // Puts the table back on its first row after the appends, so reading starts at the top.
  table.first();
  return table;
}

// The strings must match the source names inside the layouts. Mostly they equal the member names,
// but "pedido" is bound to dspedido.
void bindSources(report::Report& r, PrintContext& c) {
  r.setData("qitensorca", c.qitensorca);
  r.setData("ds_orcamento", c.ds_orcamento);
  r.setData("qvdacliente", c.qvdacliente);
  r.setData("ds_empresa", c.ds_empresa);
  r.setData("qempresa", c.qempresa);
  r.setData("ds_seqvenda", c.ds_seqvenda);
  r.setData("qtransp", c.qtransp);
  r.setData("dqvend", c.dqvend);
  r.setData("qachacta", c.qachacta);
  r.setData("qvia2", c.copyData.qvia2);
  r.setData("dreceber", c.copyData.dreceber);
  r.setData("dsomar", c.copyData.dsomar);
  r.setData("cliente", c.copyData.cliente);
  r.setData("pedido", c.dspedido);
  r.setData("ds_assitenciatec", c.ds_assitenciatec);
  r.setData("qestoque", c.qestoque);
  r.setData("dcontarec", c.dcontarec);
}

}  // namespace lumenar::sales::pedido
