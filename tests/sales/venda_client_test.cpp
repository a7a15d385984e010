// The order's client and seller: F3 with the real clients window, the client
// code typed into its box, and the seller box.
#include "platform/forms/application.h"
#include "tests/sales/venda_fixture.h"

namespace lumenar::sales::test {
namespace {

using forms::DialogResult;

// Drives the order window as a user would and checks that the client, seller, terms and line
// prices in the order agree afterwards. The two table-driven tests set a switch and the order's
// fields in the database, commit, open the window, act, compare and close it, so each row starts
// from its own setup. The remaining tests cover the repricing of lines, the seller's commission
// and the refresh of the seller list. Expected messages and window handlers are registered before
// the action that triggers them, because the windows run inside that call.
TEST_F(VendaTest, DefinecliTakesThePickedClientAndItsNotes) {
  // The fiscal warning and client 3's own note, Cliente novo, joined in one text.
  constexpr const char* kDoc = "DOC SEM VALOR FISCAL, FAVOR SOLICITAR NOTA FISCAL NO CAIXA Cliente novo";
  struct Case {
    const char* what;
    const char* o070;
    std::optional<std::int64_t> pick;
    const char* previous;  // the order's OBS before
    const char* message;   // shown by the clients window, or null
    std::int64_t codcli;
    const char* obs;
  } const cases[] = {
      {"O070 N: no client note", "N", 3, "", nullptr, 3, ""},
      {"O070 S: the client's note", "S", 2, "", nullptr, 2, "Entregar pela manhã"},
      {"O070 S, collection D: the fiscal warning first", "S", 3, "", nullptr, 3, kDoc},
      {"a previous note contained in the new one", "S", 2, "manhã", nullptr, 2, "Entregar pela manhã"},
      {"a previous note not contained is kept", "S", 3, "Ligar antes", nullptr, 3, "Ligar antes"},
      {"O070 N keeps a previous note", "N", 3, "Ligar antes", nullptr, 3, "Ligar antes"},
      {"closed without a pick changes nothing", "S", std::nullopt, "Ligar antes", nullptr, 2, "Ligar antes"},
      {"an inactive client is refused", "S", 4, "Ligar antes", "Cliente inativo, refazer o cadastro para aprovação !",
       2, "Ligar antes"},
      {"a restricted client is taken after the reason", "S", 6, "", "Cliente com restrição. Motivo: Cheque devolvido",
       6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSwitch("O070", c.o070);
    // The order starts with client 2, so a row that expects 2 after a refusal or a close without a
    // pick shows that the old client stayed.
    setOrder(std::string("codcli=2, tabela=1, codpagto=11, obs='") + c.previous + "'");
    conexao.IB_TVKTAB.commitRetaining();
    TFormvenda& w = open();
    clientsPick(c.pick);
    if (c.message) dialogs.expectMessage(c.message);
    ASSERT_TRUE(w.userKeyDown(forms::VK_F3));
    // A message that was expected but never shown fails its own row here instead of upsetting a
    // later one.
    dialogs.verifyAllConsumed();
    EXPECT_FALSE(clients->visible());
    EXPECT_EQ(headerField("CODCLI").asInt64(), c.codcli);
    EXPECT_EQ(conexao.vdacliente.fieldByName("CODIGO").asInt64(), c.codcli) << "the order's client, never another";
    // With O070 S the new note replaces the old one only when it contains it: manhã gives way to
    // Entregar pela manhã, while Ligar antes stays and the picked client's note is dropped. An
    // empty old note counts as contained.
    EXPECT_EQ(headerField("OBS").asString(), c.obs);
    EXPECT_TRUE(w.dbnpagto.focused());
    w.close();
  }
}

TEST_F(VendaTest, APickedClientWithAnotherTableRepricesTheLines) {
  TFormvenda& w = open();
  clientsPick(2);  // table 2, condition 11, seller Bruno
  ASSERT_TRUE(w.btclientes.userClick());
  EXPECT_EQ(w.listatabela.text(), "2");
  EXPECT_EQ(headerField("TABELA").asInteger(), 2);
  EXPECT_EQ(lineAmount("UNITARIO", 5002), dec("6.00"));
  EXPECT_EQ(lineAmount("TOTAL", 5002), dec("21.60")) << "6.00 x 4 less 10 %";
  EXPECT_EQ(w.lfone.caption(), "(19) 3333-0002");
}

TEST_F(VendaTest, TheClientCodeBoxAppliesTheClientsTermsBySwitch) {
  constexpr const char* kUnknown = "Cliente não cadastrado";
  struct Case {
    const char* what;
    const char* o027;
    const char* typed;
    const char* message;  // or null
    // O027 decides the seller, where 0 means none chosen yet. Client 2 gets condition 11 and table
    // 2 under both 2 and 3, but Bruno under 2 and no seller under 3.
    std::int64_t codcli, vendedor, codpagto;
    int tabela;
  } const cases[] = {
      {"O027 1: the user; condition 0 takes the company's", "1", "3", nullptr, 3, kAna, 10, 1},
      {"O027 2: the client's seller, condition and table", "2", "2", nullptr, 2, kBruno, 11, 2},
      {"O027 2 without a client seller: to be chosen", "2", "3", nullptr, 3, 0, 10, 1},
      {"O027 3: always chosen", "3", "2", nullptr, 2, 0, 11, 2},
      {"an unknown code brings the previous one back", "1", "99", kUnknown, 1, kAna, 11, 1},
      {"a negative client is refused", "1", "5", "Cliente Negativado, contate a gerência !", 1, kAna, 11, 1},
      {"a restricted client is warned and taken", "1", "6", "Cliente com restrição. Motivo: Cheque devolvido", 6, kAna,
       10, 1},
      {"the same code does nothing", "3", "1", nullptr, 1, kAna, 11, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSwitch("O027", c.o027);
    setOrder("codcli=1, vendedor=1, tabela=1, codpagto=11");
    // A price of 5.50 makes repricing visible: it must survive while the table stays 1 and become
    // 6.00 when the client brings table 2.
    exec("update itensorca set unitario=5.5 where codigo=5002");
    conexao.IB_TVKTAB.commitRetaining();
    TFormvenda& w = open();
    // Disabled beforehand, so that finding it enabled later can only come from a client being
    // taken.
    w.nvendedor.setEnabled(false);
    if (c.message) dialogs.expectMessage(c.message);
    typeAndLeave(w.DBEdit51, c.typed, w.pesqpro);
    dialogs.verifyAllConsumed();
    EXPECT_EQ(headerField("CODCLI").asInt64(), c.codcli);
    EXPECT_EQ(headerField("VENDEDOR").asInt64(), c.vendedor);
    EXPECT_EQ(headerField("CODPAGTO").asInt64(), c.codpagto);
    EXPECT_EQ(headerField("TABELA").asInteger(), c.tabela);
    EXPECT_EQ(conexao.vdacliente.fieldByName("CODIGO").asInt64(), c.codcli);
    // The order starts with client 1, and the rows that end with 1 are the refusals and the
    // retyped same code. That last row runs with O027 3, which would have cleared the seller had
    // the code been applied again.
    const bool taken = c.codcli != 1;
    EXPECT_EQ(w.nvendedor.enabled(), taken);
    EXPECT_EQ(w.dbnpagto.focused(), taken);
    EXPECT_EQ(lineAmount("UNITARIO", 5002), dec(c.tabela == 2 ? "6.00" : "5.50"));
    w.close();
  }
}

TEST_F(VendaTest, TheOrderTakesTheChosenSellersCommission) {
  TFormvenda& w = open();
  EXPECT_EQ(w.nvendedor.itemCount(), 2) << "only sellers";
  ASSERT_TRUE(w.nvendedor.userSelectText("Bruno"));
  // Moving the focus away first lets the check hold whether the box writes its choice on selection
  // or on leaving.
  w.pesqpro.setFocus();
  EXPECT_EQ(headerField("VENDEDOR").asInt64(), kBruno);
  EXPECT_EQ(headerField("COMISSAO").asDecimal(), dec("5"));
}

TEST_F(VendaTest, TheStaffCaptionOpensTheStaffWindowAndReopensTheSellers) {
  TFormvenda& w = open();
  // Employee 3 becomes a seller while the staff window is open, so the list grows from 2 to 3 only
  // if it is read again after the window closes.
  app.setModalHandler("TFormcolabora", [this](forms::Form& f) {
    exec("update vendedor set o041='S' where cod=3");
    f.close();
  });
  ASSERT_TRUE(w.lvendedor.userClick());
  EXPECT_EQ(w.nvendedor.itemCount(), 3);
}

}  // namespace
}  // namespace lumenar::sales::test
