// Tab "Comis.": the commission typed for the current line given to every line
// of the quote whose product is in the same group (by the group's code: two
// groups may share a name). Tab "Resumo": the quote's cost, sale, purchase
// and return sums with their percentages, for users who see margins.
#include "core/data/conexao.h"
#include "core/layout/record_save.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/captioned.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr const char* kBadCommission = "A comissão deve ser um número de 0 a 100.";
constexpr const char* kZero = "0,00";
// These names index both kSummaryBoxes and resumo, so the enum and the caption table must keep the
// same order and the same nine entries.
enum Box { kCustoVda, kVenda, kCompra, kCustoDev, kDevolucao, kPctCompra, kPctSemDesc, kPctComDesc, kPctDevolucao };
constexpr const char* kSummaryBoxes[] = {"R$ Custo Vda",  "R$ Venda",     "R$ Compra",    "R$ Custo Dev.", "R$ Devolução",
                                         "% Compra",      "% Vda s/Desc", "% Vda c/Desc", "% Devolução"};
constexpr const char* kSales =
    "select sum(produtos.custo*itensorca.qtde) custo, sum(itensorca.total) venda from itensorca join produtos on "
    "itensorca.produto=produtos.codigo where itensorca.orcamento=:vped and itensorca.vd in ('V','O')";
constexpr const char* kReturns =
    "select sum(produtos.custo*itensorca.qtde) custo, sum(itensorca.total) venda from itensorca join produtos on "
    "itensorca.produto=produtos.codigo where itensorca.orcamento=:vped and itensorca.vd='D'";
// No letter condition here: the order's lines are summed whatever their VD, at the product's
// purchase value instead of its cost.
constexpr const char* kPurchase =
    "select sum(produtos.vlcompra*itensorca.qtde) from produtos inner join itensorca on "
    "produtos.codigo=itensorca.produto where itensorca.orcamento=:vped";

// (value / base − 1) × 100 at cents, half-even; "0,00" when base is not above 0.
std::string percentOver(const Decimal& value, const Decimal& base) {
  if (base <= Decimal()) return kZero;
  // The division keeps eight places so that the factor of 100 still leaves six before the rounding
  // to cents. A sale of 150 over a cost of 120 gives 1.25, then 0.25, then "25,00".
  return ((value.divide(base, 8) - Decimal::fromInt(1)) * Decimal::fromInt(100)).formatBr(2);
}

}  // namespace

// Creates the nine summary boxes and fills resumo with pointers to them, so it must run before
// clearSummary or btsomarClick, which use those pointers unchecked.
void TFormvenda::layoutCommissionSummary() {
  lcomisproduto.setBounds(8, 8, 580, 16);
  lcomisproduto.setFontBold(true);
  lcomisgrupo.setBounds(8, 30, 580, 16);
  captioned(lcomissaoitem, "% Comissão do item", edcomissaoitem, 8, 54, 90);
  btaplicagrupo.setCaption("Aplicar em todos do grupo");
  btaplicagrupo.setBounds(112, 66, 170, 25);
  for (int i = 0; i < 9; ++i) {
    auto& label = tsresumo.add<forms::Label>("lresumo" + std::to_string(i));
    resumo[i] = &tsresumo.add<forms::Edit>("edresumo" + std::to_string(i));
    // Five boxes to a row, 100 apart. Box 7 falls in column 2 of the second row, at left 208 and
    // top 52.
    captioned(label, kSummaryBoxes[i], *resumo[i], 8 + (i % 5) * 100, 8 + (i / 5) * 44, 94);
    resumo[i]->setReadOnly(true);
  }
  btsomar.setCaption("Somar");
  btsomar.setBounds(8, 100, 80, 25);
}

// With no current line the two captions and the box are blanked, so nothing of the previous line
// stays on the tab.
void TFormvenda::showCommissionTab() {
  const bool line = currentLine() != 0;
  lcomisproduto.setCaption(line ? qitensorca.fieldByName("NOME1").asString() : std::string());
  lcomisgrupo.setCaption(line ? "Grupo: " + qitensorca.fieldByName("NGPO").asString() + "  (% comissão do grupo " +
                                    qitensorca.fieldByName("COMGPO").asDecimal().formatBr(2) + ")"
                              : std::string());
  // btaplicagrupoClick parses this same text back, so the format written here must stay one that
  // Decimal::parse accepts.
  edcomissaoitem.setText(line ? qitensorca.fieldByName("COMISSAO").asDecimal().formatBr(2, false) : std::string());
}

