// The state's servers list (nfeServidoresProd/Hom, an INI file downloaded
// from the shop's store) as the NF-e services read it: every address of
// every section through the rule of where documents may go.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_services/address_policy.h"
#include "platform/base/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lumenar::IniFile servers;
  servers.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::string& section : servers.Sections())
    for (const std::string& key : servers.Keys(section)) lumenar::nfe::EnderecoPermitido(servers.ReadString(section, key));
  return 0;
}
