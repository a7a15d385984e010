// The walk's engine (shop_walk_engine.h): the deck of actions, the steps,
// the book, the checks after every step, the shrink and the report.
#include "tests/app/shop_walk_engine.h"
#include "tests/app/shop_walk_files.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "core/login/formlogin.h"
#include "core/state.h"
#include "core/menu/menu.h"
#include "platform/base/datetime.h"
#include "platform/base/paths.h"
#include "platform/base/random_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "tests/app/shop_walk.h"
#include "tests/app/shop_walk_catalogue.h"
#include "tests/app/shop_walk_shelf.h"
#include "tests/app/shop_walk_titles.h"
#include "tests/support/test_db.h"

namespace lumenar::app::walk {

using test::TitleRef;
using test_app::Workstation;

namespace {

// Zero at money's two places; heldFor answers it for a title the walk has no cash recorded for.
const Decimal kZero = Decimal::fromScaled(0, 2);

// Turns a seed and a number into one draw, the same for the same pair. Deriving each step's
// generator this way lets step 57 be replayed alone, without the draws of steps 1 to 56. Callers
// add different offsets to the number (0x5EED0000 for decks, 0xD7A00000 for the program's own
// draws), so that a round and a step with equal numbers do not share a stream.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  Rng r(a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull));
  r.next();
  return r.next();
}

// A fingerprint of what the invariants guard: a step changed something when
// it differs. Marks and locks (SELECIONA, SELECIONAI) are left out; the
// workshop's marks on a sale line (listed, labelled) are in.
constexpr const char* kFingerprint[] = {
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(credito, 0) || '|' || coalesce(debito, 0) "
    "|| '|' || coalesce(registro, 0) || '|' || coalesce(baixa, '') || '|' || coalesce(descricao, '') || '|' || "
    "coalesce(motivo, 0)), 1000000007)), 0) from caixa",
    "select count(*) || ':' || coalesce(sum(mod(hash(caixa || lado || titulo || '|' || valor), 1000000007)), 0) from "
    "caixatitulo",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(valor, 0) || '|' || coalesce(baixa, '') "
    "|| '|' || coalesce(codcaixa, 0) || '|' || coalesce(pedido, 0) || '|' || coalesce(quitacomissao, '') || '|' || "
    "coalesce(nota, 0) || '|' || coalesce(cupom, 0) || '|' || coalesce(chavenfe, '') || '|' || coalesce(vencto, '') || "
    "'|' || coalesce(codcli, 0) || '|' || coalesce(condpagto, 0) || '|' || coalesce(comissao, 0) || '|' || "
    "coalesce(bancocart, 0) || '|' || "
    "coalesce(cartbanco, 0) || '|' || coalesce(obs, '') || '|' || coalesce(nossonumero, '') || '|' || "
    "coalesce(arqrem, '') || '|' || coalesce(boleto, 0) || '|' || coalesce(dupl, 0)), 1000000007)), 0) from contarec",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(valor, 0) || '|' || coalesce(baixa, '') "
    "|| '|' || coalesce(codcaixa, 0) || '|' || coalesce(vencto, '') || '|' || coalesce(pedido, 0) || '|' || "
    "coalesce(obs, '') || '|' || coalesce(codcli, 0) || '|' || coalesce(condpagto, 0)), 1000000007)), 0) from contapag",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(valorcre, 0) || '|' || "
    "coalesce(valordeb, 0) || '|' || coalesce(baixa, '') || '|' || coalesce(pedido, 0) || '|' || coalesce(cheque, 0)), "
    "1000000007)), 0) from bancario",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(valor, 0) || '|' || coalesce(baixa, '') "
    "|| '|' || coalesce(devolucao, '') || '|' || coalesce(pedido, 0)), 1000000007)), 0) from chequerec",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(pedido, 0) || '|' || coalesce(produto, "
    "0) || '|' || coalesce(qtde, 0) || '|' || coalesce(total, 0) || '|' || coalesce(vd, '') || '|' || "
    "coalesce(comissaostatus, '') || '|' || coalesce(nota, 0) || '|' || coalesce(cupom, 0) || '|' || coalesce(codcli, "
    "0) || '|' || coalesce(baixa, '') || '|' || coalesce(status, 0) || '|' || coalesce(vendedor, 0) || '|' || "
    "coalesce(ree, '') || '|' || coalesce(dtentrega, '') || '|' || coalesce(custo, 0) || '|' || "
    "coalesce(indicacao, 0)), 1000000007)), 0) from itenspedido",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(pedido, 0) || '|' || coalesce(produto, "
    "0) || '|' || coalesce(qtde, 0) || '|' || coalesce(vd, '') || '|' || coalesce(fornecedor, 0) || '|' || "
    "coalesce(condpagto, 0) || '|' || coalesce(dtentrega, '')), 1000000007)), 0) from itenscompra",
    "select coalesce(sum(mod(hash(codigo || '|' || coalesce(estoque, 0)), "
    "1000000007)), 0) from produtos",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(nota, 0) || '|' || coalesce(chave, '') "
    "|| '|' || coalesce(cancelada, '') || '|' || coalesce(protocolo, '')), 1000000007)), 0) from notas",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo), 1000000007)), 0) from orcamento",
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(qtde, 0)), 1000000007)), 0) from "
    "itensorca",
    "select count(*) from ocorrencias",
    "select count(*) || ':' || coalesce(sum(mod(hash(empresa || '|' || nnfini || '|' || nnffin || '|' || "
    "coalesce(chave, '') || '|' || coalesce(tpamb, '') || '|' || coalesce(cstat, '') || '|' || coalesce(protocolo, "
    "'')), 1000000007)), 0) from nfenumeros",
    // The names and addresses the files the shop hands over carry.
    "select count(*) || ':' || coalesce(sum(mod(hash(codigo || '|' || coalesce(nome, '') || '|' || "
    "coalesce(endereco, '')), 1000000007)), 0) from clientes",
};

// Joins the answer of each select with a semicolon. Rows are summed as hashes, so the order in
// which the engine reads them does not matter, and most selects also carry the row count. A column
// left out of the selects is invisible here: a step that changes nothing else is recorded as
// having changed nothing.
std::string fingerprint(db::Transaction& tr) {
  std::string f;
  for (const char* sql : kFingerprint) f += db::toText(db::selectValue(tr, sql)) + ";";
  return f;
}

