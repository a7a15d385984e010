#pragma once
// The layouts of TFormpedido that print the order being confirmed or
// reprinted, each with the installer that registers its band handlers.
#include <vector>

namespace lumenar::report {
class Report;
}

namespace lumenar::sales::pedido {

struct PrintContext;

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

}  // namespace lumenar::sales::pedido
