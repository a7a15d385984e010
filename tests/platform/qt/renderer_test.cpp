// Forms drawn as windows and driven through their widgets: what the user
// types, clicks and presses reaches the model as the scripted tests drive it,
// model changes show in the widgets, modal shows run in nested event loops on
// real time, and a form renders to a PNG image.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/date_time_picker.h"
#include "platform/forms/db_edit.h"
#include "platform/forms/db_grid.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/listing.h"
#include "platform/forms/menu.h"
#include "platform/forms/page_control.h"
#include "platform/forms/radio_group.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/forms/timer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/title_bar.h"
#include "platform/report/preview/preview.h"
#include "platform/report/report.h"
#include "tests/support/test_db.h"

namespace lumenar::qt {
namespace {

namespace fs = std::filesystem;
using namespace forms;

// The brands registration: labels beside edits, a grid, buttons on a panel
// docked at the bottom, a menu.
class TFormmarca : public Form {
 public:
  TFormmarca(Application& app, db::Transaction& tr)
      : Form(app, "TFormmarca"), tr_(tr), marca(tr, "marca", "MARCA", "CODIGO", "GEN_MARCA_ID") {
    setCaption("Cadastro de marcas");
    setBounds(100, 100, 420, 300);
    marca.setSql("select * from MARCA order by codigo");
    lblcodigo.setCaption("Código");
    lblcodigo.setBounds(8, 12, 40, 13);
    vcodigo.setBounds(60, 8, 80, 21);
    lblnome.setCaption("&Nome");
    lblnome.setBounds(8, 40, 40, 13);
    dbnome.setBounds(60, 36, 200, 21);
    dbnome.setDataSource(&dsmarca);
    dbnome.setDataField("NOME");
    grid.setBounds(8, 64, 404, 180);
    grid.setDataSource(&dsmarca);
    grid.addColumn("CODIGO", "Código", 60);
    grid.addColumn("NOME", "Marca", 200);
    grid.setRowSelect(true);
    painel.setAlign(Align::Bottom);
    painel.setBounds(0, 260, 420, 40);
    btnsalvar.setCaption("&Salvar");
    btnsalvar.setBounds(8, 8, 75, 25);
    btnsalvar.setDefault(true);
    btnsalvar.OnClick = [this] { btnsalvarClick(); };
    btnfechar.setCaption("Fechar");
    btnfechar.setBounds(90, 8, 75, 25);
    btnfechar.setCancel(true);
    btnfechar.OnClick = [this] { ++closes; };
    arquivo.setCaption("&Arquivo");
    mnsalvar.setCaption("Salvar");
    mnsalvar.setShortCut("F2");
    mnsalvar.OnClick = [this] { ++menuClicks; };
  }
  void btnsalvarClick() {
    ++saves;
    marca.post();
    tr_.commitRetaining();
  }

  db::Transaction& tr_;
  db::DataSet marca;
  db::DataSource dsmarca{"dsmarca", &marca};
  Label lblcodigo{*this, "lblcodigo"};
  Edit vcodigo{*this, "vcodigo"};
  Label lblnome{*this, "lblnome"};
  DBEdit dbnome{*this, "dbnome"};
  DBGrid grid{*this, "grid"};
  Panel painel{*this, "painel"};
  Button btnsalvar{painel, "btnsalvar"};
  Button btnfechar{painel, "btnfechar"};
  MainMenu menu{*this, "menu"};
  MenuItem arquivo{menu, "arquivo"};
  MenuItem mnsalvar{arquivo, "mnsalvar"};
  int saves = 0;
  int closes = 0;
  int menuClicks = 0;
};

// One control of most kinds, for following model changes.
class TFormcontroles : public Form {
 public:
  explicit TFormcontroles(Application& app) : Form(app, "TFormcontroles") {
    setBounds(0, 0, 500, 400);
    lbl.setBounds(8, 8, 100, 13);
    edt.setBounds(8, 30, 100, 21);
    chk.setBounds(8, 60, 100, 17);
    cbo.setBounds(8, 80, 100, 21);
    lst.setBounds(8, 110, 100, 60);
    rg.setBounds(120, 8, 150, 80);
    mmo.setBounds(120, 100, 150, 60);
    pb.setBounds(8, 180, 200, 16);
    grupo.setBounds(280, 8, 200, 100);
    dentro.setBounds(10, 20, 100, 21);
    paginas.setBounds(8, 210, 480, 180);
    data.setBounds(280, 120, 100, 21);
    OnCreate = [this] {
      cbo.setStyle(ComboStyle::DropDownList);
      cbo.items().assign({"Dinheiro", "Cheque", "Cartão"});
      lst.items().assign({"um", "dois", "três"});
      rg.items().assign({"Física", "Jurídica"});
      pagina1.setCaption("Dados");
      pagina2.setCaption("Outros");
    };
  }

  Label lbl{*this, "lbl"};
  Edit edt{*this, "edt"};
  CheckBox chk{*this, "chk"};
  ComboBox cbo{*this, "cbo"};
  ListBox lst{*this, "lst"};
  RadioGroup rg{*this, "rg"};
  Memo mmo{*this, "mmo"};
  ProgressBar pb{*this, "pb"};
  GroupBox grupo{*this, "grupo"};
  Edit dentro{grupo, "dentro"};
  PageControl paginas{*this, "paginas"};
  TabSheet pagina1{paginas, "pagina1"};
  TabSheet pagina2{paginas, "pagina2"};
  DateTimePicker data{*this, "data"};
};

// Closes itself from its timer after a moment, with OK when shown modally.
class TFormespera : public Form {
 public:
  explicit TFormespera(Application& app) : Form(app, "TFormespera") {
    setBounds(0, 0, 200, 100);
    tempo.setInterval(100);
    tempo.OnTimer = [this] {
      if (modal())
        setModalResult(ModalResult::Ok);
      else
        close();
    };
  }
  Timer tempo{*this, "tempo"};
};

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (gui_) return;
    test::useOffscreenPlatform();  // unless a test run asks for another platform
    const fs::path runtime = test::scratchDir() / "xdg";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    static int argc = 1;
    static char name[] = "platform_qt_test";
    static char* argv[] = {name, nullptr};
    gui_ = new QtApplication(argc, argv);  // one per process, for every test
  }

