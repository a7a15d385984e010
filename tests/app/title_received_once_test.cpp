// Money received at the counter is received once, whichever road the shop
// takes to the title afterwards. Ana, the paint shop's cashier, sells at the
// counter to the walk-in client: product 3 as "Devolução" with product 11
// (the client pays 13,00), then product 11 alone as "Devolução" (the client
// is paid 31,37), with "Venda à vista" in the shop's own portfolio (settled
// at once) or in Banco do Brasil's (the titles wait for the bank). The
// administrator then takes every road that settles a receivable, takes its
// money or hands it to the bank: the cash desk's "Baixar" (on "A Receber" and
// on "Itens"), the receivables' "Baixa Geral" and "Baixar" from the cash
// desk's "Cta Receb", the renegotiation, the receivables' "Boleto", the
// documents desk's "Boleto" and collection "Listagem", the collection
// report's renegotiation, and the client's cheque deposited and its title
// settled from the received cheques. A title received at the counter may be settled as
// its portfolio compensates it, but its money never enters the cash book
// again, and it never reaches the client or the bank to be paid again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/password_box.h"
#include "finance/cash/formcaixa.h"
#include "finance/cash/settle_common.h"
#include "finance/cheques/formcherec.h"
#include "finance/recebecx/frmrecebecx.h"
#include "finance/receivables/formctarec.h"
#include "invoices/formdoc.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "tests/app/counter_sale.h"
#include "reports/panels/collection.h"
#include "reports/formrelatorios.h"
#include "sales/balcao/formbalcao.h"
#include "sales/pendentes/frmpendentes.h"
#include "tests/app/shop_walk.h"

