// Deletion with a reason: who may delete which document, the log row each
// deletion leaves, and the bulk run of "Exc Geral".
#include <gtest/gtest.h>

#include "core/data/conexao.h"
#include "core/state.h"
#include "sales/document/cancelaos.h"
#include "sales/pendentes/hub_texts.h"
#include "tests/sales/hub_actions_fixture.h"

namespace lumenar::sales::test {
namespace {

// Each test starts with an empty cancelaos, so some compare its size with a fixed number. Tests
// that loop over cases keep one database for all of them, so a document deleted by one case is
// gone for the next.
class DeletionTest : public HubActionsTest {
 protected:
  bool exists(std::int64_t codigo) {
    return count("select count(*) from orcamento where codigo=" + std::to_string(codigo)) == 1;
  }
  // Counts the whole table, whatever the document; inside a loop, compare it with a value taken
  // beforehand.
  std::int64_t logged() { return count("select count(*) from cancelaos"); }
  // Opens the deletion panel on a listed document.
  void openPanel(TFrmpendentes& h, std::int64_t codigo) {
    // The caller must already have registered a Yes to the question that Excluir asks, since the
    // panel stays closed without it. A failed ASSERT here leaves just this helper, not the calling
    // test.
    listAndSelect(h, codigo);
    ASSERT_TRUE(h.btnexcluir.userClick());
    ASSERT_TRUE(h.classi.visibleInTree());
  }
};

TEST_F(DeletionTest, ExcRegRightsPasswordsAndReasons) {
  // None means that no password box may appear; the other three say how the one expected box is
  // answered.
  enum class Box { None, Right, Wrong, Cancel };
  // Documents are picked so that each case still finds its own: 1001, 1003 and 1004 are deleted
  // once each, while 1005, 1002 and 1012 survive their refusals. With O061 "N" the password comes
  // before the ownership check, so 1002 is refused after a right password; with O061 empty it is
  // refused without a box.
  struct Case {
    const char* name;
    const char* o061;
    bool reasons;
    const char* reason;  // chosen in the box, or none
    Box password;
    std::int64_t doc;
    const char* message;  // nullptr: none
    bool deleted;
  } const cases[] = {
      {"no reason chosen", "S", true, nullptr, Box::None, 1012, "Deve classificar a exclusão ", false},
      {"no reasons registered", "S", false, nullptr, Box::None, 1001, nullptr, true},
      {"O061 N, right password", "N", true, "Preço alto", Box::Right, 1003, nullptr, true},
      {"O061 N, wrong password", "N", true, "Preço alto", Box::Wrong, 1005, "Senha inválida!", false},
      {"O061 N, cancelled", "N", true, "Preço alto", Box::Cancel, 1005, "Senha inválida!", false},
      {"O061 N, another seller's", "N", true, "Preço alto", Box::Right, 1002,
       "Não tem permissão pra deletar esse orçamento", false},
      {"O061 empty, another seller's", "", true, "Preço alto", Box::None, 1002,
       "Não tem permissão pra deletar esse orçamento", false},
      {"O061 S, any document", "S", true, "Desistência", Box::None, 1004, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUserFlag("O061", c.o061);
    // Changing the type hides the "Ped" reasons from the panel and keeps their rows, so the end of
    // the loop can bring them back for the next case. "Pex" is a type no other reason here has.
    if (!c.reasons) exec("update cancelamotivo set tipo='Pex' where tipo='Ped'");
    passwordCaptions.clear();
    // None falls through to the cancelling answer as well. A box that should not have opened is
    // therefore closed, and the caption count below reports it.
    answerPassword(c.password == Box::Right   ? std::optional<std::string>("ana1")
                   : c.password == Box::Wrong ? std::optional<std::string>("ana")
                                              : std::nullopt);
    const std::int64_t before = logged();
    dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes);
    if (c.message) dialogs.expectMessage(c.message);
    use(false, [&](TFrmpendentes& h) {
      openPanel(h, c.doc);
      EXPECT_EQ(h.lsemmotivo.visible(), !c.reasons);
      if (c.reason) { ASSERT_TRUE(h.classi1.userSelectText(c.reason)); }
      ASSERT_TRUE(h.btnexcreg.userClick());
      // A reason is missing only where some are registered and none was picked. With none
      // registered the deletion goes ahead and logs a null reason.
      const bool refusedReason = c.reasons && !c.reason;
      EXPECT_EQ(h.classi.visible(), refusedReason) << "the panel waits only for a reason";
      EXPECT_EQ(h.qorcamento.locate("CODIGO", db::Value{c.doc}), !c.deleted) << "the list is read again";
    });
    // Counts the boxes even where the deletion is refused, which fixes whether the password was
    // asked at all.
    EXPECT_EQ(passwordCaptions.size(), c.password == Box::None ? 0u : 1u);
    // The caption names the logged-in user, also for 1002, which is Bruno's.
    if (!passwordCaptions.empty()) { EXPECT_EQ(passwordCaptions[0], "Senha do Vendedor Ana/Senha"); }
    EXPECT_EQ(exists(c.doc), !c.deleted);
    EXPECT_EQ(logged() - before, c.deleted ? 1 : 0);
    if (!c.reasons) exec("update cancelamotivo set tipo='Ped' where tipo='Pex'");
  }
  // Ordered by the log's own key, so the rows appear as the cases ran. The dash stands for a null
  // reason; 2 is "Preço alto" and 1 "Desistência".
  EXPECT_EQ(text("select list(numorc || ':' || coalesce(motivo, '-'), ' ') from (select numorc, motivo from "
                 "cancelaos order by codigo)"),
            "1001:- 1003:2 1004:1");
}

TEST_F(DeletionTest, TheLogKeepsTheDeletedDocument) {
  struct Case {
    bool purchases;
    std::int64_t doc;
    // Fields in the order of the query below: document, type, reason, user, terminal, value,
    // seller, client, document date. For 2001 the user is 1 (Ana, who deletes) and the seller 2
    // (Bruno), so swapping the two would show.
    const char* log;
  } const cases[] = {
      {true, 2002, "2002|Orc.Compra|1|1|03-Deposito|250.75|1|7|2026-03-10"},
      {false, 2001, "2001|Orc.Venda|1|1|03-Deposito|250.75|2|7|2026-03-10"},
  };
  // A terminal other than the "01-Vendas" found in the documents' liberado, so the logged one can
  // come only from the session.
  loginAs(kAna, "03-Deposito");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes);
    use(c.purchases, [&](TFrmpendentes& h) {
      openPanel(h, c.doc);
      ASSERT_TRUE(h.classi1.userSelectText("Desistência"));
      ASSERT_TRUE(h.btnexcreg.userClick());
    });
    const db::NamedValues n{{"n", c.doc}};
    EXPECT_EQ(text("select numorc || '|' || tipo || '|' || motivo || '|' || usuario || '|' || terminal || '|' || "
                   "valor || '|' || vendedor || '|' || cliente || '|' || dataos from cancelaos where numorc=:n",
                   n),
              c.log);
    // Checked apart from the joined text because it is the day of the run, whereas dataos is the
    // document's fixed date.
    EXPECT_EQ(db::toDate(value("select datacancela from cancelaos where numorc=:n", n)), today());
    EXPECT_EQ(db::toInt64(value("select count(*) from itensorca where orcamento=:n", n)), 0);
  }
  // A second connection sees committed rows only; the test's own connection would also show
  // pending ones.
  OtherWorkstation other(file.path());
  EXPECT_EQ(db::toInt64(other.value("select count(*) from cancelaos")), 2) << "committed";
}

