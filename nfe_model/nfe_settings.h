#pragma once
// The printing, e-mail and audit options of the NF-e component, as objects it
// copies to the DANFE and e-mail parts and stores in its settings file.
#include <string>
#include <vector>

#include "nfe_model/enums.h"
#include "nfe_model/published_properties.h"

namespace lumenar::nfe {

class TDanfeSettings : public PropriedadesPublicadas<TDanfeSettings> {
 public:
  static const std::vector<PropriedadePublicada<TDanfeSettings>>& Propriedades();

  std::string FraseContingencia = "Danfe em contingência - Impresso em decorrência de problemas técnicos";
  std::string FraseHomologacao = "SEM VALOR FISCAL";
  std::string ModeloRetrato;
  std::string ModeloPaisagem;
  std::string ModeloDanfeSimplificado;
  std::string ModeloRetratoCancelamento;
  int QtdeCopias = 1;
  std::string LogotipoEmitente;
  std::string LineDelimiter = "|";
  bool ImprimirVolume = false;
  bool ImprimirDuplicata = true;
  bool MensagemPartilhaAutomatica = false;
  bool MensagemFCP = false;
  bool ImprimirUnidadeTributada = false;
  std::string ModeloRTMCCe;
  bool ImprimirObsCont = false;
  TImprimirFrenteVersoKind ImprimirFrenteVerso = TImprimirFrenteVersoKind::fvDesabilitado;
  bool ImprimirLocalRetiradaEntrega = true;

  int InfCplMaxCol() const { return infCplMaxCol_; }
  int InfCplMaxRow() const { return infCplMaxRow_; }
  // 0 or less keeps the box printable: 68 characters, 7 lines.
  void SetInfCplMaxCol(int valor) { infCplMaxCol_ = valor <= 0 ? 68 : valor; }
  void SetInfCplMaxRow(int valor) { infCplMaxRow_ = valor <= 0 ? 7 : valor; }

 private:
  int infCplMaxCol_ = 68;
  int infCplMaxRow_ = 7;
};

// Senha is the mail account's password: it never goes into a log, a message or
// a displayed text; the component stores it sealed.
class TqelEmailSettings : public PropriedadesPublicadas<TqelEmailSettings> {
 public:
  static const std::vector<PropriedadePublicada<TqelEmailSettings>>& Propriedades();

  std::string EmailDestinatario;
  std::string EmailRemetente;
  std::string ServidorSmtp;
  std::string Usuario;
  std::string Senha;
  std::string Assunto;
  std::string Mensagem;
  int Porta = 0;
  bool Autenticacao = false;
  std::string CCo;
  std::string CC;
  int TimeOut = 0;
  bool ConteudoHtml = false;
};

class TAuditorSettings : public PropriedadesPublicadas<TAuditorSettings> {
 public:
  static const std::vector<PropriedadePublicada<TAuditorSettings>>& Propriedades();

  std::string HeightHtml;
  std::string WidthHtml;
};

// A text list (the name of the signing certificate) that tells its listener
// every time its whole text is set.
class TqelCertStringNFe {
 public:
  using Listener = std::function<void(const std::string& texto)>;

  void SetOnChange(Listener listener) { listener_ = std::move(listener); }
  const Listener& GetOnChange() const { return listener_; }
  // Stores the text as the list's lines, then notifies the listener with it.
  void SetText(const std::string& texto);
  // The lines, each ended by a line break.
  std::string Text() const;
  const std::vector<std::string>& Linhas() const { return linhas_; }
  void Notificar(const std::string& texto) const;

 private:
  std::vector<std::string> linhas_;
  Listener listener_;
};

}  // namespace lumenar::nfe