void TFormvenda::btaplicagrupoClick() {
  const std::int64_t line = currentLine();
  if (line == 0) return;
  forms::Dialogs& dialogs = session.app.dialogs();
  const std::optional<Decimal> commission = Decimal::parse(edcomissaoitem.text());
  // Both ends are allowed: 0 takes the commission off the group's lines and 100 is the ceiling.
  // Text that does not parse is refused with the same message.
  if (!commission || *commission < Decimal() || *commission > Decimal::fromInt(100)) {
    dialogs.message(kBadCommission);
    return;
  }
  core::Tconexao& dm = session.conexao;
  // An edit still pending on a line is stored first; posted after the update, it could put the old
  // commission back.
  core::postPending(dm.itensorcamento);
  db::Transaction& tr = dm.IB_TVKTAB;
  try {
    // The savepoint is released only once the update has gone through. An error leaves this scope
    // before the release and the commit, and the user gets the failure text.
    db::Savepoint unit(tr);
    // The innermost select goes from the current line to its product's group, and the update then
    // stays within this order. A product whose group is null matches no line, not even its own,
    // because SQL never finds null equal to null.
    db::execute(tr,
                "update itensorca set itensorca.comissao=:vcom where itensorca.orcamento=:vorca and itensorca.produto in "
                "(select p.codigo from produtos p where p.grupo=(select q.grupo from produtos q join itensorca i on "
                "i.produto=q.codigo where i.codigo=:vcod))",
                {{"vcom", commission->rescaled(2)}, {"vorca", headerCode()}, {"vcod", line}});
    unit.release();
    // A retaining commit makes the change permanent but keeps the transaction's context, so the
    // window can go on working in it.
    tr.commitRetaining();
  } catch (const db::DbError& e) {
    dialogs.message(db::unitFailureText(e));
    return;
  }
  // The update went past the items query, so the list is read again to show the new commissions.
  reopenItems();
  dialogs.message("Comissão aplicada em todos os itens desse grupo");
}

void TFormvenda::clearSummary() {
  for (forms::Edit* box : resumo) box->clear();
  // The loop above empties all nine boxes; the four percentages then get the same "0,00" that
  // percentOver gives without a base.
  for (int i : {kPctCompra, kPctSemDesc, kPctComDesc, kPctDevolucao}) resumo[i]->setText(kZero);
}

void TFormvenda::btsomarClick() {
  const std::int64_t quote = headerCode();
  if (quote == 0) return;
  // Runs before the lines are summed and before the header's TOTAL and TOTALLIQ are read below, so
  // the figures come from the state it leaves.
  vtotvda();
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const db::NamedValues p{{"vped", quote}};
  // Both statements name their columns CUSTO and VENDA, so one reader serves sales and returns;
  // for the returns the second value is the returned amount.
  const auto sums = [&](const char* sql) {
    db::Query q(tr, "somavda");
    q.setSql(sql);
    q.setParam("vped", quote);
    q.open();
    return std::pair{q.fieldByName("CUSTO").asDecimal(), q.fieldByName("VENDA").asDecimal()};
  };
  const auto [custo, venda] = sums(kSales);
  const auto [custoDev, devolucao] = sums(kReturns);
  const Decimal compra = db::toDecimal(db::selectValue(tr, kPurchase, p), 4);
  db::DataSet& h = header();
  // The header's difference between net and gross is carried over to the sales sum. With sales of
  // 1000, TOTAL 1000 and TOTALLIQ 950, net is 950.
  const Decimal net = venda + h.fieldByName("TOTALLIQ").asDecimal() - h.fieldByName("TOTAL").asDecimal();
  resumo[kCustoVda]->setText(custo.formatBr(2));
  resumo[kVenda]->setText(venda.formatBr(2));
  resumo[kCompra]->setText(compra.formatBr(2));
  resumo[kCustoDev]->setText(custoDev.formatBr(2));
  resumo[kDevolucao]->setText(devolucao.formatBr(2));
  resumo[kPctCompra]->setText(percentOver(net, compra));
  // Without the discount the margin uses the plain sales sum, with it the net. At a cost of 800,
  // sales of 1000 give "25,00" here and a net of 950 gives "18,75" in the next box.
  resumo[kPctSemDesc]->setText(percentOver(venda, custo));
  resumo[kPctComDesc]->setText(percentOver(net, custo));
  resumo[kPctDevolucao]->setText(percentOver(devolucao, custoDev));
}

}  // namespace lumenar::sales
