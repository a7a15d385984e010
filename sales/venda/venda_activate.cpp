// A showing of the sales window: the activation that sets it up from the
// user's rights and the header in hand, the item list and its print order,
// and closing, which stores the header with its net value.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/window_place.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/confirm/item_lines.h"
#include "sales/document/open_line.h"
#include "sales/state.h"
#include "sales/totals/order_money.h"
#include "sales/venda/condition.h"
#include "sales/venda/formvenda.h"
#include "sales/venda/item_order.h"
#include "sales/venda/price_tables.h"

namespace lumenar::sales {

std::string printOrder(std::string_view code) {
  const char c = code.empty() ? ' ' : code.front();
  switch (c) {
    case '1':
      return "produtos.nome";
    case '2':
      return "produtos.codigo";
    case '3':
      return "produtos.setor,produtos.nome";
    case '5':
      return kNewestFirst;
    default:
      return "itensorca.codigo";
  }
}

void TFormvenda::FormShow() {
  prepared_ = false;
  removed_ = false;
  // The figures of the last totals pass belong to the document it ran on:
  // the one shown now has none until its own pass.
  pvda.setCaption("");
  sales.vcustopedido = Decimal();
  sales.vpesopedido = Decimal();
}

// Once per showing: the clients, conditions, staff, carriers and messages
// windows closing over this one must not undo what the user did.
void TFormvenda::FormActivate() {
  if (prepared_) return;
  prepared_ = true;
  core::Tconexao& dm = session.conexao;

  bt11.setEnabled(true);
  btf6.setEnabled(true);
  restoreNotesGroup();

  vdtavda.setDate(today());
  vdtavda.setEnabled(userFlag("O056") == "S");

  // Columns 14 and 15: purchase value and cost for users who see margins.
  const bool margins = userFlag("O020") == "S";
  dbitensorca.setColumnTitle(13, margins ? "Vl.Custo" : "Cod.Fabrica");
  dbitensorca.setColumnTitle(14, margins ? "Vl.Compra" : "Previsão Entr.");
  std::vector<forms::GridColumn> columns = dbitensorca.columns();
  columns[13].fieldName = margins ? "CUSTO" : "CODFABRICA";
  columns[14].fieldName = margins ? "VLCOMPRA" : "DTENTREGA";
  columns[13].displayFormat = margins ? "#,##0.00" : "";
  columns[14].displayFormat = margins ? "#,##0.00" : "";
  dbitensorca.setColumns(std::move(columns));

  dm.transp.open();
  dm.colabora.open();
  sales.vcondescolhida = "n";
  sales.vultimacondicao = 0;
  Edit1.setVisible(false);
  Edit1.clear();
  Label2.setCaption("%Comissão");
  sales.vmultqtde = Decimal();

  pesqpro.setFocus();
  pgobsped.setActivePage(&tsobsped);
  pgvenctoped.setActivePage(&tspag1);
  core::placeBesideMenu(*this, kWidth);

  listatabela.setText(header().active() ? header().fieldByName("TABELA").asString() : std::string());
  dm.itensorcamento.open();
  sales.vordemitens = printOrder(userFlag("O047"));
  openItems(sales.vordemitens);
  dm.marca.open();
  dm.itenspedido.close();
  dm.itenspedido.setSql("select * from itenspedido  where codigo=1 order by datavenda,codcli");
  dm.itenspedido.open();

  for (forms::Control* c : std::initializer_list<forms::Control*>{&pvda, &lmargem, &dbmargem}) c->setVisible(margins);
  dbfatura.setReadOnly(userFlag("O046") != "S");

  // Users who may sell on no price table edit quotes only.
  bool anyTable = false;
  for (int t = 1; t <= kPriceTables; ++t) anyTable = anyTable || rightOn(t) != Right::Refused;
  tpoper.setEnabled(anyTable);
  if (!anyTable && headerCode() != 0) {
    editHeader();
    header().fieldByName("VO").setAsString("O");
  }
  addtab();

  dm.contarec.close();
  dm.contarec.setSql("select * from contarec where contarec.codigo=1");
  dm.contarec.open();
  dm.produtos.close();
  dm.produtos.setSql("select * from produtos where produtos.codigo=1");
  dm.produtos.open();
  for (db::Query* q : std::initializer_list<db::Query*>{&dm.contapag, &dm.Condpagto, &dm.banco, &achacta, &nempresa,
                                                        &dm.servicos, &qvendedor})
    q->open();

  // The header's own client, whatever row the hub's list stands on.
  appliedClient_ = headerCode() != 0 ? header().fieldByName("CODCLI").asInt64() : 0;
  loadClient(appliedClient_);

  applyLineRights();
  pgitens.setActivePage(&tsitens);
  labeltotal.clear();
  if (headerCode() == 0) dbtotalliq.setText("");
  dbnomecli.setFocus();
  dbnpagto.setFocus();
  pesqpro.setFocus();
  // A stored document shows the totals it was saved with, also after passing
  // the condition box; F5 works them out again. Its net value is zero in the
  // header (so the totals pass does not take it for one typed): the box
  // shows the one of the stored total until then.
  if (headerCode() != 0) {
    labeltotal.setText(formatMoney(header().fieldByName("TOTAL").asDecimal()));
    if (header().fieldByName("TOTALLIQ").asDecimal().isZero()) dbtotalliq.setText(formatMoney(netOfStoredTotal()));
  }
}

void TFormvenda::openItems(std::string_view order) {
  qitensorca.close();
  qitensorca.setSql(std::string(kItemLinesSelect) + "ORDER BY " + std::string(order));
  qitensorca.paramByName("vporca").setAsInteger(headerCode());
  qitensorca.open();
}

void TFormvenda::reopenItems() {
  const int row = qitensorca.recNo();
  openItems(sales.vordemitens);
  if (row > 0) qitensorca.setRecNo(row);
}

void TFormvenda::abreitens(std::int64_t item) { sales::abreitens(session.conexao.itensorcamento, item); }

void TFormvenda::btordemClick() { applyPrintOrder(ordermimp.text()); }

void TFormvenda::applyPrintOrder(std::string_view code) {
  sales.vordemitens = printOrder(code);
  openItems(sales.vordemitens);
  pgitens.setActivePage(&tsitens);
}

// The last step of code entry, whatever came of the code: the box it was
// read from is emptied and the list shows the newest lines first.
void TFormvenda::endCodeEntry() {
  if (visible()) {
    pesqpro.clear();
    pesqpro.setFocus();
  } else {
    sales.balcao.codbar.clear();
  }
  openItems(kNewestFirst);
}

// The net value is recomputed from the stored total, the header is stored and
// the work committed; nothing is written for a header abandon deleted, and a
// new document left without a line goes.
void TFormvenda::FormClose(forms::CloseAction&) {
  core::Tconexao& dm = session.conexao;
  const bool dropped = !removed_ && dropEmptyNewDocument();
  if (!removed_ && headerCode() != 0) {
    core::postPending(dm.itensorcamento);
    writeNetValue();
    core::saveOnClose(session.app, header());
  } else {
    dm.IB_TVKTAB.commitRetaining();
  }
  if (dropped && session.pendentes.search)
    session.pendentes.search();
  else
    refreshHubRow();
  if (session.frmfuncoes) session.frmfuncoes->TrimWorkingSet();
}

void TFormvenda::writeNetValue() {
  const Decimal net = netOfStoredTotal();
  editHeader();
  header().fieldByName("TOTALLIQ").setAsDecimal(net);
}

Decimal TFormvenda::netOfStoredTotal() {
  db::DataSet& h = header();
  NetValueInput in;
  in.total = h.fieldByName("TOTAL").asDecimal();
  in.percent = h.fieldByName("TIPOPR").asString() == "P";
  in.discount = h.fieldByName("DESCONTO").asDecimal();
  for (int k = 0; k < 6; ++k) in.cascade[k] = h.fieldByName("DESC" + std::to_string(k + 1)).asDecimal();
  if (h.fieldByName("DESTACAFRETE").asString() == "S") in.freight = h.fieldByName("VALORFRETE").asDecimal();
  if (const std::optional<Condition> c = headerCondition()) {
    if (c->destacajuros == "S") in.interest = c->juros;
    if (c->oppag09 == "S") in.ipi = h.fieldByName("ICMS").asDecimal();
  }
  return in.total.isZero() ? Decimal() : netValue(in);
}

}  // namespace lumenar::sales
