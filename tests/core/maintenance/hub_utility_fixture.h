#pragma once
// The tables hub of TablesTest with its utilities installed, and a step that
// picks one entry on the shown hub and closes it again.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/tables/install.h"
#include "core/tables/tabela.h"
#include "platform/base/paths.h"
#include "tests/core/tables/tables_fixture.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_root.h"

namespace lumenar::core::test {

// The files a utility writes go under a data root of the test's own, removed
// afterwards; the next tests keep theirs.
class OwnDataRoot {
 public:
  explicit OwnDataRoot(const std::string& tag)
      : previous_(dataRoot()),
        root_(lumenar::test::scratchRoot() / ("lumenar-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(root_);
    setDataRoot(root_);
  }
  ~OwnDataRoot() {
    setDataRoot(previous_);
    std::filesystem::remove_all(root_);
  }
  const std::filesystem::path& root() const { return root_; }
  // The bytes of the file a Windows path names.
  std::string read(const char* windowsPath) const { return lumenar::test::readFile(mapPath(windowsPath)); }

 private:
  std::filesystem::path previous_, root_;
};

class HubUtilityTest : public TablesTest {
 protected:
  TFormtabela* hub = nullptr;

  void SetUp() override {
    TablesTest::SetUp();
    hub = &app.createForm<TFormtabela>(session);
    session.Formtabela = hub;
    installTablesWindows(session);
  }

  // The bar is hidden again once the utility is done.
  void choose(const char* entry) {
    use<TFormtabela>(*hub, [&](TFormtabela& h) {
      ASSERT_TRUE(h.entry(entry)->enabled()) << entry;
      ASSERT_TRUE(h.entry(entry)->userClick()) << entry;
      EXPECT_FALSE(h.pro1.visible());
      ASSERT_TRUE(h.entry("Sair1")->userClick());
    });
  }
};

}  // namespace lumenar::core::test
