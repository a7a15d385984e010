// One fiscal document per sale on every road that writes its numbers, walked
// on the demo from the menu with the mock state and the simulated SAT:
//   - an NF-e sent while the state drops the send and the query waits with
//     its key on the sale's titles; the roads that clear a terminal's marks
//     (the cash desk's "Baixar", on the issuing terminal and on another) run
//     meanwhile, a title of no sale is marked and paid, and "Pendentes" then
//     writes the number on the sale, found by its key;
//   - no road deletes the sale, a line or a sold item of it while its NF-e
//     waits or once it is authorised;
//   - a coupon the device authorised, or an authorised NF-e's number, is not
//     typed over nor cleared on the desk's "Documento" page nor on the
//     receivables' edit page.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "finance/recebecx/frmrecebecx.h"
#include "finance/titles/fiscal_hold.h"
#include "tests/app/nfe_road_fixture.h"

namespace lumenar::app {
namespace {

using namespace test_nfe;
using forms::DialogResult;

class FiscalRoadTest : public NfeRoadTest {
 protected:
  std::string text(const std::string& sql, const db::NamedValues& p = {}) {
    return db::toText(db::selectValue(program->conexao().IB_TVKTAB, sql, p));
  }
  std::string orderOf(const char* client) {
    return text("select min(r.pedido) from contarec r join clientes c on c.codigo=r.codcli where r.pedido>1 and "
                "c.nome starting with '" + std::string(client) + "'");
  }
  void scenario(const char* json) { std::ofstream(log.string() + ".cenario") << json; }

  // The client's order drafted and emitted on the desk, from the menu.
  void emit(const char* client) {
    app.setModalHandler("TfrmExemplo", [&](forms::Form& f) { f.close(); });
    app.setModalHandler("TFormdoc", [&, client](forms::Form& f) {
      auto& desk = static_cast<invoices::TFormdoc&>(f);
      draftAndCompute(desk, client);
      ASSERT_TRUE(desk.BitBtn34.userClick());  // "Emitir NF-e"
      f.close();
    });
    ASSERT_TRUE(program->session().menu1->bt9.userClick());
  }
  void asTerminal(const char* terminal, const char* company) {
    core::Session& s = program->session();
    ASSERT_TRUE(s.menu1->btp8.userClick());
    test_app::logIn(*s.Formlogin, terminal, "1 - Administrador", "admin", company);
    ASSERT_TRUE(s.menu1->visible());
  }
  // The administrator on the paint shop, its own A1 configured on the screen.
  void logInToThePaintShop() {
    core::Session& s = program->session();
    s.Formlogin->show();
    test_app::logIn(*s.Formlogin, "01-Vendas", "1 - Administrador", "admin", kPaintShop);
    ASSERT_TRUE(s.menu1->visible());
    app.setModalHandler("ReportPreview", [&](forms::Form& f) { f.close(); });
    configureOnScreen(s, "BELA VISTA TINTAS E FERRAGENS LTDA:31572604000136");
  }
  template <class W>
  void onWindow(const char* name, forms::Control& button, const std::function<void(W&)>& work) {
    app.setModalHandler(name, [&](forms::Form& f) {
      work(static_cast<W&>(f));
      f.close();
    });
    ASSERT_TRUE(button.userClick());
  }
  void onDesk(const std::function<void(finance::TFormcaixa&)>& work) {
    onWindow<finance::TFormcaixa>("TFormcaixa", program->session().menu1->bt5, work);
  }
  void onReceivables(const std::string& pedido, const std::function<void(finance::TFormctarec&)>& work) {
    onWindow<finance::TFormctarec>("TFormctarec", program->session().menu1->btp3, [&](finance::TFormctarec& r) {
      ASSERT_TRUE(r.edpedido.userSetText(pedido));
      ASSERT_TRUE(r.btnpesq.userClick());
      ASSERT_GE(r.qrecebe.recordCount(), 1);
      work(r);
    });
  }
  void onDocuments(const char* client, const std::function<void(invoices::TFormdoc&)>& work) {
    onWindow<invoices::TFormdoc>("TFormdoc", program->session().menu1->bt9, [&, client](invoices::TFormdoc& d) {
      ASSERT_TRUE(d.editpesquisa.userSetText(client));
      ASSERT_TRUE(d.btnpesqDOC.userClick());
      ASSERT_GE(d.qcontarec.recordCount(), 1);
      work(d);
    });
  }
  // The classification dialog completed as the desk proposes it.
  void classifyAsProposed() {
    app.setModalHandler("TFrmRecebeCx", [&](forms::Form& f) {
      auto& d = dynamic_cast<finance::TFrmRecebeCx&>(f);
      for (forms::DBLookupComboBox* box : {&d.vgpo, &d.vsub1, &d.vsub2})
        if (box->text().empty()) {
          ASSERT_GT(box->itemCount(), 0);
          ASSERT_TRUE(box->userSelectText(box->itemText(0)));
        }
      ASSERT_TRUE(d.BitBtn1.userClick());
    });
  }
  // A title of no sale found on the cash desk, marked ("F2-Selec.") and
  // received with whatever the terminal marked ("Baixar").
  void receiveOnDesk(std::int64_t title) {
    classifyAsProposed();
    dialogs.expectQuestion(std::nullopt, DialogResult::No);  // the receipt's print
    if (text("select first 1 coalesce(trim(o056),'') from configura") == "S")
      dialogs.expectQuestion("Imprimir Cupom/SAT ?", DialogResult::No);
    onDesk([&](finance::TFormcaixa& w) {
      ASSERT_TRUE(w.PageCaixa.userSelectPage(0));
      ASSERT_TRUE(w.op2.userClick());
      w.vpedido.setText("0");
      ASSERT_TRUE(w.btnpesquisar.userClick());
      ASSERT_TRUE(w.qreceber.locate("CODIGO", db::Value{title}));
      ASSERT_TRUE(w.BitBtn18.userClick());  // "F2-Selec."
      ASSERT_TRUE(w.btnbaixa.userClick());   // "Baixar"
    });
    dialogs.verifyAllConsumed();
    EXPECT_NE(text("select coalesce(codcaixa,0) from contarec where codigo=:c", {{"c", title}}), "0") << "received";
  }

