/*
 * Exercises the NF-e exception classes, whose constructors append a line to a log file as a side
 * effect. The ExceptionLog tests build or throw an exception and then read the file back under a
 * data root made anew for the test, comparing time, thread, class and message with what the object
 * itself reports. They also pin down where the line goes for different folder texts, that a bad
 * folder leaves the exception intact, and that copies, rethrows and parallel threads yield the
 * right number of lines. The version checks at the end use static functions and need no data root.
 */
#include "nfe_model/exceptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/datetime.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::nfe {
namespace {

namespace fs = std::filesystem;

// Gives the log tests an empty data root, so that line counts such as 1 or 400 come from the
// running test alone.
class ExceptionLog : public ::testing::Test {
 protected:
  void SetUp() override { root = test::useFreshDataRoot(); }

  // The default place of the log when an exception is given no folder: the program folder inside
  // the data root.
  fs::path nfeLog() const { return root / "program" / "nfe_exception.log"; }
  fs::path root;
};

// Groups 1 to 3 are the date, 4 to 7 the time down to milliseconds, 8 the thread id, 9 the class
// name and 10 the message. The tests refer to them by these numbers, so a new group in the middle
// shifts the later ones.
const std::regex kLine(R"(\[(\d\d)/(\d\d)/(\d{4}) (\d\d):(\d\d):(\d\d):(\d{3})\] (\d+) - (\w+) : (.*))");

TEST_F(ExceptionLog, TheNFeBranchWritesOneDatedLineInTheProgramFolder) {
  // The day is taken on both sides of the constructor, so a run that crosses midnight still
  // matches one of the two.
  const std::string before = toBr(today());
  const EqelNFeCheckParams nfe("Chave inválida");
  const std::string after = toBr(today());
  EXPECT_STREQ(nfe.what(), "Chave inválida");
  EXPECT_STREQ(nfe.ClassName(), "EqelNFeCheckParams");

  const std::vector<std::string> lines = test::readLines(nfeLog());
  ASSERT_EQ(lines.size(), 1u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, kLine)) << lines[0];
  const std::string date = m[1].str() + "/" + m[2].str() + "/" + m[3].str();
  EXPECT_TRUE(date == before || date == after) << date;
  EXPECT_LT(std::stoi(m[4].str()), 24);
  // The id is that of the kernel thread, not of the process, which is what lets the two-thread
  // test count lines per thread.
  EXPECT_EQ(m[8].str(), std::to_string(::gettid()));
  EXPECT_EQ(m[9].str(), "EqelNFeCheckParams");
  EXPECT_EQ(m[10].str(), "Chave inválida");
}

TEST_F(ExceptionLog, EachClassLogsToTheFileOfItsBranch) {
  { const EqelEventoCheckParams e("Arquivo vazio"); }
  { const EqelCCeReportException e("XML da carta vazio"); }
  { const EqelDataSetException e("Parte inexistente"); }
  { const EqelNFeGerarIdCCeException e("Sequência inválida"); }
  // The four temporaries above logged while being constructed; none was thrown. The file is read
  // in order of writing, so index 0 is the earlier exception of each branch.
  const std::vector<std::string> events = test::readLines(root / "program" / "nfeeventos_exception.log");
  const std::vector<std::string> nfe = test::readLines(nfeLog());
  ASSERT_EQ(events.size(), 2u);
  ASSERT_EQ(nfe.size(), 2u);
  EXPECT_TRUE(events[0].ends_with(" - EqelEventoCheckParams : Arquivo vazio")) << events[0];
  EXPECT_TRUE(events[1].ends_with(" - EqelCCeReportException : XML da carta vazio")) << events[1];
  EXPECT_TRUE(nfe[0].ends_with(" - EqelDataSetException : Parte inexistente")) << nfe[0];
  EXPECT_TRUE(nfe[1].ends_with(" - EqelNFeGerarIdCCeException : Sequência inválida")) << nfe[1];
  // Catching by the base type shows that the class name is still the derived one. The line lists
  // were read before this throw, so whatever it logs cannot disturb the counts.
  try {
    throw EqelDataSetFieldNotFoundException("Campo cUF_B02 não encontrado");
  } catch (const EqelNFeDataSetException& e) {
    EXPECT_STREQ(e.ClassName(), "EqelDataSetFieldNotFoundException");
  }
}

TEST_F(ExceptionLog, TheRootClassWritesNothing) {
  // This local hides the fixture's root, hence this->root below. A folder is passed on purpose:
  // the root class must not create it, even when told of one.
  const EqelException root("Falha ao imprimir", "c:\\logs\\");
  EXPECT_STREQ(root.what(), "Falha ao imprimir");
  EXPECT_STREQ(root.ClassName(), "EqelException");
  EXPECT_FALSE(fs::exists(nfeLog()));
  EXPECT_FALSE(fs::exists(this->root / "c"));
}

TEST_F(ExceptionLog, FormattedMessageIsLogged) {
  // The second argument is the folder, left empty to get the default one; the list fills %s and %d
  // in order. One line is expected although the object is returned from a factory function.
  const auto e = EqelNFeLogNotFoundException::CreateFmt("Log %s não encontrado (%d)", "", {"envio.xml", 7});
  EXPECT_STREQ(e.what(), "Log envio.xml não encontrado (7)");
  const std::vector<std::string> lines = test::readLines(nfeLog());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(" - EqelNFeLogNotFoundException : Log envio.xml não encontrado (7)")) << lines[0];
}

