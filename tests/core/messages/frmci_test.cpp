// The internal messages window: the message format and order, the sender's
// password, the full-mailbox rule, group and general sends, the read mark and
// the delete, and two workstations writing to one mailbox at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/messages/mailbox.h"
#include "platform/db/lock_retry.h"
#include "tests/core/messages/staff_fixture.h"

namespace lumenar::core {
namespace {

using forms::DialogKind;

// Drives the messages window as a user would, then checks the mailbox text stored in the database
// rather than what the window reports. A send picks the recipients and mode, confirms the text,
// which brings up the sender panel, and passes only with that sender's password. Each refusal or
// success raises a dialog that has to be scripted before the click. The later tests add a second
// workstation on the same database to check that neither side loses the other's text.
class FrmCITest : public test::StaffTest {
 protected:
  void SetUp() override {
    StaffTest::SetUp();
    ci->show();
  }

  // Writes text, confirms with "Ok", types the password and clicks "Enviar".
  void send(int mode, const std::string& text, const std::string& password) {
    // Mode 0 sends to the chosen person, 1 to everyone with the chosen role and 2 to everybody.
    ci->openvio.userSelect(mode);
    ci->Memo2.userType(text);
    // A failed ASSERT leaves only this helper, not the test that called it, so later checks in the
    // test may fail as well.
    ASSERT_TRUE(ci->BitBtn1.userClick());
    ASSERT_TRUE(ci->gremetente.visible());
    ci->edsenha.userType(password);
    ci->btenviar.userClick();
  }
  void sendTo(const char* recipient, const std::string& text, const std::string& password = "ana123") {
    ASSERT_TRUE(ci->dbcolabora.userSelectText(recipient));
    send(0, text, password);
  }
};

TEST_F(FrmCITest, MessagesGoInFrontWithSenderDateAndTime) {
  ci->Memo2.userType("Olá");
  // "Olá" is three characters, but the caption is updated before the third is added: 2 used, and
  // 850 - 2 = 848 left. It counts characters, not bytes, as "á" takes two bytes in UTF-8.
  EXPECT_EQ(ci->lcontador.caption(), "2/848") << "counted before the last key takes effect";
  // Emptied so the typed text does not end up in front of the first message sent.
  ci->Memo2.clear();

  dialogs.expectMessage("Mensagem enviada!!").expectMessage("Mensagem enviada!!");
  sendTo("Bruno", "Olá");
  EXPECT_EQ(mailbox(test::kBruno), std::string(test::kHeaderAna) + "Olá");
  EXPECT_EQ(ci->Memo2.text(), "");
  EXPECT_FALSE(ci->gremetente.visible());

  // The spaces in front and the line break at the end are trimmed, so exactly one line break
  // separates this message from the older one.
  sendTo("Bruno", "  Tudo bem?\r\n");
  EXPECT_EQ(mailbox(test::kBruno), std::string(test::kHeaderAna) + "Tudo bem?\r\n" + test::kHeaderAna + "Olá");
  dialogs.verifyAllConsumed();
}

TEST_F(FrmCITest, RefusedSendsStoreNothing) {
  struct Case {
    const char* recipient;
    const char* password;
    const char* message;
    // A wrong password keeps the sender panel open for another try, while writing to oneself
    // closes it.
    bool senderStaysOpen;
  } const cases[] = {
      {"Bruno", "errada", "Senha inválida", true},
      {"Bruno", "", "Senha inválida", true},
      {"Ana", "ana123", "Escolha um usuário diferente", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    dialogs.expectMessage(c.message);
    sendTo(c.recipient, "Oi", c.password);
    EXPECT_EQ(ci->gremetente.visible(), c.senderStaysOpen);
    // A refused text stays in the box, and the next case would type after it.
    ci->Memo2.clear();
  }
  // A seller who is not a user cannot send, whatever he types.
  dialogs.expectMessage("Senha inválida");
  ASSERT_TRUE(ci->dbcolabora.userSelectText("Bruno"));
  ci->Memo2.userType("Oi");
  ASSERT_TRUE(ci->BitBtn1.userClick());
  ASSERT_TRUE(ci->dbremetente.userSelectText("Davi"));
  ci->edsenha.userType("dav123");
  ci->btenviar.userClick();

  EXPECT_EQ(mailbox(test::kBruno), "");
  EXPECT_EQ(mailbox(test::kAna), "");
  EXPECT_FALSE(ci->dbcolabora.userSelectText("Carla")) << "a former employee is not offered";
  dialogs.verifyAllConsumed();
}

TEST_F(FrmCITest, FullMailboxIsRefusedWithItsOwnersName) {
  // Full when mailbox + typed text exceed 850 characters, or when the stored
  // result would not fit the 900 characters of the column.
  const std::string longName(50, 'Z');
  addStaff(5, longName, test::kRoleCaixa, "1", "zzz123");
  conexao.IB_TVKTAB.commitRetaining();
  // The sender list was read before this person was added and has to be reopened to offer the
  // name.
  ci->colaborase.reopen();
  struct Case {
    std::size_t stored;
    std::size_t typed;
    bool longSender;
    bool delivered;
  } const cases[] = {
      {800, 50, false, true},   // exactly 850
      {800, 51, false, false},  // 851
      {0, 851, false, false},  {0, 0, false, true},
      {800, 50, true, false},  // 850, but a 50-character sender makes it 928
  };
  // The stored size is header + text + line break + old mailbox. A header is "De:", the name, ":
  // ", 19 characters of date and time and a line break, so Ana's takes 29 and the result is 29 +
  // 50 + 2 + 800 = 881, which fits in 900. With the 50-character name the header takes 76 and the
  // same text gives 928. An empty text is accepted and stores the header alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + "+" + std::to_string(c.typed) + (c.longSender ? " long" : ""));
    const std::string before(c.stored, 'x');
    setMailbox(test::kBruno, c.stored ? db::Value{before} : db::Value{});
    // A refused message is not reported as sent, and its text stays to be sent later.
    dialogs.expectMessage(c.delivered ? "Mensagem enviada!!" : "Bruno Caixa postal cheia, não será enviado para esse usuário");
    ASSERT_TRUE(ci->dbcolabora.userSelectText("Bruno"));
    ci->Memo2.setText(std::string(c.typed, 'a'));
    // A marker that no count produces, so the "0/" seen after delivery must have been written by
    // the send itself.
    ci->lcontador.setCaption("?");
    ASSERT_TRUE(ci->BitBtn1.userClick());
    if (c.longSender) {
      ASSERT_TRUE(ci->dbremetente.userSelectText(longName));
    }
    ci->edsenha.userType(c.longSender ? "zzz123" : "ana123");
    ci->btenviar.userClick();
    const std::string after = mailbox(test::kBruno);
    if (c.delivered) {
      EXPECT_EQ(after, std::string(test::kHeaderAna) + std::string(c.typed, 'a') + (c.stored ? "\r\n" + before : ""));
      EXPECT_EQ(ci->Memo2.text(), "");
      EXPECT_EQ(ci->lcontador.caption().substr(0, 2), "0/") << "the counter starts again";
    } else {
      EXPECT_EQ(after, before);
      EXPECT_EQ(ci->Memo2.text(), std::string(c.typed, 'a'));
    }
  }
  dialogs.verifyAllConsumed();
}

// Bruno belongs to both groups but his mailbox is full, so he is named in a dialog of his own
// before the closing one. Carla gets nothing and no dialog mentions her.
TEST_F(FrmCITest, GroupAndEveryoneSkipTheDeactivatedSilently) {
  struct Case {
    int mode;
    std::vector<std::int64_t> receive;
  } const cases[] = {
      {1, {test::kAna, test::kBruno}},               // role Vendas: the sender too, not Carla
      {2, {test::kAna, test::kBruno, test::kDavi}},  // everybody but Carla
  };
  const std::string full(850, 'f');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    for (std::int64_t cod : {test::kAna, test::kBruno, test::kCarla, test::kDavi}) setMailbox(cod, db::Value{});
    // At 850 characters the mailbox is at its limit, so any typed text is too much for it.
    setMailbox(test::kBruno, db::Value{full});
    ASSERT_TRUE(ci->dbtipo.userSelectText("Vendas"));
    dialogs.expectMessage("Bruno Caixa postal cheia, não será enviado para esse usuário")
        .expectMessage("Mensagem enviada, exceto para quem está com a caixa postal cheia. O texto continua na tela.");
    // The previous case left its text in the box for whoever missed it, and it must not be sent
    // twice over.
    ci->Memo2.clear();
    send(c.mode, "Reunião às 18h", "ana123");
    EXPECT_EQ(ci->Memo2.text(), "Reunião às 18h") << "kept for whoever did not get it";
    std::string received = test::kHeaderAna;
    received += "Reunião às 18h";
    for (std::int64_t cod : {test::kAna, test::kCarla, test::kDavi}) {
      const bool receives = std::find(c.receive.begin(), c.receive.end(), cod) != c.receive.end();
      EXPECT_EQ(mailbox(cod), receives ? received : "") << cod;
    }
    EXPECT_EQ(mailbox(test::kBruno), full);
  }
  dialogs.verifyAllConsumed();
}

TEST_F(FrmCITest, OnlyTheOwnMailboxIsMarkedReadOrDeleted) {
  const std::string message = "De:Bruno: 11/12/2026 09:00:00\r\nOi";
  setMailbox(test::kAna, db::Value{message});
  // The mailbox was written straight to the database, so the window has to read it again.
  ci->colabora.refresh();

  ASSERT_TRUE(ci->dbcolabora.userSelectText("Bruno"));
  // The cover and the two buttons are checked after the focus moves to the text box, once the
  // choice of recipient has taken effect.
  ci->Memo2.setFocus();
  EXPECT_TRUE(ci->Memo1.visible()) << "another recipient's mailbox is covered";
  EXPECT_FALSE(ci->BitBtn4.enabled());
  EXPECT_FALSE(ci->BitBtn3.enabled());

  ASSERT_TRUE(ci->dbcolabora.userSelectText("Ana"));
  ci->Memo2.setFocus();
  EXPECT_FALSE(ci->Memo1.visible());
  EXPECT_EQ(ci->DBMemo1.text(), message);
  ASSERT_TRUE(ci->BitBtn4.userClick());
  EXPECT_EQ(mailbox(test::kAna), "." + message);
  EXPECT_FALSE(hasUnreadMessage(mailbox(test::kAna)));
  EXPECT_EQ(ci->DBMemo1.text(), "." + message);
  ASSERT_TRUE(ci->BitBtn3.userClick());
  // Deleting stores null rather than an empty string.
  EXPECT_TRUE(db::isNull(value("select obs from vendedor where cod = 1")));
  EXPECT_EQ(ci->DBMemo1.text(), "");
}

// A second workstation: its own connection to the same database, logged in as Bruno.
struct Workstation : test::OtherProgram {
  TFrmCI* ci = nullptr;

