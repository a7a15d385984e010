#include "nfe_model/exceptions.h"

#include "nfe_model/exception_log.h"

namespace lumenar::nfe {
namespace {

constexpr const char* kVersaoComponente = "1.1.1.1111";
// Where a shop finds how to bring the fiscal layer up to date.
constexpr const char* kVersionHelpPage = "https://www.lumenar.example/ajuda/atualizacao-fiscal";

}  // namespace

EqelException::EqelException(ClassTag tag, const std::string& message, std::string_view logFolder)
    : std::runtime_error(message), className_(tag.name) {
  if (*tag.logFileName == '\0') return;
  // Only the log line carries the version warning, never the exception's message.
  const std::string logMessage = VersaoIncompativel() ? message + MensagemVersaoIncompativel() : message;
  detail::logException(logFolder, tag.logFileName, className_, logMessage);
}

std::string EqelException::GetVersaoComponente() { return kVersaoComponente; }

std::string EqelException::GetVersaoMaquina() { return kVersaoComponente; }

bool EqelException::VersaoIncompativel() { return GetVersaoComponente() > GetVersaoMaquina(); }

std::string EqelException::MensagemVersaoIncompativel() {
  return " A versão da Velq está incompatível, Componente = " + GetVersaoComponente() +
         " Máquina = " + GetVersaoMaquina() + ", para mais informações: " + kVersionHelpPage;
}

}  // namespace lumenar::nfe
