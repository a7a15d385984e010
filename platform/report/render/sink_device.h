#pragma once
// Internal to the renderers (includes Qt): a device Qt's PDF engine writes
// into, handing each piece on to a sink as it comes, so a file of any size is
// never held whole. Qt's code cannot take an exception thrown through it: the
// sink's first failure (a full disk) is kept and every write after it
// refused; the renderer stops and calls rethrow().
#include <QIODevice>

#include <exception>

#include "platform/base/byte_sink.h"

namespace lumenar::report::render {

class SinkDevice : public QIODevice {
 public:
  explicit SinkDevice(const ByteSink& sink) : sink_(sink) { open(QIODevice::WriteOnly); }

  bool failed() const { return failure_ != nullptr; }
  // Throws the sink's failure, if any.
  void rethrow() const {
    if (failure_) std::rethrow_exception(failure_);
  }
  // The bytes go out as they come: nothing to seek back to.
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (failure_) return -1;
    try {
      sink_(std::string_view(data, static_cast<std::size_t>(size)));
      return size;
    } catch (...) {
      failure_ = std::current_exception();
      return -1;
    }
  }

 private:
  const ByteSink& sink_;
  std::exception_ptr failure_;
};

}  // namespace lumenar::report::render
