#pragma once
// The bank-slip web service as the slip window drives it: the operations it
// calls, the result objects it reads back and the two events it listens to.
// One binding speaks to a provider (json_slip_service.h); a test or another
// provider's binding goes behind the same interface.
//
// Secrets: the software house's token is handed to configurarSoftwareHouse
// and kept by the binding alone; no result, event text or error carries it.
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace lumenar::finance::slipservice {

// One occurrence the bank reported on a title (code and text).
struct Occurrence {
  std::string codigo;
  std::string mensagem;
};

// One item of a result: a slip, a title of a consultation or movement, a
// remittance. Fields the window reads by name live in `fields` under the
// service's own names (the consultation's many details); the common ones
// have members.
struct SlipItem {
  std::string idIntegracao, numeroDocumento, nossoNumero, situacao, banco, conta, convenio, erro;
  int erroClasse = 0;
  std::string remessa;                    // a remittance's file text
  std::vector<std::string> idsIntegracao;  // the slips a remittance carries
  std::map<std::string, std::string> fields;
  std::vector<Occurrence> ocorrencias;
  std::string field(const std::string& name) const {
    const auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
  }
};

struct SlipResult {
  std::string mensagem, status, situacao, protocolo;
  int erroClasse = 0;
  std::vector<SlipItem> items;
  std::string pdf;  // the PDF bytes of the print and PDF operations
  bool situacaoErro() const;
};

// A failure of the service itself (no answer, an answer that is not one):
// the slip window shows it as the control's exception event did.
class SlipServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Print type codes sent with a lot print request.
std::string printTypeCode(const std::string& caption);  // "Normal" "0", "Carnet" "1", "Personalizada" "99"

// The error class's name ("VALIDACAO" for 400); empty for a number without one.
std::string ConverteErroClasse(int erroClasse);

class SlipService {
 public:
  virtual ~SlipService() = default;

  // Progress texts, one line each, secrets left out.
  std::function<void(const std::string&)> OnProgress;

  virtual void configurarSoftwareHouse(const std::string& cnpj, const std::string& token) = 0;
  virtual SlipResult incluirBoleto(const std::string& tx2) = 0;
  virtual SlipResult consultarTitulo(const std::string& idsIntegracao) = 0;
  virtual SlipResult enviarEmailBoleto(const std::string& emailText) = 0;
  // The slip's PDF for the printer the window chose (the window prints it).
  virtual SlipResult imprimirBoleto(const std::string& idIntegracao, const std::string& printer) = 0;
  virtual SlipResult salvarPdf(const std::string& idIntegracao) = 0;
  virtual SlipResult solicitarImpressaoLote(const std::string& idsIntegracao, const std::string& tipoImpressao) = 0;
  virtual SlipResult imprimirLote(const std::string& protocolo, const std::string& printer) = 0;
  virtual SlipResult salvarPdfLote(const std::string& protocolo) = 0;
  virtual SlipResult gerarRemessa(const std::string& idsIntegracao) = 0;
  virtual SlipResult uploadRetorno(const std::string& returnText) = 0;
  virtual SlipResult consultarRetornoProcessamento(const std::string& protocolo) = 0;
  virtual SlipResult consultarMovimentacao(Date from, Date to) = 0;
  virtual SlipResult gerarRemessaAlteracao(const std::string& codigo, const std::string& tx2) = 0;
  virtual SlipResult consultarRemessaAlteracao(const std::string& protocolo) = 0;
  virtual SlipResult gerarBaixa(const std::string& idsIntegracao) = 0;
  virtual SlipResult consultarRemessaBaixada(const std::string& protocolo) = 0;
};

}  // namespace lumenar::finance::slipservice
