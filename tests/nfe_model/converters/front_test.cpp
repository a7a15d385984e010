// The converter front: layouts, the field dictionary under the templates folder;
// the same NF-e from TX2 and from REC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "nfe_model/converters/converter_front.h"
#include "nfe_model/exceptions.h"
#include "tests/nfe_model/datasets/dataset_test.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;
using test::failure;

TEST(ConverterFront, Tx2ThroughTheTemplatesFolder) {
  const fs::path root = test::useFreshDataRoot();
  fs::create_directories(root / "c/Nfe/Templates/vm60/Conversor");
  fs::copy_file(NFE_DICTIONARY, root / "c/Nfe/Templates/vm60/Conversor/NFeDataSets.xml");
  TqelNFeConverter front;
  front.SetDiretorioTemplates("C:\\Nfe\\Templates\\vm60");
  EXPECT_EQ(front.DiretorioTemplates(), "C:\\Nfe\\Templates\\vm60\\");
  EXPECT_EQ(front.CaminhoDicionario("NFeDataSets.xml"), (root / "c/Nfe/Templates/vm60/Conversor/NFeDataSets.xml").string());
  const std::string tx2 = test::readFile(std::string(NFE_TEST_DATA) + "/nfe_pl009.tx2");
  EXPECT_EQ(front.Converter(tx2, "4.00", false, TVersaoEsquema::pl_009, 1),
            test::readFile(std::string(NFE_TEST_DATA) + "/infnfe_pl009.xml") + "\r\n");

  const std::string exportacao = (root / "c/Nfe/Templates/vm60/Conversor/NFeDataSets_Exportacao.xml").string();
  EXPECT_EQ(failure<EqelTemplateNotFoundException>(
                [&] { front.Converter(tx2, "4.00", true, TVersaoEsquema::pl_009, 1); }),
            "Arquivo de template do conversor não encontrado: " + exportacao);
  EXPECT_EQ(failure<EqelNFEConvertDateException>(
                [&] { front.Converter(tx2, "4.00", false, TVersaoEsquema::pl_009, 3); }),
            "Layout de Conversão Inválido.");
  // The same NF-e as REC, and as REC by its drive path inside the data root.
  const std::string rec = test::readFile(std::string(NFE_TEST_DATA) + "/nfe_pl009.rec");
  EXPECT_EQ(front.Converter(rec, "4.00", false, TVersaoEsquema::pl_009, 2),
            test::readFile(std::string(NFE_TEST_DATA) + "/infnfe_pl009.xml") + "\r\n");
  fs::copy_file(std::string(NFE_TEST_DATA) + "/nfe_pl009.rec", root / "c/Nfe/nota.rec");
  EXPECT_EQ(front.Converter("C:\\Nfe\\nota.rec", "4.00", false, TVersaoEsquema::pl_009, 2),
            test::readFile(std::string(NFE_TEST_DATA) + "/infnfe_pl009.xml") + "\r\n");

  // A relative templates folder finds the dictionary the program ships.
  const fs::path install = root.parent_path() / (root.filename().string() + "-install");
  fs::remove_all(install);
  fs::create_directories(install / "nfe/Templates/vm60/Conversor");
  fs::copy_file(NFE_DICTIONARY, install / "nfe/Templates/vm60/Conversor/NFeDataSets.xml");
  ::setenv("LUMENAR_INSTALL_DIR", install.c_str(), 1);
  front.SetDiretorioTemplates("nfe\\Templates\\vm60\\");
  EXPECT_EQ(front.CaminhoDicionario("NFeDataSets.xml"), (install / "nfe/Templates/vm60/Conversor/NFeDataSets.xml").string());
  ::unsetenv("LUMENAR_INSTALL_DIR");
  front.SetDiretorioTemplates("\\\\servidor\\nfe");
  EXPECT_EQ(failure<EqelNFeConfigException>([&] { front.CaminhoDicionario("NFeDataSets.xml"); }),
            "A pasta \\\\servidor\\nfe\\Conversor\\NFeDataSets.xml não pode ser usada: ela fica fora da pasta de "
            "dados do sistema.");
}

}  // namespace
}  // namespace lumenar::nfe
