// The fixed-width accounting file: every record at its table's length, the
// tax codes and reductions, entry invoices, client codes, missing look-ups,
// fractional rates, items left out and fields cut to their width.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "invoices/accounting_file.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::invoices {
namespace {

// Fills a small database with one invoice and checks the fixed-width file built from it, field by
// field. SetUp leaves two companies, a client, two products and three items behind one
// transaction, and a test changes the rows it cares about through that same transaction before
// building. lines() turns the built bytes into records without their line ends, and at() cuts a
// field out of a record by its position in the table. Values are compared as text, so padding,
// decimal commas and implied decimals count as much as the amounts.
class AccountingFileTest : public ::testing::Test {
 protected:
  // Declared before the database, so it is destroyed after it: members go in reverse order.
  test::TestDatabase file;
  db::Database database{"notas2"};
  // Borrowed from the database's default transaction; set in SetUp, not owned here.
  db::Transaction* tr = nullptr;

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    tr = &database.defaultTransaction();
    // Several rows exist for one edge each. Company 2 has no accounting code or version, the third
    // item totals zero, and the two products differ in valorbasern so that one item gets a
    // reduction and the other none.
    for (const char* sql : {
             "insert into empresa (codigo, nome, cnpj, codcontabilidade, versao) values (1, 'Loja', "
             "'12345678000195', '12', '2.0')",
             "insert into empresa (codigo, nome, cnpj) values (2, 'Sem dados', '12345678000195')",
             "insert into clientes (codigo, codant, nome, cadastro, contato, ie_municipal) values (5, 0, "
             "'Ação Ltda', '2020-03-04', 'Maria', '777')",
             "insert into condpagto (codigo, nome, natureza, dias1pagto, intervalo) values (7, 'A vista', 'Venda', "
             "0, 0)",
             "insert into cancelamotivo (codigo, tipo, nome, obs) values (900, 'Gen', 'Xadrez', '')",
             "insert into produtos (codigo, nome, ncm, unidade, valorbasern, codgenero, ctr7) values "
             "(100, 'Caneta', '12345678', 'un', 41.67, 900, 'S')",
             "insert into produtos (codigo, nome, ncm, unidade, valorbasern) values (101, 'Lápis', '96091000', "
             "'cx', 33.33)",
             "insert into notas (codigo, nota, empresa, cliente, nfop, saientr, serie, subserie, cfop, emissao, "
             "saida, hora, nome, endereco, bairro, cidade, estado, cep, cpf, rg, frete, seguro, despesa, desconto, "
             "valornota, pagtofrete, placa, qtde, especie, pesoliquido, pesobruto, fone) values (1, 123, 1, 5, 7, "
             "'S', '1', '', '5.102', '2026-12-01', '2026-12-02', '10:20:30', 'Ação Ltda', 'Rua 1', 'Centro', "
             "'Lugar Nenhum', 'SP', '', '98.765.432/0001-10', '123.456', 10, 0, 2, 5, 107, '1', 'ABC1234', 2, "
             "'Caixas grande', 1.5, 2, '(11) 3333-4444')",
             "insert into itenspedido (codigo, nota, empresa, produto, vd, qtde2, unitario2, total2, desconto, "
             "tributo, icms, ipi) values (1, 123, 1, 100, 'V', 3, 12.5, 41.67, 0, '020', 18, 5)",
             "insert into itenspedido (codigo, nota, empresa, produto, vd, qtde2, unitario2, total2, desconto, "
             "tributo, icms, ipi) values (2, 123, 1, 101, 'V', 1, 100, 100, 0, '020', 7.5, 0)",
             "insert into itenspedido (codigo, nota, empresa, produto, vd, qtde2, unitario2, total2, desconto, "
             "tributo, icms, ipi) values (3, 123, 1, 101, 'V', 1, 0, 0, 0, '020', 18, 0)",
         })
      db::execute(*tr, sql);
    // The transaction goes on after this commit, so tests keep using the same pointer.
    tr->commitRetaining();
  }
  std::vector<std::string> lines(int empresa = 1) {
    const AccountingFileContent c = buildAccountingFile(*tr, {empresa, {1}, {}});
    std::vector<std::string> out;
    std::istringstream in(c.bytes);
    for (std::string l; std::getline(in, l);) {
      // EXPECT and not ASSERT: gtest's fatal assertions return without a value, which a function
      // returning a vector cannot do.
      EXPECT_EQ(l.back(), '\r');
      out.push_back(l.substr(0, l.size() - 1));
    }
    return out;
  }
  // The field at a 1-based position of the table, back in UTF-8.
  static std::string at(const std::string& line, std::size_t pos, std::size_t width) {
    // Cut first, convert after. In Windows-1252 a character is one byte, but "ç" takes two in
    // UTF-8, so converting the whole line first would shift later positions.
    return win1252ToUtf8(line.substr(pos - 1, width));
  }
};

