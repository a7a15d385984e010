#pragma once
// The sales order window on a fresh database, with the real clients window
// as its picker and the pending-quotes hub behind it. Fixture data:
//   staff       1 Ana (the logged user, every table, commission 3),
//               2 Bruno (commission 5), 3 Caio (not a seller: O041 "N")
//   company     1, counter-sale client 1, counter-sale condition 10
//   clients     1 Consumidor Final; 2 João Ribeiro (seller Bruno, table 2,
//               condition 11, note "Entregar pela manhã"); 3 Pedro Lima
//               (collection "D", note "Cliente novo", fixed day 15);
//               4 Inativo ('I'), 5 Negativado ('N'), 6 Restrito ('R', "Cheque devolvido")
//   conditions  10 À vista (1, with entry); 11 30/60/90 (3 every 30 days, first
//               after 30); 12 Entrada + 2 (3, with entry); 13 2 % juros nos
//               preços (2, JUROS 2, DESTACAJUROS "N"); 14 2 % juros no pedido
//               ("S"); 15 bloqueada ('B')
//   products    101 Cimento (10.0000 / 10.00 / 12.00 ...), 102 Areia
//               (5.5000 / 6.00 ...), 103 Brita (2.0000 / 2.50 ...)
//   orders      500: Ana for João Ribeiro, condition 11, table 1, dated
//               10/01/2025, three lines (Cimento 2, Areia 4 at -10 %, Brita 1);
//               600: another document with a product-less line
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "platform/db/dataset.h"
#include "platform/db/value.h"
#include "registrations/clients/formcliente.h"
#include "registrations/state.h"
#include "sales/pendentes/frmpendentes.h"
#include "sales/state.h"
#include "sales/venda/formvenda.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::sales::test {

inline constexpr std::int64_t kAna = 1, kBruno = 2, kCaio = 3;
inline constexpr std::int64_t kOrder = 500, kOtherOrder = 600;

class VendaTest : public core::test::SessionTest {
 protected:
  SalesState sales;
  registrations::RegistrationsState regs;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  registrations::TFormcliente* clients = nullptr;
  TFrmpendentes* hub = nullptr;
  TFormvenda* venda = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec(
        "insert into configura (o001, o019, o027, o030, o031, o032, o054, o070) "
        "values ('N', 'N', '1', 'S', 'N', 'S', '2', 'N')");
    exec(
        "insert into empresa (codigo, nome, concluido, iniciado, empresapadrao) values "
        "(1, 'Casa Teste', 1, 10, 1)");
    exec(
        "insert into vendedor (cod, nome, comissao, o041, o011, o012, o013, o014, o015, o016, o010, o060) "
        "values (1, 'Ana', 3, 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', '1')");
    exec("insert into vendedor (cod, nome, comissao, o041) values (2, 'Bruno', 5, 'S')");
    exec("insert into vendedor (cod, nome, comissao, o041) values (3, 'Caio', 7, 'N')");
    client(1, "Consumidor Final", "");
    client(2, "João Ribeiro", "vendedor=2, tabela=2, condpagto=11, obs='Entregar pela manhã', fone='(19) 3333-0002'");
    client(3, "Pedro Lima", "tipocobra='D', obs='Cliente novo', diames='15'");
    client(4, "Inativo", "bloqueio='I'");
    client(5, "Negativado", "bloqueio='N'");
    client(6, "Restrito", "bloqueio='R', obs2='Cheque devolvido'");
    condition(10, "À vista", 1, 0, 0, "S", 0, "N");
    condition(11, "30/60/90", 3, 30, 30, "N", 0, "N");
    condition(12, "Entrada + 2", 3, 30, 0, "S", 0, "N");
    condition(13, "2% juros nos preços", 2, 30, 30, "N", 2, "N");
    condition(14, "2% juros no pedido", 2, 30, 30, "N", 2, "S");
    condition(15, "Bloqueada", 1, 0, 0, "S", 0, "N");
    exec("update condpagto set bloqueado='B' where codigo=15");
    exec("insert into marca (codigo, nome) values (1, 'Votoran')");
    exec("insert into grupopro (codigo, nome) values (1, 'Básicos')");
    exec("insert into grupoprosub (codigo, nome) values (1, 'Geral')");
    exec("insert into controle (codigo, nome) values (1, 'Normal')");
    product(101, "Cimento", {"10.0000", "10.00", "12.00", "13.00", "14.00", "15.00"});
    product(102, "Areia", {"5.5000", "6.00", "6.50", "7.00", "7.50", "8.00"});
    product(103, "Brita", {"2.0000", "2.50", "3.00", "3.50", "4.00", "4.50"});
    exec(
        "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, codpagto, tabela, dtorca, tipopr, "
        "desconto, total, totalliq, empresa, obs) values (500, 'P', 'V', 'C', 1, 2, 11, 1, '2025-01-10', 'P', 0, 0, "
        "0, 1, '')");
    line(5001, kOrder, 101, "2", "10.0000", "0", "20.00");
    line(5002, kOrder, 102, "4", "5.5000", "-10", "19.80");
    line(5003, kOrder, 103, "1", "2.0000", "0", "2.00");
    exec(
        "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, codpagto, tabela, dtorca) "
        "values (600, 'P', 'O', 'C', 2, 1, 10, 1, '2025-01-11')");
    exec("insert into itensorca (codigo, orcamento, produto, qtde, ree, vd) values (6001, 600, null, 1, 'R', 'O')");
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "01-Vendas";
    state.vregempresa = 1;
    state.authenticatedUserCode = kAna;
    core::test::openLoginForms(app, session, login, funcoes);
    funcoes->LoadUserByCode(kAna);
    session.registrations = &regs;
    clients = &app.createForm<registrations::TFormcliente>(session, regs);
    hub = &app.createForm<TFrmpendentes>(session, sales);
    venda = &app.createForm<TFormvenda>(session, sales);
    conexao.empresa.open();
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void client(std::int64_t code, const std::string& name, const std::string& set) {
    exec(
        "insert into clientes (codigo, nome, tabela, condpagto, tipocobra, bloqueio) "
        "values (:c, :n, 1, 0, 'E', 'A')",
        {{"c", code}, {"n", name}});
    if (!set.empty()) exec("update clientes set " + set + " where codigo=:c", {{"c", code}});
  }
  void condition(std::int64_t code, const std::string& name, int parcelas, int intervalo, int dias1, const char* ppv,
                 double juros, const char* destaca) {
    exec(
        "insert into condpagto (codigo, nome, parcelas, intervalo, dias1pagto, ppv, juros, destacajuros, bloqueado) "
        "values (:c, :n, :p, :i, :d, :ppv, :j, :dj, 'N')",
        {{"c", code},
         {"n", name},
         {"p", std::int64_t{parcelas}},
         {"i", std::int64_t{intervalo}},
         {"d", std::int64_t{dias1}},
         {"ppv", std::string(ppv)},
         {"j", juros},
         {"dj", std::string(destaca)}});
  }
  void product(std::int64_t code, const std::string& name, const std::vector<const char*>& prices) {
    exec(
        "insert into produtos (codigo, nome, marca, grupo, subgrupo, controle, unidade, decimaisv1, custo, vlcompra) "
        "values (:c, :n, 1, 1, 1, 1, 'UN', 0, 4, 3)",
        {{"c", code}, {"n", name}});
    for (int t = 0; t < 6; ++t)
      exec("update produtos set valor" + std::to_string(t + 1) + "=:v where codigo=:c",
           {{"v", std::string(prices[t])}, {"c", code}});
  }
  void line(std::int64_t code, std::int64_t order, std::int64_t product, const char* qtde, const char* unit,
            const char* desconto, const char* total) {
    exec(
        "insert into itensorca (codigo, orcamento, produto, qtde, unitario, desconto, total, ree, vd) "
        "values (:c, :o, :p, :q, :u, :d, :t, 'R', 'V')",
        {{"c", code},
         {"o", order},
         {"p", product},
         {"q", std::string(qtde)},
         {"u", std::string(unit)},
         {"d", std::string(desconto)},
         {"t", std::string(total)}});
  }

