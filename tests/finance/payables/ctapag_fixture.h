/*
 * Fills a scratch database with a small shop, commits it and prepares the login forms and the
 * payables window, so that a test can act as a user would. SetUp creates the window without
 * showing it, which leaves room to change rows or session hooks first. A test then calls open,
 * which loads the user's rights and shows the window, and usually listAll and go to stand on a
 * payable. The helpers that read back query the database rather than the controls, apart from
 * listed, which walks the window's own query. Dialogs are queued before the action that raises
 * them, and TearDown fails the test if one is left over.
 */
#pragma once
// The payables window over a small shop, shown (not modally) on terminal
// "01-Caixa" for the user each test logs in.
//
// Companies 1 and 2. Condition 1 "30 dias"; classification 1 of each kind.
// Suppliers: 10 "Fornecedor D'Avila" (CNPJ stored formatted
// 11.222.333/0001-81), 20 "Materiais Souza" (CNPJ stored bare
// 22333444000155), 30 "DIVERSOS", 40 "Promoção 50% Ltda".
// Payables (CODIGO, purchase, instalment, supplier, value, due):
//   201, 202, 203  purchase 2001 of 20, 01/03..03/03, 316,67 + 316,67 + 316,66
//                  (950,00), due 10/06, 10/07, 10/08/2024; items: product 500
//                  10 at 60,00 and product 501 4 at 100,00 (1.000,00); NOTA
//                  5001 on 201, CHEQUE "6001" on 202, BOLETO 7001 on 203
//   204            purchase 2002 of 10, 01/01, 80,00, due 10/03/2024, DUPL
//                  8001, one item (product 500, 2)
//   205            purchase 2003 of 40, 01/01, 50,00, due 15/05/2024, no items,
//                  company 2
//   206            purchase 1 of 30, "Conta de luz", 120,00, settled 05/05/2024
// Pending entries: purchase 2004 (product 501, 5) and 2005 (product 500, 3).
// Staff: 1 "Administrador" (every right), 2 "Beto" (none), 3 "Caio" (O004).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "finance/payables/formctapag.h"
#include "finance/state.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::finance::test {

class CtapagTest : public core::test::SessionTest {
 protected:
  // Declared before frm so that it outlives it: members are destroyed in reverse order, and the
  // window is built over this object.
  FinanceState finance;
  // Both pointers are filled by openLoginForms during SetUp and are null before it.
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  std::unique_ptr<TFormctapag> frm;

