// The program as a shop's script or the system runs it: its exit status,
// what it writes, the database it creates and the password it resets, and
// SIGTERM at the login window.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/security/password.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/embedded.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/support/child_process.h"
#include "tests/support/test_db.h"
#include "tests/support/test_waits.h"
#include "tests/support/unreadable_files.h"

extern char** environ;

namespace lumenar {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Finished {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out, err;
  std::chrono::milliseconds afterSignal{0};
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProcessTest : public ::testing::Test {
 protected:
  fs::path root;

  void SetUp() override {
    test::prepareTestEnvironment();
    root = test::scratchDir() / ("proc-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "cfg");
    fs::create_directories(root / "xdg");
    fs::permissions(root / "xdg", fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override { fs::remove_all(root); }

  // Starts the program with its own data root and no terminal on its input;
  // variables set to "" are removed. -1 when it could not start.
  pid_t start(const std::vector<std::string>& args, std::map<std::string, std::string> env = {}) {
    env.try_emplace("LUMENAR_DATA_ROOT", root.string());
    env.try_emplace("LUMENAR_CONFIG_HOME", (root / "cfg").string());
    env.try_emplace("QT_QPA_PLATFORM", "offscreen");
    env.try_emplace("XDG_RUNTIME_DIR", (root / "xdg").string());
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (!env.count(v.substr(0, v.find('=')))) vars.push_back(v);
    }
    for (const auto& [k, v] : env)
      if (!v.empty()) vars.push_back(k + "=" + v);
    std::vector<std::string> argv{LUMENAR_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::spawnChild(std::move(argv), {.in = "/dev/null", .out = root / "out", .err = root / "err"}, &vars);
  }
  // Waits for the program started to end. With signalAfter, SIGTERM goes
  // that long after the program is ready to catch it; with database, once it
  // also has that database open.
  Finished finish(pid_t pid, std::chrono::milliseconds signalAfter = {}, const fs::path& database = {}) {
    Finished f;
    if (pid < 0) return f;
    Clock::time_point signalled = Clock::now();
    if (signalAfter.count() > 0) {
      // A signal that comes while the system is still loading the program
      // (before its handlers exist) kills it, as it would any program; the
      // clock starts once the program catches SIGTERM. While the engine opens
      // the first connection it puts its own handler in front of the
      // program's, so a start that opens a database is signalled only once
      // the connection is made, however slow the computer.
      lumenar::test::waitUntil(
          [&] { return catchesSigterm(pid) && (database.empty() || holds(pid, database)); });
      std::this_thread::sleep_for(signalAfter);
      signalled = Clock::now();
      ::kill(pid, SIGTERM);
    }
    int status = 0;
    // A program that hangs is killed after a minute, so the test fails instead of hanging.
    if (!lumenar::test::waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) != 0; },
                                  std::chrono::milliseconds(10))) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    f.afterSignal = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled);
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    f.out = slurp(root / "out");
    f.err = slurp(root / "err");
    return f;
  }
  Finished run(const std::vector<std::string>& args, std::map<std::string, std::string> env = {},
               std::chrono::milliseconds signalAfter = {}, const fs::path& database = {}) {
    return finish(start(args, std::move(env)), signalAfter, database);
  }
  // Whether the process has the file open.
  static bool holds(pid_t pid, const fs::path& file) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
      if (fs::read_symlink(fd.path(), ec) == file) return true;
    return false;
  }
  // Whether the program itself (not the test's fork of itself before the
  // program replaces it, which inherits the database engine's handlers of the
  // test) has SIGTERM in its caught-signals mask (/proc/<pid>/status, SigCgt).
  static bool catchesSigterm(pid_t pid) {
    std::error_code ec;
    const fs::path running = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec || running != fs::canonical(LUMENAR_BINARY, ec)) return false;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
  }
  fs::path writeFile(const std::string& name, const std::string& content) {
    std::ofstream(root / name, std::ios::binary) << content;
    return root / name;
  }
  std::string storedPassword(const fs::path& database) {
    db::Database db;
    db.setDatabaseName(database.string());
    db.open();
    return db::toText(db::selectValue(db.defaultTransaction(), "select senha from vendedor where cod = 1"));
  }
};

