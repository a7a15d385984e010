// Every window drawn on the screen of the run (1366 x 768; a second run at
// 1024 x 768), each page of it in turn: no two controls of one container over
// each other, none beyond its window, page or box, and every caption, title,
// date and picture whole (layout_faults.h), on every window the walk of
// window_walk.h reaches. The input boxes the walk met are drawn by the
// desktop's dialogs service with their titles.
// With LUMENAR_WINDOW_PNG naming a folder, each window and page looked at is
// saved there as a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/qt/title_bar.h"
#include "tests/app/layout_faults.h"
#include "tests/app/window_walk.h"
#include "tests/sales/demo_program.h"
#include "tests/support/test_db.h"

namespace lumenar::app {
namespace {

using forms::DialogRequest;
using test::Program;

// The desktop's input box for each title the walk met, drawn: its window as
// wide as its title needs.
std::vector<std::string> cutInputTitles(Program& p) {
  std::vector<std::string> cut;
  std::set<std::string> done;
  for (const DialogRequest& r : p.dialogs.inputs) {
    if (!done.insert(r.caption).second) continue;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      const int needs = qt::titleBarWidth(*box);
      if (needs > box->width())
        cut.push_back("input box \"" + r.caption + "\" needs " + std::to_string(needs) + " px, has " +
                      std::to_string(box->width()));
      box->close();
    });
    p.desktopDialogs().show(r);
  }
  return cut;
}

std::string lines(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += s + "\n";
  return out;
}

TEST(WindowLayout, EveryWindowShowsEveryControlWhole) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen") ::setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + SCREEN_1366).c_str(), 1);
  lumenar::test::TestDatabase file;
  // The service order is reached with its switch on.
  sales::test::demoDatabase(file, 40, [](db::Transaction& t) { db::execute(t, "update configura set o031='S'"); });
  Program p;
  const QSize screen = QGuiApplication::primaryScreen()->size();
  ASSERT_TRUE(screen == QSize(1366, 768) || screen == QSize(1024, 768)) << screen.width() << "x" << screen.height();
  test::LayoutFaults faults(p.windows);
  if (const char* folder = std::getenv("LUMENAR_WINDOW_PNG")) faults.savePictures(folder);
  test::WindowWalk walk(p, [&faults](forms::Form& f) { faults.check(f); });
  ASSERT_NO_FATAL_FAILURE(walk.everyWindow());

  EXPECT_TRUE(walk.unreached().empty()) << lines(walk.unreached());
  // The purchase's quantity box, whose title the desktop cut before.
  EXPECT_TRUE(std::any_of(p.dialogs.inputs.begin(), p.dialogs.inputs.end(),
                          [](const DialogRequest& r) { return r.caption.starts_with("Quantidade (Emb."); }));
  const std::vector<std::string> titles = cutInputTitles(p);
  EXPECT_TRUE(titles.empty()) << lines(titles);
  // The page controls still showing tabs behind arrows, each until its
  // window gives it the height of a second row of tabs (as the receivables'
  // and payables' windows do); any other is a fault, and one mended leaves
  // this list.
  const std::set<std::string> behindArrows{"TFormvenda pgobsped",        "TFormvenda pgvenctoped",
                                           "TFrmcompras pgvencto",       "TFrmcompras Pgclass",
                                           "TFormcliente framecliente",  "TFormcliente Pagesql",
                                           "TFormproduto frameproduto",  "TFormproduto pgfiltro",
                                           "TFormrelatorios pgrel",      "TFormdoc pgpesq"};
  std::vector<std::string> other;
  std::set<std::string> stillBehind;
  for (const std::string& f : faults.faults()) {
    const std::size_t tabs = f.find(" tabs need ");
    std::string control = f.substr(0, f.find(' ')) + " ";
    if (tabs != std::string::npos) control += f.substr(f.rfind(' ', tabs - 1) + 1, tabs - f.rfind(' ', tabs - 1) - 1);
    if (tabs != std::string::npos && behindArrows.contains(control))
      stillBehind.insert(control);
    else
      other.push_back(f);
  }
  EXPECT_TRUE(other.empty()) << other.size() << " faults:\n" << lines(other);
  EXPECT_EQ(stillBehind, behindArrows) << "a page control listed shows every tab now: take it off the list";
}

}  // namespace
}  // namespace lumenar::app
