// The fiscal text files read back against field tables kept beside the test
// (data/fiscal), with every closing count recomputed from the lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/base/number_format.h"
#include "reports/fiscal_files/efd.h"
#include "reports/fiscal_files/efd_block0.h"
#include "reports/fiscal_files/inventory.h"
#include "reports/fiscal_files/stock_export.h"
#include "reports/panels/efd.h"
#include "reports/panels/inventory.h"
#include "reports/stock/requests.h"
#include "tests/reports/efd_reader.h"
#include "tests/reports/reports_fixture.h"
#include "tests/support/scratch_root.h"

namespace lumenar::reports::test {
namespace {

namespace fs = std::filesystem;
using forms::DialogResult;

// The widths of the fixed-width records: record, field name, width.
std::map<std::string, std::vector<int>> loadWidths() {
  // Widths are appended in the order of the table file, so the position in each vector is the
  // position of the field in the record. The field name is read only to step over it. If the file
  // cannot be opened the map stays empty, and fixedFields then throws from tables.at.
  std::ifstream in(std::string(FISCAL_TEST_DATA) + "/fixed_fields.txt");
  std::map<std::string, std::vector<int>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string record, name;
    int width = 0;
    s >> record >> name >> width;
    out[record].push_back(width);
  }
  return out;
}

// Shares the reader's own splitting, so the tests and the checks of efd_reader.h agree on what a
// line is.
std::vector<std::string> splitLines(const std::string& bytes) { return efdLines(bytes); }

// The reader's checks of a "|" file: its records and its references (a
// Bloco K file lists suppliers no record names).
std::vector<std::string> checkEfd(const std::string& bytes, bool participantsNamed = true) {
  // Problems with the records come first and those with the references after them. An empty vector
  // means that both checks passed, which is why callers compare the result with an empty vector: a
  // failure then prints every problem found.
  std::vector<std::string> problems = checkEfdRecords(bytes);
  for (const std::string& p : checkEfdReferences(bytes, participantsNamed)) problems.push_back(p);
  return problems;
}

// Fixed-width lines: the record's widths must add up to the line.
std::vector<std::string> fixedFields(const std::string& record, const std::string& line) {
  // The table file is read once, on the first call, and kept for the rest of the run. A record
  // name it does not list throws std::out_of_range rather than passing unchecked.
  static const auto tables = loadWidths();
  std::vector<std::string> out;
  // Cuts the line from left to right, each field starting where the one before it ended. After the
  // last width, at is the sum of the widths: a line that is longer, or ends inside its last field,
  // differs from it and fails the expectation, while a line that ends before a field begins makes
  // substr throw.
  std::size_t at = 0;
  for (int width : tables.at(record)) {
    out.push_back(line.substr(at, static_cast<std::size_t>(width)));
    at += static_cast<std::size_t>(width);
  }
  EXPECT_EQ(at, line.size()) << record << " line of " << line.size() << " characters";
  return out;
}

// Binary mode keeps each CR LF as written, which the byte comparisons rely on. A file that cannot
// be opened reads as an empty string, so a test that needs the file to exist must compare it with
// content.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the writer refuses, field by field, and what it lets through: a
// control character is a blank and a character ISO-8859-1 lacks its plain
// form, so no value is refused for a character.
TEST(RecordFileTest, EachValueIsCheckedAgainstItsField) {
  using fiscal::FieldType;
  // TEXTO takes 5 characters and VALOR 2 decimals, with no limit on its length. The width counts
  // characters of the written file, not bytes of the source text: "ação" is 6 bytes in UTF-8 but 4
  // in ISO-8859-1, so it fits, while "abcdef" is 6 in both and is refused. Fewer decimals than 2
  // are accepted, as in "-12,5"; three are not.
  constexpr fiscal::FieldDef fields[] = {{"TEXTO", FieldType::C, 5}, {"VALOR", FieldType::N, 0, 2}};
  const fiscal::RecordDef def{"X001", fields};
  struct Case {
    std::string text, number;
    bool fits;
    // Left empty in the cases whose text only changes encoding; the expectation then converts the
    // text itself. The no-break space is one of those: it exists in ISO-8859-1 and is kept, unlike
    // the control character U+0085 beside it, which becomes a blank. A CR LF pair gives one blank,
    // not two.
    std::string written = {};  // the text as ISO-8859-1, when not the text itself
  } cases[] = {
      {"ação", "-12,5", true},         {"", "", true},         {"abcdef", "1,0", false},      {"a|b", "1,0", false},
      {"a\rb", "1,0", true, "a b"},     {"a\nb", "1,0", true, "a b"},   {"a\x7F", "1,0", true, "a "},
      {"5€", "1,0", true, "5 "},        {"a", "1,234", false},  {"a", "1.5", false},           {"a", "12a,0", false},
      {"a", "1,2a", false},            {"a", ",5", false},     {"a\tb", "1,0", true, "a b"},  {"a\xC2\x85", "1,0", true, "a "},
      {"a\xC2\xA0", "1,0", true},      {"a\x1F", "1,0", true, "a "}, {"a\r\nb", "1,0", true, "a b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fiscal::RecordFile f;
    if (c.fits) {
      f.add(def, {c.text, c.number}, "linha 1");
      EXPECT_EQ(f.bytes(), "|X001|" + (c.written.empty() ? latin1(c.text) : c.written) + "|" + c.number + "|\r\n");
    } else {
      // The line count checks that a refusal leaves nothing behind: when the second value is the
      // bad one, the first has already been looked at, and still no part of the line may remain.
      EXPECT_THROW(f.add(def, {c.text, c.number}, "linha 1"), fiscal::FileRefused) << c.text << " " << c.number;
      EXPECT_EQ(f.lines(), 0);
    }
  }
  // Required fields, code lists and checks of their own; a short form fills
  // only the fields it names.
  constexpr fiscal::FieldDef coded[] = {
      {"SIT", FieldType::N, 2, 0, true, "00 02"},
      {"DOC", FieldType::C, 0, 0, true, {}, [](std::string_view v) { return v != "x"; }},
      {"OBS", FieldType::C}};
  // The messages number the fields as the layout does, with the record code as field 1, so SIT,
  // the first entry of the table, is called field 2. "01" has the right width but is not in the
  // list "00 02", and "x" fails only through the function attached to DOC.
  const fiscal::RecordDef codedDef{"X002", coded};
  // With this list DOC may stay empty although it is required, as the case {"00", "", ""} shows.
  // SIT is named in it and so is still required.
  constexpr std::string_view shortForm[] = {"SIT"};
  struct Coded {
    std::vector<std::string> values;
    bool shortForm;
    std::string message;  // "" when it fits
  } codedCases[] = {
      {{"02", "a", ""}, false, ""},
      {{"", "a", ""},
       false,
       "Arquivo não gerado: o campo 2 (SIT) do registro X002 (linha 1) está vazio e é obrigatório no layout."},
      {{"01", "a", ""},
       false,
       "Arquivo não gerado: o campo 2 (SIT) do registro X002 (linha 1) não cabe no layout: 01."},
      {{"00", "x", ""}, false, "Arquivo não gerado: o campo 3 (DOC) do registro X002 (linha 1) não cabe no layout: x."},
      {{"00", "", ""}, true, ""},
      {{"", "", ""},
       true,
       "Arquivo não gerado: o campo 2 (SIT) do registro X002 (linha 1) está vazio e é obrigatório no layout."}};
  for (const Coded& c : codedCases) {
    fiscal::RecordFile f;
    // The call is wrapped so that the accepted and the refused cases run exactly the same code. An
    // empty span stands for the full form, in which the rules of each field apply.
    const auto add = [&] {
      f.add(codedDef, c.values, "linha 1", c.shortForm ? shortForm : std::span<const std::string_view>{});
    };
    if (c.message.empty()) {
      EXPECT_NO_THROW(add()) << c.values[0] << c.values[1];
      continue;
    }
    // Caught by hand because the exact message is compared, not just the type. The ADD_FAILURE is
    // reached only when add returns normally; without it an accepted bad value would pass
    // unnoticed.
    try {
      add();
      ADD_FAILURE() << "accepted " << c.values[0] << c.values[1];
    } catch (const fiscal::FileRefused& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  fiscal::RecordFile shortened;
  // A value given for a field outside the short form is an error of the calling code, not of the
  // shop's data, so it is a std::logic_error and not a refusal carrying a message for the user.
  EXPECT_THROW(shortened.add(codedDef, {"02", "", "filled"}, "linha 1", shortForm), std::logic_error);
  // Three ways of filling: "a" is set to the right behind zeros, "b" to the left with blanks, and
  // "c" has the fill '\0', which adds nothing. So 12, x and ab give "0012", "x  " and "ab", 9
  // characters and not 10. The width of "c" is still its maximum, and "abcd" is refused; no value
  // is cut to fit.
  constexpr fiscal::FixedDef fixed[] = {
      {"a", 4, fiscal::Align::Right, '0'}, {"b", 3}, {"c", 3, fiscal::Align::Left, '\0'}};
  fiscal::RecordFile f;
  f.addFixed("F", fixed, {"12", "x", "ab"});
  EXPECT_EQ(f.bytes(), "0012x  ab\r\n");
  EXPECT_THROW(f.addFixed("F", fixed, {"12345", "x", ""}), fiscal::FileRefused);
  EXPECT_THROW(f.addFixed("F", fixed, {"1", "x", "abcd"}), fiscal::FileRefused);
}

// A block made into a temporary file and appended later, and a file handed
// out line by line, give the bytes and counts of the file kept in memory; a
// file whose making fails leaves the older one.
TEST(RecordFileTest, SpilledAndStreamedLinesAreTheKeptOnes) {
  constexpr fiscal::FieldDef fields[] = {{"TEXTO", fiscal::FieldType::C, 0}};
  const fiscal::RecordDef a{"A001", fields}, b{"B001", fields};
  // The block gets its 3000 lines before the head gets its first one, so the order in the result
  // must come from append and not from the time of writing. The head ends with 1 + 3000 + 1 = 3002
  // lines. Both runs use this same function, which makes their bytes comparable.
  const auto fill = [&](fiscal::RecordFile& head, fiscal::RecordFile& block) {
    for (int i = 0; i < 3000; ++i) block.add(b, {"linha " + std::to_string(i) + " ação"});
    head.add(a, {"início"});
    head.append(block);
    head.add(a, {"fim"});
  };
  fiscal::RecordFile kept, keptBlock;
  fill(kept, keptBlock);
  ASSERT_EQ(kept.lines(), 3002);
  std::string streamed;
  // Built with a function, the file hands on each line and keeps none. Counts and codes still
  // work, because they are kept apart from the text, but bytes() has nothing to return and throws
  // std::logic_error.
  fiscal::RecordFile sink([&](std::string_view line) { streamed += line; });
  fiscal::RecordFile spilled = fiscal::RecordFile::spilled();
  fill(sink, spilled);
  EXPECT_EQ(streamed, kept.bytes());
  EXPECT_EQ(sink.lines(), 3002);
  EXPECT_EQ(sink.count("B001"), 3000);
  EXPECT_EQ(sink.codes(), (std::vector<std::string>{"A001", "B001"}));
  EXPECT_THROW(sink.bytes(), std::logic_error);

  // The process number in the name keeps test processes running at the same time out of each
  // other's folder, which matters because the entries of the folder are counted below.
  const fs::path folder = lumenar::test::scratchRoot() / ("record-file-" + std::to_string(::getpid()));
  const fs::path file = folder / "parcial.txt";
  // This first save succeeds and leaves the older file that the failing save below must not touch.
  fiscal::saveRecords(file, [&](fiscal::RecordFile& f) { f.add(a, {"antigo"}); });
  EXPECT_THROW(fiscal::saveRecords(file,
                                   [&](fiscal::RecordFile& f) {
                                     // Each of these lines is 6 + 40 + 3 = 49 bytes, so 980,000
                                     // bytes are produced before the bar in the last value refuses
                                     // the file. The failure comes late on purpose: a save that
                                     // wrote straight into the target would have destroyed the
                                     // older content by then.
                                     for (int i = 0; i < 20000; ++i) f.add(a, {std::string(40, 'x')});
                                     f.add(a, {"a|b"});
                                   }),
               fiscal::FileRefused);
  EXPECT_EQ(readFile(file), "|A001|antigo|\r\n");
  // The one entry is the older file itself. A second would be the unfinished output left behind by
  // the failed save.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

// A spilled block is read back in pieces: lines longer than a piece, lines
// across the pieces' edges and records the file already holds keep their
// bytes, counts and order of first appearance.
TEST(RecordFileTest, ASpilledBlockOfLongLinesIsAppendedWhole) {
  constexpr fiscal::FieldDef fields[] = {{"TEXTO", fiscal::FieldType::C, 0}};
  const fiscal::RecordDef a{"A001", fields}, b{"B001", fields}, c{"C001", fields};
  std::string expected = "|A001|" + latin1("início") + "|\r\n";
  std::string streamed;
  fiscal::RecordFile sink([&](std::string_view line) { streamed += line; });
  fiscal::RecordFile block = fiscal::RecordFile::spilled();
  // The file already holds an A001 before the block arrives, while the block begins with B001. The
  // codes must therefore stay in the order A001, B001, C001, and the A001 lines of the block must
  // add to the count that is already there.
  sink.add(a, {"início"});
  // The sizes lie far below, close to and far above 64 KiB (65,536), mixed so that short lines
  // follow long ones. The filling letter depends on the size and differs between neighbouring
  // texts (b, i, d, b, q, i, h), so a piece repeated or put in the wrong place changes the bytes.
  for (std::size_t size : {1u, 70000u, 3u, 65521u, 65536u, 200000u, 7u}) {
    const std::string text(size, static_cast<char>('a' + size % 26));
    block.add(b, {text});
    block.add(a, {"ação"});
    expected += "|B001|" + text + "|\r\n|A001|" + latin1("ação") + "|\r\n";
  }
  block.add(c, {"fim"});
  expected += "|C001|fim|\r\n";
  sink.append(block);
  // Compared as a plain truth value, since EXPECT_EQ would print both strings on a failure, and
  // each is over 400,000 bytes long.
  EXPECT_TRUE(streamed == expected) << "bytes differ from the block's lines";
  // One line before the block, seven pairs of B001 and A001, and the closing C001: 1 + 14 + 1 =
  // 16. A001 appears 1 + 7 = 8 times.
  EXPECT_EQ(sink.lines(), 16);
  EXPECT_EQ(sink.count("A001"), 8);
  EXPECT_EQ(sink.count("B001"), 7);
  EXPECT_EQ(sink.count("C001"), 1);
  EXPECT_EQ(sink.codes(), (std::vector<std::string>{"A001", "B001", "C001"}));
}

// Every number of the EFD, at each of its places, as the mask of its field
// writes it: a comma, no grouping, half away from zero, no sign on a zero.
TEST(EfdNumberTest, EachNumberIsWrittenAsItsFieldsMask) {
  const std::pair<int, const char*> masks[] = {{2, "################0.00;-################0.00;0.00"},
                                               {2, "##0.00;-##0.00;0.00"},
                                               {3, "################0.000;-################0.000;0.000"},
                                               {4, "###0.0000;-###0.0000;0.0000"},
                                               {5, "################0.00000;-################0.00000;0.00000"}};
  // Each pair is a raw integer and its scale, so {125, 3} is 0.125 and gives 0,13 at two places,
  // {-125, 3} gives -0,13, and {-4, 3} gives 0,00 without a sign. {995, 3} carries into the whole
  // part and gives 1,00. INT64_MIN is here because its magnitude does not fit in an int64, so
  // simply changing its sign would overflow.
  const std::pair<std::int64_t, int> values[] = {
      {0, 0},          {0, 4},          {1, 0},           {-1, 0},         {5, 3},          {-5, 3},
      {4, 3},          {-4, 3},         {15, 3},          {-15, 3},        {25, 3},         {-25, 3},
      {125, 3},        {-125, 3},       {12345, 2},       {-12345, 2},     {99999, 3},      {-99999, 3},
      {995, 3},        {-995, 3},       {994999, 6},      {-994999, 6},    {5, 1},          {-4, 6},
      {-5, 6},         {123456789, 4},  {-50, 4},         {9, 18},         {-9, 18},        {1, 18},
      {999999999, 9},  {-999999999, 9}, {12, 5},          {123456, 5},     {1234567, 6},    {7, 2},
      {INT64_MAX, 2},  {-INT64_MAX, 2}, {INT64_MAX, 0},   {INT64_MIN, 0},  {INT64_MIN, 3},  {4999999, 7},
      {5000000, 7},    {-5000000, 7},   {10, 0},          {100000, 0},     {149999, 5},     {-150000, 5}};
  for (const auto& [places, mask] : masks)
    for (const auto& [raw, scale] : values) {
      // Two separate ways of writing the number are compared, efdNumber and the general mask
      // formatter, so no list of expected strings is needed. Both masks of two places must give
      // the same text: the # signs before the zero do not limit the digits.
      const Decimal v = Decimal::fromScaled(raw, scale);
      EXPECT_EQ(fiscal::efdNumber(v, places), formatWithMask(mask, v)) << v.toString() << " at " << places;
    }
}

// The files' two ways of writing a date, each field at its width.
TEST(EfdNumberTest, DatesAreWrittenDayFirstOrYearFirst) {
  // The year 999 shows that the year is filled to four digits, and 5 January that day and month
  // are filled to two. Without the zeros the date would no longer be 8 characters wide.
  const struct {
    Date date;
    const char* dayFirst;
    const char* yearFirst;
  } cases[] = {{makeDate(2024, 1, 5), "05012024", "20240105"},
               {makeDate(1999, 12, 31), "31121999", "19991231"},
               {makeDate(999, 10, 9), "09100999", "09991009"},
               {makeDate(2025, 2, 28), "28022025", "20250228"}};
  for (const auto& c : cases) {
    EXPECT_EQ(fiscal::ddmmyyyy(c.date), c.dayFirst);
    EXPECT_EQ(fiscal::yyyymmdd(c.date), c.yearFirst);
  }
}

// Base of the tests that build whole files. SetUp fills the company, its accountant and the code
// tables; the helpers then add products, movements and invoices, and efd() builds the file from
// them in memory. The helpers fit together: invoice() sets a total of 10 and sold() a line total
// of 10, so an invoice with exactly one sold line adds up, while one with more lines needs its
// totals updated.
class FiscalFilesTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    // Documents, postal codes and telephones are stored with their punctuation, so the expected
    // files also show that only the digits are written.
    exec(
        "update empresa set cnpj='12.345.678/0001-95', ie='123.456.789', estado='SP', cidade='Campo', "
        "slogan='Casa', cep='01001-000', logra='R', endereco='Direita', numero='10', bairro='Centro', "
        "fone='(11) 3333-4444', email='loja@casa.example', versao='013', nomecontador='Duarte', "
        "cnpjcontador='284.615.390-60', crccontador='SP-123', cepcontador='01002000', logracontador='Av', "
        "endecontador='TOKEN-SECRETO-123', "
        "numcontador='50', bairrocontador='Sé', fonecontador='11 5555-6666', emailcontador='c@d.example', "
        "cidadecontador='Campo', pis=1.65, cofins=7.6, codcontabilidade='77', im='99.88' where codigo=1");
    exec("update empresa set cnpj='98765432000110', estado='SP', cidade='Campo', versao='013' where codigo=2");
    // "Campo Alegre" sorts before "campo": a prefix search alone takes it.
    code(81, "Cid", "Campo Alegre", "2701209");
    // The company's city is stored as "Campo". Only a comparison of the whole name that ignores
    // case finds this row and writes 1111111; taking the first name that merely begins with it
    // would give 2701209.
    code(82, "Cid", "campo", "1111111");
    code(83, "Est", "SP", "35");
    code(84, "Pai", "Brasil", "1058");
    code(71, "Uni", "UN", "");
    code(72, "Uni", "KG", "");
    // product() points every product at group 1 and brand 1, and at subgroup 1 unless told
    // otherwise, so these rows come before any product.
    exec("insert into grupopro (codigo, nome) values (1, 'Tintas')");
    exec("insert into grupoprosub (codigo, nome) values (1, 'Sub')");
    exec("insert into marca (codigo, nome) values (1, 'Marca')");
    exec("insert into controle (codigo, nome) values (1, 'Controle 1')");
    // Committed so that tests which run several cases can call rollbackRetaining between them and
    // return to exactly this state. Whatever a test adds later is undone by that rollback unless
    // it is committed too.
    conexao.IB_TVKTAB.commitRetaining();
  }

  // One table holds every kind of code, told apart by the type: city, state, country, unit. For a
  // city, state or country the official code that goes into the files sits in obs.
  void code(int c, const char* type, const char* name, const char* obs) {
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (:c, :t, :n, :o)",
         {{"c", std::int64_t{c}}, {"t", std::string(type)}, {"n", std::string(name)}, {"o", std::string(obs)}});
  }
  // The cost is put into the SQL as text, so it must be a number written with a point, such as
  // "3.5". The stock column is set to 777, a figure no test reaches through movements, so a
  // balance computed from the lines cannot be confused with the stored one.
  void product(std::int64_t c, const std::string& name, const char* unit = "UN", const char* custo = "2",
               std::int64_t subgrupo = 1) {
    exec(
        "insert into produtos (codigo, nome, unidade, grupo, subgrupo, marca, fornecedor, ctr1, ctr5, empresa, custo, "
        "valor1, margem1, icmsnf, classificacaofiscal, codbarra1, codipi, ipi, estoque) values (:c, :n, :u, 1, :s, 1, "
        "200, 'S', 'N', 1, " +
            std::string(custo) + ", 5, 30, 18, '3208.10.10', '7891234567895', '001', 0, 777)",
        {{"c", c}, {"n", name}, {"u", std::string(unit)}, {"s", subgrupo}});
  }
  // A sale line (negative qty: an entry) of a product on a date.
  void sold(std::int64_t prod, int qty, Date day, std::int64_t nota = 0, std::int64_t empresa = 1) {
    // The line total is 10 whatever the quantity, and the client is 100. With nota left at 0 the
    // sale belongs to no invoice. Codes come from the generator, so lines keep the order in which
    // the tests call this.
    exec(
        "insert into itenspedido (codigo, produto, qtde, vd, datavenda, nota, empresa, pedido, codcli, total2, "
        "unitario, vendedor, tributo) values (gen_id(gen_itenspedido_id, 1), :p, :q, 'V', :d, :n, :e, 5, 100, 10, "
        "10, 2, '000')",
        {{"p", prod}, {"q", std::int64_t{qty}}, {"d", day}, {"n", nota}, {"e", empresa}});
  }
  // The counterpart of sold() for purchases: it raises the balance of the product on that day, and
  // a negative quantity lowers it again.
  void bought(std::int64_t prod, int qty, Date day) {
    exec(
        "insert into itenscompra (codigo, produto, qtde, vd, datacompra, empresa) values "
        "(gen_id(gen_itenscompra_id, 1), :p, :q, 'C', :d, 1)",
        {{"p", prod}, {"q", std::int64_t{qty}}, {"d", day}});
  }
  // Writes the header alone; unless it is cancelled, the invoice needs a sold() line with the same
  // number, or the file is refused for having no items. Without a key it counts as a paper
  // invoice. The day is used both as issue and as exit date.
  void invoice(std::int64_t nota, std::int64_t empresa, std::int64_t cond, const char* chave = "",
               Date day = makeDate(2026, 1, 10)) {
    exec(
        "insert into notas (codigo, nota, empresa, condpagto, emissao, saida, estado, serie, saientr, cliente, "
        "valornota, cfop, chave) values (gen_id(gen_nota_id, 1), :n, :e, :c, :d, :d, 'SP', '1', 'S', 100, 10, "
        "'5.102', :k)",
        {{"n", nota}, {"e", empresa}, {"c", cond}, {"d", day}, {"k", std::string(chave)}});
  }

  // January 2026 for company 1. The day of generation is fixed too, because it is written into the
  // file (0600 carries 15022026); with the real date the exact comparisons would hold for one day
  // only.
  fiscal::EfdInput period() const {
    fiscal::EfdInput in;
    in.company = 1;
    in.from = makeDate(2026, 1, 1);
    in.to = makeDate(2026, 1, 31);
    in.today = makeDate(2026, 2, 15);
    return in;
  }
  std::string efd(const fiscal::EfdInput& in) { return fiscal::buildEfd(conexao.IB_TVKTAB, in).bytes(); }
  // The code is matched with its bars at the start of the line, so asking for C100 does not also
  // return the 9900 line that counts the C100 records.
  static std::vector<std::string> records(const std::string& bytes, std::string_view code) {
    std::vector<std::string> out;
    for (const std::string& l : splitLines(bytes))
      if (l.starts_with("|" + std::string(code) + "|")) out.push_back(l);
    return out;
  }
  // Field i (1 = the record code) of a "|" line.
  static std::string field(const std::string& line, int i) {
    // Each step moves just past the next bar, so i = 1 lands behind the opening bar, on the record
    // code. The numbers are those of the layout and of the refusal messages. The line must have at
    // least i fields.
    std::size_t at = 0;
    for (int k = 0; k < i; ++k) at = line.find('|', at) + 1;
    return line.substr(at, line.find('|', at) - at);
  }
};

// Compares the whole file byte for byte for a month without documents, so that a change in any
// record that is always written shows up here first.
TEST_F(FiscalFilesTest, AnEmptyPeriodWritesBlockZeroAndTheClosingBlocksExactly) {
  const std::string bytes = efd(period());
  // The version of the period, not the company's "013"; the accountant by the
  // CPF the company window keeps, without the phone column (the time zone)
  // or the street (the slip token); no unit, item or account that nothing names.
  const std::string expected = latin1(
      "|0000|020|0|01012026|31012026|Casa Bela Vista|12345678000195||SP|123456789|1111111|9988||A|1|\r\n"
      "|0001|0|\r\n"
      "|0005|Casa|01001000|R Direita|10||Centro|1133334444||loja@casa.example|\r\n"
      "|0100|Duarte|28461539060|SP-123||01002000|Av 50|||Sé|||c@d.example|1111111|\r\n"
      "|0600|15022026|0000000001|contagpo 1|\r\n|0600|15022026|0000000002|contagpo 2|\r\n"
      "|0990|0000000007|\r\n|C001|1|\r\n|C990|2|\r\n|9001|0|\r\n"
      "|9900|0000|1|\r\n|9900|0001|1|\r\n|9900|0005|1|\r\n|9900|0100|1|\r\n|9900|0600|2|\r\n"
      "|9900|0990|1|\r\n|9900|C001|1|\r\n|9900|C990|1|\r\n|9900|9001|1|\r\n"
      "|9900|9900|12|\r\n|9900|9990|1|\r\n|9900|9999|1|\r\n|9990|15|\r\n|9999|24|\r\n");
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(checkEfd(bytes), std::vector<std::string>{});
  EXPECT_EQ(bytes.find("TOKEN"), std::string::npos);
}

// Sets up invoices that differ in date, company, payment condition and direction, together with
// rows that must stay out, then checks the order of the items, the indicators, the participants
// and the product list. What an invoice in the period does not name must not appear.
TEST_F(FiscalFilesTest, TheFileHoldsTheChosenCompanysInvoicesItemsParticipantsAndProducts) {
  exec(
      "update clientes set cpf='12.345.678/0001-95', pais='Brasil', cidade='Campo', logra='R', endereco='Sul' "
      "where codigo=100");
  // Condition 1 becomes a single instalment due at once, which the file writes as 0. Condition 3,
  // added next, has three instalments and is written as 1.
  exec("update condpagto set parcelas=1, dias1pagto=0 where codigo=1");
  exec("insert into condpagto (codigo, nome, receita, parcelas, dias1pagto) values (3, 'Prazo', 'S', 3, 30)");
  // A document of 12 digits is a CNPJ. Client 103 has a receivable alone and
  // product 16 a coupon sale alone: no record names them.
  for (const char* c : {"102", "103"})
    exec(std::string("insert into clientes (codigo, nome, logra, endereco, cpf) values (") + c + ", 'Cliente " + c +
         "', 'R', 'Norte', '123456789012')");
  exec("insert into contarec (codigo, codcli, emissao, empresa, valor) values (1, 103, '2026-01-05', 1, 10)");
  product(10, "Tinta Azul");
  product(11, "Azulejo");
  product(12, "Tinta de outra empresa");
  product(13, "Primeiro dia");
  product(14, "Último dia");
  product(15, "Condição apagada");
  product(16, "Só no cupom");
  sold(16, 1, makeDate(2026, 1, 5));
  // The period's first and last days count; the next day does not.
  invoice(501, 1, 1);
  // Invoices 502 and 503 stand on the first and the last day of the month and 504 on the day after
  // it. 504 shares its condition with 503, so the date is what keeps it out.
  invoice(502, 1, 2, "", makeDate(2026, 1, 1));
  invoice(503, 1, 3, "", makeDate(2026, 1, 31));
  invoice(504, 1, 3, "", makeDate(2026, 2, 1));
  invoice(505, 1, 99, "", makeDate(2026, 1, 31));  // its condition since deleted
  invoice(601, 2, 1);
  // A return to the supplier leaves as an exit, under the supplier of its
  // code (client 102 has the code too); an entry comes in.
  exec("insert into fornecedor (codigo, nome, cnpj, ie, cidade, logra, endereco, numero, bairro) values (102, "
       "'Fornecedor 102', '11.222.333/0001-81', '12.345', 'Campo', 'R', 'Leste', '7', 'Centro')");
  // Invoice 503 becomes a return and 505 an entry, both with the number 102. For the return it is
  // read as a supplier's code, for the entry as a client's, so two different participants come out
  // of the same number.
  exec("update notas set saientr='D', cliente=102 where nota=503");
  exec("update notas set saientr='E', cliente=102 where nota=505");
  exec("update notas set cliente=102 where nota=502");
  sold(10, 1, makeDate(2026, 1, 10), 501);
  sold(11, 2, makeDate(2026, 1, 31), 501);
  sold(13, 1, makeDate(2026, 1, 1), 502);
  sold(14, 1, makeDate(2026, 1, 31), 503);
  sold(15, 1, makeDate(2026, 1, 31), 505);
  // Both lines of product 12 are dated 10 January, inside the period, but their invoices are of
  // February (504) and of company 2 (601). The date and the company of the invoice decide, not
  // those of the line, so product 12 must be missing from the 0200 records.
  sold(12, 1, makeDate(2026, 1, 10), 504);
  sold(12, 1, makeDate(2026, 1, 10), 601, 2);
  // Invoice 501 has two lines of 10 and therefore totals 20, while invoice() stored 10. The totals
  // are recomputed from the lines because a file whose items do not add up to the invoice is
  // refused.
  exec("update notas n set valornota=(select sum(total2) from itenspedido i where i.nota=n.nota), "
       "totalpro=(select sum(total2) from itenspedido i where i.nota=n.nota)");
  // Gives product 11 the earlier maker's code, so that ordering by it differs from ordering by
  // product code.
  exec("update produtos set codfabrica=iif(codigo=11, 'A', 'B')");
  // The items of invoice 501 as the user's O049 orders them: by name, by
  // code, by line, by line backwards, by maker's code.
  const auto itemsOf501 = [](const std::string& bytes) {
    std::vector<std::string> items;
    // The C170 lines carry no invoice number; they belong to the last C100 before them. The flag
    // is therefore set again at each C100 and holds for the item lines that follow it.
    bool in = false;
    for (const std::string& l : splitLines(bytes)) {
      if (l.starts_with("|C100|")) in = field(l, 8) == "000000501";
      if (in && l.starts_with("|C170|")) items.push_back(field(l, 2) + " " + field(l, 3));
    }
    return items;
  };
  // The first item tells the orders apart. By name "Azulejo" (11) comes before "Tinta Azul" (10);
  // by code 10 is first; by line also 10, which was sold first; by line backwards 11; by maker's
  // code 11, which has "A".
  const std::pair<const char*, const char*> orders[] = {
      {"1", "0000000011"}, {"2", "0000000010"}, {"4", "0000000010"}, {"5", "0000000011"}, {"6", "0000000011"}};
  for (const auto& [o049, firstItem] : orders) {
    fiscal::EfdInput in = period();
    in.itemOrder = fiscal::efdItemOrder(o049);
    const std::vector<std::string> items = itemsOf501(efd(in));
    // ASSERT and not EXPECT, because the two elements are read by index right below.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], std::string("001 ") + firstItem) << "O049 " << o049;
    // The item number follows the order in which the lines are written: the second line is 002 in
    // every ordering, whichever product it holds.
    EXPECT_EQ(items[1].substr(0, 3), "002");
  }
  const std::string bytes = efd(period());
  EXPECT_EQ(checkEfd(bytes), std::vector<std::string>{});
  EXPECT_EQ(checkEfdDocuments(bytes), std::vector<std::string>{});
  const auto c100 = records(bytes, "C100");
  ASSERT_EQ(c100.size(), 4u);
  // Payment indicator: one instalment at once 0, not revenue 2, several 1,
  // no condition any more 2; operation: exits and returns 1, entries 0.
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"000000501", {"0", "1"}}, {"000000502", {"2", "1"}}, {"000000503", {"1", "1"}}, {"000000505", {"2", "0"}}};
  for (const auto& l : c100) {
    EXPECT_EQ(field(l, 13), expected.at(field(l, 8)).first) << l;
    EXPECT_EQ(field(l, 2), expected.at(field(l, 8)).second) << l;
  }
  const auto c150 = records(bytes, "0150");
  // Client 100, client 102 and supplier 102. Clients are written with ten digits and suppliers
  // with the bare code, so "0000000102" and "102" remain two participants although their codes are
  // equal.
  ASSERT_EQ(c150.size(), 3u);
  EXPECT_EQ(field(c150[0], 5), "12345678000195");
  EXPECT_EQ(field(c150[0], 6), "");
  EXPECT_EQ(field(c150[0], 4), "01058");
  EXPECT_EQ(field(c150[1], 2), "0000000102");
  EXPECT_EQ(field(c150[1], 5), "123456789012");
  EXPECT_EQ(c150[2], "|0150|102|Fornecedor 102|01058|11222333000181||12345|1111111||R Leste|7||Centro|");
  // This binds invoice 503 alone: its participant must be the supplier, written "102", and not the
  // client with the same code.
  for (const auto& l : c100) EXPECT_EQ(field(l, 4), field(l, 8) == "000000503" ? "102" : field(l, 4)) << l;
  std::vector<std::string> items;
  for (const auto& l : records(bytes, "0200")) items.push_back(field(l, 2));
  EXPECT_EQ(items,
            (std::vector<std::string>{"0000000010", "0000000011", "0000000013", "0000000014", "0000000015"}));
  EXPECT_EQ(bytes.find("TOKEN"), std::string::npos);
}

