// "Gerar via Tx2" with a fake converter in place of the NF-e component's, and
// with the NF-e services' own converter as the program installs it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/data/conexao.h"
#include "core/invoice_hooks.h"
#include "core/session.h"
#include "core/state.h"
#include "invoices/nfe_tx2.h"
#include "nfe_services/install.h"
#include "platform/base/paths.h"
#include "platform/forms/application.h"
#include "platform/forms/scripted_dialogs.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/nfe_model/pl009/signed_nfe.h"
#include "tests/support/scratch_root.h"

namespace lumenar::invoices::test {
namespace {

// The last digit is the modulo 11 check digit of the 43 before it. Weighted 2 to 9 from the right
// and starting again at 2, they sum to 476; 476 mod 11 is 3, and 11 - 3 gives 8. kBadKey differs
// only in that digit, so a refusal of it can come only from the check.
const std::string kGoodKey = "35240311222333000181550010000001231123456788";
const std::string kBadKey = "35240311222333000181550010000001231123456781";

// Serves both as the fake converter's answer and as the expected memo text, so the comparison
// proves that the XML reaches the memo unchanged. The key sits in the Id after the prefix "NFe".
std::string converted(const std::string& key) {
  return "<enviNFe><NFe><infNFe Id=\"NFe" + key + "\" versao=\"4.00\"><ide/></infNFe></NFe></enviNFe>";
}

class Tx2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time from overwriting or removing
    // each other's file.
    file = lumenar::test::scratchRoot() / ("lumenar-nota-" + std::to_string(::getpid()) + ".tx2");
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // test clicks the button.
    std::ofstream(file) << "formato=tx2\nINCLUIR\n";
  }
  void TearDown() override {
    // Fails the test if a scripted dialog was never shown, which covers the cases where a message
    // or box is skipped.
    dialogs.verifyAllConsumed();
    std::filesystem::remove(file);
  }
  std::filesystem::path file;
  forms::ScriptedDialogs dialogs;
  core::InvoiceWindows windows;
  Tx2Boxes boxes;
  std::vector<int> layouts;
};

