#pragma once
// The one-letter flags the sales windows test: rights of the logged user
// (VENDEDOR.O001..O090) and system switches (the single CONFIGURA row). The
// same names mean different things in the two rows, and each rule states its
// own test: equal to "S", or not "N". A right read as one of three states
// keeps the two tests apart for an empty flag.
#include <string>
#include <string_view>

namespace lumenar::core {
struct Session;
}

namespace lumenar::sales {

// The staff window stores "S" or "N"; any other value, an empty one among
// them, is unset: a rule that refuses "N" lets it pass, one that needs "S" does not.
enum class Right { Granted, Refused, Unset };
Right rightOf(std::string_view flag);

// A right of the logged user as stored, "" without a user.
std::string userFlag(core::Session& session, std::string_view column);
Right userRight(core::Session& session, std::string_view column);
// A system switch as stored, "" without the CONFIGURA row.
std::string systemSwitch(core::Session& session, std::string_view column);

}  // namespace lumenar::sales
