// The tax authority's answers as the NF-e services read them: the SOAP body,
// tags by plain text, the NF-e of a batch counted and cut out, keys, ids and
// the digest of a protocol.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_model/exceptions.h"
#include "nfe_model/xml_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumenar::nfe;
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  for (const char* tag : {"cStat", "xMotivo", "nProt", "chNFe", "dhRecbto", "digVal"}) GetValorTag(tag, answer);
  GetValorTagFilha("infProt", "cStat", answer);
  GetValorTagFilha("retEvento", "nProt", answer);
  GetNRec(answer);
  ExtrairChaveNFe(answer);
  GetIdNFe(answer, true);
  PossuiAssinatura(answer);
  DigestValueConfere(answer, answer);
  ContarNFe(answer);
  ContarNFeXml(answer);
  for (std::size_t i = 0; i < 3; ++i) {
    GetXmlNFePorIndice(i, answer, true);
    GetXmlNFePorIndice(i, answer, false);
    ExtrairXmlNFePorIndice(i, answer, true);
    ExtrairXmlNFePorIndice(i, answer, false);
  }
  NosNFe(answer, "//zdq:protNFe");
  try {
    GetAtributoXml(answer, "infNFe", "Id");
    GetIdNota(answer);
  } catch (const EqelNFeException&) {
  }
  return 0;
}
