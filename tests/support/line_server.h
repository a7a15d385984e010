#pragma once
// The loopback TLS line server the credit-bureau tests talk to: it answers by
// the scenario written beside its log and logs every line it received. Its
// script comes from the test target's LINE_TEST_SERVER.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::fiscal::testing {

class LineServerLog {
 public:
  explicit LineServerLog(const std::string& folder) : path((scratchFolder(folder) / "linhas.log").string()) {}

  // A server with the given certificate (the test CA's server one unless told).
  std::unique_ptr<TestServer> start(const std::string& cert, const std::string& key,
                                    const std::string& address = "127.0.0.1") const {
    return std::make_unique<TestServer>(LINE_TEST_SERVER, std::vector<std::string>{cert, key, path, address});
  }
  std::unique_ptr<TestServer> start() const {
    return start(testPki().serverCertPem.string(), testPki().serverKeyPem.string());
  }

  void scenario(const std::string& json) const { std::ofstream(path + ".cenario") << json; }
  std::vector<std::string> receivedLines() const {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string receivedText() const {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string path;
};

}  // namespace lumenar::fiscal::testing
