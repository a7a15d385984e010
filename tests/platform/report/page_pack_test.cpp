// A long report keeps its finished pages packed: the items come back exactly
// as laid out (every coordinate bit for bit, the same fonts, names and
// pictures), page totals reach packed pages, and every output reads a packed
// page as it reads a whole one. Short reports keep their items as they are.
// Given a page folder, the packed pages live in a file without a name there,
// and memory no longer grows with them. A band print is kept in a few bytes
// and read back exactly.
#include <gtest/gtest.h>

#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/report/export.h"
#include "platform/report/page_pack.h"
#include "platform/report/report.h"

namespace lumenar::report {
namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameRect(const Rect& a, const Rect& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.w, b.w) && sameBits(a.h, b.h);
}

// Field by field, coordinates by their bits, names and fonts by identity.
void expectSame(const PageItem& got, const PageItem& want, std::size_t i) {
  SCOPED_TRACE("item " + std::to_string(i));
  EXPECT_EQ(got.bandPrint, want.bandPrint);
  EXPECT_EQ(got.element.data(), want.element.data());
  EXPECT_EQ(got.element.size(), want.element.size());
  ASSERT_EQ(got.shape.index(), want.shape.index());
  if (const auto* w = std::get_if<TextItem>(&want.shape)) {
    const auto& g = std::get<TextItem>(got.shape);
    EXPECT_TRUE(sameRect(g.rect, w->rect));
    EXPECT_EQ(g.text, w->text);
    EXPECT_EQ(&*g.font, &*w->font);
    EXPECT_EQ(g.color, w->color);
    EXPECT_EQ(g.align, w->align);
    EXPECT_EQ(g.valign, w->valign);
    EXPECT_EQ(g.rotation, w->rotation);
  } else if (const auto* w = std::get_if<LineItem>(&want.shape)) {
    const auto& g = std::get<LineItem>(got.shape);
    EXPECT_TRUE(sameBits(g.x1, w->x1) && sameBits(g.y1, w->y1) && sameBits(g.x2, w->x2) && sameBits(g.y2, w->y2));
    EXPECT_TRUE(sameBits(g.width, w->width));
    EXPECT_EQ(g.color, w->color);
  } else if (const auto* w = std::get_if<BoxItem>(&want.shape)) {
    const auto& g = std::get<BoxItem>(got.shape);
    EXPECT_TRUE(sameRect(g.rect, w->rect));
    EXPECT_TRUE(sameBits(g.penWidth, w->penWidth));
    EXPECT_EQ(g.pen, w->pen);
    EXPECT_EQ(g.fill, w->fill);
  } else {
    const auto& g = std::get<ImageItem>(got.shape);
    EXPECT_TRUE(sameRect(g.rect, std::get<ImageItem>(want.shape).rect));
    EXPECT_EQ(g.data, std::get<ImageItem>(want.shape).data);
  }
}

