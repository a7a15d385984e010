// Data-aware controls and the grid against a real database: what the user
// types or picks reaches the right column when the window posts, and the
// controls follow the dataset as it moves.
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/db_combo_box.h"
#include "platform/forms/db_controls.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace lumenar::forms {
namespace {

// The brands registration, as small as a window gets.
class TFormmarca : public Form {
 public:
  // The members are built in the order of their declaration, so the dataset exists before the data
  // source that points to it, and the controls come last. The wiring in the body can rely on all
  // of them being there.
  TFormmarca(Application& app, db::Transaction& tr)
      : Form(app, "TFormmarca"), tr_(tr), marca(tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID") {
    // The order makes the tests predictable: the codes come from a generator, so the brands appear
    // as inserted, with Bosch on the first row.
    marca.setSql("select * from MARCA order by codigo");
    dbnome.setDataSource(&dsmarca);
    dbnome.setDataField("NOME");
    grid.setDataSource(&dsmarca);
    grid.addColumn("NOME", "Marca", 200);
    // Being the default button is what lets Enter inside the edit save the record without the
    // focus leaving the edit.
    btnsalvar.setDefault(true);
    btnsalvar.OnClick = [this] { btnsalvarClick(); };
  }
  void btnsalvarClick() {
    // Posting comes first because it takes the edit's pending text into the field and writes the
    // row. If it fails, the commit below is not reached and the record stays in edit.
    marca.post();
    // Commits but keeps the transaction's context, so the open dataset can go on showing its rows.
    tr_.commitRetaining();
  }

  // A reference, so the transaction must outlive the window; the fixture owns the database it
  // belongs to.
  db::Transaction& tr_;
  db::DataSet marca;
  // Declared after marca and before the controls. Destruction runs the other way round, so
  // controls go first, then the data source, then the dataset they follow.
  db::DataSource dsmarca{"dsmarca", &marca};
  DBEdit dbnome{*this, "dbnome"};
  DBGrid grid{*this, "grid"};
  Button btnsalvar{*this, "btnsalvar"};
};

class DbControlsTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the database file must still be there when the
  // connection below is taken down.
  test::TestDatabase file;
  db::Database database{"TVKTAB"};
  // The connection's own default transaction. Tests read through the same one as the windows, so
  // they see rows that are posted but not yet committed.
  db::Transaction& tr = database.defaultTransaction();
  ScriptedDialogs dialogs;
  // The application shows its messages through the scripted dialogs, so they must be declared
  // before it. A test can then announce an error and check it without anybody clicking.
  Application app{dialogs};

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    // The generator supplies the codes, so it stands past the numbers in use when a window later
    // appends a record.
    for (const char* nome : {"Bosch", "Makita", "Tramontina"})
      db::execute(tr, "insert into marca (codigo, nome) values (gen_id(gen_marca_id, 1), :n)",
                  {{"n", std::string(nome)}});
    tr.commitRetaining();
  }

  // Looks the code up in the table itself, so the tests need not assume particular generator
  // values.
  std::int64_t marcaCode(const char* nome) {
    return db::toInt64(db::selectValue(tr, "select codigo from marca where nome = :n", {{"n", std::string(nome)}}));
  }
  // Reads the stored name past the dataset and its controls; it therefore proves what was written,
  // not what is shown.
  std::string marcaName(std::int64_t code) {
    return db::toText(db::selectValue(tr, "select nome from marca where codigo = :c", {{"c", code}}));
  }
};

