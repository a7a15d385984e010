/*
 * Turns a secret into a printable seal and back. Sealing encrypts the text with the key that
 * workstationKey() reads or creates, then writes prefix plus Base64; unsealing walks the same
 * layout backwards and accepts nothing whose tag does not verify. Both directions depend on one
 * key file, so a seal opens only while that file keeps the same 32 bytes. openSecret() wraps
 * unsealing for callers that want a notice instead of an exception.
 */
#include "platform/fiscal/sealed_secret.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/ascii.h"
#include "platform/base/file_read.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::fiscal {
namespace {

// Marks a value as sealed. Values already stored carry this text, so with another prefix
// openSecret() would take them for plain ones.
constexpr std::string_view kPrefix = "lmsec1:";
constexpr std::size_t kKeySize = 32;
// The binary layout is nonce, ciphertext, tag. An 8-byte secret gives 12 + 8 + 16 = 36 bytes, 48
// Base64 characters, and 55 with the prefix.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
using Key = std::array<unsigned char, kKeySize>;

// Lets unique_ptr release the cipher context on every way out, the throwing ones included.
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::filesystem::path keyFile() { return configDir() / "fiscal-secret.key"; }

// False when there is no key yet, or a damaged one. Anything at that name but
// a small regular file (a pipe, a device) is refused naming it.
bool readKey(const std::filesystem::path& file, Key& key) {
  std::optional<std::string> read;
  try {
    read = readBoundedFileIfPresent(file, 4096);
  } catch (const FileReadError& e) {
    // Rethrown as FiscalError because that is the type openSecret() catches to turn a failure into
    // a notice.
    throw FiscalError(e.what());
  }
  if (!read) return false;
  const std::string& bytes = *read;
  // Only the length is checked: 32 bytes of any content count as a key.
  if (bytes.size() != kKeySize) return false;
  std::copy(bytes.begin(), bytes.end(), key.begin());
  return true;
}

// The workstation's key; created on first use when create. It is written
// whole under a name of this process's own, then linked into place: another
// program starting at the same moment sees either no key or the whole key,
// never a file still being written, and whichever links first wins.
bool workstationKey(Key& key, bool create) {
  const std::filesystem::path file = keyFile();
  if (readKey(file, key)) return true;
  if (!create) return false;
  // Never returns; the bool return type only allows "return fail();" below.
  const auto fail = [&file]() -> bool {
    throw FiscalError("Não foi possível criar a chave de proteção de senhas em " + file.string());
  };
  std::error_code ec;
  createFolders(file.parent_path(), ec);
  const std::filesystem::path own = file.string() + "." + std::to_string(::getpid()) + "-" +
                                    std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".new";
  // O_EXCL refuses a name that exists, so a leftover of the same name has to go first.
  std::filesystem::remove(own, ec);
  const int fd = ::open(own.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail();
  // A short write or a failed fsync counts as failure, so an incomplete key is never linked under
  // the final name.
  const bool made = RAND_bytes(key.data(), static_cast<int>(key.size())) == 1 &&
                    ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  // link() fails when the target exists, where rename() would replace it and make every seal
  // written under the earlier key unreadable.
  const bool linked = made && ::link(own.c_str(), file.c_str()) == 0;
  // Saved at once, since the remove() that follows may change errno. It describes link() only when
  // made is true, hence the test of both below.
  const int linkError = errno;
  std::filesystem::remove(own, ec);
  if (linked) return true;
  // Another program instance made it first: use that one.
  if (made && linkError == EEXIST && readKey(file, key)) return true;
  // Also reached when the key file exists with a wrong size: link() reports EEXIST, the second
  // read is refused too, and the file stays as it was.
  return fail();
}

}  // namespace

bool isSealedSecret(std::string_view stored) { return stored.starts_with(kPrefix); }

std::string sealSecret(std::string_view plain) {
  if (plain.empty()) return {};
  Key key{};
  // The result needs no test: with create set, the call either fills the key or throws.
  workstationKey(key, true);
  std::string sealed(kNonceSize + plain.size() + kTagSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  // The steps run in order and stop at the first failure. The nonce must be drawn before the init
  // that reads it, and the tag exists only after the final call.
  const bool ok =
      ctx && RAND_bytes(bytes, kNonceSize) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes) == 1 &&
      EVP_EncryptUpdate(ctx.get(), bytes + kNonceSize, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), bytes + kNonceSize + length, &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, bytes + kNonceSize + plain.size()) == 1;
  if (!ok) throw FiscalError("Não foi possível proteger a senha");
  return std::string(kPrefix) + TqelVelqUtils().EncodeBase64Data(sealed);
}

std::string unsealSecret(std::string_view stored) {
  // One message for every cause, so a wrong prefix, bad Base64, a missing key and a failed tag
  // look alike to the user.
  const auto refused = [] {
    return FiscalError(
        "A senha guardada não pôde ser lida nesta estação (alterada ou gravada em outra estação); "
        "informe-a novamente");
  };
  if (!isSealedSecret(stored)) throw refused();
  std::string sealed;
  try {
    sealed = TqelVelqUtils().DecodeBase64(stored.substr(kPrefix.size()));
  } catch (const FiscalError&) {
    throw refused();
  }
  Key key{};
  // The length test keeps the subtraction below from wrapping around. The key is not created here,
  // because a new one could not open an existing seal.
  if (sealed.size() < kNonceSize + kTagSize || !workstationKey(key, false)) throw refused();
  const std::size_t size = sealed.size() - kNonceSize - kTagSize;
  auto* bytes = reinterpret_cast<unsigned char*>(sealed.data());
  std::string plain(size, '\0');
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  // GCM hands out plaintext before it is verified; only the final call compares the tag, which
  // must be set by then. That is why plain is returned only after ok is checked.
  const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                                    bytes + kNonceSize, static_cast<int>(size)) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, bytes + kNonceSize + size) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &length) == 1;
  if (!ok) throw refused();
  return plain;
}

OpenedSecret openSecret(std::string_view stored) {
  if (stored.empty()) return {};
  // Text without the prefix is passed through unchanged and flagged, so the caller knows to seal
  // it on saving.
  if (!isSealedSecret(stored)) return OpenedSecret{std::string(stored), {}, true};
  try {
    return OpenedSecret{unsealSecret(stored), {}, false};
  } catch (const FiscalError& e) {
    return OpenedSecret{{}, e.what(), false};
  }
}

// The section decides first: "Senha" is sealed under MAIL, NFE and CFESATNETWORK, but under CFESAT
// or an unlisted section the answer is false.
bool isSealedSettingKey(std::string_view section, std::string_view key) {
  if (equalsNoCase(section, "MAIL")) return equalsNoCase(key, "Senha");
  if (equalsNoCase(section, "NFE")) {
    return equalsNoCase(key, "SenhaCertificado") || equalsNoCase(key, "Senha");
  }
  if (equalsNoCase(section, "CFESAT")) {
    return equalsNoCase(key, "SenhaCertificado") || equalsNoCase(key, "CodigoAtivacao");
  }
  if (equalsNoCase(section, "CFESATNETWORK")) return equalsNoCase(key, "Senha") || equalsNoCase(key, "Proxy_senha");
  return false;
}

}  // namespace lumenar::fiscal
