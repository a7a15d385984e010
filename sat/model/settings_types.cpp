#include "sat/model/settings_types.h"

#include "sat/model/cfe_utils.h"

namespace lumenar::sat {
namespace {

struct NomesRede {
  std::string_view chave;
  std::string_view elemento;
};

constexpr std::array<NomesRede, TInterfaceRede::kQuantidade> kNomes{{
    {"TipoInter", "tipoInter"},     {"SSID", "SSID"},           {"Seg", "seg"},
    {"Codigo", "codigo"},           {"TipoLan", "tipoLan"},     {"LanIP", "lanIP"},
    {"LanMask", "lanMask"},         {"LanGW", "lanGW"},         {"LanDNS1", "lanDNS1"},
    {"LanDNS2", "lanDNS2"},         {"Usuario", "usuario"},     {"Senha", "senha"},
    {"Proxy", "proxy"},             {"Proxy_ip", "proxy_ip"},   {"Proxy_porta", "proxy_porta"},
    {"Proxy_user", "proxy_user"},   {"Proxy_senha", "proxy_senha"},
}};

}  // namespace

std::string_view TInterfaceRede::Chave(Propriedade propriedade) { return kNomes[propriedade].chave; }

std::string_view TInterfaceRede::Elemento(Propriedade propriedade) { return kNomes[propriedade].elemento; }

std::string TInterfaceRede::Ler(Propriedade propriedade) const {
  const std::string& valor = valores_[propriedade];
  if (valor.empty()) return {};
  const std::string_view elemento = Elemento(propriedade);
  return "<" + std::string(elemento) + ">" + TextoXmlCFe(valor) + "</" + std::string(elemento) + ">";
}

std::array<std::string, TInterfaceRede::kQuantidade> TInterfaceRede::Elementos() const {
  std::array<std::string, kQuantidade> elementos;
  for (std::size_t i = 0; i < kQuantidade; ++i) elementos[i] = Ler(static_cast<Propriedade>(i));
  return elementos;
}

const std::string& TConfigImpressaoCFe::ModeloImpressao() {
  if (modeloImpressao_.empty()) modeloImpressao_ = kModeloPadrao;
  return modeloImpressao_;
}

}  // namespace lumenar::sat
