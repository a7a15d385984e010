// The service order: its instalment plan, and "Finalizar" turning the plan
// into receivable titles once.
#include <string_view>
#include <gtest/gtest.h>

#include "sales/os/formos.h"
#include "sales/os/service_plan.h"
#include "tests/sales/venda_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;

Decimal money(const char* text) { return *Decimal::parse(text); }

TEST(ServicePlan, DatesAndSharesByCondition) {
  struct Case {
    ServiceCondition condition;
    const char* total;
    std::array<std::string, 3> due;
    std::array<const char*, 3> value;
  };
  const Date day = makeDate(2024, 1, 10);
  const Case cases[] = {
      {{2, 30, 30, false}, "150.00", {"09/02/2024", "10/03/2024", ""}, {"75.00", "75.00", "0.00"}},
      {{3, 30, 0, true}, "150.00", {"10/01/2024", "09/02/2024", "10/03/2024"}, {"50.00", "50.00", "50.00"}},
      {{3, 30, 0, true}, "100.00", {"10/01/2024", "09/02/2024", "10/03/2024"}, {"33.34", "33.33", "33.33"}},
      {{0, 0, 10, false}, "80.005", {"20/01/2024", "", ""}, {"80.00", "0.00", "0.00"}},
  };
  for (const Case& c : cases) {
    const std::optional<ServicePlan> plan = servicePlan(c.condition, money(c.total), day);
    ASSERT_TRUE(plan) << c.total;
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(plan->due[n] ? toBr(*plan->due[n]) : "", c.due[n]) << c.total << " " << n;
      EXPECT_EQ(plan->value[n], money(c.value[n])) << c.total << " " << n;
    }
  }
  EXPECT_FALSE(servicePlan({4, 30, 30, false}, money("100"), day));
}

class OsTest : public VendaTest {
 protected:
  void SetUp() override {
    VendaTest::SetUp();
    exec("update condpagto set grupo=3, conta=4, subconta=5, banco=6, carteira=7 where codigo=11");
    exec("insert into assistencia (codigo, codcli, produto, tecnico, pagto, valormo, valorpeca, valortotal, d01, d02, "
         "d03, v01, v02, v03, cadastro) values (900, 2, 101, 3, 11, 100, 50, 150, '2024-02-09', '2024-03-10', "
         "'2024-04-09', 50, 50, 50, '2024-01-10')");
    conexao.IB_TVKTAB.commitRetaining();
    installServiceOrder(session);
  }
  // The hub's way: the order current in assistenciatec, in edit, then the editor.
  void openOrder(const std::function<void(TFormos&)>& steps) {
    db::DataSet& os = conexao.assistenciatec;
    os.close();
    os.setSql("Select * from assistencia where codigo=:vcod");
    os.paramByName("vcod").setAsInteger(900);
    os.open();
    os.edit();
    app.setModalHandler("TFormos", [&](forms::Form& f) {
      auto& w = dynamic_cast<TFormos&>(f);
      steps(w);
      w.close();
    });
    session.editors.os("João Ribeiro", "Cimento");
  }
  std::string titles() {
    std::string out;
    db::Query q(conexao.IB_TVKTAB, "titulos");
    q.setSql("select parcela, vencto, valor, codcli, vendedor, condpagto, grupocta, ctagrupo, subctagpo, bancocart, "
             "cartbanco, confirmaentrega, quitacomissao, empresa, obs from contarec order by parcela");
    q.open();
    for (; !q.eof(); q.next()) {
      for (const auto& f : q.fields()) out += f->asString() + "|";
      out += "\n";
    }
    return out;
  }
};

