// Settings written on many products at once from the products window: the
// stock-control flags, filter values and family quantities, label counts,
// the tax situation, short barcodes and the tax-burden file, with the rights
// that gate them.
#include <filesystem>
#include <fstream>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "registrations/products/tax_burden.h"
#include "tests/registrations/products/produto_fixture.h"
#include "tests/support/unreadable_files.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;

// Scripted for the cases in RightsGateEachAction marked as refused, as the one message their
// handler shows.
constexpr const char* kNoControl = "Usuário sem permissão de acesso, verifique opção 36 do perfil";

// Adds to the products fixture a way to read columns back and the page changes that some clicks
// need. Values come from a select on the table, not from the window's dataset, so a test sees what
// was stored and not what the grid still holds.
class BulkTest : public ProductsTest {
 protected:
  // "[x]" per product, null as "[null]", in the order given.
  std::string column(const char* name, std::initializer_list<std::int64_t> codes) {
    // The name is pasted into the select, so an expression works as well as a column: qtminima||'
    // '||qtminima2 puts both values in one bracket. A null in one part turns the joined value into
    // [null], while an empty string prints as [], so the two stay apart.
    std::string out;
    // One select per code, so the brackets follow the order of the arguments and not that of the
    // table.
    for (const std::int64_t c : codes)
      out += "[" + productText((std::string("coalesce(") + name + ",'null')").c_str(), c) + "]";
    return out;
  }
  // The fiscal sub-page holding the control, shown.
  void showFiscal(TFormproduto& f, forms::TabSheet& page) {
    // The outer page comes first, since pgfiscal is shown on it. A failed ASSERT leaves only this
    // helper; the calling test still runs its next lines.
    ASSERT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kFiscais));
    ASSERT_TRUE(f.pgfiscal.userSelectPage(page.pageIndex()));
  }
  void showCompanyFilter(TFormproduto& f) { ASSERT_TRUE(f.pgfiltro.userSelectPage(f.tsempresa.pageIndex())); }
};

TEST_F(BulkTest, BlqSetsTheSaleBlockOfEveryProductByTheLetterAnswered) {
  struct Case {
    const char* answer;  // nullptr: Cancel
    const char* message;
    const char* flags;  // CTR5 of products 4 'S', 9 'N', 6 '', 1 'L'
  };
  // 'S' and 'N' write themselves, 'L' empties the column, and 'B' empties it except where it was
  // 'S': from S, N, empty, L only product 4 keeps its letter. A small 'b' counts as 'B'. Both 'x'
  // and Cancel leave the four values as they were, but only 'x' is answered with a message.
  const Case cases[] = {
      {"S", "Todos Bloqueados", "[S][S][S][S]"},     {"N", "Bloqueados só vendas", "[N][N][N][N]"},
      {"L", "Todos Liberados", "[][][][]"},          {"B", "Bloqueados novos itens", "[S][][][]"},
      {"b", "Bloqueados novos itens", "[S][][][]"},  {"x", "Ação cancelada", "[S][N][][L]"},
      {nullptr, nullptr, "[S][N][][L]"}};
  TFormproduto& f = open();
  showFiscal(f, f.tsclassificacoes);
  EXPECT_TRUE(f.btnnegb.enabled());
  for (const Case& c : cases) {
    // Each answer starts from the same four values. Without this, 'B' run after 'S' would find 'S'
    // everywhere and could not show what it clears.
    exec("update produtos set ctr5=case codigo when 4 then 'S' when 9 then 'N' when 6 then '' else 'L' end");
    if (c.answer)
      dialogs.expectInput(c.answer, "Resposta");
    else
      dialogs.expectInputCancel("Resposta");
    if (c.message) dialogs.expectMessage(c.message);
    ASSERT_TRUE(f.btnnegb.userClick());
    EXPECT_EQ(column("ctr5", {4, 9, 6, 1}), c.flags) << (c.answer ? c.answer : "Cancel");
  }
}

