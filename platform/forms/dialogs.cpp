/*
 * Turns each helper call into one DialogRequest and reads the reply back as the helper's result.
 * The requests all pass through ask(), which fits them to the screen and hands them to show(), or
 * answers them itself once the service is silenced. Only an Ok reply delivers typed text or a
 * path. runLongWork() stands apart: it makes no request and simply calls the work.
 */
#include "platform/forms/dialogs.h"

#include "platform/forms/error_text.h"
#include "platform/forms/listing.h"

namespace lumenar::forms {
namespace {

// Copies the views into strings, so the request does not depend on the caller's buffers.
DialogRequest request(DialogKind kind, std::string_view caption, std::string_view text, std::string_view value = {}) {
  DialogRequest r;
  r.kind = kind;
  r.caption = std::string(caption);
  r.text = std::string(text);
  r.value = std::string(value);
  return r;
}

}  // namespace

void Dialogs::message(std::string_view text, std::string_view caption) {
  ask(request(DialogKind::Message, caption, text));
}

DialogResult Dialogs::askYesNo(std::string_view text, std::string_view caption) {
  return ask(request(DialogKind::YesNo, caption, text)).result;
}

DialogResult Dialogs::askYesNoCancel(std::string_view text, std::string_view caption) {
  return ask(request(DialogKind::YesNoCancel, caption, text)).result;
}

std::string Dialogs::inputBox(std::string_view caption, std::string_view prompt, std::string_view defaultText) {
  std::string value(defaultText);
  return inputQuery(caption, prompt, value) ? value : std::string(defaultText);
}

// value is written only on Ok, so a cancelled box leaves the caller's text alone. An empty text
// confirmed with OK still returns true, which tells it apart from a cancel.
bool Dialogs::inputQuery(std::string_view caption, std::string_view prompt, std::string& value) {
  DialogReply reply = ask(request(DialogKind::Input, caption, prompt, value));
  if (reply.result != DialogResult::Ok) return false;
  value = reply.value;
  return true;
}

bool Dialogs::passwordQuery(std::string_view caption, std::string_view prompt, std::string& value) {
  DialogReply reply = ask(request(DialogKind::Password, caption, prompt, value));
  if (reply.result != DialogResult::Ok) return false;
  value = reply.value;
  return true;
}

std::string Dialogs::openFile(std::string_view filter, std::string_view initialDir, std::string_view title) {
  DialogRequest r = request(DialogKind::OpenFile, title, {});
  r.filter = std::string(filter);
  r.initialDir = std::string(initialDir);
  DialogReply reply = ask(r);
  return reply.result == DialogResult::Ok ? reply.value : std::string();
}

// The suggested file name travels in the request's value, the same member that brings the chosen
// path back in the reply.
std::string Dialogs::saveFile(std::string_view filter, std::string_view initialDir, std::string_view fileName,
                              std::string_view defaultExt) {
  DialogRequest r = request(DialogKind::SaveFile, {}, {}, fileName);
  r.filter = std::string(filter);
  r.initialDir = std::string(initialDir);
  r.defaultExt = std::string(defaultExt);
  DialogReply reply = ask(r);
  return reply.result == DialogResult::Ok ? reply.value : std::string();
}

bool Dialogs::openDocument(std::string_view target) {
  return ask(request(DialogKind::OpenDocument, {}, target)).result == DialogResult::Ok;
}

bool Dialogs::runProgram(std::string_view program) {
  return ask(request(DialogKind::RunProgram, {}, program)).result == DialogResult::Ok;
}

void Dialogs::showError(std::string_view text) { ask(request(DialogKind::Error, {}, text)); }

void Dialogs::runLongWork(std::string_view, const std::function<void(const Stage&)>& work) {
  // The work gets a callable that ignores the stage, so it can report stages without testing for
  // an empty function.
  work([](std::string_view) {});
}

void Dialogs::showException(const std::exception& e) {
  ErrorText described = describeError(e);
  DialogRequest r = request(DialogKind::Error, {}, described.text);
  r.details = std::move(described.details);
  ask(r);
}

// Must agree with how the helpers read replies: No makes confirm() false, and the default Cancel
// makes inputs keep their value, file boxes return empty, and openDocument() and runProgram()
// return false.
DialogReply Dialogs::escapeReply(const DialogRequest& request) {
  switch (request.kind) {
    case DialogKind::YesNo:
      return {DialogResult::No, {}};
    case DialogKind::Message:
    case DialogKind::Error:
      return {DialogResult::Ok, {}};
    default:
      return {DialogResult::Cancel, request.value};
  }
}

// Every message and question shows at most a screenful (listing.h).
DialogReply Dialogs::ask(const DialogRequest& request) {
  // Silence is tested first, so show() is not reached and nothing can wait for the user.
  return silenced_ ? escapeReply(request) : show(fittedRequest(request));
}

}  // namespace lumenar::forms
