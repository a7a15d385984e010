#pragma once
// The products window over a small shop, shown (not modally) for the logged
// user each test picks, with the sales windows and the item dialog as fakes.
//
// Products (code, name; brand Votoran 1 or Tigre 2; every one listed in
// searches unless said):
//   1 Cimento CP II 50kg   Votoran, stock 100, tables 32.90/31.50/.../30.00, cost 25
//   2 Cimento Branco       Votoran
//   3 Tubo PVC 100mm       Tigre, left out of searches (CTR2 'N')
//   4 Joelho PVC 90        Tigre, blocked without stock (CTR5 'S', stock 0)
//   5 Areia Média          Votoran
//   6 D'Água Tinta         Votoran
//   7 Cola PVC             brand 99, which has no row: never listed
//   8 Brita 1              Tigre
//   9 Argamassa AC-I       Votoran, blocked for sales with stock (CTR5 'N', stock 5)
// Each has its own codes, prices, cost, NCM, ICMS and CEST (kProducts), so
// every list order gives its own sequence.
// Staff: 1 Ana (every right, O043 "0", O054 "0"); 2 Beto (O028 'N', O043 "2",
// no O001, O012, O022, O036). Company 1 gives last prices 30 days.
// The open quote 500 is client 11's, table 1, operation "V".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/company/empresa.h"
#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "core/motivo/motivo.h"
#include "platform/db/dataset.h"
#include "registrations/products/formproduto.h"
#include "registrations/products/install.h"
#include "registrations/products/item_entry.h"
#include "registrations/state.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"

namespace lumenar::registrations::test {

using Codes = std::vector<std::int64_t>;
inline constexpr std::int64_t kAna = 1, kBeto = 2, kQuote = 500, kClient = 11, kSupplier = 1;

struct Product {
  std::int64_t code;
  const char* name;
  int brand;
  const char* ctr2;
  const char* ctr5;
  const char* estoque;
  const char* valor1;
  const char* custo;
  const char* cb1;  // barcode
  const char* cb2;  // supplier's code
  const char* cb3;  // supplier's reference
  const char* cb4;  // second barcode
  const char* fabrica;
  const char* ncm;
  const char* icmsnf;
  int icmscupom;
  const char* cest;
};

inline const std::vector<Product>& products() {
  static const std::vector<Product> all = {
      {1, "Cimento CP II 50kg", 1, "S", "L", "100", "32.9", "25", "789100", "F-100", "R-7", "40", "CP2", "25232910",
       "18", 4, "0500200"},
      {2, "Cimento Branco", 1, "S", "L", "10", "45", "38", "789300", "F-300", "R-1", "10", "CB1", "25232100", "12", 7,
       "0500100"},
      {3, "Tubo PVC 100mm", 2, "N", "L", "8", "12", "9", "789200", "F-200", "R-9", "30", "TB1", "39172300", "7", 2,
       "1000700"},
      {4, "Joelho PVC 90", 2, "S", "S", "0", "1.5", "1", "789700", "F-700", "R-3", "90", "JO9", "39174000", "25", 9,
       "1000300"},
      {5, "Areia Média", 1, "S", "L", "30", "80", "60", "789500", "F-500", "R-5", "70", "AR1", "25051000", "4", 1,
       "0900100"},
      {6, "D'Água Tinta", 1, "S", "", "4", "60", "41", "789400", "F-400", "R-2", "20", "DA1", "32091000", "17", 3,
       "2100100"},
      {7, "Cola PVC", 99, "S", "L", "3", "9", "5", "789800", "F-800", "R-8", "80", "CL1", "35061000", "19", 5,
       "2800100"},
      {8, "Brita 1", 2, "S", "L", "50", "70", "50", "789600", "F-600", "R-6", "60", "BR1", "25171000", "3", 8,
       "0900300"},
      {9, "Argamassa AC-I", 1, "S", "N", "5", "20", "14", "789000", "F-010", "R-4", "50", "AC1", "32149000", "9", 6,
       "0400100"},
  };
  return all;
}

// What the sales windows and the item dialog were asked, and what the test
// has the item dialog do while it is shown.
struct FakeDocuments {
  bool venda = false, balcao = false, compras = false;
  std::string escolhe = "n";
  std::int64_t currentItem = 0;
  int vendaReopened = 0, comprasReopened = 0, totals = 0;
  std::string pesqpro;
  std::vector<ItemEntry> entries;
  std::function<void(const ItemEntry&, const ItemWriter&)> dialog;
  std::vector<std::pair<std::int64_t, Decimal>> recounts;

  void install(core::Session& s) {
    s.sales.vendaVisible = [this] { return venda; };
    s.sales.balcaoVisible = [this] { return balcao; };
    s.sales.comprasVisible = [this] { return compras; };
    s.sales.vescolheitem = [this] { return escolhe; };
    s.sales.currentItemProduct = [this] { return currentItem; };
    s.sales.reopenItems = [this] { ++vendaReopened; };
    s.sales.reopenComprasItems = [this] { ++comprasReopened; };
    s.sales.pesqproText = [this] { return pesqpro; };
    s.sales.vtotvda = [this] { ++totals; };
    s.sales.reconta = [this](std::int64_t p, const Decimal& m) { recounts.emplace_back(p, m); };
    s.sales.itemDialog = [this](const ItemEntry& e, const ItemWriter& w) {
      entries.push_back(e);
      if (dialog) dialog(e, w);
    };
  }
};

class ProductsTest : public core::test::SessionTest {
 protected:
  RegistrationsState regs;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  std::unique_ptr<TFormproduto> window;
  FakeDocuments docs;

