#include "nfe_model/nfe_settings.h"

namespace lumenar::nfe {
namespace {

using namespace propriedades;

template <typename T>
PropriedadePublicada<T> texto(std::string_view nome, std::string T::*membro) {
  return {nome, [membro](const T& o) { return o.*membro; },
          [membro](T& o, std::string_view v) { o.*membro = std::string(v); }};
}

template <typename T>
PropriedadePublicada<T> inteiro(std::string_view nome, int T::*membro) {
  return {nome, [membro](const T& o) { return DeInteiro(o.*membro); },
          [membro, nome](T& o, std::string_view v) { o.*membro = ParaInteiro(nome, v); }};
}

template <typename T>
PropriedadePublicada<T> logico(std::string_view nome, bool T::*membro) {
  return {nome, [membro](const T& o) { return DeLogico(o.*membro); },
          [membro, nome](T& o, std::string_view v) { o.*membro = ParaLogico(nome, v); }};
}

}  // namespace

const std::vector<PropriedadePublicada<TDanfeSettings>>& TDanfeSettings::Propriedades() {
  using D = TDanfeSettings;
  static const std::vector<PropriedadePublicada<D>> lista = {
      texto("FraseContingencia", &D::FraseContingencia),
      texto("FraseHomologacao", &D::FraseHomologacao),
      texto("ModeloRetrato", &D::ModeloRetrato),
      texto("ModeloPaisagem", &D::ModeloPaisagem),
      texto("ModeloDanfeSimplificado", &D::ModeloDanfeSimplificado),
      texto("ModeloRetratoCancelamento", &D::ModeloRetratoCancelamento),
      inteiro("QtdeCopias", &D::QtdeCopias),
      texto("LogotipoEmitente", &D::LogotipoEmitente),
      texto("LineDelimiter", &D::LineDelimiter),
      {"InfCplMaxCol", [](const D& d) { return DeInteiro(d.InfCplMaxCol()); },
       [](D& d, std::string_view v) { d.SetInfCplMaxCol(ParaInteiro("InfCplMaxCol", v)); }},
      {"InfCplMaxRow", [](const D& d) { return DeInteiro(d.InfCplMaxRow()); },
       [](D& d, std::string_view v) { d.SetInfCplMaxRow(ParaInteiro("InfCplMaxRow", v)); }},
      logico("ImprimirVolume", &D::ImprimirVolume),
      logico("ImprimirDuplicata", &D::ImprimirDuplicata),
      logico("MensagemPartilhaAutomatica", &D::MensagemPartilhaAutomatica),
      logico("MensagemFCP", &D::MensagemFCP),
      logico("ImprimirUnidadeTributada", &D::ImprimirUnidadeTributada),
      texto("ModeloRTMCCe", &D::ModeloRTMCCe),
      logico("ImprimirObsCont", &D::ImprimirObsCont),
      {"ImprimirFrenteVerso", [](const D& d) { return FrenteVersoToStr(d.ImprimirFrenteVerso); },
       [](D& d, std::string_view v) { d.ImprimirFrenteVerso = StrToFrenteVerso(v); }},
      logico("ImprimirLocalRetiradaEntrega", &D::ImprimirLocalRetiradaEntrega),
  };
  return lista;
}

const std::vector<PropriedadePublicada<TqelEmailSettings>>& TqelEmailSettings::Propriedades() {
  using E = TqelEmailSettings;
  static const std::vector<PropriedadePublicada<E>> lista = {
      texto("EmailRemetente", &E::EmailRemetente), texto("EmailDestinatario", &E::EmailDestinatario),
      texto("ServidorSmtp", &E::ServidorSmtp),     texto("Usuario", &E::Usuario),
      texto("Senha", &E::Senha),                   texto("Assunto", &E::Assunto),
      texto("Mensagem", &E::Mensagem),             inteiro("Porta", &E::Porta),
      logico("Autenticacao", &E::Autenticacao),    texto("CCo", &E::CCo),
      texto("CC", &E::CC),                         inteiro("TimeOut", &E::TimeOut),
      logico("ConteudoHtml", &E::ConteudoHtml),
  };
  return lista;
}

const std::vector<PropriedadePublicada<TAuditorSettings>>& TAuditorSettings::Propriedades() {
  using A = TAuditorSettings;
  static const std::vector<PropriedadePublicada<A>> lista = {
      texto("HeightHtml", &A::HeightHtml),
      texto("WidthHtml", &A::WidthHtml),
  };
  return lista;
}

void TqelCertStringNFe::SetText(const std::string& texto) {
  linhas_.clear();
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    std::string linha = texto.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas_.push_back(std::move(linha));
    inicio = fim + 1;
  }
  Notificar(texto);
}

std::string TqelCertStringNFe::Text() const {
  std::string out;
  for (const std::string& linha : linhas_) out += linha + "\n";
  return out;
}

void TqelCertStringNFe::Notificar(const std::string& texto) const {
  if (listener_) listener_(texto);
}

}  // namespace lumenar::nfe
