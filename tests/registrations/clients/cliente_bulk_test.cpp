// The clients window's changes to many clients at once and the client-list
// import: what each answer writes, who may do it, and that a unit either
// changes every client it names or none.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "core/data/conexao.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/lock_retry.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "registrations/clients/cliente_bulk.h"
#include "tests/registrations/clients/cliente_fixture.h"
#include "tests/support/read_file.h"
#include "tests/support/unreadable_files.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;

// Presses the buttons that change many clients at once and reads the client rows back with SQL. A
// test prepares rows, opens the window, scripts the questions and messages it expects, and then
// fires the button; the script has to come before the click, because the dialogs are answered
// while the handler runs. The import tests also write the outside program's file of fixed columns,
// and check the clients added, the refusals and the generator of codes. The fixture adds a company
// to what ClientesTest sets up, since imported clients take their city from it.
class ClienteBulkTest : public ClientesTest {
 protected:
  std::filesystem::path root;

  void SetUp() override {
    ClientesTest::SetUp();
    root = scratchDataRoot("clientes");
    // The city and state expected later on the imported client Paulo Souza.
    exec("insert into empresa (codigo, nome, cidade, estado) values (1, 'Casa Bela', 'Campinas', 'SP')");
    conexao.IB_TVKTAB.commitRetaining();
    // The query is closed, given its text and opened again after the commit, so that it reads the
    // company just inserted.
    conexao.empresa.close();
    conexao.empresa.setSql("select * from empresa where codigo=1");
    conexao.empresa.open();
  }
  // Every client's value of a column, by code.
  std::map<std::int64_t, std::string> column(const std::string& name) {
    std::map<std::int64_t, std::string> out;
    // These are the eight clients the tests start from. One added to the fixture must be added
    // here too, or the checks on every client would pass without looking at it. The name goes into
    // a select, so an expression such as coalesce(etiq,'') works as well as a column.
    for (std::int64_t c : {1, 11, 12, 13, 14, 15, 16, 17}) out[c] = clientText(name.c_str(), c);
    return out;
  }
  // Needs the window open: the reference comes from the current form and must not be kept past it.
  ClienteBulk& bulk() { return *frm->bulk; }

 public:
  // Public because the test on users reaches the form through a ClienteBulkTest reference inside
  // lambdas, where a protected member of the fixture is out of reach.
  TFormcliente& form() { return *frm; }
};

TEST_F(ClienteBulkTest, TodosCopyTheCurrentClientsSettingsToEveryClient) {
  // Client 11 is the source: the window stands on it when the buttons are pressed, and its values
  // are what the others must end up with.
  exec("update clientes set calciva='S', destiva='N', somaiva='S', reducao='S', usacodoriginal='2', "
       "reduz='12,5' where codigo=11");
  // X is neither of the answers S and N, so both the No and the Yes of button 3 show as a change
  // in the other clients.
  exec("update clientes set inadi='X' where codigo<>11");
  // The cases run in order on the same rows and build on each other. For a button with several
  // answers, the one that changes nothing comes first, while the column still differs between
  // clients or from the values written later.
  struct Case {
    int button;
    // Empty for a button that asks nothing: button 5 goes straight to its message.
    std::optional<DialogResult> answer;
      const char* column;
    const char* expected;  // every client's value; nullptr: unchanged
    const char* message;
  } const cases[] = {
      {1, DialogResult::No, "somaiva", nullptr, "Nada atualizado"},
      {1, DialogResult::Yes, "somaiva", "S", "Todos atualizados"},
      {2, DialogResult::No, "reducao", nullptr, "Nada atualizado"},
      {2, DialogResult::Yes, "reducao", "S", "Todos atualizados... Confira !!"},
      {3, DialogResult::Cancel, "inadi", nullptr, "Nada atualizado"},
      {3, DialogResult::No, "inadi", "N", "Todos atualizados como NÃO... Confira !!"},
      {3, DialogResult::Yes, "inadi", "S", "Todos atualizados como SIM... Confira !!"},
      {4, DialogResult::Yes, "usacodoriginal", "2", "Todos atualizados"},
      {5, std::nullopt, "reduz", "12,5", "Redução definida em todos os clientes"},
  };
  open();
  standOn(11);
  ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kAdministrativo));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.button) + " " + c.column);
    const auto before = column(c.column);
    if (c.answer) dialogs.expectQuestion(std::nullopt, *c.answer);
    dialogs.expectMessage(c.message);
    frm->findControl("btodos" + std::to_string(c.button))->OnClick();
    // Checked inside the loop, so a dialog that never came up is reported under its own case.
    dialogs.verifyAllConsumed();
    const auto after = column(c.column);
    if (!c.expected) {
      EXPECT_EQ(after, before);
      continue;
    }
    for (const auto& [code, v] : after) EXPECT_EQ(v, c.expected) << code;
  }
  // No case of the table looks at calciva and destiva, yet they too must have reached another
  // client with the values of client 11.
  EXPECT_EQ(text("select calciva || destiva from clientes where codigo=14"), "SN");
}

