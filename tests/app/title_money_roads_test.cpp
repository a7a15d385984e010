// A title's money on the roads that reopen, change or delete what moved it,
// as the demo's administrator walks them from the menu: the cheques' and the
// duplicatas' "Estorno" of a title some other road settled, the bank
// window's edit page on a movement that pays a bill, the deletion of a
// payable or a purchase paid at the cash desk, a bill's or a title's "Valor"
// below what was paid, a cash entry's description on the ledger, and the
// payables' "Baixar" and "Estorno" of an old row settled on the empty date.
// Each table's rows walk one road; the cash book, the bank book and the
// titles are read after every step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/tables/tabela.h"
#include "finance/banks/formbancario.h"
#include "finance/cash/formcaixa.h"
#include "finance/cheques/formcherec.h"
#include "finance/payables/formctapag.h"
#include "finance/recebecx/frmrecebecx.h"
#include "finance/receivables/formctarec.h"
#include "finance/slip_registers/formdupl.h"
#include "platform/base/datetime.h"
#include "platform/db/dataset.h"
#include "platform/db/statement.h"
#include "tests/app/cash_desk_steps.h"
#include "tests/app/shop_walk.h"

namespace lumenar::app {
namespace {

using forms::DialogResult;
using test_app::Workstation;

constexpr const char* kOwnPortfolio = "Carteira própria";  // settles at once
constexpr const char* kBankPortfolio = "Cobrança simples BB";  // waits for the bank
constexpr const char* kReason = "Desistência do cliente";

// What the books and a title hold after a step.
struct Books {
  std::string cash, bank, title;
  bool operator==(const Books&) const = default;
};
void PrintTo(const Books& b, std::ostream* os) { *os << "caixa " << b.cash << ", banco " << b.bank << ", " << b.title; }

class MoneyRoads : public test_app::ShopTest {
 protected:
  Workstation& w() { return shop(); }
  void logIn(const char* company) {
    w().logIn("01-Vendas", "1 - Administrador", "admin", company);
    w().dialogs.answer("Deseja realmente baixar todos os lançamentos listados ?", DialogResult::Yes);
    w().dialogs.answer("Baixa efetuada. Deseja imprimir recibo ?", DialogResult::No);
    w().dialogs.answer("Sub-Sistema \"Caixa\" está aberto", DialogResult::Yes);
    w().dialogs.answer("Deseja quitar este documento", DialogResult::Yes);
    w().dialogs.answer("Deseja realmente excluir esse item ?", DialogResult::Yes);
    w().dialogs.answer("Este lançamento faz parte de um pedido de Compra", DialogResult::Yes);
  }

  std::string bankBook() {
    return w().text(
        "select cast(coalesce(sum(coalesce(valorcre, 0) - coalesce(valordeb, 0)), 0) as numeric(18,2)) || '' from "
        "bancario");
  }
  // A title as the roads read it: open or settled (on the empty date, old),
  // who took its money, and its value; "-" once it is gone.
  std::string titleOf(const char* table, std::int64_t code) {
    const std::string t = w().text(
        std::string("select trim(iif(baixa is null, 'aberto', iif(baixa <= '1900-01-01', 'vazio', 'baixado'))) || ' ' "
                    "|| coalesce(codcaixa, 0) || ' ' || valor from ") +
            table + " where codigo=:c",
        {{"c", code}});
    return t.empty() ? "-" : t;
  }
  Books books(const char* table, std::int64_t code) { return {w().cashBook(), bankBook(), titleOf(table, code)}; }
  // The title of a paint shop's sale of one title, open, named by nobody.
  std::int64_t oneTitleSale() {
    return w().number(
        "select first 1 c.codigo from contarec c where c.baixa is null and c.pedido > 1 and c.valor > 100 and "
        "coalesce(c.codcaixa, 0)=0 and c.empresa=(select codigo from empresa where nome=:e) and (select count(*) from "
        "contarec o where o.pedido=c.pedido)=1 order by c.codigo",
        {{"e", std::string(test_app::kPaintShop)}});
  }
  std::size_t told() { return w().dialogs.shown.size(); }
  std::string messages(std::size_t from) { return testing::PrintToString(w().dialogs.messagesSince(from)); }

