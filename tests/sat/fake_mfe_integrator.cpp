// A fake MF-e integrator for the tests: it watches a request folder, parses
// every request it takes (recording "ok|method|identifier", or "erro|file"
// for one it cannot read), and leaves an answer in the answer folder the way
// the mode says:
//   normal   the request's identifier, written in two halves: the second
//            once the program has read the first (or after a minute),
//            echoing the request's parameters as a real integrator does;
//   outra    the identifier of another session;
//   letra    first an identifier with a letter, then, once the program has
//            read it (or after a minute), the right one;
//   mudo     no answer: the request is left where it is, and its permissions
//            recorded once ("pedido|600").
// Usage: fake_mfe_integrator <request folder> <answer folder> <mode> <record file>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/fiscal/tqel_velq_utils.h"

namespace fs = std::filesystem;
using lumenar::fiscal::kNodeText;
using lumenar::fiscal::kNodeXml;
using lumenar::fiscal::TqelVelqUtils;

namespace {

void pausar(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Waits until a process has opened the file for reading and closed it again
// (the program looked at what was written so far), at most a minute. The
// program looks again and again while it waits, so a look before the watch
// began is followed by another.
void esperarLeitura(const fs::path& arquivo) {
  const int fd = ::inotify_init1(IN_CLOEXEC);
  if (fd < 0) return;
  if (::inotify_add_watch(fd, arquivo.c_str(), IN_CLOSE_NOWRITE) >= 0) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60000) > 0) {
      char eventos[4096];
      [[maybe_unused]] const ssize_t n = ::read(fd, eventos, sizeof eventos);
    }
  }
  ::close(fd);
}

std::string resposta(const std::string& id, const std::string& parametros, const std::string& retorno) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Integrador><Identificador><Valor>" + id +
         "</Valor></Identificador><Componente Nome=\"MF-e\"><Metodo>" + parametros +
         "</Metodo></Componente><Resposta><retorno>" + retorno + "</retorno></Resposta></Integrador>";
}

void gravar(const fs::path& arquivo, const std::string& texto) {
  std::ofstream saida(arquivo, std::ios::binary);
  saida << texto;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "uso: fake_mfe_integrator <entrada> <saida> <modo> <registro>\n";
    return 2;
  }
  const fs::path entrada = argv[1], saida = argv[2], registro = argv[4];
  const std::string modo = argv[3];
  TqelVelqUtils utils;
  int contador = 0;
  std::set<fs::path> vistos;
  for (;;) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(entrada, ec)) {
      if (e.path().extension() != ".xml") continue;
      if (modo == "mudo") {
        const auto permissoes = static_cast<unsigned>(fs::status(e.path(), ec).permissions() & fs::perms::all);
        if (vistos.insert(e.path()).second) {
          std::ostringstream octal;
          octal << std::oct << permissoes;
          std::ofstream(registro, std::ios::app) << "pedido|" << octal.str() << "\n";
        }
        continue;
      }
      std::ifstream arquivo(e.path(), std::ios::binary);
      std::ostringstream texto;
      texto << arquivo.rdbuf();
      arquivo.close();
      fs::remove(e.path(), ec);
      std::string id, metodo, parametros;
      const bool lido =
          utils.IsValidXml(texto.str()) &&
          utils.XPathValue(texto.str(), "//*[local-name()='Identificador']/*[local-name()='Valor']", kNodeText, {}, id) &&
          utils.XPathValue(texto.str(), "//*[local-name()='Metodo']/@Nome", kNodeText, {}, metodo) &&
          utils.XPathValue(texto.str(), "//*[local-name()='Parametros']", kNodeXml, {}, parametros);
      std::ofstream(registro, std::ios::app) << (lido ? "ok|" + metodo + "|" + id : "erro|" + e.path().filename().string())
                                             << "\n";
      if (!lido) continue;
      const std::string nome = "resposta-" + std::to_string(++contador) + ".xml";
      const std::string retorno = id + "|08000|SAT em operação||";
      if (modo == "outra") {
        const std::string outro = std::to_string(std::stoi(id) + 1);
        gravar(saida / nome, resposta(outro, {}, outro + "|08000|SAT em operação||"));
      } else if (modo == "letra") {
        gravar(saida / ("letra-" + nome), resposta("12a456", {}, "12a456|08000|x||"));
        esperarLeitura(saida / ("letra-" + nome));
        gravar(saida / nome, resposta(id, {}, retorno));
      } else {
        const std::string inteira = resposta(id, parametros, retorno);
        std::ofstream metade(saida / nome, std::ios::binary);
        metade << inteira.substr(0, inteira.size() / 2) << std::flush;
        esperarLeitura(saida / nome);
        metade << inteira.substr(inteira.size() / 2);
      }
    }
    pausar(50);
  }
}
