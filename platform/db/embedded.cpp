#include "platform/db/embedded.h"

#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/held_folder.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/icu_search.h"

namespace lumenar::db {
namespace fs = std::filesystem;
namespace {

// The engine's character-set module is under a megabyte and its message
// file under 200 KB; nothing the engine ships comes near this.
constexpr std::uintmax_t kLargestShippedFile = 64u << 20;
// The settings the program writes, and those the installation keeps, are a
// few hundred bytes.
constexpr std::uintmax_t kLargestSettingsFile = 64u << 10;

// A copy of a shipped file for the kept folder (the engine itself reads
// this start's own copies, below), written whole under the same checks as
// every other file of the data root, with the shipped file's time. A copy of
// the shipped file's size and time is taken as made; any other file at its
// name is replaced (an upgrade of the engine brings another module), and a
// link at its name is replaced by the file itself, never written through.
void copyAtomically(const fs::path& from, const fs::path& target, std::uintmax_t cap) {
  struct stat shipped {}, kept {};
  if (::stat(from.c_str(), &shipped) == 0 && ::lstat(target.c_str(), &kept) == 0 && S_ISREG(kept.st_mode) &&
      S_ISREG(shipped.st_mode) && kept.st_size == shipped.st_size && kept.st_mtim.tv_sec == shipped.st_mtim.tv_sec &&
      kept.st_mtim.tv_nsec == shipped.st_mtim.tv_nsec)
    return;
  try {
    std::error_code ec;
    if (fs::is_symlink(target, ec)) fs::remove(target, ec);
    writeFileAtomically(target, readBoundedFile(from, cap), 0644);
  } catch (const FileReadError& e) {
    throw DbError(e.what());
  }
  const timespec times[2] = {shipped.st_atim, shipped.st_mtim};
  if (shipped.st_mtim.tv_sec != 0) ::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A settings file the program writes whole, left alone when it already
// says the same: a start writes nothing it does not change.
void writeSettings(const fs::path& target, const std::string& text) {
  try {
    std::error_code ec;
    if (!fs::is_symlink(target, ec) && readBoundedFileIfPresent(target, kLargestSettingsFile) == text) return;
  } catch (const FileReadError&) {
    // Not a file the program can read: written over below.
  }
  writeFileAtomically(target, text);
}

// A file of this start's own folder, made new there from the installed one.
void privateCopy(const fs::path& from, const fs::path& target, std::uintmax_t cap) {
  try {
    copyIntoNewFile(from, target, cap, 0644);
  } catch (const FileReadError& e) {
    throw DbError(e.what());
  }
}

// --- The engine's folder: every name in it is the program's own. ---
//
// The engine opens names there that the program never writes: databases.conf
// (read at every attachment), intl/fbintl (tried some fifty times before the
// character-set module), lib/libib_util.so (loaded as code), and, for
// messages in another language, intl/<language>.msg. It opens them with a
// blocking open(), so a pipe at one holds the start for good, the zero device
// fills the memory and a file put there is read or loaded as the engine's
// own. The program owns the folder whole: before the engine is pointed at
// it, each entry is looked at without being opened, and anything the program
// does not put there, or of another kind than it puts there, stops the start
// naming it.

// What the program keeps at one of its names.
enum class Kept { File, Folder, Locks, Runs };

struct OwnEntry {
  std::string_view name;
  Kept kept;
  std::uintmax_t cap;  // for a file (or the file a link names): its largest size
};

// firebird.msg and plugins.conf are links the program makes to the installed
// files; a file of their size at their names (a copy an older start made) is
// replaced by the link, as is a link to nothing.
constexpr OwnEntry kTopEntries[] = {
    {"firebird.conf", Kept::File, kLargestSettingsFile}, {"plugins.conf", Kept::File, kLargestSettingsFile},
    {"firebird.msg", Kept::File, kLargestShippedFile},   {"intl", Kept::Folder, 0},
    {"lock", Kept::Locks, 0},       {"run", Kept::Runs, 0},
};
constexpr OwnEntry kIntlEntries[] = {
    {"libfbintl.so", Kept::File, kLargestShippedFile},
    {"fbintl.conf", Kept::File, kLargestSettingsFile},
};

std::string notOursText(const fs::path& entry, const fs::path& folder) {
  std::error_code ec;
  const bool isFolder = fs::symlink_status(entry, ec).type() == fs::file_type::directory;
  return std::string(isFolder ? "A pasta " : "O arquivo ") + entry.string() +
         " não é do sistema e está na pasta do Firebird do sistema (" + folder.string() +
         "), que só guarda os arquivos dele: retire-" + (isFolder ? "a" : "o") +
         " dessa pasta e inicie o sistema de novo.";
}

bool isNumber(const std::string& s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// The folder of one start: "engine-<process>-<n>" (held_folder.h).
constexpr const char* kRunPrefix = "engine-";

bool isRunFolderName(const std::string& name) {
  if (!name.starts_with(kRunPrefix)) return false;
  const std::string rest = name.substr(std::string_view(kRunPrefix).size());
  const std::size_t dash = rest.find('-');
  return dash != std::string::npos && isNumber(rest.substr(0, dash)) && isNumber(rest.substr(dash + 1));
}

bool processGone(const std::string& digits) {
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  return ::kill(static_cast<pid_t>(std::stol(digits)), 0) != 0 && errno == ESRCH;
}

// The process whose temporary file of one of names this is (a write in
// progress, or left by a start that was killed): ".<name>.<pid>-<n>.tmp" of
// the writes, "<name>.tmp<pid>" of the links. Empty when it is none.
template <std::size_t N>
std::string temporaryOf(const std::string& entry, const OwnEntry (&names)[N]) {
  for (const OwnEntry& own : names) {
    const std::string name(own.name);
    const std::string write = "." + name + ".", link = name + ".tmp";
    if (entry.starts_with(write) && entry.ends_with(".tmp")) {
      const std::string rest = entry.substr(write.size(), entry.size() - write.size() - 4);
      const std::string pid = rest.substr(0, rest.find('-'));
      if (!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos && rest.size() > pid.size() + 1 &&
          rest.find_first_not_of("0123456789", pid.size() + 1) == std::string::npos)
        return pid;
    }
    if (entry.starts_with(link) && entry.size() > link.size() &&
        entry.find_first_not_of("0123456789", link.size()) == std::string::npos)
      return entry.substr(link.size());
  }
  return {};
}

// A file of the program's: nothing, or a regular file within its size, or a
// link to one (or to nothing yet). Looked at, never opened.
void checkOwnFile(const fs::path& file, std::uintmax_t cap) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return;
  if (S_ISLNK(st.st_mode) && ::stat(file.c_str(), &st) != 0) return;  // a link to nothing: replaced
  if (!S_ISREG(st.st_mode)) throw DbError(FileWriteError::notRegular(file).what());
  if (static_cast<std::uintmax_t>(st.st_size) > cap)
    throw DbError(tooLargeText(file, static_cast<std::uintmax_t>(st.st_size), cap));
}

// A folder of the program's: nothing (false), or a folder, or a link to a
// folder that stays in the data root (true: its entries are looked at).
bool ownFolderStands(const fs::path& folder) {
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    if (leavesDataRoot(folder)) throw DbError(FileWriteError::outsideDataRoot(folder).what());
    if (::stat(folder.c_str(), &st) != 0) return false;
  }
  if (!S_ISDIR(st.st_mode)) throw DbError(FileWriteError(folder, EEXIST).what());
  return true;
}

// The entries of folder, each one of names or a temporary of one of them (a
// temporary whose process is gone is removed); anything else is refused.
template <std::size_t N>
void checkEntries(const fs::path& folder, const fs::path& root, const OwnEntry (&names)[N]) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string entry = e.path().filename().string();
    const OwnEntry* own = nullptr;
    for (const OwnEntry& o : names)
      if (o.name == entry) own = &o;
    if (own == nullptr) {
      const std::string pid = temporaryOf(entry, names);
      if (pid.empty() || e.is_directory(ec)) throw DbError(notOursText(e.path(), root));
      if (processGone(pid)) ::unlink(e.path().c_str());
      continue;
    }
    switch (own->kept) {
      case Kept::File:
        checkOwnFile(e.path(), own->cap);
        break;
      case Kept::Folder:
        if (ownFolderStands(e.path())) checkEntries(e.path(), root, kIntlEntries);
        break;
      case Kept::Locks:
      case Kept::Runs:
        // One folder per process (the lock folders of earlier versions, named
        // by the process's number; the engine folders of each start); the
        // files inside are the engine's own, each folder made afresh.
        if (ownFolderStands(e.path()))
          for (const fs::directory_entry& l : fs::directory_iterator(e.path(), ec)) {
            const std::string name = l.path().filename().string();
            const bool named = own->kept == Kept::Locks ? isNumber(name) : isRunFolderName(name);
            if (!named || !l.is_directory(ec) || l.is_symlink(ec)) throw DbError(notOursText(l.path(), root));
          }
        break;
    }
  }
}

