/*
 * Keeps an INI file in memory as a list of lines, so that comments, blank lines and unknown keys
 * survive an edit. Reads and writes find the section's header first and then search the lines up
 * to the next header. The Escrever methods change the list alone; nothing reaches the disk until
 * Gravar writes the whole text.
 */
#include "sat/device/ini_file.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/base/ascii.h"
#include "platform/base/file_write.h"

namespace lumenar::sat {
namespace {

constexpr std::size_t npos = std::string::npos;

// Returns a view into the same characters, so the result must not outlive the text passed in.
std::string_view aparado(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.remove_suffix(1);
  return t;
}

bool mesmoNome(std::string_view a, std::string_view b) { return equalsNoCase(a, b); }

// The section name of a header line, or nothing.
bool cabecalho(std::string_view linha, std::string_view& nome) {
  linha = aparado(linha);
  // The size test also keeps front and back from being called on an empty line. "[]" passes, with
  // an empty name.
  if (linha.size() < 2 || linha.front() != '[' || linha.back() != ']') return false;
  nome = aparado(linha.substr(1, linha.size() - 2));
  return true;
}

}  // namespace

// A file that cannot be opened gives an empty list, the same as an empty file.
TIniTexto::TIniTexto(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {
  std::ifstream entrada(arquivo_, std::ios::binary);
  std::string linha;
  while (std::getline(entrada, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas_.push_back(std::move(linha));
  }
  // Left in place, the UTF-8 mark would keep a header on the first line from starting with '['.
  // Texto does not put it back.
  if (!linhas_.empty() && linhas_.front().starts_with("\xEF\xBB\xBF")) linhas_.front().erase(0, 3);
}

// With a repeated section name the first one wins, for reading and writing alike.
std::size_t TIniTexto::secao(std::string_view nome) const {
  for (std::size_t i = 0; i < linhas_.size(); ++i) {
    std::string_view achado;
    if (cabecalho(linhas_[i], achado) && mesmoNome(achado, nome)) return i;
  }
  return npos;
}

// inicio is the header's index. The name ends at the first '=', so a value may itself contain one;
// lines without '=' and those starting with ';' are skipped.
std::size_t TIniTexto::chave(std::size_t inicio, std::string_view nome) const {
  for (std::size_t i = inicio + 1; i < linhas_.size(); ++i) {
    std::string_view outra;
    if (cabecalho(linhas_[i], outra)) break;
    const std::string_view linha = linhas_[i];
    const std::size_t igual = linha.find('=');
    if (igual == npos || aparado(linha).starts_with(';')) continue;
    if (mesmoNome(aparado(linha.substr(0, igual)), nome)) return i;
  }
  return npos;
}

bool TIniTexto::ValorExiste(std::string_view s, std::string_view c) const {
  const std::size_t inicio = secao(s);
  return inicio != npos && chave(inicio, c) != npos;
}

// The default stands in for a missing key, not for an empty value: "Nome=" gives an empty string.
std::string TIniTexto::LerTexto(std::string_view s, std::string_view c, std::string_view padrao) const {
  const std::size_t inicio = secao(s);
  const std::size_t linha = inicio == npos ? npos : chave(inicio, c);
  if (linha == npos) return std::string(padrao);
  const std::string_view texto = linhas_[linha];
  return std::string(aparado(texto.substr(texto.find('=') + 1)));
}

int TIniTexto::LerInteiro(std::string_view s, std::string_view c, int padrao) const {
  const std::string texto = LerTexto(s, c, {});
  int valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole text must be a number that fits in int: "-5" is read, while "12x", "+5" and an
  // overflowing value give padrao.
  return erro == std::errc() && fim == texto.data() + texto.size() && !texto.empty() ? valor : padrao;
}

bool TIniTexto::LerBooleano(std::string_view s, std::string_view c, bool padrao) const {
  const std::string texto = LerTexto(s, c, {});
  if (texto == "1" || mesmoNome(texto, "true")) return true;
  if (texto == "0" || mesmoNome(texto, "false")) return false;
  return padrao;
}

void TIniTexto::EscreverTexto(std::string_view s, std::string_view c, std::string_view valor) {
  std::string linha = std::string(c) + "=";
  for (const char ch : valor) {
    // Line breaks are dropped, since one inside a value would split the entry in the file.
    if (ch != '\r' && ch != '\n') linha += ch;
  }
  std::size_t inicio = secao(s);
  if (inicio == npos) {
    linhas_.push_back("[" + std::string(s) + "]");
    linhas_.push_back(std::move(linha));
    return;
  }
  if (const std::size_t existente = chave(inicio, c); existente != npos) {
    linhas_[existente] = std::move(linha);
    return;
  }
  // After the section's last key, before the blank lines that end it.
  std::size_t fim = inicio + 1;
  // With the header at 4, keys at 5 and 6, a blank at 7 and the next header at 8, fim ends as 7
  // and the new key goes in before the blank.
  for (std::size_t i = inicio + 1; i < linhas_.size(); ++i) {
    std::string_view outra;
    if (cabecalho(linhas_[i], outra)) break;
    if (!aparado(linhas_[i]).empty()) fim = i + 1;
  }
  linhas_.insert(linhas_.begin() + static_cast<std::ptrdiff_t>(fim), std::move(linha));
}

void TIniTexto::EscreverInteiro(std::string_view s, std::string_view c, int valor) {
  EscreverTexto(s, c, std::to_string(valor));
}

void TIniTexto::EscreverBooleano(std::string_view s, std::string_view c, bool valor) {
  EscreverTexto(s, c, valor ? "1" : "0");
}

// Ends each line with CR LF, so a file read with bare LF endings changes them when saved.
std::string TIniTexto::Texto() const {
  std::string texto;
  for (const std::string& linha : linhas_) texto += linha + "\r\n";
  return texto;
}

void TIniTexto::Gravar() const {
  std::error_code ec;
  const bool novo = !std::filesystem::exists(arquivo_, ec);
  // A new file is created readable and writable by its owner alone; for an existing one no mode is
  // passed.
  writeFileAtomically(arquivo_, Texto(), novo ? std::optional<mode_t>(S_IRUSR | S_IWUSR) : std::nullopt);
}

}  // namespace lumenar::sat