// "Min" writes CTR4 and "Neg" writes CTR3: Yes stores 'S', No stores 'N' and Cancel leaves the
// column alone. Product 3 is among those checked because CTR2 keeps it out of searches, so its
// change shows that these buttons work on the table and not on the list.
TEST_F(BulkTest, MinAndNegAskYesNoOrCancel) {
  TFormproduto& f = open();
  showFiscal(f, f.tsclassificacoes);
  dialogs.expectQuestion("Qtde.Mínima=Sim   -  Não Avisar=Não  -  Nenhuma Ação=Cancelar", DialogResult::Yes)
      .expectMessage("Todos Bloqueados");
  ASSERT_TRUE(f.btnmin.userClick());
  EXPECT_EQ(column("ctr4", {1, 3, 9}), "[S][S][S]");
  dialogs.expectQuestion("Bloquear=Sim   -  Desbloquear=Não  -  Nenhuma Ação=Cancelar", DialogResult::No)
      .expectMessage("Todos Desbloqueados");
  ASSERT_TRUE(f.btnneg.userClick());
  EXPECT_EQ(column("ctr3", {1, 3}), "[N][N]");
  // The wording was matched by the two questions above, so from here only the answer matters.
  dialogs.expectQuestion(std::nullopt, DialogResult::Cancel).expectMessage("Ação cancelada");
  ASSERT_TRUE(f.btnneg.userClick());
  dialogs.expectQuestion(std::nullopt, DialogResult::Cancel).expectMessage("Ação cancelada");
  ASSERT_TRUE(f.btnmin.userClick());
  // Read after both cancels: CTR3 still holds the 'N' and CTR4 the 'S' of the earlier answers.
  EXPECT_EQ(column("ctr3", {1, 3}) + column("ctr4", {1}), "[N][N][S]");
}

