// The invoice file for the state's invoice program: a hand-written file from
// the record tables, the error list, the rounding rule and its check, and the
// files written whole under the data root.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "invoices/invoice_file.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/support/test_db.h"

namespace lumenar::invoices {
namespace {

class InvoiceFileTest : public ::testing::Test {
 protected:
  test::TestDatabase file;
  db::Database database{"notas1"};
  db::Transaction* tr = nullptr;

  void SetUp() override {
    database.setDatabaseName(file.path());
    database.open();
    tr = &database.defaultTransaction();
    for (const char* sql : {
             "insert into empresa (codigo, nome, cnpj, im) values (1, 'Loja Centro', '12.345.678/0001-95', '123.45')",
             "insert into empresa (codigo, nome) values (2, 'Sem CNPJ')",
             "insert into clientes (codigo, nome, estado, fone, calciva) values (5, 'Ação Ltda', 'SP', "
             "'(11) 3333-4444 r2', 'N')",
             "insert into transportadora (codigo, nome, cnpj, ie, endereco, cidade) values (3, 'Trans Rápida', "
             "'11.222.333/0001-44', '111.222', 'Rua B 2', 'Santos')",
             "insert into condpagto (codigo, nome, natureza) values (7, 'A vista', 'Venda')",
             "insert into produtos (codigo, nome, ncm, unidade) values (100, 'Caneta', '12345', 'UN')",
             "insert into produtos (codigo, nome, ncm, unidade) values (101, 'Lápis', '96091000', 'CX')",
             "insert into notas (codigo, nota, empresa, cliente, nfop, transporte, saientr, serie, cfop, emissao, "
             "saida, hora, nome, endereco, bairro, cidade, estado, cep, cpf, rg, base, icms, totalpro, frete, seguro, "
             "desconto, despesa, ipi, valornota, pagtofrete, placa, qtde, especie, marca, numero, pesoliquido, "
             "pesobruto) values (1, 10, 1, 5, 7, 3, 'S', '', '5.102', '2026-12-01', '2026-12-02', '10:20:30', "
             "'Ação Ltda', 'Rua da Praça 1', 'Centro', 'São Paulo', 'SP', '01000-000', '98.765.432/0001-10', "
             "'123.456.789.110', 100, 18, 100, 10, 0, 5, 2, 0, 107, '0', 'ABC-1234', 2, 'Caixa', 'X', 1, 1.5, 2)",
             "insert into itenspedido (codigo, nota, empresa, produto, pedido, vd, qtde, qtde2, unitario2, total2, "
             "tributo, icms, ipi) values (1, 10, 1, 100, 50, 'V', 5, 3, 20, 60, '000', 18, 0)",
             "insert into itenspedido (codigo, nota, empresa, produto, pedido, vd, qtde, qtde2, unitario2, total2, "
             "tributo, icms, ipi) values (2, 10, 1, 101, 50, 'V', 2, 2, 20, 40, '00', 18, 0)",
             "insert into itenspedido (codigo, nota, empresa, produto, pedido, vd, qtde, qtde2, unitario2, total2, "
             "tributo, icms, ipi) values (3, 10, 1, 101, 51, 'D', 1, 1, 999, 999, '000', 18, 0)",
         })
      db::execute(*tr, sql);
    tr->commitRetaining();
  }
  InvoiceFileRequest request(int empresa, std::vector<std::int64_t> keys) {
    return {empresa, makeDate(2026, 12, 1), makeDate(2026, 12, 31), std::move(keys), {}};
  }
  void exec(const std::string& sql) { db::execute(*tr, sql); }
  // The lines of the file, back in UTF-8, without the mark and the CR LF.
  static std::vector<std::string> lines(const std::string& bytes) {
    std::vector<std::string> out;
    std::istringstream in(win1252ToUtf8(bytes.substr(3)));
    for (std::string l; std::getline(in, l);) out.push_back(l.substr(0, l.size() - 1));
    return out;
  }
};

TEST_F(InvoiceFileTest, OneInvoiceGivesTheHandWrittenFile) {
  const InvoiceFileContent c = buildInvoiceFile(*tr, request(1, {1}));
  const std::string expected =
      "10|1,00|12345678000195|01/12/2026|31/12/2026\r\n"
      "20|I||Venda|0|10|01/12/2026 10:20:30|02/12/2026 10:20:30|1|5102||12345|98765432000110|Ação Ltda|"
      "Rua da Praça 1|1||Centro|São Paulo|SP|01000000|Brasil|1133334444|123456789110\r\n"
      "30|100|Caneta|   12345|UN|3,0000|20,0000|60,00|000|18,00|0,00|0,00\r\n"
      "30|101|Lápis|96091000|CX|2,0000|20,0000|40,00|00|18,00|0,00|0,00\r\n"
      "40|100,00|18,00|0,00|0,00|100,00|10,00|0,00|5,00|0,00|2,00|107,00|0,00|0,00|0,00\r\n"
      "50|-1|11222333000144|Trans Rápida|111222|Rua B 2|Santos|SP|1234|SP|2|Caixa|X|1|1,500|2,000\r\n"
      "90|00001|00002|00001|00001|00000\r\n";
  EXPECT_EQ(c.notas, "\xEF\xBB\xBF" + utf8ToWin1252(expected));
  EXPECT_NE(c.notas.find("A\xE7\xE3o Ltda"), std::string::npos);  // one byte per letter
  // The freight is in VALORNOTA and in the sum: no false "Valor não confere".
  ASSERT_EQ(c.result.errors.size(), 1u);
  EXPECT_EQ(c.result.errors[0], "NF 10 Ped 50 Produto 101 Lápis Situação tributária incorreta");
  EXPECT_EQ(c.erros, utf8ToWin1252("NF 10 Ped 50 Produto 101 Lápis Situação tributária incorreta\r\n"));
  EXPECT_EQ(c.result.message, kInvoiceFileHasErrors);
}

// A return to a supplier takes the phone of the supplier of its code, not of
// the client that shares the code.
TEST_F(InvoiceFileTest, AReturnTakesItsSuppliersRow) {
  exec("insert into fornecedor (codigo, nome, estado, fone) values (5, 'Fornecedor Cinco', 'RJ', '(21) 2222-3333')");
  exec("update notas set saientr='D'");
  const InvoiceFileContent c = buildInvoiceFile(*tr, request(1, {1}));
  const std::vector<std::string> l = lines(c.notas);
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[1].substr(l[1].rfind("|Brasil|")), "|Brasil|2122223333|123456789110");
}

TEST_F(InvoiceFileTest, EmptyListsAndACompanyWithoutCnpjGiveHeaderAndZeroTrailer) {
  const InvoiceFileContent empty = buildInvoiceFile(*tr, request(1, {}));
  EXPECT_EQ(lines(empty.notas),
            (std::vector<std::string>{"10|1,00|12345678000195|01/12/2026|31/12/2026", "90|00000|00000|00000|00000|00000"}));
  EXPECT_TRUE(empty.result.errors.empty());
  EXPECT_EQ(empty.result.message, kInvoiceFileDone);
  const InvoiceFileContent noCnpj = buildInvoiceFile(*tr, request(2, {1}));
  EXPECT_EQ(lines(noCnpj.notas),
            (std::vector<std::string>{"10|1,00||01/12/2026|31/12/2026", "90|00000|00000|00000|00000|00000"}));
  EXPECT_EQ(noCnpj.result.errors, std::vector<std::string>{kCompanyWithoutCnpj});
  EXPECT_EQ(noCnpj.result.message, kInvoiceFileHasErrors);
}

TEST_F(InvoiceFileTest, TotalIsRoundedWithinTwoCentsAndCheckedBeyond) {
  exec("update itenspedido set tributo='000'");
  struct Case {
    const char* valornota;
    const char* field12;
    bool error;
  } const cases[] = {{"107", "107,00", false}, {"106.99", "107,00", false}, {"107.02", "107,00", false},
                     {"106.97", "106,97", true}, {"107.03", "107,03", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.valornota);
    exec(std::string("update notas set valornota=") + k.valornota);
    const InvoiceFileContent c = buildInvoiceFile(*tr, request(1, {1}));
    const std::string r40 = lines(c.notas)[4];
    EXPECT_EQ(r40, std::string("40|100,00|18,00|0,00|0,00|100,00|10,00|0,00|5,00|0,00|2,00|") + k.field12 +
                       "|0,00|0,00|0,00");
    EXPECT_EQ(c.result.errors.size(), k.error ? 1u : 0u);
    if (k.error) {
      EXPECT_EQ(c.result.errors[0], "Valor não confere. Verifique se todos os itens da NF 10 consta o numero da nf");
    }
  }
}

TEST_F(InvoiceFileTest, DataProblemsGoToTheErrorListAndFieldsKeepTheirPlaces) {
  exec("update itenspedido set tributo='000'");
  exec("update notas set cancelada='S', obs='Desistencia' || ascii_char(13) || ascii_char(10) || 'x', "
       "bairro=null, cidade='', cep='123', pagtofrete=null, rg='', desconto=-5");
  const InvoiceFileContent c = buildInvoiceFile(*tr, request(1, {1}));
  const std::vector<std::string> l = lines(c.notas);
  EXPECT_EQ(l[1], "20|C|Desistencia x|Venda|0|10|01/12/2026 10:20:30|02/12/2026 10:20:30|1|5102||12345|"
                  "98765432000110|Ação Ltda|Rua da Praça 1|1||||SP||Brasil|1133334444|");
  EXPECT_EQ(l[4].substr(0, 45), "40|100,00|18,00|0,00|0,00|100,00|10,00|0,00|5");  // the discount read as its size
  EXPECT_EQ(l[5].substr(0, 5), "50||1");
  EXPECT_EQ(c.result.errors,
            (std::vector<std::string>{"Nota 10 foi cancelada e está sem justificativa no campo OBS",
                                      "Cliente 5 Ação Ltda sem Bairro", "Cliente 5 Ação Ltda sem Cidade",
                                      "Cliente 5 Ação Ltda CEP inválido", "Cliente 5 Ação Ltda Sem Inscrição Estadual",
                                      "NF 10 sem o responsável pelo frete (PAGTOFRETE)"}));
  // An exempt company: "000000000" and no address errors.
  exec("update notas set cancelada=null, rg='ISENTO', pagtofrete='9'");
  const InvoiceFileContent exempt = buildInvoiceFile(*tr, request(1, {1}));
  EXPECT_TRUE(exempt.result.errors.empty());
  EXPECT_EQ(lines(exempt.notas)[1].substr(lines(exempt.notas)[1].size() - 10), "|000000000");
  EXPECT_EQ(lines(exempt.notas)[5].substr(0, 5), "50|8|");
}

TEST_F(InvoiceFileTest, BothFilesAreWrittenUnderTheDataRoot) {
  const InvoiceFileResult r = writeInvoiceFile(*tr, request(1, {1}));
  EXPECT_EQ(r.invoices, 1);
  EXPECT_EQ(r.items, 2);
  std::ifstream notas(mapPath("c:\\notas1.txt"), std::ios::binary), erros(mapPath("c:\\erros1.txt"), std::ios::binary);
  const std::string n((std::istreambuf_iterator<char>(notas)), {}), e((std::istreambuf_iterator<char>(erros)), {});
  EXPECT_EQ(n.substr(0, 6), "\xEF\xBB\xBF" "10|");
  EXPECT_EQ(lines(n).size(), 7u);
  EXPECT_NE(e.find("Situa\xE7\xE3o"), std::string::npos);
}

}  // namespace
}  // namespace lumenar::invoices
