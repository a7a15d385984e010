// The payment conditions window: a new condition copies the current one and
// the login company's switches; deleting moves every row that names the
// condition to a replacement all together or not at all; the search binds its text; the
// inverted stock switch, the down-payment rules and "Associar ST".
#include <memory>
#include <vector>

#include "core/conditions/condpag.h"
#include "platform/db/database.h"
#include "platform/forms/db_controls.h"
#include "tests/core/tables/tables_fixture.h"

namespace lumenar::core {
namespace {

using forms::DialogResult;

// The trailing space is part of the text; the company window asks the same question without it.
constexpr const char* kAskDelete = "Deseja realmente excluir esse item ? ";
constexpr const char* kAskReplacement = "Nova condição de pagto p/os lançamentos";
// One text serves three refusals: a code that does not exist, the code being deleted and something
// that is not a number. A blank answer has its own message.
constexpr const char* kInvalidReplacement =
    "Código de condição inválido: informe o código de outra condição de pagamento cadastrada. Nada foi alterado.";

// Unlike the company fixture, each open() builds a new window, so rights, the chosen search order
// and the active page start afresh at every showing.
class ConditionsTest : public test::TablesTest {
 protected:
  // The extra text is a raw SET list applied by a second statement, so it can also override the
  // values just inserted: "movestoque = 'N'" replaces the 'S'.
  void addCondition(std::int64_t code, const std::string& name, const std::string& extra = {}) {
    exec("insert into condpagto (codigo, nome, parcelas, movestoque, ppv) values (:c, :n, 1, 'S', 'N')",
         {{"c", code}, {"n", name}});
    if (!extra.empty()) exec("update condpagto set " + extra + " where codigo = :c", {{"c", code}});
  }
  // Serves contarec and contapag alike, since both have these columns and take their codes from
  // the same generator. With zero rows it inserts nothing.
  void addEntries(const char* table, std::int64_t condition, int rows) {
    for (int i = 0; i < rows; ++i)
      exec(std::string("insert into ") + table +
               " (codigo, condpagto, grupocta, ctagrupo, subctagpo) values (gen_id(gen_contapag_id, 1), :c, 1, 1, 1)",
           {{"c", condition}});
  }
  // The window lives only for this call. As in the company tests, a failed ASSERT in the steps
  // ends just the steps, and the window is still closed afterwards.
  void open(const std::function<void(TFormcondpag&)>& steps) {
    auto window = forms::newForm<TFormcondpag>(session);
    use<TFormcondpag>(*window, [&](TFormcondpag& w) {
      steps(w);
      // Steps may stop on any page, so tscontroles is selected again before btsair is clicked; if
      // the page cannot be selected, the click is not tried.
      if (w.visible()) { ASSERT_TRUE(w.framecondpagto.userSelectPage(w.tscontroles) && w.btsair.userClick()); }
    });
  }
  // Selects by the code in the first column. If the code is not listed the test fails, but the
  // caller's remaining steps still run on the current row.
  void showCondition(TFormcondpag& w, std::int64_t code) {
    for (int row = 0; row < w.gridcondpag.rowCount(); ++row)
      if (w.gridcondpag.cellText(row, 0) == std::to_string(code)) {
        ASSERT_TRUE(w.gridcondpag.userSelectRow(row));
        return;
      }
    FAIL() << "condition " << code << " not listed";
  }
  // Keeps the grid's order, so comparing with an expected list checks the sorting as well as the
  // rows found.
  std::vector<std::string> listedCodes(TFormcondpag& w) {
    std::vector<std::string> codes;
    for (int row = 0; row < w.gridcondpag.rowCount(); ++row) codes.push_back(w.gridcondpag.cellText(row, 0));
    return codes;
  }
  std::int64_t entries(const char* table, std::int64_t condition) {
    return count(std::string("select count(*) from ") + table + " where condpagto = :c", {{"c", condition}});
  }
};

TEST_F(ConditionsTest, NewConditionCopiesTheCurrentOneAndTheLoginCompanySwitches) {
  // Sets the fourteen fields that must be copied, plus juros, diasem and banco2, which must not
  // be. All fourteen need a value: joining a NULL with || makes the whole result NULL, and the
  // comparison below could then not tell a copied field from a lost one.
  addCondition(10, "30/60 dias",
               "grupo = 1, conta = 2, subconta = 3, banco = 4, carteira = 5, operacaofiscal = '5102', "
               "operacaofiscalfora = '6102', icms1 = 18, icms2 = 12, icms3 = 7, natureza = 'Venda', estado1 = 'SP', "
               "estado2 = 'MG-RJ', estado3 = 'AC-AM', juros = 3, diasem = 'Seg', banco2 = 9");
  loginAs(test::kAdmin, 2);  // DESTACAICMS "S"
  open([&](TFormcondpag& w) {
    showCondition(w, 10);
    ASSERT_TRUE(w.btnovo.userClick());
    EXPECT_EQ(w.framecondpagto.activePage(), &w.tscondicoes);
    ASSERT_TRUE(w.fieldControl("NOME")->userType("Nova condição"));
    ASSERT_TRUE(w.btsalvar1.userClick());
  });
  const std::string copied =
      "grupo||conta||subconta||banco||carteira||operacaofiscal||operacaofiscalfora||icms1||icms2||icms3||natureza||"
      "estado1||estado2||estado3";
  EXPECT_EQ(text("select " + copied + " from condpagto where nome = 'Nova condição'"),
            text("select " + copied + " from condpagto where codigo = 10"));
  // Read in column order: 1 instalment; S for geracontabil, movestoque, receita, oppag05 and
  // oppag06; N for the rest. The last two S come from login company 2, the others are the same for
  // a new condition whatever condition 10 holds.
  EXPECT_EQ(text("select parcelas||ppv||bloqueado||geracontabil||destacajuros||movestoque||igvencto||igitens||"
                 "sovaloricm||receita||transfere||oppag01||oppag02||oppag03||oppag04||oppag05||oppag06 "
                 "from condpagto where nome = 'Nova condição'"),
            "1NNSNSNNNSNNNNNSS");
  EXPECT_EQ(text("select iif(juros is null and diasem is null and banco2 is null, 'vazios', 'copiados') "
                 "from condpagto where nome = 'Nova condição'"),
            "vazios")
      << "only the fourteen fields are copied";
}

TEST_F(ConditionsTest, DeleteMovesEveryEntryToAValidReplacementOrChangesNothing) {
  // The four combinations show that titles in either table are enough to ask for a replacement,
  // and that with none the condition is deleted without asking.
  struct Uses {
    const char* name;
    int receivables, payables;
  } const uses[] = {{"receivables only", 2, 0}, {"payables only", 0, 2}, {"both", 1, 2}, {"neither", 0, 0}};
  // Code 20 is the only valid answer: 99 does not exist, 10 is the condition being deleted, "abc"
  // is not a number and " " is blank.
  struct Replacement {
    const char* typed;
    const char* message;  // null: the replacement is taken
  } const replacements[] = {{"20", nullptr},
                            {"99", kInvalidReplacement},
                            {"10", kInvalidReplacement},
                            {"abc", kInvalidReplacement},
                            {" ", "Não informado novo código. Não será excluido"}};
  for (const Uses& u : uses) {
    for (const Replacement& r : replacements) {
      const bool asked = u.receivables + u.payables > 0;
      if (!asked && r.message) continue;  // nothing to ask: one case
      SCOPED_TRACE(std::string(u.name) + " / '" + r.typed + "'");
      // Emptied for each case so that codes 10 and 20 can be inserted again and the counts below
      // see only this case's titles.
      exec("delete from contarec");
      exec("delete from contapag");
      exec("delete from condpagto");
      addCondition(10, "Apagar");
      addCondition(20, "Substituta");
      addEntries("contarec", 10, u.receivables);
      addEntries("contapag", 10, u.payables);
      // Scripted in the order the window asks: confirmation first, then the replacement code if
      // there are titles, then the message if that code is refused.
      dialogs.expectQuestion(kAskDelete, DialogResult::Yes);
      if (asked) dialogs.expectInput(r.typed, kAskReplacement);
      if (asked && r.message) dialogs.expectMessage(r.message);
      open([&](TFormcondpag& w) {
        showCondition(w, 10);
        ASSERT_TRUE(w.btexcluir.userClick());
      });
      dialogs.verifyAllConsumed();
      // The condition goes when no title names it or when the replacement was taken. With "both"
      // and "20", one receivable and two payables end on 20; with "99" the same three stay on 10
      // and the condition stays too.
      const bool deleted = !asked || !r.message;
      EXPECT_EQ(count("select count(*) from condpagto where codigo = 10"), deleted ? 0 : 1);
      EXPECT_EQ(count("select count(*) from condpagto where codigo = 20"), 1) << "the replacement stays";
      EXPECT_EQ(entries("contarec", deleted ? 20 : 10), u.receivables);
      EXPECT_EQ(entries("contapag", deleted ? 20 : 10), u.payables);
    }
  }
}

// Rows other than titles that name a condition ask for the replacement too
// and move with the titles: deleted under them, the condition would leave a
// sale line, quote, invoice or client naming one no longer there.
TEST_F(ConditionsTest, DeleteMovesEveryRowThatNamesTheConditionOrKeepsIt) {
  // notas and clientes appear twice because two of their columns can name a condition; each column
  // is tested by itself.
  struct Link {
    const char* table;
    const char* column;
  } const links[] = {{"itenspedido", "codpagto"}, {"itenscompra", "condpagto"}, {"orcamento", "codpagto"},
                     {"notas", "condpagto"},      {"notas", "nfop"},           {"clientes", "codpagto"},
                     {"clientes", "condpagto"}};
  for (const Link& l : links) {
    for (const char* typed : {"20", " "}) {
      SCOPED_TRACE(std::string(l.table) + "." + l.column + " / '" + typed + "'");
      // With no titles left, row 9001 is the only one that names condition 10, so the request for
      // a replacement can come only from the column under test.
      exec("delete from contarec");
      exec("delete from contapag");
      exec(std::string("delete from ") + l.table + " where codigo = 9001");
      exec("delete from condpagto");
      addCondition(10, "Apagar");
      addCondition(20, "Substituta");
      exec(std::string("insert into ") + l.table + " (codigo, " + l.column + ") values (9001, 10)");
      const bool taken = std::string(typed) == "20";
      dialogs.expectQuestion(kAskDelete, DialogResult::Yes);
      dialogs.expectInput(typed, kAskReplacement);
      if (!taken) dialogs.expectMessage("Não informado novo código. Não será excluido");
      open([&](TFormcondpag& w) {
        showCondition(w, 10);
        ASSERT_TRUE(w.btexcluir.userClick());
      });
      dialogs.verifyAllConsumed();
      EXPECT_EQ(count("select count(*) from condpagto where codigo = 10"), taken ? 0 : 1);
      // count() is used here to read the condition's code in row 9001, not a number of rows.
      EXPECT_EQ(count(std::string("select ") + l.column + " from " + l.table + " where codigo = 9001"), taken ? 20 : 10);
      // After the blank answer this row still names condition 10. Left in place, it would bring up
      // the request in the next table's case even if that table were not looked at.
      exec(std::string("delete from ") + l.table + " where codigo = 9001");
    }
  }
}

TEST_F(ConditionsTest, PayableLockedByAnotherWorkstationLeavesEverythingUnchanged) {
  addCondition(10, "Apagar");
  addCondition(20, "Substituta");
  addEntries("contarec", 10, 2);
  addEntries("contapag", 10, 2);
  // Commits the rows just added, because another connection cannot see or lock them before that.
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  // Changes one of the two payables and leaves the transaction open, which keeps that row locked.
  // The receivables are not touched, so their move can succeed before the payables fail.
  db::execute(other.defaultTransaction(),
              "update contapag set grupocta = 2 where codigo = (select min(codigo) from contapag)");

  dialogs.expectQuestion(kAskDelete, DialogResult::Yes)
      .expectInput("20", kAskReplacement)
      .expectMessage(
          "Há lançamentos desta condição em uso em outro terminal. Nada foi alterado; tente novamente mais tarde.");
  open([&](TFormcondpag& w) {
    showCondition(w, 10);
    ASSERT_TRUE(w.btexcluir.userClick());
  });
  // Ends the other connection's transaction only after the window has closed, so the lock lasts
  // for the whole attempt; its change to grupocta is dropped.
  other.defaultTransaction().rollback();
  EXPECT_EQ(entries("contarec", 10), 2) << "the receivables moved first are moved back";
  EXPECT_EQ(entries("contapag", 10), 2);
  EXPECT_EQ(count("select count(*) from condpagto where codigo = 10"), 1);
}

// The column iniciado of any company is enough to protect the condition. Only a message is
// scripted, no question: the refusal comes before the user is asked to confirm.
TEST_F(ConditionsTest, CounterSaleConditionOfACompanyIsNotDeleted) {
  addCondition(10, "À vista");
  exec("update empresa set iniciado = 10 where codigo = 3");
  dialogs.expectMessage(
      "Esta é a condição de pagamento da venda balcão de uma empresa e não pode ser excluída. Troque-a nos dados da "
      "empresa primeiro.");
  open([&](TFormcondpag& w) {
    showCondition(w, 10);
    ASSERT_TRUE(w.btexcluir.userClick());
  });
  EXPECT_EQ(count("select count(*) from condpagto where codigo = 10"), 1);

  loginAs(test::kClerk, 1);
  open([](TFormcondpag& w) { EXPECT_FALSE(w.btexcluir.enabled()) << "deleting needs O002"; });
}

TEST_F(ConditionsTest, SearchTakesTheTextAsTypedInEachOrder) {
  // Each row tests something: 30 and 31 contain the text, 32 does not, and 33 has it in lower case
  // and must stay out, so case matters. The natureza letters put 31 (A) before 30 (Z), the reverse
  // of the order by code.
  addCondition(30, "D'Ávila 30 dias", "natureza = 'Z'");
  addCondition(31, "Cartão D'Ávila", "natureza = 'A'");
  addCondition(32, "À vista", "natureza = 'M'");
  addCondition(33, "d'ávila minúsculo", "natureza = 'B'");
  struct Case {
    const char* order;
    std::vector<std::string> listed;
  } const cases[] = {{"Nome", {"31", "30"}}, {"Natureza", {"31", "30"}}, {"Codigo", {"30", "31"}}};
  open([&](TFormcondpag& w) {
    // The apostrophe would end a quoted SQL text if the search were pasted into the statement;
    // bound as a value, it is just another letter.
    ASSERT_TRUE(w.pesquisa.userType("D'Ávila"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.order);
      ASSERT_TRUE(w.ordem.userSelectText(c.order));
      ASSERT_TRUE(w.btconsultar.userClick());
      EXPECT_EQ(listedCodes(w), c.listed);
    }
  });

  // A new window has no search order chosen yet, so the search is refused and all four conditions
  // stay listed.
  dialogs.expectMessage("Defina a ordem de apresentação");
  open([&](TFormcondpag& w) {
    ASSERT_TRUE(w.pesquisa.userType("D'Ávila"));
    ASSERT_TRUE(w.btconsultar.userClick());
    EXPECT_EQ(listedCodes(w).size(), 4u) << "the list stays as it was";
  });
}

// Texts the database cannot hold find nothing, with no error box: lengths
// around the largest bound text (32,765 bytes; accented letters take two) and
// far beyond, and a character WIN1252 lacks. Typed "%" and "_" are letters.
TEST_F(ConditionsTest, WildcardsAreLettersAndTextsTheDatabaseCannotHoldFindNothing) {
  // The names come in pairs that differ only where a wildcard would match: taken as patterns,
  // "50%" would also find 31 and "Cartão_" would also find 33.
  addCondition(30, "Entrada 50% + 30");
  addCondition(31, "Entrada 50 + 30");
  addCondition(32, "Cartão_1");
  addCondition(33, "CartãoX1");
  open([&](TFormcondpag& w) {
    ASSERT_TRUE(w.ordem.userSelectText("Codigo"));
    for (const auto& [typed, listed] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"50%", {"30"}}, {"Cartão_", {"32"}}, {"%", {"30"}}, {"_", {"32"}}}) {
      SCOPED_TRACE(typed);
      w.pesquisa.setText(typed);
      ASSERT_TRUE(w.btconsultar.userClick());
      EXPECT_EQ(listedCodes(w), listed);
    }
    // With "a" the length equals the bytes, so 32,765 is the last that fits and 32,766 the first
    // that does not; with "á" even 32,764 letters make 65,528 bytes. The letter is a string
    // because "á" does not fit in one char.
    for (std::size_t length : {32764u, 32765u, 32766u, 32767u, 100000u}) {
      for (const std::string letter : {"a", "á"}) {
        SCOPED_TRACE(std::to_string(length) + letter);
        std::string typed;
        for (std::size_t i = 0; i < length; ++i) typed += letter;
        w.pesquisa.setText(typed);
        ASSERT_TRUE(w.btconsultar.userClick());
        EXPECT_TRUE(listedCodes(w).empty());
      }
    }
    w.pesquisa.setText("Entrada \xF0\x9F\x98\x80");
    ASSERT_TRUE(w.btconsultar.userClick());
    EXPECT_TRUE(listedCodes(w).empty());
    // An empty text lists every condition, so the four rows prove that the failed searches left
    // the list usable.
    w.pesquisa.setText("");
    ASSERT_TRUE(w.btconsultar.userClick());
    EXPECT_EQ(listedCodes(w).size(), 4u) << "the shared list works after them";
  });
  dialogs.verifyAllConsumed();
}

