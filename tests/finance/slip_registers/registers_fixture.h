/*
 * Seeds a small shop and opens either register form on it as a chosen user. SetUp inserts the
 * rows, commits them, and only then opens the login forms and the codigos dataset. A test calls
 * open() with one of the two holders, which logs the user in, builds and shows the form and sets a
 * search period covering 2026. codes() then turns a query's rows into a list of codes to compare.
 */
#pragma once
// Two registers over a small shop: slips 100 (open, Ana, two receivables),
// 101 (paid, Bruno, bank 2) and 102 (open, Bruno, nosso número 000777);
// duplicatas 300 (Ana, sequence 5001, receivables 500 open and 501 paid at the
// cash desk on 20/02/2026) and 301 (Bruno, sequence 5002, invoice 881). Users
// 1 (O003 "S") and 2 (O003 "N").
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "finance/slip_registers/formboleto.h"
#include "finance/slip_registers/formdupl.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::finance::test {

class SlipRegistersTest : public core::test::SessionTest {
 protected:
  // Both pointers are null until openLoginForms fills them in SetUp; logIn dereferences funcoes,
  // so it cannot be called earlier.
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into empresa (codigo, nome) values (1, 'Casa Bela Vista')");
    exec("insert into configura (o001) values ('N')");
    exec("insert into vendedor (cod, nome, o003) values (1, 'Administrador', 'S')");
    exec("insert into vendedor (cod, nome, o003) values (2, 'Beto', 'N')");
    exec("insert into clientes (codigo, nome) values (10, 'Ana Souza')");
    // The doubled quote is SQL escaping; the stored name is Bruno D'Avila, which puts an
    // apostrophe in the data the forms read.
    exec("insert into clientes (codigo, nome) values (20, 'Bruno D''Avila')");
    exec("insert into banco (codigo, nome) values (1, 'Bradesco')");
    exec("insert into banco (codigo, nome) values (2, 'Itaú')");
    exec("insert into carteira (codigo, nome, banco, carteira) values (1, 'Cobrança', 1, '09')");
    exec("insert into carteira (codigo, nome, banco, carteira) values (2, 'Outra', 2, '109')");
    exec("insert into codigos (codigoseq) values (1)");
    // Slips: 100 open of Ana, 101 paid of Bruno (bank 2), 102 open of Bruno.
    slip(100, 10, "000123", "null", 1, 1);
    slip(101, 20, "000124", "'2026-03-05'", 2, 2);
    slip(102, 20, "000777", "null", 1, 1);
    // Receivables 500 and 501 belong to slip 100 and to duplicata 300 at once, and their 60 + 40
    // equals the 100 stored on each.
    exec("insert into contarec (codigo, codcli, valor, boleto, dupl, pedido) values (500, 10, 60, 100, 300, 77)");
    exec("insert into contarec (codigo, codcli, valor, boleto, dupl, baixa) values (501, 10, 40, 100, 300, '2026-02-20')");
    // This receivable has a duplicata but no slip; its 90 is the full value of duplicata 301.
    exec("insert into contarec (codigo, codcli, valor, dupl) values (502, 20, 90, 301)");
    // Duplicatas: 300 of Ana (two receivables, one paid earlier at the cash desk), 301 of Bruno.
    dupl(300, 10, 5001, 0, "100", "2026-03-10");
    dupl(301, 20, 5002, 881, "90", "2026-03-01");
    // Commits the seed rows while keeping the transaction usable, so a later rollback in a test
    // cannot remove them.
    conexao.IB_TVKTAB.commitRetaining();
    state.loginCompanyCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    conexao.codigos.open();
  }
  void TearDown() override { dialogs.verifyAllConsumed(); }

  void slip(std::int64_t c, std::int64_t client, const char* nosso, const char* baixa, int banco, int carteira) {
    // baixa is spliced in as SQL text, so callers pass either null or a date with its own quotes;
    // the other arguments are bound.
    exec("insert into boleto (codigo, cliente, empresa, nossonumero, cadastro, vencimento, valor, baixa, banco, "
         "carteira, pedido) values (:c, :cli, 1, :n, '2026-02-01', '2026-03-10', 100, " + std::string(baixa) +
             ", :b, :k, 77)",
         {{"c", c}, {"cli", client}, {"n", std::string(nosso)}, {"b", std::int64_t{banco}}, {"k", std::int64_t{carteira}}});
  }
  void dupl(std::int64_t c, std::int64_t client, std::int64_t seq, std::int64_t nota, const char* valor,
            const char* vencimento) {
    // Here the value is the spliced argument and must be a numeric literal, while vencimento is
    // bound and so takes no quotes, unlike baixa in slip().
    exec("insert into dupl (codigo, cliente, vendedor, empresa, banco, carteira, nformulario, nota, valor, cadastro, "
         "emissao, vencimento) values (:c, :cli, 1, 1, 1, 1, :s, :n, " + std::string(valor) +
             ", '2026-02-01', '2026-02-01', :v)",
         {{"c", c}, {"cli", client}, {"s", seq}, {"n", nota}, {"v", std::string(vencimento)}});
  }
  void logIn(std::int64_t user) {
    // The session's user code and the loaded user must name the same person, so they are set
    // together.
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
  }
  std::int64_t count(const std::string& sql) { return db::toInt64(value(sql)); }
  static std::vector<std::int64_t> codes(db::Query& q) {
    std::vector<std::int64_t> out;
    // A query that was never opened gives an empty list instead of being read. Reading rewinds
    // first and leaves the query at its end.
    if (q.active())
      for (q.first(); !q.eof(); q.next()) out.push_back(q.fieldByName("CODIGO").asInt64());
    return out;
  }
  // The user is logged in before the form is created, so the form starts under that user. The
  // holder is one of the members below; opening again replaces the form it held.
  template <class Form>
  Form& open(std::unique_ptr<Form>& holder, std::int64_t user = 1) {
    logIn(user);
    holder = forms::newForm<Form>(session);
    holder->show();
    holder->search.PeriodoI.setDate(makeDate(2026, 1, 1));
    holder->search.PeriodoF.setDate(makeDate(2026, 12, 31));
    holder->search.op1.setChecked(true);
    return *holder;
  }
  // Members of this class are destroyed before those of its bases, so the forms go before the
  // session they were created with.
  std::unique_ptr<TFormboleto> boletos;
  std::unique_ptr<TFrmdupl> duplicatas;
};

}  // namespace lumenar::finance::test