  // The classification dialog on the portfolio given; the classification
  // the title lacks taken from the first of each list.
  void classifyInto(const char* bank, const char* portfolio) {
    w().whenOpened<finance::TFrmRecebeCx>("TFrmRecebeCx", [bank, portfolio](finance::TFrmRecebeCx& d) {
      EXPECT_TRUE(d.vbco.userSelectText(bank));
      EXPECT_TRUE(d.vcar.userSelectText(portfolio));
      for (forms::DBLookupComboBox* box : {&d.vgpo, &d.vsub1, &d.vsub2})
        if (box->text().empty()) {
          ASSERT_GT(box->itemCount(), 0);
          ASSERT_TRUE(box->userSelect(0));
        }
      EXPECT_TRUE(d.BitBtn1.userClick());
    });
  }
  void desk(const std::function<void(finance::TFormcaixa&)>& steps) {
    w().onWindow<finance::TFormcaixa>(&core::Tmenu1::bt5, "TFormcaixa", steps);
  }
  // The cash desk's receipt of the order's titles: listed, "F2-Selec.",
  // "Baixar", classified into the portfolio.
  void deskReceipt(std::int64_t pedido, const char* bank, const char* portfolio, std::int64_t title = 0) {
    classifyInto(bank, portfolio);
    desk([&](finance::TFormcaixa& c) {
      test_app::listDeskOrder(c, pedido);
      ASSERT_GE(c.qreceber.recordCount(), 1);
      if (title != 0) {
        ASSERT_TRUE(c.qreceber.locate("CODIGO", db::Value{title}));
        ASSERT_TRUE(c.gridreceber.userSelectRow(c.qreceber.recNo() - 1));
      }
      ASSERT_TRUE(c.BitBtn18.userClick());  // "F2-Selec."
      ASSERT_TRUE(c.btnbaixa.userClick());
    });
  }
  // "Receber" on the menu, the order listed, the steps.
  void receivables(std::int64_t pedido, const std::function<void(finance::TFormctarec&)>& steps) {
    w().onWindow<finance::TFormctarec>(&core::Tmenu1::btp3, "TFormctarec",
                                       [&](finance::TFormctarec& r) { listed(r, pedido, steps); });
  }
  static void listed(finance::TFormctarec& r, std::int64_t pedido,
                     const std::function<void(finance::TFormctarec&)>& steps) {
    r.edcodcli.clear();
    r.edregistro.clear();
    ASSERT_TRUE(r.opsit3.userClick());
    ASSERT_TRUE(r.edpedido.userSetText(std::to_string(pedido)));
    ASSERT_TRUE(r.btnpesq.userClick());
    ASSERT_GE(r.qrecebe.recordCount(), 1);
    steps(r);
  }
  // "Baixa Geral" of the order on the receivables the cash desk opens ("Cta
  // Receb"): the money goes into the cash book, classified into the shop's
  // own cash.
  void baixaGeral(std::int64_t pedido) {
    classifyInto("Caixa interno", kOwnPortfolio);
    w().whenOpened<finance::TFormctarec>("TFormctarec", [pedido](finance::TFormctarec& r) {
      listed(r, pedido, [](finance::TFormctarec& l) { ASSERT_TRUE(l.bxgeral.userClick()); });
    });
    desk([](finance::TFormcaixa& c) { ASSERT_TRUE(c.BitBtn17.userClick()); });  // "Cta Receb"
  }
  // The cheques window from the cash desk: cheque 000101 of the paint shop
  // edited to the sale ("Editar", "Pedido de venda", "F3-Salvar"), marked
  // ("F7-Selec.", the sale's titles with it), then on "Pedidos" the title.
  void chequeOnTitle(std::int64_t pedido, std::int64_t title,
                     const std::function<void(finance::TFormcherec&)>& steps) {
    w().whenOpened<finance::TFormcherec>("TFormcherec", [&](finance::TFormcherec& ch) {
      db::DataSet& cheques = w().session().conexao.chequerec;
      ASSERT_TRUE(cheques.locate("CHEQUE", db::Value{std::string("000101")}));
      if (cheques.fieldByName("PEDIDO").asInt64() != pedido) {
        ASSERT_TRUE(ch.btnEDITAcheque.userClick());
        ASSERT_TRUE(ch.dbpedido.userType(std::to_string(pedido)));
        ASSERT_TRUE(ch.BitBtn13.userClick());  // "F3-Salvar"
        ASSERT_TRUE(cheques.locate("CHEQUE", db::Value{std::string("000101")}));
      }
      // "F7-Selec." marks the cheque and its sale's titles; a cheque still
      // marked from before is unmarked first.
      if (!cheques.fieldByName("SELECIONA").asString().empty()) {
        ASSERT_TRUE(ch.BitBtn15.userClick());
        ASSERT_TRUE(cheques.locate("CHEQUE", db::Value{std::string("000101")}));
      }
      ASSERT_TRUE(ch.BitBtn15.userClick());
      ASSERT_TRUE(ch.framecherec.userSelectPage(ch.tspedidos));
      ASSERT_TRUE(ch.pedidos.locate("CODIGO", db::Value{title})) << title;
      steps(ch);
    });
    desk([](finance::TFormcaixa& c) { ASSERT_TRUE(c.BitBtn23.userClick()); });  // "Cheques"
  }
  // The duplicatas register from "Tabelas", the duplicata found by its number.
  void duplicata(std::int64_t number, const std::function<void(finance::TFrmdupl&)>& steps) {
    w().whenOpened<finance::TFrmdupl>("TFrmdupl", [&](finance::TFrmdupl& d) {
      d.search.op6.setChecked(true);
      d.search.Edit1.setText(std::to_string(number));
      ASSERT_TRUE(d.BitBtn15.userClick());
      ASSERT_EQ(d.qdupl.recordCount(), 1);
      steps(d);
    });
    w().whenOpened<core::TFormtabela>("TFormtabela", [](core::TFormtabela& h) {
      ASSERT_TRUE(h.entry("Duplicatas1")->userClick());
    });
    ASSERT_TRUE(w().session().menu1->bt3.userClick());
  }
  // "Pagar" on the menu, the purchase's payables listed, the steps.
  void payables(std::int64_t payable, const std::function<void(finance::TFormctapag&)>& steps) {
    w().onWindow<finance::TFormctapag>(&core::Tmenu1::btp4, "TFormctapag", [&](finance::TFormctapag& p) {
      p.dtaper.setChecked(false);
      ASSERT_TRUE(p.opsit3.userClick());
      ASSERT_TRUE(p.pedpesq.userSetText(w().text("select pedido from contapag where codigo=:c", {{"c", payable}})));
      ASSERT_TRUE(p.btnpesq.userClick());
      ASSERT_TRUE(p.qpagar.locate("CODIGO", db::Value{payable})) << payable;
      ASSERT_TRUE(p.dbpagar.userSelectRow(p.qpagar.recNo() - 1));
      steps(p);
    });
  }
  // The cash desk pays the payables given together ("A Pagar", each marked
  // with a double click, "Baixar") from the shop's own cash.
  void deskPays(const std::vector<std::int64_t>& payables) {
    classifyInto("Caixa interno", kOwnPortfolio);
    desk([&](finance::TFormcaixa& c) {
      ASSERT_TRUE(c.PageCaixa.userSelectPage(1));
      ASSERT_TRUE(c.BitBtn3.userClick());  // "Atualizar": every payable
      for (std::int64_t p : payables) {
        ASSERT_TRUE(c.qpagar.locate("CODIGO", db::Value{p})) << p;
        ASSERT_TRUE(c.gridpagar.userDblClickRow(c.qpagar.recNo() - 1));
      }
      ASSERT_TRUE(c.btnbaixap.userClick());
    });
  }
  // The bank window from the cash desk's "Bancário", on the movement.
  void bankMovement(std::int64_t movement, const std::function<void(finance::TFormbancario&)>& steps) {
    w().whenOpened<finance::TFormbancario>("TFormbancario", [&](finance::TFormbancario& b) {
      ASSERT_TRUE(w().session().conexao.bancario.locate("CODIGO", db::Value{movement})) << movement;
      steps(b);
    });
    desk([](finance::TFormcaixa& c) {
      ASSERT_TRUE(c.PageCaixa.userSelectPage(1));
      ASSERT_TRUE(c.BitBtn7.userClick());  // "Bancário"
    });
  }
};

// ---------------------------------------------------------------------------
// The cheques' and the duplicatas' "Estorno" of a sale's title, on each road
// that may have settled it: a road that brought its money (the receivables'
// "Baixa Geral", the cash desk into its own cash) is undone by the title's
// own "Estorno" alone, and these refuse naming its entries; the cash desk
// into the bank's portfolio then the receivables' "Baixar" goes back to
// waiting for the bank; a settlement without money reopens. The cash desk's
// receipt after it takes the title's money only when none is held.
enum class Settle { BaixaGeral, DeskOwnCash, DeskBankThenBaixar, ChequeBaixar, DuplicataBaixa };
enum class Undo { Cheque, Duplicata };

struct UndoCase {
  const char* name;
  Settle settle;
  Undo undo;
  const char* told;         // part of the message the "Estorno" shows
  const char* afterUndo;    // the title: state, who took its money
  bool receivedAgain;       // the desk's receipt after it moves money
};
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class EstornoOfAnotherRoad : public MoneyRoads, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(EstornoOfAnotherRoad, ReopensOnlyWhatItsRoadSettled) {
  const UndoCase& c = GetParam();
  logIn(test_app::kPaintShop);
  const std::int64_t title = oneTitleSale();
  ASSERT_GT(title, 0);
  const std::int64_t pedido = w().number("select pedido from contarec where codigo=:t", {{"t", title}});
  const std::string valor = w().text("select valor || '' from contarec where codigo=:t", {{"t", title}});
  const Books start = books("contarec", title);

  switch (c.settle) {
    case Settle::BaixaGeral:
      baixaGeral(pedido);
      break;
    case Settle::DeskOwnCash:
      deskReceipt(pedido, "Caixa interno", kOwnPortfolio);
      break;
    case Settle::DeskBankThenBaixar:
      deskReceipt(pedido, "Banco do Brasil", kBankPortfolio);
      ASSERT_EQ(titleOf("contarec", title), "aberto 1 " + valor) << "received, waiting for the bank";
      receivables(pedido, [](finance::TFormctarec& r) {
        ASSERT_TRUE(r.dbreceber.userDblClickRow(0));
        ASSERT_TRUE(r.bxind.userClick());
      });
      break;
    case Settle::ChequeBaixar:
      chequeOnTitle(pedido, title, [](finance::TFormcherec& ch) { ASSERT_TRUE(ch.BitBtn10.userClick()); });
      break;
    case Settle::DuplicataBaixa:
      break;
  }
  // The duplicata made from the sale copies the title's settlement, as the
  // documents desk's "Duplicata" writes it.
  const std::int64_t number = 7700 + title;
  if (c.undo == Undo::Duplicata) {
    db::execute(w().tr(),
                "insert into dupl (codigo, pedido, valor, vencimento, cadastro, baixa, empresa, cliente, vendedor, "
                "banco, carteira, emissao, nformulario) select gen_id(dupl, 1), c.pedido, c.valor, c.vencto, "
                "c.emissao, c.baixa, c.empresa, c.codcli, c.vendedor, k.banco, k.codigo, current_date, :n from "
                "contarec c, carteira k where c.codigo=:t and k.nome=:k",
                {{"n", number}, {"t", title}, {"k", std::string(kBankPortfolio)}});
    db::execute(w().tr(), "update contarec set dupl=(select codigo from dupl where nformulario=:n) where codigo=:t",
                {{"n", number}, {"t", title}});
    w().tr().commitRetaining();
  }
  if (c.settle == Settle::DuplicataBaixa)
    duplicata(number, [](finance::TFrmdupl& d) {
      d.search.dtbx.setDate(today());
      ASSERT_TRUE(d.BitBtn9.userClick());  // "Baixa"
    });
  const Books settled = books("contarec", title);
  ASSERT_EQ(settled.title.substr(0, 7), "baixado") << settled.title << messages(0);
  const bool brought = c.settle == Settle::BaixaGeral || c.settle == Settle::DeskOwnCash ||
                       c.settle == Settle::DeskBankThenBaixar;
  EXPECT_EQ(settled.cash != start.cash, brought) << "only the roads with money move the cash book";
  EXPECT_EQ(settled.bank, start.bank);

  const std::size_t from = told();
  if (c.undo == Undo::Cheque)
    chequeOnTitle(pedido, title, [](finance::TFormcherec& ch) { ASSERT_TRUE(ch.BitBtn11.userClick()); });
  else
    duplicata(number, [](finance::TFrmdupl& d) { ASSERT_TRUE(d.BitBtn10.userClick()); });
  if (*c.told) {
    EXPECT_TRUE(w().dialogs.toldSince(from, c.told)) << messages(from);
  }
  const Books undone = books("contarec", title);
  EXPECT_EQ(undone.cash, settled.cash) << "an Estorno without money moves none";
  EXPECT_EQ(undone.bank, settled.bank);
  EXPECT_EQ(undone.title, std::string(c.afterUndo) + " " + valor);

  // The cash desk then receives the title only if no money of it is held.
  deskReceipt(pedido, "Caixa interno", kOwnPortfolio);
  const Books again = books("contarec", title);
  EXPECT_EQ(again.cash != undone.cash, c.receivedAgain) << messages(from);
  EXPECT_EQ(again.bank, undone.bank);
}

constexpr const char* kHeldRefusal = "com o dinheiro recebido no caixa (lançamento";

INSTANTIATE_TEST_SUITE_P(
    Titles, EstornoOfAnotherRoad,
    ::testing::Values(
        UndoCase{"BaixaGeralThenChequesEstorno", Settle::BaixaGeral, Undo::Cheque, kHeldRefusal, "baixado 0", false},
        UndoCase{"BaixaGeralThenDuplicatasEstorno", Settle::BaixaGeral, Undo::Duplicata, kHeldRefusal, "baixado 0",
                 false},
        UndoCase{"DeskOwnCashThenChequesEstorno", Settle::DeskOwnCash, Undo::Cheque, kHeldRefusal, "baixado 1",
                 false},
        UndoCase{"DeskOwnCashThenDuplicatasEstorno", Settle::DeskOwnCash, Undo::Duplicata, kHeldRefusal,
                 "baixado 1", false},
        UndoCase{"DeskBankThenBaixarThenChequesEstorno", Settle::DeskBankThenBaixar, Undo::Cheque,
                 "Estorno efetuado !", "aberto 1", false},
        UndoCase{"ChequesBaixarThenChequesEstorno", Settle::ChequeBaixar, Undo::Cheque, "Estorno efetuado !",
                 "aberto 0", true},
        UndoCase{"DuplicatasBaixaThenDuplicatasEstorno", Settle::DuplicataBaixa, Undo::Duplicata, "",
                 "aberto 0", true}),
    [](const ::testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The bank window's edit page on the demo's cheque 851 of the rent
// (2.800,00): the payable it pays and its "Valor Débito" are money. A cleared
// cheque keeps both; a pending one paying a settled rent keeps them until the
// rent's "Estorno"; a pending one paying an open rent changes through the
// payment rule. "Excluir" afterwards is refused while the cheque still pays
// the rent.
enum class MovementState { Pending, PendingRentSettled, Cleared };
enum class MovementEdit { Unlink, MoveToTwin, LowerDebit, RaiseDebit };

struct MovementCase {
  const char* name;
  MovementState state;
  MovementEdit edit;
  const char* told;  // part of the refusal; empty: saved
  const char* after;  // the movement: the payable it pays (rent, twin, none) and its debit
};
void PrintTo(const MovementCase& c, std::ostream* os) { *os << c.name; }

class MovementEditPage : public MoneyRoads, public ::testing::WithParamInterface<MovementCase> {};

TEST_P(MovementEditPage, ALinkAndAnAmountChangeOnlyAsTheMoneyStands) {
  const MovementCase& c = GetParam();
  logIn(test_app::kDemoCompany);
  const std::int64_t movement = w().number("select codigo from bancario where cheque=851");
  const std::int64_t rent = w().number("select pedido from bancario where cheque=851");
  ASSERT_GT(rent, 0);
  // Another bill of the same value, as the shop's next rent.
  const std::int64_t twin = db::toInt64(db::executeReturning(
      w().tr(),
      "insert into contapag (nome, valor, vencto, emissao, codcli, condpagto, empresa, grupocta, ctagrupo, subctagpo, "
      "bancocart, cartbanco, pedido, parcela) select nome, valor, vencto + 30, emissao, codcli, condpagto, empresa, "
      "grupocta, ctagrupo, subctagpo, bancocart, cartbanco, 1, '01/01' from contapag where codigo=:r returning codigo",
      {{"r", rent}}));
  w().tr().commitRetaining();
  const auto movementNow = [&] {
    const std::int64_t pays = w().number("select coalesce(pedido, 0) from bancario where codigo=:m", {{"m", movement}});
    return std::string(pays == rent ? "rent" : pays == twin ? "twin" : pays == 0 ? "none" : "other") + " " +
           w().text("select valordeb || '' from bancario where codigo=:m", {{"m", movement}});
  };
  if (c.state != MovementState::Pending)
    bankMovement(movement, [&](finance::TFormbancario& b) {
      if (c.state == MovementState::Cleared) {
        ASSERT_TRUE(b.btbaixa.userClick());
      } else {
        ASSERT_TRUE(b.paginas.userSelectPage(b.tscontapag));
      }
      ASSERT_EQ(b.paginas.activePageIndex(), finance::TFormbancario::kContaPagar);
      ASSERT_TRUE(b.btbaixapag.userClick());  // the rent settled by its cheque
    });
  const Books before = books("contapag", rent);
  ASSERT_EQ(before.title.substr(0, 7), "baixado");
  ASSERT_EQ(movementNow(), "rent 2800.00");

  const std::size_t from = told();
  bankMovement(movement, [&](finance::TFormbancario& b) {
    ASSERT_TRUE(b.bteditar.userClick());
    ASSERT_EQ(b.paginas.activePageIndex(), finance::TFormbancario::kEditar);
    forms::Control* link = b.findControl("dbPEDIDO");
    forms::Control* debit = b.findControl("dbVALORDEB");
    ASSERT_NE(link, nullptr);
    ASSERT_NE(debit, nullptr);
    switch (c.edit) {
      case MovementEdit::Unlink:
        ASSERT_TRUE(dynamic_cast<forms::TextControl&>(*link).userSetText(""));
        break;
      case MovementEdit::MoveToTwin:
        ASSERT_TRUE(link->userType(std::to_string(twin)));
        break;
      case MovementEdit::LowerDebit:
        ASSERT_TRUE(debit->userType("10,00"));
        break;
      case MovementEdit::RaiseDebit:
        ASSERT_TRUE(debit->userType("3000,00"));
        break;
    }
    ASSERT_TRUE(b.btok.userClick());
    EXPECT_EQ(b.paginas.activePageIndex(), *c.told ? finance::TFormbancario::kEditar : finance::TFormbancario::kControles)
        << "a refused edit stays on its page, the money fields as stored";
  });
  if (*c.told) {
    EXPECT_TRUE(w().dialogs.toldSince(from, c.told)) << messages(from);
  } else {
    EXPECT_EQ(w().dialogs.messagesSince(from), std::vector<std::string>{});
  }
  EXPECT_EQ(movementNow(), c.after);
  const Books after = books("contapag", rent);
  EXPECT_EQ(after.cash, before.cash);
  EXPECT_EQ(after.title, before.title) << "the rent stays as its money left";
  EXPECT_EQ(after.bank == before.bank, std::string(c.after) == "rent 2800.00" || c.edit != MovementEdit::LowerDebit)
      << "the bank book moves only with a pending cheque's new amount";

  // "Excluir" then: refused while the cheque pays the settled rent.
  const std::size_t deleting = told();
  bankMovement(movement, [](finance::TFormbancario& b) { ASSERT_TRUE(b.btexcluir.userClick()); });
  const bool stillPays = std::string(c.after).rfind("rent", 0) == 0;
  EXPECT_EQ(w().number("select count(*) from bancario where codigo=:m", {{"m", movement}}), stillPays ? 1 : 0)
      << messages(deleting);
}

INSTANTIATE_TEST_SUITE_P(
    Cheque851, MovementEditPage,
    ::testing::Values(
        MovementCase{"ClearedUnlinked", MovementState::Cleared, MovementEdit::Unlink, "já foi compensado",
                     "rent 2800.00"},
        MovementCase{"ClearedMovedToATwinBill", MovementState::Cleared, MovementEdit::MoveToTwin, "já foi compensado",
                     "rent 2800.00"},
        MovementCase{"ClearedLowered", MovementState::Cleared, MovementEdit::LowerDebit, "já foi compensado",
                     "rent 2800.00"},
        MovementCase{"PendingOnASettledRentUnlinked", MovementState::PendingRentSettled, MovementEdit::Unlink,
                     "que já está baixada", "rent 2800.00"},
        MovementCase{"PendingOnASettledRentLowered", MovementState::PendingRentSettled, MovementEdit::LowerDebit,
                     "que já está baixada", "rent 2800.00"},
        MovementCase{"PendingOnASettledRentRaised", MovementState::PendingRentSettled, MovementEdit::RaiseDebit,
                     "que já está baixada", "rent 2800.00"}),
    [](const ::testing::TestParamInfo<MovementCase>& info) { return std::string(info.param.name); });

// A pending cheque paying an open rent changes through the payment rule,
// which sees what the cheque already paid: unlinked, it pays nothing; moved
// to the twin bill, it pays that one; lowered, it leaves the rest to pay;
// raised past the bill, it is refused.
TEST_F(MoneyRoads, APendingChequeOfAnOpenBillChangesThroughThePaymentRule) {
  logIn(test_app::kDemoCompany);
  const std::int64_t rent = w().number("select pedido from bancario where cheque=851");
  const std::int64_t movement = w().number("select codigo from bancario where cheque=851");
  const struct {
    const char* field;
    const char* typed;
    const char* told;
    const char* after;  // PEDIDO and VALORDEB of the movement
  } steps[] = {
      {"dbVALORDEB", "3000,00", "passaria do valor da conta", "R 2800.00"},
      {"dbVALORDEB", "1000,00", "", "R 1000.00"},
      {"dbPEDIDO", "", "", "0 1000.00"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.field) + " " + step.typed);
    const std::string cash = w().cashBook(), rentBefore = titleOf("contapag", rent);
    const std::size_t from = told();
    bankMovement(movement, [&](finance::TFormbancario& b) {
      ASSERT_TRUE(b.bteditar.userClick());
      auto* box = dynamic_cast<forms::TextControl*>(b.findControl(step.field));
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(box->userSetText(step.typed));
      ASSERT_TRUE(b.btok.userClick());
      if (!*step.told) return;
      // Refused: the clerk types the debit back as it was.
      EXPECT_EQ(b.paginas.activePageIndex(), finance::TFormbancario::kEditar);
      ASSERT_TRUE(box->userSetText("2800,00"));
      ASSERT_TRUE(b.btok.userClick());
    });
    if (*step.told) {
      EXPECT_TRUE(w().dialogs.toldSince(from, step.told)) << messages(from);
    }
    std::string after = w().text("select coalesce(pedido, 0) || ' ' || valordeb from bancario where codigo=:m",
                                 {{"m", movement}});
    if (after.rfind(std::to_string(rent) + " ", 0) == 0) after = "R" + after.substr(std::to_string(rent).size());
    EXPECT_EQ(after, step.after);
    EXPECT_EQ(w().cashBook(), cash);
    EXPECT_EQ(titleOf("contapag", rent), rentBefore) << "the rent stays open";
  }
}

// ---------------------------------------------------------------------------
// Deleting a payable or its whole purchase: the demo's hardware purchase
// (220,80, here with a second instalment) and the energy bill (430,00), paid
// together at the cash desk, or
// settled with "Baixar" (no money). What the cash book holds for one is given
// back by its "Estorno" first; the deletion refuses naming the entry.
enum class PaidBy { DeskTogether, DeskThenEstorno, Baixar };
// The whole purchase is deleted from its first instalment; the money may sit
// on its second, which every instalment's check must reach.
enum class Deletion { WholePurchase, OneBill, WholePurchaseItsSecondPaid };

struct DeletionCase {
  const char* name;
  PaidBy paid;
  Deletion deletion;
  bool deleted;
  const char* told;
};
void PrintTo(const DeletionCase& c, std::ostream* os) { *os << c.name; }

class PayableDeletion : public MoneyRoads, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(PayableDeletion, MoneyPaidAtTheDeskGoesBackBeforeItsBillGoes) {
  const DeletionCase& c = GetParam();
  logIn(test_app::kDemoCompany);
  // The hardware purchase in two instalments, the energy bill outside any purchase.
  const std::int64_t purchase = w().number("select first 1 codigo from contapag where valor=220.80");
  const std::int64_t energy =
      w().number("select first 1 codigo from contapag where nome='Energia elétrica' and baixa is null order by codigo");
  ASSERT_GT(purchase, 0);
  ASSERT_GT(energy, 0);
  db::execute(w().tr(), "update contapag set parcela='01/02' where codigo=:c", {{"c", purchase}});
  const std::int64_t second = db::toInt64(db::executeReturning(
      w().tr(),
      "insert into contapag (nome, valor, vencto, emissao, codcli, condpagto, empresa, grupocta, ctagrupo, subctagpo, "
      "bancocart, cartbanco, pedido, nota, parcela, confirmaentrega, vendedor) select nome, 110.40, vencto + 30, "
      "emissao, codcli, condpagto, empresa, grupocta, ctagrupo, subctagpo, bancocart, cartbanco, pedido, nota, '02/02', "
      "confirmaentrega, vendedor from contapag where codigo=:c returning codigo",
      {{"c", purchase}}));
  w().tr().commitRetaining();
  const bool whole = c.deletion != Deletion::OneBill;
  w().dialogs.answer("Este lançamento faz parte de um pedido de Compra", whole ? DialogResult::Yes : DialogResult::No);
  const std::int64_t deleted = whole ? purchase : second;
  const std::int64_t paidBill = c.deletion == Deletion::WholePurchaseItsSecondPaid ? second : deleted;
  const Books start = books("contapag", paidBill);
  switch (c.paid) {
    case PaidBy::DeskTogether:
    case PaidBy::DeskThenEstorno:
      deskPays({paidBill, energy});
      break;
    case PaidBy::Baixar:
      for (std::int64_t p : {paidBill, energy})
        payables(p, [](finance::TFormctapag& w) { ASSERT_TRUE(w.btnbaixar.userClick()); });
      break;
  }
  const Books paid = books("contapag", paidBill);
  EXPECT_EQ(paid.cash != start.cash, c.paid != PaidBy::Baixar);
  EXPECT_EQ(paid.title.substr(0, 7), "baixado");
  Books before = paid;
  if (c.paid == PaidBy::DeskThenEstorno) {
    const std::size_t from = told();
    payables(paidBill, [](finance::TFormctapag& w) { ASSERT_TRUE(w.btnestorno.userClick()); });
    EXPECT_TRUE(w().dialogs.toldSince(from, "voltaram ao caixa")) << messages(from);
    before = books("contapag", paidBill);
    EXPECT_NE(before.cash, paid.cash) << "its share came back";
  }

  const std::size_t from = told();
  w().dialogs.answer("Deseja excluir somente a parcela?", DialogResult::Yes);
  payables(deleted, [&](finance::TFormctapag& p) {
    ASSERT_TRUE(p.btnexcluir.userClick());
    if (p.tmotivo.visible()) {
      ASSERT_TRUE(p.dbmotivocancela.userSelectText(kReason));
      ASSERT_TRUE(p.btnconf.userClick());
    }
  });
  if (*c.told) {
    EXPECT_TRUE(w().dialogs.toldSince(from, c.told)) << messages(from);
  }
  const Books after = books("contapag", deleted);
  EXPECT_EQ(after.title == "-", c.deleted) << messages(from);
  EXPECT_EQ(titleOf("contapag", paidBill) == "-", c.deleted) << "the paid instalment goes with its purchase or stays";
  EXPECT_EQ(after.cash, before.cash) << "a deletion moves no money";
  EXPECT_EQ(after.bank, before.bank);
  EXPECT_EQ(titleOf("contapag", energy).substr(0, 7), "baixado") << "the other bill of the entry stays paid";
}

// One entry paid the bill: named in the singular.
constexpr const char* kPaidAtDesk = "pagos pelo caixa (lançamento ";

INSTANTIATE_TEST_SUITE_P(
    Payables, PayableDeletion,
    ::testing::Values(
        DeletionCase{"PaidAtTheDeskWholePurchase", PaidBy::DeskTogether, Deletion::WholePurchase, false, kPaidAtDesk},
        DeletionCase{"PaidAtTheDeskOneBill", PaidBy::DeskTogether, Deletion::OneBill, false, kPaidAtDesk},
        DeletionCase{"SecondInstalmentPaidAtTheDeskWholePurchase", PaidBy::DeskTogether,
                     Deletion::WholePurchaseItsSecondPaid, false, kPaidAtDesk},
        DeletionCase{"GivenBackThenWholePurchase", PaidBy::DeskThenEstorno, Deletion::WholePurchase, true,
                     "Pedido excluído !!"},
        DeletionCase{"GivenBackThenOneBill", PaidBy::DeskThenEstorno, Deletion::OneBill, true, ""},
        DeletionCase{"SettledWithoutMoneyWholePurchase", PaidBy::Baixar, Deletion::WholePurchase, true,
                     "Pedido excluído !!"}),
    [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A title's "Valor" typed below what already moved for it: a bill with a
// pending cheque of part of it, a bill paid at the cash desk, a title
// received at the cash desk into the bank's portfolio. Refused with the
// amount paid, the value as stored; at or above it, saved.
enum class Holder { ChequeOfPart, DeskPaidBill, DeskReceivedTitle };

struct ValueCase {
  const char* name;
  Holder holder;
  const char* typed;
  const char* told;  // empty: saved
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValueBelowPaid : public MoneyRoads, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueBelowPaid, IsRefusedWithWhatWasPaid) {
  const ValueCase& c = GetParam();
  const bool receivable = c.holder == Holder::DeskReceivedTitle;
  logIn(receivable ? test_app::kPaintShop : test_app::kDemoCompany);
  std::int64_t code = 0;
  const char* table = receivable ? "contarec" : "contapag";
  switch (c.holder) {
    case Holder::ChequeOfPart: {
      code = w().number("select first 1 codigo from contapag where nome='Compra de cimento' and baixa is null");
      // "Cheques" on the bill, "Novo" (the movement takes the bill), 150,00 and a number, "OK".
      w().whenOpened<finance::TFormbancario>("TFormbancario", [](finance::TFormbancario& b) {
        ASSERT_TRUE(b.btnovo.userClick());
        ASSERT_TRUE(b.findControl("dbVALORDEB")->userType("150,00"));
        ASSERT_TRUE(b.findControl("dbCHEQUE")->userType("952"));
        ASSERT_TRUE(b.btok.userClick());
      });
      payables(code, [](finance::TFormctapag& p) { ASSERT_TRUE(p.btncheques.userClick()); });
      ASSERT_EQ(w().number("select count(*) from bancario where cheque=952 and valordeb=150 and pedido=:p",
                           {{"p", code}}),
                1);
      break;
    }
    case Holder::DeskPaidBill:
      code = w().number("select first 1 codigo from contapag where nome='Energia elétrica' and baixa is null");
      deskPays({code});
      break;
    case Holder::DeskReceivedTitle: {
      code = oneTitleSale();
      deskReceipt(w().number("select pedido from contarec where codigo=:c", {{"c", code}}), "Banco do Brasil",
                  kBankPortfolio);
      break;
    }
  }
  ASSERT_GT(code, 0);
  const Books before = books(table, code);
  const std::size_t from = told();
  if (receivable) {
    receivables(w().number("select pedido from contarec where codigo=:c", {{"c", code}}),
                [&](finance::TFormctarec& r) {
                  ASSERT_TRUE(r.qrecebe.locate("CODIGO", db::Value{code}));
                  ASSERT_TRUE(r.framereceber.userSelectPage(r.tseditar));
                  ASSERT_TRUE(r.dbvalorrec.userSetText(c.typed));
                  ASSERT_TRUE(r.framereceber.userSelectPage(r.tscontroles));
                });
  } else {
    payables(code, [&](finance::TFormctapag& p) {
      ASSERT_TRUE(p.btneditar.userClick());
      ASSERT_TRUE(p.dbvalor.userSetText(c.typed));
      ASSERT_TRUE(p.framepagar.userSelectPage(p.tscontroles));
      EXPECT_EQ(p.framepagar.activePageIndex(), *c.told ? 1 : 0) << "a refused value stays on its page";
    });
  }
  const Books after = books(table, code);
  EXPECT_EQ(after.cash, before.cash);
  EXPECT_EQ(after.bank, before.bank);
  if (*c.told) {
    EXPECT_TRUE(w().dialogs.toldSince(from, c.told)) << messages(from);
    EXPECT_EQ(after.title, before.title) << "the value as stored";
  } else {
    EXPECT_EQ(w().dialogs.messagesSince(from), std::vector<std::string>{});
    EXPECT_NE(after.title, before.title);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Titles, ValueBelowPaid,
    ::testing::Values(ValueCase{"BillBelowItsCheque", Holder::ChequeOfPart, "100,00", "já tem 150,00 pagos"},
                      ValueCase{"BillAtItsCheque", Holder::ChequeOfPart, "150,00", ""},
                      ValueCase{"BillBelowItsDeskPayment", Holder::DeskPaidBill, "400,00", "já tem 430,00 pagos"},
                      ValueCase{"TitleBelowItsDeskReceipt", Holder::DeskReceivedTitle, "10,00", "recebidos"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A cash entry's description on the ledger ("Caixa", "Editar", "Descrição")
// typed as a reversal's: the entry stays what it is to its titles. A batch
// entry (its shares name titles 1 and 2) keeps its money for each whatever
// its text, and the title's "Estorno" gives its share back; an older entry
// without shares, read by its text, keeps its text; a free entry is the
// cashier's.
enum class Entry { Batch, Older, Free };

struct EntryCase {
  const char* name;
  Entry entry;
  bool kept;         // the typed description was refused, the stored one kept
  bool givesBack;    // the title's "Estorno" then gives money back
};
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class EntryText : public MoneyRoads, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryText, NeverDecidesWhatAnEntryIsToATitle) {
  const EntryCase& c = GetParam();
  logIn(test_app::kPaintShop);
  // A sale with several open titles named by nobody (the demo's order of
  // three instalments, the first paid).
  const std::int64_t pedido = w().number(
      "select first 1 c.pedido from contarec c where c.pedido > 1 and c.baixa is null and coalesce(c.codcaixa, 0)=0 "
      "group by c.pedido having count(*) > 1 and count(distinct c.codcli)=1 order by c.pedido");
  ASSERT_GT(pedido, 0);
  const std::int64_t title = w().number(
      "select min(codigo) from contarec where pedido=:p and baixa is null and coalesce(codcaixa, 0)=0", {{"p", pedido}});
  std::int64_t entry = 0;
  switch (c.entry) {
    case Entry::Batch:
      baixaGeral(pedido);
      entry = w().number("select max(caixa) from caixatitulo where titulo=:t and lado='R'", {{"t", title}});
      break;
    case Entry::Older:
      // Received at the counter by an older copy: its entry names the title
      // in REGISTRO alone.
      entry = db::toInt64(db::executeReturning(
          w().tr(),
          "insert into caixa (descricao, credito, debito, registro, cadastro, vencimento, baixa, motivo) select "
          "'Recebido no balcão', valor, 0, codigo, current_date, current_date, current_date, null from contarec "
          "where codigo=:t returning codigo",
          {{"t", title}}));
      db::execute(w().tr(), "update contarec set codcaixa=3 where codigo=:t", {{"t", title}});
      w().tr().commitRetaining();
      break;
    case Entry::Free:
      // "Novo", an amount and a text, left unclassified as the cashier confirms.
      w().dialogs.answer("Este lançamento não tem condição de pagamento", DialogResult::Yes);
      desk([](finance::TFormcaixa& d) {
        ASSERT_TRUE(d.PageCaixa.userSelectPage(2));
        ASSERT_TRUE(d.BitBtn26.userClick());  // "Novo"
        ASSERT_TRUE(d.dbcredito.userType("20,00"));
        ASSERT_TRUE(d.dbdesccx.userType("Troco"));
        ASSERT_TRUE(d.PageCaixa.userSelectPage(2));
      });
      entry = w().number("select max(codigo) from caixa");
      break;
  }
  ASSERT_GT(entry, 0);
  const std::string stored = w().text("select descricao from caixa where codigo=:c", {{"c", entry}});
  const Books before = books("contarec", title);

  const std::size_t from = told();
  desk([&](finance::TFormcaixa& d) {
    ASSERT_TRUE(d.PageCaixa.userSelectPage(2));
    d.vpedidoc.setText(std::to_string(entry));
    ASSERT_TRUE(d.BitBtn2.userClick());
    ASSERT_TRUE(d.BitBtn29.userClick());  // "Editar"
    ASSERT_TRUE(d.dbdesccx.userType("Ped Esto 0 acerto"));
    ASSERT_TRUE(d.PageCaixa.userSelectPage(2));
    if (d.PageCaixa.activePageIndex() != 2) {
      ASSERT_TRUE(d.PageCaixa.userSelectPage(2));
    }
  });
  EXPECT_EQ(w().text("select descricao from caixa where codigo=:c", {{"c", entry}}),
            c.kept ? stored : "Ped Esto 0 acerto")
      << messages(from);
  EXPECT_EQ(books("contarec", title), before) << "an edit of a text moves no money";
  if (c.entry == Entry::Free) return;

  // The title's "Estorno" on the receivables gives back what it holds.
  receivables(pedido, [&](finance::TFormctarec& r) {
    ASSERT_TRUE(r.qrecebe.locate("CODIGO", db::Value{title}));
    ASSERT_TRUE(r.dbreceber.userSelectRow(r.qrecebe.recNo() - 1));
    ASSERT_TRUE(r.btnestrec.userClick());
  });
  const Books after = books("contarec", title);
  EXPECT_EQ(after.cash != before.cash, c.givesBack) << messages(from);
  EXPECT_EQ(after.title.substr(0, 6), "aberto");
  EXPECT_EQ(after.title.substr(7, 2), "0 ") << "nobody holds it received: its money is back";
  // Received again at the cash desk, once.
  deskReceipt(pedido, "Caixa interno", kOwnPortfolio, title);
  EXPECT_EQ(titleOf("contarec", title).substr(0, 9), "baixado 1");
  EXPECT_NE(w().cashBook(), after.cash);
}

INSTANTIATE_TEST_SUITE_P(Ledger, EntryText,
                         ::testing::Values(EntryCase{"BatchEntryOfTheGeneralSettlement", Entry::Batch, false, true},
                                           EntryCase{"OlderEntryReadByItsText", Entry::Older, true, true},
                                           EntryCase{"FreeEntry", Entry::Free, false, false}),
                         [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The payables' "Baixar" and "Estorno" on an old row whose payment date is
// the empty date an older copy wrote (30/12/1899): open, as on every other
// road to it.
struct EmptyDateCase {
  const char* name;
  bool reversal;      // "Estorno", else "Baixar"
  const char* told;
  const char* after;  // the bill's state and who paid it
};
void PrintTo(const EmptyDateCase& c, std::ostream* os) { *os << c.name; }

class EmptyPaymentDate : public MoneyRoads, public ::testing::WithParamInterface<EmptyDateCase> {};

TEST_P(EmptyPaymentDate, CountsAsOpen) {
  const EmptyDateCase& c = GetParam();
  logIn(test_app::kDemoCompany);
  const std::int64_t bill =
      w().number("select first 1 codigo from contapag where nome='Energia elétrica' and baixa is null order by codigo");
  db::execute(w().tr(), "update contapag set baixa='1899-12-30' where codigo=:c", {{"c", bill}});
  w().tr().commitRetaining();
  const Books before = books("contapag", bill);
  ASSERT_EQ(before.title, "vazio 0 430.00");
  const std::size_t from = told();
  payables(bill, [&](finance::TFormctapag& p) {
    ASSERT_TRUE((c.reversal ? p.btnestorno : p.btnbaixar).userClick());
  });
  if (*c.told) {
    EXPECT_TRUE(w().dialogs.toldSince(from, c.told)) << messages(from);
  }
  EXPECT_FALSE(w().dialogs.toldSince(from, "já estavam baixadas")) << messages(from);
  const Books after = books("contapag", bill);
  EXPECT_EQ(after.cash, before.cash);
  EXPECT_EQ(after.bank, before.bank);
  EXPECT_EQ(after.title, std::string(c.after) + " 430.00");
}

INSTANTIATE_TEST_SUITE_P(
    Payables, EmptyPaymentDate,
    ::testing::Values(EmptyDateCase{"Baixar", false, "", "baixado 1"},
                      EmptyDateCase{"Estorno", true, "Esta conta não está baixada", "vazio 0"}),
    [](const ::testing::TestParamInfo<EmptyDateCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A sale's title whose settlement date is the empty one an older database
// wrote (01/01/1900 or 30/12/1899): open on every road that settles it, as at
// the cash desk, and listed among the "Pendentes".
enum class OpenRoad { BaixaGeral, ChequeBaixar, Pendentes };

struct EmptyTitleCase {
  const char* name;
  const char* baixa;  // SQL value
  OpenRoad road;
};
void PrintTo(const EmptyTitleCase& c, std::ostream* os) { *os << c.name; }

class EmptySettlementDate : public MoneyRoads, public ::testing::WithParamInterface<EmptyTitleCase> {};

TEST_P(EmptySettlementDate, IsOpenOnEveryRoad) {
  const EmptyTitleCase& c = GetParam();
  logIn(test_app::kPaintShop);
  const std::int64_t title = oneTitleSale();
  ASSERT_GT(title, 0);
  const std::int64_t pedido = w().number("select pedido from contarec where codigo=:c", {{"c", title}});
  db::execute(w().tr(), std::string("update contarec set baixa=") + c.baixa + " where codigo=:c", {{"c", title}});
  w().tr().commitRetaining();
  const Books before = books("contarec", title);
  ASSERT_EQ(before.title.substr(0, 5), "vazio");
  const std::size_t from = told();
  switch (c.road) {
    case OpenRoad::BaixaGeral:
      baixaGeral(pedido);
      break;
    case OpenRoad::ChequeBaixar:
      chequeOnTitle(pedido, title, [](finance::TFormcherec& ch) { ASSERT_TRUE(ch.BitBtn10.userClick()); });
      break;
    case OpenRoad::Pendentes:
      w().onWindow<finance::TFormctarec>(&core::Tmenu1::btp3, "TFormctarec", [&](finance::TFormctarec& r) {
        r.edcodcli.clear();
        r.edregistro.clear();
        ASSERT_TRUE(r.opsit1.userClick());
        ASSERT_TRUE(r.edpedido.userSetText(std::to_string(pedido)));
        // The sale within a period of issue: the situation applies.
        if (!r.oppercta.checked()) ASSERT_TRUE(r.oppercta.userClick());
        if (!r.opper1.checked()) ASSERT_TRUE(r.opper1.userClick());
        r.PeriodoI.userSetDate(addDays(today(), -800));
        r.PeriodoF.userSetDate(addDays(today(), 800));
        ASSERT_TRUE(r.btnpesq.userClick());
        EXPECT_TRUE(r.qrecebe.locate("CODIGO", db::Value{title})) << "listed among the Pendentes";
      });
      return;
  }
  EXPECT_FALSE(w().dialogs.toldSince(from, "Não há títulos em aberto")) << messages(from);
  const Books after = books("contarec", title);
  EXPECT_EQ(after.title.substr(0, 7), "baixado") << after.title << messages(from);
  EXPECT_EQ(after.cash != before.cash, c.road == OpenRoad::BaixaGeral) << "only the Baixa Geral brought money";
}

INSTANTIATE_TEST_SUITE_P(
    Receivables, EmptySettlementDate,
    ::testing::Values(EmptyTitleCase{"BaixaGeral1900", "'1900-01-01'", OpenRoad::BaixaGeral},
                      EmptyTitleCase{"BaixaGeral1899", "'1899-12-30'", OpenRoad::BaixaGeral},
                      EmptyTitleCase{"ChequeBaixar1900", "'1900-01-01'", OpenRoad::ChequeBaixar},
                      EmptyTitleCase{"Pendentes1900", "'1900-01-01'", OpenRoad::Pendentes}),
    [](const ::testing::TestParamInfo<EmptyTitleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::app