TEST_F(ConditionsTest, StockSwitchIsStoredInverted) {
  // The box says that stock is not moved, so it is ticked for "N" and clear for "S". A click
  // stores the opposite of what was there, checked once the window has closed.
  struct Case {
    const char* stored;
    bool ticked;
    const char* afterClick;
  } const cases[] = {{"N", true, "S"}, {"S", false, "N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    exec("delete from condpagto");
    addCondition(10, "Acerto", std::string("movestoque = '") + c.stored + "'");
    open([&](TFormcondpag& w) {
      ASSERT_TRUE(w.framecondpagto.userSelectPage(w.tsconfiguracao));
      auto& box = dynamic_cast<forms::DBCheckBox&>(*w.fieldControl("MOVESTOQUE"));
      EXPECT_EQ(box.checked(), c.ticked);
      ASSERT_TRUE(box.userClick());
    });
    EXPECT_EQ(text("select movestoque from condpagto where codigo = 10"), c.afterClick);
  }
}

// The window's rights, one row per pair of the user's flags: "Excluir" by
// O002, "Não movimentar estoque" and "Status" by O036, each only for "S";
// "Associar ST" for every user.
TEST_F(ConditionsTest, RightsGateDeleteStockSwitchAndStatus) {
  addCondition(10, "Acerto");
  // The two middle rows give one right without the other, so a control tied to the wrong flag
  // would be noticed. The last row has empty flags, which must count as a refusal just like "N".
  struct Case {
    const char *o002, *o036;
    bool excluir, estoque;
  } const cases[] = {{"S", "S", true, true}, {"S", "N", true, false}, {"N", "S", false, true}, {"", "", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O002 '") + c.o002 + "' O036 '" + c.o036 + "'");
    exec("update vendedor set o002 = :a, o036 = :b where cod = :u",
         {{"a", std::string(c.o002)}, {"b", std::string(c.o036)}, {"u", test::kClerk}});
    conexao.IB_TVKTAB.commitRetaining();
    // The login is repeated after the flags change, and the window is built after it, so each case
    // runs with its own rights.
    loginAs(test::kClerk, 1);
    open([&](TFormcondpag& w) {
      EXPECT_EQ(w.btexcluir.enabled(), c.excluir);
      ASSERT_TRUE(w.framecondpagto.userSelectPage(w.tsconfiguracao));
      EXPECT_EQ(w.fieldControl("MOVESTOQUE")->enabled(), c.estoque);
      EXPECT_EQ(w.dbBLOQUEADO.enabled(), c.estoque);
      EXPECT_TRUE(w.btassociar1.enabled());
      EXPECT_TRUE(w.btassociar2.enabled());
    });
  }
}

// Fields the window keeps that no invoice reads: each hint says what the
// field is, none promises a change of nature, tax situation or message.
TEST_F(ConditionsTest, HintsOfFieldsNoInvoiceReadsSayWhatTheyAre) {
  const std::pair<const char*, const char*> fields[] = {{"NATUREZA2", kNatureza2Hint},
                                                        {"ESTADONOVOCFOP", kEstadosNatureza2Hint},
                                                        {"ASSCFOP", kStTributHint},
                                                        {"ASSCFOPFORA", kStTributHint},
                                                        {"ASSMSGCFOP", kMsgHint},
                                                        {"ESTADONOVOTRIB", kEstadosStHint}};
  open([&](TFormcondpag& w) {
    for (const auto& [column, hint] : fields) {
      SCOPED_TRACE(column);
      ASSERT_NE(w.fieldControl(column), nullptr);
      EXPECT_EQ(w.fieldControl(column)->hint(), hint);
      // The comparison above follows any change to the shared constants; this prefix is written
      // out here, so a reworded hint still has to present the field as a note only.
      EXPECT_TRUE(w.fieldControl(column)->hint().starts_with("Apenas anotação"));
    }
  });
}

TEST_F(ConditionsTest, DownPaymentNeedsTwoInstalmentsAndDueNow) {
  // Starts with one instalment and 30 days to the first payment, so the test can see both the
  // offer of a down payment appear and the days fall to zero.
  addCondition(10, "Entrada", "dias1pagto = 30");
  dialogs.expectMessage("Parcelas: informe um número inteiro. O valor não foi alterado.");
  open([&](TFormcondpag& w) {
    ASSERT_TRUE(w.framecondpagto.userSelectPage(w.tscondicoes));
    forms::Control& parcelas = *w.fieldControl("PARCELAS");
    forms::Control& ppv = *w.fieldControl("PPV");
    // The order matters: "abc" is refused and the 2 typed before it is kept, which is why the down
    // payment is still offered.
    const std::pair<const char*, bool> instalments[] = {{"1", false}, {"2", true}, {"abc", true}};
    for (const auto& [typed, offered] : instalments) {
      SCOPED_TRACE(typed);
      ASSERT_TRUE(parcelas.userType(typed));
      // Leaving the field is what makes the window take the number, so PPV can be checked only
      // after that.
      ASSERT_TRUE(w.fieldControl("NOME")->setFocus());
      EXPECT_EQ(ppv.enabled(), offered);
    }
    EXPECT_EQ(parcelas.text(), "2");
    ASSERT_TRUE(ppv.userClick());
    // Once the down payment is ticked the first payment is due now, so DIAS1PAGTO is closed to the
    // user.
    ASSERT_TRUE(w.fieldControl("NOME")->setFocus());
    EXPECT_FALSE(w.fieldControl("DIAS1PAGTO")->enabled());
  });
  // "2S0" reads as two instalments, down payment on, and zero days in place of the 30.
  EXPECT_EQ(text("select parcelas || ppv || dias1pagto from condpagto where codigo = 10"), "2S0");
}

// "Associar ST" rewrites every condition, for the clerk without O036 as for
// the administrator.
TEST_F(ConditionsTest, AssociateStRewritesEveryCondition) {
  addCondition(10, "A");
  addCondition(11, "B");
  addCondition(12, "C");
  // Pairs each page with its own button and column, as pointers to members, so both "Associar ST"
  // buttons go through the same steps.
  const std::tuple<forms::TabSheet TFormcondpag::*, forms::Button TFormcondpag::*, const char*> pages[] = {
      {&TFormcondpag::tsst1, &TFormcondpag::btassociar1, "NASSTRIBUTO"},
      {&TFormcondpag::tsst2, &TFormcondpag::btassociar2, "NASSTRIBUTO1"}};
  // The two users type different values, so the administrator's count cannot be met by rows the
  // clerk already rewrote.
  const std::pair<std::int64_t, const char*> users[] = {{test::kClerk, "060-070"}, {test::kAdmin, "010-020"}};
  for (const auto& [user, typed] : users) {
    loginAs(user, 1);
    for (const auto& [page, button, column] : pages) {
      SCOPED_TRACE(std::string(column) + " " + typed);
      dialogs.expectMessage("Atualizado em todas as cond pagtos");
      open([&](TFormcondpag& w) {
        // The middle one of the three is shown, so a rewrite that covered only the current row, or
        // only the rows from it onwards, would not reach a count of 3.
        showCondition(w, 11);
        ASSERT_TRUE(w.framecondpagto.userSelectPage(w.tsconfiguracao));
        w.pgcfop.setActivePage(&(w.*page));
        ASSERT_TRUE(w.fieldControl(column)->userType(typed));
        ASSERT_TRUE((w.*button).userClick());
      });
      EXPECT_EQ(count(std::string("select count(*) from condpagto where ") + column + " = '" + typed + "'"), 3);
    }
  }
}

TEST_F(ConditionsTest, AccountingCaptionsOpenTheirWindowsWithoutResettingThePage) {
  addCondition(10, "A");
  dialogs.expectMessage(kWindowNotAvailable);
  int opened = 0;
  open([&](TFormcondpag& w) {
    ASSERT_TRUE(w.framecondpagto.userSelectPage(w.tscondicoes));
    // Clicked before ctagpo is set, so this caption can only answer with the message that the
    // window is not available.
    ASSERT_TRUE(w.findControl("lGRUPO")->userClick());
    session.windows.ctagpo = [&] {
      // The handler is keyed to the name this form is given. It counts the opening and closes the
      // form, which lets showModal() return.
      forms::Form natures(app, "TFormctagpo");
      app.setModalHandler("TFormctagpo", [&](forms::Form& f) {
        ++opened;
        f.close();
      });
      natures.showModal();
    };
    ASSERT_TRUE(w.findControl("lCONTA")->userClick());
    EXPECT_EQ(w.framecondpagto.activePage(), &w.tscondicoes) << "the page stays where the user was";
  });
  // Exactly one opening: the click on lGRUPO must not have opened anything, and the one on lCONTA
  // must have done so once.
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace lumenar::core
