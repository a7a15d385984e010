#pragma once
// A Windows INI settings file held as its lines, so a save changes only the keys
// written: other sections, keys, comments and their order stay as the file had
// them. Sections and keys compare without regard to case; a key written that the
// file lacks goes at the end of its section, a missing section at the end of the
// file. The text is kept as UTF-8.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::sat {

class TIniTexto {
 public:
  TIniTexto() = default;
  // Reads the file; a missing one reads as empty.
  explicit TIniTexto(std::filesystem::path arquivo);

  bool ValorExiste(std::string_view secao, std::string_view chave) const;
  std::string LerTexto(std::string_view secao, std::string_view chave, std::string_view padrao) const;
  // Decimal integers; a missing key or a text that is no integer gives the default.
  int LerInteiro(std::string_view secao, std::string_view chave, int padrao) const;
  // "1"/"0"; also "true"/"false" in any case.
  bool LerBooleano(std::string_view secao, std::string_view chave, bool padrao) const;

  // Line breaks in a value are dropped: one key, one line.
  void EscreverTexto(std::string_view secao, std::string_view chave, std::string_view valor);
  void EscreverInteiro(std::string_view secao, std::string_view chave, int valor);
  void EscreverBooleano(std::string_view secao, std::string_view chave, bool valor);

  // The whole file, CR LF line ends.
  std::string Texto() const;
  // Writes the file whole (a temporary file renamed onto it), owner-only when
  // new; throws FileWriteError.
  void Gravar() const;
  const std::filesystem::path& Arquivo() const { return arquivo_; }

 private:
  // The index of the section's header line; npos when missing.
  std::size_t secao(std::string_view nome) const;
  // The index of the key's line inside the section starting at header; npos when missing.
  std::size_t chave(std::size_t cabecalho, std::string_view nome) const;

  std::filesystem::path arquivo_;
  std::vector<std::string> linhas_;
};

}  // namespace lumenar::sat
