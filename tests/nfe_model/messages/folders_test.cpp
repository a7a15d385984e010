// The folders the NF-e settings name, on a data root of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "platform/base/paths.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;

// Holds the data root and the program folder as text. The slash at the end of program_ lets the
// tests append relative parts directly.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::useFreshDataRoot();
    program_ = programDir().string() + "/";
  }
  fs::path root_;
  std::string program_;
};

TEST_F(Folders, ExpandSettingsTextsIntoTheDataRoot) {
  EXPECT_EQ(ExpandirCaminho(""), "");
  // A leading backslash without a drive means the program folder, not the top of the disk. No
  // slash is added while the folder does not exist; after it is created, the same text expands
  // with one.
  EXPECT_EQ(ExpandirCaminho("\\Log"), program_ + "Log");
  fs::create_directories(program_ + "Log");
  EXPECT_EQ(ExpandirCaminho("\\Log"), program_ + "Log/");
  EXPECT_EQ(ExpandirCaminho("Log"), program_ + "Log/");
  EXPECT_EQ(ExpandirCaminho("C:\\Nfe1\\Log"), (root_ / "c/Nfe1/Log").string());
  fs::create_directories(root_ / "c/Nfe1/Log");
  EXPECT_EQ(ExpandirCaminho("C:\\Nfe1\\Log"), (root_ / "c/Nfe1/Log").string() + "/");
  // A path that is already expanded and lies in the data root is kept, so expanding twice does no
  // harm.
  EXPECT_EQ(ExpandirCaminho((root_ / "c/Nfe1/Log").string()), (root_ / "c/Nfe1/Log").string() + "/");
  EXPECT_EQ(GetDiretorioAtual(), program_);
}

TEST_F(Folders, RefuseTextsThatLeaveTheDataRoot) {
  // The texts climb out with "..", name a network share in either slash style, or are absolute
  // outside the root. Relative ones may not rise above the program folder, even where the result
  // would still be under the root.
  for (const char* texto : {"..\\x", "Log\\..\\..\\x", "\\\\srv\\x", "//srv/x", "/etc", "C:\\Nfe\\..\\..\\x"}) {
    EXPECT_EQ(test::failure<EqelNFeConfigException>([&] { ExpandirCaminho(texto); }),
              "A pasta " + std::string(texto) +
                  " não pode ser usada: ela fica fora da pasta de dados do sistema.")
        << texto;
  }
}

TEST_F(Folders, FindAShippedFileInTheInstallFolder) {
  const fs::path install = root_.parent_path() / (root_.filename().string() + "-install");  // outside the root
  fs::remove_all(install);
  fs::create_directories(install / "nfe/Templates/vm60/Conversor");
  std::ofstream(install / "nfe/Templates/vm60/Conversor/NFeDataSets.xml") << "<x/>";
  ::setenv("LUMENAR_INSTALL_DIR", install.c_str(), 1);
  // Nothing of that name exists in the program folder yet, so the search goes on to the install
  // folder.
  EXPECT_EQ(ExpandirCaminho("nfe\\Templates\\vm60\\Conversor\\NFeDataSets.xml"),
            (install / "nfe/Templates/vm60/Conversor/NFeDataSets.xml").string());
  EXPECT_EQ(ExpandirCaminho("nfe\\Templates\\vm60\\"), (install / "nfe/Templates/vm60").string() + "/");
  // The shop's own copy wins.
  fs::create_directories(program_ + "nfe/Templates/vm60");
  // An empty folder is enough to take precedence; its content is not compared with the shipped
  // one.
  EXPECT_EQ(ExpandirCaminho("nfe\\Templates\\vm60\\"), program_ + "nfe/Templates/vm60/");
  ::unsetenv("LUMENAR_INSTALL_DIR");
}

TEST(ManualVersionFolders, CutToTheTemplatesBase) {
  // pos equals the length of the part kept: "Templates\" has 10 characters, so the version begins
  // after the tenth. Zero means no version folder, and then the base just gains its final
  // separator. Case and a suffix as in vm50a do not matter.
  const struct {
    const char* caminho;
    std::size_t pos;
    const char* base;
  } cases[] = {
      {"Templates\\vm40\\", 10, "Templates\\"},
      {"C:\\Nfe\\Templates\\VM60\\SP\\", 17, "C:\\Nfe\\Templates\\"},
      {"/dados/templates/vm50a/", 17, "/dados/templates/"},
      {"C:\\Nfe\\Templates", 0, "C:\\Nfe\\Templates\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosVersaoManualDiretorio(c.caminho), c.pos) << c.caminho;
    EXPECT_EQ(RemoverVersaoManualDiretorio(c.caminho), c.base) << c.caminho;
  }
  // Empty stays empty, as a lone separator would mean the top of the disk. Otherwise the separator
  // added follows the style of the path.
  EXPECT_EQ(IncluirBarraFinal(""), "");
  EXPECT_EQ(IncluirBarraFinal("C:\\Nfe"), "C:\\Nfe\\");
  EXPECT_EQ(IncluirBarraFinal("/a/b"), "/a/b/");
}

}  // namespace
}  // namespace lumenar::nfe
