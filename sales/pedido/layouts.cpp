/*
 * Ties each layout name to its JSON text and to the function that registers its band handlers. The
 * texts are external constants, and the table holds only pointers to them. A new layout needs its
 * constant declared here and a row in the table.
 */
#include "sales/pedido/layouts.h"

namespace lumenar::sales::layouts {
// A const pointer at namespace scope has internal linkage by default, so the extern is required
// for these names to refer to definitions in another translation unit.
extern const char* const kPedido;
extern const char* const kPedido3;
extern const char* const kPedpadrao;
extern const char* const kPedpadrao23;
extern const char* const kPedpadrao24;
extern const char* const kCupomvb;
extern const char* const kCupomvbtxt;
extern const char* const kPedido2;
extern const char* const kPedido5;
extern const char* const kPedido4;
extern const char* const kCopiaped;
extern const char* const kCopiaped4;
extern const char* const kPedido1;
extern const char* const kPedido5c;
extern const char* const kCarne;
extern const char* const kPromissoria;
extern const char* const kFormos;
extern const char* const kEtqTransportadora;
extern const char* const kEstoquec;
}  // namespace lumenar::sales::layouts

namespace lumenar::sales::pedido {

const std::vector<BuiltInLayout>& builtInLayouts() {
  // Built once, on the first call, and kept until the program ends, so callers may hold the
  // returned reference. Some rows carry a null installer, which must be tested before it is
  // called.
  static const std::vector<BuiltInLayout> all = {
      {"pedido", layouts::kPedido, installPedido},
      {"pedido3", layouts::kPedido3, installPedido3},
      {"pedpadrao", layouts::kPedpadrao, installPedpadrao},
      {"pedpadrao23", layouts::kPedpadrao23, installPedpadrao23},
      {"pedpadrao24", layouts::kPedpadrao24, installPedpadrao24},
      {"cupomvb", layouts::kCupomvb, installCupomvb},
      {"cupomvbtxt", layouts::kCupomvbtxt, installCupomvbtxt},
      {"pedido2", layouts::kPedido2, installPedido2},
      {"pedido5", layouts::kPedido5, installPedido5},
      {"pedido4", layouts::kPedido4, installPedido4},
      {"copiaped", layouts::kCopiaped, installCopiaped},
      {"copiaped4", layouts::kCopiaped4, installCopiaped4},
      {"pedido1", layouts::kPedido1, installPedido1},
      {"pedido5c", layouts::kPedido5c, installPedido5c},
      {"carne", layouts::kCarne, nullptr},
      {"promissoria", layouts::kPromissoria, installPromissoria},
      {"formos", layouts::kFormos, nullptr},
      {"EtqTransportadora", layouts::kEtqTransportadora, installEtqTransportadora},
      {"estoquec", layouts::kEstoquec, nullptr},
  };
  return all;
}

}  // namespace lumenar::sales::pedido
