#pragma once
// The SAT window over the test database and the simulated device library
// (sat/simulator/sat_simulado.c), named in a "cfesatConfig.ini" of the
// program folder. Company 1 "Mercado Bom Preço" of São Paulo. Staff:
// 1 "Administrador" (O086 and O036), 2 "Caixa" (O086 only), 3 "Beto" (none).
// The window is opened through the hook the menu, the cash desk and the
// documents desk call; the test's body runs while it is modal.
#include <cerrno>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/sat_state.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/read_file.h"
#include "tests/support/test_db.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::sat::test {

namespace fs = std::filesystem;

inline constexpr const char* kCodigoAtual = "Segredo#Ativa123";
// The key of the extract tests' coupon (tests/sat/data/extrato/venda.xml).
inline constexpr const char* kChave = "35260311111111111111590000012300004512345672";

using lumenar::test::readFile;

class JanelaSat : public core::test::SessionTest {
 protected:
  SatState satState;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  void* biblioteca = nullptr;
  void (*definirFn)(const char*, const char*) = nullptr;
  const char* (*chamadasFn)() = nullptr;
  int (*vendasFn)() = nullptr;

  void SetUp() override {
    SessionTest::SetUp();
    fs::remove_all(programDir());
    // Each test program its own settings folder: ctest runs them side by side.
    const std::string config = std::string("sat-janela-config-") + program_invocation_short_name;
    ::setenv("LUMENAR_CONFIG_HOME", (lumenar::test::scratchDir() / config).c_str(), 1);
    dadosDaLoja();
    conexao.IB_TVKTAB.commitRetaining();
    state.vterminal = "01-Caixa";
    state.loginCompanyCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    installSatWindow(session, satState);

    biblioteca = ::dlopen(SAT_SIMULADO, RTLD_NOW);
    ASSERT_NE(biblioteca, nullptr) << ::dlerror();
    definirFn = reinterpret_cast<void (*)(const char*, const char*)>(::dlsym(biblioteca, "sat_simulado_ajustar"));
    chamadasFn = reinterpret_cast<const char* (*)()>(::dlsym(biblioteca, "sat_simulado_chamadas"));
    vendasFn = reinterpret_cast<int (*)()>(::dlsym(biblioteca, "sat_simulado_vendas"));
    definir("limpar", "");
    definir("reter", "0");
    definir("codigo", kCodigoAtual);
    gravarConfiguracao();
    entrar(1);
    lumenar::test::ensureGuiApplication();
    const fs::path modelos = programDir() / "Templates" / "Impressao";
    fs::create_directories(modelos);
    for (const char* n : {"retrato.rtm", "retrato55mm.rtm", "retrato55mm_texto.rtm"})
      fs::copy_file(fs::path(SAT_TEMPLATES) / "Impressao" / n, modelos / n, fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    Settings::instance().set("sat_printer", "");
    Settings::instance().set("sat_validation_url", "");
    dialogs.verifyAllConsumed();
    if (definirFn) definir("reter", "0");  // a call a test held back ends
    if (biblioteca) ::dlclose(biblioteca);
  }

  // The shop the window works in; a fixture over other data replaces it.
  virtual void dadosDaLoja() {
    exec("insert into empresa (codigo, nome, estado) values (1, 'Mercado Bom Preço', 'SP')");
    exec("insert into configura (o001) values ('N')");
    pessoa(1, "Administrador", "'S'", "'S'");
    pessoa(2, "Caixa", "'S'", "null");
    pessoa(3, "Beto", "null", "null");
  }

  void pessoa(std::int64_t cod, const char* nome, const char* o086, const char* o036) {
    exec(std::string("insert into vendedor (cod, nome, o086, o036) values (:c, :n, ") + o086 + ", " + o036 + ")",
         {{"c", cod}, {"n", std::string(nome)}});
  }
  void entrar(std::int64_t usuario) {
    state.authenticatedUserCode = usuario;
    funcoes->LoadUserByCode(usuario);
  }
  // The settings of this workstation, as an administrator saved them.
  static void gravarConfiguracao() {
    TqelCFeSat c;
    c.SetNomeDllSat(SAT_SIMULADO);
    c.CodigoAtivacao = kCodigoAtual;
    c.CnpjContribuinte = "08723218000186";
    c.CnpjSoftwareHouse = "16716114000172";
    c.NomeCertificado = "Certificado da Loja";
    c.SetUF("SP");
    c.SaveConfig("");
  }
  // The device's copy of the extract tests' coupon, as a sale left it.
  static fs::path guardarCopia() {
    const fs::path copia = programDir() / "CopiaSeguranca" / ("AD" + std::string(kChave) + ".xml");
    fs::create_directories(copia.parent_path());
    fs::copy_file(fs::path(EXTRATO_DATA) / "venda.xml", copia, fs::copy_options::overwrite_existing);
    return copia;
  }
  static fs::path arquivoConfig() { return programDir() / "cfesatConfig.ini"; }

  void definir(const char* chave, const std::string& valor) { definirFn(chave, valor.c_str()); }
  std::string chamadas() const { return chamadasFn(); }
  // The sales the device has answered since the test began.
  int vendasRespondidas() const { return vendasFn(); }

  // Opens the window through the openers' hook and runs corpo while it is
  // modal; false when the window did not open.
  bool comJanela(const std::function<void(Tfrmprincipal&)>& corpo) {
    bool aberta = false;
    app.setModalHandler("Tfrmprincipal", [&](forms::Form& f) {
      aberta = true;
      corpo(static_cast<Tfrmprincipal&>(f));
      f.close();
    });
    core::openWindow(session, session.menuWindows.sat);
    return aberta;
  }
  // "Modo Avançado" ticked by the administrator.
  static void modoAvancado(Tfrmprincipal& w) {
    w.CheckBox1.userClick();
    ASSERT_TRUE(w.CheckBox1.checked());
  }
};

}  // namespace lumenar::sat::test
