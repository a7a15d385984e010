#pragma once
// "Emissão de Boletos Bancários": the receivables window's listed titles
// registered as bank slips at the slip service, and everything done with
// them there: consultation, e-mail, printing and PDF, remittances, the bank's
// return, lows and alterations. The receivables window's "Boleto" (page
// "Cobrança") creates it, shows it modally and frees it.
//
// States: without settings, every operation is refused ("Carregue as
// configurações..."); "Carregar Configurações" reads the current title's
// company, bank and portfolio and makes the service ready for the chosen
// environment; changing the environment drops it again. The token never
// leaves the company row but for the request header: the window shows only
// whether one is stored.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/session.h"
#include "finance/slipservice/answers.h"
#include "finance/slipservice/json_slip_service.h"
#include "finance/slipservice/slip_run.h"
#include "platform/forms/button.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/radio_group.h"

namespace lumenar::finance {
class TFormctarec;
}

namespace lumenar::finance::slipservice {

// The printers of the print box and the job that prints a PDF on one.
struct SlipPrinting {
  std::function<std::vector<std::string>()> printers;
  std::function<void(const std::string& printer, const std::string& pdf)> printPdf;
};
SlipPrinting systemPrinting();

// Longest answer the memo takes; the rest is cut with a note.
inline constexpr std::size_t kMaxAnswer = 1024u * 1024;
// Largest return file sent.
inline constexpr std::uintmax_t kMaxReturnFile = 10u * 1024 * 1024;

inline constexpr const char* kLoadFirst = "Carregue as configurações antes de usar o serviço de boletos.";
inline constexpr const char* kNoToken =
    "Defina o CNPJ e o token da software house nos dados da empresa (aba Boleto).";
inline constexpr const char* kBadDate = "Data inválida: digite no formato dd/mm/aaaa.";

class TfrmBoleto : public forms::Form {
 public:
  TfrmBoleto(core::Session& session, TFormctarec& receivables, SlipPrinting printing = systemPrinting());
  ~TfrmBoleto() override;

  core::Session& session;
  TFormctarec& ctarec;
  SlipPrinting printing;
  // The binding the settings make; tests may point it elsewhere.
  std::function<std::unique_ptr<SlipService>(ServiceEndpoint)> makeService = makeJsonSlipService;
  // The moment of a remittance stamp, and the issue date of the slip text.
  std::function<Timestamp()> now;

  forms::RadioGroup rgAmbiente{*this, "rgAmbiente"};
  forms::GroupBox gbConfiguracoes{*this, "gbConfiguracoes"};
  forms::Label lCNPJSoftwareHouse{gbConfiguracoes, "lCNPJSoftwareHouse"};
  forms::Edit edtCNPJSoftwareHouse{gbConfiguracoes, "edtCNPJSoftwareHouse"};
  forms::Label lTokenSoftwareHouse{gbConfiguracoes, "lTokenSoftwareHouse"};
  forms::Label lblTokenSoftwareHouse{gbConfiguracoes, "lblTokenSoftwareHouse"};  // "Definido"/"Não definido"
  forms::Label lCNPJCedente{gbConfiguracoes, "lCNPJCedente"};
  forms::Edit edtCNPJCedente{gbConfiguracoes, "edtCNPJCedente"};
  forms::Button yfx{gbConfiguracoes, "yfx"};  // "Carregar Configurações"

  forms::GroupBox gbIncluir{*this, "gbIncluir"};
  forms::Button btnGerarBoleto{gbIncluir, "btnGerarBoleto"};
  forms::Button btnIncluirBoleto{gbIncluir, "btnIncluirBoleto"};
  forms::Button btnConsultarBoleto{gbIncluir, "btnConsultarBoleto"};
  forms::Button btnEnviarEmail{gbIncluir, "btnEnviarEmail"};
  forms::Label lIdIntegracao{gbIncluir, "lIdIntegracao"};
  forms::Edit edtIdIntegracao{gbIncluir, "edtIdIntegracao"};

  forms::GroupBox gbImpressao{*this, "gbImpressao"};
  forms::Label lIdImpressao{gbImpressao, "lIdImpressao"};
  forms::Edit edtIdImpressao{gbImpressao, "edtIdImpressao"};
  forms::Label lImpressora{gbImpressao, "lImpressora"};
  forms::ComboBox cbbImpressora{gbImpressao, "cbbImpressora"};
  forms::Label lTipoImpressao{gbImpressao, "lTipoImpressao"};
  forms::ComboBox cbbTipoImpressao{gbImpressao, "cbbTipoImpressao"};
  forms::Label lProtocoloLote{gbImpressao, "lProtocoloLote"};
  forms::Edit edtProtocoloRetornoImpressaoLote{gbImpressao, "edtProtocoloRetornoImpressaoLote"};
  forms::Button btnImprimirBoleto{gbImpressao, "btnImprimirBoleto"};
  forms::Button btnSalvarPdf{gbImpressao, "btnSalvarPdf"};
  forms::Button btnSolicitarLote{gbImpressao, "btnSolicitarLote"};
  forms::Button btnImprimirLote{gbImpressao, "btnImprimirLote"};
  forms::Button btnSalvarPdfLote{gbImpressao, "btnSalvarPdfLote"};

