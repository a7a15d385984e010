// A certificate file (A1, PKCS#12) as the settings name it: opened with the
// shop's password, and when it opens, its holder, CNPJ and dates read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xml/certificate.h"
#include "platform/xml/xml_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  // The reader takes a file: each input goes to one of this process's own.
  const char* tmp = std::getenv("TMPDIR");
  static const fs::path file = fs::path(tmp && *tmp ? tmp : ".") / ("certificado-" + std::to_string(::getpid()) + ".pfx");
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
  try {
    const auto certificate = lumenar::xml::A1Certificate::open(file, "1234");
    certificate->cnpj();
    certificate->certificateBase64();
  } catch (const lumenar::xml::XmlError&) {
  }
  std::error_code ec;
  fs::remove(file, ec);
  return 0;
}
