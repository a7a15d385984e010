// The registration pages as a user fills them in: the CPF/CNPJ check and
// duplicate check, the name, postal and city codes, a new client, deletion
// and code changes of clients with movement, and the close.
#include <filesystem>
#include <fstream>

#include "core/data/conexao.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/base/paths.h"
#include "platform/forms/application.h"
#include "platform/forms/picture.h"
#include "tests/registrations/clients/cliente_fixture.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;

// Drives the client's edit pages through simulated input, then compares database columns, focus
// and shown pages with what is expected. A test opens the window on a client, queues the answers
// to the coming dialogs, types or picks a value, moves the focus away so that the leave handling
// runs, and reads the column back with clientText. Dialogs are queued before the step that raises
// them, because they appear inside that step. Cases in a table share one database, and sometimes
// one window, so some build on rows written by earlier ones.
class ClientRecordTest : public ClientesTest {};

TEST_F(ClientRecordTest, CpfCnpjIsCheckedFormattedAndKeptUnique) {
  // The last two digits of a CPF are check digits. For 123456789 the weights 10 down to 2 give
  // 210, and 210 mod 11 is 1, so the first digit is 0. With that 0 appended, the weights 11 down
  // to 2 give 255, and 255 mod 11 is 2, so the second is 11 - 2 = 9. Hence 12345678909 passes and
  // 12345678900 raises the question.
  struct Case {
    const char* what;
    std::int64_t client;
    const char* typed;
    std::function<void()> script;
    const char* stored;
    // False means the focus ends in f.lie, although the test aims at dbnome: leaving the number
    // box redirects it.
    bool backToField;
    const char* retyped = nullptr;  // typed again when the focus came back
  } const cases[] = {
      {"a bare CPF", 11, "12345678909", [] {}, "123.456.789-09", false},
      {"a bare CNPJ", 12, "11222333000181", [] {}, "11.222.333/0001-81", false},
      {"a masked CNPJ", 13, " 11.444.777/0001-61", [] {}, "11.444.777/0001-61", false},
      {"wrong digits, typed again", 14, "12345678900",
       [this] { dialogs.expectQuestion("CPF inválido !!! Digitar novamente ?", DialogResult::Yes); }, "529.982.247-25",
       false, "52998224725"},
      {"wrong digits, not typed again", 14, "11222333000182",
       [this] { dialogs.expectQuestion("CNPJ inválido !!! Digitar novamente ?", DialogResult::No); }, "", false},
      {"another client's number", 17, "123.456.789-09",
       [this] {
         // Client 11 took this number in the first case, so that case has to run earlier. The
         // duplicate still stands in client 17's column; what the warning changes is that the
         // focus returns to the box.
         dialogs.expectMessage("Cliente já existe !")
             .expectMessage("Se deseja ter dois cadastros solicite de liberação ao supervisor!");
       },
       "123.456.789-09", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFormcliente& f = editData(c.client);
    c.script();
    typeAndLeave(f.lcnpj, c.typed, f.dbnome);
    if (c.retyped) {
      // Answering Yes must bring the user back to the box before the second number is typed.
      ASSERT_EQ(f.activeControl(), &f.lcnpj);
      typeAndLeave(f.lcnpj, c.retyped, f.dbnome);
    }
    dialogs.verifyAllConsumed();
    // Both cases with wrong digits use client 14. The first leaves 529.982.247-25 there, so the
    // empty text expected by the second shows that answering No clears the column.
    EXPECT_EQ(clientText("CPF", c.client), c.stored);
    // The cast gives both branches of the conditional one pointer type.
    EXPECT_EQ(f.activeControl(), c.backToField ? static_cast<forms::Control*>(&f.lcnpj) : &f.lie);
    f.close();
  }
  // Clients 11 and 17 both hold 123.456.789-09 by now, so both are released before client 16 takes
  // it without any dialog queued.
  exec("update clientes set liberado='S' where codigo in (11, 17)");
  TFormcliente& f = editData(16);
  typeAndLeave(f.lcnpj, "12345678909", f.dbnome);
  EXPECT_EQ(clientText("CPF", 16), "123.456.789-09") << "released: another client may have it";
  EXPECT_EQ(f.activeControl(), &f.lie);
}

TEST_F(ClientRecordTest, NamePostalAndCityCodes) {
  TFormcliente& f = editData(12);
  typeAndLeave(f.dbnome, "maria das dores", f.dbcodigo);
  dialogs.expectMessage("CEP inválido");
  // Nothing is typed: entering the postal code box and leaving it is enough to raise the message.
  ASSERT_TRUE(f.dbcep.setFocus());
  ASSERT_TRUE(f.dbcodigo.setFocus());
  ASSERT_TRUE(f.dbcidade.userSelectText("Valinhos"));
  ASSERT_TRUE(f.dbcodigo.setFocus());
  EXPECT_EQ(clientText("IBGECLIEND", 12), "3556206") << "trimmed";
  dialogs.expectMessage("Sem código do IBGE");
  ASSERT_TRUE(f.dbcidadecob.userSelectText("Sem Código"));
  ASSERT_TRUE(f.dbcodigo.setFocus());
  // A city without a code is not refused. Its name is kept while the code column ends up empty, so
  // no code of another city stays beside it.
  EXPECT_EQ(clientText("IBGECLICOB", 12), "");
  EXPECT_EQ(clientText("CIDADECOB", 12), "Sem Código");
  f.close();
  EXPECT_EQ(clientText("NOME", 12), "Maria das Dores") << "the close posts the pending edit";
}

// A city picked on an address fills its "Estado" with the state its IBGE
// code lies in, as a CEP's answer does: the state joins the states' list
// when missing; a city without code leaves the state as it was.
TEST_F(ClientRecordTest, TheCityFillsItsAddresssState) {
  // The first two digits of an IBGE city code name the state: 3106200 starts with 31 for MG,
  // 4314902 with 43 for RS, and Valinhos, 3556206, with 35 for SP.
  codeRow(206, "Cid", "Belo Horizonte", "3106200");
  codeRow(207, "Cid", "Porto Alegre", "4314902");
  // Starting values that differ from the expected ones: an empty ESTADO must become SP, and a
  // billing state of SP must become MG.
  exec("update clientes set estado=null, estadocob='SP' where codigo=12");
  struct Case {
    const char* what;
    // A pointer to member lets one loop drive either city box of the window opened after the table
    // is built.
    forms::DBLookupComboBox TFormcliente::*city;
    const char* picked;
    const char* column;
    const char* state;
  } const cases[] = {
      {"the main address, Valinhos", &TFormcliente::dbcidade, "Valinhos", "ESTADO", "SP"},
      {"billing in Minas Gerais", &TFormcliente::dbcidadecob, "Belo Horizonte", "ESTADOCOB", "MG"},
      {"billing in a state the list lacked", &TFormcliente::dbcidadecob, "Porto Alegre", "ESTADOCOB", "RS"},
      {"billing in a city without code", &TFormcliente::dbcidadecob, "Sem Código", "ESTADOCOB", "RS"},
  };
  TFormcliente& f = editData(12);
  // The cases share one window and must keep their order: the city without a code expects RS
  // because Porto Alegre left it there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The string_view compares characters; comparing c.picked directly with the literal would
    // compare addresses.
    if (std::string_view(c.picked) == "Sem Código") dialogs.expectMessage("Sem código do IBGE");
    ASSERT_TRUE((f.*c.city).userSelectText(c.picked));
    ASSERT_TRUE(f.dbcodigo.setFocus());
    dialogs.verifyAllConsumed();
    EXPECT_EQ(clientText(c.column, 12), c.state);
  }
  // Exactly one row, so the state is added without a duplicate.
  EXPECT_EQ(db::toInt64(value("select count(*) from cancelamotivo where tipo='Est' and nome='RS'")), 1);
  auto* billingState = dynamic_cast<forms::DBLookupComboBox*>(f.findControl("dbestadocob"));
  ASSERT_NE(billingState, nullptr);
  bool listed = false;
  for (int i = 0; i < billingState->itemCount(); ++i) listed = listed || billingState->itemText(i) == "RS";
  EXPECT_TRUE(listed) << "the list shows the state it gained";
  f.close();
}

