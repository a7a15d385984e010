#pragma once
// The fate of each number the state holds under a key that an older
// version recorded without one (NFENUMEROS.CSTAT empty): the state's code
// its own words kept ("autorizada nesta estação, fora do banco de dados:
// 302 - Uso Denegado...", "consultada sem nota no banco de dados: 101 -
// ..."), else the state's answer the workstation keeps beside the key: a
// cancellation it registered ("‹key›-caneve.xml", or the outside program's
// "‹key›_110111_‹seq›-procEventoNFe.xml"), else the protocol of the kept
// NF-e ("‹key›-nfe.xml", or denied "-den.xml"). A denial's protocol then
// authorises nothing any window offers.
namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// Fills NFENUMEROS.CSTAT of the keys whose words or kept files name a fate,
// committed.
void recordHeldFates(db::Transaction& tr);

}  // namespace lumenar::core
