// Windows close without touching freed memory whatever order their parts go
// in: controls declared before the data sources they follow, data sources
// before their queries, a detail query before its master, buttons before
// their actions, and the controls a form adds at run time. The sanitizer
// build fails on any read of a freed part; the checks here hold in every build.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/action.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/test_db.h"

namespace lumenar::forms {
namespace {

// Every follower declared before what it follows, so each goes after it.
class TFormavesso : public Form {
 public:
  // Only the three members without a default initializer are named here; the controls, sources and
  // action take theirs from their declarations. Since the body runs once all members are built, it
  // may take the address of any of them, whichever was declared first.
  TFormavesso(Application& app, db::Transaction& tr)
      : Form(app, "TFormavesso"),
        itens(tr, "itens"),
        marcas(tr, "marcas"),
        produtos(tr, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID") {
    // The detail query's :codigo is filled from the column of that name in the current row of
    // dsmarcas: on Bosch, codigo 1, it lists Serra; on Makita, codigo 2, it lists Lixa.
    itens.setSql("select * from produtos where marca = :codigo order by codigo");
    itens.setMasterSource(&dsmarcas);
    dsmarcas.setDataSet(&marcas);
    dsprodutos.setDataSet(&produtos);
    marcas.setSql("select * from marca order by nome");
    produtos.setSql("select * from produtos order by codigo");
    // The box edits MARCA of the current product and looks that value up in CODIGO of the list to
    // show NOME: a product with marca 1 shows "Bosch".
    dbmarca.bind(&dsprodutos, "MARCA", &dsmarcas, "CODIGO", "NOME");
    dbnome.setDataSource(&dsprodutos);
    dbnome.setDataField("NOME");
    grid.setDataSource(&dsmarcas);
    btnsalvar.setAction(&salvar);
    salvar.setCaption("Salvar");
    salvar.OnExecute = [this] { produtos.post(); };
  }