TEST_F(ExceptionLog, AFolderWithoutSeparatorLogsInsideIt) {
  { const EqelNFeConfigException e("sem servidores", "c:\\Nfe\\Logs"); }
  { const EqelNFeConfigException e("sem servidores", "C:\\Nfe\\Logs\\"); }
  { const EqelNFeConfigException e("relativa", "logs\\erros"); }
  // The spellings with and without a final backslash, and with either case of the drive letter,
  // must meet in one file, so it holds two lines. Plain joining of folder and file name would give
  // the Logsnfe_exception.log ruled out next.
  EXPECT_EQ(test::readLines(root / "c" / "Nfe" / "Logs" / "nfe_exception.log").size(), 2u);
  EXPECT_FALSE(fs::exists(root / "c" / "Nfe" / "Logsnfe_exception.log"));
  // A folder without a drive is taken relative to the program folder.
  EXPECT_EQ(test::readLines(root / "program" / "logs" / "erros" / "nfe_exception.log").size(), 1u);
}

TEST_F(ExceptionLog, AnUnusableFolderNeverReplacesTheException) {
  fs::create_directories(root / "c");
  // A plain file takes the folder's name, so the folder cannot be created. The other two texts in
  // the loop climb out of the drive folder and out of the program folder.
  std::ofstream(root / "c" / "ocupado") << "a file where the folder should be";
  for (const char* folder : {"c:\\ocupado\\", "c:\\..\\fora\\", "..\\fora"}) {
    try {
      throw EqelSignatureException("XML não assinado", folder);
    } catch (const EqelNFeException& e) {
      EXPECT_STREQ(e.what(), "XML não assinado") << folder;
      EXPECT_STREQ(e.ClassName(), "EqelSignatureException");
    }
  }
  // Both climbing texts would resolve to fora directly under the root; the other two checks cover
  // one level too high and a dropped ".." part.
  EXPECT_FALSE(fs::exists(root / "fora"));
  EXPECT_FALSE(fs::exists(root.parent_path() / "fora"));
  EXPECT_FALSE(fs::exists(root / "program" / "fora"));
}

// The log a hard link made into a name of a file elsewhere: the line never
// lands there, and the exception stands.
TEST_F(ExceptionLog, ALogThatIsAlsoAFileElsewhereGetsNoLine) {
  // Placed beside the data root, with the process id in the name so that parallel runs do not
  // share it.
  const fs::path outside = root.parent_path() / ("alheio-" + std::to_string(::getpid()) + ".log");
  std::ofstream(outside) << "de outro\n";
  fs::create_directories(nfeLog().parent_path());
  // The link gives the log's name and the outside file the same content, so a line appended to the
  // log would show up in the other file. The folder has to be made first because nothing has
  // logged yet.
  ASSERT_EQ(::link(outside.c_str(), nfeLog().c_str()), 0);
  const EqelNFeCheckParams e("Chave inválida");
  EXPECT_STREQ(e.what(), "Chave inválida");
  EXPECT_EQ(test::readLines(outside), std::vector<std::string>{"de outro"});
  fs::remove(outside);
}

TEST_F(ExceptionLog, RethrowingAndCopyingLogOnce) {
  try {
    try {
      throw EqelNFeRuleException("Rejeição 539");
    } catch (const EqelNFeException&) {
      throw;
    }
  } catch (const EqelNFeException& e) {
    // The copy has the base type, so its class name has to travel as data in the object; a virtual
    // function alone would answer with the base name. Copying must not log again, or the count
    // below would be 2.
    const EqelNFeException copy = e;
    EXPECT_STREQ(copy.ClassName(), "EqelNFeRuleException");
    EXPECT_STREQ(copy.what(), "Rejeição 539");
  }
  EXPECT_EQ(test::readLines(nfeLog()).size(), 1u);
}

TEST_F(ExceptionLog, LinesOfTwoThreadsNeverInterleave) {
  const auto raise = [] {
    // Each exception is caught at once, so what counts is the 200 constructions per thread.
    for (int i = 0; i < 200; ++i) {
      try {
        throw EqelNFeMaxSizeException::CreateFmt("Lote %d acima do limite de tamanho permitido", "", {i});
      } catch (const EqelNFeException&) {
      }
    }
  };
  std::thread a(raise);
  std::thread b(raise);
  a.join();
  b.join();
  const std::vector<std::string> lines = test::readLines(nfeLog());
  // Two messages run together on one line would bring the total below 2 x 200 = 400, and a line
  // with a broken start fails kLine below.
  ASSERT_EQ(lines.size(), 400u);
  std::map<std::string, int> perThread;
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, kLine)) << line;
    EXPECT_EQ(m[9].str(), "EqelNFeMaxSizeException");
    ++perThread[m[8].str()];
  }
  EXPECT_EQ(perThread.size(), 2u);
  for (const auto& [thread, count] : perThread) EXPECT_EQ(count, 200) << thread;
}

TEST(EqelVersion, TheBuiltInFiscalLayerIsNeverIncompatible) {
  EXPECT_EQ(EqelException::GetVersaoComponente(), "1.1.1.1111");
  EXPECT_EQ(EqelException::GetVersaoMaquina(), "1.1.1.1111");
  EXPECT_FALSE(EqelException::VersaoIncompativel());
  // The text can be asked for even though the versions agree; only its beginning is compared, as
  // more follows the colon.
  EXPECT_TRUE(EqelException::MensagemVersaoIncompativel().starts_with(
      " A versão da Velq está incompatível, Componente = 1.1.1.1111 Máquina = 1.1.1.1111, para mais informações: "));
}

}  // namespace
}  // namespace lumenar::nfe