TEST(PagePack, ItemsComeBackExactly) {
  PageTable table;
  const std::string_view nome = table.name("nome"), valor = table.name("valor"), linha = table.name("linha");
  Font bold;
  bold.bold = true;
  const Font* negrito = table.font(bold);
  const auto picture = std::make_shared<const std::string>("\x89PNG...");
  const Color red{200, 0, 0, 255};
  const std::vector<PageItem> items = {
      {TextItem{{10, 20, 200, 14}, "Açúcar São João", nullptr, {}, HAlign::Left, VAlign::Top, 0}, 0, nome},
      // The element's next line: only its top and words differ.
      {TextItem{{10, 34, 200, 14}, "Feijão", nullptr, {}, HAlign::Left, VAlign::Top, 0}, 1, nome},
      // Same element, other looks: a font, a colour, alignment, rotation.
      {TextItem{{10, 48, 200, 14}, "", negrito, red, HAlign::Right, VAlign::Bottom, 90}, 1, nome},
      // Back to the first looks but at -0.0: the sign of zero is kept.
      {TextItem{{-0.0, 62.125, 200, 14}, "x", negrito, red, HAlign::Right, VAlign::Bottom, 90}, 1, nome},
      {TextItem{{300, 34, 80.5, 14}, "1.234,56", nullptr, {}, HAlign::Right, VAlign::Middle, 0}, 5, valor},
      // The same element at another width (a column printed narrower): its own width.
      {TextItem{{300, 48, 60.25, 14}, "7,00", nullptr, {}, HAlign::Right, VAlign::Middle, 0}, 5, valor},
      {LineItem{0, 50.25, 500, 50.25, 0.5, red}, 5, linha},
      {BoxItem{{1, 2, 3, 4}, 0, {}, std::nullopt}, 2, linha},
      {BoxItem{{1, 2, 3, 4.75}, 1.5, red, Color::white()}, 2, linha},
      {ImageItem{{5, 6, 70, 80}, picture}, -1, "logo"},
      {TextItem{{10, 76, 200, 14}, std::string(300, 'z'), nullptr, {}, HAlign::Left, VAlign::Top, 0}, 6, nome},
      // A row: each cell on the line of the cell before it, a rule between.
      {TextItem{{10, 90, 200, 14}, "Cal", nullptr, {}, HAlign::Left, VAlign::Top, 0}, 7, nome},
      {TextItem{{300, 90, 60.25, 14}, "8,00", nullptr, {}, HAlign::Right, VAlign::Middle, 0}, 7, valor},
      {LineItem{0, 104, 500, 104, 0.5, red}, 7, linha},
      {TextItem{{300, 90, 60.25, 14}, "9,00", nullptr, {}, HAlign::Right, VAlign::Middle, 0}, 8, valor},
      {TextItem{{300, 104.5, 60.25, 14}, "10,00", nullptr, {}, HAlign::Right, VAlign::Middle, 0}, 8, valor},
  };
  const std::vector<PageItem> back = unpackItems(*packItems(items));
  ASSERT_EQ(back.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) expectSame(back[i], items[i], i);
  EXPECT_TRUE(unpackItems(*packItems({})).empty());
}

// A cell's words of every length up to past two words (they are copied in
// words that may overlap), as the first text of its looks, on a line of its
// own and on the line of the text before it, come back exactly.
TEST(PagePack, TextsOfEveryLengthComeBackExactly) {
  PageTable table;
  const std::string_view nome = table.name("nome"), valor = table.name("valor");
  std::vector<PageItem> items;
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + (i * 7 + n) % 26);
    const double y = static_cast<double>(n) * 14;
    items.push_back({TextItem{{0, y, 60, 14}, text, nullptr, {}, HAlign::Left, VAlign::Top, 0}, static_cast<int>(n),
                     nome});
    items.push_back({TextItem{{70, y, 60, 14}, text + "!", nullptr, {}, HAlign::Right, VAlign::Top, 0},
                     static_cast<int>(n), valor});
  }
  const std::vector<PageItem> back = unpackItems(*packItems(items));
  ASSERT_EQ(back.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) expectSame(back[i], items[i], i);
}

// A page's items are matched to their element from the order of the row
// before: rows whose cells come in another order, an element left out or met
// twice, and two names sharing their first characters in one text, each keep
// their own element.
TEST(PagePack, CellsInAnotherOrderThanTheRowBeforeKeepTheirElement) {
  PageTable table;
  const std::string_view nome = table.name("nome"), valor = table.name("valor");
  const std::string_view valorTotal = table.name("valortotal");
  const std::string_view valorPrefix = valorTotal.substr(0, 5);  // "valor", in the same text
  auto cell = [](double x, double y, const char* text, int band, std::string_view element) {
    return PageItem{TextItem{{x, y, 60, 14}, text, nullptr, {}, HAlign::Left, VAlign::Top, 0}, band, element};
  };
  const std::vector<PageItem> items = {
      cell(0, 0, "a", 0, nome),          cell(70, 0, "1", 0, valor),         cell(140, 0, "2", 0, valorTotal),
      cell(0, 14, "b", 1, nome),         cell(70, 14, "3", 1, valor),        cell(140, 14, "4", 1, valorTotal),
      cell(140, 28, "5", 2, valorTotal), cell(70, 28, "6", 2, valor),        cell(0, 28, "c", 2, nome),
      cell(0, 42, "d", 3, nome),         cell(140, 42, "7", 3, valorTotal),  cell(140, 42, "8", 3, valorPrefix),
      cell(0, 56, "e", 4, nome),         cell(70, 56, "9", 4, valorPrefix),  cell(140, 56, "10", 4, valorTotal),
      cell(0, 70, "f", 5, nome),         cell(0, 70, "g", 5, nome),          cell(70, 70, "11", 5, valor),
  };
  const std::vector<PageItem> back = unpackItems(*packItems(items));
  ASSERT_EQ(back.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) expectSame(back[i], items[i], i);
}

