// The order application's exchange: one seller's file of typed records read
// back with the application's layout, its import of new orders and clients,
// and the four openings of the tables hub.
#include "platform/base/datetime.h"
#include "platform/db/transaction.h"
#include "sales/locacao/app_import.h"
#include "tests/sales/locacao_fixture.h"

namespace lumenar::sales::test {
namespace {

// One field of a fixed-width record: its width in bytes and the text that must follow it. The
// separator may be longer than one character, as "M6-" is.
struct Slot {
  int width;
  const char* separator;
};

// Cuts a line by its slots after the record type (4 characters).
std::vector<std::string> cutSlots(const std::string& line, const std::vector<Slot>& slots) {
  std::vector<std::string> out;
  // Starts behind the type and its dash, such as "PRO-".
  std::size_t at = 4;
  for (const Slot& s : slots) {
    // The cut is made on the Windows-1252 bytes, where a character is one byte, and converted
    // afterwards. Cutting UTF-8 would shift every field behind an accent. The start is limited to
    // the line's length because substr throws beyond it, so a short line gives empty fields.
    out.push_back(win1252ToUtf8(line.substr(std::min(at, line.size()), static_cast<std::size_t>(s.width))));
    at += static_cast<std::size_t>(s.width);
    // Does not stop the cutting: a wrong separator is reported with the number of its field,
    // counted from 1, and the fields after it are still compared.
    EXPECT_EQ(line.substr(std::min(at, line.size()), std::string_view(s.separator).size()), s.separator)
        << "after field " << out.size();
    at += std::string_view(s.separator).size();
  }
  return out;
}

// The product record: fields 1-70, then OBS as stored.
std::vector<Slot> productSlots() {
  // Cut fields are counted from 0, so field n is found at n - 1: QTEMBALA, field 13, is pro[12].
  // Fields 32 to 37 are the six margins, closed by "M6-", and 38 to 43 the six prices, closed by
  // "V6-".
  std::vector<Slot> s = {{10, "-"}, {14, "-"}, {14, "-"}, {14, "-"}, {5, "-"},  {5, "-"},
                         {5, "-"},  {5, "-"},  {16, "-"}, {51, "-"}, {51, "-"}, {5, "-"}};
  for (int i = 13; i <= 31; ++i) s.push_back({11, "-"});
  for (int i = 32; i <= 36; ++i) s.push_back({11, "-"});
  s.push_back({11, "M6-"});
  for (int i = 38; i <= 42; ++i) s.push_back({11, "-"});
  s.push_back({11, "V6-"});
  for (Slot x : std::vector<Slot>{{3, "-"}, {3, "-"}, {7, "-"}, {2, "-"}, {7, "-"}, {3, "-"}, {2, "-"}, {11, "-"},
                                  {4, "-"}, {11, "-"}, {14, "-"}, {4, "-"}, {11, "-"}})
    s.push_back(x);
  for (int i = 57; i <= 65; ++i) s.push_back({2, "-"});
  for (Slot x : std::vector<Slot>{{16, "-"}, {11, "-"}, {11, "-"}, {11, "-"}, {4, "-"}}) s.push_back(x);
  return s;
}

// Takes columns counted from 1 with both ends included, as record layouts are written: 5 to 14 are
// the ten characters from offset 4.
std::string at(const std::string& line, int from, int to) {
  return win1252ToUtf8(line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

class AppTest : public LocacaoTest {
 protected:
  void SetUp() override {
    LocacaoTest::SetUp();
    exec(
        "insert into clientes (codigo, nome, vendedor, credito, logra, endereco, numero, cobranca, condpagto, tipo, "
        "cidade) values (40, 'Loja Sete', 7, 1500, 'AV', ' Brasil ', '100', 'B', 3, 2, 'Jundiaí')");
    exec("insert into clientes (codigo, nome, vendedor) values (41, 'Outro', 2)");
    exec(
        "insert into produtos (codigo, nome, grupo, margem1, margem3, valor1, valor6, desc5, qtembala, obs) values "
        "(10, 'Parafuso', 1, 10.5, 0, 1.2345, 9.9, 0.1234, 2.5, 'obs-x')");
    // The lines get fixed codes and no order number. AnOrderSoldIsNotImportedAgain relies on both.
    const auto line = [&](int codigo, int vendedor, int daysAgo) {
      exec("insert into itenspedido (codigo, vendedor, datavenda, qtde, produto, vd) values (:c, :v, :d, 2.5, 10, 'V')",
           {{"c", std::int64_t{codigo}}, {"v", std::int64_t{vendedor}}, {"d", addDays(today(), -daysAgo)}});
    };
    line(1, 7, 10);
    line(2, 7, 61);
    line(3, 2, 1);
    // The number has 17 characters, more than the 15 the record holds, so the export has to cut
    // it.
    exec("insert into orcamento (codigo, liberado, fatura, obs) values (900, 'Blo.: Ana', 'F1234567890123456', 'bloq')");
    exec("insert into orcamento (codigo, liberado, fatura, obs) values (901, 'Lib.: Ana', 'X', 'livre')");
    exec("insert into orcamento (codigo, fatura, vo) values (902, 'OLD1', 'V')");
    conexao.IB_TVKTAB.commitRetaining();
  }
  // "Importar" on the seller's file, the message it gives expected.
  void importFile(const std::string& message = "Importação efetuada com sucesso") {
    // Opens a new window each time and closes it at the end, so a test can import the same file
    // repeatedly. Refused imports use it too, with their own message.
    TFormlocacao& f = open(LocacaoOpening::AppImportar);
    f.local.setText("c:\\Vend00007.txt");
    dialogs.expectMessage(message);
    ASSERT_TRUE(f.btim.userClick());
    w->close();
  }
};

TEST_F(AppTest, ExportWritesTheSellersFile) {
  TFormlocacao& f = open(LocacaoOpening::AppExportar);
  ASSERT_TRUE(f.dbnvende.setFocus());
  ASSERT_TRUE(f.dbnvende.userSelectText("Carla"));
  // The file name is set when the seller box loses the focus, so the focus has to move before the
  // name is checked.
  ASSERT_TRUE(f.btex.setFocus());
  EXPECT_EQ(f.local.text(), "c:\\Vend00007.txt") << "leaving the seller box names the file";
  dialogs.expectMessage("Arquivo c:\\Vend00007.txt gerado com sucesso");
  ASSERT_TRUE(f.btex.userClick());
  const std::vector<std::string> lines = fileLines(mapPath("c:\\Vend00007.txt"));
  std::vector<std::string> types;
  for (const std::string& l : lines) types.push_back(l.substr(0, 4));
  // One client, one product, one sale line and one blocked order remain after the filters. The
  // sellers are listed in full, three of them.
  EXPECT_EQ(types, (std::vector<std::string>{"CLI-", "PRO-", "ITE-", "BLO-", "REP-", "REP-", "REP-"}));

  const std::string& cli = lines[0];
  EXPECT_EQ(cli.size(), 384u);
  // The address is built from three trimmed parts, "AV", "Brasil" and "100". The credit of 1500 is
  // written in hundredths, as 150000 filled with zeros to 13 places.
  for (const auto& [from, to, v] : std::vector<std::tuple<int, int, std::string>>{
           {5, 14, "0000000040"}, {15, 15, "-"}, {68, 81, "AV Brasil 100 "}, {142, 162, "Jundiaí" + std::string(14, ' ')},
           {292, 297, "000007"}, {343, 355, "0000000150000"}, {357, 358, "B "}, {376, 379, "0003"},
           {381, 384, "0002"}})
    EXPECT_EQ(at(cli, from, to), v) << from;

  const std::vector<std::string> pro = cutSlots(lines[1], productSlots());
  EXPECT_EQ(pro[12], "00000000250") << "QTEMBALA x100";
  EXPECT_EQ(pro[18], "       1234") << "DESC5 x10000";
  // Margin 10.5 x 100, filled with zeros, unlike the discounts and prices, which are filled with
  // blanks.
  EXPECT_EQ(pro[31], "00000001050");
  EXPECT_EQ(pro[33], "00000000000") << "a zero margin is a zero-filled 0";
  EXPECT_EQ(pro[37], "      12345") << "VALOR1 x10000";
  // VALOR6 9.9 is written x100, as 990, while VALOR1 is written with four places.
  EXPECT_EQ(pro[42], "        990");
  EXPECT_TRUE(lines[1].ends_with("-obs-x ")) << lines[1];

  EXPECT_EQ(at(lines[2], 5, 15), "00000000001") << "only the seller's last 60 days";
  // Quantity 2.5 in thousandths: 2500 filled with zeros to 11 places.
  EXPECT_EQ(at(lines[2], 17, 27), "00000002500");
  EXPECT_EQ(at(lines[2], 89, 98), toBr(addDays(today(), -10)));
  // The order number is cut to its first 15 characters. Order 901, marked "Lib.", gives no record.
  EXPECT_EQ(lines[3], "BLO-F12345678901234-bloq");
  EXPECT_EQ(lines[4], "REP-00001-Ana" + std::string(48, ' ') + " -");
  EXPECT_EQ(lines[6].substr(0, 15), "REP-00007-Carla");
}

TEST_F(AppTest, ExportWithoutASellerIsRefused) {
  TFormlocacao& f = open(LocacaoOpening::AppExportar);
  // The only dialog scripted: without a seller nothing else may be shown, not even the message of
  // a written file.
  dialogs.expectMessage("Escolha o Vendedor/Representante");
  ASSERT_TRUE(f.btex.userClick());
}

// An order record built from pairs of column and text. The seller defaults to 7 because the import
// compares it with the number in the file's name, Vend00007.txt. The two dates differ so that a
// mix-up of order date and issue date would show.
std::string orc(const std::string& id, const std::string& client, const std::string& seller = "0007") {
  return placed({{1, "ORC"},
                 {5, id},
                 {21, "05/03/2026"},
                 {32, seller},
                 {37, client},
                 {47, "0003"},
                 {52, "06/03/2026"},
                 {63, "Pedido do app"}});
}
// Price and quantity are each split into whole part and decimals: "000000002" and "5000" make
// 2.5000, "0000000002" and "500" make 2.500. The item belongs to the order whose number it
// repeats, and product 10 is the one from SetUp.
std::string ite(const std::string& id, const std::string& letter) {
  return placed({{1, "ITE"}, {5, id}, {21, "000000002"}, {30, "5000"}, {35, "0000000002"}, {45, "500"},
                 {49, "0000000010"}, {60, letter}, {62, "sem cebola"}});
}
// Name, address, city and seller stand at the columns the export uses for its own client record.
std::string cli(const std::string& code, const std::string& name) {
  return placed({{1, "CLI"}, {5, code}, {16, name}, {68, "Rua A"}, {142, "Itu"}, {164, "SP"}, {292, "000007"},
                 {299, "123.456.789-09"}});
}

TEST_F(AppTest, ImportWritesNewOrdersAndClientsOnly) {
  setUserFlag("O036", "N");  // no right of operation control is needed
  state.loginCompanyCode = 3;
  // The order for client 50 comes before the record that creates this client, so the import has to
  // know the file's clients before it judges its orders. OLD1 and client 40 exist already and must
  // stay as they are.
  writeLines(mapPath("c:\\Vend00007.txt"), {orc("PED0001", "000000050"), ite("PED0001", "V"), orc("OLD1", "000000040"),
                                            ite("OLD1", "V"), cli("0000000050", "Cliente App"),
                                            cli("0000000040", "Outro nome")});
  TFormlocacao& f = open(LocacaoOpening::AppImportar);
  f.local.setText("c:\\Vend00007.txt");
  dialogs.expectMessage("Importação efetuada com sucesso");
  ASSERT_TRUE(f.btim.userClick());
  // Joins the stored columns into one text, so a single comparison covers the whole header. One
  // null among them would make the whole text null and fail it.
  EXPECT_EQ(text("select vo || rcp || tipo || situacao || empresa || '/' || vendedor || '/' || codcli || '/' || "
                 "codpagto || '/' || dtorca || '/' || emissao || '/' || obs from orcamento where fatura='PED0001'"),
            "VRPP5/7/50/3/2026-03-05/2026-03-06/Pedido do app");
  EXPECT_EQ(text("select i.qtde || '/' || i.unitario || '/' || i.vd || i.ree || i.empresa || '/' || i.obs from "
                 "itensorca i join orcamento o on o.codigo=i.orcamento where o.fatura='PED0001'"),
            "2.500/2.5000/VR5/sem cebola");
  EXPECT_EQ(count("select count(*) from itensorca where orcamento=902"), 0) << "an imported order's lines are skipped";
  EXPECT_EQ(text("select nome || '/' || tipocobra || '/' || vendedor from clientes where codigo=50"),
            "Cliente App/V/7");
  // The file brought "Outro nome" for this client, and the stored name stays.
  EXPECT_EQ(text("select nome from clientes where codigo=40"), "Loja Sete");
}

TEST_F(AppTest, ImportRefusals) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
    // False removes the file after it was written, which separates a missing file from an empty
    // one.
    bool present = true;
  } const cases[] = {
      {{}, "Arquivo vazio"},
      {{}, "O arquivo c:\\Vend00007.txt não foi encontrado.", false},
      {{orc("PED0002", "000000040"), ite("PED0002", "C")},
       "Arquivo Vend00007.txt, linha 2: Operação inválido (C). Nada foi importado."},
      {{orc("PED0002", "000000099")},
       "Arquivo Vend00007.txt, linha 1: Cliente inválido (000000099). Nada foi importado."},
      {{orc("PED0002", "000000040"), placed({{1, "ITE"}, {5, "PED0002"}, {21, "00000000x"}, {30, "5000"}})},
       "Arquivo Vend00007.txt, linha 2: Unitário inválido (00000000x5000). Nada foi importado."},
      {{orc("PED0002", "000000040"), placed({{1, "ITE"}, {5, "PED0002"}, {21, "000000000"}, {30, "0000"},
                                            {35, "0000000002"}, {45, "500"}, {49, "0000000010"}, {60, "V"}})},
       "Arquivo Vend00007.txt, linha 2: Unitário inválido (0000000000000). Nada foi importado."},
      {{orc("PED0002", "000000040"), placed({{1, "ITE"}, {5, "PED0002"}, {21, "000000002"}, {30, "5000"},
                                            {35, "0000000000"}, {45, "000"}, {49, "0000000010"}, {60, "V"}})},
       "Arquivo Vend00007.txt, linha 2: Quantidade inválido (0000000000000). Nada foi importado."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    writeLines(mapPath("c:\\Vend00007.txt"), k.lines);
    if (!k.present) std::filesystem::remove(mapPath("c:\\Vend00007.txt"));
    importFile(k.message);
    EXPECT_EQ(count("select count(*) from orcamento"), 3);
  }
}

// The device may group its records by kind: each item goes with its own
// order, new or imported before, wherever it stands in the file.
TEST_F(AppTest, AFileGroupedByKindImportsEachOrderOnce) {
  // Both orders come first and the items after them, so an item cannot be given to the order read
  // last: that would be NEW2 and would bring it OLD1's item. The second run has to leave
  // everything as the first did.
  writeLines(mapPath("c:\\Vend00007.txt"),
             {orc("OLD1", "000000040"), orc("NEW2", "000000040"), ite("OLD1", "V"), ite("NEW2", "V"), ite("NEW2", "D")});
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    importFile();
    EXPECT_EQ(count("select count(*) from itensorca where orcamento=902"), 0) << "OLD1 was imported before";
    EXPECT_EQ(text("select list(i.vd, '') from itensorca i join orcamento o on o.codigo=i.orcamento where "
                   "o.fatura='NEW2'"),
              "VD");
    EXPECT_EQ(count("select count(*) from orcamento where fatura='NEW2'"), 1);
  }
}

// The same file brought again after its order was sold (the sale removes
// the quote) takes in nothing new.
TEST_F(AppTest, AnOrderSoldIsNotImportedAgain) {
  writeLines(mapPath("c:\\Vend00007.txt"), {orc("PED0001", "000000040"), ite("PED0001", "V")});
  importFile();
  value("select gen_id(gen_itenspedido_id, 100) from rdb$database");  // past the fixture's own lines
  sell(db::toInt64(value("select codigo from orcamento where fatura='PED0001'")));
  importFile();
  // No quote with this number is left after the sale, so the second import cannot recognise the
  // order by the quotes alone.
  EXPECT_EQ(count("select count(*) from orcamento where fatura='PED0001'"), 0);
  // The condition on pedido leaves out the lines of SetUp, which have no order number. One line
  // remains, from the one sale.
  EXPECT_EQ(count("select count(*) from itenspedido where produto=10 and qtde=2.5 and vd='V' and pedido>1"), 1);
}

// Two workstations import the same file at the same instant: while the
// other one's import is written and not yet committed, this one's is refused
// whole, with a message; brought again once the other finished, it takes in
// nothing the other took in.
TEST_F(AppTest, OneFileImportedAtOnceOnTwoWorkstationsTakesEachOrderInOnce) {
  const std::filesystem::path sent = mapPath("c:\\Vend00007.txt");
  writeLines(sent, {orc("PED0001", "000000040"), ite("PED0001", "V"), orc("PED0002", "000000041"), ite("PED0002", "D")});
  // A second connection to the same database file, with its own transaction, plays the other
  // workstation.
  core::test::OtherProgram other(file.path());
  db::Transaction& theirs = other.conexao.IB_TVKTAB;
  exchange::AppImportSettings s;
  s.company = 1;
  s.today = today();
  // Reads and writes the file on the other connection without a commit, which holds the moment at
  // which both imports meet.
  exchange::applyAppBatch(theirs, exchange::readAppFile(theirs, "Vend00007.txt", lumenar::test::readFile(sent)), s);
  importFile(kImportedElsewhere);
  // Neither the other's uncommitted orders nor part of this import can be seen, only the three
  // from SetUp.
  EXPECT_EQ(count("select count(*) from orcamento"), 3);
  EXPECT_EQ(count("select count(*) from vendaexterna"), 0);
  theirs.commit();
  // Succeeds with the usual message although every order in the file is already taken in.
  importFile();
  EXPECT_EQ(text("select list(fatura, ' ') from (select fatura from orcamento where fatura starting with 'PED' "
                 "order by fatura)"),
            "PED0001 PED0002");
  EXPECT_EQ(count("select count(*) from itensorca i join orcamento o on o.codigo=i.orcamento where o.fatura "
                  "starting with 'PED'"),
            2);
}

// An order the device sent twice in one file is taken in once, with the
// item lines of its first block only; imported again, nothing.
TEST_F(AppTest, AnOrderSentTwiceInOneFileIsTakenInOnce) {
  writeLines(mapPath("c:\\Vend00007.txt"),
             {orc("DUP1", "000000040"), ite("DUP1", "V"), ite("DUP1", "V"), ite("DUP1", "D"), orc("DUP1", "000000040"),
              ite("DUP1", "V"), ite("DUP1", "V"), ite("DUP1", "D")});
  // The first run tests the repetition within the file, the second the repetition of the file
  // itself.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    importFile();
    EXPECT_EQ(count("select count(*) from orcamento where fatura='DUP1'"), 1);
    EXPECT_EQ(text("select list(vd, '') from (select i.vd from itensorca i join orcamento o on o.codigo=i.orcamento "
                   "where o.fatura='DUP1' order by i.codigo)"),
              "VVD");
    // Three items of 2.5 make 7.500; had the second block been added, it would be 15.000.
    EXPECT_EQ(text("select sum(i.qtde) || '' from itensorca i join orcamento o on o.codigo=i.orcamento where "
                   "o.fatura='DUP1'"),
              "7.500");
  }
}

// Two sellers' devices number their orders alike: seller 2's PED1 after
// seller 7's is another order, taken in under its own seller; each file
// brought again takes in nothing. A file named for a seller whose orders
// name another is refused, saying so.
TEST_F(AppTest, AnotherSellersOrderNumberedAlikeIsItsOwn) {
  writeLines(mapPath("c:\\Vend00007.txt"), {orc("PED1", "000000040"), ite("PED1", "V")});
  writeLines(mapPath("c:\\Vend00002.txt"), {orc("PED1", "000000041", "0002"), ite("PED1", "D"), ite("PED1", "V")});
  // Does what importFile does, but for a file name of choice, since the seller is taken from that
  // name.
  const auto importFrom = [&](const char* name, const std::string& message = "Importação efetuada com sucesso") {
    TFormlocacao& f = open(LocacaoOpening::AppImportar);
    f.local.setText(name);
    dialogs.expectMessage(message);
    ASSERT_TRUE(f.btim.userClick());
    w->close();
  };
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    importFrom("c:\\Vend00007.txt");
    importFrom("c:\\Vend00002.txt");
    // Reads as seller, client and number of items: order PED1 of seller 2 has client 41 and two
    // items, that of seller 7 has client 40 and one.
    EXPECT_EQ(text("select list(vendedor || ':' || codcli || ':' || n, ' ') from (select o.vendedor, o.codcli, "
                   "(select count(*) from itensorca i where i.orcamento=o.codigo) n from orcamento o where "
                   "o.fatura='PED1' order by o.vendedor)"),
              "2:41:2 7:40:1");
    // One row for each seller's PED1, and still two after the second run: an imported order is
    // known by its seller together with its number.
    EXPECT_EQ(count("select count(*) from vendaexterna where ident='PED1'"), 2);
  }
  // The order names seller 2 in a file named for seller 7. Client 41 exists, so the seller is the
  // only ground for refusing it.
  writeLines(mapPath("c:\\Vend00007.txt"), {orc("PED9", "000000041", "0002"), ite("PED9", "V")});
  importFrom("c:\\Vend00007.txt",
             "Arquivo Vend00007.txt, linha 1: o pedido PED9 é do vendedor 2 e o arquivo é do vendedor 7. Nada foi "
             "importado.");
  EXPECT_EQ(count("select count(*) from orcamento where fatura='PED9'"), 0);
}

