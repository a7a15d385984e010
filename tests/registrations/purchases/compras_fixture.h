/*
 * Builds a small store in a fresh session database, logs Ana in on terminal 01-Compras and creates
 * the purchase window without showing it. Tests first shape the rows with the SQL helpers, then
 * show the window with open or showThroughHub; both go through loadHeader, which puts the chosen
 * row in conexao.orcamento in edit. After that a test works the window and compares what the open
 * dataset holds with what the tables hold.
 */
#pragma once
// The purchase window on a fresh database. Fixture data:
//   staff       1 Ana (the logged user, right of purchases), 2 Bruno
//   companies   1 Matriz, 2 Filial
//   supplier    1 Distribuidora Sul (phones "3333-0001" and "9999-0001")
//   products    201 Parafuso: cost 2.50, packages of 12, CODBARRA1 7890000000011
//               202 Porca: cost 1.00, CODBARRA2 7890000000028
//               203 Arruela: cost 0.50, CODBARRA3 7890000000035
//               204 Broca: cost 10.00, CODBARRA2 "ABC-12"
//               205 Bucha: cost 3.00, CODBARRA2 7890000000028 (as 202), CODBARRA3 "201"
//   purchases   700: Ana's, supplier 1, company 1, empty
//               800: another terminal's, without buyer or supplier, one line
//   quote       900: a sales document with one 'C' line of 202 marked with
//               this terminal's name (OBS "01-Compras"), 2 at 4.00
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "platform/db/dataset.h"
#include "platform/db/value.h"
#include "registrations/purchases/frmcompras.h"
#include "registrations/state.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::registrations::test {

// SetUp writes these codes again as literals in its SQL, so a change here must be made there too.
// kMarkedLine is the line of kQuote.
inline constexpr std::int64_t kPurchase = 700, kOtherPurchase = 800, kQuote = 900, kMarkedLine = 9001;
inline constexpr const char* kTerminal = "01-Compras";

// A derived fixture that overrides SetUp calls this one first, as its own rows and hooks rely on
// the tables, session and window made here.
class ComprasTest : public core::test::SessionTest {
 protected:
  // A member, not a local of SetUp, because session.registrations keeps its address and the window
  // is built on it.
  RegistrationsState regs;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  TFrmcompras* compras = nullptr;

