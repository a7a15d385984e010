// Every file the program reads, as one table: a pipe nobody writes, the
// zero device (through a link the test makes in its own folder) and a file of
// 300 MB (sparse: no disk taken) at each reader's file are refused at once,
// before a byte is read (the child reads next to nothing), by a message that
// names the file. Each read
// runs in a child of its own, with a cap on its memory and on its time, so a
// reader that blocked or read for ever could neither hang the test nor fill
// the computer's memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/admin_password.h"
#include "core/data/terminal_file.h"
#include "core/login/workstation.h"
#include "nfe_services/nfe.h"
#include "nfe_services/servers_refresh.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/fiscal/sealed_secret.h"
#include "platform/net/https_client.h"
#include "platform/report/layout_json.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_schema.h"
#include "sat/device/pedidos_mfe.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/window/session_numbers.h"
#include "tests/support/bounded_call.h"
#include "tests/support/test_db.h"
#include "tests/support/unreadable_files.h"

namespace lumenar {
namespace {
namespace fs = std::filesystem;

// What a call said: its result, or the message of what it threw.
std::string said(const std::function<std::string()>& call) {
  try {
    return call();
  } catch (const std::exception& e) {
    return e.what();
  }
}

struct Reader {
  const char* name;
  std::function<fs::path()> file;     // where the reader looks (the data root is fresh)
  std::function<std::string()> read;  // the program's own call that reads it
  bool names = true;                  // false: a sweep that passes the file over in silence
};

class FileReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    test::prepareTestEnvironment();
    root = dataRoot();
    config = root.parent_path() / ("config-" + std::to_string(::getpid()));
    fs::create_directories(config);
    ::setenv("LUMENAR_CONFIG_HOME", config.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(config); }
  fs::path root, config;
};

// What a reader that refuses a file before its first byte reads meanwhile
// (its own settings, a schema's neighbours): far below the smallest file
// planted (a pipe or a device read on gives megabytes).
constexpr std::uintmax_t kNextToNothing = 1u << 20;

// The refusal names the file and says why, whatever the reader wraps around it.
bool refusedNamingIt(test::Unreadable kind, const fs::path& file, const std::string& text) {
  if (kind != test::Unreadable::Huge) return text.find(test::unreadableRefusal(kind, file, 0)) != std::string::npos;
  const std::string head = "O arquivo " + file.string() + " tem 300 MB, mais que os ";
  return text.find(head) != std::string::npos &&
         text.find(" que esse arquivo pode ter, e não foi lido.") != std::string::npos;
}

TEST_F(FileReaders, APipeADeviceOrAHugeFileIsRefusedAtOnceNamingIt) {
  const auto inProgram = [](const char* name) { return [name] { return programDir() / name; }; };
  const Reader readers[] = {
      {"settings (lumenar.conf), at start", [this] { return config / "lumenar.conf"; },
       [this] {
         Settings::instance().load(config / "lumenar.conf");
         return std::string("lido");
       }},
      {"terminal.txt, at start and at the login", [] { return mapPath(R"(c:\txt1\terminal.txt)"); },
       [] { return core::readTerminalFile(core::startupTerminalPaths()).value().databasePath; }},
      {"c:\\terminal.txt, when the first is missing", [] { return mapPath(R"(c:\terminal.txt)"); },
       [] { return core::readTerminalFile(core::startupTerminalPaths()).value().databasePath; }},
      {"workstation-id, at the login", [] { return dataRoot() / "workstation-id"; },
       [] { return core::workstationId(); }},
      {"cfesatConfig.ini, the SAT settings", inProgram("cfesatConfig.ini"),
       [] {
         sat::TqelCFeSat sat;
         sat.LoadConfig("");
         return std::string("lido");
       }},
      {"cfesatConfig.ini, the MF-e sweep at start", inProgram("cfesatConfig.ini"),
       [] { return std::to_string(sat::retirarPedidosMFeAbandonados()) + " pedidos retirados"; }, false},
      {"sessoesSat.txt, the SAT window's session numbers", inProgram("sessoesSat.txt"),
       [] { return std::to_string(sat::SessionNumbers(7).proxima()); }},
      {"nfeConfig.ini, the NF-e settings after the login", inProgram("nfeConfig.ini"),
       [] {
         nfe::TqelNFe nfe;
         nfe.LoadConfig("");
         return std::string("lido");
       }},
      {"a settings file of the fiscal components", inProgram("nfeServidoresHom.ini"),
       [] { return IniFile(programDir() / "nfeServidoresHom.ini").Text(); }},
      {"the servers list copied before its refresh", inProgram("nfeServidoresProd.ini"),
       [] {
         nfe::AtualizacaoServidores a;
         a.producao = programDir() / "nfeServidoresProd.ini";
         a.homologacao = programDir() / "nfeServidoresHom.ini";
         a.loja = "https://sefaz.gov.br/loja";
         a.agora = [] { return fs::file_time_type::clock::now(); };
         a.baixar = [](const std::string&, const std::string&) {};
         a.ler = [](const fs::path&) { return std::string(); };
         return nfe::AtualizarServidores(a);
       }},
      {"the key that seals the settings' secrets", [this] { return config / "fiscal-secret.key"; },
       [] { return fiscal::sealSecret("senha"); }},
      {"a report layout", [this] { return root / "layouts" / "recibo.json"; },
       [this] {
         report::loadLayout(root / "layouts" / "recibo.json");
         return std::string("lido");
       }},
      {"an XML schema", [this] { return root / "esquemas" / "nota.xsd"; },
       [this] {
         const xml::XmlDocument doc = xml::XmlDocument::parse("<nota/>");
         return std::to_string(xml::validateBySchema(doc, root / "esquemas" / "nota.xsd").size()) + " erros";
       }},
      {"the certificate authorities (fiscal_ca_bundle)", [this] { return root / "autoridades.pem"; },
       [this] { return net::caBundleProblem((root / "autoridades.pem").string()); }},
      {"the administrator's password file", [this] { return root / "senha.txt"; },
       [this] { return app::readAdminPassword((root / "senha.txt").string()).error; }},
  };
  for (const Reader& r : readers) {
    for (const test::Unreadable kind : test::kUnreadableFiles) {
      SCOPED_TRACE(std::string(r.name) + ", " + test::nameOf(kind));
      const fs::path file = r.file();
      test::plantUnreadable(kind, file);
      const test::BoundedCall call = test::callInChild([&] { return said(r.read); }, {.memoryMegabytes = 1024});
      fs::remove(file);
      EXPECT_TRUE(call.ended) << "the reader blocked or read on";
      if (!call.ended) continue;
      EXPECT_LT(call.readBytes, kNextToNothing) << "the reader read the file before refusing it";
      if (r.names)
        EXPECT_TRUE(refusedNamingIt(kind, file, call.said)) << call.said;
      else
        EXPECT_EQ(call.said, "0 pedidos retirados");
    }
  }
}

}  // namespace
}  // namespace lumenar
