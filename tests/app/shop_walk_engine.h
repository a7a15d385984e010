#pragma once
// A seeded random walk over the shop's actions, the invariants checked after
// every step. The walk runs on the demo shop (shop_walk.h): each step deals
// the next action of the catalogue (shop_walk_catalogue.h; every action once
// per round, in an order the seed shuffles), and the action, as a clerk does
// it from the menu, picks its targets and values from what the screen offers
// with the step's own generator, bad input included. It ends in a change, a
// refusal with a message, or neither (a silent step); it may decline when the
// screen offers nothing to act on, and the next action is dealt instead.
//
// One seed decides everything: a step's generator is derived from the seed
// and the step's number alone, so a walk replays exactly from its seed and
// the numbers of its steps, with or without the steps a shrink dropped. No
// choice reads the clock: the program's own clock stands still at the walk's
// day (platform/base/datetime.h), what it draws as unpredictable (a SAT call
// number, an NF-e key's code) comes from the seed and the step's number
// (platform/base/random_source.h), and each walk has folders of its own.
//
// The walk keeps its own book (tests/support/shop_invariants.h): what each
// screen said was received, paid and given back, the roads that settled
// titles without money, what each live fiscal document said of its sale and
// what the commission pay-off paid. After every step every invariant is
// checked; a violation, an engine error shown to the clerk, or a step the
// walk itself could not take stops the walk, which then shrinks itself to
// the shortest prefix that still fails and prints the command that replays it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/db/statement.h"
#include "tests/support/shop_invariants.h"

namespace lumenar::app::test_app {
struct Workstation;
}

namespace lumenar::app::walk {

// splitmix64: small, fast, the same on every machine and library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // 0 .. n-1; n > 0.
  int below(int n);
  // True `percent` times in a hundred.
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }
  template <class T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[static_cast<std::size_t>(below(static_cast<int>(i)))]);
  }

 private:
  std::uint64_t state_;
};

// A money amount as a clerk types it: a sound value, or one of the bad
// inputs (negative, zero, four decimals, letters, empty, one cent over).
struct Typed {
  std::string text;
  std::optional<Decimal> value;  // what the program should take; none for text that is no amount
  const char* kind;              // "certo", "negativo", "zero", "quatro casas", "letras", "vazio", "um centavo a mais"
};
// `sound` is the amount the screen offers; `badPercent` the chance of a bad one.
Typed typeAmount(Rng& rng, const Decimal& sound, int badPercent = 30);
// The same for a quantity of `decimals` places.
Typed typeQuantity(Rng& rng, const Decimal& sound, int decimals, int badPercent = 30);

std::string brMoney(const Decimal& d);  // "1.234,56"

// How the walk reads back what the program stored in a field a clerk typed
// into (a fresh view of what the workstations committed): none when the row
// is not there or the field is empty.
using StoredValue = std::function<std::optional<Decimal>(db::Transaction&)>;
// The value of a select of one row's one column (a number, or a text that reads as one).
StoredValue storedBy(std::string sql, db::NamedValues params = {});
// Whether the program took what the clerk typed as bad: the field changed
// in the step (`before`, `after`) to what the text reads as (negative, zero,
// too many places; a quantity's extra places rounded to the field's too),
// or, for letters or nothing typed, to anything at all. A sound value never
// counts.
bool tookBadValue(const Typed& typed, const std::optional<Decimal>& before, const std::optional<Decimal>& after);

enum class Outcome { Changed, Refused, Silent, Declined };
const char* outcomeName(Outcome o);

class Walk;

// What an action works with during its step.
class Clerk {
 public:
  Clerk(Walk& walk, test_app::Workstation& w, Rng& rng) : w(w), rng(rng), walk_(walk) {}

  test_app::Workstation& w;  // the workstation taking the step
  Rng& rng;
  // The catalogue's name of the step's action.
  const std::string& action() const { return action_; }
  // The password of the user logged in on this workstation.
  std::string password() const;
  // Logs this workstation out and in again from the login window, as this
  // user (as the login lists it, "2 - ...") with his password, at this
  // company; the terminal stays. False, with the workstation as it was left,
  // when the login refused.
  bool logInAs(const std::string& user, const std::string& password, const std::string& company);
  // The other workstation on the same database, when the walk has two.
  test_app::Workstation* other() const;

  // What the step did, in words: the failure's list of steps prints it.
  void did(const std::string& text);
  // Nothing on the screen to act on: the step is not counted and another
  // action is dealt.
  void decline(const std::string& why);
  bool declined() const { return declined_; }
  // The walk itself could not take a step the screen should allow (a
  // control missing, a window that did not open): a fault of the walk or
  // of the window, which stops the walk.
  void broken(const std::string& what);
  bool isBroken() const { return !broken_.empty(); }
  // What the screens said disagrees with itself (a receipt of another
  // amount than the one typed): a fault the walk found, which stops it.
  void fault(const std::string& what);

