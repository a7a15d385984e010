#pragma once
// The files the slip window keeps from the service's remittances, and the
// stamp a remittance leaves on its receivables.
//
// "4 - Gerar Remessa": each item's text goes to a file of its own under the
// data root's c:\boleto (made when missing), "Remessa" + yyyymmdd + "-" +
// hhmmss + ".txt"; a second item in the same second gets "-2" and so on, and
// no file is ever replaced. An item the service refused (an error, or no
// text) is no remittance: no file, no stamp. A listed receivable is stamped
// (ARQREM, the fifteen characters yyyymmdd-hhmmss, and DTBOLETO) only by the
// item that names it, through the identifiers the window's inclusions returned for its
// nosso número, and only once; the stamps are one unit, with a remittance
// record (REMESSAARQ) of the stamp for each portfolio of the titles stamped.
//
// "Consultar Remessa Baixada": item 1's text goes to c:\remessa.txt, item n's
// to c:\remessa-n.txt, each replacing its file whole.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "finance/slipservice/slip_service.h"
#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance::slipservice {

struct RemittanceOutcome {
  std::vector<std::filesystem::path> files;  // one per remittance item, in item order
  int stamped = 0;                           // receivables stamped
  std::vector<std::int64_t> unstamped;       // listed receivables no item named
};

// `idToNosso`: the identifiers this window's inclusions returned, with the
// nosso número of each. Throws FileWriteError before anything is stamped
// when a file cannot be written.
RemittanceOutcome saveRemittance(db::Transaction& tr, const SlipResult& r, const std::vector<std::int64_t>& listed,
                                 const std::map<std::string, std::string>& idToNosso, Timestamp now);

// The low query's files.
std::vector<std::filesystem::path> saveLowRemittances(const SlipResult& r);

}  // namespace lumenar::finance::slipservice
