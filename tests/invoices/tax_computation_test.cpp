// "Calcular" as a computation: shares, remaps, regimes, ST, PIS and COFINS,
// the invoice's totals and the runs it refuses.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/decimals.h"
#include "invoices/tax_computation.h"

namespace lumenar::invoices {
namespace {

using lumenar::test::dec;

// A normal-regime company in SP selling to a client in SP, ICMS 18 % on
// the nature, lines of 100,00 with CST 000.
TaxInput shop() {
  TaxInput in;
  in.company.estado = "SP";
  in.company.regimetrib = "3";
  in.company.destacaicms = "S";
  in.company.empipi = "S";
  in.company.pis = dec("1.65");
  in.company.cofins = dec("7.6");
  in.nature.cfop = "5.102";
  in.nature.cfopFora = "6.102";
  in.nature.cfopT = "5.405";
  in.nature.cfopForaT = "6.404";
  // A line whose CST is in this list takes cfopT or cfopForaT in place of cfop or cfopFora. A 010
  // line sold inside SP therefore starts from 5405, which the remap test relies on.
  in.nature.nassTributo = "10 60 70";
  // estados and icms are matched by index: a client in SP falls in the first group at 18 %, one in
  // RJ or MG in the second at 12 %. Change the two lists together.
  in.nature.estados = {"SP", "RJ MG", "", ""};
  in.nature.icms = {dec("18"), dec("12"), {}, {}};
  in.nature.oppag02 = "S";
  in.nature.oppag06 = "S";
  in.client.codigo = 10;
  in.client.estado = "SP";
  in.client.calciva = "S";
  in.client.posiva = 1;
  in.client.tipocalciva = "1";
  in.est = CodeRow{"SP", "SP 04,00 12,00 100 18,00 02,00"};
  // The key is state and subgroup; the numbers are the margin, the internal rate and the rate of
  // the credit. A 010 line worth 110 gives an ST base of 110 x 1,40 = 154 and an ST of 154 x 18 %
  // - 110 x 12 % = 27,72 - 13,20 = 14,52.
  in.ast = {{"Padrão", "SP-012 40,00-18,00-12,00 RJ-XXX 50,00-20,00-12,00"}};
  return in;
}

// The fixed values have to agree with shop(): codcli 10 is its client, and subgrupo 12 matches the
// SP-012 key of the MVA row. The product is 900 + code, so a refusal about the second line names
// item 902.
TaxLine line(std::int64_t code, const char* total, const char* tributo = "000") {
  TaxLine l;
  l.codigo = code;
  l.codcli = 10;
  l.produto = 900 + code;
  l.qtde = dec("1");
  l.total = dec(total);
  l.tributo = tributo;
  l.icmsnf = dec("18");
  l.icmsnff = dec("4");
  l.subgrupo = 12;
  return l;
}

TEST(TaxComputation, DiscountFreightAndSurchargeShares) {
  TaxInput in = shop();
  in.lines = {line(1, "100"), line(2, "100")};
  // A negative totdes is a discount and a positive one a surcharge. The discount is not prorated:
  // the first line absorbs up to its whole 100 and the second takes the remaining 50.
  in.totdes = dec("-150");
  TaxRun r = computeTaxes(in);
  ASSERT_EQ(r.refusal, "");
  EXPECT_EQ(r.lines[0].discount, dec("100"));
  EXPECT_EQ(r.lines[1].discount, dec("50"));
  EXPECT_EQ(r.lines[1].icmsBase, dec("50"));
  EXPECT_EQ(r.totals.desconto, dec("150"));

  // The two lines can absorb only 200 of the 250, and the refusal quotes the 50 left over, not the
  // discount typed.
  in.totdes = dec("-250");
  EXPECT_EQ(computeTaxes(in).refusal, "O desconto de R$ 50,00 é maior que o valor dos itens da nota.");

  // Freight and surcharge land whole on the first line, 100 + 10 + 5 = 115, and the second stays
  // at 100. With oDesp off the surcharge leaves the ICMS base but the freight stays, hence 110.
  in.totdes = dec("5");
  in.totfrete = dec("10");
  in.oDesp = true;
  r = computeTaxes(in);
  EXPECT_EQ(r.lines[0].icmsBase, dec("115"));
  EXPECT_EQ(r.lines[1].icmsBase, dec("100"));
  EXPECT_EQ(r.lines[0].surcharge, dec("5"));
  EXPECT_EQ(r.lines[1].surcharge, dec("0"));
  in.oDesp = false;
  EXPECT_EQ(computeTaxes(in).lines[0].icmsBase, dec("110"));
}

TEST(TaxComputation, PisAndCofinsByCode) {
  TaxInput in = shop();
  // A rate of 1 % on 12,50 gives exactly 0,125, a tie that tells rounding to even (0,12) from
  // rounding half up (0,13).
  in.company.pis = dec("1");
  in.lines = {line(1, "12.50")};
  in.lines[0].pisName = "02 - Aliquota diferenciada";
  in.lines[0].cofinsName = "07 - Isenta";
  TaxRun r = computeTaxes(in);
  EXPECT_EQ(r.lines[0].pisValue, dec("0.12")) << "0,125 to even";
  EXPECT_EQ(r.lines[0].cofinsCode, "07");
  EXPECT_EQ(r.lines[0].cofinsValue, dec("0"));
  // CST 010 gives the line an ST value, so this checks that both the ST and the line's own ICMS
  // are taken out of the PIS base. The expectation is written as a relation and holds if the
  // shop's rates change.
  in.lines[0] = line(1, "100", "010");
  in.lines[0].pisName = "01";
  r = computeTaxes(in);
  EXPECT_EQ(r.lines[0].pisBase, r.lines[0].icmsBase - r.lines[0].stValue - r.lines[0].icmsValue);
  // Code 50 is kept on the line for the invoice, yet it yields no value.
  in.lines[0].pisName = "50";
  EXPECT_EQ(computeTaxes(in).lines[0].pisValue, dec("0"));
  EXPECT_EQ(computeTaxes(in).lines[0].pisCode, "50");
  // By quantity: the company's rate turned into reais per unit (four
  // places), the value that amount times the quantity.
  in.lines[0] = line(1, "1234.50");
  in.lines[0].qtde = dec("1000");
  in.lines[0].pisName = "03";
  in.company.pis = dec("1.65");
  r = computeTaxes(in);
  // The unit price is 1,2345, and 1,65 % of it is 0,02036925, rounded to 0,0204. Rounding before
  // multiplying by 1000 units is what makes the value 20,40, and the base becomes the quantity
  // instead of the money.
  EXPECT_EQ(r.lines[0].pisRate, dec("0.0204"));
  EXPECT_EQ(r.lines[0].pisBase, dec("1000"));
  EXPECT_EQ(r.lines[0].pisValue, dec("20.40")) << "not 1234,50 x 1,65 % = 20,37";
}

TEST(TaxComputation, RemapsAndCfop) {
  TaxInput in = shop();
  in.client.alterast = "S";
  // The first three positions pair the last two digits of the CST, while the fourth pairs the
  // origin digit. So 000 becomes 010 and then 210.
  in.client.tribde = {"00", "", "", "0"};
  in.client.tribpa = {"10", "", "", "2"};
  // The override is matched against the CFOP without its dot, and after the CST remap: 010 selects
  // 5.405, which is compared as 5405 and replaced by 5403.
  in.client.cfopde = {"5405", "", "", ""};
  in.client.cfoppa = {"5403", "", ""};
  in.lines = {line(1, "100")};
  TaxRun r = computeTaxes(in);
  EXPECT_EQ(r.lines[0].tributo, "210") << "pair 00 -> 10, then origin 0 -> 2";
  EXPECT_EQ(r.lines[0].cfop, "5403") << "10 takes the substitution CFOP, then the client's override";
  // A pair limited to a control code applies only to that control.
  in.client.tribde = {"", "00", "", ""};
  in.client.tribpa = {"", "20", "", ""};
  // The fourth position of cfopde holds a control code here, not a CFOP. The second pair stays
  // idle until the line carries control 7.
  in.client.cfopde = {"", "", "", "7"};
  EXPECT_EQ(computeTaxes(in).lines[0].tributo, "000");
  in.lines[0].controle = "7";
  EXPECT_EQ(computeTaxes(in).lines[0].tributo, "020");
  // The product's own CFOP wins inside the state.
  in.client.alterast = "";
  in.lines[0].cfop = "5.101";
  EXPECT_EQ(computeTaxes(in).lines[0].cfop, "5101");
}

TEST(TaxComputation, ForeignOriginRateAndOtherState) {
  TaxInput in = shop();
  in.client.estado = "RJ";
  in.est = CodeRow{"RJ", "RJ 04,00 12,00 100 20,00 02,00"};
  in.lines = {line(1, "100", "300"), line(2, "100", "600")};
  // The line's own rate is 18, so a result of 12 shows that the rate came from the other state's
  // side and not from the product.
  in.lines[1].icmsnf = dec("18");
  TaxRun r = computeTaxes(in);
  EXPECT_EQ(r.lines[0].icmsRate, dec("4")) << "origin 3 to another state";
  EXPECT_EQ(r.lines[1].icmsRate, dec("12")) << "origin 6 keeps the state's rate";
  EXPECT_EQ(r.lines[0].cfop, "6102");
}

TEST(TaxComputation, SimplifiedRegimeKeepsNineHundredTotals) {
  TaxInput in = shop();
  in.company.regimetrib = "1";
  // This is the credit rate passed on to the client. Only the 101 line counts: 200 x 1,25 % =
  // 2,50, where including the 900 line would give 3,75.
  in.company.icmsaproveita = dec("1.25");
  in.company.icmssimples = "S";
  in.company.obsfixa1 = "Permite o aproveitamento do crédito";
  in.client.icmsaproveitacli = "S";
  in.client.calciva = "N";
  in.lines = {line(1, "100", "000"), line(2, "200", "000")};
  in.lines[0].csosnName = "900 - Outros";
  in.lines[1].csosnName = "101 - Com permissão de crédito";
  TaxRun r = computeTaxes(in);
  ASSERT_EQ(r.refusal, "");
  // Both lines are worth something, but only the 100 of the 900 line reaches the total base; the
  // 200 of the 101 line stays out.
  EXPECT_EQ(r.totals.base, dec("100"));
  EXPECT_EQ(r.totals.icms, r.lines[0].icmsValue);
  EXPECT_NE(r.totals.obs.find("Valor do Crédito de ICMS R$ 2,50 indice 1,25%"), std::string::npos) << r.totals.obs;
}

TEST(TaxComputation, InvoiceValueAddsWhatTheLinesCarry) {
  TaxInput in = shop();
  in.company.vlapimposto = dec("10");
  in.client.calciva = "N";
  in.client.enderecoent = "Rua da Entrega";
  in.client.endereco = "Rua Um";
  in.client.lograent = "R";
  in.client.cidadeent = "Campinas";
  in.lines = {line(1, "100", "010"), line(2, "60")};
  in.lines[0].calcipi = "S";
  in.lines[0].ipi = dec("10");
  in.lines[1].qtde = dec("3");  // cut from 5 on the invoice
  in.totfrete = dec("10");
  in.totdes = dec("5");
  in.seguro = dec("2");
  TaxRun r = computeTaxes(in);
  ASSERT_EQ(r.refusal, "");
  // IPI is 10 % of 110, the goods plus the freight that falls on the first line. The surcharge of
  // 5 is not part of it.
  EXPECT_EQ(r.lines[0].ipiValue, dec("11"));
  EXPECT_EQ(r.lines[0].stBase, dec("154"));
  EXPECT_EQ(r.lines[0].stValue, dec("14.52"));
  EXPECT_EQ(r.totals.st, dec("14.52")) << "the lines' ST whatever CALCIVA says";
  EXPECT_EQ(r.totals.totalpro, dec("160"));
  // Goods, freight, surcharge, IPI, ST and insurance add up to 202,52. ICMS is not a term of the
  // sum, because it is already inside the price.
  EXPECT_EQ(r.totals.valornota, dec("160") + dec("10") + dec("5") + dec("11") + dec("14.52") + dec("2"));
  EXPECT_EQ(r.totals.qtde, dec("4"));
  // The approximate tax is 10 % per line: 11 on the first, with its freight, and 6 on the second.
  // This 11 equals the IPI only by coincidence of the rates.
  EXPECT_EQ(r.totals.notaimp, dec("11") + dec("6"));
  EXPECT_NE(r.totals.obs.find("Entrega.: R Rua da Entrega"), std::string::npos);
}

// IPI enters the ICMS base unless the buyer is a registered contributor buying for resale. A CPF,
// an empty document, or a registration of ISENTO or NC counts as a final consumer, and so does a
// contributor with somaiva S. In the last row the reduction comes after the IPI joins: (100 + 10)
// x 0,9 = 99.
TEST(TaxComputation, TheIpiJoinsTheIcmsBaseOfAFinalConsumerOnly) {
  struct Case {
    const char* what;
    const char* document;
    const char* rg;
    const char* somaiva;
    const char* tributo;
    const char* base;
    const char* icms;
  } const cases[] = {
      {"consumer", "12345678909", "", "", "000", "110", "19.8"},
      {"no document", "", "", "", "000", "110", "19.8"},
      {"contributor for resale", "11222333000181", "123456789110", "N", "000", "100", "18"},
      {"contributor for its own use", "11222333000181", "123456789110", "S", "000", "110", "19.8"},
      {"company exempt from registration", "11222333000181", "ISENTO", "N", "000", "110", "19.8"},
      {"company without registration", "11222333000181", "NC", "N", "000", "110", "19.8"},
      {"consumer, base reduced by 10 %", "12345678909", "", "", "020", "99", "17.82"},
  };
  for (const Case& c : cases) {
    TaxInput in = shop();
    in.document = c.document;
    in.client.rg = c.rg;
    in.client.somaiva = c.somaiva;
    in.lines = {line(1, "100", c.tributo)};
    in.lines[0].calcipi = "S";
    in.lines[0].ipi = dec("10");
    // Set in every case on purpose: only the 020 row may react to it, so the 000 rows also show
    // that the reduction is ignored there.
    in.lines[0].valorbasern = dec("10");
    const TaxRun r = computeTaxes(in);
    ASSERT_EQ(r.refusal, "") << c.what;
    EXPECT_EQ(r.lines[0].ipiValue, dec("10")) << c.what;
    EXPECT_EQ(r.lines[0].icmsBase, dec(c.base)) << c.what;
    EXPECT_EQ(r.lines[0].icmsValue, dec(c.icms)) << c.what;
    // The invoice's value is 100 + 10 in all the cases, since moving the IPI in or out of the ICMS
    // base changes the tax and not what the client pays.
    EXPECT_EQ(r.totals.valornota, dec("110")) << c.what;
  }
}

TEST(TaxComputation, AReducedBaseCutsTheBaseAndTheIcmsOfItsLineOnly) {
  struct Case {
    const char* tributo;
    const char* reduction;  // the product's VALORBASERN, in per cent
    const char* base;
    const char* icms;
    std::size_t notices;  // a reduced CST without its reduction is said
  } const cases[] = {
      {"020", "10", "90", "16.2", 0},  {"070", "25", "75", "13.5", 0}, {"020", "0", "100", "18", 1},
      {"070", "0", "100", "18", 1},    {"000", "25", "100", "18", 0},  {"090", "25", "100", "18", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tributo) + " " + c.reduction);
    TaxInput in = shop();
    in.lines = {line(1, "100", c.tributo), line(2, "50")};
    in.lines[0].valorbasern = dec(c.reduction);
    // The neighbour has a reduction of its own but CST 000, so its 50 and the 9 of ICMS must
    // survive whatever the first line does.
    in.lines[1].valorbasern = dec("25");
    const TaxRun r = computeTaxes(in);
    ASSERT_EQ(r.refusal, "");
    EXPECT_EQ(r.lines[0].icmsBase, dec(c.base));
    EXPECT_EQ(r.lines[0].icmsValue, dec(c.icms));
    EXPECT_EQ(r.lines[1].icmsBase, dec("50")) << "CST 000 beside it keeps its whole base";
    EXPECT_EQ(r.totals.base, dec(c.base) + dec("50"));
    EXPECT_EQ(r.totals.icms, dec(c.icms) + dec("9"));
    EXPECT_EQ(r.notices.size(), c.notices);
  }
}

TEST(TaxComputation, ComplementaryInvoiceWithDefinedValues) {
  TaxInput in = shop();
  in.type = OperationType::Complementar;
  // With both flags on, the typed amounts replace the computed ones. They go whole to the first
  // line and the second gets zero, so the totals don't double them.
  in.definedIcms = in.definedIcmsSt = true;
  in.typedBase = dec("500");
  in.typedIcms = dec("90");
  in.typedBaseSt = dec("600");
  in.typedSt = dec("20");
  in.lines = {line(1, "100"), line(2, "100")};
  TaxRun r = computeTaxes(in);
  EXPECT_EQ(r.lines[0].icmsValue, dec("90"));
  EXPECT_EQ(r.lines[1].icmsValue, dec("0"));
  EXPECT_EQ(r.lines[0].stValue, dec("20"));
  EXPECT_EQ(r.totals.icms, dec("90"));
  // The goods count as zero although the lines are worth 200, leaving the typed ST of 20 as the
  // whole invoice value.
  EXPECT_EQ(r.totals.totalpro, dec("0"));
  EXPECT_EQ(r.totals.valornota, dec("20"));
}

TEST(TaxComputation, RefusedRuns) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each one spoils a
    // single aspect of a fresh shop() with two lines of 100, so the cases can't affect each other.
    // The MVA cases also set CST 010 to bring the substitution table into play, and the blank
    // DIFAL keeps its spaces so the last number stays in its column.
    void (*change)(TaxInput&);
    std::string refusal;
  };
  const Case cases[] = {
      {"two clients", [](TaxInput& in) { in.lines[1].codcli = 20; }, "Foi Selecionado pedidos de clientes diferentes"},
      {"blank DIFAL", [](TaxInput& in) { in.est = CodeRow{"SP", "SP 04,00 12,00 100       02,00"}; },
       "Não definiu DIFAL por estado. Verifique no cadastro da UF"},
      {"no price", [](TaxInput& in) { in.lines[1].total = Decimal(); },
       "Item 902 sem quantidade ou preço na nota: corrija o item e calcule de novo."},
      {"leftover discount", [](TaxInput& in) { in.totdes = dec("-201"); },
       "O desconto de R$ 1,00 é maior que o valor dos itens da nota."},
      {"a table beyond the rows", [](TaxInput& in) { in.client.posiva = 4; in.lines[0].tributo = "010"; },
       "Tabela de MVA 4 do cliente não existe. Verifique em Tab-Cad-Cli-ADM-Tipo Calculo."},
      {"a malformed MVA", [](TaxInput& in) { in.ast[0].obs = "SP-012 4O,00-18,00-12,00"; in.lines[0].tributo = "010"; },
       "Tabela de MVA Padrão: valor 4O,00 da chave SP-012 não é um número."},
  };
  for (const Case& c : cases) {
    TaxInput in = shop();
    in.lines = {line(1, "100"), line(2, "100")};
    c.change(in);
    EXPECT_EQ(computeTaxes(in).refusal, c.refusal) << c.what;
  }
}

}  // namespace
}  // namespace lumenar::invoices