TEST_F(DeletionTest, ExcluirAsksFirst) {
  dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::No)
      .expectMessage("Todos os orçamentos estão cancelados");
  use(false, [&](TFrmpendentes& h) {
    listAndSelect(h, 1001);
    ASSERT_TRUE(h.btnexcluir.userClick());
    EXPECT_FALSE(h.classi.visible());
    // A filter that matches nothing empties the list. The second Excluir then gives the message in
    // place of the question, which is why one question is registered for two clicks.
    h.cpopesos.setText("999");
    ASSERT_TRUE(h.btnpesquisa.userClick());
    ASSERT_TRUE(h.btnexcluir.userClick());
    EXPECT_FALSE(h.classi.visible());
  });
  EXPECT_TRUE(exists(1001));
}

TEST_F(DeletionTest, ExcGeralWithAnyRightDeletesEveryListedDocument) {
  // Taken before the run, since the rows are gone afterwards. Its columns and separators mirror
  // the query on cancelaos further down, so the two texts can be compared whole. The trim is
  // needed because iif pads the shorter "Orc.Venda" to the length of "Orc.Compra".
  const std::string before = text(
      "select list(codigo || ' ' || totalliq || ' ' || dtorca || ' ' || coalesce(vendedor, '-') || ' ' || "
      "coalesce(codcli, '-') || ' ' || trim(iif(tipo = 'C', 'Orc.Compra', 'Orc.Venda')), ', ') from (select * from "
      "orcamento where codigo in (1001, 1004, 1012) order by codigo)");
  // The bulk run asks for the password even with O061 "S", where deleting a single document does
  // not.
  answerPassword("ana1");
  dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes)
      .expectQuestion("Serão excluidos 3 orçamentos. Confirma ?", forms::DialogResult::Yes);
  use(false, [&](TFrmpendentes& h) {
    h.Edit1.setText("joão");  // 1001, 1004, 1012: two of Ana, one of Bruno, none marked
    ASSERT_TRUE(h.btnpesquisa.userClick());
    ASSERT_TRUE(h.btnexcluir.userClick());
    EXPECT_EQ(h.btnexcgeral.hint(), kExcGeralHint);
    ASSERT_TRUE(h.classi1.userSelectText("Preço alto"));
    ASSERT_TRUE(h.btnexcgeral.userClick());
    EXPECT_FALSE(h.classi.visible());
    // The maximum keeps the number of documents after the run, while the position is back at zero.
    EXPECT_EQ(h.prog1.max(), 3);
    EXPECT_EQ(h.prog1.position(), 0);
    EXPECT_TRUE(h.qorcamento.isEmpty());
  });
  // One entry for three documents: the password is asked once per run, not once per document.
  EXPECT_EQ(passwordCaptions, std::vector<std::string>{"Senha do Vendedor Ana/Senha"});
  for (std::int64_t d : {1001, 1004, 1012}) EXPECT_FALSE(exists(d)) << d;
  EXPECT_EQ(text("select list(numorc || ':' || motivo, ' ') from (select numorc, motivo from cancelaos order by "
                 "numorc)"),
            "1001:2 1004:2 1012:2");
  EXPECT_EQ(text("select list(numorc || ' ' || valor || ' ' || dataos || ' ' || coalesce(vendedor, '-') || ' ' || "
                 "coalesce(cliente, '-') || ' ' || tipo, ', ') from (select * from cancelaos order by numorc)"),
            before)
      << "each log row keeps its document";
  // A single distinct value means that all the log rows agree on user 1, the terminal and today's
  // date, the last as a difference of 0 days.
  EXPECT_EQ(text("select list(distinct usuario || ' ' || terminal || ' ' || (datacancela - current_date)) from "
                 "cancelaos"),
            "1 01-Vendas 0");
  EXPECT_EQ(count("select count(*) from itensorca where orcamento in (1001, 1004, 1012)"), 0);
  // The filter did not list 1002, so the run must not reach it.
  EXPECT_TRUE(exists(1002));
}

