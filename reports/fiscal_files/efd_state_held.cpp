/*
 * Picks up the NF-e keys recorded for a company that no row of notas carries and turns them into
 * entries for the period's fiscal file, reading the series, number and month of issue out of the
 * key itself.
 */
#include "reports/fiscal_files/efd_state_held.h"

#include "core/invoice_environment.h"
#include "core/nfe_fates.h"
#include "platform/db/query.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {

std::string stateHeldNfeSql() {
  return "select h.chave, h.cstat from nfenumeros h where h.empresa=:vemp and char_length(trim(h.chave))=44 and " +
         core::environmentOf("h") + "='" + core::kProduction +
         "' and not exists (select 1 from notas n where n.chave=h.chave) order by h.chave";
}

std::optional<StateHeldNfe> stateHeldNfe(db::Query& row, Date from, Date to, bool denied) {
  const std::string key = trim(text(row, "CHAVE"));
  const std::string cStat = trim(text(row, "CSTAT"));
  // The digits check also covers the conversions below, since stoi and stoll throw on other text;
  // 55 at offset 20 is the NF-e model, so an NFC-e (65) drops out.
  if (key.size() != 44 || core::DigitsOnly(key) != key || key.substr(20, 2) != "55") return std::nullopt;
  // The key's year and month of issue against the period's.
  const std::string issued = "20" + key.substr(2, 4);
  const auto month = [](Date d) { return toIso(d).substr(0, 4) + toIso(d).substr(5, 2); };
  if (issued < month(from) || issued > month(to)) return std::nullopt;
  StateHeldNfe out;
  if (core::fateAmong(cStat, core::kAuthorisedFates))
    out.situation = "00";
  else if (core::fateAmong(cStat, core::kCancelledFates))
    out.situation = "02";
  else if (denied && core::fateAmong(cStat, core::kDeniedFates))
    out.situation = "04";
  else
    return std::nullopt;
  out.key = key;
  // Going through stoi drops the leading zeros: "001" becomes "1".
  out.serie = std::to_string(std::stoi(key.substr(22, 3)));
  out.number = std::stoll(key.substr(25, 9));
  return out;
}

}  // namespace lumenar::reports::fiscal