  // Money handed over as the screen said (the walk's book): received at the
  // cash desk (negative: handed back), paid out (negative: a payment given
  // back to the cash), cleared by the bank (credit less debit).
  void cashIn(const Decimal& amount);
  void cashOut(const Decimal& amount);
  void bankCleared(const Decimal& amount);
  // What the walk knows each title holds: what the screens said it took.
  Decimal heldFor(const test::TitleRef& t) const;
  void hold(const test::TitleRef& t, const Decimal& amount);  // adds
  void release(const test::TitleRef& t);                      // the title's money handed back whole
  // The side of the titles the cash entries this step writes without shares name.
  void entriesOf(char side) { entrySide_ = side; }
  // The side of the title an entry names, as its shares or its road said
  // ('R', 'P'; 0 when neither did).
  char sideOf(std::int64_t entry) const;
  // This step's road settles titles without moving money (named so in the book).
  void settlesWithoutMoney(const std::string& road) { noMoneyRoad_ = road; }
  // The bank paid a title more than its value and the return recorded the
  // surplus as a settled title of the same sale: the bank's interest, which
  // the sale's fiscal document never said and which the sale's titles now
  // hold besides.
  void bankSurplus(std::int64_t pedido, const Decimal& amount) { surplus_[pedido] += amount.rescaled(2); }
  // This step sets commission letters as the user or the pay-off decides: the book takes them.
  void setsCommission() { setsCommission_ = true; }
  // This step deletes these rows of its own choice (their paid commission goes with them).
  void deletes(char side, std::int64_t title) { deleted_.insert({side, title}); }
  // This step's road purges old movement by its rule (a cut-off date): the
  // settled titles it removes keep in the book the money recorded for them
  // now (their cash entries stay as history), a documented sale it removes
  // whole (every line and title) leaves the book's live sales (one it
  // removes in part stays checked), and the paid commission of what it
  // removes goes with it. Called before the road runs.
  void purges(const std::string& road);
  // The purge this step ran (empty: none).
  const std::string& purged() const { return purgeRoad_; }

  // What the clerk typed into a field (named as the screen names it) and
  // how to read back what the program stored there. A bad value (Typed
  // without a value the program should take) that the program stored fails
  // the step, naming the field and the text; `takes` names, separated by
  // commas, the kinds the field takes all the same ("zero" for a discount
  // or a count, "quatro casas" for a unit price). Called before the click
  // that posts it: what the field held before is read now.
  void typedInto(const std::string& field, const Typed& typed, StoredValue stored, std::string_view takes = {});

  // The walk's book, where an action writes what an outside party said (the
  // bank's record of a remittance, a supplier's document handed over).
  test::ShopBook& book();
  // Time passes on the program's clock (which otherwise stands still at
  // 10:00 of the walk's day): a wait past the state's or the device's
  // time-out, the night that turns the day.
  void passTime(std::chrono::seconds span);

  // A question answered for this step only (a walk answers "Não" otherwise).
  void answer(const std::string& start, bool yes);
  // The next input box with this prompt gets this text.
  void type(const std::string& prompt, const std::string& text);
  // A window whose steps this step set (closed as Esc would after it).
  void opened(const char* form) { opened_.push_back(form); }
  // The messages shown so far in this step.
  std::vector<std::string> told() const;
  bool toldPart(const std::string& part) const;

 private:
  friend class Walk;
  Walk& walk_;
  std::string action_;
  std::size_t firstBox_ = 0;
  bool declined_ = false;
  std::string broken_, fault_;
  char entrySide_ = 0;
  std::string noMoneyRoad_;
  std::map<std::int64_t, Decimal> surplus_;
  bool setsCommission_ = false;
  std::set<test::TitleRef> deleted_;
  std::string purgeRoad_;
  std::map<test::TitleRef, Decimal> moneyBeforePurge_;
  std::vector<std::string> did_;
  std::vector<std::string> opened_;
  std::vector<std::string> answered_;
  struct TypedField {
    std::string field;
    Typed typed;
    StoredValue stored;
    std::optional<Decimal> before;
  };
  std::vector<TypedField> typed_;
};

