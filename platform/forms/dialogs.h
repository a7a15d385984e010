#pragma once
// The dialogs service: every message, question, input and file box of the
// windows goes through it, so handlers can be tested by script. Windows call
// the named helpers; an implementation (the renderer's, or ScriptedDialogs)
// answers one request at a time through show().
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace lumenar::forms {

enum class DialogKind {
  Message,      // information box with OK
  Error,        // the application's error box
  YesNo,        // question with Yes and No
  YesNoCancel,  // question with Yes, No and Cancel
  Input,        // one line of text
  Password,     // one line of text shown masked
  OpenFile,
  SaveFile,
  OpenDocument,  // a web address, a "mailto:" address or a file, opened by the desktop's handler
  RunProgram,    // a program started and waited for; the windows keep painting and take no input meanwhile
};

enum class DialogResult { Ok, Cancel, Yes, No };

struct DialogRequest {
  DialogKind kind = DialogKind::Message;
  std::string caption;  // empty: the application's title
  std::string text;     // message, question, prompt, or the document to open
  std::string value;    // default text of an input; file name of a file box
  std::string filter;   // file boxes: "Arquivos XML|*.xml|Todos|*.*"
  std::string initialDir;
  std::string defaultExt;
  std::string details;  // error box: the engine's own words, shown under "Detalhes"
};

struct DialogReply {
  DialogResult result = DialogResult::Ok;
  std::string value;  // the text typed or the path chosen
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual DialogReply show(const DialogRequest& request) = 0;

  void message(std::string_view text, std::string_view caption = {});
  // Yes/No question; the caption of the system's questions is "Atenção".
  DialogResult askYesNo(std::string_view text, std::string_view caption = "Atenção");
  bool confirm(std::string_view text, std::string_view caption = "Atenção") {
    return askYesNo(text, caption) == DialogResult::Yes;
  }
  DialogResult askYesNoCancel(std::string_view text, std::string_view caption = "Atenção");
  // The typed text, or defaultText when cancelled.
  std::string inputBox(std::string_view caption, std::string_view prompt, std::string_view defaultText);
  // False when cancelled; value holds the default on the way in and the typed text on OK.
  bool inputQuery(std::string_view caption, std::string_view prompt, std::string& value);
  // As inputQuery, with the typed characters masked.
  bool passwordQuery(std::string_view caption, std::string_view prompt, std::string& value);
  // The chosen path, or empty when cancelled.
  std::string openFile(std::string_view filter, std::string_view initialDir = {}, std::string_view title = {});
  std::string saveFile(std::string_view filter, std::string_view initialDir = {}, std::string_view fileName = {},
                       std::string_view defaultExt = {});
  // False when the desktop had no handler for it.
  bool openDocument(std::string_view target);
  // Starts the program (a path) and returns when it has ended; false when it
  // could not be started.
  bool runProgram(std::string_view program);
  void showError(std::string_view text);
  // Work the user waits for before any window can serve (the database brought
  // up to date at the start). `work` tells each stage as it begins; when the
  // work lasts, the renderer shows a box with the caption and the stage under
  // way, and the windows keep painting and take no input meanwhile. An
  // exception of the work comes out of the call. Here: the work runs as
  // called, its stages told to no one.
  using Stage = std::function<void(std::string_view stage)>;
  virtual void runLongWork(std::string_view caption, const std::function<void(const Stage&)>& work);
  // The error box for a failure: a short Portuguese text for the engine
  // errors a user can meet, the engine's words under "Detalhes"
  // (error_text.h); any other failure's own message.
  void showException(const std::exception& e);

  // From now on every box is answered at once, as its Esc key would (No,
  // Cancel, OK), and none is shown: the program is ending on the system's
  // request and must not wait for anyone.
  void silence() { silenced_ = true; }
  bool silenced() const { return silenced_; }

 private:
  // What a box's Esc key answers.
  static DialogReply escapeReply(const DialogRequest& request);
  DialogReply ask(const DialogRequest& request);
  bool silenced_ = false;
};

}  // namespace lumenar::forms