TEST_F(OsTest, FinalizarWritesTheTitlesOnceAndLocksTheOrder) {
  openOrder([&](TFormos& w) {
    EXPECT_EQ(w.final.caption(), "Aberto");
    w.tecnico.first();  // the list stands on another technician than the order's
    dialogs.expectQuestion("Finalizar OS e enviar para o contas a receber ?", DialogResult::Yes);
    dialogs.expectMessage("OS Fechada !! conta lançada");
    ASSERT_TRUE(w.btfinalizar.userClick());
    EXPECT_EQ(w.final.caption(), "Finalizado");
    EXPECT_FALSE(w.btcliente.enabled());
    EXPECT_TRUE(w.valormo->readOnly());
    dialogs.expectQuestion("Finalizar OS e enviar para o contas a receber ?", DialogResult::Yes);
    dialogs.expectMessage("OS Já finalizada");
    ASSERT_TRUE(w.btfinalizar.userClick());
    dialogs.expectMessage("Cliente não será alterado a OS está finalizada");
    w.clienteClick();
  });
  // client, the order's technician (not the list's row), condition, its accounts, bank and portfolio
  const std::string rest = "|2|3|11|3|4|5|6|7|S|Q|1|OS 900 Prod Cimento|\n";
  EXPECT_EQ(titles(), "01|09/02/2024|50" + rest + "02|10/03/2024|50" + rest + "03|09/04/2024|50" + rest);
  EXPECT_EQ(text("select count(distinct pedido) from contarec where pedido > 0"), "1");
  EXPECT_EQ(text("select finalizado from assistencia where codigo=900"), "S");
}

TEST_F(OsTest, RefusalsWriteNoTitle) {
  struct Case {
    const char* set;
    const char* message;
  };
  for (const Case& c : {Case{"d01='1999-12-31'", "Defina o vencimento"}, Case{"pagto=null", "Defina a Cond. Pagto"},
                        Case{"codcli=null", "Defina o cliente"},
                        Case{"v02=0", "A parcela 2 da OS está sem valor: informe um valor maior que zero."},
                        Case{"valormo=-10, valorpeca=160",
                             "O valor da mão de obra da OS é negativo: informe um valor de zero ou mais."},
                        Case{"valormo=200, valorpeca=-50",
                             "O valor das peças da OS é negativo: informe um valor de zero ou mais."}}) {
    exec(std::string("update assistencia set ") + c.set + " where codigo=900");
    conexao.IB_TVKTAB.commitRetaining();
    openOrder([&](TFormos& w) {
      dialogs.expectQuestion("Finalizar OS e enviar para o contas a receber ?", DialogResult::Yes);
      dialogs.expectMessage(c.message);
      ASSERT_TRUE(w.btfinalizar.userClick());
    });
    EXPECT_EQ(titles(), "") << c.message;
    EXPECT_EQ(text("select coalesce(finalizado, '-') from assistencia where codigo=900"), "-");
    exec("update assistencia set d01='2024-02-09', pagto=11, codcli=2, v02=50, valormo=100, valorpeca=50 where "
         "codigo=900");
    conexao.IB_TVKTAB.commitRetaining();
  }
}

// Labour or parts typed negative are refused as the box is left, so no
// order is saved holding them ("Salvar" or closing the window would store
// them, and only "Finalizar" refused them). (The random walk met parts of
// -171,01 stored with seed 1015.)
// An instalment typed by hand is the same: the walk met a first instalment
// of -108,01 stored with seed 2006.
TEST_F(OsTest, ANegativeLabourOrPartsIsRefusedAsTheBoxIsLeft) {
  const std::string stored = "select valormo || ' ' || valorpeca || ' ' || coalesce(v01, 0) || ' ' || "
                             "coalesce(v02, 0) || ' ' || coalesce(v03, 0) from assistencia where codigo=900";
  const std::string before = text(stored);
  for (const auto& [column, what] : {std::pair{"VALORMO", "da mão de obra"}, std::pair{"VALORPECA", "das peças"},
                                     std::pair{"V01", "da parcela 1"}, std::pair{"V02", "da parcela 2"},
                                     std::pair{"V03", "da parcela 3"}}) {
    SCOPED_TRACE(column);
    openOrder([&](TFormos& w) {
      auto* box = dynamic_cast<forms::DBEdit*>(w.findControl(std::string("db") + column));
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(w.paginas.userSelectPage(w.tsservicos));
      ASSERT_TRUE(box->setFocus());
      ASSERT_TRUE(box->userSetText("-50,00"));
      dialogs.expectMessage(std::string("O valor ") + what + " da OS é negativo: informe um valor de zero ou mais.");
      ASSERT_TRUE(w.dbobs.setFocus());
      ASSERT_TRUE(w.btsalvar.userClick());
    });
    EXPECT_EQ(text(stored), before);
  }
}

