#pragma once
// Files no reader of the program may read, planted where a window reads one:
// a link to a device that never ends, a pipe nobody writes and a file of
// 300 MB (sparse: no disk taken), each with the refusal the shared check
// gives before the first byte is read.
//
// Some of those files stand where a writer replaces them, and a writer keeps a
// link by replacing the file it leads to: the device is therefore a node of
// the zero device the test makes in its own folder (as root), so a writer
// whose check was broken would replace that node, never the computer's
// /dev/zero. Without the right to make device nodes the link leads to
// /dev/zero itself, which such a user cannot replace.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/base/file_read.h"
#include "tests/support/scratch_root.h"

namespace lumenar::test {

enum class Unreadable { Device, Pipe, Huge };
inline constexpr Unreadable kUnreadableFiles[] = {Unreadable::Device, Unreadable::Pipe, Unreadable::Huge};

inline const char* nameOf(Unreadable kind) {
  return kind == Unreadable::Device ? "device" : kind == Unreadable::Pipe ? "pipe" : "300 MB";
}

// The device a planted link leads to: made once per test program, removed at
// its end.
inline const std::filesystem::path& zeroDevice() {
  struct Node {
    std::filesystem::path path;
    Node() {
      const std::filesystem::path own = scratchRoot() / ("zero-device-" + std::to_string(::getpid()));
      std::filesystem::create_directories(own.parent_path());
      std::filesystem::remove(own);
      path = ::mknod(own.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0 ? own : std::filesystem::path("/dev/zero");
    }
    ~Node() {
      std::error_code ec;
      if (path != "/dev/zero") std::filesystem::remove(path, ec);
    }
  };
  static const Node node;
  return node.path;
}

// Replaces whatever stands at file.
inline void plantUnreadable(Unreadable kind, const std::filesystem::path& file) {
  std::filesystem::remove(file);
  std::filesystem::create_directories(file.parent_path());
  if (kind == Unreadable::Device) {
    std::filesystem::create_symlink(zeroDevice(), file);
  } else if (kind == Unreadable::Pipe) {
    if (::mkfifo(file.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + file.string());
  } else {
    std::ofstream(file).close();
    std::filesystem::resize_file(file, std::uintmax_t{300} << 20);
  }
}

// The refusal for a reader whose cap is `cap` bytes.
inline std::string unreadableRefusal(Unreadable kind, const std::filesystem::path& file, std::uintmax_t cap) {
  if (kind == Unreadable::Huge)
    return "O arquivo " + file.string() + " tem 300 MB, mais que os " + sizeText(cap) +
           " que esse arquivo pode ter, e não foi lido.";
  return "O arquivo " + file.string() + " não é um arquivo comum (é uma pasta, um dispositivo ou uma fila) e não foi lido.";
}

}  // namespace lumenar::test