// What became of each invoice's number in a month of 2026: a cancelled NF-e
// is 02 by its key, without its lines; a denied NF-e and one cancelled
// before the state authorised it are not written. An invoice without a key
// is on paper (model 01): cancelled, it is 02 by its number alone, unless the
// state invalidated its number (an NF-e cancelled before it had a key, whose
// invalidation the layout of 2026 no longer takes).
TEST_F(FiscalFilesTest, EachNfeNumberIsWrittenInTheSituationItEndedIn) {
  product(10, "Tinta Azul");
  // The cases pair the cancellation flag with the protocol and the key. 505 was authorised and
  // then cancelled; 506 is not marked as cancelled but its protocol says it was denied; 507 has a
  // key and no protocol; 508 and 509 have no key, and only 509 falls into the invalidated range
  // inserted below.
  const struct {
    std::int64_t nota;
    const char *cancelada, *protocolo;
    bool key;
  } cases[] = {{505, "S", "135260000000505", true},
               {506, "N", "DENEGADA 135260000000506", true},
               {507, "S", "", true},
               {508, "S", "", false},
               {509, "S", "", false}};
  exec("insert into nfenumeros (empresa, serie, nnfini, nnffin, protocolo, motivo, data) values (1, '1', 509, 509, "
       "'135260000000999', 'Quebra de sequência', '2026-01-12')");
  std::map<std::string, std::string> keys;
  for (const auto& c : cases) {
    const std::string number = std::to_string(c.nota);
    // The pieces make 43 digits: state, year and month, CNPJ, model 55, series, a nine-digit
    // number and a nine-digit tail. nfeKey adds the check digit as the 44th. The invoice number
    // must have three digits here, or the parts after it shift.
    const std::string key = nfeKey("3526011234567800019555001000000" + number + "100000" + number);
    keys[number] = key;
    invoice(c.nota, 1, 1, c.key ? key.c_str() : "");
    exec("update notas set cancelada=:x, protocolo=:p where nota=:n",
         {{"x", std::string(c.cancelada)}, {"p", std::string(c.protocolo)}, {"n", c.nota}});
    // Each invoice gets an item, including the cancelled ones, so the empty C170 and C190 lists
    // below show that the lines were left out and not that there were none.
    sold(10, 1, makeDate(2026, 1, 10), c.nota);
  }
  const std::string bytes = efd(period());
  EXPECT_EQ(checkEfd(bytes), std::vector<std::string>{});
  EXPECT_EQ(checkEfdDocuments(bytes), std::vector<std::string>{});
  const auto c100 = records(bytes, "C100");
  ASSERT_EQ(c100.size(), 2u);
  // Nine fields are written up to the key, and the 20 bars close 20 empty ones, which makes the 29
  // fields of C100. The participant, field 4, is empty too, and for that reason no 0150 record is
  // expected either.
  EXPECT_EQ(c100[0], "|C100|1|0||55|02|1|000000505|" + keys["505"] + "|" + std::string(20, '|'));
  EXPECT_EQ(c100[1], "|C100|1|0||01|02|1|000000508||" + std::string(20, '|'));
  EXPECT_TRUE(records(bytes, "C170").empty());
  EXPECT_TRUE(records(bytes, "C190").empty());
  EXPECT_TRUE(records(bytes, "0150").empty());
}

