// The workstation settings file holds the database password: it is written
// owner-only from its first byte, one that others can write is refused, and
// so is one holding the password that others can read.
#include "platform/base/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include "tests/support/scratch_root.h"

namespace lumenar {
namespace {
namespace fs = std::filesystem;

// Named by process id, so test processes running at once keep apart. The folder is made if missing
// but not emptied, and both tests use it, so each removes it at its end.
fs::path scratch() {
  fs::path dir = lumenar::test::scratchRoot() / ("settings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

TEST(Settings, SavedOwnerOnlyAndRefusedWhenOthersCanWrite) {
  const fs::path file = scratch() / "lumenar.conf";
  // A file left by an earlier run would be loaded below; the test starts from no file, which load
  // accepts without throwing.
  fs::remove(file);
  Settings s;
  s.load(file);
  s.set(settings_keys::kDbPassword, "segredo");
  // With no mask, the mode found below is the one save asked for. A mask of 077 would turn even
  // 0666 into 0600 and hide a careless save. The mask belongs to the whole process, so it is put
  // back.
  const mode_t saved = ::umask(0);
  s.save();
  ::umask(saved);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  Settings again;
  again.load(file);
  EXPECT_EQ(again.get(settings_keys::kDbPassword), "segredo");

  // Write for the group alone, then for others alone. Neither mode lets them read, so the refusal
  // can only come from the write bit.
  for (const fs::perms open : {fs::perms(0620), fs::perms(0602)}) {
    fs::permissions(file, open, fs::perm_options::replace);
    Settings refused;
    try {
      refused.load(file);
      ADD_FAILURE() << "a file others can write must be refused";
    } catch (const SettingsError& e) {
      EXPECT_EQ(std::string(e.what()), "O arquivo de configuração " + file.string() +
                                           " pode ser alterado por outros usuários e não foi usado. Ele deve "
                                           "pertencer ao usuário e só ele pode gravá-lo: chmod 600 " +
                                           file.string());
    }
    // The file still holds "segredo", so getting the fallback shows that the refused load kept no
    // value.
    EXPECT_EQ(refused.get(settings_keys::kDbPassword, "padrão"), "padrão") << "nothing of it is used";
  }
  fs::remove_all(file.parent_path());
}

TEST(Settings, APasswordOthersCanReadIsRefusedAndOtherSettingsMayBeRead) {
  const fs::path file = scratch() / "lumenar.conf";
  struct Case {
    const char* text;
    fs::perms mode;
    bool refused;
  };
  // 0640 and 0604 open reading to one class each. The last case has 0644 like the first but no
  // password, so it loads.
  for (const Case& c :
       {Case{"db_password = segredo\n", fs::perms(0644), true}, Case{"db_password = segredo\n", fs::perms(0640), true},
        Case{"db_password = segredo\n", fs::perms(0604), true}, Case{"db_password = segredo\n", fs::perms(0600), false},
        Case{"slip_printer = Balcao\n", fs::perms(0644), false}}) {
    SCOPED_TRACE(c.text + std::to_string(static_cast<int>(c.mode)));
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // reads it.
    std::ofstream(file, std::ios::trunc) << c.text;
    fs::permissions(file, c.mode, fs::perm_options::replace);
    Settings loaded;
    try {
      loaded.load(file);
      EXPECT_FALSE(c.refused);
    } catch (const SettingsError& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(std::string(e.what()), "O arquivo de configuração " + file.string() +
                                           " guarda a senha do banco de dados e pode ser lido por outros usuários; "
                                           "não foi usado. Só o usuário deve poder lê-lo: chmod 600 " +
                                           file.string());
      EXPECT_EQ(loaded.get(settings_keys::kDbPassword, "padrão"), "padrão") << "nothing of it is used";
    }
  }
  fs::remove_all(file.parent_path());
}

}  // namespace
}  // namespace lumenar