struct ActionImpl {
  const char* name;  // as the catalogue names it
  std::function<void(Clerk&)> run;
};
// The implementations, one list per area of the shop, and all of them.
std::vector<ActionImpl> moneyActions();
std::vector<ActionImpl> titleActions();
std::vector<ActionImpl> bankActions();
std::vector<ActionImpl> ledgerActions();
std::vector<ActionImpl> itemActions();
std::vector<ActionImpl> editActions();
std::vector<ActionImpl> chequeActions();
std::vector<ActionImpl> salesActions();
std::vector<ActionImpl> fiscalActions();
std::vector<ActionImpl> purchaseActions();
std::vector<ActionImpl> orderActions();
std::vector<ActionImpl> slipActions();
std::vector<ActionImpl> toolActions();
std::vector<ActionImpl> slipServiceActions();
std::vector<ActionImpl> lifeActions();
std::vector<ActionImpl> deskActions();
std::vector<ActionImpl> hubActions();
std::vector<ActionImpl> payableActions();
std::vector<ActionImpl> transferActions();
std::vector<ActionImpl> saleFieldActions();
std::vector<ActionImpl> soldLineActions();
std::vector<ActionImpl> allActions();

// The mock state's services for a walk's NF-e (shop_walk_fiscal.cpp): the
// shop's NF-e settings made on the screen of `w`, the mock started.
struct FiscalState;
std::shared_ptr<FiscalState> prepareFiscal(test_app::Workstation& w);
void endFiscal(FiscalState* state);

// The shop's accounts at the walk's banks, beyond the demo's (shop_walk_banks.cpp).
void walkBankAccounts(db::Transaction& tr);

// The mock slip service for the walk's slip window (shop_walk_slipservice.cpp).
struct SlipServiceState;
std::shared_ptr<SlipServiceState> prepareSlipService(test_app::Workstation& w);
void endSlipService(SlipServiceState* state);

// What the outside parties' keepers work with: the book, a fresh view of
// what the workstations committed, the workstations and the mock services.
struct WalkWorld {
  test::ShopBook& book;
  db::Transaction& checker;
  test_app::Workstation& shop;
  test_app::Workstation* other;
  FiscalState* fiscal;
  SlipServiceState* slips;
};
// Each outside party's keeper: what it writes in its book when the walk
// starts and after every step, from what the party and the screens said,
// never from the program's tables.
struct BookKeeper {
  const char* party;
  std::function<void(WalkWorld&)> atStart;
  std::function<void(WalkWorld&, Clerk&)> afterStep;
};
const std::vector<BookKeeper>& bookKeepers();  // shop_walk_books.cpp

struct StepRecord {
  int number = 0;  // the step's number in the walk (its generator's)
  std::string action;
  std::string did;
  Outcome outcome = Outcome::Silent;
  std::string workstation;
};

struct Tally {
  int ran = 0, changed = 0, refused = 0, silent = 0, declined = 0;
};

struct WalkResult {
  std::vector<StepRecord> steps;
  std::map<std::string, Tally> tally;  // by action
  int invariantChecks = 0;             // every invariant, each time it ran
  std::vector<test::Violation> violations;
  std::string failure;  // empty: the walk passed
  int failedAt = -1;    // the step number after which it failed
  std::vector<std::string> errorBoxes;  // engine errors shown to the clerk
  // What the walk left: a digest of the guarded tables and the walk's book
  // after its last step (the same seed and steps leave the same).
  std::string digest;
};

struct WalkOptions {
  std::uint64_t seed = 1;
  int steps = 100;                // steps taken (declined ones not counted)
  std::vector<int> only;          // replay: these step numbers only, in order
  bool twoWorkstations = false;   // a second workstation takes some steps
  bool quiet = false;
  // The program's clock stands at 10:00 of this day, but where a step lets time pass
  // (today's date when not given): a replay names the day of its failure.
  Date day{};
};

// Runs one walk on a fresh demo shop.
WalkResult runWalk(const WalkOptions& options);
// The failing walk shrunk: the fewest steps (of those it took) that still
// fail the same way, found by dropping steps while it still fails.
WalkResult shrink(const WalkOptions& options, const WalkResult& failed);
// "seed:3,8,12" and the command that replays it.
std::string replayKey(std::uint64_t seed, const std::vector<StepRecord>& steps);
std::string replayCommand(const WalkOptions& options, const std::vector<StepRecord>& steps);
std::string report(const WalkOptions& options, const WalkResult& r);

// The roads the walk leaves aside while another engineer's issue mends the
// fault it met there, each with the issue, the fault and the seed that met
// it. An action asks awaited() before taking such a road; the list is
// printed by every walk and is empty once those fixes are merged.
struct Awaiting {
  int issue;
  const char* road;
  const char* fault;
  const char* seed;
};
const std::vector<Awaiting>& awaitingIssues();
bool awaited(const char* road);

}  // namespace lumenar::app::walk