// What this window wrote is committed when the user leaves the field that
// wrote it or the page: another terminal saving the same client while the
// window stays open is not held (its transaction does not wait, so a lock
// left here would fail it at once).
TEST_F(ClientRecordTest, AnotherTerminalSavesTheClientWhileTheWindowStaysOpen) {
  struct Case {
    const char* how;
    std::function<void(TFormcliente&)> leave;
  } const cases[] = {
      {"leaving the page",
       [this](TFormcliente& f) {
         typeAndLeave(f.dbnome, "maria das dores", f.dbcodigo);
         ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kFoto));
       }},
      {"leaving the city box",
       [this](TFormcliente& f) {
         ASSERT_TRUE(f.dbcidade.userSelectText("Valinhos"));
         ASSERT_TRUE(f.dbcodigo.setFocus());
       }},
      {"leaving the CPF box", [this](TFormcliente& f) { typeAndLeave(f.lcnpj, "52998224725", f.dbnome); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TFormcliente& f = editData(12);
    c.leave(f);
    // A second connection brings its own transaction. An update through the window's own
    // transaction could not collide with a lock that transaction holds.
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    EXPECT_NO_THROW(db::execute(other.defaultTransaction(), "update clientes set fone='3232-0000' where codigo=12"));
    other.defaultTransaction().commit();
    // Read before f.close(), so the other terminal's save went through while the window was still
    // open.
    EXPECT_EQ(clientText("FONE", 12), "3232-0000");
    f.close();
  }
}

