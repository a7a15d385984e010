// The company window: company types created once, the form type written only
// when the user changes it, SAT signature files, the secrets that are never
// shown, "Aplicar", deleting companies and the login company found again by
// its code, and the code-table captions.
#include <filesystem>
#include <fstream>

#include "core/company/empresa.h"
#include "core/conditions/condpag.h"
#include "core/menu/menu.h"
#include "platform/forms/db_lookup_combo_box.h"
#include "tests/core/tables/tables_fixture.h"

namespace lumenar::core {
namespace {

namespace fs = std::filesystem;
using forms::DialogKind;
using forms::DialogResult;

// The window is created once per test and reused by each open(), so what a test sets on it between
// showings, such as enabling aplica, is still there when it is next shown.
class CompanyTest : public test::TablesTest {
 protected:
  // Points at the form createForm returned by reference; the fixture never deletes it.
  TFormempresa* empresa = nullptr;

  // The base set-up runs first, then the window is created on the session and registered there
  // under Formempresa.
  void SetUp() override {
    TablesTest::SetUp();
    empresa = &app.createForm<TFormempresa>(session);
    session.Formempresa = empresa;
  }

  // Runs the steps on the shown window and then leaves it through btsair. A failed ASSERT inside
  // the steps returns from that lambda only, so the window is still closed and the failure does
  // not leave it open for the next showing.
  void open(const std::function<void(TFormempresa&)>& steps) {
    use<TFormempresa>(*empresa, [&](TFormempresa& w) {
      steps(w);
      // Steps may close the window themselves; the exit button is clicked only if it is still
      // open.
      if (w.visible()) { ASSERT_TRUE(w.btsair.userClick()); }
    });
  }
  // Looks the company up by the code text in the first grid column, not by row number, because
  // rows shift when companies are added or deleted. FAIL and ASSERT_TRUE need a void function and
  // end only this helper: the caller's next steps still run, on whichever row was current.
  void showCompany(TFormempresa& w, std::int64_t code) {
    for (int row = 0; row < w.gridempresa.rowCount(); ++row)
      if (w.gridempresa.cellText(row, 0) == std::to_string(code)) {
        ASSERT_TRUE(w.gridempresa.userSelectRow(row));
        return;
      }
    FAIL() << "company " << code << " not listed";
  }
  // A change made behind the window, read again by the company list as the login does.
  void change(const std::string& sql) {
    exec(sql);
    conexao.empresa.refresh();
  }
  // Turns NULL into the text "(null)", so a column that was never written can be told from one
  // holding an empty text. The column name is joined into the statement because only values can be
  // bound, so pass literals only.
  std::string column(const char* name, std::int64_t code) {
    return text(std::string("select coalesce(") + name + ", '(null)') from empresa where codigo = :c", {{"c", code}});
  }
  // Every text the window shows.
  bool windowShows(const std::string& secret) {
    // Components that are not controls have no text and are skipped. The search is for a part of
    // the text, so a secret inside a longer caption counts as shown.
    for (forms::Component* c : empresa->components())
      if (auto* control = dynamic_cast<forms::Control*>(c);
          control && control->text().find(secret) != std::string::npos)
        return true;
    return false;
  }
  // Binary mode keeps the "\r\n" pairs exactly as given. The stream is a temporary, destroyed at
  // the end of its statement, so the file is complete and closed before its path is returned.
  std::string writeFile(const char* name, const std::string& content) {
    const fs::path p = lumenar::test::scratchDir() / name;
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  // A link left by an earlier run is removed first, because create_symlink fails on an existing
  // path. Removing a link leaves its target alone.
  std::string writeLink(const char* name, const char* to) {
    const fs::path p = lumenar::test::scratchDir() / name;
    fs::remove(p);
    fs::create_symlink(to, p);
    return p.string();
  }
};

// The expected list holds each name once; a second insertion on the second showing would repeat
// both names in it.
TEST_F(CompanyTest, CompanyTypesAreCreatedOnceOverTwoShowings) {
  open([](TFormempresa&) {});
  open([](TFormempresa&) {});
  EXPECT_EQ(text("select list(nome, '|') from (select nome from cancelamotivo where tipo = 'Tem' order by nome)"),
            "1-Industria|2-Comércio");
}

// Company 1 carries the cases and is reset for each one. Company 2 is put on form 13 for the last
// part, which moves between two companies with different forms.
TEST_F(CompanyTest, FormTypeIsWrittenOnlyWhenTheUserChangesIt) {
  change("update empresa set nnf2 = 13 where codigo = 2");
  // Choosing from the list stores the number before the dash: "02-NFe Paisagem" gives 2. Typed
  // text must name a known form, so "13" alone is taken, while "X1" and "05-Outro" bring the
  // message and leave the 1 in place.
  struct Case {
    const char* input;
    bool typed;  // else chosen from the list
    std::int64_t stored;
    bool message;
  } const cases[] = {{"13-F.Contínuo", false, 13, false},
                     {"02-NFe Paisagem", false, 2, false},
                     {"X1", true, 1, true},
                     {"05-Outro", true, 1, true},
                     {"13", true, 13, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Puts back form 1, or the 13 stored by the first case would still be there for the second and
    // the check on "01-NFe Retrato" would fail.
    change("update empresa set nnf2 = 1 where codigo = 1");
    if (c.message)
      dialogs.expectMessage(
          "Tipo de formulário inválido: escolha 01-NFe Retrato, 02-NFe Paisagem ou 13-F.Contínuo. Nada foi alterado.");
    open([&](TFormempresa& w) {
      showCompany(w, 1);
      w.pgempresa.setActivePage(&w.tsconfig3);
      EXPECT_EQ(w.Tipoform.text(), "01-NFe Retrato");
      ASSERT_TRUE(c.typed ? w.Tipoform.userType(c.input) : w.Tipoform.userSelectText(c.input));
      // Moving to another field leaves the combo while the window is still open, before the exit
      // button is clicked.
      ASSERT_TRUE(w.fieldControl("SERIE")->setFocus());
    });
    EXPECT_EQ(column("nnf2", 1), std::to_string(c.stored));
    // Checked inside the loop so that a message that never came is reported under its own case.
    dialogs.verifyAllConsumed();
  }

  // Tabbing through the combo on a company of continuous forms and moving on keeps both companies' forms.
  change("update empresa set nnf2 = 1 where codigo = 1");
  // The two companies hold different forms, 13 and 1, so a combo that wrote its text while only
  // being passed through, or into the row selected next, would alter one of the two stored values.
  open([&](TFormempresa& w) {
    showCompany(w, 2);
    w.pgempresa.setActivePage(&w.tsconfig3);
    EXPECT_EQ(w.Tipoform.text(), "13-F.Contínuo");
    ASSERT_TRUE(w.Tipoform.setFocus());
    ASSERT_TRUE(w.fieldControl("SERIE")->setFocus());
    showCompany(w, 1);
    EXPECT_EQ(w.Tipoform.text(), "01-NFe Retrato");
  });
  EXPECT_EQ(column("nnf2", 2), "13");
  EXPECT_EQ(column("nnf2", 1), "1");
}

TEST_F(CompanyTest, SignatureFileLinesAreJoinedOrTheSignatureStays) {
  exec("update empresa set assinatura = 'antiga' where codigo = 1");
  // The CRLF file has three lines of four characters, stored as one text of twelve. The long one
  // has 200 + 151 = 351 characters without its line break, one more than the 350 allowed. In the
  // other cases there is nothing to read, and "antiga" must survive each of them.
  struct Case {
    const char* name;
    std::string path;  // empty cancels the file box
    const char* message;
    const char* stored;
  } const cases[] = {{"three CRLF lines", writeFile("sat3.txt", "QUJD\r\nREVG\r\nR0hJ\r\n"), nullptr, "QUJDREVGR0hJ"},
                     {"too long", writeFile("sat351.txt", std::string(200, 'A') + "\r\n" + std::string(151, 'B')),
                      "não contém uma assinatura de até 350 caracteres", "antiga"},
                     {"missing", (lumenar::test::scratchDir() / "nao-existe.txt").string(),
                      "nao-existe.txt não foi encontrado. A assinatura não foi alterada.", "antiga"},
                     {"device", writeLink("zero.txt", "/dev/zero"),
                      "zero.txt não é um arquivo comum (é uma pasta, um dispositivo ou uma fila) e não foi lido. A "
                      "assinatura não foi alterada.",
                      "antiga"},
                     {"cancelled", "", nullptr, "antiga"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case replaces the signature, so without this the later ones would start from
    // "QUJDREVGR0hJ" and could not find "antiga" again.
    exec("update empresa set assinatura = 'antiga' where codigo = 1");
    dialogs.expectOpenFile(c.path);
    // Expected without a text because the table holds only a part of it; that part is looked for
    // once the window has closed.
    if (c.message) dialogs.expectMessage();
    open([&](TFormempresa& w) {
      w.pgempresa.setActivePage(&w.tsconfig6);
      ASSERT_TRUE(w.btsat1.userClick());
    });
    if (c.message) {
      EXPECT_NE(dialogs.texts(DialogKind::Message).back().find(c.message), std::string::npos);
    }
    EXPECT_EQ(column("assinatura", 1), c.stored);
  }
}

// The file's content is arbitrary, since the checks cover only the caption of the file box and the
// full path stored in cercaminho.
TEST_F(CompanyTest, CertificateIsChosenInItsFileBox) {
  const std::string pfx = writeFile("loja.pfx", "certificado");
  dialogs.expectOpenFile(pfx);
  open([](TFormempresa& w) {
    w.pgempresa.setActivePage(&w.tsconfig4);
    ASSERT_TRUE(w.btcertificado.userClick());
  });
  // Takes the last box shown, so this also fails if another box follows the file box.
  const forms::ScriptedDialogs::Record& box = dialogs.shown().back();
  EXPECT_EQ(box.caption, "Selecione o Certificado");
  EXPECT_EQ(column("cercaminho", 1), pfx);
}

TEST_F(CompanyTest, SecretsAreNeverShownAndNeedO036) {
  // Each secret is paired with the page it sits on, as a pointer to member, so the administrator's
  // pass can open the right page before typing.
  const std::pair<const char*, forms::TabSheet TFormempresa::*> secrets[] = {
      {"SPCSENHA", &TFormempresa::tsconfig3},
      {"SENHAEMAIL", &TFormempresa::tsconfig4},
      {"SENHA2", &TFormempresa::tsconfig4},
      {"CERSENHA", &TFormempresa::tsconfig4},
      {"ENDECONTADOR", &TFormempresa::tsconfig6}};
  // One secret exists beforehand, so the clerk's pass can show both outcomes: a stored value that
  // stays and empty columns that remain NULL.
  change("update empresa set senhaemail = 'guardada-antes' where codigo = 1");
  const std::string secret = "S3gr3d0!x";

  loginAs(test::kClerk, 1);
  open([&](TFormempresa& w) {
    for (const auto& [column, page] : secrets) {
      SCOPED_TRACE(column);
      SecretField& s = *w.secret(column);
      EXPECT_FALSE(s.entry.enabled());
      EXPECT_FALSE(s.clear.enabled());
      // Whatever gets into the box is refused on the way out.
      dialogs.expectMessage("Opção não permitida");
      // The box is disabled for the clerk, so the text is set and the exit raised directly. Each
      // of the five columns must answer with its own message.
      s.entry.setText(secret);
      s.entry.exit();
    }
  });
  for (const auto& [column, page] : secrets)
    EXPECT_EQ(column == std::string("SENHAEMAIL") ? "guardada-antes" : "(null)", this->column(column, 1)) << column;

  loginAs(test::kAdmin, 1);
  open([&](TFormempresa& w) {
    EXPECT_EQ(w.secret("SENHAEMAIL")->state.caption(), SecretField::kStored);
    EXPECT_FALSE(windowShows("guardada-antes"));
    for (const auto& [column, page] : secrets) {
      SCOPED_TRACE(column);
      SecretField& s = *w.secret(column);
      w.pgempresa.setActivePage(&(w.*page));
      // This box lies on a page inside tsconfig6, so the inner page has to be opened as well as
      // the outer one.
      if (std::string(column) == "ENDECONTADOR") w.pgsat.setActivePage(&w.tsboleto);
      ASSERT_TRUE(s.entry.userType(secret));
      // Leaving the box is what stores the secret: the entry is emptied at once and only the
      // caption beside it tells that something is stored.
      ASSERT_TRUE(w.gridempresa.setFocus());
      EXPECT_EQ(s.entry.text(), "");
      EXPECT_EQ(s.state.caption(), SecretField::kStored);
    }
    EXPECT_FALSE(windowShows(secret));
  });
  for (const auto& [column, page] : secrets) EXPECT_EQ(this->column(column, 1), secret) << column;

  // Too long for its column, and cleared.
  dialogs.expectMessage("Texto maior que o permitido: no máximo 15 caracteres. Nada foi alterado.");
  // The typed text has 16 characters, one over the limit, so the value from the previous pass
  // stays in spcsenha. Clearing SENHA2 must leave NULL, not an empty text, which column() reports
  // as "(null)".
  open([&](TFormempresa& w) {
    w.pgempresa.setActivePage(&w.tsconfig3);
    SecretField& spc = *w.secret("SPCSENHA");
    ASSERT_TRUE(spc.entry.userType("0123456789abcdef"));
    ASSERT_TRUE(w.gridempresa.setFocus());
    w.pgempresa.setActivePage(&w.tsconfig4);
    ASSERT_TRUE(w.secret("SENHA2")->clear.userClick());
    EXPECT_EQ(w.secret("SENHA2")->state.caption(), SecretField::kEmpty);
  });
  EXPECT_EQ(column("spcsenha", 1), secret);
  EXPECT_EQ(column("senha2", 1), "(null)");
  // Goes through the boxes of the whole test, so neither the accepted secret nor the refused one
  // may be quoted in a message.
  for (const forms::ScriptedDialogs::Record& r : dialogs.shown()) {
    EXPECT_EQ(r.text.find(secret), std::string::npos);
    EXPECT_EQ(r.text.find("0123456789abcdef"), std::string::npos);
  }
}

// "Aplicar" asks every user, the clerk without O036 as the administrator.
TEST_F(CompanyTest, ApplyMovesEveryProductToTheShownCompany) {
  // 1 + i % 2 gives companies 2, 1, 2, 1: two products each in companies 1 and 2, none in 3. The
  // clerk's case must therefore move two of them and the administrator's all four.
  for (int i = 1; i <= 4; ++i)
    exec("insert into produtos (codigo, nome, empresa) values (:c, 'Produto', :e)", {{"c", i}, {"e", 1 + i % 2}});
  const char* question = "Deseja realmente atualizar todos as empresas dos produtos ?";

  open([](TFormempresa& w) { EXPECT_FALSE(w.aplica.enabled()) << "only the products window enables it"; });

  struct Case {
    const char* user;
    std::int64_t code, shown;
  } const cases[] = {{"clerk", test::kClerk, 2}, {"administrator", test::kAdmin, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    loginAs(c.code, 1);
    dialogs.expectQuestion(question, DialogResult::Yes).expectMessage("Empresa atualizado");
    // Enables the button as the products window would. It has to be repeated for each case because
    // closing the window disables it again.
    empresa->aplica.setEnabled(true);
    open([&](TFormempresa& w) {
      showCompany(w, c.shown);
      ASSERT_TRUE(w.aplica.userClick());
    });
    EXPECT_EQ(count("select count(*) from produtos where empresa = :e", {{"e", c.shown}}), 4);
    EXPECT_FALSE(empresa->aplica.enabled()) << "disabled again when the window closes";
    EXPECT_EQ(conexao.empresa.fieldByName("CODIGO").asInt64(), 1) << "back on the login company";
  }
}

TEST_F(CompanyTest, DeletingNeedsO002AndNeverTakesTheLoginCompany) {
  // Being logged in to company 2 makes it the protected one, while company 1, a row above it, can
  // be deleted and so shifts the login company's row.
  loginAs(test::kClerk, 2);
  open([](TFormempresa& w) { EXPECT_FALSE(w.btexcluir.enabled()); });

  loginAs(test::kAdmin, 2);
  dialogs.expectMessage("A empresa em uso nesta sessão não pode ser excluída")
      .expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes);
  // The steps follow the order of the scripted boxes: company 2 is refused without a question,
  // then company 1 is asked about and deleted.
  open([&](TFormempresa& w) {
    showCompany(w, 2);
    ASSERT_TRUE(w.btexcluir.userClick());
    showCompany(w, 1);
    ASSERT_TRUE(w.btexcluir.userClick());
  });
  EXPECT_EQ(count("select count(*) from empresa where codigo = 1"), 0);
  EXPECT_EQ(state.vregempresa, 1) << "company 2 moved up a row";
  EXPECT_EQ(conexao.empresa.fieldByName("CODIGO").asInt64(), 2);

  // The next new condition takes the login company's switch, not the one now at its old row.
  conexao.empresa.setRecNo(2);
  // After the deletion company 2 is on row 1, so row 2, where it used to be, now holds company 3.
  // The list is left there on purpose before the new condition is made.
  TFormcondpag conditions(session);
  // Has to be set before showModal(), which runs these steps while the window is up; closing the
  // form at the end lets showModal() return.
  app.setModalHandler("TFormcondpag", [&](forms::Form&) {
    ASSERT_TRUE(conditions.btnovo.userClick());
    ASSERT_TRUE(conditions.fieldControl("NOME")->userType("Nova"));
    ASSERT_TRUE(conditions.btsalvar1.userClick());
    conditions.close();
  });
  conditions.showModal();
  // "SS" is the switch of company 2, stored in both columns.
  EXPECT_EQ(text("select oppag05 || oppag06 from condpagto where nome = 'Nova'"), "SS");
}

TEST_F(CompanyTest, NewCompanyKeepsTheLoginCompanyFoundByCode) {
  loginAs(test::kAdmin, 3);
  // The new row is in the list as soon as btnovo is clicked, before a name is typed, and pushes
  // company 3 from row 3 to row 4. A login company remembered only by its row would then be the
  // wrong one.
  open([&](TFormempresa& w) {
    showCompany(w, 1);
    ASSERT_TRUE(w.btnovo.userClick());
    EXPECT_EQ(state.vregempresa, 4) << "company 3 is a row further down";
    ASSERT_TRUE(w.fieldControl("NOME")->userType("Filial Nova"));
  });
  EXPECT_EQ(count("select count(*) from empresa where nome = 'Filial Nova'"), 1);
  EXPECT_EQ(conexao.empresa.fieldByName("CODIGO").asInt64(), 3);
}

// The main menu is headed by the login company: browsing another one in the
// company window leaves the heading alone, and a new name shows when the
// menu comes back.
TEST_F(CompanyTest, TheMenuHeadingStaysOnTheLoginCompany) {
  Tmenu1& menu = app.createForm<Tmenu1>(session);
  session.menu1 = &menu;
  menu.show();
  EXPECT_EQ(menu.menuemp.caption(), "Casa Bela Vista");
  open([&](TFormempresa& w) {
    showCompany(w, 2);
    // The window moves the shared company list itself, so a heading that simply followed that list
    // would change here.
    EXPECT_EQ(conexao.empresa.fieldByName("CODIGO").asInt64(), 2);
    EXPECT_EQ(menu.menuemp.caption(), "Casa Bela Vista") << "company 2 shown in the window only";
    showCompany(w, 1);
    ASSERT_TRUE(w.fieldControl("NOME")->userType("Casa Bela Vista Matriz"));
    // Moving to another row saves the name typed for company 1; even so, the heading waits for the
    // window to close.
    showCompany(w, 3);
    EXPECT_EQ(menu.menuemp.caption(), "Casa Bela Vista");
  });
  EXPECT_EQ(menu.menuemp.caption(), "Casa Bela Vista Matriz") << "the saved name, once the menu is back";
}

TEST_F(CompanyTest, CodeTableCaptionsOpenTheirListsAndReloadThem) {
  // Each caption opens the same code-table window for another type. Cities allow names of 30
  // characters and the other three 50, so the limit must be set at each opening.
  struct Case {
    forms::Label* TFormempresa::*label;
    const char* caption;
    const char* type;
    int nameLength;
    const char* added;
  } const cases[] = {{&TFormempresa::lcidade, "Cadastros de Cidades", "Cid", 30, "Paulínia"},
                     {&TFormempresa::lestado, "Cadastros de Estados", "Est", 50, "MS"},
                     {&TFormempresa::lregime, "Regime tributário da empresa", "Cst", 50, "3-Regime Normal"},
                     {&TFormempresa::ltipoempresa, "Tipo de empresa", "Tem", 50, "3-Serviços"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Runs while the code-table window is up: it checks how the window was opened, adds a row
    // behind it and closes it, so the company window has something new to reload.
    app.setModalHandler("TFormmotivo", [&](forms::Form& m) {
      EXPECT_EQ(m.caption(), c.caption);
      EXPECT_EQ(state.vtipomotivo, c.type);
      EXPECT_EQ(motivo->dbmotivo.maxLength(), c.nameLength);
      exec("insert into cancelamotivo (codigo, tipo, nome) values (gen_id(cancelamotivo, 1), :t, :n)",
           {{"t", std::string(c.type)}, {"n", std::string(c.added)}});
      motivo->sairClick();
    });
    open([&](TFormempresa& w) {
      forms::Label& label = *(w.*c.label);
      // The caption's parent is the page it lies on, which must be active before the caption is
      // clicked.
      w.pgempresa.setActivePage(dynamic_cast<forms::TabSheet*>(label.parent()));
      ASSERT_TRUE(label.userClick());
      // The list is found from the caption's name by changing the leading "l" to "db": "lcidade"
      // gives "dbcidade".
      auto* lookup = dynamic_cast<forms::DBLookupComboBox*>(w.findControl("db" + label.name().substr(1)));
      ASSERT_NE(lookup, nullptr);
      EXPECT_TRUE(lookup->userSelectText(c.added)) << "the list was reloaded";
    });
    // The code-table window is shared, so the 30 set for cities must not remain after it closes.
    EXPECT_EQ(motivo->dbmotivo.maxLength(), 50);
  }
}

}  // namespace
}  // namespace lumenar::core