  std::unique_ptr<Program> program;
};

TEST_F(FiscalRoadTest, AWaitingNfeIsWrittenOnItsSaleWhateverClearedTheMarksAndTheSaleIsNeverDeleted) {
  program = std::make_unique<Program>(app);
  logInToThePaintShop();
  const std::string pedido = orderOf("Maria Aparecida");
  const auto lone = [&](int nth) {
    return db::toInt64(db::selectValue(program->conexao().IB_TVKTAB,
                                       "select codigo from contarec where pedido=0 and baixa is null and "
                                       "coalesce(codcaixa,0)=0 and valor>0 order by codigo rows :n to :n",
                                       {{"n", std::int64_t{nth}}}));
  };
  const std::int64_t firstLone = lone(1), secondLone = lone(2);
  ASSERT_NE(firstLone, secondLone);

  // The NF-e goes out while the state drops the send and the query.
  dialogs.setAcceptUnscriptedMessages(true);
  scenario(R"({"em_processamento": 0, "falha": "queda", "falha_consulta": "queda"})");
  emit("Maria");
  dialogs.setAcceptUnscriptedMessages(false);
  // The program is killed with the failure's box up: what it leaves is the
  // issue alone, the key on the order's titles, no number, the marks.
  const db::NamedValues sale{{"p", std::stoll(pedido)}};
  db::Transaction& tr = program->conexao().IB_TVKTAB;
  db::execute(tr, "update contarec set nota=null,dtnota=null,selecionai=1 where pedido=:p", sale);
  db::execute(tr, "update itenspedido set nota=null,baixa=null,selecionai=1,imprime='S' where pedido=:p", sale);
  tr.commitRetaining();
  const std::optional<invoices::PendingNfe> waiting = invoices::awaitingState(tr, "01-Vendas");
  ASSERT_EQ(text("select count(*) from contarec where pedido=:p and baixa is null", sale), "1") << "one open title";
  ASSERT_TRUE(waiting.has_value());
  ASSERT_TRUE(waiting->awaitingWriteBack);
  const std::string nota = std::to_string(waiting->nota), key = waiting->chave;
  ASSERT_EQ(text("select count(*) from contarec where pedido=:p and coalesce(nota,0)=0", sale),
            text("select count(*) from contarec where pedido=:p and chavenfe='" + key + "'", sale));
  const std::string lines = text("select count(*) from itenspedido where pedido=:p", sale);

  // The deleting roads, each refused while the NF-e waits and once it stands:
  // the receivables' "Excluir" (the whole sale), its "Exibir Itens" →
  // "Excluir", and the sold items' "Excluir".
  const auto deletions = [&](const std::string& why) {
    SCOPED_TRACE(why);
    onReceivables(pedido, [&](finance::TFormctarec& r) {
      dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes).expectMessage(why);
      ASSERT_TRUE(r.btnexcrec.userClick());
      ASSERT_TRUE(r.framereceber.userSelectPage(r.tsitens));
      ASSERT_GE(r.qitens.recordCount(), 1);
      dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectMessage(why);
      ASSERT_TRUE(r.btnexc.userClick());
    });
    app.setModalHandler("TFormitensvda", [&](forms::Form& f) {
      auto& w = static_cast<sales::TFormitensvda&>(f);
      w.chper.setChecked(false);
      w.Edit1.setText(pedido);
      ASSERT_TRUE(w.btnpesquisar.userClick());
      ASSERT_GE(w.itens.recordCount(), 1);
      dialogs.expectQuestion(std::nullopt, DialogResult::Yes).expectMessage(why);
      ASSERT_TRUE(w.btndel.userClick());
      f.close();
    });
    app.setModalHandler("TFormtabela", [&](forms::Form& f) {
      auto& h = static_cast<core::TFormtabela&>(f);
      ASSERT_TRUE(h.entry("menuitensvda")->userClick());
      ASSERT_TRUE(h.entry("Sair1")->userClick());
    });
    ASSERT_TRUE(program->session().menu1->bt3.userClick());
    dialogs.verifyAllConsumed();
    EXPECT_EQ(text("select count(*) from itenspedido where pedido=:p", sale), lines);
    EXPECT_NE(text("select count(*) from contarec where pedido=:p", sale), "0");
  };