MemoryTable products(int n) {
  MemoryTable t({"N", "NOME"});
  for (int i = 1; i <= n; ++i) t.append({std::int64_t{i}, "Produto " + std::to_string(i)});
  return t;
}

PageModel listing(MemoryTable& rows) {
  Layout l;
  l.dataSource = "rows";
  l.page = PageSetup::paper("A5");
  l.body.details.push_back(
      makeBand(BandKind::Detail, "det", 16,
               {makeField("nome", {0, 0, 200, 14}, "NOME"), makeField("n", {220, 0, 60, 14}, "N")}));
  l.pageFooters.push_back(makeBand(BandKind::PageFooter, "rodape", 16,
                                   {makeSystem("pagina", {0, 0, 200, 14}, "Página {page} de {pages}")}));
  Report r(l);
  r.setData("rows", rows);
  return r.run();
}

// The same pages with every page's items whole.
PageModel unpacked(const PageModel& m) {
  PageModel whole = m;
  for (int p = 0; p < m.pageCount(); ++p) {
    Page& page = whole.pages[static_cast<std::size_t>(p)];
    page.items = m.itemsOf(p).items();
    page.packed.reset();
  }
  return whole;
}

// Every page packed (its items left empty), or every page whole.
void expectPacked(const PageModel& m, bool packed) {
  for (const Page& page : m.pages) {
    EXPECT_EQ(page.packed != nullptr, packed);
    EXPECT_EQ(page.items.empty(), packed);
  }
}

TEST(PagePack, LongReportsKeepPagesPackedAndReadTheSame) {
  MemoryTable rows = products(1500);
  const PageModel m = listing(rows);
  ASSERT_GT(m.pageCount(), 16);
  expectPacked(m, true);
  std::vector<std::string> names, footers;
  for (int i = 1; i <= 1500; ++i) names.push_back("Produto " + std::to_string(i));
  for (int p = 1; p <= m.pageCount(); ++p)
    footers.push_back("Página " + std::to_string(p) + " de " + std::to_string(m.pageCount()));
  EXPECT_EQ(m.texts("det", "nome"), names);
  EXPECT_EQ(m.texts("rodape", "pagina"), footers) << "page totals reach packed pages";

  const PageModel whole = unpacked(m);
  EXPECT_EQ(toPlainText(m), toPlainText(whole));
  EXPECT_EQ(toCsv(m), toCsv(whole));
  EXPECT_EQ(toHtml(m, "Estoque"), toHtml(whole, "Estoque"));
  EXPECT_EQ(m.pageText(m.pageCount() - 1), whole.pageText(m.pageCount() - 1));

  MemoryTable few = products(40);
  const PageModel shortOne = listing(few);
  ASSERT_LE(shortOne.pageCount(), 16);
  expectPacked(shortOne, false);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime answers this; the compiler ships no header for it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes the program holds on the heap. Under AddressSanitizer the
// allocator is the sanitizer's, which malloc's statistics know nothing of.
std::size_t heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
  const char* env = std::getenv("LUMENAR_TEST_TMP");
  const fs::path dir = fs::path(env && *env ? env : fs::temp_directory_path().string()) / "page-file" / name;
  fs::remove_all(dir);
  fs::create_directories(dir.parent_path());
  return dir;
}

