// One coupon per sale with two workstations on one server (the demo shop on
// a private Firebird server, each workstation the program with its own
// connection, both on the simulated SAT device): a coupon that lands on the
// order between terminal A's "2 - Gerar Cupom S@T" and its "4 - Enviar
// Dados Venda" stops A's send before the device; and while A's device has
// the sale unanswered (its send recorded), every other road to a coupon, an
// NF-e, a mark for one or a deletion of the sale is refused naming A's
// terminal, until A's next send asks the device and writes its coupon.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/data/conexao.h"
#include "core/tables/tabela.h"
#include "finance/receivables/formctarec.h"
#include "invoices/formdoc.h"
#include "platform/base/paths.h"
#include "sales/itensvda/formitensvda.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/window/frmprincipal.h"
#include "tests/app/shop_walk.h"
#include "tests/support/private_server.h"
#include "tests/support/test_waits.h"

namespace lumenar::app::test_app {
namespace {

namespace fs = std::filesystem;
using forms::DialogResult;

// The simulated device the program loads, reached by the test to hold its
// calls and read what it was given.
class Device {
 public:
  explicit Device(const fs::path& library) : handle_(::dlopen(library.c_str(), RTLD_NOW)) {
    if (!handle_) return;
    set_ = reinterpret_cast<void (*)(const char*, const char*)>(::dlsym(handle_, "sat_simulado_ajustar"));
    calls_ = reinterpret_cast<const char* (*)()>(::dlsym(handle_, "sat_simulado_chamadas"));
    sales_ = reinterpret_cast<int (*)()>(::dlsym(handle_, "sat_simulado_vendas"));
    set("limpar", "");
    set("reter", "0");
  }
  ~Device() {
    if (!handle_) return;
    set("reter", "0");
    ::dlclose(handle_);
  }
  bool loaded() const { return handle_ && set_ && calls_ && sales_; }
  void set(const char* key, const char* value) { set_(key, value); }
  int answered() const { return sales_(); }
  // How many sales it was sent.
  int salesSent() const {
    const std::string c = calls_();
    int n = 0;
    for (std::size_t p = c.find("EnviarDadosVenda|"); p != std::string::npos; p = c.find("EnviarDadosVenda|", p + 1))
      ++n;
    return n;
  }

 private:
  void* handle_;
  void (*set_)(const char*, const char*) = nullptr;
  const char* (*calls_)() = nullptr;
  int (*sales_)() = nullptr;
};

class CouponHold : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.available()) GTEST_SKIP() << server_.why();
    const std::string path = sales::test::demoDatabase(file_, 20);
    gui_ = std::make_unique<qt::QtApplication>(argc_, argv_);
    // Both workstations reach the demo database through the server.
    std::ofstream(mapPath(R"(c:\txt1\terminal.txt)")) << server_.name(path) << "\r\n01-Vendas\r\n";
    ::setenv("LUMENAR_INSTALL_DIR", PROGRAM_DIR, 1);
    fs::remove(programDir() / "cfesatConfig.ini");
    device_ = std::make_unique<Device>(deviceLibrary());
    ASSERT_TRUE(device_->loaded());
    a_ = std::make_unique<Workstation>();
    b_ = std::make_unique<Workstation>();
    a_->logIn("01-Vendas", "1 - Administrador", "admin", kDemoCompany);
    b_->logIn("02-Caixa", "1 - Administrador", "admin", kDemoCompany);
    for (Workstation* w : {a_.get(), b_.get()}) {
      w->dialogs.type("CPF/CNPJ", "");
      w->dialogs.answer("Deseja realmente excluir", DialogResult::Yes);
    }
    order_ = a_->text("select min(pedido) from contarec where empresa=1 and pedido>1 and coalesce(cupom,0)=0 and "
                      "coalesce(nota,0)=0 and chavenfe is null");
    client_ = a_->text("select first 1 c.nome from contarec r join clientes c on c.codigo=r.codcli where r.pedido=:p",
                       {{"p", std::stoll(order_)}});
  }
  void TearDown() override {
    b_.reset();
    a_.reset();
    device_.reset();
    gui_.reset();
    ::unsetenv("LUMENAR_INSTALL_DIR");
  }
  static fs::path deviceLibrary() { return fs::path(PROGRAM_DIR) / "libsat_simulado.so"; }

  // The SAT window of the workstation from the menu, its settings typed.
  void onSat(Workstation& w, const std::function<void(sat::Tfrmprincipal&)>& steps) {
    w.onWindow<sat::Tfrmprincipal>(&core::Tmenu1::btp2, "Tfrmprincipal", [&](sat::Tfrmprincipal& s) {
      typeSatSettings(s, deviceLibrary());
      steps(s);
    });
  }
  void gerar(Workstation& w, sat::Tfrmprincipal& s) {
    w.dialogs.type("Pedido", order_);
    ASSERT_TRUE(s.btnGerarViaDataSet.userClick());  // "2 - Gerar Cupom S@T"
  }
  // The documents desk with the order's client found.
  void onDesk(Workstation& w, const std::function<void(invoices::TFormdoc&)>& steps) {
    w.onWindow<invoices::TFormdoc>(&core::Tmenu1::bt9, "TFormdoc", [&](invoices::TFormdoc& d) {
      ASSERT_TRUE(d.editpesquisa.userSetText(client_));
      ASSERT_TRUE(d.btnpesqDOC.userClick());
      ASSERT_TRUE(d.qcontarec.locate("PEDIDO", db::Value{std::stoll(order_)}));
      steps(d);
    });
  }
  // "Cupom" typed on the desk's "Documento" page.
  void typeCoupon(Workstation& w, const char* coupon) {
    onDesk(w, [&](invoices::TFormdoc& d) {
      ASSERT_TRUE(d.pgdoc.userSelectPage(d.tsdocumento));
      ASSERT_TRUE(d.dbcupom.setFocus());
      ASSERT_TRUE(d.dbcupom.userSetText(coupon));
      ASSERT_TRUE(d.pgdoc.userSelectPage(d.tspedidos));
    });
  }
  std::string couponsOnSale() {
    return a_->text("select coalesce(list(distinct cupom, ' '), '') from contarec where pedido=:p and "
                    "coalesce(cupom,0)<>0",
                    {{"p", std::stoll(order_)}});
  }

  lumenar::test::PrivateServer server_;
  lumenar::test::TestDatabase file_;
  int argc_ = 1;
  char name_[8] = "lumenar";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<qt::QtApplication> gui_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Workstation> a_, b_;
  std::string order_, client_;
};

