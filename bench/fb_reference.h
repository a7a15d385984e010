#pragma once
// The reference for reads: a bare client on the Firebird object API, nothing
// of the project's data layer. It connects as the program does (user SYSDBA,
// connection character set UTF8, a read-committed, record-version, no-wait
// transaction) and prepares each statement once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumenar::bench {

class BareClient {
 public:
  explicit BareClient(const std::string& databasePath);
  ~BareClient();
  BareClient(const BareClient&) = delete;
  BareClient& operator=(const BareClient&) = delete;

  // A select prepared once; its parameter, when it has one, is a BIGINT.
  class Select {
   public:
    Select(BareClient& client, const std::string& sql);
    ~Select();
    Select(const Select&) = delete;
    Select& operator=(const Select&) = delete;

    void open(std::optional<std::int64_t> parameter = std::nullopt);
    bool fetch();
    void close();
    // A column's number, looked up once; text() reads a VARCHAR column of
    // the fetched row by it.
    int column(const std::string& name) const;
    std::string text(int column) const;
    unsigned messageLength() const;

   private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
  };

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumenar::bench
