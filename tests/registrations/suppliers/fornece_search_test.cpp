// The supplier search and the CNPJ/CPF check of the record.
#include <optional>

#include "platform/forms/dialogs.h"
#include "platform/forms/keys.h"
#include "registrations/suppliers/install.h"
#include "registrations/suppliers/supplier_search.h"
#include "tests/registrations/suppliers/fornece_fixture.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;

TEST_F(SuppliersTest, SearchListsByNameCityBuyerAndCnpj) {
  struct Case {
    const char* text;
    bool anywhere;
    const char* city;
    std::int64_t buyer;  // 0: no buyer chosen
    const char* order;
    Codes expected;
  };
  const Case cases[] = {
      {"alfa", false, "", 0, "Nome", {11, 15}},
      {"cores", false, "", 0, "Nome", {11}},  // the trade name
      {"ta", true, "", 0, "Nome", {11, 13}},
      {"d'", false, "", 0, "Nome", {12}},
      {"", false, "Valinhos", 0, "Nome", {13, 12}},
      {"", false, "valinhos", 0, "Nome", {}},  // the city is compared as typed
      {"", false, "", 1, "Nome", {11, 14}},
      {"", false, "", 0, "Codigo", {1, 11, 12, 13, 14, 15}},
      {"", false, "", 0, "Cidade", {11, 1, 14, 15, 13, 12}},
      {"100%", true, "", 0, "Nome", {}},
      // The CNPJ stands outside the filters, bare or masked either way.
      {"11444777000161", false, "Campinas", 1, "Nome", {13}},
      {"11.444.777/0001-61", false, "", 0, "Nome", {13}},
      {"11222333000181", false, "Sumaré", 0, "Nome", {11}},
  };
  TFormfornece& f = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + "|" + c.city + "|" + c.order);
    f.editpesquisa.setText(c.text);
    f.chpesq.setChecked(c.anywhere);
    f.listacidade.setText(c.city);
    conexao.codigos.edit();
    if (c.buyer)
      conexao.codigos.fieldByName("VENDEDOR").setAsInteger(c.buyer);
    else
      conexao.codigos.fieldByName("VENDEDOR").clear();
    conexao.codigos.post();
    f.listaordem.setText(c.order);
    ASSERT_TRUE(f.pesqfor());
    EXPECT_EQ(f.listedCodes(), c.expected);
  }

  // Every order lists everyone; ties and empty columns fall back on the name.
  f.editpesquisa.clear();
  f.listacidade.clear();
  for (const std::string& order : supplierOrderCaptions()) {
    SCOPED_TRACE(order);
    f.listaordem.setText(order);
    ASSERT_TRUE(f.pesqfor());
    EXPECT_EQ(f.listedCodes().size(), 6u);
    if (order == "Fone" || order == "Endereco") { EXPECT_EQ(f.listedCodes(), (Codes{11, 15, 13, 12, 1, 14})); }
  }

  f.vedcod.setText("13");
  ASSERT_TRUE(f.pesqfor());
  EXPECT_EQ(f.listedCodes(), Codes{13});
  dialogs.expectMessage("Código do fornecedor inválido: digite somente números.");
  f.vedcod.setText("12a");
  EXPECT_FALSE(f.pesqfor());
  EXPECT_EQ(f.listedCodes(), Codes{13}) << "the list stays as it was";
}

TEST_F(SuppliersTest, FiltroClearsBuyerAndCityAndWritesTheChoiceAtOnce) {
  TFormfornece& f = open();
  conexao.codigos.edit();
  conexao.codigos.fieldByName("VENDEDOR").setAsInteger(1);
  conexao.codigos.post();
  f.listacidade.setText("Campinas");
  ASSERT_TRUE(f.btfiltro.userClick());
  EXPECT_EQ(conexao.codigos.state(), db::DataSetState::Browse);
  EXPECT_TRUE(conexao.codigos.fieldByName("VENDEDOR").isNull());
  EXPECT_EQ(f.listacidade.text(), "");
}

