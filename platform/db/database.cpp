#include "platform/db/database.h"

#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/fb_api.h"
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
  return dpb;
}

}  // namespace

Database::Database(std::string componentName)
    : componentName_(std::move(componentName)),
      attachment_(std::make_unique<AttachmentHandle>()) {
  // After the member list: the transaction registers itself in transactions_.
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

void Database::open() {
  if (connected()) return;
  if (databaseName_.empty()) throw DbError("Database name is missing");
  std::string target = resolveName(databaseName_);
  guarded("open " + databaseName_, [&] {
    Status st;
    Firebird::IXpbBuilder* dpb = connectionParams(st, credentials_);
    attachment_->att = provider()->attachDatabase(&st, target.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
  });
}

void Database::close() {
  if (!connected()) return;
  for (Transaction* t : transactions_) t->endContext();
  attachment_->statements.clear();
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
  std::string target = resolveName(databaseName);
  guarded("create " + databaseName, [&] {
    Status st;
    Firebird::IXpbBuilder* dpb = connectionParams(st, credentials);
    dpb->insertInt(&st, isc_dpb_page_size, 8192);
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
    dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
    Firebird::IAttachment* att =
        provider()->createDatabase(&st, target.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    att->detach(&st);
  });
}

void Database::setForcedWrites(const std::string& databaseName, const Credentials& credentials, bool on) {
  std::string target = resolveName(databaseName);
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