TEST_F(AccountingFileTest, RecordsHaveTheirTablesLengthsAndValues) {
  const std::vector<std::string> l = lines();
  // E001, E010, E020 x2 (the zero line left out), E200, E201 x2, E221, E222 x2.
  ASSERT_EQ(l.size(), 10u);
  // After the record type come the company's code 12, padded with zeros, and its version 2.0
  // written as 2.00.
  EXPECT_EQ(l[0], "E00100122.00");
  const std::pair<const char*, std::size_t> shapes[] = {{"E010", 495}, {"E020", 414}, {"E020", 414},
                                                         {"E200", 413}, {"E201", 283}, {"E201", 283},
                                                         {"E221", 338}, {"E222", 586}, {"E222", 586}};
  for (std::size_t i = 0; i < std::size(shapes); ++i) {
    SCOPED_TRACE(i);
    // Shifted by one because the E001 line was checked above and is not in the table of shapes.
    EXPECT_EQ(l[i + 1].substr(0, 4), shapes[i].first);
    EXPECT_EQ(l[i + 1].size(), shapes[i].second);
  }
  const std::string& e010 = l[1];
  EXPECT_EQ(at(e010, 5, 20), "00000000000000000005");  // CODANT 0: the client's own code
  EXPECT_EQ(at(e010, 125, 8), "20200304");
  EXPECT_EQ(at(e010, 340, 7), "0000000");   // no code-table row for the city
  EXPECT_EQ(at(e010, 347, 8), "00000000");  // empty postal code
  EXPECT_EQ(at(e010, 360, 14), "98765432000110");
  // The phone loses its space and hyphen but keeps the parentheses: twelve characters, padded to
  // sixteen.
  EXPECT_EQ(at(e010, 450, 16), "(11)33334444    ");
  // The pair follows saientr: "SN" for this exit, "NN" for an entry and "NS" for a return, as the
  // tests below show.
  EXPECT_EQ(at(e010, 490, 2), "SN");
  // Products by name: Caneta (41,67) then Lápis (33,33).
  EXPECT_EQ(at(l[2], 125, 4), "Xa01");
  EXPECT_EQ(at(l[2], 129, 4), "0000");
  EXPECT_EQ(at(l[2], 262, 6), "UN    ");
  // Two implied decimals: an ipi of 5 is written 00500, while the icms rate further on keeps its
  // comma.
  EXPECT_EQ(at(l[2], 310, 5), "00500");
  EXPECT_EQ(at(l[2], 387, 7), "0041,67");
  EXPECT_EQ(at(l[2], 394, 14), "000000000012,5");
  EXPECT_EQ(at(l[3], 372, 7), "00007,5");
  const std::string& e200 = l[4];
  EXPECT_EQ(at(e200, 5, 6), "SNF   ");
  // The invoice number 123 twice, ten digits each; the second half is the one an entry invoice
  // fills with zeros.
  EXPECT_EQ(at(e200, 16, 20), "00000001230000000123");
  EXPECT_EQ(at(e200, 333, 12), "102030102030");
  EXPECT_EQ(at(e200, 346, 14), "00000000009700");
  EXPECT_EQ(at(e200, 412, 2), "02");
  // E201: 41,67 -> "515" without reduction; 33,33 -> "520" and 033330.
  EXPECT_EQ(at(l[5], 67, 9), "515000000");
  // Both items have tributo 020, so the differing code comes from the product. The reduction has
  // three implied decimals: 033330 is 33.330.
  EXPECT_EQ(at(l[6], 67, 9), "520033330");
  EXPECT_EQ(at(l[6], 53, 14), "00000000006667");  // 100 x 66,67 %
  EXPECT_EQ(at(l[6], 76, 7), "00007,5");
  // 66.67 x 0.075 = 5.00025, rounded to 5.00 and written as 500 cents.
  EXPECT_EQ(at(l[6], 83, 14), "00000000000500");  // 66,67 x 7,5 %
  EXPECT_EQ(at(l[6], 210, 1), "S");
  EXPECT_EQ(at(l[6], 241, 2), "02");
  const std::string& e221 = l[7];
  EXPECT_EQ(at(e221, 88, 3), "002");
  // Two thirteen-digit weights with three implied decimals, gross before net: 2 gives 2000 and 1.5
  // gives 1500.
  EXPECT_EQ(at(e221, 105, 26), "00000000020000000000001500");
  EXPECT_EQ(at(e221, 200, 10), "Caixas gra");  // cut to its width
  EXPECT_EQ(at(l[9], 46, 3), "002");
  EXPECT_EQ(at(l[9], 523, 14), "00000000000500");  // the discount without a sign
  EXPECT_EQ(at(l[9], 537, 7), "0033,33");
}

