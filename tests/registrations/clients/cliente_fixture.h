#pragma once
// The clients window over a small shop, shown (not modally) for the logged
// user each test picks, with the sales windows as fakes.
//
// Clients (code, name, the columns the tests tell apart):
//   1  Consumidor Final       no sector
//   11 Jorge Almeida          CPF 123.456.789-09, seller 2, born 15/03/1980, registered 10/01/2024,
//                             type Revenda, sector Centro, mailing, condition 7
//   12 Ana Jovelina           sector Centro
//   13 D'Avila Materiais      table 0, type Revenda, sector Cambuí, mailing
//   14 Construtora Horizonte  Valinhos-MG, seller 3, table 2, 'B'ancária, 'N'egative, born 02/03/1975
//   15 Joana Prado            seller 4, 'C'obrador, 'I'nactive, born 15/07/1990, sector Cambuí
//   16 João Batista           seller 2, table 2, 'R'estricted ("Cheque devolvido"), registered 01/06/2024,
//                             sector Centro, mailing
//   17 Mercado Central        phone "0800-XPTO", sector 0
// Every client is in Campinas-SP, table 1, collection 'E', active, unless said.
// Staff (code, name, rights): 1 Ana Admin (every right, O060 '1'); 2 Beto
// Vendedor (O060 '2', O036 'N', O010 'S'); 3 Carlos; 4 Dora.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/motivo/motivo.h"
#include "platform/base/paths.h"
#include "platform/db/dataset.h"
#include "registrations/clients/formcliente.h"
#include "registrations/state.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"
#include "tests/support/scratch_root.h"

namespace lumenar::registrations::test {

inline constexpr std::int64_t kAna = 1, kBeto = 2;
inline constexpr std::int64_t kCentro = 100, kCambui = 101, kRevenda = 200;

// What escolhecli did to the fake sales windows.
struct FakeSales {
  bool venda = false, balcao = false, compras = false;
  std::string pontos = "n";
  std::vector<int> tables;  // listatabela, in call order
  int repriced = 0;         // alttabitem calls
  std::optional<bool> sellerEnabled;
  std::string nomecli;

