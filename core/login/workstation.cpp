#include "core/login/workstation.h"

#include <openssl/rand.h>
#include <openssl/sha.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <optional>
#include <stdexcept>

#include "platform/base/codepage.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"

namespace lumenar::core {
namespace {

constexpr std::size_t kLength = 10;  // NREGPC
constexpr const char* kFileName = "workstation-id";
// Letters and digits, without those easily taken for one another.
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  return s;
}

// The identifier file is two short lines; the system's machine-id one.
constexpr std::uintmax_t kMaxIdentifierFileBytes = 4096;

std::string machineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    try {
      const std::string text = readBoundedFile(file, kMaxIdentifierFileBytes);
      if (std::string line = trimmed(text.substr(0, text.find('\n'))); !line.empty()) return line;
    } catch (const FileReadError&) {
      // the next place, then the host name
    }
  }
  std::array<char, HOST_NAME_MAX + 1> host{};
  if (gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0')
    throw std::runtime_error("não foi possível identificar este computador");
  return host.data();
}

// Base-32 digits of bytes, five bits each.
std::string base32(const unsigned char* bytes, std::size_t digits) {
  std::string out;
  unsigned bits = 0, buffer = 0;
  for (std::size_t i = 0; out.size() < digits; ++i) {
    buffer = (buffer << 8) | bytes[i];
    bits += 8;
    while (bits >= 5 && out.size() < digits) {
      bits -= 5;
      out += kAlphabet[(buffer >> bits) & 31u];
    }
  }
  return out;
}

// Which computer and folder the identifier was made for: 20 digits of a
// SHA-256 of both.
std::string fingerprint(const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::path where = std::filesystem::weakly_canonical(root, ec);
  if (ec) where = std::filesystem::absolute(root, ec);
  const std::string input = "lumenar-workstation:" + machineId() + ":" + where.string();
  // The library's plain SHA-256 routines: its one-shot digest would first
  // read the library's configuration and build its table of algorithms, a
  // few million instructions the start pays before the login window.
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256_CTX context;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const bool ok = SHA256_Init(&context) == 1 && SHA256_Update(&context, input.data(), input.size()) == 1 &&
                  SHA256_Final(digest.data(), &context) == 1;
#pragma GCC diagnostic pop
  if (!ok) throw std::runtime_error("falha ao calcular o identificador do computador");
  return base32(digest.data(), 20);
}

std::string newIdentifier() {
  std::array<unsigned char, 8> random{};
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1)
    throw std::runtime_error("falha ao criar o identificador deste terminal");
  return base32(random.data(), kLength);
}

bool wellFormed(const std::string& id) {
  return id.size() == kLength && id.find_first_not_of(kAlphabet) == std::string::npos;
}

// The identifier the file holds for this computer and folder; empty when it
// is missing, damaged or made for another place. Anything at its name but a
// regular file of a few kilobytes (a pipe, a device) is refused naming it
// (FileReadError), before its first byte.
std::string stored(const std::filesystem::path& file, const std::string& place) {
  const std::optional<std::string> text = readBoundedFileIfPresent(file, kMaxIdentifierFileBytes);
  if (!text) return {};
  const std::size_t first = text->find('\n');
  if (first == std::string::npos) return {};
  const std::size_t second = text->find('\n', first + 1);
  const std::string id = trimmed(text->substr(0, first));
  const std::string madeFor =
      trimmed(text->substr(first + 1, second == std::string::npos ? second : second - first - 1));
  return wellFormed(id) && madeFor == place ? id : std::string();
}

std::string dataRootIdentifier() {
  const std::filesystem::path root = dataRoot();
  const std::filesystem::path file = root / kFileName;
  const std::string place = fingerprint(root);
  if (std::string id = stored(file, place); !id.empty()) return id;
  std::filesystem::create_directories(root);
  const std::string id = newIdentifier();
  const std::string content = id + "\n" + place + "\n";
  // Made once: the first of two instances starting together wins, and both
  // read its identifier. A copy made for another place is replaced.
  if (!std::filesystem::exists(file)) {
    publishNewFile(
        root, content, [](int) { return std::string(kFileName); }, 1);
  } else {
    writeFileAtomically(file, content);
  }
  if (std::string kept = stored(file, place); !kept.empty()) return kept;
  throw std::runtime_error("não foi possível guardar o identificador deste terminal em " + file.string());
}

}  // namespace

std::string workstationId() {
  std::string configured = trimmed(Settings::instance().get(settings_keys::kWorkstationId));
  if (!configured.empty()) return utf8Substr(configured, 0, kLength);
  return dataRootIdentifier();
}

}  // namespace lumenar::core
