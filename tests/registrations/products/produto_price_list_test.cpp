// A supplier's price list imported on "Alterar Preços": the price texts, the
// layouts, the factor file, the products found and registered, and a bad
// line that leaves everything as it was.
#include <filesystem>
#include <fstream>

#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "registrations/products/price_list.h"
#include "tests/registrations/products/produto_fixture.h"
#include "tests/support/unreadable_files.h"

namespace lumenar::registrations::test {
namespace {

// Checks the reading of a price text alone, then imports whole lists through the window. write()
// puts a list on disk, page() opens "Alterar Preços" with layout, search field, list and supplier
// filled in, and a click on BitBtn18 runs the import. The result is read from three places: the
// message, the product rows and naocad.txt, which takes the lines whose product was not found.
// Expected messages are queued before the click.
TEST(ListPrice, ACommaGroupsWithPointsAndALonePointBeforeThreeDigitsIsRefused) {
  // With a comma present, points must group by three: "1.234,56" passes and "1.23.4,5" does not.
  // Without a comma a single point is the decimal sign, so "1.2345" gives 1.23, but "1.234" could
  // mean a thousand or a little over one and is refused. Up to four decimals are rounded to cents,
  // 12,3449 to 12.34 and 12,3456 to 12.35; five are refused. An empty text is 0.
  const std::pair<const char*, const char*> cases[] = {
      {"12,5", "12.50"},       {"12,345", "12.35"},  {"1.234,56", "1234.56"}, {"12", "12.00"},
      {"1234.56", "1234.56"},  {"0,125", "0.13"},    {"1.2345", "1.23"},      {"", "0.00"},
      {"1,999", "2.00"},       {"12,3456", "12.35"}, {"12,3449", "12.34"},
      {" 7,1 ", "7.10"},       {"12.345", nullptr},  {"1.234", nullptr},      {"1,23456", nullptr},
      {"12,3,4", nullptr},     {"1.23.4,5", nullptr}, {"1.2.3", nullptr},     {"abc", nullptr},
      {"-5", nullptr},         {"12.34.567,8", nullptr}};
  for (const auto& [text, expected] : cases) {
    const std::optional<Decimal> d = listPrice(text);
    if (expected)
      EXPECT_EQ(d ? d->toString() : "refused", expected) << text;
    else
      EXPECT_FALSE(d) << text;
  }
}

// Product 1 can be found by the keys A1 and X and belongs to the supplier that page() chooses.
// Product 2 has the key C3 but is moved to supplier 2, so a list for the chosen supplier must
// leave it alone.
class PriceListTest : public ProductsTest {
 protected:
  std::filesystem::path folder;
  void SetUp() override {
    ProductsTest::SetUp();
    folder = mapPath(R"(c:\listas)");
    std::filesystem::create_directories(folder);
    exec("update produtos set codbarra3='A1', codfabrica='X' where codigo=1");
    exec("update produtos set codbarra3='C3', fornecedor=2 where codigo=2");
    // Committed, so that a rollback during an import cannot take the keys away with it.
    conexao.IB_TVKTAB.commitRetaining();
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    // naocad.txt lies outside the list folder and has to be removed separately, or a later test
    // could read an old one.
    std::filesystem::remove(mapPath(R"(c:\txt1\naocad.txt)"));
    ProductsTest::TearDown();
  }
  std::string write(const char* name, const std::vector<std::string>& lines) {
    // Binary mode keeps line ends and bytes as given; in text mode Windows would turn each "\n"
    // into "\r\n" once more.
    std::ofstream out(folder / name, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
    return (folder / name).string();
  }
  // A line with texts at 1-based columns.
  static std::string at(std::initializer_list<std::pair<std::size_t, std::string>> parts) {
    std::string l;
    for (const auto& [column, text] : parts) {
      // Pads with blanks up to the end of the text before writing it: {34, "020000"} needs 33 + 6
      // = 39 characters. Columns are counted in bytes, so accented text must come in a one-byte
      // encoding. A column of 0 would wrap around.
      if (l.size() < column - 1 + text.size()) l.resize(column - 1 + text.size(), ' ');
      l.replace(column - 1, text.size(), text);
    }
    return l;
  }
  // key is the index of the search field: in these tests 0 finds products by codbarra3 and 2 by
  // codfabrica, while 3 is refused.
  TFormproduto& page(int layout, int key, const std::string& file) {
    TFormproduto& f = open();
    EXPECT_TRUE(f.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos));
    f.layout.setItemIndex(layout);
    f.campoat.setItemIndex(key);
    f.edtxt.setText(file);
    f.vdbfornece.setKeyValue(std::int64_t{kSupplier});
    return f;
  }
  // Read in binary to compare the line ends as well. A missing file also gives an empty text, so a
  // test that must tell the two apart checks for the file first.
  std::string notFound() {
    std::ifstream in(mapPath(R"(c:\txt1\naocad.txt)"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PriceListTest, LayoutTwoUpdatesTheSuppliersProductsAndListsTheLinesFoundNowhere) {
  const std::string file = write("lista.txt", {"A1;B2;789;Parafuso sextavado;;F9;UN;3,5",
                                               "ZZ9;Q1;;Sem cadastro;;F1;PC;10,00", "C3;Q2;;De outro fornecedor;;F2;PC;9,00",
                                               "", "A1;B2;7891000315507;Parafuso;;F9;UN;0"});
  TFormproduto& f = page(2, 0, file);
  dialogs.expectMessage("Preços atualizados e produtos novos em c:\\txt1\\naocad.txt");
  ASSERT_TRUE(f.BitBtn18.userClick());
  // The last line (price 0) kept 3.50 and wrote the long barcode.
  EXPECT_EQ(productText("precotabela||' '||codfabrica||' '||codbarra1||' '||desc5||' '||atualiza2", 1),
            "3.50 B2 7891000315507 0.0000 " + toIso(today()));
  EXPECT_EQ(productText("precotabela||' '||codfabrica", 2), "43.00 CB1") << "another supplier's product";
  // The number before each line is its position in the list, counted from 1.
  EXPECT_EQ(notFound(), "2: ZZ9;Q1;;Sem cadastro;;F1;PC;10,00\r\n3: C3;Q2;;De outro fornecedor;;F2;PC;9,00\r\n");
}

// A list without items, or whose items no product of the supplier has,
// changes nothing and says so; the items found nowhere are still listed.
TEST_F(PriceListTest, AListThatChangesNothingSaysSo) {
  const struct {
    const char* name;
    // Lines of blanks or of separators alone hold no item, yet they count in the numbering: the
    // third line below is listed as 3.
    std::vector<std::string> lines;
    std::string said;
    std::string listed;  // naocad.txt; "-" when it is not written
  } cases[] = {
      {"blank lines", {"", "   ", ";;;", ""}, "O arquivo lista.txt não tem itens. Nada foi alterado.", "-"},
      {"no product of the supplier",
       {"ZZ9;Q1;;Sem cadastro;;F1;PC;10,00", "", "C3;Q2;;De outro fornecedor;;F2;PC;9,00"},
       "Nenhum produto foi alterado; os itens não encontrados estão em c:\\txt1\\naocad.txt",
       "1: ZZ9;Q1;;Sem cadastro;;F1;PC;10,00\r\n3: C3;Q2;;De outro fornecedor;;F2;PC;9,00\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(mapPath(R"(c:\txt1\naocad.txt)"));
    TFormproduto& f = page(2, 0, write("lista.txt", c.lines));
    // Pressed twice in the same window, so the second run must give the same message and the same
    // report as the first.
    for (int press = 0; press < 2; ++press) {
      dialogs.expectMessage(c.said);
      ASSERT_TRUE(f.BitBtn18.userClick());
    }
    // "-" stands for a report that was not written, which notFound() alone could not tell from an
    // empty one.
    EXPECT_EQ(std::filesystem::exists(mapPath(R"(c:\txt1\naocad.txt)")) ? notFound() : "-", c.listed);
    EXPECT_EQ(productText("precotabela||''", 1), "30.00");
    EXPECT_EQ(productText("precotabela||''", 2), "43.00");
  }
}

// "Sincronizar" takes the page's right (O022 not 'N'), whatever the record's
// edit rule O043 says.
TEST_F(PriceListTest, TheImportTakesThePagesRightOnly) {
  struct Case {
    const char *o022, *o043, *price;
    // The stored price carries over from case to case: the refused 7,00 leaves the 6.00 of the
    // case before it.
    const char* stored;
  } const cases[] = {{"S", "1", "4,00", "4.00"},
                     {"S", "3", "5,00", "5.00"},
                     {"", "", "6,00", "6.00"},
                     {"N", "0", "7,00", "6.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O022 '") + c.o022 + "' O043 '" + c.o043 + "'");
    TFormproduto& f = page(2, 0, write("lista.txt", {std::string("A1;B2;;Parafuso;;F9;UN;") + c.price}));
    // Changed only after the page is open, as O022 'N' is meant to be met by the button. The new
    // log-in follows the change so that the session works with the new flags.
    setFlag(kAna, "O022", c.o022);
    setFlag(kAna, "O043", c.o043);
    logIn(kAna);
    const bool runs = std::string(c.o022) != "N";
    dialogs.expectMessage(runs ? "Preços atualizados e produtos novos em c:\\txt1\\naocad.txt"
                               : "Acesso não permitido. Acesso 22");
    ASSERT_TRUE(f.BitBtn18.userClick());
    EXPECT_EQ(productText("precotabela||''", 1), c.stored);
    // Given back so that page() can reach the page again in the next round.
    setFlag(kAna, "O022", "S");
  }
}

TEST_F(PriceListTest, ABadLineChangesNothing) {
  // Six good lines come before the bad one. If they were saved as they were read, product 1 would
  // now cost 4.00 instead of 30.00.
  std::vector<std::string> lines(6, "A1;B2;;Parafuso;;F9;UN;4,00");
  lines.push_back("A1;B2;;Parafuso;;F9;UN;12.345");
  TFormproduto& f = page(2, 0, write("ruim.txt", lines));
  dialogs.expectMessage(
      "Arquivo ruim.txt, linha 7: preço \"12.345\" ilegível (use vírgula para os decimais, como em 1.234,56). Nada "
      "foi alterado.");
  ASSERT_TRUE(f.BitBtn18.userClick());
  EXPECT_EQ(productText("precotabela||''", 1), "30.00");

  f.campoat.setItemIndex(3);
  dialogs.expectMessage("Escolha o campo de pesquisa");
  ASSERT_TRUE(f.BitBtn18.userClick());
  // The search field is still the refused one, yet the message is about the file: the file name is
  // checked first.
  f.edtxt.setText("");
  dialogs.expectMessage("Informe o arquivo pra atualização");
  ASSERT_TRUE(f.BitBtn18.userClick());
}

// A device, a pipe or a file of hundreds of megabytes chosen as the list (or
// as the factor file): refused before reading, naming it, nothing changed.
TEST_F(PriceListTest, AFileNoListCanBeIsRefusedBeforeReading) {
  const std::filesystem::path file = folder / "lista.txt";
  const std::string good = write("boa.txt", {"A1;B2;;Parafuso;;F9;UN;4,00"});
  // Each kind of unreadable file is tried in both places where the page accepts a name.
  for (const lumenar::test::Unreadable kind : lumenar::test::kUnreadableFiles) {
    SCOPED_TRACE(lumenar::test::nameOf(kind));
    for (bool asFactor : {false, true}) {
      lumenar::test::plantUnreadable(kind, file);
      // In the factor round the list itself is a good one, so the refusal can only come from the
      // factor file.
      TFormproduto& f = page(asFactor ? kFactorLayout : kSeparatedLayout, 0, asFactor ? good : file.string());
      if (asFactor) f.edmul.setText(file.string());
      // The message names the planted file, also when it was given as the factor file, and depends
      // on the size limit for lists.
      dialogs.expectMessage(lumenar::test::unreadableRefusal(kind, file, kMaxPriceListBytes) + " Nada foi alterado.");
      ASSERT_TRUE(f.BitBtn18.userClick());
      EXPECT_EQ(productText("precotabela||''", 1), "30.00");
    }
  }
}

// Each limit is met from both sides. In layout 7 a price with 17 digits before the comma is
// refused and one with 16 gets through. In layout 2 the price field takes 12 characters, which
// "123456789,12" fills exactly, and the name takes 50 but not 51.
TEST_F(PriceListTest, AValueTooLongForItsFieldIsRefusedNamingLineAndField) {
  const std::string fifty(50, 'P'), fiftyOne(51, 'P');
  const struct {
    int layout;
    std::string line;
    std::string said;  // a refusal's reason, or the whole message of a list taken
  } cases[] = {
      {7, at({{22, "F1"}, {49, "C1"}, {87, "Parafuso"}, {203, "12345678901234567,89"}}),
       "campo Preço Tab. (colunas 203-222): o preço \"12345678901234567,89\" tem mais de 16 dígitos antes da vírgula"},
      {7, at({{22, "A1"}, {49, "B2"}, {87, "Parafuso"}, {203, "00012345678901234567"}}),
       "campo Preço Tab. (colunas 203-222): o preço \"00012345678901234567\" tem mais de 16 dígitos antes da vírgula"},
      {7, at({{22, "A1"}, {49, "B2"}, {87, "Parafuso"}, {203, "9999999999999999,99"}}),
       "Nenhum produto foi alterado."},  // a line without key changes no product
      {2, "A1;B2;;Parafuso;;F9;UN;1234567890123,45", "campo 8 (Preço Tab.) com 16 caracteres; o layout 2 aceita até 12"},
      {2, "A1;B2;;" + fiftyOne + ";;F9;UN;4,00", "campo 4 com 51 caracteres; o layout 2 aceita até 50"},
      {2, "A1;B2;;" + fifty + ";;F9;UN;123456789,12",
       "Preços atualizados e produtos novos em c:\\txt1\\naocad.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TFormproduto& f = page(c.layout, 0, write("hostil.txt", {c.line}));
    // rfind from position 0 tests how the text begins. A list that was taken gives the whole
    // message; otherwise the text is only the reason and gets the file, the line and the closing
    // sentence around it.
    const bool taken = c.said.rfind("Nenhum", 0) == 0 || c.said.rfind("Preços", 0) == 0;
    dialogs.expectMessage(taken ? c.said : "Arquivo hostil.txt, linha 1: " + c.said + ". Nada foi alterado.");
    ASSERT_TRUE(f.BitBtn18.userClick());
    // Checked inside the loop, so a message that did not come is reported under the line that
    // should have caused it.
    dialogs.verifyAllConsumed();
    f.close();
  }
  EXPECT_EQ(productText("precotabela||''", 1), "123456789.12") << "the last accepted line";
}

// New items are registered for any user who reaches the page: one whose
// O022 is neither "S" nor "N" here.
TEST_F(PriceListTest, LayoutThreeRegistersNewItemsWithTheirApplicationsAndTheChosenBrand) {
  setFlag(kAna, "O022", "");
  // The second and third lines hold only a description and belong to the item above them: their
  // texts are joined to its obs2 with slashes. The line whose name starts with dashes is a group
  // heading and registers nothing, although it has codes and a price.
  const std::string file = write(
      "novos.txt", {at({{1, "F77"}, {10, "NOVO1"}, {26, "Filtro de oleo"}, {84, "UN"}, {100, "0"}}),
                    at({{26, "Gol 1.0"}}), at({{26, "Palio 1.4"}}),
                    at({{1, "F78"}, {10, "NOVO2"}, {26, "------------- grupo"}, {100, "5,00"}}),
                    at({{1, "F79"}, {10, "X"}, {26, "Ja existe"}, {100, "8,00"}}),
                    at({{1, "F80"}, {10, "NOVO3"}, {26, "Lixa\td'agua\rgrao 220"}, {100, "2,00"}})});
  TFormproduto& f = page(3, 2, file);
  // Allows unknown items to be registered, which then requires a brand. The brand is left empty
  // for the first click, to meet the message.
  f.caditens.setChecked(true);
  dialogs.expectMessage("Escolha a marca dos produtos novos no filtro Marca.");
  ASSERT_TRUE(f.BitBtn18.userClick());
  f.vdbmarca.setKeyValue(std::int64_t{2});
  // Becomes the margin of the new products, 40.00 in the record below.
  f.vl2.setText("40");
  dialogs.expectMessage("Preços atualizados e produtos cadastrados");
  ASSERT_TRUE(f.BitBtn18.userClick());
  EXPECT_EQ(text("select nome||' '||marca||' '||fornecedor||' '||precotabela||' '||margem1||' '||unidade||' '||obs2||' '"
                 "||codbarra2 from produtos where codfabrica='NOVO1'"),
            "Filtro de oleo 2 1 300.00 40.00 UN Filtro de oleo/Gol 1.0/Palio 1.4/ F77");
  EXPECT_EQ(text("select count(*) from produtos where codfabrica='NOVO2'"), "0") << "a separator line";
  EXPECT_EQ(text("select nome from produtos where codfabrica='NOVO3'"), "Lixa d'agua grao 220")
      << "a tab or a CR in the list's name is a blank";
  // The code X belongs to product 1, so this line updates its price instead of registering "Ja
  // existe".
  EXPECT_EQ(productText("precotabela||''", 1), "8.00") << "found by its original code";
}

// A list in UTF-8 or in the shop's code page (the encoding decided once for
// the file) is read by characters: accents before the price shift nothing,
// and a long name is cut to its column on a character; a file mixing both
// is refused naming a line of each.
TEST_F(PriceListTest, AListIsReadByCharacterWhateverItsEncoding) {
  // 50 characters, accented from the start: byte 60 of its UTF-8 falls inside one.
  const std::string name = "Açúcar refinado ÇÃÕÉÍÓÚ especial pacote econômicos";
  // Guards the sample itself: it must have exactly 50 characters for the column test to mean
  // anything.
  ASSERT_EQ(utf8Length(name), 50u);
  const std::string known =
      utf8ToWin1252(win1252ToUtf8(at({{22, "F1"}, {49, "X"}, {87, utf8ToWin1252("Parafuso ção")}, {203, "123,45"}})));
  // Built with one byte per character, so the byte positions of at() are the layout's columns. In
  // the UTF-8 versions each accented letter takes two bytes and the price starts further on, which
  // reading by bytes would miss.
  const std::string fresh = at({{22, "F2"}, {49, "NOVO7"}, {87, utf8ToWin1252(name)}, {203, "7,50"}});
  struct Case {
    const char* encoding;
    std::vector<std::string> lines;
  } const cases[] = {
      {"Windows-1252", {known, fresh}},
      {"UTF-8", {win1252ToUtf8(known), win1252ToUtf8(fresh)}},
      {"UTF-8 with a byte order mark", {"\xEF\xBB\xBF" + win1252ToUtf8(known), win1252ToUtf8(fresh)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    // The new product is deleted and the price put back, so each encoding has to register and
    // update anew.
    exec("delete from produtos where codfabrica='NOVO7'");
    exec("update produtos set precotabela=30 where codigo=1");
    TFormproduto& f = page(7, 2, write("lista.txt", c.lines));
    f.caditens.setChecked(true);
    f.vdbmarca.setKeyValue(std::int64_t{2});
    dialogs.expectMessage("Preços atualizados e produtos cadastrados");
    ASSERT_TRUE(f.BitBtn18.userClick());
    EXPECT_EQ(productText("precotabela||''", 1), "123.45");
    // The whole name must come back, without a lost or broken letter at its end.
    EXPECT_EQ(text("select nome || '|' || precotabela from produtos where codfabrica='NOVO7'"), name + "|7.50");
    f.close();
  }
  TFormproduto& f = page(7, 2, write("misto.txt", {win1252ToUtf8(known), fresh}));
  dialogs.expectMessage(
      "O arquivo misto.txt mistura UTF-8 (linha 1) e Windows-1252 (linha 2) e não foi lido. Nada "
      "foi alterado.");
  ASSERT_TRUE(f.BitBtn18.userClick());
  EXPECT_EQ(productText("precotabela||''", 1), "123.45");
}

TEST_F(PriceListTest, LayoutZeroTakesEachGroupsFactorFromTheFactorFile) {
  // The item belongs to group ABC, written at column 1, and is found through the X at column 11,
  // product 1's codfabrica.
  const std::string items = write("itens.txt", {at({{1, "ABC"}, {11, "X"}, {27, "Cimento"}, {119, "10,00"}})});
  // Another group comes first, so taking the first factor in the file would give 2.0000 instead of
  // 1.5000.
  const std::string factors = write("fator.txt", {at({{1, "ZZZ"}, {34, "020000"}}), at({{1, "ABC"}, {34, "015000"}})});
  TFormproduto& f = page(0, 2, items);
  f.edmul.setText(factors);
  dialogs.expectMessage("Preços atualizados e produtos novos em c:\\txt1\\naocad.txt");
  ASSERT_TRUE(f.BitBtn18.userClick());
  // The digits 015000 are read with four decimals, 1.5000. The factor is stored in desc5, and the
  // table price stays at the list's 10.00, not multiplied to 15.00.
  EXPECT_EQ(productText("precotabela||' '||desc5", 1), "10.00 1.5000");
}

}  // namespace
}  // namespace lumenar::registrations::test
