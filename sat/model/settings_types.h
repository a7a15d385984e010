#pragma once
// The settings of the SAT component that are not device operations: the SAT
// device's network settings, the extract print settings and the e-mail
// settings. They hold data only; they check nothing.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "nfe_model/nfe_settings.h"

namespace lumenar::sat {

// The SAT device's network settings. Each property is kept as written; read, it
// is the element of the device's network document that carries it
// ("<lanIP>10.0.0.5</lanIP>"), or empty text when the property is empty. The
// value is escaped for XML ("<" and "&" never break the document).
class TInterfaceRede {
 public:
  // The properties in the order the network document takes them.
  enum Propriedade : std::size_t {
    TipoInter, SSID, Seg, Codigo, TipoLan, LanIP, LanMask, LanGW, LanDNS1, LanDNS2, Usuario, Senha, Proxy,
    Proxy_ip, Proxy_porta, Proxy_user, Proxy_senha, kQuantidade
  };
  // The settings key of each property (the property's own name).
  static std::string_view Chave(Propriedade propriedade);
  // The element of each property in the network document.
  static std::string_view Elemento(Propriedade propriedade);

  // The element text (see above).
  std::string Ler(Propriedade propriedade) const;
  void Escrever(Propriedade propriedade, std::string_view valor) { valores_[propriedade] = valor; }
  // The value as written, for the settings file.
  const std::string& Valor(Propriedade propriedade) const { return valores_[propriedade]; }
  // The seventeen element texts in document order.
  std::array<std::string, kQuantidade> Elementos() const;

 private:
  std::array<std::string, kQuantidade> valores_;
};

// The extract print settings.
class TConfigImpressaoCFe {
 public:
  static constexpr std::string_view kModeloPadrao = "Templates\\Impressao\\retrato.rtm";

  int QtdeCopias = 1;
  std::string LogotipoEmitente;
  // The sequence that marks a line break inside the CF-e's free texts.
  std::string LineDelimiter = "|";
  // Further key=value lines of the print parameters.
  std::string ParamsAvancados;
  bool ExibirDetalhamento = false;
  std::string InformacoesNaoFiscais;

  // The report template; read while empty, it takes the portrait template and
  // keeps it, so a save writes what was read.
  const std::string& ModeloImpressao();
  void SetModeloImpressao(std::string_view modelo) { modeloImpressao_ = modelo; }

 private:
  std::string modeloImpressao_;
};

// The e-mail settings of the CF-e: those of the NF-e, and the extract goes
// attached as a PDF unless told otherwise (stored in the settings file beside
// the NF-e's properties).
struct TqelEmailSettings : nfe::TqelEmailSettings {
  bool AnexarImpressaoPDF = true;
};

}  // namespace lumenar::sat