// Error texts that are no message of the program: an engine's or a
// library's own words reaching the clerk.
bool looksRaw(const forms::DialogRequest& r) {
  // Warnings and questions may quote anything; the words are looked for in error boxes alone.
  if (r.kind != forms::DialogKind::Error) return false;
  // Matched as plain substrings with case respected, in the text and in the details. A message of
  // the program that happened to contain one of them would fail the walk, so new entries need to
  // be words the program does not use itself.
  static const char* const kRaw[] = {"SQL",         "Dynamic",       "isc_",         "violation of", "arithmetic",
                                     "conversion",  "Firebird",      "basic_string", "stoi",         "stod",
                                     "stoll",       "vector::",      "bad_optional", "map::at",      "out_of_range",
                                     "invalid_argument", "Cannot ",  "no modal handler", "modal result", "nullptr",
                                     "std::",       "unknown column", "Column unknown", "Token unknown"};
  for (const char* raw : kRaw)
    if (r.text.find(raw) != std::string::npos || r.details.find(raw) != std::string::npos) return true;
  return false;
}

// The walk's instant: 10:00 of its day, local time.
std::chrono::system_clock::time_point walkInstant(const Date& day) {
  // The C calendar counts years from 1900 and months from zero: 5 March 2026 is stored as 126, 2,
  // 5. The -1 for daylight saving makes mktime work out whether it applies on that day.
  std::tm tm{};
  tm.tm_year = static_cast<int>(day.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(day.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(day.day()));
  tm.tm_hour = 10;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Read before a step; afterStep takes entries with a higher code as made by that step. An empty
// table gives 0, so its first entry counts as new.
std::int64_t maxCashEntry(db::Transaction& tr) {
  return db::toInt64(db::selectValue(tr, "select coalesce(max(codigo), 0) from caixa"));
}

}  // namespace

// ---- Rng and typed values ----------------------------------------------------

std::uint64_t Rng::next() {
  // The splitmix64 generator: the state advances by a fixed odd constant and the output is a
  // scrambled copy of it. Any seed works, zero included, and the sequence does not depend on the
  // platform's library, which replays rely on.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Gives 0 to n-1. For n of one or less it answers 0 without drawing, which avoids a division by
// zero and leaves the stream where it was; a change there would shift the later draws of the step
// and break recorded replays.
int Rng::below(int n) { return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

std::string brMoney(const Decimal& d) { return d.rescaled(2).formatBr(2); }

namespace {

// Builds the text a clerk types for a sound number. With badPercent chance it picks one of six
// variations, five of them unacceptable. Those five carry no value, and that absence is what
// typedInto and tookBadValue read as "the program should not store this"; the kind names the
// variation in messages and in typedInto's list of exceptions.
Typed typeNumber(Rng& rng, const Decimal& sound, int decimals, int badPercent) {
  const Decimal s = sound.rescaled(decimals);
  const auto shown = [&](const Decimal& d) { return d.formatBr(decimals, false); };
  if (!rng.chance(badPercent)) return {shown(s), s, "certo"};
  const Decimal unit = Decimal::fromScaled(1, decimals);
  switch (rng.below(6)) {
    // One unit is taken off after the sign is turned, so the result is negative even for a sound
    // value of zero: 0,00 gives -0,01 and 10,00 gives -10,01.
    case 0: return {shown(-s.abs() - unit), std::nullopt, "negativo"};
    case 1: return {decimals == 3 ? "0,000" : "0,00", std::nullopt, "zero"};
    case 2: {
      // Adds a digit from 1 to 9 two places beyond the field's own, never 0, so the text always
      // has more precision than the field: 12,34 plus 5 becomes 12,3405.
      const Decimal four = s + Decimal::fromScaled(rng.below(9) + 1, decimals + 2);
      return {four.formatBr(decimals + 2, false), std::nullopt, decimals == 3 ? "cinco casas" : "quatro casas"};
    }
    case 3: return {rng.chance(50) ? "abc" : "12a,3", std::nullopt, "letras"};
    case 4: return {"", std::nullopt, "vazio"};
    // A slip of one unit is still a valid number, 12,35 for 12,34, so it keeps a value and is not
    // watched as bad input.
    default: return {shown(s + unit), s + unit, decimals == 3 ? "uma unidade a mais" : "um centavo a mais"};
  }
}

}  // namespace

// Money has two places; typeQuantity leaves the places to the caller, as they vary by product.
Typed typeAmount(Rng& rng, const Decimal& sound, int badPercent) { return typeNumber(rng, sound, 2, badPercent); }
Typed typeQuantity(Rng& rng, const Decimal& sound, int decimals, int badPercent) {
  return typeNumber(rng, sound, decimals, badPercent);
}

namespace {

// Brings whatever type a column answers to a decimal so that it can be compared with typed text.
// Doubles are cut to six places to drop binary noise. Null, text that is no number and other types
// give no value.
std::optional<Decimal> numberOf(const db::Value& v) {
  if (const auto* d = std::get_if<Decimal>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return Decimal::fromInt(*i);
  if (const auto* f = std::get_if<double>(&v)) return Decimal::fromDouble(*f, 6);
  if (const auto* t = std::get_if<std::string>(&v)) return Decimal::parse(*t);
  return std::nullopt;
}

}  // namespace

// The select and its parameters are owned by the returned function, because it outlives the action
// that made it: typedInto runs it before the value is posted and Walk::run again after the step.
// The transaction comes in at each call, so each reading uses the view current at that time.
StoredValue storedBy(std::string sql, db::NamedValues params) {
  return [sql = std::move(sql), params = std::move(params)](db::Transaction& tr) {
    return numberOf(db::selectValue(tr, sql, params));
  };
}

// Tells whether a bad value ended up in the field, by comparing the column before and after the
// step. With 10,00 stored and "-10,01" typed, a column still at 10,00 or set to 0,00 is not a
// fault, while -10,01 is. For a three-place quantity, "1,50004" counts as taken when the column
// moved to 1,500.
bool tookBadValue(const Typed& typed, const std::optional<Decimal>& before, const std::optional<Decimal>& after) {
  // Nothing to judge when the typed value was acceptable, when the column is null or its row gone,
  // or when the field kept what it had.
  if (typed.value || !after || (before && *before == *after)) return false;
  const std::optional<Decimal> read = Decimal::parse(typed.text);
  if (!read) return true;  // letters or nothing, and the field changed all the same
  if (*after == *read) return true;
  // Money typed in more places than cents is taken in cents, as the windows
  // round it; a quantity carries no more places than its product's, and one
  // rounded to the field's places was taken all the same.
  return std::string_view(typed.kind) == "cinco casas" && after->scale() < read->scale() &&
         *after == read->rescaled(after->scale());
}

// The words used in the printed report. The switch has no default, so a compiler can warn when an
// outcome is added without a name.
const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Changed: return "mudou";
    case Outcome::Refused: return "recusou";
    case Outcome::Silent: return "nada";
    case Outcome::Declined: return "sem alvo";
  }
  return "";
}

// ---- The walk ----------------------------------------------------------------

class Walk {
 public:
  // Keeps the options and touches nothing else; start builds the shop, and the destructor copes
  // with a walk that never got there.
  explicit Walk(const WalkOptions& o) : options_(o) {}
  // Takes the walk down in dependency order: the fiscal and slip services end while the
  // workstations they were prepared on still exist, then the connections and windows go, then the
  // Qt application, and the database file after all those that use it.
  ~Walk() {
    if (fiscal_) endFiscal(fiscal_.get());
    fiscal_.reset();
    if (slipService_) endSlipService(slipService_.get());
    slipService_.reset();
    checker_.reset();
    other_.reset();
    shop_.reset();
    gui_.reset();
    file_.reset();
    // The clock and random callbacks hold a pointer to this object, so they must be removed before
    // it is gone; the next caller would otherwise read freed memory.
    setWallClock({});
    setRandomSource({});
    // Empty when run gave up before start, in which case the data root was not changed and there
    // is nothing to put back or delete.
    if (!root_.empty()) {
      setDataRoot(previousRoot_);
      // The overload with an error code reports a failed deletion instead of throwing, which would
      // end the process from inside a destructor.
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
    }
  }
  WalkResult run();

  Workstation* other() { return other_.get(); }
  // A fresh view of what the workstations committed.
  db::Transaction& view() {
    // Ending the transaction makes the next read start a new one. This is the same default
    // transaction Walk::run and check use, so calling it renews their view too.
    db::Transaction& tr = checker_->defaultTransaction();
    tr.commit();
    return tr;
  }
  void passTime(std::chrono::seconds span) { now_ += span; }
  // The password each workstation last logged in with. start records the first ones, logInAs
  // replaces them, and actions that must confirm a password read it through Clerk::password.
  std::map<const Workstation*, std::string> passwords;
  // The cash each title holds as the walk counts it: filled by start from the tables, then changed
  // by the actions through hold and release. A title that is absent holds nothing.
  std::map<TitleRef, Decimal> held;
  // What the shop's tables ought to say. Actions declare their money here, afterStep completes it,
  // and the invariants compare it with the tables.
  test::ShopBook book;

 private:
  void start();
  std::vector<std::string> check(int step, WalkResult& r);
  using PaidRows = std::map<std::pair<char, std::int64_t>, test::PaidRow>;
  // The maps of paid rows are keyed by kind and code, 't' for a title and 'l' for a sale line,
  // since the two tables number their rows separately.
  void afterStep(Clerk& c, std::int64_t lastEntry, const std::set<TitleRef>& settledBefore, const PaidRows& paidBefore);
  WalkWorld world();
  std::string cardAt(int step);

  WalkOptions options_;
  std::filesystem::path root_, previousRoot_;
  Rng drawn_{0};  // what the program draws as unpredictable
  // The program's clock: it stands still but where a step lets time pass.
  std::chrono::system_clock::time_point now_{};
  std::unique_ptr<lumenar::test::TestDatabase> file_;
  // Qt keeps using argc and argv for as long as its application object lives, so they are members
  // and not locals of start. The name takes nine characters and its terminator, and the list ends
  // with the customary null pointer.
  int argc_ = 1;
  char name_[10] = "shop_walk";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<qt::QtApplication> gui_;
  std::unique_ptr<Workstation> shop_, other_;
  std::unique_ptr<db::Database> checker_;
  std::shared_ptr<FiscalState> fiscal_;
  std::shared_ptr<SlipServiceState> slipService_;
  // The action names in catalogue order, the starting order of each deck. Adding, removing or
  // moving a name changes which action a given seed and step number mean.
  std::vector<std::string> catalogue_;
  std::map<std::string, std::function<void(Clerk&)>> impls_;
  // Decks already shuffled, by round number, filled by cardAt when a round is first asked for.
  std::map<int, std::vector<std::string>> rounds_;
};

Workstation* Clerk::other() const { return walk_.other(); }
// Logs the workstation out when its menu is showing and in again as another user, through the same
// boxes a clerk fills. It is true only when the menu is visible at the end; a refused click, a
// name not in the list or a wrong password gives false.
bool Clerk::logInAs(const std::string& user, const std::string& password, const std::string& company) {
  core::Session& s = w.session();
  // Copied before the logout, so that the clerk comes back at the same terminal whatever the
  // session keeps afterwards.
  const std::string terminal = s.state.vterminal;
  if (s.menu1->visible() && !s.menu1->btp8.userClick()) return false;
  core::TFormlogin& l = *s.Formlogin;
  if (!l.visible()) l.show();
  // The chain stops at the first box that refuses, so the button is not pressed on a half-filled
  // form. The password box takes the focus before it is typed into.
  const bool in = l.vnterminallogin.userSetText(terminal) && l.vnusuario.userSelectText(user) &&
                  l.vsenhausuario.setFocus() && l.vsenhausuario.userSetText(password) &&
                  l.vempresa.userSelectText(company) && l.btnok.userClick() && s.menu1->visible();
  // A failed login leaves the old password recorded.
  if (in) walk_.passwords[&w] = password;
  return in;
}

// Empty for a workstation with no recorded login.
std::string Clerk::password() const {
  const auto found = walk_.passwords.find(&w);
  return found == walk_.passwords.end() ? std::string() : found->second;
}

void Clerk::did(const std::string& text) { did_.push_back(text); }
// Marks the step as having had nothing to act on. Walk::run accepts that only if the tables are
// unchanged; a step that declined after changing something is still recorded as a change.
void Clerk::decline(const std::string& why) {
  declined_ = true;
  did_.push_back("sem alvo: " + why);
}
void Clerk::broken(const std::string& what) {
  // The first reason stays, since what follows it in the same step is often its consequence.
  if (broken_.empty()) broken_ = what;
}
// Tells whether a cash entry belongs to receivables or payables. The book knows the entries that
// have no share rows; for the others the first share names the side. With neither, the answer is
// the zero character, so callers must test for it.
char Clerk::sideOf(std::int64_t entry) const {
  const auto found = walk_.book.entrySide.find(entry);
  if (found != walk_.book.entrySide.end()) return found->second;
  const std::string side = db::toText(
      db::selectValue(w.tr(), "select first 1 lado from caixatitulo where caixa=:c", {{"c", entry}}));
  return side.empty() ? 0 : side[0];
}

// Like broken, keeps the first message, but for a step that was carried out and whose result
// contradicts itself.
void Clerk::fault(const std::string& what) {
  if (fault_.empty()) fault_ = what;
}
// Money goes into the book at two places, as the tables hold it. Amounts are given positive, and
// the method chosen decides the direction.
void Clerk::cashIn(const Decimal& amount) { walk_.book.cash += amount.rescaled(2); }
void Clerk::cashOut(const Decimal& amount) { walk_.book.cash -= amount.rescaled(2); }
void Clerk::bankCleared(const Decimal& amount) { walk_.book.bank += amount.rescaled(2); }
Decimal Clerk::heldFor(const TitleRef& t) const {
  const auto found = walk_.held.find(t);
  return found == walk_.held.end() ? kZero : found->second;
}
// Adds to what the title already holds: 30,00 and then 20,00 leave 50,00. release forgets the
// title altogether, whatever it held.
void Clerk::hold(const TitleRef& t, const Decimal& amount) { walk_.held[t] = heldFor(t) + amount.rescaled(2); }
void Clerk::release(const TitleRef& t) { walk_.held.erase(t); }
// Call it before the purge runs. The money of each title is worked out from rows that the purge
// deletes, and afterStep can only archive the amounts remembered here.
void Clerk::purges(const std::string& road) {
  purgeRoad_ = road;
  moneyBeforePurge_.clear();
  for (const auto& [t, m] : test::titleMoney(w.tr(), walk_.book)) moneyBeforePurge_[t] = m.total();
}
test::ShopBook& Clerk::book() { return walk_.book; }
// Registers a bad value for checking after the step. It must be called before the value is posted,
// because it reads the column's present content for the comparison. Acceptable values are ignored,
// and so are the kinds the field is allowed to take, given as a comma-separated list.
void Clerk::typedInto(const std::string& field, const Typed& typed, StoredValue stored, std::string_view takes) {
  if (typed.value) return;
  // Walks the list by commas: "zero,vazio" gives the pieces 0 to 4 and 5 to 10, then the position
  // 11 passes the length and the loop ends. An empty list yields one empty piece, which matches no
  // kind.
  for (std::size_t at = 0; at <= takes.size();) {
    const std::size_t end = std::min(takes.find(',', at), takes.size());
    if (takes.substr(at, end - at) == typed.kind) return;
    at = end + 1;
  }
  // Read through the checker's own connection, so it is the committed value and not what the clerk
  // has in edit.
  std::optional<Decimal> before = stored(walk_.view());
  typed_.push_back({field, typed, std::move(stored), std::move(before)});
}
// Moves the clock the program reads, without waiting. The note shows whole minutes: 90 seconds are
// written as 1.
void Clerk::passTime(std::chrono::seconds span) {
  walk_.passTime(span);
  did("passaram " + std::to_string(span.count() / 60) + " minutos");
}
// The question is also remembered so that Walk::run withdraws the answer when the step ends; left
// in place, it could answer the same question in a later step.
void Clerk::answer(const std::string& start, bool yes) {
  w.dialogs.answer(start, yes ? forms::DialogResult::Yes : forms::DialogResult::No);
  answered_.push_back(start);
}
void Clerk::type(const std::string& prompt, const std::string& text) { w.dialogs.type(prompt, text); }
// Limited to the boxes shown since the step began; Walk::run sets that starting position before
// the action runs.
std::vector<std::string> Clerk::told() const { return w.dialogs.messagesSince(firstBox_); }
bool Clerk::toldPart(const std::string& part) const { return w.dialogs.toldSince(firstBox_, part); }

std::string Walk::cardAt(int step) {
  // Step n takes card n of a deck made of rounds: each round every action
  // once, in the order the seed and the round's number shuffle.
  const int size = static_cast<int>(catalogue_.size());
  // Steps count from 1, hence the subtraction. With 50 actions, step 50 is the last card of round
  // 0 and step 51 the first of round 1.
  const int round = (step - 1) / size, at = (step - 1) % size;
  auto found = rounds_.find(round);
  // The deck depends on the seed and the round alone, never on the steps already taken, so a
  // replay that jumps straight to step 120 finds the same action there.
  if (found == rounds_.end()) {
    std::vector<std::string> deck = catalogue_;
    Rng r(mix(options_.seed, 0x5EED0000ull + static_cast<std::uint64_t>(round)));
    r.shuffle(deck);
    found = rounds_.emplace(round, std::move(deck)).first;
  }
  return found->second[static_cast<std::size_t>(at)];
}

// Builds the whole shop and then fills the book from its tables, so that the walk starts with both
// in agreement. The order matters: clock and folders before the database, the database before the
// workstations that open it, logins before the services prepared on the first workstation, and the
// book last.
void Walk::start() {
  // Nothing outside the seed reaches the walk: the program's clock stands at
  // the walk's day, its unpredictable numbers come from the seed (each step
  // reseeds them), and its folders are the walk's own, so an earlier walk of
  // the same process (a shrink, the long run) leaves nothing behind.
  now_ = walkInstant(options_.day.ok() ? options_.day : today());
  // The callback reads now_ at each call, so time passed by a step is seen at once by the whole
  // program.
  setWallClock([this] { return now_; });
  setRandomSource([this] { return static_cast<std::uint32_t>(drawn_.next()); });
  // Counts the walks of this process, giving each its own folder; a shrink runs many of them one
  // after another.
  static int walks = 0;
  lumenar::test::prepareTestEnvironment();
  // Remembered so that the destructor can restore it.
  previousRoot_ = dataRoot();
  root_ = previousRoot_ / ("walk-" + std::to_string(++walks));
  // A run that was interrupted may have left a folder of the same number behind.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
  setDataRoot(root_);
  file_ = std::make_unique<lumenar::test::TestDatabase>();
  // The demo shop, with what a shop's older data holds besides: ledger
  // entries still pending (no road of this version leaves one), which the
  // ledger's "Baixar" settles; and the accounts it holds at every bank whose
  // slips the program issues.
  sales::test::demoDatabase(*file_, 20, [](db::Transaction& tr) {
    // Selecting from rdb$database, Firebird's one-row table, inserts exactly one row. The
    // settlement date is not in the column list, so the entry is stored without one. The motive
    // and the terminal name are fixed text shared by both entries below.
    const std::string insert =
        "insert into caixa (codigo, credito, debito, descricao, cadastro, vencimento, motivo, pedinterno, empresa) "
        "select gen_id(caixa, 1), :c, :d, :t, :from, :due, 99999, '01-Vendas', 1 from rdb$database";
    // One entry of each side: this debit of 75 due in five days, and next a credit of 120 due in
    // two.
    db::execute(tr, insert,
                {{"c", kZero}, {"d", Decimal::fromInt(75)}, {"t", std::string("Conta de água")},
                 {"from", addDays(today(), -3)}, {"due", addDays(today(), 5)}});
    db::execute(tr, insert,
                {{"c", Decimal::fromInt(120)}, {"d", kZero}, {"t", std::string("Aluguel da sala dos fundos")},
                 {"from", addDays(today(), -2)}, {"due", addDays(today(), 2)}});
    walkBankAccounts(tr);
    plantOlderTexts(tr);
    // Titles as an older version left them: an empty date stored as
    // 30/12/1899 (the settlement of an open title too) or 01/01/1900, the
    // sale, condition, seller and company not filled in.
    using namespace std::chrono;
    constexpr Date kZeroDate{year{1899}, December, day{30}}, kFirstDay{year{1900}, January, day{1}};
    const std::string old =
        "insert into contarec (codcli, valor, parcela, vencto, emissao, baixa) values (:cli, :v, '1', :due, :from, :paid)";
    // This title has the zero date as its settlement and the next one has null, so the walk meets
    // both ways of storing an open title.
    db::execute(tr, old, {{"cli", std::int64_t{1}}, {"v", Decimal::fromScaled(8540, 2)}, {"due", kZeroDate},
                          {"from", kFirstDay}, {"paid", kZeroDate}});
    db::execute(tr, old, {{"cli", std::int64_t{2}}, {"v", Decimal::fromScaled(31000, 2)}, {"due", kFirstDay},
                          {"from", kZeroDate}, {"paid", db::Value{}}});
    conditionsWithoutStock(tr);
    olderShopRows(tr);
  });
  // Qt needs its application object before the first window is made, so this comes ahead of the
  // workstations.
  gui_ = std::make_unique<qt::QtApplication>(argc_, argv_);
  // The program's installed files (the simulated SAT device among them); a
  // SAT configuration of an earlier walk is gone.
  ::setenv("LUMENAR_INSTALL_DIR", PROGRAM_DIR, 1);
  std::filesystem::remove(programDir() / "cfesatConfig.ini");
  shop_ = std::make_unique<Workstation>();
  if (options_.twoWorkstations) other_ = std::make_unique<Workstation>();
  // A connection of its own sees only what the workstations committed. Checking through a
  // workstation's connection would also count changes still pending there.
  checker_ = std::make_unique<db::Database>("shop-invariants");
  checker_->setDatabaseName(file_->path());
  checker_->open();
  for (Workstation* w : {shop_.get(), other_.get()}) {
    if (!w) continue;
    // A window the walk did not expect is closed as Esc would.
    w->application.setModalHandler([](forms::Form& f) { f.close(); });
    w->dialogs.cancelRepeatedBoxes(3);
  }
  shop_->logIn("01-Vendas", "1 - Administrador", "admin", test_app::kDemoCompany);
  passwords[shop_.get()] = "admin";
  fiscal_ = prepareFiscal(*shop_);
  slipService_ = prepareSlipService(*shop_);
  if (other_) {
    other_->logIn("02-Caixa", "1 - Administrador", "admin", test_app::kDemoCompany);
    passwords[other_.get()] = "admin";
  }

  db::Transaction& tr = checker_->defaultTransaction();
  // The opening balances. From here on they change only by what is declared to the book, so cash
  // that moves without an action announcing it shows up as a difference.
  book.cash = test::cashBook(tr);
  book.bank = test::bankBook(tr);
  // The demo's own entries are receipts of its sales.
  for (std::int64_t e : test::entriesWithoutShares(tr)) book.entrySide[e] = 'R';
  // Worked out after the entries above were given their sides, because titleMoney takes the book
  // into account.
  const std::map<TitleRef, test::TitleMoney> money = test::titleMoney(tr, book);
  for (const TitleRef& t : test::settledTitles(tr))
    if (!money.contains(t) || money.at(t).total().isZero())
      book.settledWithoutMoney[t] = "a baixa dos dados de demonstração";
  // Commission already marked as paid in the demo data is the starting point for the pay-offs
  // booked later.
  book.commission = test::commissionPaid(tr);
  test::grantInterest(tr, book);
  for (const auto& [pedido, doc] : test::liveDocuments(tr)) book.liveSales[pedido] = test::snapshotSale(tr, pedido, doc);
  // Only the cash part: what reached a title through the bank is not counted as held by the desk.
  for (const auto& [t, m] : money) held[t] = m.cash;
  WalkWorld world = this->world();
  // Keepers of further records start last, when the book they receive is already filled. Either of
  // their two callbacks may be left empty.
  for (const BookKeeper& k : bookKeepers())
    if (k.atStart) k.atStart(world);
}

WalkWorld Walk::world() {
  // Mostly references to the walk's own objects, cheap to make again at each use. The second
  // workstation is null in a walk with one.
  return {book, checker_->defaultTransaction(), *shop_, other_.get(), fiscal_.get(), slipService_.get()};
}

std::vector<std::string> Walk::check(int step, WalkResult& r) {
  db::Transaction& tr = checker_->defaultTransaction();
  tr.commit();  // a fresh view of what the workstations committed
  std::vector<std::string> failing;
  for (test::Violation& v : test::checkShop(tr, book)) {
    failing.push_back(v.invariant + ": " + v.message);
    // The violation is moved into the result, so its text has to be built on the line before.
    r.violations.push_back(std::move(v));
  }
  // Counts the invariants tried, broken or not, so the report can show how much was verified.
  r.invariantChecks += static_cast<int>(test::shopInvariants().size());
  return failing;
}

// Brings the book up to date with what the step declared, and must run before check, which
// compares that book with the tables. Changes nobody declared are deliberately not copied from the
// tables: doing so would make the book agree with any fault.
void Walk::afterStep(Clerk& c, std::int64_t lastEntry, const std::set<TitleRef>& settledBefore,
                     const PaidRows& paidBefore) {
  db::Transaction& tr = checker_->defaultTransaction();
  tr.commit();
  // New cash entries without shares name a title of the side the road knew.
  for (std::int64_t e : test::entriesWithoutShares(tr))
    if (e > lastEntry && c.entrySide_) book.entrySide.emplace(e, c.entrySide_);
  // Titles this step settled by a road that moves no money (a compensation):
  // the book names the road, whatever money the title held before.
  const std::set<TitleRef> settled = test::settledTitles(tr);
  for (const TitleRef& t : settled)
    if (!settledBefore.contains(t) && !c.noMoneyRoad_.empty()) book.settledWithoutMoney[t] = c.noMoneyRoad_;
  // A title that is open again loses its excuse. If it is settled later, it has to show money or
  // name a road once more.
  for (auto it = book.settledWithoutMoney.begin(); it != book.settledWithoutMoney.end();)
    it = settled.contains(it->first) ? std::next(it) : book.settledWithoutMoney.erase(it);
  // A declared surplus raises the total remembered for a sale with a live document, so that the
  // added titles are expected. Sales without one have no remembered total to correct.
  for (const auto& [pedido, amount] : c.surplus_)
    if (const auto live = book.liveSales.find(pedido); live != book.liveSales.end()) live->second.titlesTotal += amount;
  if (!c.purgeRoad_.empty()) {
    // Looks for titles that were settled before the purge and whose rows are now gone. Their money
    // stays in the cash and bank records, so the book keeps the road and the amount as the
    // explanation. Titles still present, or that held nothing, need none.
    for (const TitleRef& t : settledBefore) {
      const char* table = t.side == 'R' ? "contarec" : "contapag";
      if (db::toInt64(db::selectValue(tr, std::string("select count(*) from ") + table + " where codigo=:c",
                                      {{"c", t.code}})) != 0)
        continue;
      const auto money = c.moneyBeforePurge_.find(t);
      if (money != c.moneyBeforePurge_.end() && !money->second.isZero())
        book.archived[t] = {c.purgeRoad_, money->second};
    }
    // A purged sale is dropped only when neither its lines nor its titles remain; one removed by
    // half stays in the book for the invariants to judge.
    for (auto it = book.liveSales.begin(); it != book.liveSales.end();) {
      const test::SaleSnapshot now = test::snapshotSale(tr, it->first, it->second.document);
      it = now.lines.empty() && now.titles.empty() ? book.liveSales.erase(it) : std::next(it);
    }
  }
  // Commission: the pay-off and the users' status boxes set it. A step that
  // deletes rows of its own choice (a title, a sale, a line) may take paid
  // value out with them: the book takes out exactly the value of each paid
  // row that is gone, a return's negative one as well, and what a paid title
  // still marked lost towards zero (a line of its sale deleted); it follows
  // nothing that was added, raised or unmarked.
  if (c.setsCommission_) {
    book.commission = test::commissionPaid(tr);
  } else if (!c.deleted_.empty() || !c.purgeRoad_.empty()) {
    // The surviving rows are needed to tell a deleted row from one that merely lost its paid mark;
    // both are missing from paidNow.
    const std::set<std::int64_t> titles = test::existingRows(tr, 't'), lines = test::existingRows(tr, 'l');
    const PaidRows paidNow = test::paidCommissionRows(tr);
    for (const auto& [row, paid] : paidBefore) {
      const bool title = row.first == 't';
      Decimal left;
      if ((title ? titles : lines).contains(row.second)) {
        const auto now = paidNow.find(row);
        // The row exists but is no longer paid, or now belongs to another seller. The book is left
        // as it was, so the difference remains visible to the check.
        if (now == paidNow.end() || now->second.seller != paid.seller) continue;
        const Decimal& v = now->second.value;
        // The value must shrink without changing sign. From 10,00 to 4,00 takes 6,00 out of the
        // book; from -10,00 to -4,00 takes out -6,00, which raises it. From 10,00 to 12,00 or to
        // -2,00 is not followed.
        const bool towardsZero = v.abs() < paid.value.abs() && (v.isZero() || (v < Decimal()) == (paid.value < Decimal()));
        if (!towardsZero) continue;
        left = paid.value - v;
      } else {
        // The row is gone, so its whole paid value leaves the book, negative values included.
        left = paid.value;
      }
      test::CommissionPaid& was = book.commission[paid.seller];
      (title ? was.titles : was.lines) -= left;
    }
  }
  // Runs after the book's own updates, so the keepers see the step already accounted for.
  WalkWorld world = this->world();
  for (const BookKeeper& k : bookKeepers())
    if (k.afterStep) k.afterStep(world, c);
}

// Plays the chosen steps and stops at the first failure. Around each action it takes readings
// before and after, classifies the outcome, updates the book and checks the invariants. Failures
// are returned in the result, with the number of the step.
WalkResult Walk::run() {
  WalkResult r;
  for (const CatalogueEntry& e : kCatalogue) catalogue_.push_back(e.name);
  for (const ActionImpl& a : allActions()) impls_[a.name] = a.run;
  // Checked before start, so a catalogue entry without code ends the walk before any folder or
  // database is made.
  for (const std::string& name : catalogue_)
    if (!impls_.contains(name)) {
      r.failure = "a ação do catálogo \"" + name + "\" não tem implementação";
      return r;
    }
  start();
  if (!options_.quiet)
    for (const Awaiting& a : awaitingIssues())
      std::cout << "[walk] deixado de lado até a issue " << a.issue << ": " << a.road << " (" << a.fault
                << "; semente " << a.seed << ")\n";
  // Step 0 checks the shop as built. A disagreement already there would otherwise be blamed on the
  // first action.
  if (std::vector<std::string> failing = check(0, r); !failing.empty()) {
    r.failure = "antes do primeiro passo: " + failing.front();
    r.failedAt = 0;
    return r;
  }
  // A given list replaces the count of steps. The numbers keep their meaning: step 17 has the same
  // card and the same draws whether or not steps 1 to 16 are played, though the shop it finds may
  // differ.
  std::vector<int> numbers = options_.only;
  if (numbers.empty())
    for (int n = 1; n <= options_.steps; ++n) numbers.push_back(n);
  for (int n : numbers) {
    const std::string action = cardAt(n);
    // The walk's own reading of the tables may fail too (a connection the
    // step left unusable): a failure of the walk after that step, replayed
    // and shrunk like any other.
    try {
      Rng rng(mix(options_.seed, static_cast<std::uint64_t>(n)));
      drawn_ = Rng(mix(options_.seed, 0xD7A00000ull + static_cast<std::uint64_t>(n)));
      Workstation* w = shop_.get();
      // With one workstation the chance is not drawn, which shifts all later draws of the step. A
      // replay therefore needs the same setting, and replayCommand writes it out.
      if (other_ && rng.chance(30)) w = other_.get();
      db::Transaction& tr = checker_->defaultTransaction();
      tr.commit();
      // These readings must come before the action; afterStep cannot rebuild them once rows were
      // changed or deleted.
      const std::string before = fingerprint(tr);
      const std::int64_t lastEntry = maxCashEntry(tr);
      const std::set<TitleRef> settledBefore = test::settledTitles(tr);
      const PaidRows paidBefore = test::paidCommissionRows(tr);
      Clerk clerk(*this, *w, rng);
      clerk.action_ = action;
      // Boxes from this position on belong to this step.
      clerk.firstBox_ = w->dialogs.shown.size();
      try {
        impls_[action](clerk);
      } catch (const std::exception& e) {
        // An exception from the action is noted and the step still goes through its record and
        // checks. The outer catch is for the walk's own reading of the tables.
        clerk.broken(std::string("o passo lançou: ") + e.what());
      }
      // The step's own answers and windows end with it.
      for (const std::string& form : clerk.opened_)
        w->application.setModalHandler(form, [](forms::Form& f) { f.close(); });
      for (const std::string& question : clerk.answered_) w->dialogs.forget(question);
      w->dialogs.forgetTyped();
      // Whatever the step left in edit is the next step's; the checks read what was committed.
      StepRecord s;
      s.number = n;
      s.action = action;
      s.workstation = w == shop_.get() ? "1" : "2";
      for (const std::string& d : clerk.did_) s.did += (s.did.empty() ? "" : "; ") + d;
      // Starts a new view; without it the fingerprint would be taken on the tables as they were
      // before the action.
      tr.commit();
      const bool changed = fingerprint(tr) != before;
      const std::vector<std::string> told = clerk.told();
      // A change outweighs everything else, even a message or a decline. Without one, a decline
      // comes next, then a message to the clerk makes it a refusal, and with neither the step was
      // silent.
      s.outcome = clerk.declined_ && !changed ? Outcome::Declined
                  : changed                   ? Outcome::Changed
                  : !told.empty()             ? Outcome::Refused
                                              : Outcome::Silent;
      if (std::getenv("LUMENAR_WALK_VERBOSE"))
        for (std::size_t i = clerk.firstBox_; i < w->dialogs.shown.size(); ++i)
          s.did += " {" + std::to_string(static_cast<int>(w->dialogs.shown[i].kind)) + ": " + w->dialogs.shown[i].text +
                   (w->dialogs.shown[i].value.empty() ? "" : " = " + w->dialogs.shown[i].value) + "}";
      // The last message explains why nothing changed; it is cut at 160 bytes to keep the report
      // readable.
      if (!told.empty() && s.outcome != Outcome::Changed)
        s.did += (s.did.empty() ? "" : "; ") + std::string("disse \"") + told.back().substr(0, 160) + "\"";
      // A declined step is tallied apart and does not count as run, so an action that never finds
      // a target can be noticed.
      Tally& t = r.tally[action];
      switch (s.outcome) {
        case Outcome::Changed: ++t.ran, ++t.changed; break;
        case Outcome::Refused: ++t.ran, ++t.refused; break;
        case Outcome::Silent: ++t.ran, ++t.silent; break;
        case Outcome::Declined: ++t.declined; break;
      }
      // Recorded before the checks, so that the failing step itself appears in the report and in
      // the replay key.
      r.steps.push_back(s);
      for (std::size_t i = clerk.firstBox_; i < w->dialogs.shown.size(); ++i)
        if (looksRaw(w->dialogs.shown[i])) {
          const std::string box = w->dialogs.shown[i].text + (w->dialogs.shown[i].details.empty()
                                                                   ? std::string()
                                                                   : " [" + w->dialogs.shown[i].details + "]");
          r.errorBoxes.push_back("passo " + std::to_string(n) + " (" + action + "): " + box);
          // Each later test also keeps an earlier failure, so the order here decides which one is
          // reported: an engine's message, a step that could not be taken, a contradiction, then a
          // broken invariant.
          if (r.failure.empty()) r.failure = "um erro do motor chegou ao usuário: " + box;
        }
      if (clerk.isBroken() && r.failure.empty()) r.failure = "o passo não pôde ser dado: " + clerk.broken_;
      // A bad value the clerk typed and the program stored fails the step.
      for (const Clerk::TypedField& f : clerk.typed_)
        if (const std::optional<Decimal> after = f.stored(view()); tookBadValue(f.typed, f.before, after))
          clerk.fault("o campo " + f.field + " guardou " + after->toString() + " do valor digitado " + f.typed.kind +
                      " \"" + f.typed.text + "\"");
      if (!clerk.fault_.empty() && r.failure.empty()) r.failure = "a tela se contradiz: " + clerk.fault_;
      // Runs even when the step has already failed, so that the invariants listed in the report
      // are judged against a book that includes it.
      afterStep(clerk, lastEntry, settledBefore, paidBefore);
      // A look at the tables after each step, for whoever hunts a fault
      // (LUMENAR_WALK_SQL: a select whose rows are printed).
      if (const char* sql = std::getenv("LUMENAR_WALK_SQL")) {
        db::Query q(tr, "olhar");
        q.setSql(sql);
        std::cout << "[walk] depois do passo " << n << ":\n";
        for (q.open(); !q.eof(); q.next()) {
          std::cout << "   ";
          for (const auto& f : q.fields()) std::cout << " " << f->fieldName() << "=" << f->asString();
          std::cout << "\n";
        }
      }
      // The first broken invariant names the failure and the rest are counted: three of them give
      // the first and "(e mais 2)". All are kept in the violations.
      if (std::vector<std::string> failing = check(n, r); !failing.empty() && r.failure.empty())
        r.failure = failing.front() + (failing.size() > 1 ? " (e mais " + std::to_string(failing.size() - 1) + ")" : "");
      // Done after the check, as are the snapshots below, so that the step is judged against what
      // was granted before it.
      test::grantInterest(tr, book);
      // The live documents' sales as they now stand.
      std::map<std::int64_t, std::string> live = test::liveDocuments(tr);
      for (auto it = book.liveSales.begin(); it != book.liveSales.end();)
        it = live.contains(it->first) ? std::next(it) : book.liveSales.erase(it);
      // A sale is photographed when its document is first seen or replaced by another. While the
      // same document stands the old picture is kept, since taking a new one each step would hide
      // changes made to the sale behind its document.
      for (const auto& [pedido, doc] : live)
        if (!book.liveSales.contains(pedido) || book.liveSales[pedido].document != doc)
          book.liveSales[pedido] = test::snapshotSale(tr, pedido, doc);
      if (!r.failure.empty()) {
        r.failedAt = n;
        break;
      }
    } catch (const std::exception& e) {
      // The reading may have failed before the step was recorded. A bare record is added so that
      // its number is still in the replay key.
      if (r.steps.empty() || r.steps.back().number != n) r.steps.push_back({n, action, {}, Outcome::Silent, {}});
      if (r.failure.empty()) r.failure = std::string("a leitura das tabelas falhou depois do passo: ") + e.what();
      r.failedAt = n;
      break;
    }
  }
  try {
    db::Transaction& tr = checker_->defaultTransaction();
    tr.commit();
    // The final tables and balances in one text, so two runs of the same seed can be compared for
    // equality.
    r.digest = fingerprint(tr) + " caixa " + book.cash.toString() + " banco " + book.bank.toString();
  } catch (const std::exception& e) {
    if (r.failure.empty()) r.failure = std::string("a leitura das tabelas falhou no fim: ") + e.what();
  }
  return r;
}

// Gathers the actions of all areas. Their order has no effect on the walk, which looks them up by
// name; if two share a name, the later one is used.
std::vector<ActionImpl> allActions() {
  std::vector<ActionImpl> all;
  for (const auto& list : {moneyActions(), ledgerActions(), titleActions(), bankActions(), salesActions(),
                           itemActions(), editActions(), chequeActions(), fiscalActions(), purchaseActions(),
                           orderActions(), slipActions(), toolActions(), slipServiceActions(), lifeActions(),
                           deskActions(), hubActions(), fileActions(),
                           payableActions(), transferActions(), saleFieldActions(), soldLineActions()})
    all.insert(all.end(), list.begin(), list.end());
  return all;
}

// The result owns its data, so it outlives the walk, whose folders and database are gone when this
// returns.
WalkResult runWalk(const WalkOptions& options) {
  Walk walk(options);
  return walk.run();
}

namespace {

// The same failure on fewer steps: its words, with the numbers and the
// quoted values a shorter walk may name differently left out (a bad value
// stored in another field, or another invariant, is another failure).
std::string failureKind(const std::string& failure) {
  // Quoted text and its quotes are dropped, and a run of digits becomes one #, along with the
  // dots, commas and hyphens right after it. "falta 1.234,50 no caixa 7" turns into "falta # no
  // caixa #", equal to the same failure with other amounts.
  std::string kind;
  bool quoted = false;
  for (const char ch : failure) {
    if (ch == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (ch >= '0' && ch <= '9') {
      if (kind.empty() || kind.back() != '#') kind += '#';
    } else if (!(ch == '.' || ch == ',' || ch == '-') || kind.empty() || kind.back() != '#') {
      kind += ch;
    }
  }
  return kind;
}

}  // namespace

// Replays the failed walk on ever fewer steps and returns the shortest failing one found. Each
// attempt is a complete walk on a new shop with the same seed and day.
WalkResult shrink(const WalkOptions& options, const WalkResult& failed) {
  // Declined steps had no target and changed nothing, so they are left out from the start, unless
  // one is where the walk failed.
  std::vector<int> steps;
  for (const StepRecord& s : failed.steps)
    if (s.outcome != Outcome::Declined || s.number == failed.failedAt) steps.push_back(s.number);
  const std::string kind = failureKind(failed.failure);
  // The original failure is the answer if no shorter walk reproduces it.
  WalkResult best = failed;
  const auto fails = [&](const std::vector<int>& only, WalkResult& out) {
    WalkOptions o = options;
    o.only = only;
    o.quiet = true;
    out = runWalk(o);
    // A shorter walk that fails in some other way does not count, or the shrink could wander off
    // to a different fault.
    return !out.failure.empty() && failureKind(out.failure) == kind;
  };
  // Dropping chunks of steps while the walk still fails the same way, the
  // chunks halving down to single steps; at most 80 walks.
  int tries = 0;
  // With 12 steps the chunks are 6, 3 and 1. Removing large pieces first saves walks, since most
  // steps usually have no part in the failure.
  for (std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2); chunk >= 1 && tries < 80; chunk /= 2) {
    for (std::size_t at = 0; at < steps.size() && tries < 80;) {
      std::vector<int> fewer(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
      // The last chunk may reach past the end, so its end is held to the list's length.
      fewer.insert(fewer.end(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(steps.size(), at + chunk)),
                   steps.end());
      WalkResult out;
      ++tries;
      if (!fewer.empty() && fails(fewer, out)) {
        steps.clear();
        // Taken from the walk just run and not from the list tried: it stopped at its failure, so
        // steps after that point go as well. The position stays put, because the next chunk has
        // slid into it.
        for (const StepRecord& s : out.steps) steps.push_back(s.number);
        best = out;
      } else {
        at += chunk;
      }
    }
    if (chunk == 1) break;
  }
  return best;
}

// Seed 42 with steps 3 and 7 gives "42:3,7".
std::string replayKey(std::uint64_t seed, const std::vector<StepRecord>& steps) {
  std::string key = std::to_string(seed) + ":";
  for (std::size_t i = 0; i < steps.size(); ++i) key += (i ? "," : "") + std::to_string(steps[i].number);
  return key;
}

std::string replayCommand(const WalkOptions& options, const std::vector<StepRecord>& steps) {
  // The day is written out even when the options left it open, so the command gives the same walk
  // when it is run on another day.
  const Date day = options.day.ok() ? options.day : today();
  return "LUMENAR_WALK_REPLAY='" + replayKey(options.seed, steps) + "' LUMENAR_WALK_DAY=" + toIso(day) +
         (options.twoWorkstations ? " LUMENAR_WALK_TWO=1" : "") +
         " build/tests/app_shop_walk_test --gtest_filter='ShopWalk.Replay'";
}

std::string report(const WalkOptions& options, const WalkResult& r) {
  std::ostringstream out;
  out << "semente " << options.seed << ", " << r.steps.size() << " passos, " << r.invariantChecks
      << " verificações de invariantes\n";
  for (const StepRecord& s : r.steps)
    out << "  " << s.number << " [" << s.workstation << "] " << s.action << " -> " << outcomeName(s.outcome)
        << (s.did.empty() ? "" : ": " + s.did) << "\n";
  if (!r.failure.empty()) {
    out << "FALHOU depois do passo " << r.failedAt << ": " << r.failure << "\n";
    // The walk stops at its first broken invariant, so these all come from the last check made.
    for (const test::Violation& v : r.violations) out << "  - " << v.invariant << ": " << v.message << "\n";
    out << "repetir: " << replayCommand(options, r.steps) << "\n";
  }
  return out.str();
}

}  // namespace lumenar::app::walk
