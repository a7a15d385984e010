/*
 * Maps between the service's codes and the words the slip window uses, and tells whether a
 * result's situation is an error, in any letter case.
 */
#include "finance/slipservice/slip_service.h"

#include "platform/base/ascii.h"

namespace lumenar::finance::slipservice {

bool SlipResult::situacaoErro() const { return equalsNoCase(situacao, "ERRO"); }

std::string printTypeCode(const std::string& caption) {
  if (caption == "Carnet") return "1";
  if (caption == "Personalizada") return "99";
  // Captions are matched exactly, so "Normal" and any unknown or differently cased caption give
  // "0".
  return "0";
}

std::string ConverteErroClasse(int erroClasse) {
  switch (erroClasse) {
    case 0: return "NENHUM";
    case 400: return "VALIDACAO";
    case 401: return "AUTENTICACAO";
    case 403: return "ACESSONEGADO";
    case 404: return "NAOENCONTRADO";
    case 413: return "PARAMETROTAMANHOEXCEDIDO";
    case 500: return "INTERNO";
    case 503: return "SERVIDORINDISPONIVEL";
    case 999: return "NAOTRATADO";
    default: return {};
  }
}

}  // namespace lumenar::finance::slipservice