  template <class W>
  W* widget(Form& form, const char* name) {
    W* w = windows.window(form).findChild<W*>(name);
    EXPECT_TRUE(w) << name;
    return w;
  }

  static inline QtApplication* gui_ = nullptr;
  ScriptedDialogs dialogs;
  Application app{dialogs};
  Renderer windows{*gui_, app};
};

class RendererDbTest : public RendererTest {
 protected:
  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    for (const char* nome : {"Bosch", "Makita", "Tramontina"})
      db::execute(tr, "insert into marca (codigo, nome) values (gen_id(gen_marca_id, 1), :n)",
                  {{"n", std::string(nome)}});
    tr.commitRetaining();
    frm = newForm<TFormmarca>(app, tr);
    frm->marca.open();
    frm->show();
  }
  void TearDown() override { frm.reset(); }

  std::string marcaName(std::int64_t code) {
    return db::toText(db::selectValue(tr, "select nome from marca where codigo = :c", {{"c", code}}));
  }

  test::TestDatabase file;
  db::Database database{"TVKTAB"};
  db::Transaction& tr = database.defaultTransaction();
  std::unique_ptr<TFormmarca> frm;
};

TEST_F(RendererDbTest, RendersTheWindowToAPngWithEveryControlInPlace) {
  const fs::path png = test::scratchDir() / "TFormmarca.png";
  windows.savePng(*frm, png.string());
  QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 420);
  EXPECT_GT(image.height(), 300) << "the client area and the menu bar";
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 20) << "texts, frames and the grid's rows, not a blank window";

  auto* grid = widget<QTableView>(*frm, "grid");
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Marca");
  EXPECT_EQ(grid->model()->index(2, 1).data().toString(), "Tramontina");
  EXPECT_EQ(grid->geometry(), QRect(8, 64, 404, 180));
  EXPECT_EQ(widget<QWidget>(*frm, "painel")->geometry(), QRect(0, 260, 420, 40)) << "docked at the bottom";
  EXPECT_EQ(widget<QLabel>(*frm, "lblnome")->text(), "Nome") << "the accelerator mark does not show";

  QWidget& window = windows.window(*frm);
  window.resize(window.width() + 200, window.height() + 100);
  EXPECT_EQ(grid->geometry(), QRect(8, 64, 604, 280)) << "the grid stretches with the window";
  EXPECT_EQ(widget<QWidget>(*frm, "painel")->geometry(), QRect(0, 360, 620, 40));

  TFormcontroles hidden(app);
  const fs::path other = test::scratchDir() / "TFormcontroles.png";
  windows.savePng(hidden, other.string());
  EXPECT_EQ(QImage(QString::fromStdString(other.string())).width(), 500) << "a form not shown renders too";
}

TEST_F(RendererDbTest, TypingReachesTheModelAndTheFieldIsWrittenOnExit) {
  std::int64_t code = frm->marca["CODIGO"].asInt64();
  int changes = 0;
  frm->dbnome.OnChange = [&] { ++changes; };
  auto* edit = widget<QLineEdit>(*frm, "dbnome");
  ASSERT_EQ(edit->text(), "Bosch");

  QTest::keyClicks(edit, "Vonder");
  EXPECT_EQ(frm->activeControl(), &frm->dbnome) << "typing into the widget focused the control";
  EXPECT_EQ(frm->dbnome.text(), "Vonder") << "the first key replaced the selected text";
  EXPECT_EQ(changes, 6);
  EXPECT_EQ(frm->marca.state(), db::DataSetState::Edit);
  EXPECT_EQ(frm->marca["NOME"].asString(), "Bosch") << "not yet: the field is written on exit";

  QTest::keyClick(edit, Qt::Key_Left);
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, "a");
  EXPECT_EQ(frm->dbnome.text(), "Vondar") << "the caret edits in the middle";

  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(frm->activeControl(), &frm->grid);
  EXPECT_EQ(frm->marca["NOME"].asString(), "Vondar");

  QTest::mouseClick(widget<QPushButton>(*frm, "btnsalvar"), Qt::LeftButton);
  EXPECT_EQ(frm->saves, 1) << "the click fired OnClick";
  EXPECT_EQ(marcaName(code), "Vondar");
  EXPECT_EQ(widget<QTableView>(*frm, "grid")->model()->index(0, 1).data().toString(), "Vondar");

  frm->btnsalvar.setEnabled(false);
  EXPECT_FALSE(widget<QPushButton>(*frm, "btnsalvar")->isEnabled());
  QTest::mouseClick(widget<QPushButton>(*frm, "btnsalvar"), Qt::LeftButton);
  EXPECT_EQ(frm->saves, 1);
}