enum class Between { OtherTerminalsDevice, CouponTypedOnTheDesk };
void PrintTo(Between b, std::ostream* os) {
  *os << (b == Between::OtherTerminalsDevice ? "otherTerminalsDevice" : "couponTypedOnTheDesk");
}
class CouponBetweenBuildAndSend : public CouponHold, public ::testing::WithParamInterface<Between> {};

// A builds the order's coupon; B's device issues one for the order (or the
// desk types one) before A sends: A's send is refused before the device, so
// the sale keeps one coupon and the device issued only B's.
TEST_P(CouponBetweenBuildAndSend, ACouponWrittenMeanwhileStopsTheSendBeforeTheDevice) {
  std::string kept;
  onSat(*a_, [&](sat::Tfrmprincipal& s) {
    gerar(*a_, s);
    if (GetParam() == Between::OtherTerminalsDevice) {
      onSat(*b_, [&](sat::Tfrmprincipal& t) {
        gerar(*b_, t);
        ASSERT_TRUE(t.btnEnviarDadosVenda.userClick());
      });
    } else {
      typeCoupon(*b_, "77");
    }
    kept = couponsOnSale();
    ASSERT_FALSE(kept.empty()) << "B's coupon is on the sale";
    const std::size_t from = a_->dialogs.shown.size();
    ASSERT_TRUE(s.btnEnviarDadosVenda.userClick());  // "4 - Enviar Dados Venda"
    EXPECT_TRUE(a_->dialogs.toldSince(from, "Pedido " + order_ + " já foi feito cupom"))
        << testing::PrintToString(a_->dialogs.messagesSince(from));
  });
  EXPECT_EQ(device_->salesSent(), GetParam() == Between::OtherTerminalsDevice ? 1 : 0);
  EXPECT_EQ(couponsOnSale(), kept);
  EXPECT_EQ(a_->number("select count(*) from satenvios"), 0);
}
INSTANTIATE_TEST_SUITE_P(Roads, CouponBetweenBuildAndSend,
                         ::testing::Values(Between::OtherTerminalsDevice, Between::CouponTypedOnTheDesk),
                         [](const auto& info) {
                           return std::string(info.param == Between::OtherTerminalsDevice ? "otherTerminalsDevice"
                                                                                           : "couponTypedOnTheDesk");
                         });

