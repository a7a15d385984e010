#pragma once
// The dialogs service of tests. The test states the dialogs it expects, in
// order, with their answers:
//
//   dialogs.expectQuestion("Deseja realmente excluir esse item ?", DialogResult::Yes)
//          .expectMessage("Campo atualizado");
//
// Every dialog shown takes the next expectation and is recorded (kind,
// caption, text, answer). A dialog of another kind, a text different from the
// one given, or a dialog with nothing left to expect throws ScriptError, which
// no event handler's error box swallows, so it reaches the test. A failure
// is also remembered, so verifyAllConsumed() reports it even when window code
// caught it; call it at the end of the test.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/dialogs.h"

namespace lumenar::forms {

class ScriptedDialogs : public Dialogs {
 public:
  struct Record {
    DialogKind kind;
    std::string caption;
    std::string text;
    DialogReply reply;
    std::string details;  // an error box's "Detalhes"
    std::string value;    // the text an input box showed when it opened
  };

  // A text given must equal the dialog's text (for inputs, its prompt).
  ScriptedDialogs& expectMessage(std::optional<std::string> text = std::nullopt);
  ScriptedDialogs& expectError(std::optional<std::string> text = std::nullopt);
  // Answers a Yes/No or a Yes/No/Cancel question.
  ScriptedDialogs& expectQuestion(std::optional<std::string> text, DialogResult answer);
  ScriptedDialogs& expectInput(std::string answer, std::optional<std::string> prompt = std::nullopt);
  ScriptedDialogs& expectInputCancel(std::optional<std::string> prompt = std::nullopt);
  ScriptedDialogs& expectPassword(std::string answer, std::optional<std::string> prompt = std::nullopt);
  ScriptedDialogs& expectPasswordCancel(std::optional<std::string> prompt = std::nullopt);
  // An empty path cancels the file box.
  ScriptedDialogs& expectOpenFile(std::string path);
  ScriptedDialogs& expectSaveFile(std::string path);
  // opened false answers as a desktop without a program for it.
  ScriptedDialogs& expectOpenDocument(std::optional<std::string> target = std::nullopt, bool opened = true);
  // A program run to its end; started false answers as a program that could not start.
  ScriptedDialogs& expectRunProgram(std::optional<std::string> program = std::nullopt, bool started = true);

  // Runs `meanwhile` when the dialog last expected is shown, before it is
  // answered: what another workstation does while the box waits for the user.
  ScriptedDialogs& whileShown(std::function<void()> meanwhile);

  // Information boxes nobody scripted are recorded and answered instead of
  // failing, for tests that look only at data.
  void setAcceptUnscriptedMessages(bool accept) { acceptMessages_ = accept; }

  DialogReply show(const DialogRequest& request) override;

  const std::vector<Record>& shown() const { return shown_; }
  // Texts of the dialogs of one kind, in order.
  std::vector<std::string> texts(DialogKind kind) const;
  std::size_t pending() const { return expected_.size() - next_; }
  // Throws ScriptError when expectations are left or a dialog went wrong.
  void verifyAllConsumed() const;

 private:
  struct Expectation {
    DialogKind kind;
    std::optional<std::string> text;
    DialogReply reply;
    std::function<void()> meanwhile{};
  };
  ScriptedDialogs& expect(DialogKind kind, std::optional<std::string> text, DialogReply reply);
  [[noreturn]] void fail(const std::string& message);

  std::vector<Expectation> expected_;
  std::size_t next_ = 0;
  std::vector<Record> shown_;
  std::vector<std::string> failures_;
  bool acceptMessages_ = false;
};

// "question", "message"... for messages.
const char* dialogKindName(DialogKind kind);

}  // namespace lumenar::forms
