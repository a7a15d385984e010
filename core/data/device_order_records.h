#pragma once
// The record of the device orders the external-sales imports took in
// (VENDAEXTERNA) takes each order once, under a unique key. Two workstations
// importing the same file at once before the key existed may both have
// recorded an order: the later record goes, so the key can be made (the
// order's quotes stay as the clerks left them).
namespace lumenar::db {
class Transaction;
}

namespace lumenar::core {

// Leaves one record per origin and identification, committed.
void keepOneRecordPerDeviceOrder(db::Transaction& tr);

}  // namespace lumenar::core