  // The order matters: rows are inserted and committed, the session state is set, the login forms
  // are opened, and the purchase window comes last, since it is built from that session.
  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into configura (o001, o026, o047, o061) values ('N', 'N', 'N', 'N')");
    exec("insert into empresa (codigo, nome, empresapadrao) values (1, 'Matriz', 1)");
    exec("insert into empresa (codigo, nome, empresapadrao) values (2, 'Filial', 1)");
    exec("insert into vendedor (cod, nome, o004, o054) values (1, 'Ana', 'S', '0')");
    exec("update vendedor set o028='S' where cod=1");
    exec("insert into vendedor (cod, nome, o004) values (2, 'Bruno', 'S')");
    exec(
        "insert into fornecedor (codigo, nome, fone, fonerepresenta) values "
        "(1, 'Distribuidora Sul', '3333-0001', '9999-0001')");
    exec("insert into marca (codigo, nome) values (1, 'Forte')");
    exec("insert into grupopro (codigo, nome) values (1, 'Fixação')");
    product(201, "Parafuso", "2.50", "12", "codbarra1='7890000000011'");
    product(202, "Porca", "1.00", "0", "codbarra2='7890000000028'");
    product(203, "Arruela", "0.50", "0", "codbarra3='7890000000035'");
    product(204, "Broca", "10.00", "0", "codbarra2='ABC-12'");
    product(205, "Bucha", "3.00", "0", "codbarra2='7890000000028', codbarra3='201'");
    exec(
        "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, empresa, entrega, desconto, total, "
        "totalliq) values (700, 'C', 'C', 'R', 1, 1, 1, '2025-03-20', 0, 0, 0)");
    exec("insert into orcamento (codigo, tipo, vo, rcp, empresa) values (800, 'C', 'C', 'R', 1)");
    exec("insert into itensorca (codigo, orcamento, produto, qtde, unitario, total, vd) values (8001, 800, 203, 1, 1, 1, 'C')");
    exec("insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, empresa) values (900, 'P', 'V', 'C', 1, 1, 1)");
    exec(
        "insert into itensorca (codigo, orcamento, produto, qtde, unitario, total, vd, obs, empresa) values "
        "(9001, 900, 202, 2, 4, 0, 'C', '01-Compras', 1)");
    // Lines keyed in here are numbered after the fixture's.
    value("select gen_id(gen_itensorca_id, 10000) from rdb$database");
    // Makes the rows durable, so a rollback during a test goes back to this fixture and not to
    // empty tables.
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = kTerminal;
    state.vregempresa = 1;
    state.authenticatedUserCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    funcoes->LoadUserByCode(1);
    session.registrations = &regs;
    compras = &app.createForm<TFrmcompras>(session, regs);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  // Inserts the row, then applies set as raw SQL assignments, so text values in it need their own
  // quotes and it can't be empty. cost and package must be valid decimals, as the parsed result is
  // used unchecked.
  void product(std::int64_t code, const char* name, const char* cost, const char* package, const std::string& set) {
    exec(
        "insert into produtos (codigo, nome, marca, grupo, fornecedor, unidade, custo, qtembala, ipi) values "
        "(:c, :n, 1, 1, 1, 'UN', :k, :q, 5)",
        {{"c", code}, {"n", std::string(name)}, {"k", *Decimal::parse(cost)}, {"q", *Decimal::parse(package)}});
    exec("update produtos set " + set + " where codigo=:c", {{"c", code}});
  }
  void setSwitch(const char* flag, const char* v) {
    exec(std::string("update configura set ") + flag + " = :v", {{"v", std::string(v)}});
    // The switches were read when the login forms opened; without reopening, the program would go
    // on with the old value.
    login->config.reopen();
  }
  // Writes to the table, not to the open dataset: call it before open, which reads the row again.
  // It doesn't commit, so a test whose change must outlive a rollback commits it itself.
  void setPurchase(const std::string& set, std::int64_t code = kPurchase) {
    exec("update orcamento set " + set + " where codigo=:c", {{"c", code}});
  }
  // Adds to purchase 700 with total 0, whatever qtde and unit are: 2 at 4.00 is not stored as
  // 8.00. Codes up to 10000 other than 8001 and 9001 don't meet the fixture's lines or those
  // numbered by the generator.
  void addLine(std::int64_t code, std::int64_t produto, const char* qtde, const char* unit, const char* desconto = "0",
               const char* vd = "C", std::int64_t empresa = 1) {
    exec(
        "insert into itensorca (codigo, orcamento, produto, qtde, unitario, desconto, total, vd, empresa) "
        "values (:c, 700, :p, :q, :u, :d, 0, :vd, :e)",
        {{"c", code},
         {"p", produto},
         {"q", *Decimal::parse(qtde)},
         {"u", *Decimal::parse(unit)},
         {"d", *Decimal::parse(desconto)},
         {"vd", std::string(vd)},
         {"e", empresa}});
  }

  // The hub's way of handing a purchase over: current in the data module's
  // orcamento, in edit; then the window shows.
  void loadHeader(std::int64_t code) {
    db::DataSet& doc = conexao.orcamento;
    doc.close();
    doc.setSql("select * from orcamento where codigo=:vcod");
    doc.paramByName("vcod").setAsInteger(code);
    doc.open();
    doc.edit();
  }
  TFrmcompras& open(std::int64_t code = kPurchase) {
    loadHeader(code);
    compras->show();
    return *compras;
  }
  // The window shown modally by the hub's hook; the body runs while it shows.
  void showThroughHub(std::int64_t code, bool newDocument, const std::function<void()>& body) {
    loadHeader(code);
    // Registered before the hub is called, because the handler runs during that call. The body may
    // close the window itself; otherwise it is closed here.
    app.setModalHandler("TFrmcompras", [&](forms::Form&) {
      body();
      if (compras->visible()) compras->close();
    });
    session.editors.compras(newDocument);
  }
  // Types a code and presses Enter.
  void key(const std::string& code) {
    compras->pesqpro.setFocus();
    compras->pesqpro.setText(code);
    forms::KeyCode k = forms::VK_RETURN;
    compras->FormKeyDown(k, forms::kNoShift);
  }

  // Shows the value being edited, posted or not, while stored asks the table.
  db::Field& headerField(const char* column) { return conexao.orcamento.fieldByName(column); }
  Decimal stored(const char* column, std::int64_t code = kPurchase) {
    return db::toDecimal(value(std::string("select ") + column + " from orcamento where codigo=:c", {{"c", code}}), 4);
  }
  Decimal lineValue(const char* column, std::int64_t line) {
    return db::toDecimal(value(std::string("select ") + column + " from itensorca where codigo=:c", {{"c", line}}), 4);
  }
  std::int64_t count(const std::string& sql) { return db::toInt64(value(sql)); }
  static Decimal dec(const char* text) { return *Decimal::parse(text); }
};

}  // namespace lumenar::registrations::test
