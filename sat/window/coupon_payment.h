#pragma once
// How a sale was paid, as the coupon's payment means: each receivable's
// condition names its means by the code of the device's table; the coupon
// carries one MP per means used, with the sum of its receivables.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"

namespace lumenar::sat {

struct ContaCupom;

// The means a condition's FORMAPAGTO names ("01-Dinheiro", "2-Cheque",
// "17 - PIX", or a code after three characters, "Ca-03 Cartão"), when the
// device's table lists it; nothing otherwise.
std::optional<std::string> codigoMeioPagamento(const std::string& formapagto);

struct MeioPagamento {
  std::string codigo;
  Decimal valor;
};

struct PagamentosCupom {
  std::vector<MeioPagamento> meios;  // in the order of their first receivable
  bool semCodigo = false;            // some condition named no means: counted as cash
};

PagamentosCupom pagamentosDoCupom(const std::vector<ContaCupom>& contas);

}  // namespace lumenar::sat
