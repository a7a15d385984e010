// The supplier's order files of "Ped.Txt" and of the sales window's writer,
// byte for byte against records built here from the format's field table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/paths.h"
#include "sales/document/supplier_order_files.h"
#include "tests/sales/hub_actions_fixture.h"

namespace lumenar::sales::test {
namespace {

namespace fs = std::filesystem;

// One record from its fields, each checked against the width the table gives.
std::string record(std::initializer_list<std::pair<std::size_t, std::string>> fields) {
  // The width check is an EXPECT, so a wrong field is reported and the record is still built,
  // showing further bad fields in the same run.
  std::string out;
  for (const auto& [width, text] : fields) {
    EXPECT_EQ(text.size(), width) << "field '" << text << "'";
    out += text;
  }
  return out + "\r\n";
}

// The numero, total and descontos must arrive already padded to 6, 13 and 30 characters. Only obs
// is filled out here, and it may not exceed 200 bytes, or the unsigned subtraction wraps. The
// record comes to 339 characters before its CR LF.
std::string header(const std::string& numero, const std::string& total, const std::string& obs,
                   const std::string& descontos) {
  // Fixed values follow from SetUp: FATDIR 77 becomes "000077", the company's code 42 becomes
  // "000042", and FATURA is cut after 20 characters, losing "e mais".
  return record({{6, "0019  "},
                 {6, numero},
                 {14, std::string(14, ' ')},
                 {8, "05/03/26"},
                 {6, "000077"},
                 {1, "W"},
                 {20, "NF 9 / boleto 12345 "},
                 {13, total},
                 {13, "       0.0000"},
                 {9, "   /  /  "},
                 {6, "000042"},
                 {5, "R$   "},
                 {200, obs + std::string(200 - obs.size(), ' ')},
                 {2, "01"},
                 {30, descontos}});
}

std::string line(const std::string& numero, const char* seq, const std::string& codfabrica, const char* qtde,
                 const char* unitario) {
  // A line record is 117 characters before its CR LF. The unit price stands in two fields in a
  // row, and codfabrica is padded on the right, so it may have at most 15 bytes.
  return record({{6, "0022  "},
                 {6, numero},
                 {14, std::string(14, ' ')},
                 {2, seq},
                 {4, "    "},
                 {15, codfabrica + std::string(15 - codfabrica.size(), ' ')},
                 {14, qtde},
                 {13, unitario},
                 {13, unitario},
                 {13, "       0.0000"},
                 {8, "05/03/26"},
                 {6, "000077"},
                 {3, " 01"}});
}

// Binary mode keeps the CR LF pairs as written. A file that cannot be opened reads as an empty
// string, the same as an empty file.
std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Purchase documents 1234 (two lines, discount 5,5 %) and 5234 (no lines) of
// supplier 7's client code 77; document 4321 has a discount of 12 %.
class SupplierOrderTest : public HubActionsTest {
 protected:
  fs::path pedidos;
  void SetUp() override {
    HubActionsTest::SetUp();
    // Files left by an earlier run would let a comparison pass without anything being written.
    pedidos = mapPath("c:\\pedidos");
    fs::remove_all(pedidos);
    fs::remove(mapPath("c:\\FI7234.txt"));
    exec("update empresa set codcontabilidade='42' where codigo=1");
    exec("insert into produtos (codigo, nome, codfabrica) values (41, 'Parafuso', 'PAR-8')");
    exec("insert into produtos (codigo, nome, codfabrica) values (42, 'Arruela', 'ARR-10')");
    for (std::int64_t doc : {1234, 5234, 4321})
      exec(
          "insert into orcamento (codigo, tipo, vo, rcp, vendedor, codcli, dtorca, emissao, fatdir, fatura, obs) "
          "values (:c, 'C', 'C', 'R', 1, 7, '2026-03-05', '2026-03-05', 77, "
          "'NF 9 / boleto 12345 e mais', 'Entregar\r\nna obra')",
          {{"c", doc}});
    exec("update orcamento set desc1=5.5 where codigo=1234");
    exec("update orcamento set desc2=12 where codigo=4321");
    exec("insert into itensorca (orcamento, produto, qtde, unitario, vd) values (1234, 41, 1500, 2.5, 'C')");
    exec("insert into itensorca (orcamento, produto, qtde, unitario, vd) values (1234, 42, 3, 0.125, 'C')");
    // The dataset EMPRESA is reopened after the commit so that it fetches the CODCONTABILIDADE set
    // above instead of the row it already held.
    conexao.IB_TVKTAB.commitRetaining();
    conexao.empresa.close();
    conexao.empresa.open();
  }
  void pedTxt(std::int64_t doc) {
    // The expected message has to be queued before this call, because the click on the button
    // brings it up.
    use(true, [&](TFrmpendentes& h) {
      listAndSelect(h, doc);
      ASSERT_TRUE(h.btnarqped.visibleInTree());
      ASSERT_TRUE(h.btnarqped.userClick());
    });
  }
  // The names carry the last three digits of the document, so 1234 and 5234 both give FI7234
  // (header) and FI8234 (lines).
  std::string generated(const fs::path& folder) {
    return "Arquivo gerado em " + (folder / "FI7234.txt").string() + " e " + (folder / "FI8234.txt").string();
  }
  // The CR and the LF of the stored note each become a space, hence two spaces; a raw line break
  // would split the record.
  static inline const std::string kObs = "Entregar  na obra";
};

TEST_F(SupplierOrderTest, HubWritesBothRecordsWithNegatedDiscounts) {
  dialogs.expectMessage(generated(pedidos));
  pedTxt(1234);
  // The total is 1500 x 2.5 + 3 x 0.125 = 3750.375. The discounts are six slots of five
  // characters, the first "-5.50" and the others "00.00".
  EXPECT_EQ(slurp(pedidos / "FI7234.txt"),
            header("001234", "   3,750.3750", kObs, "-5.5000.0000.0000.0000.0000.00"));
  // ARR-10 comes first although PAR-8 was inserted first; the sequence numbers follow the order in
  // the file.
  EXPECT_EQ(slurp(pedidos / "FI8234.txt"), line("001234", "01", "ARR-10", "        3.0000", "       0.1250") +
                                                line("001234", "02", "PAR-8", "    1,500.0000", "       2.5000"));
}

TEST_F(SupplierOrderTest, TheSalesWindowsWriterKeepsDiscountsAsStored) {
  dialogs.expectMessage(generated(mapPath("c:\\")));
  // Called without the hub, the writer takes the company code and folder as arguments. With
  // AsStored the first slot reads "05.50".
  writeSupplierOrderFiles(conexao.IB_TVKTAB, dialogs, 1234, "42", "c:\\", DiscountSign::AsStored);
  EXPECT_EQ(slurp(mapPath("c:\\FI7234.txt")),
            header("001234", "   3,750.3750", kObs, "05.5000.0000.0000.0000.0000.00"));
  dialogs.verifyAllConsumed();
}

TEST_F(SupplierOrderTest, NoLinesAnotherDocumentsFileAndRefusals) {
  // 1234 first, then 5234 writes to the same names: they are replaced
  // without a question (the hub writes 1234's again when asked).
  dialogs.expectMessage(generated(pedidos));
  pedTxt(1234);
  dialogs.expectMessage(generated(pedidos));
  pedTxt(5234);
  EXPECT_EQ(slurp(pedidos / "FI7234.txt"), header("005234", "       0.0000", kObs, "00.0000.0000.0000.0000.0000.00"));
  // FI8234 held two records after document 1234, so reading nothing now shows that the old lines
  // did not survive.
  EXPECT_EQ(slurp(pedidos / "FI8234.txt"), "");

  // A negated 12 % needs six characters: neither file.
  dialogs.expectMessage("O desconto 12% não cabe no arquivo do fornecedor. Nenhum arquivo foi gerado.");
  pedTxt(4321);
  EXPECT_FALSE(fs::exists(pedidos / "FI7321.txt"));
  EXPECT_FALSE(fs::exists(pedidos / "FI8321.txt"));

  // The 12 % discount still stands, yet the message expected is the one about the missing client
  // code: that check comes ahead of the discount's.
  exec("update orcamento set fatdir=0 where codigo=4321");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage("Cliente sem código WEB do fornecedor");
  pedTxt(4321);
}

}  // namespace
}  // namespace lumenar::sales::test
