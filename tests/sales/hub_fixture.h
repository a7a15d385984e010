#pragma once
// The pending-quotes hub on a fresh database, reached from the main menu as a
// user reaches it. Fixture data:
//   staff     1 Ana (the logged user), 2 Bruno
//   clients   1 Consumidor Final (counter-sale client, seller Bruno, table 3),
//             2 João Ribeiro, 3 Pedro D'Avila (CODANT 77)
//   suppliers 1 Atacado Sul, 2 Distribuidora Norte
//   company   1, counter-sale client 1, condition 4, default company 1
//   documents 1001..1012 (kDocuments); the number generator stands at 1012
// Editors not built yet are small fakes recording how they were called.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/funcoes/funcoes.h"
#include "core/menu/menu.h"
#include "platform/db/database.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/state.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::sales::test {

inline constexpr std::int64_t kAna = 1, kBruno = 2;

struct Doc {
  std::int64_t codigo;
  const char *tipo, *vo, *rcp;
  std::int64_t vendedor, codcli;
  Date dtorca;
  const char* obs;
  const char* liberado;
};

// Sales list kinds: TIPO P, B, L, O with VO V, O, D, B, T, S; purchases TIPO
// P, C with VO C, P.
inline const std::vector<Doc>& documents() {
  static const std::vector<Doc> docs = {
      {1001, "P", "V", "C", kAna, 2, makeDate(2026, 3, 1), "", ""},
      {1002, "P", "O", "R", kBruno, 3, makeDate(2026, 3, 2), "desconto 50% a vista", ""},
      {1003, "B", "V", "C", kAna, 1, makeDate(2026, 3, 2), "", ""},
      {1004, "L", "D", "P", kBruno, 2, makeDate(2026, 3, 3), "500 unidades", ""},
      {1005, "O", "T", "M", kAna, 3, makeDate(2026, 3, 4), "entrega_urgente", ""},
      {1006, "P", "S", "S", kBruno, 1, makeDate(2026, 3, 5), "", "Bloqueado"},
      {1007, "P", "V", "C", 99, 1, makeDate(2026, 3, 2), "", ""},      // seller row missing
      {1008, "P", "V", "C", kAna, 99, makeDate(2026, 3, 2), "", ""},   // client row missing
      {1009, "C", "C", "R", kAna, 1, makeDate(2026, 3, 1), "", ""},    // purchase
      {1010, "P", "P", "R", kBruno, 2, makeDate(2026, 3, 2), "", ""},  // purchase quote
      {1011, "V", "O", "R", kAna, 2, makeDate(2026, 3, 6), "", ""},    // typed in on "Geral"
      {1012, "P", "B", "C", kAna, 2, makeDate(2026, 3, 6), "", ""},
  };
  return docs;
}

// A window the hub opens and the test plays: records each showing.
class FakeWindow : public forms::Form {
 public:
  FakeWindow(forms::Application& app, std::string name) : Form(app, std::move(name)) {}
};

