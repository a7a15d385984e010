// A settings or servers file (INI) as the program reads it, then written
// back: every section's keys read as text, number and switch, and the text
// made again from what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lumenar::IniFile ini;
  ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::string& section : ini.Sections())
    for (const std::string& key : ini.Keys(section)) {
      ini.ReadString(section, key);
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
    }
  ini.WriteString("Geral", "Chave", "valor");
  lumenar::IniFile again;
  again.SetText(ini.Text());
  return 0;
}
