#pragma once
// The exception family of the CF-e SAT engine, apart from the NF-e family (its
// own root, in its own namespace). A caller catches the whole family, one
// branch (the data sets, the TX2 converter) or one operation. Constructing an
// exception of the EqelCFeSatException branch appends one dated line to
// "cfesat_exception.log" in the process-wide exception-log folder (empty: the
// program folder; relative: under the program folder; a Windows drive path:
// under the data root). The line is written once, when the exception is built;
// a line that cannot be written is dropped and never replaces the exception.
// The root, raised directly, writes no line.
//
// Log line: "[dd/mm/yyyy hh:mm:ss:zzz] <thread id> - <class name> : <message>".
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "nfe_model/format.h"

namespace lumenar::sat {

using nfe::FmtArg;
struct Instant;

// The folder every CF-e exception logs to, shared by the whole process: the
// last value set wins (the SAT component sets it from DiretorioLogErro).
void SetDiretorioLogExcecao(std::string_view pasta);
std::string GetDiretorioLogExcecao();

class EqelException : public std::runtime_error {
 public:
  explicit EqelException(const std::string& message) : EqelException(ClassTag{"EqelException", ""}, message) {}
  static EqelException CreateFmt(std::string_view format, std::initializer_list<FmtArg> args) {
    return EqelException(nfe::FormatFmt(format, args));
  }

  const char* ClassName() const noexcept { return className_; }
  // The log file of the class; empty: no line.
  const char* GetArquivoLogExcecao() const noexcept { return logFileName_; }

 protected:
  struct ClassTag {
    const char* name;
    const char* logFileName;
  };
  static constexpr const char* kLogFileName = "";
  EqelException(ClassTag tag, const std::string& message);

 private:
  const char* className_;
  const char* logFileName_;
};

#define LUMENAR_CFE_DECLARE(Name, Parent, members)                                                \
  class Name : public Parent {                                                                    \
   public:                                                                                        \
    explicit Name(const std::string& message) : Parent(ClassTag{#Name, kLogFileName}, message) {} \
    static Name CreateFmt(std::string_view format, std::initializer_list<FmtArg> args) {          \
      return Name(nfe::FormatFmt(format, args));                                                  \
    }                                                                                             \
                                                                                                  \
   protected:                                                                                     \
    members using Parent::Parent;                                                                 \
  };
#define LUMENAR_CFE_CLASS(Name, Parent) LUMENAR_CFE_DECLARE(Name, Parent, )

LUMENAR_CFE_DECLARE(EqelCFeSatException, EqelException,
                    static constexpr const char* kLogFileName = "cfesat_exception.log";)
LUMENAR_CFE_CLASS(EqelCFeSatParamsException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatGetCodigoUFException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatNomeDllVazioException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatAtivarSatException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatNumeroSessaoInvalidoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatCNPJContribuinteInvalidoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatCNPJSoftwareHouseInvalidoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatUFInvalidaException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatCodigoAtivacaoInvalidoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatBloquearSatException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatDesbloquearSatException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatConsultarStatusOperacionalException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatConsultarSatException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatConsultarNumeroSessaoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatComunicarCertificadoICPBRASILException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatConfigurarInterfaceDeRedeException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatTesteFimAFimException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatExtrairLogsException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatEnviarDadosVendaException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatTrocarCodigoDeAtivacaoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatAssociarAssinaturaException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatCertificadoICPBrasilVazioException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatAtualizarSoftwareSATException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatListarCertificadosException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatImprimirCFeSatException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatVisualizarCFeSatException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatEditarCFeSatException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatExportarCFeSatException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatConfigINIException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatLoadConfigException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatSaveConfigException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatLoadDLLFunctionsException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatLogException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatSalvarXMLCopiaSegurancaException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatTemplateNotFoundException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatConverterLoteParaXmlException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatADInvalidoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatADCInvalidoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatChaveADeADCDiferentesException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatEsquemaNaoEncontradoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatSchemaValidationException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatRetornoInvalidoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatArquivoDeSaidaNaoEncontradoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatRetornoVazioException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatRetornoNumeroInvalidoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatPrintExportarException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatPrintVisualizarException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatPrintImprimirException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatPrintEditarException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatPrintArquivoRTMNaoEncontradoException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatPrintPopularDataSetCFeException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatPrintExcedeTamanhoInfNaoFiscaisCFeException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatDirNotFoundException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatRetornaCampoRespostaSATException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatStrToVersaoEsquemaException, EqelCFeSatException)
// The device did not answer within TimeOutSAT, or is still busy with a call it
// did not answer in time.
LUMENAR_CFE_CLASS(EqelCFeSatTempoEsgotadoException, EqelCFeSatException)
// The data sets' branch and its children.
LUMENAR_CFE_CLASS(EqelCFeSatDataSetException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatConteudoInvalidoException, EqelCFeSatDataSetException)
LUMENAR_CFE_CLASS(EqelCFeSatDataSetCampoNaoPreenchidoException, EqelCFeSatDataSetException)
LUMENAR_CFE_CLASS(EqelCFeSatDataSetCampoNaoEncontradoException, EqelCFeSatDataSetException)
LUMENAR_CFE_CLASS(EqelCFeSatDataSetConversorXmlNaoEncontradoException, EqelCFeSatDataSetException)
LUMENAR_CFE_CLASS(EqelCFeSatDataSetErroConversorXmlInvalidoException, EqelCFeSatDataSetException)
LUMENAR_CFE_CLASS(EqelCFeSatDataSetParteNaoEncontradaException, EqelCFeSatDataSetException)
// The TX2 converter's branch and its children.
LUMENAR_CFE_CLASS(EqelCFeSatConverterException, EqelCFeSatException)
LUMENAR_CFE_CLASS(EqelCFeSatConverterCarregarTx2Exception, EqelCFeSatConverterException)
LUMENAR_CFE_CLASS(EqelCFeSatConverterSalvarCFeSatException, EqelCFeSatConverterException)
LUMENAR_CFE_CLASS(EqelCFeSatConverterErroConverterLinhaException, EqelCFeSatConverterException)
LUMENAR_CFE_CLASS(EqelCFeSatConverterArquivoTemplateNaoEncontradoException, EqelCFeSatConverterException)

// "[dd/mm/yyyy hh:mm:ss:zzz]" of an instant, as the log line opens.
std::string CarimboLogExcecao(const Instant& instante);

}  // namespace lumenar::sat
