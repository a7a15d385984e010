#include "platform/db/embedded.h"

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>

#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/icu_search.h"

namespace lumenar::db {
namespace fs = std::filesystem;
namespace {

// The engine's character-set module is under a megabyte and its message
// file under 200 KB; nothing the engine ships comes near this.
constexpr std::uintmax_t kLargestShippedFile = 64u << 20;

// A copy of a shipped file, written whole under the same checks as every
// other file of the data root; a copy of the same size is taken as made.
void copyAtomically(const fs::path& from, const fs::path& target) {
  std::error_code ec;
  if (fs::is_regular_file(target, ec) && fs::file_size(target, ec) == fs::file_size(from, ec)) return;
  std::string bytes;
  try {
    bytes = readBoundedFile(from, kLargestShippedFile);
  } catch (const FileReadError& e) {
    throw DbError(e.what());
  }
  writeFileAtomically(target, bytes, 0644);
}

// The link is made in folder, which must lie in the data root; the file it
// names lies with the installed engine. Anything but a link or a file at its
// name (a folder, a pipe) is refused naming it, in the user's words.
void linkTo(const fs::path& from, const fs::path& target) {
  std::error_code ec;
  if (leavesDataRoot(target.parent_path())) throw FileWriteError::outsideDataRoot(target);
  if (fs::is_symlink(target, ec) && fs::read_symlink(target, ec) == from) return;
  const fs::file_type held = fs::symlink_status(target, ec).type();
  if (held != fs::file_type::not_found && held != fs::file_type::regular && held != fs::file_type::symlink)
    throw FileWriteError::notRegular(target);
  fs::path tmp = target;
  tmp += ".tmp" + std::to_string(::getpid());
  ::unlink(tmp.c_str());
  if (::symlink(from.c_str(), tmp.c_str()) != 0) throw FileWriteError(target, errno);
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(tmp.c_str());
    throw FileWriteError(target, error);
  }
}

// The engine converts database names between UTF-8 and the character set of
// the C library's locale, which it takes once, at its first use. Under the
// "C" locale that is ASCII, and "Lojão/ção.fdb" fails to transliterate; our
// names are always UTF-8, so the engine must see a UTF-8 locale.
void useUtf8CharacterType() {
  auto utf8 = [] {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (std::string_view(codeset) == "UTF-8" || std::string_view(codeset) == "utf8");
  };
  if (utf8()) return;
  if (std::setlocale(LC_CTYPE, "") && utf8()) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

fs::path configFolder() {
  if (const char* v = std::getenv("LUMENAR_FIREBIRD_CONFIG"); v && *v) return v;
  return dataRoot() / "firebird";
}

// This process's own lock folder, <config>/lock/<pid>; the folders of
// processes that are gone (killed ones leave theirs) are removed first.
fs::path ownLockFolder(const fs::path& config) {
  const fs::path base = config / "lock";
  std::error_code ec;
  createFolders(base);
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(name));
    if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
  }
  const fs::path mine = base / std::to_string(::getpid());
  fs::remove_all(mine, ec);
  createFolders(mine);
  return mine;
}

}  // namespace

fs::path firebirdInstallDir() {
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
                                "/usr/lib/firebird/3.0", "/opt/firebird"}) {
    std::error_code ec;
    if (fs::exists(fs::path(candidate) / "firebird.msg", ec)) return candidate;
  }
  throw DbError("Firebird não está instalado (firebird.msg não encontrado)");
}

std::string heldByAnotherProcessText(const std::string& path) {
  return "O banco de dados " + path +
         " está em uso por outro programa neste computador (outra janela do sistema, por exemplo): o arquivo de um "
         "banco local só pode ser aberto por um programa de cada vez.\n\nPara usar o sistema em mais de uma janela "
         "ou por mais de um usuário, compartilhe o banco pelo servidor Firebird: instale o servidor e escreva "
         "localhost:" +
         path +
         " na primeira linha do terminal.txt de cada janela, como explica o guia de administração "
         "(docs/administration.md, \"Several workstations: the Firebird server\").";
}

fs::path engineLockFolder() {
  if (const char* v = std::getenv("FIREBIRD_LOCK"); v && *v) return v;
  return "/tmp/firebird";
}

fs::path prepareEmbeddedEngine() {
  static std::once_flag once;
  static fs::path prepared;
  std::call_once(once, [] {
    useUtf8CharacterType();
    // Read before the first attachment looks for ICU (icu_search.h).
    installedIcuLibraries();
    if (const char* lock = std::getenv("FIREBIRD_LOCK"); !lock || !*lock)
      ::setenv("FIREBIRD_LOCK", ownLockFolder(configFolder()).c_str(), 1);
    if (const char* fb = std::getenv("FIREBIRD"); fb && *fb) {
      prepared = fb;
      return;
    }
    fs::path dir = configFolder();
    fs::path install = firebirdInstallDir();
    createFolders(dir / "intl");
    // Whole or not at all: a second instance preparing the folder at the same
    // moment never reads half a file.
    writeFileAtomically(dir / "firebird.conf",
                        "# Written by Lumenar: a local database file belongs to one program\n"
                        "# process; several instances on one computer use the Firebird server.\n"
                        "ServerMode = Super\n");
    linkTo(install / "firebird.msg", dir / "firebird.msg");
    std::error_code ec;
    fs::path plugins = fs::exists("/etc/firebird/3.0/plugins.conf", ec) ? fs::path("/etc/firebird/3.0/plugins.conf")
                                                                        : install / "plugins.conf";
    linkTo(plugins, dir / "plugins.conf");
    // The character-set module must be a real copy: loaded through a link it
    // resolves its own folder elsewhere and WIN1252 is reported missing.
    copyAtomically(install / "intl" / "libfbintl.so", dir / "intl" / "libfbintl.so");
    copyAtomically(install / "intl" / "fbintl.conf", dir / "intl" / "fbintl.conf");
    ::setenv("FIREBIRD", dir.c_str(), 1);
    prepared = dir;
  });
  return prepared;
}

}  // namespace lumenar::db