// The page folder for as long as it lives.
class PageFolder {
 public:
  explicit PageFolder(const fs::path& folder) { setPageFolder(folder); }
  ~PageFolder() { setPageFolder({}); }
  PageFolder(const PageFolder&) = delete;
  PageFolder& operator=(const PageFolder&) = delete;
};

std::size_t openFiles() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Two runs of one layout: the same items page by page, names and fonts
// compared by what they say (each run has its own table).
void expectSamePages(const PageModel& got, const PageModel& want) {
  ASSERT_EQ(got.pageCount(), want.pageCount());
  for (int p = 0; p < want.pageCount(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const PageItems g = got.itemsOf(p), w = want.itemsOf(p);
    ASSERT_EQ(g.size(), w.size());
    for (std::size_t i = 0; i < w.size(); ++i) {
      const PageItem& a = g.items()[i];
      const PageItem& b = w.items()[i];
      ASSERT_EQ(a.element, b.element);
      ASSERT_EQ(a.bandPrint, b.bandPrint);
      const auto& ta = std::get<TextItem>(a.shape);
      const auto& tb = std::get<TextItem>(b.shape);
      ASSERT_TRUE(sameRect(ta.rect, tb.rect));
      ASSERT_EQ(ta.text, tb.text);
      ASSERT_TRUE(*ta.font == *tb.font);
    }
  }
}

// A listing whose rows print as much text as a stock listing's.
PageModel wideListing(MemoryTable& rows) {
  Layout l;
  l.dataSource = "rows";
  l.page = PageSetup::paper("A4");
  std::vector<Element> cells;
  for (int c = 0; c < 4; ++c)
    cells.push_back(makeField("c" + std::to_string(c), {c * 130.0, 0, 128, 14}, c % 2 ? "N" : "NOME"));
  l.body.details.push_back(makeBand(BandKind::Detail, "det", 16, cells));
  l.pageFooters.push_back(makeBand(BandKind::PageFooter, "rodape", 16,
                                   {makeSystem("pagina", {0, 0, 200, 14}, "Página {page} de {pages}")}));
  Report r(l);
  r.setData("rows", rows);
  return r.run();
}

TEST(PageFile, ALongPreviewReadsEveryPageBackFromItsFileAndHoldsLittle) {
  MemoryTable rows({"N", "NOME"});
  for (int i = 1; i <= 14000; ++i)
    rows.append({std::int64_t{i} * 7919, "Produto de número " + std::to_string(i) + " em caixa de papelão"});
  std::size_t before = heapBytes();
  const PageModel inMemory = wideListing(rows);
  const std::size_t heldInMemory = heapBytes() - before;
  ASSERT_GT(inMemory.pageCount(), 200);

  const fs::path folder = scratch("paginas");
  const PageFolder set(folder);
  const std::size_t files = openFiles();
  before = heapBytes();
  auto inFile = std::make_unique<PageModel>(wideListing(rows));
  const std::size_t heldInFile = heapBytes() - before;
  for (const Page& page : inFile->pages) {
    ASSERT_NE(page.packed, nullptr);
    ASSERT_NE(page.packed->file, nullptr);
    EXPECT_TRUE(page.packed->bytes.empty());
    EXPECT_TRUE(page.items.empty());
  }
  // Pages as they were laid out, page totals filled in, for every output.
  expectSamePages(*inFile, inMemory);
  EXPECT_EQ(inFile->texts("rodape", "pagina").back(),
            "Página " + std::to_string(inFile->pageCount()) + " de " + std::to_string(inFile->pageCount()));
  EXPECT_EQ(toPlainText(*inFile), toPlainText(inMemory));
  EXPECT_EQ(toCsv(*inFile), toCsv(inMemory));
  EXPECT_EQ(toHtml(*inFile, "Estoque"), toHtml(inMemory, "Estoque"));
  // What stays in memory is where each page lies and the band prints.
  EXPECT_LT(heldInFile, heldInMemory / 3) << heldInFile << " against " << heldInMemory;

  // Only its owner enters the folder, and the file there has no name.
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_empty(folder));
  // The file goes with the last copy of the pages.
  EXPECT_EQ(openFiles(), files + 1);
  auto copy = std::make_unique<PageModel>(*inFile);
  inFile.reset();
  EXPECT_EQ(copy->pageText(copy->pageCount() - 1), inMemory.pageText(inMemory.pageCount() - 1));
  EXPECT_EQ(openFiles(), files + 1);
  copy.reset();
  EXPECT_EQ(openFiles(), files);
}

