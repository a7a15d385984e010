#pragma once
// The reports window over a small shop, its layouts replaced by recorders
// that keep every run a panel hands them (statements, captions, bands).
//
// Companies 1 "Casa Bela Vista", 2 "Bela Vista Tintas". Staff (password "x"):
//   1 "Ana Admin" user, every report right (O005 O006 O039 O036 O042);
//   2 "Beto Vendas" seller, commission 5, titles "G"eral;
//   3 "Carla Caixa" user, O005 and O036 only; 4 "Davi Quitado" seller, titles "Q".
// Banks 3 "Banco Bradesco", 5 "Banco D'Avila"; wallets 2 and 6 of bank 3, 4 of bank 5.
// Cost centres 1-2, natures 1-2, applications 1-2; conditions 1 "A vista"
// (revenue) and 2 "Permuta" (not revenue). Codes: sectors 11 "Centro",
// 12 "Norte"; route 21; terminals 31 "03-D'Avila", 32 "01-Caixa"; city 41
// "Sant'Ana"; client class 51 "Atacado"; supplier class 61.
// Clients 100 "Cliente D'Avila" (sector 11, route 21, city "Sant'Ana", class
// 51), 101 "Maria 50% Silva" (sector 12, no class), 0 "Consumidor".
// Suppliers 200 "Fornecedor Norte" (class 61), 201 "Atacadão Sul".
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/security/password.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "reports/formrelatorios.h"
#include "reports/install.h"
#include "reports/state.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::reports::test {

inline constexpr std::int64_t kAdmin = 1, kSeller = 2, kClerk = 3, kSettledSeller = 4;

