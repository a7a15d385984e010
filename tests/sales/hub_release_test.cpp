// "Liberar/Bl.": the client's figures, and who may release or block a quote
// with which password.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/conexao.h"
#include "core/state.h"
#include "sales/document/quote_document.h"
#include "tests/sales/hub_actions_fixture.h"

namespace lumenar::sales::test {
namespace {

class ReleaseTest : public HubActionsTest {};

TEST_F(ReleaseTest, PanelShowsTheClientsLimitOpenTotalAndOverdueTitles) {
  use(false, [&](TFrmpendentes& h) {
    listAndSelect(h, 2001);
    ASSERT_TRUE(h.btnlibera.userClick());
    ASSERT_TRUE(h.ppend.visibleInTree());
    EXPECT_EQ(h.Label4.caption(), "Construtora Sete");
    EXPECT_EQ(h.Label6.caption(), "1.000,00");
    EXPECT_EQ(h.Label7.caption(), "500,00") << "the two open titles; the settled one is left out";
    ASSERT_EQ(h.DBGrid2.rowCount(), 1) << "only the title due today is overdue";
    EXPECT_EQ(h.DBGrid2.cellText(0, 1), "300,00");
    EXPECT_EQ(h.dbcolaboralib.itemText(h.dbcolaboralib.itemIndex()), "Ana") << "starts on the logged user";
    EXPECT_FALSE(h.gsenha.visible()) << "Ana's own release asks no password (O037 N)";
    EXPECT_TRUE(h.btnliberar.enabled());
    EXPECT_FALSE(h.orcpend.enabledInTree()) << "the list waits while the panel shows";
    EXPECT_FALSE(h.btnexcluir.enabledInTree());
    ASSERT_TRUE(h.btnsaipend.userClick());
    EXPECT_FALSE(h.ppend.visible());
    EXPECT_TRUE(h.orcpend.enabledInTree());
    EXPECT_TRUE(h.btnexcluir.enabledInTree());
  });
  EXPECT_EQ(liberado(2001), "Lib.: Ana 01-Vendas");
}

// Esc leaves the panel as its "Sair" does, then the hub.
TEST_F(ReleaseTest, EscLeavesThePanelThenTheHub) {
  use(false, [&](TFrmpendentes& h) {
    const auto closed = [&h] { return h.modal() ? h.modalResult() != forms::ModalResult::None : !h.visible(); };
    listAndSelect(h, 2001);
    ASSERT_TRUE(h.btnlibera.userClick());
    ASSERT_TRUE(h.userKeyDown(forms::VK_ESCAPE));
    EXPECT_FALSE(h.ppend.visible());
    EXPECT_TRUE(h.orcpend.enabledInTree());
    EXPECT_FALSE(closed()) << "the hub stays";
    ASSERT_TRUE(h.userKeyDown(forms::VK_ESCAPE));
    EXPECT_TRUE(closed());
  });
  EXPECT_EQ(liberado(2001), "Lib.: Ana 01-Vendas") << "nothing released or blocked";
}

// Only staff who may log in can approve: "Liberado por" leaves out a seller
// only (kind 2) and a former employee (kind 4), whatever their rights.
TEST_F(ReleaseTest, LiberadoPorOffersOnlyStaffWhoMayLogIn) {
  struct Case {
    const char* o041;
    bool offered;
  } const cases[] = {{"", true}, {"S", true}, {"1", true}, {"3", true}, {"2", false}, {"4", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("O041 '") + c.o041 + "'");
    exec("update vendedor set o041=:k where cod=:c", {{"k", std::string(c.o041)}, {"c", kGerente}});
    use(false, [&](TFrmpendentes& h) {
      listAndSelect(h, 2001);
      ASSERT_TRUE(h.btnlibera.userClick());
      std::vector<std::string> offered;
      for (int i = 0; i < h.dbcolaboralib.itemCount(); ++i) offered.push_back(h.dbcolaboralib.itemText(i));
      EXPECT_EQ(std::find(offered.begin(), offered.end(), "Gerente Marcos") != offered.end(), c.offered);
      EXPECT_NE(std::find(offered.begin(), offered.end(), "Ana"), offered.end());
      ASSERT_TRUE(h.btnsaipend.userClick());
    });
  }
}

TEST_F(ReleaseTest, WhoReleasesOrBlocksWithWhichPassword) {
  struct Case {
    const char* name;
    std::int64_t user;
    const char* terminal;
    const char* approver;  // nullptr: the logged user, as the box starts
    const char* typed;     // nullptr: the field is hidden
    bool block;
    const char* message;  // nullptr: both buttons stay disabled
    const char* liberado;
  } const cases[] = {
      {"self without O007", kBruno, "01-Vendas", nullptr, nullptr, false, "Função não permitida para este usuário",
       "Bloqueado"},
      {"self, no password", kAdministrador, "02-Caixa", nullptr, nullptr, false, "Liberação efetuada com sucesso",
       "Lib.: Administra 02-Caixa"},
      {"self with O037", kGerente, "01-Vendas", nullptr, "ger123", false, "Liberação efetuada com sucesso",
       "Lib.: Gerente Ma 01-Vendas"},
      {"self with O037, empty", kGerente, "01-Vendas", nullptr, "", false, "Senha inválida", "Bloqueado"},
      {"manager, right password", kBruno, "01-Vendas", "Gerente Marcos", "ger123", false,
       "Liberação efetuada com sucesso", "Lib.: Gerente Ma 01-Vendas"},
      {"manager, wrong password", kBruno, "01-Vendas", "Gerente Marcos", "ger12", false, "Senha inválida", "Bloqueado"},
      {"manager, empty password", kBruno, "01-Vendas", "Gerente Marcos", "", false, "Senha inválida", "Bloqueado"},
      {"other without O037 gives his too", kBruno, "01-Vendas", "Administrador", "", false, "Senha inválida",
       "Bloqueado"},
      {"approver without O017", kAdministrador, "01-Vendas", "Caio", "caio", false, nullptr, "Bloqueado"},
      {"block", kAdministrador, "02-Caixa", nullptr, nullptr, true, "Bloqueio efetuado com sucesso",
       "Blo.: Administra 02-Caixa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("update orcamento set liberado='Bloqueado' where codigo=2001");
    loginAs(c.user, c.terminal);
    if (c.message) dialogs.expectMessage(c.message);
    use(false, [&](TFrmpendentes& h) {
      listAndSelect(h, 2001);
      ASSERT_TRUE(h.btnlibera.userClick());
      if (c.approver) { ASSERT_TRUE(h.dbcolaboralib.userSelectText(c.approver)); }
      EXPECT_EQ(h.gsenha.visible(), c.typed != nullptr);
      EXPECT_EQ(h.lsenha.visible(), c.typed != nullptr);
      if (c.typed) h.gsenha.setText(c.typed);
      if (!c.message) {
        EXPECT_FALSE(h.btnliberar.enabled());
        EXPECT_FALSE(h.btnbloqueia.enabled());
        return;
      }
      ASSERT_TRUE((c.block ? h.btnbloqueia : h.btnliberar).userClick());
      const bool done = std::string(c.message).find("sucesso") != std::string::npos;
      EXPECT_EQ(h.ppend.visible(), !done);
      if (done) { EXPECT_EQ(h.qorcamento.fieldByName("LIBERADO").asString(), c.liberado) << "the list is read again"; }
    });
    EXPECT_EQ(liberado(2001), c.liberado);
  }
}

// The confirmation lets a quote pass its credit refusals only while it is
// released: what "Liberar" writes passes, what "Bloqueia" writes does not.
TEST_F(ReleaseTest, OnlyTheReleaseTextPassesTheConfirmationsTest) {
  loginAs(kAdministrador, "02-Caixa");
  for (bool block : {false, true}) {
    dialogs.expectMessage();
    use(false, [&](TFrmpendentes& h) {
      listAndSelect(h, 2001);
      ASSERT_TRUE(h.btnlibera.userClick());
      ASSERT_TRUE((block ? h.btnbloqueia : h.btnliberar).userClick());
    });
    EXPECT_EQ(released(liberado(2001)), !block) << liberado(2001);
  }
  EXPECT_FALSE(released("Bloqueado"));
  EXPECT_FALSE(released("01-Vendas"));
}

TEST_F(ReleaseTest, ADocumentHeldByAnotherTerminalKeepsItsState) {
  OtherWorkstation holder(file.path());
  loginAs(kAdministrador);
  dialogs.expectMessage("Usuário está bloqueando o acesso de liberação");
  use(false, [&](TFrmpendentes& h) {
    listAndSelect(h, 2001);
    ASSERT_TRUE(h.btnlibera.userClick());
    holder.execute("update orcamento set obs='em uso' where codigo=2001");
    ASSERT_TRUE(h.btnliberar.userClick());
    EXPECT_TRUE(h.ppend.visible()) << "the approver may try again";
  });
  EXPECT_EQ(liberado(2001), "Lib.: Ana 01-Vendas");
}

TEST_F(ReleaseTest, ReleaseWaitsOutsideTheSalesQuoteList) {
  use(true, [&](TFrmpendentes& h) {
    ASSERT_TRUE(h.btnpesquisa.userClick());
    EXPECT_FALSE(h.btnlibera.enabled()) << "a supplier has no client figures";
  });
  use(false, [&](TFrmpendentes& h) {
    EXPECT_TRUE(h.btnlibera.enabled());
    ASSERT_TRUE(h.voservico.userClick());
    for (forms::Button* b : {&h.btnlibera, &h.btnexcluir, &h.btnseleciona, &h.cliigual2}) EXPECT_FALSE(b->enabled());
    ASSERT_TRUE(h.vpedido.userClick());
    for (forms::Button* b : {&h.btnlibera, &h.btnexcluir, &h.btnseleciona, &h.cliigual2}) EXPECT_TRUE(b->enabled());
  });
}

}  // namespace
}  // namespace lumenar::sales::test
