#pragma once
// Helpers of the CF-e engine tests: a fresh data root per process (the
// exception log lands in its program folder), the dictionaries the program
// ships, and one coupon written as steps that both roads replay: typed into
// the data sets field by field, or given as TX2 text.
#include <filesystem>
#include <string>
#include <vector>

#include "sat/model/cfe_datasets.h"
#include "tests/nfe_model/nfe_test.h"

namespace lumenar::sat::test {

using nfe::test::readLines;
// The message of the exception of class E that run throws.
template <typename E>
std::string falha(const std::function<void()>& run) {
  return nfe::test::failure<E>(run);
}
using nfe::test::useFreshDataRoot;

inline std::string dicionario(TVersaoEsquema versao) {
  return std::string(SAT_TEMPLATES) + "/Conversor/" + VersaoEsquemaCFeToStr(versao) + "/CFeSatDataSets.xml";
}

// A command ("INCLUIR", "INCLUIRPARTE" with its part) or a field and its value.
struct Passo {
  std::string nome;
  std::string valor;
  bool comando = false;
};

inline Passo cmd(std::string nome, std::string parte = {}) { return {std::move(nome), std::move(parte), true}; }

// Replays the steps on the data sets, as the SAT window would.
inline void digitar(TqelCFeSatDataSets& ds, const std::vector<Passo>& passos) {
  for (const Passo& p : passos) {
    if (!p.comando) {
      ds.Campo(p.nome).SetAsString(p.valor);
    } else if (p.nome == "INCLUIR") {
      ds.Incluir();
    } else if (p.nome == "INCLUIRITEM") {
      ds.IncluirItem();
    } else if (p.nome == "SALVARITEM") {
      ds.SalvarItem();
    } else if (p.nome == "INCLUIRPARTE") {
      ds.IncluirParte(p.valor);
    } else if (p.nome == "SALVARPARTE") {
      ds.SalvarParte(p.valor);
    } else if (p.nome == "SALVAR") {
      ds.Salvar();
    } else if (p.nome == "CANCELAR") {
      ds.Cancelar();
    }
  }
}

// The same steps as TX2 lines (CR LF).
inline std::string tx2(const std::vector<Passo>& passos) {
  std::string texto;
  for (const Passo& p : passos) {
    texto += p.comando ? (p.valor.empty() ? p.nome : p.nome + "=" + p.valor) : p.nome + "=" + p.valor;
    texto += "\r\n";
  }
  return texto;
}

// Types the steps into fresh data sets of the shipped dictionary and returns the XML saved last.
inline std::string xmlDigitado(TVersaoEsquema versao, const std::vector<Passo>& passos) {
  TqelCFeSatDataSets ds;
  ds.SetVersaoEsquema(versao);
  ds.SetArquivoConversorXml(dicionario(versao));
  digitar(ds, passos);
  return ds.LoteCFeSat().empty() ? std::string() : ds.LoteCFeSat().back();
}

}  // namespace lumenar::sat::test
