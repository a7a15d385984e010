// "Imp.XML" of the purchase window on a hand-written procNFe 4.00 of six
// items, checked here by xmllint against the official schema the program
// ships (dummy signature). Supplier 7 is stored with a bare CNPJ.
//   item 1 "1"        GTIN 7890000000011, 2 at 60.00     -> 201 (packages of 12): 24 at 5.00, 120.00
//   item 2 60 chars   GTIN 7891234567895 (CODBARRA4), 3 at 4.00, no CEST -> 206
//   item 3 "A%_1"     no GTIN, 1.5 at 2.1234567891, OBS3 "7-A%_1/" -> 208: total 3.19, unit 3.19 / 1.5
//                     (207 holds "7-AXY1/" and a lower code)
//   item 4 "SG-4"     "SEM GTIN", OBS3 "x 7-SG-4/ y" -> 209 (200, lower, has blank barcodes;
//                     199, lower, holds supplier 17's "17-SG-4/")
//   item 5 "999"      unknown -> the misses file
//   item 6 60 chars   the product of item 2 again, 1 at 5.00 -> 206: 4 at 4.25, 17.00
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>

#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/forms/scripted_dialogs.h"
#include "registrations/purchases/supplier_invoice.h"
#include "tests/registrations/purchases/compras_fixture.h"
#include "tests/registrations/purchases/supplier_nfe_text.h"
#include "tests/support/read_file.h"
#include "tests/support/reference_file.h"
#include "tests/support/unreadable_files.h"