namespace lumenar::app {
namespace {

using forms::DialogResult;
using test_app::Workstation;

constexpr const char* kReturn = "Devolução";

enum class Road {
  DeskBaixar,
  DeskItens,
  BaixaGeral,
  BaixaGeralClient,  // the client's two titles listed together
  ReceivablesBaixar,
  Renegotiation,
  ReceivablesSlip,
  DeskSlip,
  DeskCollection,
  CollectionReport,
  Cheque,
};

struct Case {
  const char* name;
  Road road;
  bool bankPortfolio;  // "Venda à vista" collected by Banco do Brasil's portfolio
};

// A counter line: the code typed, and what "Corrigir item" turns it into.
using Line = test_app::CounterLine;

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ReceivedOnce : public test_app::ShopTest, public ::testing::WithParamInterface<Case> {
 protected:
  ReceivedOnce()
      : ShopTest([bank = GetParam().bankPortfolio](db::Transaction& tr) {
          if (bank)
            db::execute(tr,
                        "update condpagto set carteira=(select codigo from carteira where nome='Cobrança simples "
                        "BB'), banco=(select codigo from banco where nome='Banco do Brasil') where nome='Venda à "
                        "vista'");
        }) {}

  // Ana at the counter of the paint shop: the lines, F6 with her password
  // for a return, F9. Gives the sale's number.
  std::int64_t counterSale(const std::vector<Line>& lines) {
    shop().application.setModalHandler("PasswordInputBox", [](forms::Form& f) {
      auto& box = dynamic_cast<core::PasswordBox&>(f);
      EXPECT_TRUE(box.entry.userType("caixa"));
      EXPECT_TRUE(box.confirmar.userClick());
    });
    return test_app::counterSale(shop(), lines);
  }

  struct Title {
    std::int64_t codigo = 0, pedido = 0;
    std::string value;
  };
  void SetUp() override {
    Workstation& w = shop();
    w.logIn("02-Caixa", "3 - Ana Paula Ribeiro", "caixa", test_app::kPaintShop);
    for (const std::vector<Line>& lines : {std::vector<Line>{{"3", kReturn}, {"11", nullptr}},
                                           std::vector<Line>{{"11", kReturn}}}) {
      Title t;
      t.pedido = counterSale(lines);
      ASSERT_GT(t.pedido, 0);
      ASSERT_EQ(w.number("select count(*) from contarec where pedido=:p", {{"p", t.pedido}}), 1);
      t.codigo = w.number("select codigo from contarec where pedido=:p", {{"p", t.pedido}});
      t.value = w.text("select valor || '' from contarec where codigo=:t", {{"t", t.codigo}});
      titles.push_back(t);
    }
    ASSERT_GT(std::stod(titles[0].value), 0) << "the client pays for the sale";
    ASSERT_LT(std::stod(titles[1].value), 0) << "the client is paid for the return";
    w.logOut();
    w.logIn("01-Vendas", "1 - Administrador", "admin", test_app::kPaintShop);
    w.dialogs.answer("Deseja realmente baixar todos os lançamentos listados ?", DialogResult::Yes);
    w.dialogs.answer("Sub-Sistema \"Caixa\" está aberto", DialogResult::Yes);
    w.dialogs.answer("Confirma os pedidos para renegociação ?", DialogResult::Yes);
    w.dialogs.answer("Renegociar os títulos listados", DialogResult::Yes);
    // The cash desk's dialog, were it ever reached, is given up: nothing of it stays.
    w.whenOpened<finance::TFrmRecebeCx>("TFrmRecebeCx", [this](finance::TFrmRecebeCx& d) {
      classified = true;
      EXPECT_TRUE(d.BitBtn2.userClick());
    });
  }

  // The title as the roads may change it.
  std::string title(std::int64_t codigo) {
    return shop().text(
        "select coalesce(max(valor || ' ' || trim(iif(baixa is null, 'aberto', 'baixado')) || ' ' || "
        "trim(iif(coalesce(codcaixa, 0) > 0, 'recebido', '-')) || ' ' || coalesce(trim(nossonumero), '-') || ' ' || "
        "coalesce(boleto, 0)), 'excluído') from contarec where codigo=:t",
        {{"t", codigo}});
  }

  void walk(Road road, const Title& t);

  std::vector<Title> titles;
  bool classified = false;
};

// The cash desk's list on the sale, its title marked ("F2-Selec.").
void markOnDesk(finance::TFormcaixa& c, std::int64_t pedido) {
  ASSERT_TRUE(c.PageCaixa.userSelectPage(0));
  c.pesqcod.clear();
  c.vpedido.setText(std::to_string(pedido));
  ASSERT_TRUE(c.btnpesquisar.userClick());
  ASSERT_EQ(c.qreceber.recordCount(), 1);
  ASSERT_TRUE(c.BitBtn18.userClick());
}

// The receivables window's list on the sale.
void listSale(finance::TFormctarec& r, std::int64_t pedido) {
  r.edcodcli.clear();
  r.edregistro.clear();  // the window lives for the run: a title kept from its last settlement
  ASSERT_TRUE(r.edpedido.userSetText(std::to_string(pedido)));
  ASSERT_TRUE(r.btnpesq.userClick());
  ASSERT_EQ(r.qrecebe.recordCount(), 1);
}

void ReceivedOnce::walk(Road road, const Title& t) {
  Workstation& w = shop();
  const auto fromDesk = [&](const std::function<void(finance::TFormctarec&)>& steps) {
    w.whenOpened<finance::TFormctarec>("TFormctarec", steps);
    w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
      ASSERT_TRUE(c.BitBtn17.userClick());  // "Cta Receb"
    });
  };
  const auto fromMenu = [&](const std::function<void(finance::TFormctarec&)>& steps) {
    w.onWindow<finance::TFormctarec>(&core::Tmenu1::btp3, "TFormctarec", steps);
  };
  const auto onDesk = [&](const std::function<void(invoices::TFormdoc&)>& steps) {
    w.onWindow<invoices::TFormdoc>(&core::Tmenu1::bt9, "TFormdoc", [&](invoices::TFormdoc& d) {
      d.edpedido.setText(std::to_string(t.pedido));
      ASSERT_TRUE(d.btnpesqDOC.userClick());
      ASSERT_EQ(d.qcontarec.recordCount(), 1);
      steps(d);
    });
  };
  switch (road) {
    case Road::DeskBaixar:
    case Road::DeskItens:
      w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
        markOnDesk(c, t.pedido);
        if (road == Road::DeskItens) {
          ASSERT_TRUE(c.PageCaixa.userSelectPage(c.tsitens));
          ASSERT_TRUE(c.btnbxitens.userClick());
        } else {
          ASSERT_TRUE(c.btnbaixa.userClick());
        }
      });
      return;
    case Road::BaixaGeral:
      fromDesk([&](finance::TFormctarec& r) {
        listSale(r, t.pedido);
        ASSERT_TRUE(r.bxgeral.userClick());
      });
      return;
    case Road::BaixaGeralClient:
      fromDesk([&](finance::TFormctarec& r) {
        r.edpedido.clear();
        r.edregistro.clear();
        ASSERT_TRUE(r.edcodcli.userSetText(
            w.text("select codcli || '' from contarec where codigo=:t", {{"t", t.codigo}})));
        ASSERT_TRUE(r.btnpesq.userClick());
        ASSERT_TRUE(r.bxgeral.userClick());
      });
      return;
    case Road::ReceivablesBaixar:
      fromDesk([&](finance::TFormctarec& r) {
        listSale(r, t.pedido);
        ASSERT_TRUE(r.dbreceber.userDblClickRow(0));
        ASSERT_TRUE(r.bxind.userClick());
      });
      return;
    case Road::Renegotiation:
      fromMenu([&](finance::TFormctarec& r) {
        listSale(r, t.pedido);
        ASSERT_TRUE(r.dbreceber.userDblClickRow(0));
        ASSERT_TRUE(r.pgfiltro.userSelectPage(r.tsreneg));
        ASSERT_TRUE(r.recond.userSelectText("Venda 30 dias"));
        ASSERT_TRUE(r.BitBtn14.userClick());  // "Renegociação"
      });
      return;
    case Road::ReceivablesSlip:
      fromMenu([&](finance::TFormctarec& r) {
        listSale(r, t.pedido);
        ASSERT_TRUE(r.pgfiltro.userSelectPage(r.tsboletos));
        ASSERT_TRUE(r.BitBtn15.userClick());  // "Boleto"
      });
      return;
    case Road::DeskSlip:
      onDesk([&](invoices::TFormdoc& d) {
        ASSERT_TRUE(d.DBGrid1.userDblClickRow(0));  // marks the sale's title
        ASSERT_TRUE(d.pgopdoc.userSelectPage(d.tsopped));
        ASSERT_TRUE(d.BitBtn4.userClick());         // "Boleto"
        ASSERT_TRUE(d.DBGrid1.userDblClickRow(0));  // refused: unmarked, as the desk asks
      });
      return;
    case Road::DeskCollection:
      onDesk([&](invoices::TFormdoc& d) {
        ASSERT_TRUE(d.pgpesq.userSelectPage(d.tscob));
        ASSERT_TRUE(d.cobbco.userSelectText("Banco do Brasil"));
        ASSERT_TRUE(d.cobcar.userSelectText("Cobrança simples BB"));
        ASSERT_TRUE(d.pgopdoc.userSelectPage(d.tsopped));
        ASSERT_TRUE(d.BitBtn9.userClick());  // "Listagem"
      });
      return;
    case Road::Cheque:
      // The client's cheque at the cash desk ("Cheques", "F2-Novo" on the
      // title in view), deposited ("F7-Selec.", "F5-Baixar"), and on
      // "Pedidos" the sale's title settled ("F8-Baixar").
      w.whenOpened<finance::TFormcherec>("TFormcherec", [&](finance::TFormcherec& q) {
        ASSERT_TRUE(q.Novo.userClick());
        ASSERT_TRUE(q.dbcheque.userType("000555"));
        ASSERT_TRUE(q.dbbanco.userType("001"));
        ASSERT_TRUE(q.dbvencimento.userType(toBr(today())));
        ASSERT_TRUE(q.BitBtn13.userClick());  // "F3-Salvar"
        ASSERT_TRUE(q.BitBtn15.userClick());  // "F7-Selec."
        ASSERT_TRUE(q.BitBtn5.userClick());   // "F5-Baixar"
        ASSERT_TRUE(q.framecherec.userSelectPage(q.tspedidos));
        ASSERT_EQ(q.pedidos.recordCount(), 1);
        ASSERT_TRUE(q.DBGrid2.userSelectRow(0));
        ASSERT_TRUE(q.BitBtn10.userClick());  // "F8-Baixar"
      });
      w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
        c.pesqcod.clear();
        c.vpedido.setText(std::to_string(t.pedido));
        ASSERT_TRUE(c.btnpesquisar.userClick());
        ASSERT_TRUE(c.BitBtn23.userClick());  // "Cheques"
      });
      return;
    case Road::CollectionReport:
      w.onWindow<reports::TFormrelatorios>(&core::Tmenu1::bt4, "TFormrelatorios", [&](reports::TFormrelatorios& rw) {
        ASSERT_TRUE(rw.item("Cobrana1")->userClick());
        reports::CollectionPanel& p = *rw.collection;
        p.cobi.setDate(addDays(today(), -1));
        p.cobf.setDate(addDays(today(), 1));
        for (forms::RadioButton* every : {&p.opcob1, &p.cobop6, &p.blo05}) every->setChecked(true);
        if (!p.cobrene.checked()) {
          ASSERT_TRUE(p.cobrene.userClick());
        }
        p.cobfecha.setDate(today());
        ASSERT_TRUE(p.novobco.userSelectText("Banco do Brasil"));
        ASSERT_TRUE(p.novocar.userSelectText("Cobrança simples BB"));
        ASSERT_TRUE(p.SpeedButton1.userClick());
      });
      return;
  }
}

