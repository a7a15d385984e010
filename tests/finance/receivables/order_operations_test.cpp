// The sale behind a title: margins, transfer to another company and its
// cancel, a fresh number for a shared sale number, package-label rows and the
// search of logged cancellations.
#include "finance/receivables/order_operations.h"
#include "platform/db/statement.h"
#include "platform/forms/label.h"
#include "platform/forms/observer.h"
#include "tests/finance/receivables/ctarec_fixture.h"

namespace lumenar::finance::test {
namespace {

class OrderOperationsTest : public CtarecTest {
 protected:
  db::Transaction& tr() { return conexao.IB_TVKTAB; }
  std::string stock(std::int64_t p) {
    return text("select estoque from produtos where codigo=:c", {{"c", p}});
  }
  // Takes only the first field of a row, so a query that gives several rows needs its own order by
  // before the result is compared with a fixed list.
  std::vector<std::string> column(const std::string& sql, const db::NamedValues& p = {}) {
    db::Query q(tr(), "q");
    q.setSql(sql);
    for (const auto& [n, v] : p) q.paramByName(n).setValue(v);
    std::vector<std::string> out;
    for (q.open(); !q.eof(); q.next()) out.push_back(q.fields().at(0)->asString());
    return out;
  }
};

TEST_F(OrderOperationsTest, MarginsOfTheSaleAndNoPurchasePercentWithoutPurchaseValues) {
  exec("delete from itenspedido where pedido=1203");
  exec("insert into itenspedido (pedido, produto, qtde, vd, total, custo, empresa, vendedor, codpagto, codcli) values "
       "(1203, 500, 2, 'V', 30, 10, 1, 1, 1, 10)");
  exec("insert into itenspedido (pedido, produto, qtde, vd, total, custo, empresa, vendedor, codpagto, codcli) values "
       "(1203, 501, 1, 'D', 8, 5, 1, 1, 1, 10)");
  exec("update contarec set desconto=-2 where codigo=57");
  OrderMargins m = orderMargins(tr(), 1203, 57);
  EXPECT_EQ(m.custo, Decimal::fromInt(20));
  EXPECT_EQ(m.venda, Decimal::fromInt(30));
  // On the cost 2 x 10 = 20, the sale's 30 gives (30 - 20) / 20 = 50%. Taking off the title's 2
  // gives (28 - 20) / 20 = 40%, so vendaSemDesc is the figure with the discount deducted.
  EXPECT_EQ(*m.vendaComDesc, *Decimal::parse("50.00"));
  EXPECT_EQ(*m.vendaSemDesc, *Decimal::parse("40.00"));
  EXPECT_FALSE(m.compraPct) << "no purchase value: the box shows 0,00";
  // The D line has a percentage of its own, (8 - 5) / 5 = 60%, and stays out of custo and venda
  // above.
  EXPECT_EQ(*m.devolucaoPct, *Decimal::parse("60.00"));
  exec("update produtos set vlcompra=12 where codigo=500");
  m = orderMargins(tr(), 1203, 57);
  EXPECT_EQ(*m.compraPct, *Decimal::parse("16.67")) << "(30 - 2) / 24";
  // The 24 is 2 units of product 500 at 12; the D line adds nothing. The sum stands on the title
  // after the call, so orderMargins writes as well as reads.
  EXPECT_EQ(text("select compra from contarec where codigo=57"), "24");
}

TEST_F(OrderOperationsTest, TransferWritesReturnLinesRaisingStockAndItsCancelUndoesIt) {
  exec("update produtos set estoque=10");
  exec("delete from itenspedido where pedido=1203");
  exec("insert into empresa (codigo, nome) values (2, 'Filial')");
  line(1203, 500, "3", "V");
  line(1203, 501, "2", "V");
  EXPECT_EQ(transferLines(tr(), 1203, 1), Transfer::SameCompany);
  ASSERT_EQ(transferLines(tr(), 1203, 2), Transfer::Done);
  // A transfer's lines sit under the fixed pedido 1 and keep the sale's number in orcamento, which
  // is how the sale and its transfer are tied together.
  EXPECT_EQ(column("select vd || '/' || ree || '/' || empresa || '/' || qtde from itenspedido where pedido=1 and "
                   "orcamento=1203 order by produto"),
            (std::vector<std::string>{"D/R/2/3.000", "D/R/2/2.000"}));
  EXPECT_EQ(stock(500), "13");
  EXPECT_EQ(stock(501), "12");
  EXPECT_EQ(transferLines(tr(), 1203, 2), Transfer::AlreadyTransferred);
  EXPECT_EQ(stock(500), "13");

  // The result is the number of lines taken away. Pedido 1 also holds a line that belongs to no
  // transfer, so the cancel has to pick by orcamento and not by pedido alone.
  EXPECT_EQ(cancelTransfer(tr(), 1203), 2);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and orcamento=1203"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1"), 1) << "the adjustment's own line stays";
  EXPECT_EQ(stock(500), "10");
  EXPECT_EQ(stock(501), "10");
}