namespace lumenar::registrations::test {
namespace {

namespace fs = std::filesystem;
using supplier_nfe::Item;
using supplier_nfe::kKey;
using supplier_nfe::nfe;

constexpr const char* kMisses = "Há itens não cadastrados, verifique na pasta c:\\txt1\\itensXML.txt";
const std::string kLong(60, 'L');

std::vector<Item> sixItems() {
  return {{"1", "7890000000011", "2.0000", "60.00"},
          {kLong, "7891234567895", "3", "4.00", "73181600", ""},
          {"A%_1", "", "1.5", "2.1234567891"},
          {"SG-4", "SEM GTIN", "10", "0.5"},
          {"999", "7899999999999", "1", "1"},
          {kLong, "7891234567895", "1", "5.00", "73181600", ""}};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class ComprasImportTest : public ComprasTest {
 protected:
  std::vector<std::int64_t> reviewed;  // suppliers shown in the supplier window

  void SetUp() override {
    ComprasTest::SetUp();
    exec("insert into fornecedor (codigo, nome, cnpj) values (7, 'Fornecedor Norte', '12345678000195')");
    exec("update empresa set cnpj='98.765.432/0001-10' where codigo=1");
    value("select gen_id(gen_fornecedor_id, 100) from rdb$database");
    product(199, "De outro fornecedor", "1.00", "0", "obs3='17-SG-4/'");
    product(200, "Sem codigos", "1.00", "0", "codbarra1='', codbarra4='', obs3=''");
    product(206, "Prego", "1.00", "0", "codbarra4='7891234567895', cest='1234567', classificacaofiscal='73181600'");
    product(207, "Outro", "1.00", "0", "obs3='7-AXY1/'");
    product(208, "Chave", "1.00", "0", "obs3='1-Z/ 7-A%_1/'");
    product(209, "Lixa", "1.00", "0", "obs3='x 7-SG-4/ y'");
    exec("delete from itensorca where codigo=9001");
    // A purchase without supplier or invoice number yet.
    setPurchase("codcli=null");
    conexao.IB_TVKTAB.commitRetaining();
    session.suppliers.pickSupplier = [this](std::int64_t code) {
      reviewed.push_back(code);
      return std::optional<core::SupplierWindows::Picked>{};
    };
    fs::remove(mapPath(R"(c:\txt1\itensXML.txt)"));
  }

  fs::path file(const std::string& xml, const char* name = "nfe.xml") {
    const fs::path p = lumenar::test::scratchFile(std::string("compras-import-") + std::to_string(::getpid()) + name);
    std::ofstream(p, std::ios::binary) << xml;
    return p;
  }
  // The file chosen in the open-file box, then the boxes expect() scripts.
  void import(const std::string& xml, const std::function<void()>& expect = {}) {
    dialogs.expectOpenFile(file(xml).string());
    if (expect) expect();
    compras->btimpxmlClick();
  }
  std::string lines() {
    return text(
        "select list(produto || ':' || qtde || ':' || unitario || ':' || total || ':' || ree || vd, ' ') from "
        "(select produto, qtde, unitario, total, ree, vd from itensorca where orcamento=700 order by produto)");
  }
  std::string untouched() { return text("select coalesce(codcli, 0) || '/' || coalesce(nf, 0) from orcamento where codigo=700"); }
};

TEST_F(ComprasImportTest, TheFixtureIsAValidNFeOfTheShippedSchema) {
  const fs::path xml = file(nfe(sixItems()), "schema.xml");
  const std::string command = "xmllint --noout --schema '" +
                              (fs::path(LUMENAR_SOURCE_DIR) / "platform/fiscal/schemas/PL_009_V4/procNFe_v4.00.xsd").string() +
                              "' '" + xml.string() + "' 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << out;
  }
  EXPECT_NE(out.find("validates"), std::string::npos) << out;
}

TEST_F(ComprasImportTest, ItemsBecomeOneLinePerProductAndTheMissesAreListed) {
  open();
  import(nfe(sixItems()), [&] { dialogs.expectMessage(kMisses).expectOpenDocument(mapPath(R"(c:\txt1\itensXML.txt)").string()); });
  const std::string expected =
      "201:24.000:5.0000:120.00:RC 206:4.000:4.2500:17.00:RC 208:1.500:2.1267:3.19:RC 209:10.000:0.5000:5.00:RC";
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(untouched(), "7/1234");
  EXPECT_EQ(compras->nomefor.text(), "Fornecedor Norte");
  EXPECT_EQ(lumenar::test::readFile(mapPath(R"(c:\txt1\itensXML.txt)")), "Item.:    5 Cod.Item XML.:999\r\n\r\n");
  // NCM refreshed and listed; a product without CEST in the file keeps its own.
  EXPECT_EQ(text("select classificacaofiscal || '/' || coalesce(cest, '') from produtos where codigo=201"),
            "73181500/1001500");
  EXPECT_EQ(text("select classificacaofiscal || '/' || cest from produtos where codigo=206"), "73181600/1234567");
  EXPECT_NE(compras->itensxml.text().find("NCM do produto 201: (vazio) -> 73181500"), std::string::npos)
      << compras->itensxml.text();
  EXPECT_NE(compras->itensxml.text().find("Item.:    6 Cod.Item XML.:" + kLong), std::string::npos);
  EXPECT_FALSE(compras->mmXML.text().empty());
  for (std::int64_t untouchedProduct : {199, 200, 207})
    EXPECT_EQ(count("select count(*) from itensorca where produto=" + std::to_string(untouchedProduct)), 0);

  // The same file again sets the same values; groups of a later note change nothing.
  std::vector<Item> reform = sixItems();
  reform[0].extra = "<IBSCBS><CST>000</CST></IBSCBS>";
  import(nfe(reform), [&] { dialogs.expectMessage(kMisses).expectOpenDocument(); });
  EXPECT_EQ(lines(), expected);
}

TEST_F(ComprasImportTest, AValueOutsideItsSchemaTypeNamesItsItemAndTagAndWritesNothing) {
  const std::string base = nfe(sixItems());
  struct Case {
    std::string xml;
    std::string message;
  };
  const std::string refused = "NF-e não importada: ";
  const std::vector<Case> cases = {
      {replaced(base, "<qCom>2.0000</qCom>", "<qCom>2,0000</qCom>"),
       refused + "no item 1, o valor \"2,0000\" da tag <qCom> não é uma quantidade com até quatro casas decimais após "
                 "um ponto. Nada foi gravado."},
      {replaced(base, "<vUnCom>0.5</vUnCom>", "<vUnCom>-0.5</vUnCom>"),
       refused + "no item 4, o valor \"-0.5\" da tag <vUnCom> não é um valor com até dez casas decimais após um ponto. "
                 "Nada foi gravado."},
      {replaced(base, "<cEAN>7890000000011</cEAN>", "<cEAN>789</cEAN>"),
       refused + "no item 1, o valor \"789\" da tag <cEAN> não é um GTIN de 8, 12, 13 ou 14 dígitos ou SEM GTIN. "
                 "Nada foi gravado."},
      {replaced(base, "<NCM>73181600</NCM>", "<NCM>7318</NCM>"),
       refused + "no item 2, o valor \"7318\" da tag <NCM> não é um NCM de 2 ou 8 dígitos. Nada foi gravado."},
      {replaced(base, "<CEST>1001500</CEST>", "<CEST>10015</CEST>"),
       refused + "no item 1, o valor \"10015\" da tag <CEST> não é um CEST de 7 dígitos. Nada foi gravado."},
      {replaced(base, "<cProd>999</cProd>", "<cProd>" + std::string(61, '9') + "</cProd>"),
       refused + "no item 5, o valor \"" + std::string(61, '9') +
           "\" da tag <cProd> não é um código de 1 a 60 caracteres. Nada foi gravado."},
      {replaced(base, "<nNF>1234</nNF>", "<nNF>0</nNF>"),
       refused + "o valor \"0\" da tag <nNF> não é um número de 1 a 9 dígitos. Nada foi gravado."},
      {replaced(base, "<CNPJ>12345678000195</CNPJ>", "<CNPJ>1234567800019</CNPJ>"),
       refused + "o valor \"1234567800019\" da tag <CNPJ> não é um CNPJ de 14 dígitos. Nada foi gravado."},
      {replaced(base, "<infNFe Id=\"NFe" + std::string(kKey) + "\" versao=\"4.00\">",
                "<infNFe Id=\"NFe" + std::string(kKey) + "\" versao=\"2.00\">"),
       refused + "a versão \"2.00\" da NF-e não é aceita (somente 3.10 e 4.00). Nada foi gravado."},
      // 3.10 knew no "SEM GTIN".
      {replaced(base, "versao=\"4.00\"><ide>", "versao=\"3.10\"><ide>"),
       refused + "no item 4, o valor \"SEM GTIN\" da tag <cEAN> não é um GTIN de 8, 12, 13 ou 14 dígitos. Nada foi "
                 "gravado."},
      {"<lista><item/></lista>", refused + "o arquivo não é uma NF-e. Nada foi gravado."},
      // Of its schema type, but beyond what the program's decimals hold.
      {replaced(base, "<vUnCom>0.5</vUnCom>", "<vUnCom>12345678901.1234567890</vUnCom>"),
       refused + "no item 4, o valor \"12345678901.1234567890\" da tag <vUnCom> tem mais de 18 dígitos e não cabe "
                 "no sistema. Nada foi gravado."},
      {replaced(replaced(base, "<qCom>10</qCom>", "<qCom>99999999999.9999</qCom>"), "<vUnCom>0.5</vUnCom>",
                "<vUnCom>99999999999.99</vUnCom>"),
       refused + "as quantidades e os valores dos itens (qCom × vUnCom) dão totais grandes demais para o sistema. Nada "
                 "foi gravado."},
      {nfe(std::vector<Item>(kMaxNFeItems + 1, Item{"1", "7890000000011", "1", "1"})),
       refused + "a NF-e tem 991 itens (tag <det>); o leiaute admite até 990. Nada foi gravado."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    open();
    import(c.xml, [&] { dialogs.expectMessage(c.message); });
    dialogs.verifyAllConsumed();
    EXPECT_EQ(lines(), "");
    EXPECT_EQ(untouched(), "0/0");
    compras->close();
  }
  // Not XML, and an entity naming a local file (the test's own), which is never read.
  const std::filesystem::path secret = dataRoot() / "segredo.txt";
  std::ofstream(secret) << "root:segredo-da-loja";
  for (const std::string& xml : {std::string("isto não é xml"),
                                 "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY s SYSTEM \"file://" + secret.string() +
                                     "\">]><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">&s;</nfeProc>"}) {
    open();
    import(xml, [&] { dialogs.expectMessage();
  });
    const std::string shown = dialogs.shown().back().text;
    EXPECT_EQ(shown.rfind("O arquivo " + file(xml).string() + " não é um XML válido: ", 0), 0u) << shown;
    EXPECT_EQ(shown.find("root:"), std::string::npos) << shown;
    EXPECT_EQ(lines(), "");
    compras->close();
  }
}

TEST(SupplierInvoiceReading, AnInvoiceOfTheLayoutsMostItemsIsReadWhole) {
  std::vector<Item> items(kMaxNFeItems, Item{"1", "7890000000011", "1", "1"});
  items.back() = Item{"990", "SEM GTIN", "2.5", "3.25"};
  const InvoiceReading r = readSupplierInvoice(nfe(items), "nfe.xml");
  ASSERT_TRUE(r.invoice) << r.error;
  ASSERT_EQ(r.invoice->items.size(), kMaxNFeItems);
  const InvoiceItem& last = r.invoice->items.back();
  EXPECT_EQ(last.nItem, 990);
  EXPECT_EQ(last.code + " " + last.barcode + " " + last.quantity.toString() + " " + last.unitPrice.toString(),
            "990  2.5 3.25");
}

// An NF-e that is not the company's to enter is refused before anything is
// asked or written: addressed to another CNPJ or to none, carrying the
// state's cancellation or denial, or read for a company without a CNPJ to
// compare. An authorisation given late (150) is one.
TEST_F(ComprasImportTest, AnNFeOfAnotherCompanyOrCancelledIsRefused) {
  const std::string base = nfe({{"1", "7890000000011", "2", "60.00"}});
  const std::string refused = "NF-e não importada: ";
  struct Case {
    const char* name;
    std::string xml;
    std::string message;  // empty: imported
    std::function<void()> before = {};
  };
  const std::vector<Case> cases = {
      {"another CNPJ", replaced(base, "<CNPJ>98765432000110</CNPJ>", "<CNPJ>11222333000181</CNPJ>"),
       refused + "a NF-e é destinada a 11.222.333/0001-81, não à empresa 1 (Matriz), CNPJ 98.765.432/0001-10. Nada "
                 "foi gravado."},
      {"a person", replaced(base, "<CNPJ>98765432000110</CNPJ>", "<CPF>12345678909</CPF>"),
       refused + "a NF-e é destinada a 123.456.789-09, não à empresa 1 (Matriz), CNPJ 98.765.432/0001-10. Nada foi "
                 "gravado."},
      {"cancelled",
       replaced(replaced(base, "<cStat>100</cStat>", "<cStat>101</cStat>"), "Autorizado o uso da NF-e",
                "Cancelamento de NF-e homologado"),
       refused + "a NF-e não está autorizada (situação 101 - Cancelamento de NF-e homologado). Nada foi gravado."},
      {"denied", replaced(base, "<cStat>100</cStat>", "<cStat>302</cStat>"),
       refused + "a NF-e não está autorizada (situação 302 - Autorizado o uso da NF-e). Nada foi gravado."},
      {"no CNPJ of the company", base,
       refused + "a empresa 1 (Matriz) não tem CNPJ cadastrado para conferir o destinatário da NF-e. Nada foi gravado.",
       [&] { exec("update empresa set cnpj=null where codigo=1"); }},
      {"authorised late", replaced(base, "<cStat>100</cStat>", "<cStat>150</cStat>"), "",
       [&] { exec("update empresa set cnpj='98765432000110' where codigo=1"); }},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    import(c.xml, [&] {
      if (!c.message.empty()) dialogs.expectMessage(c.message);
  });
  EXPECT_EQ(untouched(), c.message.empty() ? "7/1234" : "0/0");
  EXPECT_EQ(lines(), c.message.empty() ? "201:24.000:5.0000:120.00:RC" : "");
}
}

// Quantities of the file are rounded as money is, half up, to the line's
// three places (1.2345 is 1.235 and 12.345 is 12.35); one that comes to
// zero is refused naming its item.
TEST_F(ComprasImportTest, QuantitiesAreRoundedHalfUpAndOneOfZeroIsRefused) {
  open();
  import(nfe({{ kLong, "7891234567895", "1.2345", "10.00", "73181600", "" }}));
  EXPECT_EQ(lines(), "206:1.235:10.0000:12.35:RC");
  exec("delete from itensorca where orcamento=700");
  import(nfe({{"1", "7890000000011", "1", "1.00"}, {"ZZ", "7891234567895", "0.0004", "10.00", "73181600", ""}}),
         [&] {
           dialogs.expectMessage("NF-e não importada: a quantidade 0.0004 do item 2 (código ZZ) fica zero com as três "
                                 "casas decimais da quantidade. Nada foi gravado.");
});
EXPECT_EQ(lines(), "");
}

TEST_F(ComprasImportTest, AVersion310FileAndAGtin14ThatOnlyStartsLikeAStoredBarcode) {
  exec("update produtos set codbarra1='1789123456789' where codigo=203");
  std::vector<Item> items = {{"1", "7890000000011", "1", "30"}, {"G14", "17891234567895", "1", "1"}};
  const std::string xml = replaced(nfe(items), "versao=\"4.00\"><ide>", "versao=\"3.10\"><ide>");
  // Another supplier and invoice on the purchase: asked first, No writes nothing.
  setPurchase("codcli=1, nf=55");
  conexao.IB_TVKTAB.commitRetaining();
  const char* replace =
      "Esta compra já tem o fornecedor 1 e a nota fiscal 55. Trocar pelo fornecedor 7 e pela nota 1234 do XML? Os itens "
      "da compra serão substituídos pelos do XML.";
  open();
  import(xml, [&] { dialogs.expectQuestion(replace, forms::DialogResult::No); });
  EXPECT_EQ(lines(), "");
  EXPECT_EQ(untouched(), "1/55");
  compras->close();
  open();
  import(xml, [&] { dialogs.expectQuestion(replace, forms::DialogResult::Yes).expectMessage(kMisses).expectOpenDocument(); });
  EXPECT_EQ(lines(), "201:12.000:2.5000:30.00:RC");
  EXPECT_EQ(lumenar::test::readFile(mapPath(R"(c:\txt1\itensXML.txt)")), "Item.:    2 Cod.Item XML.:G14\r\n\r\n");
}

TEST_F(ComprasImportTest, AnUnknownIssuerIsRegisteredOnYesAndStillExistsAfterReview) {
  const std::vector<Item> one = {{"1", "7890000000011", "1", "30"}};
  const std::string byCpf = nfe(one, "<CPF>12345678909</CPF>", "Avenida Muito Comprida", "1234567");
  const char* ask = "Fornecedor não encontrado. Deseja cadastrar?";
  const char* none = "Fornecedor Não cadastrado";
  auto registered = [this] { return count("select count(*) from fornecedor where cnpj='123.456.789-09'"); };

  // No: nothing.
  open();
  import(byCpf, [&] { dialogs.expectQuestion(ask, forms::DialogResult::No).expectMessage(none); });
  EXPECT_EQ(registered(), 0);
  EXPECT_EQ(lines(), "");
  compras->close();

  // Yes: registered (the number cut to its column) and shown, whatever the
  // user's right to maintain suppliers in their own window.
  for (const char* o052 : {"N", "S"}) {
    SCOPED_TRACE(o052);
    exec("delete from itensorca where orcamento=700");
    exec("update orcamento set codcli=null, nf=null where codigo=700");
    exec("delete from fornecedor where cnpj='123.456.789-09'");
    exec("update vendedor set o052=:v where cod=1", {{"v", std::string(o052)}});
    funcoes->LoadUserByCode(1);
    reviewed.clear();
    open();
    import(byCpf, [&] { dialogs.expectQuestion(ask, forms::DialogResult::Yes); });
    ASSERT_EQ(registered(), 1);
    const std::int64_t code = count("select codigo from fornecedor where cnpj='123.456.789-09'");
    EXPECT_EQ(reviewed, std::vector<std::int64_t>{code});
    EXPECT_EQ(text("select numero || '/' || logra || '/' || cidade from fornecedor where codigo=" + std::to_string(code)),
              "12345/Ave/São Paulo");
    EXPECT_EQ(untouched(), std::to_string(code) + "/1234");
    EXPECT_EQ(lines(), "201:12.000:2.5000:30.00:RC");
    compras->close();
  }
  const std::int64_t code = count("select codigo from fornecedor where cnpj='123.456.789-09'");

  // Deleted in the supplier window: nothing written.
  exec("delete from itensorca where orcamento=700");
  exec("update orcamento set codcli=null, nf=null where codigo=700");
  exec("delete from fornecedor where codigo=:c", {{"c", code}});
  session.suppliers.pickSupplier = [this](std::int64_t c) {
    exec("delete from fornecedor where codigo=:c", {{"c", c}});
    return std::optional<core::SupplierWindows::Picked>{};
  };
  open();
  import(byCpf, [&] { dialogs.expectQuestion(ask, forms::DialogResult::Yes).expectMessage(none); });
  EXPECT_EQ(registered(), 0);
  EXPECT_EQ(lines(), "");
  EXPECT_EQ(untouched(), "0/0");
}

// The issuer's own system may write a line break or a tab into its name and
// address as XML character references: the supplier registered holds each
// as a blank, so no file that names it breaks a record.
TEST_F(ComprasImportTest, AnIssuersLineBreakOrTabIsABlankInTheSupplierRegistered) {
  std::string xml = nfe({{"1", "7890000000011", "1", "30"}}, "<CPF>12345678909</CPF>", "Rua&#9;das Flores");
  const std::string name = "<xNome>Fornecedor Norte Ltda</xNome>";
  xml.replace(xml.find(name), name.size(), "<xNome>Fornecedor Norte&#13;&#10;Ltda&#10;ME</xNome>");
  open();
  import(xml, [&] { dialogs.expectQuestion("Fornecedor não encontrado. Deseja cadastrar?", forms::DialogResult::Yes); });
  EXPECT_EQ(text("select nome || '|' || endereco from fornecedor where cnpj='123.456.789-09'"),
            "Fornecedor Norte Ltda ME|Rua das Flores");
}

// The supplier window makes a supplier it shows durable; an import that then
// stops (the buyer keeps the purchase's supplier, or the misses list cannot
// be written) takes back the supplier it registered, for every workstation.
TEST_F(ComprasImportTest, ASupplierRegisteredForAnImportThatThenStopsIsNotLeftBehind) {
  const std::string byCpf = nfe({{"1", "7890000000011", "1", "30"}}, "<CPF>12345678909</CPF>");
  const char* ask = "Fornecedor não encontrado. Deseja cadastrar?";
  const auto registered = [this] {
    db::Database other("outro");
    other.setDatabaseName(core::test::SessionTest::file.path());
    other.open();
    return db::toInt64(
        db::selectValue(other.defaultTransaction(), "select count(*) from fornecedor where cnpj='123.456.789-09'"));
  };
  exec("update vendedor set o052='S' where cod=1");
  funcoes->LoadUserByCode(1);
  session.suppliers.pickSupplier = [this](std::int64_t code) {
    reviewed.push_back(code);
    conexao.IB_TVKTAB.commitRetaining();
    return std::optional<core::SupplierWindows::Picked>{};
  };

  setPurchase("codcli=1, nf=55");
  conexao.IB_TVKTAB.commitRetaining();
  open();
  import(byCpf, [&] { dialogs.expectQuestion(ask, forms::DialogResult::Yes).expectQuestion(std::nullopt, forms::DialogResult::No);
});
EXPECT_EQ(reviewed.size(), 1u);
EXPECT_EQ(registered(), 0);
EXPECT_EQ(untouched(), "1/55");
compras->close();

setPurchase("codcli=null, nf=null");
conexao.IB_TVKTAB.commitRetaining();
fs::create_directories(mapPath(R"(c:\txt1\itensXML.txt)"));
open();
dialogs.expectOpenFile(file(byCpf).string()).expectQuestion(ask, forms::DialogResult::Yes);
EXPECT_ANY_THROW(compras->btimpxmlClick());
fs::remove_all(mapPath(R"(c:\txt1\itensXML.txt)"));
EXPECT_EQ(reviewed.size(), 2u);
EXPECT_EQ(registered(), 0);
EXPECT_EQ(lines(), "");
EXPECT_EQ(untouched(), "0/0");
}

// Where no program opens the list of misses, the buyer is told where it is.
// A device, a pipe or a file of hundreds of megabytes chosen as the NF-e:
// refused before reading, naming the file, nothing written.
TEST_F(ComprasImportTest, AFileNoNFeCanBeIsRefusedBeforeReading) {
  const fs::path chosen = lumenar::test::scratchFile("compras-import-" + std::to_string(::getpid()) + "-unreadable.xml");
  open();
  for (const lumenar::test::Unreadable kind : lumenar::test::kUnreadableFiles) {
    SCOPED_TRACE(lumenar::test::nameOf(kind));
    lumenar::test::plantUnreadable(kind, chosen);
    dialogs.expectOpenFile(chosen.string()).expectMessage(lumenar::test::unreadableRefusal(kind, chosen, kMaxNFeBytes));
    compras->btimpxmlClick();
    EXPECT_EQ(lines(), "");
    EXPECT_EQ(untouched(), "0/0");
  }
  fs::remove(chosen);
}

TEST_F(ComprasImportTest, TheMissesListNamesItsPlaceWhenNothingOpensIt) {
  const std::string path = mapPath(R"(c:\txt1\itensXML.txt)").string();
  open();
  import(nfe(sixItems()), [&] {
    dialogs.expectMessage(kMisses)
        .expectOpenDocument(path, false)
        .expectMessage("Não há programa nesta estação para abrir a lista; o arquivo está em " + path + ".");
});
EXPECT_EQ(lumenar::test::readFile(path), "Item.:    5 Cod.Item XML.:999\r\n\r\n");
}

}  // namespace
}  // namespace lumenar::registrations::test