TEST_F(RendererDbTest, GridFollowsTheDatasetAndMovesIt) {
  auto* grid = widget<QTableView>(*frm, "grid");
  frm->marca.next();
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, {}));

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
  EXPECT_EQ(frm->marca.recNo(), 3);
  EXPECT_EQ(widget<QLineEdit>(*frm, "dbnome")->text(), "Tramontina");

  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(frm->marca.recNo(), 2) << "arrows move the dataset";
  EXPECT_EQ(grid->currentIndex().row(), 1);

  db::execute(tr, "insert into marca (codigo, nome) values (gen_id(gen_marca_id, 1), 'Vonder')", {});
  frm->marca.close();
  frm->marca.open();
  EXPECT_EQ(grid->model()->rowCount(), 4);
}

// A grid that edits cells: a double click or a typed key opens the view's
// editor on the current cell, Enter in it writes the text and posts the row,
// Esc in it leaves the row as it was; a grid that lists opens no editor.
TEST_F(RendererDbTest, GridEditsACellInPlaceAndEnterPostsIt) {
  auto* grid = widget<QTableView>(*frm, "grid");
  const QModelIndex nome = grid->model()->index(1, 1);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(nome).center());
  EXPECT_EQ(grid->indexWidget(nome), nullptr) << "editing is off unless the window turns it on";

  frm->grid.setCellEditing(true);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(nome).center());
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(nome));
  ASSERT_TRUE(editor) << "the editor opens in the cell";
  EXPECT_EQ(editor->text(), "Makita");
  editor->selectAll();
  QTest::keyClicks(editor, "Vonder");
  EXPECT_EQ(editor->text(), "Vonder") << "the keys go to the editor, not to the grid";
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the view commits and closes its editor queued
  EXPECT_EQ(grid->indexWidget(nome), nullptr);
  EXPECT_EQ(frm->marca.state(), db::DataSetState::Browse) << "Enter posted the row";
  EXPECT_EQ(frm->marca["NOME"].asString(), "Vonder");
  EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "Vonder");
  EXPECT_EQ(db::toText(db::selectValue(tr, "select count(*) from marca where nome = 'Vonder'")), "1");

  // A typed character opens the editor too; Esc there keeps the row.
  QTest::keyClick(grid, Qt::Key_X);
  editor = qobject_cast<QLineEdit*>(grid->indexWidget(nome));
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text(), "x") << "the key typed starts the text";
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(grid->indexWidget(nome), nullptr);
  EXPECT_EQ(frm->marca["NOME"].asString(), "Vonder");
  EXPECT_EQ(frm->marca.state(), db::DataSetState::Browse);

  // Only writable columns of the table offer an editor.
  frm->grid.setColumns([&] {
    std::vector<GridColumn> columns = frm->grid.columns();
    columns.front().readOnly = true;
    return columns;
  }());
  EXPECT_FALSE(grid->model()->flags(grid->model()->index(1, 0)).testFlag(Qt::ItemIsEditable));
  EXPECT_TRUE(grid->model()->flags(grid->model()->index(1, 1)).testFlag(Qt::ItemIsEditable));
}

TEST_F(RendererDbTest, GridShowsAPageAndFetchesMoreAtTheEnd) {
  db::execute(tr,
              "insert into marca (codigo, nome) select 100 + i, 'Marca' from"
              " (with recursive d as (select 0 n from rdb$database union all select n + 1 from d where n < 9)"
              " select a.n * 100 + b.n * 10 + c.n i from d a, d b, d c)");
  frm->marca.reopen();
  auto* grid = widget<QTableView>(*frm, "grid");
  int page = grid->model()->rowCount();
  EXPECT_GE(page, 40);
  EXPECT_LT(frm->marca.fetchedRows(), 100) << "the view opens on a page, not the whole result";
  grid->scrollToBottom();
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() > page; }, 60000))
      << "reaching the end fetches more";
  frm->marca.last();
  EXPECT_EQ(grid->model()->rowCount(), 1003) << "rows the window fetched join the view";
  EXPECT_EQ(grid->currentIndex().row(), 1002);
}

TEST_F(RendererDbTest, KeysReachKeyPreviewShortcutsAndDialogButtons) {
  std::vector<std::pair<KeyCode, ShiftState>> down;
  frm->setKeyPreview(true);
  frm->OnKeyDown = [&](KeyCode& key, ShiftState shift) { down.emplace_back(key, shift); };
  // Upper case for letters, digits dropped.
  frm->OnKeyPress = [](char32_t& ch) {
    if (ch >= U'0' && ch <= U'9') ch = 0;
    if (ch >= U'a' && ch <= U'z') ch = ch - U'a' + U'A';
  };
  auto* edit = widget<QLineEdit>(*frm, "vcodigo");

  QTest::keyClick(edit, Qt::Key_F5);
  QTest::keyClick(edit, Qt::Key_F8, Qt::ShiftModifier);
  QTest::keyClick(&windows.window(*frm), Qt::Key_F9, Qt::ControlModifier);
  ASSERT_EQ(down.size(), 3u);
  EXPECT_EQ(down[0], std::make_pair(VK_F5, kNoShift));
  EXPECT_EQ(down[1], std::make_pair(VK_F8, kShift));
  EXPECT_EQ(down[2], std::make_pair(VK_F9, kCtrl)) << "a key on the window itself";

  QTest::keyClicks(edit, "ab12c");
  EXPECT_EQ(frm->vcodigo.text(), "ABC") << "what the key-press handler left is typed";
  EXPECT_EQ(edit->text(), "ABC");

  QTest::keyClick(edit, Qt::Key_F2);
  EXPECT_EQ(frm->menuClicks, 1) << "the menu item's shortcut";
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(frm->closes, 1) << "Esc clicks the cancel button";
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(frm->saves, 1) << "Enter clicks the default button";
}