// How the program starts, or says why not: options, the display, and a
// terminal.txt naming a folder with accents as a Linux editor (UTF-8) or the
// Windows program (WIN1252) wrote it.
TEST_F(ProcessTest, StartUpAndItsRefusals) {
  const std::string password = writeFile("senha", "abc123\n").string();
  const std::string existing = writeFile("existe.fdb", "x").string();
  const std::string fresh = (root / "nova.fdb").string();
  const fs::path accented = root / "Lojão São João" / "Banco Ação.fdb";
  fs::create_directories(accented.parent_path());
  ASSERT_EQ(run({"--create-database", accented.string(), "--admin-password-file", password}).status, 0);
  const std::string utf8Terminal = accented.string() + "\n01-Caixa\n";
  const std::string win1252Terminal = utf8ToWin1252(accented.string()) + "\r\n01-Caixa\r\n";
  const std::vector<std::string> reset{"--reset-password", "1", "--admin-password-file", password};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string terminal;  // terminal.txt's bytes, none when empty
    int status;
    std::string said;  // in the standard error, or the output for status 0
  } const cases[] = {
      {"unknown option", {"--bogus"}, {}, {}, 2, "Opção desconhecida: --bogus"},
      {"value left out", {"--create-database"}, {}, {}, 2, "uso: lumenar"},
      {"existing file", {"--create-database", existing, "--admin-password-file", password}, {}, {}, 1, "já existe"},
      {"missing folder",
       {"--create-database", (root / "falta" / "x.fdb").string(), "--admin-password-file", password},
       {},
       {},
       1,
       "não existe"},
      {"no password", {"--create-database", fresh}, {}, {}, 2, "--admin-password-file"},  // no terminal to type it on
      {"version", {"--version"}, {}, {}, 0, "lumenar "},
      {"no display", {}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, {}, 1, "nenhuma tela"},
      {"dead display", {}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":93"}}, {}, 1, "nenhuma tela"},
      {"UTF-8 terminal.txt", reset, {}, utf8Terminal, 0, ""},
      {"WIN1252 terminal.txt", reset, {}, win1252Terminal, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(root / "c" / "txt1" / "terminal.txt");
    if (!c.terminal.empty()) {
      fs::create_directories(root / "c" / "txt1");
      writeFile("c/txt1/terminal.txt", c.terminal);
    }
    const Finished f = run(c.args, c.env);
    EXPECT_EQ(f.status, c.status) << f.err;
    EXPECT_NE((c.status == 0 ? f.out : f.err).find(c.said), std::string::npos) << f.out << f.err;
    EXPECT_EQ(f.err.find("Aborted"), std::string::npos) << f.err;
    EXPECT_EQ(f.err.find("qt.qpa"), std::string::npos) << "the toolkit's own words stay out: " << f.err;
  }
  EXPECT_FALSE(fs::exists(fresh)) << "nothing created without a password";
  EXPECT_FALSE(fs::exists(root / "falta")) << "no folder made on a guess";
}

TEST_F(ProcessTest, NewDatabaseWithTheChosenPasswordAndAWayBackIn) {
  const fs::path database = root / "loja.fdb";
  const Finished created =
      run({"--create-database", database.string(), "--admin-password-file", writeFile("senha", "abc123\r\n")});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_TRUE(security::verifyPassword("abc123", storedPassword(database)));

  fs::create_directories(root / "c" / "txt1");
  writeFile("c/txt1/terminal.txt", database.string() + "\r\n01-Caixa\r\n");
  const Finished reset = run({"--reset-password", "1", "--admin-password-file", writeFile("nova", "xyz9\n")});
  ASSERT_EQ(reset.status, 0) << reset.err;
  EXPECT_TRUE(security::verifyPassword("xyz9", storedPassword(database)));
}