TEST_F(ClienteBulkTest, CsosnReachesOnlyClientsOfTheCurrentClientsKind) {
  // A document of 14 digits makes client 14 a company, while client 11, whose settings are copied,
  // counts as a person.
  exec("update clientes set cpf='11.222.333/0001-81' where codigo=14");
  exec("update clientes set csosnde='101', csosnpa='102' where codigo=11");
  open();
  standOn(11);
  ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kAdministrativo));
  dialogs.expectQuestion("Deseja realmente definir essa opcao em todos clientes pessoa Fisica ?", DialogResult::Yes);
  dialogs.expectMessage("Alterado todos Fisica");
  frm->later.csosn();
  // Two effects in one text: csosnpa copied as 102, and alterast set to S.
  EXPECT_EQ(clientText("csosnpa || alterast", 12), "102S");
  EXPECT_EQ(clientText("coalesce(csosnpa,'-')", 14), "-") << "a company is of the other kind";
  EXPECT_EQ(listed().size(), 8u) << "the list as it was";
}

TEST_F(ClienteBulkTest, MailingMarksAndBlocksTouchTheListedClientsOnly) {
  open();
  // Narrows the list to client 14, so a mark on another client would show that the action went
  // past the list.
  frm->listacidade.setText("Valinhos");
  ASSERT_TRUE(frm->pesqclie());
  ASSERT_EQ(listed(), std::vector<std::int64_t>{14});
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes);
  bulk().btdefmd.OnClick();
  EXPECT_EQ(clientText("etiq", 14), "S");
  EXPECT_EQ(clientText("etiq", 12), "N") << "not listed";

  // Answered No with the list on its last row, every listed client is unmarked.
  frm->listacidade.clear();
  standOn(17);
  // On the last row the record number equals the record count, so the check below fails if the
  // action leaves the list of several clients on its first row.
  frm->cliente.last();
  dialogs.expectQuestion("Deseja Marcar(S) ou Desmarcar(N) todos clientes relacionados ?", DialogResult::No);
  bulk().btdefmd.OnClick();
  for (const auto& [code, v] : column("coalesce(etiq,'')")) EXPECT_EQ(v, "") << code;
  EXPECT_EQ(frm->cliente.recNo(), frm->cliente.recordCount()) << "back on its row";

  // The marks are written straight to the table, and the check afterwards counts over the whole
  // table too, not over the list.
  exec("update clientes set etiq='S' where codigo in (11, 13)");
  dialogs.expectQuestion("Deseja realmente cancelar a seleção da Mala Direta ?", DialogResult::Yes);
  dialogs.expectMessage("Toda a seleção da Mala Direta foi cancelada");
  bulk().btexcmd.OnClick();
  EXPECT_EQ(text("select count(*) from clientes where etiq='S'"), "0");

  const char* question =
      "Deseja realmente Bloquear/Desbloquear todos os clientes listados (SIM=Bloqueia  CANCELA=Desbloqueia  NÃO=Sair ?";
  const auto before = column("bloqueio");
  dialogs.expectQuestion(question, DialogResult::No);
  bulk().btbloq.OnClick();
  // Compared with the values read before, since No must write nothing and must show no message
  // either.
  EXPECT_EQ(column("bloqueio"), before);
  dialogs.expectQuestion(question, DialogResult::Yes);
  dialogs.expectMessage("Bloqueados !!");
  bulk().btbloq.OnClick();
  for (const auto& [code, v] : column("bloqueio")) EXPECT_EQ(v, "I") << code;
  dialogs.expectQuestion(question, DialogResult::Cancel);
  dialogs.expectMessage("Desloqueados !!");
  bulk().btbloq.OnClick();
  for (const auto& [code, v] : column("bloqueio")) EXPECT_EQ(v, "A") << code;
}

