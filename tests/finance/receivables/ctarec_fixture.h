#pragma once
// The receivables window over a small shop, shown (not modally) on terminal
// "01-Caixa" for the user each test logs in.
//
// Company 1 "Casa Bela Vista" (receipts from loja@belavista.example).
// Clients: 10 "Cliente A" (a@cliente.example in EMAIL3), 20 "Cliente B"
// (b@cliente.example in EMAIL), 30 "Cliente C" (no address), 40 "Cliente D"
// (blocked 'N').
// Titles (CODIGO, sale, client, value):
//   57, 58, 59  sale 1203 of A, 100,00 each, instalments 01/03..03/03; the sale
//               has two lines (products 500 and 501) with a cash entry on 57
//   60          sale 1300 of B, 50,00, no lines
//   61          sale 1 of C (a stock adjustment), 30,00, beside adjustment lines
// Staff: 1 "Administrador" (every right), 2 "João da Silva" (O067 only),
// 3 "Beto" (no right).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "finance/receivables/formctarec.h"
#include "finance/state.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::finance::test {

class CtarecTest : public core::test::SessionTest {
 protected:
  FinanceState finance;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  TFormctarec* frm = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec(
        "insert into empresa (codigo, nome, fone, email, senhaemail, smtp) values (1, 'Casa Bela Vista', "
        "'(19) 3200-0000', 'loja@belavista.example', 'segredo1', '127.0.0.1')");
    exec("insert into configura (o001, o071) values ('N', 'N')");
    staff(1, "Administrador", {"O002", "O021", "O033", "O036", "O050", "O051", "O058", "O066", "O067", "O087", "O089"});
    staff(2, "João da Silva", {"O067"});
    staff(3, "Beto", {});
    exec("insert into condpagto (codigo, nome, receita, parcelas) values (1, '30/60/90', 'S', 3)");
    client(10, "Cliente A", "email3='a@cliente.example'");
    client(20, "Cliente B", "email='b@cliente.example'");
    client(30, "Cliente C", "");
    client(40, "Cliente D", "bloqueio='N'");
    for (int p : {500, 501}) exec("insert into produtos (codigo, nome, estoque) values (:c, :n, 0)",
                                  {{"c", std::int64_t{p}}, {"n", "Produto " + std::to_string(p)}});
    title(57, 1203, 10, "01/03");
    title(58, 1203, 10, "02/03");
    title(59, 1203, 10, "03/03");
    title(60, 1300, 20, "01/01", "50");
    title(61, 1, 30, "01/01", "30");
    line(1203, 500, "2", "V");
    line(1203, 501, "1", "V");
    line(1, 500, "10", "D");  // opening stock of the adjustment
    exec("insert into caixa (credito, debito, descricao, registro) values (100, 0, 'Recebimento 1203/57', 57)");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (70, 'Ped', 'Desistência')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Ter', '01-Caixa')");
    value("select gen_id(gen_contasrec_id, 1000) from rdb$database");
    value("select gen_id(gen_clientes_id, 1000) from rdb$database");
    value("select gen_id(seqvenda, 5000) from rdb$database");
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "01-Caixa";
    state.loginCompanyCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    session.financeState = &finance;
    frm = &app.createForm<TFormctarec>(session, finance);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void staff(std::int64_t cod, const std::string& name, std::initializer_list<const char*> yes) {
    exec("insert into vendedor (cod, nome) values (:c, :n)", {{"c", cod}, {"n", name}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
  }
  void client(std::int64_t code, const std::string& name, const std::string& set) {
    exec(
        "insert into clientes (codigo, nome, endereco, numero, bairro, cidade, estado, cep, cpf, rg, bloqueio) values "
        "(:c, :n, 'Rua Um', '10', 'Centro', 'Campinas', 'SP', '13000-000', '123.456.789-09', '12.345.678-9', 'A')",
        {{"c", code}, {"n", name}});
    if (!set.empty()) exec("update clientes set " + set + " where codigo=:c", {{"c", code}});
  }
  void title(std::int64_t code, std::int64_t sale, std::int64_t client, const char* parcela,
             const char* valor = "100") {
    exec(
        "insert into contarec (codigo, pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, vencto, "
        "nota, quitacomissao) values (:c, :p, :cli, :parc, " +
            std::string(valor) + ", 1, 1, 1, '2024-05-02', '2024-06-02', 0, 'P')",
        {{"c", code}, {"p", sale}, {"cli", client}, {"parc", std::string(parcela)}});
  }
  void line(std::int64_t sale, std::int64_t product, const char* qtde, const char* vd) {
    exec(
        "insert into itenspedido (pedido, produto, qtde, vd, codcli, nota, empresa, vendedor, codpagto, datavenda, "
        "unitario, total) values (:p, :prod, " +
            std::string(qtde) + ", :vd, 10, 0, 1, 1, 1, '2024-05-02', 10, 10)",
        {{"p", sale}, {"prod", product}, {"vd", std::string(vd)}});
  }

  // Logs the user in and shows the window (activation runs).
  TFormctarec& open(std::int64_t user = 1) {
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
    frm->show();
    return *frm;
  }
  // Lists every title of the database (period "Cadastro" over 2024).
  void listAll() {
    frm->oppercta.setChecked(true);
    frm->PeriodoI.setDate(makeDate(2024, 1, 1));
    frm->PeriodoF.setDate(makeDate(2024, 12, 31));
    frm->listaordem.setItemIndex(9);  // "Código Doc"
    frm->btnpesqClick();
  }
  // Puts the list on a title.
  void go(std::int64_t code) { ASSERT_TRUE(frm->qrecebe.locate("CODIGO", db::Value{code})) << code; }
  std::string selected(std::int64_t code) {
    return text("select selecionai from contarec where codigo=:c", {{"c", code}});
  }
  // The marks as another workstation sees them: only what was committed.
  std::string committedMarks(const std::string& table = "contarec") {
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    return db::toText(
        db::selectValue(other.defaultTransaction(), "select count(*) from " + table + " where selecionai=1"));
  }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
};

}  // namespace lumenar::finance::test
