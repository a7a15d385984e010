#pragma once
// The sale a coupon is made of, as the database holds it: the terminal's
// signature key, the selection's receivables with the first one's client and
// payment condition, the company, and the order's lines with their product's
// tax rows. Reads only, every value bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/decimal.h"
#include "sat/window/coupon_build.h"

namespace lumenar::sat {

struct ContaCupom {
  std::int64_t codigo = 0, pedido = 0, empresa = 0, codcli = 0, vendedor = 0, cupom = 0;
  Decimal valor;
  std::string obs, condicao;
  std::string formapagto;  // of this receivable's own condition
};

struct ClienteCupom {
  std::string nome, cpf, logra, endereco, numero, bairro, cidade, estado;
};

struct CondicaoCupom {
  std::string formapagto, nas, nas1, nas2, cf, cft, cft1, cft2, cff, cfft, cfft1, cfft2;
};

struct ItemCupom {
  std::int64_t codigo = 0, produto = 0;
  Decimal qtde, unitario, total, icmssat, icmsnf, precomedio, vlpis, vlcofins;
  std::string vd, codbarra, nome, ncm, cest, unidade, tributo, ncsosn, npis;
};

struct EmpresaCupom {
  std::string nome, estado, cnpj, ie, iest, cpfcontador, cnpjsh2, assinatura, assinatura2, versao, regimetrib;
  Decimal icmsaproveita, pis, cofins;
};

struct VendaCupom {
  char chaveAssinatura = '\0';  // first character of the terminal row's CODOFICIAL
  std::vector<ContaCupom> contas;
  ClienteCupom cliente;    // of the first receivable
  CondicaoCupom condicao;  // of the first receivable
  std::optional<EmpresaCupom> empresa;  // of the first receivable; none when missing
  std::vector<ItemCupom> itens;
};

// Reads the sale of the selection (nothing but the terminal key when the
// selection has no receivable).
VendaCupom lerVendaCupom(db::Transaction& tr, const SelecaoCupom& selecao, const std::string& vterminal);

}  // namespace lumenar::sat