// Refuses, naming it, the first entry of the engine's folder that is not
// the program's own or not of the kind the program keeps there.
void checkEngineFolder(const fs::path& folder) {
  if (!ownFolderStands(folder)) return;
  checkEntries(folder, folder, kTopEntries);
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

// A folder named by FIREBIRD, the program's or not: each name the engine
// opens there is looked at without being opened, and one that holds no
// regular file, or too large a one, stops the start naming it.
void checkNamedEngineFolder(const fs::path& folder) {
  for (const char* name : {"firebird.conf", "databases.conf", "plugins.conf", "fbtrace.conf", "intl/fbintl.conf"})
    checkOwnFile(folder / name, kLargestSettingsFile);
  for (const char* name : {"firebird.msg", "intl/fbintl", "intl/libfbintl.so", "lib/libib_util.so"})
    checkOwnFile(folder / name, kLargestShippedFile);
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
    const fs::path dir = configFolder();
    checkEngineFolder(dir);
    // This start's own folder, for its lock files and, unless FIREBIRD names
    // the engine's folder, for the engine's files. It lives as long as the
    // process: held by a static that is never destroyed, as the engine may
    // still use it while the process ends; a later start removes the folders
    // of starts that were killed or ended, whatever PID namespace each ran in.
    createFolders(dir / "run");
    sweepLeftFolders(dir / "run", kRunPrefix, "");
    static const HeldFolder* const held = new HeldFolder(dir / "run", kRunPrefix, "", dir / "run");
    const fs::path mine = held->path();
    if (const char* lock = std::getenv("FIREBIRD_LOCK"); !lock || !*lock) {
      createFolders(mine / "lock");
      ::setenv("FIREBIRD_LOCK", (mine / "lock").c_str(), 1);
    }
    if (const char* fb = std::getenv("FIREBIRD"); fb && *fb) {
      checkNamedEngineFolder(fb);
      prepared = fb;
      return;
    }
    const fs::path install = firebirdInstallDir();
    createFolders(dir / "intl");
    // Whole or not at all: a second instance preparing the folder at the same
    // moment never reads half a file.
    const std::string settings =
        "# Written by Lumenar: a local database file belongs to one program\n"
        "# process; several instances on one computer use the Firebird server.\n"
        "ServerMode = Super\n";
    writeSettings(dir / "firebird.conf", settings);
    linkTo(install / "firebird.msg", dir / "firebird.msg");
    std::error_code ec;
    fs::path plugins = fs::exists("/etc/firebird/3.0/plugins.conf", ec) ? fs::path("/etc/firebird/3.0/plugins.conf")
                                                                        : install / "plugins.conf";
    linkTo(plugins, dir / "plugins.conf");
    // The character-set module must be a real copy: loaded through a link it
    // resolves its own folder elsewhere and WIN1252 is reported missing.
    copyAtomically(install / "intl" / "libfbintl.so", dir / "intl" / "libfbintl.so", kLargestShippedFile);
    copyAtomically(install / "intl" / "fbintl.conf", dir / "intl" / "fbintl.conf", kLargestSettingsFile);
    // The engine reads this start's folder: copies of the same files, made
    // new from the installed ones (a file of the kept folder can be written
    // over in place while the engine starts), checked once they are in place.
    createFolders(mine / "intl");
    writeFileAtomically(mine / "firebird.conf", settings, 0644);
    linkTo(install / "firebird.msg", mine / "firebird.msg");
    linkTo(plugins, mine / "plugins.conf");
    privateCopy(install / "intl" / "libfbintl.so", mine / "intl" / "libfbintl.so", kLargestShippedFile);
    privateCopy(install / "intl" / "fbintl.conf", mine / "intl" / "fbintl.conf", kLargestSettingsFile);
    checkEntries(mine, mine, kTopEntries);
    ::setenv("FIREBIRD", mine.c_str(), 1);
    prepared = mine;
  });
  return prepared;
}

}  // namespace lumenar::db
