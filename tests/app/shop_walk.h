#pragma once
// The demo shop as its staff walk it: the program on a fresh demo database
// (one workstation on the offscreen renderer, and another one beside it on
// the same file), users logging in and out from the login window, windows
// opened from the menu with the steps a test gives for each, and a dialogs
// service that answers as the clerk does: the questions a walk names get
// their answer, every other question "Não", every input box its offered
// text. Every box shown is kept, so a walk is checked by what it was told
// and by the tables read after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/qt/qt_application.h"
#include "platform/report/preview/preview.h"
#include "tests/app/program_fixture.h"
#include "tests/sales/demo_program.h"

namespace lumenar::app::test_app {

inline constexpr const char* kPaintShop = "Bela Vista Tintas e Ferragens Ltda";

class ShopDialogs : public forms::Dialogs {
 public:
  // A question whose text starts with `start` gets `answer` (until forgotten).
  void answer(const std::string& start, forms::DialogResult answer) { answers_[start] = answer; }
  void forget(const std::string& start) { answers_.erase(start); }
  // An input box whose prompt is `prompt` gets `text` once.
  void type(const std::string& prompt, const std::string& text) { typed_[prompt].push_back(text); }
  // The texts typed for boxes that never opened are forgotten, and so are
  // the files chosen for file boxes that never opened.
  // A box asked again more than `times` with nothing typed for it is cancelled.
  void cancelRepeatedBoxes(int times) { untypedLimit_ = times; }
  void forgetTyped() {
    typed_.clear();
    untyped_.clear();
    files_.clear();
  }
  // The next file box opens this file (every other file box is cancelled).
  void chooseFile(const std::string& path) { files_.push_back(path); }

  forms::DialogReply show(const forms::DialogRequest& r) override {
    shown.push_back(r);
    switch (r.kind) {
      case forms::DialogKind::YesNo:
      case forms::DialogKind::YesNoCancel:
        for (const auto& [start, result] : answers_)
          if (r.text.rfind(start, 0) == 0) return {result, {}};
        return {forms::DialogResult::No, {}};
      case forms::DialogKind::Input:
      case forms::DialogKind::Password: {
        auto& queue = typed_[r.text];
        // Nothing typed for it: the box's own text, until (when a limit is
        // set) the same box comes back that often before forgetTyped() (a
        // screen asking again for what it refused): then the clerk cancels.
        if (queue.empty())
          return untypedLimit_ > 0 && ++untyped_[r.text] > untypedLimit_
                     ? forms::DialogReply{forms::DialogResult::Cancel, {}}
                     : forms::DialogReply{forms::DialogResult::Ok, r.value};
        std::string text = queue.front();
        queue.erase(queue.begin());
        return {forms::DialogResult::Ok, text};
      }
      case forms::DialogKind::OpenFile:
        if (!files_.empty()) {
          const std::string path = files_.front();
          files_.erase(files_.begin());
          return {forms::DialogResult::Ok, path};
        }
        return {forms::DialogResult::Cancel, {}};
      case forms::DialogKind::SaveFile:
      case forms::DialogKind::RunProgram:
        return {forms::DialogResult::Cancel, {}};
      default:
        return {forms::DialogResult::Ok, {}};
    }
  }

  // The messages and errors shown since `from` (an index into shown).
  std::vector<std::string> messagesSince(std::size_t from) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < shown.size(); ++i)
      if (shown[i].kind == forms::DialogKind::Message || shown[i].kind == forms::DialogKind::Error)
        out.push_back(shown[i].text);
    return out;
  }
  // A message shown since `from` holds `part`.
  bool toldSince(std::size_t from, const std::string& part) const {
    const std::vector<std::string> told = messagesSince(from);
    return std::any_of(told.begin(), told.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
  }

  std::vector<forms::DialogRequest> shown;

 private:
  std::map<std::string, forms::DialogResult> answers_;
  std::map<std::string, std::vector<std::string>> typed_;
  std::map<std::string, int> untyped_;
  int untypedLimit_ = 0;
  std::vector<std::string> files_;
};

// One workstation: the program with its own data module and windows.
struct Workstation {
  ShopDialogs dialogs;
  forms::Application application{dialogs};
  Program program{application};

  Workstation() {
    application.setModalHandler(report::preview::ReportPreview::kFormName, [](forms::Form& p) { p.close(); });
  }
  core::Session& session() { return program.session(); }
  db::Transaction& tr() { return program.conexao().IB_TVKTAB; }

  void logIn(const std::string& terminal, const std::string& user, const std::string& password,
             const std::string& company) {
    core::Session& s = session();
    s.Formlogin->show();
    test_app::logIn(*s.Formlogin, terminal, user, password, company);
    ASSERT_TRUE(s.menu1->visible()) << user;
  }
  void logOut() {
    ASSERT_TRUE(session().menu1->btp8.userClick());
    ASSERT_FALSE(session().menu1->visible());
  }
  // A window the menu button opens modally; steps run on it, then it closes.
  template <class W>
  void onWindow(forms::BitBtn core::Tmenu1::*button, const char* form, const std::function<void(W&)>& steps) {
    bool shown = false;
    application.setModalHandler(form, [&](forms::Form& f) {
      shown = true;
      steps(dynamic_cast<W&>(f));
      if (f.visible()) f.close();
    });
    ASSERT_TRUE((session().menu1->*button).userClick());
    ASSERT_TRUE(shown) << form;
  }
  // Steps for a window another window opens modally (kept until replaced).
  template <class W>
  void whenOpened(const char* form, const std::function<void(W&)>& steps) {
    application.setModalHandler(form, [steps](forms::Form& f) {
      steps(dynamic_cast<W&>(f));
      if (f.visible()) f.close();
    });
  }

  std::string text(const std::string& sql, const db::NamedValues& params = {}) {
    return db::toText(db::selectValue(tr(), sql, params));
  }
  std::int64_t number(const std::string& sql, const db::NamedValues& params = {}) {
    return db::toInt64(db::selectValue(tr(), sql, params));
  }
  // What the cash book holds: its entries' net money.
  std::string cashBook() {
    return text("select cast(coalesce(sum(coalesce(credito, 0) - coalesce(debito, 0)), 0) as numeric(18,2)) || '' "
                "from caixa");
  }
};

// The demo database and the workstation on the offscreen renderer.
class ShopTest : public ::testing::Test {
 protected:
  explicit ShopTest(const std::function<void(db::Transaction&)>& adjust = {})
      : path_(sales::test::demoDatabase(file_, 20, adjust)) {}

  Workstation& shop() { return *shop_; }
  // Another workstation on the same database (its own connection).
  Workstation& other() {
    if (!other_) other_ = std::make_unique<Workstation>();
    return *other_;
  }

 private:
  lumenar::test::TestDatabase file_;
  std::string path_;
  int argc_ = 1;
  char name_[8] = "lumenar";
  char* argv_[2] = {name_, nullptr};
  qt::QtApplication gui_{argc_, argv_};
  std::unique_ptr<Workstation> shop_ = std::make_unique<Workstation>();
  std::unique_ptr<Workstation> other_;
};

}  // namespace lumenar::app::test_app
