#pragma once
// The release slip of the cash desk ("L I B E R A C A O"): the terminal's
// marked items as plain text lines for the counter printer, WIN1252 with
// CR LF, written to the print path the terminal's OBS names. That path is
// either a printer queue (sent as a raw job) or a file under the data root
// (written whole or not at all); anything else is refused, so a stored text
// can never make the program write elsewhere.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance {

struct ReleaseSlipItem {
  std::string nome;
  Decimal qtde, unitario, total;
  bool returned = false;  // VD 'D': the line starts with "(-) "
};

// What the settlement's dialog left: only a settlement prints "Recebido" and "Troco...".
struct SlipTender {
  Decimal received, change;
};

struct ReleaseSlip {
  std::string companyName, companyPhone;
  Timestamp now{};
  std::string clientName, logra, endereco, numero, cep, cidade, estado;
  std::int64_t clientCode = 0;
  std::string searchText;  // the client-code search box
  std::vector<ReleaseSlipItem> items;
  Decimal total;                     // the terminal's marked receivables
  std::optional<Decimal> serviceRate;  // percent; set when the service charge prints (CONFIGURA.O081 'S')
  std::optional<SlipTender> tender;
};

std::vector<std::string> releaseSlipLines(const ReleaseSlip& slip);
// The lines in WIN1252, each ended by CR LF.
std::string releaseSlipBytes(const std::vector<std::string>& lines);

// Where the slip goes.
struct PrintQueue {
  std::string name;
};
using PrintTarget = std::variant<PrintQueue, std::filesystem::path>;
// The target the terminal's OBS names: a queue of queues, or a Windows drive
// path mapped under the data root (never outside it). Otherwise the refusal
// "O caminho de impressão do terminal <name> não é uma impressora nem um
// arquivo da pasta de dados: <text>".
std::variant<PrintTarget, std::string> releaseSlipTarget(std::string_view obs, std::string_view terminal,
                                                         const std::vector<std::string>& queues);

// The system's printer queues, and a raw job to one of them (throws
// std::runtime_error with the spooler's message when it refuses).
std::vector<std::string> systemPrintQueues();
void sendRawJob(const std::string& queue, std::string_view bytes);

}  // namespace lumenar::finance
