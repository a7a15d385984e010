#include "platform/base/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace lumenar {
namespace {

namespace fs = std::filesystem;

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("LUMENAR_TEST_TMP");
    base = fs::path(tmp && *tmp ? tmp : fs::temp_directory_path().c_str()) / ("paths-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "root");
    setDataRoot(base / "root");
  }
  void TearDown() override {
    ::unsetenv("LUMENAR_INSTALL_DIR");
    fs::remove_all(base);
  }
  fs::path base;
};

TEST_F(ProgramFolder, AWriteUnderTheRootMustLandUnderIt) {
  const fs::path root = base / "root";
  fs::create_directories(root / "c" / "txt1");
  fs::create_directories(base / "fora");
  std::ofstream(base / "fora" / "alheio.txt") << "de outro";
  fs::create_symlink(base / "fora" / "alheio.txt", root / "c" / "erros1.txt");
  fs::create_symlink(base / "fora", root / "c" / "boleto");
  fs::create_symlink(base / "fora" / "ainda-nao.txt", root / "c" / "pendente.txt");  // dangling
  fs::create_symlink(root / "c" / "txt1", root / "c" / "atalho");
  fs::create_symlink("../fora/alheio.txt", root / "relativo.txt");
  const struct {
    fs::path target;
    bool leaves;
  } cases[] = {
      {mapPath("c:\\txt1\\novo.txt"), false},
      {mapPath("c:\\erros1.txt"), true},           // the file is a link out
      {mapPath("c:\\boleto\\R1-0101-01.REM"), true},  // a folder is a link out
      {mapPath("c:\\pendente.txt"), true},         // a link out to a file not yet there
      {mapPath("c:\\atalho\\x.txt"), false},       // a link that stays inside
      {root / "relativo.txt", true},
      {root / "c" / ".." / ".." / "fora" / "x.txt", true},
      {base / "fora" / "x.txt", false},  // not written under the root: not judged here
      {root, false},
  };
  for (const auto& c : cases) EXPECT_EQ(leavesDataRoot(c.target), c.leaves) << c.target;
  setDataRoot(base / "atalho-raiz");
  fs::create_symlink(root, base / "atalho-raiz");
  EXPECT_FALSE(leavesDataRoot(mapPath("c:\\txt1\\novo.txt"))) << "a root reached through a link is still the root";
  EXPECT_TRUE(leavesDataRoot(mapPath("c:\\erros1.txt")));
}

TEST_F(ProgramFolder, LiesUnderTheDataRootAndIsCreatedOnFirstUse) {
  EXPECT_EQ(programDir(), base / "root" / "program");
  EXPECT_TRUE(fs::is_directory(base / "root" / "program"));
}

TEST_F(ProgramFolder, EachCompanyStoresItsNfeFilesInItsOwnFolder) {
  EXPECT_EQ(storedXmlFolder(3), base / "root" / "program" / "XmlDestinatario" / "Emp3");
  EXPECT_TRUE(std::filesystem::is_directory(storedXmlFolder(12)));
  EXPECT_NE(storedXmlFolder(1), storedXmlFolder(11));
}

TEST_F(ProgramFolder, SettingFoldersMapUnderTheDataRootOrTheProgramFolder) {
  const fs::path root = base / "root";
  EXPECT_EQ(mapProgramPath("C:\\Nfe\\Logs\\"), root / "c" / "Nfe" / "Logs");
  EXPECT_EQ(mapProgramPath("c:/Nfe/Logs"), root / "c" / "Nfe" / "Logs");
  EXPECT_EQ(mapProgramPath("logs\\erros"), root / "program" / "logs" / "erros");
  EXPECT_EQ(mapProgramPath("\\logs\\"), root / "program" / "logs");
  EXPECT_EQ(mapProgramPath("/var/log/nfe"), root / "program" / "var" / "log" / "nfe");
  EXPECT_EQ(mapProgramPath(".\\logs"), root / "program" / "logs");
  EXPECT_THROW(mapProgramPath("..\\fora"), std::invalid_argument);
  EXPECT_THROW(mapProgramPath("logs/../../fora"), std::invalid_argument);
  EXPECT_THROW(mapProgramPath("c:\\..\\fora"), std::invalid_argument);
}

TEST_F(ProgramFolder, ShippedFilesComeFromTheProgramFolderFirst) {
  fs::create_directories(base / "install");
  ::setenv("LUMENAR_INSTALL_DIR", (base / "install").c_str(), 1);
  EXPECT_EQ(installDir(), base / "install");
  EXPECT_EQ(programFile("NFeDataSets.xml"), programDir() / "NFeDataSets.xml");
  std::ofstream(base / "install" / "NFeDataSets.xml") << "<shipped/>";
  EXPECT_EQ(programFile("NFeDataSets.xml"), base / "install" / "NFeDataSets.xml");
  std::ofstream(programDir() / "NFeDataSets.xml") << "<edited/>";
  EXPECT_EQ(programFile("NFeDataSets.xml"), programDir() / "NFeDataSets.xml");
}

// Each file is looked up by itself, however it is named: a folder the shop
// made in the program folder (its own copy of one layout) hides none of the
// installed files beside it.
TEST_F(ProgramFolder, EachShippedFileIsLookedUpByItselfHoweverItIsNamed) {
  const fs::path install = base / "install";
  ::setenv("LUMENAR_INSTALL_DIR", install.c_str(), 1);
  const fs::path folder = programDir() / "Templates" / "Conversor" / "ve0007";
  for (const fs::path& f : {folder, install / "Templates" / "Conversor" / "ve0007"}) fs::create_directories(f);
  std::ofstream(install / "Templates" / "Conversor" / "ve0007" / "CFeSatDataSets.xml") << "<shipped/>";
  std::ofstream(install / "Templates" / "Conversor" / "ve0007" / "Outro.xml") << "<shipped/>";
  std::ofstream(folder / "Outro.xml") << "<edited/>";
  const fs::path shipped = install / "Templates" / "Conversor" / "ve0007" / "CFeSatDataSets.xml";
  struct Case {
    std::string name;
    fs::path found;
  } const cases[] = {
      {"Templates/Conversor/ve0007/CFeSatDataSets.xml", shipped},
      {"Templates\\Conversor\\ve0007\\CFeSatDataSets.xml", shipped},
      {(folder / "CFeSatDataSets.xml").string(), shipped},
      {programDir().string() + "/Templates//Conversor/./ve0007/CFeSatDataSets.xml", shipped},
      {"Templates/Conversor/ve0007/Outro.xml", folder / "Outro.xml"},
      {"Templates/Conversor/ve0008/CFeSatDataSets.xml",
       programDir() / "Templates" / "Conversor" / "ve0008" / "CFeSatDataSets.xml"},
      {(base / "elsewhere" / "CFeSatDataSets.xml").string(), base / "elsewhere" / "CFeSatDataSets.xml"},
      {"c:\\Sat\\CFeSatDataSets.xml", base / "root" / "c" / "Sat" / "CFeSatDataSets.xml"},
  };
  for (const Case& c : cases) EXPECT_EQ(programFile(c.name), c.found) << c.name;
  EXPECT_THROW(programFile("Templates/../../fora.xml"), std::invalid_argument);
}

}  // namespace
}  // namespace lumenar
