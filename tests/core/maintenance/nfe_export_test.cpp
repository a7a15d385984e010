// "Dados para NFeletrônica": the four registration files and the error list,
// byte for byte (Windows-1252, CR LF), the closing message, and a write that
// fails leaving no half-written file.
#include <set>
#include <string>

#include "core/maintenance/nfe_export.h"
#include "platform/base/codepage.h"
#include "tests/core/maintenance/hub_utility_fixture.h"

namespace lumenar::core {
namespace {

using namespace maintenance;

// Runs the export through its hub entry on a database seeded with one oddity per row, and compares
// the written files with the expected bytes. SetUp fills companies, codes, customers, products and
// carriers, commits them and logs in to company 1; a test may then alter rows, but must commit and
// queue the closing dialog before choose(). The output lands under a data root of the test's own,
// where files.read() fetches it by the same path constants the export uses. What a record leaves
// out and what the error list names are checked separately, since a row can be written and listed,
// or neither.
class NfeExportTest : public test::HubUtilityTest {
 protected:
  // As a member it is built before SetUp and destroyed after the test body, so the data root is
  // already switched when the hub is created and is put back afterwards.
  test::OwnDataRoot files{"nfe-export"};

  void SetUp() override {
    HubUtilityTest::SetUp();
    // The punctuation in cnpj, ie, cep and fone is there to be stripped: the emitter record
    // carries 11222333000181, 110042490114, 13010000 and 1932321000.
    exec(
        "update empresa set cnpj='11.222.333/0001-81', slogan='Tintas & Cia', ie='110.042.490.114', im='', "
        "logra='R', endereco='Rua São João', numero='10', bairro='Centro', cidade='Campinas', estado='SP', "
        "cep='13010-000', fone='(19) 3232-1000', versaolcad='4.00' where codigo=1");
    exec("update empresa set cnpj='98765432000110', cidade='Sumaré' where codigo=2");
    // The 'Cid' rows cover a good code, a code of blanks, a null code and one name in two letter
    // cases. Valinhos exists only as 'Set', so it must not serve as a city. For the other types
    // the number before the dash is what the records carry, such as 32 for row 710.
    const char* codes[] = {"(701, 'Cid', 'Campinas', '3509502')",
                           "(702, 'Cid', 'Santos', '  ')",
                           "(703, 'Set', 'Valinhos', '1')",
                           "(704, 'Cid', 'CAMPINAS', '999')",
                           "(705, 'Cid', 'São Roque', null)",
                           "(710, 'Gen', '32 - Tintas', null)",
                           "(720, 'Stt', '00 - Tributada', null)",
                           "(721, 'Stt', '41 - Isenta', null)",
                           "(722, 'Stt', '60 - Cobrado por ST', null)",
                           "(723, 'Stt', '10 - Com ST', null)",
                           "(730, 'Sto', '0 - Nacional', null)",
                           "(740, 'Bci', '3 - Valor', null)",
                           "(741, 'Bst', '4 - Margem', null)",
                           "(750, 'Qip', '50 - Saída tributada', null)",
                           "(751, 'Qip', 'Sem código', null)"};
    for (const char* c : codes) exec(std::string("insert into cancelamotivo (codigo, tipo, nome, obs) values ") + c);
    // Customer 1 has 11 digits and is written as CPF, with ISENTO in place of the rg. The phone's
    // 11 digits are cut to the first ten, 1999876543.
    exec(
        "insert into clientes (codigo, cpf, nome, rg, logra, endereco, numero, bairro, cidade, estado, cep, fone) "
        "values (1, '123.456.789-09', 'João da Silva', '12.345.678-9', 'R', 'Rua Um', '5', 'Centro', 'campinas', "
        "'SP', '13010-100', '(19) 99876-5432')");
    // Customer 2 has 14 digits and is written as CNPJ with its rg kept. The '|' in name and number
    // would split the record into extra fields, so it comes out as a space.
    exec(
        "insert into clientes (codigo, cpf, nome, rg, isuframa, endereco, numero, bairro, cidade, estado, cep, "
        "fone) values (2, '12.345.678/0001-95', 'Loja|Bela', '1234567', '12.3456', 'Av Sete', '10|A', 'Vila', "
        "'Valinhos', 'SP', '13270000', '1932')");
    // Nine digits are neither CPF nor CNPJ, so the record is marked NAOI and still carries the
    // number.
    exec(
        "insert into clientes (codigo, cpf, nome, logra, endereco, numero, bairro, cidade, estado, cep) "
        "values (3, '123456789', 'Caio', 'Av', 'Mar', '1', 'Praia', 'Santos', 'SP', '11000-000')");
    // Customer 4 lacks document, postcode and address: it is left out of the file and gets one
    // error line for each of the three. A postcode of blanks counts as missing here.
    exec(
        "insert into clientes (codigo, cpf, nome, endereco, bairro, estado, cep) values (4, null, 'Ana', null, 'X', "
        "'SP', '  ')");
    // Blank, not null: exported as it stands.
    exec(
        "insert into clientes (codigo, cpf, nome, endereco, bairro, cidade, estado, cep) values (5, '', 'Bia', ' ', "
        "'', 'CAMPINAS', 'SP', '13000-000')");
    // The reduction of 10 lowers the second price: 12345.67 less 10% is 11111.1030, written beside
    // the full 12345.6700.
    exec(
        "insert into produtos (codigo, nome, codbarra1, ncm, codgenero, unidade, valor1, valorbasern, calcipi, "
        "claipi, codipi, codstt, codsto, codicms, icmsnf) values (1, 'Tinta Acrílica', '789100', '32091010', 710, "
        "'GL', 12345.67, 10, 'S', '999', '750', 720, 730, 740, 18)");
    // Product 2 has no genre, which puts it on the error list, yet it is exported all the same,
    // with its null price as 0.0000.
    exec(
        "insert into produtos (codigo, nome, unidade, calcipi, codstt, codsto) values (2, 'Rolo', 'UN', 'N', 721, "
        "730)");
    exec(
        "insert into produtos (codigo, nome, codgenero, unidade, valor1, calcipi, codipi, codstt, codsto) values "
        "(3, 'Pincel', 710, 'UN', 5.5, 'S', '751', 722, 730)");
    // Products 4 and 5 have little more than a genre, and the latter not even a name; they appear
    // neither in the product file nor on the error list.
    exec("insert into produtos (codigo, nome, codgenero) values (4, 'Cópia', 710)");
    exec("insert into produtos (codigo, nome, codgenero) values (5, null, 710)");
    // The only product with an ST situation: its N record adds the base type 4 of row 741, the
    // reduction 10.00 and the margin 40.00, which stay empty for the others.
    exec(
        "insert into produtos (codigo, nome, codgenero, unidade, valor1, valorbasern, codstt, codsto, codicms, "
        "icmsnf, codicmsst, ivasb) values (6, 'Lixa', 710, 'UN', 2, 10, 723, 730, 740, 12, 741, 40)");
    exec(
        "insert into transportadora (codigo, nome, cnpj, ie, endereco, cidade, estado) values (1, 'Transportes "
        "Rápidos', '12.345.678/0001-95', '123', 'Av. Brasil', 'São Paulo', 'SP')");
    exec(
        "insert into transportadora (codigo, nome, cnpj, cidade, estado) values (2, 'Zé Frete', '123.456.789-09', "
        "'Santos', 'SP')");
    // A carrier without a name is passed over and is not part of the count in the file's first
    // line.
    exec("insert into transportadora (codigo, nome, cnpj) values (3, null, '1')");
    conexao.IB_TVKTAB.commitRetaining();
    // The dataset is read afresh before the login, so that it holds the company data changed
    // above.
    conexao.empresa.close();
    conexao.empresa.open();
    loginAs(test::kAdmin, 1);
  }

