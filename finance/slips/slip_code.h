#pragma once
// The 44-digit bar code and the 47-digit digitable line of a bank slip, by the
// public interbank rules: bank, currency "9", general check digit, due-date
// factor, amount in cents and the bank's 25-digit free field (free_field.h).
// Pure functions: nothing here reads the database or draws.
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"
#include "platform/base/decimal.h"

namespace lumenar::finance::slips {

// Days from 07/10/1997 to the due date, restarting at 1000 after 9999
// (21/02/2025 is 9999, 22/02/2025 is 1000 again). Nothing for a date before
// 03/07/2000, the first date with a four-digit factor.
std::optional<int> dueDateFactor(Date due);

// The modulo-10 digit: weights 2, 1, 2, ... from the rightmost digit, the
// digits of each product added, (10 - sum mod 10) mod 10.
int modulo10(std::string_view digits);

// The general check digit (position 5) over the other 43 digits: modulo 11
// with weights 2 to 9 from the right, 11 - remainder, 1 when that is 0, 10 or 11.
int barcodeCheckDigit(std::string_view digits43);

// The value in cents as the bar code's ten digits; nothing for a value
// outside 0,01 to 99.999.999,99 or with fractions of a cent.
std::optional<std::string> amountDigits(const Decimal& value);

// The 44 digits from their parts (bank 3 digits, factor, 10-digit amount, 25-digit free field).
std::string barcode(std::string_view bank, int factor, std::string_view amount, std::string_view freeField);

// "AAAAA.AAAAA BBBBB.BBBBBB CCCCC.CCCCCC D EEEEEEEEEEEEEE" from the 44 digits.
std::string digitableLine(std::string_view barcode44);

}  // namespace lumenar::finance::slips
