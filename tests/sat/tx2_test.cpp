// The TX2 road: commands, field lines, and the failures that name their line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/base/paths.h"
#include "sat/model/exceptions.h"
#include "sat/model/tx2_converter.h"
#include "tests/sat/sat_test.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

const std::string kCupom = "INCLUIR\r\nversaoDadosEnt_A03=0.07\r\nCNPJ_B11=16716114000172\r\nnumeroCaixa_B14=";

class Tx2 : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::useFreshDataRoot();
    conversor.SetDiretorioTemplates(SAT_TEMPLATES);
    conversor.SetOnProgressLog([this](const std::string& texto) { progresso.push_back(texto); });
  }

  fs::path root;
  TqelCFeSatConverter conversor;
  std::vector<std::string> progresso;
};

TEST_F(Tx2, TwoCouponsComeOutInOrderEachEndedByCrLf) {
  const std::string saida =
      conversor.Converter(kCupom + "001\r\nSALVAR\r\n\r\n" + kCupom + "002\nSALVAR", TVersaoEsquema::ve0007);
  const std::string primeiro = saida.substr(0, saida.find("\r\n"));
  EXPECT_NE(primeiro.find("<numeroCaixa>001</numeroCaixa>"), std::string::npos);
  EXPECT_EQ(saida.substr(primeiro.size() + 2).find("<numeroCaixa>002</numeroCaixa>") != std::string::npos, true);
  EXPECT_TRUE(saida.ends_with("</CFe>\r\n"));
  EXPECT_EQ(ContarCFe(saida), 2);
  EXPECT_EQ(GetXmlCFePorIndice(1, saida), saida.substr(primeiro.size() + 2, saida.size() - primeiro.size() - 4));
  const std::vector<std::string> esperado = {
      "Versão de esquema selecionada: ve0007",
      "Arquivo conversor configurado: " + test::dicionario(TVersaoEsquema::ve0007),
      "Carregando arquivo de integração TX2",
      "Finalizando carregamento arquivo de integração TX2",
      "Populando Dataset de Lotes CFe SAT utilizando conteúdo do arquivo TX2",
      "Finalizando a população do Dataset de Lotes CFe SAT",
      "Retornando lote de CFe SAT convertido"};
  EXPECT_EQ(progresso, esperado);
  // Each call starts its own batch.
  EXPECT_EQ(ContarCFe(conversor.Converter(kCupom + "003\r\nSALVAR", TVersaoEsquema::ve0006)), 1);
}

TEST_F(Tx2, AFileInsideTheDataRootIsReadAndOneOutsideIsRefused) {
  const fs::path arquivo = root / "cupom.tx2";
  std::ofstream(arquivo) << kCupom << "007\r\nSALVAR\r\n";
  EXPECT_NE(conversor.Converter(arquivo.string(), TVersaoEsquema::ve0008).find("<numeroCaixa>007</numeroCaixa>"),
            std::string::npos);
  // The same coupon elsewhere on the disk (this test's scratch space, not the data root).
  const fs::path fora = root.parent_path() / ("fora-" + std::to_string(::getpid())) / "cupom.tx2";
  fs::create_directories(fora.parent_path());
  std::ofstream(fora) << kCupom << "007\r\nSALVAR\r\n";
  EXPECT_THROW(conversor.Converter(fora.string(), TVersaoEsquema::ve0008), EqelCFeSatConverterCarregarTx2Exception);
  fs::remove_all(fora.parent_path());
}

TEST_F(Tx2, FailuresNameTheirLineFromZero) {
  struct Caso {
    std::string tx2;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"incluir\r\nSALVAR",
       "Não foi possível converter a Linha: [0] incluir\rErro: Campo incluir não encontrado"},
      {"\r\n\r\n\n", "Conteúdo do tx2 a ser convertido é inválido."},
      {kCupom + "001", "CFe SAT não foi Salvo."},
      {kCupom + "001\r\nxCampoDesconhecido_Z99=1\r\nSALVAR",
       "Não foi possível converter a Linha: [4] xCampoDesconhecido_Z99=1\rErro: Campo xCampoDesconhecido_Z99 não "
       "encontrado"},
      {"CNPJ_B11=1\r\nINCLUIR\r\nSALVAR",
       "Não foi possível converter a Linha: [0] CNPJ_B11=1\rErro: B: Dataset not in edit or insert mode"},
      {kCupom + "001\r\nINCLUIRITEM\r\nINCLUIRITEM", "Item não salvo"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tx2);
    try {
      conversor.Converter(caso.tx2, TVersaoEsquema::ve0007);
      ADD_FAILURE() << "converted";
    } catch (const EqelCFeSatException& e) {
      EXPECT_EQ(std::string(e.what()), caso.mensagem);
    }
  }
}

TEST_F(Tx2, AVersionWithoutDictionaryIsNamed) {
  conversor.SetDiretorioTemplates((root / "Templates").string());
  try {
    conversor.Converter(kCupom + "001\r\nSALVAR", TVersaoEsquema::ve0006);
    ADD_FAILURE() << "converted";
  } catch (const EqelCFeSatConverterArquivoTemplateNaoEncontradoException& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo de template do conversor não encontrado: " +
                                         (root / "Templates" / "Conversor" / "ve0006" / "CFeSatDataSets.xml").string());
  }
}

TEST_F(Tx2, WithoutATemplatesFolderTheShopsCopyInTheProgramFolderWins) {
  conversor.SetDiretorioTemplates("");
  const fs::path copia = programDir() / "Templates" / "Conversor" / "ve0007" / "CFeSatDataSets.xml";
  fs::create_directories(copia.parent_path());
  std::ifstream instalado(test::dicionario(TVersaoEsquema::ve0007));
  std::string texto((std::istreambuf_iterator<char>(instalado)), std::istreambuf_iterator<char>());
  const std::string caixa = "nome=\"numeroCaixa_B14\"";
  texto.replace(texto.find(caixa), caixa.size(), caixa + " requerido=\"s\"");
  std::ofstream(copia) << texto;
  EXPECT_EQ(test::falha<EqelCFeSatDataSetCampoNaoPreenchidoException>(
                [&] { conversor.Converter("INCLUIR\r\nCNPJ_B11=1\r\nSALVAR", TVersaoEsquema::ve0007); }),
            "O Campo [numeroCaixa_B14] referente a [Número do caixa] deve ser preenchido.\r\nDica: Número do caixa, "
            "três dígitos");
}

}  // namespace
}  // namespace lumenar::sat
