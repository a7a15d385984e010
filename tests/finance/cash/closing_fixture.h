/*
 * Gives the closing tests a fixed month, March 2025, on top of the cash fixture: ledger rows
 * before, inside and after it, titles of two sellers and stock adjustments, along with rows that
 * should stay out because of their condition, date or type. A test sets the period on the page and
 * calls fechar, which queues both answers, presses the button and returns the report models that
 * the preview handler caught.
 */
#pragma once
// The cash desk's closing over the cash fixture plus March 2025 (the fixture's
// own rows lie outside it or on conditions that are not cash):
//   conditions  20 "Dinheiro" (RECEITA 'S'), 21 "Transferência" (TRANSFERE 'S'),
//               22 "Consignado" (neither)
//   terminals   "01-Vendas", "02-Caixa", "03-D'Avila"
//   February    4001 +300,00 bank/portfolio 1/1 "01-Vendas"; 4002 +200,00 2/1
//               "02-Caixa"; 4003 -200,00 1/1 "01-Vendas"; 4004 +1.000,00 on 22
//               (balance 300,00: 100,00 on 1/1, 200,00 on 2/1)
//   March       4010 +150,00 1/1 "01-Vendas" (application "Balcão");
//               4011 +80,00 with DEBITO null, 1/1 "02-Caixa", on 21;
//               4012 +999,00 on 22; 4013 +40,00 2/2 "02-Caixa" without group,
//               nature or application; 4014 -60,00 2/1 "01-Vendas" (a
//               debit-only group); 4015 +10,00 1/1 "03-D'Avila"; 4016 pending
//   April       4020 +25,00 1/1
//   titles      Ana (1): 6001 100,00 settled, 6002 50,00 open, 6006 in February;
//               Bruno (2, supervisor Ana): 6003 70,00 settled on 31/12/1899,
//               6004 30,00 settled, 6005 500,00 on the non-revenue condition
//   adjustments 7001 "Cxi" Cimento 2 (Ana, "Loja"), 7002 "Cxi" Cimento 3
//               (Bruno), 7003 "Cxe" Areia 1, 7004 "Cxi" in April, 7005 "Oco",
//               7006 "Cli"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finance/state.h"
#include "platform/report/page_model.h"
#include "platform/report/preview/preview.h"
#include "tests/finance/cash/cash_fixture.h"
#include "tests/support/gui_app.h"

namespace lumenar::finance::test {

inline Date march(unsigned day) { return makeDate(2025, 3, day); }

class ClosingTest : public CashTest {
 protected:
  FinanceState finance;
  std::vector<report::PageModel> previews;

  // Runs once, before the SetUp of the suite's first test creates any form.
  static void SetUpTestSuite() { lumenar::test::ensureGuiApplication(); }

  void SetUp() override {
    CashTest::SetUp();
    session.financeState = &finance;
    exec("update empresa set fonesuporte='(19) 3300-0000' where codigo=1");
    exec("insert into vendedor (cod, nome, gerente) values (2, 'Bruno', 1)");
    exec("insert into condpagto (codigo, nome, receita) values (20, 'Dinheiro', 'S')");
    exec("insert into condpagto (codigo, nome, transfere) values (21, 'Transferência', 'S')");
    exec("insert into condpagto (codigo, nome) values (22, 'Consignado')");
    // Gives codes 901 to 903; the names match pedinterno in the ledger rows. The apostrophe in the
    // third would end an SQL literal if it were pasted in unescaped.
    int code = 900;
    for (const char* t : {"01-Vendas", "02-Caixa", "03-D'Avila"})
      exec("insert into cancelamotivo (codigo, nome, tipo) values (:c, :n, 'Ter')", {{"c", ++code}, {"n", std::string(t)}});
    // On conditions 20 and 21, bank 1 keeps 300 - 200 = 100,00 and bank 2 has 200,00. Counting
    // 4004 as well would lift the balance from 300,00 to 1.300,00.
    entry(4001, "300", "0", 1, 1, 20, makeDate(2025, 2, 10), "01-Vendas");
    entry(4002, "200", "0", 2, 1, 21, makeDate(2025, 2, 15), "02-Caixa");
    entry(4003, "0", "200", 1, 1, 20, makeDate(2025, 2, 20), "01-Vendas");
    entry(4004, "1000", "0", 1, 1, 22, makeDate(2025, 2, 21), "01-Vendas");
    // The settled March rows on conditions 20 and 21 come to 150 + 80 + 40 - 60 + 10 = 220,00. Of
    // the others, 4012 differs by its condition, 4016 by having no settlement and 4020 by its
    // month.
    entry(4010, "150", "0", 1, 1, 20, march(5), "01-Vendas");
    entry(4011, "80", "", 1, 1, 21, march(10), "02-Caixa");
    entry(4012, "999", "0", 1, 1, 22, march(12), "01-Vendas");
    entry(4013, "40", "0", 2, 2, 20, march(15), "02-Caixa");
    entry(4014, "0", "60", 2, 1, 20, march(20), "01-Vendas");
    entry(4015, "10", "0", 1, 1, 20, march(25), "03-D'Avila");
    entry(4016, "45", "0", 1, 1, 20, std::nullopt, "01-Vendas");
    entry(4020, "25", "0", 1, 1, 20, makeDate(2025, 4, 2), "01-Vendas");
    // The entry helper fills these three columns in each row, so the row without them is made
    // here.
    exec("update caixa set grupo=null, conta=null, subconta=null where codigo=4013");
    // Of the March titles on condition 20, seller 1 has 100 + 50 = 150,00 and seller 2 has 70 + 30
    // = 100,00.
    receivable(6001, 1, "100", march(3), march(10), 20);
    receivable(6002, 1, "50", march(5), std::nullopt, 20);
    receivable(6003, 2, "70", march(7), makeDate(1899, 12, 31), 20);
    receivable(6004, 2, "30", march(8), march(9), 20);
    receivable(6005, 2, "500", march(8), march(9), 22);
    receivable(6006, 1, "20", makeDate(2025, 2, 20), std::nullopt, 20);
    // The same product is included twice in March by different sellers, 2 + 3 = 5 units; the rows
    // after it differ by type or month.
    adjustment(7001, "Cxi", "Cimento CP II", 1, march(4), "2", "Loja");
    adjustment(7002, "Cxi", "Cimento CP II", 2, march(6), "3", "Depósito");
    adjustment(7003, "Cxe", "Areia fina", 1, march(8), "1", "Loja");
    adjustment(7004, "Cxi", "Tijolo", 1, makeDate(2025, 4, 1), "4", "Loja");
    adjustment(7005, "Oco", "Advertência", 1, march(10), "0", "");
    adjustment(7006, "Cli", "Cliente ligou", 2, march(11), "0", "");
    conexao.IB_TVKTAB.commitRetaining();
    // Catches each preview while it is modal: the vector keeps the model, then the form closes so
    // that the desk's click can go on. The cast to a reference throws if the form is of another
    // type.
    app.setModalHandler(report::preview::ReportPreview::kFormName, [this](forms::Form& p) {
      previews.push_back(dynamic_cast<report::preview::ReportPreview&>(p).model());
      p.close();
    });
  }

