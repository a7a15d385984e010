#pragma once
// Answers of the tax authority as the NF-e message tests need them.
#include <string>
#include <vector>

namespace lumenar::nfe::test {

inline constexpr const char* kNS = "http://www.portalfiscal.inf.br/nfe";
// The access keys of the tests' two NF-e (the first is the signed fixture's).
inline const std::string kChave1 = "35240331572604000136550010000001231000048154";
inline const std::string kChave2 = "35240331572604000136550010000001241000048159";

// The fixture's 4.00 NF-e, signed once per run with the test certificate.
const std::string& nfeAssinada();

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
