// Label-printer command files: the exact bytes the printer reads, how products
// fill the labels of each job, and the numbering of the files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <set>
#include <iterator>
#include <optional>
#include <vector>

#include "core/labels/shelf_labels.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/child_process.h"
#include "tests/support/test_db.h"

namespace lumenar::core {
namespace {
namespace fs = std::filesystem;

// Prints labels for products inserted into a fresh test database and compares the resulting
// command files byte for byte. The fixture fills the product table, opens a select on it and hands
// the open query to PrintShelfLabels, which returns the path written or nullopt and reports
// trouble through a callback collected in `messages`. File numbers depend on what already lies in
// the label folder, so the folder is removed before each test. The last test leaves the database
// aside and starts separate probe processes that print into the same folder at once.
struct Product {
  std::int64_t code;
  const char* name;
  std::optional<std::int64_t> labels;  // ETIQUETA, null when absent
};

// The order matters: rows fill the labels from left to right, so the expected bytes below hold
// only for products sorted by code.
const char* const kProductList = "select * from produtos order by codigo";

// STX is the byte 2; hex escapes stop before the next literal so "\x02" "c" stays two bytes.
const std::string kJobHeader =
    "\x02O0220\r\n\x02M3000\r\n\x02" "c0000\r\n\x02" "f000\r\n\x02" "e\r\n\x02LC0000\r\n"
    "H15\r\nD11\r\nSC\r\nPC\r\nR0000\r\nz\r\nW  \r\n^01\r\n";
// Ten bytes long, which the test of several instances relies on to find the end of a file. The
// quantity stays at 0001 even for two copies, because copies are printed by repeating the whole
// job.
const std::string kJobTrailer = "Q0001\r\nE\r\n";

std::string job(const std::string& records) { return kJobHeader + records + kJobTrailer; }

// Binary mode keeps each CR LF pair as the two bytes the printer gets. A file that cannot be
// opened reads as an empty string.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShelfLabelsTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database database{"TVKTAB"};
  // Bound to `database` while the fixture is constructed, so it must stay declared after it. Rows
  // are inserted and queried through this one transaction, so they are visible to the query
  // without a commit.
  db::Transaction& tr = database.defaultTransaction();
  std::vector<std::string> messages;

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    removeLabelFolder();
  }

  // Removing a folder that does not exist is no error. Printing has to create the folder again by
  // itself.
  static void removeLabelFolder() { fs::remove_all(mapPath(R"(c:\etq)")); }

  // Replaces the whole table, so one case never sees the products of the one before. The first and
  // sixth prices have thousands and decimals to show the formatting: 1234.5678 must print as
  // 1.234,57 and 1234567.89 as 1.234.567,89.
  void insert(const std::vector<Product>& products) {
    db::execute(tr, "delete from produtos");
    for (const Product& p : products) {
      db::execute(tr,
                  "insert into produtos (codigo, nome, etiqueta, valor1, valor2, valor3, valor4, valor5, valor6) "
                  "values (:c, :n, :e, 1234.5678, 2, 3, 4, 5, 1234567.89)",
                  {{"c", p.code},
                   {"n", std::string(p.name)},
                   {"e", p.labels ? db::Value(*p.labels) : db::Value()}});
    }
  }

  // Opens a new query for each call, since printing reads through the rows. The trade name carries
  // accents on purpose: it goes in as UTF-8 and is expected in the file as one byte per letter, ã
  // as E3.
  std::optional<fs::path> print(int layout, int priceLevel, const char* select = kProductList) {
    db::Query qproduto(tr, "qproduto");
    qproduto.setSql(select);
    qproduto.open();
    return PrintShelfLabels(layout, priceLevel, qproduto, "Mercadão São Luís", makeDate(2026, 3, 5),
                            [&](const std::string& text) { messages.push_back(text); });
  }
};