TEST_F(ClientRecordTest, NovoCommitsAClientWithItsDefaults) {
  codeRow(300, "Ric", "B segunda", "99");
  // By name this row comes before code 300. Cut to 60 characters, its text is two blanks and 58
  // fours, and trimming leaves the 58 expected below.
  codeRow(301, "Ric", "A primeira", "  " + std::string(70, '4'));
  TFormcliente& f = open();
  ASSERT_TRUE(f.btclinovo.userClick());
  const std::vector<std::int64_t> shown = listed();
  ASSERT_EQ(shown.size(), 1u);
  const std::int64_t code = shown[0];
  // Undoes whatever the window has not committed, so the checks that follow see a row that was
  // really saved by the click.
  conexao.IB_TVKTAB.rollbackRetaining();
  EXPECT_EQ(f.framecliente.activePageIndex(), TFormcliente::kDados);
  EXPECT_EQ(f.lbcnpj.caption(), "CNPJ ou CPF");
  EXPECT_EQ(f.lbie.caption(), "IE ou RG");
  EXPECT_TRUE(f.tab02.enabled());
  // In SQL, joining a null to a text gives null, so this single comparison also fails if one of
  // the columns was left unfilled.
  EXPECT_EQ(text("select liberado || bloqueio || inadi || etiq || diasem || somaivactarec || diames || reducao || "
                 "usacodoriginal || fixaicms || fixaicms0 || somaiva || destiva || calciva || setor || tipocobra || "
                 "tabela || credito || fixaicmsvl from clientes where codigo=:c",
                 {{"c", code}}),
            "NASS0N00S1NNSNNNaoE11000.000.00")
      << "committed with the defaults";
  EXPECT_EQ(clientText("REDUZ", code), std::string(58, '4')) << "the first reduction by name: 60 characters, trimmed";
  EXPECT_EQ(clientText("CADASTRO", code), text("select current_date from rdb$database"));
  EXPECT_EQ(clientText("NOME", code), "");

  // With no reduction left to copy, a new client must still be created, with REDUZ empty.
  exec("delete from cancelamotivo where tipo='Ric'");
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kControle));
  ASSERT_TRUE(f.btclinovo.userClick());
  EXPECT_EQ(clientText("REDUZ", listed()[0]), "");
}

