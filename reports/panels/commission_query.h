#pragma once
// The commission-by-sales statements as data: for each of the eight bases,
// the commission query over titles (qcomissao) or sale lines (qcomissao2),
// and the side queries some bases print after it (delinquent clients,
// occurrences, discounts). The seller, the dates and the sales start are
// bound parameters.
//
// Printing never rewrites registrations: the statements that show the
// client's class join it from the left, so a client without one prints under
// an empty class. The margins are null where the unit price is 0.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

// In the order of "Opções para cálculo".
enum class CommissionBasis {
  TipoCarteira,         // gpocart "Tipo de carteira"
  DataEmissao,          // gpodata "Data de emissão "
  Itens,                // optabitens "Itens pedido de venda"
  ItensQuitados,        // oppedquita "Itens pedido de venda quitados"
  DataBaixa,            // opdtbaixa "Data de baixa"
  GrupoProdutos,        // opgpocomi "Grupo de produtos"
  TitulosPendentesItens,  // optitlib "Títulos Pendentes - Itens"
  DiferencaTabelas,     // opdiftab "Diferença entre tabelas"
};

struct CommissionInput {
  CommissionBasis basis = CommissionBasis::Itens;
  std::int64_t seller = 0;
  Date from{}, to{};
  bool settledOnly = false;  // the seller's title mode VENDEDOR.QG is "Q"
  bool entries = true;       // cop2 "Lançamentos"
  Date salesFrom{};          // "Início das vendas", the settled bases
  Date today{};
};

// Whether the basis lists the settled titles (asks "Início das vendas").
bool settledBasis(CommissionBasis b);
// Whether it lists sale lines (qcomissao2) rather than titles.
bool itemBasis(CommissionBasis b);

LayoutQuery commissionQuery(const CommissionInput& in);
// The seller's delinquent titles in wallets that hold commission ("Tipo de carteira").
LayoutQuery delinquentQuery(const CommissionInput& in);
// The seller's occurrences of the period (locorre).
LayoutQuery occurrencesQuery(const CommissionInput& in);
// The seller's titles with a discount ("Grupo de produtos", after its items).
LayoutQuery discountedTitlesQuery(const CommissionInput& in);
// The seller's negative discounts not paid off (descontos).
LayoutQuery discountsQuery(const CommissionInput& in);

}  // namespace lumenar::reports
