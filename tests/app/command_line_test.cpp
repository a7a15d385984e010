// What the command line asks for, and what it refuses with the usage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace lumenar::app {
namespace {

using Action = CommandLine::Action;

// Runs a table of argument lists through parseCommandLine, checking first whether each is accepted
// and then which action it gives. The values carried along with the action (user code, password
// file, database path, demo flag) are checked after the table, on single calls.
TEST(CommandLineTest, ReadsTheActionsAndRefusesTheRest) {
  struct Case {
    std::vector<std::string> args;
    bool valid;
    // Compared only when the row is valid; in the refused rows Action::Run just fills the field.
    Action action;
  } const cases[] = {
      {{}, true, Action::Run},
      {{"--demo"}, true, Action::Run},
      {{"--version"}, true, Action::Version},
      {{"--help"}, true, Action::Help},
      {{"--create-database", "/dados/loja.fdb"}, true, Action::CreateDatabase},
      {{"--create-database", "/dados/loja.fdb", "--admin-password-file", "senha.txt"}, true, Action::CreateDatabase},
      {{"--admin-password-file", "senha.txt", "--reset-password", "7"}, true, Action::ResetPassword},
      {{"--create-database"}, false, Action::Run},                       // no path
      {{"--create-database", "--demo"}, false, Action::Run},             // an option is no path
      {{"--bogus"}, false, Action::Run},
      {{"loja.fdb"}, false, Action::Run},
      {{"--reset-password", "dois"}, false, Action::Run},
      {{"--reset-password", "0"}, false, Action::Run},
      {{"--admin-password-file", "senha.txt"}, false, Action::Run},      // for nothing
      {{"--demo", "--create-database", "/dados/x.fdb"}, false, Action::Run},
      {{"--create-database", "a.fdb", "--reset-password", "1"}, false, Action::Run},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    // Names the failing row by its arguments, since all rows share the same assertions; the row
    // without arguments gives an empty trace.
    SCOPED_TRACE(joined);
    const std::optional<CommandLine> cl = parseCommandLine(c.args);
    // Fatal, so the first row wrongly accepted or refused ends the test, and the code after the
    // loop runs only once every row has matched.
    ASSERT_EQ(cl.has_value(), c.valid);
    if (cl) {
      EXPECT_EQ(cl->action, c.action);
    }
  }
  // The table has these two options in the opposite order; together they show that either order is
  // accepted.
  const std::optional<CommandLine> reset = parseCommandLine({"--reset-password", "7", "--admin-password-file", "s"});
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->userCode, 7);
  EXPECT_EQ(reset->passwordFile, "s");
  // Dereferenced without a check: the same arguments are a valid row above, so a refusal would
  // already have ended the test there. The same holds for "--demo" below.
  EXPECT_EQ(parseCommandLine({"--create-database", "/dados/loja.fdb"})->database, "/dados/loja.fdb");
  EXPECT_TRUE(parseCommandLine({"--demo"})->demo);
}

}  // namespace
}  // namespace lumenar::app
