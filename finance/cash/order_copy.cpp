#include "finance/cash/order_copy.h"

namespace lumenar::finance {
namespace {

// Fixed texts only: the user's flag chooses one, it never reaches the SQL.
struct Choice {
  std::string_view flag;
  const char* text;
};

constexpr Choice kItemOrders[] = {{"1", "produtos.nome"},
                                  {"2", "produtos.codigo"},
                                  {"3", "produtos.setor,produtos.nome"},
                                  {"5", "itenspedido.codigo desc"}};
constexpr Choice kLayouts[] = {{"0", "copiaped"}, {"1", "copiaped4"}, {"6", "pedido1"}, {"A", "pedido5c"}};

template <std::size_t N>
std::string choose(const Choice (&choices)[N], std::string_view flag, const char* otherwise) {
  for (const Choice& c : choices)
    if (c.flag == flag) return c.text;
  return otherwise;
}

}  // namespace

std::string copyItemOrder(std::string_view o047) { return choose(kItemOrders, o047, "itenspedido.codigo"); }

std::string copyLayout(std::string_view o031) { return choose(kLayouts, o031, "copiaped"); }

}  // namespace lumenar::finance