class HubTest : public core::test::SessionTest {
 protected:
  SalesState sales;
  core::Tfrmfuncoes* funcoes = nullptr;
  core::Tmenu1* menu = nullptr;
  TFrmpendentes* hub = nullptr;
  std::vector<std::string> editorCalls;
  FakeWindow* venda = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into configura (o001, o019, o027, o030, o031, o032) values ('S', 'N', '1', 'S', 'S', 'S')");
    exec(
        "insert into empresa (codigo, nome, concluido, iniciado, empresapadrao, obsfixa2) values "
        "(1, 'Casa Teste', 1, 4, 1, 'Validade 10 dias')");
    exec("insert into vendedor (cod, nome, o004, o007, o017, o036, o061) values (1, 'Ana', 'S', 'S', 'S', 'S', 'S')");
    exec("insert into vendedor (cod, nome) values (2, 'Bruno')");
    exec("insert into clientes (codigo, nome, vendedor, tabela) values (1, 'Consumidor Final', 2, 3)");
    exec("insert into clientes (codigo, nome) values (2, 'João Ribeiro')");
    exec("insert into clientes (codigo, nome, codant) values (3, 'Pedro D''Avila', 77)");
    exec("insert into fornecedor (codigo, nome) values (1, 'Atacado Sul')");
    exec("insert into fornecedor (codigo, nome) values (2, 'Distribuidora Norte')");
    for (const Doc& d : documents())
      exec(
          "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, dtorca, obs, liberado, totalliq) values "
          "(:c, :t, :v, :r, :s, :cli, :dt, :o, :l, 100)",
          {{"c", d.codigo},
           {"t", std::string(d.tipo)},
           {"v", std::string(d.vo)},
           {"r", std::string(d.rcp)},
           {"s", d.vendedor},
           {"cli", d.codcli},
           {"dt", d.dtorca},
           {"o", std::string(d.obs)},
           {"l", std::string(d.liberado)}});
    value("select gen_id(gen_orcamento_id, 1012) from rdb$database");
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "01-Vendas";
    state.vregempresa = 1;
    state.authenticatedUserCode = kAna;
    funcoes = &app.createForm<core::Tfrmfuncoes>(session);
    session.frmfuncoes = funcoes;
    funcoes->LoadUserByCode(kAna);
    menu = &app.createForm<core::Tmenu1>(session);
    session.menu1 = menu;
    hub = &app.createForm<TFrmpendentes>(session, sales);
    venda = &app.createForm<FakeWindow>(app, "TFormvenda");
    installEditors();
  }

  // Editors as their windows will install themselves; the sales window shows a
  // new document without waiting.
  void installEditors() {
    session.editors.venda = [this](bool isNew) {
      editorCalls.push_back(isNew ? "venda nova" : "venda");
      if (isNew)
        venda->show();
      else
        venda->showModal();
    };
    session.editors.balcao = [this] { editorCalls.push_back("balcao"); };
    session.editors.compras = [this](bool) { editorCalls.push_back("compras"); };
    session.editors.os = [this](const std::string& cliente, const std::string& produto) {
      editorCalls.push_back("os " + cliente + "/" + produto);
    };
    app.setModalHandler("TFormvenda", [this](forms::Form&) { venda->close(); });
  }

  // Shows the hub from the menu's "Vendas" (or "Compras") button and runs the
  // user's steps once; then the hub is closed.
  void use(bool purchases, const std::function<void(TFrmpendentes&)>& steps) {
    bool ran = false;
    app.setModalHandler("TFrmpendentes", [&](forms::Form&) {
      if (!ran) {
        ran = true;
        steps(*hub);
      }
      venda->hide();
      hub->close();
    });
    if (purchases)
      menu->bt2Click();
    else
      menu->bt1Click();
    dialogs.verifyAllConsumed();
  }

  void setUserFlag(const char* flag, const char* v) {
    exec(std::string("update vendedor set ") + flag + " = :v where cod = 1", {{"v", std::string(v)}});
    funcoes->LoadUserByCode(kAna);
  }
  void setSwitch(const char* flag, const char* v) {
    exec(std::string("update configura set ") + flag + " = :v", {{"v", std::string(v)}});
    conexao.configura.close();
  }

  // The codes the list shows, in order.
  std::vector<std::int64_t> listed() {
    std::vector<std::int64_t> codes;
    db::Query& q = hub->qorcamento;
    if (!q.active()) return codes;
    const int at = q.recNo();
    for (q.first(); !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
    q.setRecNo(at);
    return codes;
  }
  // The list's code at a row, as the grid shows it.
  std::int64_t gridCode(int row) { return std::stoll(hub->orcpend.cellText(row, 0)); }
  std::int64_t lastGenerated() { return db::toInt64(value("select gen_id(gen_orcamento_id, 0) from rdb$database")); }
};

// A second workstation on the same database: it sees only committed work.
class OtherWorkstation {
 public:
  explicit OtherWorkstation(const std::string& path) {
    db_.setDatabaseName(path);
    db_.open();
  }
  db::Value value(std::string_view sql, const db::NamedValues& params = {}) {
    return db::selectValue(db_.defaultTransaction(), sql, params);
  }
  // Writes without committing: the row stays locked for the other workstations.
  void execute(std::string_view sql) { db::execute(db_.defaultTransaction(), sql); }

 private:
  db::Database db_;
};

}  // namespace lumenar::sales::test