TEST_F(DbControlsTest, TypedTextReachesItsColumnWhenTheWindowPosts) {
  // The two ways of saving differ in what moves the text into the field: the click makes the edit
  // lose the focus, whereas Enter leaves it there and the post has to fetch the text.
  struct Case {
    const char* how;
    std::function<void(TFormmarca&)> save;
  };
  const Case cases[] = {
      {"clicking Salvar, which leaves the edit", [](TFormmarca& f) { f.btnsalvar.userClick(); }},
      {"Enter on the default button, staying in the edit", [](TFormmarca& f) { f.userPressKey(VK_RETURN); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto frm = newForm<TFormmarca>(app, tr);
    frm->marca.open();
    frm->show();
    ASSERT_EQ(frm->dbnome.text(), "Bosch");
    // Taken before typing, because the checks below find the row by its code once its name has
    // changed.
    std::int64_t code = frm->marca["CODIGO"].asInt64();

    EXPECT_TRUE(frm->dbnome.userType("Stanley Black & Decker"));
    EXPECT_EQ(frm->marca.state(), db::DataSetState::Edit) << "typing starts the edit";
    // Typing changes the dataset's state at once but not the field, so code that reads the field
    // while the user types still sees the old value.
    EXPECT_EQ(frm->marca["NOME"].asString(), "Bosch") << "the field is written on exit or post";
    c.save(*frm);
    EXPECT_EQ(frm->marca.state(), db::DataSetState::Browse);
    EXPECT_EQ(marcaName(code), "Stanley Black & Decker");
    // Puts the name back, since the next case works on the same row and starts by expecting Bosch.
    db::execute(tr, "update marca set nome = 'Bosch' where codigo = :c", {{"c", code}});
  }
}

// Text the column cannot hold never reaches the engine: the window says
// which characters (or how long the column is), keeps what was typed and the
// focus where it was, and writes nothing; WIN1252 punctuation saves.
TEST_F(DbControlsTest, TextTheDatabaseCannotHoldIsRefusedInPlainWords) {
  // The é exists in WIN1252 and the emoji does not, so the message has to name the emoji alone.
  const std::string emoji = "Caf\u00E9 \U0001F600";
  struct Case {
    const char* how;
    std::string typed;
    std::function<void(TFormmarca&)> save;
    std::string message;  // empty: the text is saved
  };
  // The click checks the text when the focus leaves the edit, the Enter below when the record is
  // posted. The refusal must read the same on both paths.
  const auto click = [](TFormmarca& f) { f.btnsalvar.userClick(); };
  const auto enter = [](TFormmarca& f) { f.userPressKey(VK_RETURN); };
  const std::string refused = "O banco de dados não aceita estes caracteres: \U0001F600. Apague-os ou troque-os por outros.";
  // The variation selector has no visible shape, so the message gives it as U+FE0F. The 51 letters
  // are one more than the column's 50. The last case has an empty message because its dash,
  // accents and euro sign all exist in WIN1252 and must be stored unchanged.
  const Case cases[] = {
      {"an emoji, leaving the edit for Salvar", emoji, click, refused},
      {"an emoji, Enter on the default button", emoji, enter, refused},
      {"a heart with its invisible variation selector", "\u2764\uFE0F Lar", click,
       "O banco de dados não aceita estes caracteres: \u2764 U+FE0F. Apague-os ou troque-os por outros."},
      {"a text longer than the column", std::string(51, 'x'), click,
       "O texto tem 51 caracteres e o campo aceita até 50. Encurte o texto."},
      {"dashes, accents and the euro sign of WIN1252", "Ana\u2013\u00E7\u00E3o\u20AC", click, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TFormmarca frm(app, tr);
    frm.marca.open();
    frm.show();
    const std::int64_t code = frm.marca["CODIGO"].asInt64();
    ASSERT_TRUE(frm.dbnome.userType(c.typed));
    // The error has to be announced before the action that causes it, because the dialog is
    // answered while save is still running.
    if (!c.message.empty()) dialogs.expectError(c.message);
    c.save(frm);
    dialogs.verifyAllConsumed();
    if (c.message.empty()) {
      EXPECT_EQ(marcaName(code), c.typed);
      // The saving case changed the row, so the name is restored before going on to the next; the
      // refused ones never wrote it.
      db::execute(tr, "update marca set nome = 'Bosch' where codigo = :c", {{"c", code}});
      continue;
    }
    EXPECT_TRUE(dialogs.shown().back().details.empty()) << "no engine words, no SQL";
    EXPECT_EQ(frm.dbnome.text(), c.typed) << "what was typed stays to be corrected";
    EXPECT_TRUE(frm.dbnome.focused());
    EXPECT_EQ(frm.marca.state(), db::DataSetState::Edit);
    // Drops the refused text before the table is read, which shows that Bosch was there all along
    // and was not put back by a later save.
    frm.marca.cancel();
    EXPECT_EQ(marcaName(code), "Bosch");
  }
}

TEST_F(DbControlsTest, NewRecordWithAnEmojiIsNotInserted) {
  TFormmarca frm(app, tr);
  frm.marca.open();
  frm.show();
  frm.marca.append();
  frm.dbnome.userType("Loja \U0001F6D2");
  dialogs.expectError("O banco de dados não aceita estes caracteres: \U0001F6D2. Apague-os ou troque-os por outros.");
  frm.userPressKey(VK_RETURN);
  dialogs.verifyAllConsumed();
  // The refused record is still being inserted, so the user can correct the name and save again
  // without starting over.
  EXPECT_EQ(frm.marca.state(), db::DataSetState::Insert);
  frm.marca.cancel();
  // The count is the three brands from SetUp; a row that had slipped in with its characters
  // replaced would make it four.
  EXPECT_EQ(db::toInt64(db::selectValue(tr, "select count(*) from marca")), 3);
}

// A new record whose generated number was taken meanwhile (by a writer that
// was killed holding it) is saved under the next free one, which the window
// shows.
TEST_F(DbControlsTest, ANewRecordWhoseNumberWasTakenShowsTheNumberItGot) {
  TFormmarca frm(app, tr);
  // The window as declared has no edit for the code, so one is added here to see the number
  // change.
  auto& dbcodigo = frm.add<DBEdit>("dbcodigo");
  dbcodigo.setDataSource(&frm.dsmarca);
  dbcodigo.setDataField("CODIGO");
  frm.marca.open();
  frm.show();
  // Asking the generator for a step of 0 reads its value without using up a number. One more is
  // what the next record would get.
  const std::int64_t next = db::toInt64(db::selectValue(tr, "select gen_id(gen_marca_id, 0) from rdb$database")) + 1;
  // Takes that number without moving the generator. If it stands at 3, this row gets 4, the new
  // record is also handed 4, and saving has to go on to 5.
  db::execute(tr, "insert into marca (codigo, nome) values (:c, 'Perdida')", {{"c", next}});
  frm.marca.append();
  frm.dbnome.userType("Vonder");
  frm.userPressKey(VK_RETURN);
  EXPECT_EQ(frm.marca.state(), db::DataSetState::Browse);
  // The edit must show the number really stored, not the one first handed out.
  EXPECT_EQ(dbcodigo.text(), std::to_string(next + 1));
  EXPECT_EQ(marcaName(next + 1), "Vonder");
}

TEST_F(DbControlsTest, EditFollowsTheDatasetAndRefusesTypingItCannotStore) {
  TFormmarca frm(app, tr);
  frm.marca.open();
  frm.show();
  frm.dbnome.userType("Outra");
  frm.marca.cancel();
  EXPECT_EQ(frm.dbnome.text(), "Bosch") << "cancel shows the stored value again";
  // Cancel resets the modified mark along with the text; otherwise the next move could write the
  // discarded text.
  EXPECT_FALSE(frm.dbnome.modified());
  frm.marca.next();
  EXPECT_EQ(frm.dbnome.text(), "Makita");

  // Typing normally puts the dataset into edit by itself. With that switched off and no edit begun
  // by code, the keys have nowhere to go and are refused.
  frm.dsmarca.setAutoEdit(false);
  frm.dbnome.userType("Nada");
  EXPECT_EQ(frm.dbnome.text(), "Makita") << "without auto-edit a browsing dataset refuses keys";
  frm.marca.close();
  EXPECT_EQ(frm.dbnome.text(), "");
  // A closed dataset has no record to edit, so the control stays empty instead of keeping text it
  // could never store.
  frm.dbnome.userType("Nada");
  EXPECT_EQ(frm.dbnome.text(), "");
}

// A control shows its own field's value whatever the dataset's text became
// (the same columns from another order, another table, another type under
// the same name), and a field assigned by code shows in its control only.
TEST_F(DbControlsTest, EditShowsItsFieldAcrossNewTextsAndAssignmentsByCode) {
  TFormmarca frm(app, tr);
  // Declared after the window and so destroyed before it, which a control needs that refers to its
  // parent.
  DBEdit dbcodigo(frm, "dbcodigo");
  dbcodigo.setDataSource(&frm.dsmarca);
  dbcodigo.setDataField("CODIGO");
  frm.marca.open();
  frm.show();
  ASSERT_EQ(frm.dbnome.text(), "Bosch");
  // The case table keeps a pointer into this string, so it must live unchanged until the loop
  // ends.
  const std::string tramontina = std::to_string(marcaCode("Tramontina"));
  // The texts change the column order, replace a column by an expression and at last swap the two
  // names, so that CODIGO is text and NOME a number. What a control shows must follow the field's
  // name, not a position or type remembered from before. The closing case returns to the first
  // text.
  struct Case {
    const char* sql;
    const char* nome;    // what dbnome shows on the first row
    std::string codigo;  // what dbcodigo shows
  } cases[] = {
      {"select * from MARCA order by codigo desc", "Tramontina", tramontina},
      {"select codigo, nome from MARCA order by codigo desc", "Tramontina", tramontina},
      {"select codigo, nome || '!' as nome from MARCA order by codigo desc", "Tramontina!", tramontina},
      {"select nome as codigo, codigo as nome from MARCA order by codigo desc", tramontina.c_str(), "Tramontina"},
      {"select * from MARCA order by codigo desc", "Tramontina", tramontina},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    frm.marca.setSql(c.sql);
    // No control is bound again after the new text: reopening alone must lead them to the new
    // fields.
    frm.marca.open();
    EXPECT_EQ(frm.dbnome.text(), c.nome);
    EXPECT_EQ(dbcodigo.text(), c.codigo);
  }
  frm.marca.edit();
  frm.marca["NOME"].setAsString("Tramontina Ltda");
  // An assignment by code shows at once without a post, and the other control keeps its value.
  EXPECT_EQ(frm.dbnome.text(), "Tramontina Ltda");
  EXPECT_EQ(dbcodigo.text(), tramontina);
  frm.marca["CODIGO"].setAsInteger(99);
  EXPECT_EQ(frm.dbnome.text(), "Tramontina Ltda");
  EXPECT_EQ(dbcodigo.text(), "99");
  frm.marca.cancel();
  // Cancel brings back the stored code, although it was changed by code and not by typing.
  EXPECT_EQ(dbcodigo.text(), tramontina);
}

// A field assigned by code reaches the controls of its name, in any case,
// and the observers that follow every field; the others keep what they show.
// A control given another field follows that one from then on, also after
// the dataset reopens with another text.
TEST_F(DbControlsTest, AnAssignedFieldReachesTheControlsOfItsNameWhateverTheyFollowedBefore) {
  // Registered without a field name, so it hears about every field. It notes just the changes that
  // name a field, leaving out events such as scrolling or opening.
  struct EveryField : db::DataObserver {
    std::vector<std::string> assigned;
    void dataEvent(db::Query&, db::DataEvent e, const db::Field* f) override {
      if (e == db::DataEvent::FieldChanged && f) assigned.push_back(f->fieldName());
    }
  } every;
  TFormmarca frm(app, tr);
  DBEdit lower(frm, "lower"), codigo(frm, "codigo");
  lower.setDataSource(&frm.dsmarca);
  lower.setDataField("nome");
  codigo.setDataSource(&frm.dsmarca);
  codigo.setDataField("CODIGO");
  frm.dsmarca.addObserver(&every);
  frm.marca.open();
  frm.show();
  // The steps use a null pointer for this value, since the code is known only when the test runs.
  const std::string bosch = std::to_string(marcaCode("Bosch"));
  struct Step {
    const char* what;
    std::function<void()> act;
    const char *nome, *lower, *codigo;
  };
  // The steps build on one another and must stay in this order: each starts from what the previous
  // one left on screen. The third gives the control another field in the middle of an edit, and it
  // must show 77 at once although nothing is assigned then. The reopening swaps the columns, so a
  // control that had kept a position would show the wrong one.
  const Step steps[] = {
      {"NOME assigned", [&] {
         frm.marca.edit();
         frm.marca["NOME"].setAsString("Bosch Ltda");
       }, "Bosch Ltda", "Bosch Ltda", nullptr},
      {"CODIGO assigned", [&] { frm.marca["CODIGO"].setAsInteger(77); }, "Bosch Ltda", "Bosch Ltda", "77"},
      {"the lower-case control now follows CODIGO", [&] { lower.setDataField("codigo"); }, "Bosch Ltda", "77", "77"},
      {"NOME assigned again", [&] { frm.marca["NOME"].setAsString("Bosch SA"); }, "Bosch SA", "77", "77"},
      {"CODIGO assigned again", [&] { frm.marca["CODIGO"].setAsInteger(78); }, "Bosch SA", "78", "78"},
      {"reopened with another text", [&] {
         frm.marca.cancel();
         frm.marca.close();
         frm.marca.setSql("select nome, codigo from MARCA order by codigo");
         frm.marca.open();
       }, "Bosch", nullptr, nullptr},
      {"CODIGO assigned after the reopening", [&] {
         frm.marca.edit();
         frm.marca["codigo"].setAsInteger(79);
       }, "Bosch", "79", "79"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(frm.dbnome.text(), s.nome);
    // A null expectation means the stored code of Bosch, which both controls show after the
    // reopening.
    EXPECT_EQ(lower.text(), s.lower ? s.lower : bosch);
    EXPECT_EQ(codigo.text(), s.codigo ? s.codigo : bosch);
  }
  // Five assignments, five entries: giving a control another field and reopening add none. The
  // names come in the dataset's own spelling, also for the last one, which was assigned as
  // "codigo".
  EXPECT_EQ(every.assigned, (std::vector<std::string>{"NOME", "CODIGO", "NOME", "CODIGO", "CODIGO"}));
  // The data source holds a plain pointer to the observer, so it is taken off while both still
  // exist.
  frm.dsmarca.removeObserver(&every);
  frm.marca.cancel();
}

TEST_F(DbControlsTest, GridRowFollowsTheDatasetAndMovesIt) {
  TFormmarca frm(app, tr);
  frm.marca.open();
  frm.show();
  ASSERT_EQ(frm.grid.rowCount(), 3);
  EXPECT_EQ(frm.grid.titleText(0), "Marca");
  EXPECT_EQ(frm.grid.cellText(2, 0), "Tramontina");

  frm.marca.next();
  // The grid counts its rows from 0 and the dataset its records from 1: after one step from the
  // first record the row is 1, and selecting row 2 below gives record 3.
  EXPECT_EQ(frm.grid.currentRow(), 1);
  EXPECT_TRUE(frm.grid.userSelectRow(2));
  EXPECT_EQ(frm.marca.recNo(), 3);
  EXPECT_EQ(frm.dbnome.text(), "Tramontina");

  frm.dbnome.userType("Vonder");
  // Choosing another row moves the dataset, and moving posts the pending edit first. Nothing here
  // calls post.
  frm.grid.userSelectRow(0);
  EXPECT_EQ(frm.grid.cellText(2, 0), "Vonder") << "leaving the row posts what was typed";
  EXPECT_EQ(marcaName(marcaCode("Vonder")), "Vonder");
  EXPECT_EQ(frm.dbnome.text(), "Bosch");

  frm.userPressKey(VK_DOWN);
  EXPECT_EQ(frm.marca.recNo(), 2) << "the grid took the focus when clicked";
  frm.dbnome.setFocus();
  frm.userPressKey(VK_DOWN);
  // The edit has the focus now, so the same key that moved the dataset a moment ago must leave it
  // on record 2.
  EXPECT_EQ(frm.marca.recNo(), 2) << "arrows in the edit leave the dataset alone";
}

TEST_F(DbControlsTest, GridFormatsNumbersColoursRowsAndKeepsASelection) {
  db::execute(tr, "insert into produtos (codigo, nome, valor1) values (1, 'Serra', 1234.5)");
  db::execute(tr, "insert into produtos (codigo, nome, valor1) values (2, 'Lixa', 0.75)");
  Form frm(app, "TFormproduto");
  db::Query lista(tr, "lista");
  lista.setSql("select codigo, nome, valor1 from produtos order by codigo");
  db::DataSource dslista("dslista", &lista);
  DBGrid grid(frm, "grid");
  grid.setDataSource(&dslista);
  grid.addColumn("NOME", "Produto");
  // addColumn returns the new column, so its format can be set on the spot.
  grid.addColumn("VALOR1", "Preço").displayFormat = "#,##0.00";
  grid.setMultiSelect(true);
  // Called for single cells but asks the row for VALOR1, whatever column is being drawn. That is
  // how the name cell of the 1234.50 product turns red too, while the 0.75 one keeps the default
  // colour.
  grid.OnDrawColumnCell = [](const GridRow& row, const GridColumn&, CellStyle& style) {
    if (db::toDecimal(row.value("VALOR1"), 2) > Decimal::fromInt(1000)) {
      style.text = clRed;
      style.bold = true;
    }
  };
  lista.open();
  frm.show();

  // In the format the comma and the point only mark grouping and decimals; the output uses the
  // Brazilian signs, so 1234.5 becomes 1.234,50.
  EXPECT_EQ(grid.cellText(0, 1), "1.234,50");
  EXPECT_EQ(grid.cellText(1, 1), "0,75");
  EXPECT_EQ(grid.cellAlignment(1), TextAlign::Right);
  EXPECT_EQ(grid.cellStyle(0, 0).text, clRed);
  EXPECT_TRUE(grid.cellStyle(0, 1).bold);
  EXPECT_EQ(grid.cellStyle(1, 0).text, clDefault);

  // With Ctrl a click toggles a row and leaves the others chosen. The selection is given in record
  // numbers, so rows 0 and 1 come out as 1 and 2, and the second click on row 0 removes record 1.
  grid.userSelectRow(0, kCtrl);
  grid.userSelectRow(1, kCtrl);
  EXPECT_EQ(grid.selectedRecNos(), (std::vector<int>{1, 2}));
  grid.userSelectRow(0, kCtrl);
  EXPECT_EQ(grid.selectedRecNos(), std::vector<int>{2});
  // A refresh may bring other rows under the same record numbers, so the selection is emptied
  // rather than left pointing at strangers.
  lista.refresh();
  EXPECT_TRUE(grid.selectedRecNos().empty());
}

// A grid over a table's rows that edits cells: typed text goes into the
// current record, Enter or leaving the row posts it, Esc cancels, and
// nothing typed that the column cannot hold reaches the row.
TEST_F(DbControlsTest, GridCellsTakeTypedTextOnlyWhenTheWindowLetsThem) {
  db::execute(tr, "insert into produtos (codigo, nome, valor1, marca) values (1, 'Serra', 1234.5, :m)",
              {{"m", marcaCode("Bosch")}});
  db::execute(tr, "insert into produtos (codigo, nome, valor1) values (2, 'Lixa', 0.75)");
  tr.commitRetaining();
  Form frm(app, "TFormproduto");
  // The dataset is told its table, PRODUTOS, which decides what can be written: the query also
  // returns the joined column nmarca, and that one belongs to MARCA.
  db::DataSet produtos(tr, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID");
  produtos.setSql(
      "select produtos.*, marca.nome nmarca from produtos left join marca on marca.codigo = produtos.marca "
      "order by produtos.codigo");
  db::DataSource dsprodutos("dsprodutos", &produtos);
  DBGrid grid(frm, "grid");
  grid.setDataSource(&dsprodutos);
  grid.addColumn("NOME", "Produto");
  grid.addColumn("VALOR1", "Preço").displayFormat = "#,##0.00";
  grid.addColumn("NMARCA", "Marca");
  produtos.open();
  frm.show();
  // Reads the column from the table itself, so the checks can tell a value merely shown in the
  // grid from one already posted.
  auto stored = [&](int codigo, const char* column) {
    return db::toText(db::selectValue(tr, std::string("select ") + column + " from produtos where codigo = :c",
                                      {{"c", std::int64_t{codigo}}}));
  };

  EXPECT_FALSE(grid.canEditCell(0)) << "a grid lists unless the window turns editing on";
  EXPECT_FALSE(grid.userEditCell(0, 0, "Nada"));
  // Turning editing on does not open every column: the joined brand name still refuses text.
  grid.setCellEditing(true);
  EXPECT_TRUE(grid.canEditCell(0));
  EXPECT_FALSE(grid.canEditCell(2)) << "a joined column is not the table's";
  EXPECT_FALSE(grid.userEditCell(0, 2, "Makita"));
  // The text offered for editing drops the grouping and the padded decimals, so 1.234,50 becomes
  // 1234,5.
  EXPECT_EQ(grid.editText(0, 1), "1234,5") << "the value as typed back, without the grouping";

  // Enter posts; the row shows the new value meanwhile.
  ASSERT_TRUE(grid.userEditCell(0, 1, "99,90"));
  EXPECT_EQ(produtos.state(), db::DataSetState::Edit);
  // The cell shows the typed 99,90 in the column's format, while the check of the table still
  // finds the old price.
  EXPECT_EQ(grid.cellText(0, 1), "99,90");
  EXPECT_EQ(stored(1, "valor1"), "1234,5") << "nothing posted before Enter";
  frm.userPressKey(VK_RETURN);
  EXPECT_EQ(produtos.state(), db::DataSetState::Browse);
  EXPECT_EQ(stored(1, "valor1"), "99,9");

  // Leaving the row posts it.
  ASSERT_TRUE(grid.userEditCell(0, 0, "Serra tico-tico"));
  // Typing in row 1 moves the dataset there, and that move posts the name typed in row 0. The next
  // check finds it in the table without an Enter.
  ASSERT_TRUE(grid.userEditCell(1, 0, "Lixa 120"));
  EXPECT_EQ(stored(1, "nome"), "Serra tico-tico");
  EXPECT_EQ(grid.currentRow(), 1);

  // Esc takes the row back as it was.
  frm.userPressKey(VK_ESCAPE);
  // Esc cancels the record, so the cell and the table agree again; "Lixa 120" was never posted.
  EXPECT_EQ(grid.cellText(1, 0), "Lixa");
  EXPECT_EQ(stored(2, "nome"), "Lixa");

  // Text the column cannot hold: the error, the field untouched.
  struct Bad {
    int col;
    std::string text;
  };
  // The letters are no number for the price column, and 51 characters are one too many for the
  // name. Both are refused when typed, before any post.
  for (const Bad& bad : {Bad{1, "abc"}, Bad{0, std::string(51, 'x')}}) {
    SCOPED_TRACE(bad.text);
    dialogs.expectError();
    EXPECT_FALSE(grid.userEditCell(1, bad.col, bad.text));
    EXPECT_EQ(grid.cellText(1, 1), "0,75");
    EXPECT_EQ(grid.cellText(1, 0), "Lixa");
    // Nothing pending means that the announced error was really shown, so the false above came
    // with an explanation to the user.
    EXPECT_EQ(dialogs.pending(), 0u);
  }
  // Posting after the refusals must not write leftovers of the bad text, hence the unchanged price
  // below.
  grid.userPostRow();
  EXPECT_EQ(stored(2, "valor1"), "0,75");

  frm.setEnabled(false);
  EXPECT_FALSE(grid.canEditCell(0)) << "a disabled window takes no typing";
}

TEST_F(DbControlsTest, LookupComboStoresTheKeyAndShowsTheListField) {
  db::execute(tr, "insert into produtos (codigo, nome, marca) values (1, 'Serra', :m)", {{"m", marcaCode("Bosch")}});
  db::execute(tr, "insert into produtos (codigo, nome) values (2, 'Lixa')");
  Form frm(app, "TFormproduto");
  db::DataSet produtos(tr, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID");
  produtos.setSql("select * from produtos order by codigo");
  db::Query marcas(tr, "marcas");
  // Sorted by name backwards, so the list's order differs from the order of the codes and an index
  // mistaken for a key would show.
  marcas.setSql("select * from marca order by nome desc");
  db::DataSource dsprodutos("dsprodutos", &produtos), dsmarcas("dsmarcas", &marcas);
  DBLookupComboBox dbmarca(frm, "dbmarca");
  // The combo joins two datasets: the list source gives the rows to choose from, and the data
  // source holds the record where the chosen row's CODIGO is stored in MARCA.
  dbmarca.setListSource(&dsmarcas);
  dbmarca.setKeyField("CODIGO");
  dbmarca.setListField("NOME");
  dbmarca.setDataSource(&dsprodutos);
  dbmarca.setDataField("MARCA");
  marcas.open();
  produtos.open();
  frm.show();

  EXPECT_EQ(dbmarca.text(), "Bosch");
  ASSERT_EQ(dbmarca.itemCount(), 3);
  EXPECT_EQ(dbmarca.itemText(0), "Tramontina");
  EXPECT_TRUE(dbmarca.userSelectText("Makita"));
  EXPECT_EQ(produtos["MARCA"].asInt64(), marcaCode("Makita")) << "the key is stored";
  EXPECT_EQ(dbmarca.text(), "Makita") << "the list field is shown";
  // Choosing an item also moves the list dataset, so code can read further columns of the chosen
  // brand from it.
  EXPECT_EQ(marcas["NOME"].asString(), "Makita") << "the list dataset stands on the chosen row";
  produtos.post();
  EXPECT_EQ(db::toInt64(db::selectValue(tr, "select marca from produtos where codigo = 1")), marcaCode("Makita"));
  produtos.next();
  // The second product has no brand, so the combo must go empty instead of keeping the text of the
  // previous record.
  EXPECT_EQ(dbmarca.text(), "");
}

// A search over thousands of rows shows its first rows at once: the grid and
// the lookup list fetch only as far as they show or the user goes.
TEST_F(DbControlsTest, GridAndLookupFetchOnlyWhatTheyShow) {
  // Joins the digits 0 to 9 four times, so a*1000 + b*100 + c*10 + e + 1 runs from 1 to 10000. The
  // codes become 101 to 10100 and the names "Marca 00001" to "Marca 10000".
  db::execute(tr,
              "insert into marca (codigo, nome) select 100 + i, 'Marca ' || lpad(i, 5, '0') from ("
              " with recursive d as (select 0 n from rdb$database union all select n + 1 from d where n < 9)"
              " select a.n * 1000 + b.n * 100 + c.n * 10 + e.n + 1 i from d a, d b, d c, d e)");
  Form frm(app, "TFormmarcas");
  db::Query marcas(tr, "marcas");
  // The condition leaves out the brands of SetUp, so record n is the one named with the number n.
  marcas.setSql("select * from marca where codigo > 100 order by codigo");
  db::DataSource dsmarcas("dsmarcas", &marcas);
  DBGrid grid(frm, "grid");
  grid.setDataSource(&dsmarcas);
  grid.addColumn("NOME");
  grid.setRowSelect(true);
  marcas.open();
  frm.show();

  // Reading a cell fetches its row when needed. Forty rows stand for what a window shows, and the
  // total fetched must stay under 100 out of 10000.
  for (int row = 0; row < 40; ++row) ASSERT_FALSE(grid.cellText(row, 0).empty());
  EXPECT_EQ(grid.cellText(39, 0), "Marca 00040");
  EXPECT_LT(marcas.fetchedRows(), 100);
  EXPECT_TRUE(grid.canFetchMore());
  int before = grid.fetchedRowCount();
  EXPECT_EQ(grid.fetchMore(50), 50);
  EXPECT_EQ(grid.fetchedRowCount(), before + 50);

  ASSERT_TRUE(grid.userSelectRow(40));
  frm.userPressKey(VK_NEXT);
  // Row 40 is record 41, and Page Down moves ten records on, to 51.
  EXPECT_EQ(marcas.recNo(), 51);
  frm.userPressKey(VK_END, kCtrl);
  // Going to the end has to fetch the remaining rows, and that is why nothing more can be fetched
  // afterwards.
  EXPECT_EQ(marcas.recNo(), 10000) << "Ctrl+End goes to the very last row";
  EXPECT_FALSE(grid.canFetchMore());

  Form frm2(app, "TFormproduto");
  db::Query lista(tr, "lista");
  lista.setSql("select * from marca where codigo > 100 order by codigo");
  db::DataSource dslista("dslista", &lista);
  DBLookupComboBox dbmarca(frm2, "dbmarca");
  // The combo has no data source here; it serves as a plain chooser whose key is set and read by
  // code.
  dbmarca.bind(nullptr, {}, &dslista, "CODIGO", "NOME");
  lista.open();
  frm2.show();
  // Key 170 belongs to "Marca 00070", the seventieth row, so its index is 69. Finding it must not
  // load the whole list.
  dbmarca.setKeyValue(std::int64_t{100 + 70});
  EXPECT_EQ(dbmarca.text(), "Marca 00070");
  EXPECT_EQ(dbmarca.itemIndex(), 69);
  EXPECT_TRUE(dbmarca.userSelectText("Marca 00075"));
  EXPECT_EQ(db::toInt64(dbmarca.keyValue()), 175);
  // Checked before itemCount is asked, because that count covers the whole list and not just the
  // rows fetched so far.
  EXPECT_LT(lista.fetchedRows(), 100);
  EXPECT_EQ(dbmarca.itemCount(), 10000);
}

TEST_F(DbControlsTest, CheckBoxRadioGroupAndComboStoreTheirCodes) {
  db::execute(tr, "insert into vendedor (cod, nome, o036, o041) values (7, 'Ana', 'S', '2')");
  db::execute(tr, "insert into produtos (codigo, nome, ctr5) values (1, 'Serra', 'N')");
  Form frm(app, "TFormcolabora");
  db::DataSet vendedor(tr, "colabora", "VENDEDOR", "COD", "GEN_VENDEDOR_ID");
  vendedor.setSql("select * from vendedor where cod = 7");
  db::DataSet produtos(tr, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID");
  produtos.setSql("select * from produtos where codigo = 1");
  db::DataSource dsvendedor("dsvendedor", &vendedor), dsprodutos("dsprodutos", &produtos);
  DBCheckBox o036(frm, "o036");
  o036.setValueChecked("S");
  o036.setValueUnchecked("N");
  o036.setDataSource(&dsvendedor);
  o036.setDataField("O036");
  DBRadioGroup o041(frm, "o041");
  o041.items().assign({"Usuário", "Vendedor", "Usuário e vendedor", "Desativado"});
  // The values run parallel to the items: the stored "2" selects index 1, and choosing index 3
  // stores "4".
  o041.values().assign({"1", "2", "3", "4"});
  o041.setDataSource(&dsvendedor);
  o041.setDataField("O041");
  DBComboBox ctr5(frm, "ctr5");
  ctr5.setStyle(ComboStyle::DropDownList);
  ctr5.items().assign({"S-Bloquear Vda e Orç.", "N-Bloquear só Vendas", "L-Não Bloquear"});
  // Just the first letter of the item is stored, and the way back works by that letter too: "N" in
  // the column shows "N-Bloquear só Vendas".
  ctr5.setStoreFirstChar(true);
  ctr5.setDataSource(&dsprodutos);
  ctr5.setDataField("CTR5");
  vendedor.open();
  produtos.open();
  frm.show();

  EXPECT_TRUE(o036.checked());
  EXPECT_EQ(o041.itemIndex(), 1);
  EXPECT_EQ(ctr5.text(), "N-Bloquear só Vendas");

  o036.userClick();
  // The click changes the field at once, unlike typing in an edit, which waits for the exit or the
  // post.
  EXPECT_EQ(vendedor["O036"].asString(), "N");
  o041.userSelect(3);
  vendedor.post();
  EXPECT_EQ(db::toText(db::selectValue(tr, "select o036 || o041 from vendedor where cod = 7")), "N4");
  // After the post the dataset is browsing again, so this click also proves that a check box
  // starts a new edit by itself.
  o036.userClick();
  EXPECT_EQ(vendedor["O036"].asString(), "S");

  ctr5.userSelectText("L-Não Bloquear");
  produtos.post();
  EXPECT_EQ(db::toText(db::selectValue(tr, "select ctr5 from produtos where codigo = 1")), "L");
}

}  // namespace
}  // namespace lumenar::forms
