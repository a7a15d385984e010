// The hub's lists: who sees which documents, the search fields, the orders,
// the type filter, the service orders, the keys and the row colours.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/conexao.h"
#include "core/state.h"
#include "platform/forms/keys.h"
#include "tests/sales/hub_fixture.h"

namespace lumenar::sales::test {
namespace {

using Codes = std::vector<std::int64_t>;

Codes sorted(Codes c) {
  std::sort(c.begin(), c.end());
  return c;
}

TEST_F(HubTest, UsersWithoutO017SeeOnlyTheirOwnDocumentsInEveryList) {
  struct Case {
    const char* o017;
    Codes search, filter, afterDtFatura;
  } const cases[] = {
      {"N", {1001, 1003, 1005, 1012}, {1001, 1012}, {1001, 1012}},
      {"S", {1001, 1002, 1003, 1004, 1005, 1006, 1012}, {1001, 1002, 1006, 1010, 1012}, {1001, 1002, 1006, 1010, 1012}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.o017);
    setUserFlag("O017", c.o017);
    const std::int64_t created = lastGenerated() + 1;
    use(false, [&](TFrmpendentes& h) {
      EXPECT_FALSE(h.qorcamento.isEmpty() && !h.qorcamento.active()) << "the menu opens the list";
      EXPECT_TRUE(listed().empty()) << "and it starts empty";
      ASSERT_TRUE(h.btnpesquisa.userClick());
      EXPECT_EQ(sorted(listed()), c.search);

      ASSERT_TRUE(h.orcpend.userTitleClick(0));  // the kind of "F6-Ped. de venda", "P"
      EXPECT_EQ(sorted(listed()), c.filter);

      ASSERT_TRUE(h.BitBtn3.userClick());
      EXPECT_EQ(listed(), Codes{created}) << "a new document is listed alone at once";
      venda->hide();

      ASSERT_TRUE(h.orcpend.userTitleClick(0));
      EXPECT_EQ(gridCode(0), created) << "code descending";
      dialogs.expectInput("09/03/2026", "Data");
      ASSERT_TRUE(h.btndtfatura.userClick());
      Codes withNew = c.afterDtFatura;
      withNew.push_back(created);
      EXPECT_EQ(sorted(listed()), withNew);
    });
    EXPECT_EQ(db::toDate(value("select dtorca from orcamento where codigo=:c", {{"c", created}})),
              makeDate(2026, 3, 9));
    EXPECT_EQ(db::toDate(value("select dtorca from orcamento where codigo=1012")), makeDate(2026, 3, 6))
        << "only the selected document gets the invoicing date";
    exec("delete from orcamento where codigo > 1012");
  }
}

TEST_F(HubTest, DatesAndNumbersOfTheSearch) {
  struct Case {
    const char *from, *to, *number;
    Codes codes;
    const char* error;
  } const cases[] = {
      {"02/03/2026", "  /  /    ", "", {1002, 1003}, nullptr},  // that exact date; 1007, 1008 lack a partner
      {"  /  /    ", "02/03/2026", "", {1001, 1002, 1003}, nullptr},
      {"02/03/2026", "04/03/2026", "", {1002, 1003, 1004, 1005}, nullptr},
      {"", "", "1004", {1004}, nullptr},
      {"", "", "1009", {}, nullptr},  // a purchase is not a sale
      {"", "", "12a", {}, "Valor inválido: '12a' não é um número inteiro válido."},
      {"31/02/2026", "", "", {}, "Valor inválido: '31/02/2026' não é uma data válida."},
  };
  use(false, [&](TFrmpendentes& h) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.from) + "|" + c.to + "|" + c.number);
      h.ldti.setText(c.from);
      h.ldtf.setText(c.to);
      h.cpopesos.setText(c.number);
      if (c.error) dialogs.expectError(c.error);
      h.buscaorca();
      EXPECT_EQ(h.qorcamento.active(), c.error == nullptr) << "a text that does not convert leaves the list closed";
      EXPECT_EQ(sorted(listed()), c.codes);
    }
  });
}

