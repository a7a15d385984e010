// The coupon's payment means. The device's table of means (cMP): 01 cash,
// 02 cheque, 03 credit card, 04 debit card, 05 store credit, 10 to 13
// vouchers (meal, food, gift, fuel), 15 bank slip, 16 bank deposit, 17
// instant payment (PIX), 18 transfer or digital wallet, 19 loyalty or
// cashback, 90 no payment, 99 others.
#include "sat/window/coupon_payment.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sat/window/coupon_sale.h"
#include "sat/window/coupon_text.h"

namespace lumenar::sat {
namespace {

constexpr std::array<std::string_view, 16> kMeios = {"01", "02", "03", "04", "05", "10", "11", "12",
                                                     "13", "15", "16", "17", "18", "19", "90", "99"};

std::optional<std::string> daTabela(const std::string& codigo) {
  if (std::find(kMeios.begin(), kMeios.end(), codigo) == kMeios.end()) return std::nullopt;
  return codigo;
}

}  // namespace

std::optional<std::string> codigoMeioPagamento(const std::string& formapagto) {
  const std::string texto = aparar(formapagto);
  const std::size_t numero = texto.find_first_not_of("0123456789");
  if (numero != 0) {
    // The text starts with the code: the whole number, one or two digits.
    const std::string codigo = texto.substr(0, numero);
    if (codigo.size() > 2) return std::nullopt;
    return daTabela(codigo.size() == 1 ? "0" + codigo : codigo);
  }
  // A prefix of three characters before the code ("Ca-03 Cartão").
  const std::string codigo = copia(texto, 4, 2);
  const std::string seguinte = copia(texto, 6, 1);
  if (!digitos(codigo) || codigo.size() != 2 || digitos(seguinte)) return std::nullopt;
  return daTabela(codigo);
}

PagamentosCupom pagamentosDoCupom(const std::vector<ContaCupom>& contas) {
  PagamentosCupom p;
  for (const ContaCupom& conta : contas) {
    std::optional<std::string> codigo = codigoMeioPagamento(conta.formapagto);
    if (!codigo) {
      p.semCodigo = true;
      codigo = "01";
    }
    auto meio =
        std::find_if(p.meios.begin(), p.meios.end(), [&](const MeioPagamento& m) { return m.codigo == *codigo; });
    if (meio == p.meios.end()) meio = p.meios.insert(p.meios.end(), {*codigo, Decimal::fromScaled(0, 2)});
    meio->valor = meio->valor + conta.valor;
  }
  return p;
}

}  // namespace lumenar::sat
