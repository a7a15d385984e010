#pragma once
// NF-e of layout 4.00 for the DANFE tests, signed with the tests' throwaway
// certificate and, when authorised, joined with the state's protocol into an
// nfeProc; their cancellation and CC-e answers.
#include <string>

namespace lumenar::nfe::test {

struct NotaTeste {
  int itens = 3;
  std::string tpEmis = "1";
  std::string tpAmb = "1";
  std::string tpImp = "1";
  std::string infCpl = "Pedido 77|Entrega em horario comercial";
  bool duplicatas = true;
  bool doisVolumes = true;
  bool obsCont = true;
  bool fcp = true;
  std::string nNF = "123";
};

// The 44-digit key of an NF-e number (check digit computed).
std::string chaveTeste(const std::string& nNF, const std::string& tpEmis);
// The signed NFe element.
std::string nfeAssinada(const NotaTeste& n);
// The nfeProc: the signed NF-e and a protNFe of the same key (cStat, nProt).
std::string nfeProc(const NotaTeste& n, const std::string& cStat = "100", const std::string& nProt = "135260000012345");
// The procEventoNFe of a cancellation of that key, answered cStat (nProt may be empty).
std::string cancelamento(const std::string& chave, const std::string& cStat = "135",
                         const std::string& nProt = "135260000099999");
// An authorised CC-e of that key with the text given.
std::string cce(const std::string& chave, const std::string& correcao);

}  // namespace lumenar::nfe::test