// Folders of the data root that links take elsewhere, and a pipe where the
// engine's settings go: the program makes neither the demo database, nor a
// new one, nor the engine's files and locks outside the root, says which
// path and why, and stops; the same with the root named through "." and ".."
// steps, which every check sees as the folder it is. A database the
// administrator names by a Linux path is his choice, wherever it lies.
TEST_F(ProcessTest, NothingIsWrittenOutsideTheDataRootThroughALinkOrAPipe) {
  const fs::path outside = root.parent_path() / ("fora-" + std::to_string(::getpid()));
  const std::string password = writeFile("senha", "abc123\n").string();
  const std::vector<std::string> createMapped{"--create-database", R"(C:\Talvik\dados\TVKTAB.GDB)",
                                              "--admin-password-file", password};
  const std::vector<std::string> createHere{"--create-database", (root / "loja.fdb").string(), "--admin-password-file",
                                            password};
  // The engine prepared in the data root, as a shop's program does.
  const std::map<std::string, std::string> ownEngine{
      {"LUMENAR_FIREBIRD_CONFIG", ""}, {"FIREBIRD", ""}, {"FIREBIRD_LOCK", ""}};
  const auto linkOut = [&](const fs::path& link) {
    return [&outside, link] {
      fs::create_directories(link.parent_path());
      fs::create_directory_symlink(outside, link);
    };
  };
  const fs::path dados = root / "c" / "Talvik" / "dados";
  const fs::path txt1 = root / "c" / "txt1";
  const struct {
    const char* name;
    std::function<void()> plant;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::string said;
  } cases[] = {
      {"data folder linked out", linkOut(dados), {"--demo"}, {}, dados.string() + "/TVKTAB.GDB fica fora da pasta"},
      {"the logos' folder linked out",
       linkOut(txt1),
       {"--demo"},
       {},
       txt1.string() + ": o caminho leva para fora da pasta de dados do sistema"},
      {"dangling link as the database",
       [&] {
         fs::create_directories(dados);
         fs::create_symlink(outside / "TVKTAB.GDB", dados / "TVKTAB.GDB");
       },
       {"--demo"},
       {},
       "fora da pasta de dados do sistema"},
      {"relative link to a folder not made yet",
       [&] {
         fs::create_directories(root / "c");
         fs::create_directory_symlink("../../" + outside.filename().string() + "/x", root / "c" / "Talvik");
       },
       {"--demo"},
       {},
       "fora da pasta de dados do sistema"},
      {"new database through a linked folder", linkOut(dados), createMapped, {}, "Nenhum banco foi criado."},
      {"engine's character sets linked out", linkOut(root / "firebird" / "intl"), createHere, ownEngine,
       (root / "firebird" / "intl").string() + ": o caminho leva para fora da pasta de dados do sistema"},
      {"engine's locks linked out", linkOut(root / "firebird" / "lock"), createHere, ownEngine,
       (root / "firebird" / "lock").string() + ": o caminho leva para fora da pasta de dados do sistema"},
      {"a pipe as the engine's settings",
       [&] {
         fs::create_directories(root / "firebird");
         ASSERT_EQ(::mkfifo((root / "firebird" / "firebird.conf").c_str(), 0600), 0);
       },
       {"--demo"},
       ownEngine,
       (root / "firebird" / "firebird.conf").string() + ": não é um arquivo comum"},
      {"a folder as the engine's messages",
       [&] { fs::create_directories(root / "firebird" / "firebird.msg"); },
       {"--demo"},
       ownEngine,
       "Não foi possível gravar " + (root / "firebird" / "firebird.msg").string() + ": não é um arquivo comum"},
  };
  // The root as written, and through a folder and back, with a "." step.
  fs::create_directories(root / "x");
  for (const std::string& spelled : {root.string(), (root / "x" / ".." / ".").string() + "/"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", data root " + spelled);
      for (const char* planted : {"c", "firebird", "loja.fdb"}) fs::remove_all(root / planted);
      fs::remove_all(outside);
      fs::create_directories(outside);
      c.plant();
      std::map<std::string, std::string> env = c.env;
      env["LUMENAR_DATA_ROOT"] = spelled;
      // A start of the windows shows its refusal in a box too, which SIGTERM
      // answers as Esc would.
      const bool windows = c.args.empty() || c.args.front() == "--demo";
      const Finished f = run(c.args, env, windows ? std::chrono::milliseconds(1) : std::chrono::milliseconds(0));
      EXPECT_EQ(f.status, 1) << f.out << f.err;
      EXPECT_NE(f.err.find(c.said), std::string::npos) << f.err;
      EXPECT_EQ(f.err.find("filesystem error"), std::string::npos) << "the library's words stay out: " << f.err;
      EXPECT_TRUE(fs::is_empty(outside)) << "nothing made outside the data root";
      EXPECT_FALSE(fs::exists(root / "loja.fdb"));
    }
  }
  fs::remove_all(root / "c");
  const Finished chosen = run({"--create-database", (outside / "loja.fdb").string(), "--admin-password-file", password});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_TRUE(fs::is_regular_file(outside / "loja.fdb"));
  fs::remove_all(outside);
}

