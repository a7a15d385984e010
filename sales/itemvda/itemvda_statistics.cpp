// The statistics tab ("F4-Atualiza"): how much of the product was sold and
// bought in the last month, quarter, semester, year and since 2002 (sales
// and purchases of conditions that count as revenue), its last sale, last and
// first purchase, and what to buy to reach its minimum stock. A product never
// sold or bought leaves those boxes empty.
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "registrations/products/short_decimal.h"
#include "sales/itemvda/frmitemvda.h"
#include "sales/itemvda/purchase_suggestion.h"

namespace lumenar::sales {
namespace {

using registrations::shortDecimal;

// With no matching lines the sum still gives one row, holding null, which statisticsOf shows as an
// empty box. Both dates are inside the period.
constexpr const char* kSold =
    "select sum(itenspedido.qtde) valor from itenspedido,condpagto where itenspedido.datavenda>=:vdai and "
    "itenspedido.datavenda<=:vdaf and itenspedido.codpagto=condpagto.codigo and condpagto.receita='S' and "
    "itenspedido.vd='V' and itenspedido.produto=:vprod";
constexpr const char* kBought =
    "select sum(itenscompra.qtde) valor from itenscompra,condpagto where itenscompra.datacompra>=:vdai and "
    "itenscompra.datacompra<=:vdaf and itenscompra.condpagto=condpagto.codigo and condpagto.receita='S' and "
    "itenscompra.vd='C' and itenscompra.produto=:vprod";
// Newest first, because statisticsOf takes the first row as the last sale. Lines of the same day
// have no order among them, so the price shown can be that of either.
constexpr const char* kSales =
    "select itenspedido.datavenda data,itenspedido.unitario from itenspedido,condpagto where "
    "itenspedido.codpagto=condpagto.codigo and condpagto.receita='S' and itenspedido.VD='V' and "
    "itenspedido.produto=:vprod order by datavenda desc";
// The order matters at both ends: the first row is the last purchase and the last row the first
// one.
constexpr const char* kPurchases =
    "select itenscompra.datacompra data,itenscompra.unitario from itenscompra,condpagto where "
    "itenscompra.condpagto=condpagto.codigo and condpagto.receita='S' and itenscompra.VD='C' and "
    "itenscompra.produto=:vprod order by datacompra desc";

// Days back of each period; the last one counts from 01/01/2002.
constexpr int kDaysBack[] = {30, 90, 180, 365, 0};
// Goes with kDaysBack index by index, and layoutStatistics reads it up to kPeriods, so a new
// period needs an entry in both arrays and a matching kPeriods.
constexpr const char* kPeriodNames[] = {"Mês", "Trimestre", "Semestre", "Ano", "Total"};

std::string days(Date from) { return std::to_string(daysBetween(from, today())) + " Dias"; }
std::string money(const Decimal& price) { return "R$ " + price.formatBr(2); }

}  // namespace

// Creates the boxes and keeps pointers to them in the form's members. It has to run before
// statisticsOf, which writes through those pointers without testing them.
void TFrmitemvda::layoutStatistics() {
  forms::TabSheet& tab = tsestatistica;
  const auto label = [&](const std::string& name, const std::string& caption, int left, int top, int width) {
    auto& l = tab.add<forms::Label>(name);
    l.setCaption(caption);
    l.setBounds(left, top, width, 13);
  };
  // Read-only and out of the tab order, since statisticsOf computes what the box shows.
  const auto box = [&](const std::string& name, int left, int top, int width) {
    auto& b = tab.add<forms::Edit>(name);
    b.setBounds(left, top, width, 21);
    b.setReadOnly(true);
    b.setTabStop(false);
    return &b;
  };
  // A column every 64 pixels with boxes 60 wide: period 2 stands at 96 + 2 * 64 = 224, and the gap
  // is 4.
  for (int i = 0; i < kPeriods; ++i) {
    label("lper" + std::to_string(i), kPeriodNames[i], 96 + i * 64, 4, 60);
    vendidos[i] = box("edvda" + std::to_string(i), 96 + i * 64, 18, 60);
    comprados[i] = box("edcpa" + std::to_string(i), 96 + i * 64, 42, 60);
  }
  label("lvendidos", "Vendido", 4, 22, 90);
  label("lcomprados", "Comprado", 4, 46, 90);
  // Each row has three boxes, filled later as date, days since and price; the row of the first
  // purchase has its age in months instead of a price. Rows stand at 72, 96 and 120.
  const std::pair<std::array<forms::Edit*, 3>*, const char*> history[] = {
      {&ultimavenda, "Última venda"}, {&ultimacompra, "Última compra"}, {&cadastro, "Cadastro"}};
  for (int h = 0; h < 3; ++h) {
    const int top = 72 + h * 24;
    label("lhist" + std::to_string(h), history[h].second, 4, top + 4, 90);
    for (int k = 0; k < 3; ++k)
      (*history[h].first)[k] = box("edhist" + std::to_string(h) + std::to_string(k), 96 + k * 96, top, 92);
  }
  label("lestoque", "Estoque", 4, 148, 60);
  edestoque = box("edestoque", 4, 162, 70);
  label("lminimo", "Mínimo", 80, 148, 60);
  edminimo = box("edminimo", 80, 162, 70);
  label("lsugestao", "Sugestão de compra", 156, 148, 120);
  edsugestao = box("edsugestao", 156, 162, 100);
  btatualiza.setCaption("F4-Atualiza");
  btatualiza.setHint("Atualiza as estatísticas do produto");
  btatualiza.setBounds(300, 158, 100, 25);
}

void TFrmitemvda::atualiza() {
  statisticsOf(entry_.product.codigo);
  Edit2.setFocus();
}

// The sums and the history follow the product argument, but stock, minimum and package size come
// from entry_.product. A caller must therefore pass the code of the product in entry_, as atualiza
// does.
void TFrmitemvda::statisticsOf(std::int64_t product) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const Date now = today();
  for (int i = 0; i < kPeriods; ++i) {
    // A 0 in kDaysBack picks the fixed start. Otherwise, on 31 March, 30 days back gives 1 March.
    const Date from = kDaysBack[i] > 0 ? addDays(now, -kDaysBack[i]) : makeDate(2002, 1, 1);
    const db::NamedValues period{{"vdai", from}, {"vdaf", now}, {"vprod", product}};
    // Both statements use the same parameter names, so one set of values serves sales and
    // purchases.
    for (auto [sql, boxes] : {std::pair{kSold, &vendidos}, std::pair{kBought, &comprados}}) {
      const db::Value sum = db::selectValue(tr, sql, period);
      // Month, quarter and semester to two places.
      const int places = i < 3 ? 2 : 3;
      (*boxes)[i]->setText(db::isNull(sum) ? std::string() : shortDecimal(db::toDecimal(sum, 3).rescaled(places)));
    }
  }

