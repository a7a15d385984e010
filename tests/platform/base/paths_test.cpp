#include "platform/base/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/file_write.h"
#include "tests/support/scratch_root.h"

namespace lumenar {
namespace {

namespace fs = std::filesystem;

// Variables a test changes, given back as they were.
class EnvironmentKept {
 public:
  EnvironmentKept(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      kept_.push_back({name, value != nullptr, value ? value : ""});
    }
  }
  ~EnvironmentKept() {
    for (const auto& k : kept_) {
      if (k.set)
        ::setenv(k.name, k.value.c_str(), 1);
      else
        ::unsetenv(k.name);
    }
  }

 private:
  struct Kept {
    const char* name;
    bool set;
    std::string value;
  };
  std::vector<Kept> kept_;
};

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    base = lumenar::test::scratchRoot() / ("paths-" + std::to_string(::getpid()));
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
  fs::create_symlink("../../fora/ainda-nao", root / "c" / "Talvik");  // a folder link, dangling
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
      {mapPath("c:\\Talvik\\dados\\TVKTAB.GDB"), true},  // through a folder not there yet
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

// A data root named with "." and ".." steps is the folder they lead to, ".."
// taken as the system takes it (after a link, from where the link leads),
// whether the start fixed it or the environment gave it:
// every path built on it, and every check of where a path lies, sees that
// folder, so a link out of it is refused as in any other spelling.
TEST_F(ProgramFolder, ARootSpelledWithDotsIsTheFolderTheyLeadTo) {
  const fs::path root = base / "root";
  fs::create_directories(base / "x");
  fs::create_directories(base / "fora");
  fs::create_directories(base / "longe" / "a");
  fs::create_symlink(base / "longe" / "a", base / "atalho");
  fs::create_directories(root / "c");
  fs::create_symlink(base / "fora", root / "c" / "txt1");
  const fs::path logo = root / "c" / "txt1" / "logo1.jpg";
  const struct {
    fs::path spelled;
    fs::path is;
  } roots[] = {
      {base / "x" / ".." / "root", root},
      {base / "." / "root" / ".", root},
      {base / "x" / ".." / "x" / ".." / "root" / "", root},
      {base / "atalho" / ".." / "root", base / "longe" / "root"},  // ".." after a link: beside where it leads
  };
  // The root as the start fixes it, or as the environment gives it (the
  // folder itself, or the folder that holds "lumenar").
  const struct {
    const char* how;
    std::function<void(const fs::path&)> give;
    fs::path under;
  } ways[] = {
      {"setDataRoot", [](const fs::path& p) { setDataRoot(p); }, {}},
      {"LUMENAR_DATA_ROOT", [](const fs::path& p) { ::setenv("LUMENAR_DATA_ROOT", p.c_str(), 1); }, {}},
      {"XDG_DATA_HOME", [](const fs::path& p) { ::setenv("XDG_DATA_HOME", p.c_str(), 1); }, "lumenar"},
  };
  const EnvironmentKept kept{"LUMENAR_DATA_ROOT", "XDG_DATA_HOME"};
  for (const auto& w : ways) {
    for (const auto& r : roots) {
      SCOPED_TRACE(std::string(w.how) + " " + r.spelled.string());
      setDataRoot({});
      ::unsetenv("LUMENAR_DATA_ROOT");
      ::unsetenv("XDG_DATA_HOME");
      w.give(r.spelled);
      const fs::path is = w.under.empty() ? r.is : r.is / w.under;
      EXPECT_EQ(dataRoot(), is);
      EXPECT_EQ(mapPath("c:\\txt1\\logo1.jpg"), is / "c" / "txt1" / "logo1.jpg");
    }
  }
  setDataRoot(base / "x" / ".." / "root");
  EXPECT_TRUE(leavesDataRoot(mapPath("c:\\txt1\\logo1.jpg")));
  // The root in another spelling than the one it was given.
  for (const fs::path& written :
       {logo, base / "x" / ".." / "root" / "c" / "txt1" / "logo1.jpg", root / "." / "c" / "txt1" / "logo1.jpg"}) {
    EXPECT_TRUE(leavesDataRoot(written)) << written;
    EXPECT_THROW(writeFileAtomically(written, "logo"), FileWriteError) << written;
  }
  EXPECT_TRUE(fs::is_empty(base / "fora")) << "nothing written through the link";
}

// A folder made under the data root through a parent that is a link out of
// it: refused before anything is made, so no empty folder appears elsewhere.
TEST_F(ProgramFolder, AFolderIsNeverMadeThroughALinkLeadingOut) {
  const fs::path root = base / "root";
  const fs::path outside = base / "fora";
  fs::create_directories(outside);
  fs::create_directories(root / "program");
  const struct {
    const char* name;
    fs::path link;  // made a link to outside
    std::function<fs::path()> make;
  } cases[] = {
      {"c:\\txt1 under a linked drive", root / "c", [] { return mapPath("c:\\txt1"); }},
      {"c:\\boleto linked", root / "d" / "boleto", [] { return mapPath("d:\\boleto\\2026"); }},
      {"the stored NF-e folder", root / "program" / "XmlDestinatario", [] { return storedXmlFolder(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(c.link.parent_path());
    fs::create_directory_symlink(outside, c.link);
    const fs::path folder = c.make();
    try {
      createFolders(folder);
      ADD_FAILURE() << "made " << folder;
    } catch (const FileWriteError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Não foi possível gravar " + folder.string() + ": o caminho leva para fora da pasta de dados do sistema");
    }
    std::error_code ec;
    EXPECT_FALSE(createFolders(folder, ec));
    EXPECT_EQ(folderErrorText(ec), "o caminho leva para fora da pasta de dados do sistema");
    EXPECT_TRUE(fs::is_empty(outside)) << "nothing made outside the root";
    fs::remove(c.link);
  }
  createFolders(mapPath("c:\\txt1"));
  EXPECT_TRUE(fs::is_directory(root / "c" / "txt1"));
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
