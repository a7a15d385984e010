#include <cstring>
#include <iostream>

#include "app/startup.h"
#include "core/data/database_setup.h"
#include "platform/forms/application.h"
#include "platform/qt/qt_application.h"

namespace {

void usage() {
  std::cout << "uso: lumenar [--demo] [--create-database CAMINHO]\n"
               "  --demo                    cria o banco de demonstração e o terminal.txt quando faltam\n"
               "  --create-database CAMINHO cria um banco vazio com todas as tabelas e sai\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lumenar;
  bool demo = false;
  try {
    app::loadSettings();
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--create-database") == 0 && i + 1 < argc) {
        core::createFullDatabase(argv[i + 1], core::configuredCredentials());
        std::cout << "Banco criado: " << argv[i + 1] << "\n";
        return 0;
      } else if (std::strcmp(argv[i], "--demo") == 0) {
        demo = true;
      } else if (std::strncmp(argv[i], "-", 1) == 0 && std::strcmp(argv[i], "--help") == 0) {
        usage();
        return 0;
      }
    }
    if (demo) app::prepareDemo();
  } catch (const std::exception& e) {
    std::cerr << "lumenar: " << e.what() << "\n";
    return 1;
  }

  qt::QtApplication gui(argc, argv);
  forms::Application application(gui.dialogs());
  qt::Renderer windows(gui, application);
  app::Program program(application);
  return windows.run();
}
