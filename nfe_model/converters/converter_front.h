#pragma once
// The one entry through which the NF-e component turns a text batch into NF-e
// XML: layout 1 is TX2 and layout 2 REC (the saved infNFe, each followed by
// CR LF, on the field dictionary of the templates folder); layout 0 is the block
// text of C|/D|/R| lines (the infNFe elements of layout 1.10, on the block
// dictionaries of the same folder). Any other layout is invalid.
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
  // layout; nothing is returned when any line fails. A REC text with values the
  // data sets did not take, or whose last NF-e ends inside an item, is refused
  // (EqelNFeCheckTXT naming the lines). Layout 3 and above:
  // EqelNFEConvertDateException "Layout de Conversão Inválido.".
  std::string Converter(std::string_view texto, std::string_view versao, bool exportacao, TVersaoEsquema esquema,
                        int layout);

 private:
  std::string diretorioTemplates_;
};

}  // namespace lumenar::nfe
