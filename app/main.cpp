#include <cstring>
#include <iostream>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "core/data/database_setup.h"
#include "core/state.h"
#include "platform/base/paths.h"

namespace {

void usage() {
  std::cout << "uso: lumenar [--demo] [--create-database CAMINHO]\n"
               "  --demo                    cria o banco de demonstração e o terminal.txt quando faltam\n"
               "  --create-database CAMINHO cria um banco vazio com todas as tabelas e sai\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lumenar;
  try {
    app::loadSettings();
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--create-database") == 0 && i + 1 < argc) {
        core::createFullDatabase(argv[i + 1], core::configuredCredentials());
        std::cout << "Banco criado: " << argv[i + 1] << "\n";
        return 0;
      } else if (std::strcmp(argv[i], "--demo") == 0) {
        demo = true;
      } else {
        usage();
        return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
      }
    }
    if (demo) app::prepareDemo();

    app::Program program;
    program.conexao->DataModuleCreate([](const std::exception& e) { std::cerr << e.what() << "\n"; });
    std::cout << "Lumenar\n  banco: " << program.conexao->TVKTAB.databaseName()
              << (program.conexao->TVKTAB.connected() ? " (conectado)" : " (desconectado)")
              << "\n  terminal: " << program.state->vterminal << "\n  dados: " << dataRoot().string() << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "lumenar: " << e.what() << "\n";
    return 1;
  }
}
