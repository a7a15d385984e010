#pragma once
// The cash desk's settlements on a fresh database, on terminal "07-Caixa",
// with the classification dialog created beside the desk. Fixture data:
//   staff       1 Ana (the logged user: cash desk, every company)
//   company     1 Casa Teste, monthly interest (JUROS) 3 %
//   clients     1 João Silva, 2 Maria Souza
//   portfolios  1 "Caixa Loja" (BAIXAR 'S', bank 1), 2 "Cobrança" (BAIXAR 'N', bank 2)
//   conditions  10 "À vista", 11 "TAXA SERVIÇOS"; classification 3/4/5
//   receivables 1001 order 123 of João, 100,00 due 10 days ago, a 195-character
//                    OBS; the order has two sale lines; one earlier entry 3001
//               1002 order 124 of Maria, 100,00 due 40 days ago
//               1003 order 125 of João, 100,00 due in 10 days
//               1004 order 126 of Maria, -50,00 due 20 days ago
//               1005 order 127 of João, 80,00, settled 5 days ago
//   payables    2001 "Aluguel" 100,00 and 2002 "Energia" 50,00 of Atacado Sul
//   cash        3001 João's earlier receipt, 3002 a pending 50,00 credit,
//               3003 and 3004 settled entries listed around it
//   terminal    "07-Caixa" (print path c:\txt1\recibo07.txt, a file of the test's data root)
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "finance/cash/cash_state.h"
#include "finance/cash/formcaixa.h"
#include "finance/recebecx/frmrecebecx.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/core/funcoes/session_fixture.h"

namespace lumenar::finance::test {

inline constexpr const char* kRefused = "Conta já baixada ou não foi selecionado pedido";
inline constexpr const char* kGiveUp = "Verifique os lançamentos já efetuados !";
inline constexpr const char* kLess = "Valor a menor classifique a diferença";
inline constexpr const char* kMore = "Valor da operação está maior que o total selecionado";
inline constexpr const char* kPrintQuestion = "Baixa efetuada. Deseja imprimir recibo ?";

class SettleTest : public core::test::SessionTest {
 protected:
  CashDeskState cash;
  core::Tfrmfuncoes* funcoes = nullptr;
  TFormcaixa* caixa = nullptr;
  TFrmRecebeCx* dialog = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into configura (o001, o015, o056, o080, o081) values ('N', 'N', 'N', 'N', 'N')");
    exec("insert into empresa (codigo, nome, juros) values (1, 'Casa Teste', 3)");
    exec(
        "insert into vendedor (cod, nome, o002, o032, o050, o055, o058, o059) "
        "values (1, 'Ana', 'S', 'S', 'S', 'N', 'N', 'N')");
    exec("insert into clientes (codigo, nome, cpf, endereco, cidade) values (1, 'João Silva', '123', 'Rua A', 'Itu')");
    exec("insert into clientes (codigo, nome) values (2, 'Maria Souza')");
    exec("insert into fornecedor (codigo, nome) values (1, 'Atacado Sul')");
    exec("insert into banco (codigo, nome) values (1, 'Banco da Praça')");
    exec("insert into banco (codigo, nome) values (2, 'Banco Dois')");
    exec("insert into carteira (codigo, nome, banco, baixar) values (1, 'Caixa Loja', 1, 'S')");
    exec("insert into carteira (codigo, nome, banco, baixar) values (2, 'Cobrança', 2, 'N')");
    exec("insert into condpagto (codigo, nome) values (10, 'À vista')");
    exec("insert into condpagto (codigo, nome) values (11, 'TAXA SERVIÇOS')");
    exec("insert into grupocta (codigo, nome) values (3, 'Vendas')");
    exec("insert into contagpo (codigo, nome) values (4, 'Mercadorias')");
    exec("insert into contasub (codigo, nome) values (5, 'Balcão')");
    exec(
        "insert into cancelamotivo (codigo, nome, tipo, obs) values (70, '07-Caixa', 'Ter', 'c:\\txt1\\recibo07.txt')");
    exec("insert into produtos (codigo, nome) values (500, 'Cimento')");
    title(1001, 1, 123, "100.00", -10);
    exec("update contarec set obs=:o where codigo=1001", {{"o", std::string(195, 'x')}});
    title(1002, 2, 124, "100.00", -40);
    title(1003, 1, 125, "100.00", 10);
    title(1004, 2, 126, "-50.00", -20);
    title(1005, 1, 127, "80.00", -30);
    exec("update contarec set baixa=current_date-5 where codigo=1005");
    for (int i = 0; i < 2; ++i)
      exec(
          "insert into itenspedido (codigo, pedido, codcli, produto, qtde, unitario, total, vd, vendedor, datavenda) "
          "values (:c, 123, 1, 500, 1, 50, 50, 'V', 1, current_date)",
          {{"c", std::int64_t{5001 + i}}});
    payable(2001, "Aluguel", "100.00");
    payable(2002, "Energia", "50.00");
    entry(3001, "João Silva", "30.00", "current_date-20", 1001);
    entry(3002, "Recebimento avulso", "50.00", "null", 0);
    entry(3003, "Abertura", "10.00", "current_date", 0);
    entry(3004, "Sangria", "0", "current_date", 0);
    conexao.IB_TVKTAB.commitRetaining();

