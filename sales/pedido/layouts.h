#pragma once
// The layouts of TFormpedido, each with the installer that registers its
// band handlers: the order being confirmed or reprinted, the copies of a sold
// order, the payment documents, the service order, the carrier label and the
// stock request.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::report {
class Report;
}

namespace lumenar::sales::pedido {

struct PrintContext;

// Null for a layout without handlers.
using Install = void (*)(report::Report&, PrintContext&);
struct BuiltInLayout {
  const char* name;
  const char* json;
  Install install;
};
const std::vector<BuiltInLayout>& builtInLayouts();

void installPedido(report::Report& r, PrintContext& c);
void installPedido3(report::Report& r, PrintContext& c);
void installPedpadrao(report::Report& r, PrintContext& c);
void installPedpadrao23(report::Report& r, PrintContext& c);
void installPedpadrao24(report::Report& r, PrintContext& c);
void installCupomvb(report::Report& r, PrintContext& c);
void installCupomvbtxt(report::Report& r, PrintContext& c);
void installPedido2(report::Report& r, PrintContext& c);
void installPedido5(report::Report& r, PrintContext& c);
void installPedido4(report::Report& r, PrintContext& c);
void installCopiaped(report::Report& r, PrintContext& c);
void installCopiaped4(report::Report& r, PrintContext& c);
void installPedido1(report::Report& r, PrintContext& c);
void installPedido5c(report::Report& r, PrintContext& c);
void installPromissoria(report::Report& r, PrintContext& c);
void installEtqTransportadora(report::Report& r, PrintContext& c);

// The promissory note's amount in words: the value at two places, so that
// 1.234,5 reads its cents in full; empty for no value or one without words.
std::string promissoryWords(const std::optional<Decimal>& value);

}  // namespace lumenar::sales::pedido
