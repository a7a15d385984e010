#pragma once
// What the walk's fiscal actions share (shop_walk_fiscal.cpp and the files
// beside it): the mock state they talk to and the answer it gives next, the
// simulated SAT device and UniSAT's folders, the sales a clerk picks for a
// document, and the keepers of the state's and the device's books.
#include <filesystem>
#include <string>

#include "tests/app/shop_walk_engine.h"

namespace lumenar::app::walk {

// The walk's mock state: none when the walk has no fiscal settings.
bool stateServiceUp();
// The state's answer to the next NF-e sent, as the step decides: "autorizada"
// (most), "em processamento" (it keeps the lot), or "denegada".
const char* stateAnswer(Clerk& c);
// The next answers of the state, as a scenario of its switches (JSON).
// (Named apart from the slip service's own, which a unity build puts in
// the same unnamed namespace.)
void stateWillAnswer(const std::string& scenario);

// The simulated SAT device the walk's SAT window loads.
std::filesystem::path satDevice();
// The journal UniSAT keeps (the walk plays UniSAT): what it issued and cancelled.
std::filesystem::path uniSatJournal();

// A sale as a clerk finds it for a document: mostly one with no document
// yet, now and then any (the screens must refuse a second one).
std::string someSale(Clerk& c);
// A sale the desk can issue an NF-e for from this terminal; empty for none.
std::string saleReadyForNfe(Clerk& c);
// "Documentos": the sale's title marked (or the `title` given), "N.F.",
// "Calcular", "Emitir NF-e"; the state answers as `answer` says (none: as
// the seed decides). False when no sale was there to issue it for.
bool issueNfeAnswered(Clerk& c, const char* answer, const std::string& chosen = {}, std::int64_t title = 0);

// A CF-e key of the shop (the UniSAT device's numbering) for a number.
std::string couponKey(std::int64_t numero);

// The fiscal actions of each file, gathered by fiscalActions().
std::vector<ActionImpl> couponActions();     // shop_walk_coupons.cpp
std::vector<ActionImpl> nfeWindowActions();  // shop_walk_nfe_window.cpp
std::vector<ActionImpl> saleLineActions();   // shop_walk_sale_lines.cpp
// A new walk: no coupon built and copied on any workstation.
void forgetCopiedCoupons();
// The sales whose coupon a workstation built and copied and has not sent,
// while no coupon and no send stands on them.
std::vector<std::int64_t> salesBuiltNotSent(Clerk& c);

// The keepers of the state's and the SAT device's books (shop_walk_books.cpp).
BookKeeper stateKeeper();
BookKeeper deviceKeeper();

}  // namespace lumenar::app::walk
