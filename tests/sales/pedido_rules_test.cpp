// The rules the order layouts share, as tables of cases.
#include <gtest/gtest.h>

#include "sales/pedido/band_rules.h"
#include "sales/pedido/due_texts.h"

namespace lumenar::sales::pedido {
namespace {

TEST(PedidoRules, DocumentCaptionByOperationLetterAndCopy) {
  struct Case {
    const char* vo;
    std::int64_t pedido;
    std::optional<CopyLine> copy;
    const char* caption;
  } cases[] = {
      {"O", 0, {}, "Orcamento n. 700"},
      {"S", 0, {}, "Orcamento n. 700"},
      {"T", 81, {}, "Troca n. 81"},
      {"B", 81, {}, "Bonificação n. 81"},
      {"V", 81, {}, "Pedido n.81"},
      {"D", 81, {}, "Devolução n.81"},
      {"V", 0, {}, "Pedido n."},
      {"V", 81, CopyLine{55, 0}, "Cópia Pedido n. 55"},
      {"V", 81, CopyLine{55, 1234}, "Cópia Pedido n. 55 NF 1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(documentCaption(c.vo, 700, c.pedido, c.copy), c.caption) << c.vo;
}

TEST(PedidoRules, ValidityLineBySettingLayoutAndLetter) {
  const Date march1 = makeDate(2025, 3, 1);
  struct Case {
    ValidityStyle style;
    const char* o011;
    const char* vo;
    bool visible;
    const char* caption;
    bool undefined;
  } cases[] = {
      {ValidityStyle::Order, "4", "O", true, "Validade do Orç.: 10/04/2025", false},
      {ValidityStyle::Order, "1", "O", true, "Validade do Orç.: 16/03/2025", false},
      {ValidityStyle::Order, "7", "O", true, "Validade do Orç.: 08/03/2025", false},
      {ValidityStyle::Order, "4", "S", false, "Validade do Orç.: 10/04/2025", false},
      {ValidityStyle::Order, "0", "O", false, "", false},
      {ValidityStyle::Order, "x", "O", true, "Validade do Orç.: 11/03/2025", true},
      {ValidityStyle::Proposal, "0", "V", true, "Validade da Proposta.: Não definida ", false},
      {ValidityStyle::Proposal, "3", "V", true, "Validade da Proposta.: 31/03/2025", false},
      {ValidityStyle::Proposal, "", "O", true, "Validade da Proposta.: 11/03/2025", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o011) + " " + c.vo);
    const Validity v = validity(c.style, c.o011, c.vo, march1);
    EXPECT_EQ(v.visible, c.visible);
    EXPECT_EQ(v.caption, c.caption);
    EXPECT_EQ(v.undefinedSetting, c.undefined);
  }
}

TEST(PedidoRules, ChargesCaptionOfTheFullOrders) {
  ChargesInput in;
  in.desc[0] = Decimal::fromInt(10);
  in.desc[1] = Decimal::fromInt(5);
  in.desconto = Decimal::fromInt(-15);
  in.tipopr = "P";
  EXPECT_EQ(chargesCaption(in) + (surcharge(in) ? "Acres R$" : "Desc %"), "Desc 10+5%Desc %");
  in.oppag02 = "S";
  in.icms = *Decimal::parse("12.5");
  in.withInterest = true;
  in.destacajuros = "S";
  in.juros = *Decimal::parse("2.5");
  in.desc[0] = Decimal();
  EXPECT_EQ(chargesCaption(in), "IPI R$ 12,50  JUR. 2,5% +5");
  in.desconto = Decimal::fromInt(3);
  EXPECT_TRUE(surcharge(in));
  EXPECT_EQ(compactChargesCaption(Decimal::fromInt(3), "P"), "% Acres");
  EXPECT_EQ(compactChargesCaption(Decimal::fromInt(3), "V"), "$ Acres");
  EXPECT_EQ(compactChargesCaption(Decimal::fromInt(-3), "V"), "$ Desc.");
  EXPECT_EQ(compactChargesCaption(Decimal(), "P"), "% Desc.");
}

TEST(PedidoRules, DeliveryTitlesAndOperationLetters) {
  const Date d = makeDate(2025, 3, 20);
  EXPECT_EQ(deliveryTitle("T", d, false).caption, "Entregas 20/03/2025");
  EXPECT_EQ(deliveryTitle("R", d, false).caption, "Retirados");
  EXPECT_EQ(deliveryTitle("R", d, true).caption, "Retirados 20/03/2025");
  EXPECT_EQ(deliveryTitle("R", d, true).fontSize, 12);
  EXPECT_EQ(deliveryTitle("F", d, false).caption, "Aguardar Aviso 20/03/2025");
  EXPECT_EQ(deliveryTitle("T", std::nullopt, false).caption, "Entregas ");
  EXPECT_EQ(deliveryTitle("X", d, true).caption, "");
  EXPECT_TRUE(operationLabel("T").hidesPrices);
  EXPECT_TRUE(operationLabel("B").hidesPrices);
  EXPECT_FALSE(operationLabel("D").hidesPrices);
  EXPECT_FALSE(operationLabel("V").visible);
  EXPECT_TRUE(catchAllProduct("  diversos"));
  EXPECT_FALSE(catchAllProduct("Cimento diverso"));
}

TEST(PedidoRules, DueTextsOfOneAndOfSeveralInstalments) {
  PrintRow h;
  h.emplace("VC01", db::Value{makeDate(2025, 4, 1)});
  h.emplace("VL01", db::Value{*Decimal::parse("1234.5")});
  DueTexts one = dueTexts(h, "À vista");
  EXPECT_EQ(one.lvccup, (std::vector<std::string>{"Previsão de Vencimentos", "01/04/2025 1.234,50"}));
  EXPECT_EQ(one.lvccup5c, (std::vector<std::string>{"À vista"}));
  EXPECT_EQ(one.vcto, "01/04/2025 1.234,50 -  À vista");
  h.emplace("VC02", db::Value{makeDate(2025, 5, 1)});
  h.emplace("VL02", db::Value{Decimal()});
  h.emplace("VC04", db::Value{makeDate(2025, 7, 1)});
  h.emplace("VL04", db::Value{Decimal::fromInt(10)});
  DueTexts more = dueTexts(h, "30/60");
  EXPECT_EQ(more.lvccuptxt, (std::vector<std::string>{"01/04/2025 1.234,50"}));
  EXPECT_EQ(more.vcto, "01/04/2025 1.234,50 - 01/07/2025 10,00 -  30/60");
}

}  // namespace
}  // namespace lumenar::sales::pedido
