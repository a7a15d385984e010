#pragma once
#include <stdexcept>
#include <string>

namespace lumenar::net {

// Every failure of the network layer. The text is meant for the user
// (Portuguese) and never holds a password; httpStatus() is the server's status
// code when it answered with one outside 2xx, else 0. requestSent() says the
// whole request had gone out before the failure: the server may have acted on
// it, so its outcome is unknown and it must not simply be posted again.
class NetError : public std::runtime_error {
 public:
  explicit NetError(const std::string& message, long httpStatus = 0, bool requestSent = false)
      : std::runtime_error(message), httpStatus_(httpStatus), requestSent_(requestSent || httpStatus != 0) {}
  long httpStatus() const { return httpStatus_; }
  bool requestSent() const { return requestSent_; }

 private:
  long httpStatus_;
  bool requestSent_;
};

}  // namespace lumenar::net
