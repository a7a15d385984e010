#include "platform/db/database.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/base/paths.h"
#include "platform/db/embedded.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
#include "platform/db/page_cache.h"
#include "platform/db/transaction.h"

namespace lumenar::db {
using namespace detail;

namespace {

Firebird::IProvider* provider() {
  static Firebird::IProvider* p = master()->getDispatcher();
  return p;
}

Firebird::IXpbBuilder* connectionParams(Status& st, const Credentials& c) {
  Firebird::IXpbBuilder* dpb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&st, isc_dpb_user_name, c.user.c_str());
  if (!c.password.empty()) dpb->insertString(&st, isc_dpb_password, c.password.c_str());
  dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
  // Our names are UTF-8 whatever the locale says ("Lojão/ção.fdb").
  dpb->insertTag(&st, isc_dpb_utf8_filename);
  return dpb;
}

std::string userName() {
  if (const passwd* pw = ::getpwuid(::geteuid())) return pw->pw_name;
  return std::to_string(::geteuid());
}

// The engine answers a lock folder it may not use with an operating-system
// error in English; the user learns which folder and what to ask for.
void explainLockFolder(const DbError& e) {
  constexpr std::intptr_t kSysRequest = 335544373;  // "operating system directive ... failed"
  const std::filesystem::path folder = engineLockFolder();
  const bool refused = std::find(e.gdsCodes().begin(), e.gdsCodes().end(), kSysRequest) != e.gdsCodes().end();
  if (!refused || ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0) return;
  const std::string user = userName();
  throw DbError("Sem permissão para usar a pasta de bloqueio do Firebird (" + folder.string() +
                    "). O usuário " + user + " precisa pertencer ao grupo firebird: peça ao administrador para "
                    "executar \"sudo adduser " + user + " firebird\" e depois saia e entre de novo no sistema.",
                e.sqlCode(), e.gdsCodes());
}

// A local database file another process holds (the embedded engine gives one
// file to one process): the user learns how several instances share it.
void explainHeldFile(const DbError& e, const std::string& target) {
  if (std::string_view(e.what()).find("already opened with engine instance") == std::string_view::npos) return;
  throw DatabaseInUseError(heldByAnotherProcessText(target), e.what(), e.sqlCode(), e.gdsCodes());
}

// A local database file about to be created: the first of its folders that
// does not exist yet (made by the creation), so a failed creation can take
// away what it made.
struct LocalCreation {
  std::filesystem::path file;
  bool fileExisted = false;

  explicit LocalCreation(const std::filesystem::path& target) : file(target) {
    std::error_code ec;
    fileExisted = std::filesystem::exists(file, ec);
  }
  // fileTaken: the engine refused because the file exists, made meanwhile by
  // another process, which keeps it.
  void undo(bool fileTaken) const {
    std::error_code ec;
    if (!fileExisted && !fileTaken) std::filesystem::remove(file, ec);
  }
};

// A name the embedded engine opens itself (a file path), not a server's "host:path".
bool localFile(const std::string& target) { return target.find(':') == std::string::npos || target.front() == '/'; }

bool osErrorIs(const Firebird::FbException& e, std::intptr_t code) {
  for (const intptr_t* p = e.getStatus()->getErrors(); *p != isc_arg_end; p += 2) {
    if (p[0] == isc_arg_unix && p[1] == code) return true;
    if (p[0] == isc_arg_cstring) ++p;  // length, then the text
  }
  return false;
}

}  // namespace

Database::Database(std::string componentName)
    : componentName_(std::move(componentName)),
      attachment_(std::make_unique<AttachmentHandle>()) {
  // After the member list: the transaction joins transactions_.
  defaultTransaction_ = std::make_unique<Transaction>(*this);
}

Database::~Database() {
  try {
    close();
  } catch (...) {
    // A failing detach at exit has nothing left to protect.
  }
  defaultTransaction_.reset();
}

void Database::setDatabaseName(std::string databaseName) {
  if (databaseName == databaseName_) return;
  if (connected()) close();
  databaseName_ = std::move(databaseName);
}

bool Database::connected() const { return attachment_->att != nullptr; }