// Every name the embedded engine opens in its folder (<data root>/firebird),
// found by tracing a start, an opening of a second database and failed
// opening: its settings, the plugins list, the databases list it reads at
// each attachment, the character-set module (tried as "intl/fbintl" first),
// the UDF memory library, and a process's lock folder, plus the names the
// program keeps there. A pipe, the zero device (through a link of the test's
// own), a folder, a file of 300 MB and a file planted there stop the start,
// naming it, before the engine opens anything; a file planted at a name the
// program writes is replaced by the program's own. Each start runs as a
// child the test kills after a minute, so an engine that blocked could not
// hang the test.
TEST_F(ProcessTest, EveryNameTheEngineOpensInItsFolderIsTheProgramsOwn) {
  const std::string password = writeFile("senha", "abc123\n").string();
  const fs::path engine = root / "firebird";
  const fs::path install = db::firebirdInstallDir();
  const std::vector<std::string> create{"--create-database", (root / "loja.fdb").string(), "--admin-password-file",
                                        password};
  const std::map<std::string, std::string> ownEngine{
      {"LUMENAR_FIREBIRD_CONFIG", ""}, {"FIREBIRD", ""}, {"FIREBIRD_LOCK", ""}};
  enum class Planted { Pipe, Device, Folder, Huge, File };
  const struct {
    Planted kind;
    const char* name;
  } kinds[] = {{Planted::Pipe, "pipe"},
               {Planted::Device, "device"},
               {Planted::Folder, "folder"},
               {Planted::Huge, "300 MB"},
               {Planted::File, "planted file"}};
  const auto plant = [](Planted kind, const fs::path& file) {
    fs::create_directories(file.parent_path());
    if (kind == Planted::Folder) {
      fs::create_directories(file / "x");
    } else if (kind == Planted::File) {
      std::ofstream(file, std::ios::binary) << "# plantado\nRemoteServiceName = outro\n";
    } else {
      test::plantUnreadable(kind == Planted::Pipe ? test::Unreadable::Pipe
                            : kind == Planted::Device ? test::Unreadable::Device
                                                      : test::Unreadable::Huge,
                            file);
    }
  };
  // The program's own names: what it keeps there once started, and how large a file there may be.
  const auto sameBytes = [](const fs::path& a, const fs::path& b) { return slurp(a) == slurp(b); };
  const auto linkTo = [](const fs::path& file, const fs::path& to) {
    std::error_code ec;
    return fs::is_symlink(file, ec) && fs::read_symlink(file, ec) == to;
  };
  const fs::path plugins =
      fs::exists("/etc/firebird/3.0/plugins.conf") ? fs::path("/etc/firebird/3.0/plugins.conf") : install / "plugins.conf";
  const struct {
    const char* name;        // under the engine's folder
    const char* cap;         // the program's own file: the largest it may be; else nullptr
    std::function<bool()> own;  // the program's own file is there
    const char* refused = nullptr;  // another name the refusal gives (the unknown folder it lies in)
  } names[] = {
      {"firebird.conf", "64 KB", [&] { return slurp(engine / "firebird.conf").find("ServerMode = Super") != std::string::npos; }},
      {"plugins.conf", "64 KB", [&] { return linkTo(engine / "plugins.conf", plugins); }},
      {"firebird.msg", "64 MB", [&] { return linkTo(engine / "firebird.msg", install / "firebird.msg"); }},
      {"intl/libfbintl.so", "64 MB",
       [&] { return sameBytes(engine / "intl" / "libfbintl.so", install / "intl" / "libfbintl.so"); }},
      {"intl/fbintl.conf", "64 KB",
       [&] { return sameBytes(engine / "intl" / "fbintl.conf", install / "intl" / "fbintl.conf"); }},
      {"databases.conf", nullptr, {}},
      {"intl/fbintl", nullptr, {}},
      {"lib/libib_util.so", nullptr, {}, "lib"},
      {"lock/7", nullptr, {}},
      {"fbtrace.conf", nullptr, {}},
  };
  std::string times;
  for (const auto& n : names) {
    for (const auto& k : kinds) {
      SCOPED_TRACE(std::string(n.name) + ", " + k.name);
      fs::remove_all(engine);
      fs::remove(root / "loja.fdb");
      const fs::path file = engine / n.name;
      plant(k.kind, file);
      const auto started = Clock::now();
      const Finished f = run(create, ownEngine);
      times += std::string(n.name) + ", " + k.name + ": " +
               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count()) +
               " ms\n";
      std::string said;
      if (n.cap && k.kind == Planted::File) {
        // The program's own name: its own file replaces the one planted.
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_TRUE(n.own()) << "the program's own file is back";
        continue;
      }
      if (std::string(n.name) == "lock/7" && k.kind == Planted::Folder) {
        EXPECT_EQ(f.status, 0) << f.err << " (the folder of a process is the engine's)";
        continue;
      }
      if (n.cap && k.kind == Planted::Huge)
        said = "O arquivo " + file.string() + " tem 300 MB, mais que os " + n.cap + " que esse arquivo pode ter";
      else if (n.cap)
        said = "Não foi possível gravar " + file.string() + ": não é um arquivo comum";
      else {
        const fs::path named = n.refused ? engine / n.refused : file;
        const bool folder = n.refused || k.kind == Planted::Folder;
        said = std::string(folder ? "A pasta " : "O arquivo ") + named.string() +
               " não é do sistema e está na pasta do Firebird do sistema (" + engine.string() + ")";
      }
      EXPECT_EQ(f.status, 1) << f.out << f.err;
      EXPECT_NE(f.err.find(said), std::string::npos) << f.err;
      EXPECT_FALSE(fs::exists(root / "loja.fdb")) << "the engine never ran";
    }
  }
  // One byte past its largest size is already too large.
  fs::remove_all(engine);
  fs::create_directories(engine);
  std::ofstream(engine / "firebird.conf", std::ios::binary) << std::string((64u << 10) + 1, '#');
  const Finished over = run(create, ownEngine);
  EXPECT_EQ(over.status, 1) << over.out << over.err;
  EXPECT_NE(over.err.find("O arquivo " + (engine / "firebird.conf").string() +
                          " tem 65 KB, mais que os 64 KB que esse arquivo pode ter"),
            std::string::npos)
      << over.err;
  EXPECT_FALSE(fs::exists(root / "loja.fdb")) << "the engine never ran";
  std::cout << times;
  fs::remove_all(engine);
}

