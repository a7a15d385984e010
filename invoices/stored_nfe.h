#pragma once
// The authorised (or denied) NF-e a workstation keeps in a company's folder,
// read for what a person needs to find it again: after a database restore
// an NF-e the state authorised may be on the workstation and missing from
// the database, and its number is the state's whatever the database says.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::invoices {

struct StoredNfe {
  std::string chave;
  std::string protocolo;     // the state's nProt of that key
  std::string situacao;      // "100 - Autorizado o uso da NF-e"
  bool denegada = false;     // denied: the number is used all the same
  std::string destinatario;  // dest/xNome
  Decimal valor;             // total/ICMSTot/vNF
  std::string emissao;       // ide/dhEmi as "DD/MM/YYYY"
  std::string tpAmb;         // ide/tpAmb: "1" production, "2" homologation
};

// The stored file of the key ("‹key›-nfe.xml", or "-den.xml" denied) when its
// own protNFe says the state authorised or denied that key.
std::optional<StoredNfe> storedNfe(const std::filesystem::path& folder, std::string_view key);

// "NF-e 17 (chave ‹K›, destinatário ‹X›, valor R$ 197,00, emitida em
// 13/12/2026, protocolo ‹P›)".
std::string describeStoredNfe(const StoredNfe& nfe);

// The number of a key (positions 26-34) and its series (23-25), as whole numbers.
std::int64_t keyNumber(std::string_view key);
std::string keySeries(std::string_view key);

}  // namespace lumenar::invoices
