#pragma once
// The sales order window with the real products window and item dialog
// behind it, over the order fixture (venda_fixture.h) and these products
// (group "Básicos" gives 2.5 % commission; costs 4):
//   201 Queijo Prato     sold by value labels (CTR11), barcode 2001234, 10.00 / 11.00
//   202 Presunto         sold by weight labels (CTR12), barcode 2002345, 10.00 / 11.00
//   203 Vidro 4mm        sold by area (CTR6), 50.00
//   204 Cimento Branco   no sale without stock (CTR5 "S"), stock 0
//   205 Torneira         linked to 206 Torneira Luxo (table 4: 70.00) and 207 Torneira Eco
//   123456 Argamassa     supplier code 123456-A
// Cimento (101) has barcode 7891000001010 and packages of 2.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "registrations/products/formproduto.h"
#include "registrations/products/install.h"
#include "sales/itemvda/frmitemvda.h"
#include "tests/sales/venda_fixture.h"

namespace lumenar::sales::test {

class LinesTest : public VendaTest {
 protected:
  void SetUp() override {
    VendaTest::SetUp();
    exec("update grupopro set comissao=2.5 where codigo=1");
    exec("update produtos set codbarra1='7891000001010', qtembala=2 where codigo=101");
    product(201, "Queijo Prato", {"10", "11", "12", "13", "14", "15"});
    exec("update produtos set ctr11='S', codbarra1='2001234', decimais=3 where codigo=201");
    product(202, "Presunto", {"10", "11", "12", "13", "14", "15"});
    exec("update produtos set ctr12='S', codbarra1='2002345', decimais=3 where codigo=202");
    product(203, "Vidro 4mm", {"50", "55", "60", "65", "70", "75"});
    exec("update produtos set ctr6='S', decimais=2 where codigo=203");
    product(204, "Cimento Branco", {"40", "41", "42", "43", "44", "45"});
    exec("update produtos set ctr5='S', estoque=0 where codigo=204");
    product(205, "Torneira", {"30", "31", "32", "33", "34", "35"});
    product(206, "Torneira Luxo", {"60", "62", "64", "70", "72", "74"});
    product(207, "Torneira Eco", {"20", "21", "22", "23", "24", "25"});
    exec("insert into vinculo (codigo, principal, secundario) values (1, 205, 206)");
    exec("insert into vinculo (codigo, principal, secundario) values (2, 205, 207)");
    product(123456, "Argamassa", {"20", "21", "22", "23", "24", "25"});
    exec("update produtos set codbarra2='123456-A' where codigo=123456");
    exec("insert into fornecedor (codigo, nome) values (1, 'Atacado Sul')");
    exec("update produtos set ctr2='S', fornecedor=1, estoque=coalesce(estoque, 100)");
    exec("update vendedor set o028='S', o043='0', o054='0' where cod=1");
    value("select gen_id(gen_itensorca_id, 10000) from rdb$database");  // new lines after the fixture's
    conexao.IB_TVKTAB.commitRetaining();
    registrations::installProductWindows(session);
  }

  // Types a code into the code box and presses Enter.
  void enterCode(const std::string& code) {
    ASSERT_TRUE(venda->pesqpro.setFocus());
    venda->pesqpro.setText(code);
    ASSERT_TRUE(venda->userKeyDown(forms::VK_RETURN));
  }

  struct Line {
    std::int64_t codigo, produto;
    std::string qtde, unitario, vd;
    bool operator==(const Line&) const = default;
    friend void PrintTo(const Line& l, std::ostream* out) {
      *out << "{" << l.codigo << ", " << l.produto << ", " << l.qtde << ", " << l.unitario << ", " << l.vd << "}";
    }
  };
  // The order's lines as stored, in entry order: quantities and prices as "12.345", "10.0000".
  std::vector<Line> lines(std::int64_t order = kOrder) {
    db::Query q(conexao.IB_TVKTAB, "linhas");
    q.setSql("select * from itensorca where orcamento=:o order by codigo");
    q.paramByName("o").setAsInteger(order);
    q.open();
    std::vector<Line> out;
    for (; !q.eof(); q.next())
      out.push_back({q["CODIGO"].asInt64(), q["PRODUTO"].asInt64(), q["QTDE"].asDecimal().toString(),
                     q["UNITARIO"].isNull() ? "" : q["UNITARIO"].asDecimal().toString(), q["VD"].asString()});
    return out;
  }
  std::int64_t lineCount(std::int64_t order = kOrder) {
    return db::toInt64(value("select count(*) from itensorca where orcamento=:o", {{"o", order}}));
  }
  std::string lineText(const char* column, std::int64_t line) {
    return text(std::string("select ") + column + " from itensorca where codigo=:c", {{"c", line}});
  }
  std::int64_t newestLine(std::int64_t order = kOrder) {
    return db::toInt64(value("select max(codigo) from itensorca where orcamento=:o", {{"o", order}}));
  }

  // The products window shown by F4 (or by code entry) runs this script.
  void onProducts(std::function<void(registrations::TFormproduto&)> script) {
    app.setModalHandler("TFormproduto", [script](forms::Form& f) {
      auto& products = dynamic_cast<registrations::TFormproduto&>(f);
      script(products);
      if (products.forms::Form::visible()) products.close();
    });
  }
  // Lists a product alone in the products window and double-clicks it, which
  // opens the item dialog on it.
  static void pickInto(registrations::TFormproduto& products, std::int64_t code) {
    products.edpesqcod.setText(std::to_string(code));
    ASSERT_TRUE(products.pesqpro());
    ASSERT_TRUE(products.dbgrid1.userDblClickRow(0));
  }
  void onDialog(std::function<void(TFrmitemvda&)> script) {
    app.setModalHandler("TFrmitemvda", [script](forms::Form& f) {
      auto& dialog = dynamic_cast<TFrmitemvda&>(f);
      script(dialog);
      if (dialog.visible()) dialog.close();
    });
  }
};

}  // namespace lumenar::sales::test
