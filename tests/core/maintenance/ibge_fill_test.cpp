// The IBGE fill on a real database: codes by city name (apostrophes
// included), addresses that decide, suppliers walked in city order, and the
// renegotiation reason made once.
#include <gtest/gtest.h>

#include <string>

#include "core/data/conexao.h"
#include "core/maintenance/ibge_fill.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace lumenar::core {
namespace {

class IbgeFillTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  CoreState state;
  Tconexao conexao{state};
  forms::ScriptedDialogs dialogs;
  forms::Application app{dialogs};
  Session session{.app = app, .conexao = conexao, .state = state};

  void SetUp() override {
    conexao.TVKTAB.setDatabaseName(file.path());
    conexao.TVKTAB.open();
    const char* rows[] = {
        // A sector named like a city, registered first: its empty code is never a city's.
        "insert into cancelamotivo (nome, tipo, obs) values ('Campinas', 'Set', '')",
        "insert into cancelamotivo (nome, tipo, obs) values ('Campinas', 'Cid', '3509502')",
        "insert into cancelamotivo (nome, tipo, obs) values ('Santa Bárbara d''Oeste', 'Cid', ' 3545803 ')",
        // c1: every address filled in; the delivery address is empty, so its code stays.
        "insert into clientes (codigo, nome, cidade, enderecocob, cidadecob, cidadeent, ibgeclient) values "
        "(1, 'Cliente Um', 'Campinas', 'Rua A, 1', 'Santa Bárbara d''Oeste', 'Campinas', '9999999')",
        // c2: a city missing from the list; no billing address.
        "insert into clientes (codigo, nome, cidade, ibgeclicob, cidadecob, ibgeclIend) values "
        "(2, 'Cliente Dois', 'Atlântida', '7777777', 'Campinas', '1111111')",
        "insert into fornecedor (codigo, nome, ibgefor) values (1, 'Sem cidade', '5555555')",
        "insert into fornecedor (codigo, nome, cidade) values (2, 'Forn Campinas A', 'Campinas')",
        "insert into fornecedor (codigo, nome, cidade) values (3, 'Forn Campinas B', 'CAMPINAS')",
        "insert into fornecedor (codigo, nome, cidade) values (4, 'Forn SBO', 'Santa Bárbara d''Oeste')",
        "insert into caixa (codigo, descricao) values (1, 'Ped Reneg 10')",
        "insert into caixa (codigo, descricao, motivo) values (2, 'Ped Reneg 11', 77)",
        "insert into caixa (codigo, descricao) values (3, 'Venda balcão')",
    };
    for (const char* sql : rows) db::execute(conexao.IB_TVKTAB, sql);
    conexao.IB_TVKTAB.commitRetaining();
  }

  std::string text(const std::string& sql) { return db::toText(db::selectValue(conexao.IB_TVKTAB, sql)); }
};

TEST_F(IbgeFillTest, FillsCodesAndClassifiesRenegotiatedCashOnce) {
  dialogs.expectMessage("IBGE ok").expectMessage("IBGE ok");
  fillIbgeCodes(session);
  fillIbgeCodes(session);

  struct Case {
    const char* sql;
    const char* expected;
  };
  const Case cases[] = {
      {"select ibgeclIend from clientes where codigo = 1", "3509502"},
      {"select ibgeclicob from clientes where codigo = 1", "3545803"},  // through the apostrophe, trimmed
      {"select ibgeclient from clientes where codigo = 1", "9999999"},  // empty delivery address
      {"select ibgeclIend from clientes where codigo = 2", ""},         // city not in the list
      {"select ibgeclicob from clientes where codigo = 2", "7777777"},  // empty billing address
      {"select ibgefor from fornecedor where codigo = 1", ""},          // no city: not the last client's
      {"select ibgefor from fornecedor where codigo = 2", "3509502"},
      {"select ibgefor from fornecedor where codigo = 3", "3509502"},
      {"select ibgefor from fornecedor where codigo = 4", "3545803"},
      {"select count(*) from cancelamotivo where nome = 'Renegociação' and tipo = 'Ped'", "1"},
      {"select motivo from caixa where codigo = 2", "77"},
      {"select coalesce(motivo, -1) from caixa where codigo = 3", "-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.sql), c.expected) << c.sql;
  EXPECT_EQ(text("select motivo from caixa where codigo = 1"),
            text("select codigo from cancelamotivo where nome = 'Renegociação'"));
  EXPECT_EQ(conexao.cliente.sql().text(), "select * from clientes order by clientes.cidade")
      << "the datasets stay on the fill's texts";
}

}  // namespace
}  // namespace lumenar::core