// The panel's bar runs from 0 to the sale's line count as the lines are
// written, and empties once "Transferência efetuada" was shown.
TEST_F(OrderOperationsTest, TheTransferPanelsBarFollowsTheLines) {
  // Notes the bar's maximum and position at a Value change and passes over other kinds of change.
  // It reads the bar it was given, not the component passed in, so it has to be attached to that
  // same bar.
  struct Positions : forms::Observer {
    forms::ProgressBar& bar;
    std::vector<std::pair<int, int>> seen;  // max, position
    explicit Positions(forms::ProgressBar& b) : bar(b) {}
    void changed(forms::Component&, forms::Change what) override {
      if (what == forms::Change::Value) seen.emplace_back(bar.max(), bar.position());
    }
  };
  exec("update vendedor set o029='S', o068='S'");
  exec("delete from itenspedido where pedido=1203");
  exec("insert into empresa (codigo, nome) values (2, 'Filial')");
  // Product 500 comes twice to show that the bar counts lines, not products: its maximum is 3.
  for (std::int64_t product : {500, 501, 500}) line(1203, product, "1", "V");
  conexao.IB_TVKTAB.commitRetaining();
  TFormctarec& f = open();
  listAll();
  go(57);
  ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kItens));
  ASSERT_TRUE(f.bt10.userClick());
  ASSERT_TRUE(f.dbtransemp.userSelectText("Filial"));
  Positions positions(f.pbtransfere);
  f.pbtransfere.addObserver(&positions);
  dialogs.expectMessage("Transferência efetuada");
  ASSERT_TRUE(f.BitBtn35.userClick());
  // The observer is a local of this test and the bar belongs to the window, so it is detached
  // before it goes out of scope.
  f.pbtransfere.removeObserver(&positions);
  const std::vector<std::pair<int, int>> expected = {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 0}};
  EXPECT_EQ(positions.seen, expected);
  EXPECT_FALSE(f.pntransfere.visible());
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and orcamento=1203"), 3);
}

