// The demo rows the finance report panels show: the seller marked for the
// seller accumulation (the representative is not), PIS situations on a few
// products with invoiced lines carrying PIS and Cofins (each on a printed
// invoice of its own, so the accountant's file has its invoices), a quote with PIS,
// Cofins and substitution ICMS and a returned line, and an open purchase
// order paid in three instalments for the credit/debit statement's forecast;
// both listed by the pending-quotes hub (TIPO "P" and "C").
#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"
#include "platform/base/datetime.h"

namespace lumenar::core::demo {

void loadReportPanelSamples(db::Transaction& tr, const DemoKeys& keys) {
  db::execute(tr, "update vendedor set o053='S' where cod=:v", {{"v", keys.seller}});
  db::execute(tr, "update vendedor set o053='N' where cod=:v", {{"v", keys.representative}});
  const char* const situations[] = {"01 - Operação tributável com alíquota básica",
                                    "06 - Operação tributável a alíquota zero", "07 - Operação isenta da contribuição"};
  std::int64_t codes[3] = {};
  for (int i = 0; i < 3; ++i) codes[i] = insertNew(tr, "CANCELAMOTIVO", {{"TIPO", text("Stp")}, {"NOME", text(situations[i])}});
  db::Query products(tr, "demoprodutos");
  products.setSql("select first 4 codigo, valor1, custo from produtos where valor1>0 order by codigo");
  products.open();
  const Date day = today();
  std::int64_t invoice = 1;
  int i = 0;
  for (products.first(); !products.eof(); products.next(), ++i) {
    const std::int64_t product = products.fieldByName("CODIGO").asInt64();
    db::execute(tr, "update produtos set codstpis=:s where codigo=:p", {{"s", codes[i % 3]}, {"p", product}});
    const Decimal price = products.fieldByName("VALOR1").asDecimal();
    const Decimal quantity = Decimal::fromInt(2);
    Row line = itemLine(product, quantity, price, products.fieldByName("CUSTO").asDecimal());
    const Decimal total = (price * quantity).rescaled(2);
    const Decimal pis = (total * dec("0.0165")).rescaled(2), cofins = (total * dec("0.076")).rescaled(2);
    insertNew(tr, "NOTAS",
              {{"NOTA", invoice},
               {"EMPRESA", keys.mainCompany},
               {"SAIENTR", text("S")},
               {"SERIE", text("1")},
               {"EMISSAO", addDays(day, -3)},
               {"SAIDA", addDays(day, -3)},
               {"CLIENTE", keys.walkInClient},
               {"ESTADO", text("SP")},
               {"CONDPAGTO", keys.finance.cash},
               {"NFOP", keys.finance.cash},
               {"CFOP", text("5.102")},
               {"PAGTOFRETE", text("9")},
               {"TOTALPRO", total},
               {"VALORNOTA", total},
               {"PIS", pis},
               {"COFINS", cofins}});
    for (auto& column : Row{{"CODCLI", keys.walkInClient},
                            {"PEDIDO", std::int64_t{900 + i}},
                            {"DATAVENDA", addDays(day, -3)},
                            {"VENDEDOR", keys.seller},
                            {"VD", text("V")},
                            {"NOTA", invoice++},
                            {"EMPRESA", keys.mainCompany},
                            {"CODPAGTO", keys.finance.cash},
                            {"SELECIONA", text("01/01")},
                            {"PISCOD", text("01")},
                            {"COFINSCOD", text("01")},
                            {"PISP", dec("1.65")},
                            {"COFINSP", dec("7.6")},
                            {"PISB", total},
                            {"COFINSB", total},
                            {"PISV", pis},
                            {"COFINSV", cofins},
                            // What the invoice bills: the whole line.
                            {"QTDE2", quantity},
                            {"UNITARIO2", price},
                            {"TOTAL2", total},
                            {"TRIBUTO", text("000")},
                            {"ITEMCSOSN", text("102")},
                            {"ITEMCFOP", text("5102")}})
      line.push_back(std::move(column));
    insertNew(tr, "ITENSPEDIDO", std::move(line));
    // The sale took the goods from the shelf.
    db::execute(tr, "update produtos set estoque=estoque-:q where codigo=:p", {{"q", quantity}, {"p", product}});
  }

  const std::int64_t client = db::toInt64(db::selectValue(
      tr, "select first 1 codigo from clientes where codigo<>:w and codigo>0 order by codigo", {{"w", keys.walkInClient}}));
  const std::int64_t quote = insertNew(tr, "ORCAMENTO",
                                       {{"DTORCA", day},
                                        {"TIPO", text("P")},
                                        {"RCP", text("C")},
                                        {"TABELA", std::int64_t{1}},
                                        {"CODPAGTO", keys.finance.days30},
                                        {"VO", text("O")},
                                        {"CODCLI", client},
                                        {"VENDEDOR", keys.seller},
                                        {"EMPRESA", keys.mainCompany},
                                        {"TOTAL", dec("1250.00")},
                                        {"PIS", dec("19.80")},
                                        {"COFINS", dec("91.20")},
                                        {"BASEICMSST", dec("1500.00")},
                                        {"VALORICMSST", dec("45.00")}});
  // The quote's lines name a product, so the sales window lists them.
  products.first();
  const std::int64_t quoted = products.fieldByName("CODIGO").asInt64();
  for (const auto& [total, kind] : {std::pair{"1450.00", "V"}, std::pair{"200.00", "D"}})
    insertNew(tr, "ITENSORCA",
              {{"ORCAMENTO", quote},
               {"PRODUTO", quoted},
               {"UNITARIO", dec(total)},
               {"TOTAL", dec(total)},
               {"VD", text(kind)},
               {"REE", text("R")},
               {"EMPRESA", keys.mainCompany},
               {"QTDE", dec("1")}});

  const std::int64_t purchase = insertNew(tr, "ORCAMENTO",
            {{"DTORCA", day},
             {"TIPO", text("C")},
             {"VENDEDOR", keys.admin},
             {"CODPAGTO", keys.finance.purchase},
             {"BANCO", keys.finance.storeBank},
             {"CARTEIRA", keys.finance.storePortfolio},
             {"VO", text("C")},
             {"RCP", text("R")},
             {"CODCLI", keys.cementSupplier},
             {"EMPRESA", keys.mainCompany},
             {"LIBERADO", text(kAdminName)},
             {"TOTAL", dec("3600.00")},
             {"TOTALLIQ", dec("3600.00")},
             {"VL01", dec("1200.00")},
             {"VC01", addDays(day, 10)},
             {"VL02", dec("1200.00")},
             {"VC02", addDays(day, 40)},
             {"VL03", dec("1200.00")},
             {"VC03", addDays(day, 70)}});
  // The purchase's lines make its total: 100 + 50 at 24,00.
  products.first();
  for (const char* quantity : {"100", "50"}) {
    insertNew(tr, "ITENSORCA",
              {{"ORCAMENTO", purchase},
               {"PRODUTO", products.fieldByName("CODIGO").asInt64()},
               {"QTDE", dec(quantity)},
               {"UNITARIO", dec("24.00")},
               {"TOTAL", (dec(quantity) * dec("24.00")).rescaled(2)},
               {"VD", text("C")},
               {"RCP", text("R")},
               {"EMPRESA", keys.mainCompany}});
    if (!products.eof()) products.next();
    if (products.eof()) products.first();
  }
}

}  // namespace lumenar::core::demo
