// The memory the imports of outside files take at their peak, each file in
// a process of its own (getrusage): a supplier's NF-e read whole within the
// XML caps, a price list and the tax-burden table of empty lines read a line
// at a time. Every one stays under 100 MB and says what became of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/paths.h"
#include "registrations/products/price_list.h"
#include "registrations/products/tax_burden.h"
#include "platform/xml/document_limits.h"
#include "registrations/purchases/supplier_invoice.h"
#include "tests/registrations/products/produto_fixture.h"
#include "tests/registrations/purchases/supplier_nfe_text.h"
#include "tests/support/peak_memory.h"
#include "tests/support/test_db.h"

namespace lumenar::registrations::test {
namespace {

namespace fs = std::filesystem;

constexpr long kPeakMegabytes = 100;

// Ends a measuring child: status 2, saying what it met, when the outcome is
// not the one expected; else by its peak.
[[noreturn]] void endMeasuring(const std::string& outcome, const std::string& expected) {
  if (outcome.rfind(expected, 0) != 0) {
    std::fprintf(stderr, "resultado: %s\n", outcome.substr(0, 300).c_str());
    std::fflush(stderr);
    ::_exit(2);
  }
  lumenar::test::exitWithPeakUnder(kPeakMegabytes);
}

// `count` elements of 100 attributes, each value `width` characters.
std::function<void(std::ostream&)> attributeElements(std::size_t count, std::size_t width) {
  return [count, width](std::ostream& out) {
    std::string element = "<a";
    for (int i = 0; i < 100; ++i) element += " a" + std::to_string(i) + "='" + std::string(width, 'v') + "'";
    element += "/>";
    for (std::size_t i = 0; i < count; ++i) out << element;
  };
}

// Writes to file the NF-e of `items` items, each carrying `extra`, with what
// `tail` writes put before the end of infNFe and texts of the longest length
// a document may hold filling the file up to `bytes` (when given); a piece
// at a time, so that writing it takes little memory of its own.
void writeSupplierNfe(const fs::path& file, std::size_t items, const std::string& extra,
                      const std::function<void(std::ostream&)>& tail, std::size_t bytes = 0) {
  std::vector<supplier_nfe::Item> list(items, supplier_nfe::Item{"1", "7890000000011", "1", "1"});
  for (supplier_nfe::Item& i : list) i.extra = extra;
  const std::string text = supplier_nfe::nfe(list);
  const std::size_t end = text.find("</infNFe>");
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(end));
  if (tail) tail(out);
  if (bytes > 0) {
    const std::string open = "<obsCont><xTexto>", close = "</xTexto></obsCont>";
    const std::size_t last = bytes - (text.size() - end);  // where the NF-e's end goes
    const std::string block(64 * 1024, 'x');
    for (auto at = static_cast<std::size_t>(out.tellp()); at + open.size() + close.size() < last;) {
      out << open;
      const std::size_t length = std::min(xml::kMaxTextBytes, last - at - open.size() - close.size());
      for (std::size_t written = 0; written < length; written += block.size())
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), length - written)));
      out << close;
      at += open.size() + length + close.size();
    }
  }
  out << text.substr(end);
}

// A supplier's NF-e as a sender could shape it to pass the caps: a DOCTYPE
// declaring one entity, and five texts of 1.05 million references to it,
// each text under 4 MB, 15.8 MB in all.
void writeEntityNfe(const fs::path& file) {
  std::string text = supplier_nfe::nfe({supplier_nfe::Item{"1", "7890000000011", "1", "1"}});
  const std::size_t declaration = text.find("?>") + 2;
  text.insert(declaration, "<!DOCTYPE nfeProc [<!ENTITY e \"x\">]>");
  const std::size_t end = text.find("</infNFe>");
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(end));
  std::string references;
  for (int i = 0; i < 1'050'000; ++i) references += "&e;";
  out << "<infAdic>";
  for (int i = 0; i < 5; ++i) out << "<obsCont xCampo=\"e\"><xTexto>" << references << "</xTexto></obsCont>";
  out << "</infAdic>" << text.substr(end);
}

