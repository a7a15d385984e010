#pragma once
// The validator's findings window: what TqelValidadorClientX::Validar found,
// one finding per line, in a modal window of the size the validator asks for.
// It reads both answers Validar gives: the findings joined by a separator, or
// the JSON form {"valido":bool,"erros":[...]}.
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/button.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace lumenar::nfe {

// The findings of an answer, in order. The text form is split by "|" (the
// separator the NF-e window validates with) and by line breaks.
std::vector<std::string> achadosDaResposta(std::string_view resposta);

class TFormErrosValidador : public forms::Form {
 public:
  TFormErrosValidador(forms::Application& app, std::string_view resposta, int largura, int altura);

  forms::Label lresumo{*this, "lresumo"};
  forms::Memo mmErros{*this, "mmErros"};
  forms::Button btnFechar{*this, "btnFechar"};
};

}  // namespace lumenar::nfe
