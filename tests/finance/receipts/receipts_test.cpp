// The receipt layouts printed to plain text with a fixed clock and compared
// with reviewed references; the running total of the account closing; the
// consumption card's bar code read back by zbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/staff/print_requests.h"
#include "finance/receipts/receipt_layouts.h"
#include "platform/report/export.h"
#include "tests/platform/report/zbar_reader.h"
#include "tests/support/reference_file.h"

namespace lumenar::finance {
namespace {

namespace fs = std::filesystem;

// A report run with these options sees 3 June 2024, 14:05:09 as the present moment, so anything a
// layout prints from the clock is the same on each run and can be compared with a stored text.
report::RunOptions fixedClock() {
  report::RunOptions o;
  o.now = Timestamp{makeDate(2024, 6, 3), Time{14, 5, 9}};
  return o;
}

// The short name gives both file names: "recfecha" is compared with recfecha.txt in
// RECEIPTS_TEST_DATA, and "receipts-recfecha.actual.txt" is passed along for the text just
// printed.
void matchesReference(const std::string& actual, const std::string& name) {
  lumenar::test::expectMatchesReference(actual, fs::path(RECEIPTS_TEST_DATA) / (name + ".txt"),
                                        "receipts-" + name + ".actual.txt");
}

CompanyBlock company() {
  CompanyBlock c;
  c.nome = "Casa Bela Vista Ltda";
  c.logra = "Rua";
  c.endereco = "das Flores";
  c.numero = "120";
  c.bairro = "Centro";
  c.cep = "13010-000";
  c.cidade = "Campinas";
  c.estado = "SP";
  c.fone = "(19) 3200-0000";
  c.email = "loja@belavista.example";
  return c;
}

// Each pair is an item's total and its VD code. The quantity is fixed at 1.000, so the same amount
// serves as unit price and as total. The amounts must be texts that Decimal::parse accepts, since
// its result is dereferenced at once.
report::MemoryTable accountItems(std::initializer_list<std::pair<const char*, const char*>> items) {
  report::MemoryTable t({"QTDE", "NOME", "UNITARIO", "TOTAL", "NVENDE", "VD", "DATAVENDA"});
  // Integer division spreads the dates: three items fall on 1, 2 and 2 June (1/2+1, 2/2+1, 3/2+1),
  // so two of them share a day.
  int day = 1;
  for (const auto& [total, vd] : items)
    t.append({*Decimal::parse("1.000"), std::string("Cimento CP II 50kg"), *Decimal::parse(total),
              *Decimal::parse(total), std::string("Carlos"), std::string(vd), makeDate(2024, 6, day++ / 2 + 1)});
  return t;
}

// Items coded V add to the total and items coded D take from it: 30,00 + 20,00 - 10,00 = 40,00.
// The second pass must give 40,00 again and not carry over the first print.
TEST(ReceiptLayouts, AccountClosingTotalsSalesLessReturnsOnEveryPrint) {
  Decimal total;
  AccountClosing closing{company(), "Construtora Horizonte", "", "*** Liberado ***", ""};
  report::MemoryTable items = accountItems({{"30.00", "V"}, {"20.00", "V"}, {"10.00", "D"}});
  for (int print = 0; print < 2; ++print) {
    total = Decimal();  // the caller zeroes it before each print
    report::Report r = recfechaReport(closing, total);
    r.setData("qitens", items);
    const report::PageModel m = r.run(fixedClock());
    EXPECT_EQ(m.texts("RLBand9", "ltotal"), std::vector<std::string>{"40,00"}) << print;
    if (print == 0) matchesReference(report::toPlainText(m), "recfecha");
  }
  // With no V item the total goes below zero, and T subtracts as D does: -30,00 - 1234,50 =
  // -1.264,50, which also shows the thousands point beside the minus sign.
  report::MemoryTable returns = accountItems({{"30.00", "D"}, {"1234.50", "T"}});
  total = Decimal();
  report::Report r = recfechaReport(closing, total);
  r.setData("qitens", returns);
  EXPECT_EQ(r.run(fixedClock()).texts("RLBand9", "ltotal"), std::vector<std::string>{"-1.264,50"});
}

TEST(ReceiptLayouts, TitlesReceiptAndPaymentReceiptPrintAsReviewed) {
  TitlesReceipt t;
  t.company = company();
  t.lnome = "Construtora Horizonte Ltda";
  t.lende = "Av. José de Souza Campos 900 Campinas SP Cambuí 13025-320";
  t.lcpf = "18.274.635/0001-42";
  t.lrg = "357.912.465.002";
  t.lobsrec = "Pago no caixa";
  t.usuario = "Administrador";
  t.total = *Decimal::parse("12.5");
  // The second line is built with std::nullopt in place of its last date, so the reference also
  // covers a title without one.
  t.titulo = {receiptTitleLine(1203, 0, makeDate(2024, 5, 2), makeDate(2024, 6, 2)),
              receiptTitleLine(1203, 45, makeDate(2024, 5, 2), std::nullopt)};
  report::Report r = recibocxReport(t);
  // The words are read from the element before the report runs: they are set while the layout is
  // built, from t.total.
  EXPECT_EQ(r.element("ext").text, "(Doze reais e Cincoenta centavos)") << "12,5 is read with two decimals";
  matchesReference(report::toPlainText(r.run(fixedClock())), "recibocx");

  core::ReceiptRequest request;
  request.lref1 = "Lançamento direto a colaboradores";
  request.lref2 = "03/06/2024 14:05";
  request.lref3 = "Creditar";
  request.lref4 = "Comissão de maio";
  // The value is negative while the words in lvalor1 come ready-made and without a sign, so the
  // reference fixes how both appear together.
  request.value = *Decimal::parse("-250.00");
  request.lvalor1 = "(duzentos e cinquenta reais)";
  request.name = "Carlos Vendedor";
  matchesReference(report::toPlainText(recibo2Report(request, company()).run(fixedClock())), "recibo2");
}

// A receipt of thirteen titles (a "Baixa Geral" of a client's pending
// titles): the list of titles is taller than its block, and takes the
// observations, the user's line and the signature down with it, inside the
// frame, which grows with them.
TEST(ReceiptLayouts, ATitlesListTallerThanItsBlockTakesTheLaterBlocksDown) {
  TitlesReceipt t;
  t.company = company();
  t.lnome = "Construtora Horizonte Ltda";
  t.lobsrec = "Pago no caixa";
  t.usuario = "Administrador";
  t.total = *Decimal::parse("1300");
  // n is also the day of June in the last date, so the loop can't go past 30 without leaving the
  // month.
  for (int n = 1; n <= 13; ++n)
    t.titulo.push_back(receiptTitleLine(1200 + n, n, makeDate(2024, 5, 2), makeDate(2024, 6, n)));
  const report::PageModel m = recibocxReport(t).run(fixedClock());
  ASSERT_EQ(m.pageCount(), 1);
  // The maxima start at 0 and the minimum at 1e9, so the first matching item replaces them. If no
  // "moldura" box were printed, frameBottom would stay 0 and the frame check would fail.
  double titlesBottom = 0, laterTop = 1e9, textsBottom = 0, frameBottom = 0;
  int titleLines = 0;
  for (const report::PageItem& item : m.pages[0].items) {
    if (const auto* b = std::get_if<report::BoxItem>(&item.shape); b && item.element == "moldura")
      frameBottom = b->rect.bottom();
    const auto* text = std::get_if<report::TextItem>(&item.shape);
    if (!text || text->text.empty()) continue;
    textsBottom = std::max(textsBottom, text->rect.bottom());
    if (item.element == "titulo") {
      ++titleLines;
      titlesBottom = std::max(titlesBottom, text->rect.bottom());
    }
    for (const char* later : {"cobs", "lobsrec", "cusuario", "Nusuario", "cassinatura"})
      if (item.element == later) laterTop = std::min(laterTop, text->rect.y);
  }
  EXPECT_EQ(titleLines, 13);
  // Positions grow downwards, so the lowest title edge must not pass the highest top among the
  // later blocks. The 0.01 absorbs floating-point rounding.
  EXPECT_LE(titlesBottom, laterTop + 0.01) << "no title lies on \"Observações\" or the user";
  EXPECT_GE(frameBottom, textsBottom - 0.01) << "the frame holds every line";
  EXPECT_EQ(m.texts("corpo", "Nusuario"), std::vector<std::string>{"Administrador"});
}

TEST(ReceiptLayouts, ConsumptionCardCarriesTheClientCodeAsABarCode) {
  report::MemoryTable client({"CODIGO", "NOME"});
  client.append({std::int64_t{4711}, std::string("João da Silva")});
  report::Report r = consumoReport("Casa Bela Vista Ltda", "Apresente este cartão no caixa.", "");
  r.setData("dcliente", client);
  const report::PageModel m = r.run(fixedClock());
  matchesReference(report::toPlainText(m), "consumo");
  const report::Rect& code = r.element("barras").rect;
  // The bar code's rectangle is relative to its band, so the band's printed position is added to
  // find it on the page. The name check comes first because the sum is right only for the "cartao"
  // band.
  const report::BandPrint& card = m.bands.at(0);
  ASSERT_EQ(card.name, "cartao");
  const std::vector<report::test::Symbol> read = report::test::readSymbols(
      report::test::drawBoxes(m, 0, {card.rect.x + code.x, card.rect.y + code.y, code.w, code.h}, 300));
  // The whole list is compared: exactly one symbol must be read, of the right kind and with the
  // client's code 4711 as its text.
  EXPECT_EQ(read, (std::vector<report::test::Symbol>{{"CODE-128", "4711"}}));
}

}  // namespace
}  // namespace lumenar::finance
