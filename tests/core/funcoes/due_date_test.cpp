// Due dates moved to the client's fixed day, the next month and the weekday of
// the client or the payment condition, with "today" fixed.
#include <gtest/gtest.h>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/session.h"
#include "core/state.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"

namespace lumenar::core {
namespace {

// Runs AdjustDueDate over a table of due dates, checking the date it returns and whether it shows
// the message below. Today is passed as an argument, so the results do not depend on the clock.
// The rows share one form and one dialog recorder.
constexpr const char* kDayMessage = "Verifique o campo \"Dia Fixo de Vencimento\" na aba Administrativo desse cliente";

TEST(AdjustDueDate, EdgeCases) {
  CoreState state;
  Tconexao conexao(state);
  forms::ScriptedDialogs dialogs;
  dialogs.setAcceptUnscriptedMessages(true);
  forms::Application app(dialogs);
  Session session{.app = app, .conexao = conexao, .state = state};
  Tfrmfuncoes& funcoes = app.createForm<Tfrmfuncoes>(session);

  const Date today = makeDate(2024, 4, 5);  // a Friday; 2024-04-10 is a Wednesday
  struct Case {
    const char* what;
    // Takes effect when fixesWeekday is "S" and the client has "0", moving Wednesday 10 April to
    // Friday 12, or when the client's weekday is empty, where "Qua" moves Thursday 11 April to
    // Wednesday 17.
    const char* conditionDay;
    // "3" is Tuesday and wins over the condition's Friday, giving 16 April; "0" is no weekday,
    // which is not the same as empty.
    const char* clientWeekday;
    Date date;
    // From 10 April, "15" gives 15 April, "5" gives 5 May and "31" gives 31 May, as April has 30
    // days. "00" sets no fixed day; "32" and "1-" leave the date alone and show the message.
    const char* dayOfMonth;
    const char* fixesWeekday;
    // "L" moves a date in today's month to the next: 10 April with day 15 becomes 15 May, or 1 May
    // without a fixed day. 10 June is in another month and gives 15 June.
    const char* rule;
    Date expected;
    bool message;
  } const cases[] = {
      {"fixed day, nearest", "Sex", "0", makeDate(2024, 4, 10), "15", "N", "P", makeDate(2024, 4, 15), false},
      {"fixed day, next month", "Sex", "0", makeDate(2024, 4, 10), "15", "N", "L", makeDate(2024, 5, 15), false},
      {"next month only from today's month", "Sex", "0", makeDate(2024, 6, 10), "15", "N", "L", makeDate(2024, 6, 15),
       false},
      {"next month without a fixed day", "Sex", "0", makeDate(2024, 4, 10), "00", "N", "L", makeDate(2024, 5, 1),
       false},
      {"client Tuesday beats condition Friday", "Sex", "3", makeDate(2024, 4, 10), "00", "S", "P",
       makeDate(2024, 4, 16), false},
      {"no weekday rule", "Sex", "0", makeDate(2024, 4, 10), "00", "N", "P", makeDate(2024, 4, 10), false},
      {"condition fixes its weekday", "Sex", "0", makeDate(2024, 4, 10), "00", "S", "P", makeDate(2024, 4, 12), false},
      {"empty client weekday takes the condition's", "Qua", "", makeDate(2024, 4, 11), "", "N", "P",
       makeDate(2024, 4, 17), false},
      {"31st skips a month of 30 days", "Sex", "0", makeDate(2024, 4, 10), "31", "N", "P", makeDate(2024, 5, 31),
       false},
      {"one-digit day", "Sex", "0", makeDate(2024, 4, 10), "5", "N", "P", makeDate(2024, 5, 5), false},
      {"day 32 is reported and ignored", "Sex", "0", makeDate(2024, 4, 10), "32", "N", "P", makeDate(2024, 4, 10),
       true},
      {"malformed day is reported", "Sex", "0", makeDate(2024, 4, 10), "1-", "N", "P", makeDate(2024, 4, 10), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder keeps the dialogs of earlier rows, so a row's own are counted as the growth
    // from here.
    const size_t before = dialogs.shown().size();
    EXPECT_EQ(
        funcoes.AdjustDueDate(c.conditionDay, c.clientWeekday, c.date, c.dayOfMonth, c.fixesWeekday, c.rule, today),
        c.expected);
    const auto texts = dialogs.texts(forms::DialogKind::Message);
    ASSERT_EQ(dialogs.shown().size() - before, c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(texts.back(), kDayMessage);
    }
  }
}

}  // namespace
}  // namespace lumenar::core