  void setUserFlag(const char* flag, const char* v) {
    exec(std::string("update vendedor set ") + flag + " = :v where cod = 1", {{"v", std::string(v)}});
    funcoes->LoadUserByCode(kAna);
  }
  void setSwitch(const char* flag, const char* v) {
    exec(std::string("update configura set ") + flag + " = :v", {{"v", std::string(v)}});
    login->config.reopen();
  }
  void setOrder(const std::string& set, std::int64_t code = kOrder) {
    exec("update orcamento set " + set + " where codigo=:c", {{"c", code}});
  }

  // The hub's way of opening a document for editing: current in the data
  // module's orcamento, in edit; then the window shows without waiting.
  TFormvenda& open(std::int64_t code = kOrder) {
    db::DataSet& doc = conexao.orcamento;
    doc.close();
    doc.setSql("select * from orcamento where codigo=:vcod");
    doc.paramByName("vcod").setAsInteger(code);
    doc.open();
    doc.edit();
    venda->show();
    return *venda;
  }
  // The clients window, shown by F3, picks this client (Enter on its list)
  // or, without one, is closed.
  void clientsPick(std::optional<std::int64_t> code) {
    app.setModalHandler("TFormcliente", [this, code](forms::Form&) {
      if (code) {
        clients->Edit1.setText(std::to_string(*code));
        clients->pesqclie();
        clients->Edit1.clear();
        ASSERT_TRUE(clients->dbcliente.setFocus());
        clients->userKeyDown(forms::VK_RETURN);
      }
      if (clients->visible()) clients->close();
    });
  }
  // Types into a control and leaves it for another one (whose exit handler
  // may send the focus elsewhere).
  void typeAndLeave(forms::Control& control, const std::string& text, forms::Control& next) {
    ASSERT_TRUE(control.userType(text));
    next.setFocus();
  }

  db::Field& headerField(const char* column) { return conexao.orcamento.fieldByName(column); }
  std::string stored(const char* column, std::int64_t code = kOrder) {
    return text(std::string("select ") + column + " from orcamento where codigo=:c", {{"c", code}});
  }
  // A money or price column as stored, and the decimal a text stands for.
  Decimal storedAmount(const char* column, std::int64_t code = kOrder) {
    return db::toDecimal(value(std::string("select ") + column + " from orcamento where codigo=:c", {{"c", code}}), 4);
  }
  Decimal lineAmount(const char* column, std::int64_t line) {
    return db::toDecimal(value(std::string("select ") + column + " from itensorca where codigo=:c", {{"c", line}}), 4);
  }
  static Decimal dec(const char* text) { return *Decimal::parse(text); }
  std::vector<std::int64_t> listedProducts() {
    std::vector<std::int64_t> codes;
    db::Query& q = venda->qitensorca;
    for (q.first(); !q.eof(); q.next()) codes.push_back(q.fieldByName("PRODUTO").asInt64());
    return codes;
  }
};

}  // namespace lumenar::sales::test
