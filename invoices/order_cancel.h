#pragma once
// Cancelling a confirmed sale order from the documents desk: the order's
// receivables, sale lines and deliveries go; the money each receivable took
// or handed back at the counter or the cash desk is given back, one opposite
// cash entry ("Ped Canc") for each entry it went through and none where no
// money passed the cash (finance/titles/cash_giveback.h), the cancellation is
// logged in CANCELAOS, the stock of its lines is put back
// ("V" adds, "D" subtracts, other kinds leave it) and the lines come back as
// a new pending quote (VO "V", SITUACAO "P") that can be corrected and
// confirmed again.
//
// One unit: the marked receivables and the order's lines are locked and read
// again; any refusal or failure leaves every row as it was. The order is
// cancelled only whole: every receivable of it marked by this terminal, none
// of them and none of its lines invoiced.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

struct CancelRequest {
  int terminal = 0;           // this terminal's number (the marks)
  std::string terminalName;   // CANCELAOS.TERMINAL (cut to 15) and CAIXA.PEDINTERNO
  std::int64_t motivo = 0;    // the chosen "Ped" reason
  std::string motivoNome;
  std::int64_t usuario = 0;   // the logged user
  std::string usuarioNome;
  Date day = today();
  Time hour = timeNow();
  // Told of each sale line as it comes back as a quote item: lines done, of how many.
  std::function<void(int done, int total)> progress;
};

enum class CancelOutcome { Cancelled, Refused, InUse };
struct CancelResult {
  CancelOutcome outcome = CancelOutcome::Refused;
  std::string message;       // the refusal, or the final message
  std::int64_t quote = 0;    // the new quote's code
};

// Does the whole cancellation and commits (retaining); a refusal or a lock
// conflict writes nothing, any other error is undone and thrown on.
CancelResult cancelMarkedOrder(db::Transaction& tr, const CancelRequest& request);

// The user's name as the cash entry shows it: up to and including its first
// blank, the whole name when it has none.
std::string firstNameForCash(const std::string& name);

// Why an order with a coupon recorded is not cancelled.
std::string couponedOrderMessage(std::int64_t pedido, std::int64_t cupom);

inline constexpr const char* kNoOrderMarked = "Não foi selecionado o pedido";
inline constexpr const char* kSeveralOrders = "Foi selecionado pedidos diferentes";
inline constexpr const char* kInvoicedOrder = "Não é possível cancelar um pedido emitido Nota Fiscal";
inline constexpr const char* kNotWholeOrder =
    "Selecione todos os títulos do pedido (2 cliques no pedido) para cancelá-lo.";
inline constexpr const char* kNoOrderLines =
    "Não foi selecionado o pedido ou não tem itens no pedido... Esse pedido so poderá ser excluido";
inline constexpr const char* kRowInUse = "Registro em uso por outro usuário. Tente novamente.";

}  // namespace lumenar::invoices