  void install(core::Session& s) {
    s.sales.vendaVisible = [this] { return venda; };
    s.sales.balcaoVisible = [this] { return balcao; };
    s.sales.comprasVisible = [this] { return compras; };
    s.sales.vclientepontos = [this] { return pontos; };
    s.sales.listatabela = [this](int t) { tables.push_back(t); };
    s.sales.alttabitem = [this] { ++repriced; };
    s.sales.nvendedorEnabled = [this](bool e) { sellerEnabled = e; };
    s.sales.nomecli = [this](const std::string& n) { nomecli = n; };
  }
};

// A fresh data root of this process for one test (files the window writes
// and reads: the import, the e-mail list, the stored NF-e files).
inline std::filesystem::path scratchDataRoot(const std::string& name) {
  const std::filesystem::path base = lumenar::test::scratchRoot();
  const std::filesystem::path root = base / (name + "-root-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  setDataRoot(root);
  return root;
}

class ClientesTest : public core::test::SessionTest {
 protected:
  RegistrationsState regs;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  TFormcliente* frm = nullptr;
  FakeSales sales;

  void SetUp() override {
    SessionTest::SetUp();
    addStaff(1, "Ana Admin", {"O002", "O007", "O010", "O024", "O033", "O036"}, "1");
    addStaff(2, "Beto Vendedor", {"O010"}, "2");
    exec("update vendedor set o036='N' where cod=2");
    addStaff(3, "Carlos", {}, "1");
    addStaff(4, "Dora", {}, "1");
    codeRow(kCentro, "Set", "Centro");
    codeRow(kCambui, "Set", "Cambuí");
    codeRow(kRevenda, "Tcl", "Revenda");
    codeRow(201, "Cid", "Campinas", "3509502");
    codeRow(202, "Cid", "Valinhos", " 3556206 ");
    codeRow(203, "Cid", "Sem Código");
    codeRow(204, "Est", "SP");
    codeRow(205, "Est", "MG");
    addClients();
    value("select gen_id(gen_clientes_id, 100) from rdb$database");
    exec("insert into configura (o001, o027) values ('N', '1')");
    conexao.IB_TVKTAB.commitRetaining();

    core::test::openLoginForms(app, session, login, funcoes);
    session.registrations = &regs;
    frm = &app.createForm<TFormcliente>(session, regs);
    sales.install(session);
  }

  void TearDown() override { dialogs.verifyAllConsumed(); }

  void addStaff(std::int64_t cod, const std::string& name, std::initializer_list<const char*> yes,
                const std::string& o060) {
    exec("insert into vendedor (cod, nome, o060) values (:c, :n, :o)", {{"c", cod}, {"n", name}, {"o", o060}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
  }
  void codeRow(std::int64_t code, const char* tipo, const std::string& name, const std::string& obs = {}) {
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (:c, :t, :n, :o)",
         {{"c", code}, {"t", std::string(tipo)}, {"n", name}, {"o", obs}});
  }
  void addClients() {
    client(1, "Consumidor Final", "");
    client(11, "Jorge Almeida",
           "cpf='123.456.789-09', liberado='N', vendedor=2, nascimento='1980-03-15', cadastro='2024-01-10', "
           "tipo=200, setorend=100, etiq='S', condpagto=7");
    client(12, "Ana Jovelina", "setorend=100");
    client(13, "D'Avila Materiais", "tabela=0, tipo=200, setorend=101, etiq='S'");
    client(14, "Construtora Horizonte",
           "cidade='Valinhos', estado='MG', vendedor=3, tabela=2, tipocobra='B', bloqueio='N', "
           "nascimento='1975-03-02', cadastro='2023-05-01'");
    client(15, "Joana Prado", "vendedor=4, tipocobra='C', bloqueio='I', nascimento='1990-07-15', setorend=101");
    client(16, "João Batista",
           "vendedor=2, tabela=2, bloqueio='R', obs2='Cheque devolvido', cadastro='2024-06-01', setorend=100, "
           "etiq='S'");
    client(17, "Mercado Central", "fone='0800-XPTO', setorend=0");
  }
  void client(std::int64_t code, const std::string& name, const std::string& set) {
    exec(
        "insert into clientes (codigo, nome, endereco, cidade, estado, tabela, tipocobra, bloqueio, etiq, fone) "
        "values (:c, :n, 'Rua Um', 'Campinas', 'SP', 1, 'E', 'A', 'N', '(19) 3200-0000')",
        {{"c", code}, {"n", name}});
    if (!set.empty()) exec("update clientes set " + set + " where codigo=:c", {{"c", code}});
  }

  // Logs the user in and shows the window (activation runs).
  TFormcliente& open(std::int64_t user = kAna) {
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
    frm->show();
    return *frm;
  }
  // The client's "Dados Cliente" page, open for editing.
  TFormcliente& editData(std::int64_t code = 11) {
    TFormcliente& f = open();
    standOn(code);
    EXPECT_TRUE(f.framecliente.userSelectPage(TFormcliente::kDados));
    EXPECT_TRUE(f.edcli01.userClick());
    return f;
  }
  // Types into a control and leaves it as Tab would.
  void typeAndLeave(forms::Control& control, const std::string& text, forms::Control& next) {
    ASSERT_TRUE(control.userType(text));
    ASSERT_TRUE(next.setFocus());
    app.processMessages();
  }
  // The list as it stands, in list order.
  std::vector<std::int64_t> listed() { return frm->listedCodes(); }
  // Lists every client by name and stands on one.
  void standOn(std::int64_t code) {
    frm->editpesquisa.clear();
    frm->Edit1.clear();
    ASSERT_TRUE(frm->pesqclie());
    ASSERT_TRUE(frm->cliente.locate("CODIGO", db::Value{code}));
  }
  std::string clientText(const char* column, std::int64_t code) {
    return text(std::string("select ") + column + " from clientes where codigo=:c", {{"c", code}});
  }
};

}  // namespace lumenar::registrations::test