  // One query object runs both histories, so it is closed before it gets the second statement.
  db::Query history(tr, "esta2");
  history.setSql(kSales);
  history.paramByName("vprod").setAsInteger(product);
  history.open();
  // Cleared before the test, or a product without sales would keep showing the previous product's
  // figures.
  for (forms::Edit* b : ultimavenda) b->clear();
  if (!history.isEmpty()) {
    const Date sold = history.fieldByName("DATA").asDate();
    ultimavenda[0]->setText(toBr(sold));
    ultimavenda[1]->setText(days(sold));
    ultimavenda[2]->setText(money(history.fieldByName("UNITARIO").asDecimal()));
  }
  history.close();
  history.setSql(kPurchases);
  history.paramByName("vprod").setAsInteger(product);
  history.open();
  // "Cadastro" is filled from the oldest purchase found here, not from a date in the product's own
  // record.
  for (auto* boxes : {&ultimacompra, &cadastro})
    for (forms::Edit* b : *boxes) b->clear();
  if (!history.isEmpty()) {
    const Date last = history.fieldByName("DATA").asDate();
    ultimacompra[0]->setText(toBr(last));
    ultimacompra[1]->setText(days(last));
    ultimacompra[2]->setText(money(history.fieldByName("UNITARIO").asDecimal()));
    // Moves to the oldest row; the last purchase must have been read before this.
    history.last();
    const Date first = history.fieldByName("DATA").asDate();
    cadastro[0]->setText(toBr(first));
    cadastro[1]->setText(days(first));
    // A month counts as 30 days here: a first purchase 75 days ago gives 75 / 30 = 2.5 months.
    cadastro[2]->setText(shortDecimal(Decimal::fromInt(daysBetween(first, now)).divide(Decimal::fromInt(30), 2)) +
                         " Meses");
  }

  const registrations::ItemProduct& p = entry_.product;
  edestoque->setText(shortDecimal(p.estoque));
  edminimo->setText(shortDecimal(p.qtminima));
  // Filled by position, in the order StockOutlook declares its fields. The two zeros, reserved and
  // on order, stay when frmfuncoes is absent, and the suggestion then rests on stock and minimum
  // alone.
  StockOutlook outlook{p.qtminima, p.estoque, Decimal(), Decimal(), p.qtembala};
  if (session.frmfuncoes) {
    for (auto [query, target] : {std::pair{&session.frmfuncoes->tvenda, &outlook.reserved},
                                 std::pair{&session.frmfuncoes->tcompra, &outlook.onOrder}}) {
      // Closed first so that opening runs it again with this product's code, not the one of an
      // earlier call.
      query->close();
      query->paramByName("vpro").setAsInteger(product);
      query->open();
      *target = query->fieldByName("QUANTIDADE").asDecimal();
    }
  }
  edsugestao->setText(shortDecimal(purchaseSuggestion(outlook)));
}

}  // namespace lumenar::sales
