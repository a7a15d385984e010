// The converters of typed NF-e texts into infNFe: the first byte picks TX2,
// REC or the blocks of layout 1.10, the rest is the text, read with the field
// dictionaries the program ships.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "nfe_model/converters/block_converter.h"
#include "nfe_model/converters/rec_converter.h"
#include "nfe_model/converters/tx2_converter.h"
#include "nfe_model/exceptions.h"
#include "platform/base/paths.h"

namespace {

constexpr const char* kDictionary = "C:\\Nfe\\Templates\\vm60\\Conversor\\NFeDataSets.xml";
constexpr const char* kTemplates = "C:\\Nfe\\Templates\\vm60";

}  // namespace

// The dictionaries the program ships (the folder LUMENAR_NFE_TEMPLATES
// names: the suite's test and scripts/lumenar.sh fuzz set it), under a data
// root of the run's own, removed when the run ends.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  namespace fs = std::filesystem;
  const char* templates = std::getenv("LUMENAR_NFE_TEMPLATES");
  if (!templates || !*templates) {
    std::cerr << "LUMENAR_NFE_TEMPLATES names no folder: set it to nfe_model/templates of the source\n";
    std::exit(2);
  }
  static const fs::path root = fs::temp_directory_path() / ("lumenar-fuzz-" + std::to_string(::getpid()));
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  });
  const fs::path folder = root / "c" / "Nfe" / "Templates" / "vm60" / "Conversor";
  fs::create_directories(folder);
  for (const char* name : {"NFeDataSets.xml", "dicCabecalho.txt", "dicDetalhe.txt", "dicRodape.txt"})
    fs::copy_file(fs::path(templates) / name, folder / name,
                  fs::copy_options::overwrite_existing);
  lumenar::setDataRoot(root);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::nfe;
  if (size < 2) return 0;
  // A text the converters would take for a file name reads no file.
  const std::string text = "\n" + std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    switch (data[0] % 3) {
      case 0: {
        TqelNFeConvTXTDataSet tx2;
        tx2.SetXMLDicionario(kDictionary);
        tx2.SetTX2(text);
        tx2.ObterXml();
        break;
      }
      case 1: {
        TqelNFeRecToDs rec;
        rec.SetXMLDicionario(kDictionary);
        rec.SetTXT(text);
        rec.ObterXml();
        break;
      }
      default: {
        TqelNFeConvDic blocks;
        blocks.SetDiretorioTemplates(kTemplates);
        blocks.SetArquivo(text);
        blocks.ConverterArquivo("1.10");
        break;
      }
    }
  } catch (const EqelNFeException&) {
    // Refusals of a text are the converters' answer, with their message.
  }
  return 0;
}
