#pragma once
// Helpers of the NF-e services tests: a fresh data root per test, the files the
// program ships found in the build's program folder, a seal key of the test's
// own, and one mock SEFAZ per suite that needs it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "nfe_model/folders.h"
#include "nfe_services/nfe.h"
#include "platform/base/settings.h"
#include "tests/nfe_model/nfe_test.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"

namespace lumenar::nfe::test {

namespace fs = std::filesystem;

class NFeServicos : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = useFreshDataRoot();
    program_ = GetDiretorioAtual();
    ::setenv("LUMENAR_INSTALL_DIR", NFE_INSTALL_DIR, 1);
    fs::create_directories(root_ / "config");
    ::setenv("LUMENAR_CONFIG_HOME", (root_ / "config").c_str(), 1);
    Settings::instance().set("fiscal_hosts", "localhost");
    Settings::instance().set("fiscal_ca_bundle", fiscal::testing::testPki().caPem.string());
    Settings::instance().set("nfe_servidores_url", "");
  }
  void TearDown() override {
    ::unsetenv("LUMENAR_INSTALL_DIR");
    Settings::instance().set("fiscal_hosts", "");
    Settings::instance().set("fiscal_ca_bundle", "");
    Settings::instance().set("nfe_servidores_url", "");
  }

  // Writes text to a file of the program folder (folders made); returns its path.
  std::string escrever(const std::string& relativo, const std::string& texto) {
    const fs::path file = fs::path(program_) / relativo;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << texto;
    return file.string();
  }
  static std::string ler(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
  std::string program_;
};

// The mock SEFAZ of tests/support/mock_sefaz.py, one per suite.
class ComMockSefaz : public NFeServicos {
 protected:
  static void SetUpTestSuite() {
    log_ = new fs::path(fiscal::testing::scratchFolder("mock-sefaz") / "requests.log");
    const auto& pki = fiscal::testing::testPki();
    server_ = new fiscal::testing::TestServer(
        MOCK_SEFAZ, {pki.serverCertPem.string(), pki.serverKeyPem.string(), pki.caPem.string(), log_->string(),
                   std::string(SHARED_SCHEMAS) + "/PL_009_V4"});
  }
  static void TearDownTestSuite() {
    delete server_;
    delete log_;
    server_ = nullptr;
    log_ = nullptr;
  }
  void SetUp() override {
    NFeServicos::SetUp();
    fs::remove(*log_);
  }

  static std::string url(const std::string& path) { return server_->url(path); }
  // The requests the mock received since the test began.
  static std::vector<nlohmann::json> pedidos() {
    std::vector<nlohmann::json> out;
    std::ifstream in(*log_);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  // A component for SP in homologation with the shop's A1, its servers file in
  // the program folder pointing at the mock.
  void configurar(TqelNFe& nfe, const std::string& servidores) {
    escrever("nfeServidoresHom.ini", servidores);
    nfe.SetArquivoServidoresHom("nfeServidoresHom.ini");
    nfe.SetArquivoServidoresProd("nfeServidoresProd.ini");
    nfe.SetUF("SP");
    nfe.CNPJ = "12345678000195";
    nfe.CaminhoCertificado = fiscal::testing::testPki().a1Pfx.string();
    nfe.SenhaCertificado = fiscal::testing::kA1Password;
    nfe.TimeOut = 60000;  // as long as a real exchange may take on a loaded computer
    nfe.AtualizarArquivoServidores = false;
  }
  std::string servidoresSP() const {
    std::string t = "endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx\r\n[SP]\r\n";
    for (const char* k : {"NfeStatusServico4", "NfeConsulta4", "NfeInutilizacao4", "NfeRecepcao4", "NfeRetRecepcao4",
                          "CadConsulta4", "NfeStatusServico3", "NfeStatusServico2", "NfeConsulta2"}) {
      t += std::string(k) + "=" + url(std::string("/sp/") + k) + "\r\n";
    }
    t += "[SVCAN]\r\nNfeStatusServico4=" + url("/svcan/NfeStatusServico4") + "\r\n";
    t += "[MG]\r\nNfeConsulta4=" + url("/mg/NfeConsulta4") + "\r\n";
    return t;
  }

  inline static fs::path* log_ = nullptr;
  inline static fiscal::testing::TestServer* server_ = nullptr;
};

}  // namespace lumenar::nfe::test
