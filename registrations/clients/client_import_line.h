#pragma once
// One line of the client list an outside program writes for the clients
// window's import ("Clientes"): its fixed columns, read apart from the window
// so the reader can be fuzzed on its own.
#include <string>
#include <string_view>

namespace lumenar::registrations {

// The import file's fixed columns, read from one line (WIN1252 bytes), each
// trimmed and converted to UTF-8.
struct ImportedClient {
  std::string document;  // CPF or CNPJ digits as typed
  std::string rg, street, number, district, cep, phone1, email, phone2, name, code;
};
ImportedClient readImportLine(std::string_view line);
// The document with its mask: more than 11 characters the CNPJ's, else the CPF's.
std::string maskedDocument(std::string_view digits);

}  // namespace lumenar::registrations