TEST_F(ShelfLabelsTest, FileBytesPerLayout) {
  const std::string priceFooter = "121109900050140Mercad\xE3o S\xE3o Lu\xEDs\r\n12110990005031005/03/2026\r\n";
  // Each record here is 15 characters of printer fields followed by its text. The product code is
  // padded to twelve digits, 123 becoming 000000000123.
  const std::string parafuso =
      job("131109900800030Parafuso Sextavado\r\n1F4304000200030000000000123\r\n132204000300200R$\r\n"
          "1422040002002401.234,57\r\n" + priceFooter);
  struct Case {
    const char* what;
    int layout;
    int priceLevel;
    std::vector<Product> products;
    std::string expected;
    // Replaced only by the case that joins a name to itself: 36 characters, a blank and 36 more
    // make 73, of which 58 are printed, 19 in the first record and 39 in the second.
    const char* select = kProductList;
  };
  // Layout 5 puts three labels side by side in a job, and a last row that is not full is completed
  // with the last product printed. Three labels of product 1 and one of product 2 thus give the
  // rows 1,1,1 and 2,2,2. In the case with skipped rows, products 1 and 6 give 1,6,6: the filler
  // is product 6, although the row read last is product 7.
  const Case cases[] = {
      {"price label, two copies: two whole jobs", 4, 1, {{123, "Parafuso Sextavado", 2}}, parafuso + parafuso},
      {"price level 6",
       4,
       6,
       {{7, "Cola", 1}},
       job("131109900800030Cola\r\n1F4304000200030000000000007\r\n132204000300200R$\r\n"
           "1422040002002401.234.567,89\r\n" + priceFooter)},
      {"price level 7 keeps the R$ record and leaves out the price",
       4,
       7,
       {{7, "Cola", 1}},
       job("131109900800030Cola\r\n1F4304000200030000000000007\r\n132204000300200R$\r\n" + priceFooter)},
      {"one small label fills its row with the same product",
       5,
       1,
       {{45, "Prego 17x21", 1}},
       job("121100000700014Prego 17x21\r\n121100000580014\r\n1F1204000090020000000000045\r\n"
           "121100000700150Prego 17x21\r\n121100000580150\r\n1F1204000090160000000000045\r\n"
           "121100000700285Prego 17x21\r\n121100000580285\r\n1F1204000090285000000000045\r\n")},
      {"three small labels of two products, accented name split after 19 characters",
       5,
       1,
       {{1, "Arruela", 1}, {2, "Pão de Açúcar Refinado Especial", 2}},
       job("121100000700014Arruela\r\n121100000580014\r\n1F1204000090020000000000001\r\n"
           "121100000700150P\xE3o de A\xE7\xFA" "car Refin\r\n121100000580150ado Especial\r\n"
           "1F1204000090160000000000002\r\n"
           "121100000700285P\xE3o de A\xE7\xFA" "car Refin\r\n121100000580285ado Especial\r\n"
           "1F1204000090285000000000002\r\n")},
      {"four small labels: a second job whose end repeats the last product",
       5,
       1,
       {{1, "Arruela", 3}, {2, "Bucha", 1}},
       job("121100000700014Arruela\r\n121100000580014\r\n1F1204000090020000000000001\r\n"
           "121100000700150Arruela\r\n121100000580150\r\n1F1204000090160000000000001\r\n"
           "121100000700285Arruela\r\n121100000580285\r\n1F1204000090285000000000001\r\n") +
           job("121100000700014Bucha\r\n121100000580014\r\n1F1204000090020000000000002\r\n"
               "121100000700150Bucha\r\n121100000580150\r\n1F1204000090160000000000002\r\n"
               "121100000700285Bucha\r\n121100000580285\r\n1F1204000090285000000000002\r\n")},
      {"rows with ETIQUETA 0, null, negative or 9999 get no label, even inside a job",
       5,
       1,
       {{1, "Arruela", 1}, {2, "Zero", 0}, {3, "Nulo", std::nullopt}, {4, "Negativo", -1}, {5, "Contagem", 9999},
        {6, "Bucha", 1}, {7, "Fim", 0}},
       job("121100000700014Arruela\r\n121100000580014\r\n1F1204000090020000000000001\r\n"
           "121100000700150Bucha\r\n121100000580150\r\n1F1204000090160000000000006\r\n"
           "121100000700285Bucha\r\n121100000580285\r\n1F1204000090285000000000006\r\n")},
      {"a name beyond 58 characters is cut on the small label",
       5,
       1,
       {{9, "Chave de Fenda Phillips 3/16 x 6 pol", 1}},
       job("121100000700014Chave de Fenda Phil\r\n121100000580014lips 3/16 x 6 pol Chave de Fenda Philli\r\n"
           "1F1204000090020000000000009\r\n"
           "121100000700150Chave de Fenda Phil\r\n121100000580150lips 3/16 x 6 pol Chave de Fenda Philli\r\n"
           "1F1204000090160000000000009\r\n"
           "121100000700285Chave de Fenda Phil\r\n121100000580285lips 3/16 x 6 pol Chave de Fenda Philli\r\n"
           "1F1204000090285000000000009\r\n"),
       "select codigo, etiqueta, valor1, valor2, valor3, valor4, valor5, valor6, nome || ' ' || nome as nome "
       "from produtos"},
      {"an empty list gives an empty file", 4, 1, {}, ""},
  };
  for (const Case& c : cases) {
    // Without this the second case would be numbered 002 and the path check below would fail.
    removeLabelFolder();
    insert(c.products);
    const std::optional<fs::path> written = print(c.layout, c.priceLevel, c.select);
    // Stops the test here, because the next lines dereference the path.
    ASSERT_TRUE(written) << c.what;
    EXPECT_EQ(*written, mapPath(R"(c:\etq\etipdv001.dat)")) << c.what;
    EXPECT_EQ(readBytes(*written), c.expected) << c.what;
  }
  EXPECT_TRUE(messages.empty());
}

