#pragma once
#include <stdexcept>
#include <string>

namespace lumenar::net {

// Every failure of the network layer. The text is meant for the user
// (Portuguese) and never holds a password; httpStatus() is the server's status
// code when it answered with one outside 2xx, else 0.
class NetError : public std::runtime_error {
 public:
  explicit NetError(const std::string& message, long httpStatus = 0)
      : std::runtime_error(message), httpStatus_(httpStatus) {}
  long httpStatus() const { return httpStatus_; }

 private:
  long httpStatus_;
};

}  // namespace lumenar::net