TEST_F(DeletionTest, ExcGeralOtherwiseDeletesOnlyTheUsersOwnMarkedDocuments) {
  setUserFlag("O061", "N");
  // Of these three, 1001 and 1003 are Ana's and marked by this terminal, which gives the 2 in the
  // question. 1002 fails on the seller and 1005 on the terminal.
  exec("update orcamento set liberado='01-Vendas' where codigo in (1001, 1003, 1002)");  // 1002 is Bruno's
  exec("update orcamento set liberado='02-Caixa' where codigo=1005");                    // another terminal's
  answerPassword("ana1");
  dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes)
      .expectQuestion("Serão excluidos 2 orçamentos. Confirma ?", forms::DialogResult::Yes);
  use(false, [&](TFrmpendentes& h) {
    // The selected document does not matter to the bulk run: 1012 is unmarked and survives
    // although the list stands on it.
    openPanel(h, 1012);
    ASSERT_TRUE(h.classi1.userSelectText("Desistência"));
    ASSERT_TRUE(h.btnexcgeral.userClick());
  });
  EXPECT_FALSE(exists(1001));
  EXPECT_FALSE(exists(1003));
  for (std::int64_t d : {1002, 1005, 1012, 2001}) EXPECT_TRUE(exists(d)) << d;
  EXPECT_EQ(logged(), 2);
}

