// The program: the command-line jobs, or the windows. SIGINT, SIGTERM and
// SIGHUP end either in order (stop_signals.h): the windows free this
// workstation's terminal and exit with status 0; a job removes what it left
// half done and exits with 128 + the signal.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli_jobs.h"
#include "app/command_line.h"
#include "app/start_checks.h"
#include "app/startup.h"
#include "platform/base/stop_signals.h"
#include "platform/forms/application.h"
#include "platform/qt/qt_application.h"

#ifndef LUMENAR_VERSION
#define LUMENAR_VERSION "0"
#endif

namespace {

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

constexpr const char* kNoScreen =
    "lumenar: nenhuma tela disponível (DISPLAY não definido ou sem servidor gráfico). Abra o sistema na área de "
    "trabalho, ou defina QT_QPA_PLATFORM=offscreen para rodar sem tela.\n";

// Whether the toolkit will find a screen to draw on; without one it would
// abort with a message of its own.
bool hasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform) {
    if (std::strncmp(platform, "xcb", 3) == 0) return isSet("DISPLAY");
    if (std::strncmp(platform, "wayland", 7) == 0) return isSet("WAYLAND_DISPLAY");
    return true;  // offscreen, vnc and the like need none
  }
  return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lumenar;
  stop::installSignalHandlers();
  std::string problem;
  const std::optional<app::CommandLine> cl =
      app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &problem);
  if (!cl) {
    std::cerr << "lumenar: " << problem << "\n" << app::usageText();
    return 2;
  }
  switch (cl->action) {
    case app::CommandLine::Action::Help:
      std::cout << app::usageText();
      return 0;
    case app::CommandLine::Action::Version:
      std::cout << "lumenar " << LUMENAR_VERSION << "\n";
      return 0;
    default:
      break;
  }

  // A refusal before the windows shows a box too when the windows were
  // asked for: their toolkit is started for it.
  std::unique_ptr<qt::QtApplication> gui;
  const app::StartBoxes boxes = [&]() -> forms::Dialogs* {
    if (cl->action != app::CommandLine::Action::Run || !hasDisplay()) return nullptr;
    if (!gui) {
      gui = std::make_unique<qt::QtApplication>(argc, argv, kNoScreen);
      gui->answerBoxesOnStop();
    }
    return &gui->dialogs();
  };
  if (!app::passStartChecks(boxes)) return 1;
  try {
    if (cl->action == app::CommandLine::Action::CreateDatabase) return app::createDatabaseJob(*cl);
    if (cl->action == app::CommandLine::Action::ResetPassword) return app::resetPasswordJob(*cl);
    if (!hasDisplay()) {
      std::cerr << kNoScreen;
      return 1;
    }
    if (cl->demo) app::prepareDemo();
  } catch (const std::exception& e) {
    app::sayStartRefused(e, boxes());
    return 1;
  }

  if (!gui) gui = std::make_unique<qt::QtApplication>(argc, argv, kNoScreen);
  forms::Application application(gui->dialogs());
  qt::Renderer windows(*gui, application);
  app::Program program(application);
  if (program.startRefused()) return 1;
  return windows.run();
}