  void SetUp() override {
    SessionTest::SetUp();
    addStaff(kAna, "Ana Admin", {"O001", "O002", "O004", "O012", "O022", "O028", "O030", "O034", "O036", "O048"}, "0",
             "0");
    addStaff(kBeto, "Beto Vendedor", {"O030"}, "2", "0");
    exec("update vendedor set o028='N', o001='N', o036='N', o022='N' where cod=2");
    exec("insert into empresa (codigo, nome, entrega) values (1, 'Casa Bela', 30)");
    exec("insert into marca (codigo, nome) values (1, 'Votoran')");
    exec("insert into marca (codigo, nome) values (2, 'Tigre')");
    exec("insert into grupopro (codigo, nome, comissao) values (1, 'Básicos', 2.5)");
    exec("insert into fornecedor (codigo, nome, ultimopreco) values (1, 'Atacado Sul', 'S')");
    exec("insert into fornecedor (codigo, nome, ultimopreco) values (2, 'Distribuidora Norte', 'N')");
    exec("insert into clientes (codigo, nome, setor) values (11, 'Jorge Almeida', 'Sim')");
    exec("insert into clientes (codigo, nome, setor) values (12, 'Ana Jovelina', 'Nao')");
    for (const Product& p : products()) addProduct(p);
    exec("insert into configura (o001) values ('N')");
    exec(
        "insert into orcamento (codigo, codcli, tabela, vo, rcp, empresa, entrega) values (500, 11, 1, 'V', 'R', 1, "
        "'2026-05-20')");
    value("select gen_id(gen_produtos_id, 100) from rdb$database");
    conexao.IB_TVKTAB.commitRetaining();

    core::test::openLoginForms(app, session, login, funcoes);
    session.registrations = &regs;
    conexao.empresa.open();
    conexao.orcamento.setSql("select * from orcamento where codigo=:vcod");
    conexao.orcamento.paramByName("vcod").setAsInteger(kQuote);
    conexao.orcamento.open();
    docs.install(session);
    installProductWindows(session);
  }

  void TearDown() override {
    window.reset();
    dialogs.verifyAllConsumed();
  }

  void addStaff(std::int64_t cod, const std::string& name, std::initializer_list<const char*> yes,
                const std::string& o043, const std::string& o054) {
    exec("insert into vendedor (cod, nome, o043, o054) values (:c, :n, :o, :p)",
         {{"c", cod}, {"n", name}, {"o", o043}, {"p", o054}});
    for (const char* f : yes) exec(std::string("update vendedor set ") + f + " = 'S' where cod = :c", {{"c", cod}});
  }
  void addProduct(const Product& p) {
    const auto number = [](const char* t) { return *Decimal::parse(t); };
    const Decimal v1 = number(p.valor1);
    const Decimal cost = number(p.custo);
    exec(
        "insert into produtos (codigo, nome, marca, grupo, fornecedor, ctr2, ctr5, estoque, valor1, valor2, valor6, "
        "custo, precotabela, codbarra1, codbarra2, codbarra3, codbarra4, codfabrica, classificacaofiscal, icmsnf, "
        "icmscupom, cest, unidade, qtembala, obs2) values (:c, :n, :m, 1, 1, :c2, :c5, :e, :v1, :v2, :v6, :cu, :pt, "
        ":b1, :b2, :b3, :b4, :f, :ncm, :icms, :cupom, :cest, 'UN', 1, 'aplicação geral')",
        {{"c", p.code},
         {"n", std::string(p.name)},
         {"m", std::int64_t{p.brand}},
         {"c2", std::string(p.ctr2)},
         {"c5", std::string(p.ctr5)},
         {"e", number(p.estoque)},
         {"v1", v1},
         {"v2", v1 - Decimal::fromInt(1)},
         {"v6", v1 - Decimal::fromInt(2)},
         {"cu", cost},
         {"pt", cost + Decimal::fromInt(5)},
         {"b1", std::string(p.cb1)},
         {"b2", std::string(p.cb2)},
         {"b3", std::string(p.cb3)},
         {"b4", std::string(p.cb4)},
         {"f", std::string(p.fabrica)},
         {"ncm", std::string(p.ncm)},
         {"icms", number(p.icmsnf)},
         {"cupom", std::int64_t{p.icmscupom}},
         {"cest", std::string(p.cest)}});
  }
  void setSwitch(const char* column, const char* value) {
    exec(std::string("update configura set ") + column + "=:v", {{"v", std::string(value)}});
    login->config.reopen();
  }
  void setFlag(std::int64_t user, const char* column, const char* value) {
    exec(std::string("update vendedor set ") + column + "=:v where cod=:c", {{"v", std::string(value)}, {"c", user}});
  }

  void logIn(std::int64_t user) {
    state.authenticatedUserCode = user;
    funcoes->LoadUserByCode(user);
  }
  // Logs the user in and shows a new window (activation runs).
  TFormproduto& open(std::int64_t user = kAna) {
    logIn(user);
    window.reset();
    window = forms::newForm<TFormproduto>(session, regs);
    window->show();
    return *window;
  }
  // Searches for text (with "contains" when anywhere); false when refused.
  bool search(const std::string& text, bool anywhere = false, const std::string& code = {}) {
    window->editpesquisa.setText(text);
    window->ckdesc.setChecked(anywhere);
    window->edpesqcod.setText(code);
    return window->pesqpro();
  }
  Codes listed() { return window->listedCodes(); }
  // Lists everything and stands on one product.
  void standOn(std::int64_t code) {
    ASSERT_TRUE(search("a"));
    ASSERT_TRUE(window->qproduto.locate("CODIGO", db::Value{code}));
  }
  std::string productText(const char* column, std::int64_t code) {
    return text(std::string("select ") + column + " from produtos where codigo=:c", {{"c", code}});
  }
};

}  // namespace lumenar::registrations::test
