#pragma once
// An NF-e of layout 4.00 typed as a shop types its largest ones: paint with
// two batches and IPI, putty under ST, an untaxed brush and kerosene in turn,
// a carrier with sealed volumes, three instalments, payment, additional
// information and the technical responsible. Benchmarks of the NF-e writer
// and of the XML reader share it.
#include "nfe_model/nfe_model.h"

namespace lumenar::bench {

// Starts a new NF-e in ds (its batch cleared) and types it with that many
// items, up to Salvar, which the caller calls.
void typeRealisticNFe(nfe::TqelNFeDataSets& ds, int items);

}  // namespace lumenar::bench