// A supplier's NF-e file through the import's reader, each in a child of its
// own: the files the caps once let through at 584, 629 and 842 MB are
// refused before the tree is built, and the heaviest files within the caps (every
// node, every attribute, every byte a document may have) read under 100 MB.
TEST(ImportPeakMemory, ASuppliersNFeWithinTheCapsReadsUnder100MB) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto inInfAdic = [](std::function<void(std::ostream&)> elements) {
    return [elements](std::ostream& out) {
      out << "<infAdic>";
      elements(out);
      out << "</infAdic>";
    };
  };
  std::string filler;  // the nodes an item may add, up to the document's limit
  for (int i = 0; i < 46; ++i) filler += "<x>1</x>";
  const struct {
    const char* name;
    std::function<void(const fs::path&)> write;
    const char* outcome;  // the start of the reading's error, or the items read
  } cases[] = {
      {"10,000 elements of 100 attributes (7.9 MB)",
       [&](const fs::path& f) { writeSupplierNfe(f, 1, {}, inInfAdic(attributeElements(10'000, 1))); },
       "não é um XML válido: o documento tem mais de 10000 atributos"},
      {"24,163 elements of 100 attributes (16.7 MB)",
       [&](const fs::path& f) { writeSupplierNfe(f, 1, {}, inInfAdic(attributeElements(24'163, 0))); },
       "não é um XML válido: o documento tem mais de 10000 atributos"},
      {"990 items, 150,000 nodes and 16 MB",
       [&](const fs::path& f) { writeSupplierNfe(f, 990, filler, {}, kMaxNFeBytes); }, "990 itens"},
      {"10,000 attributes and 16 MB",
       [&](const fs::path& f) { writeSupplierNfe(f, 1, {}, inInfAdic(attributeElements(99, 800)), kMaxNFeBytes); },
       "1 itens"},
      {"a DOCTYPE and 5.25 million entity references (15.8 MB)", writeEntityNfe,
       "não é um XML válido: declarações DOCTYPE não são aceitas"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          const fs::path file = lumenar::test::scratchDir() / ("nfe-peak-" + std::to_string(::getpid())) / "nfe.xml";
          fs::create_directories(file.parent_path());
          c.write(file);
          const InvoiceReading r = readSupplierInvoiceFile(file.string());
          fs::remove_all(file.parent_path());
          const std::string named = "O arquivo " + file.string() + " ";
          endMeasuring(r.invoice ? std::to_string(r.invoice->items.size()) + " itens"
                                 : r.error.substr(r.error.rfind(named, 0) == 0 ? named.size() : 0),
                       c.outcome);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

class ImportFilePeakMemory : public ProductsTest {};

// 32 MB of empty lines as a supplier's price list and 8 MB as the tax-burden
// table: read a line at a time, nothing changed, and said so.
TEST_F(ImportFilePeakMemory, FilesOfEmptyLinesReadUnder100MBAndChangeNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto emptyLines = [](const fs::path& file, std::uintmax_t bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    const std::string block(64 * 1024, '\n');
    for (std::uintmax_t written = 0; written < bytes; written += block.size()) out << block;
  };
  const auto lastMessage = [this] { return dialogs.shown().empty() ? std::string() : dialogs.shown().back().text; };
  EXPECT_EXIT(
      {
        const fs::path list = mapPath(R"(c:\listas\vazia.txt)");
        emptyLines(list, kMaxPriceListBytes);
        dialogs.setAcceptUnscriptedMessages(true);
        TFormproduto& f = open();
        f.frameproduto.userSelectPage(TFormproduto::kAlterarPrecos);
        f.layout.setItemIndex(1);
        f.campoat.setItemIndex(0);
        f.edtxt.setText(list.string());
        f.vdbfornece.setKeyValue(std::int64_t{kSupplier});
        f.BitBtn18.OnClick();
        fs::remove_all(dataRoot());  // the child's own, its database and the list
        endMeasuring(lastMessage(), "O arquivo vazia.txt não tem itens. Nada foi alterado.");
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        emptyLines(mapPath(kTaxBurdenFile), kMaxTaxBurdenBytes);
        dialogs.setAcceptUnscriptedMessages(true);
        open().impostoClick();
        fs::remove_all(dataRoot());
        endMeasuring(lastMessage(), "Nenhum produto tem linha no arquivo arqimp.imp");
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lumenar::registrations::test
