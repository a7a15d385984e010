#pragma once
// The reader of a REC text: one record per line, fields separated by "|", the
// record identifier first (upper case) and each value known by its position
// (the identifier is position 1, so the first value is position 2). Blanks
// around a line and around each value are dropped, empty lines skipped, and each
// line is escaped for XML before it is split, so values reach the data sets as
// XML text. A value "end_of_line" ends its record early: the reader marks the
// end of every record with it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::nfe {

struct TqelRecValor {
  std::string Grupo;  // the record identifier, upper case
  int Posicao = 0;
  std::string Valor;
};

class TqelRecParser {
 public:
  using TTratarRegistro = std::function<void(const std::string& identificador, const std::vector<TqelRecValor>&)>;

  explicit TqelRecParser(TTratarRegistro tratador) : tratador_(std::move(tratador)) {}

  // The REC text, or the file it names inside the data root (see source_text.h).
  void SetConteudo(std::string_view textoOuArquivo);
  const std::string& Conteudo() const { return conteudo_; }
  // Hands every record to the handler, in order.
  void Analisar();

  // While a record is handled: its line number (from 1) and its text as split.
  int LinhaAtual() const { return linhaAtual_; }
  const std::string& RegistroAtual() const { return registroAtual_; }

 private:
  TTratarRegistro tratador_;
  std::string conteudo_;
  int linhaAtual_ = 0;
  std::string registroAtual_;
};

}  // namespace lumenar::nfe
