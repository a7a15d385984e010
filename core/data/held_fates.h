#pragma once
// The fate of each number the state holds under a key that an older
// version recorded without one (NFENUMEROS.CSTAT empty): the state's code
// its own words kept ("autorizada nesta estação, fora do banco de dados:
// 302 - Uso Denegado...", "consultada sem nota no banco de dados: 101 -
// ..."). A denial's protocol then authorises nothing any window offers.
namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// Fills NFENUMEROS.CSTAT of the keys whose words name a fate, committed.
void recordHeldFates(db::Transaction& tr);

}  // namespace lumenar::core