TEST_F(Tx2Test, ConvertsWithLayoutOneThenTwoAndReadsTheKey) {
  struct Case {
    const char* name;
    bool oneWorks, twoWorks;
    // What the key box must hold after the click, while xmlKey is what the fake converter puts in
    // its XML. They differ when the key is rejected (box emptied) and when no layout works (box
    // left at "previous").
    std::string key;
    std::string xmlKey, message;
  } const cases[] = {
      {"layout 1", true, false, kGoodKey, kGoodKey, ""},
      {"layout 2", false, true, kGoodKey, kGoodKey, ""},
      {"wrong check digit", true, false, "", kBadKey, kTx2NoKey},
      {"both fail", false, false, "previous", kGoodKey, "conversão falhou"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layouts.clear();
    boxes = Tx2Boxes{};
    // A value no conversion yields, so that a box that was emptied can be told from one that was
    // not touched.
    boxes.edtIdNota = "previous";
    // Set again for each case because the lambda holds c by reference, and c ends with its
    // iteration.
    windows.converterTx2 = [&](const std::string& path, int layout) {
      EXPECT_EQ(path, file.string());
      layouts.push_back(layout);
      // Any other layout throws. In the "layout 2" case the first call throws and the second
      // returns, so the first failure must stay silent: no message is scripted for it.
      if ((layout == 1 && c.oneWorks) || (layout == 2 && c.twoWorks)) return converted(c.xmlKey);
      throw std::runtime_error("conversão falhou");
    };
    dialogs.expectInput("7", "Insira o número do lote:").expectOpenFile(file.string());
    if (*c.message.c_str()) dialogs.expectMessage(c.message);
    btnGerarTx2Click(windows, dialogs, boxes);
    EXPECT_EQ(boxes.numeroLote, "7");
    EXPECT_EQ(boxes.edtIdNota, c.key);
    // A key with a wrong check digit still leaves the converted XML in the memo. With both layouts
    // failing, the memo holds the text of the chosen file.
    if (c.oneWorks || c.twoWorks)
      EXPECT_EQ(boxes.mmXML, converted(c.xmlKey));
    else
      EXPECT_EQ(boxes.mmXML, "formato=tx2\nINCLUIR\n");
    // Layout 2 is tried only after layout 1 throws. The wrong check digit case therefore expects
    // {1}: a bad key in a finished conversion does not start a second attempt.
    const std::vector<int> expected = c.oneWorks ? std::vector<int>{1} : std::vector<int>{1, 2};
    EXPECT_EQ(layouts, expected);
  }
}

TEST_F(Tx2Test, ACancelledLotBoxGivesOneAndAnEmptyHookAsksNothing) {
  windows.converterTx2 = [&](const std::string&, int) { return converted(kGoodKey); };
  // Cancelling the lot box does not stop the command: the lot becomes "1" and the file box still
  // opens. The empty path then stands for no file chosen, which must leave the memo alone.
  dialogs.expectInputCancel("Insira o número do lote:").expectOpenFile("");
  boxes.mmXML = "before";
  btnGerarTx2Click(windows, dialogs, boxes);
  EXPECT_EQ(boxes.numeroLote, "1");
  EXPECT_EQ(boxes.mmXML, "before");

  // With no converter set, the message is the only dialog scripted: neither the lot nor the file
  // is asked for.
  windows.converterTx2 = nullptr;
  dialogs.expectMessage(kTx2NotAvailable);
  btnGerarTx2Click(windows, dialogs, boxes);
}

TEST_F(Tx2Test, TheInstalledConverterTurnsTheChosenFileIntoASignableNFe) {
  const std::filesystem::path root = nfe::test::useFreshDataRoot();
  ::setenv("LUMENAR_INSTALL_DIR", NFE_INSTALL_DIR, 1);
  forms::Application app{dialogs};
  core::CoreState state;
  core::Tconexao conexao{state};
  core::Session session{.app = app, .conexao = conexao, .state = state};
  // Fills session.invoiceWindows with the program's own converter, so it must run before the click
  // that passes those windows.
  nfe::installNfeServices(session);
  // The chosen file lies outside the data root, where the user keeps it.
  std::filesystem::copy_file(std::string(NFE_TEST_DATA) + "/nfe_pl009.tx2", file,
                             std::filesystem::copy_options::overwrite_existing);
  dialogs.expectInput("7", "Insira o número do lote:").expectOpenFile(file.string());
  btnGerarTx2Click(session.invoiceWindows, dialogs, boxes);
  EXPECT_EQ(boxes.edtIdNota, "35240331572604000136550010000001231000048154");
  // Works on a copy without the trailing line ends, so that the validation sees only the element
  // itself.
  std::string infNFe = boxes.mmXML;
  while (!infNFe.empty() && (infNFe.back() == '\n' || infNFe.back() == '\r')) infNFe.pop_back();
  EXPECT_EQ(nfe::test::validarInfNFe(infNFe), "");

  // A file neither layout converts: the message, and the file's own text stays shown.
  std::ofstream(file, std::ios::binary) << "INCLUIR\r\nnada_Z99=1\r\n";
  // Clears the key left by the first conversion; otherwise the empty key expected below would
  // prove nothing about this run.
  boxes = Tx2Boxes{};
  dialogs.expectInput("8", "Insira o número do lote:").expectOpenFile(file.string()).expectMessage("Conteúdo a ser convertido é inválido.");
  btnGerarTx2Click(session.invoiceWindows, dialogs, boxes);
  EXPECT_EQ(boxes.mmXML, "INCLUIR\r\nnada_Z99=1\r\n");
  EXPECT_EQ(boxes.edtIdNota, "");

  // The shop's NF-e settings name the templates folder the dictionary is read from.
  std::filesystem::copy_file(std::string(NFE_TEST_DATA) + "/nfe_pl009.tx2", file,
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(programDir() / "nfeConfig.ini", std::ios::binary)
      << "[NFE]\r\nDiretorioTemplates=C:\\Loja\\Templates\\\r\n";
  const std::filesystem::path dictionary = root / "c/Loja/Templates/vm60/Conversor/NFeDataSets.xml";
  dialogs.expectInput("9", "Insira o número do lote:")
      .expectOpenFile(file.string())
      .expectMessage("Arquivo de template do conversor não encontrado: " + dictionary.string());
  btnGerarTx2Click(session.invoiceWindows, dialogs, boxes);
  std::filesystem::create_directories(dictionary.parent_path());
  std::filesystem::copy_file(NFE_DICTIONARY, dictionary);
  // Same session and settings as the failed click: once the dictionary is in place the conversion
  // works without a new install, so the earlier failure must not be remembered.
  dialogs.expectInput("9", "Insira o número do lote:").expectOpenFile(file.string());
  btnGerarTx2Click(session.invoiceWindows, dialogs, boxes);
  EXPECT_EQ(boxes.edtIdNota, "35240331572604000136550010000001231000048154");
  ::unsetenv("LUMENAR_INSTALL_DIR");
}

}  // namespace
}  // namespace lumenar::invoices::test
