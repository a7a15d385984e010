#pragma once
// Files no reader of the program may read, planted where a window reads one:
// a link to a device that never ends, a pipe nobody writes and a file of
// 300 MB (sparse: no disk taken), each with the refusal the shared check
// gives before the first byte is read.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/base/file_read.h"

namespace lumenar::test {

enum class Unreadable { Device, Pipe, Huge };
inline constexpr Unreadable kUnreadableFiles[] = {Unreadable::Device, Unreadable::Pipe, Unreadable::Huge};

inline const char* nameOf(Unreadable kind) {
  return kind == Unreadable::Device ? "device" : kind == Unreadable::Pipe ? "pipe" : "300 MB";
}

// Replaces whatever stands at file.
inline void plantUnreadable(Unreadable kind, const std::filesystem::path& file) {
  std::filesystem::remove(file);
  std::filesystem::create_directories(file.parent_path());
  if (kind == Unreadable::Device) {
    std::filesystem::create_symlink("/dev/zero", file);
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
