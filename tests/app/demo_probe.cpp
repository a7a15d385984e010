// The program's start as another user would meet it, without a display: the
// settings, the demo database and terminal.txt, then the data module and the
// windows. Prints "conectado" when the data module connected, else every
// message the user would have seen, and exits 1.
#include <iostream>
#include <string>

#include "app/startup.h"
#include "core/data/conexao.h"
#include "platform/db/database.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace {

class PrintedDialogs : public lumenar::forms::Dialogs {
 public:
  std::string shown;
  lumenar::forms::DialogReply show(const lumenar::forms::DialogRequest& r) override {
    shown += r.text + "\n";
    return {lumenar::forms::DialogResult::Cancel, {}};
  }
};

}  // namespace

int main() {
  using namespace lumenar;
  try {
    app::loadSettings();
    app::prepareDemo();
    PrintedDialogs dialogs;
    forms::Application application(dialogs);
    app::Program program(application);
    if (program.conexao().TVKTAB.connected() && dialogs.shown.empty()) {
      std::cout << "conectado\n";
      return 0;
    }
    std::cout << dialogs.shown;
  } catch (const std::exception& e) {
    std::cout << e.what() << "\n";
  }
  return 1;
}
