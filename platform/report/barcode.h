#pragma once
// Bar codes computed as module widths, so that they go into the page model as
// plain rectangles and print the same on every output.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::report {

class BarcodeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Alternating bar and space widths in modules, starting with a bar.
struct BarPattern {
  std::vector<int> widths;
  std::vector<bool> guard;  // per element: a guard bar drawn down into the text line
  std::string text;         // the human-readable line
  int modules() const;
};

// 12 digits (the check digit is added) or 13 (the check digit must match).
BarPattern encodeEan13(std::string_view digits);
int ean13CheckDigit(std::string_view twelveDigits);

// Auto picks the sets: C for runs of digits (four or more at the ends, six or
// more inside), A for control characters, B otherwise. A forced set throws for
// characters it cannot hold (C: anything but an even number of digits).
enum class Code128Set { Auto, A, B, C };
BarPattern encodeCode128(std::string_view text, Code128Set set = Code128Set::Auto);
// The symbol values: start, data, check symbol and stop (106).
std::vector<int> code128Symbols(std::string_view text, Code128Set set = Code128Set::Auto);
// Widths of symbol value 0..106 ("212222"; the stop has seven).
std::string_view code128Pattern(int value);

// Digits in pairs (an odd count gets a leading zero); wide elements are
// wideRatio modules, narrow ones one.
BarPattern encodeInterleaved2of5(std::string_view digits, int wideRatio = 3);

struct QrMatrix {
  int size = 0;
  std::vector<bool> dark;  // row-major, size * size
  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};
// Error correction level 'L', 'M', 'Q' or 'H'; throws BarcodeError when the
// text does not fit a QR code.
QrMatrix encodeQr(std::string_view text, char level = 'M');

}  // namespace lumenar::report