TEST_F(AccountingFileTest, EntryInvoicesCarryZerosForTheirExitNumber) {
  // Not committed: the builder reads through the same transaction and so sees the change.
  db::execute(*tr, "update notas set saientr='E'");
  const std::vector<std::string> l = lines();
  EXPECT_EQ(at(l[4], 5, 6), "ENF   ");
  EXPECT_EQ(at(l[4], 26, 10), "0000000000");
  EXPECT_EQ(at(l[5], 5, 6), "ENF   ");
  EXPECT_EQ(at(l[5], 210, 1), "S");
  EXPECT_EQ(at(l[7], 16, 10), "0000000000");
  EXPECT_EQ(at(l[8], 16, 10), "0000000000");
  EXPECT_EQ(at(l[1], 490, 2), "NN");
}

// A return to a supplier names the supplier of its code: its own code (never
// the previous code of the client that shares it), registration date,
// municipal registration and contact, marked as a supplier's.
TEST_F(AccountingFileTest, AReturnNamesTheSupplierOfItsCode) {
  // With 42 here, taking the client's previous code by mistake would show up in the first field
  // checked below.
  db::execute(*tr, "update clientes set codant=42 where codigo=5");
  db::execute(*tr,
              "insert into fornecedor (codigo, nome, cadastro, contato, ie_municipal) values (5, 'Fornecedor Cinco', "
              "'2021-05-06', 'Pedro', '888')");
  db::execute(*tr, "update notas set saientr='D'");
  const std::string e010 = lines().at(1);
  EXPECT_EQ(at(e010, 5, 20), "00000000000000000005");
  EXPECT_EQ(at(e010, 125, 8), "20210506");
  EXPECT_EQ(at(e010, 392, 14), "888           ");
  EXPECT_EQ(at(e010, 415, 5), "Pedro");
  EXPECT_EQ(at(e010, 490, 2), "NS");
}

TEST_F(AccountingFileTest, IncompleteCompanyAndOverlongNumbers) {
  // For company 2 the result is a lone header line filled with zeros, with no invoice records
  // after it.
  const AccountingFileContent c = buildAccountingFile(*tr, {2, {1}, {}});
  EXPECT_FALSE(c.complete);
  EXPECT_EQ(c.message, kAccountingCompanyIncomplete);
  EXPECT_EQ(c.bytes, "E00100000\r\n");
  // Eleven digits do not fit the ten-digit number field. Numbers throw where text such as the
  // "Caixas grande" above is cut, since a cut number would name another invoice.
  db::execute(*tr, "update notas set nota=12345678901");
  EXPECT_THROW(buildAccountingFile(*tr, {1, {1}, {}}), AccountingFieldTooLong);
}

TEST_F(AccountingFileTest, TheFileIsWrittenUnderTheDataRoot) {
  const AccountingFileContent c = writeAccountingFile(*tr, {1, {1}, {}});
  EXPECT_EQ(c.message, kAccountingFileDone);
  // Binary mode, so the CR LF pairs are compared as they were written.
  std::ifstream in(mapPath("c:\\notas2.fml"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, c.bytes);
  // E7 and E3 are "ç" and "ã" in Windows-1252, which shows the file on disk is not UTF-8.
  EXPECT_NE(bytes.find("A\xE7\xE3o Ltda"), std::string::npos);
}

}  // namespace
}  // namespace lumenar::invoices
