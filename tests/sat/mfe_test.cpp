// The MF-e integrator's folders, with a fake integrator process over a
// temporary data root: a request appears whole, the answer of the session
// comes back and moves into the log folder with the activation code masked,
// answers of other sessions stay, and a half-written answer is read once whole.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "sat/device/pedidos_mfe.h"
#include "tests/sat/device_fixture.h"
#include "tests/support/child_process.h"

namespace lumenar::sat {
namespace {

namespace fs = std::filesystem;

using test::lerArquivo;
using test::terminadosEm;

class IntegradorMFe : public test::DispositivoSat {
 protected:
  void SetUp() override {
    DispositivoSat::SetUp();
    entrada = dataRoot() / "c" / "Integrador" / "Input";
    saida = dataRoot() / "c" / "Integrador" / "Output";
    fs::create_directories(entrada);
    fs::create_directories(saida);
    fs::create_directories(programDir() / "Templates");
    fs::copy(std::string(SAT_TEMPLATES) + "/CE", programDir() / "Templates" / "CE");
    sat->SetUF("CE");
    sat->UtilizarMFe = true;
    sat->SetDiretorioArquivoMFe("c:\\Integrador\\Input");
    sat->SetDiretorioArquivoRetornoMFe("c:\\Integrador\\Output");
    // As long as a real integrator may take on a loaded computer; a wait the
    // test means to end unanswered ends when fimDaEspera says so.
    sat->TimeOutMFe = 60000;  // 1000 or more: milliseconds
    sat->AguardarRetornoMFe = [this](std::chrono::steady_clock::time_point limite) {
      if (fimDaEspera && fimDaEspera()) {
        if (visto) return false;  // one more look after the integrator's part, then the wait ends
        visto = true;
      }
      if (std::chrono::steady_clock::now() >= limite) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return true;
    };
  }
  void TearDown() override {
    parar();
    DispositivoSat::TearDown();
  }

  void iniciar(const std::string& modo) {
    const std::string registroTexto = registro().string();
    pid = lumenar::test::spawnChild({FAKE_MFE, entrada.string(), saida.string(), modo, registroTexto});
    ASSERT_GT(pid, 0);
  }
  void parar() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    pid = 0;
  }
  fs::path registro() const { return root / "integrador.txt"; }

  // Whether the fake integrator has done what the test waits for (it wrote
  // its record line): the wait then ends as a time-out would.
  bool registrou(const std::string& linha) const { return lerArquivo(registro()).find(linha) != std::string::npos; }

  fs::path entrada, saida;
  pid_t pid = 0;
  std::function<bool()> fimDaEspera;
  bool visto = false;
};

TEST_F(IntegradorMFe, TheAnswerOfTheSessionComesBackWholeAndMovesToTheLog) {
  iniciar("normal");
  const std::string resposta = sat->ConsultarStatusOperacional(321321);
  EXPECT_EQ(resposta, "321321|08000|SAT em operação||");
  EXPECT_TRUE(test::arquivosEm(saida).empty());
  const std::vector<fs::path> movida = terminadosEm(pastaLog(), "resposta-1.xml");
  ASSERT_EQ(movida.size(), 1u);
  // The integrator echoed the activation code: the log holds the mask.
  EXPECT_EQ(lerArquivo(movida[0]).find(test::kCodigo), std::string::npos);
  EXPECT_NE(lerArquivo(movida[0]).find("********"), std::string::npos);
  EXPECT_EQ(terminadosEm(pastaLog(), "-321321-env-statusoper-mfe-cfe.xml").size(), 1u);
  EXPECT_EQ(terminadosEm(pastaLog(), "-321321-ret-statusoper-mfe-cfe.xml").size(), 1u);
  semSegredoEmArquivos(test::kCodigo);
  EXPECT_EQ(sat->ConsultarSAT(322322), "322322|08000|SAT em operação||");
  parar();
  EXPECT_EQ(lerArquivo(registro()), "ok|ConsultarStatusOperacional|321321\nok|ConsultarSAT|322322\n");
  EXPECT_EQ(chamadas(), "") << "the library is not called on the integrator's road";
}

TEST_F(IntegradorMFe, AnotherSessionsAnswerStaysAndTheWaitEndsNotFound) {
  iniciar("outra");
  // The integrator answered for another session: the wait looks once more and ends.
  fimDaEspera = [&] { return registrou("ok|ConsultarSAT|500") && test::arquivosEm(saida).size() == 1; };
  EXPECT_EQ(test::falha<EqelCFeSatArquivoDeSaidaNaoEncontradoException>([&] { sat->ConsultarSAT(500); }),
            "Arquivo de saída do Integrador com o número sessão: 500 não encontrado.");
  EXPECT_TRUE(visto) << "the wait ran on until the integrator had answered";
  EXPECT_EQ(test::arquivosEm(saida).size(), 1u);
}

// Without a test's hand on it, the wait lasts the time set, and no longer
// than it takes to look once more: nobody answers here.
TEST_F(IntegradorMFe, AnUnansweredWaitLastsItsTimeOut) {
  sat->AguardarRetornoMFe = TqelCFeSat().AguardarRetornoMFe;
  sat->TimeOutMFe = 1;  // second
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(test::falha<EqelCFeSatArquivoDeSaidaNaoEncontradoException>([&] { sat->ConsultarSAT(501); }),
            "Arquivo de saída do Integrador com o número sessão: 501 não encontrado.");
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(1));
  EXPECT_TRUE(test::arquivosEm(entrada).empty()) << "the request went with the wait";
}

