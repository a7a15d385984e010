#pragma once
// Small text rules the NF-e operations share: digits, character counts, the
// batch size as the user reads it, the answers that end an NF-e's road.
#include <initializer_list>
#include <string>
#include <string_view>

namespace lumenar::nfe {

// A signed message as it is sent: the blanks of the signature's values and
// the XML declaration removed.
std::string LimparAssinatura(std::string texto);

inline bool SoDigitos(std::string_view texto) {
  if (texto.empty()) return false;
  for (char c : texto) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Characters of a UTF-8 text (a byte that does not continue a sequence each).
inline std::size_t ContarCaracteres(std::string_view texto) {
  std::size_t n = 0;
  for (unsigned char c : texto) n += (c & 0xC0) != 0x80;
  return n;
}

inline std::string Trim(std::string_view texto) {
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return {};
  const auto fim = texto.find_last_not_of(" \t\r\n");
  return std::string(texto.substr(inicio, fim - inicio + 1));
}

// Characters / 1000 in the shortest decimal form, with a decimal comma
// whatever the locale: 500001 -> "500,001", 501000 -> "501".
inline std::string TamanhoEmKB(std::size_t caracteres) {
  std::string texto = std::to_string(caracteres / 1000);
  std::string fracao = std::to_string(1000 + caracteres % 1000).substr(1);
  while (!fracao.empty() && fracao.back() == '0') fracao.pop_back();
  return fracao.empty() ? texto : texto + "," + fracao;
}

// The template's "%s" filled in order; placeholders beyond the values are
// filled empty (a "%" the values bring is never read as a placeholder).
inline std::string PreencherModelo(std::string_view modelo, std::initializer_list<std::string> valores) {
  std::string out;
  auto valor = valores.begin();
  for (std::size_t i = 0; i < modelo.size(); ++i) {
    if (modelo[i] == '%' && i + 1 < modelo.size() && modelo[i + 1] == 's') {
      if (valor != valores.end()) out += *valor++;
      ++i;
    } else {
      out += modelo[i];
    }
  }
  return out;
}

// The first "<indSinc>0</indSinc>" (any case) becomes "<indSinc>1</indSinc>".
inline void TrocarIndSinc(std::string& envelope) {
  static constexpr std::string_view kAlvo = "<indsinc>0</indsinc>";
  for (std::size_t i = 0; i + kAlvo.size() <= envelope.size(); ++i) {
    bool igual = true;
    for (std::size_t j = 0; j < kAlvo.size() && igual; ++j) {
      char c = envelope[i + j];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      igual = c == kAlvo[j];
    }
    if (igual) {
      envelope.replace(i, kAlvo.size(), "<indSinc>1</indSinc>");
      return;
    }
  }
}

// A protocol the recipient XML is built for: authorised (100, 150), cancelled
// (101 is an event's; 110, 301, 302 denied).
inline bool AutorizadaOuDenegada(std::string_view cStat) {
  for (std::string_view c : {"100", "110", "150", "301", "302"}) {
    if (cStat == c) return true;
  }
  return false;
}

}  // namespace lumenar::nfe