  // The order of these declarations is what the test is about. Members are destroyed last to
  // first: produtos and marcas, then the action and its list, the two data sources and itens, and
  // the controls at the end, each outliving what it points to. Sorting them in the usual order
  // would leave the test passing but checking nothing. acoes must stay before salvar, which is
  // built on it.
  DBLookupComboBox dbmarca{*this, "dbmarca"};
  DBEdit dbnome{*this, "dbnome"};
  DBGrid grid{*this, "grid"};
  Button btnsalvar{*this, "btnsalvar"};
  db::Query itens;
  db::DataSource dsmarcas{"dsmarcas"};
  db::DataSource dsprodutos{"dsprodutos"};
  ActionList acoes{*this, "acoes"};
  Action salvar{acoes, "salvar"};
  db::Query marcas;
  db::DataSet produtos;
};

// Controls added at run time, on the form and inside an added panel; one of
// them holds the focus when the form goes.
class TFormadicionados : public Form {
 public:
  // Controls made with add belong to their parent and go with the base Form, after this class's
  // own members. The panel fixo is a member, so it goes earlier, together with the label added to
  // it. vnovo only points to its control and owns nothing.
  explicit TFormadicionados(Application& app) : Form(app, "TFormadicionados") {
    add<Label>("lbnovo").setCaption("Novo");
    vnovo = &add<Edit>("vnovo");
    auto& painel = add<Panel>("pnnovo");
    painel.add<Edit>("vdentro");
    fixo.add<Label>("lbfixo");
  }
  Panel fixo{*this, "fixo"};
  Edit* vnovo = nullptr;
};

// Writes down what it is told, into a log that outlives it.
struct Recorder : Observer, ApplicationObserver {
  explicit Recorder(std::vector<std::string>& log) : log(log) {}
  // Subscribed to the form alone, the recorder also hears of the controls inside it, down to those
  // within a panel, so one subscription is enough to log the whole window. The name is read while
  // the component is still being destroyed.
  void changed(Component& c, Change what) override {
    if (what == Change::Destroyed) log.push_back("destroyed " + c.name());
  }
  void formDestroyed(Form& f) override { log.push_back("form gone " + f.name()); }
  std::vector<std::string>& log;
  Subscription<Application, ApplicationObserver> application{this};
  Subscription<Component, Observer> form{this};
};

class OwnershipTest : public ::testing::Test {
 protected:
  // Members go in reverse order: the application before the dialogs it was given, the database
  // before the file it has open.
  test::TestDatabase file;
  db::Database database{"TVKTAB"};
  db::Transaction& tr = database.defaultTransaction();
  ScriptedDialogs dialogs;
  Application app{dialogs};

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    db::execute(tr, "insert into marca (codigo, nome) values (1, 'Bosch')");
    db::execute(tr, "insert into marca (codigo, nome) values (2, 'Makita')");
    db::execute(tr, "insert into produtos (codigo, nome, marca) values (1, 'Serra', 1)");
    db::execute(tr, "insert into produtos (codigo, nome, marca) values (2, 'Lixa', 2)");
    // The commit is needed because Parts opens a second connection on the same file, and another
    // connection does not see rows that are not committed.
    tr.commitRetaining();
  }
};

TEST_F(OwnershipTest, AWindowWhoseControlsComeBeforeWhatTheyFollowWorksAndCloses) {
  auto f = newForm<TFormavesso>(app, tr);
  f->marcas.open();
  f->produtos.open();
  f->itens.open();
  f->show();
  EXPECT_EQ(f->dbmarca.text(), "Bosch");
  EXPECT_EQ(f->itens["NOME"].asString(), "Serra") << "the detail follows its master";
  // Picking "Makita" does two things: it writes 2 into MARCA of the product being edited and moves
  // marcas to that row, which makes itens run again with codigo 2. The click below then reaches
  // produtos.post() through the action, so the stored row reads "Serra circular 2".
  ASSERT_TRUE(f->dbmarca.userSelectText("Makita"));
  EXPECT_EQ(f->itens["NOME"].asString(), "Lixa") << "picking moved the list, and the detail with it";
  ASSERT_TRUE(f->dbnome.userType("Serra circular"));
  ASSERT_TRUE(f->btnsalvar.userClick());
  EXPECT_EQ(db::toText(db::selectValue(tr, "select nome || ' ' || marca from produtos where codigo = 1")),
            "Serra circular 2");
  f.reset();
  EXPECT_EQ(db::toInt64(db::selectValue(tr, "select count(*) from marca")), 2) << "the connection outlives the window";
}

// A window's parts apart, each on the heap, so that a case lets one go first.
struct Parts {
  // Builds from the connection up to the shown window. The connection is the struct's own, so a
  // case can destroy the database or the transaction without disturbing those of the fixture.
  Parts(Application& app, const std::string& path) {
    database = std::make_unique<db::Database>("outra");
    database->setDatabaseName(path);
    database->open();
    work = std::make_unique<db::Transaction>(*database, "work");
    marcas = std::make_unique<db::Query>(*work, "marcas");
    marcas->setSql("select * from marca order by nome");
    produtos = std::make_unique<db::DataSet>(*work, "produtos", "PRODUTOS", "CODIGO", "GEN_PRODUTOS_ID");
    produtos->setSql("select * from produtos order by codigo");
    itens = std::make_unique<db::Query>(*work, "itens");
    itens->setSql("select * from produtos where marca = :codigo order by codigo");
    dsmarcas = std::make_unique<db::DataSource>("dsmarcas", marcas.get());
    dsprodutos = std::make_unique<db::DataSource>("dsprodutos", produtos.get());
    itens->setMasterSource(dsmarcas.get());
    form = std::make_unique<Form>(app, "TFormpartes");
    dbmarca = &form->add<DBLookupComboBox>("dbmarca");
    dbmarca->bind(dsprodutos.get(), "MARCA", dsmarcas.get(), "CODIGO", "NOME");
    dbnome = &form->add<DBEdit>("dbnome");
    dbnome->setDataSource(dsprodutos.get());
    dbnome->setDataField("NOME");
    grid = &form->add<DBGrid>("grid");
    grid->setDataSource(dsmarcas.get());
    btnsalvar = &form->add<Button>("btnsalvar");
    acoes = std::make_unique<ActionList>(*form, "acoes");
    salvar = std::make_unique<Action>(*acoes, "salvar");
    // The action keeps this pointer, so a Parts has to stay where it was built; moving it would
    // leave the action counting in the old object.
    salvar->OnExecute = [this] { ++saved; };
    btnsalvar->setAction(salvar.get());
    marcas->open();
    produtos->open();
    itens->open();
    form->show();
  }

