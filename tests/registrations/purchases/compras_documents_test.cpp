// A supplier's document enters the shop once, for the company it was
// addressed to, with the goods it carried, whatever road the purchase window
// takes: its XML read ("Imp.XML") and entered ("Entrada"), or its paper NF
// keyed in. Rows of ITENSCOMPRA, CONTAPAG, DOCENTRADA and PRODUTOS.ESTOQUE
// before and after each road.
//   supplier 7  Fornecedor Norte, CNPJ 12.345.678/0001-95 (the NF-e's issuer)
//   companies   1 Matriz, CNPJ 98.765.432/0001-10 (the NF-e's recipient); 2 Filial, CNPJ 11.222.333/0001-81
//   products    201 Parafuso (packages of 12, GTIN 7890000000011), 202 Porca (GTIN 7890000000028)
#include <filesystem>
#include <fstream>

#include "tests/registrations/purchases/compras_fixture.h"
#include "tests/registrations/purchases/supplier_nfe_text.h"
#include "tests/support/test_db.h"

namespace lumenar::registrations::test {
namespace {

namespace fs = std::filesystem;
using supplier_nfe::Item;

constexpr const char* kReviewCompanies = "Há empresas diferentes defininas nos itens. Deseja rever a entrada ?";

// The same NF-e under another number and key.
std::string renumberedNfe(const std::vector<Item>& items, int number) {
  std::string key = supplier_nfe::kKey, text = supplier_nfe::nfe(items);
  const std::string n = std::to_string(number);
  key.replace(25, 9, std::string(9 - n.size(), '0') + n);
  for (std::size_t at = text.find(supplier_nfe::kKey); at != std::string::npos; at = text.find(supplier_nfe::kKey, at))
    text.replace(at, key.size(), key);
  const std::string tag = "<nNF>1234</nNF>";
  text.replace(text.find(tag), tag.size(), "<nNF>" + n + "</nNF>");
  return text;
}
std::string renumberedKey(int number) {
  std::string key = supplier_nfe::kKey;
  const std::string n = std::to_string(number);
  return key.replace(25, 9, std::string(9 - n.size(), '0') + n);
}

class ComprasDocumentsTest : public ComprasTest {
 protected:
  void SetUp() override {
    ComprasTest::SetUp();
    exec("insert into fornecedor (codigo, nome, cnpj) values (7, 'Fornecedor Norte', '12.345.678/0001-95')");
    exec("update empresa set cnpj='98.765.432/0001-10' where codigo=1");
    exec("update empresa set cnpj='11.222.333/0001-81' where codigo=2");
    exec("update produtos set codbarra1='7890000000028' where codigo=202");
    exec("update produtos set estoque=0");
    exec("insert into condpagto (codigo, nome, bloqueado, movestoque) values (1, 'Boleto', 'C', 'S')");
    exec("delete from itensorca where codigo=9001");
    conexao.IB_TVKTAB.commitRetaining();
  }