TEST_F(ClienteBulkTest, AlterarHandsOneSellersClientsToAnother) {
  open();
  standOn(11);
  bulk().openSellers();
  dialogs.expectMessage("Escolha o vendedor atual e o novo vendedor");
  // Pressed before a seller is chosen: the message asks for both, and no question comes first.
  bulk().btalterar.OnClick();
  bulk().dbvdatual.setKeyValue(std::int64_t{2});
  // The same seller on both sides is turned down with a message before the question, so nothing is
  // written yet.
  bulk().dbvdnovo.setKeyValue(std::int64_t{2});
  dialogs.expectMessage("O novo vendedor é o mesmo vendedor atual");
  bulk().btalterar.OnClick();
  bulk().dbvdnovo.setKeyValue(std::int64_t{4});
  dialogs.expectQuestion("Deseja realmente alterar todos os clientes do vendedor Beto Vendedor ?", DialogResult::Yes);
  dialogs.expectMessage("Vendedores alterados");
  bulk().btalterar.OnClick();
  // The inner select sorts the codes so that list gives them in a steady order.
  EXPECT_EQ(text("select list(codigo) from (select codigo from clientes where vendedor=4 order by codigo)"), "11,15,16");
  EXPECT_EQ(text("select count(*) from clientes where vendedor=2"), "0");
}

// No user right gates these buttons: a user without any flag, and one with
// every flag, both get each button's question.
TEST_F(ClienteBulkTest, EveryUserReachesTheBulkButtons) {
  struct Case {
    // More than a label for the trace: the loop compares it to know which button shows a message
    // on No and which one changes etiq.
    const char* action;
    std::function<void(ClienteBulkTest&)> run;
  };
  // Looks the control up when it runs, not when the table is built: the window is opened anew for
  // each user and case, so a pointer taken earlier would belong to a closed form.
  const auto click = [](const char* name) {
    return [name](ClienteBulkTest& t) { t.form().findControl(name)->OnClick(); };
  };
  const Case cases[] = {
      {"Todos", click("btodos1")},      {"CSOSN", [](ClienteBulkTest& t) { t.form().lcsosn.OnClick(); }},
      {"Definir MD", click("btdefmd")}, {"Exc MD", click("btexcmd")},
      {"Bloq.", click("btbloq")},
  };
  for (const std::int64_t user : {std::int64_t{3}, kAna}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(user) + " " + c.action);
      open(user);
      standOn(11);
      ASSERT_TRUE(frm->framecliente.userSelectPage(TFormcliente::kAdministrativo));
      const auto before = column("etiq");
      dialogs.expectQuestion(std::nullopt, DialogResult::No);
      if (std::string(c.action) == "Todos") dialogs.expectMessage("Nada atualizado");
      c.run(*this);
      dialogs.verifyAllConsumed();
      // On this button No is an action: it unmarks the listed clients, so etiq may change. For the
      // others No must leave the column alone.
      if (std::string(c.action) != "Definir MD") {
        EXPECT_EQ(column("etiq"), before);
      }
      // Closed before the next round opens the window for another user or case.
      frm->close();
    }
  }
}

TEST_F(ClienteBulkTest, AClientHeldByAnotherTerminalLeavesEveryClientAsItWas) {
  open();
  standOn(11);
  // A second connection to the same database file plays the other terminal. Its update of client
  // 16 is left uncommitted, which keeps that row locked against the window.
  db::Database other("other");
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update clientes set obs='outro' where codigo=16");
  // No time for retries, so the busy message comes at once instead of after a wait.
  bulk().retry.total = std::chrono::milliseconds(0);
  dialogs.expectQuestion(std::nullopt, DialogResult::Yes);
  dialogs.expectMessage(db::kBusyTryAgain);
  bulk().btbloq.OnClick();
  other.defaultTransaction().rollback();
  // Clients 11 and 17 lie on either side of the locked 16. If the change went in client by client
  // without being undone, at least one of them could be left as I.
  EXPECT_EQ(clientText("bloqueio", 11), "A");
  EXPECT_EQ(clientText("bloqueio", 17), "A");
}

// One line of the outside program's file, fields at their columns.
std::string importLine(const std::string& doc, const std::string& name, const std::string& code = "",
                       const std::string& cep = "13010000") {
  // The fields are laid over 233 blanks, so what is not filled in reads as blank and the columns
  // after it keep their place.
  std::string line(233, ' ');
  // Columns count from 1, string positions from 0. A value overwrites as many characters as it
  // has, so one longer than its field would spill into the next; an empty one changes nothing.
  const auto put = [&line](std::size_t from, const std::string& v) { line.replace(from - 1, v.size(), v); };
  put(1, doc);
  put(16, "12345678");
  put(31, "RUA DAS FLORES");
  put(84, "120");
  put(90, "CENTRO");
  put(121, cep);
  put(129, "1932000000");
  put(140, "contato@x.example");
  put(173, "1999999999");
  put(184, name);
  put(230, code);
  return line;
}