TEST_F(RendererTest, ModelChangesShowInTheWidgets) {
  TFormcontroles frm(app);
  frm.show();
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> shown;
  };
  const Case cases[] = {
      {"label caption", [&] { frm.lbl.setCaption("Total"); },
       [&] { return widget<QLabel>(frm, "lbl")->text() == "Total"; }},
      {"edit text", [&] { frm.edt.setText("abc"); }, [&] { return widget<QLineEdit>(frm, "edt")->text() == "abc"; }},
      {"check box", [&] { frm.chk.setChecked(true); }, [&] { return widget<QCheckBox>(frm, "chk")->isChecked(); }},
      {"combo item", [&] { frm.cbo.setItemIndex(2); },
       [&] { return widget<QComboBox>(frm, "cbo")->currentText() == "Cartão"; }},
      {"combo items", [&] { frm.cbo.items().add("Pix"); }, [&] { return widget<QComboBox>(frm, "cbo")->count() == 4; }},
      {"list item", [&] { frm.lst.setItemIndex(1); },
       [&] { return widget<QListWidget>(frm, "lst")->item(1)->isSelected(); }},
      {"radio group", [&] { frm.rg.setItemIndex(1); },
       [&] { return widget<QGroupBox>(frm, "rg")->findChildren<QRadioButton*>().at(1)->isChecked(); }},
      {"memo lines",
       [&] {
         frm.mmo.lines().add("linha 1");
         frm.mmo.lines().add("linha 2");
       },
       [&] { return widget<QPlainTextEdit>(frm, "mmo")->toPlainText() == "linha 1\nlinha 2"; }},
      {"progress", [&] { frm.pb.setPosition(40); }, [&] { return widget<QProgressBar>(frm, "pb")->value() == 40; }},
      {"active page", [&] { frm.paginas.setActivePageIndex(1); },
       [&] { return widget<QTabWidget>(frm, "paginas")->currentIndex() == 1; }},
      {"hidden", [&] { frm.edt.setVisible(false); }, [&] { return widget<QLineEdit>(frm, "edt")->isHidden(); }},
      {"disabled container", [&] { frm.grupo.setEnabled(false); },
       [&] { return !widget<QLineEdit>(frm, "dentro")->isEnabled(); }},
      {"font and colour",
       [&] {
         frm.lbl.setFontBold(true);
         frm.lbl.setFontColor(clRed);
       },
       [&] {
         auto* l = widget<QLabel>(frm, "lbl");
         return l->font().bold() && l->palette().color(QPalette::WindowText) == QColor(Qt::red);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_TRUE(c.shown());
  }
}

TEST_F(RendererTest, WidgetChoicesGoToTheModel) {
  TFormcontroles frm(app);
  int clicks = 0, pageChanges = 0;
  frm.cbo.OnChange = [&] { ++clicks; };
  frm.paginas.OnChange = [&] { ++pageChanges; };
  frm.show();

  widget<QComboBox>(frm, "cbo")->activated(1);
  EXPECT_EQ(frm.cbo.itemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(widget<QCheckBox>(frm, "chk"), Qt::LeftButton, {}, QPoint(6, 8));  // on the box
  EXPECT_TRUE(frm.chk.checked());
  widget<QTabWidget>(frm, "paginas")->setCurrentIndex(1);
  EXPECT_EQ(frm.paginas.activePageIndex(), 1);
  EXPECT_EQ(pageChanges, 1);

  frm.paginas.OnChanging = [](bool& allow) { allow = false; };
  widget<QTabWidget>(frm, "paginas")->setCurrentIndex(0);
  EXPECT_EQ(frm.paginas.activePageIndex(), 1);
  EXPECT_EQ(widget<QTabWidget>(frm, "paginas")->currentIndex(), 1) << "the refused change is undone";

  int dateChanges = 0;
  frm.data.OnChange = [&] { ++dateChanges; };
  widget<QDateTimeEdit>(frm, "data")->setDate(QDate(2026, 3, 15));
  EXPECT_EQ(frm.data.text(), "15/03/2026");
  EXPECT_EQ(dateChanges, 1);

  int labelClicks = 0;
  frm.lbl.setCaption("Clientes");
  frm.lbl.OnClick = [&] { ++labelClicks; };
  QTest::mouseClick(widget<QLabel>(frm, "lbl"), Qt::LeftButton);
  EXPECT_EQ(labelClicks, 1) << "labels are links";

  bool asked = false;
  frm.OnCloseQuery = [&](bool&) { asked = true; };
  windows.window(frm).close();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(frm.visible()) << "the close box closes the form";
  EXPECT_FALSE(windows.window(frm).isVisible());
}

// A page control whose tabs do not fit one row: multi-line, every tab shows
// in rows above the pages (no arrows), the pages start below the rows, and a
// click on a tab of the second row picks its page; not multi-line, the one
// row scrolls behind arrows as before.
TEST_F(RendererTest, AMultiLinePageControlShowsEveryTabInRows) {
  for (const bool multiLine : {true, false}) {
    SCOPED_TRACE(multiLine);
    Form frm(app, "TFormfiltros");
    frm.setBounds(0, 0, 300, 220);
    PageControl filtros(frm, "filtros");
    filtros.setMultiLine(multiLine);
    filtros.setBounds(4, 4, 278, 200);
    std::vector<std::unique_ptr<TabSheet>> sheets;
    const char* captions[] = {"Período", "Gpo/Cta", "Bco/Cart", "Vend", "Reneg", "Boletos", "Cobrança", "Comissão"};
    for (const char* caption : captions) {
      sheets.push_back(std::make_unique<TabSheet>(filtros, "ts" + std::to_string(sheets.size())));
      sheets.back()->setCaption(caption);
    }
    frm.show();
    auto* tabs = widget<QTabWidget>(frm, "filtros");
    auto* rows = tabs->findChild<QWidget*>("tabRows");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->isVisibleTo(tabs), multiLine);
    EXPECT_EQ(tabs->tabBar()->isVisibleTo(tabs), !multiLine);
    if (!multiLine) continue;
    EXPECT_GT(rows->height(), tabs->tabBar()->sizeHint().height()) << "more than one row";
    EXPECT_GE(tabs->currentWidget()->mapTo(tabs, QPoint(0, 0)).y(), rows->geometry().bottom()) << "pages below";
    // "Reneg", the fifth tab, opens on a click in the second row.
    QPoint reneg;
    for (int y = rows->height() - 4; y > 0 && reneg.isNull(); y -= 2)
      for (int x = 2; x < rows->width() && reneg.isNull(); x += 4) {
        QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(x, y));
        if (filtros.activePageIndex() == 4) reneg = QPoint(x, y);
      }
    EXPECT_FALSE(reneg.isNull()) << "no click on the rows opened \"Reneg\"";
    EXPECT_GT(reneg.y(), rows->height() / 2) << "in the second row";
    EXPECT_EQ(tabs->currentIndex(), 4);
  }
}

