#pragma once
// Secrets that the fiscal settings files keep (the certificate's PIN and
// password, proxy and e-mail passwords) are stored sealed: AES-256-GCM under a
// key of this workstation, kept owner-only in the program's settings folder
// ("fiscal-secret.key", never in a settings file). An altered text or one sealed
// on another workstation does not open.
//
// Sealed secrets never block work: openSecret() reads a seal that cannot be
// opened as empty with a notice (the user types the secret again), an empty
// value stays empty, and a plain value stored by an older version reads as it
// is (the next save seals it).
#include <string>
#include <string_view>

namespace lumenar::fiscal {

// "" stays ""; every seal of the same secret differs (fresh nonce).
std::string sealSecret(std::string_view plain);
// Throws FiscalError when stored is not a seal this workstation can open.
std::string unsealSecret(std::string_view stored);
bool isSealedSecret(std::string_view stored);

struct OpenedSecret {
  std::string value;
  std::string notice;     // why a stored secret reads as empty, for the user; empty otherwise
  bool wasPlain = false;  // stored unsealed: seal it on the next save
};
OpenedSecret openSecret(std::string_view stored);

// True for the settings keys whose values are kept sealed: section NFE keys
// SenhaCertificado and Senha; CFESAT SenhaCertificado and CodigoAtivacao (the
// SAT device's activation code); CFESATNETWORK Senha and Proxy_senha; MAIL
// Senha (of either file). Sections and keys compare without regard to case. The PIN (PinCode)
// goes through EncodePinCode and DecodePinCode, the same seal.
bool isSealedSettingKey(std::string_view section, std::string_view key);

}  // namespace lumenar::fiscal