  // The path is mapped when the message is built, so it points into the test's own data root, as
  // the one in the closing message does.
  std::string errorMessage() const {
    return "Exportação de dados realizada mas contem erros em alguns registros, verifique em " +
           mapPath(kNfeErrorList).string();
  }
};

TEST_F(NfeExportTest, FilesHoldEveryRecordByteForByte) {
  dialogs.expectMessage(errorMessage());
  choose("DadosparaNFe1");

  // The first line counts the records written, not the rows in the table: five customers are
  // seeded and customer 4 is left out. A missing logra still leaves its separating space, hence '
  // Av Sete', and customer 5, whose address is one blank, ends up with two.
  EXPECT_EQ(files.read(kNfeClients),
            "CLIENTE|4|\r\n"
            "A|4.00\r\nE|CPF|12345678909|Joao da Silva|ISENTO||R Rua Um|5||Centro||campinas|SP|13010100|1058|"
            "BRASIL|1999876543|\r\n"
            "A|4.00\r\nE|CNPJ|12345678000195|Loja Bela|1234567|123456| Av Sete|10 A||Vila||Valinhos|SP|13270000|1058|"
            "BRASIL|1932|\r\n"
            "A|4.00\r\nE|NAOI|123456789|Caio|ISENTO||Av Mar|1||Praia|  |Santos|SP|11000000|1058|BRASIL||\r\n"
            "A|4.00\r\nE|NAOI||Bia|ISENTO||  ||||999|CAMPINAS|SP|13000000|1058|BRASIL||\r\n");
  // Accents are dropped but '&' is kept as it is. Sumaré has no row among the cities, so its code
  // field is empty.
  EXPECT_EQ(files.read(kNfeEmitters),
            "EMITENTE|2|\r\n"
            "A|4.00\r\nC|CNPJ|11222333000181|Casa Bela Vista|Tintas & Cia|110042490114||||R Rua Sao Joao|10||Centro|"
            "3509502|Campinas|SP|13010000|1058|BRASIL|1932321000|\r\n"
            "A|4.00\r\nC|CNPJ|98765432000110|Bela Vista Tintas|||||| |||||Sumare|||1058|BRASIL||\r\n");
  // calcipi 'S' gives M|1|1| followed by an O record; 'N' or null gives M|0|1| and none. The N
  // record varies with the situation: 41 is written without the origin, though product 2 has one,
  // 60 with the origin only, and 00 with base type and rate too.
  EXPECT_EQ(files.read(kNfeProducts),
            "PRODUTO|4|\r\n"
            "A|4.00\r\nI|1|Tinta Acrilica|789100|32091010||32|GL|12345.6700|789100|GL|11111.1030|12345.6700|\r\n"
            "M|1|1|\r\nO|999||750|\r\nN|00|0|3|18.00|||||\r\n"
            "A|4.00\r\nI|2|Rolo|||||UN|0.0000||UN|0.0000|0.0000|\r\nM|0|1|\r\nN|41||||||||\r\n"
            "A|4.00\r\nI|3|Pincel||||32|UN|5.5000||UN|5.5000|5.5000|\r\nM|1|1|\r\nO|||751|\r\nN|60|0|||||||\r\n"
            "A|4.00\r\nI|6|Lixa||||32|UN|2.0000||UN|1.8000|2.0000|\r\nM|0|1|\r\nN|10|0|3|12.00||4|10.00|40.00|\r\n");
  // The kind of document follows the digit count here as well, 14 for CNPJ and 11 for CPF. The
  // point in 'Av. Brasil' becomes a space, which leaves two in a row.
  EXPECT_EQ(files.read(kNfeCarriers),
            "TRANSPORTADORA|2|\r\n"
            "A|4.00\r\nX|CNPJ|12345678000195|Transportes Rapidos|123|Av  Brasil|Sao Paulo|SP|\r\n"
            "A|4.00\r\nX|CPF|12345678909|Ze Frete|||Santos|SP|\r\n");
  const std::string errors = files.read(kNfeErrorList);
  // The São Roque line comes from the list of cities itself, as no customer or company lives
  // there. Unlike the four record files, the list keeps its accents.
  EXPECT_EQ(errors, utf8ToWin1252("São Roque Não informado o código da cidade\r\n"
                                  "Cliente 4 Sem CPF ou CNPJ \r\n"
                                  "Cliente 4 Sem cep\r\n"
                                  "Cliente 4 Sem Endereco\r\n"
                                  "Produto 2 Sem genero definido pela Tabela de Capítulos da NCM\r\n"));
  // Thirteen bytes cover 'São Roque Não' only at one byte per letter; in UTF-8 the two ã would
  // make it fifteen.
  EXPECT_EQ(errors.substr(0, 13), "S\xE3o Roque N\xE3o") << "Windows-1252, one byte per letter";
}

// One rule a row: what a record carries, and whether the error list names it.
TEST_F(NfeExportTest, CityCodesBlankColumnsAndTheIpiFieldRuleByRule) {
  // A state with the same name as the city of company 2, whose obs is no city code. A lookup by
  // name alone, without the type 'Cid', would put that text into the emitter record.
  exec(
      "insert into cancelamotivo (codigo, tipo, nome, obs) values (706, 'Est', 'São Paulo', "
      "'35-18.00/12.00-040-00.00')");
  exec("update empresa set cidade='São Paulo' where codigo=2");
  // Cities named twice: the first row of each name counts.
  exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (790, 'Cid', 'Campinas', '7777777')");
  // Rows 790 and 791 repeat the names of 701 and 704 with other codes, so 3509502 and 999 must
  // still be the ones written.
  exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (791, 'Cid', 'CAMPINAS', '888')");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage(errorMessage());
  choose("DadosparaNFe1");
  // The files are turned back into UTF-8 so that the pieces in the table can be searched for as
  // typed in this source.
  const std::string clients = win1252ToUtf8(files.read(kNfeClients));
  const std::string emitters = win1252ToUtf8(files.read(kNfeEmitters));
  const std::string products = win1252ToUtf8(files.read(kNfeProducts));
  const std::string errors = win1252ToUtf8(files.read(kNfeErrorList));
  // The table refers to the four strings above instead of copying them, so they have to outlive
  // it. One export serves all the rules.
  const struct Case {
    const char* rule;
    const std::string& file;
    const char* present;  // a piece the file holds, or null
    const char* absent;   // a piece it does not hold, or null
  } cases[] = {
      {"a city is found with its name's letter case", clients, "|Centro||campinas|", "|Centro|3509502|campinas|"},
      {"a code of blanks is written as it stands", clients, "|Praia|  |Santos|", nullptr},
      {"a code of blanks is no missing code", errors, nullptr, "Santos"},
      {"a client's city without code is no error line", errors, nullptr, "Cliente 2"},
      {"nor a company's", errors, nullptr, "Empresa"},
      {"the O record's third field is CODIPI", products, "O|999||750|", "O|999||50|"},
      {"a CODIPI of no situation is written and listed nowhere", errors, nullptr, "Produto 3"},
      {"a blank column is no missing one", clients, "E|NAOI||Bia|", nullptr},
      {"a blank column gives no error line", errors, nullptr, "Cliente 5"},
      {"a company's city is one of the cities, not a state of that name", emitters, "|||||Sao Paulo|", "35-18"},
      {"a company's city named twice takes its first row's code", emitters, "|Centro|3509502|Campinas|", "7777777"},
      {"a client's city named twice takes its first row's code", clients, "||999|CAMPINAS|", "|888|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    if (c.present) EXPECT_NE(c.file.find(c.present), std::string::npos) << c.file;
    if (c.absent) EXPECT_EQ(c.file.find(c.absent), std::string::npos) << c.file;
  }
}

// Success only when nothing at all went to the list, a product without genre included.
TEST_F(NfeExportTest, ClosingMessageCountsEveryErrorLine) {
  // What is left must give no error line by itself: customer 1 is complete and product 1 lacks
  // nothing but what the cases change. City 705 needs a code too, since its null would be listed
  // even with no customer living there.
  exec("delete from clientes where codigo<>1");
  exec("delete from empresa where codigo<>1");
  exec("update cancelamotivo set obs='3548500' where codigo=702");
  exec("update cancelamotivo set obs='3550605' where codigo=705");
  exec("delete from produtos where codigo<>1");
  conexao.IB_TVKTAB.commitRetaining();
  const struct Case {
    const char* change;
    bool clean;
  } cases[] = {{"update produtos set codgenero=710", true}, {"update produtos set codgenero=null", false}};
  // The same product is exported with and without its genre, so that single line alone decides
  // between the two closing messages.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    exec(c.change);
    conexao.IB_TVKTAB.commitRetaining();
    dialogs.expectMessage(c.clean ? "Exportação de dados realizada com sucesso" : errorMessage());
    choose("DadosparaNFe1");
    EXPECT_EQ(files.read(kNfeErrorList),
              c.clean ? "" : utf8ToWin1252("Produto 1 Sem genero definido pela Tabela de Capítulos da NCM\r\n"));
  }
}

TEST_F(NfeExportTest, AFailedWriteLeavesNoHalfWrittenFile) {
  // A directory in the place of the product file makes writing that file fail, whatever rights the
  // test runs with.
  std::filesystem::create_directories(mapPath(kNfeProducts));
  dialogs.expectError();
  choose("DadosparaNFe1");
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(mapPath(kNfeProducts).parent_path()))
    left.insert(e.path().filename().string());
  // The clients and emitters written before the failure stay, nfe_produtos.txt is the directory
  // made above, and no carrier file appears, as the export stops at the failure. A leftover
  // temporary file would show up as an extra name.
  EXPECT_EQ(left, (std::set<std::string>{"erros1.txt", "nfe_clientes.txt", "nfe_emitentes.txt", "nfe_produtos.txt"}));
  // The failed write must not have removed or replaced what stood at the target path.
  EXPECT_TRUE(std::filesystem::is_directory(mapPath(kNfeProducts)));
  // Twelve bytes are exactly the first line with its CR LF, so the count of the finished file is
  // checked.
  EXPECT_EQ(files.read(kNfeClients).substr(0, 12), "CLIENTE|4|\r\n");
}

}  // namespace
}  // namespace lumenar::core