TEST(PageFile, APageFolderThatIsNotPrivateKeepsThePagesInMemory) {
  MemoryTable rows = products(1500);
  const PageModel want = listing(rows);
  const fs::path base = scratch("pastas");
  fs::create_directories(base / "alheia");
  fs::create_directory_symlink(base / "alheia", base / "ligacao");
  std::ofstream(base / "arquivo") << "x";
  fs::create_directories(base / "aberta");
  fs::permissions(base / "aberta", fs::perms::all);
  const fs::perms linked = fs::status(base / "alheia").permissions();
  struct Case {
    const char* folder;
    bool inFile;
  } const cases[] = {
      {"", false},                  // none set
      {"ligacao", false},           // a link: not a folder of the user's own
      {"arquivo", false},           // a file
      {"arquivo/paginas", false},   // cannot be made
      {"aberta", true},             // the user's own: closed to everyone else
      {"nova/paginas", true},       // made
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path folder = *c.folder ? base / c.folder : fs::path();
    const PageFolder set(folder);
    const PageModel got = listing(rows);
    for (const Page& page : got.pages) ASSERT_EQ(page.packed->file != nullptr, c.inFile);
    expectSamePages(got, want);
    if (c.inFile) {
      EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    }
  }
  EXPECT_EQ(fs::status(base / "alheia").permissions(), linked) << "the folder a link names is left as it was";
}

// The pages go to their file in large pieces, each written some pages after
// it was gathered. A disk that refuses a piece part way (here: a limit on the
// file's size) loses no page: the pages of the refused piece are read from
// memory, the later ones stay there, and the report reads as laid out.
TEST(PageFile, ADiskThatRefusesThePagesPartWayLosesNone) {
  MemoryTable rows({"N", "NOME"});
  for (int i = 1; i <= 14000; ++i)
    rows.append({std::int64_t{i} * 7919, "Produto de número " + std::to_string(i) + " em caixa de papelão"});
  const PageModel want = wideListing(rows);
  std::uint64_t whole = 0;  // what the pages take in their file
  {
    const PageFolder set(scratch("inteira"));
    for (const Page& page : wideListing(rows).pages)
      whole = std::max<std::uint64_t>(whole, page.packed->place.offset + page.packed->place.size);
  }
  ASSERT_GT(whole, 3u * 256 * 1024) << "the pages fill several pieces";
  struct Case {
    const char* name;
    rlim_t limit;
    bool laterPagesInMemory;  // pages packed after the refusal
  } const cases[] = {
      {"the first piece", 0, true},
      {"part way through the second piece", 400 * 1024, true},
      {"the last bytes, written when the report ends", whole - 1000, false},
  };
  struct sigaction ignore {}, kept {};
  ignore.sa_handler = SIG_IGN;  // a write past the limit fails instead of ending the process
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &kept), 0);
  struct rlimit unlimited {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageFolder set(scratch("recusada"));
    struct rlimit limited = unlimited;
    limited.rlim_cur = c.limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const PageModel got = wideListing(rows);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    int placed = 0, inMemory = 0;
    for (const Page& page : got.pages) (page.packed->file ? placed : inMemory)++;
    EXPECT_GT(placed, 0);
    EXPECT_EQ(inMemory > 0, c.laterPagesInMemory);
    expectSamePages(got, want);
    EXPECT_EQ(toPlainText(got), toPlainText(want));
  }
  ::sigaction(SIGXFSZ, &kept, nullptr);
}

