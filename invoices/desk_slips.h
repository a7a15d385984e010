#pragma once
// The documents desk's bank slip and duplicata: one BOLETO for every
// receivable this terminal marked, or one DUPL for one receivable, numbered
// from the receivable's bank wallet (CARTEIRA.NOSSONUMERO, CARTEIRA.SEQDUPL).
//
// Each issue is one unit: the number is drawn by one update of the wallet
// row (a second workstation meets a lock conflict instead of the same
// number), the record is written, the receivables point at it and the
// terminal's marks are cleared. A refusal or a conflict writes nothing, so
// nothing is numbered and the marks stay for another try; a duplicata the
// user gives up on after a conflict clears the marks all the same (the
// desk's own step, after the question).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/decimal.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::invoices {

// The wallet's counter (NOSSONUMERO or SEQDUPL) raised by one, in the
// caller's unit; nothing when the wallet does not exist. Throws a lock
// conflict while another attachment holds the row.
std::optional<std::int64_t> drawWalletNumber(db::Transaction& tr, std::int64_t wallet, bool duplicata);

struct SlipRequest {
  int terminal = 0;
  // Receivables of several clients go on one slip only when the user
  // accepted another recipient since the last "N.F." (vclientealterado "s").
  bool otherRecipientAccepted = false;
};
// ReceivedAtDesk: a marked receivable a cash desk already received (its money
// is in the cash book until its portfolio settles it) never gets a slip.
enum class SlipOutcome { Issued, NoSelection, CompanyWithoutSlips, SeveralClients, NoWallet, InUse, ReceivedAtDesk };
struct SlipResult {
  SlipOutcome outcome = SlipOutcome::NoSelection;
  std::string message;
  std::int64_t boleto = 0;
  std::string nossoNumero;
  std::string documentos;          // vdocumentosboleto
  std::int64_t firstReceivable = 0;
  std::int64_t client = 0;
  Decimal valor;
};
SlipResult issueSlip(db::Transaction& tr, const SlipRequest& request);

struct DuplicataRequest {
  std::int64_t receivable = 0;
  int terminal = 0;  // its marks are cleared with the issue
};
enum class DuplicataOutcome { Issued, NotFound, NoWallet, InUse };
struct DuplicataResult {
  DuplicataOutcome outcome = DuplicataOutcome::NotFound;
  std::string message;
  std::int64_t dupl = 0, nformulario = 0;
  Decimal valor;
};
DuplicataResult issueDuplicata(db::Transaction& tr, const DuplicataRequest& request);

// The duplicata's amount in words, from the value with its two decimals.
std::string duplicataWords(const Decimal& value);

inline constexpr const char* kSlipNoSelection = "Problema na seleção do documento";
inline constexpr const char* kSlipSeveralClients = "Foi selecionado documentos de clientes diferentes";
inline constexpr const char* kNoWallet = "O título não tem banco e carteira cadastrados: defina-os no documento.";
inline constexpr const char* kDuplicataConflict =
    "Conflito na atualização da Duplicata, outro usuário está cadastrando, Tentar novamente?";
inline constexpr const char* kDuplicataDropped = "Duplicata não será emitida";

}  // namespace lumenar::invoices