  forms::GroupBox gbRemessa{*this, "gbRemessa"};
  forms::Button btnGerarRemessa{gbRemessa, "btnGerarRemessa"};
  forms::Button btnUploadRetorno{gbRemessa, "btnUploadRetorno"};
  forms::Label lProtocoloRetorno{gbRemessa, "lProtocoloRetorno"};
  forms::Edit edtProtocoloRetornoProcessamento{gbRemessa, "edtProtocoloRetornoProcessamento"};
  forms::Button btnConsultarRetorno{gbRemessa, "btnConsultarRetorno"};
  forms::Button btnConsultarMovimentacao{gbRemessa, "btnConsultarMovimentacao"};
  forms::Label lDataInicial{gbRemessa, "lDataInicial"};
  forms::MaskEdit medtDataInicial{gbRemessa, "medtDataInicial"};
  forms::Label lDataFinal{gbRemessa, "lDataFinal"};
  forms::MaskEdit medtDataFinal{gbRemessa, "medtDataFinal"};

  forms::GroupBox gbAlteracao{*this, "gbAlteracao"};
  forms::Button btnGerarAlteracao{gbAlteracao, "btnGerarAlteracao"};
  forms::Button btnConsultarAlteracao{gbAlteracao, "btnConsultarAlteracao"};
  forms::Label lProtocoloAlteracao{gbAlteracao, "lProtocoloAlteracao"};
  forms::Edit edtProtocoloRetornoRemessaAlteracao{gbAlteracao, "edtProtocoloRetornoRemessaAlteracao"};
  forms::Button btnGerarBaixa{gbAlteracao, "btnGerarBaixa"};
  forms::Button btnConsultarBaixa{gbAlteracao, "btnConsultarBaixa"};
  forms::Label lProtocoloBaixa{gbAlteracao, "lProtocoloBaixa"};
  forms::Edit edtProcotoloRemessaBaixada{gbAlteracao, "edtProcotoloRemessaBaixada"};

  forms::Label lTX2{*this, "lTX2"};
  forms::Memo mmoTX2{*this, "mmoTX2"};
  forms::Label lResposta{*this, "lResposta"};
  forms::Memo mmoResposta{*this, "mmoResposta"};
  forms::Label lMensagens{*this, "lMensagens"};
  forms::Memo mmoMensagens{*this, "mmoMensagens"};
  forms::Label lblTempoDeResposta{*this, "lblTempoDeResposta"};

  // Whether the service is ready (after "Carregar Configurações").
  bool loaded() const { return service_ != nullptr; }

  void yfxClick();
  void rgAmbienteClick();
  void btnGerarBoletoClick();
  void btnIncluirBoletoClick();
  void btnConsultarBoletoClick();
  void btnEnviarEmailClick();
  void btnImprimirBoletoClick();
  void btnSalvarPdfClick();
  void btnSolicitarLoteClick();
  void btnImprimirLoteClick();
  void btnSalvarPdfLoteClick();
  void btnGerarRemessaClick();
  void btnUploadRetornoClick();
  void btnConsultarRetornoClick();
  void btnConsultarMovimentacaoClick();
  void btnGerarAlteracaoClick();
  void btnConsultarAlteracaoClick();
  void btnGerarBaixaClick();
  void btnConsultarBaixaClick();
  void FormClose();

 private:
  void design();
  void connectHandlers();
  // The service when ready, else the refusal and nothing.
  SlipService* ready();
  // Runs one call, timed when asked; a failure of the service goes to the
  // exception box and gives nothing.
  std::optional<SlipResult> call(const std::function<SlipResult(SlipService&)>& op, SlipService& s, bool timed = true);
  void setAnswer(const Lines& lines);
  void addProgress(const std::string& line);
  // Prints the answer's PDF on the chosen printer, or saves it to file.
  void printPdf(const SlipResult& r);
  void savePdf(const SlipResult& r, const std::string& file);
  std::string askPdfFile();
  std::int64_t currentTitle();

  std::unique_ptr<SlipService> service_;
  std::optional<SlipSettings> settings_;
  // The identifiers this window's inclusions returned, with their nosso número.
  std::map<std::string, std::string> includedIds_;
};

}  // namespace lumenar::finance::slipservice