TEST_F(HubTest, SearchTextsAreMatchedAsTypedInNamesAndNotes) {
  exec("update orcamento set fatdir=77 where codigo=1009");
  struct Case {
    bool purchases;
    const char* text;
    Codes codes;
  } const cases[] = {
      {false, "D'AVILA", {1002, 1005}},
      {false, "d'avila", {1002, 1005}},
      {false, "joão", {1001, 1004, 1012}},
      {false, "JOÃO RIB", {1001, 1004, 1012}},
      {false, "50%", {1002}},  // not "500 unidades"
      {false, "%", {1002}},
      {false, "_", {1005}},
      {false, "a vista", {1002}},
      {false, "um texto bem mais comprido que os cinquenta caracteres do nome", {}},
      {true, "atacado", {1009}},
      {true, "", {1009, 1010}},
  };
  for (bool purchases : {false, true})
    use(purchases, [&](TFrmpendentes& h) {
      for (const Case& c : cases) {
        if (c.purchases != purchases) continue;
        SCOPED_TRACE(c.text);
        h.Edit1.setText(c.text);
        ASSERT_TRUE(h.btnpesquisa.userClick());
        EXPECT_EQ(sorted(listed()), c.codes);
      }
      EXPECT_EQ(h.btnclientes.visible(), purchases) << "direct billing is a purchase list";
      if (!purchases) return;
      h.Edit1.setText("");
      ASSERT_TRUE(h.btnclientes.userClick());
      EXPECT_EQ(listed(), Codes{1009}) << "purchases for a client of the supplier's web system";
      EXPECT_EQ(h.qorcamento.fieldByName("NFANTASIA").asString(), "Pedro D'Avila");
      ASSERT_TRUE(h.btnpesquisa.userClick());
      EXPECT_EQ(sorted(listed()), (Codes{1009, 1010})) << "Pesquisa leaves the client filter";
    });
}

TEST_F(HubTest, ASearchForCharactersTheDatabaseLacksIsExplainedAndTheListStays) {
  use(false, [&](TFrmpendentes& h) {
    h.Edit1.setText("joão");
    ASSERT_TRUE(h.btnpesquisa.userClick());
    h.Edit1.setText("joão \U0001F600");
    dialogs.expectMessage(
        "A pesquisa tem caracteres que o banco de dados não aceita, e nenhum registro os contém: \U0001F600. "
        "Apague-os e pesquise de novo.");
    ASSERT_TRUE(h.btnpesquisa.userClick());
    dialogs.verifyAllConsumed();
    EXPECT_EQ(sorted(listed()), (Codes{1001, 1004, 1012}));
  });
}

TEST_F(HubTest, EveryOrderRunsInBothModes) {
  exec(
      "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, dtorca) values "
      "(1100, 'C', 'C', 'R', 2, 2, '2026-02-01')");
  // The sort key each order promises, read from a row; dates and codes descend where the order says so.
  const auto key = [](db::Query& q, int order) -> std::string {
    switch (order) {
      case 0:
        return q.fieldByName("NOMECLIE").asString();
      case 1:
        return std::to_string(q.fieldByName("CODIGO").asInt64());
      case 2:
        return std::to_string(99999999 - std::stoll(toIso(q.fieldByName("DTORCA").asDate()).erase(4, 1).erase(6, 1)));
      case 3:
        return std::to_string(9999 - q.fieldByName("CODIGO").asInt64());
      default:
        return q.fieldByName("NOMEVENDE").asString();
    }
  };
  for (bool purchases : {false, true})
    use(purchases, [&](TFrmpendentes& h) {
      for (int order = 0; order < 5; ++order) {
        SCOPED_TRACE(std::to_string(purchases) + " order " + std::to_string(order));
        h.cbordem.setItemIndex(order);
        for (bool filter : {false, true}) {
          if (filter)
            ASSERT_TRUE(h.orcpend.userTitleClick(0));
          else
            ASSERT_TRUE(h.btnpesquisa.userClick());
          std::vector<std::string> keys;
          for (h.qorcamento.first(); !h.qorcamento.eof(); h.qorcamento.next()) keys.push_back(key(h.qorcamento, order));
          EXPECT_GE(keys.size(), 2u);
          EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << (filter ? "type filter" : "search");
        }
      }
    });
}

