/*
 * Decides whether an order may be confirmed, from figures already gathered in CheckInput.
 * runChecks walks one table of rows, compares the instalments with the net value, then walks a
 * second table; the first row that refuses ends the walk and supplies the outcome's number and
 * message. Position in the tables sets the priority, so moving a row changes which message the
 * user sees. The tables do not call discountExcess: row 23 reads the flag of that name in
 * CheckInput.
 */
#include "sales/confirm/confirm_checks.h"

#include <array>
#include <functional>

#include "platform/base/number_format.h"
#include "sales/document/quote_document.h"

namespace lumenar::sales {
namespace {

// Indexed by the operation radio group, so the order is fixed: kQuoteOperation is 1 and has to
// land on "Orçamento".
constexpr std::array<const char*, 6> kOperationNames{"Venda", "Orçamento",   "Devolução/Entrada",
                                                     "Troca", "Bonificação", "Suprimir"};
constexpr std::array<std::string_view, 6> kPostableLetters{vo::kVenda, vo::kOrcamento,   vo::kDevolucao,
                                                           vo::kTroca, vo::kBonificacao, vo::kCompra};
const Decimal kZero;
const Decimal kRoundingTolerance = Decimal::fromScaled(2, 2);
constexpr int kRatioPlaces = 5;

// Zero is not positive, which is how a limit or sum left at 0 switches off the rows that test it.
bool positive(const Decimal& d) { return d > kZero; }

// message is called only for the row that refused. number is what the outcome reports, and rows
// may share one, as the three numbered 1 do.
struct Row {
  int number;
  std::function<bool(const CheckInput&)> refuses;
  std::function<std::string(const CheckInput&)> message;
};

std::string fixed(const char* text) { return text; }

const std::vector<Row>& rowsBeforeInstalments() {
  static const std::vector<Row> rows{
      {1, [](const CheckInput& in) { return in.codcli == 0; },
       [](const CheckInput&) { return fixed("Confirme a escolha do cliente"); }},
      // A negative line would post goods back into stock and a negative title
      // as a sale, past the return's own right: returns are lines marked D.
      {1, [](const CheckInput& in) { return positive(in.sums.semQuantidade); },
       [](const CheckInput&) {
         return fixed(
             "Há itens com quantidade zero ou negativa. A quantidade deve ser maior que zero; para devolver, marque "
             "o item como devolução");
       }},
      // Only return lines take money back: their value comes off the total,
      // and an order of returns alone totals below zero. Without one, a
      // negative total or net is a figure typed or left over, never a sale.
      {1,
       [](const CheckInput& in) {
         return (in.total < kZero || in.totalliq < kZero) && !positive(in.sums.qtdDevolve);
       },
       [](const CheckInput&) { return fixed("O total do pedido não pode ser negativo. Corrija os itens e tecle F5"); }},
      {2,
       [](const CheckInput& in) {
         // Despite its name, valormaximo works as a floor: at 500.00 a net value of 499.99 is
         // refused and 500.00 passes.
         return positive(in.valormaximo) && in.totalliq < in.valormaximo && !released(in.liberado);
       },
       [](const CheckInput& in) {
         return "Condição de pagamento liberada para pedidos acima de R$ " + refusalAmount(in.valormaximo) +
                ", ou solicite liberação do supervisor";
       }},
      {3,
       [](const CheckInput& in) {
         // Anything but "S" refuses here, an empty switch included, whereas the next row needs an
         // explicit "N" and also covers the counter sale.
         return !in.counter && positive(in.sums.qtdDevolve) && in.sellerO019 != "S" && !released(in.liberado);
       },
       [](const CheckInput&) { return fixed("Vendedor não tem permissão pra fazer devolução"); }},
      {4,
       [](const CheckInput& in) {
         return in.userO019 == "N" && !released(in.liberado) && positive(in.sums.qtdDevolve);
       },
       [](const CheckInput&) { return fixed("Orçamento com devolução, seu usuário exige autorização"); }},
      {5,
       [](const CheckInput& in) {
         // Index 0, the sale, and -1, no choice, are exempt. With operation 1, a fatura text that
         // already contains "Orçamento" is refused.
         return in.userO046 == "N" && !in.newDocument && in.operation > 0 && !released(in.liberado) &&
                in.fatura.find(operationName(in.operation)) != std::string::npos;
       },
       [](const CheckInput&) { return fixed("Usuário não autorizado a emitir mais cópias de orçamentos"); }},
      {6, [](const CheckInput& in) { return in.parcelas == 0; },
       [](const CheckInput&) { return fixed("Não foi definido número de parcelas nessa condição de pagamento"); }},
      // The header has no slots for more instalments: refused before anything is posted.
      {6, [](const CheckInput& in) { return in.parcelas > kMaxInstalments; },
       [](const CheckInput&) { return fixed("Condição de pagamento com mais de 25 parcelas"); }},
      {7, [](const CheckInput& in) { return in.bloqueado == "E" && in.obs.empty(); },
       [](const CheckInput&) { return fixed("Defina em OBS o nome da de quem está retirando material"); }},
      {8, [](const CheckInput& in) { return !in.counter && in.o079 == "S" && in.tipofrete.empty(); },
       [](const CheckInput&) { return fixed("Defina o tipo de Frete e Valor"); }},
      {9, [](const CheckInput& in) { return in.vendedor == 0; },
       [](const CheckInput&) { return fixed("Escolha o vendedor"); }},
  };
  return rows;
}

// Reached only when the instalments match the net value exactly.
const std::vector<Row>& rowsAfterInstalments() {
  static const std::vector<Row> rows{
      {11, [](const CheckInput& in) { return in.codpagto == 0; },
       [](const CheckInput&) { return fixed("Escolha a condição de pagamento"); }},
      {12,
       [](const CheckInput& in) {
         // An empty or unknown letter matches none of the six and is refused.
         for (std::string_view letter : kPostableLetters)
           if (in.vo == letter) return false;
         return true;
       },
       [](const CheckInput&) { return fixed("Escolha uma operação (Venda/Orçamento)"); }},
      {13, [](const CheckInput& in) { return in.empresa == 0; },
       [](const CheckInput&) { return fixed("Confirme a empresa"); }},
      {14, [](const CheckInput& in) { return in.banco == 0; },
       [](const CheckInput&) { return fixed("Esta condição de pagto não está definido o Banco/Carteira"); }},
      // Only a release passes: a "Bloqueado" left by an earlier refusal does not.
      {15,
       [](const CheckInput& in) { return in.creditExcess && creditLimitHolds(in); },
       [](const CheckInput& in) { return creditExcessMessage(in.codigo); }},
      {16,
       [](const CheckInput& in) {
         // A bloqueado of "L" passes without a release, as it does in the credit and discount
         // rows.
         return in.overdue && restrictionChecksApply(in.vo, in.o075) && !released(in.liberado) && in.bloqueado != "L";
       },
       [](const CheckInput& in) {
         return "Cliente inadimplente. Venda exige autorização ! Orçamento " + std::to_string(in.codigo);
       }},
      {17, [](const CheckInput& in) { return in.tabela.empty(); },
       [](const CheckInput&) { return fixed("Confirme a Tabela de preços"); }},
      {18, [](const CheckInput& in) { return positive(in.sums.fracao); },
       [](const CheckInput&) {
         return fixed(
             "Há itens com qde fracionada diferente da configurada no cadastro do item.. Verifique os itens que "
             "estão em vermelho");
       }},
      {19,
       [](const CheckInput& in) {
         // Unlike the credit and overdue rows, this one exempts neither a bloqueado of "L" nor a
         // quote with O075 "N".
         return (positive(in.sums.margem) || positive(in.sums.estoque)) && !released(in.liberado) &&
                (in.o010 == "S" || in.o016 == "S");
       },
       [](const CheckInput& in) {
         // An order flagged for both gets only the margin message.
         return (positive(in.sums.margem)
                     ? std::string("Existem itens no orçamento com margem inferior ao permitido. Venda exige "
                                   "autorização. Orçamento ")
                     : std::string("Existem itens no orçamento com falta em estoque. Venda exige autorização. "
                                   "Orçamento ")) +
                std::to_string(in.codigo);
       }},
      {20, [](const CheckInput& in) { return in.bloqueio == "N" && in.vo != vo::kOrcamento; },
       [](const CheckInput&) { return fixed("Cliente negativado ! Operação não autorizada"); }},
      {21,
       [](const CheckInput& in) {
         // A zero total is accepted when the order has D, T or B quantities, since such lines can
         // leave nothing to charge.
         return in.total.isZero() && in.sums.qtdDevolve.isZero() && in.sums.qtdTroca.isZero() &&
                in.sums.qtdBrinde.isZero();
       },
       [](const CheckInput&) { return fixed("Confirme o total do pedido"); }},
      {22, [](const CheckInput& in) { return positive(in.sums.orcamentos) && in.vo == vo::kVenda; },
       [](const CheckInput&) { return fixed("Confirme o total do pedido, há itens definido como orçamento"); }},
      {23,
       [](const CheckInput& in) {
         return in.discountExcess && !released(in.liberado) && in.bloqueado != "L" && in.o010 == "S" &&
                restrictionChecksApply(in.vo, in.o075);
       },
       [](const CheckInput& in) {
         return "Desconto acima do permitido. Confirme liberação para o orçamento " + std::to_string(in.codigo);
       }},
      // An order without cost has no margin to hold against the minimum.
      {24,
       [](const CheckInput& in) {
         // Also keeps a zero cost out of the division below; a minimum of 0 or less turns the row
         // off.
         if (in.costTotal.isZero() || in.cancelaped <= 0) return false;
         // Net 110.00 over cost 100.00 gives 1.1, less 1, times 100: a margin of 10 percent on
         // cost, below a minimum of 15 but not below one of 10.
         const Decimal margin = (in.totalliq.divide(in.costTotal, 8) - Decimal::fromInt(1)) * Decimal::fromInt(100);
         return margin < Decimal::fromInt(in.cancelaped) && !released(in.liberado) && in.vo == vo::kVenda &&
                in.o010 == "S" && restrictionChecksApply(in.vo, in.o075);
       },
       [](const CheckInput&) { return fixed("Margem do pedido é inferior ao permitido, venda exige liberação"); }},
  };
  return rows;
}

// The returned pointer stays valid because both tables are function-local statics.
const Row* firstRefusing(const std::vector<Row>& rows, const CheckInput& in) {
  for (const Row& r : rows)
    if (r.refuses(in)) return &r;
  return nullptr;
}

CheckOutcome refused(const Row& r, const CheckInput& in) {
  return {CheckOutcome::Kind::Refused, r.number, r.message(in), {}};
}

}  // namespace

std::string operationName(int index) {
  return index >= 0 && index < static_cast<int>(kOperationNames.size()) ? kOperationNames[index] : "";
}

std::string refusalAmount(const Decimal& value) { return formatMoney(value); }

bool restrictionChecksApply(std::string_view voLetter, std::string_view o075) {
  // Only an exact "N" lifts the checks for a quote; an empty O075 leaves them on.
  return !(voLetter == vo::kOrcamento && o075 == "N");
}

bool creditLimitHolds(const CheckInput& in) {
  // Tells whether the limit binds, not whether it is exceeded: row 15 pairs this with
  // creditExcess.
  return positive(in.creditLimit) && restrictionChecksApply(in.vo, in.o075) && !released(in.liberado) &&
         in.bloqueado != "L";
}

std::string creditExcessMessage(std::int64_t orcamento) {
  return "Excesso do limite de crédito. Venda exige autorização ! Orçamento " + std::to_string(orcamento);
}

bool passwordRequired(std::string_view sellerO044, std::string_view sellerO038, std::string_view voLetter,
                      const Decimal& qtdDevolve) {
  // The second half ignores the letter, so a quote with returned goods can still ask for the
  // password.
  return (sellerO044 == "S" && voLetter != vo::kOrcamento) || (positive(qtdDevolve) && sellerO038 == "S");
}

bool discountExcess(const Decimal& total, const Decimal& totalliq, int descmaximo,
                    const std::vector<PricedLine>& lines) {
  if (!positive(total) || !positive(totalliq)) return false;
  // With no discount allowed, the order's totals alone decide and the lines are not looked at.
  if (descmaximo == 0) return totalliq < total;
  const Decimal maximum = Decimal::fromInt(descmaximo);
  for (const PricedLine& l : lines) {
    if (l.vd != vo::kVenda && l.vd != vo::kOrcamento) continue;
    // A line given away against a table price is the largest discount there is.
    if (l.unitario.isZero()) {
      if (positive(l.unitario2)) return true;
      // Both prices are zero: the line is skipped, which also keeps a zero divisor out of the next
      // step.
      continue;
    }
    // Measured on the price charged, not on the table price: 10.00 in the table sold at 8.00 gives
    // 10 / 8 - 1, or 25 percent, which exceeds a maximum of 20.
    if ((l.unitario2.divide(l.unitario, 8) - Decimal::fromInt(1)) * Decimal::fromInt(100) > maximum) return true;
  }
  // For the whole order the measure is the share of the total that is kept: a maximum of 20 allows
  // 0.8, so 80.00 net of 100.00 passes and 79.99 does not.
  const Decimal allowed = (Decimal::fromInt(100) - maximum).divide(Decimal::fromInt(100), kRatioPlaces);
  return totalliq.divide(total, kRatioPlaces) < allowed;
}

CheckOutcome runChecks(const CheckInput& in) {
  if (const Row* r = firstRefusing(rowsBeforeInstalments(), in)) return refused(*r, in);
  const Decimal difference = in.instalments - in.totalliq;
  if (!difference.isZero()) {
    // Instalments of 100.01 for a net value of 100.00 return Rounded with 0.01 before the second
    // table runs, so its rows wait for the next confirmation.
    if (difference.abs() <= kRoundingTolerance) return {CheckOutcome::Kind::Rounded, 10, {}, difference};
    // Consulted only for a difference beyond the tolerance; the final false sets blocks, so this
    // refusal does not ask for the "Bloqueado" mark.
    if (in.totalsStale) return {CheckOutcome::Kind::Refused, 10, kTotalsStale, {}, false};
    return {CheckOutcome::Kind::Refused, 10, "Diferença nas parcelas com o total R$" + refusalAmount(difference), {}};
  }
  if (const Row* r = firstRefusing(rowsAfterInstalments(), in)) return refused(*r, in);
  return {};
}

}  // namespace lumenar::sales
