#include "nfe_model/converters/block_converter.h"

#include <algorithm>
#include <array>

#include "nfe_model/access_key.h"
#include "nfe_model/converters/source_text.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_utils.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace lumenar::nfe {
namespace {

enum class Bloco { Vazio, C, D, R };

constexpr std::array<std::string_view, 9> kIcms = {"ICMS00", "ICMS10", "ICMS20", "ICMS30", "ICMS40",
                                                   "ICMS51", "ICMS60", "ICMS70", "ICMS90"};

[[noreturn]] void recusar(const std::string& mensagem, int linha) {
  throw EqelNFeCheckTXT(mensagem + " (linha " + std::to_string(linha) + ")");
}

// The texts of a line that are each followed by "|".
std::vector<std::string> entradas(std::string_view linha) {
  std::vector<std::string> textos;
  std::size_t inicio = 0;
  for (std::size_t barra = linha.find('|'); barra != std::string_view::npos; barra = linha.find('|', inicio)) {
    textos.emplace_back(linha.substr(inicio, barra - inicio));
    inicio = barra + 1;
  }
  return textos;
}

// An XML name (letters, "_" or ":" first; then also digits, "-" and "."),
// optionally after "/". Bytes of multi-byte UTF-8 letters are let through.
bool nomeDeGrupo(std::string_view valor) {
  if (valor.starts_with('/')) valor.remove_prefix(1);
  if (valor.empty()) return false;
  for (std::size_t i = 0; i < valor.size(); ++i) {
    const auto c = static_cast<unsigned char>(valor[i]);
    const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    const bool outro = (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!letra && !(i > 0 && outro)) return false;
  }
  return true;
}

// One conversion: the block being read, the output and what the key needs.
class Conversao {
 public:
  Conversao(std::string pastaTemplates, std::string_view versao)
      : pastaTemplates_(std::move(pastaTemplates)), versao_(EscaparXml(versao)) {}

  std::string executar(const std::vector<std::string>& linhas) {
    if (linhas.empty()) recusar("O Arquivo deve ser iniciado com cabecalho - C.", 1);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
      const std::string& linha = linhas[i];
      const int n = static_cast<int>(i) + 1;
      const std::string_view dois = std::string_view(linha).substr(0, 2);
      if (linha.empty()) {
        linhaDeBloco(Bloco::Vazio, n);
      } else if (dois == "C|") {
        linhaDeBloco(Bloco::C, n);
      } else if (dois == "D|") {
        linhaDeBloco(Bloco::D, n);
      } else if (dois == "R|") {
        linhaDeBloco(Bloco::R, n);
      } else {
        linhaDeDados(linha, n);
      }
    }
    // A text that stops before its footer is refused as a block that does not
    // follow would be.
    const int ultima = static_cast<int>(linhas.size());
    if (anterior_ == Bloco::C) recusar("O Cabecalho deve possuir pelo menos um registro de detalhe - D.", ultima);
    if (anterior_ == Bloco::D) recusar("A NF: " + nNF_ + " não foi finalizada com o registro de Rodape - R", ultima);
    fecharNFe();
    try {
      xml::XmlDocument::parse("<lote>" + saida_ + "</lote>");
    } catch (const xml::XmlError& e) {
      throw EqelNFeCheckTXT(e.what());
    }
    return saida_;
  }

 private:
  struct Marca {
    std::size_t posicao;
    bool chave;  // the Id and version of the start tag; else the check digit
  };

  void linhaDeBloco(Bloco bloco, int n) {
    if (anterior_ == Bloco::Vazio && bloco == Bloco::Vazio) {
      recusar("Não é permitido iniciar Linha sem Caracter válido.", n);
    }
    if (anterior_ == Bloco::Vazio && bloco != Bloco::C) recusar("O Arquivo deve ser iniciado com cabecalho - C.", n);
    if (anterior_ == Bloco::C && bloco != Bloco::D) {
      recusar("O Cabecalho deve possuir pelo menos um registro de detalhe - D.", n);
    }
    if (anterior_ == Bloco::D && bloco != Bloco::R && bloco != Bloco::D) {
      recusar("A NF: " + nNF_ + " não foi finalizada com o registro de Rodape - R", n);
    }
    // Each NF-e gets the key of its own values: the one before is finished
    // when the next begins, and the issuer's values are captured anew.
    if (bloco == Bloco::C || bloco == Bloco::Vazio) fecharNFe();
    if (bloco == Bloco::C) captura_ = true;
    anterior_ = bloco;
    carregarDicionario(bloco, n);
    indice_ = 1;
  }

  void carregarDicionario(Bloco bloco, int n) {
    dicionario_.clear();
    if (bloco == Bloco::Vazio) return;
    static constexpr std::string_view kNomes[] = {"", "dicCabecalho.txt", "dicDetalhe.txt", "dicRodape.txt"};
    static constexpr std::string_view kBlocos[] = {"", "C|", "D|", "R|"};
    nomeBloco_ = kBlocos[static_cast<int>(bloco)];
    try {
      const std::string arquivo = conversor::CaminhoDicionario(pastaTemplates_, kNomes[static_cast<int>(bloco)]);
      dicionario_ = conversor::Linhas(utils::LoadTextFile(arquivo));
    } catch (const std::exception&) {
      recusar("Não foi possível carregar o dicionário para o layout " + nomeBloco_, n);
    }
    if (dicionario_.empty()) recusar("Não foi possível carregar o dicionário para o layout " + nomeBloco_, n);
  }

