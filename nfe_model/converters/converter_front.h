#pragma once
// The one entry through which the NF-e component turns a text batch into NF-e
// XML: layout 1 is TX2 (the saved infNFe, one per line). The REC layout (2) and
// the block layout of C|/D|/R| lines (0) are refused until their converters
// come; any other layout is invalid.
#include <string>
#include <string_view>

#include "nfe_model/enums.h"

namespace lumenar::nfe {

class TqelNFeConverter {
 public:
  // The templates folder as the settings name it; a final "\" is added.
  void SetDiretorioTemplates(std::string_view pasta);
  const std::string& DiretorioTemplates() const { return diretorioTemplates_; }

  // The local path of templates folder + "Conversor\" + name (the copy the
  // program ships when the templates folder has none). Missing:
  // EqelTemplateNotFoundException "Arquivo de template do conversor não encontrado: %s".
  std::string CaminhoDicionario(std::string_view nome) const;

  // The NF-e of texto (the content, or a file inside the data root) in the given
  // layout; nothing is returned when any line fails. Layout 3 and above:
  // EqelNFEConvertDateException "Layout de Conversão Inválido.".
  std::string Converter(std::string_view texto, std::string_view versao, bool exportacao, TVersaoEsquema esquema,
                        int layout);

 private:
  std::string diretorioTemplates_;
};

}  // namespace lumenar::nfe