TEST_F(DeletionTest, ExcGeralStopsBeforeDeletingAnything) {
  // The rows show the order of the checks. Missing marks or missing registered reasons stop the
  // run before the question, an unpicked reason stops it after the Yes, and the password comes
  // last. Unlike the deletion of one document, the bulk run refuses to work when no reasons are
  // registered.
  struct Case {
    const char* name;
    const char* o061;
    bool reasons;
    const char* reason;
    std::optional<forms::DialogResult> answer;  // none: no question
    std::optional<std::string> password;        // asked only when set
    const char* message;
    // The panel stays open where the user can still correct something or nothing was asked; a No
    // or a wrong password closes it.
    bool panelStays;
  } const cases[] = {
      {"nothing marked", "N", true, "Desistência", std::nullopt, std::nullopt,
       "Nenhum orçamento selecionado para excluir", true},
      {"no reasons registered", "S", false, nullptr, std::nullopt, std::nullopt, kNoDeletionReasons, true},
      {"No", "S", true, "Desistência", forms::DialogResult::No, std::nullopt, nullptr, false},
      {"Yes without a reason", "S", true, nullptr, forms::DialogResult::Yes, std::nullopt, "Classifique o cancelamento",
       true},
      {"wrong password", "S", true, "Desistência", forms::DialogResult::Yes, "ana", "Senha inválida!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setUserFlag("O061", c.o061);
    if (!c.reasons) exec("update cancelamotivo set tipo='Pex' where tipo='Ped'");
    passwordCaptions.clear();
    answerPassword(c.password);
    dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes);
    // Eight is the full sales list: 2001, 1012 and 1001 to 1006. Registered only where the run
    // should get as far as asking.
    if (c.answer) dialogs.expectQuestion("Serão excluidos 8 orçamentos. Confirma ?", *c.answer);
    if (c.message) dialogs.expectMessage(c.message);
    use(false, [&](TFrmpendentes& h) {
      openPanel(h, 1001);
      if (c.reason) { ASSERT_TRUE(h.classi1.userSelectText(c.reason)); }
      exec("update orcamento set obs='lido de novo' where codigo=1001");
      ASSERT_TRUE(h.btnexcgeral.userClick());
      EXPECT_EQ(h.classi.visible(), c.panelStays);
      if (c.password) { EXPECT_EQ(h.qorcamento.fieldByName("OBS").asString(), "lido de novo") << "the list is reread"; }
    });
    EXPECT_EQ(passwordCaptions.size(), c.password ? 1u : 0u);
    // Counts sales and purchase documents together, so a deletion in either mode would show.
    EXPECT_EQ(count("select count(*) from orcamento"), 15);
    EXPECT_EQ(logged(), 0);
    if (!c.reasons) exec("update cancelamotivo set tipo='Ped' where tipo='Pex'");
  }
}

TEST_F(DeletionTest, ExcGeralLeavesTheSalesWindowsDocument) {
  answerPassword("ana1");
  dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes)
      .expectQuestion("Serão excluidos 8 orçamentos. Confirma ?", forms::DialogResult::Yes);
  use(false, [&](TFrmpendentes& h) {
    h.userPressKey(forms::VK_F2);  // 1013, shown without waiting
    ASSERT_TRUE(venda->visible());
    // The sales window opened by F2 is in front; the hub is activated again before its buttons are
    // used, with 1013 still open in the other window.
    ASSERT_TRUE(app.activateForm(h));
    openPanel(h, 1001);
    ASSERT_TRUE(h.classi1.userSelectText("Desistência"));
    ASSERT_TRUE(h.btnexcgeral.userClick());
    // 1013 is in the list yet not among the 8 announced, so it is left out before the question and
    // not merely skipped while deleting.
    EXPECT_EQ(listed(), std::vector<std::int64_t>{1013});
  });
  EXPECT_TRUE(exists(1013));
  EXPECT_EQ(logged(), 8);
}