TEST_F(OsTest, TheConditionBoxFillsThePlanAndRefusesFourInstalments) {
  condition(31, "4 vezes", 4, 30, 30, "N", 0, "N");
  openOrder([&](TFormos& w) {
    w.dbpagto.setKeyValue(std::int64_t{10});  // "À vista": one instalment today
    w.pagtoExit();
    EXPECT_EQ(conexao.assistenciatec.fieldByName("V01").asDecimal(), money("150"));
    EXPECT_EQ(conexao.assistenciatec.fieldByName("D01").asDate(), today());
    EXPECT_TRUE(conexao.assistenciatec.fieldByName("D02").isNull());
    w.dbpagto.setKeyValue(std::int64_t{31});
    dialogs.expectMessage("A OS aceita até 3 parcelas: escolha outra condição de pagamento.");
    w.pagtoExit();
  });
  EXPECT_EQ(text("select v01 || ' ' || coalesce(v02, 0) from assistencia where codigo=900"), "150.00 0.00");
}

// The plan stands for 150,00 (100 labour, 50 parts, three of 50,00). A value
// changed afterwards, then "Finalizar": the titles are the new total, or the
// order is refused while its plan does not add up to it.
TEST_F(OsTest, AValueChangedAfterThePlanReachesTheTitlesOrIsRefused) {
  struct Case {
    const char* box;     // typed in the window; null: changed by another road before the window opens
    const char* change;  // the text typed, or the stored change
    const char* message;
    const char* titles;  // how many, and their sum
  } const cases[] = {
      {"dbVALORMO", "400", "OS Fechada !! conta lançada", "3|450.00"},
      {"dbVALORPECA", "80", "OS Fechada !! conta lançada", "3|180.00"},
      {"dbV01", "20", "As parcelas da OS somam 120,00 e o total é 150,00: escolha de novo a Cond. Pagto.", "0|"},
      {"dbV02", "80", "As parcelas da OS somam 180,00 e o total é 150,00: escolha de novo a Cond. Pagto.", "0|"},
      {"dbV03", "50,01", "As parcelas da OS somam 150,01 e o total é 150,00: escolha de novo a Cond. Pagto.", "0|"},
      {nullptr, "valormo=400", "As parcelas da OS somam 150,00 e o total é 450,00: escolha de novo a Cond. Pagto.",
       "0|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    exec("delete from contarec");
    exec("update assistencia set finalizado=null, valormo=100, valorpeca=50, valortotal=150, v01=50, v02=50, v03=50 "
         "where codigo=900");
    if (!c.box) exec(std::string("update assistencia set ") + c.change + " where codigo=900");
    conexao.IB_TVKTAB.commitRetaining();
    openOrder([&](TFormos& w) {
      if (c.box) {
        ASSERT_TRUE(w.paginas.userSelectPage(w.tsservicos));
        ASSERT_TRUE(w.findControl(c.box)->userType(c.change));
      }
      dialogs.expectQuestion("Finalizar OS e enviar para o contas a receber ?", DialogResult::Yes);
      dialogs.expectMessage(c.message);
      ASSERT_TRUE(w.btfinalizar.userClick());
    });
    EXPECT_EQ(text("select count(*) || '|' || coalesce(cast(sum(valor) as varchar(20)), '') from contarec"),
              c.titles);
  }
}

}  // namespace
}  // namespace lumenar::sales::test