TEST_F(ClientRecordTest, ClientsWithMovementKeepTheirRowAndCode) {
  exec("insert into contarec (codigo, codcli, valor) values (1, 12, 10)");
  // An orcamento row with vo 'C' must not count as movement, unlike the receivable of client 12.
  exec("insert into orcamento (codigo, vo, codcli) values (2, 'C', 17)");
  TFormcliente& f = open();
  standOn(12);
  dialogs.expectMessage("Cliente com movimento (contas a receber, vendas ou orçamentos) não pode ser excluído.");
  ASSERT_TRUE(f.BitBtn17.userClick());
  standOn(17);
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::No);
  ASSERT_TRUE(f.BitBtn17.userClick());
  EXPECT_EQ(text("select count(*) from clientes where codigo=17"), "1");
  dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  ASSERT_TRUE(f.BitBtn17.userClick());
  EXPECT_EQ(text("select count(*) from clientes where codigo=17"), "0") << "a supplier's open purchase is no movement";
  EXPECT_EQ(listed().size(), 7u);

  TFormcliente& g = editData(12);
  dialogs.expectMessage(
      "Cliente com movimento (contas a receber, vendas ou orçamentos): o código não pode ser alterado.");
  // The refused code 99 stays free, which the accepted change of client 13 below relies on.
  typeAndLeave(g.dbcodigo, "99", g.dbnome);
  g.close();
  EXPECT_EQ(text("select count(*) from clientes where codigo=12"), "1");

  TFormcliente& h = editData(13);
  typeAndLeave(h.dbcodigo, "99", h.dbnome);
  // Changing the page saves the pending code, so the row can be read under 99 while the window is
  // open.
  ASSERT_TRUE(h.framecliente.userSelectPage(TFormcliente::kAdministrativo));
  EXPECT_EQ(clientText("NOME", 99), "D'Avila Materiais") << "a client nothing refers to takes the new code";
  EXPECT_EQ(conexao.cliente.fieldByName("CODIGO").asInt64(), 99) << "and stays the one shown";
}

TEST_F(ClientRecordTest, ThePhotoIsChosenAndShownOnItsPage) {
  forms::Picture square;
  square.width = square.height = 8;
  square.rgb.assign(8 * 8 * 3, 0x80);
  const std::filesystem::path photo = mapPath(R"(c:\fotos\jorge.jpg)");
  std::filesystem::create_directories(photo.parent_path());
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the window reads it.
  std::ofstream(photo, std::ios::binary) << forms::encodeJpeg(square);

  TFormcliente& f = open();
  standOn(11);
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kFoto));
  EXPECT_FALSE(f.figuraclie.visible());
  dialogs.expectOpenFile(photo.string());
  ASSERT_TRUE(f.BitBtn34.userClick());
  EXPECT_TRUE(f.figuraclie.picture().decoded());
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kControle));
  EXPECT_EQ(clientText("PASTAIMAGEM", 11), photo.string());
  EXPECT_TRUE(f.figuraclie.picture().empty()) << "emptied off its page";
  // Coming back loads the picture again from the stored path; the width of 8 identifies the file
  // written above.
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kFoto));
  EXPECT_EQ(f.figuraclie.picture().width, 8);

  std::filesystem::remove(photo);
  // The page has to be left and entered again, since the picture is loaded on entry. No dialog is
  // queued for the missing file.
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kControle));
  ASSERT_TRUE(f.framecliente.userSelectPage(TFormcliente::kFoto));
  EXPECT_TRUE(f.figuraclie.picture().empty()) << "a missing file shows nothing";
}

}  // namespace
}  // namespace lumenar::registrations::test
