#pragma once
// The documents desk over a small shop, shown (not modally) on terminal
// "01-Vendas".
//
// Companies: 1 "Loja Centro" (SP, DEFINECFOP 1, series "1"), 2 "Loja Filial" (SP).
// Condition 1 "30/60/90" with CFOPs 5102 / 6102 / 5405 (T) / 6405 (fora T).
// Clients: 10 "D'Ávila Comércio" (SP), 20 "Cliente Rio" (RJ, carrier 1).
// Carriers: 1 "Transportes Alfa" (plate ABC1234), 2 "Beta Cargas" (XYZ9876).
// Suppliers: 7 "Fornecedor Longo" (district of 25 characters), 8 "Fornecedor Rio" (RJ).
// Receivables (CODIGO: order, client, instalment):
//   1, 2, 3  order 500 of client 10, instalments 1..3 (nossonumero "NN500")
//   4        order 501 of client 20 (bank slip number 500)
//   5        order 502 of client 10, marked by terminal 2 ("02-Caixa")
//   6        order 503 of client 10, invoice 77, issued 20 years ago
// Lines: order 500 has products 900 and 901 open and 902 invoiced (NOTA 77);
// order 501 a sale line (VD "V") and a purchase line (VD "C"); order 502 one
// line marked by terminal 2.
// Staff: 1 "Gerente" (O003, O036), 2 "Balconista" (no right).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "invoices/formdoc.h"
#include "invoices/state.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::invoices::test {

class DeskTest : public core::test::SessionTest {
 protected:
  InvoicesState invoices;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  TFormdoc* desk = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into empresa (codigo, nome, estado, definecfop, serie) values (1, 'Loja Centro', 'SP', 1, '1')");
    exec("insert into empresa (codigo, nome, estado, definecfop, serie) values (2, 'Loja Filial', 'SP', 1, '2')");
    exec("insert into configura (o001, o064) values ('N', '0')");
    staff(1, "Gerente", {"O003", "O036"});
    staff(2, "Balconista", {});
    exec(
        "insert into condpagto (codigo, nome, receita, parcelas, operacaofiscal, operacaofiscalfora, "
        "operacaofiscalt, operacaofiscalforat) values (1, '30/60/90', 'S', 3, '5102', '6102', '5405', '6405')");
    client(10, "D'Ávila Comércio", "SP", 0);
    client(20, "Cliente Rio", "RJ", 1);
    exec("insert into transportadora (codigo, nome, placa) values (1, 'Transportes Alfa', 'ABC1234')");
    exec("insert into transportadora (codigo, nome, placa) values (2, 'Beta Cargas', 'XYZ9876')");
    exec(
        "insert into fornecedor (codigo, nome, endereco, bairro, cidade, estado, cnpj, ie) values (7, "
        "'Fornecedor Longo', 'Rua Dois', 'Jardim das Flores Antigas', 'Campinas', 'SP', '11.222.333/0001-81', "
        "'123456')");
    exec(
        "insert into fornecedor (codigo, nome, endereco, bairro, cidade, estado, cnpj, ie) values (8, "
        "'Fornecedor Rio', 'Rua Três', 'Centro', 'Rio de Janeiro', 'RJ', '44.555.666/0001-00', '987654')");
    exec("insert into marca (codigo, nome) values (1, 'Marca')");
    for (int p : {900, 901, 902, 903, 904})
      exec("insert into produtos (codigo, nome, marca, unidade) values (:c, :n, 1, 'UN')",
           {{"c", std::int64_t{p}}, {"n", "Produto " + std::to_string(p)}});
    title(1, 500, 10, "1");
    title(2, 500, 10, "2");
    title(3, 500, 10, "3");
    exec("update contarec set nossonumero='NN500' where codigo=1");
    title(4, 501, 20, "1");
    exec("update contarec set boleto=500 where codigo=4");
    title(5, 502, 10, "1");
    exec("update contarec set selecionai=2 where codigo=5");
    title(6, 503, 10, "1");
    exec("update contarec set nota=77, emissao=dateadd(-7300 day to current_date) where codigo=6");
    line(500, 900, "V", 0);
    line(500, 901, "V", 0);
    line(500, 902, "V", 77);
    line(501, 903, "V", 0);
    line(501, 904, "C", 0);
    line(502, 900, "V", 0);
    exec("update itenspedido set selecionai=2 where pedido=502");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (71, 'Ter', '01-Vendas')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (72, 'Ter', '02-Caixa')");
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "01-Vendas";
    state.loginCompanyCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    session.invoicesState = &invoices;
    desk = &app.createForm<TFormdoc>(session, invoices);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void staff(std::int64_t cod, const std::string& name, std::initializer_list<const char*> yes) {
    exec("insert into vendedor (cod, nome) values (:c, :n)", {{"c", cod}, {"n", name}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
  }
  void client(std::int64_t code, const std::string& name, const char* uf, std::int64_t carrier) {
    exec(
        "insert into clientes (codigo, nome, endereco, numero, bairro, cidade, estado, cep, cpf, rg, bloqueio, "
        "tipocobra, transp) values (:c, :n, 'Rua Um', '10', 'Centro', 'Campinas', :uf, '13000-000', "
        "'123.456.789-09', '12.345.678-9', 'A', 'E', :t)",
        {{"c", code}, {"n", name}, {"uf", std::string(uf)}, {"t", carrier}});
  }
  void title(std::int64_t code, std::int64_t order, std::int64_t client, const char* parcela) {
    exec(
        "insert into contarec (codigo, pedido, codcli, parcela, valor, vendedor, condpagto, empresa, emissao, "
        "vencto, nota) values (:c, :p, :cli, :parc, 100, 1, 1, 1, current_date, current_date + 30, 0)",
        {{"c", code}, {"p", order}, {"cli", client}, {"parc", std::string(parcela)}});
  }
  void line(std::int64_t order, std::int64_t product, const char* vd, std::int64_t nota) {
    exec(
        "insert into itenspedido (pedido, produto, qtde, unitario, total, qtde2, unitario2, total2, vd, codcli, "
        "nota, empresa, vendedor, codpagto, datavenda) values (:p, :prod, 2, 10, 20, 0, 0, 0, :vd, 10, :n, 1, 1, 1, "
        "current_date)",
        {{"p", order}, {"prod", product}, {"vd", std::string(vd)}, {"n", nota}});
  }

  // Logs the user in and shows the desk (activation runs).
  TFormdoc& open(std::int64_t user = 1) {
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
    desk->show();
    return *desk;
  }
  // Searches every receivable of the shop (the default wide period), by order code.
  void listAll() {
    desk->listaordem.setItemIndex(1);
    desk->btnpesqDOCClick();
  }
  // Makes the receivable with this code current in the list.
  void gotoTitle(std::int64_t code) {
    ASSERT_TRUE(desk->qcontarec.locate("CODIGO", db::Value{code})) << code;
  }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
  std::int64_t drafts() { return count("select count(*) from notas where cancelada='X'"); }
};

}  // namespace lumenar::invoices::test
