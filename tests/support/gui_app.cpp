#include "tests/support/gui_app.h"

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "tests/support/test_db.h"

namespace lumenar::test {

void ensureGuiApplication() {
  if (QGuiApplication::instance()) return;
  lumenar::test::useOffscreenPlatform();
  const std::filesystem::path runtime = scratchDir() / "xdg";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  static int argc = 1;
  static char name[] = "lumenar-test";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives until the process ends, like the program's
}

void writeTestPicture(const std::filesystem::path& file, std::uint32_t rgb) {
  std::filesystem::create_directories(file.parent_path());
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(QColor::fromRgb(rgb));
  picture.save(QString::fromStdString(file.string()), "JPG");
}

}  // namespace lumenar::test