// A's device keeps the sale past TimeOutSAT: its send stays recorded. B's
// roads meet that record and are refused naming A's terminal and session:
// its own coupon, a coupon typed on its desk, the desk's mark for an NF-e,
// "InformaNF" on the sold items and the deletion of the sale. A's next send
// asks the device and writes the one coupon it issued; the record goes.
TEST_F(CouponHold, WhileADevicesSendIsUnansweredNoOtherRoadWritesOnTheSale) {
  int session = 0;
  onSat(*a_, [&](sat::Tfrmprincipal& s) {
    gerar(*a_, s);
    s.satComponente->TimeOutSAT = 1;
    device_->set("reter", "1");
    ASSERT_TRUE(s.btnEnviarDadosVenda.userClick());
    session = std::stoi(s.edtSessao.text());
  });
  ASSERT_GT(a_->number("select count(*) from satenvios where terminal='01-Vendas'"), 0);
  const std::string held = "foi enviado ao S@T do terminal 01-Vendas (sessão " + std::to_string(session) + ")";

  struct Road {
    const char* name;
    std::function<void()> walk;
  };
  const Road roads[] = {
      {"B's coupon", [&] { onSat(*b_, [&](sat::Tfrmprincipal& t) { gerar(*b_, t); }); }},
      {"B's desk types a coupon", [&] { typeCoupon(*b_, "77"); }},
      {"B's desk marks it for an NF-e",
       [&] { onDesk(*b_, [&](invoices::TFormdoc& d) { ASSERT_TRUE(d.DBGrid1.userDblClickRow(d.qcontarec.recNo() - 1)); }); }},
      {"B's sold items take an invoice number",
       [&] {
         b_->dialogs.type("N.Nfe", "555");
         b_->whenOpened<sales::TFormitensvda>("TFormitensvda", [&](sales::TFormitensvda& w) {
           w.chper.setChecked(false);
           w.Edit1.setText(order_);
           ASSERT_TRUE(w.btnpesquisar.userClick());
           ASSERT_TRUE(w.BitBtn13.userClick());  // "InformaNF"
         });
         b_->whenOpened<core::TFormtabela>("TFormtabela", [&](core::TFormtabela& h) {
           ASSERT_TRUE(h.entry("menuitensvda")->userClick());
         });
         ASSERT_TRUE(b_->session().menu1->bt3.userClick());
       }},
      {"B's receivables delete the sale",
       [&] {
         b_->onWindow<finance::TFormctarec>(&core::Tmenu1::btp3, "TFormctarec", [&](finance::TFormctarec& r) {
           ASSERT_TRUE(r.edpedido.userSetText(order_));
           ASSERT_TRUE(r.btnpesq.userClick());
           ASSERT_TRUE(r.btnexcrec.userClick());
         });
       }},
  };
  const std::string before = b_->text(
      "select count(*) || ' ' || coalesce(sum(coalesce(cupom,0)),0) || ' ' || coalesce(sum(coalesce(selecionai,0)),0) "
      "from contarec where pedido=:p",
      {{"p", std::stoll(order_)}});
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const std::size_t from = b_->dialogs.shown.size();
    road.walk();
    EXPECT_TRUE(b_->dialogs.toldSince(from, held)) << testing::PrintToString(b_->dialogs.messagesSince(from));
    EXPECT_EQ(b_->text("select count(*) || ' ' || coalesce(sum(coalesce(cupom,0)),0) || ' ' || "
                       "coalesce(sum(coalesce(selecionai,0)),0) from contarec where pedido=:p",
                       {{"p", std::stoll(order_)}}),
              before);
    EXPECT_EQ(b_->number("select count(*) from itenspedido where pedido=:p and coalesce(nota,0)=555",
                         {{"p", std::stoll(order_)}}),
              0);
  }
  EXPECT_EQ(device_->salesSent(), 1) << "only A's sale reached the device";

  // The device finishes A's sale; A sends again: asked, written once.
  device_->set("reter", "0");
  ASSERT_TRUE(lumenar::test::waitUntil([&] { return device_->answered() == 1; }));
  onSat(*a_, [&](sat::Tfrmprincipal& s) {
    gerar(*a_, s);
    ASSERT_TRUE(s.btnEnviarDadosVenda.userClick());
  });
  EXPECT_EQ(device_->salesSent(), 1);
  EXPECT_EQ(couponsOnSale(), std::to_string(session));
  EXPECT_EQ(a_->number("select count(*) from satenvios"), 0);
}

}  // namespace
}  // namespace lumenar::app::test_app