TEST_F(RendererTest, RadioRowsFitTheBoxTheyWereDesignedIn) {
  Form frm(app, "TFormenvio");
  frm.setBounds(0, 0, 460, 100);
  RadioGroup envio(frm, "envio");
  envio.setBounds(10, 10, 440, 70);
  envio.items().assign({"Enviar para o colaborador escolhido", "Enviar para todos do grupo",
                        "Enviar para todos os colaboradores"});
  frm.show();
  auto* box = widget<QGroupBox>(frm, "envio");
  box->layout()->activate();
  const QList<QRadioButton*> rows = box->findChildren<QRadioButton*>();
  ASSERT_EQ(rows.size(), 3);
  for (QRadioButton* row : rows) {
    SCOPED_TRACE(row->text().toStdString());
    EXPECT_GE(row->height(), row->minimumSizeHint().height()) << "not clipped";
    EXPECT_LE(row->geometry().bottom(), box->contentsRect().bottom());
  }
}

// Boxes designed tight (three rows in 48 pixels, two in 38 under a title):
// the rows share the height below the title, each a line of text high,
// apart and inside the box.
TEST_F(RendererTest, RadioRowsShareATightBox) {
  struct Case {
    const char* title;
    int height, columns;
    std::vector<std::string> items;
  } const cases[] = {{"", 48, 1, {"Pendentes", "Quitados", "Geral"}},
                     {"Período", 64, 1, {"Cadastro", "Vencimento", "Baixa"}},
                     {"", 38, 2, {"Cadastro", "Vencimento", "Baixa", "Boletos"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " " + c.title);
    Form frm(app, "TFormsituacao");
    frm.setBounds(0, 0, 300, 100);
    RadioGroup group(frm, "situacao");
    group.setCaption(c.title);
    group.setColumns(c.columns);
    group.setBounds(10, 10, 180, c.height);
    group.items().assign(c.items);
    frm.show();
    auto* box = widget<QGroupBox>(frm, "situacao");
    box->layout()->activate();
    const QList<QRadioButton*> rows = box->findChildren<QRadioButton*>();
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(c.items.size()));
    for (QRadioButton* row : rows) {
      SCOPED_TRACE(row->text().toStdString());
      EXPECT_GE(row->height(), row->fontMetrics().height());
      EXPECT_TRUE(box->contentsRect().contains(row->geometry()));
      for (QRadioButton* other : rows) EXPECT_TRUE(other == row || !other->geometry().intersects(row->geometry()));
    }
  }
}

// The desktop cuts a title wider than its window ("Senha do V...uardo
// Souza"): a window or input box is made as wide as its title needs; a fixed
// window keeps its controls in the middle of the extra width.
TEST_F(RendererTest, WindowsAndInputBoxesAreAsWideAsTheirTitles) {
  struct Case {
    const char* title;
    BorderStyle border;
    bool widened;
  } const cases[] = {{"Senha do Vendedor Carlos Eduardo Souza", BorderStyle::Dialog, true},
                     {"Impressão de compras e das notas de entrada", BorderStyle::Sizeable, true},
                     {"Senha", BorderStyle::Dialog, false},
                     // A dialog's bar is measured as a plain window's: the
                     // desktop may draw all three buttons on it.
                     {"Impressão de compras", BorderStyle::Sizeable, true},
                     {"Impressão de compras", BorderStyle::Dialog, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Form frm(app, "TFormtitulo");
    frm.setCaption(c.title);
    frm.setBorderStyle(c.border);
    frm.setBounds(0, 0, 270, 80);
    Label prompt(frm, "prompt");
    prompt.setCaption("Senha");
    prompt.setBounds(8, 8, 100, 13);
    frm.show();
    QWidget& root = windows.window(frm);
    QApplication::processEvents();
    EXPECT_GE(root.width(), titleBarWidth(root));
    EXPECT_EQ(root.width() > 270, c.widened);
    const int left = widget<QLabel>(frm, "prompt")->mapTo(&root, QPoint(0, 0)).x();
    EXPECT_EQ(left, c.border == BorderStyle::Dialog ? (root.width() - 270) / 2 + 8 : 8);
    frm.hide();
  }

  // Input boxes: a long title, and a short one the desktop cut in a box of
  // 200 px ("Valor ...cebido").
  const struct {
    const char* title;
    const char* prompt;
  } boxes[] = {{"Quantidade (Emb.12,000)", "Cimento CP II-E-32 50 kg"}, {"Valor recebido", "Valor"}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.title);
    int boxWidth = 0, needs = 0;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_TRUE(box);
      boxWidth = box->width();
      needs = titleBarWidth(*box);
      box->close();
    });
    forms::DialogRequest request;
    request.kind = DialogKind::Input;
    request.caption = b.title;
    request.text = b.prompt;
    gui_->dialogs().show(request);
    EXPECT_GT(needs, 200);
    EXPECT_GE(boxWidth, needs);
  }
}

