#pragma once
// Connection to the shared database and its single long-lived transaction.
//
// The program talks UTF-8 (connection character set UTF8) to a database whose
// own character set is WIN1252. A database name is a local file path, a Windows
// drive path (mapped under the data root), or a server address "host:path",
// "host/port:path". Local files are opened by the embedded engine, configured so
// several program instances on one computer can share one file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/watch.h"

namespace lumenar::db {

class Transaction;
class Query;
namespace detail { struct AttachmentHandle; }

struct Credentials {
  std::string user = "SYSDBA";
  std::string password;
};

class Database : public Watchable {
 public:
  explicit Database(std::string componentName = {});
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& name() const { return componentName_; }
  void setDatabaseName(std::string databaseName);
  const std::string& databaseName() const { return databaseName_; }
  void setCredentials(Credentials c) { credentials_ = std::move(c); }
  const Credentials& credentials() const { return credentials_; }

  void open();
  // Closes every query of the database, ends its transactions (rolled back) and detaches.
  void close();
  bool connected() const;

  // The transaction that every query, dataset and statement on this database uses
  // unless given another (IB_TVKTAB on the main connection).
  Transaction& defaultTransaction() { return *defaultTransaction_; }

  // Creates a new empty database: dialect 3, character set WIN1252, page size 8192.
  // A failed creation of a local file leaves nothing behind: neither the file
  // nor the folders made for it (an existing file is never touched).
  static void create(const std::string& databaseName, const Credentials& credentials,
                     bool forcedWrites = true);

  // Turns the database's synchronous writes on or off (every page on disk
  // at commit). A new database is filled with them off, many times faster,
  // and turned on before anybody works in it. Needs the owner's credentials.
  static void setForcedWrites(const std::string& databaseName, const Credentials& credentials, bool on);

  // The character set the database keeps text in ("WIN1252"): what a text
  // must fit before it can be stored or found.
  std::string characterSet();
  // The character set of a table's text column, as the catalogue gives it
  // (the statement's description gives the connection's, UTF8); read once
  // per table and connection. Empty for a column that holds no text or
  // that the table lacks.
  std::string columnCharacterSet(std::string_view table, std::string_view column);

  // The connection address Firebird is given for a database name.
  static std::string resolveName(const std::string& databaseName);
  // The same for a database about to be opened or created: a Windows drive
  // path maps under the data root, and one whose real place a link takes
  // out of the root is refused (DbError), as every other write of the
  // program there is. Other names (a Linux path the administrator wrote, a
  // server's) are taken as written.
  static std::string checkedName(const std::string& databaseName);

  // Its transactions, which a transaction joins through a Subscription.
  void addObserver(Transaction* t) { transactions_.add(t); }
  void removeObserver(Transaction* t) { transactions_.remove(t); }

  detail::AttachmentHandle& handle();

 private:
  static void createAt(const std::string& target, const std::string& databaseName, const Credentials& credentials,
                       bool forcedWrites, bool& fileTaken);
  std::string componentName_;
  std::string databaseName_;
  Credentials credentials_;
  std::unique_ptr<detail::AttachmentHandle> attachment_;
  std::unique_ptr<Transaction> defaultTransaction_;
  ObserverList<Transaction> transactions_;
};

}  // namespace lumenar::db