TEST_F(AppTest, TheHubEntriesOpenTheWindowAsChosen) {
  installExternalSales(session, sales);
  struct Case {
    const char* entry;
    const char* mode;
    bool importar, tabela, seller, inverte, opimp01;
    int sairTop;
  } const cases[] = {{"Importar1Click", "p", true, false, false, false, true, 160},
                     {"Exportar2Click", "p", false, true, true, true, false, 104},
                     {"Importar2Click", "m", true, false, false, false, true, 160},
                     {"Exportar1Click", "m", false, false, true, false, true, 104}};
  // The four entries open one and the same window class. What differs is the mode left in the
  // sales state and the controls that are shown, enabled or moved.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.entry);
    bool shown = false;
    // The checks run while the window is open, inside the handler, and the close at its end lets
    // the entry return.
    app.setModalHandler(TFormlocacao::kFormName, [&](forms::Form& form) {
      auto& f = dynamic_cast<TFormlocacao&>(form);
      shown = true;
      EXPECT_EQ(f.caption(), "Módulo de Venda Externa");
      EXPECT_EQ(sales.vmodolocacao, k.mode);
      EXPECT_EQ(f.btim.visible(), k.importar);
      EXPECT_EQ(f.btex.visible(), !k.importar);
      EXPECT_EQ(f.ntabela.visible(), k.tabela);
      EXPECT_EQ(f.lntabela.visible(), k.tabela);
      EXPECT_EQ(f.dbnvende.visible(), k.seller);
      EXPECT_EQ(f.ldbnvende.visible(), k.seller);
      EXPECT_EQ(f.inverte.enabled(), k.inverte);
      EXPECT_EQ(f.opimp01.enabled(), k.opimp01);
      EXPECT_EQ(f.btsai.top(), k.sairTop);
      EXPECT_EQ(f.local.text(), "c:\\");
      f.close();
    });
    session.tableEntries.at(k.entry)();
    // The checks stand inside the handler, so an entry that opened nothing would pass without this
    // line.
    EXPECT_TRUE(shown);
  }
}

}  // namespace
}  // namespace lumenar::sales::test
