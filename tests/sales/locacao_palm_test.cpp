// The PalmTop exchange: the four exported files read back field by field
// with the device's layout, and the import of clients, orders, items and
// notes checked whole before it writes.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/db/transaction.h"
#include "sales/locacao/palm_import.h"
#include "tests/sales/locacao_fixture.h"

namespace lumenar::sales::test {
namespace {

// The device's layouts of the exported files: widths in order, "|" between.
const std::vector<int> kCadcli = {6,  50, 50, 25, 30, 2,  10, 18, 16, 14, 14, 35, 10, 40, 4,
                                  10, 12, 10, 1,  2,  20, 20, 15, 15, 15, 15, 1,  14, 11, 40};
const std::vector<int> kCaddup = {10, 10, 6, 10, 10};
const std::vector<int> kCadpro = {15, 40, 3, 8, 8, 8, 5, 5, 8, 15};
const std::vector<int> kCadtpg = {3, 20, 5, 5};

std::string trim(std::string s) {
  const std::size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

class PalmTest : public LocacaoTest {
 protected:
  void SetUp() override {
    LocacaoTest::SetUp();
    exec(
        "insert into clientes (codigo, nome, fantasia, logra, endereco, numero, bairro, cidade, estado, cep, cpf, rg, "
        "fone, contato, obs3, vendedor, credito, cobranca, email, refcom, transp) values (1, 'Açaí | Ltda', "
        "'Fantasia Um', 'R', 'Direita', '10', 'Centro', 'São Paulo', 'SP', ' 01001-000 ', '12.345.678/0001-90', "
        "'RG1', '(11)1234-5678 (11)8765-4321 (11)5555-0000', 'Maria', 'Cliente antigo', 2, 1500, 'N', "
        "'acai@exemplo.com', 'Ref', 9)");
    exec("insert into clientes (codigo, nome, bloqueio) values (2, 'Bloqueado', 'I')");
    exec(
        "insert into clientes (codigo, nome, vendedor, cobranca, cadastro, cpf, transp) values (3, 'Zeca', 7, 'R', "
        "'2020-05-06', '123.456.789-09', 4)");
    exec("insert into clientes (codigo, nome) values (4, '')");
    exec(
        "insert into produtos (codigo, codfabrica, nome, unidade, qtembala, estoque, valor1, valor3, comissao1, "
        "grupo) values (10, 'ABC12', 'Parafuso', 'UNID', 12.5, -3, 1.2345, 7.55, 2.5, 1)");
    exec("insert into produtos (codigo, nome, ctr10, grupo) values (11, 'Fora', 'N', 1)");
    exec("insert into produtos (codigo, nome, nomeres, estoque, grupo) values (13, 'Porca sextavada', 'Porca', 7.9, 1)");
    const auto title = [&](int codigo, int pedido, int cli, const char* valor, int cond, int vend, const char* baixa) {
      exec("insert into contarec (codigo, pedido, codcli, valor, condpagto, vendedor, vencto, baixa) values (:c, :p, "
           ":cli, :v, :cond, :vend, '2026-01-10', " + std::string(baixa) + ")",
           {{"c", std::int64_t{codigo}}, {"p", std::int64_t{pedido}}, {"cli", std::int64_t{cli}},
            {"v", std::string(valor)}, {"cond", std::int64_t{cond}}, {"vend", std::int64_t{vend}}});
    };
    title(1, 55, 1, "100.50", 3, 2, "null");
    title(2, 56, 1, "10", 3, 2, "'2026-01-02'");
    title(3, 57, 1, "10", 4, 2, "null");
    title(4, 58, 1, "0", 3, 2, "null");
    title(5, 59, 3, "20", 3, 7, "null");
    conexao.IB_TVKTAB.commitRetaining();
  }

  std::vector<std::string> exported(const char* name) { return fileLines(folder() / name); }

  void exportWith(const std::function<void(TFormlocacao&)>& set) {
    TFormlocacao& f = open(LocacaoOpening::PalmExportar);
    f.local.setText("c:\\palm");
    set(f);
    dialogs.expectMessage("Arquivos gerados com sucesso");
    ASSERT_TRUE(f.btex.userClick());
  }
};

TEST_F(PalmTest, ExportReadsBackFieldByField) {
  exportWith([](TFormlocacao& f) { ASSERT_TRUE(f.ntabela.userSelectText("3")); });
  const std::vector<std::string> clients = exported("cadcli.txt");
  ASSERT_EQ(clients.size(), 2u) << "blocked and nameless clients are left out";
  EXPECT_EQ(clients[0].size(), 554u);
  const std::vector<std::string> c = cutFields(clients[0], kCadcli, 1);
  const std::vector<std::pair<int, std::string>> expected = {
      {0, "000001"},       {1, "Açaí   Ltda"},  {2, "R Direita 10"},    {5, "SP"},
      {6, "01001-000"},    {7, "12.345.678/0001-90"}, {8, "RG1"},     {9, "(11)1234-5678"},
      {10, "(11)8765-4321"}, {11, "Maria"},     {12, "11/11/1111"},     {13, "Cliente antigo"},
      {14, "0002"},        {15, "11/11/1111"},  {16, "000000001500"},   {17, "11/11/1111"},
      {18, "S"},           {19, "00"},          {21, "Fantasia Um"},    {24, std::string(15, '0')},
      {26, "J"},           {27, "(11)5555-0000"}, {29, "acai@exemplo.com"}};
  for (const auto& [i, v] : expected) EXPECT_EQ(trim(c[static_cast<std::size_t>(i)]), v) << "field " << i + 1;
  EXPECT_EQ(utf8Length(c[1]), 50u) << "a WIN1252 character is one position";
  EXPECT_EQ(c[28], "3-RUIM     ");
  const std::vector<std::string> z = cutFields(clients[1], kCadcli, 1);
  EXPECT_EQ(z[15], "06/05/2020");
  EXPECT_EQ(z[26], "F");
  EXPECT_EQ(z[28], "2-REGULAR  ");

  const std::vector<std::string> dup = exported("caddup.txt");
  ASSERT_EQ(dup.size(), 2u) << "settled, zero and non-revenue titles are left out";
  EXPECT_EQ(cutFields(dup[0], kCaddup, 1), (std::vector<std::string>{"0000000055", "10/01/2026", "000001",
                                                                      "100,5     ", "A vista   "}));
  const std::vector<std::string> pro = exported("cadpro.txt");
  ASSERT_EQ(pro.size(), 2u);
  EXPECT_EQ(cutFields(pro[0], kCadpro, 1),
            (std::vector<std::string>{"000000000000010", "Parafuso" + std::string(32, ' '), "UN ", "00000012",
                                      "0       ", "00007,55", "00000", "002,5", "00000000", "Ferragens e Uti"}));
  EXPECT_EQ(cutFields(pro[1], kCadpro, 1)[1].substr(0, 6), "Porca ");
  EXPECT_EQ(cutFields(pro[1], kCadpro, 1)[4], "7       ");
  EXPECT_EQ(exported("cadtpg.txt"), std::vector<std::string>{"003|A vista             |001,5|00000"});
}

TEST_F(PalmTest, OptionsChangeWhatIsWritten) {
  struct Case {
    const char* name;
    std::function<void(TFormlocacao&)> set;
    const char* file;
    int line;
    int field;  // 1-based; 0 = the number of lines
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"inverte name", [](TFormlocacao& f) { f.inverte.setChecked(true); }, "cadcli.txt", 0, 2, "Fantasia Um"},
      {"inverte trade name", [](TFormlocacao& f) { f.inverte.setChecked(true); }, "cadcli.txt", 0, 22, "Açaí   Ltda"},
      {"no receivables", [](TFormlocacao& f) { f.expdp.setChecked(false); }, "caddup.txt", 0, 0, "0"},
      {"original code", [](TFormlocacao& f) { f.expcodor.setChecked(true); }, "cadpro.txt", 0, 1, "0000000000ABC12"},
      {"table 1", [](TFormlocacao&) {}, "cadpro.txt", 0, 6, "0001,234"},
      {"seller clients", [](TFormlocacao& f) { ASSERT_TRUE(f.dbnvende.userSelectText("Carla")); }, "cadcli.txt", 0, 0,
       "1"},
      {"seller client", [](TFormlocacao& f) { ASSERT_TRUE(f.dbnvende.userSelectText("Carla")); }, "cadcli.txt", 0, 2,
       "Zeca"},
      {"seller titles", [](TFormlocacao& f) { ASSERT_TRUE(f.dbnvende.userSelectText("Carla")); }, "caddup.txt", 0, 1,
       "0000000059"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    exportWith(k.set);
    const std::vector<std::string> lines = exported(k.file);
    if (k.field == 0) {
      EXPECT_EQ(std::to_string(lines.size()), k.expected);
    } else {
      const std::vector<int>& layout = std::string(k.file) == "cadcli.txt"   ? kCadcli
                                       : std::string(k.file) == "caddup.txt" ? kCaddup
                                                                             : kCadpro;
      ASSERT_GT(lines.size(), static_cast<std::size_t>(k.line));
      EXPECT_EQ(trim(cutFields(lines[static_cast<std::size_t>(k.line)], layout, 1)[static_cast<std::size_t>(k.field - 1)]),
                k.expected);
    }
    w->close();
  }
}

TEST_F(PalmTest, AFileNameOrAnUnwritableFileLeavesNoFile) {
  std::filesystem::remove_all(folder());
  TFormlocacao& f = open(LocacaoOpening::PalmExportar);
  f.local.setText("c:\\palm\\cadcli.txt");
  dialogs.expectMessage("Não é necessário informar o nome do arquivo, somente a pasta");
  ASSERT_TRUE(f.btex.userClick());
  EXPECT_FALSE(std::filesystem::exists(folder()));

  // The last file cannot be written: the three before it do not stay.
  std::filesystem::create_directories(folder() / "cadtpg.txt");
  f.local.setText("c:\\palm");
  dialogs.expectError();
  ASSERT_TRUE(f.btex.userClick());
  for (const char* name : {"cadcli.txt", "caddup.txt", "cadpro.txt"})
    EXPECT_FALSE(std::filesystem::exists(folder() / name)) << name;

  // A pipe where an old file stands is refused naming it, never opened (a
  // pipe nobody writes would hold the export), and the files beside it stay.
  std::filesystem::remove_all(folder() / "cadtpg.txt");
  std::ofstream(folder() / "cadcli.txt") << "antigo";
  ASSERT_EQ(::mkfifo((folder() / "caddup.txt").c_str(), 0600), 0);
  dialogs.expectError("Não foi possível gravar " + (folder() / "caddup.txt").string() +
                      ": não é um arquivo comum (é uma pasta, um dispositivo ou uma fila)");
  ASSERT_TRUE(f.btex.userClick());
  std::ifstream kept(folder() / "cadcli.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "antigo");
  EXPECT_FALSE(std::filesystem::exists(folder() / "cadpro.txt"));
}

// The device's import layouts, by position.
std::string clientLine(const std::string& code, const std::string& name, const std::string& seller,
                       const std::string& credito, char deleted = ' ') {
  std::string l = placed({{1, code}, {8, name}, {49, "Rua Nova 5"}, {106, "Campinas"}, {127, "SP"},
                          {177, "(19)3333-4444"}, {295, seller}, {302, "01/02/2026"}, {313, credito},
                          {477, "novo@exemplo.com"}},
                         516);
  l[515] = deleted;
  return l;
}
std::string orderLine(const std::string& number, const std::string& date, const std::string& client,
                      const std::string& seller, const std::string& total, const std::string& cond) {
  return placed({{1, number}, {10, date}, {21, client}, {49, seller}, {56, total}, {69, cond}});
}
std::string itemLine(const std::string& number, const std::string& product, const std::string& price,
                     const std::string& qty) {
  return placed({{1, number}, {10, product}, {26, price}, {35, qty}});
}

class PalmImportTest : public PalmTest {
 protected:
  void SetUp() override {
    PalmTest::SetUp();
    writeFixtureFiles();
  }
  void writeFixtureFiles() {
    writeLines(folder() / "arqcli.txt", {clientLine("000020", "Novo Cliente", "0002", "      250,00"),
                                         clientLine("000001", "Açaí Ltda", "", "")});
    writeLines(folder() / "arqped.txt", {orderLine("00000001", "05/03/2026", "000020", "000007", "  150,50", "0003"),
                                         orderLine("00000002", "06/03/2026", "000001", "000007", "   10,00", "C003")});
    writeLines(folder() / "arqipe.txt", {itemLine("00000001", "10", "    2,50", "       4"),
                                         itemLine("00000001", "13", "    1,00", "     1,5"),
                                         itemLine("00000002", "10", "    2,40", "       1")});
    writeLines(folder() / "arqrec.txt", {placed({{1, "00000001"}, {10, "Entregar pela manhã"}})});
  }
  void importAll(const char* expectedMessage = "Arquivos importados com sucesso") {
    TFormlocacao& f = open(LocacaoOpening::PalmImportar);
    f.local.setText("c:\\palm");
    dialogs.expectMessage(expectedMessage);
    ASSERT_TRUE(f.btim.userClick());
    w->close();
  }
  std::string doc(const std::string& column, const std::string& number) {
    return text("select " + column + " from orcamento where obs=:o", {{"o", "Vda Ext " + number}});
  }
  std::int64_t documents() { return count("select count(*) from orcamento"); }
};

TEST_F(PalmImportTest, ImportTwiceKeepsTheSameDocumentsAndItems) {
  importAll();
  importAll();
  EXPECT_EQ(documents(), 2);
  EXPECT_EQ(count("select count(*) from itensorca"), 3);
  for (const auto& [column, v] : std::vector<std::pair<std::string, std::string>>{
           {"vo", "O"}, {"rcp", "R"}, {"tipo", "P"}, {"tabela", "1"}, {"empresa", "1"}, {"vendedor", "7"},
           {"codcli", "20"}, {"codpagto", "3"}, {"total", "150,5"}, {"dtorca", "05/03/2026"},
           {"obs2", "Entregar pela manhã"}})
    EXPECT_EQ(doc(column, "00000001"), v) << column;
  EXPECT_EQ(doc("entregador", "00000002"), "9") << "the client's carrier";
  EXPECT_EQ(text("select qtde from itensorca where produto=13"), "1,5");
  EXPECT_EQ(text("select ree || vd || empresa from itensorca where produto=13"), "RV1");
  EXPECT_EQ(text("select nome || '/' || vendedor || '/' || credito || '/' || cadastro from clientes where codigo=20"),
            "Novo Cliente/2/250.00/2026-02-01");
  EXPECT_EQ(text("select fone from clientes where codigo=20"), "(19)3333-4444");
  EXPECT_EQ(text("select credito || nome from clientes where codigo=1"), "1500.00Açaí Ltda")
      << "a blank credit keeps the client's";
  EXPECT_GE(count("select gen_id(gen_clientes_id, 0) from rdb$database"), 20);
}

TEST_F(PalmImportTest, SwitchesAndTheCompanyChangeWhatIsWritten) {
  struct Case {
    const char* name;
    const char* o027;
    const char* o061;
    std::int64_t company;
    std::string seller2, ree, empresa;
  } const cases[] = {{"defaults", "1", "N", 1, "7", "R", "1"},
                     {"client's seller", "2", "N", 1, "2", "R", "1"},
                     {"always deliver", "1", "S", 1, "7", "T", "1"},
                     {"default company", "1", "N", 3, "7", "R", "5"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    exec("delete from itensorca");
    exec("delete from orcamento");
    exec("delete from vendaexterna");  // a shop that never imported these orders
    setSwitch("O027", k.o027);
    setSwitch("O061", k.o061);
    state.loginCompanyCode = k.company;
    importAll();
    EXPECT_EQ(doc("vendedor", "00000002"), k.seller2);
    EXPECT_EQ(doc("empresa", "00000002"), k.empresa);
    EXPECT_EQ(text("select max(ree) || min(ree) || max(empresa) from itensorca"), k.ree + k.ree + k.empresa);
  }
}

TEST_F(PalmImportTest, ABadLineImportsNothing) {
  struct Case {
    const char* file;
    std::vector<std::string> lines;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"arqped.txt",
       {orderLine("00000001", "05/03/2026", "000020", "000007", "150,50", "0003"),
        orderLine("00000002", "05/03/2026", "000001", "000007", "150,50", "0003"),
        orderLine("00000003", "31/02/2026", "000001", "000007", "150,50", "0003")},
       "Arquivo arqped.txt, linha 3: Data inválido (31/02/2026). Nada foi importado."},
      {"arqped.txt",
       {orderLine("00000001", "05/03/2026", "000099", "000007", "150,50", "0003")},
       "Arquivo arqped.txt, linha 1: Cliente inválido (000099). Nada foi importado."},
      {"arqipe.txt", {itemLine("00000001", "999", "2,50", "4")},
       "Arquivo arqipe.txt, linha 1: Produto inválido (999). Nada foi importado."},
      {"arqipe.txt", {itemLine("00000009", "10", "2,50", "4")},
       "Arquivo arqipe.txt, linha 1: Pedido inválido (00000009). Nada foi importado."},
      {"arqipe.txt", {itemLine("00000001", "10", "2,5x", "4")},
       "Arquivo arqipe.txt, linha 1: Unitário inválido (2,5x). Nada foi importado."},
      {"arqcli.txt", {clientLine("000020", "Novo", "0002", "abc")},
       "Arquivo arqcli.txt, linha 1: CREDITO inválido (abc). Nada foi importado."},
      {"arqcli.txt", {clientLine("000020", "Novo", "0099", "100")},
       "Arquivo arqcli.txt, linha 1: VENDEDOR inválido (0099). Nada foi importado."},
      {"arqped.txt", {orderLine("00000001", "05/03/2026", "000001", "000007", "150,50", "")},
       "Arquivo arqped.txt, linha 1: Condição inválido (). Nada foi importado."},
  };
  const std::int64_t before = documents();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    writeFixtureFiles();
    writeLines(folder() / k.file, k.lines);
    importAll(k.message.c_str());
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(count("select count(*) from clientes where codigo=20"), 0);
    dialogs.verifyAllConsumed();
  }
}

// An order is imported once: what the clerk made of it stays when the same
// file comes again, and every line the device sent is a line of its own.
TEST_F(PalmImportTest, AnOrderImportedAgainKeepsTheClerksEditsAndEveryLine) {
  writeLines(folder() / "arqipe.txt", {itemLine("00000001", "10", "    2,50", "       4"),
                                       itemLine("00000001", "10", "    2,50", "       2"),
                                       itemLine("00000002", "10", "    2,40", "       1")});
  importAll();
  const std::string lines = "select list(i.qtde, '/') from (select i.qtde from itensorca i join orcamento o on "
                            "o.codigo=i.orcamento where o.obs='Vda Ext 00000001' order by i.codigo) i";
  EXPECT_EQ(text(lines), "4.000/2.000");
  exec("update itensorca set qtde=10 where qtde=4");
  exec("update orcamento set obs2='Cliente pediu à tarde', codpagto=4 where obs='Vda Ext 00000001'");
  importAll();
  EXPECT_EQ(text(lines), "10.000/2.000");
  EXPECT_EQ(doc("obs2", "00000001"), "Cliente pediu à tarde");
  EXPECT_EQ(doc("codpagto", "00000001"), "4");
  EXPECT_EQ(documents(), 2);
}

// The same answer file brought again after its orders were sold (the sale
// removes the quote) and after one was deleted takes in nothing new; nor
// does a sold order imported before the record of imports was kept (its
// sale's title keeps the quote's note).
TEST_F(PalmImportTest, AnOrderSoldOrDeletedIsNotImportedAgain) {
  exec("update condpagto set parcelas=1 where codigo=3");
  value("select gen_id(gen_contasrec_id, 100) from rdb$database");  // past the fixture's own titles
  importAll();
  const std::int64_t pedido = sell(db::toInt64(value("select codigo from orcamento where obs='Vda Ext 00000001'")));
  exec("delete from itensorca where orcamento=(select codigo from orcamento where obs='Vda Ext 00000002')");
  exec("delete from orcamento where obs='Vda Ext 00000002'");
  const std::int64_t lines = count("select count(*) from itenspedido where pedido=:p", {{"p", pedido}});
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(count("select count(*) from contarec where obs='Vda Ext 00000001'"), 1);
  importAll();
  EXPECT_EQ(documents(), 0);
  exec("delete from vendaexterna where ident='Vda Ext 00000001'");
  importAll();
  EXPECT_EQ(documents(), 0);
  EXPECT_EQ(count("select count(*) from itensorca"), 0);
  EXPECT_EQ(count("select count(*) from itenspedido"), lines);
}

// Another device numbers its orders alike: seller 2's order 00000001, brought
// after seller 7's, is an order of its own with its own items and note;
// both brought again take in nothing.
TEST_F(PalmImportTest, AnotherDevicesOrderNumberedAlikeIsItsOwn) {
  importAll();
  writeLines(folder() / "arqped.txt", {orderLine("00000001", "07/03/2026", "000001", "000002", "   30,00", "0003")});
  writeLines(folder() / "arqipe.txt", {itemLine("00000001", "13", "    3,00", "      10")});
  writeLines(folder() / "arqrec.txt", {placed({{1, "00000001"}, {10, "Ligar antes"}})});
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    importAll();
    EXPECT_EQ(text("select list(vendedor || ':' || codcli || ':' || obs2 || ':' || n || ':' || q, ' ') from (select "
                   "o.vendedor, o.codcli, o.obs2, (select count(*) from itensorca i where i.orcamento=o.codigo) n, "
                   "(select sum(i.qtde) from itensorca i where i.orcamento=o.codigo) q from orcamento o where "
                   "o.obs='Vda Ext 00000001' order by o.vendedor)"),
              "2:1:Ligar antes:1:10.000 7:20:Entregar pela manhã:2:5.500");
    EXPECT_EQ(documents(), 3);
  }
}

// A field the device leaves blank keeps what the shop stored of the client.
TEST_F(PalmImportTest, ABlankFieldOfAClientLineKeepsTheStoredValue) {
  exec("update clientes set cpf='123.456.789-09', rg='12.345.678-9', contato='Dona Rosa', obs='Paga no dia 10', "
       "fantasia='Açaí da Praça', email='acai@exemplo.com' where codigo=1");
  writeLines(folder() / "arqcli.txt", {clientLine("000020", "Novo Cliente", "0002", "      250,00"),
                                       placed({{1, "000001"}, {8, "Açaí Ltda ME"}}, 516)});
  importAll();
  EXPECT_EQ(text("select nome || '|' || cpf || '|' || rg || '|' || contato || '|' || obs || '|' || fantasia || '|' || "
                 "email from clientes where codigo=1"),
            "Açaí Ltda ME|123.456.789-09|12.345.678-9|Dona Rosa|Paga no dia 10|Açaí da Praça|acai@exemplo.com");
}

// A tab or a CR the seller typed into a client's name or street on the
// device is a blank in the client imported.
TEST_F(PalmImportTest, ATabOrACarriageReturnInAClientsNameIsABlank) {
  std::string line = clientLine("000020", "Novo\tCliente\rFilial", "0002", "      250,00");
  line.replace(48, 10, "Rua\rNova 5");
  writeLines(folder() / "arqcli.txt", {line, clientLine("000001", "Açaí Ltda", "", "")});
  importAll();
  EXPECT_EQ(text("select nome || '|' || endereco from clientes where codigo=20"), "Novo Cliente Filial|Rua Nova 5");
}

TEST_F(PalmImportTest, ANegativeOrZeroQuantityPriceOrTotalIsRefusedByName) {
  struct Case {
    const char* file;
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"arqipe.txt", itemLine("00000001", "10", "   -2,50", "       4"),
       "Arquivo arqipe.txt, linha 1: Unitário inválido (-2,50). Nada foi importado."},
      {"arqipe.txt", itemLine("00000001", "10", "    0,00", "       4"),
       "Arquivo arqipe.txt, linha 1: Unitário inválido (0,00). Nada foi importado."},
      {"arqipe.txt", itemLine("00000001", "10", "    2,50", "      -4"),
       "Arquivo arqipe.txt, linha 1: Quantidade inválido (-4). Nada foi importado."},
      {"arqipe.txt", itemLine("00000001", "10", "    2,50", "       0"),
       "Arquivo arqipe.txt, linha 1: Quantidade inválido (0). Nada foi importado."},
      {"arqped.txt", orderLine("00000001", "05/03/2026", "000020", "000007", " -150,50", "0003"),
       "Arquivo arqped.txt, linha 1: Total inválido (-150,50). Nada foi importado."},
      {"arqped.txt", orderLine("00000001", "05/03/2026", "000020", "000007", "    0,00", "0003"),
       "Arquivo arqped.txt, linha 1: Total inválido (0,00). Nada foi importado."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    writeFixtureFiles();
    writeLines(folder() / k.file, {k.line});
    importAll(k.message.c_str());
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(count("select count(*) from clientes where codigo=20"), 0);
  }
}

// Two workstations import the same files at the same instant: while the
// other one's import is written and not yet committed, this one's is refused
// whole, with a message; brought again once the other finished, it takes in
// nothing the other took in.
TEST_F(PalmImportTest, TheSameFilesImportedAtOnceOnTwoWorkstationsTakeEachOrderInOnce) {
  writeLines(folder() / "arqcli.txt", {});
  writeLines(folder() / "arqped.txt", {orderLine("00000002", "06/03/2026", "000001", "000007", "   10,00", "C003")});
  writeLines(folder() / "arqipe.txt", {itemLine("00000002", "10", "    2,40", "       1")});
  writeLines(folder() / "arqrec.txt", {});
  core::test::OtherProgram other(file.path());
  db::Transaction& theirs = other.conexao.IB_TVKTAB;
  exchange::PalmImportSettings s;
  s.sellerRule = "1";
  s.company = 1;
  s.today = today();
  exchange::applyPalmBatch(theirs, exchange::readPalmFiles(theirs, folder(), s, [](const std::string&) {}), s, false);
  importAll(kImportedElsewhere);
  EXPECT_EQ(documents(), 0);
  EXPECT_EQ(count("select count(*) from vendaexterna"), 0);
  theirs.commit();
  importAll();
  EXPECT_EQ(documents(), 1);
  EXPECT_EQ(count("select count(*) from itensorca"), 1);
}

TEST_F(PalmImportTest, DeletionsAskAndSpareClientsWithMovement) {
  std::filesystem::remove_all(folder());
  exec("insert into clientes (codigo, nome) values (30, 'Sem movimento')");
  const auto only = [&] {
    writeLines(folder() / "arqcli.txt",
               {clientLine("000030", "x", "", "", 'S'), clientLine("000001", "x", "", "", 'S')});
  };
  const auto run = [&](std::optional<forms::DialogResult> answer, std::vector<std::string> after) {
    only();
    TFormlocacao& f = open(LocacaoOpening::PalmImportar);
    f.local.setText("c:\\palm");
    for (const char* missing : {"Arquivo de Orçamentos não encontrado ou a pasta informada está incorreta",
                                "Arquivo de itens não encontrado ou a pasta informada está incorreta",
                                "Arquivo de recados não encontrado ou a pasta informada está incorreta"})
      dialogs.expectMessage(missing);
    if (answer) dialogs.expectQuestion("O arquivo pede a exclusão de 2 clientes (30 e 1). Excluir ?", *answer);
    for (const std::string& m : after) dialogs.expectMessage(m);
    ASSERT_TRUE(f.btim.userClick());
    w->close();
  };
  setUserFlag("O002", "N");
  run(std::nullopt, {"O arquivo pede a exclusão de clientes e o usuário não tem a opção 2 (Excluir cadastros). "
                     "Nada foi importado."});
  setUserFlag("O002", "S");
  run(forms::DialogResult::No, {});
  EXPECT_EQ(count("select count(*) from clientes where codigo in (1, 30)"), 2);
  run(forms::DialogResult::Yes, {"Clientes com movimento não excluídos: 1"});
  EXPECT_EQ(count("select count(*) from clientes where codigo=30"), 0);
  EXPECT_EQ(count("select count(*) from clientes where codigo=1"), 1);
}

// Importing the sellers' files is every user's task: the right of operation
// control (O036) plays no part in it.
TEST_F(PalmImportTest, EveryUserImports) {
  for (const char* o036 : {"N", "S"}) {
    SCOPED_TRACE(o036);
    exec("delete from itensorca");
    exec("delete from orcamento");
    exec("delete from vendaexterna");  // a shop that never imported these orders
    setUserFlag("O036", o036);
    importAll();
    EXPECT_EQ(documents(), 2);
  }
}

}  // namespace
}  // namespace lumenar::sales::test