// A line break in a name or in the trade name would end its record and make
// what follows a command of the printer's own (9999 copies, an early end of
// the job): every control character goes out as a blank.
TEST_F(ShelfLabelsTest, ControlCharactersInNamesNeverReachThePrinterAsCommands) {
  // Each control character becomes one blank, so a CR LF pair leaves two: the name prints as
  // "Caneta  Q9999  E" within a single record.
  insert({{7, "Caneta\r\nQ9999\r\nE", 1}});
  db::Query qproduto(tr, "qproduto");
  qproduto.setSql(kProductList);
  qproduto.open();
  const std::optional<fs::path> price =
      PrintShelfLabels(4, 1, qproduto, "Loja\r\nQ9999\x1b\x02" "E", makeDate(2026, 3, 5),
                       [&](const std::string& text) { messages.push_back(text); });
  ASSERT_TRUE(price);
  EXPECT_EQ(readBytes(*price), job("131109900800030Caneta  Q9999  E\r\n1F4304000200030000000000007\r\n"
                                   "132204000300200R$\r\n1422040002002401.234,57\r\n"
                                   "121109900050140Loja  Q9999  E\r\n12110990005031005/03/2026\r\n"));
  const std::optional<fs::path> small = print(5, 1);
  ASSERT_TRUE(small);
  // The part shared by the three labels: the name, its line end and the start of the second
  // record. The name has 16 characters, fewer than the 19 of the first record, so the second one
  // carries no text.
  const std::string label = "Caneta  Q9999  E\r\n121100000580";
  EXPECT_EQ(readBytes(*small), job("12110000070001" "4" + label + "014\r\n1F1204000090020000000000007\r\n"
                                   "12110000070015" "0" + label + "150\r\n1F1204000090160000000000007\r\n"
                                   "12110000070028" "5" + label + "285\r\n1F1204000090285000000000007\r\n"));
  EXPECT_TRUE(messages.empty());
}