// Sale 1203 (2 of 500, 1 of 501) transferred to the Filial raises the stock
// by what it sold; the transfer belongs to the sale: deleted whole from the
// window, its transfer lines go with it and the stock stands as if neither
// had happened; renumbered by "Pedidos iguais", its transfer follows the new
// number and a second "Transfere" is refused.
TEST_F(OrderOperationsTest, ATransferGoesWithItsSaleAndFollowsItsNumber) {
  exec("update vendedor set o029='S', o068='S'");
  exec("insert into empresa (codigo, nome) values (2, 'Filial')");
  conexao.IB_TVKTAB.commitRetaining();
  // One string holds both halves of the state: the lines as pedido/orcamento:product, vd and
  // quantity, or "-" for none, then product=stock after the bar.
  const auto rows = [&] {
    // The coalesce on orcamento matters because joining a null gives null, which list() drops, and
    // the sale's own lines would vanish. The derived tables are sorted since list() takes no order
    // of its own. The pedido 1 line without orcamento is filtered out.
    return text("select (select coalesce(list(pedido || '/' || coalesce(orcamento, 0) || ':' || produto || vd || qtde, "
                "' '), '-') from (select * from itenspedido where pedido>1 or orcamento is not null order by codigo)) "
                "|| ' | ' || (select list(codigo || '=' || estoque, ' ') from (select * from produtos order by codigo)) "
                "from rdb$database");
  };
  TFormctarec& f = open();
  const auto transfer = [&](const std::string& says) {
    ASSERT_TRUE(f.framereceber.userSelectPage(TFormctarec::kItens));
    ASSERT_TRUE(f.bt10.userClick());
    ASSERT_TRUE(f.dbtransemp.userSelectText("Filial"));
    dialogs.expectMessage(says);
    ASSERT_TRUE(f.BitBtn35.userClick());
    f.framereceber.userSelectPage(TFormctarec::kControles);
  };
  listAll();
  go(57);
  const std::string before = rows();
  EXPECT_EQ(before, "1203/0:500V2.000 1203/0:501V1.000 | 500=0.000 501=0.000");
  transfer("Transferência efetuada");
  EXPECT_EQ(rows(), "1203/0:500V2.000 1203/0:501V1.000 1/1203:500D2.000 1/1203:501D1.000 | 500=2.000 501=1.000");

  // "Pedidos iguais": the sale's titles marked; its transfer follows it.
  exec("update contarec set selecionai=1 where pedido=1203");
  conexao.IB_TVKTAB.commitRetaining();
  ASSERT_TRUE(f.pgfiltro.userSelectPage(f.tsreneg));
  // No text is given because the new number is not known until the click; the message is compared
  // below with the number read from the title.
  dialogs.expectMessage();
  ASSERT_TRUE(f.BitBtn47.userClick());
  const std::string fresh = text("select pedido from contarec where codigo=57");
  EXPECT_EQ(dialogs.texts(forms::DialogKind::Message).back(), "Novo pedido " + fresh + " para o cliente 10");
  EXPECT_EQ(rows(), fresh + "/0:500V2.000 " + fresh + "/0:501V1.000 1/" + fresh + ":500D2.000 1/" + fresh +
                        ":501D1.000 | 500=2.000 501=1.000");
  go(57);
  transfer("Os itens deste pedido já foram transferidos: cancele a transferência antes de transferir de novo");
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1"), 3) << "the adjustment's line and the transfer's two";

  // Deleted whole: its lines, its transfer's lines and the stock they moved go.
  listAll();
  go(57);
  // The boxes are scripted in the order the window shows them. The deletion waits for a reason and
  // for btnconf, so its closing message is scripted later, just before that click.
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", forms::DialogResult::Yes)
      .expectMessage("Atenção este lançamento faz parte de um pedido de venda !")
      .expectQuestion("Este lançamento faz parte de um pedido de Venda. Será excluído todo o lançamento do pedido ?",
                      forms::DialogResult::Yes);
  f.btnexcrec.userClick();
  f.dbmotivocancela.setKeyValue(db::Value{std::int64_t{70}});
  dialogs.expectMessage("Pedido excluído !!");
  f.btnconf.userClick();
  // Undoing the moves one by one would give 2 - 2 + 2 = 2 for product 500. The expected 10 is what
  // the remaining lines add up to.
  EXPECT_EQ(rows(), "- | 500=10.000 501=0.000") << "500: the adjustment's 10 alone";
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1"), 1);
}

TEST_F(OrderOperationsTest, TransferRefusesLinesThatMoveNoStock) {
  exec("insert into empresa (codigo, nome) values (2, 'Filial')");
  exec("update itenspedido set vd='M' where pedido=1203");
  EXPECT_EQ(transferLines(tr(), 1203, 2), Transfer::NoStockMovement);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1 and orcamento=1203"), 0);
  EXPECT_EQ(transferMessage(Transfer::NoStockMovement), "Itens sem movimentação do estoque, altere a cond pagto");
}

TEST_F(OrderOperationsTest, SharedSaleNumberRenumbersOnlyTheFirstClient) {
  title(62, 1203, 20, "01/01", "40");
  exec("insert into itenspedido (pedido, produto, qtde, vd, codcli, empresa, vendedor, codpagto) values "
       "(1203, 500, 1, 'V', 20, 1, 1, 1)");
  exec("update contarec set selecionai=1 where codigo in (57, 58, 62)");
  // The titles carry mark 1, so a call for 2 finds none and returns nothing. It leaves the marks
  // alone, since the next call still finds them.
  EXPECT_FALSE(renumberSharedSale(tr(), 2, "clientes.nome,contarec.vencto"));
  const std::optional<Renumbered> r = renumberSharedSale(tr(), 1, "clientes.nome,contarec.vencto");
  ASSERT_TRUE(r);
  // Client 10 comes first in the given order, so its marked titles 57 and 58 move. Title 62 is
  // marked too but belongs to client 20, and keeps 1203.
  EXPECT_EQ(r->oldPedido, 1203);
  EXPECT_EQ(r->codcli, 10);
  EXPECT_GT(r->newPedido, 5000);
  const db::NamedValues n{{"n", r->newPedido}};
  EXPECT_EQ(column("select codigo from contarec where pedido=:n order by codigo", n),
            (std::vector<std::string>{"57", "58"}));
  // Lines carry no mark and go by client: the two of client 10 follow the new number and the one
  // of client 20 stays.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=:n", n), 2);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203 and codcli=20"), 1);
  EXPECT_EQ(text("select pedido from contarec where codigo=62"), "1203");
  EXPECT_EQ(text("select pedido from contarec where codigo=59"), "1203") << "not marked";
  // The mark of title 62 is cleared as well, although it was not renumbered.
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 0);
}

