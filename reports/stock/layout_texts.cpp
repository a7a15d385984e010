#include "reports/stock/layout_texts.h"

#include <map>
#include <stdexcept>
#include <string>

namespace lumenar::reports::stock {
namespace layouts {
extern const char* const kRelitens;
extern const char* const kRelitenspend;
extern const char* const kRelitensvende;
extern const char* const kConsumo;
extern const char* const kRmaisvda;
extern const char* const kRegiao;
extern const char* const kTotalizacao;
extern const char* const kInventa;
extern const char* const kRelentrega;
extern const char* const kRelentregauf;
extern const char* const kComprasup;
extern const char* const kAnalisepreco;
extern const char* const kVendacompra;
extern const char* const kCotacaoprecos;
extern const char* const kRelprodu;
extern const char* const kRelentregaped;
extern const char* const kMedia;
extern const char* const kRelestoque;
extern const char* const kRelestoquetot;
extern const char* const kHistoricolista;
extern const char* const kHistorico;
}  // namespace layouts

std::string_view layoutText(std::string_view name) {
  static const std::map<std::string_view, const char*> texts = {
      {"relitens", layouts::kRelitens},
      {"relitenspend", layouts::kRelitenspend},
      {"relitensvende", layouts::kRelitensvende},
      {"consumo", layouts::kConsumo},
      {"rmaisvda", layouts::kRmaisvda},
      {"regiao", layouts::kRegiao},
      {"totalizacao", layouts::kTotalizacao},
      {"inventa", layouts::kInventa},
      {"relentrega", layouts::kRelentrega},
      {"relentregauf", layouts::kRelentregauf},
      {"comprasup", layouts::kComprasup},
      {"analisepreco", layouts::kAnalisepreco},
      {"vendacompra", layouts::kVendacompra},
      {"cotacaoprecos", layouts::kCotacaoprecos},
      {"relprodu", layouts::kRelprodu},
      {"relentregaped", layouts::kRelentregaped},
      {"media", layouts::kMedia},
      {"relestoque", layouts::kRelestoque},
      {"relestoquetot", layouts::kRelestoquetot},
      {"historicolista", layouts::kHistoricolista},
      {"historico", layouts::kHistorico},
  };
  const auto found = texts.find(name);
  if (found == texts.end()) throw std::invalid_argument("unknown stock layout " + std::string(name));
  return found->second;
}

}  // namespace lumenar::reports::stock