std::string Database::resolveName(const std::string& databaseName) {
  // "c:\dados\TVKTAB.GDB" is a local Windows path, not the server "c".
  if (isWindowsDrivePath(databaseName)) return mapPath(databaseName).string();
  return databaseName;
}

std::string Database::checkedName(const std::string& databaseName) {
  std::string target = resolveName(databaseName);
  if (isWindowsDrivePath(databaseName) && leavesDataRoot(target))
    throw DbError("O banco de dados " + target + " fica fora da pasta de dados do sistema: o caminho leva para "
                  "fora dela.");
  return target;
}

void Database::open() {
  if (connected()) return;
  if (databaseName_.empty()) throw DbError("Database name is missing");
  std::string target = checkedName(databaseName_);
  try {
    guarded("open " + databaseName_, [&] {
      Status st;
      Firebird::IXpbBuilder* dpb = connectionParams(st, credentials_);
      // The first attachment sizes the cache the database's attachments share.
      // The engine takes it as a per-database configuration line: the older
      // isc_dpb_num_buffers is ignored by this engine build (measured). A
      // server keeps the cache its administrator gives it (databases.conf).
      std::string config;
      if (localFile(target)) {
        // A file named without a server is never the network client's: it
        // would only prepare its password exchange (a costly key) and give
        // way to the engine. A file the engine may not open still goes to
        // the local server, as before.
        config = "Providers = Engine12, Loopback\n";
        if (const std::optional<int> pages = configuredPageBuffers(target))
          config += "DefaultDbCachePages = " + std::to_string(*pages) + "\n";
      }
      if (!config.empty()) dpb->insertString(&st, isc_dpb_config, config.c_str());
      attachment_->att =
          provider()->attachDatabase(&st, target.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
      dpb->dispose();
    });
  } catch (const DbError& e) {
    explainHeldFile(e, target);
    explainLockFolder(e);
    throw;
  }
}

void Database::close() {
  if (!connected()) return;
  transactions_.tell([](Transaction& t) { t.endContext(); });
  attachment_->statements.clear();
  attachment_->characterSet.clear();
  attachment_->columnCharacterSets.clear();
  auto* att = attachment_->att;
  attachment_->att = nullptr;
  try {
    Status st;
    att->detach(&st);
  } catch (const Firebird::FbException&) {
    att->release();  // the server is gone; drop our side
  }
}

AttachmentHandle& Database::handle() {
  if (!connected()) open();
  return *attachment_;
}

void Database::create(const std::string& databaseName, const Credentials& credentials, bool forcedWrites) {
  // The folder must exist: creating folders on a guess would hide a mistyped path.
  std::string target = checkedName(databaseName);
  std::optional<LocalCreation> local;
  bool fileTaken = false;
  try {
    if (localFile(target)) local.emplace(target);
    createAt(target, databaseName, credentials, forcedWrites, fileTaken);
  } catch (const DbError& e) {
    if (local) local->undo(fileTaken);
    explainLockFolder(e);
    throw;
  } catch (...) {
    if (local) local->undo(fileTaken);
    throw;
  }
}

void Database::createAt(const std::string& target, const std::string& databaseName, const Credentials& credentials,
                        bool forcedWrites, bool& fileTaken) {
  try {
    Status st;
    Firebird::IXpbBuilder* dpb = connectionParams(st, credentials);
    dpb->insertInt(&st, isc_dpb_page_size, kPageBytes);
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
    dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
    Firebird::IAttachment* att =
        provider()->createDatabase(&st, target.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    att->detach(&st);
  } catch (const Firebird::FbException& e) {
    fileTaken = osErrorIs(e, EEXIST);
    throwDbError(e, "create " + databaseName);
  }
}

void Database::setForcedWrites(const std::string& databaseName, const Credentials& credentials, bool on) {
  std::string target = checkedName(databaseName);
  guarded("set forced writes " + databaseName, [&] {
    Status st;
    Firebird::IXpbBuilder* dpb = connectionParams(st, credentials);
    dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
    Firebird::IAttachment* att =
        provider()->attachDatabase(&st, target.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    att->detach(&st);
  });
}

}  // namespace lumenar::db
