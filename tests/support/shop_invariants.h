#pragma once
// The shop's invariants, written once as read-only checks over the whole
// database, each naming the rows that break it: what no road of the program
// may ever leave behind, whatever window took it and in whatever order.
// The random walk over the windows (tests/app/shop_walk_engine.h) checks
// them before its first step and after every step; any test may call them.
//
// Some facts are in no table: what each screen said was received or paid,
// which road settled a title without money, what a fiscal document said of
// its sale when it became live, which commissions the pay-off paid. The
// caller keeps them in a ShopBook and the checks read it beside the tables.
// A title's side and the roles of the cash entries are read from data (the
// shares' LADO, the book), never from a description a user can edit.
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/decimal.h"
#include "tests/support/books/bank_book.h"
#include "tests/support/books/book_check.h"
#include "tests/support/books/device_book.h"
#include "tests/support/books/files_book.h"
#include "tests/support/books/payoff_book.h"
#include "tests/support/books/settlement_book.h"
#include "tests/support/books/shelf_book.h"
#include "tests/support/books/state_book.h"
#include "tests/support/books/supplier_book.h"

namespace lumenar::db {
class Transaction;
}

namespace lumenar::test {

struct Violation {
  std::string invariant;  // its name in shopInvariants()
  std::string message;    // the rows that break it and how
};

// A title: 'R' a receivable (CONTAREC), 'P' a payable (CONTAPAG).
struct TitleRef {
  char side = 'R';
  std::int64_t code = 0;
  auto operator<=>(const TitleRef&) const = default;
};
std::string describe(const TitleRef& t);

// What a live fiscal document says of its sale: the sale's lines and titles
// as they stood when the document became live.
struct SaleSnapshot {
  std::string document;                    // "NF-e 12 (chave ...)", "CF-e 118848"
  std::map<std::int64_t, std::string> lines;  // sale line -> product, kind, quantity, total
  std::map<std::int64_t, Decimal> titles;     // title -> value
  Decimal titlesTotal;
};

// The commission marked paid: per seller, the value of the titles and the
// total of the sale lines whose letter is 'Q'.
struct CommissionPaid {
  Decimal titles, lines;
  bool operator==(const CommissionPaid&) const = default;
};

struct ShopBook {
  // Money that really changed hands, by what each screen said: the cash book
  // (every CAIXA entry, credit less debit) and the bank book (the cleared
  // BANCARIO movements, credit less debit).
  Decimal cash = Decimal::fromScaled(0, 2), bank = Decimal::fromScaled(0, 2);
  // The side of the title a cash entry without shares names in REGISTRO, as
  // the road that wrote it knew it.
  std::map<std::int64_t, char> entrySide;
  // Titles settled by a road that by its nature moves no money, and which.
  std::map<TitleRef, std::string> settledWithoutMoney;
  // Settled titles a purge of old movement removed (its rule: settled and
  // issued up to its cut-off), with the money recorded for them then: their
  // cash entries stay in the books as history, naming them.
  struct Archived {
    std::string road;
    Decimal money;
  };
  std::map<TitleRef, Archived> archived;
  // Sales (order numbers) with a live fiscal document, as it said them.
  std::map<std::int64_t, SaleSnapshot> liveSales;
  // Commission paid per seller, as the pay-off and the users' status boxes set it.
  std::map<std::int64_t, CommissionPaid> commission;
  // The interest the cash desk could charge each receivable at some check so
  // far: what it charged then stays allowed when the due date is edited later.
  std::map<TitleRef, Decimal> interestGranted;

  // What the outside parties hold of their dealings with the shop, each
  // written from what the party and the screens said (books/*.h).
  StateBook stateBook;
  DeviceBook deviceBook;
  BankBook bankRecord;
  SupplierBook supplierBook;
  ShelfBook shelfBook;
  PayoffBook payoffBook;
  SettlementBook settlementBook;
  FilesBook filesBook;
};

// The invariants, each with the tables and columns it reads: the shop's own
// and, after them, those that compare it with each outside party's book.
const std::vector<ShopInvariant>& shopInvariants();

// Every violation of every invariant, in the order of shopInvariants().
std::vector<Violation> checkShop(db::Transaction& tr, const ShopBook& book);

// The pieces the walk keeps its book with.
Decimal cashBook(db::Transaction& tr);
Decimal bankBook(db::Transaction& tr);
// Each title's money as the tables record it: through the cash (its
// shares, the entries without shares that name it, on the side the book
// gives them) and, for a payable, the bank movements that pay it. Credits to
// a receivable and debits for a payable count up, their reversals down.
struct TitleMoney {
  Decimal cash = Decimal::fromScaled(0, 2), bank = Decimal::fromScaled(0, 2);
  Decimal total() const { return cash + bank; }
};
std::map<TitleRef, TitleMoney> titleMoney(db::Transaction& tr, const ShopBook& book);
// Titles settled now (a settlement date after 01/01/1900).
std::set<TitleRef> settledTitles(db::Transaction& tr);
// Cash entries that name a title (REGISTRO) and have no shares.
std::vector<std::int64_t> entriesWithoutShares(db::Transaction& tr);
// Sales with a live fiscal document (an authorised CF-e, an NF-e authorised
// or waiting for the state), with the document.
std::map<std::int64_t, std::string> liveDocuments(db::Transaction& tr);
SaleSnapshot snapshotSale(db::Transaction& tr, std::int64_t pedido, const std::string& document);
std::map<std::int64_t, CommissionPaid> commissionPaid(db::Transaction& tr);
// Raises the book's interest granted to what each receivable may be charged now.
void grantInterest(db::Transaction& tr, ShopBook& book);
// The rows marked paid, one by one: a title ('t') or a sale line ('l') and
// its code, with its seller and value.
struct PaidRow {
  std::int64_t seller = 0;
  Decimal value;
};
std::map<std::pair<char, std::int64_t>, PaidRow> paidCommissionRows(db::Transaction& tr);
// The codes of the titles ('t') or sale lines ('l') that exist now.
std::set<std::int64_t> existingRows(db::Transaction& tr, char kind);

}  // namespace lumenar::test
