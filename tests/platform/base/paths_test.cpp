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

}  // namespace
}  // namespace lumenar