  // Left alone, these go from last to first: the form before its data sources, those before the
  // queries, and the transaction before the database. Each case breaks that order by resetting one
  // part early.
  std::unique_ptr<db::Database> database;
  std::unique_ptr<db::Transaction> work;
  std::unique_ptr<db::Query> marcas;
  std::unique_ptr<db::DataSet> produtos;
  std::unique_ptr<db::Query> itens;
  std::unique_ptr<db::DataSource> dsmarcas;
  std::unique_ptr<db::DataSource> dsprodutos;
  std::unique_ptr<Form> form;
  std::unique_ptr<ActionList> acoes;
  std::unique_ptr<Action> salvar;
  // The form owns these four controls, so the pointers hold only while form lives; no case resets
  // it.
  DBLookupComboBox* dbmarca = nullptr;
  DBEdit* dbnome = nullptr;
  DBGrid* grid = nullptr;
  Button* btnsalvar = nullptr;
  int saved = 0;
};

// What a follower sees once the part it follows is gone: nothing, and it
// goes on without it; the rest of the window then closes as usual.
TEST_F(OwnershipTest, AFollowerOfAPartThatIsGoneSeesNoneAndTakesNoHarm) {
  struct Case {
    const char* gone;
    std::function<void(Parts&)> check;
  };
  const std::vector<Case> cases = {
      {"the list source",
       [](Parts& p) {
         // This source has three followers: the list of the combo box, the grid, and itens, which
         // has it as master.
         p.dsmarcas.reset();
         EXPECT_EQ(p.dbmarca->listSource(), nullptr);
         EXPECT_EQ(p.dbmarca->itemCount(), 0);
         EXPECT_FALSE(p.dbmarca->userSelectText("Makita"));
         EXPECT_EQ(p.grid->dataSource(), nullptr);
         EXPECT_EQ(p.grid->rowCount(), 0);
         // The detail last ran with codigo 1, from Bosch. Getting Lixa for 2 shows that the value
         // set here is used and no longer replaced by a master's.
         p.itens->setParam("codigo", std::int64_t{2});
         p.itens->reopen();
         EXPECT_EQ((*p.itens)["NOME"].asString(), "Lixa") << "without its master the detail takes its own parameter";
       }},
      {"the data source",
       [](Parts& p) {
         p.dsprodutos.reset();
         EXPECT_EQ(p.dbmarca->dataSource(), nullptr);
         EXPECT_EQ(p.dbnome->dataSource(), nullptr);
         EXPECT_TRUE(p.dbmarca->userSelectText("Makita"));
         EXPECT_EQ(db::toInt64(p.dbmarca->keyValue()), 2) << "unbound, the box holds the key itself";
       }},
      {"the list query",
       [](Parts& p) {
         // Here the data source stays and only its query goes, so the controls must find their
         // list empty through a source that is still there.
         p.marcas.reset();
         EXPECT_EQ(p.dsmarcas->dataSet(), nullptr);
         EXPECT_EQ(p.dbmarca->itemCount(), 0);
         EXPECT_EQ(p.grid->rowCount(), 0);
       }},
      {"the action",
       [](Parts& p) {
         // The click is still accepted, as the button itself is enabled, but nothing runs and the
         // counter stays at 0.
         p.salvar.reset();
         EXPECT_EQ(p.btnsalvar->action(), nullptr);
         EXPECT_TRUE(p.btnsalvar->userClick());
         EXPECT_EQ(p.saved, 0);
       }},
      {"the transaction",
       [](Parts& p) {
         p.work.reset();
         EXPECT_FALSE(p.marcas->active()) << "rolled back, it closed its queries";
         EXPECT_THROW(p.marcas->open(), db::DbError);
       }},
      {"the database",
       [](Parts& p) {
         // The effect has to travel two steps: the database ends the transaction, and the
         // transaction closes the data set, which then refuses to open.
         p.database.reset();
         EXPECT_FALSE(p.work->active());
         EXPECT_FALSE(p.produtos->active());
         EXPECT_THROW(p.produtos->open(), db::DbError);
       }},
  };
  // Each case gets a new window, since the one before is spoilt. The check for "Bosch" proves that
  // the parts were connected before one is taken away.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gone);
    Parts parts(app, file.path());
    ASSERT_EQ(parts.dbmarca->text(), "Bosch");
    c.check(parts);
  }
}

TEST_F(OwnershipTest, ControlsAddedAtRunTimeGoWhileTheirFormIsWhole) {
  std::vector<std::string> log;
  {
    Recorder recorder(log);
    recorder.application.set(&app);
    auto f = newForm<TFormadicionados>(app);
    recorder.form.set(f.get());
    f->show();
    ASSERT_TRUE(f->vnovo->setFocus());
    f.reset();
  }
  // A panel's contents are reported before the panel: lbfixo before fixo, vdentro before pnnovo.
  // The application hears that the form is gone before the form reports its own destruction.
  const std::vector<std::string> expected = {
      "destroyed lbfixo", "destroyed fixo",   "destroyed vdentro",          "destroyed pnnovo",
      "destroyed vnovo",  "destroyed lbnovo", "form gone TFormadicionados", "destroyed TFormadicionados"};
  EXPECT_EQ(log, expected) << "members first, then the added controls newest first, then the form";
}

// An observer is told only while it is on the list: one that another takes
// off and destroys while they are being told is not told.
TEST_F(OwnershipTest, AnObserverTakenOffWhileOthersAreToldIsNotTold) {
  struct Teller : Observer {
    explicit Teller(std::function<void()> on) : on(std::move(on)) {}
    void changed(Component&, Change what) override {
      if (what == Change::Text) on();
    }
    std::function<void()> on;
  };
  Form f(app, "TFormavisos");
  Label aviso(f, "lbaviso");
  std::vector<std::string> told;
  auto second = std::make_unique<Teller>([&] { told.push_back("second"); });
  Teller first([&] {
    told.push_back("first");
    // The observer is taken off before it is destroyed, while its pointer can still be used. The
    // test for null lets this run again harmlessly if another text change is reported.
    if (!second) return;
    aviso.removeObserver(second.get());
    second.reset();
  });
  Teller third([&] { told.push_back("third"); });
  // The order matters: second must still be waiting when first removes it, and third, coming after
  // the gap, shows that the removal does not make the round skip anyone.
  aviso.addObserver(&first);
  aviso.addObserver(second.get());
  aviso.addObserver(&third);
  aviso.setCaption("Atenção");
  EXPECT_EQ(told, (std::vector<std::string>{"first", "third"}));
  // Both were declared after the label and so are destroyed before it; they must be off its list
  // by the time it reports its own destruction.
  aviso.removeObserver(&first);
  aviso.removeObserver(&third);
}

}  // namespace
}  // namespace lumenar::forms