  // On the issuing terminal and on another, a title of no sale is marked and
  // received at the cash desk (its "Baixar" clears the terminal's marks); on
  // the issuing one that receipt takes the waiting sale's marked titles too.
  receiveOnDesk(firstLone);
  EXPECT_EQ(text("select count(*) from contarec where selecionai=1"), "0");
  asTerminal("02-Caixa", kPaintShop);
  receiveOnDesk(secondLone);
  const std::int64_t first = db::toInt64(db::selectValue(tr, "select min(codigo) from contarec where pedido=:p", sale));
  const std::string held = finance::fiscalDeletionRefusal(tr, finance::titlesOf(tr, {&first, 1}));
  ASSERT_NE(held.find("A nota " + nota + " (chave " + key + ") do pedido " + pedido), std::string::npos) << held;
  deletions(held);

  // "Pendentes" asks the state again: the NF-e is authorised and its number
  // written on the sale, found by the key its titles carry.
  dialogs.expectMessage("A NF-e da nota " + nota + " (chave " + key + ") foi autorizada: protocolo 135240000000001 "
                        "gravado.");
  consultPendentes(program->session());
  dialogs.verifyAllConsumed();
  EXPECT_EQ(text("select count(*) from contarec where pedido=:p and (nota is null or nota<>" + nota + ")", sale), "0");
  EXPECT_EQ(text("select count(*) from itenspedido where pedido=:p and nota=" + nota, sale), lines);
  EXPECT_EQ(text("select count(*) from itenspedido where pedido=:p and selecionai is not null", sale), "0");
  EXPECT_FALSE(invoices::awaitingState(program->conexao().IB_TVKTAB, "01-Vendas").has_value());
  deletions("O pedido " + pedido + " tem a NF-e autorizada da nota " + nota + " (chave " + key +
            "): a exclusão só será possível após o cancelamento da nota.");
}

// A coupon the simulated SAT authorised for an order, and an NF-e the mock
// state authorised for another: each number and key stays on its sale
// whatever is typed on the desk's "Documento" page ("Cupom") or on the
// receivables' edit page ("N. Nota").
TEST_F(FiscalRoadTest, AnAuthorisedCouponOrNfeIsNeverTypedOverNorCleared) {
  fs::remove(programDir() / "cfesatConfig.ini");
  program = std::make_unique<Program>(app);
  logInToTheMainShop(program->session());
  const std::string couponed = orderOf("Depósito São Jorge"), invoiced = orderOf("Construtora Horizonte");
  const fs::path device = fs::path(NFE_INSTALL_DIR) / "libsat_simulado.so";
  ASSERT_TRUE(fs::exists(device)) << device;

  // The SAT's coupon, from the menu, and the NF-e, from the desk.
  dialogs.setAcceptUnscriptedMessages(true);
  app.setModalHandler("Tfrmprincipal", [&](forms::Form& f) {
    auto& w = static_cast<sat::Tfrmprincipal&>(f);
    test_app::typeSatSettings(w, device);
    dialogs.expectInput(couponed, "Pedido").expectInput("", "CPF/CNPJ");
    ASSERT_TRUE(w.btnGerarViaDataSet.userClick());    // "2 - Gerar Cupom S@T"
    ASSERT_TRUE(w.btnEnviarDadosVenda.userClick());  // "4 - Enviar Dados Venda"
    f.close();
  });
  ASSERT_TRUE(program->session().menu1->btp2.userClick());
  emit("Construtora Horizonte");
  dialogs.verifyAllConsumed();
  dialogs.setAcceptUnscriptedMessages(false);
  const db::NamedValues ofCoupon{{"p", std::stoll(couponed)}}, ofNfe{{"p", std::stoll(invoiced)}};
  const std::string cupom = text("select max(cupom) from contarec where pedido=:p", ofCoupon);
  const std::string chavesat = text("select max(chavesat) from contarec where pedido=:p", ofCoupon);
  const std::string nota = text("select max(nota) from contarec where pedido=:p", ofNfe);
  const std::string chavenfe = text("select max(chavenfe) from contarec where pedido=:p", ofNfe);
  ASSERT_NE(cupom, "0");
  ASSERT_FALSE(chavesat.empty());
  ASSERT_EQ(text("select count(*) from notas where chave=:k and char_length(trim(protocolo))=15",
                 {{"k", chavenfe}}),
            "1")
      << "authorised";
  const auto unchanged = [&] {
    EXPECT_EQ(text("select count(*) from contarec where pedido=:p and (cupom<>" + cupom + " or chavesat<>'" + chavesat +
                       "' or chavesat is null)",
                   ofCoupon),
              "0");
    EXPECT_EQ(text("select count(*) from itenspedido where pedido=:p and cupom<>" + cupom, ofCoupon), "0");
    EXPECT_EQ(text("select count(*) from contarec where pedido=:p and (nota<>" + nota + " or chavenfe<>'" + chavenfe +
                       "' or chavenfe is null)",
                   ofNfe),
              "0");
  };

  // "Cupom" on the desk's "Documento" page: cleared, or another number.
  const std::string kept = "O pedido " + couponed + " tem o cupom " + cupom + " autorizado pelo S@T (chave " +
                           chavesat + "): o número do cupom só sai da venda com o registro do seu cancelamento.";
  for (const char* typed : {"0", "291986"}) {
    SCOPED_TRACE(typed);
    onDocuments("Depósito São Jorge", [&](invoices::TFormdoc& d) {
      dialogs.expectMessage(kept);
      ASSERT_TRUE(d.pgdoc.userSelectPage(d.tsdocumento));
      ASSERT_TRUE(d.dbcupom.setFocus());
      ASSERT_TRUE(d.dbcupom.userSetText(typed));
      ASSERT_TRUE(d.pgdoc.userSelectPage(d.tspedidos));
    });
    dialogs.verifyAllConsumed();
    unchanged();
  }

  // The invoice's number on the desk's "Documento" page and on the
  // receivables' edit page ("N. Nota"): cleared, it is refused as the page is
  // left and comes back as it was.
  const auto numberTyped = [&](forms::PageControl& pages, forms::TabSheet& edit, forms::TabSheet& back,
                               forms::Form& window) {
    auto* box = window.find<forms::DBEdit>("dbNOTA");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(pages.userSelectPage(edit));
    ASSERT_EQ(box->text(), nota);
    ASSERT_TRUE(box->userSetText("0"));
    dialogs.expectError();
    ASSERT_TRUE(pages.userSelectPage(back));
    ASSERT_TRUE(pages.userSelectPage(edit));
    EXPECT_EQ(box->text(), nota) << "put back";
    ASSERT_TRUE(pages.userSelectPage(back));
  };
  onDocuments("Construtora Horizonte", [&](invoices::TFormdoc& d) {
    ASSERT_TRUE(d.qcontarec.locate("PEDIDO", db::Value{std::stoll(invoiced)}));
    numberTyped(d.pgdoc, d.tsdocumento, d.tspedidos, d);
  });
  onReceivables(invoiced, [&](finance::TFormctarec& r) { numberTyped(r.framereceber, r.tseditar, r.tscontroles, r); });
  dialogs.verifyAllConsumed();
  const std::vector<std::string> errors = dialogs.texts(forms::DialogKind::Error);
  ASSERT_EQ(errors.size(), 2u);
  for (const std::string& e : errors)
    EXPECT_NE(e.find("pertence à NF-e de chave " + chavenfe + ": o número e a chave da nota só saem do título com o "
                     "cancelamento da nota."),
              std::string::npos)
        << e;
  unchanged();
}

}  // namespace
}  // namespace lumenar::app
