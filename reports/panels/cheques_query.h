#pragma once
// The cheques and bank-register listing as data: cheques received or
// returned (CHEQUEREC) or the cheques issued and bank movements (BANCARIO)
// of a period, with the fixed ordering of the table chosen. Every filtered
// column is named with its table, so the joined bank and wallet never make
// one ambiguous; codes and dates are bound.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

enum class ChequeTable { Recebidos, Emitidos, ControleBancario, Devolvidos };
enum class ChequePeriod { Cadastro, Vencimento, Baixa };
enum class ChequeStatus { Pendentes, Quitados, Geral };

struct ChequesInput {
  ChequeTable table = ChequeTable::Recebidos;
  ChequePeriod period = ChequePeriod::Vencimento;
  ChequeStatus status = ChequeStatus::Pendentes;
  Date from{}, to{};
  std::string order;  // the text of "Ordem de impressão"
  std::optional<std::int64_t> responsible, company, bank, wallet;
};

struct ChequesQuery {
  LayoutQuery query;  // chequesr (received, returned) or chequese (issued, bank register)
  std::string label;  // "Dt. Vencimento - Pendentes", as the subtitle tells the filters
  std::string layout;  // chequerec, chequeemi or ctrlbco
};

// The refusal of a listing that cannot be made; empty when it can.
std::string chequesRefusal(const ChequesInput& in);
ChequesQuery buildChequesQuery(const ChequesInput& in);
// The ordering items of a table, and the one shown first.
std::vector<std::string> chequeOrderCaptions(ChequeTable table);
std::string chequeDefaultOrder(ChequeTable table);

}  // namespace lumenar::reports