  void SetUp() override {
    // The base class goes first: the database, session and dialogs used below come from it.
    SessionTest::SetUp();
    exec("insert into empresa (codigo, nome) values (1, 'Casa Bela Vista')");
    exec("insert into empresa (codigo, nome) values (2, 'Bela Vista Tintas')");
    exec("insert into configura (o001) values ('N')");
    staff(1, "Administrador", {"O002", "O004", "O032", "O036", "O050"});
    staff(2, "Beto", {});
    staff(3, "Caio", {"O004"});
    exec("insert into condpagto (codigo, nome, receita) values (1, '30 dias', 'N')");
    exec("insert into grupocta (codigo, nome) values (1, 'Administrativo')");
    exec("insert into contagpo (codigo, nome) values (1, 'Fornecedores')");
    exec("insert into contasub (codigo, nome) values (1, 'Mercadorias')");
    exec("insert into banco (codigo, nome) values (1, 'Banco Um')");
    exec("insert into carteira (codigo, nome) values (1, 'Carteira Um')");
    supplier(10, "Fornecedor D'Avila", "11.222.333/0001-81");
    supplier(20, "Materiais Souza", "22333444000155");
    supplier(30, "DIVERSOS", "");
    supplier(40, "Promoção 50% Ltda", "");
    for (int p : {500, 501})
      exec("insert into produtos (codigo, nome, estoque) values (:c, :n, 0)",
           {{"c", std::int64_t{p}}, {"n", "Produto " + std::to_string(p)}});
    // The last argument is SQL for the columns that differ from the defaults payable writes, here
    // the document number of each instalment.
    payable(201, 2001, "01/03", 20, "316.67", "2024-06-10", "nota=5001");
    payable(202, 2001, "02/03", 20, "316.67", "2024-07-10", "cheque='6001'");
    payable(203, 2001, "03/03", 20, "316.66", "2024-08-10", "boleto=7001, obs='150 caixas'");
    payable(204, 2002, "01/01", 10, "80", "2024-03-10", "dupl=8001");
    payable(205, 2003, "01/01", 40, "50", "2024-05-15", "empresa=2");
    payable(206, 1, "01/01", 30, "120", "2024-05-20", "nome='Conta de luz', baixa='2024-05-05', codcaixa=1");
    item(2001, 500, "10", "600", "C");
    item(2001, 501, "4", "400", "C");
    item(2002, 500, "2", "120", "C");
    // 'P' marks a purchase still pending and 'C' one already confirmed; 2004 and 2005 also have no
    // payable.
    item(2004, 501, "5", "500", "P");
    item(2005, 500, "3", "180", "P");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (70, 'Ped', 'Desistência')");
    // The rows above were given codes by hand, so the generators are moved well past them;
    // otherwise a record created by the window could collide with 206 here or with supplier 40
    // below.
    value("select gen_id(gen_contapag_id, 1000) from rdb$database");
    value("select gen_id(gen_fornecedor_id, 1000) from rdb$database");
    // From zero this leaves the sequence at 5000, so the first purchase the window creates is
    // 5001, the number the CT-e tests expect.
    value("select gen_id(seqcompra, 5000) from rdb$database");
    // Committed so that a rollback in a test cannot take the shop away and other attachments can
    // see it.
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "01-Caixa";
    state.loginCompanyCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    // The session gets its finance state, and the codigos row is opened, before the window is
    // built over them.
    session.financeState = &finance;
    codes();
    frm = forms::newForm<TFormctapag>(session, finance);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  // The rights are columns of vendedor. A column name cannot be bound as a parameter, so it is
  // joined into the text, one update for each right; rights not listed stay unset.
  void staff(std::int64_t cod, const std::string& name, std::initializer_list<const char*> yes) {
    exec("insert into vendedor (cod, nome) values (:c, :n)", {{"c", cod}, {"n", name}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
  }
  // An empty CNPJ is stored as null, not as empty text.
  void supplier(std::int64_t code, const std::string& name, const std::string& cnpj) {
    exec("insert into fornecedor (codigo, nome, cnpj) values (:c, :n, :cnpj)",
         {{"c", code}, {"n", name}, {"cnpj", cnpj.empty() ? db::Value{} : db::Value{cnpj}}});
  }
  // Value and due date are placed in the SQL as literals, so the value needs a decimal point
  // (316.67) and the date the form 2024-06-10. Classifications, buyer, company and condition are
  // all 1, and the issue date is 2024-05-02.
  void payable(std::int64_t code, std::int64_t pedido, const char* parcela, std::int64_t supplier, const char* valor,
               const char* vencto, const std::string& set = "") {
    exec(
        "insert into contapag (codigo, pedido, parcela, codcli, valor, vencto, emissao, grupocta, ctagrupo, subctagpo, "
        "bancocart, cartbanco, vendedor, empresa, condpagto, confirmaentrega) values (:c, :p, :parc, :f, " +
            std::string(valor) + ", '" + vencto + "', '2024-05-02', 1, 1, 1, 1, 1, 1, 1, 1, 'S')",
        {{"c", code}, {"p", pedido}, {"parc", std::string(parcela)}, {"f", supplier}});
    // Runs after the insert, so it can also override a default: "empresa=2" moves 205 to the
    // second company.
    if (!set.empty()) exec("update contapag set " + set + " where codigo=:c", {{"c", code}});
  }
  // Quantity and total are SQL literals too. Supplier 20 is written on the item whatever supplier
  // the purchase's payable has.
  void item(std::int64_t pedido, std::int64_t product, const char* qtde, const char* total, const char* vd) {
    exec(
        "insert into itenscompra (pedido, produto, qtde, total, vd, fornecedor, comprador, empresa, condpagto, "
        "datacompra) values (:p, :prod, " +
            std::string(qtde) + ", " + total + ", :vd, 20, 1, 1, 1, '2024-05-01')",
        {{"p", pedido}, {"prod", product}, {"vd", std::string(vd)}});
  }
  // The user's saved-choices row the filters reset.
  void codes() {
    exec("insert into codigos (codigoseq, vendedor, grupocta) values (1, 1, 1)");
    conexao.codigos.open();
  }

  // Logs the user in and shows the window (activation runs).
  TFormctapag& open(std::int64_t user = 1) {
    state.authenticatedUserCode = user;
    // Rights are loaded before show, because activation runs while the window is being shown and
    // must find the user in place.
    funcoes->LoadUserByCode(user);
    frm->show();
    return *frm;
  }
  // Lists every payable of the database (period "Cadastro" over 2024).
  void listAll() {
    frm->dtaper.setChecked(true);
    frm->PeriodoI.setDate(makeDate(2024, 1, 1));
    frm->PeriodoF.setDate(makeDate(2024, 12, 31));
    // Ordering by code fixes the row positions: 201 is row 0 and 204 is row 3, which the colour
    // checks of the drawing test rely on.
    frm->listaordem.setItemIndex(frm->listaordem.items().indexOf("Codigo"));
    frm->btnpesqClick();
  }
  std::vector<std::int64_t> listed() {
    std::vector<std::int64_t> codes;
    db::Query& q = frm->qpagar;
    // Walking the query moves the window's current row, so its position is kept and put back; an
    // empty list has none to restore.
    const int row = q.recNo();
    for (q.first(); !q.eof(); q.next()) codes.push_back(q.fieldByName("CODIGO").asInt64());
    if (row > 0 && !q.isEmpty()) q.setRecNo(row);
    return codes;
  }
  // Searches only the rows already listed, so listAll has to run first.
  void go(std::int64_t code) { ASSERT_TRUE(frm->qpagar.locate("CODIGO", db::Value{code})) << code; }
  // Reads the stored row, so it shows what was written and not what an edit still holds.
  std::string column(const char* col, std::int64_t code) {
    return text(std::string("select ") + col + " from contapag where codigo=:c", {{"c", code}});
  }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
};

}  // namespace lumenar::finance::test
