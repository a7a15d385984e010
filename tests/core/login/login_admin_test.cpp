// What the login window offers besides logging in: the terminal editor and
// the upgrade (only for a verified user administrator), the company logo and
// the support and e-mail links.
#include <filesystem>
#include <optional>
#include <string>

#include "core/login/workstation.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tests/core/login/login_fixture.h"

namespace lumenar::core::test_login {
namespace {

using forms::DialogKind;

// A verified administrator is asked for here; nullopt answer: the box is cancelled.
struct GateCase {
  // An empty string stands for no user chosen, in which case no password is asked for.
  const char* user;
  std::optional<std::string> password;
  const char* refusal;  // nullptr: nothing more is shown
};

const GateCase kRefusedGates[] = {
    {kAdmin, "adm12", "Senha inválida !!"},
    {kSeller, "venda", "Usuário não tem permissão"},  // verified, but does not administer users
    {kAdmin, std::nullopt, nullptr},
    {"", std::nullopt, "Defina um usuário"},
};

// Queues the dialogs of one check in the order they must appear: the password box first, then the
// refusal. A cancelled box is followed by no message, and an empty user gets the refusal straight
// away.
void expectGate(forms::ScriptedDialogs& dialogs, const GateCase& c) {
  if (*c.user) {
    if (c.password)
      dialogs.expectPassword(*c.password);
    else
      dialogs.expectPasswordCancel();
  }
  if (c.refusal) dialogs.expectMessage(c.refusal);
}

class LoginAdminTest : public LoginTest {
 protected:
  // Uses a transaction of its own, so a column added by the upgrade is seen only once it is
  // committed. Names must be given in upper case, as the system tables store unquoted identifiers
  // that way.
  bool hasColumn(const char* table, const char* column) {
    db::Transaction tr(conexao.TVKTAB);
    return db::toInt64(db::selectValue(tr,
                                       "select count(*) from rdb$relation_fields where rdb$relation_name = :t and "
                                       "rdb$field_name = :c",
                                       {{"t", std::string(table)}, {"c", std::string(column)}})) == 1;
  }
  // The text is set even for an empty user, which clears the candidate left by the case before.
  void selectCandidate(const char* user) {
    login->vnusuario.setText(user);
    if (*user) chooseUser(user);
  }
};

TEST_F(LoginAdminTest, UpgradeAndTerminalEditorRefusedWithoutVerifiedAdministrator) {
  login->show();
  // Each case goes through the same check twice, first from the upgrade button and then from OK,
  // so both ways in must refuse alike.
  for (const GateCase& c : kRefusedGates) {
    SCOPED_TRACE(std::string(c.user) + " " + c.password.value_or("(cancelado)"));
    selectCandidate(c.user);
    expectGate(dialogs, c);
    ASSERT_TRUE(login->btupgrad.userClick());

    // The editor is reached from OK when the terminal name has no number.
    if (!*c.user) continue;  // OK refuses an empty user before that
    // OK first complains about the terminal name and only then asks for the administrator, so this
    // message has to be queued before the gate's dialogs.
    dialogs.expectMessage(kTerminalNumberMessage);
    expectGate(dialogs, c);
    login->vnterminallogin.setText("Caixa");
    ASSERT_TRUE(login->btnok.userClick());
  }
  // Counted over all the cases: none of the refusals, including the cancelled box, may open the
  // editor.
  EXPECT_EQ(editorShown, 0);
  EXPECT_TRUE(dialogs.texts(DialogKind::Error).empty()) << "no statement of the upgrade ran";
  EXPECT_EQ(mark("Caixa"), "(null)");
}

TEST_F(LoginAdminTest, TerminalLabelOpensTheEditorForAVerifiedAdministrator) {
  login->show();
  // Choosing a user is enough to switch the label on or off. The password is asked for only when
  // it is clicked.
  chooseUser(kSeller);
  EXPECT_FALSE(login->labelcadter.enabled());
  chooseUser(kAdmin);
  ASSERT_TRUE(login->labelcadter.enabled());

  dialogs.expectPassword("adm123");
  ASSERT_TRUE(login->labelcadter.userClick());
  EXPECT_EQ(editorShown, 1);
  // The editor is the Formmotivo window, set up for terminals by its caption and by the type "Ter"
  // in the shared state.
  EXPECT_EQ(session.Formmotivo->caption(), "Cadastros de Terminais");
  EXPECT_EQ(state.vtipomotivo, "Ter");
  EXPECT_EQ(login->vnterminallogin.items().count(), 5);
  EXPECT_EQ(login->vnterminallogin.text(), "01-Vendas") << "rebuilt, back on the terminal chosen before";
  EXPECT_EQ(state.authenticatedUserCode, 0) << "the check does not log anybody in";
}

TEST_F(LoginAdminTest, UpgradeAddsOnlyTheMissingColumns) {
  const char* const added[][2] = {{"ITENSORCA", "RCP"},
                                  {"PRODUTOS", "PASTACERTIFICADOITEM"},
                                  {"EMPRESA", "EMPPISCOF"},
                                  {"CONDPAGTO", "VALORMAXIMO"}};
  {
    // Dropped in a separate transaction and committed before the window is shown, so the upgrade
    // finds the four columns missing.
    db::Transaction ddl(conexao.TVKTAB);
    for (const auto& tc : added) db::execute(ddl, std::string("alter table ") + tc[0] + " drop " + tc[1]);
    ddl.commit();
  }
  login->show();
  chooseUser(kAdmin);

  // One message for each column added, in the order of the list above: EMPRESA is the third and
  // the one announced as 5. The closing message comes after them all.
  dialogs.expectPassword("adm123")
      .expectMessage("alteracao 4")
      .expectMessage("alteracao 4")
      .expectMessage("alteracao 5")
      .expectMessage("alteracao 4")
      .expectMessage("Campos acrescentados com sucesso");
  ASSERT_TRUE(login->btupgrad.userClick());
  for (const auto& tc : added) EXPECT_TRUE(hasColumn(tc[0], tc[1])) << tc[0] << "." << tc[1] << " committed";

  // Up to date: nothing runs, and the user is told so.
  dialogs.expectPassword("adm123").expectMessage(
      "Os campos desta atualização já existem neste banco de dados. Nada foi alterado.");
  // The password is asked for again although the same administrator was verified a moment ago: a
  // check holds for one click.
  ASSERT_TRUE(login->btupgrad.userClick());

  // Only what is missing is added.
  {
    db::Transaction ddl(conexao.TVKTAB);
    db::execute(ddl, "alter table empresa drop emppiscof");
    ddl.commit();
  }
  // With only the EMPRESA column missing, its message comes alone, without the three announced as
  // 4.
  dialogs.expectPassword("adm123").expectMessage("alteracao 5").expectMessage("Campos acrescentados com sucesso");
  ASSERT_TRUE(login->btupgrad.userClick());
  EXPECT_TRUE(hasColumn("EMPRESA", "EMPPISCOF"));
  EXPECT_TRUE(dialogs.texts(DialogKind::Error).empty());
}

TEST_F(LoginAdminTest, CompanyLogoAndBarcodePaths) {
  login->show();
  struct Case {
    bool logo, barcod;
    const char* vlogo;
    const char* vbarcod;
  };
  // The logo path is left empty when its file is missing. The barcode path never is: without
  // BarCod1.jpg it falls back to the logo's path, even when that file does not exist either.
  const Case cases[] = {
      {true, false, R"(c:\txt1\logo1.jpg)", R"(c:\txt1\logo1.jpg)"},
      {true, true, R"(c:\txt1\logo1.jpg)", R"(c:\txt1\BarCod1.jpg)"},
      {false, false, "", R"(c:\txt1\logo1.jpg)"},
      {false, true, "", R"(c:\txt1\BarCod1.jpg)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.vlogo) + " " + c.vbarcod);
    // The picture and both files are reset for each case, otherwise the logo of an earlier case
    // would still be found or shown.
    login->imageemp.clear();
    std::filesystem::remove(mapPath(R"(c:\txt1\logo1.jpg)"));
    std::filesystem::remove(mapPath(R"(c:\txt1\BarCod1.jpg)"));
    if (c.logo) writeDataFile(R"(c:\txt1\logo1.jpg)", jpegBytes());
    if (c.barcod) writeDataFile(R"(c:\txt1\BarCod1.jpg)", jpegBytes());
    // The user is warned only when both files are missing. With the barcode picture alone the logo
    // stays empty and nothing is said.
    if (!c.logo && !c.barcod)
      dialogs.expectMessage("Verifique a logomarca da empresa nas pastas " + mapPath(R"(c:\txt1)").string() +
                            " (logo1.jpg)");
    login->ativalogo();
    EXPECT_EQ(state.vlogo, c.vlogo);
    EXPECT_EQ(state.vbarcod, c.vbarcod);
    // Checks that the image was really decoded, not just that its path was stored, so the bytes
    // written must form a readable JPEG.
    EXPECT_EQ(login->imageemp.picture().decoded(), c.logo);
  }
}

TEST_F(LoginAdminTest, SupportLinksAndTheCompanyMailAccounts) {
  login->show();
  // Queued in the order of the two clicks. The mail link carries the company's address as copy,
  // and the company name and terminal in the body; blanks must appear as %20 for the link to stay
  // in one piece.
  dialogs.expectOpenDocument("https://www.lumenar.example")
      .expectOpenDocument(
          "mailto:suporte@lumenar.example?cc=loja@belavista.example&subject=Assunto%20do%20email"
          "&body=Casa%20Bela%20Vista%20Terminal%20PC-A");
  ASSERT_TRUE(login->vsite.userClick());
  ASSERT_TRUE(login->vemail.userClick());

  // Port, login method and TLS mode are already set before an account is chosen; choosing one is
  // checked below for host, user and password.
  EXPECT_EQ(login->IdSMTP.settings().port, 587);
  EXPECT_EQ(login->IdSMTP.settings().auth, mail::AuthMethod::Login);
  EXPECT_EQ(login->IdSMTP.settings().useTls, mail::TlsMode::StartTlsWhenOffered);
  // The support mail goes out through the link opened above, so the window's own message must
  // remain untouched.
  EXPECT_TRUE(login->IdMessage.to.empty() && login->IdMessage.textBody.empty());
  struct Case {
    TFormlogin::MailAccount account;
    const char *host, *user, *password;
  };
  const Case cases[] = {
      {TFormlogin::MailAccount::First, "smtp.belavista.example", "loja@belavista.example", "segredo1"},
      {TFormlogin::MailAccount::Second, "smtp2.belavista.example", "nfe@belavista.example", "segredo2"},
  };
  for (const Case& c : cases) {
    // Both accounts are applied to the same IdSMTP in turn, so the second must replace all three
    // values of the first.
    login->useCompanyMailAccount(c.account);
    EXPECT_EQ(login->IdSMTP.settings().host, c.host);
    EXPECT_EQ(login->IdSMTP.settings().userName, c.user);
    EXPECT_EQ(login->IdSMTP.settings().password, c.password);
  }
}

}  // namespace
}  // namespace lumenar::core::test_login