// What the road tells about a title received at the counter, in Banco do
// Brasil's portfolio (open) or the shop's (settled); empty: nothing asked.
std::string toldOf(Road road, bool bank, std::int64_t title) {
  const std::string received = "O título " + std::to_string(title) + " já foi recebido no caixa";
  switch (road) {
    case Road::DeskBaixar:
    case Road::DeskItens:
      return bank ? received : finance::settle::kAlreadySettled;
    case Road::BaixaGeral:
      return bank ? received : "Não há títulos em aberto na lista";
    case Road::BaixaGeralClient:
      return "já foram recebidos no caixa e ficam em aberto até a compensação da carteira: não são recebidos de novo";
    case Road::ReceivablesBaixar:
      return bank ? "" : "Não foi selecionado pedido para baixa";
    case Road::Renegotiation:
      return bank ? "Existem títulos já recebidos no caixa" : "Existem pedidos já baixados.";
    case Road::ReceivablesSlip:
    case Road::DeskSlip:
    case Road::DeskCollection:
      return bank ? received : "";
    case Road::Cheque:
      return bank ? "Baixa efetuada com sucesso !" : "Este título já está baixado";
    case Road::CollectionReport:
      return bank ? ": recebido no caixa, em aberto até a compensação da carteira" : "";
  }
  return "";
}

