#pragma once
// The working document of every open sale and purchase: an ORCAMENTO header
// and its ITENSORCA lines. The letters that tell the documents apart and the
// release states every sales window tests are named here once.
//
// Life of a document:
//   created   - "F2-Novo" of the pending-quotes hub (numbered by GEN_ORCAMENTO_ID
//               at the insert), by number on the hub's "Geral" tab, by copy,
//               merge, restore, delivery reload, the price consultation and the
//               order imports;
//   edited    - in the sales window, the counter sale or the purchase window;
//               opening sets ENTRADA to today, zeroes TOTAL and TOTALLIQ and
//               fills an EMPRESA of 0;
//   released / blocked - LIBERADO ("Lib.: ..." / "Blo.: ..." / "Bloqueado");
//   printed as a quote - FATURA logs the print, VO becomes "O";
//   consumed  - the sale confirmation writes the sale and removes header and lines;
//   deleted   - from the hub: lines, one CANCELAOS row, then the header.
#include <array>
#include <string_view>

namespace lumenar::sales {

// Operation letter: ORCAMENTO.VO of the header, ITENSORCA.VD of each line.
namespace vo {
inline constexpr std::string_view kVenda = "V";
inline constexpr std::string_view kOrcamento = "O";
inline constexpr std::string_view kDevolucao = "D";
inline constexpr std::string_view kTroca = "T";
inline constexpr std::string_view kBonificacao = "B";
inline constexpr std::string_view kSuprimido = "S";
inline constexpr std::string_view kCompra = "C";
inline constexpr std::string_view kOrcamentoCompra = "P";
// The letters of the hub's sales and purchase lists.
inline constexpr std::array<std::string_view, 6> kSalesLetters{kVenda,       kOrcamento, kDevolucao,
                                                               kBonificacao, kTroca,     kSuprimido};
inline constexpr std::array<std::string_view, 2> kPurchaseLetters{kCompra, kOrcamentoCompra};
}  // namespace vo

// Opening kind ORCAMENTO.TIPO: through which window the document was opened.
namespace tipo {
inline constexpr std::string_view kPedido = "P";  // sales window; delivery reload; imported orders
inline constexpr std::string_view kBalcao = "B";  // counter sale
inline constexpr std::string_view kCompra = "C";  // purchase window
inline constexpr std::string_view kGeral = "V";   // typed in by number on the hub's "Geral" tab
inline constexpr std::string_view kOrdemServico = "O";
inline constexpr std::string_view kLegado = "L";
// The kinds the hub's lists show, and those its "Geral" tab shows.
inline constexpr std::array<std::string_view, 4> kSalesList{kPedido, kBalcao, kLegado, kOrdemServico};
inline constexpr std::array<std::string_view, 2> kPurchaseList{kPedido, kCompra};
inline constexpr std::array<std::string_view, 3> kSalesGeral{kGeral, kOrdemServico, kPedido};
inline constexpr std::array<std::string_view, 1> kPurchaseGeral{kCompra};
}  // namespace tipo

// Reservation kind ORCAMENTO.RCP; "R" holds stock.
namespace rcp {
inline constexpr std::string_view kReservado = "R";
inline constexpr std::string_view kProposta = "C";
inline constexpr std::string_view kPadrao = "P";
inline constexpr std::string_view kComMargem = "M";
inline constexpr std::string_view kSemValor = "S";
}  // namespace rcp

// Delivery mode ITENSORCA.REE of a line.
namespace ree {
inline constexpr std::string_view kRetirado = "R";
inline constexpr std::string_view kEntrega = "T";
inline constexpr std::string_view kEncomenda = "E";
inline constexpr std::string_view kAguardarAviso = "F";
}  // namespace ree

// Warning mark ITENSORCA.QT1 shown with a line.
namespace qt1 {
inline constexpr int kMargemInferior = 1;     // "Margem inferior ao determinado para a empresa"
inline constexpr int kSaldoInsuficiente = 2;  // "Saldo de estoque insuficiente"
inline constexpr int kCasasDecimais = 3;      // "Casas decimais da qtde e maior que o definido no item"
}  // namespace qt1

// Release state and per-terminal marks in ORCAMENTO.LIBERADO.
namespace liberado {
inline constexpr std::string_view kBloqueado = "Bloqueado";  // refused by the confirmation checks
inline constexpr std::string_view kLiberaPrefix = "Lib.: ";  // + approver + " " + terminal
inline constexpr std::string_view kBloqueiaPrefix = "Blo.: ";
}  // namespace liberado

// A release counts only while LIBERADO begins with "Lib.:".
constexpr bool released(std::string_view liberado) { return liberado.substr(0, 5) == "Lib.:"; }

}  // namespace lumenar::sales
