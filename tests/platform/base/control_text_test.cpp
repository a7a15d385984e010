// Text bound for a command file or a one-line value: control characters
// made blanks, a line break of any kind one blank.
#include <gtest/gtest.h>

#include "platform/base/control_text.h"

namespace lumenar {
namespace {

TEST(ControlText, ControlsBecomeBlanksAndALineBreakOneBlank) {
  struct Case {
    const char* text;
    const char* blanked;  // blankControls: each control a blank
    const char* oneLine;  // oneLine: a line break one blank
  } const cases[] = {
      {"Nota linha um\r\nlinha dois", "Nota linha um  linha dois", "Nota linha um linha dois"},
      {"um\ndois\rtrês", "um dois três", "um dois três"},
      {"Rua\t10", "Rua 10", "Rua 10"},
      {"\x1b[0m", " [0m", " [0m"},
      {"fim\r", "fim ", "fim "},
      {"del\x7f", "del ", "del "},
      {"Caixa – “Premium” € 10", "Caixa – “Premium” € 10", "Caixa – “Premium” € 10"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(blankControls(c.text), c.blanked);
    EXPECT_EQ(oneLine(c.text), c.oneLine);
  }
}

}  // namespace
}  // namespace lumenar
