#pragma once
// "Gerar via DataSets" of the NF-e window as a routine: the invoice the desk
// prepared and computed ("N.F.", "Calcular", the emission) becomes one NF-e
// of layout 4.00 in the data sets: a new NF-e, the seven fills in their
// order (identification, issuer, recipient, items, totals and transport,
// additional information, payment), the save that writes the lot, and the
// access key handed back to the desk.
//
// What would make the document invalid stops the run with a message before
// anything is handed back: the lot is not kept and the desk's key stays as
// it was. Messages that do not stop it come back as notices.
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "invoices/nfe_source.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::nfe {
class TqelNFeDataSets;
}

namespace lumenar::invoices {

struct InvoicesState;

// What the desk hands to the generation besides its rows.
struct NfeHandOver {
  std::array<std::string, 3> referencedKeys;  // vnferef1..vnferef3
  int lineCount = 0;                          // vqtditensnf, the lines "Calcular" computed
  std::array<Decimal, 5> difal{};             // vpardifal1..vpardifal5 as "Calcular" read them
  // The key the invoice took at issue: its code cNF is this NF-e's and the
  // generated key must be this one. Empty: a code from the moment.
  std::string issuedKey;
};

struct NfeGenerated {
  std::string refusal;               // set: nothing was generated
  std::vector<std::string> notices;  // shown; the run went on
  std::string lote;                  // mmXML: the lot's text
  std::string key;                   // the 44 digits of the access key
  bool imprimirDuplicata = false;    // the DANFE prints the duplicates
  Decimal fcpst;                     // the invoice's FCP-ST total
};

// The dictionary the program ships, under the program folder.
inline constexpr const char* kNfeDictionary = "nfe\\Templates\\vm60\\Conversor\\NFeDataSets.xml";

// The instant of a generation: the NF-e says it was issued then, in its
// state's legal time.
using GenerationInstant = std::chrono::sys_seconds;
inline GenerationInstant generationNow() {
  return std::chrono::floor<std::chrono::seconds>(wallClockNow());
}

// btnGerarClick over a snapshot of the desk; `now` gives the code cNF when
// the invoice has no issued key.
// Why the NF-e of the source cannot be made in the environment it is made
// for: its number was issued in the other one's numbering (sent there, it
// could be a number that environment already used). Empty when it can.
std::string environmentRefusal(const NfeSource& source);

NfeGenerated gerarNFe(const NfeSource& source, const NfeHandOver& handOver, nfe::TqelNFeDataSets& dataSets,
                      std::string_view dictionary, GenerationInstant now);

// The same over the desk's state: the hand-over read from it, and on success
// the key (vchavenfe) and the FCP-ST total (vtotfcpst) written to it.
NfeGenerated gerarNFe(const NfeSource& source, InvoicesState& state, nfe::TqelNFeDataSets& dataSets,
                      std::string_view dictionary, GenerationInstant now);

inline constexpr const char* kNoTimeZone =
    "Defina o fuso horário (-03:00 ou -02:00) na tela do cadastro da empresa aba config5";
inline constexpr const char* kBadSeries = "Série da empresa inválida: informe um número no cadastro da empresa.";
inline constexpr const char* kReturnWithoutReference =
    "Nota de devolução exige a chave da NF-e referenciada: marque a exigência na natureza de operação.";
inline constexpr const char* kNoTypedReference = "Cond. Pagto exige NF Referenciada e não foi digitado";
// The generated key is not the one stored at issue (the invoice's date,
// number or company changed since): nothing goes out under another key.
std::string keyMismatch(std::string_view generated, std::string_view issued);
inline constexpr const char* kPaymentAsCash =
    "Não foi definido a forma de pagamento nessa cond. pagto. Será definido nessa NF-e como 01-Dinheiro";

}  // namespace lumenar::invoices
