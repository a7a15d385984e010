// The production panel over a small workshop: the packing of lines into
// labels as a table, then the lists and labels it hands the layouts, the
// lines it marks, and the runs it refuses or undoes.
//
// Products: 1 "Porta" (QTEMBALAVDA 2), 2 "Janela", 3 "Tábua" (3 decimals),
// 4 "Batente", 5 "Dobradiça". Production lines (DEPOSITO 'S'):
//   order 500, seller 2, client 102 "Marcenaria D'Ávila", 10/11: line 1 Porta
//     V 5 (invoice 55, carrier "Transportes Sul", obs "montar"), line 2
//     Janela V 1, line 3 Tábua B 2,5;
//   order 501, seller 4, client 101, 11/11: line 4 Janela V 1, line 5 Batente
//     T 0,5, line 8 Dobradiça V 1 already listed and labelled;
//   order 502, 01/10 (outside November): line 6.
// Line 7 of order 503 (November) is not a production line.
#include <tuple>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/forms/scripted_dialogs.h"
#include "reports/panels/production.h"
#include "reports/panels/production_packing.h"
#include "tests/reports/reports_fixture.h"

namespace lumenar::reports::test::production_panel {

using Codes = std::vector<std::int64_t>;

// Takes a decimal point, as in "2.5", unlike the comma typed in the panel. The parse result is
// dereferenced unchecked, so pass only literals known to parse.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// Calls packLabels directly, without database or panel, so each packing rule stands alone with
// small numbers.
TEST(ProductionPackingTest, LinesFillPackagesAndLabels) {
  struct Case {
    const char* name;
    // Each holds order, kind, quantity and QTEMBALAVDA. A QTEMBALAVDA of 0 means the product has
    // no package size of its own.
    std::vector<PackLine> lines;
    // volume is the package size used for products without their own: 5 units at volume 2 split
    // into 2, 2 and 1. perLabel is the N of the case names, the number of lines after which V and
    // T lines move to the next label.
    std::int64_t volume, perLabel;
    // Order counts, and a line split over packages has one row for each. In the shared package, 1
    // unit of 2 fills half and 2 units of 4 the other half, so the third unit of the second line
    // goes to label 2. Units are whole: 2,5 gives 2, and 0,5 still gives a row, with 0.
    std::vector<PackedPart> expected;  // line, label, units
  } const cases[] = {
      {"no lines, no rows", {}, 200, 2, {}},
      {"5 units of a product packed 2 a package", {{500, "V", dec("5"), dec("2")}}, 200, 2,
       {{0, 1, 2}, {0, 2, 2}, {0, 3, 1}}},
      {"N = 2: the third V line starts label 2",
       {{500, "V", dec("1"), dec("0")}, {500, "V", dec("1"), dec("0")}, {500, "V", dec("1"), dec("0")}}, 200, 2,
       {{0, 1, 1}, {1, 1, 1}, {2, 2, 1}}},
      {"T lines are limited by N too",
       {{500, "T", dec("1"), dec("0")}, {500, "T", dec("1"), dec("0")}, {500, "T", dec("1"), dec("0")}}, 200, 2,
       {{0, 1, 1}, {1, 1, 1}, {2, 2, 1}}},
      {"B lines are not limited by N",
       {{500, "B", dec("1"), dec("0")}, {500, "B", dec("1"), dec("0")}, {500, "B", dec("1"), dec("0")}}, 200, 2,
       {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}}},
      {"0,5 gives a row with no units", {{500, "V", dec("0.5"), dec("0")}}, 200, 2, {{0, 1, 0}}},
      {"2,5 packs 2 units", {{500, "V", dec("2.5"), dec("0")}}, 200, 2, {{0, 1, 2}}},
      {"V units of a product without QTEMBALAVDA fill a package", {{500, "V", dec("5"), dec("0")}}, 2, 9,
       {{0, 1, 2}, {0, 2, 2}, {0, 3, 1}}},
      {"products share a package in proportion",
       {{500, "V", dec("1"), dec("2")}, {500, "V", dec("3"), dec("4")}}, 200, 9, {{0, 1, 1}, {1, 1, 2}, {1, 2, 1}}},
      {"a QTEMBALAVDA of 2,5 fills at exactly 5 units in two packages", {{500, "V", dec("6"), dec("2.5")}}, 200, 9,
       {{0, 1, 3}, {0, 2, 3}}},
      {"a new order takes a new package and counts its lines afresh",
       {{500, "V", dec("1"), dec("0")}, {501, "V", dec("1"), dec("0")}, {501, "V", dec("1"), dec("0")},
        {501, "V", dec("1"), dec("0")}},
       200, 2, {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 2, 1}}},
      {"a new kind takes a fresh package on the same label number",
       {{500, "V", dec("1"), dec("2")}, {500, "B", dec("2"), dec("2")}}, 200, 9, {{0, 1, 1}, {1, 1, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(packLabels(c.lines, c.volume, c.perLabel), c.expected) << c.name;
}

// Runs the panel's handlers against real tables but replaces the layouts: SetUp puts two callbacks
// into session.reports that record each request and answer true. Tests open the panel, change its
// fields, call a handler, then look at the recorded request and at the marks left in the database,
// baixa for listed lines and status for labelled ones.
class ProductionTest : public ReportsTest {
 protected:
  // One entry for each call of the list callback, oldest first; never cleared within a test, so an
  // index is the number of the run.
  std::vector<RelproduRequest> lists;
  std::vector<ProductionLabelsRequest> labels;
  // Grows together with lists, so the same index means the same run.
  std::vector<Codes> listedAtPreview;  // the lines the list's statement gave while it showed
  // Borrowed from window->production and null until open runs.
  ProductionPanel* panel = nullptr;

  void SetUp() override {
    ReportsTest::SetUp();
    exec("insert into marca (codigo, nome) values (1, 'Marca Alfa')");
    const std::tuple<int, const char*, const char*, int> products[] = {
        {1, "Porta", "2", 0}, {2, "Janela", "0", 0}, {3, "Tábua", "0", 3}, {4, "Batente", "0", 0}, {5, "Dobradiça", "0", 0}};
    for (const auto& [code, name, pack, decimals] : products)
      exec("insert into produtos (codigo, nome, marca, unidade, qtembalavda, decimais) values (:c, :n, 1, 'UN', :q, :d)",
           {{"c", std::int64_t{code}}, {"n", std::string(name)}, {"q", dec(pack)}, {"d", std::int64_t{decimals}}});
    // The apostrophe in the name must come through to the label unchanged, as the labels test
    // checks.
    exec("insert into clientes (codigo, nome, cidade) values (102, 'Marcenaria D''Ávila', 'Serra')");
    exec("insert into transportadora (codigo, nome) values (1, 'Transportes Sul')");
    exec("insert into notas (codigo, nota, empresa, transporte) values (1, 55, 1, 1)");
    // Line, order, seller, client, date, product, kind, quantity, production, invoice, obs.
    const std::tuple<int, int, int, int, const char*, int, const char*, const char*, const char*, int, const char*>
        lines[] = {{1, 500, 2, 102, "2026-11-10", 1, "V", "5", "S", 55, "montar"},
                   {2, 500, 2, 102, "2026-11-10", 2, "V", "1", "S", 0, ""},
                   {3, 500, 2, 102, "2026-11-10", 3, "B", "2.5", "S", 0, ""},
                   {4, 501, 4, 101, "2026-11-11", 2, "V", "1", "S", 0, ""},
                   {5, 501, 4, 101, "2026-11-11", 4, "T", "0.5", "S", 0, ""},
                   {6, 502, 2, 102, "2026-10-01", 5, "V", "1", "S", 0, ""},
                   {7, 503, 2, 102, "2026-11-12", 5, "V", "1", "N", 0, ""},
                   {8, 501, 4, 101, "2026-11-11", 5, "V", "1", "S", 0, ""}};
    for (const auto& [code, order, seller, client, date, product, kind, qtde, deposito, nota, obs] : lines)
      exec("insert into itenspedido (codigo, pedido, vendedor, codcli, datavenda, produto, vd, qtde, deposito, nota, "
           "obs, empresa) values (:c, :p, :v, :cli, :d, :pr, :vd, :q, :dep, :n, :o, 1)",
           {{"c", std::int64_t{code}}, {"p", std::int64_t{order}}, {"v", std::int64_t{seller}},
            {"cli", std::int64_t{client}}, {"d", std::string(date)}, {"pr", std::int64_t{product}},
            {"vd", std::string(kind)}, {"q", dec(qtde)}, {"dep", std::string(deposito)}, {"n", std::int64_t{nota}},
            {"o", std::string(obs)}});
    exec("update itenspedido set baixa='2026-11-01', status=1 where codigo=8");
    // Model 1 has a stored size of 100 by 70; model 2 has a zero and a null, which must both reach
    // the layout as 0.
    exec("update configura set larg_etq_prod=100, alt_etq_prod=70, larg_etq_prod2=0, alt_etq_prod2=null");
    // A label row the terminal's last run left, and another terminal's.
    exec("insert into grafico (codigo, usuario, campo05) values (9001, '03-D''Avila', 'velha')");
    // Differs from the row above in usuario alone among what matters: a label run must replace its
    // own terminal's rows and leave this one.
    exec("insert into grafico (codigo, usuario, campo05) values (9002, '01-Caixa', 'outro')");
    conexao.IB_TVKTAB.commitRetaining();
    // The apostrophe would end a string literal if the name were joined into SQL, so it has to
    // travel as a parameter.
    state.vterminal = "03-D'Avila";
    // Serves twice: it is the period's end when a test leaves that date alone, and the date
    // written to baixa by a list run.
    reports.now = Timestamp{makeDate(2026, 11, 30), Time{}};
    // Runs the request's statement while the list is being shown, because the panel marks the
    // lines once this returns true and the same statement may then find nothing.
    session.reports.relprodu = [this](const RelproduRequest& r) {
      lists.push_back(r);
      listedAtPreview.push_back(codes(r.rows.sql, r.rows.params));
      return true;
    };
    session.reports.etiquetasProducao = [this](const ProductionLabelsRequest& r) {
      labels.push_back(r);
      return true;
    };
    window->show();
  }
  void TearDown() override {
    window->close();
    ReportsTest::TearDown();
  }

  ProductionPanel& open() {
    // Opens the panel by its handler's name, not by a menu item. EXPECT_ is used since a function
    // returning a reference cannot hold an ASSERT_.
    EXPECT_TRUE(window->runOpener("Validadedeprodutos1Click"));
    panel = window->production.get();
    // Only the start is set; the end remains the panel's own, 30/11/2026 from the fixed clock.
    panel->dtprodi.setDate(makeDate(2026, 11, 1));
    return *panel;
  }
  // Keeps the order in which the statement returns its rows, so a comparison also checks the
  // sorting. The statement must return a CODIGO column.
  Codes codes(const std::string& sql, const db::NamedValues& params) {
    Codes out;
    for (const auto& row : fetch(sql, params)) out.push_back(std::stoll(row.at("CODIGO")));
    return out;
  }
  // Joins the condition straight into the SQL, so it is meant for the tests' own literals. Sorting
  // by codigo makes the result independent of the order of marking.
  Codes marked(const char* condition) {
    return codes(std::string("select codigo from itenspedido where ") + condition + " order by codigo", {});
  }
  // The terminal's label rows: label, order, kind, units, product name.
  std::vector<std::string> labelRows() {
    // Runs the latest request's statement now, so it needs at least one recorded request and shows
    // the table as it stands after the run. A row reads "2 500 V 2 Porta": label 2, order 500,
    // kind V, 2 units.
    std::vector<std::string> out;
    for (const auto& row : fetch(labels.back().rows.sql, labels.back().rows.params))
      out.push_back(row.at("VL2") + " " + row.at("CAMPO05") + " " + row.at("CAMPO04") + " " + row.at("VALOR1") + " " +
                    row.at("NOME1"));
    return out;
  }
  // Counts a terminal's rows in grafico, the table a label run fills; 1 for this terminal means
  // that the row from SetUp is still the only one.
  std::int64_t scratch(const char* terminal) {
    return count("select count(*) from grafico where usuario=:t", {{"t", std::string(terminal)}});
  }
};

TEST_F(ProductionTest, ProductionListsTheNewLinesAndMarksOnlyThem) {
  ProductionPanel& p = open();
  EXPECT_TRUE(p.oppro2.checked()) << "only the lines not listed yet";
  p.BitBtn56Click();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].title, "Itens de produção 01/11/2026 a 30/11/2026");
  EXPECT_EQ(listedAtPreview[0], (Codes{3, 2, 1, 5, 4})) << "by order, kind and product, before they are marked";
  EXPECT_TRUE(fetch(lists[0].rows.sql, lists[0].rows.params).empty()) << "marked once the list was shown";
  EXPECT_EQ(marked("baixa='2026-11-30'"), (Codes{1, 2, 3, 4, 5}));
  EXPECT_EQ(text("select baixa from itenspedido where codigo=8"), "01/11/2026") << "listed before: kept";
  EXPECT_EQ(marked("baixa is not null and codigo<>8"), (Codes{1, 2, 3, 4, 5})) << "the other lines untouched";

  p.BitBtn56Click();
  EXPECT_TRUE(listedAtPreview[1].empty()) << "the next run shows only new lines";

  p.oppro1.setChecked(true);
  p.DBLookupComboBox28.setKeyValue(db::Value{std::int64_t{4}});
  p.BitBtn56Click();
  EXPECT_EQ(listedAtPreview[2], (Codes{5, 8, 4})) << "all of the seller's lines of the period";
  const auto first = fetch(lists[2].rows.sql, lists[2].rows.params).front();
  EXPECT_EQ(first.at("NOME1"), "Maria 50% Silva");
  EXPECT_EQ(first.at("NOME2"), "Davi Quitado");
  EXPECT_EQ(first.at("NMARCA"), "Marca Alfa");
  EXPECT_EQ(marked("baixa='2026-11-30'"), (Codes{1, 2, 3, 4, 5, 8}));
}

TEST_F(ProductionTest, LabelsOfATypedOrderPackAndMarkOnlyThatOrder) {
  ProductionPanel& p = open();
  // A typed order replaces the period as the choice of lines; the emptied field further down
  // brings the period back.
  p.edpedido.setText("500");
  p.BitBtn62Click();
  ASSERT_EQ(labels.size(), 1u);
  // A new kind takes a fresh package but goes on counting the label's lines.
  EXPECT_EQ(labelRows(), (std::vector<std::string>{"1 500 B 2 Tábua", "1 500 V 1 Janela", "2 500 V 2 Porta",
                                                   "3 500 V 2 Porta", "4 500 V 1 Porta"}));
  const auto first = fetch(labels[0].rows.sql, labels[0].rows.params).at(2);
  EXPECT_EQ(first.at("NOME"), "Marcenaria D'Ávila");
  EXPECT_EQ(first.at("CAMPO01"), "montar");
  EXPECT_EQ(first.at("CAMPO03"), "55");
  EXPECT_EQ(first.at("CAMPO06"), "2-Beto Vendas");
  EXPECT_EQ(first.at("CAMPO07"), "Transportes Sul");
  EXPECT_EQ(labels[0].rows.params, (db::NamedValues{{"vtermi", std::string("03-D'Avila")}}));
  EXPECT_EQ(scratch("03-D'Avila"), 5) << "the terminal's old row is gone";
  EXPECT_EQ(scratch("01-Caixa"), 1) << "another terminal's rows stay";
  EXPECT_EQ(marked("status=1"), (Codes{1, 2, 3, 8}));
  // Progress counts the order's three sale lines, not the five label rows made from them.
  EXPECT_EQ(p.prog1.max(), 3);
  EXPECT_EQ(p.prog1.position(), 3);

  p.edpedido.setText("");
  p.BitBtn62Click();
  EXPECT_EQ(labelRows(), (std::vector<std::string>{"1 501 T 0 Batente", "1 501 V 1 Janela"}))
      << "the period's lines not labelled yet";
  EXPECT_EQ(marked("status=1"), (Codes{1, 2, 3, 4, 5, 8}));
}

TEST_F(ProductionTest, TheLabelSwitchesReachTheLayout) {
  struct Case {
    const char* name;
    std::function<void(ProductionPanel&)> set;
    int model;
    double width, height;
    bool items, borders;
  } const cases[] = {
      {"defaults: model 1 on its stored paper", [](ProductionPanel&) {}, 1, 100, 70, true, false},
      {"model 2 without a stored size", [](ProductionPanel& p) { p.opmod2.setChecked(true); }, 2, 0, 0, true, false},
      {"no item lines", [](ProductionPanel& p) { p.opmod3.setChecked(false); }, 1, 100, 70, false, false},
      {"border lines", [](ProductionPanel& p) { p.ilrodape.setChecked(true); }, 1, 100, 70, true, true},
  };
  for (const Case& c : cases) {
    ProductionPanel& p = open();
    // A run marks the lines it labels, so the following cases must take all lines to have any left
    // to print.
    p.oppro1.setChecked(true);
    // Puts back the model and item switches that an earlier case may have changed. ilrodape is not
    // put back, so the case that checks it stands last.
    p.opmod1.setChecked(true);
    p.opmod3.setChecked(true);
    c.set(p);
    p.BitBtn62Click();
    ASSERT_FALSE(labels.empty()) << c.name;
    const ProductionLabelsRequest& r = labels.back();
    EXPECT_EQ(r.model, c.model) << c.name;
    EXPECT_EQ(r.paperWidthMm, c.width) << c.name;
    EXPECT_EQ(r.paperHeightMm, c.height) << c.name;
    EXPECT_EQ(r.printItems, c.items) << c.name;
    EXPECT_EQ(r.borderLines, c.borders) << c.name;
  }
  ProductionPanel& p = open();
  p.oppro1.setChecked(true);
  p.opmod2.setChecked(true);
  p.edpedido.setText("500");
  p.BitBtn62Click();
  // Row 1 was Janela under model 1; here Porta with 5 units goes ahead of Janela with 1, so its
  // first package shares label 1 with Tábua.
  EXPECT_EQ(labelRows().at(1), "1 500 V 2 Porta") << "model 2: the larger lines first";
}

// The stored label sizes are the panel's own settings: any user who reaches
// the panel types and saves them, whatever his right of operation control.
TEST_F(ProductionTest, LabelSizesAreSavedByWhoeverPrintsThem) {
  struct Case {
    const char* name;
    std::int64_t user;
    const char* width;
    const char* height;
    const char* message;  // nullptr: accepted
    const char* stored;   // LARG_ETQ_PROD afterwards
    // A double, so "107,5" typed with a comma must arrive as 107.5, and an empty size as 0.
    // Refused cases hold -1, which is never compared because the loop moves on first.
    double printed;       // the request's width
  } const cases[] = {
      {"the typed size is saved", kAdmin, "107,5", "75", nullptr, "107,5", 107.5},
      {"an empty size prints the model's own", kAdmin, "", "", nullptr, "", 0},
      {"too small", kAdmin, "5", "75", "Tamanho de etiqueta inválido: informe a largura e a altura em milímetros, de 10 a 10000",
       "100", -1},
      {"beyond the engine's reach", kAdmin, "10001", "75",
       "Tamanho de etiqueta inválido: informe a largura e a altura em milímetros, de 10 a 10000", "100", -1},
      {"not a number", kAdmin, "abc", "75",
       "Tamanho de etiqueta inválido: informe a largura e a altura em milímetros, de 10 a 10000", "100", -1},
      {"without operation control the typed size is saved too", kSeller, "107", "75", nullptr, "107", 107},
  };
  for (const Case& c : cases) {
    // An accepted case overwrites the stored size, so each case starts again from 100 by 70.
    exec("update configura set larg_etq_prod=100, alt_etq_prod=70");
    conexao.IB_TVKTAB.commitRetaining();
    // Comes before open, so that the panel opens under the case's user and its read-only state can
    // be checked for that user.
    logIn(c.user);
    labels.clear();
    ProductionPanel& p = open();
    EXPECT_FALSE(p.DBEdit1.readOnly()) << c.name;
    EXPECT_EQ(p.DBEdit1.text(), "100") << c.name;
    p.DBEdit1.setText(c.width);
    p.DBEdit2.setText(c.height);
    p.oppro1.setChecked(true);
    if (c.message) dialogs.expectMessage(c.message);
    p.BitBtn62Click();
    // Checked for accepted and refused sizes alike: a refusal must leave the stored 100 in place.
    EXPECT_EQ(text("select larg_etq_prod from configura"), c.stored) << c.name;
    if (c.message) {
      EXPECT_TRUE(labels.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(labels.size(), 1u) << c.name;
    EXPECT_EQ(labels[0].paperWidthMm, c.printed) << c.name;
  }
}

TEST_F(ProductionTest, BadInputIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    // Spoils a single field on a panel that is otherwise ready to run. An order text that merely
    // begins with digits must be refused whole, not read as 500.
    const char* name;
    std::function<void(ProductionPanel&)> set;
    const char* message;
    bool labels = true;  // "Etiquetas"; else "Produção"
  } const cases[] = {
      {"volume 0", [](ProductionPanel& p) { p.nvol.setText("0"); }, "Informe um volume para embalagem maior que zero"},
      {"volume not whole", [](ProductionPanel& p) { p.nvol.setText("2,5"); },
       "Informe um volume para embalagem maior que zero"},
      {"volume not a number", [](ProductionPanel& p) { p.nvol.setText("abc"); },
       "Informe um volume para embalagem maior que zero"},
      {"products per label 0", [](ProductionPanel& p) { p.totqtitens.setText("0"); },
       "Informe a quantidade de produtos por etiqueta maior que zero"},
      {"products per label negative", [](ProductionPanel& p) { p.totqtitens.setText("-2"); },
       "Informe a quantidade de produtos por etiqueta maior que zero"},
      {"order not a number", [](ProductionPanel& p) { p.edpedido.setText("500 or 1=1"); },
       "Informe um número de pedido maior que zero"},
      {"order 0", [](ProductionPanel& p) { p.edpedido.setText("0"); }, "Informe um número de pedido maior que zero"},
      {"labels: end before start", [](ProductionPanel& p) { p.dtprodf.setDate(makeDate(2026, 10, 1)); },
       "A data final é anterior à data inicial"},
      {"list: end before start", [](ProductionPanel& p) { p.dtprodf.setDate(makeDate(2026, 10, 1)); },
       "A data final é anterior à data inicial", false},
  };
  for (const Case& c : cases) {
    ProductionPanel& p = open();
    // Restores the three text fields, so one case's bad value cannot cause the next one's message.
    // The end date is not restored, so the cases that change it stand last.
    p.nvol.setText("200");
    p.totqtitens.setText("2");
    p.edpedido.setText("");
    c.set(p);
    dialogs.expectMessage(c.message);
    c.labels ? p.BitBtn62Click() : p.BitBtn56Click();
    EXPECT_TRUE(labels.empty() && lists.empty()) << c.name;
    // A refused run must not even clear the terminal's old label row, so the check comes before
    // any delete.
    EXPECT_EQ(scratch("03-D'Avila"), 1) << c.name;
    EXPECT_EQ(marked("status=1 or baixa is not null"), (Codes{8})) << c.name;
  }
}

TEST_F(ProductionTest, ALockAFailureOrAMissingLayoutLeavesNothingMarked) {
  auto unchanged = [this](const char* name) {
    EXPECT_EQ(scratch("03-D'Avila"), 1) << name;
    EXPECT_EQ(marked("status=1 or baixa is not null"), (Codes{8})) << name;
  };
  {
    // Another terminal's uncommitted change of line 2.
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    db::execute(other.defaultTransaction(), "update itenspedido set obs='outro' where codigo=2");
    ProductionPanel& p = open();
    p.edpedido.setText("500");
    dialogs.expectMessage(db::kRowInUse);
    p.BitBtn62Click();
    EXPECT_TRUE(labels.empty()) << "no labels shown that would not be marked";
    unchanged("labels over a locked line");
    p.edpedido.setText("");
    dialogs.expectMessage(db::kRowInUse);
    p.BitBtn56Click();
    EXPECT_TRUE(lists.empty());
    unchanged("list over a locked line");
    other.defaultTransaction().rollback();
  }

  // Fails inside the layout, on the panel's own transaction, when the label rows have already been
  // written. The run must undo those rows as well as report the error.
  session.reports.etiquetasProducao = [this](const ProductionLabelsRequest&) {
    db::execute(conexao.IB_TVKTAB, "update itenspedido set nosuchcolumn=1");
    return true;
  };
  ProductionPanel& p = open();
  dialogs.expectMessage();
  p.BitBtn62Click();
  unchanged("a failing layout");

  // A layout that could not be laid out (it told the user why) marks nothing.
  session.reports.etiquetasProducao = [](const ProductionLabelsRequest&) { return false; };
  // No message is expected before the next two runs: false means that the layout has already
  // spoken to the user, and the panel adds nothing.
  session.reports.relprodu = [](const RelproduRequest&) { return false; };
  p.BitBtn62Click();
  unchanged("labels not laid out");
  p.BitBtn56Click();
  unchanged("list not laid out");

  // Empty callbacks stand for layouts that are not there; both handlers must say so, each with its
  // own message.
  session.reports.etiquetasProducao = nullptr;
  session.reports.relprodu = nullptr;
  dialogs.expectMessage(core::kWindowNotAvailable);
  p.BitBtn62Click();
  dialogs.expectMessage(core::kWindowNotAvailable);
  p.BitBtn56Click();
  unchanged("no layout");
}

TEST_F(ProductionTest, SairHidesThisPanelTheRegionPanelAndThePages) {
  ProductionPanel& p = open();
  // Shows the neighbouring page as well, so that the checks below prove Sair hides both panels and
  // not just the one it sits on.
  window->showPanel(kPageProducao + 1);
  window->showPanel(kPageProducao);
  p.BitBtn57Click();
  EXPECT_FALSE(window->panel(kPageProducao).visible());
  EXPECT_FALSE(window->panel(kPageProducao + 1).visible());
  EXPECT_FALSE(window->pgrel.visible());
}

}  // namespace lumenar::reports::test::production_panel
