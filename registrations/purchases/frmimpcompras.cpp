#include "registrations/purchases/frmimpcompras.h"

#include <filesystem>

#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/state.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/forms/application.h"
#include "platform/report/preview/preview.h"
#include "registrations/purchases/purchase_prints.h"
#include "registrations/state.h"
#include "registrations/system_switch.h"
#include "sales/pedido/band_rules.h"
#include "sales/pedido/print_rows.h"

namespace lumenar::registrations {
namespace {

using sales::PrintRow;

// The columns the order's item band reads; the list's product name comes
// second in its join (NOME1), after the line's own NOME.
const char* const kOrderColumns[] = {"QTDE",       "NOME",      "UNITARIO",  "TOTAL",   "IPI",
                                     "NMARCA",     "UNIDADE",   "QTS",       "CODFABRICA", "CODBARRA2",
                                     "CODBARRA3",  "PRODUTO",   "DEPOSITO",  "QTEMBALA"};

report::MemoryTable orderLines(db::Query& lines) {
  std::vector<std::string> names(std::begin(kOrderColumns), std::end(kOrderColumns));
  report::MemoryTable table(names);
  if (!lines.active()) return table;
  const int row = lines.recNo();
  for (lines.first(); !lines.eof(); lines.next()) {
    std::vector<db::Value> values;
    for (const std::string& name : names) {
      const db::Field* f = lines.findField(name == "NOME" ? "NOME1" : name);
      if (!f && name == "NOME") f = lines.findField("NOME");
      values.push_back(f ? f->value() : db::Value{});
    }
    table.append(std::move(values));
  }
  if (row > 0) lines.setRecNo(row);
  return table;
}

PrintRow currentRow(db::DataSet& ds) {
  PrintRow row;
  for (const auto& f : ds.fields()) row.emplace(f->fieldName(), ds.isEmpty() ? db::Value{} : f->value());
  return row;
}

// The company's logo: c:\txt1\logo<code>.jpg, else c:\logo<code>.jpg; none
// when neither file is there.
std::string orderLogo(std::int64_t company) {
  for (const std::string& path : {sales::pedido::logoPath(company), R"(c:\logo)" + std::to_string(company) + ".jpg"}) {
    try {
      std::error_code ec;
      if (std::filesystem::is_regular_file(mapPath(path), ec)) return path;
    } catch (const std::exception&) {
      // a path the data root refuses names no picture
    }
  }
  return {};
}

PurchasePrintParties parties(core::Session& s, std::int64_t company, std::int64_t supplier, std::int64_t buyer) {
  db::Transaction& tr = s.conexao.IB_TVKTAB;
  PurchasePrintParties p;
  p.company = sales::pedido::readRow(tr, "select * from empresa where codigo=:vcod", company);
  p.supplier = sales::pedido::readRow(tr, "select * from fornecedor where codigo=:vcod", supplier);
  p.buyer = sales::pedido::text(sales::pedido::readRow(tr, "select nome from vendedor where cod=:vcod", buyer), "NOME");
  p.fonesuporte = sales::pedido::text(p.company, "FONESUPORTE");
  return p;
}

}  // namespace

TFrmimpcompras::TFrmimpcompras(core::Session& s, RegistrationsState& st) : Form(s.app, kFormName), session(s), state(st) {
  setCaption("Impressão de compras");
  session.purchases.printCopy = [this](const core::PurchaseWindows::CopyRequest& r) { printCopy(r); };
}

TFrmimpcompras::~TFrmimpcompras() { session.purchases.printCopy = nullptr; }

void TFrmimpcompras::printOrder(db::DataSet& header, db::Query& lines, bool prices) {
  PurchaseOrderPrint print;
  print.header = currentRow(header);
  const std::int64_t company = sales::pedido::integer(print.header, "EMPRESA");
  print.parties = parties(session, company, sales::pedido::integer(print.header, "CODCLI"),
                          sales::pedido::integer(print.header, "VENDEDOR"));
  print.parties.logo = orderLogo(company);
  const std::int64_t fatdir = sales::pedido::integer(print.header, "FATDIR");
  if (fatdir > 0)
    print.client = sales::pedido::readRow(session.conexao.IB_TVKTAB, "select * from clientes where codant=:vcod", fatdir);
  for (auto [name, target] : {std::pair{"O042", &print.switches.o042}, {"O057", &print.switches.o057},
                              {"O047", &print.switches.o047}, {"O041", &print.switches.o041},
                              {"O055", &print.switches.o055}})
    *target = systemSwitch(session, name);
  print.prices = prices;
  report::MemoryTable items = orderLines(lines);
  Decimal& vipicompra = state.purchases.vipicompra;
  vipicompra = prices ? Decimal() : Decimal::fromInt(-1);
  report::Report r = comprasconfereReport(print, vipicompra);
  r.setData("dsitensorca", items);
  report::preview::preview(session.app, r, true, prices ? "Pedido de compra para conferência" : "Pedido de compra");
}

void TFrmimpcompras::printCopy(const core::PurchaseWindows::CopyRequest& request) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  PurchaseCopyPrint print;
  print.pedido = request.pedido;
  print.parties = parties(session, request.empresa, request.codcli, request.vendedor);
  print.parties.logo = session.state.vlogo;
  report::MemoryTable payables = sales::pedido::selectTable(
      tr,
      "select contapag.vencto, contapag.valor, contapag.obs from contapag where contapag.pedido=:vped and "
      "contapag.codcli=:vcli order by contapag.vencto, contapag.codigo",
      {{"vped", request.pedido}, {"vcli", request.codcli}});
  for (payables.first(); !payables.eof(); payables.next()) {
    PrintRow row;
    for (const std::string& f : payables.fields()) row.emplace(f, *payables.find(f));
    print.payables.push_back(std::move(row));
  }
  if (!print.payables.empty()) print.obs = sales::pedido::text(print.payables.front(), "OBS");
  report::MemoryTable items = sales::pedido::selectTable(
      tr,
      "select itenscompra.*, produtos.codfabrica, produtos.nome, produtos.unidade, marca.nome nmarca from itenscompra "
      "left join produtos on produtos.codigo=itenscompra.produto left join marca on marca.codigo=produtos.marca "
      "where itenscompra.pedido=:vped order by itenscompra.codigo",
      {{"vped", request.pedido}});
  report::Report r = comprascopiaReport(print);
  r.setData("dqitens", items);
  report::preview::preview(session.app, r, true, "Cópia da compra " + std::to_string(request.pedido));
}

}  // namespace lumenar::registrations