  // An empty debito is stored as null, not 0: a plain credito - debito would be null for 4011, and
  // a sum would lose its 80,00. Without baixa the entry is pending but registered on 1 March, so
  // its registration date alone does not put it outside the month.
  void entry(std::int64_t code, const char* credito, const char* debito, std::int64_t banco, std::int64_t carteira,
             std::int64_t pagto, std::optional<Date> baixa, const char* terminal) {
    exec(
        "insert into caixa (codigo, descricao, credito, debito, cadastro, baixa, banco, carteira, pagto, grupo, "
        "conta, subconta, pedinterno) values (:c, :d, :cr, :db, :cad, :bx, :b, :ca, :p, 3, 4, 5, :t)",
        {{"c", code},
         {"d", "Lançamento " + std::to_string(code)},
         {"cr", std::string(credito)},
         {"db", *debito ? db::Value(std::string(debito)) : db::Value()},
         {"cad", baixa ? *baixa : march(1)},
         {"bx", baixa ? db::Value(*baixa) : db::Value()},
         {"b", banco},
         {"ca", carteira},
         {"p", pagto},
         {"t", std::string(terminal)}});
  }
  void receivable(std::int64_t code, std::int64_t seller, const char* valor, Date emissao, std::optional<Date> baixa,
                  std::int64_t condition) {
    exec(
        "insert into contarec (codigo, codcli, pedido, valor, vencto, emissao, baixa, vendedor, cartbanco, "
        "condpagto, empresa) values (:c, 1, 500, :v, :e, :e, :bx, :s, 1, :cp, 1)",
        {{"c", code},
         {"v", std::string(valor)},
         {"e", emissao},
         {"bx", baixa ? db::Value(*baixa) : db::Value()},
         {"s", seller},
         {"cp", condition}});
  }
  // For a Cxi row valor holds a quantity, not money, just as the desk logs two units sold as 2.00.
  void adjustment(std::int64_t code, const char* tipo, const char* nome, std::int64_t colaborador, Date data,
                  const char* valor, const char* obs) {
    exec(
        "insert into ocorrencias (codigo, tipo, nome, colaborador, data, valor, obs) values (:c, :t, :n, :col, "
        ":d, :v, :o)",
        {{"c", code},
         {"t", std::string(tipo)},
         {"n", std::string(nome)},
         {"col", colaborador},
         {"d", data},
         {"v", std::string(valor)},
         {"o", std::string(obs)}});
  }

  // The reload is needed because the user was already loaded in SetUp, before this update.
  void userFlag036(const char* value) {
    exec("update vendedor set o036=:v where cod=1", {{"v", std::string(value)}});
    funcoes->LoadUserByCode(kAna);
  }
  // Puts the "Caixa" page on a period (the desk must be showing).
  static void period(TFormcaixa& w, Date ini, Date fim) {
    // A failed ASSERT returns from this helper alone: the dates stay as they were and the caller
    // goes on.
    ASSERT_TRUE(w.PageCaixa.userSelectPage(2));
    w.vperic.setDate(ini);
    w.vperfc.setDate(fim);
  }
  // Runs "Fechar" with the two answers; gives the previews it showed.
  std::vector<report::PageModel> fechar(TFormcaixa& w, bool carryOver, bool relacionar) {
    // Drops the models of an earlier run, so that the result belongs to this click alone.
    previews.clear();
    // Both answers are queued before the click, because the questions come up during it. One left
    // unasked is reported at TearDown.
    dialogs.expectQuestion("Calcular saldo anterior ?", carryOver ? forms::DialogResult::Yes : forms::DialogResult::No);
    dialogs.expectQuestion("Relacionar os lançamentos ?",
                           relacionar ? forms::DialogResult::Yes : forms::DialogResult::No);
    // ASSERT cannot be used here, as it needs a function that returns void.
    EXPECT_TRUE(w.btnfechar.userClick());
    return previews;
  }
  // The listed codes of a query, in order.
  static std::string codes(db::Query& q) {
    std::string out;
    if (!q.active()) return "closed";
    for (q.first(); !q.eof(); q.next()) out += (out.empty() ? "" : " ") + q.fieldByName("CODIGO").asString();
    return out;
  }
};

}  // namespace lumenar::finance::test