  explicit Workstation(const std::string& database) : OtherProgram(database) {
    auto& funcoes = app.createForm<Tfrmfuncoes>(session);
    session.frmfuncoes = &funcoes;
    ci = &app.createForm<TFrmCI>(session);
    // A fixed clock makes the header predictable; kHeaderBruno has to carry this same date and
    // time.
    ci->agora = [] { return Timestamp{makeDate(2026, 12, 12), Time{10, 20, 31}}; };
    conexao.colabora.open();
    funcoes.LoadUserByCode(test::kBruno);
    // The user is loaded and set as authenticated before show(), so the window opens as Bruno's.
    state.authenticatedUserCode = test::kBruno;
    ci->show();
    dialogs.setAcceptUnscriptedMessages(true);
  }
  void sendTo(const char* recipient, const std::string& text) {
    ci->dbcolabora.userSelectText(recipient);
    ci->Memo2.userType(text);
    ci->BitBtn1.userClick();
    ci->edsenha.userType("bru123");
    ci->btenviar.userClick();
  }
};

constexpr const char* kHeaderBruno = "De:Bruno: 12/12/2026 10:20:31\r\n";

TEST_F(FrmCITest, TwoWorkstationsWritingToOneMailboxBothLand) {
  Workstation other(file.path());
  dialogs.setAcceptUnscriptedMessages(true);
  const std::string both = std::string(kHeaderBruno) + "Segundo\r\n" + test::kHeaderAna + "Primeiro";

  // Both windows show Davi's empty mailbox; then each sends.
  sendTo("Davi", "Primeiro");
  // This window still shows the mailbox as empty, so the send must build on what is stored now, or
  // "Primeiro" would be lost.
  other.sendTo("Davi", "Segundo");
  EXPECT_EQ(mailbox(test::kDavi), both);

  // The other workstation's write is still uncommitted when this one sends:
  // the send waits for it instead of failing or overwriting it. The other
  // commits while this one waits (its first pause), whatever the computer's speed.
  setMailbox(test::kDavi, db::Value{});
  // Left uncommitted on purpose: the open transaction holds the row, and the next send to Davi
  // runs into it.
  db::execute(other.conexao.IB_TVKTAB, "update vendedor set obs = 'Antes' where cod = 4");
  int pauses = 0;
  // Replaces the real pause between attempts. The other side commits during the first pause, so
  // the second attempt succeeds and exactly one pause is counted.
  core::mailboxLockWait().sleep = [&](std::chrono::milliseconds) {
    if (++pauses == 1) other.conexao.IB_TVKTAB.commitRetaining();
  };
  sendTo("Davi", "Depois");
  // The hook is shared beyond this test and captures local variables by reference, so it must be
  // removed before they go out of scope.
  core::mailboxLockWait().sleep = {};
  EXPECT_EQ(pauses, 1) << "the send met the other's write and waited for it";
  EXPECT_EQ(mailbox(test::kDavi), std::string(test::kHeaderAna) + "Depois\r\nAntes");
}

// Both buttons act only if the stored mailbox is still the one on screen. Here "Nova" arrives
// after the refresh, so neither the dot nor the delete is applied, and the window shows the new
// text instead, leaving the user to decide again.
TEST_F(FrmCITest, MarkOrDeleteKeepsAMessageThatArrivedAfterTheMailboxWasShown) {
  Workstation other(file.path());
  for (bool del : {false, true}) {
    SCOPED_TRACE(del ? "Excluir" : "Lida");
    setMailbox(test::kAna, db::Value{"De:Davi: 11/12/2026 08:00:00\r\nVelha"});
    ASSERT_TRUE(ci->dbcolabora.userSelectText("Ana"));
    ci->Memo2.setFocus();
    ci->colabora.refresh();
    other.sendTo("Ana", "Nova");
    const std::string arrived = mailbox(test::kAna);
    std::string expected = kHeaderBruno;
    expected += "Nova\r\nDe:Davi: 11/12/2026 08:00:00\r\nVelha";
    ASSERT_EQ(arrived, expected);
    ASSERT_TRUE((del ? ci->BitBtn3 : ci->BitBtn4).userClick());
    EXPECT_EQ(mailbox(test::kAna), arrived);
    EXPECT_EQ(ci->DBMemo1.text(), arrived) << "the window now shows what arrived";
  }
}

// vmsgaberta is "s" while the window is open, set when SetUp shows it. Closing must put it back to
// "n" and also close the staff list.
TEST_F(FrmCITest, ClosingReopensTheWayForTheMenusTimer) {
  EXPECT_EQ(state.vmsgaberta, "s");
  ci->userClose();
  EXPECT_EQ(state.vmsgaberta, "n");
  EXPECT_FALSE(ci->colabora.active());
}

}  // namespace
}  // namespace lumenar::core
