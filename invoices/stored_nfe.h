#pragma once
// The NF-e a workstation keeps in a company's folder, read for what a person
// needs to find it again and for what became of it: after a database restore
// an NF-e the state authorised, denied or cancelled since may be on the
// workstation and missing from the database, and its number is the state's
// whatever the database says.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::invoices {

// What became of an NF-e at the state. Each of them uses its number.
enum class NfeFate {
  Authorised,  // in force: entered again in the database, or cancelled
  Denied,      // nothing to do
  Cancelled,   // nothing to do
};

struct StoredNfe {
  std::string chave;
  NfeFate fate = NfeFate::Authorised;
  std::string protocolo;     // the state's nProt of the authorisation (or denial)
  std::string situacao;      // "100 - Autorizado o uso da NF-e", or the cancellation's words
  std::string cStat;         // the fate's code: 100, 302, 135...
  std::string cancelamento;  // the cancellation event's protocol, when cancelled
  std::string destinatario;  // dest/xNome
  Decimal valor;             // total/ICMSTot/vNF
  std::string emissao;       // ide/dhEmi as "DD/MM/YYYY"
  std::string tpAmb;         // "1" production, "2" homologation
};

// What the workstation keeps of the key: its stored NF-e ("‹key›-nfe.xml", or
// "-den.xml" denied) when its own protNFe says the state authorised or
// denied that key, cancelled when a cancellation the state registered for
// the key is kept beside it ("‹key›-caneve.xml" of the events window, or
// "‹key›_110111_‹seq›-procEventoNFe.xml" of the outside program's folders).
// A kept cancellation alone names the NF-e too, without its recipient.
std::optional<StoredNfe> storedNfe(const std::filesystem::path& folder, std::string_view key);

// The key a kept file's name stands for when it is one of the files above;
// empty otherwise.
std::string keptFileKey(std::string_view fileName);

// What the state's situation reply (retConsSitNFe) says became of the key:
// authorised, denied or cancelled (101, 151, 155) with the authorisation's
// protocol and the reply's code and words; nothing when it says none of them.
struct StateFate {
  NfeFate fate = NfeFate::Authorised;
  std::string protocolo, cStat, situacao, tpAmb;
};
std::optional<StateFate> stateFate(std::string_view reply, std::string_view key);

// "NF-e 17 (chave ‹K›, destinatário ‹X›, valor R$ 197,00, emitida em
// 13/12/2026, protocolo ‹P›)".
std::string describeStoredNfe(const StoredNfe& nfe);

// The number of a key (positions 26-34) and its series (23-25), as whole numbers.
std::int64_t keyNumber(std::string_view key);
std::string keySeries(std::string_view key);

}  // namespace lumenar::invoices