TEST_F(HubTest, BlockedAndOverdueReservedRowsAreRed) {
  const Date hoje = today();
  struct Case {
    const char *o001, *liberado, *rcp;
    std::optional<Date> entrega;
    bool red;
  } const cases[] = {
      {"S", "Bloqueado", "C", std::nullopt, true},
      {"N", "Bloqueado", "C", std::nullopt, true},
      {"S", "", "R", addDays(hoje, -1), true},
      {"S", "", "R", hoje, false},
      {"S", "", "R", addDays(hoje, 1), false},
      {"S", "", "R", std::nullopt, false},
      {"S", "", "C", addDays(hoje, -1), false},
      {"N", "", "R", addDays(hoje, -1), false},
      {"S", "Lib.: Ana 01-Vendas", "R", addDays(hoje, -1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o001) + c.liberado + c.rcp);
    setSwitch("O001", c.o001);
    exec("update orcamento set liberado=:l, rcp=:r, entrega=:e where codigo=1001",
         {{"l", std::string(c.liberado)},
          {"r", std::string(c.rcp)},
          {"e", c.entrega ? db::Value{*c.entrega} : db::Value{}}});
    use(false, [&](TFrmpendentes& h) {
      h.cpopesos.setText("1001");
      ASSERT_TRUE(h.btnpesquisa.userClick());
      for (int col : {0, 2}) EXPECT_EQ(h.orcpend.cellStyle(0, col).text, c.red ? forms::clRed : forms::clDefault);
    });
  }
}

TEST_F(HubTest, ServiceOrderModeListsTheServiceOrders) {
  exec("insert into produtos (codigo, nome) values (10, 'Furadeira')");
  exec("insert into produtos (codigo, nome) values (11, 'Serra circular')");
  exec("insert into assistencia (codigo, codcli, produto, serie, cadastro) values (1, 2, 10, 'SN-77', '2026-03-02')");
  exec("insert into assistencia (codigo, codcli, produto, serie, cadastro) values (2, 3, 11, 'X1', '2026-03-04')");
  use(false, [&](TFrmpendentes& h) {
    ASSERT_TRUE(h.voservico.userClick());
    EXPECT_FALSE(h.orcpend.visible());
    EXPECT_TRUE(h.DBGrid3.visible());
    EXPECT_EQ(h.DBGrid3.rowCount(), 2);
    for (forms::Button* b : {&h.btnreserva, &h.btnlistorc, &h.BitBtn8, &h.btnlibera, &h.btndtfatura})
      EXPECT_FALSE(b->enabled()) << b->name();

    h.Edit1.setText("sn-7");
    ASSERT_TRUE(h.Edit1.setFocus());
    h.userPressKey(forms::VK_RETURN);  // Enter searches in the mode
    EXPECT_TRUE(h.btnpesquisa.focused());
    ASSERT_EQ(h.DBGrid3.rowCount(), 1);
    EXPECT_EQ(h.DBGrid3.cellText(0, 2), "Furadeira");
    h.Edit1.setText("");
    h.ldti.setText("04/03/2026");
    ASSERT_TRUE(h.btnpesquisa.userClick());
    ASSERT_EQ(h.DBGrid3.rowCount(), 1);
    EXPECT_EQ(h.DBGrid3.cellText(0, 1), "Pedro D'Avila");

    h.userPressKey(forms::VK_F2);
    EXPECT_EQ(editorCalls, std::vector<std::string>{"os Pedro D'Avila/Serra circular"});
    EXPECT_EQ(conexao.assistenciatec.state(), db::DataSetState::Insert) << "the service order fills it in";
    EXPECT_EQ(conexao.assistenciatec.fieldByName("CADASTRO").asDate(), today());
    EXPECT_EQ(state.vorigempendente, "O");
    conexao.assistenciatec.cancel();

    ASSERT_TRUE(h.vpedido.userClick());
    EXPECT_TRUE(h.orcpend.visible());
    EXPECT_FALSE(h.DBGrid3.visible());
    EXPECT_TRUE(h.btndtfatura.enabled());
  });
}

TEST_F(HubTest, RadioKeysObeyTheSwitches) {
  struct Case {
    const char *o030, *o032;
    bool pedidoAtStart;
    bool f5Selects, f6Selects;
  } const cases[] = {{"S", "S", true, true, true}, {"N", "S", false, true, false}, {"S", "N", true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.o030) + c.o032);
    setSwitch("O030", c.o030);
    setSwitch("O032", c.o032);
    use(false, [&](TFrmpendentes& h) {
      EXPECT_EQ(h.vpedido.checked(), c.pedidoAtStart);
      EXPECT_EQ(h.vbalcao.checked(), !c.pedidoAtStart);
      h.userPressKey(forms::VK_F5);
      EXPECT_EQ(h.vbalcao.checked(), c.f5Selects || !c.pedidoAtStart);
      h.userPressKey(forms::VK_F6);
      EXPECT_EQ(h.vpedido.checked(), c.f6Selects);
    });
  }
}

}  // namespace
}  // namespace lumenar::sales::test