class ReportsTest : public core::test::SessionTest {
 protected:
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  ReportsState reports;
  TFormrelatorios* window = nullptr;
  std::vector<LayoutRun> runs;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into empresa (codigo, nome) values (1, 'Casa Bela Vista')");
    exec("insert into empresa (codigo, nome) values (2, 'Bela Vista Tintas')");
    exec("insert into configura (o001, o015) values ('N', 'N')");
    staff(kAdmin, "Ana Admin", "1", {"O005", "O006", "O039", "O036", "O042"});
    staff(kSeller, "Beto Vendas", "2", {});
    staff(kClerk, "Carla Caixa", "1", {"O005", "O036"});
    staff(kSettledSeller, "Davi Quitado", "2", {});
    exec("update vendedor set comissao=5, qg='G' where cod=2");
    exec("update vendedor set comissao=3, qg='Q' where cod=4");
    exec("insert into banco (codigo, nome) values (3, 'Banco Bradesco')");
    exec("insert into banco (codigo, nome) values (5, 'Banco D''Avila')");
    for (const auto& [code, bank] : {std::pair{2, 3}, std::pair{4, 5}, std::pair{6, 3}})
      exec("insert into carteira (codigo, nome, banco) values (:c, :n, :b)",
           {{"c", std::int64_t{code}}, {"n", "Carteira " + std::to_string(code)}, {"b", std::int64_t{bank}}});
    for (const char* table : {"grupocta", "contagpo", "contasub"})
      for (int code : {1, 2})
        exec(std::string("insert into ") + table + " (codigo, nome) values (:c, :n)",
             {{"c", std::int64_t{code}}, {"n", std::string(table) + " " + std::to_string(code)}});
    exec("insert into condpagto (codigo, nome, receita) values (1, 'A vista', 'S')");
    exec("insert into condpagto (codigo, nome, receita) values (2, 'Permuta', 'N')");
    const std::tuple<int, const char*, const char*> codes[] = {
        {11, "Set", "Centro"},     {12, "Set", "Norte"},    {21, "Rot", "Rota 1"},  {31, "Ter", "03-D'Avila"},
        {32, "Ter", "01-Caixa"},   {41, "Cid", "Sant'Ana"}, {51, "Tcl", "Atacado"}, {61, "Tfo", "Distribuidor"}};
    for (const auto& [code, type, name] : codes)
      exec("insert into cancelamotivo (codigo, tipo, nome) values (:c, :t, :n)",
           {{"c", std::int64_t{code}}, {"t", std::string(type)}, {"n", std::string(name)}});
    exec("insert into clientes (codigo, nome, setorend, rotaent, cidade, tipo) values "
         "(100, 'Cliente D''Avila', 11, 21, 'Sant''Ana', 51)");
    exec("insert into clientes (codigo, nome, setorend, cidade) values (101, 'Maria 50% Silva', 12, 'Vitória')");
    exec("insert into clientes (codigo, nome) values (0, 'Consumidor')");
    exec("insert into fornecedor (codigo, nome, tipo) values (200, 'Fornecedor Norte', 61)");
    exec("insert into fornecedor (codigo, nome) values (201, 'Atacadão Sul')");
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "01-Caixa";
    state.loginCompanyCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    conexao.empresa.open();
    conexao.colabora.open();
    logIn(kAdmin);
    window = &installReportsWindow(session, reports);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void logIn(std::int64_t user) {
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
  }
  void staff(std::int64_t cod, const std::string& name, const char* kind, std::initializer_list<const char*> yes) {
    exec("insert into vendedor (cod, nome, senha, o041, empresa) values (:c, :n, :s, :k, 1)",
         {{"c", cod}, {"n", name}, {"s", security::hashPassword("x", 1000)}, {"k", std::string(kind)}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
  }
  // Every layout the panels preview records its run.
  void recordLayouts(std::initializer_list<const char*> names) {
    for (const char* name : names) reports.layouts[name] = [this](const LayoutRun& r) { runs.push_back(r); };
  }
  // Shows the window modally and runs the user's steps; the window is closed after them.
  void use(const std::function<void(TFormrelatorios&)>& steps) {
    app.setModalHandler(window->name(), [&](forms::Form&) {
      steps(*window);
      window->close();
    });
    window->showModal();
  }
  // The rows a run's query gives, read again by a query of the test's own.
  int rows(const LayoutQuery& q) {
    db::Query check(conexao.IB_TVKTAB, "check");
    check.setSql(q.sql);
    for (const auto& [name, v] : q.params) check.setParam(name, v);
    check.open();
    return check.recordCount();
  }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
  // The records this connection has read so far, as the engine's monitoring
  // tables count them (read in a transaction of its own, so the figure is
  // not the snapshot of an earlier read).
  std::int64_t recordsRead() {
    db::Transaction own(conexao.TVKTAB, "leituras");
    const db::Value v = db::selectValue(
        own, "select r.mon$record_seq_reads + r.mon$record_idx_reads from mon$attachments a join mon$record_stats r "
             "on r.mon$stat_id = a.mon$stat_id where a.mon$attachment_id = current_connection");
    own.commit();
    return db::toInt64(v);
  }
  // The records one run of a statement reads, its rows fetched.
  std::int64_t recordsReadBy(const LayoutQuery& q) {
    const std::int64_t before = recordsRead();
    rows(q);
    return recordsRead() - before;
  }
  // Runs a statement the way a layout would and gives its rows, column by name.
  std::vector<std::map<std::string, std::string>> fetch(const std::string& sql, const db::NamedValues& params) {
    db::Query q(conexao.IB_TVKTAB, "check");
    q.setSql(sql);
    for (const auto& [n, v] : params) q.setParam(n, v);
    q.open();
    std::vector<std::map<std::string, std::string>> out;
    for (q.first(); !q.eof(); q.next()) {
      auto& row = out.emplace_back();
      for (const auto& f : q.fields()) row[f->fieldName()] = f->asString();
    }
    return out;
  }
  std::vector<std::string> layoutsRun() const {
    std::vector<std::string> out;
    for (const LayoutRun& r : runs) out.push_back(r.layout);
    return out;
  }
};

}  // namespace lumenar::reports::test
