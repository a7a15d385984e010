#pragma once
// Drawing a registration window offscreen in its tests: one Qt application
// per test process, the window saved as a PNG in the test's scratch folder
// (left there for review) and read back, and a measure of what it shows.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/forms/form.h"
#include "platform/qt/qt_application.h"
#include "tests/support/test_db.h"

namespace lumenar::registrations::test {

inline qt::QtApplication& renderApplication() {
  static qt::QtApplication* gui = [] {
    namespace fs = std::filesystem;
    lumenar::test::useOffscreenPlatform();
    const fs::path runtime = lumenar::test::scratchDir() / "xdg";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    static int argc = 1;
    static char name[] = "registrations_render_test";
    static char* argv[] = {name, nullptr};
    return new qt::QtApplication(argc, argv);  // one per process, kept to its end
  }();
  return *gui;
}

inline QImage renderPng(qt::Renderer& windows, forms::Form& form, const char* file) {
  const std::filesystem::path png = lumenar::test::scratchDir() / file;
  windows.savePng(form, png.string());
  return QImage(QString::fromStdString(png.string()));
}

// Distinct colours on a coarse grid: a blank window has a handful.
inline int distinctColours(const QImage& image) {
  QSet<QRgb> seen;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) seen.insert(image.pixel(x, y));
  return static_cast<int>(seen.size());
}

// A window fixture (Base, with its `app`) whose tests also draw: drawn() saves
// the window's PNG and checks it is the full 800 pixels wide and not blank.
template <class Base>
class Rendering : public Base {
 protected:
  void TearDown() override {
    windows.reset();
    Base::TearDown();
  }
  std::unique_ptr<qt::Renderer> windows = std::make_unique<qt::Renderer>(renderApplication(), this->app);

  void drawn(forms::Form& f, const char* file) {
    const QImage image = renderPng(*windows, f, file);
    ASSERT_FALSE(image.isNull()) << file;
    EXPECT_EQ(image.width(), 800) << file;
    EXPECT_GT(distinctColours(image), 20) << file;
  }
};

}  // namespace lumenar::registrations::test
