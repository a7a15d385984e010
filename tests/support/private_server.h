#pragma once
// A private Firebird server on 127.0.0.1 for the tests where several program
// processes share one database: the embedded engine gives a local file to one
// process, so they reach it through a server, as a shop's instances do. The
// server stops with this object, and by itself when the test process is gone.
#include <filesystem>
#include <string>

namespace lumenar::test {

class PrivateServer {
 public:
  PrivateServer();  // starts it; available() tells whether it runs
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  // False when no Firebird server is installed; why() then says so.
  bool available() const { return available_; }
  const std::string& why() const { return why_; }
  // The connection name of a database file through this server.
  std::string name(const std::string& path) const;

 private:
  std::filesystem::path dir_;
  std::string port_;
  bool available_ = false;
  std::string why_;
};

}  // namespace lumenar::test