// Only "Blq", "Min", "Neg", the "Def" buttons and "Cod.Barras" (which deletes
// barcodes without a question) take the right of operation control; the
// other bulk settings and the label counts are every user's.
TEST_F(BulkTest, RightsGateEachAction) {
  // Beto: O036 'N', O043 "1" (never edits the record).
  setFlag(kBeto, "O043", "1");
  TFormproduto& f = open(kBeto);
  EXPECT_FALSE(f.btnnegb.enabled());
  EXPECT_FALSE(f.def1.enabled());
  EXPECT_TRUE(f.btfiltro.enabled());
  EXPECT_TRUE(f.SpeedButton1.enabled());
  struct Case {
    const char* what;
    std::function<void()> action;
    bool refused;
    std::function<void()> expect;  // the action's own first step, when it is not refused
  };
  // The handlers are called directly because userClick depends on the button, and "Blq" and "Def"
  // are disabled for Beto. This way the refusal comes from the check inside the handler, which has
  // to hold even when the button's state does not stop the call.
  const Case cases[] = {
      {"Blq", [&] { f.btnnegbClick(); }, true, {}},
      {"Min", [&] { f.btnminClick(); }, true, {}},
      {"Def", [&] { f.defClick(1); }, true, {}},
      {"Cod.Barras", [&] { f.BitBtn5Click(); }, true, {}},
      {"Sit.Trib.", [&] { f.sitTribClick(); }, false,
       [&] { dialogs.expectQuestion(std::nullopt, DialogResult::No); }},
      {"Impostos", [&] { f.impostoClick(); }, false,
       [&] { dialogs.expectMessage("Arquivo arqimp.imp não encontrado na pasta txt1"); }},
      {"OK", [&] { f.SpeedButton1Click(); }, false, [&] { dialogs.expectMessage("Escolha um fornecedor"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.refused)
      dialogs.expectMessage(kNoControl);
    else
      c.expect();
    c.action();
    // Checked inside the loop so that a message not shown is reported under the name of its own
    // case and is not taken up by the next one.
    EXPECT_EQ(dialogs.pending(), 0u);
  }
  f.btfiltroClick();
  EXPECT_TRUE(f.gpoqtmin.visible()) << "Qt.Mínima";
  // The label counts, whatever the record's edit right.
  standOn(1);
  // Answering No keeps the count to the current row: product 1 gets 2 and product 2 stays null.
  dialogs.expectInput("2", "Etiquetas").expectQuestion(std::nullopt, DialogResult::No);
  ASSERT_TRUE(f.BitBtn6.userClick());
  EXPECT_EQ(column("etiqueta", {1, 2}), "[2][null]");
  dialogs.expectMessage("Nova seleção preparada");
  // Preparing a new selection puts the count back to 0, here from the 2 just written.
  f.BitBtn10Click();
  EXPECT_EQ(column("etiqueta", {1}), "[0]");
}

// The first click has no brand chosen, so it ends in a message and asks nothing. The second moves
// products 1 and 2 from brand 1 to brand 2, while product 5, also of brand 1 but not matched by
// "Cimento", keeps its own.
TEST_F(BulkTest, DefWritesTheChosenKeyOnTheListedProductsOnly) {
  TFormproduto& f = open();
  ASSERT_TRUE(search("Cimento"));
  dialogs.expectMessage("Escolha um valor no filtro Marca");
  ASSERT_TRUE(f.def1.userClick());
  f.dbmarca.setKeyValue(std::int64_t{2});
  dialogs.expectQuestion("Deseja realmente definir em todos itens relacionados na tela ?", DialogResult::Yes);
  ASSERT_TRUE(f.def1.userClick());
  EXPECT_EQ(column("marca", {1, 2, 5}), "[2][2][1]");
  EXPECT_EQ(listed(), (Codes{2, 1})) << "the list stays as searched";
}

TEST_F(BulkTest, DefinirGivesTheFamilyQuantitiesToTheCurrentProductAndClearsTheOthers) {
  // Three nonzero starting values let the result tell the outcomes apart: new quantities, zeros
  // for a cleared product, 4/3/9 for one left alone.
  exec("update produtos set qtminima=4, qtminima2=3, qtmaxima=9");
  // CP2 is product 1's CODFABRICA in the fixture, and product 1 is the current row, so this note
  // ties 9 to it.
  exec("update produtos set obs2='serve com CP2' where codigo=9");
  TFormproduto& f = open();
  ASSERT_TRUE(search("C", true));  // 1, 2, 6 and 9 hold a "C" in their names, with others
  // The quantities go to the row the list stands on, so the position has to be set after the
  // search and before the click.
  ASSERT_TRUE(f.qproduto.locate("CODIGO", db::Value{std::int64_t{1}}));

  // A bad quantity stops before anything is asked.
  ASSERT_TRUE(f.btfiltro.userClick());
  EXPECT_TRUE(f.gpoqtmin.visible());
  f.edqturg.setText("x");
  dialogs.expectMessage("Qtde não foi definida");
  ASSERT_TRUE(f.btdefinir.userClick());
  EXPECT_FALSE(f.gpoqtmin.visible());

  // The refusal closed the quantity box, so it has to be opened again before the next try.
  ASSERT_TRUE(f.btfiltro.userClick());
  // Typed with a decimal comma and stored as 1.500. The boxes edqtmin, edqturg and edqtmax fill
  // QTMINIMA, QTMINIMA2 and QTMAXIMA in that order.
  f.edqtmin.setText("1,5");
  f.edqturg.setText("1");
  f.edqtmax.setText("6");
  // 9 mentions CP2 and is cleared unasked; the others are asked: No keeps 2.
  for (const Codes::value_type code : listed()) {
    if (code == 1 || code == 9) continue;
    dialogs.expectQuestion(std::nullopt, code == 2 ? DialogResult::No : DialogResult::Yes);
  }
  dialogs.expectMessage("Qtdes configuradas para os itens listados");
  ASSERT_TRUE(f.btdefinir.userClick());
  EXPECT_EQ(column("qtminima||' '||qtminima2||' '||qtmaxima", {1, 2, 9}),
            "[1.500 1.000 6.000][4.000 3.000 9.000][0.000 0.000 0.000]");
  EXPECT_EQ(f.qproduto.fieldByName("CODIGO").asInt64(), 1) << "back on its row";
}

// The answer to the question decides the reach: No writes the current row only, Yes writes the
// listed products 1 and 2, and product 5, outside the search, stays null.
TEST_F(BulkTest, QtdEtqSetsTheCountOfTheCurrentOrOfEveryListedProduct) {
  TFormproduto& f = open();
  ASSERT_TRUE(search("Cimento"));
  ASSERT_TRUE(f.qproduto.locate("CODIGO", db::Value{std::int64_t{1}}));
  dialogs.expectInput("3", "Etiquetas").expectQuestion(std::nullopt, DialogResult::No);
  ASSERT_TRUE(f.BitBtn6.userClick());
  EXPECT_EQ(column("etiqueta", {1, 2}), "[3][null]");
  dialogs.expectInput("5").expectQuestion(std::nullopt, DialogResult::Yes)
      .expectMessage("Todos os itens selecionados com a qtde 5");
  ASSERT_TRUE(f.BitBtn6.userClick());
  EXPECT_EQ(column("etiqueta", {1, 2, 5}), "[5][5][null]");
  // One text that is no number and the two values just outside 0 to 9998. Each is refused before
  // the question about the other products, so no answer is scripted, and the counts of 5 are still
  // there at the end.
  for (const char* bad : {"x", "9999", "-1"}) {
    dialogs.expectInput(bad).expectMessage("Quantidade de etiquetas inválida: digite um número de 0 a 9998.");
    ASSERT_TRUE(f.BitBtn6.userClick());
  }
  dialogs.expectInputCancel();
  ASSERT_TRUE(f.BitBtn6.userClick());
  EXPECT_EQ(column("etiqueta", {1, 2}), "[5][5]");
}

// The code joins the figures that open the two names: origin '0' with taxation '60' gives 060, and
// origin '1' gives 160. A product needs both rows; of the nine only 1 and 2 have them, which
// leaves the 7 in the message.
TEST_F(BulkTest, SitTribComposesTheCodeAndKeepsProductsMissingARow) {
  exec("insert into cancelamotivo (codigo, nome, tipo) values (801, '0 - Nacional', 'Sto')");
  exec("insert into cancelamotivo (codigo, nome, tipo) values (802, '1 - Estrangeira', 'Sto')");
  exec("insert into cancelamotivo (codigo, nome, tipo) values (803, '60 - ICMS cobrado anteriormente', 'Stt')");
  // XYZ marks a code that was not rewritten, and the nulls leave each product without origin and
  // taxation until the lines below give them.
  exec("update produtos set tributo='XYZ', codsto=null, codstt=null");
  exec("update produtos set codsto=801, codstt=803 where codigo=1");
  exec("update produtos set codsto=802, codstt=803 where codigo=2");
  exec("update produtos set codsto=802, codstt=999 where codigo=5");  // taxation row missing
  TFormproduto& f = open();
  showFiscal(f, f.tstributo);
  dialogs.expectQuestion("Todas as ST dos produtos ficarão iguais ao campo selecionado ao lado. Confirma ?",
                         DialogResult::Yes)
      .expectMessage("Código atualizado; 7 produtos sem origem ou tributação mantiveram a Sit.Trib.");
  ASSERT_TRUE(f.findControl("lTRIBUTO")->userClick());
  EXPECT_EQ(column("tributo", {1, 2, 5, 8}), "[060][160][XYZ][XYZ]");
}

TEST_F(BulkTest, CodBarrasRemovesShortCodesButValidGtinsAndSemGtin) {
  // The last digit decides between the two 12-digit codes. With weights 3 and 1 in turn, the first
  // eleven digits of 036000291452 add up to 58, so the check digit is 2: that code stays, and the
  // one ending in 3 is removed. 123 is too short for a GTIN.
  const std::pair<std::int64_t, const char*> codes[] = {{1, "SEM GTIN"},      {2, "96385074"},
                                                        {4, "036000291452"},  {5, "036000291453"},
                                                        {6, "123"},           {8, "7891000315507"}};
  for (const auto& [code, barcode] : codes)
    exec("update produtos set codbarra1=:b where codigo=:c", {{"b", std::string(barcode)}, {"c", code}});
  TFormproduto& f = open();
  showCompanyFilter(f);
  ASSERT_TRUE(f.BitBtn5.userClick());
  // Product 9 was not given a code above; it loses the six-digit one from the fixture. No dialog
  // is scripted, since the codes go without a question.
  EXPECT_EQ(column("codbarra1", {1, 2, 4, 5, 6, 8, 9}),
            "[SEM GTIN][96385074][036000291452][null][null][7891000315507][null]");
}

// Puts a tax table where the window looks for it and takes it away after each test, so that one
// test's file is not read by the next.
class TaxBurdenTest : public BulkTest {
 protected:
  // A line of the file: the NCM at column 1, the national rate at 33, the imported at 41.
  static std::string line(const std::string& ncm, const std::string& national, const std::string& imported) {
    // An NCM of 8 characters gets 24 spaces, so the national rate fills columns 33-37, three
    // spaces follow and the imported rate fills 41-45. The NCM must not exceed 32 characters: the
    // subtraction is unsigned and would wrap to a huge length.
    std::string l = ncm + std::string(32 - ncm.size(), ' ') + national + "   " + imported + " ;descricao";
    return l;
  }
  void writeFile(const std::vector<std::string>& lines) {
    const std::filesystem::path p = mapPath(R"(c:\txt1\arqimp.imp)");
    std::filesystem::create_directories(p.parent_path());
    // Binary mode keeps the line ends as written on every platform; text mode on Windows would
    // turn the \n of each pair into another \r\n. Opening also empties the file, so a second call
    // replaces the table.
    std::ofstream out(p, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  void TearDown() override {
    // Removing a file that is already gone is no error, so a test may delete the table itself.
    std::filesystem::remove(mapPath(R"(c:\txt1\arqimp.imp)"));
    BulkTest::TearDown();
  }
};

TEST_F(TaxBurdenTest, EachProductTakesTheRateOfItsOriginFromTheFirstLineOfItsNcm) {
  // The 7 marks a product the import did not touch. The first digit of TRIBUTO picks the rate: 0
  // takes the national column, 1 the imported one.
  exec("update produtos set precomedio=7, tributo='000'");
  exec("update produtos set tributo='160' where codigo=2");
  // The dots are ignored in the match, so this product finds the lines of 25232910.
  exec("update produtos set classificacaofiscal='2523.29.10' where codigo=1");
  exec("update produtos set classificacaofiscal='251710' where codigo=8");  // not 8 digits
  // Out of NCM order; 2's NCM on the last line; 1's NCM twice (the first wins).
  writeFile({line("32091000", "11,11", "22,22"), line("25232910", "13.45", "20,10"),
             line("25232910", "99,99", "99,99"), "cabecalho sem taxa", line("25232100", "15,00", "17,50")});
  TFormproduto& f = open();
  showCompanyFilter(f);
  dialogs.expectMessage("Percentual de impostos atualizado em 3 produtos; 6 sem linha no arquivo.");
  ASSERT_TRUE(f.imposto.userClick());
  // Product 1 takes 13.45, written with a point in the file; 2 has origin 1 and takes the imported
  // 17,50; 6 takes 11,11. Product 8's code is too short and 9's NCM is not in the file, so both
  // keep 7 and count among the 6.
  EXPECT_EQ(column("precomedio", {1, 2, 6, 8, 9}), "[13.45][17.50][11.11][7.00][7.00]");
  EXPECT_FALSE(f.linha.visible());
}

// The table as the state's tool writes it in UTF-8: a description with
// accents before the rates shifts no column; in the shop's code page alike.
TEST_F(TaxBurdenTest, ATableInUtf8IsReadByCharacter) {
  exec("update produtos set precomedio=7, tributo='000'");
  exec("update produtos set classificacaofiscal='25232910' where codigo=1");
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1252");
    // This text has 22 characters but 25 bytes in UTF-8, as three letters take two bytes each.
    // Padding by characters adds 10 spaces and puts the rate at column 33; a reader counting bytes
    // would look three places too early.
    std::string l = "25232910;Pó de açúcar;";
    l += std::string(32 - utf8Length(l), ' ') + "13,45   20,10 ;fim";
    writeFile({utf8 ? l : utf8ToWin1252(l)});
    // Back to 7 so that the second pass cannot succeed on the 13.45 left by the first.
    exec("update produtos set precomedio=7");
    TFormproduto& f = open();
    showCompanyFilter(f);
    dialogs.expectMessage("Percentual de impostos atualizado em 1 produtos; 8 sem linha no arquivo.");
    ASSERT_TRUE(f.imposto.userClick());
    EXPECT_EQ(column("precomedio", {1}), "[13.45]");
    f.close();
  }
}

TEST_F(TaxBurdenTest, ABadRateOnAUsedLineChangesNothing) {
  exec("update produtos set precomedio=7, tributo='000'");
  writeFile({line("32091000", "11,11", "22,22"), line("25232910", "1x,45", "20,10")});
  TFormproduto& f = open();
  showCompanyFilter(f);
  dialogs.expectMessage(
      "Arquivo arqimp.imp, linha 2: taxas fora do formato 00,00 nas colunas 33-37 e 41-45. Nada foi alterado.");
  ASSERT_TRUE(f.imposto.userClick());
  EXPECT_EQ(column("precomedio", {1, 6}), "[7.00][7.00]");
  std::filesystem::remove(mapPath(R"(c:\txt1\arqimp.imp)"));
  dialogs.expectMessage("Arquivo arqimp.imp não encontrado na pasta txt1");
  ASSERT_TRUE(f.imposto.userClick());
}

// A table holding none of the products' NCMs (blank lines, a header) changes
// nothing, and says so rather than that the rates were updated.
TEST_F(TaxBurdenTest, ATableWithoutTheProductsNcmsSaysNothingWasChanged) {
  exec("update produtos set precomedio=7, tributo='000'");
  // The only line in the right form has an NCM that none of the nine products holds, so all nine
  // are counted as having no line.
  writeFile({"", "cabecalho sem taxa", "", line("99999999", "11,11", "22,22"), ""});
  TFormproduto& f = open();
  showCompanyFilter(f);
  dialogs.expectMessage("Nenhum produto tem linha no arquivo arqimp.imp (9 sem linha). Nada foi alterado.");
  ASSERT_TRUE(f.imposto.userClick());
  EXPECT_EQ(column("precomedio", {1, 6}), "[7.00][7.00]");
}

TEST_F(TaxBurdenTest, AFileTheTableCannotBeIsRefusedBeforeAnyChange) {
  exec("update produtos set precomedio=7, tributo='000'");
  exec("update produtos set classificacaofiscal='2523.29.10' where codigo=1");
  // One character over the limit. The 1000 and the 8 MB in the messages below are plain text, so a
  // change to either constant has to be made there too.
  const std::string digits(kMaxTaxBurdenLine + 1, '2');
  // Twelve bad lines, two more than the message lists by number, hence "e mais 2". The good line
  // after them is product 1's and is not used either.
  std::vector<std::string> longLines(12, digits);
  longLines.push_back(line("25232910", "13,45", "20,10"));
  const struct {
    std::vector<std::string> lines;
    std::string said;
  } cases[] = {
      {{std::string(kMaxTaxBurdenBytes, '1'), line("25232910", "13,45", "20,10")},
       "O arquivo " + mapPath(R"(c:\txt1\arqimp.imp)").string() +
           " tem 9 MB, mais que os 8 MB que esse arquivo pode ter, e não foi lido. Nada foi alterado."},
      {longLines,
       "Arquivo arqimp.imp: linhas com mais de 1000 caracteres não são da tabela de impostos aproximados (linhas 1, "
       "2, 3, 4, 5, 6, 7, 8, 9, 10 e mais 2). Nada foi alterado."},
  };
  TFormproduto& f = open();
  showCompanyFilter(f);
  for (const auto& c : cases) {
    writeFile(c.lines);
    dialogs.expectMessage(c.said);
    ASSERT_TRUE(f.imposto.userClick());
    EXPECT_EQ(column("precomedio", {1}), "[7.00]");
  }
  // A device, a pipe or a file of hundreds of megabytes in its place: refused before reading.
  const std::filesystem::path file = mapPath(R"(c:\txt1\arqimp.imp)");
  for (const lumenar::test::Unreadable kind : lumenar::test::kUnreadableFiles) {
    SCOPED_TRACE(lumenar::test::nameOf(kind));
    lumenar::test::plantUnreadable(kind, file);
    dialogs.expectMessage(lumenar::test::unreadableRefusal(kind, file, kMaxTaxBurdenBytes) + " Nada foi alterado.");
    ASSERT_TRUE(f.imposto.userClick());
    EXPECT_EQ(column("precomedio", {1}), "[7.00]");
  }
  // Whatever was planted last must go first, because writeFile opens the same path for writing.
  std::filesystem::remove(file);

  // Lines of digits at the limit: the product's NCM is found among them.
  writeFile({std::string(kMaxTaxBurdenLine, '3'), line("25232910", "13,45", "20,10")});
  dialogs.expectMessage("Percentual de impostos atualizado em 1 produtos; 8 sem linha no arquivo.");
  ASSERT_TRUE(f.imposto.userClick());
  EXPECT_EQ(column("precomedio", {1}), "[13.45]");
}

}  // namespace
}  // namespace lumenar::registrations::test