TEST_F(IntegradorMFe, TheRequestHoldingTheActivationCodeIsPrivateAndGoesWhenTheWaitEndsUnanswered) {
  const mode_t antes = ::umask(022);  // what a desktop session usually has
  iniciar("mudo");
  fimDaEspera = [&] { return registrou("pedido|"); };
  EXPECT_EQ(test::falha<EqelCFeSatArquivoDeSaidaNaoEncontradoException>([&] { sat->ConsultarSAT(600); }),
            "Arquivo de saída do Integrador com o número sessão: 600 não encontrado.");
  ::umask(antes);
  parar();
  EXPECT_EQ(lerArquivo(registro()), "pedido|600\n") << "only its owner reads the request";
  EXPECT_TRUE(test::arquivosEm(entrada).empty()) << "no request left behind with the code in it";
}

// A program killed while it waits cannot take its request back: the next
// start removes it, and leaves the requests it did not write.
TEST_F(IntegradorMFe, TheNextStartRemovesTheRequestOfAProgramKilledWhileItWaited) {
  std::ofstream(entrada / "de-outro-programa.xml") << "<pedido/>";
  sat->TimeOutMFe = 60;  // seconds: the wait outlives the kill
  const pid_t esperando = ::fork();
  ASSERT_GE(esperando, 0);
  if (esperando == 0) {
    try {
      sat->ConsultarSAT(700);
    } catch (...) {
    }
    ::_exit(0);
  }
  const auto inicio = std::chrono::steady_clock::now();
  while (test::terminadosEm(entrada, "_700.xml").empty() &&
         std::chrono::steady_clock::now() - inicio < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(esperando, SIGKILL);
  ::waitpid(esperando, nullptr, 0);
  ASSERT_EQ(test::terminadosEm(entrada, "_700.xml").size(), 1u) << "the killed wait left its request";
  EXPECT_EQ(retirarPedidosMFeAbandonados(entrada), 1);
  EXPECT_TRUE(test::terminadosEm(entrada, "_700.xml").empty());
  EXPECT_TRUE(fs::exists(entrada / "de-outro-programa.xml"));
  EXPECT_EQ(retirarPedidosMFeAbandonados(entrada), 0) << "the note went with its request";
}

// A note is a file anyone may leave in the program folder: whatever it
// names, the sweep removes only a request file of the Input folder under the
// name this program gives requests (with the ".tmp" of a kill between its
// renames), never the shop's database, a link, a file elsewhere or one of
// another program.
TEST_F(IntegradorMFe, TheSweepRemovesOnlyOurOwnRequestFilesOfTheInputFolder) {
  const fs::path banco = root / "c" / "Talvik" / "dados" / "TVKTAB.GDB";
  fs::create_directories(banco.parent_path());
  std::ofstream(banco) << "o banco da loja";
  const std::string nosso = "2026-12-14-10-00-01-7_700.xml";
  std::ofstream(entrada / nosso) << "<pedido/>";
  std::ofstream(entrada / (nosso + ".tmp")) << "<pedido/>";
  std::ofstream(entrada / "de-outro-programa.xml") << "<pedido/>";
  std::ofstream(saida / "2026-12-14-10-00-02-1_701.xml") << "<resposta/>";
  fs::create_symlink(banco, entrada / "2026-12-14-10-00-03-2_702.xml");
  const pid_t morto = ::fork();
  if (morto == 0) ::_exit(0);
  ASSERT_GT(morto, 0);
  ::waitpid(morto, nullptr, 0);
  const fs::path notas = programDir() / "PedidosMFe";
  fs::create_directories(notas);
  const std::string nomeados[] = {banco.string(),
                                  (entrada / ".." / ".." / "Talvik" / "dados" / "TVKTAB.GDB").string(),
                                  (entrada / "de-outro-programa.xml").string(),
                                  (saida / "2026-12-14-10-00-02-1_701.xml").string(),
                                  (entrada / "2026-12-14-10-00-03-2_702.xml").string(),
                                  (entrada / nosso).string()};
  int n = 0;
  for (const std::string& nomeado : nomeados)
    std::ofstream(notas / (std::to_string(morto) + "-" + std::to_string(n++) + ".pedido")) << nomeado;

  EXPECT_EQ(retirarPedidosMFeAbandonados(entrada), 1);
  EXPECT_EQ(lerArquivo(banco), "o banco da loja");
  EXPECT_FALSE(fs::exists(entrada / nosso));
  EXPECT_FALSE(fs::exists(entrada / (nosso + ".tmp")));
  EXPECT_TRUE(fs::exists(entrada / "de-outro-programa.xml"));
  EXPECT_TRUE(fs::exists(saida / "2026-12-14-10-00-02-1_701.xml"));
  EXPECT_TRUE(fs::is_symlink(entrada / "2026-12-14-10-00-03-2_702.xml"));
  EXPECT_TRUE(fs::is_empty(notas)) << "every note of a process gone is dropped";
}

// At start the Input folder is the one the SAT settings file names; with no
// settings the notes wait for the next exchange.
TEST_F(IntegradorMFe, AtStartTheSweepTakesTheInputFolderOfTheSettings) {
  const std::string nosso = "2026-12-14-10-00-01-7_700.xml";
  std::ofstream(entrada / nosso) << "<pedido/>";
  const pid_t morto = ::fork();
  if (morto == 0) ::_exit(0);
  ASSERT_GT(morto, 0);
  ::waitpid(morto, nullptr, 0);
  const fs::path nota = programDir() / "PedidosMFe" / (std::to_string(morto) + "-0.pedido");
  fs::create_directories(nota.parent_path());
  std::ofstream(nota) << (entrada / nosso).string();
  EXPECT_EQ(retirarPedidosMFeAbandonados(), 0);
  EXPECT_TRUE(fs::exists(nota));
  std::ofstream(programDir() / "cfesatConfig.ini") << "[CFESAT]\r\nDiretorioArquivoMFe=c:\\Integrador\\Input\r\n";
  EXPECT_EQ(retirarPedidosMFeAbandonados(), 1);
  EXPECT_FALSE(fs::exists(entrada / nosso));
  EXPECT_FALSE(fs::exists(nota));
}

// The log folder a link leading out of the data root: no answer or log is
// written there, and the operation says why.
TEST_F(IntegradorMFe, ALogFolderLinkedOutOfTheDataRootIsNeverWrittenThrough) {
  const fs::path fora = root.parent_path() / ("fora-" + std::to_string(::getpid()));
  fs::remove_all(fora);
  fs::create_directories(fora);
  fs::remove_all(pastaLog());
  fs::create_directory_symlink(fora, pastaLog());
  iniciar("normal");
  EXPECT_NE(test::falha<EqelCFeSatException>([&] { sat->ConsultarStatusOperacional(321321); })
                .find("o caminho leva para fora da pasta de dados do sistema"),
            std::string::npos);
  parar();
  EXPECT_TRUE(fs::is_empty(fora));
  fs::remove(pastaLog());
  fs::remove_all(fora);
}

TEST_F(IntegradorMFe, AnIdentifierWithALetterKeepsTheWaitGoing) {
  iniciar("letra");
  EXPECT_EQ(sat->ConsultarSAT(777777), "777777|08000|SAT em operação||");
  EXPECT_EQ(test::arquivosEm(saida).size(), 1u) << "the answer with a letter stays";
}

TEST_F(IntegradorMFe, ASaleGoesAsBase64OfItsCFeElement) {
  iniciar("normal");
  sat->NumeroDocumento = "99";
  const std::string resposta = sat->EnviarDadosVenda(888888, test::vendaXml());
  EXPECT_EQ(resposta, "888888|08000|SAT em operação||");
  const std::vector<fs::path> pedido = terminadosEm(pastaLog(), "-888888-env-mfe-cfe.xml");
  ASSERT_EQ(pedido.size(), 1u);
  const std::string texto = lerArquivo(pedido[0]);
  EXPECT_NE(texto.find("<Nome>codigoDeAtivacao</Nome>\n          <Valor>********</Valor>"), std::string::npos);
  EXPECT_NE(texto.find("<Valor>99</Valor>"), std::string::npos);
  parar();
  EXPECT_EQ(lerArquivo(registro()), "ok|EnviarDadosVenda|888888\n");
}

TEST_F(IntegradorMFe, EmptyIntegratorFoldersAreRefusedBeforeAnyFileIsWritten) {
  sat->SetDiretorioArquivoRetornoMFe("");
  const std::string m = test::falha<EqelCFeSatConsultarSatException>([&] { sat->ConsultarSAT(1); });
  EXPECT_NE(m.find("não podem ser vazias se a propriedade \"UtilizarMFe\" estiver setada"), std::string::npos) << m;
  sat->SetDiretorioArquivoRetornoMFe("c:\\Integrador\\Nenhuma");
  EXPECT_NE(test::falha<EqelCFeSatConsultarSatException>([&] { sat->ConsultarSAT(1); })
                .find("O diretório Output não existe: c:\\Integrador\\Nenhuma"),
            std::string::npos);
  EXPECT_TRUE(test::arquivosEm(entrada).empty());
}

}  // namespace
}  // namespace lumenar::sat