TEST(PagePack, ABandPrintTakesAFewBytes) {
  constexpr int kPrints = 100000;
  auto print = [](int i) {
    return BandPrint{"detalhe_dos_produtos", BandKind::Detail, i / 60, {20, 40.0 + (i % 60) * 12.5, 500.25, 12}, i + 1,
                     i % 7 == 0};
  };
  const std::size_t before = heapBytes();
  PageModel m;
  for (int i = 0; i < kPrints; ++i) m.bands.push_back(print(i));
  const std::size_t grown = heapBytes() - before;
  EXPECT_LT(grown, std::size_t{kPrints} * 20) << "bytes a print";
  ASSERT_EQ(m.bands.size(), std::size_t{kPrints});
  for (int i : {0, 1, 7, 59999, kPrints - 1}) {
    const BandPrint got = m.bands[static_cast<std::size_t>(i)], want = print(i);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.page, want.page);
    EXPECT_TRUE(sameRect(got.rect, want.rect));
    EXPECT_EQ(got.recNo, want.recNo);
    EXPECT_EQ(got.continuation, want.continuation);
  }
}

// The page total's texts wait aside: a packed page reads their templates,
// then the words given afterwards, and every other item is read as packed,
// whether the page lies in memory or in its file.
TEST(PagePack, TextsPackedLateAreFilledInWithoutPackingAgain) {
  PageTable table;
  const std::string_view pagina = table.name("pagina"), nome = table.name("nome");
  const std::vector<PageItem> items = {
      {TextItem{{400, 14, 150, 12}, "Pág. 3/{pages}", nullptr, {}, HAlign::Right, VAlign::Top, 0}, 0, pagina},
      {TextItem{{10, 40, 200, 14}, "Feijão", nullptr, {}, HAlign::Left, VAlign::Top, 0}, 1, nome},
      // Same looks as the text before it: packed as a like text, late too.
      {TextItem{{400, 40, 150, 12}, "{pages} páginas", nullptr, {}, HAlign::Right, VAlign::Top, 0}, 1, pagina},
      // Right after another late text: each of the two keeps its own.
      {TextItem{{400, 54, 150, 12}, "de {pages}", nullptr, {}, HAlign::Right, VAlign::Top, 0}, 2, pagina},
      {TextItem{{10, 54, 200, 14}, "Arroz", nullptr, {}, HAlign::Left, VAlign::Top, 0}, 2, nome},
  };
  struct Case {
    const char* name;
    std::vector<std::size_t> late;
    std::vector<std::string> fills;
  };
  const std::vector<Case> cases = {
      {"apart", {0, 2}, {"Pág. 3/12", "12 páginas"}},
      {"side by side", {0, 2, 3}, {"Pág. 3/12", "12 páginas", "de 12"}},
  };
  const fs::path folder = scratch("late-texts");
  std::shared_ptr<PageFile> file;
  {
    PageFolder pages(folder);
    file = PageFile::create();
  }
  ASSERT_TRUE(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lateTexts;
    for (std::size_t i : c.late) lateTexts.push_back(std::get<TextItem>(items[i].shape).text);
    for (const std::shared_ptr<PageFile>& where : {std::shared_ptr<PageFile>(), file}) {
      SCOPED_TRACE(where ? "in its file" : "in memory");
      const auto packed = packItems(items, where, c.late);
      EXPECT_EQ(packed->lateTexts, lateTexts);
      std::vector<PageItem> back = unpackItems(*packed);
      ASSERT_EQ(back.size(), items.size());
      for (std::size_t i = 0; i < items.size(); ++i) expectSame(back[i], items[i], i);
      const auto filled = withLateTexts(*packed, c.fills);
      EXPECT_EQ(filled->place.offset, packed->place.offset);
      back = unpackItems(*filled);
      std::vector<PageItem> want = items;
      for (std::size_t k = 0; k < c.late.size(); ++k) std::get<TextItem>(want[c.late[k]].shape).text = c.fills[k];
      ASSERT_EQ(back.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) expectSame(back[i], want[i], i);
    }
  }
  file.reset();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lumenar::report