TEST_F(DeletionTest, AFailingDocumentStopsTheRunAndKeepsWhatWasDone) {
  exec("create exception e_teste 'falha de teste'");
  // The trigger refers to the exception, so Firebird needs the exception committed before the
  // trigger is created.
  conexao.IB_TVKTAB.commitRetaining();
  exec(
      "create trigger t_teste for orcamento before delete as begin if (old.codigo = 1006) then exception e_teste; "
      "end");
  conexao.IB_TVKTAB.commitRetaining();
  answerPassword("ana1");
  dialogs.expectQuestion("Deseja realmente excluir esse orçamento ?", forms::DialogResult::Yes)
      .expectQuestion("Serão excluidos 8 orçamentos. Confirma ?", forms::DialogResult::Yes)
      .expectError(std::nullopt);
  use(false, [&](TFrmpendentes& h) {
    openPanel(h, 1001);  // the list descends: 2001, 1012, 1006, ...
    ASSERT_TRUE(h.classi1.userSelectText("Desistência"));
    ASSERT_TRUE(h.btnexcgeral.userClick());
    // The run follows the list's order: 2001 and 1012 are deleted, 1006 fails, and the rest is not
    // attempted. The reread list therefore starts at the failing document.
    EXPECT_EQ(listed(), (std::vector<std::int64_t>{1006, 1005, 1004, 1003, 1002, 1001}));
  });
  const std::vector<std::string> errors = dialogs.texts(forms::DialogKind::Error);
  ASSERT_EQ(errors.size(), 1u);
  // Searches for the text because Firebird surrounds an exception's message with its own.
  EXPECT_NE(errors[0].find("falha de teste"), std::string::npos) << errors[0];
  OtherWorkstation other(file.path());
  EXPECT_EQ(text("select list(numorc, ' ') from (select numorc from cancelaos order by numorc)"), "1012 2001");
  EXPECT_EQ(db::toInt64(other.value("select count(*) from cancelaos")), 2) << "what was done is committed";
  EXPECT_EQ(db::toInt64(other.value("select count(*) from orcamento where codigo in (2001, 1012)")), 0);
  // The failing document must remain whole; its log row is absent too, as the log lists 1012 and
  // 2001 alone.
  EXPECT_EQ(db::toInt64(other.value("select count(*) from orcamento where codigo=1006")), 1);
}

// The set-based run on its own: exactly a thousand documents (one full batch,
// nothing after it), each with a line and a log row; then the rule that keeps
// only the seller's documents this terminal marked.
TEST_F(DeletionTest, DeleteDocumentsWorksInBatchesAndKeepsTheMarkedRule) {
  // The recursion yields i from 1 to 1003, hence documents 5001 to 6003, and gives the last two (i
  // of 1002 and 1003) to seller 2. Firebird limits recursion to 1024 levels, so a much larger set
  // cannot be built this way.
  exec("insert into orcamento (codigo, dtorca, tipo, vo, vendedor, totalliq) with recursive n(i) as (select 1 from "
       "rdb$database union all select i + 1 from n where i < 1003) select 5000 + i, current_date, 'P', 'V', "
       "iif(i > 1001, 2, 1), 10 from n");
  exec("insert into itensorca (orcamento, produto, qtde) select codigo, 101, 1 from orcamento where codigo > 5000");
  exec("update orcamento set liberado='01-Vendas' where codigo in (5001, 5002, 5003)");
  std::vector<std::int64_t> thousand;
  // Runs from 5004 to 6003, exactly 1000 numbers; 5001 to 5003 are held back for the marked rule.
  for (std::int64_t c = 5004; c <= 5003 + 1000; ++c) thousand.push_back(c);
  db::Transaction& tr = conexao.IB_TVKTAB;
  // The terminal serves twice: it is written to the log and, when a seller is given, compared with
  // the document's mark.
  const Deletion who{.motivo = 2, .usuario = 1, .terminal = "01-Vendas"};
  // Without a seller neither owner nor mark counts: 6002 and 6003 belong to seller 2, and none of
  // the thousand is marked.
  EXPECT_EQ(deleteDocuments(tr, thousand, who, std::nullopt), 1000);
  EXPECT_EQ(logged(), 1000);
  EXPECT_EQ(count("select count(*) from itensorca where orcamento between 5004 and 6003"), 0);
  // 5001 and 5002 are Ana's and marked here; 5003 is marked but not hers
  // (seller 1 owns 5001..6001); 1001 is hers, not marked.
  exec("update orcamento set vendedor=3 where codigo=5003");
  // The result counts the documents deleted, not those passed in: four go in and two meet both
  // conditions.
  EXPECT_EQ(deleteDocuments(tr, std::vector<std::int64_t>{5001, 5002, 5003, 1001}, who, std::int64_t{1}), 2);
  EXPECT_FALSE(exists(5001));
  EXPECT_FALSE(exists(5002));
  EXPECT_TRUE(exists(5003));
  EXPECT_TRUE(exists(1001));
  // The 1000 of the first run plus 2; the documents left out get no log row.
  EXPECT_EQ(logged(), 1002);
}

}  // namespace
}  // namespace lumenar::sales::test