  void linhaDeDados(const std::string& linha, int n) {
    if (dicionario_.empty()) {
      recusar("Arquivo TXT inválido. Não foi possível identificar início de Bloco (C/D/R).", n);
    }
    std::size_t icms = kIcms.size();
    for (std::size_t i = 0; i < kIcms.size(); ++i) {
      if (linha.starts_with(kIcms[i])) icms = i;
    }
    if (icms < kIcms.size()) indice_ += icms;
    if (indice_ >= dicionario_.size()) {
      throw EqelNFeCheckTXT("Linha " + std::to_string(n) + ": o bloco " + nomeBloco_ +
                            " tem mais linhas do que o seu dicionário.");
    }
    const std::string& mapa = dicionario_[indice_];
    const auto barras = [](std::string_view texto) { return std::count(texto.begin(), texto.end(), '|'); };
    if (barras(linha) != barras(mapa)) {
      recusar(linha + "\rPossui " + std::to_string(barras(linha)) + ".\rQuando deveria ter: " +
                  std::to_string(barras(mapa)),
              n);
    }
    const std::vector<std::string> valores = entradas(linha);
    const std::vector<std::string> tags = entradas(mapa);
    for (std::size_t d = 0; d < valores.size(); ++d) escrever(tags[d], valores[d], n);
    if (icms < kIcms.size()) {
      indice_ = dicionario_.size();
      for (std::size_t i = 1; i < dicionario_.size(); ++i) {
        if (dicionario_[i].starts_with("PIS")) {
          indice_ = i;
          break;
        }
      }
    } else {
      ++indice_;
    }
  }

  // The output of one value under its dictionary entry.
  void escrever(const std::string& entrada, std::string valor, int n) {
    if (entrada.ends_with('*')) {
      const std::string nome = entrada.substr(0, entrada.size() - 1);
      if (nome == "infNFe Id") {
        saida_ += "<infNFe Id=";
        marcas_.push_back({saida_.size(), true});
        saida_ += " >";
        return;
      }
      const std::size_t espaco = nome.find(' ');
      saida_ += "<" + nome.substr(0, espaco) + " " + (espaco == std::string::npos ? "" : nome.substr(espaco + 1)) +
                "=\"" + EscaparXml(valor) + "\">";
      return;
    }
    if (entrada == "cDV") {
      saida_ += "<cDV>";
      marcas_.push_back({saida_.size(), false});
      saida_ += "</cDV>";
      return;
    }
    if (entrada == "??" || entrada == "/??") {
      if (!valor.empty()) marcacao(valor, n);
      return;
    }
    if (valor == "%CNPJ") valor = CNPJ_;
    if (valor == "%UF") valor = cUF_;
    if (valor == "%nNF") valor = nNF_;
    if (valor == entrada || valor.starts_with('/')) {
      marcacao(valor, n);
    } else if (!valor.empty()) {
      saida_ += "<" + entrada + ">" + EscaparXml(valor) + "</" + entrada + ">";
      capturar(entrada, valor);
    }
    if (entrada == "dest") captura_ = false;
  }

  void marcacao(const std::string& valor, int n) {
    if (!nomeDeGrupo(valor)) {
      throw EqelNFeCheckTXT("Linha " + std::to_string(n) + ": o valor " + valor +
                            " não é um nome de grupo válido.");
    }
    saida_ += "<" + valor + ">";
  }

  // A later value replaces an earlier one; the issuer's CNPJ and cUF only
  // until the recipient's group starts.
  void capturar(const std::string& tag, const std::string& valor) {
    if (tag == "cUF" && captura_) cUF_ = valor;
    if (tag == "CNPJ" && captura_) CNPJ_ = valor;
    if (tag == "mod") mod_ = valor;
    if (tag == "serie") serie_ = valor;
    if (tag == "cNF") cNF_ = valor;
    if (tag == "nNF") nNF_ = valor;
    if (tag == "dEmi") dEmi_ = valor;
  }

  // Fills the placeholders of the NF-e written since the last one finished.
  void fecharNFe() {
    if (!marcas_.empty()) {
      const std::string chave = MontarChaveNFeManual3(dEmi_, cUF_, CNPJ_, mod_, serie_, nNF_, cNF_);
      std::string pronta;
      std::size_t copiado = 0;
      for (const Marca& marca : marcas_) {
        pronta.append(saida_, copiado, marca.posicao - copiado);
        pronta += marca.chave ? "\"NFe" + chave + "\" versao=\"" + versao_ + "\"" : chave.substr(43, 1);
        copiado = marca.posicao;
      }
      pronta.append(saida_, copiado);
      saida_ = std::move(pronta);
    }
    marcas_.clear();
  }

  std::string pastaTemplates_;
  std::string versao_;
  Bloco anterior_ = Bloco::Vazio;
  std::string nomeBloco_;
  std::vector<std::string> dicionario_;
  std::size_t indice_ = 1;
  std::string saida_;
  std::vector<Marca> marcas_;
  bool captura_ = true;
  std::string dEmi_, cUF_, CNPJ_, mod_, serie_, cNF_, nNF_;
};

}  // namespace

void TqelNFeConvDic::SetDiretorioTemplates(std::string_view pasta) {
  diretorioTemplates_ = conversor::PastaComBarra(pasta);
}

std::string TqelNFeConvDic::ConverterArquivo(std::string_view versao) {
  return Conversao(diretorioTemplates_, versao).executar(conversor::Linhas(conversor::TextoOuArquivo(arquivo_)));
}

}  // namespace lumenar::nfe
