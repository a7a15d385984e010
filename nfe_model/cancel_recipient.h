#pragma once
// The recipient XML of a cancellation or a recipient's manifest: the signed
// request joined with the tax authority's answer, once both are shown to belong
// together and the answer accepted it. procCancNFe for the old cancellation,
// procEventoNFe for the events.
#include <string>
#include <string_view>
#include <vector>

#include "nfe_model/enums.h"

namespace lumenar::nfe {

// The text without its leading XML declaration and without CR LF pairs.
std::string LimparCabecalhoXml(std::string_view xml);

// Request, answer, Id and template of one distribution document; GerarXml checks
// and joins them. Failures are of one exception class per builder.
class TqelNFeProcDestinatarioBase {
 public:
  virtual ~TqelNFeProcDestinatarioBase() = default;
  void SetId(std::string_view valor) { id_ = valor; }
  void SetTemplate(std::string_view valor) { template_ = valor; }
  virtual void SetLogPedido(std::string_view valor) = 0;
  virtual void SetLogRetorno(std::string_view valor) = 0;
  const std::string& Id() const { return id_; }
  const std::string& LogPedido() const { return logPedido_; }
  const std::string& LogRetorno() const { return logRetorno_; }
  const std::string& Template() const { return template_; }

  std::string GerarXml();

 protected:
  // What tells one builder from another.
  struct Regras {
    const char* elementoPedido;                // "infCanc" or "infEvento"
    bool cortarRetEvento;                      // the answer cut down to its retEvento
    std::vector<std::string> aceitos;          // cStat of an accepted answer
    const char* naoAceito;                     // message for any other cStat
  };
  virtual Regras regras() const = 0;
  [[noreturn]] virtual void falhar(const std::string& mensagem) const = 0;

  std::string id_;
  std::string logPedido_;
  std::string logRetorno_;
  std::string template_;
};

// Old cancellation (cancNFe and retCancNFe): EqelNFeNotaCanceladaDestinatario.
class TqelNFeXmlCancelamentoDestinatario : public TqelNFeProcDestinatarioBase {
 public:
  void SetLogPedido(std::string_view valor) override;
  void SetLogRetorno(std::string_view valor) override;

 protected:
  Regras regras() const override;
  [[noreturn]] void falhar(const std::string& mensagem) const override;
};

// Cancellation event 110111: EqelNFeNotaCanceladaDestinatario.
class TqelNFeEventoXmlCancelamentoDestinatario : public TqelNFeProcDestinatarioBase {
 public:
  void SetLogPedido(std::string_view valor) override;
  void SetLogRetorno(std::string_view valor) override;

 protected:
  Regras regras() const override;
  [[noreturn]] void falhar(const std::string& mensagem) const override;
};

// Manifest events 210200, 210210, 210220, 210240: EqelNFeEnviarManifestacaoDestinatario.
// TipoEvento is set before the request, which must be of that type.
class TqelNFeEventoXmlManifestacaoDestinatario : public TqelNFeProcDestinatarioBase {
 public:
  void SetTipoEvento(std::string_view valor) { tipoEvento_ = valor; }
  const std::string& TipoEvento() const { return tipoEvento_; }
  void SetLogPedido(std::string_view valor) override;
  void SetLogRetorno(std::string_view valor) override;

 protected:
  Regras regras() const override;
  [[noreturn]] void falhar(const std::string& mensagem) const override;

 private:
  std::string tipoEvento_;
};

// The template of a distribution document: built in for manuals 5.0a and 6.0,
// else the file templates folder + UF + name (missing: EqelTemplateNotFoundException
// "Arquivo de template não encontrado: %s").
std::string ObterTemplateDestinatario(TVersaoManual versao, std::string_view uf, std::string_view nome,
                                      std::string_view pastaTemplates);

// The cancellation's recipient XML, of the event form when the request holds an
// evento element, else of the old form; written whole to arquivoSaida when given
// (a bare name goes into pastaDestinatario). Request and answer are each the
// XML itself or a log path or name (see TqelNFeXMLLogs::LerLog).
std::string GerarXmlCancelamentoDestinatario(std::string_view chave, std::string_view logPedido,
                                             std::string_view logRetorno, TVersaoManual versao,
                                             std::string_view arquivoSaida, std::string_view pastaDestinatario,
                                             std::string_view uf, std::string_view pastaTemplates,
                                             std::string_view pastaLog);

}  // namespace lumenar::nfe