// Runs the panel once for each kind of bad data and checks two things: the exact message the user
// sees and that the file of an earlier run is still there, unchanged.
TEST_F(FiscalFilesTest, AValueThatDoesNotFitRefusesTheFileAndKeepsTheOldOne) {
  const fs::path file = mapPath("c:\\txt1\\EFDnfe.txt");
  std::string brokenKey = nfeKey("3526011234567800019555001000000501100000501");
  // Moves the check digit, the 44th character, on by one, with 9 going round to 0. The key keeps
  // its length and its digits, so nothing but the check can refuse it.
  brokenKey[43] = brokenKey[43] == '9' ? '0' : static_cast<char>(brokenKey[43] + 1);
  // Invoice 501 of one item of product 10, named so, of the situation given.
  const auto invoicedItem = [&](const char* name, const char* situation) {
    product(10, name);
    invoice(501, 1, 1);
    sold(10, 1, makeDate(2026, 1, 10), 501);
    // nullif turns an empty situation into NULL, which lets one helper serve both the case of a
    // wrong situation and the case of a missing one.
    exec("update itenspedido set tributo=nullif(:t, '')", {{"t", std::string(situation)}});
  };
  // The data is a function because it has to run after the rollback at the head of each round, not
  // while the table is being built. Several messages in one case are expected in the order in
  // which they are shown.
  struct Case {
    const char* what;
    std::function<void()> data;
    std::vector<std::string> messages;
    char perfil = 'A';
    Date to = makeDate(2026, 1, 31);
  } cases[] = {
      {"document of 15 digits",
       [&] {
         exec("update clientes set cpf='123456789012345' where codigo=100");
         invoicedItem("Tinta", "000");
       },
       {"Arquivo não gerado: o campo 5 (CNPJ) do registro 0150 (cliente 100) não cabe no layout: 123456789012345."}},
      {"bar in a name",
       [&] {
         exec("update clientes set nome='Loja | Filial' where codigo=100");
         invoicedItem("Tinta", "000");
       },
       {"Arquivo não gerado: o campo 3 (NOME) do registro 0150 (cliente 100) não cabe no layout: Loja | Filial."}},
      {"item without its ICMS situation",
       [&] { invoicedItem("Tinta", ""); },
       {"Arquivo não gerado: o campo 10 (CST_ICMS) do registro C170 (nota 501, item 1, produto 10) está vazio e é "
        "obrigatório no layout."}},
      {"item of a situation table B does not hold",
       [&] { invoicedItem("Tinta", "099"); },
       {"Arquivo não gerado: o campo 10 (CST_ICMS) do registro C170 (nota 501, item 1, produto 10) não cabe no "
        "layout: 099."}},
      {"recipient not registered",
       [&] {
         invoicedItem("Tinta", "000");
         exec("update notas set cliente=999");
       },
       {"Arquivo não gerado: o destinatário 999 de uma nota do período não está no cadastro de clientes."}},
      {"return to a supplier not registered",
       [&] {
         invoicedItem("Tinta", "000");
         exec("update notas set cliente=999, saientr='D'");
       },
       {"Arquivo não gerado: o fornecedor 999 de uma devolução do período não está no cadastro de fornecedores."}},
      {"substitute registration without its state",
       [&] { exec("update empresa set iest='0623079040081' where codigo=1"); },
       {"Arquivo não gerado: informe o estado da inscrição de substituto tributário da empresa 1 antes do número "
        "(ex.: MG 0623079040081)."}},
      {"profile T",
       [] {},
       {"Arquivo não gerado: o campo 14 (IND_PERFIL) do registro 0000 (empresa 1) não cabe no layout: T."},
       'T'},
      {"key with a wrong check digit",
       [&] {
         invoicedItem("Tinta", "000");
         exec("update notas set chave=:k", {{"k", brokenKey}});
       },
       {"Arquivo não gerado: a chave de acesso da nota 501 (" + brokenKey +
        ") não é válida: o dígito verificador não confere. Corrija a chave da nota e gere o arquivo de novo."}},
      {"items that do not add up to the invoice",
       [&] {
         invoicedItem("Tinta", "000");
         // Only the items change. They now have a tax base of 10,00 while the invoice still says
         // 0,00, and the message quotes both figures.
         exec("update itenspedido set icmsb=10, icmsv=1.80");
       },
       {"Arquivo não gerado: os itens da nota 501 não somam o total da nota (VL_BC_ICMS: 10,00 nos itens, 0,00 na "
        "nota). Calcule a nota de novo antes de gerar o arquivo."}},
      {"invoice without items",
       [&] { invoice(501, 1, 1); },
       {"Arquivo não gerado: a nota 501 não tem itens. Refaça a nota ou cancele-a antes de gerar o arquivo."}},
      {"PIS without its situation",
       [&] {
         invoicedItem("Tinta", "000");
         // The amount goes into the invoice as well as into its item, so the totals agree and the
         // missing situation is the only thing left to refuse.
         exec("update notas set pis=0.17");
         exec("update itenspedido set pisv=0.17, piscod=null");
       },
       {"Arquivo não gerado: a linha (nota 501, item 1, produto 10) tem valor de PIS sem a sua situação tributária. "
        "Calcule a nota de novo antes de gerar o arquivo."}},
      {"IPI of a product whose IPI code is no situation",
       [&] {
         invoicedItem("Tinta", "000");
         // The invoice total rises to 11, the 10 of the item plus 1 of IPI, again so that the sums
         // hold and the check of the product's IPI code is the one that answers.
         exec("update notas set ipi=1, valornota=11");
         exec("update itenspedido set ipib=10, ipi=10, ipivl=1");
         exec("update produtos set codipi='999'");
       },
       {"Arquivo não gerado: a linha (nota 501, item 1, produto 10) tem IPI, mas o enquadramento de IPI 999 do "
        "produto não é uma situação tributária do IPI. Corrija o cadastro do produto."}},
      {"a period of two months",
       [] {},
       {"O arquivo EFD é de um mês: informe do dia 1º ao último dia do mesmo mês (ex.: 01/01/2026 a 31/01/2026)."},
       'A',
       makeDate(2026, 2, 28)},
      {"state without code",
       [&] {
         // Without the state's code the panel shows two messages, first what is missing and then
         // that the generation had a problem.
         exec("delete from cancelamotivo where tipo='Est'");
         invoice(501, 1, 1);
       },
       {"Falta código do estado no cadastros do estado SP", "Problemas na geração do arquivo... Verifique !!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the previous case and returns to the data committed by SetUp. Without it product 10
    // and invoice 501 would still be there when the next case inserts them.
    conexao.IB_TVKTAB.rollbackRetaining();
    c.data();
    fs::create_directories(file.parent_path());
    // Written anew before each case, so that a file damaged in one round cannot hide or cause a
    // failure in the next.
    std::ofstream(file, std::ios::binary) << "old";
    for (const std::string& m : c.messages) dialogs.expectMessage(m);
    use([&](TFormrelatorios& w) {
      w.runOpener("NotaEletronica1Click");
      w.efd->efdempresa.setKeyValue(db::Value{std::int64_t{1}});
      w.efd->efdini.setDate(makeDate(2026, 1, 1));
      w.efd->efdfim.setDate(c.to);
      // Index 3 is the entry for profile T, which the screen offers but the layout refuses.
      w.efd->cbperfil.setItemIndex(c.perfil == 'T' ? 3 : 0);
      w.efd->BitBtn85Click();
    });
    EXPECT_EQ(readFile(file), "old");
  }
}

// A product named with a dash, a euro sign, curly quotes, a tab or a line
// break never refuses the month: its item line (C170's DESCR_COMPL) carries
// the name as block 0 describes the item (0200's DESCR_ITEM), through the
// shared accent table, each control character a blank.
TEST_F(FiscalFilesTest, AProductsNameNeverRefusesTheMonth) {
  const fs::path file = mapPath("c:\\txt1\\EFDnfe.txt");
  struct Case {
    const char* name;
    const char* written;
  } const cases[] = {
      {"Tinta – 18 L", "Tinta   18 L"},        {"Tinta 5€", "Tinta 5 "},
      {"Tinta “neve” acrílica", "Tinta  neve  acrilica"}, {"Tinta\tazul", "Tinta azul"},
      {"Tinta\r\nazul", "Tinta azul"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conexao.IB_TVKTAB.rollbackRetaining();
    exec("update clientes set logra='R', endereco='das Flores', numero='1', bairro='Centro' where codigo=100");
    product(10, c.name);
    invoice(501, 1, 1);
    sold(10, 1, makeDate(2026, 1, 10), 501);
    exec("update itenspedido set tributo='000'");
    dialogs.expectMessage("Arquivo Gerado na pasta " + mapPath("c:\\txt1").string());
    use([&](TFormrelatorios& w) {
      w.runOpener("NotaEletronica1Click");
      w.efd->efdempresa.setKeyValue(db::Value{std::int64_t{1}});
      w.efd->efdini.setDate(makeDate(2026, 1, 1));
      w.efd->efdfim.setDate(makeDate(2026, 1, 31));
      w.efd->BitBtn85Click();
    });
    const std::string bytes = readFile(file);
    ASSERT_EQ(records(bytes, "C170").size(), 1u);
    // efdValues counts from 0 with the record code first, so [3] is the fourth field of C170 and
    // [2] the third of 0200. Both must hold the same text. A dash between two blanks leaves three
    // blanks, and the accented í becomes a plain i.
    EXPECT_EQ(efdValues(records(bytes, "C170")[0])[3], c.written);
    EXPECT_EQ(efdValues(records(bytes, "0200")[0])[2], c.written);
  }
}

// Three clicks with three different ends: a written file, a refused folder and the coupon variant,
// which only shows a message. The messages are queued before the panel opens and in the order of
// the clicks.
TEST_F(FiscalFilesTest, ThePanelWritesIntoTheMappedFolderAndCouponsWriteNothing) {
  dialogs.expectMessage("Arquivo Gerado na pasta " + mapPath("c:\\txt1").string())
      .expectMessage("Caminho inválido: ../fora")
      .expectMessage("O arquivo EFD de cupons fiscais ainda não está disponível nesta versão.");
  use([&](TFormrelatorios& w) {
    w.runOpener("NotaEletronica1Click");
    // The current month, whole.
    const Date now = today();
    EXPECT_EQ(w.efd->efdini.date(), now.year() / now.month() / 1);
    EXPECT_EQ(w.efd->efdfim.date(),
              std::chrono::year_month_day_last(now.year(), std::chrono::month_day_last(now.month())));
    w.efd->efdempresa.setKeyValue(db::Value{std::int64_t{1}});
    // "Sem Movimento" chosen: what the blocks hold decides their indicators.
    w.efd->cbmovimento.setItemIndex(1);
    w.efd->BitBtn85Click();
    EXPECT_EQ(w.efd->eddestino.text(), "c:\\txt1");
    // A destination that climbs out of the mapped folder with ".." is answered with a message.
    w.efd->eddestino.setText("../fora");
    w.efd->BitBtn85Click();
    w.runOpener("CupomFiscal2Click");
    w.efd->BitBtn85Click();
  });
  // Read after all three clicks, so it also shows that the two that wrote nothing left the first
  // file whole. In the opening records 0 means that the block has content and 1 that it is empty:
  // block 0 always has some, while block C has none here, whatever was chosen on the screen.
  const std::string written = readFile(mapPath("c:\\txt1\\EFDnfe.txt"));
  EXPECT_EQ(checkEfd(written), std::vector<std::string>{});
  EXPECT_EQ(records(written, "0001"), std::vector<std::string>{"|0001|0|"});
  EXPECT_EQ(records(written, "C001"), std::vector<std::string>{"|C001|1|"});
}

// An NF-e the state authorised in production that the database knows only
// by its key (a restored copy lost its invoice), whose XML this workstation
// does not keep: the file cannot write it, and the panel names it, with its
// key and why, when the file is generated. A homologation key is no document
// of the company and is named by nobody. (One whose XML is kept is written
// from it: efd_file_test.)
TEST_F(FiscalFilesTest, ThePanelNamesEachAuthorisedNfeTheFileLeftOut) {
  // The keys are built for the current month because no dates are set on the panel below, and it
  // opens with the current month as its period.
  const Date now = today();
  char yymm[5];
  // Two digits of the year and two of the month, for example "2601" for January 2026, plus the
  // terminating zero: 5 characters.
  std::snprintf(yymm, sizeof yymm, "%02d%02u", static_cast<int>(now.year()) % 100, static_cast<unsigned>(now.month()));
  const auto keyOf = [&](int number) {
    return nfeKey("35" + std::string(yymm) + "1234567800019555001000000" + std::to_string(number) + "100000" +
                  std::to_string(number));
  };
  const std::string lost = keyOf(702), homologation = keyOf(703);
  // The two rows differ in number, key and environment, "1" for production and "2" for
  // homologation. The number is cut back out of the key: 2 + 4 + 14 + 2 + 3 = 25 digits stand
  // before it, and it is 9 digits long.
  for (const auto& [key, tpamb] : {std::pair{lost, "1"}, {homologation, "2"}})
    exec("insert into nfenumeros (empresa, serie, nnfini, nnffin, chave, protocolo, motivo, data, tpamb, cstat) "
         "values (1, '1', :n, :n, :k, '135260000000777', 'Autorizada na SEFAZ, sem nota no banco de dados', "
         "current_date, :t, '100')",
         {{"n", std::stoll(key.substr(25, 9))}, {"k", key}, {"t", std::string(tpamb)}});
  conexao.IB_TVKTAB.commitRetaining();
  // Expected without a text, since it is long and contains the key. The text shown is fetched
  // afterwards and compared in full, which also proves that the homologation key is not named.
  dialogs.expectMessage();
  use([&](TFormrelatorios& w) {
    w.runOpener("NotaEletronica1Click");
    w.efd->efdempresa.setKeyValue(db::Value{std::int64_t{1}});
    w.efd->BitBtn85Click();
  });
  const std::string told = dialogs.texts(forms::DialogKind::Message).back();
  EXPECT_EQ(told, "Arquivo Gerado na pasta " + mapPath("c:\\txt1").string() + ", sem esta NF-e:\nNF-e 702 (chave " +
                      lost + "): autorizada na SEFAZ e sem nota no banco de dados; esta estação não guarda o XML "
                      "autorizado dela (" + (storedXmlFolder(1) / (lost + "-nfe.xml")).string() +
                      "), de onde ela seria escrita.");
  const std::string written = readFile(mapPath("c:\\txt1\\EFDnfe.txt"));
  EXPECT_EQ(checkEfd(written), std::vector<std::string>{});
  EXPECT_EQ(written.find(lost), std::string::npos);
}

// Adds stock to the fiscal data. On 31 January the balances are 5 for product 10, 4 for 11, 1 for
// 12 and -2 for 13, and the tests count their lines from these figures. The payables give supplier
// 200 a reason to appear in the Bloco K file, and there are two of them so that a supplier written
// once per payable would show.
class InventoryFilesTest : public FiscalFilesTest {
 protected:
  void SetUp() override {
    FiscalFilesTest::SetUp();
    exec("update fornecedor set logra='R', endereco='Norte', numero='12' where codigo=200");
    product(10, "Tinta Azul");
    product(11, "Tinta Verde", "KG", "3.5");
    product(12, "Rolo");
    product(13, "Negativo");
    bought(10, 5, makeDate(2026, 1, 2));
    bought(11, 4, makeDate(2026, 1, 2));
    bought(12, 1, makeDate(2026, 1, 2));
    sold(13, 2, makeDate(2026, 1, 3));
    sold(10, 3, makeDate(2026, 2, 5));  // after the stock date
    for (int c : {1, 2})
      exec(
          "insert into contapag (codigo, codcli, emissao, valor, grupocta, ctagrupo, subctagpo, condpagto, empresa) "
          "values (:c, 200, :d, 10, 1, 1, 1, 1, 1)",
          {{"c", std::int64_t{c}}, {"d", makeDate(2026, 1, 3 + c)}});
  }
  fiscal::InventoryInput input() const {
    fiscal::InventoryInput in;
    in.company = 1;
    in.from = makeDate(2026, 1, 1);
    in.to = makeDate(2026, 1, 31);
    return in;
  }
};

// Checks the file at the edges of its period: balances with movements on the last day and the day
// after, suppliers with a payable on the last day, and those of another company.
TEST_F(InventoryFilesTest, TheBlocoKFileCountsItsBlocksAndDatesTheBalances) {
  exec(
      "update fornecedor set cnpj='11.222.333/0001-81', ie='12.345', cidade='Campo Alegre', logra='R', "
      "endereco='Norte', numero='12', bairro='Vila' where codigo=200");
  // Movements on the stock date count; those of the day after do not.
  sold(10, 1, makeDate(2026, 1, 31));
  bought(11, 1, makeDate(2026, 1, 31));
  bought(11, 1, makeDate(2026, 2, 1));
  const fiscal::InventoryFile made = fiscal::buildBlocoK(conexao.IB_TVKTAB, input());
  const std::string bytes = made.file.bytes();
  EXPECT_EQ(checkEfd(bytes, false), std::vector<std::string>{});
  // Each closing record counts itself. For block K the three K200 lines together with K001, K010,
  // K100 and K990 make 7.
  EXPECT_EQ(field(records(bytes, "0990")[0], 2), "10");
  EXPECT_EQ(field(records(bytes, "K990")[0], 2), "7");  // K010 since 2023
  EXPECT_EQ(made.negative, 1);
  const auto k200 = records(bytes, "K200");
  // Product 10 is 5 - 1 = 4 and product 11 is 4 + 1 = 5; the purchase of 1 February and the sale
  // of 5 February stay out. Product 13, at -2, gets no line and is counted in negative instead.
  ASSERT_EQ(k200.size(), 3u);
  EXPECT_EQ(k200[0], "|K200|31012026|0000000010|4,000|0||");
  EXPECT_EQ(k200[1], "|K200|31012026|0000000011|5,000|0||");
  const auto head = records(bytes, "0000")[0];
  EXPECT_EQ(field(head, 11), "1111111");
  EXPECT_EQ(field(head, 12), "9988");
  EXPECT_EQ(records(bytes, "0150")[0],
            "|0150|200|Fornecedor Norte|01058|11222333000181||12345|2701209||R Norte|12||Vila|");
  // The balance is worked out from the movements and not stored: the column still has the 777 that
  // product() gave it.
  EXPECT_EQ(text("select estoque from produtos where codigo=10"), "777");
  // A payable of the period's last day counts; 12 digits are a CNPJ.
  exec("update fornecedor set cnpj='123456789012', logra='R', endereco='Sul' where codigo=201");
  exec("insert into contapag (codigo, codcli, emissao, valor, grupocta, ctagrupo, subctagpo, condpagto, empresa) "
       "values (3, 201, '2026-01-31', 10, 1, 1, 1, 1, 1)");
  // Company 2's payable of the period is in company 2's file alone.
  exec("insert into fornecedor (codigo, nome) values (202, 'Aço Leste')");
  exec("insert into contapag (codigo, codcli, emissao, valor, grupocta, ctagrupo, subctagpo, condpagto, empresa) "
       "values (4, 202, '2026-01-15', 10, 1, 1, 1, 1, 2)");
  // The file is built a second time because the new payables were added after the first. Supplier
  // 200 still takes one line despite its two payables, and 202 is missing because its payable
  // belongs to company 2.
  const auto suppliers = records(fiscal::buildBlocoK(conexao.IB_TVKTAB, input()).file.bytes(), "0150");
  ASSERT_EQ(suppliers.size(), 2u);
  EXPECT_EQ(field(suppliers[0], 2), "201");  // in name order: "Atacadão Sul" first
  EXPECT_EQ(field(suppliers[0], 5), "123456789012");
}

// Runs the same four choices through the Bloco K file, the inventory file and the query of the
// printed book, which must all select the same products.
TEST_F(InventoryFilesTest, TheStockChoiceAndTheControlNarrowTheProducts) {
  bought(12, -1, makeDate(2026, 1, 2));  // Rolo back to 0
  // Product 14 is in subgroup 2, which is what sets it apart when the control is 1.
  product(14, "Outro controle", "UN", "2", 2);
  exec("insert into grupoprosub (codigo, nome) values (2, 'Sub 2')");
  bought(14, 1, makeDate(2026, 1, 2));
  struct Case {
    bool onlyWithStock;
    std::optional<std::int64_t> control;
    // With stock only: 10, 11 and 14, so 3. With zero balances allowed, 12 joins them, so 4.
    // Control 1 takes 14 away from each, leaving 2 and 3. Product 13 is negative and is in none of
    // them.
    std::size_t lines;
  } cases[] = {{true, std::nullopt, 3}, {false, std::nullopt, 4}, {true, 1, 2}, {false, 1, 3}};
  for (const Case& c : cases) {
    fiscal::InventoryInput in = input();
    in.onlyWithStock = c.onlyWithStock;
    in.control = c.control;
    EXPECT_EQ(records(fiscal::buildBlocoK(conexao.IB_TVKTAB, in).file.bytes(), "K200").size(), c.lines)
        << c.onlyWithStock << " " << c.control.value_or(0);
    EXPECT_EQ(splitLines(fiscal::buildInventoryFile(conexao.IB_TVKTAB, in).file.bytes()).size(), c.lines);
    const fiscal::ProductSet book = fiscal::inventoryProducts(in, fiscal::stockCondition(in));
    EXPECT_EQ(rows({"qBlocoK", book.sql, book.params}), static_cast<int>(c.lines));
  }
}

// Fixes one full line of the inventory file, then uses the panel three times, with a refused text
// file, a written Bloco K file and the printed book.
TEST_F(InventoryFilesTest, TheInventoryFileLineAndThePanelsClosingMessages) {
  exec("update produtos set obs='Prateleira 3' where codigo=11");
  const fiscal::InventoryFile made = fiscal::buildInventoryFile(conexao.IB_TVKTAB, input());
  const auto lines = splitLines(made.file.bytes());
  ASSERT_EQ(lines.size(), 3u);
  // The figures of product 11: 4 units at 3.50 are 14.00, and 18% ICMS on that is 2.52. Numbers
  // here have a decimal point and blanks before them, unlike the "|" files with their comma. The
  // note is set to the right in 60 characters and the name to the left in 80.
  const std::string expected =
      "31012026"
      "0126"
      "0126" +
      std::string("11") + std::string(18, ' ') + "1" + std::string(41, ' ') + "        4.000000" + "           3.5000" +
      "            14.00" + "             2.52" + std::string(48, ' ') + "Prateleira 3" + "Tinta Verde" +
      std::string(69, ' ') + "0000" + "32081010  " + std::string(30, ' ') + "KG " + "Tintas" + std::string(24, ' ') +
      "KG    " + "             3.50" + "00" + "        3.500000" + "11";
  EXPECT_EQ(lines[1], expected);
  // A value longer than its field refuses the file (a control character is a blank).
  product(15, "Tinta\tAzul");
  // Eleven digits in a field of ten. The tab in the same product's name is no reason to refuse it,
  // so the message must be about the NCM.
  exec("update produtos set classificacaofiscal='32081010123' where codigo=15");
  bought(15, 1, makeDate(2026, 1, 2));
  dialogs.expectMessage(
      "Arquivo não gerado: o campo 14 (NCM) do registro inventário (produto 15) não cabe no layout: 32081010123.");
  dialogs.expectMessage("1 produtos com estoque negativo ficaram fora do arquivo.")
      .expectMessage("Processo finalizado.");
  recordLayouts({"inventa"});
  std::vector<InventaRequest> books;
  // Takes the place of the report and keeps the request, so that its title, subtitle and query can
  // be checked after the panel has closed.
  session.reports.inventa = [&](const InventaRequest& r) { books.push_back(r); };
  dialogs.expectMessage("Processo finalizado.");
  use([&](TFormrelatorios& w) {
    w.runOpener("Inventriodeestoque1Click");
    EXPECT_EQ(w.inventory->BKControle.keyValue(), db::Value{std::int64_t{999999}});
    w.inventory->inventaempresa.setKeyValue(db::Value{std::int64_t{1}});
    w.inventory->inventadatai.setDate(makeDate(2026, 1, 1));
    w.inventory->inventadata.setDate(makeDate(2026, 1, 31));
    // Entry 1 is the inventory text file, 0 the Bloco K file and 2 the printed book. The first
    // attempt is refused because of product 15.
    w.inventory->inventaarq.setItemIndex(1);
    w.inventory->BitBtn101Click();
    // Removes the product that caused the refusal, so that the next two clicks go through. The
    // messages expected above follow this order.
    exec("delete from produtos where codigo=15");
    w.inventory->inventaarq.setItemIndex(0);
    w.inventory->BitBtn101Click();
    w.inventory->inventaarq.setItemIndex(2);
    w.inventory->BitBtn101Click();
  });
  EXPECT_TRUE(fs::exists(mapPath("c:\\txt1\\1-Arquivo Bloco K.txt")));
  EXPECT_FALSE(fs::exists(mapPath("c:\\txt1\\2-Arquivo inventario de estoque.txt")));
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].company, "Casa Bela Vista CNPJ 12.345.678/0001-95");
  EXPECT_EQ(books[0].subtitle, "Inventário de estoque até 31/01/2026");
  // Runs the query that the book received: products 10, 11 and 12, the same three the text files
  // hold.
  EXPECT_EQ(rows({"qBlocoK", books[0].rows.sql, books[0].rows.params}), 3);
}

// A name with a character of the shop's code page that ISO-8859-1 lacks (an
// en dash, as a word processor puts it), a tab, and a note of two lines: the
// inventory file writes them as the other files for partners do, the name
// in WIN1252, the tab and the note's line break a blank each; the EFD's own
// layout keeps ISO-8859-1, each character it lacks in its plain form and
// each control character a blank: no file is refused for a name.
TEST_F(InventoryFilesTest, TheShopsCodePageAndANoteOfTwoLinesGoIntoTheInventoryFile) {
  // The control characters are put in with ascii_char so that they reach the database as real
  // characters, not as escapes inside the SQL text.
  exec("update produtos set nome='Caneta – azul' || ascii_char(9) || 'fina', obs='Prateleira 3' || ascii_char(13) || "
       "ascii_char(10) || 'fundo' where codigo=11");
  const auto lines = splitLines(fiscal::buildInventoryFile(conexao.IB_TVKTAB, input()).file.bytes());
  ASSERT_EQ(lines.size(), 3u);
  // The fields before the note take 145 characters: 16 for the dates, 20 for the code, 42 for the
  // next field, 16 for the quantity and three amounts of 17. The note has 18 characters, with its
  // line break as one blank, so 42 blanks come before it in the 60.
  EXPECT_EQ(lines[1].substr(145, 60), std::string(42, ' ') + "Prateleira 3 fundo");
  // \x96 is the en dash in Windows-1252. It is a single byte, so the name is 18 characters and the
  // 62 blanks fill the field to 80.
  EXPECT_EQ(lines[1].substr(205, 80), "Caneta \x96 azul fina" + std::string(62, ' '));
  constexpr fiscal::FieldDef fields[] = {{"DESCR_ITEM", fiscal::FieldType::C, 0}};
  struct Case {
    const char* value;
    const char* written;  // ISO-8859-1
  } const cases[] = {
      {"Caneta – azul", "Caneta   azul"},
      {"Tinta “neve” 5€", "Tinta  neve  5 "},
      {"Ação\r\nlinha\tdois", "A\xE7\xE3o linha dois"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    fiscal::RecordFile efd;
    efd.add({"0200", fields}, {c.value}, "produto 11");
    EXPECT_EQ(efd.bytes(), std::string("|0200|") + c.written + "|\r\n");
  }
}

// Runs the six export models on the stock of InventoryFilesTest. run() returns the file in memory,
// with the date fixed at 31 January. The items come from the whole product table or from a quote,
// and the maximum is high enough by default not to end the file early.
class StockExportTest : public InventoryFilesTest {
 protected:
  fiscal::StockExport run(int model, bool all = true, const char* maximum = "2000000,00", std::int64_t quote = 0,
                          const std::function<void(int, int)>& progress = {}) {
    fiscal::StockExportInput in;
    in.model = model;
    in.allProducts = all;
    // The maximum is written as a user types it, with a decimal comma. The result is used without
    // a check, so the text must be a valid number.
    in.maximum = *Decimal::parse(maximum);
    in.date = makeDate(2026, 1, 31);
    in.quote = quote;
    return fiscal::buildStockExport(conexao.IB_TVKTAB, in, progress);
  }
  static std::vector<std::string> lines(const fiscal::StockExport& e) { return splitLines(e.file.bytes()); }
};

TEST_F(StockExportTest, TheModelsWriteTheirLinesFromTheBalanceAtTheDate) {
  bought(12, -1, makeDate(2026, 1, 2));  // Rolo at 0
  struct Case {
    int model;
    std::size_t lines;  // header included
  } cases[] = {{1, 3}, {3, 4}, {4, 4}, {6, 3}};
  for (const Case& c : cases) {
    const auto l = lines(run(c.model));
    EXPECT_EQ(l.size(), c.lines) << "model " << c.model;
    // The fields are not used here: the call is made for its own check that the widths add up to
    // the line. It covers the lines after the header in models 1, 3 and 4, which share the E400
    // widths; model 6 is only counted.
    for (std::size_t i = c.model == 6 ? 0 : 1; i < l.size() && c.model != 6; ++i) fixedFields("E400", l[i]);
  }
  const auto one = lines(run(1));
  EXPECT_EQ(one[0], "E00177013" "0");
  // The amounts have no decimal separator: the cost of 2,00 is 200, the balance of 5,000 is 5000
  // and their product of 10,00 is 1000. The balance is that of the date, since the column still
  // says 777.
  const auto f = fixedFields("E400", one[1]);
  EXPECT_EQ(f[1], "10            ");
  EXPECT_EQ(f[2], "20260131");
  EXPECT_EQ(f[3], "00000000000200");
  EXPECT_EQ(f[6], "00000005000");
  EXPECT_EQ(f[7], "00000000001000");
  EXPECT_EQ(text("select estoque from produtos where codigo=10"), "777");
  // A maximum of 10: product 10 (5 x 2) reaches it and ends the file.
  EXPECT_EQ(lines(run(1, true, "10")).size(), 2u);
}

// Every model writes a name in the shop's code page as the supplier order
// and the labels do.
TEST_F(StockExportTest, EveryModelWritesANameInTheShopsCodePage) {
  exec("update produtos set nome='Caneta – azul'");
  for (int model : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(model);
    std::string bytes;
    EXPECT_NO_THROW(bytes = run(model).file.bytes());
    // Model 2 takes its items from a quote and none is given here, so there is no name to look
    // for. For the two models left out it is enough that the file is built without a refusal.
    if (model != 2 && model != 5) {
      EXPECT_NE(bytes.find("Caneta \x96 azul"), std::string::npos) << bytes;
    }
  }
}

// Every model reads balances only: the stock column keeps its value and
// another terminal can change a product while the file is being built.
TEST_F(StockExportTest, NoModelWritesTheStockColumnNorLocksAProduct) {
  // The second connection sees committed rows only. Without this its update would find no product
  // 10 and the test would prove nothing.
  conexao.IB_TVKTAB.commitRetaining();
  db::Database other("other");
  other.setDatabaseName(file.path());
  other.open();
  for (int model : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(model);
    int updates = 0;
    // The update comes from the other connection in the middle of the run, at the second step. If
    // the export held a lock on the product, it could not go through. The counter shows that this
    // point was really reached.
    run(model, true, "1000000", 0, [&](int n, int) {
      if (n != 2) return;
      db::execute(other.defaultTransaction(), "update produtos set nome='em uso' where codigo=10");
      other.defaultTransaction().commitRetaining();
      ++updates;
    });
    // Model 2 without a quote has no second step, so no update is made during it.
    EXPECT_EQ(updates, model == 2 ? 0 : 1);
    EXPECT_EQ(text("select list(estoque, ',') from produtos"), "777.000,777.000,777.000,777.000");
  }
}

// Covers the exports made from a quote, first one that does not exist, which leaves the header
// alone, and then the exact lines of models 2 and 5.
TEST_F(StockExportTest, QuoteModelsAndTheRegisterLineAreExact) {
  EXPECT_EQ(lines(run(1, false, "0", 999)), std::vector<std::string>{"E001770130"});
  exec("insert into orcamento (codigo, emissao) values (7, '2026-01-20')");
  exec("update produtos set ncm='32081010', ivasb=0, controle=3 where codigo=10");
  exec("insert into itensorca (codigo, orcamento, produto, qtde, unitario, total) values (1, 7, 10, 2, 5, 10)");
  const auto two = lines(run(2, false, "0", 7));
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0], "1|012345678000195|123456789|Casa Bela Vista|1|000001|20/01/2026");
  // Quantity 2 at the cost of 2,00 is 4,00, and 18% of that is 0,72. The price of 5,00 from the
  // quote stands in a field of its own and does not enter the tax. The closing line repeats the
  // 0,72.
  EXPECT_EQ(two[1], "2|32081010      |000002,000|000002,00|000000000004,00|18,00|000,00|000000005,00|000000000,72|03|Tinta Azul" +
                        std::string(50, ' ') + "|UN");
  EXPECT_EQ(two[2], "3|00000000000,00|00000000000,72|00000000000,72|6");
  code(91, "Cla", "AB12345", "");
  // Values chosen so that each one can be recognised in the line: the class AB12345 is split
  // between two fields (AB and 234), T18 into its letter and its rate, and 5 and 18 percent appear
  // as 500 and 1800. Without a registration date the date of the export is written.
  exec("update produtos set codclasse=91, unidade='KG', ipi=5, tributo='T18', dtcadastro=null where codigo=10");
  const auto five = lines(run(5));
  const auto e = fixedFields("E020", five[1]);
  EXPECT_EQ(e[3], "20260131");
  EXPECT_EQ(e[8], "AB");
  EXPECT_EQ(e[11], "3208.10.10     ");
  EXPECT_EQ(e[15], "015050");
  EXPECT_EQ(e[18], "234");
  EXPECT_EQ(e[21], "00500");
  EXPECT_EQ(e[24], "0001800");
  EXPECT_EQ(e[29], "T");
  EXPECT_EQ(e[30], "18");
  // With a rate of 0 the tax totals of the closing line fall to zero.
  exec("update produtos set icmsnf=0 where codigo=10");
  EXPECT_EQ(lines(run(2, false, "0", 7))[2], "3|00000000000,00|00000000000,00|00000000000,00|0");
}

