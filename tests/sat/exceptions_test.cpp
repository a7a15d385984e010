// The CF-e exception family: its own root, its branches, and the dated line
// each exception leaves in cfesat_exception.log.
#include <gtest/gtest.h>

#include <fstream>

#include "nfe_model/exceptions.h"
#include "platform/base/paths.h"
#include "sat/model/clock.h"
#include "sat/model/exceptions.h"
#include "tests/sat/sat_test.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

class CFeExceptions : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::useFreshDataRoot();
    SetDiretorioLogExcecao("");
    setClock([] { return Instant{makeDate(2024, 3, 5), 14, 7, 9, 45}; });
    setThreadIdSource([] { return std::int64_t{1234}; });
  }
  void TearDown() override {
    SetDiretorioLogExcecao("");
    setClock({});
    setThreadIdSource({});
  }

  fs::path root;
};

TEST_F(CFeExceptions, TheLineOfTheExampleInTheProgramFolder) {
  const EqelCFeSatBloquearSatException e("x");
  EXPECT_STREQ(e.what(), "x");
  EXPECT_STREQ(e.ClassName(), "EqelCFeSatBloquearSatException");
  EXPECT_EQ(test::readLines(programDir() / "cfesat_exception.log"),
            std::vector<std::string>{"[05/03/2024 14:07:09:045] 1234 - EqelCFeSatBloquearSatException : x"});
}

TEST_F(CFeExceptions, AWrappedFailureLeavesTwoLinesTheInnerFirst) {
  SetDiretorioLogExcecao("LogErro");
  try {
    try {
      throw EqelCFeSatConfigINIException::CreateFmt("Arquivo %s não foi encontrado", {"cfesatConfig.ini"});
    } catch (const EqelCFeSatException& e) {
      throw EqelCFeSatLoadConfigException(std::string("Problema ao carregar configurações: ") + e.what());
    }
  } catch (const EqelCFeSatException& e) {
    EXPECT_STREQ(e.what(), "Problema ao carregar configurações: Arquivo cfesatConfig.ini não foi encontrado");
  }
  // A relative folder lies under the program folder, whatever the current folder is.
  const std::vector<std::string> linhas = test::readLines(programDir() / "LogErro" / "cfesat_exception.log");
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_TRUE(linhas[0].ends_with("EqelCFeSatConfigINIException : Arquivo cfesatConfig.ini não foi encontrado"));
  EXPECT_TRUE(linhas[1].ends_with(
      "EqelCFeSatLoadConfigException : Problema ao carregar configurações: Arquivo cfesatConfig.ini não foi encontrado"));
  EXPECT_FALSE(fs::exists(programDir() / "cfesat_exception.log"));
}

TEST_F(CFeExceptions, AnUnwritableLogStillRaisesTheException) {
  std::ofstream(root / "arquivo") << "a file where the folder should be";
  SetDiretorioLogExcecao((root / "arquivo").string());
  EXPECT_THROW(throw EqelCFeSatAtivarSatException("Problema ao atualizar o SAT: falhou"), EqelCFeSatException);
  SetDiretorioLogExcecao("..\\fora");
  try {
    throw EqelCFeSatRetornoVazioException("Retorno vazio do integrador.");
  } catch (const EqelException& e) {
    EXPECT_STREQ(e.what(), "Retorno vazio do integrador.");
  }
  EXPECT_FALSE(fs::exists(root / "fora"));
}

TEST_F(CFeExceptions, TheFamilyStandsApartFromTheNFeOneAndItsRootWritesNothing) {
  SetDiretorioLogExcecao("C:\\Sat\\Log");
  EXPECT_THROW(throw EqelCFeSatDataSetCampoNaoEncontradoException("Campo x não encontrado"),
               EqelCFeSatDataSetException);
  EXPECT_THROW(throw EqelCFeSatConverterSalvarCFeSatException("CFe SAT não foi Salvo."),
               EqelCFeSatConverterException);
  try {
    throw EqelCFeSatConverterCarregarTx2Exception("x");
  } catch (const nfe::EqelException&) {
    ADD_FAILURE() << "caught as an NF-e exception";
  } catch (const EqelException&) {
  }
  const EqelException raiz("Diretório de log não pode ser criado ou está vazio: x");
  EXPECT_STREQ(raiz.GetArquivoLogExcecao(), "");
  EXPECT_EQ(test::readLines(root / "c" / "Sat" / "Log" / "cfesat_exception.log").size(), 3u);
}

}  // namespace
}  // namespace lumenar::sat