TEST_F(ClienteBulkTest, TheImportAddsNewClientsOnceWithTheCompanysCity) {
  const std::filesystem::path file = root / "c" / "Talvik" / "dados" / "sg" / "public_nfe_clientes.prn";
  const auto write = [&file](const std::vector<std::string>& lines) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << "CNPJ/CPF        RG ...\r\n";
    for (const std::string& l : lines) out << l << "\r\n";
  };
  open(3);  // a user without any right may import
  dialogs.expectMessage("O arquivo " + file.string() + " não foi encontrado. Nenhum cliente foi importado.");
  bulk().btimportar.OnClick();
  // A device, a pipe or a file of hundreds of megabytes in its place: refused before reading.
  for (const lumenar::test::Unreadable kind : lumenar::test::kUnreadableFiles) {
    SCOPED_TRACE(lumenar::test::nameOf(kind));
    lumenar::test::plantUnreadable(kind, file);
    // The size limit is 32u << 20, or 33,554,432 bytes, and the refusal is followed by the same
    // closing words as when the file is not found.
    dialogs.expectMessage(lumenar::test::unreadableRefusal(kind, file, 32u << 20) + " Nenhum cliente foi importado.");
    bulk().btimportar.OnClick();
    EXPECT_EQ(text("select count(*) from clientes"), "8");
  }
  // Clears what the loop planted last, so that write creates an ordinary file at this path.
  std::filesystem::remove(file);

  // The sound lines go in; the unfit ones are listed and left out.
  write({importLine("52998224725", "Paulo Souza"), importLine("", "M\xe1rcia Lima"), importLine("", ""),
         importLine("11222333000182", "Errada Ltda"), importLine("11222333000181", "Certa Ltda", "500"),
         importLine("", "Jorge Almeida"), importLine("", "Cep Ruim", "", "1301"),
         importLine("", "Codigo Tomado", "11")});
  const std::filesystem::path refused = mapPath(R"(c:\txt1\clientes_recusados.txt)");
  const std::string refusals =
      "Linha 5 (Errada Ltda): CPF/CNPJ inválido (11222333000182)\n"
      "Linha 8 (Cep Ruim): CEP inválido (1301)\n"
      "Linha 9 (Codigo Tomado): Código inválido (11)";
  dialogs.expectMessage("Clientes não importados: 3 (lista completa em " + refused.string() + "):\n" + refusals);
  dialogs.expectMessage("Finalizado");
  bulk().btimportar.OnClick();
  EXPECT_EQ(text("select count(*) from clientes"), "11") << "three new, the known name skipped";
  // The city and state come from the company, not from the line. The two phone fields are joined
  // by a blank, and logra gets RUA from the start of the address.
  EXPECT_EQ(text("select cpf || '|' || cidade || '|' || estado || '|' || ibgecliend || '|' || fone || '|' || logra "
                 "from clientes where nome='Paulo Souza'"),
            "529.982.247-25|Campinas|SP|3509502|1932000000 1999999999|RUA");
  EXPECT_EQ(text("select cpf from clientes where codigo=500"), "11.222.333/0001-81");
  // Paulo and Marcia stand before the line with code 500 in the file and still get 501 and 502:
  // codes given in the file are taken into account before new ones are handed out.
  EXPECT_EQ(text("select count(*) from clientes where codigo>500"), "2") << "the lines without code come after it";
  // A step of 0 reads the generator without moving it. It must stand at the highest code in use,
  // or the next registration would meet a code already taken.
  EXPECT_EQ(text("select gen_id(gen_clientes_id, 0) from rdb$database"), "502");
  EXPECT_EQ(text("select list(nome) from clientes where nome starting with 'Mar'"), "Marcia Lima") << "accents removed";
  EXPECT_EQ(text("select count(*) from clientes where nome in ('Errada Ltda', 'Cep Ruim', 'Codigo Tomado')"), "0");
  // The saved list ends its lines with CR LF, the last one included, while the message joins them
  // with a bare line feed.
  EXPECT_EQ(lumenar::test::readFile(refused), std::regex_replace(refusals, std::regex("\n"), "\r\n") + "\r\n");

  dialogs.expectMessage("Finalizado");
  // Marcia has no document here, so the name must identify her. It is stored without the accent
  // that the file carries, so the two match only once the accent is removed.
  write({importLine("52998224725", "Paulo Souza"), importLine("", "M\xe1rcia Lima")});
  bulk().btimportar.OnClick();
  EXPECT_EQ(text("select count(*) from clientes"), "11") << "a second run adds nobody";

  // Codes given out of order: the next registration comes after the highest.
  write({importLine("", "Alto", "700"), importLine("", "Baixo", "600"), importLine("", "Sem Codigo")});
  dialogs.expectMessage("Finalizado");
  bulk().btimportar.OnClick();
  // 701 follows the 700 of the first line, not the 600 of the line just before.
  EXPECT_EQ(text("select codigo from clientes where nome='Sem Codigo'"), "701");
  // A step of 1 moves the generator as a registration would, so the import must have left it at
  // 701.
  EXPECT_EQ(text("select gen_id(gen_clientes_id, 1) from rdb$database"), "702") << "the next registration";
}

