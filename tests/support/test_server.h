#pragma once
// Runs a Python test server (a script that prints its port once it listens) as
// a child process for the life of the object and stops it by its PID; a test
// process that ends any other way takes the server with it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace lumenar::fiscal::testing {

class TestServer {
 public:
  TestServer(const std::string& script, const std::vector<std::string>& arguments);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string url(const std::string& path) const { return "https://localhost:" + std::to_string(port_) + path; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace lumenar::fiscal::testing