// Fifty starts while a planter puts, over and over, a pipe at the databases
// list and a file that is no library at the character-set module of the
// engine's folder: a start refuses what it finds there before the engine
// runs, naming it, or starts with its own files; none is held by the pipe,
// none loads the planted module.
TEST_F(ProcessTest, FilesPlantedInTheEnginesFolderDuringTheStartAreNeverOpened) {
  const std::string password = writeFile("senha", "abc123\n").string();
  const fs::path engine = root / "firebird";
  const std::map<std::string, std::string> ownEngine{
      {"LUMENAR_FIREBIRD_CONFIG", ""}, {"FIREBIRD", ""}, {"FIREBIRD_LOCK", ""}};
  std::atomic<bool> planting{true};
  std::thread planter([&] {
    const fs::path pipe = engine / "databases.conf", module = engine / "intl" / "libfbintl.so";
    while (planting) {
      std::error_code ec;
      fs::create_directories(engine / "intl", ec);
      ::mkfifo(pipe.c_str(), 0600);
      std::ofstream(module, std::ios::binary) << "plantado: não é uma biblioteca";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      fs::remove(pipe, ec);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int started = 0, refused = 0;
  std::string other;
  for (int i = 0; i < 50; ++i) {
    fs::remove(root / "loja.fdb");
    const Finished f =
        run({"--create-database", (root / "loja.fdb").string(), "--admin-password-file", password}, ownEngine);
    if (f.status == 0)
      ++started;
    else if (f.status == 1 && f.err.find(" não é do sistema e está na pasta do Firebird do sistema") != std::string::npos)
      ++refused;
    else
      other += "start " + std::to_string(i) + ": status " + std::to_string(f.status) + ": " + f.err + "\n";
  }
  planting = false;
  planter.join();
  EXPECT_EQ(other, "") << "held by the pipe (killed after a minute) or failed on the planted module";
  EXPECT_EQ(started + refused, 50);
  std::cout << started << " starts, " << refused << " refused naming the planted file\n";
}

// A pipe nobody writes, the zero device (through a link of the test's own)
// and a file of 300 MB as the settings file: the start refuses it at once,
// naming it on the standard error and in a box (which SIGTERM answers as
// Esc would), and ends.
TEST_F(ProcessTest, ASettingsFileThatIsNoRegularFileStopsTheStartNamingIt) {
  const fs::path settings = root / "cfg" / "lumenar.conf";
  for (const test::Unreadable kind : test::kUnreadableFiles) {
    SCOPED_TRACE(test::nameOf(kind));
    test::plantUnreadable(kind, settings);
    const Finished f = run({}, {}, std::chrono::milliseconds(1));
    fs::remove(settings);
    EXPECT_EQ(f.status, 1) << f.err;
    EXPECT_NE(f.err.find(kind == test::Unreadable::Huge ? "O arquivo " + settings.string() + " tem 300 MB"
                                                        : test::unreadableRefusal(kind, settings, 0)),
              std::string::npos)
        << f.err;
  }
}

// A pipe nobody writes at a file the start reads past its settings (the SAT
// settings the MF-e sweep reads, the workstation's identifier the login
// reads) holds the program in nothing: it reaches its windows, and SIGTERM
// ends it as it ends any start.
TEST_F(ProcessTest, APipeAtAFileTheStartReadsHoldsNothing) {
  test::TestDatabase database;
  fs::create_directories(root / "c" / "txt1");
  writeFile("c/txt1/terminal.txt", database.path() + "\r\n01-Caixa\r\n");
  for (const fs::path& file : {root / "program" / "cfesatConfig.ini", root / "workstation-id"}) {
    SCOPED_TRACE(file.string());
    test::plantUnreadable(test::Unreadable::Pipe, file);
    const Finished f = run({}, {}, std::chrono::milliseconds(800), database.path());
    fs::remove(file);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_LT(f.afterSignal, lumenar::test::kReadyWait) << "ended on its own, before the kill a hung program gets";
  }
}

// A second instance on a local database file the first holds says first, in
// one box, that the database is in use by another program and how several
// instances share it, and ends: no login comes after it. Once the first is
// gone the second starts as usual.
TEST_F(ProcessTest, ASecondInstanceOnTheFirstsLocalDatabaseSaysSoOnceAndEnds) {
  test::TestDatabase database;
  fs::create_directories(root / "c" / "txt1");
  writeFile("c/txt1/terminal.txt", database.path() + "\r\n01-Caixa\r\n");
  // The first, as a shop starts it: the engine's folders of its own data root.
  const pid_t first = start({}, {{"FIREBIRD", ""}, {"FIREBIRD_LOCK", ""}, {"LUMENAR_FIREBIRD_CONFIG", ""}});
  ASSERT_TRUE(lumenar::test::waitUntil([&] { return holds(first, database.path()); })) << slurp(root / "err");

  const fs::path terminal = mapPath(R"(c:\txt1\terminal.txt)");
  fs::create_directories(terminal.parent_path());
  std::ofstream(terminal, std::ios::binary) << database.path() << "\r\n02-Caixa\r\n";
  {
    forms::ScriptedDialogs dialogs;
    dialogs.expectError(db::heldByAnotherProcessText(database.path()));
    forms::Application application(dialogs);
    app::Program second(application);
    EXPECT_TRUE(second.startRefused());
    EXPECT_NO_THROW(dialogs.verifyAllConsumed());
    EXPECT_EQ(dialogs.shown().size(), 1u) << "one box";
    const std::string& said = dialogs.shown().front().text;
    EXPECT_TRUE(said.starts_with("O banco de dados " + database.path() + " está em uso por outro programa")) << said;
    EXPECT_NE(said.find("docs/administration.md"), std::string::npos);
    EXPECT_NE(dialogs.shown().front().details.find("already opened"), std::string::npos)
        << "the engine's own words stay under Detalhes";
  }
  EXPECT_EQ(finish(first, std::chrono::milliseconds(1)).status, 0);

  forms::ScriptedDialogs dialogs;
  forms::Application application(dialogs);
  app::Program second(application);
  EXPECT_FALSE(second.startRefused());
  EXPECT_TRUE(second.conexao().TVKTAB.connected());
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ProcessTest, SigtermAtTheLoginWindowEndsWithStatusZero) {
  test::TestDatabase database;
  fs::create_directories(root / "c" / "txt1");
  writeFile("c/txt1/terminal.txt", database.path() + "\r\n01-Caixa\r\n");
  const Finished f = run({}, {}, std::chrono::milliseconds(800), database.path());
  EXPECT_EQ(f.status, 0) << f.err;
  // Ends on its own (status 0), before the kill a hung program gets.
  EXPECT_LT(f.afterSignal, lumenar::test::kReadyWait);
}

}  // namespace
}  // namespace lumenar
