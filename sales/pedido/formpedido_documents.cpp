// The documents the order-print window prints for other windows: the payment
// documents of a sale, the carrier volume label, the service order and the
// stock request. Each reads what its request names through bound statements
// and previews its layout; none writes.
#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/report/report.h"
#include "sales/pedido/formpedido.h"
#include "sales/pedido/handler_support.h"
#include "sales/pedido/print_rows.h"

namespace lumenar::sales {
namespace {

// A sale's titles with what the notes and the booklet print of the client,
// the seller, the condition, the portfolio and the title's own company (the
// login company for a title without one). Outer joins: a title whose
// portfolio, seller or condition is gone still prints.
constexpr const char* kTitles =
    "select contarec.codigo, contarec.pedido, contarec.parcela, contarec.vencto, contarec.valor, contarec.emissao, "
    "clientes.nome, clientes.cpf, clientes.logra, clientes.endereco, clientes.numero, vendedor.nome nvende, "
    "condpagto.nome npagto, carteira.nome ncart, empresa.nome nempresa, empresa.cnpj cnpjemp, empresa.cidade cidemp "
    "from contarec left join clientes on clientes.codigo=contarec.codcli left join vendedor on "
    "vendedor.cod=contarec.vendedor left join condpagto on condpagto.codigo=contarec.condpagto left join carteira on "
    "carteira.codigo=contarec.cartbanco left join empresa on empresa.codigo=case when contarec.empresa>0 then "
    "contarec.empresa else cast(:vemp as integer) end where contarec.pedido=:vped";
// The confirmation's open titles (an empty settlement date of older rows
// counts as open), by instalment; the receivables window's every title.
constexpr const char* kOpenTitles = " and (contarec.baixa is null or contarec.baixa<=:vbai) order by contarec.parcela";
constexpr const char* kEveryTitle = " order by clientes.nome,contarec.emissao desc,contarec.valor";

constexpr const char* kWarehouseLines =
    "select itenspedido.produto, produtos.codfabrica, produtos.nome nprod, marca.nome nmarca, produtos.unidade, "
    "itenspedido.qtde, itenspedido.vd from itenspedido left join produtos on produtos.codigo=itenspedido.produto "
    "left join marca on marca.codigo=produtos.marca where itenspedido.pedido=:vped and itenspedido.deposito='S' "
    "order by itenspedido.codigo";
constexpr const char* kSaleTitle =
    "select first 1 contarec.pedido, clientes.nome ncli, vendedor.nome nvende from contarec left join clientes on "
    "clientes.codigo=contarec.codcli left join vendedor on vendedor.cod=contarec.vendedor where "
    "contarec.pedido=:vped order by contarec.parcela, contarec.codigo";
constexpr const char* kNoWarehouseLines = "Não há produtos do depósito neste pedido.";

// Columns of the service order the layout prints, present even when the
// caller's row lacks one.
constexpr const char* kServiceOrderColumns[] = {"CODIGO",  "CADASTRO",   "PREVISAOOS", "PREVISAOENTREGA",
                                                "SERIE",   "OBS",        "GARANTIA",   "VALORPECA",
                                                "VALORMO", "VALORTOTAL", "D01",        "D02",
                                                "D03",     "V01",        "V02",        "V03"};

db::Value textValue(const std::string& s) { return s; }

}  // namespace

void TFormpedido::printPaymentDocuments(const PaymentDocumentsRequest& request) {
  pedido::PrintContext& c = context_;
  db::NamedValues params{{"vped", request.pedido}, {"vemp", session.state.loginCompanyCode}};
  if (request.openOnly) params.emplace_back("vbai", makeDate(1900, 1, 1));
  c.dspedido = pedido::selectTable(session.conexao.IB_TVKTAB,
                                   std::string(kTitles) + (request.openOnly ? kOpenTitles : kEveryTitle), params);
  if (c.dspedido.rowCount() == 0) {
    // A cash sale settled at once has nothing open: nothing to say.
    if (!request.openOnly) c.message(kNoTitlesToPrint);
    return;
  }
  c.today = today();
  show(layout("promissoria"));
  c.dspedido.first();
  show(layout("carne"));
}

void TFormpedido::printCarrierLabel(const CarrierLabelRequest& request) {
  pedido::PrintContext& c = context_;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  c.label.orcamento = request.orcamento;
  c.label.client = pedido::readRow(tr, "select * from clientes where codigo=:vcod", request.cliente);
  c.label.company = pedido::readRow(tr, "select * from empresa where codigo=:vcod", request.empresa);
  report::Report& r = layout("EtqTransportadora");
  r.element("LbPesoB").text = request.pesoBruto;
  r.element("LbPesoL").text = request.pesoLiquido;
  r.element("LbVolumeM3").text = request.volumeM3;
  r.element("LbVolumeUN").text = request.volumes;
  r.element("LbItensTot").text = request.itens;
  show(r);
}

void TFormpedido::printServiceOrder(const ServiceOrderPrint& request) {
  pedido::PrintContext& c = context_;
  PrintRow row = request.os;
  for (const char* column : kServiceOrderColumns) row.try_emplace(column, db::Value{});
  row["NCLI"] = textValue(request.cliente);
  row["FONECLI"] = textValue(request.fone);
  row["NPROD"] = textValue(request.produto);
  row["CODFABRICA"] = textValue(request.codfabrica);
  row["NTECNICO"] = textValue(request.tecnico);
  row["PEDIDO"] = request.pedido > 0 ? db::Value{request.pedido} : db::Value{};
  c.ds_assitenciatec = pedido::tableOf({row});
  readCompany(session.state.loginCompanyCode);
  report::Report& r = layout("formos");
  const std::string address = pedido::joined({pedido::street(c.company), pedido::cityState(c.company, "/")});
  for (const char* copy : {"1", "2"}) {
    r.element(std::string("endos") + copy).text = address;
    report::Element& logo = r.element(std::string("logoos") + copy);
    logo.visible = pedido::loadPicture(logo, request.logo);
  }
  show(r);
}

void TFormpedido::printStockRequest(const StockRequestPrint& request) {
  pedido::PrintContext& c = context_;
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  c.qestoque = pedido::selectTable(tr, kWarehouseLines, {{"vped", request.pedido}});
  if (c.qestoque.rowCount() == 0) return c.message(kNoWarehouseLines);
  c.dcontarec = pedido::selectTable(tr, kSaleTitle, {{"vped", request.pedido}});
  readCompany(session.state.loginCompanyCode);
  show(layout("estoquec"));
}

}  // namespace lumenar::sales
