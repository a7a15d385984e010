/*
 * Plays a test's script of expected dialogs against the ones really shown. The expect functions
 * append to one list, and show() walks it with next_: it checks kind and text, moves on, records
 * the dialog, runs the attached action and returns the scripted reply. Entries stay in the list
 * after use, so those from next_ onwards are the ones still pending. A mismatch goes into
 * failures_ before it is thrown, and verifyAllConsumed reports both those failures and the
 * leftovers.
 */
#include "platform/forms/scripted_dialogs.h"

#include "platform/forms/errors.h"

namespace lumenar::forms {
namespace {

bool isQuestion(DialogKind k) { return k == DialogKind::YesNo || k == DialogKind::YesNoCancel; }

// The two question kinds match each other in either direction, because expectQuestion files its
// expectation as YesNo whichever box will come. Other kinds must be equal. texts() applies the
// same rule, so asking it for YesNo also returns the texts of YesNoCancel boxes.
bool kindMatches(DialogKind expected, DialogKind shown) {
  return expected == shown || (isQuestion(expected) && isQuestion(shown));
}

std::string describe(DialogKind kind, std::string_view caption, std::string_view text) {
  std::string out = std::string(dialogKindName(kind)) + " \"" + std::string(text) + "\"";
  if (!caption.empty()) out += " (caption \"" + std::string(caption) + "\")";
  return out;
}

}  // namespace

const char* dialogKindName(DialogKind kind) {
  switch (kind) {
    case DialogKind::Message:
      return "message";
    case DialogKind::Error:
      return "error box";
    case DialogKind::YesNo:
      return "Yes/No question";
    case DialogKind::YesNoCancel:
      return "Yes/No/Cancel question";
    case DialogKind::Input:
      return "input box";
    case DialogKind::Password:
      return "password box";
    case DialogKind::OpenFile:
      return "open-file box";
    case DialogKind::SaveFile:
      return "save-file box";
    case DialogKind::OpenDocument:
      return "document opening";
    case DialogKind::RunProgram:
      return "program run";
  }
  return "dialog";
}

ScriptedDialogs& ScriptedDialogs::expect(DialogKind kind, std::optional<std::string> text, DialogReply reply) {
  expected_.push_back(Expectation{kind, std::move(text), std::move(reply)});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::expectMessage(std::optional<std::string> text) {
  return expect(DialogKind::Message, std::move(text), {});
}

ScriptedDialogs& ScriptedDialogs::expectError(std::optional<std::string> text) {
  return expect(DialogKind::Error, std::move(text), {});
}

ScriptedDialogs& ScriptedDialogs::expectQuestion(std::optional<std::string> text, DialogResult answer) {
  return expect(DialogKind::YesNo, std::move(text), {answer, {}});
}

ScriptedDialogs& ScriptedDialogs::expectInput(std::string answer, std::optional<std::string> prompt) {
  return expect(DialogKind::Input, std::move(prompt), {DialogResult::Ok, std::move(answer)});
}

ScriptedDialogs& ScriptedDialogs::expectInputCancel(std::optional<std::string> prompt) {
  return expect(DialogKind::Input, std::move(prompt), {DialogResult::Cancel, {}});
}

ScriptedDialogs& ScriptedDialogs::expectPassword(std::string answer, std::optional<std::string> prompt) {
  return expect(DialogKind::Password, std::move(prompt), {DialogResult::Ok, std::move(answer)});
}

ScriptedDialogs& ScriptedDialogs::expectPasswordCancel(std::optional<std::string> prompt) {
  return expect(DialogKind::Password, std::move(prompt), {DialogResult::Cancel, {}});
}

ScriptedDialogs& ScriptedDialogs::expectOpenFile(std::string path) {
  // The result has to be settled here, before the path is moved into the reply.
  DialogResult r = path.empty() ? DialogResult::Cancel : DialogResult::Ok;
  return expect(DialogKind::OpenFile, std::nullopt, {r, std::move(path)});
}

ScriptedDialogs& ScriptedDialogs::expectSaveFile(std::string path) {
  DialogResult r = path.empty() ? DialogResult::Cancel : DialogResult::Ok;
  return expect(DialogKind::SaveFile, std::nullopt, {r, std::move(path)});
}

ScriptedDialogs& ScriptedDialogs::expectOpenDocument(std::optional<std::string> target, bool opened) {
  return expect(DialogKind::OpenDocument, std::move(target), {opened ? DialogResult::Ok : DialogResult::Cancel, {}});
}

ScriptedDialogs& ScriptedDialogs::expectRunProgram(std::optional<std::string> program, bool started) {
  return expect(DialogKind::RunProgram, std::move(program), {started ? DialogResult::Ok : DialogResult::Cancel, {}});
}

ScriptedDialogs& ScriptedDialogs::whileShown(std::function<void()> meanwhile) {
  // Applies to the newest expectation and replaces an action it already had. Before the first
  // expectation there is nothing to attach to, and the action is dropped.
  if (!expected_.empty()) expected_.back().meanwhile = std::move(meanwhile);
  return *this;
}

// show() relies on this never returning: its code after the first check reads expected_ at next_,
// which would be past the end.
void ScriptedDialogs::fail(const std::string& message) {
  failures_.push_back(message);
  throw ScriptError(message);
}

DialogReply ScriptedDialogs::show(const DialogRequest& request) {
  std::string what = describe(request.kind, request.caption, request.text);
  if (next_ >= expected_.size()) {
    // Leniency starts only when the script has run out. While expectations remain, even a plain
    // message is matched against the next one and can fail.
    if (acceptMessages_ && request.kind == DialogKind::Message) {
      shown_.push_back(Record{request.kind, request.caption, request.text, {}, request.details, request.value});
      return {};
    }
    fail("unexpected " + what + ": the script expected no more dialogs");
  }
  const Expectation& e = expected_[next_];
  // A mismatch leaves next_ where it is, so verifyAllConsumed lists the failure and also names
  // this expectation as never shown.
  if (!kindMatches(e.kind, request.kind))
    fail("unexpected " + what + ": the script expected a " + dialogKindName(e.kind) +
         (e.text ? " \"" + *e.text + "\"" : std::string()));
  if (e.text && *e.text != request.text)
    fail("the " + what + " was shown where the script expected \"" + *e.text + "\"");
  // Only the request tells which question box is on screen, so an answer of Cancel cannot be
  // refused earlier, when it is scripted.
  if (request.kind == DialogKind::YesNo && e.reply.result == DialogResult::Cancel)
    fail("the script answers Cancel to the " + what + ", which has no Cancel button");
  // Moved on and recorded before the action runs: a dialog opened by the action then takes the
  // following expectation and comes later in shown().
  ++next_;
  shown_.push_back(Record{request.kind, request.caption, request.text, e.reply, request.details, request.value});
  // The action may script more dialogs, which moves the expectations.
  const DialogReply reply = e.reply;
  // The function is called through a copy, since adding an expectation can reallocate the list and
  // destroy the stored function while it is still running.
  if (const std::function<void()> meanwhile = e.meanwhile) meanwhile();
  return reply;
}

std::vector<std::string> ScriptedDialogs::texts(DialogKind kind) const {
  std::vector<std::string> out;
  for (const Record& r : shown_)
    if (kindMatches(kind, r.kind)) out.push_back(r.text);
  return out;
}

void ScriptedDialogs::verifyAllConsumed() const {
  std::string problems;
  for (const std::string& f : failures_) problems += "\n  " + f;
  // With three expectations and next_ at 1, the second and third are listed.
  for (std::size_t i = next_; i < expected_.size(); ++i)
    problems += std::string("\n  the expected ") + dialogKindName(expected_[i].kind) +
                (expected_[i].text ? " \"" + *expected_[i].text + "\"" : std::string()) + " was never shown";
  if (!problems.empty()) throw ScriptError("dialog script not followed:" + problems);
}

}  // namespace lumenar::forms