  // A new open purchase of company 1, dated and classified, without supplier or invoice.
  void newPurchase(std::int64_t code) {
    exec(
        "insert into orcamento (codigo, tipo, vo, rcp, vendedor, empresa, emissao, entrada, grupo, conta, subgrupo, "
        "codpagto) values (:c, 'C', 'C', 'R', 1, 1, '2025-03-01', '2025-03-02', 1, 2, 3, 1)",
        {{"c", code}});
    conexao.IB_TVKTAB.commitRetaining();
  }
  fs::path file(const std::string& xml) {
    const fs::path p = lumenar::test::scratchFile("compras-documentos-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(p, std::ios::binary) << xml;
    return p;
  }
  // "Imp.XML" of the text on the purchase shown; the boxes the script expects.
  void read(const std::string& xml, const std::function<void()>& expect = {}) {
    dialogs.expectOpenFile(file(xml).string());
    if (expect) expect();
    compras->btimpxmlClick();
  }
  // "Total" with one instalment, then "Entrada", expecting its message.
  void enter(const std::string& message, const std::function<void()>& before = {}) {
    compras->vecalcula.setChecked(true);
    compras->veparcela.setText("01");
    compras->veintervalo.setText("30");
    compras->BitBtn5Click();
    if (before) before();
    dialogs.expectMessage(message);
    compras->canceClick();
    if (compras->visible()) compras->close();
    conexao.IB_TVKTAB.commitRetaining();
  }
  std::int64_t nextNumber() { return count("select gen_id(seqcompra, 0) + 1 from rdb$database"); }
  std::string entered(int nf) { return "Entrada da NF/Pedido " + std::to_string(nf) + " Lançamento " + std::to_string(nextNumber()); }

  // What the entries wrote: purchase items, payables, entered keys, stock.
  std::string rows() {
    return text(
        "select (select coalesce(list(pedido || ':' || produto || 'x' || qtde || '@' || empresa || '#' || nota, ' '), "
        "'-') from (select * from itenscompra order by codigo)) || ' | ' || (select coalesce(list(pedido || ':' || "
        "valor || '@' || empresa || '#' || nota, ' '), '-') from (select * from contapag order by codigo)) || ' | ' || "
        "(select coalesce(list(substring(chave from 26 for 9) || ':' || pedido, ' '), '-') from docentrada) || ' | ' "
        "|| (select list(codigo || '=' || coalesce(estoque, 0), ' ') from (select * from produtos where codigo in "
        "(201, 202) order by codigo)) from rdb$database");
  }
};

// The NF-e addressed to company 1 is read into a purchase of company 1;
// then the buyer changes the purchase's company, or one line's: "Entrada"
// checks again whom the NF-e is addressed to and writes nothing.
TEST_F(ComprasDocumentsTest, AnNFeEntersOnlyTheCompanyItIsAddressedTo) {
  const std::string xml = supplier_nfe::nfe({{"1", "7890000000011", "2", "60.00"}, {"2", "7890000000028", "3", "4.00"}});
  const std::string refused = "Entrada não feita: a NF-e de chave " + std::string(supplier_nfe::kKey) +
                              " é destinada a 98.765.432/0001-10, não à empresa 2 (Filial), CNPJ 11.222.333/0001-81. "
                              "Reveja a empresa da compra e a dos itens.";
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* question;  // the company question, answered No
  } const cases[] = {
      {"the purchase's company",
       [&] {
         conexao.orcamento.edit();
         headerField("EMPRESA").setAsInteger(2);
         compras->lempresaExit();
       },
       nullptr},
      {"a line's company", [&] { exec("update itensorca set empresa=2 where produto=202"); }, kReviewCompanies},
  };
  std::int64_t purchase = 720;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newPurchase(++purchase);
    open(purchase);
    read(xml);
    const std::string before = rows();
    c.change();
    enter(refused, [&] {
      if (c.question) dialogs.expectQuestion(c.question, forms::DialogResult::No);
    });
    EXPECT_EQ(rows(), before);
    exec("delete from itensorca where orcamento=:o", {{"o", purchase}});
    exec("delete from orcamento where codigo=:o", {{"o", purchase}});
  }
  // Left with company 1, it enters.
  newPurchase(++purchase);
  open(purchase);
  read(xml);
  enter(entered(1234));
  EXPECT_EQ(rows(), "1:201x24.000@1#1234 1:202x3.000@1#1234 | 1:132.00@1#1234 | 000001234:1 | 201=24.000 202=3.000");
}

// Two files of the supplier read into one purchase: NF-e 4567 (2 packages
// of 201), then NF-e 4568 (3 of 202), "Sim" to the swap: the purchase holds
// NF-e 4568 with its own lines, enters them alone; 4567, read into a new
// purchase afterwards, enters its own. "Não" keeps the purchase as it was.
TEST_F(ComprasDocumentsTest, ASecondFileReplacesTheFirstFilesLinesWhole) {
  const std::string first = renumberedNfe({{"1", "7890000000011", "2", "60.00"}}, 4567);
  const std::string second = renumberedNfe({{"2", "7890000000028", "3", "4.00"}}, 4568);
  const std::string swap =
      "Esta compra já tem a nota fiscal 4567. Trocar pelo fornecedor 7 e pela nota 4568 do XML? Os itens da compra "
      "serão substituídos pelos do XML.";
  const auto lines = [&](std::int64_t purchase) {
    return text("select coalesce(list(produto || 'x' || qtde, ' '), '-') from (select * from itensorca where "
                "orcamento=:o order by produto)",
                {{"o", purchase}});
  };
  newPurchase(730);
  open(730);
  read(first);
  read(second, [&] { dialogs.expectQuestion(swap, forms::DialogResult::No); });
  EXPECT_EQ(lines(730), "201x24.000");
  EXPECT_EQ(text("select nf || ' ' || chavenfe from orcamento where codigo=730"), "4567 " + renumberedKey(4567));

  read(second, [&] { dialogs.expectQuestion(swap, forms::DialogResult::Yes); });
  EXPECT_EQ(lines(730), "202x3.000");
  EXPECT_EQ(text("select nf || ' ' || chavenfe from orcamento where codigo=730"), "4568 " + renumberedKey(4568));
  const std::string before = rows();
  const std::int64_t a = nextNumber();
  enter(entered(4568));
  EXPECT_EQ(rows(), std::string("1:202x3.000@1#4568 | 1:12.00@1#4568 | 000004568:1 | 201=0.000 202=3.000"));
  EXPECT_NE(rows(), before);

  newPurchase(731);
  open(731);
  read(first);
  enter(entered(4567));
  EXPECT_EQ(rows(), "1:202x3.000@1#4568 2:201x24.000@1#4567 | 1:12.00@1#4568 2:120.00@1#4567 | 000004568:1 "
                    "000004567:2 | 201=24.000 202=3.000");
  EXPECT_EQ(a, 1);
}

// NF-e 1234 of supplier 7 is one document whichever road brings it: keyed
// in from its paper and entered, its XML read later is refused naming the
// entry; read and entered first, its paper keyed into another purchase is
// refused at "Entrada"; and so is the paper keyed twice. Nothing is written.
TEST_F(ComprasDocumentsTest, ASuppliersDocumentIsEnteredOnceWhicheverRoadBroughtIt) {
  const std::string xml = supplier_nfe::nfe({{"1", "7890000000011", "2", "60.00"}});
  const auto keyed = [&](std::int64_t purchase) {
    newPurchase(purchase);
    exec("update orcamento set codcli=7, nf=1234 where codigo=:o", {{"o", purchase}});
    exec("insert into itensorca (orcamento, produto, qtde, unitario, total, vd, empresa) values (:o, 201, 24, 5, 120, "
         "'C', 1)",
         {{"o", purchase}});
    conexao.IB_TVKTAB.commitRetaining();
    open(purchase);
  };
  const auto paperEntered = [&](std::int64_t pedido) {
    return "Entrada não feita: a nota fiscal 1234 do fornecedor 7 já foi lançada (Lançamento " +
           std::to_string(pedido) + ").";
  };

  // The paper first, then its XML.
  keyed(740);
  enter(entered(1234));
  const std::string paperFirst = rows();
  EXPECT_EQ(paperFirst, "1:201x24.000@1#1234 | 1:120.00@1#1234 | - | 201=24.000 202=0.000");
  newPurchase(741);
  open(741);
  read(xml, [&] {
    dialogs.expectMessage("NF-e não importada: a nota fiscal 1234 do fornecedor 12.345.678/0001-95 já foi lançada "
                          "(Lançamento 1). Nada foi gravado.");
  });
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=741"), 0);
  compras->close();
  // The same paper keyed again.
  keyed(742);
  enter(paperEntered(1));
  EXPECT_EQ(rows(), paperFirst);

  // The XML first, then its paper.
  exec("delete from itenscompra");
  exec("delete from contapag");
  exec("update produtos set estoque=0");
  exec("delete from orcamento where codigo in (741, 742)");
  exec("delete from itensorca where orcamento in (741, 742)");
  newPurchase(743);
  open(743);
  read(xml);
  enter(entered(1234));
  const std::string xmlFirst = rows();
  EXPECT_EQ(xmlFirst, "2:201x24.000@1#1234 | 2:120.00@1#1234 | 000001234:2 | 201=24.000 202=0.000");
  keyed(744);
  enter(paperEntered(2));
  EXPECT_EQ(rows(), xmlFirst);
}

}  // namespace
}  // namespace lumenar::registrations::test
