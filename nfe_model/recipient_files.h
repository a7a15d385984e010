#pragma once
// Files of the recipient XML builders: documents written whole into folders the
// settings name, and the marker files the sending step leaves behind.
#include <string>
#include <string_view>

namespace lumenar::nfe::recipient {

// Writes text whole to the file a setting or builder names (folders created);
// returns its local path. A refused path: EqelNFeConfigException; a failed
// write: fiscal::FiscalError with its message.
std::string Gravar(std::string_view texto, std::string_view arquivo);

// The value of "env-lot" in a name=value marker file; empty when the file is
// missing or holds none.
std::string LoteDoMarcador(std::string_view marcador);

// True for exactly `tamanho` decimal digits: the only keys and receipt numbers
// that may become file names.
bool SoDigitos(std::string_view texto, std::size_t tamanho);

// Text without its surrounding blanks and line breaks.
std::string Aparar(std::string_view texto);

}  // namespace lumenar::nfe::recipient