TEST_P(ReceivedOnce, NoRoadTakesTheMoneyAgain) {
  const Case& c = GetParam();
  Workstation& w = shop();
  for (const Title& t : titles) {
    // A client pays a sale with a cheque; a return is paid to him.
    if (c.road == Road::Cheque && t.value.front() == '-') continue;
    SCOPED_TRACE("title " + std::to_string(t.codigo) + " of " + t.value);
    const std::string before = title(t.codigo);
    ASSERT_EQ(before, t.value + (c.bankPortfolio ? " aberto" : " baixado") + " recebido - 0");
    const std::string cash = shop().cashBook();
    ASSERT_EQ(w.number("select count(*) from caixa where registro=:t", {{"t", t.codigo}}), 1);
    ASSERT_EQ(w.text("select credito || '' from caixa where registro=:t", {{"t", t.codigo}}), t.value)
        << "the counter's one entry";

    const std::size_t told = w.dialogs.shown.size();
    walk(c.road, t);
    EXPECT_EQ(shop().cashBook(), cash) << "no money enters or leaves the cash book again";
    EXPECT_FALSE(classified) << "the cash desk's classification never opens for it";
    const bool compensated = (c.road == Road::ReceivablesBaixar || c.road == Road::Cheque) && c.bankPortfolio;
    EXPECT_EQ(title(t.codigo), compensated ? t.value + " baixado recebido - 0" : before)
        << "settled only as its portfolio compensates it, never renegotiated nor sent to be paid again";
    const std::string expected = toldOf(c.road, c.bankPortfolio, t.codigo);
    if (c.road == Road::BaixaGeralClient) {
      for (std::size_t i = told; i < w.dialogs.shown.size(); ++i) {
        EXPECT_NE(w.dialogs.shown[i].kind, forms::DialogKind::Input)
            << "nothing asked of money already received: " << w.dialogs.shown[i].value;
      }
    }
    if (!expected.empty()) {
      EXPECT_TRUE(w.dialogs.toldSince(told, expected))
          << expected << " / " << testing::PrintToString(w.dialogs.messagesSince(told));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Receivables, ReceivedOnce,
    ::testing::Values(Case{"CashDeskBaixarBank", Road::DeskBaixar, true},
                      Case{"CashDeskBaixarOwn", Road::DeskBaixar, false},
                      Case{"CashDeskItensBank", Road::DeskItens, true},
                      Case{"BaixaGeralBank", Road::BaixaGeral, true},
                      Case{"BaixaGeralOwn", Road::BaixaGeral, false},
                      Case{"BaixaGeralClientBank", Road::BaixaGeralClient, true},
                      Case{"ReceivablesBaixarBank", Road::ReceivablesBaixar, true},
                      Case{"ReceivablesBaixarOwn", Road::ReceivablesBaixar, false},
                      Case{"RenegotiationBank", Road::Renegotiation, true},
                      Case{"RenegotiationOwn", Road::Renegotiation, false},
                      Case{"ReceivablesSlipBank", Road::ReceivablesSlip, true},
                      Case{"DeskSlipBank", Road::DeskSlip, true},
                      Case{"DeskCollectionBank", Road::DeskCollection, true},
                      Case{"CollectionReportBank", Road::CollectionReport, true},
                      Case{"ChequeBank", Road::Cheque, true},
                      Case{"ChequeOwn", Road::Cheque, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The administrator's cash desk on the paint shop, its list on a sale.
class ReceivedAtTheDesk : public test_app::ShopTest {
 protected:
  void SetUp() override {
    shop().logIn("01-Vendas", "1 - Administrador", "admin", test_app::kPaintShop);
    shop().dialogs.answer("Deseja realmente baixar todos os lançamentos listados ?", DialogResult::Yes);
    shop().dialogs.answer("Realmente deseja excluir o item", DialogResult::Yes);
  }
};

// A comanda order received into Banco do Brasil's portfolio (open until the
// bank settles it): its item is not deleted while the cash book holds the
// receipt; the receipt's "Estorno" hands the money back, then the item goes.
TEST_F(ReceivedAtTheDesk, AComandaItemWaitsForItsReceiptsEstorno) {
  Workstation& w = shop();
  const std::int64_t owner = w.number("select first 1 pedido from contarec where baixa is null and pedido > 1 and "
                                      "empresa=(select codigo from empresa where nome=:e) order by codigo",
                                      {{"e", std::string(test_app::kPaintShop)}});
  ASSERT_GT(owner, 0);
  const std::string before = shop().cashBook();
  std::int64_t comanda = 0;
  w.whenOpened<finance::TFrmRecebeCx>("TFrmRecebeCx", [&](finance::TFrmRecebeCx& d) {
    ASSERT_TRUE(d.vbco.userSelectText("Banco do Brasil"));
    ASSERT_TRUE(d.vcar.userSelectText("Cobrança simples BB"));
    // The demo's sale carries no cash classification: the cashier picks the first of each.
    for (forms::DBLookupComboBox* box : {&d.vgpo, &d.vsub1, &d.vsub2}) {
      if (box->text().empty()) {
        ASSERT_TRUE(box->userSelect(0));
      }
    }
    ASSERT_TRUE(d.BitBtn1.userClick());
  });
  w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
    // "Inc.Pedido" for the client of the listed sale: one unit of product 11.
    c.pesqcod.clear();
    c.vpedido.setText(std::to_string(owner));
    ASSERT_TRUE(c.btnpesquisar.userClick());
    ASSERT_TRUE(c.PageCaixa.userSelectPage(c.tsitens));
    ASSERT_TRUE(c.BitBtn44.userClick());
    ASSERT_TRUE(c.edcodigo.userType("11"));
    ASSERT_TRUE(c.qtdeprod.setFocus());
    ASSERT_TRUE(c.qtdeprod.userType("1"));
    ASSERT_TRUE(c.btnokcx.userClick());
    comanda = w.number("select max(pedido) from contarec where obsimp='Incluído no caixa'");
    ASSERT_GT(comanda, owner);
    ASSERT_TRUE(c.btnbxitens.userClick());  // "Baixar": received into the bank's portfolio
  });
  const std::int64_t title = w.number("select codigo from contarec where pedido=:p", {{"p", comanda}});
  ASSERT_EQ(w.text("select trim(iif(baixa is null, 'aberto', 'baixado')) || ' ' || trim(iif(codcaixa > 0, 'recebido', '-')) "
                   "from contarec where codigo=:t",
                   {{"t", title}}),
            "aberto recebido")
      << testing::PrintToString(w.dialogs.messagesSince(0));
  const std::string received = shop().cashBook();
  ASSERT_NE(received, before) << "the receipt is in the cash book";

  const auto deleteTheItem = [&] {
    w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
      markOnDesk(c, comanda);
      ASSERT_TRUE(c.PageCaixa.userSelectPage(c.tsitens));
      ASSERT_EQ(c.itens.recordCount(), 1);
      ASSERT_TRUE(c.BitBtn31.userClick());  // "Excluir"
    });
  };
  std::size_t told = w.dialogs.shown.size();
  deleteTheItem();
  EXPECT_TRUE(w.dialogs.toldSince(told, "já foi recebido (lançamento de caixa"))
      << testing::PrintToString(w.dialogs.messagesSince(told));
  EXPECT_EQ(w.number("select count(*) from contarec where codigo=:t", {{"t", title}}), 1) << "the order stays";
  EXPECT_EQ(shop().cashBook(), received);

  // "Estorno" of the receipt on the desk (the title still marked), a reason:
  // the money comes back.
  w.onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", [&](finance::TFormcaixa& c) {
    ASSERT_TRUE(c.PageCaixa.userSelectPage(0));
    c.pesqcod.clear();
    c.vpedido.setText(std::to_string(comanda));
    ASSERT_TRUE(c.btnpesquisar.userClick());
    ASSERT_TRUE(c.btnestorno.userClick());
    ASSERT_TRUE(c.dbmotivo.userSelectText("Desistência do cliente"));
    ASSERT_TRUE(c.BitBtn40.userClick());
  });
  EXPECT_EQ(shop().cashBook(), before) << "the client has his money back";
  told = w.dialogs.shown.size();
  deleteTheItem();
  EXPECT_EQ(w.dialogs.messagesSince(told), std::vector<std::string>{});
  EXPECT_EQ(w.number("select count(*) from contarec where codigo=:t", {{"t", title}}), 0) << "the order is gone";
  EXPECT_EQ(shop().cashBook(), before);
}