// A box opens over the window the program put in front, though the desktop
// has not activated it yet, and closing it leaves that window in front: the
// start-up message shown as the menu opened went back to the login window
// (which reads its fields again when activated, so they showed empty), and
// a failed emission's message, shown as the NF-e window opened over the
// documents desk, brought the desk over it.
TEST_F(RendererTest, ABoxOpensOverTheWindowInFrontAndLeavesItThere) {
  Form login(app, "TFormentrada");
  login.setBounds(0, 0, 300, 200);
  int loginActivations = 0;
  login.OnActivate = [&] { ++loginActivations; };
  Form menu(app, "TFormmenu");
  menu.setBounds(320, 0, 300, 200);
  login.show();
  QApplication::processEvents();
  ASSERT_EQ(loginActivations, 1);

  // The box a form's own code shows, answered with OK a moment later; the
  // window it opened over.
  QWidget* owner = nullptr;
  const auto message = [&] {
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_TRUE(box);
      owner = box->parentWidget();
      box->close();
    });
    forms::DialogRequest request;
    request.kind = DialogKind::Message;
    request.text = "A nota aguarda a resposta da SEFAZ.";
    gui_->dialogs().show(request);
    QApplication::processEvents();
  };
  // OK on the login shows the menu, and the start-up message at once.
  menu.show();
  message();
  EXPECT_EQ(owner, &windows.window(menu));
  EXPECT_EQ(app.activeForm(), &menu);
  EXPECT_EQ(loginActivations, 1) << "the login is not activated again behind the menu";

  // A modal window whose first work shows a message as it opens.
  Form desk(app, "TFormmesa");
  desk.setBounds(0, 220, 300, 200);
  desk.show();
  QApplication::processEvents();
  Form emission(app, "TFormemissao");
  emission.setBounds(320, 220, 300, 200);
  emission.OnShow = [&] {
    message();
    QTimer::singleShot(0, [&] { emission.close(); });
  };
  emission.showModal();
  EXPECT_EQ(owner, &windows.window(emission));
  menu.hide();
  login.hide();
  desk.hide();
}

// The box over the login closes while its OK shows the menu: the window
// system hands the focus back to the login (the "second window activated"
// of a window manager), then gives it to the menu the program asked for. The
// forms follow each activation once; they do not answer it by asking for
// their own, which made the two windows take the focus from each other for
// ever, each reloading as it went.
TEST_F(RendererTest, AnActivationByTheWindowSystemIsFollowedNotAnswered) {
  Form login(app, "TFormacesso");
  login.setBounds(0, 0, 300, 200);
  Form menu(app, "TFormprincipal");
  menu.setBounds(320, 0, 300, 200);
  int loginActivations = 0, menuActivations = 0;
  // Hidden windows take no activation: what stops the two windows when they
  // hand the focus to each other without end.
  const auto count = [&](int& activations) {
    if (++activations < 10) return;
    login.hide();
    menu.hide();
  };
  login.OnActivate = [&] { count(loginActivations); };
  menu.OnActivate = [&] { count(menuActivations); };
  login.show();
  QApplication::processEvents();
  ASSERT_EQ(loginActivations, 1);

  QWidget box;
  box.show();
  box.activateWindow();
  QApplication::processEvents();
  box.hide();
  windows.window(login).activateWindow();  // the window manager's choice, not yet delivered
  menu.show();
  QApplication::processEvents();
  EXPECT_LE(loginActivations, 2);
  EXPECT_LE(menuActivations, 2);
  EXPECT_EQ(app.activeForm(), &menu);
  menu.hide();
  login.hide();
}

// A proportional picture larger than its box is shrunk to it, keeping its
// shape, also without stretching (the counter sale's logo showed only its
// top); a smaller one keeps its size unless stretched.
TEST_F(RendererTest, AProportionalPictureFitsItsBox) {
  struct Case {
    bool stretch, proportional;
    int width, height;
    QSize shown;
  } const cases[] = {{false, true, 240, 96, {150, 60}},  {false, true, 40, 20, {40, 20}},
                     {true, true, 40, 20, {120, 60}},    {true, false, 40, 20, {180, 60}},
                     {false, false, 240, 96, {240, 96}}};
  Form frm(app, "TFormlogo");
  frm.setBounds(0, 0, 300, 100);
  Image logo(frm, "logo");
  logo.setBounds(4, 4, 180, 60);
  frm.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.stretch ? " stretched" : "") +
                 (c.proportional ? " proportional" : ""));
    logo.setStretch(c.stretch);
    logo.setProportional(c.proportional);
    Picture picture;
    picture.width = c.width;
    picture.height = c.height;
    picture.rgb.assign(static_cast<std::size_t>(c.width * c.height * 3), 0x80);
    logo.setPicture(picture);
    QApplication::processEvents();
    EXPECT_EQ(widget<QLabel>(frm, "logo")->pixmap().size(), c.shown);
  }
}

