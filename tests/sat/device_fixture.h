#pragma once
// Helpers of the SAT device tests: a component pointed at the simulated device
// library (sat/simulator/sat_simulado.c) in a fresh data root, the library's
// own controls, and a sale written by the CF-e data sets.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/exceptions.h"
#include "tests/sat/sat_test.h"

namespace lumenar::sat::test {

namespace fs = std::filesystem;

inline constexpr const char* kCodigo = "Segredo#Ativa123";

inline std::string lerArquivo(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::ostringstream texto;
  texto << entrada.rdbuf();
  return texto.str();
}

// Every regular file under a folder, recursively.
inline std::vector<fs::path> arquivosEm(const fs::path& pasta) {
  std::vector<fs::path> lista;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(pasta, ec)) {
    if (e.is_regular_file()) lista.push_back(e.path());
  }
  return lista;
}

// The files of a folder whose names end with the text.
inline std::vector<fs::path> terminadosEm(const fs::path& pasta, std::string_view fim) {
  std::vector<fs::path> lista;
  for (const fs::path& p : arquivosEm(pasta)) {
    if (p.filename().string().ends_with(fim)) lista.push_back(p);
  }
  return lista;
}

// A sale of one item, as the CF-e data sets write it (layout 0.07).
inline std::string vendaXml(std::string produto = "Açúcar cristal 1kg") {
  return xmlDigitado(TVersaoEsquema::ve0007,
                     {cmd("INCLUIR"),
                      {"versaoDadosEnt_A03", "0.07"},
                      {"CNPJ_B11", "16716114000172"},
                      {"signAC_B12", "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT"},
                      {"numeroCaixa_B14", "001"},
                      {"CNPJ_C02", "08723218000186"},
                      {"IE_C12", "149626224113"},
                      {"cRegTribISSQN_C15", "1"},
                      {"indRatISSQN_C16", "N"},
                      {"cMP_WA03", "01"},
                      {"vMP_WA04", "10.00"},
                      cmd("INCLUIRITEM"),
                      {"nItem_H02", "1"},
                      {"cProd_I02", "0001"},
                      {"xProd_I04", produto},
                      {"NCM_I05", "17019900"},
                      {"CFOP_I06", "5102"},
                      {"uCom_I07", "UN"},
                      {"qCom_I08", "1.0000"},
                      {"vUnCom_I09", "10.00"},
                      {"indRegra_I11", "A"},
                      {"Orig_N06", "0"},
                      {"CSOSN_N10", "102"},
                      {"CST_Q07", "07"},
                      {"CST_S07", "07"},
                      cmd("SALVARITEM"),
                      cmd("SALVAR")});
}

class DispositivoSat : public ::testing::Test {
 protected:
  void SetUp() override {
    root = useFreshDataRoot();
    // The workstation key that seals secrets lives in the test's own folder.
    ::setenv("LUMENAR_CONFIG_HOME", (root / "config").c_str(), 1);
    SetDiretorioLogExcecao("");
    biblioteca = ::dlopen(SAT_SIMULADO, RTLD_NOW);
    ASSERT_NE(biblioteca, nullptr) << ::dlerror();
    definirFn = reinterpret_cast<void (*)(const char*, const char*)>(::dlsym(biblioteca, "sat_simulado_ajustar"));
    chamadasFn = reinterpret_cast<const char* (*)()>(::dlsym(biblioteca, "sat_simulado_chamadas"));
    retidasFn = reinterpret_cast<int (*)()>(::dlsym(biblioteca, "sat_simulado_retidas"));
    definir("limpar", "");
    definir("reter", "0");
    definir("codigo", kCodigo);
    definir("atraso_ms", "0");
    definir("campo7", "");
    definir("quebras", "0");
    sat = novoComponente();
  }
  void TearDown() override {
    if (definirFn) definir("reter", "0");  // a call a test held back ends
    sat.reset();
    SetDiretorioLogExcecao("");
    ::dlclose(biblioteca);
    ::unsetenv("LUMENAR_CONFIG_HOME");
  }

  std::unique_ptr<TqelCFeSat> novoComponente() {
    auto c = std::make_unique<TqelCFeSat>();
    c->SetNomeDllSat(SAT_SIMULADO);
    c->CodigoAtivacao = kCodigo;
    c->CnpjContribuinte = "08723218000186";
    c->CnpjSoftwareHouse = "16716114000172";
    c->SetUF("SP");
    c->OnProgressLog = [this](const std::string& texto) { progresso.push_back(texto); };
    return c;
  }

  void definir(const char* chave, const std::string& valor) { definirFn(chave, valor.c_str()); }
  std::string chamadas() const { return chamadasFn(); }
  // How many calls the device has held back (definir("reter", "1") holds
  // every call until definir("reter", "0")).
  int retidas() const { return retidasFn(); }
  fs::path pastaLog() const { return programDir() / "Log"; }
  fs::path pastaCopias() const { return programDir() / "CopiaSeguranca"; }

  // No file under the data root holds the text.
  void semSegredoEmArquivos(const std::string& segredo) const {
    for (const fs::path& p : arquivosEm(root)) {
      EXPECT_EQ(lerArquivo(p).find(segredo), std::string::npos) << p;
    }
  }

  fs::path root;
  void* biblioteca = nullptr;
  void (*definirFn)(const char*, const char*) = nullptr;
  const char* (*chamadasFn)() = nullptr;
  int (*retidasFn)() = nullptr;
  std::unique_ptr<TqelCFeSat> sat;
  std::vector<std::string> progresso;
};

}  // namespace lumenar::sat::test
