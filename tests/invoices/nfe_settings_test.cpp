// "Configurar INI": a company's NF-e settings made from the shipped defaults
// and edited in the program's own window, the A1 file picked and checked,
// its password sealed, every other line of the file kept.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "core/routines/text_routines.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_settings_window.h"
#include "nfe_services/nfe.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "tests/invoices/desk_fixture.h"
#include "tests/support/test_pki.h"

namespace lumenar::invoices::test {
namespace {

namespace fs = std::filesystem;
using fiscal::testing::kA1Password;
using fiscal::testing::testPki;

class NfeSettingsTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    ::setenv("LUMENAR_INSTALL_DIR", NFE_INSTALL_DIR, 1);
    for (const char* folder : {"program", "c"}) fs::remove_all(dataRoot() / folder);
    exec("update empresa set cnpj='31.572.604/0001-36', estado='MG' where codigo=1");
    conexao.IB_TVKTAB.commitRetaining();
    installNfeWindow(session, invoices, *desk);
    open();
  }
  void TearDown() override {
    ::unsetenv("LUMENAR_INSTALL_DIR");
    DeskTest::TearDown();
  }
  static fs::path settings() { return programDir() / "nfeconfig1.ini"; }
  static std::string read(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // "Configurar INI" from the menu's NF-e window; `edit` works the editor.
  void configure(const std::function<void(TfrmConfigNFe&)>& edit, const std::function<void(TfrmExemplo&)>& after = {}) {
    app.setModalHandler("TfrmConfigNFe", [&](forms::Form& f) {
      edit(static_cast<TfrmConfigNFe&>(f));
      if (f.visible()) f.close();
    });
    app.setModalHandler("TfrmExemplo", [&](forms::Form& f) {
      auto& w = static_cast<TfrmExemplo&>(f);
      w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
      w.btnConfigurar.click();
      if (after) after(w);
      f.close();
    });
    session.menuWindows.nfe();
  }
  // The shop's A1 picked and its password typed.
  // The company's own A1: its CNPJ is the company's.
  static fs::path shopA1() { return fiscal::testing::a1PfxFor("BELA VISTA TINTAS E FERRAGENS LTDA:31572604000136"); }
  void pickA1(TfrmConfigNFe& e, const fs::path& pfx = shopA1(), const char* password = kA1Password) {
    dialogs.expectOpenFile(pfx.string());
    ASSERT_TRUE(e.btnProcurar.userClick());
    ASSERT_TRUE(e.edSenha.userSetText(password));
  }
};

TEST_F(NfeSettingsTest, ANewCompanyIsConfiguredWithoutATextEditor) {
  configure(
      [&](TfrmConfigNFe& e) {
        EXPECT_EQ(e.cbUF.text(), "MG");
        EXPECT_EQ(e.edCNPJ.text(), "31572604000136");
        EXPECT_EQ(e.rgAmbiente.itemIndex(), 1) << "homologation";
        EXPECT_EQ(e.cbCertificado.items().count(), 0);
        pickA1(e);
        EXPECT_EQ(e.cbCertificado.text(), shopA1().string());
        EXPECT_EQ(e.edSenha.passwordChar(), U'*');
        ASSERT_TRUE(e.btnSalvar.userClick());
        EXPECT_EQ(e.modalResult(), forms::ModalResult::Ok);
      },
      [&](TfrmExemplo& w) {
        EXPECT_EQ(w.edtCNPJ.text(), "31572604000136");
        EXPECT_EQ(w.edtUF.text(), "MG");
        EXPECT_EQ(w.cbbNomeCertificado.text(), "BELA VISTA TINTAS E FERRAGENS LTDA:31572604000136");
        EXPECT_EQ(w.rdAmbiente.itemIndex(), 1);
        EXPECT_EQ(w.nfe->CaminhoCertificado, shopA1().string());
        EXPECT_EQ(w.nfe->SenhaCertificado, kA1Password);
        EXPECT_EQ(w.nfe->ArquivoServidoresHom(), (fs::path(NFE_INSTALL_DIR) / "nfeServidoresHom.ini").string())
            << "the shipped servers file";
      });
  const IniFile ini(settings());
  EXPECT_EQ(ini.ReadString("NFE", "DiretorioXmlDestinatario"), "XmlDestinatario\\Emp1\\");
  EXPECT_EQ(ini.ReadString("NFE", "DiretorioLog"), "Log\\Emp1\\");
  EXPECT_EQ(ini.ReadString("NFE", "TimeOut"), "30000");
  EXPECT_EQ(read(settings()).find(kA1Password), std::string::npos) << "the password is stored sealed";
  EXPECT_EQ(ini.ReadString("DANFE", "QtdeCopias"), "1") << "the rest of the defaults";
}

// Each refusal says why and writes nothing.
TEST_F(NfeSettingsTest, WhatTheStateWouldRefuseIsNotSaved) {
  struct Case {
    const char* what;
    std::function<void(TfrmConfigNFe&)> type;
    std::string message;
  };
  const Case cases[] = {
      {"CNPJ check digits", [](TfrmConfigNFe& e) { e.edCNPJ.userSetText("31.572.604/0001-37"); }, kBadCnpj},
      {"CNPJ of one digit repeated", [](TfrmConfigNFe& e) { e.edCNPJ.userSetText("11111111111111"); }, kBadCnpj},
      {"CNPJ of 13 digits", [](TfrmConfigNFe& e) { e.edCNPJ.userSetText("3157260400013"); }, kBadCnpj},
      {"no state", [](TfrmConfigNFe& e) { e.cbUF.setItemIndex(-1); }, "Escolha a UF da empresa."},
      {"time-out", [](TfrmConfigNFe& e) { e.edTempo.userSetText("2"); }, kBadTimeout},
      {"time-out not a number", [](TfrmConfigNFe& e) { e.edTempo.userSetText("3o"); }, kBadTimeout},
      {"no password", [&](TfrmConfigNFe& e) { pickA1(e, testPki().a1Pfx, ""); }, kNoPassword},
      {"wrong password", [&](TfrmConfigNFe& e) { pickA1(e, testPki().a1Pfx, "errada"); }, ""},
      {"expired certificate", [&](TfrmConfigNFe& e) { pickA1(e, testPki().expiredPfx); }, ""},
      {"another company's certificate", [&](TfrmConfigNFe& e) { pickA1(e, testPki().a1Pfx); },
       "O certificado LOJA DE TESTE LTDA:12345678000195 é do CNPJ 12345678000195, de outra empresa que o CNPJ "
       "31572604000136: a SEFAZ recusaria todo envio. Escolha o certificado desta empresa."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(settings());
    configure([&](TfrmConfigNFe& e) {
      const std::string before = read(settings());
      c.type(e);
      dialogs.expectMessage(c.message.empty() ? std::optional<std::string>() : std::optional<std::string>(c.message));
      EXPECT_TRUE(e.btnSalvar.userClick());
      EXPECT_EQ(e.modalResult(), forms::ModalResult::None) << "the editor stays for a correction";
      EXPECT_EQ(read(settings()), before);
      if (c.message.empty()) {
        EXPECT_EQ(dialogs.shown().back().text.rfind("O certificado não pode ser usado: ", 0), 0u);
      }
    });
  }
}

// The NF-e carries the company's CNPJ and state (its emitter), while the
// state's server and the events take the settings': settings that say
// otherwise are told, each difference named, and nothing is written; the
// certificate is checked against the CNPJ the NF-e carries. A company row
// without a CNPJ or state leaves the typed ones.
TEST_F(NfeSettingsTest, SettingsThatContradictTheCompanyAreToldAndNotSaved) {
  const auto told = [](const std::string& differences) {
    return "As configurações diferem da empresa 1 - Loja Centro, cujos CNPJ e UF a NF-e leva: " + differences +
           ". O servidor e os eventos tomariam os das configurações e a SEFAZ recusaria o envio. Digite os da "
           "empresa (ou corrija o cadastro da empresa). Nada foi gravado.";
  };
  struct Case {
    const char* what;
    const char *companyCnpj, *companyUf;  // the company row; "" for none
    const char *cnpj, *uf;                // typed
    bool testCertificate;                 // the A1 of 12345678000195 picked, else the shop's
    std::string message;                  // empty: saved
  } const cases[] = {
      {"another CNPJ", "31.572.604/0001-36", "MG", "11.222.333/0001-81", "MG", false,
       told("CNPJ 11222333000181 em vez de 31572604000136")},
      {"another state", "31.572.604/0001-36", "MG", "31572604000136", "SP", false, told("UF SP em vez de MG")},
      {"both", "31.572.604/0001-36", "MG", "11222333000181", "SP", false,
       told("CNPJ 11222333000181 em vez de 31572604000136; UF SP em vez de MG")},
      {"the certificate's CNPJ, not the company's", "31.572.604/0001-36", "MG", "12.345.678/0001-95", "MG", true,
       told("CNPJ 12345678000195 em vez de 31572604000136")},
      {"the company's, punctuated", "31.572.604/0001-36", "MG", "31.572.604/0001-36", "MG", false, ""},
      {"a company without CNPJ or state", "", "", "12.345.678/0001-95", "SP", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("update empresa set cnpj=nullif(:c, ''), estado=nullif(:e, '') where codigo=1",
         {{"c", std::string(c.companyCnpj)}, {"e", std::string(c.companyUf)}});
    conexao.IB_TVKTAB.commitRetaining();
    desk->docempresa.reopen();
    fs::remove(settings());
    configure([&](TfrmConfigNFe& e) {
      const std::string before = read(settings());
      ASSERT_TRUE(e.edCNPJ.userSetText(c.cnpj));
      ASSERT_TRUE(e.cbUF.userSelectText(c.uf));
      if (c.testCertificate)
        pickA1(e, testPki().a1Pfx);
      else
        pickA1(e);
      if (!c.message.empty()) dialogs.expectMessage(c.message);
      ASSERT_TRUE(e.btnSalvar.userClick());
      EXPECT_EQ(e.modalResult(), c.message.empty() ? forms::ModalResult::Ok : forms::ModalResult::None);
      if (!c.message.empty()) {
        EXPECT_EQ(read(settings()), before);
      }
    });
    if (c.message.empty()) {
      const IniFile ini(settings());
      EXPECT_EQ(ini.ReadString("NFE", "CNPJ"), core::DigitsOnly(c.cnpj));
      EXPECT_EQ(ini.ReadString("NFE", "UF"), c.uf);
    }
  }
}

// The workstation's authorities chain is chosen here and checked before it
// is kept: a file that holds no certificate and one not there are refused,
// each in its words, and nothing is saved. (A pipe or a device there:
// tests/app/file_readers_test.cpp, where a reader that blocked could not
// hang the test.)
TEST_F(NfeSettingsTest, TheAuthoritiesChainIsChosenAndChecked) {
  const fs::path notPem = fiscal::testing::scratchFolder("cadeia") / "cadeia.txt";
  std::ofstream(notPem) << "não é um certificado\n";
  struct Case {
    fs::path chosen;
    std::string message;  // empty: saved
  } const cases[] = {
      {notPem, "O arquivo " + notPem.string() + " não é uma cadeia de certificados (PEM) que se possa ler."},
      {notPem.parent_path() / "falta.pem",
       "O arquivo " + (notPem.parent_path() / "falta.pem").string() + " não foi encontrado."},
      {testPki().caPem, ""},
  };
  Settings::instance().set("fiscal_ca_bundle", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.string());
    configure([&](TfrmConfigNFe& e) {
      pickA1(e);
      dialogs.expectOpenFile(c.chosen.string());
      ASSERT_TRUE(e.btnProcurarCadeia.userClick());
      EXPECT_EQ(e.edCadeia.text(), c.chosen.string());
      if (!c.message.empty()) dialogs.expectMessage(c.message);
      ASSERT_TRUE(e.btnSalvar.userClick());
      EXPECT_EQ(e.modalResult(), c.message.empty() ? forms::ModalResult::Ok : forms::ModalResult::None);
    });
    EXPECT_EQ(Settings::instance().get("fiscal_ca_bundle"), c.message.empty() ? c.chosen.string() : "");
  }
  configure([&](TfrmConfigNFe& e) { EXPECT_EQ(e.edCadeia.text(), testPki().caPem.string()) << "shown again"; });
  Settings::instance().set("fiscal_ca_bundle", "");
}

// The certificate of a branch (same CNPJ root) signs for the company.
TEST_F(NfeSettingsTest, ABranchCertificateOfTheSameRootIsAccepted) {
  configure([&](TfrmConfigNFe& e) {
    pickA1(e, fiscal::testing::a1PfxFor("BELA VISTA TINTAS FILIAL:31572604000217"));
    ASSERT_TRUE(e.btnSalvar.userClick());
    EXPECT_EQ(e.modalResult(), forms::ModalResult::Ok);
  });
  EXPECT_EQ(IniFile(settings()).ReadString("NFE", "NomeCertificado"), "BELA VISTA TINTAS FILIAL:31572604000217");
}

// An existing file keeps every line the editor does not own, and the stored
// password while the certificate stays the same.
TEST_F(NfeSettingsTest, AnExistingFileKeepsItsOtherLinesAndTheStoredPassword) {
  configure([&](TfrmConfigNFe& e) {
    pickA1(e);
    ASSERT_TRUE(e.btnSalvar.userClick());
  });
  {
    std::ofstream(settings(), std::ios::app | std::ios::binary) << "[MAIL]\r\nServidor=smtp.loja.example\r\n";
  }
  {
    IniFile ini(settings());
    ini.DeleteKey("NFE", "TimeOut");
    ini.UpdateFile();
  }
  const std::string sealed = IniFile(settings()).ReadString("NFE", "SenhaCertificado");
  // The company moved to São Paulo: its settings follow it.
  exec("update empresa set estado='SP' where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  desk->docempresa.reopen();
  configure(
      [&](TfrmConfigNFe& e) {
        EXPECT_EQ(e.cbCertificado.text(), shopA1().string());
        EXPECT_EQ(e.edSenha.text(), "") << "never shown";
        EXPECT_EQ(e.edTempo.text(), "30") << "a file without a time-out";
        // The same file picked again is listed once; its stored password stays.
        dialogs.expectOpenFile(shopA1().string());
        ASSERT_TRUE(e.btnProcurar.userClick());
        EXPECT_EQ(e.cbCertificado.items().count(), 1);
        dialogs.expectMessage(kProducaoAlerta);
        ASSERT_TRUE(e.rgAmbiente.userSelect(0));
        ASSERT_TRUE(e.cbUF.userSelectText("SP"));
        ASSERT_TRUE(e.btnSalvar.userClick());
      },
      [&](TfrmExemplo& w) { EXPECT_EQ(w.nfe->SenhaCertificado, kA1Password); });
  const IniFile ini(settings());
  EXPECT_EQ(ini.ReadString("NFE", "SenhaCertificado"), sealed);
  EXPECT_EQ(ini.ReadString("NFE", "Ambiente"), "1");
  EXPECT_EQ(ini.ReadString("NFE", "UF"), "SP");
  EXPECT_EQ(ini.ReadString("MAIL", "Servidor"), "smtp.loja.example");
}

}  // namespace
}  // namespace lumenar::invoices::test