// "Baixa Geral" on open titles that add up to money owed to the client (a
// sale and a larger return confirmed with "Venda 30 dias"): nothing to
// receive, said before anything is asked, instead of proposing the negative
// sum and then refusing it.
class NothingToReceive : public test_app::ShopTest {
 protected:
  NothingToReceive()
      : ShopTest([](db::Transaction& tr) {
          db::execute(tr,
                      "insert into contarec (codcli, pedido, orcamento, parcela, emissao, vencto, valor, desconto, "
                      "tipodesc, quitacomissao, confirmaentrega, vendedor, empresa, condpagto, bancocart, cartbanco, "
                      "comissao, nota) select codcli, pedido, orcamento, parcela, emissao, vencto, -445.25, desconto, "
                      "tipodesc, quitacomissao, confirmaentrega, vendedor, empresa, condpagto, bancocart, cartbanco, "
                      "comissao, nota from contarec where valor=426.88");
        }) {}
};

TEST_F(NothingToReceive, BaixaGeralSaysSoBeforeAskingAnything) {
  Workstation& w = shop();
  w.logIn("01-Vendas", "1 - Administrador", "admin", test_app::kPaintShop);
  w.dialogs.answer("Deseja realmente baixar todos os lançamentos listados ?", DialogResult::Yes);
  const std::int64_t pedido = w.number("select pedido from contarec where valor=426.88");
  const std::string cash = w.text("select count(*) from caixa");
  const std::size_t told = w.dialogs.shown.size();
  w.onWindow<finance::TFormctarec>(&core::Tmenu1::btp3, "TFormctarec", [&](finance::TFormctarec& r) {
    r.edcodcli.clear();
    ASSERT_TRUE(r.edpedido.userSetText(std::to_string(pedido)));
    ASSERT_TRUE(r.btnpesq.userClick());
    ASSERT_EQ(r.qrecebe.recordCount(), 2);
    ASSERT_TRUE(r.bxgeral.userClick());
  });
  const std::vector<std::string> messages = w.dialogs.messagesSince(told);
  ASSERT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
  EXPECT_EQ(messages.front(),
            "Os títulos em aberto da lista somam -18,37: não há valor a receber. A baixa geral recebe o pagamento "
            "do cliente; pague as devoluções pelo caixa.");
  for (std::size_t i = told; i < w.dialogs.shown.size(); ++i)
    EXPECT_NE(w.dialogs.shown[i].kind, forms::DialogKind::Input) << w.dialogs.shown[i].text;
  EXPECT_EQ(w.text("select count(*) from contarec where pedido=:p and baixa is null", {{"p", pedido}}), "2");
  EXPECT_EQ(w.text("select count(*) from caixa"), cash);
}

}  // namespace
}  // namespace lumenar::app
