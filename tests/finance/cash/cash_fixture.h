/*
 * Builds the data and the session that the cash desk tests run in: SetUp inserts a few linked
 * rows, commits them, logs in seller 1 on terminal 07 and creates the desk. withDesk then shows
 * the desk modally and runs a test's steps in it, while listed, marks and count read back what it
 * lists or has stored. Dates are counted from the current day, so ages and periods come out the
 * same whenever the tests run.
 */
#pragma once
// The cash desk on a fresh database, on terminal "07-Caixa". Fixture data:
//   staff       1 Ana (the logged user: cash desk, deletes, every company)
//   company     1 Casa Teste, monthly interest (JUROS) 3 %
//   clients     1 João Silva (trade name "JS 50% Materiais"),
//               2 Maria D'Avila (trade name "Casa Jo")
//   bank 1, portfolio 1; condition 10 "À vista" (class 3/4/5, bank 1, portfolio 1)
//   receivables 1001 order 123, João, 1.000,00 due 45 days ago, issued 60 days ago,
//                    with its three sale lines (and one line of order 125)
//               1002 order 123, João, 200,00, settled yesterday
//               1003 order 125, Maria, 300,00, marked by terminal 02
//               1004 order 0, Maria, -100,00 due 30 days ago
//               1005 order 1, João, 50,00 not due yet, issued 400 days ago
//   payables    2001 Aluguel (Atacado Sul, order 77) 500,00;
//               2002 Energia (Distribuidora Norte) 150,00 marked by "02-Caixa";
//               2003 Frete (Atacado Sul) 80,00 settled
//   cash        3001..3012 (kEntries): direct entries, receipts and entries
//               recording cancelled or deleted documents
#include <gtest/gtest.h>

#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::finance::test {

inline constexpr std::int64_t kAna = 1;
// Two receivables, three sale lines and ledger entry 3003 share this order, so a step on the order
// can touch them all.
inline constexpr std::int64_t kOrder = 123;

