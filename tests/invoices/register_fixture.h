#pragma once
// The invoice register over a small shop, shown (not modally).
//
// Company 1 "Loja Centro": invoices (CODIGO = NOTA) 10 valid, 11 cancelled
// "S", 12 valid without receivables, 13 of the CALCIVA client (ST 15,00,
// three instalments), 14 with freight, discount and ST; a draft "X" numbered
// 13 (CODIGO 113, terminal "01-Vendas"). Company 2 "Loja Filial": its own
// invoice 10 (CODIGO 210) and invoice 20 (CODIGO 220). Company 3 "Loja Nova"
// has none. Clients: 5 "D'Ávila Comércio", 6 "Cliente ST" (CALCIVA "S").
// Every invoice of the month is issued on the first; each has one sale line
// (its number and company; 5 at 20,00, billed whole) and, but 12, one
// receivable.
// Staff: 1 "Gerente" with O087, O002 and O036; 2 "Balconista" with none.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "invoices/formnota.h"
#include "platform/db/dataset.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::invoices::test {

class RegisterTest : public core::test::SessionTest {
 protected:
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  TFormnota* reg = nullptr;
  Date day = makeDate(2026, 11, 1);

  void SetUp() override {
    SessionTest::SetUp();
    for (auto [c, n] : {std::pair{1, "Loja Centro"}, {2, "Loja Filial"}, {3, "Loja Nova"}})
      exec("insert into empresa (codigo, nome, estado, cnpj) values (:c, :n, 'SP', '12.345.678/0001-95')",
           {{"c", std::int64_t{c}}, {"n", std::string(n)}});
    exec("insert into configura (o001) values ('N')");
    staff(1, "Gerente", {"O087", "O002", "O036"});
    staff(2, "Balconista", {});
    exec("insert into condpagto (codigo, nome, natureza, receita) values (1, '30/60/90', 'Venda', 'S')");
    exec("insert into condpagto (codigo, nome, natureza, receita) values (2, 'Remessa', 'Remessa', 'N')");
    exec("insert into clientes (codigo, nome, estado, calciva, tipo) values (5, 'D''Ávila Comércio', 'SP', 'N', 1)");
    exec("insert into clientes (codigo, nome, estado, calciva, tipo) values (6, 'Cliente ST', 'SP', 'S', 2)");
    exec("insert into produtos (codigo, nome, unidade) values (900, 'Parafuso', 'UN')");
    invoice(10, 10, 1, 5, "");
    invoice(11, 11, 1, 5, "S");
    invoice(12, 12, 1, 5, "");
    invoice(13, 13, 1, 6, "");
    exec("update notas set valoricmssub=15 where codigo=13");
    invoice(14, 14, 1, 5, "");
    exec("update notas set frete=10, desconto=5, valoricmssub=3, nfop=2 where codigo=14");
    invoice(113, 13, 1, 5, "X");
    exec("update notas set seleciona='01-Vendas' where codigo=113");
    invoice(210, 10, 2, 5, "");
    invoice(220, 20, 2, 5, "");
    for (auto [nota, emp] : {std::pair{10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {10, 2}, {20, 2}})
      line(nota, emp);
    receivable(1, 10, 1, 5, 1, 100);
    receivable(2, 14, 1, 5, 1, 100);
    receivable(3, 10, 2, 5, 1, 100);
    receivable(4, 20, 2, 5, 1, 100);
    receivable(5, 11, 1, 5, 1, 100);
    // CALCIVA client: the ST went into the first instalment by due date.
    receivable(6, 13, 1, 6, 3, 60);
    receivable(7, 13, 1, 6, 1, 115);
    receivable(8, 13, 1, 6, 2, 100);
    conexao.IB_TVKTAB.commitRetaining();

    state.loginCompanyCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    reg = &app.createForm<TFormnota>(session);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void staff(std::int64_t cod, const std::string& name, std::initializer_list<const char*> yes) {
    exec("insert into vendedor (cod, nome) values (:c, :n)", {{"c", cod}, {"n", name}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
  }
  void invoice(std::int64_t codigo, std::int64_t nota, std::int64_t emp, std::int64_t cli, const char* canc) {
    const std::string name = cli == 5 ? "D'Ávila Comércio" : "Cliente ST";
    exec(
        "insert into notas (codigo, nota, empresa, cliente, nome, cancelada, emissao, valornota, nfop, condpagto, "
        "vendedor, transporte, cfop, saientr) values (:c, :n, :e, :cli, :nome, :canc, :d, 100, 1, 1, 1, 0, "
        "'5102', 'S')",
        {{"c", codigo}, {"n", nota}, {"e", emp}, {"cli", cli}, {"nome", name}, {"canc", std::string(canc)},
         {"d", day}});
  }
  void line(std::int64_t nota, std::int64_t emp) {
    exec(
        "insert into itenspedido (pedido, produto, qtde, unitario, total, qtde2, unitario2, total2, vd, nota, "
        "empresa, icms, tributo) values (:p, 900, 5, 20, 100, 5, 20, 100, 'V', :n, :e, 18, '000')",
        {{"p", nota * 10 + emp}, {"n", nota}, {"e", emp}});
  }
  void receivable(std::int64_t codigo, std::int64_t nota, std::int64_t emp, std::int64_t cli, int month,
                  int valor) {
    exec(
        "insert into contarec (codigo, pedido, codcli, nota, empresa, valor, vencto, emissao, vendedor, condpagto, "
        "parcela) values (:c, :p, :cli, :n, :e, :v, :venc, :d, 1, 1, :parc)",
        {{"c", codigo}, {"p", nota * 10 + emp}, {"cli", cli}, {"n", nota}, {"e", emp},
         {"v", std::int64_t{valor}}, {"venc", addDays(day, 30 * month)}, {"d", day},
         {"parc", std::to_string(month)}});
  }

  // Logs the user in and shows the register (activation runs).
  TFormnota& open(std::int64_t user = 1) {
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
    reg->show();
    reg->dtini.setDate(addDays(day, -1));
    reg->dtfim.setDate(addDays(day, 1));
    return *reg;
  }
  // The CODIGO of each listed row, in list order.
  std::vector<std::int64_t> listed() {
    std::vector<std::int64_t> out;
    if (!reg->qnotas.active()) return out;
    for (reg->qnotas.first(); !reg->qnotas.eof(); reg->qnotas.next())
      out.push_back(reg->qnotas.fieldByName("CODIGO").asInt64());
    return out;
  }
  void search() { ASSERT_TRUE(reg->BitBtn15.userClick()); }
  // The manager's "Verificar" over every invoice of the month, listed by code.
  std::vector<std::string> checked() {
    open();
    reg->ordem.setText("Notas.Codigo");
    search();
    EXPECT_TRUE(reg->framenota.userSelectPage(TFormnota::kVerificar));
    return reg->corrigir.items().lines();
  }
  void gotoInvoice(std::int64_t codigo) {
    ASSERT_TRUE(reg->qnotas.locate("CODIGO", db::Value{codigo})) << codigo;
  }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
};

}  // namespace lumenar::invoices::test
