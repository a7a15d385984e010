#pragma once
// The sales window's totals and confirmation on the sales fixture, with what
// a sale needs beside it. More fixture data:
//   bank 1 with portfolios 1 (counts against the credit limit) and 2
//   conditions 20 À vista (1, with entry), 21 3 vezes (every 30 days),
//               22 12 vezes, 23 Acerto (MOVESTOQUE "N"); all collected in
//               bank 1 / portfolio 1, cash class 3/4/5
//   client      7 Construtora Limite: credit 1000.00, refused while overdue,
//               with a title of 300.00 ten days overdue
//   products    101 Cimento: cost 8.00, purchase 6.00, stock 100, ICMS 18,
//               weight 50; 102 Areia: cost 3.00, purchase 2.00, stock 50
//   company 1   maximum discount 10 %
// A quote made by quote() is Ana's sale to João Ribeiro (2) on table 1,
// dated today; the print hook keeps what each confirmation printed.
#include <functional>
#include <string>
#include <vector>

#include "platform/db/value.h"
#include "sales/confirm/order_print.h"
#include "tests/sales/venda_fixture.h"

namespace lumenar::sales::test {

inline constexpr std::int64_t kClientWithLimit = 7;
inline constexpr std::int64_t kCash = 20, kThree = 21, kTwelve = 22, kNoStock = 23;
inline constexpr std::int64_t kCimento = 101, kAreia = 102;
inline constexpr std::int64_t kQuote = 700;

class ConfirmTest : public VendaTest {
 protected:
  std::vector<OrderPrint> printed;

  void SetUp() override {
    VendaTest::SetUp();
    exec("update empresa set descmaximo=10 where codigo=1");
    exec("insert into banco (codigo, nome) values (1, 'Banco da Praça')");
    exec("insert into carteira (codigo, nome, banco, opcao1) values (1, 'Carteira', 1, 'S')");
    exec("insert into carteira (codigo, nome, banco, opcao1) values (2, 'Cartão', 1, 'N')");
    condition(kCash, "À vista", 1, 0, 0, "S", 0, "N");
    condition(kThree, "3 vezes", 3, 30, 30, "N", 0, "N");
    condition(kTwelve, "12 vezes", 12, 30, 30, "N", 0, "N");
    condition(kNoStock, "Acerto", 1, 0, 0, "S", 0, "N");
    exec("update condpagto set banco=1, carteira=1, grupo=3, conta=4, subconta=5");
    exec("update condpagto set movestoque='N' where codigo=23");
    client(kClientWithLimit, "Construtora Limite", "credito=1000, inadi='S'");
    exec("insert into contarec (codcli, valor, vencto, cartbanco, pedido) values (7, 300, :d, 1, 9000)",
         {{"d", addDays(today(), -10)}});
    exec(
        "update produtos set custo=8, vlcompra=6, estoque=100, icmsnf=18, ipi=0, tributo='000', peso=50 "
        "where codigo=101");
    exec("update produtos set custo=3, vlcompra=2, estoque=50, tributo='060', peso=1 where codigo=102");
    conexao.IB_TVKTAB.commitRetaining();
    session.sales.printOrder = [this](const OrderPrint& p) { printed.push_back(p); };
  }

  struct Line {
    std::int64_t produto;
    const char* qtde;
    const char* unitario;
    const char* vd = "V";
    std::string set = {};  // more columns of the line
  };
  // A quote of today, Ana's, for João Ribeiro on table 1, without totals yet.
  void quote(std::int64_t condicao, const std::vector<Line>& lines, const std::string& set = "",
             std::int64_t code = kQuote) {
    exec(
        "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, codpagto, tabela, dtorca, tipopr, desconto, "
        "total, totalliq, empresa, comissao, obs) values (:c, 'P', 'V', 'C', 1, 2, :p, 1, :d, 'P', 0, 0, 0, 1, 3, '')",
        {{"c", code}, {"p", condicao}, {"d", today()}});
    if (!set.empty()) setOrder(set, code);
    for (const Line& l : lines) {
      const std::int64_t item = db::toInt64(db::executeReturning(
          conexao.IB_TVKTAB,
          "insert into itensorca (orcamento, produto, qtde, unitario, unitario2, desconto, total, ree, vd, empresa) "
          "values (:o, :p, :q, :u, :u, 0, :t, 'R', :vd, 1) returning codigo",
          {{"o", code},
           {"p", l.produto},
           {"q", dec(l.qtde)},
           {"u", dec(l.unitario)},
           {"t", (dec(l.qtde) * dec(l.unitario)).rescaled(2)},
           {"vd", std::string(l.vd)}}));
      if (!l.set.empty()) exec("update itensorca set " + l.set + " where codigo=:c", {{"c", item}});
    }
    conexao.IB_TVKTAB.commitRetaining();
  }

  // F5 on the opened quote; questions and messages of the pass are scripted by the caller.
  TFormvenda& totalled(std::int64_t code = kQuote) {
    TFormvenda& w = open(code);
    EXPECT_TRUE(w.bt11.userClick());
    return w;
  }
  // F6: the checks, then the posting.
  void confirm(TFormvenda& w) { EXPECT_TRUE(w.userKeyDown(forms::VK_F6)); }

  // The header as the user types into it.
  db::Field& typed(const char* column) {
    if (conexao.orcamento.state() == db::DataSetState::Browse) conexao.orcamento.edit();
    return headerField(column);
  }

  // A header column as the database writes it out ("100.00"; "" for null).
  std::string shown(const char* column, std::int64_t code = kQuote) {
    return text(std::string("select ") + column + " || '' from orcamento where codigo=:c", {{"c", code}});
  }

  std::int64_t lastSale() { return db::toInt64(value("select max(codigo) from seqvenda")); }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
  Decimal amount(const std::string& sql, const db::NamedValues& p = {}) { return db::toDecimal(value(sql, p), 4); }
};

}  // namespace lumenar::sales::test
