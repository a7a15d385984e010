#pragma once
// The exception family of the NF-e pack. Every fiscal failure is one of these
// classes; the class says what failed and its branch says where the failure is
// logged. Constructing an exception of the NF-e branch appends one dated line to
// "nfe_exception.log", of the events branch to "nfeeventos_exception.log", in
// the log folder the caller gives (the component's error-log folder setting) or
// in the program folder. The line is written once, when the exception is built:
// copies made while it is thrown, caught and re-thrown write nothing, and a log
// that cannot be written never replaces the exception. The root class, raised
// directly, writes no line.
//
// Log line: "[dd/mm/yyyy hh:mm:ss:zzz] <thread id> - <class name> : <message>".
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "nfe_model/format.h"

namespace lumenar::nfe {

class EqelException : public std::runtime_error {
 public:
  explicit EqelException(const std::string& message, std::string_view logFolder = {})
      : EqelException(ClassTag{"EqelException", kLogFileName}, message, logFolder) {}
  static EqelException CreateFmt(std::string_view format, std::string_view logFolder,
                                 std::initializer_list<FmtArg> args) {
    return EqelException(FormatFmt(format, args), logFolder);
  }

  // The name of the class that was constructed, as its log line shows it.
  const char* ClassName() const noexcept { return className_; }

  // The fiscal layer is built into the program, so the version it has is always
  // the one the pack expects and no log line carries the version warning.
  static std::string GetVersaoComponente();
  static std::string GetVersaoMaquina();
  static bool VersaoIncompativel();
  static std::string MensagemVersaoIncompativel();

 protected:
  // The class being constructed and the log file of its branch ("" for none).
  struct ClassTag {
    const char* name;
    const char* logFileName;
  };
  static constexpr const char* kLogFileName = "";
  // The common constructor, reached by every class of the family.
  EqelException(ClassTag tag, const std::string& message, std::string_view logFolder);

 private:
  const char* className_;
};

// Declares class Name below Parent, with the same two ways to build it (the
// constructor as Create, and CreateFmt); members go to its protected part.
#define LUMENAR_EQEL_DECLARE(Name, Parent, members)                                                                  \
  class Name : public Parent {                                                                                       \
   public:                                                                                                           \
    explicit Name(const std::string& message, std::string_view logFolder = {})                                       \
        : Parent(ClassTag{#Name, kLogFileName}, message, logFolder) {}                                               \
    static Name CreateFmt(std::string_view format, std::string_view logFolder, std::initializer_list<FmtArg> args) { \
      return Name(FormatFmt(format, args), logFolder);                                                               \
    }                                                                                                                \
                                                                                                                     \
   protected:                                                                                                        \
    members using Parent::Parent;                                                                                    \
  };
// A branch names its log file; a class below a branch adds nothing but its name
// (the NF-e services declare their own classes with LUMENAR_EQEL_CLASS too).
#define LUMENAR_EQEL_BRANCH(Name, logFile) \
  LUMENAR_EQEL_DECLARE(Name, EqelException, static constexpr const char* kLogFileName = logFile;)
#define LUMENAR_EQEL_CLASS(Name, Parent) LUMENAR_EQEL_DECLARE(Name, Parent, )

LUMENAR_EQEL_BRANCH(EqelNFeException, "nfe_exception.log")
LUMENAR_EQEL_BRANCH(EqelNFeEventosException, "nfeeventos_exception.log")
LUMENAR_EQEL_CLASS(EqelNFeConfigException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeReportException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeReportNotFoundException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeLogNotFoundException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeAddressException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeMaxSizeException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeCheckParams, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeXmlDestinatario, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeNotaCanceladaDestinatario, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeEnviarManifestacaoDestinatario, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeVersaoManualException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeVersaoEsquemaException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFEConvertDateException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFEConvertHoraException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeCheckTXT, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelChaveNFeException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeRuleException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeModoOperacaoException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeEventosCNPJInvalidException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeEventosCPFInvalidException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeEventosCNPJCPFInvalidException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeEventosFusoHorarioInvalidException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeEventosDataHoraInvalidException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeEventosChaveInvalidException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeEventosJustificativaInvalidException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeEventosTipoEventoException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeEventosNumeroProtException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventosException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventoCheckParams, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventoFileNotFoundException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventoXmlDestinatario, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventoMaxSizeException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventoInvalidSigner, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventosAddressException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventoLogNotFoundException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelEventoRetException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelCCeReportException, EqelNFeEventosException)
LUMENAR_EQEL_CLASS(EqelNFeDirNotFoundException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeDataSetException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelDataSetException, EqelNFeDataSetException)
LUMENAR_EQEL_CLASS(EqelDataSetLoadTemplateException, EqelNFeDataSetException)
LUMENAR_EQEL_CLASS(EqelDataSetFileNotFoundException, EqelNFeDataSetException)
LUMENAR_EQEL_CLASS(EqelNfeDataSetConfigException, EqelNFeDataSetException)
LUMENAR_EQEL_CLASS(EqelDataSetFieldNotFoundException, EqelNFeDataSetException)
LUMENAR_EQEL_CLASS(EqelNFeConvTX2, EqelNFeDataSetException)
LUMENAR_EQEL_CLASS(EqelNFeGerarIdCCeException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeExportarPreverDanfeException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelFileNotFoundException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelCheckParams, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelTemplateNotFoundException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelLogException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelSchemaValidationException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelCertStoreException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelSignatureException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelConfigINIException, EqelNFeException)
LUMENAR_EQEL_CLASS(EqelNFeDeprecatedException, EqelNFeException)

}  // namespace lumenar::nfe