// Pure red pixels of a picture: the mark the test report's last band carries.
int redPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 0, 0);
  return n;
}

// A two-page order in the preview, fitted to the window's width: the page is
// taller than the window, and scrolling to the end (End, then Page Down, the
// arrows and the wheel) shows the last band, its totals and signatures. The
// order has as many lines as two pages hold, so its totals end the last page
// whatever the screen's size (and so the preview's zoom).
TEST_F(RendererTest, PreviewScrollsToTheLastBandOfTheLastPage) {
  report::MemoryTable rows({"NOME"});
  report::Layout layout;
  layout.dataSource = "rows";
  layout.body.details.push_back(report::makeBand(report::BandKind::Detail, "linha", 24,
                                                 {report::makeField("nome", {0, 0, 300, 20}, "NOME")}));
  report::Element signatures = report::makeBox("assinaturas", {0, 20, 700, 40});
  signatures.fill = report::Color{255, 0, 0, 255};
  signatures.penWidth = 0;
  layout.summaries.push_back(report::makeBand(report::BandKind::Summary, "totais", 80, {signatures}));
  report::Report order(std::move(layout));
  order.setData("rows", rows);
  for (int i = 1;; ++i) {
    rows.append({"Item " + std::to_string(i)});
    if (order.run().pageCount() < 3) continue;
    rows = report::MemoryTable({"NOME"});
    for (int k = 1; k < i; ++k) rows.append({"Item " + std::to_string(k)});
    break;
  }

  bool ran = false;
  app.setModalHandler(report::preview::ReportPreview::kFormName, [&](Form& f) {
    auto& p = dynamic_cast<report::preview::ReportPreview&>(f);
    ran = true;
    QWidget& window = windows.window(p);
    window.resize(1000, 640);
    auto* area = window.findChild<QAbstractScrollArea*>("fundo");
    ASSERT_TRUE(area);
    // The page is laid out again for the new width once the events are through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(p.imagem.width() - (area->viewport()->width() - 16)) <= 2; }, 60000));
    ASSERT_EQ(p.model().pageCount(), 2);
    EXPECT_NEAR(p.imagem.width(), area->viewport()->width() - 16, 2) << "Largura fits the window, not the design";
    EXPECT_EQ(redPixels(area->viewport()->grab().toImage()), 0) << "page 1 does not end in its totals";

    EXPECT_TRUE(p.userPressKey(VK_END));
    QApplication::processEvents();
    EXPECT_EQ(p.pageIndex(), 1);
    EXPECT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->maximum());
    EXPECT_GT(redPixels(area->viewport()->grab().toImage()), 1000) << "the last band shows";

    EXPECT_TRUE(p.userPressKey(VK_HOME));
    QApplication::processEvents();
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(p.userPressKey(VK_DOWN));
    QApplication::processEvents();
    EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the arrow scrolls";
    for (int i = 0; i < 10 && p.pageIndex() == 0; ++i) EXPECT_TRUE(p.userPressKey(VK_NEXT));
    EXPECT_EQ(p.pageIndex(), 1) << "Page Down walks down the page, then to the next";

    // The wheel and the scroll bar move the model too.
    const QPoint middle = area->viewport()->rect().center();
    // Each turn of the wheel moves at most a screenful: turn it until it stops.
    for (int turn = 0, before = -1; turn < 20 && before != p.fundo.vertPosition(); ++turn) {
      before = p.fundo.vertPosition();
      QWheelEvent wheel(middle, area->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120 * 3), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(area->viewport(), &wheel);
      QApplication::processEvents();
    }
    EXPECT_EQ(p.fundo.vertPosition(), area->verticalScrollBar()->value());
    EXPECT_EQ(p.fundo.vertPosition(), p.fundo.vertRange()) << "the wheel reached the end";
    EXPECT_GT(redPixels(area->viewport()->grab().toImage()), 1000);
    p.close();
  });
  report::preview::preview(app, order, true, "Pedido");
  EXPECT_TRUE(ran);
}

// Enter, wherever the focus started, answers the box with OK; the details
// open only on their own button.
TEST_F(RendererTest, ErrorBoxIsPlainKeepsTheEngineWordsUnderDetalhesAndClosesOnEnter) {
  bool seen = false;
  bool detailsShown = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    seen = true;
    EXPECT_FALSE(box->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(box->text().toStdString(), "Valor inválido: confira os números e as datas digitados.");
    EXPECT_EQ(box->detailedText().toStdString(), "'abc' is not a valid integer value");
    bool detailsButton = false;
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) detailsButton |= b->text() == "&Detalhes…";
    EXPECT_TRUE(detailsButton);
    QWidget* focus = box->focusWidget() ? box->focusWidget() : box;
    QTest::keyClick(focus, Qt::Key_Return);
    // Still up a moment later: Enter did not answer it.
    QTimer::singleShot(500, [&detailsShown] {
      if (auto* still = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        for (QWidget* w : still->findChildren<QWidget*>())
          detailsShown |= w->inherits("QTextEdit") && w->isVisible();
        still->close();
        ADD_FAILURE() << "Enter left the box open";
      }
    });
  });
  forms::DialogRequest request;
  request.kind = DialogKind::Error;
  request.text = "Valor inválido: confira os números e as datas digitados.";
  request.details = "'abc' is not a valid integer value";
  EXPECT_EQ(gui_->dialogs().show(request).result, DialogResult::Ok);
  EXPECT_TRUE(seen);
  EXPECT_FALSE(detailsShown);
}

