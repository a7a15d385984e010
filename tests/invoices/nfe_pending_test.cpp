// Invoices issued for an NF-e whose outcome the program does not know: the
// order held by its terminal meanwhile, and what each answer of the state
// writes back, for an emission stopped before the desk's write-back and for
// one written back without protocol.
#include <string>

#include "invoices/issued_key.h"
#include "invoices/nfe_pending.h"
#include "invoices/order_marks.h"
#include "tests/invoices/emission_fixture.h"

namespace lumenar::invoices::test {
namespace {

constexpr const char* kProtocolo = "135260000000777";

std::string protNFe(const std::string& key, const std::string& cStat) {
  return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><chNFe>" + key +
         "</chNFe><dhRecbto>2026-03-15T10:31:00-03:00</dhRecbto><nProt>" + kProtocolo + "</nProt><cStat>" + cStat +
         "</cStat><xMotivo>M" + cStat + "</xMotivo></infProt></protNFe>";
}
// The situation reply: its own status, then the key's protocol when the state has one.
std::string situation(const std::string& key, const std::string& cStat, const std::string& protStat) {
  return "<retConsSitNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb><cStat>" +
         cStat + "</cStat><xMotivo>S" + cStat + "</xMotivo><cUF>35</cUF><chNFe>" + key + "</chNFe>" +
         (protStat.empty() ? "" : protNFe(key, protStat)) + "</retConsSitNFe>";
}

class PendingTest : public EmissionTest {
 protected:
  // The issue alone, as a program killed before the write-back leaves it.
  std::string issueOnly() {
    IssueRequest r;
    r.draftKey = key;
    r.terminal = "01-Vendas";
    r.terminalNumber = 1;
    r.nfe = true;
    r.firstReceivable = 1;
    r.chargeSt = true;
    const IssueResult done = issueDraft(conexao.IB_TVKTAB, r);
    EXPECT_EQ(done.outcome, IssueOutcome::Issued);
    return done.issued.chave;
  }
  // The desk's emission written back without protocol (a time-out).
  std::string writtenBackWithoutProtocol() {
    duringWindow = [this] { returnKey = invoices.issuedKey; };
    returnProtocol.clear();
    dialogs.expectMessage(kNoProtocol);
    desk->btnnfeClick();
    return invoices.issuedKey;
  }
  PendingNfe pending() {
    const std::optional<PendingNfe> p = pendingNfe(conexao.IB_TVKTAB, key);
    EXPECT_TRUE(p.has_value());
    return p.value_or(PendingNfe{});
  }
  std::int64_t receivablesNumbered() { return count("select count(*) from contarec where pedido=500 and nota=1"); }
};

// One row per answer: the invoice's state afterwards.
struct AnswerCase {
  const char* name;
  bool writtenBack;     // the desk's write-back ran (a time-out) or not (a kill)
  const char* cStat;    // of the reply; "" for no reply
  const char* protStat; // of the key's protocol in it
  StateAnswer::Sent sent;
  const char* terminal;  // whose consultation
  PendingOutcome outcome;
  const char* cancelada;  // afterwards: "" issued, "S", "X"
  const char* protocolo;  // afterwards
  std::int64_t numbered;  // receivables with the number
  std::int64_t marked;    // marks of terminal 1 left
  const char* says;       // a part of the message
};
class PendingAnswer : public PendingTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PendingAnswer, WritesWhatTheStateSaid) {
  const AnswerCase& c = GetParam();
  exec("update clientes set calciva='S' where codigo=10");
  conexao.IB_TVKTAB.commitRetaining();
  const std::string chave = c.writtenBack ? writtenBackWithoutProtocol() : issueOnly();
  ASSERT_TRUE(validAccessKey(chave));
  EXPECT_EQ(pending().awaitingWriteBack, !c.writtenBack);
  StateAnswer a;
  if (*c.cStat) a.reply = situation(chave, c.cStat, c.protStat);
  a.failure = "sem conexão";
  a.sent = c.sent;
  a.fcpst = *Decimal::parse("1.5");
  const Settled done = settlePending(conexao.IB_TVKTAB, pending(), a, c.terminal);
  EXPECT_EQ(done.outcome, c.outcome) << done.message;
  EXPECT_NE(done.message.find(chave), std::string::npos) << done.message;
  EXPECT_NE(done.message.find(c.says), std::string::npos) << done.message;
  EXPECT_EQ(invoice("coalesce(cancelada,'')"), c.cancelada);
  EXPECT_EQ(invoice("coalesce(protocolo,'')"), c.protocolo);
  EXPECT_EQ(receivablesNumbered(), c.numbered);
  EXPECT_EQ(marked(), c.marked);
  EXPECT_EQ(invoice("chave"), chave) << "the key is never lost nor replaced";
  // The ICMS-ST charge stays only on an invoice that stays issued.
  const bool charged = std::string(c.cancelada).empty();
  EXPECT_EQ(text("select valor from contarec where codigo=1"), charged ? "112,5" : "100");
  if (c.outcome == PendingOutcome::Authorised && !c.writtenBack) {
    EXPECT_EQ(invoice("valornota"), "131,5");
  }
  EXPECT_EQ(pendingNfe(conexao.IB_TVKTAB, key).has_value(), c.outcome == PendingOutcome::Unknown);
}

using Sent = StateAnswer::Sent;
using O = PendingOutcome;
INSTANTIATE_TEST_SUITE_P(
    States, PendingAnswer,
    ::testing::Values(
        AnswerCase{"authorisedAfterAKill", false, "100", "100", Sent::Lately, "01-Vendas", O::Authorised, "",
                   kProtocolo, 3, 0, "foi autorizada: protocolo 135260000000777 gravado."},
        AnswerCase{"authorisedAfterATimeOut", true, "100", "100", Sent::Lately, "02-Caixa", O::Authorised, "",
                   kProtocolo, 3, 0, "foi autorizada"},
        AnswerCase{"denied", false, "302", "302", Sent::Lately, "01-Vendas", O::Denied, "",
                   "DENEGADA 135260000000777", 3, 0, "foi denegada (302 - M302): o número fica usado."},
        AnswerCase{"cancelledByEvent", true, "101", "100", Sent::LongAgo, "01-Vendas", O::Cancelled, "S", kProtocolo,
                   0, 0, "está cancelada na SEFAZ (101 - S101): a nota foi cancelada."},
        AnswerCase{"neverSentBackToDraft", false, "217", "", Sent::Never, "01-Vendas", O::BackToDraft, "X", "", 0, 7,
                   "a nota voltou a rascunho deste terminal"},
        AnswerCase{"sentLatelyStays", false, "217", "", Sent::Lately, "01-Vendas", O::Unknown, "", "", 0, 7,
                   "ainda não consta na SEFAZ"},
        AnswerCase{"anotherTerminalsStays", false, "217", "", Sent::Never, "02-Caixa", O::Unknown, "", "", 0, 7,
                   "foi enviada de outra estação"},
        AnswerCase{"sentLongAgoReleased", true, "217", "", Sent::LongAgo, "01-Vendas", O::Released, "S", "", 0, 0,
                   "a nota foi cancelada e o pedido pode ser faturado de novo. Inutilize o número 1"},
        AnswerCase{"writtenBackNeverSentHereStays", true, "217", "", Sent::Never, "01-Vendas", O::Unknown, "", "", 3,
                   0, "foi enviada de outra estação"},
        AnswerCase{"noAnswer", false, "", "", Sent::Lately, "01-Vendas", O::Unknown, "", "", 0, 7,
                   "continua sem resposta da SEFAZ: sem conexão"},
        AnswerCase{"inProcessing", false, "105", "", Sent::Lately, "01-Vendas", O::Unknown, "", "", 0, 7,
                   "sem resposta conclusiva da SEFAZ: 105 - S105"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PendingTest, TheOrderStaysWithItsInvoiceUntilTheStateAnswers) {
  const std::string chave = issueOnly();
  const std::optional<PendingNfe> held = awaitingState(conexao.IB_TVKTAB, "01-Vendas");
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->chave, chave);
  const std::string why = awaitingStateMessage(*held);
  // This terminal neither drafts, marks nor releases; another does not take the order.
  EXPECT_EQ(terminalMarkRefusal(conexao.IB_TVKTAB, "01-Vendas"), why);
  EXPECT_EQ(terminalMarkRefusal(conexao.IB_TVKTAB, "02-Caixa"), "");
  DraftRequest again;
  again.terminal = "01-Vendas";
  again.terminalNumber = 1;
  again.company = 1;
  EXPECT_EQ(proxnf(conexao.IB_TVKTAB, again).outcome, DraftOutcome::AwaitingState);
  dialogs.expectMessage(why);
  desk->BitBtn1Click();
  invoices.draftKey = 0;  // as after a restart: the desk knows no draft
  dialogs.expectMessage(why);
  desk->BitBtn21Click();
  EXPECT_EQ(marked(), 7);
  // Another terminal takes neither the order nor a fiscal document for it.
  const finance::OrderTitle ofTheOrder{0, 500}, ofAnother{0, 501};
  const std::string sale = finance::fiscalHoldRefusal(conexao.IB_TVKTAB, "02-Caixa", {&ofTheOrder, 1});
  EXPECT_NE(sale.find("(chave " + chave + ") do pedido 500, emitida no terminal 01-Vendas, aguarda a resposta da SEFAZ"),
            std::string::npos)
      << sale;
  EXPECT_EQ(finance::fiscalHoldRefusal(conexao.IB_TVKTAB, "02-Caixa", {&ofAnother, 1}), "");
  // The next draft of the company takes the next number: the held one is not in the way.
  DraftRequest other = again;
  other.terminal = "02-Caixa";
  other.terminalNumber = 2;
  EXPECT_EQ(proxnf(conexao.IB_TVKTAB, other).draft.nota, 2);
  // Listed at start for its terminal only, and only lately issued.
  EXPECT_EQ(pendingNfes(conexao.IB_TVKTAB, "01-Vendas").size(), 1u);
  EXPECT_TRUE(pendingNfes(conexao.IB_TVKTAB, "02-Caixa").empty());
  EXPECT_EQ(pendingNfes(conexao.IB_TVKTAB, "01-Vendas", today()).size(), 1u);
  EXPECT_TRUE(pendingNfes(conexao.IB_TVKTAB, "01-Vendas", addDays(today(), 1)).empty());
  // Once authorised, the order is invoiced and the terminal free again.
  StateAnswer a;
  a.reply = situation(chave, "100", "100");
  settlePending(conexao.IB_TVKTAB, *held, a, "01-Vendas");
  EXPECT_FALSE(awaitingState(conexao.IB_TVKTAB, "01-Vendas").has_value());
  EXPECT_EQ(terminalMarkRefusal(conexao.IB_TVKTAB, "01-Vendas"), "");
  EXPECT_TRUE(pendingNfes(conexao.IB_TVKTAB).empty());
}

TEST(IssuedKey, TheCodeIsNeitherTheNumberNorARunAndTheKeyNeedsAllItsParts) {
  const struct {
    const char* code;
    std::int64_t nota;
    bool ok;
  } codes[] = {
      {"12345679", 1, true},   {"11111112", 1, true},   {"00000012", 13, true},  {"00000001", 1, false},
      {"00000012", 12, false}, {"00000000", 5, false},  {"77777777", 5, false},  {"12345678", 5, false},
      {"89012345", 5, false},  {"98765432", 5, false},  {"10987654", 5, false},  {"1234567", 5, false},
      {"1234567a", 5, false},  {"123456790", 5, false},
  };
  for (const auto& c : codes) EXPECT_EQ(acceptableNumericCode(c.code, c.nota), c.ok) << c.code << " of " << c.nota;
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(acceptableNumericCode(newNumericCode(7), 7));

  const KeyParts parts{"3509502", "11.222.333/0001-81", "1", makeDate(2026, 3, 15), 12};
  const std::optional<std::string> key = issuedKey(parts, "12345679");
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->substr(0, 43), "3526031122233300018155001000000012112345679");
  EXPECT_TRUE(validAccessKey(*key));
  // A stored key of this number gives its code again; anything else a new one.
  EXPECT_EQ(numericCodeFor(*key, 12), "12345679");
  EXPECT_NE(numericCodeFor(*key, 12345679), "12345679");
  EXPECT_TRUE(acceptableNumericCode(numericCodeFor("", 12), 12));
  const struct {
    const char* what;
    KeyParts parts;
  } broken[] = {
      {"no series", {"3509502", "11222333000181", "", makeDate(2026, 3, 15), 12}},
      {"a series of four digits", {"3509502", "11222333000181", "1000", makeDate(2026, 3, 15), 12}},
      {"no number", {"3509502", "11222333000181", "1", makeDate(2026, 3, 15), 0}},
      {"a number of ten digits", {"3509502", "11222333000181", "1", makeDate(2026, 3, 15), 1000000000}},
      {"no CNPJ", {"3509502", "", "1", makeDate(2026, 3, 15), 12}},
      {"no state", {"", "11222333000181", "1", makeDate(2026, 3, 15), 12}},
  };
  for (const auto& b : broken) EXPECT_FALSE(issuedKey(b.parts, "12345679").has_value()) << b.what;
}

}  // namespace
}  // namespace lumenar::invoices::test
