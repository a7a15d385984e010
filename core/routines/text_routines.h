#pragma once
// The shared text and number routines every window uses. Their output feeds the
// fixed-width and fiscal files exchanged with other programs, so quirks those
// formats rely on are kept on purpose (see the filling routines).
//
// Texts are UTF-8 and handled per character, one character standing for one
// byte of the shop's WIN1252 files: widths and positions count characters.
// "Upper case" means plain ASCII upper-casing (only a to z change).
// Routines that read digits throw std::invalid_argument ("'x' is not a valid
// integer value") where a digit is expected and something else is found.
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/number_format.h"

namespace lumenar {
class Decimal;
}

namespace lumenar::core {

// Receives a message meant for the user (shown by the calling window).
using UserMessage = std::function<void(const std::string& text)>;

// A group of (up to) three digits in words: "100" -> "Cem", "056" -> "Cincoenta e Seis".
std::string NumberGroupInWords(std::string_view group);
// "1234,56" -> "Um mil, Duzentos e Trinta e Quatro reais e Cincoenta e Seis centavos".
// The amount is written with the workstation's decimal separator and no grouping.
std::string AmountInWords(std::string_view amount, const NumberSeparators& separators = {});

// The 9-digit CPF or 12-digit CNPJ base followed by its two check digits. Any other
// length reports "CPF/CNPJ inválido" to message and is weighted like a CPF.
std::string CpfCnpjCheckDigits(std::string_view base, const UserMessage& message = {});
// True when the last digit is the EAN-13 check digit of the digits before it
// (shorter codes get leading zeros up to 13 digits; 14 digits work as GTIN-14).
bool IsValidEan13(std::string_view code);

std::string DigitsOnly(std::string_view text);
std::string AlphaNumOnly(std::string_view text);
std::string DotToComma(std::string_view text);
// Same number of characters, only ASCII letters, digits and , - $ % \ / ' and blank;
// accented letters of the table lose their accent, "&" becomes "e", anything else a blank.
std::string RemoveAccents(std::string_view text);

// The fills produce width + 1 characters (callers pass the field length minus
// one); a text longer than width comes back unchanged, never cut.
std::string PadLeftZeros(int width, std::string_view text);
std::string PadLeft(int width, std::string_view text);
std::string PadRight(int width, std::string_view text);

// "João da Silva" from "joão da silva": raises the first character and every
// character after a blank, except words starting with "e" or with the particles
// das, dos, de, do, da.
std::string CapitalizeName(std::string_view name);
bool IsNotNameParticle(std::string_view word);
// "01" -> "Janeiro" ... "12" -> "Dezembro"; anything else "Nao definido".
std::string MonthName(std::string_view month);

// The masks for 0..4 decimals of product quantities and prices.
std::string NumberMask(int decimals);
// Formats value with mask under the workstation's separators, then swaps every
// "." and ",": on Brazilian settings "0.00" gives "1234.50", the form fiscal XML
// and exported text files need. The mode does not change the result.
std::string FormatNumber(std::string_view mask, std::string_view mode, double value,
                         const NumberSeparators& separators = {});
std::string FormatNumber(std::string_view mask, std::string_view mode, const Decimal& value,
                         const NumberSeparators& separators = {});
// The report combos use 999999 for "all"; their queries read 0 as no filter.
int ZeroIf999999(int code);

}  // namespace lumenar::core