TEST_F(SuppliersTest, CnpjIsCheckedAndMaskedWhenLeft) {
  // Yes keeps the wrong number for the user to retype; leaving it again asks again.
  struct Case {
    const char* typed;
    std::optional<DialogResult> answer;
    const char* stored;
  };
  const char* kCnpjWrong = "CNPJ inválido !!! Digitar novamente ?";
  const Case cases[] = {
      {"11222333000181", {}, "11.222.333/0001-81"}, {"11.222.333/0001-81", {}, "11.222.333/0001-81"},
      {"12345678909", {}, "123.456.789-09"},        {"11222333000182", DialogResult::Yes, "11222333000182"},
      {"11222333000182", DialogResult::No, ""},
  };
  TFormfornece& f = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    standOn(15);
    ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kRegistro));
    if (c.answer) dialogs.expectQuestion(kCnpjWrong, *c.answer);
    ASSERT_TRUE(f.lcnpj.setFocus());
    ASSERT_TRUE(f.lcnpj.userType(c.typed));
    ASSERT_TRUE(f.findControl("dbIE")->setFocus());
    app.processMessages();
    EXPECT_EQ(supplierText("cnpj", 15), c.stored);
    if (c.answer == DialogResult::Yes) dialogs.expectQuestion(kCnpjWrong, DialogResult::No);
    ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kFornecedores));
  }

  // Thirteen digits: the routine refuses the base of eleven, then the CNPJ is refused.
  standOn(15);
  ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kRegistro));
  dialogs.expectMessage("CPF/CNPJ inválido").expectQuestion(kCnpjWrong, DialogResult::No);
  ASSERT_TRUE(f.lcnpj.setFocus());
  ASSERT_TRUE(f.lcnpj.userType("1122233300018"));
  ASSERT_TRUE(f.findControl("dbIE")->setFocus());
  app.processMessages();
  EXPECT_EQ(supplierText("cnpj", 15), "");
}

TEST_F(SuppliersTest, CityGivesItsIbgeCode) {
  TFormfornece& f = open();
  standOn(15);
  ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kRegistro));
  conexao.fornecedor.edit();
  conexao.fornecedor.fieldByName("CIDADE").setAsString("Campinas");
  f.DBLookupComboBox9Exit();
  EXPECT_EQ(supplierText("ibgefor", 15), "3509502");
  conexao.fornecedor.edit();
  conexao.fornecedor.fieldByName("CIDADE").setAsString("Valinhos");
  dialogs.expectMessage("Sem código do IBGE");
  f.DBLookupComboBox9Exit();
  EXPECT_EQ(supplierText("ibgefor", 15), "");
}

TEST_F(SuppliersTest, PickerGivesTheListedSupplierOnlyOnEnterOrDoubleClick) {
  installSupplierWindows(session);
  const auto pick = [&](const std::function<void(TFormfornece&)>& steps, std::int64_t preset = 0) {
    app.setModalHandler("TFormfornece", [&](forms::Form& w) { steps(static_cast<TFormfornece&>(w)); });
    return session.suppliers.pickSupplier(preset);
  };
  auto chosen = pick([&](TFormfornece& f) {
    f.editpesquisa.setText("gama");
    ASSERT_TRUE(f.pesqfor());
    ASSERT_TRUE(f.DBGrid3.focused());
    f.userPressKey(forms::VK_RETURN);
  });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->codigo, 14);
  EXPECT_EQ(chosen->nome, "Gama Elétrica");
  EXPECT_EQ(conexao.fornecedor.fieldByName("CODIGO").asInt64(), 14) << "left on the pick";

  chosen = pick(
      [&](TFormfornece& f) {
        EXPECT_EQ(f.listedCodes(), Codes{13}) << "the preset code is listed";
        ASSERT_TRUE(f.DBGrid3.userDblClickRow(0));
      },
      13);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->codigo, 13);

  EXPECT_FALSE(pick([&](TFormfornece& f) {
    ASSERT_TRUE(f.pesqfor());
    ASSERT_TRUE(f.btsair.userClick());
  }));
  EXPECT_FALSE(pick([&](TFormfornece& f) {
    f.editpesquisa.setText("ninguém");
    ASSERT_TRUE(f.pesqfor());
    f.userPressKey(forms::VK_RETURN);
  })) << "an empty list gives nothing";

  // Outside a pick the double click does nothing.
  TFormfornece& f = open();
  standOn(11);
  ASSERT_TRUE(f.DBGrid3.userDblClickRow(0));
  EXPECT_TRUE(f.visible());
}

}  // namespace
}  // namespace lumenar::registrations::test