// Covers the two ways in which an export stops before there is a file: a value too wide for its
// field, and an answer that cannot be read.
TEST_F(StockExportTest, ALongCodeOrABadAnswerWritesNothing) {
  product(123456789012345, "Codigo longo");
  bought(123456789012345, 1, makeDate(2026, 1, 2));
  // The inner block compares the message and throws again, so that EXPECT_THROW still sees the
  // exception and checks its type. The code has 15 digits and its field holds 14.
  EXPECT_THROW(
      {
        try {
          run(1);
        } catch (const fiscal::FileRefused& e) {
          EXPECT_EQ(std::string(e.what()),
                    "Arquivo não gerado: o campo 2 (código) do registro E400 (produto 123456789012345) não cabe no "
                    "layout: 123456789012345.");
          throw;
        }
      },
      fiscal::FileRefused);
  // All four answers are text as typed. In each case one of them is bad and the others are good,
  // so the message must name the right one: "1a" may not pass as 1, and 31 February is no date
  // although its shape is right.
  struct Case {
    fiscal::StockExportAnswers answers;
    std::string message;
  } cases[] = {{{"7", "0,00", "1", "31/01/2026"}, "Modelo inválido: 7. Nenhum arquivo foi gerado."},
               {{"1", "muito", "1", "31/01/2026"}, "Valor máximo inválido: muito. Nenhum arquivo foi gerado."},
               {{"1", "0,00", "1a", "31/01/2026"}, "Empresa inválido: 1a. Nenhum arquivo foi gerado."},
               {{"1", "0,00", "1", "31/02/2026"}, "Data inválido: 31/02/2026. Nenhum arquivo foi gerado."}};
  for (const Case& c : cases) {
    fiscal::StockExportInput in;
    // The function returns a message when it refuses and nothing when it accepts. An answer
    // accepted by mistake becomes "" here and fails the comparison.
    EXPECT_EQ(fiscal::parseStockExport(c.answers, in).value_or(""), c.message);
  }
  fiscal::StockExportInput in;
  // The answer 99 is accepted and stored as company 0, not as 99.
  EXPECT_EQ(fiscal::parseStockExport({"3", "0,00", "99", "31/01/2026"}, in), std::nullopt);
  EXPECT_EQ(in.company, 0);
}

