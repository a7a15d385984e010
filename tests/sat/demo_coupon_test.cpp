// The coupon road the fiscal guide offers to try on the demo shop: its main
// company, of the Simples Nacional, sells products whose CSOSN is 101 (the
// credit its NF-e state to other taxpayers); the coupon carries them as 102,
// fits the layout's rules and the device authorises it, its number written
// on the sale's titles. The dictionaries and extract layouts are the ones the
// build installs beside the program, as `scripts/lumenar.sh run` starts it:
// the program folder holds none of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/data/demo_data.h"
#include "tests/sat/cfe_layout_check.h"
#include "tests/sat/coupon_fixture.h"

namespace lumenar::sat::test {
namespace {

class CupomDaDemo : public JanelaSat {
 protected:
  void dadosDaLoja() override { core::loadDemoData(conexao.IB_TVKTAB, 20); }
  void SetUp() override {
    JanelaSat::SetUp();
    fs::remove_all(programDir() / "Templates");
    ::setenv("LUMENAR_INSTALL_DIR", SAT_INSTALL_DIR, 1);
    state.vterminal = "02-Caixa";  // the demo's cash desk, its SAT signature chosen
  }
  void TearDown() override {
    ::unsetenv("LUMENAR_INSTALL_DIR");
    JanelaSat::TearDown();
  }
};

TEST_F(CupomDaDemo, TheMainShopsSaleReachesAnAuthorisedCouponWithItsItemsAs102) {
  const std::int64_t pedido = db::toInt64(
      value("select min(i.pedido) from itenspedido i join contarec c on c.pedido = i.pedido and c.empresa = i.empresa "
            "where i.empresa = 1 and i.vd = 'V' and i.pedido > 1"));
  ASSERT_GT(pedido, 1);
  ASSERT_TRUE(comJanela([&](Tfrmprincipal& w) {
    dialogs.expectInput(std::to_string(pedido), "Pedido");
    dialogs.expectInput("", "CPF/CNPJ");
    dialogs.setAcceptUnscriptedMessages(false);
    w.btnGerarViaDataSet.userClick();
    dialogs.verifyAllConsumed();
    const std::string xml = w.mmoRetornoSat.text();
    EXPECT_EQ(conferirLeiaute(xml, "1"), std::vector<std::string>{}) << xml;
    EXPECT_EQ(xpath(xml, "name(//det[1]/imposto/ICMS/*)"), "ICMSSN102") << xml;
    EXPECT_EQ(xpath(xml, "count(//det/imposto/ICMS/ICMSSN102[CSOSN='102'])"), xpath(xml, "count(//det)"));
    w.btnEnviarDadosVenda.userClick();
    dialogs.verifyAllConsumed();
  }));
  EXPECT_GT(db::toInt64(value("select count(*) from contarec where pedido = :p and empresa = 1 and cupom > 0",
                              {{"p", pedido}})),
            0);
}

}  // namespace
}  // namespace lumenar::sat::test
