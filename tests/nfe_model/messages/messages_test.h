#pragma once
// Answers of the tax authority as the NF-e message tests need them.
#include <string>
#include <vector>

namespace lumenar::nfe::test {

struct Prot {
  std::string chave;
  std::string cStat;
  std::string nProt;
  std::string digVal;
};

// <protNFe versao="4.00"><infProt Id="ID..."> with the eight fields, in the NF-e namespace.
std::string protocolo(const std::string& chave, const std::string& cStat, const std::string& nProt,
                      const std::string& digVal);
// retConsReciNFe (batch cStat 104, nRec 351000000012345) holding one protNFe per entry.
std::string respostaRecibo(const std::vector<Prot>& protocolos);
// retConsSitNFe (cStat of the protocol) holding one protNFe.
std::string respostaConsulta(const Prot& p);

// The schema's messages for an NF-e namespace document; empty when it is valid.
std::string errosEsquema(const std::string& xml, const std::string& xsd);

}  // namespace lumenar::nfe::test
