#pragma once
// One line of the old system's supplier file (fornec.txt, fixed-width
// WIN1252), read apart from the suppliers window so the reader can be fuzzed
// on its own.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumenar::registrations {

struct SupplierFileLine {
  bool named = false;  // a line without a name is passed over
  std::string code;    // columns 1-8, trimmed
  // FORNECEDOR's columns the line fills (NOME, FONE, FANTASIA, ENDERECO,
  // BAIRRO, ESTADO, CEP), trimmed, in UTF-8.
  std::vector<std::pair<const char*, std::string>> columns;
};

// The line without its CR at the end; a CR or a tab inside it is a blank
// (one character, so every column keeps its place): no name or address
// holds a control character.
SupplierFileLine readSupplierLine(std::string_view line);

}  // namespace lumenar::registrations