    state.vterminal = "07-Caixa";
    state.loginCompanyCode = 1;
    state.authenticatedUserCode = 1;
    funcoes = &app.createForm<core::Tfrmfuncoes>(session);
    session.frmfuncoes = funcoes;
    funcoes->LoadUserByCode(1);
    caixa = &app.createForm<TFormcaixa>(session, cash);
    dialog = &app.createForm<TFrmRecebeCx>(session, *caixa);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void title(std::int64_t code, std::int64_t client, std::int64_t order, const char* valor, int dueIn) {
    exec(
        "insert into contarec (codigo, codcli, pedido, valor, vencto, emissao, vendedor, cartbanco, condpagto, "
        "empresa, grupocta, ctagrupo, subctagpo, bancocart, entrega) values (:c, :cli, :p, :v, :venc, "
        "current_date-60, 1, 1, 10, 1, 3, 4, 5, 1, 0)",
        {{"c", code}, {"cli", client}, {"p", order}, {"v", std::string(valor)}, {"venc", addDays(today(), dueIn)}});
  }
  void payable(std::int64_t code, const char* nome, const char* valor) {
    exec(
        "insert into contapag (codigo, codcli, nome, pedido, valor, vencto, emissao, vendedor, grupocta, ctagrupo, "
        "subctagpo, condpagto, bancocart, cartbanco, empresa, obs) values (:c, 1, :n, 0, :v, current_date, "
        "current_date-3, 1, 3, 4, 5, 10, 1, 1, 1, 'NF 1')",
        {{"c", code}, {"n", std::string(nome)}, {"v", std::string(valor)}});
  }
  void entry(std::int64_t code, const char* descricao, const char* credito, const char* baixa, std::int64_t registro) {
    exec(
        "insert into caixa (codigo, descricao, credito, debito, cadastro, vencimento, baixa, banco, carteira, grupo, "
        "conta, subconta, pagto, empresa, registro, obs) values (:c, :d, :cr, 0, current_date-2, current_date-2, " +
            std::string(baixa) + ", 1, 1, 3, 4, 5, 10, 1, :r, 'avulso')",
        {{"c", code},
         {"d", std::string(descricao)},
         {"cr", std::string(credito)},
         {"r", registro ? db::Value{registro} : db::Value{}}});
  }

  // Marks receivables (and their orders' lines) with terminal 7, payables with its name.
  void mark(std::initializer_list<std::int64_t> titles) {
    for (std::int64_t t : titles) {
      exec("update contarec set selecionai=7 where codigo=:c", {{"c", t}});
      exec("update itenspedido set selecionai=7 where pedido=(select pedido from contarec where codigo=:c)",
           {{"c", t}});
    }
    conexao.IB_TVKTAB.commitRetaining();
  }
  void markPayables(std::initializer_list<std::int64_t> payables) {
    for (std::int64_t p : payables) exec("update contapag set seleciona='07-Caixa' where codigo=:c", {{"c", p}});
    conexao.IB_TVKTAB.commitRetaining();
  }

  // Shows the cash desk modally and runs the steps while it is up.
  void withDesk(const std::function<void(TFormcaixa&)>& steps) {
    app.setModalHandler("TFormcaixa", [&](forms::Form&) {
      steps(*caixa);
      if (caixa->visible()) caixa->close();
    });
    caixa->showModal();
  }
  // What the cashier does in the classification dialog the next settlement shows.
  void inDialog(std::function<void(TFrmRecebeCx&)> script) {
    app.setModalHandler("TFrmRecebeCx",
                        [script = std::move(script)](forms::Form& f) { script(dynamic_cast<TFrmRecebeCx&>(f)); });
  }
  // "Baixar" on "A Receber" with the dialog's script.
  void receive(std::function<void(TFrmRecebeCx&)> script) {
    inDialog(std::move(script));
    withDesk([](TFormcaixa& w) { ASSERT_TRUE(w.btnbaixa.userClick()); });
  }

  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
  std::int64_t entries() { return count("select count(*) from caixa"); }
  std::string baixa(std::int64_t title) {
    return text("select coalesce(baixa, '') from contarec where codigo=:c", {{"c", title}});
  }
  // Money as the cashier reads it: "205,00".
  static std::string shown(const Decimal& v) { return v.formatBr(2, false); }
  std::string amount(TFrmRecebeCx& d, const char* column) { return shown(d.lanc.fieldByName(column).asDecimal()); }
  std::string money(std::string_view sql) { return shown(db::toDecimal(value(sql), 2)); }
  static bool closedOk(TFrmRecebeCx& d) { return d.modalResult() == forms::ModalResult::Ok; }
};

}  // namespace lumenar::finance::test
