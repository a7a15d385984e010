#pragma once
// The record of the device orders the external-sales imports took in
// (VENDAEXTERNA) takes each order once, under a unique key of its origin,
// seller and identification. Two workstations importing the same file at
// once before the key existed may both have recorded an order: the later
// record goes, so the key can be made (the order's quotes stay as the clerks
// left them). The older key knew no seller and refused another seller's
// order numbered alike: it goes.
namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// Leaves one record per origin, seller and identification and drops the
// key without the seller, committed.
void keepOneRecordPerDeviceOrder(db::Transaction& tr);

}  // namespace lumenar::core
