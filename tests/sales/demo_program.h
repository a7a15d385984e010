#pragma once
// The running program over a fresh demo database, on the offscreen renderer,
// with the demo administrator logged in and the main menu shown: what the
// render tests of the sales windows start from.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/startup.h"
#include "core/data/demo_data.h"
#include "core/login/formlogin.h"
#include "core/menu/menu.h"
#include "core/session.h"
#include "core/tables/tabela.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "platform/qt/qt_application.h"
#include "tests/support/test_db.h"

namespace lumenar::sales::test {

// Pixels that differ from the window's background colour (the top-left one).
inline int inkPixels(const QImage& img) {
  QRgb background = img.pixel(0, 0);
  int n = 0;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) n += img.pixel(x, y) != background;
  return n;
}

// The demo database, with what the test changes in it before the program starts.
inline std::string demoDatabase(lumenar::test::TestDatabase& file, int products,
                                const std::function<void(db::Transaction&)>& adjust = {}) {
  lumenar::test::useOffscreenPlatform();
  db::Database db;
  db.setDatabaseName(file.path());
  db.open();
  core::loadDemoData(db.defaultTransaction(), products);
  if (adjust) adjust(db.defaultTransaction());
  db.defaultTransaction().commit();
  app::writeDemoLogos();
  std::filesystem::path terminal = mapPath(R"(c:\txt1\terminal.txt)");
  std::filesystem::create_directories(terminal.parent_path());
  std::ofstream(terminal) << file.path() << "\r\n01-Vendas\r\n";
  return file.path();
}

class DemoProgram {
 public:
  DemoProgram() : gui_(argc_, argv_), application(dialogs), windows(gui_, application), program(application) {}

  // The demo administrator logs into the demo company; the menu shows.
  void logIn() {
    core::Session& s = program.session();
    s.Formlogin->show();
    ASSERT_TRUE(s.Formlogin->vnterminallogin.userSetText("01-Vendas"));
    ASSERT_TRUE(s.Formlogin->vnusuario.userSelectText("1 - Administrador"));
    ASSERT_TRUE(s.Formlogin->vsenhausuario.setFocus());
    ASSERT_TRUE(s.Formlogin->vsenhausuario.userSetText("admin"));
    ASSERT_TRUE(s.Formlogin->vempresa.userSelectText("Casa Bela Vista Materiais de Construção Ltda"));
    ASSERT_TRUE(s.Formlogin->btnok.userClick());
    ASSERT_TRUE(s.menu1->visible());
  }
  core::Session& session() { return program.session(); }

  // Opens a window as the user does, from the tables hub's `entry`; `look`
  // checks it before its picture is saved to `png`, which must be drawn (more
  // than `minInk` pixels off the background).
  template <class W>
  void renderFromTablesHub(const std::string& entry, const std::filesystem::path& png, int minInk,
                           const std::function<void(W&)>& look) {
    core::Session& s = session();
    bool shown = false;
    application.setModalHandler(W::kFormName, [&](forms::Form& f) {
      auto& w = dynamic_cast<W&>(f);
      shown = true;
      look(w);
      windows.savePng(w, png.string());
      w.close();
    });
    application.setModalHandler("TFormtabela", [&](forms::Form&) {
      ASSERT_TRUE(s.Formtabela->entry(entry)->userClick());
      s.Formtabela->close();
    });
    s.Formtabela->showModal();
    ASSERT_TRUE(shown);
    QImage img(QString::fromStdString(png.string()));
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 780);
    EXPECT_GT(inkPixels(img), minInk) << png << " looks blank";
  }

 private:
  int argc_ = 1;
  char name_[8] = "lumenar";
  char* argv_[2] = {name_, nullptr};
  qt::QtApplication gui_;

 public:
  forms::ScriptedDialogs dialogs;
  forms::Application application;
  qt::Renderer windows;
  app::Program program;
};

}  // namespace lumenar::sales::test
