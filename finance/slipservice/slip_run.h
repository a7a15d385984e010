#pragma once
// "1 - Gerar Boleto": the slip text of the listed receivables, each with its
// nosso número, and the settings "Carregar Configurações" reads.
//
// Life of a web-service slip's number: a receivable keeps the number it has
// (a new one would orphan a slip the service already registered); one without
// draws the next number of the portfolio's or bank's counter, whose row stays
// locked until the run commits, so two workstations never share a number.
// All numbers and the CONTAREC.NOSSONUMERO they go to are one unit: a failure
// leaves neither. A workstation's old counter file (ControleNossoNumero.txt in
// the program folder, holding its next number) that ran ahead of the database
// raises the counter once; the file is only read.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "finance/slipservice/slip_text.h"
#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance::slipservice {

inline constexpr const char* kLegacyCounterFile = "ControleNossoNumero.txt";
inline constexpr const char* kOtherPortfolios =
    "Os títulos listados são de carteiras diferentes: gere os boletos de uma carteira por vez.";

// What "Carregar Configurações" takes from the current receivable's company,
// bank and portfolio.
struct SlipSettings {
  std::int64_t empresa = 0, banco = 0, carteira = 0;
  std::string softwareHouseCnpj, token, cedenteCnpj;
  std::string companyName, companyEmail;
  SlipPortfolio portfolio;
};

// The settings of a receivable, or the refusal ("Não foi definido a empresa"...).
struct LoadedSettings {
  std::optional<SlipSettings> settings;
  std::string refusal;
};
LoadedSettings loadSlipSettings(db::Transaction& tr, std::int64_t title);

// One receivable read for its slip.
SlipTitle readSlipTitle(db::Transaction& tr, std::int64_t codigo);

struct SlipTextRun {
  std::string refusal;
  std::vector<std::string> lines;
  std::vector<std::pair<std::int64_t, std::string>> numbers;  // title, nosso número
};

// The slips of the titles, in list order, with the settings loaded; commits.
SlipTextRun buildSlipText(db::Transaction& tr, const std::vector<std::int64_t>& titles, const SlipSettings& settings,
                          Date today, const std::filesystem::path& legacyCounter);

}  // namespace lumenar::finance::slipservice