// "Pedidos iguais" on a sale whose fiscal document names it moves nothing
// and clears no mark: the refusal says why.
TEST_F(OrderOperationsTest, SharedSaleNumberKeepsASaleWithAFiscalDocument) {
  // The document is on title 59, which is not marked: one title of the sale with a document is
  // enough to hold the whole sale.
  exec("update contarec set cupom=264615 where codigo=59");
  exec("update contarec set selecionai=1 where codigo in (57, 58)");
  const std::int64_t lines = count("select count(*) from itenspedido where pedido=1203");
  const std::optional<Renumbered> r = renumberSharedSale(tr(), 1, "clientes.nome,contarec.vencto");
  // A refusal comes back as a filled result with its text in refused, unlike the empty optional
  // for a call that finds no marked title.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->refused, "O pedido 1203 tem documento fiscal (cupom S@T ou nota): o número do pedido e os seus "
                        "títulos não são alterados.");
  EXPECT_EQ(count("select count(*) from contarec where pedido=1203"), 3);
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=1203"), lines);
  EXPECT_EQ(count("select count(*) from contarec where selecionai=1"), 2);
}

TEST_F(OrderOperationsTest, PackageLabelRowsBelongToTheTerminal) {
  exec("insert into grafico (sequencia, usuario) values (9, '02-Vendas')");
  exec("insert into grafico (sequencia, usuario) values (9, '01-Caixa')");
  fillLabelRows(tr(), "01-Caixa", 3);
  EXPECT_EQ(column("select sequencia from grafico where usuario='01-Caixa' order by sequencia"),
            (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(count("select count(*) from grafico where usuario='02-Vendas'"), 1);
  EXPECT_EQ(freightText("1"), "Destinatário (FOB)");
  EXPECT_EQ(freightText("7"), "Não definido");
}

TEST_F(OrderOperationsTest, CancelledSearchStopsAtTheNumbersEnd) {
  // The near misses begin with the same digits: 123, 125 and 120 must not answer a search for 12.
  // The last entry ends right at the number, with nothing after it to mark its end.
  const char* logs[] = {"Ped Canc 12 desistiu", "Ped Canc 123 outro", "Ped Exc Ped 12/57/User 1 Adm",
                        "Ped Exc Ped 125/3/User 1 Adm", "Ped Reneg 12-02/05/2024-Ped.Unico 10",
                        "Ped Reneg 10-02/05/2024-Ped.Unico 12", "Ped Reneg 10-02/05/2024-Ped.Unico 120", "Ped Canc 12"};
  for (const char* d : logs)
    exec("insert into caixa (credito, debito, descricao, motivo) values (0, 0, :d, 70)", {{"d", std::string(d)}});
  const CancelledPatterns p = cancelledPatterns(12);
  db::Query q(tr(), "q");
  q.setSql(kCancelledSearch);
  q.paramByName("vped").setAsString(p.vped);
  q.paramByName("vpe2").setAsString(p.vpe2);
  q.paramByName("vpe3").setAsString(p.vpe3);
  q.paramByName("vpe4").setAsString(p.vpe4);
  std::vector<std::string> found;
  for (q.open(); !q.eof(); q.next()) found.push_back(q.fieldByName("DESCRICAO").asString());
  // Sale 12 is found both as the renegotiated number and as the one after Ped.Unico. The rows come
  // sorted by text, not in the order they were inserted: the last one written is first here.
  EXPECT_EQ(found, (std::vector<std::string>{"Ped Canc 12", "Ped Canc 12 desistiu", "Ped Exc Ped 12/57/User 1 Adm",
                                             "Ped Reneg 10-02/05/2024-Ped.Unico 12",
                                             "Ped Reneg 12-02/05/2024-Ped.Unico 10"}));
}

}  // namespace
}  // namespace lumenar::finance::test