// Derived fixtures call this SetUp first and then add rows of their own. A test that changes a
// flag of the seller afterwards has to call LoadUserByCode again, since the user is loaded during
// SetUp.
class CashTest : public core::test::SessionTest {
 protected:
  CashDeskState cash;
  core::Tfrmfuncoes* funcoes = nullptr;
  TFormcaixa* caixa = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into configura (o001, o015) values ('N', 'N')");
    exec("insert into empresa (codigo, nome, juros) values (1, 'Casa Teste', 3)");
    exec("insert into empresa (codigo, nome, juros) values (2, 'Casa Filial', 2)");
    exec(
        "insert into vendedor (cod, nome, o002, o032, o050, o079, o082, o083, o086) "
        "values (1, 'Ana', 'S', 'S', 'S', 'S', 'S', 'S', 'S')");
    // The percent sign in the trade name lets a search for 50% show that it is taken as a plain
    // character and not as a wildcard.
    exec("insert into clientes (codigo, nome, fantasia) values (1, 'João Silva', 'JS 50% Materiais')");
    // The doubled quote is SQL's escape; the stored name has one. The trade name makes JO match
    // this client too when any part of a name counts, while a search from the start finds client 1
    // alone.
    exec("insert into clientes (codigo, nome, fantasia) values (2, 'Maria D''Avila', 'Casa Jo')");
    exec("insert into fornecedor (codigo, nome) values (1, 'Atacado Sul')");
    exec("insert into fornecedor (codigo, nome) values (2, 'Distribuidora Norte')");
    exec("insert into banco (codigo, nome) values (1, 'Banco da Praça')");
    exec("insert into banco (codigo, nome) values (2, 'Banco Dois')");
    exec("insert into carteira (codigo, nome, banco) values (1, 'Carteira', 1)");
    exec("insert into carteira (codigo, nome, banco) values (2, 'Cartão', 2)");
    exec(
        "insert into condpagto (codigo, nome, grupo, conta, subconta, banco, carteira) "
        "values (10, 'À vista', 3, 4, 5, 1, 1)");
    exec("insert into grupocta (codigo, nome) values (3, 'Vendas')");
    exec("insert into contagpo (codigo, nome) values (4, 'Mercadorias')");
    exec("insert into contasub (codigo, nome) values (5, 'Balcão')");
    title(1001, 1, kOrder, "1000.00", -45, -60, "");
    title(1002, 1, kOrder, "200.00", -30, -60, ", baixa=current_date-1");
    title(1003, 2, 125, "300.00", 10, -5, ", selecionai=2");
    // Orders 0 and 1 have no sale lines here, and marks treats both as no order.
    title(1004, 2, 0, "-100.00", -30, -40, "");
    title(1005, 1, 1, "50.00", 30, -400, "");
    for (int i = 0; i < 3; ++i)
      exec("insert into itenspedido (codigo, pedido, codcli, qtde) values (:c, 123, 1, 1)", {{"c", 5001 + i}});
    exec("insert into itenspedido (codigo, pedido, codcli, qtde) values (5010, 125, 2, 1)");
    payable(2001, 1, "Aluguel", 77, "500.00", "");
    // A payable is marked with the terminal's whole name, a receivable with its number alone:
    // 02-Caixa here, 2 on title 1003.
    payable(2002, 2, "Energia", 0, "150.00", ", seleciona='02-Caixa'");
    payable(2003, 1, "Frete", 0, "80.00", ", baixa=current_date");
    entries();
    // Committed before the forms exist, so that a rollback during a test cannot take the fixture
    // rows with it.
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "07-Caixa";
    state.loginCompanyCode = 1;
    state.authenticatedUserCode = kAna;
    funcoes = &app.createForm<core::Tfrmfuncoes>(session);
    session.frmfuncoes = funcoes;
    funcoes->LoadUserByCode(kAna);
    caixa = &app.createForm<TFormcaixa>(session, cash);
  }

  // A dialog that a test announced but the desk did not show is reported here.
  void TearDown() override { dialogs.verifyAllConsumed(); }

  // dueIn and issuedIn are days from today, negative for the past. The text in more is raw SQL
  // appended to an update, so it starts with a comma: ", selecionai=2" gives "set codigo=codigo,
  // selecionai=2", where the self-assignment only gives the comma something to follow.
  void title(std::int64_t code, std::int64_t client, std::int64_t order, const char* valor, int dueIn, int issuedIn,
             const std::string& more) {
    exec(
        "insert into contarec (codigo, codcli, pedido, valor, vencto, emissao, vendedor, cartbanco, condpagto, "
        "empresa, grupocta, ctagrupo, subctagpo, bancocart) values (:c, :cli, :p, :v, :venc, :em, 1, 1, 10, 1, 3, "
        "4, 5, 1)",
        {{"c", code},
         {"cli", client},
         {"p", order},
         {"v", std::string(valor)},
         {"venc", addDays(today(), dueIn)},
         {"em", addDays(today(), issuedIn)}});
    if (!more.empty()) exec("update contarec set codigo=codigo" + more + " where codigo=:c", {{"c", code}});
  }

  void payable(std::int64_t code, std::int64_t supplier, const char* nome, std::int64_t order, const char* valor,
               const std::string& more) {
    exec(
        "insert into contapag (codigo, codcli, nome, pedido, valor, vencto, emissao, vendedor, grupocta, ctagrupo, "
        "subctagpo, condpagto, bancocart, cartbanco, empresa) values (:c, :s, :n, :p, :v, current_date, "
        "current_date-3, 1, 3, 4, 5, 10, 1, 1, 1)",
        {{"c", code}, {"s", supplier}, {"n", std::string(nome)}, {"p", order}, {"v", std::string(valor)}});
    if (!more.empty()) exec("update contapag set codigo=codigo" + more + " where codigo=:c", {{"c", code}});
  }

  struct Entry {
    std::int64_t codigo;
    const char* descricao;
    const char* credito;
    int daysAgo;
    std::int64_t motivo;  // 0: null
    std::int64_t banco, carteira;
    bool settled;
  };
  // The oldest entry is six days old, so a period from ten days ago takes them all. Exc and exc
  // both occur, so a search for either has to ignore case. Only 3008 is pending.
  static constexpr Entry kEntries[] = {
      {3001, "Troco inicial", "100.00", 0, 99999, 1, 1, true},
      {3002, "João Silva", "200.00", 1, 0, 1, 1, true},
      {3003, "Ped Canc 123 devolução", "0", 1, 7, 1, 1, true},
      {3004, "Item Exc 55", "0", 2, 0, 1, 1, true},
      {3005, "Maria D'Avila", "300.00", 2, 0, 2, 2, true},
      {3006, "Retirada", "0", 3, 99999, 1, 1, true},
      {3007, "Prod Exc 9 Cimento", "0", 3, 0, 1, 1, true},
      {3008, "Recebimento avulso", "40.00", 4, 99999, 2, 2, false},
      {3009, "Ped Esto 88", "0", 4, 0, 1, 1, true},
      {3010, "Cpa Exc 12", "0", 5, 0, 1, 1, true},
      {3011, "Item exc 7", "0", 5, 0, 1, 1, true},
      {3012, "Venda balcão", "75.00", 6, 0, 1, 1, true},
  };
  void entries() {
    for (const Entry& e : kEntries) {
      const Date day = addDays(today(), -e.daysAgo);
      // A default Value is bound as null: motivo stays null for 0, and baixa for a pending entry.
      db::Value motivo;
      if (e.motivo) motivo = e.motivo;
      db::Value baixa;
      if (e.settled) baixa = day;
      // Only 3003 carries an order number, which is how a ledger search for 123 finds it.
      exec(
          "insert into caixa (codigo, descricao, credito, debito, cadastro, vencimento, baixa, motivo, banco, "
          "carteira, npedido) values (:c, :d, :cr, 0, :dia, :dia, :bx, :m, :b, :ca, :np)",
          {{"c", e.codigo},
           {"d", std::string(e.descricao)},
           {"cr", std::string(e.credito)},
           {"dia", day},
           {"bx", baixa},
           {"m", motivo},
           {"b", e.banco},
           {"ca", e.carteira},
           {"np", e.codigo == 3003 ? db::Value{kOrder} : db::Value{}}});
    }
  }

  // Shows the cash desk modally and runs the steps while it is up.
  template <class F>
  void withDesk(F&& steps) {
    app.setModalHandler("TFormcaixa", [&](forms::Form&) {
      steps(*caixa);
      // The steps may have closed the desk themselves. A failed ASSERT returns from the steps
      // alone, so this close still runs and showModal can return.
      if (caixa->visible()) caixa->close();
    });
    caixa->showModal();
  }

  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
  // Gives the title's mark and, after a colon, those of its order's lines, with null read as 0.
  // Title 1003, marked 2 with one unmarked line, gives 2:0; title 1004 has order 0 and gives a
  // dash for the lines.
  std::string marks(std::int64_t title) {
    return text(
        "select coalesce(selecionai, 0) || ':' || coalesce((select list(coalesce(i.selecionai, 0), ',') "
        "from itenspedido i join contarec c on i.pedido=c.pedido where c.codigo=:c and c.pedido > 1), '-') "
        "from contarec where codigo=:c",
        {{"c", title}});
  }
  // The listed receivables' codes, in list order.
  std::string listed(db::Query& q) {
    std::string codes;
    // Told apart from an open list without rows, which gives an empty string.
    if (!q.active()) return "closed";
    // The walk leaves the cursor past the last row, so a test that needs a current title must
    // locate it again, as gotoTitle does.
    for (q.first(); !q.eof(); q.next()) codes += (codes.empty() ? "" : " ") + q.fieldByName("CODIGO").asString();
    return codes;
  }
  bool gotoTitle(std::int64_t code) { return caixa->qreceber.locate("CODIGO", db::Value{code}); }
};

}  // namespace lumenar::finance::test