// A file already there is neither overwritten nor appended to, and each print takes the next
// number: 001 exists, so the two prints get 002 and 003.
TEST_F(ShelfLabelsTest, TakesTheFirstFreeNumber) {
  insert({{1, "Arruela", 1}});
  fs::create_directories(mapPath(R"(c:\etq)"));
  std::ofstream(mapPath(R"(c:\etq\etipdv001.dat)"), std::ios::binary) << "anterior";

  EXPECT_EQ(print(4, 1), mapPath(R"(c:\etq\etipdv002.dat)"));
  EXPECT_EQ(readBytes(mapPath(R"(c:\etq\etipdv001.dat)")), "anterior");
  EXPECT_EQ(print(4, 1), mapPath(R"(c:\etq\etipdv003.dat)"));
}

TEST_F(ShelfLabelsTest, AllNumbersTakenWritesNothing) {
  insert({{1, "Arruela", 1}});
  fs::create_directories(mapPath(R"(c:\etq)"));
  for (int n = 1; n <= 999; ++n) {
    // Pads to three digits as the printing code does: 7 gives 007, 42 gives 042 and 100 stays as
    // it is.
    const std::string number = std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n);
    std::ofstream(mapPath(R"(c:\etq\etipdv)" + number + ".dat"), std::ios::binary) << "";
  }

  EXPECT_EQ(print(4, 1), std::nullopt);
  EXPECT_EQ(messages, std::vector<std::string>{"Existem mais que 1000 arquivos de etiqueta"});
  // Still 999 entries: the refused print left no file behind, not even an empty one.
  const auto files = std::distance(fs::directory_iterator(mapPath(R"(c:\etq)")), fs::directory_iterator());
  EXPECT_EQ(files, 999);
}

TEST_F(ShelfLabelsTest, EightInstancesPrintingAtOnceKeepEveryJobInItsOwnFile) {
  constexpr int kInstances = 8;
  constexpr int kJobs = 10;
  // Kept apart from the label folder, so that the go file is not counted among the labels. A go
  // file left by an earlier run would release the first instances too early, hence the removal.
  const fs::path sync = dataRoot() / "label-sync";
  fs::remove_all(sync);
  fs::create_directories(sync);
  const fs::path go = sync / "go";

  std::vector<pid_t> children;
  for (int i = 0; i < kInstances; ++i) {
    // The program comes first, then its four arguments in the order the probe reads them; it exits
    // with 2 on any other number.
    std::vector<std::string> args = {LABEL_PRINTER_PROBE, dataRoot().string(), std::to_string(i),
                                     std::to_string(kJobs), go.string()};
    const pid_t pid = test::spawnChild(std::move(args));
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  std::ofstream(go) << "";  // everybody starts printing at about the same moment
  // All instances must have ended before the folder is listed, or files would be counted while
  // still being written. The probe exits with 1 when a label file could not be written.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an instance failed";
  }

  std::set<std::string> jobs;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(mapPath(R"(c:\etq)"))) {
    ++files;
    const std::string bytes = readBytes(entry.path());
    const auto at = bytes.find("121109900050140Loja ");
    ASSERT_NE(at, std::string::npos) << entry.path();
    // The searched text is 20 characters long, so this cuts out what follows it up to the line
    // end: instance and job, such as "3-7".
    jobs.insert(bytes.substr(at + 20, bytes.find('\r', at) - at - 20));
    // The last trailer must end exactly at the end of the file, so a job cut short fails here.
    EXPECT_EQ(bytes.size(), bytes.rfind("Q0001\r\nE\r\n") + 10) << "a whole job: " << entry.path();
  }
  // Both counts are needed: 80 files show that no number was shared, and 80 different names show
  // that no job was written twice in place of another.
  EXPECT_EQ(files, kInstances * kJobs) << "one file per job, nothing left over";
  EXPECT_EQ(jobs.size(), static_cast<std::size_t>(kInstances * kJobs)) << "no job overwrote another";
  fs::remove_all(sync);
}

}  // namespace
}  // namespace lumenar::core
