#pragma once
// The hold of a sale for the CF-e coupon a terminal's SAT device is issuing.
// Before the device is called the send is recorded and committed (table
// SATENVIOS: one row per title of the coupon, with the terminal, the session
// number of the call, the order and when), under the lock of every title of
// the sale and only while none of its titles and lines carries a coupon and
// no NF-e or other send holds it; the record goes in the unit that writes the
// device's answer on the sale. So, with other terminals at work and the
// program killed or timed out in between:
//   free --hold (committed)--> at the device --authorised, written--> free, couponed
//                                            --refused (06xxx)------> free
//                                            --no answer, unreadable answer,
//                                              authorised but not written--> still held
// A sale still held stays so at the next start: the terminal that sent it
// asks its device for that session (ConsultarNumeroSessao) and writes what
// it answers before anything is sent again; every other road that writes a
// coupon, an NF-e, a mark for one or a deletion on the sale meets the hold
// through fiscalHoldRefusal and fiscalDeletionRefusal (fiscal_hold.h).
//
// A coupon handed to UniSAT ("3 - Enviar UniSAT") holds its sale the same
// way, since UniSAT issues what it finds in its folder: its record carries
// no device session but the order's number negated (uniSatSession), which
// no device call has (they run from 1 to 999999), and it goes with the write
// of UniSAT's authorised coupon on the sale ("1-1 - Imprimir UniSAT"), or
// when the clerk takes the request back from the folder before UniSAT took
// it. Not even the terminal that handed it over issues that sale's coupon
// through its own device meanwhile.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct OrderTitle;

struct CouponSend {
  std::string terminal;  // the terminal whose device has it
  int sessao = 0;        // the session number of the sale's call
  std::int64_t empresa = 0, pedido = 0;
  std::vector<std::int64_t> titles;  // CONTAREC.CODIGO of the coupon's titles
  std::optional<Timestamp> since;
};

// The sends recorded on these titles' sales (a sale's title stands for its
// whole order; a title of orders 0 and 1 for itself alone).
std::vector<CouponSend> couponSendsOf(db::Transaction& tr, std::span<const OrderTitle> titles);
// The send to its device a terminal recorded on any of these receivables, if any.
std::optional<CouponSend> terminalsCouponSend(db::Transaction& tr, std::string_view terminal,
                                              std::span<const std::int64_t> receivables);

// Why a sale held by a send takes no other fiscal document, mark or deletion now.
std::string couponSendMessage(const CouponSend& send);

// The record of a UniSAT request for the order, and whether a send is one.
int uniSatSession(std::int64_t pedido);
bool isUniSatRequest(const CouponSend& send);
// The UniSAT request that holds the order, if any, whichever terminal made it.
std::optional<CouponSend> uniSatRequestOf(db::Transaction& tr, std::int64_t pedido);

// Locks the receivables of the titles' sales for the rest of the unit: a
// sale's every title, a lone title itself. Throws db::DbError (a lock
// conflict) when another terminal's unit holds one.
void lockSales(db::Transaction& tr, std::span<const OrderTitle> titles);

// Records the send of a coupon for these receivables and sale lines and
// commits it, refusing (and recording nothing) when a title or line already
// carries a coupon, when another road's hold stands on the sale (refusal
// from fiscalHoldRefusal for a coupon of the send's terminal) or another
// terminal has a title locked. Empty when recorded; else why not.
std::string holdSaleForCoupon(db::Transaction& tr, const CouponSend& send, std::span<const std::int64_t> lines);

// Takes the send's record off, inside the caller's unit (the write of its
// answer) and without committing.
void dropCouponSend(db::Transaction& tr, std::string_view terminal, int sessao);
// The same as a unit of its own, committed: the device issued nothing.
void releaseCouponSend(db::Transaction& tr, std::string_view terminal, int sessao);

}  // namespace lumenar::finance