// Goes through the whole path of the button, with the questions, the file and the closing message,
// and then once more with the first question cancelled.
TEST_F(StockExportTest, TheHubsButtonAsksTheInputsAndWritesTheFile) {
  forms::ProgressBar bar{*window, "bar"};
  forms::Label counter{*window, "counter"};
  // The answers are used up in the order of the questions. The total of 50,00 is 10 units, the
  // balances 5, 4 and 1, at the price of 5 that product() sets, not at their cost.
  dialogs.expectInput("3", "1-E400/2/3-E001/4/5-E020/6-PS")
      .expectInput("99", "Empresa")
      .expectInput("31/01/2026", "Data")
      .expectMessage("Arquivo gerado com sucesso em " + mapPath("c:\\txt1\\estoque1.fml").string() + " Total 50,00");
  session.reports.arqEstoq({0, &bar, &counter});
  const auto l = splitLines(readFile(mapPath("c:\\txt1\\estoque1.fml")));
  // The header and products 10, 11 and 12. Product 13 is negative and has no line.
  EXPECT_EQ(l.size(), 4u);
  EXPECT_FALSE(counter.visible());
  // A cancelled first question ends the run at once: no second question and no message are
  // expected after it.
  dialogs.expectInputCancel("1-E400/2/3-E001/4/5-E020/6-PS");
  session.reports.arqEstoq({0, &bar, &counter});
}

}  // namespace
}  // namespace lumenar::reports::test
