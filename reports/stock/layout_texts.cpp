/*
 * Hands out the JSON text of a stock layout for its short name. The texts are string constants
 * declared extern here, and a table in layoutText ties each name to its constant. The table holds
 * pointers and the result is a view, so no text is copied on the way. A new layout needs its
 * constant, a declaration here and a row in the table; a constant without a definition shows up
 * when the program is linked.
 */
#include "reports/stock/layout_texts.h"

#include <map>
#include <stdexcept>
#include <string>

namespace lumenar::reports::stock {
namespace layouts {
// A const at namespace scope is local to its source file unless declared extern, so the
// definitions need extern as well, or must see such a declaration, for the linker to find them.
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
// From here on come the label layouts, whose constants keep the uneven spelling of the names that
// shelfLabelLayout returns.
extern const char* const kEtiqestoque;
extern const char* const kEtiqestoqu2;
extern const char* const kEtiqestoqu3;
extern const char* const kEtiqestoqu6;
extern const char* const kEtiqestoqu7;
extern const char* const kEtiqestoqu8;
extern const char* const kEtiqestoqu9;
extern const char* const kEtiqestoq10;
extern const char* const kEtiqestoq11;
extern const char* const kEtiqestoq12;
extern const char* const kEtiqestoq13;
extern const char* const kEtiqestoq14;
extern const char* const kEtiqestoq15;
extern const char* const kEtiqestoq16;
extern const char* const kEtiqestoqu17;
extern const char* const kEtiqestoq18;
// The two production labels: model 2 uses the second, all other models the first.
extern const char* const kRelproduetq;
extern const char* const kRelproduetq2;
}  // namespace layouts

std::string_view layoutText(std::string_view name) {
  // Built once, on the first call; the language makes that safe between threads. The keys are
  // views of string literals, which live as long as the program, so the map need not own them.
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
      {"etiqestoque", layouts::kEtiqestoque},
      {"etiqestoqu2", layouts::kEtiqestoqu2},
      {"etiqestoqu3", layouts::kEtiqestoqu3},
      {"etiqestoqu6", layouts::kEtiqestoqu6},
      {"etiqestoqu7", layouts::kEtiqestoqu7},
      {"etiqestoqu8", layouts::kEtiqestoqu8},
      {"etiqestoqu9", layouts::kEtiqestoqu9},
      {"etiqestoq10", layouts::kEtiqestoq10},
      {"etiqestoq11", layouts::kEtiqestoq11},
      {"etiqestoq12", layouts::kEtiqestoq12},
      {"etiqestoq13", layouts::kEtiqestoq13},
      {"etiqestoq14", layouts::kEtiqestoq14},
      {"etiqestoq15", layouts::kEtiqestoq15},
      {"etiqestoq16", layouts::kEtiqestoq16},
      {"etiqestoqu17", layouts::kEtiqestoqu17},
      {"etiqestoq18", layouts::kEtiqestoq18},
      {"relproduetq", layouts::kRelproduetq},
      {"relproduetq2", layouts::kRelproduetq2},
  };
  // The match is exact, upper and lower case included: "relitens" is found, "Relitens" is not.
  const auto found = texts.find(name);
  // An empty name ends here too. The name is turned into a string so that it can be joined to the
  // message.
  if (found == texts.end()) throw std::invalid_argument("unknown stock layout " + std::string(name));
  // The view's length is found by searching for the closing zero byte, so a text must not hold one
  // inside.
  return found->second;
}

}  // namespace lumenar::reports::stock
