#pragma once
// Certificates made at test time with OpenSSL, once per test process: a test CA,
// the shop's A1 (modern and legacy PKCS#12), an expired A1, a "localhost" server
// signed by the test CA, and a rogue CA with its own "localhost" server.
#include <filesystem>
#include <string>

namespace lumenar::fiscal::testing {

inline constexpr const char* kA1Password = "S3nh@-do-A1";
inline constexpr const char* kA1Name = "LOJA DE TESTE LTDA:12345678000195";

struct TestPki {
  std::filesystem::path folder;
  std::filesystem::path caPem;
  std::filesystem::path a1Pfx;
  std::filesystem::path a1LegacyPfx;
  std::filesystem::path expiredPfx;
  std::filesystem::path a1PublicKeyPem;
  std::filesystem::path serverCertPem;
  std::filesystem::path serverKeyPem;
  std::filesystem::path rogueCaPem;
  std::filesystem::path rogueServerCertPem;
  std::filesystem::path rogueServerKeyPem;
};

const TestPki& testPki();
// An A1 of the test CA (same key, same password) whose common name is
// `commonName` ("EMPRESA LTDA:CNPJ"), made once per test process.
std::filesystem::path a1PfxFor(const std::string& commonName);

// A fresh folder under the build's test scratch folder.
std::filesystem::path scratchFolder(const std::string& name);

}  // namespace lumenar::fiscal::testing