// A CR or a tab inside a line of the file (a line end the outside program
// wrote into a field) is a blank in the client imported: no name or address
// holds a control character.
TEST_F(ClienteBulkTest, ACarriageReturnOrTabInsideALineIsABlank) {
  const std::filesystem::path file = root / "c" / "Talvik" / "dados" / "sg" / "public_nfe_clientes.prn";
  std::filesystem::create_directories(file.parent_path());
  std::string line = importLine("", "Ana\rPaula");
  // Position 30 is column 31, where the address starts. The new text has 14 characters like the
  // old one, so the fields after it stay in their columns.
  line.replace(30, 14, "RUA\tDAS\rFLORES");
  {
    // The block closes the stream, so the whole file is on disk before the import reads it.
    std::ofstream out(file, std::ios::binary);
    out << "CNPJ/CPF        RG ...\r\n" << line << "\r\n";
  }
  open(3);
  dialogs.expectMessage("Finalizado");
  bulk().btimportar.OnClick();
  // The lone CR in the name comes ahead of the line's own CR LF and must not end the line, or the
  // client would be cut at Ana.
  EXPECT_EQ(text("select nome || '|' || endereco from clientes where nome starting with 'Ana P'"), "Ana Paula|RUA DAS FLORES");
}

// A file of many unfit lines: the message shows the first twenty and how
// many more, and the whole list is saved where the message says.
TEST_F(ClienteBulkTest, TheRefusalsOfALargeFileAreListedWholeInAFile) {
  const std::filesystem::path file = root / "c" / "Talvik" / "dados" / "sg" / "public_nfe_clientes.prn";
  std::filesystem::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::binary);
    out << "CNPJ/CPF        RG ...\r\n";
    // All the lines carry the same invalid document, so none is imported, and the number in the
    // name ties a refusal to its line.
    for (int i = 1; i <= 2500; ++i) out << importLine("11222333000182", "Errada " + std::to_string(i)) << "\r\n";
  }
  const std::filesystem::path refused = mapPath(R"(c:\txt1\clientes_recusados.txt)");
  std::string shown = "Clientes não importados: 2500 (lista completa em " + refused.string() + "):";
  // The message spells out five refusals and counts the rest: 2500 - 5 = 2495. The line number is
  // one more than the client's because of the heading.
  for (int i = 1; i <= 5; ++i)
    shown += "\nLinha " + std::to_string(i + 1) + " (Errada " + std::to_string(i) + "): CPF/CNPJ inválido (11222333000182)";
  dialogs.expectMessage(shown + "\n... e mais 2495").expectMessage("Finalizado");
  open(3);
  bulk().btimportar.OnClick();
  const std::string saved = lumenar::test::readFile(refused);
  // One line end for each refusal, so the file holds all 2500 and not the shortened list of the
  // message.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 2500);
  EXPECT_NE(saved.find("Linha 2501 (Errada 2500): CPF/CNPJ inválido (11222333000182)\r\n"), std::string::npos);
  EXPECT_EQ(text("select count(*) from clientes"), "8");
}

// Eleven digits take the mask of a CPF and fourteen that of a CNPJ. The import stores documents in
// this form, as the first import test reads them back.
TEST(ClienteImportLine, MasksFollowTheDocumentsLength) {
  EXPECT_EQ(maskedDocument("52998224725"), "529.982.247-25");
  EXPECT_EQ(maskedDocument("11222333000181"), "11.222.333/0001-81");
}

}  // namespace
}  // namespace lumenar::registrations::test
