#include "core/login/workstation.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <fstream>
#include <stdexcept>

#include "platform/base/codepage.h"
#include "platform/base/settings.h"

namespace lumenar::core {
namespace {

constexpr std::size_t kLength = 10;  // NREGPC

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(" \t\r\n"));
  s.erase(s.find_last_not_of(" \t\r\n") + 1);
  return s;
}

std::string machineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string line;
    if (in && std::getline(in, line) && !trimmed(line).empty()) return trimmed(line);
  }
  std::array<char, HOST_NAME_MAX + 1> host{};
  if (gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0')
    throw std::runtime_error("não foi possível identificar este computador");
  return host.data();
}

// Ten base-32 digits (50 bits) of a SHA-256 of the machine id, in an alphabet
// without the letters easily confused with digits.
std::string derived(const std::string& id) {
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  const std::string input = "lumenar-workstation:" + id;
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  if (EVP_Digest(input.data(), input.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("falha ao calcular o identificador do computador");
  std::string out;
  unsigned bits = 0, buffer = 0;
  for (unsigned i = 0; out.size() < kLength; ++i) {
    buffer = (buffer << 8) | digest[i];
    bits += 8;
    while (bits >= 5 && out.size() < kLength) {
      bits -= 5;
      out += kAlphabet[(buffer >> bits) & 31u];
    }
  }
  return out;
}

}  // namespace

std::string workstationId() {
  std::string configured = trimmed(Settings::instance().get(settings_keys::kWorkstationId));
  if (!configured.empty()) return utf8Substr(configured, 0, kLength);
  return derived(machineId());
}

}  // namespace lumenar::core