// A message listing many long things (22 NF-e numbers the state holds, each
// named with its key, recipient and value) fits a 768-px screen with its OK
// button, whether it reaches the box through the dialogs service or straight:
// the rest is counted and the whole text waits under "Detalhes".
TEST_F(RendererTest, ALongListFitsA768PxScreenWithItsButtonAndTheWholeListUnderDetalhes) {
  std::vector<std::string> notes;
  for (int n = 1; n <= 22; ++n)
    notes.push_back("NF-e " + std::to_string(n) + " (chave 3526123157260400013655001" + std::string(9 - 2, '0') +
                    (n < 10 ? "0" : "") + std::to_string(n) +
                    "1000000178, destinatário Comercial Horizonte de "
                    "Materiais de Construção Ltda, valor R$ 1.234,56, emitida em 13/12/2026, protocolo "
                    "135260000012345) está autorizada na SEFAZ e guardada nesta estação, mas não está no banco de "
                    "dados: cadastre-a de novo ou cancele-a.");
  const forms::ListedText listed =
      forms::listedText("Números já usados na SEFAZ (ficam registrados; nenhuma nota os usará):", notes,
                        "Esta nota seguiu com o número 23.");
  std::string whole = listed.text.substr(0, listed.text.find('\n'));
  for (const std::string& n : notes) whole += "\n" + n;
  for (const bool straight : {false, true}) {
    SCOPED_TRACE(straight ? "straight to the box" : "through the dialogs service");
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_TRUE(box);
      seen = true;
      QScreen* screen = box->screen();
      EXPECT_LE(box->frameGeometry().height(), std::min(768, screen->availableGeometry().height()) - 40)
          << box->text().toStdString();
      QAbstractButton* ok = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->buttons().front();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("OK")) ok = b;
      EXPECT_LE(ok->mapToGlobal(QPoint(0, ok->height())).y(), 768);
      EXPECT_NE(box->text().toStdString().find("NF-e 1 "), std::string::npos);
      EXPECT_NE(box->text().toStdString().find("em Detalhes"), std::string::npos);
      EXPECT_NE(box->detailedText().toStdString().find(notes.back()), std::string::npos);
      ok->click();
    });
    if (straight) {
      forms::DialogRequest request;
      request.kind = DialogKind::Message;
      request.text = whole;
      EXPECT_EQ(gui_->dialogs().show(request).result, DialogResult::Ok);
    } else {
      forms::showList(gui_->dialogs(), listed);
    }
    EXPECT_TRUE(seen);
  }
}

// File boxes speak Portuguese (the toolkit's own translations) and open in
// the user's documents folder, then in the folder last used.
TEST_F(RendererTest, FileBoxesSpeakPortugueseAndOpenWhereTheUserWorks) {
  const fs::path chosen = test::scratchDir() / "arquivos" / "pedido.pdf";
  fs::create_directories(chosen.parent_path());
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
  std::vector<QString> openedIn;
  const auto answer = [&](bool pick) {
    QTimer::singleShot(0, [&, pick] {
      auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(box);
      openedIn.push_back(QDir(box->directory()).canonicalPath());
      EXPECT_NE(box->labelText(QFileDialog::FileName), QStringLiteral("File &name:")) << "translated";
      EXPECT_NE(box->labelText(QFileDialog::LookIn), QStringLiteral("Look in:")) << "translated";
      if (pick) {
        box->selectFile(QString::fromStdString(chosen.string()));
        static_cast<QDialog*>(box)->accept();
      } else {
        box->reject();
      }
    });
  };
  forms::DialogRequest save;
  save.kind = DialogKind::SaveFile;
  save.filter = "PDF|*.pdf";
  answer(true);
  EXPECT_EQ(gui_->dialogs().show(save).value, chosen.string());
  answer(false);
  EXPECT_EQ(gui_->dialogs().show(save).result, DialogResult::Cancel);
  ASSERT_EQ(openedIn.size(), 2u);
  EXPECT_EQ(openedIn[0], QDir(documents).canonicalPath());
  EXPECT_EQ(openedIn[1].toStdString(), fs::canonical(chosen.parent_path()).string());
}

TEST_F(RendererTest, RunShowsTheMainFormUntilItCloses) {
  app.setTitle("Lumenar Teste");
  auto& principal = app.createForm<TFormespera>(app);
  bool shown = false;
  principal.OnShow = [&] { shown = true; };
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] { app.terminate(); });
  watchdog.start(60000);  // a minute: a form whose own timer never fired still ends the test

  EXPECT_EQ(windows.run(), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(app.terminated());
  EXPECT_FALSE(principal.visible()) << "closed by its own timer, not by the watchdog";
  EXPECT_EQ(windows.window(principal).windowTitle(), "Lumenar Teste") << "no caption: the application's title";
}

TEST_F(RendererTest, ModalFormReturnsTheResultItsTimerSets) {
  TFormcontroles principal(app);
  Timer relogio(principal, "relogio");
  int ticks = 0;
  relogio.setInterval(10);
  relogio.OnTimer = [&] { ++ticks; };
  principal.show();

  auto espera = newForm<TFormespera>(app);
  bool shown = false;
  espera->OnShow = [&] { shown = true; };
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] { espera->setModalResult(ModalResult::Abort); });
  watchdog.start(60000);  // a minute: a form whose own timer never fired still ends the test

  EXPECT_EQ(espera->showModal(), ModalResult::Ok);
  EXPECT_TRUE(shown);
  EXPECT_GT(ticks, 0) << "the main form's timer kept running while the modal form was up";
  EXPECT_FALSE(windows.window(*espera).isVisible());
}

}  // namespace
}  // namespace lumenar::qt
