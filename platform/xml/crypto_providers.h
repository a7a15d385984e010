#pragma once
// OpenSSL's default and legacy providers (the legacy one opens PKCS#12 files
// protected by old ciphers). Loading one provider by hand stops the automatic
// default, so both are loaded, once, for the life of the process, and
// unloaded when it ends, before OpenSSL's own clean-up: a provider left
// loaded leaves its state behind at exit.
namespace lumenar::xml {

// Idempotent and thread-safe.
void loadCryptoProviders();

}  // namespace lumenar::xml
