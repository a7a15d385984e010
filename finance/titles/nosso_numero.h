#pragma once
// The "nosso número" of a bank slip: the next number of the portfolio's
// counter (CARTEIRA.NOSSONUMCHR) when CONFIGURA.O083 is 'S', of its bank's
// (BANCO.NOSSONUMEROBCO) when it is 'N'. Every slip issue (the shop's own
// slips and the web-service slips) draws here, so none repeats a number.
//
// The counter's row is locked by the update that raises it, on the caller's
// transaction: a second workstation drawing at the same time gets a lock
// conflict (a db::DbError the caller retries outside its unit) instead of the
// same number. The number is the counter plus one, zero-filled to the width
// the counter had ("000123" gives "000124", "099" gives "100", "9" gives "10").
#include <cstdint>
#include <optional>
#include <string>

namespace lumenar::db {
class Transaction;
}

namespace lumenar::finance {

struct NossoNumero {
  std::optional<std::string> number;  // the number drawn, written back as the counter
  std::string refusal;                // when none: what the user is told
};

// The portfolio's code; its bank is read from CARTEIRA.BANCO.
NossoNumero nextNossoNumero(db::Transaction& tr, std::int64_t carteira);

// Raises the portfolio's counter (as nextNossoNumero picks it) so that the
// next number drawn is at least `next`, keeping its width; a counter already
// there is left alone. Used once, when a workstation's old counter file ran
// ahead of the database. Empty, or the refusal as nextNossoNumero words it.
std::string raiseNossoNumero(db::Transaction& tr, std::int64_t carteira, std::uint64_t next);

// The counter text after value: value plus one, keeping the width; nothing
// for a value that is not digits or whose next number needs more than 15.
std::optional<std::string> nextCounter(const std::string& value);

}  // namespace lumenar::finance
