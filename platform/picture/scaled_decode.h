#pragma once
// A shop's photo or scan decoded no larger than it is ever shown: a phone's
// 48-megapixel photo or an A4 page scanned at 600 dpi is read scaled down by
// a whole factor while it is decoded (JPEG by its own decoder at 1/2, 1/4 or
// 1/8, PNG, GIF and BMP a band of rows at a time), so its full-size pixels
// never exist.
// What cannot be read within the memory bound (a progressive JPEG whose
// coefficients alone outgrow it, a picture past the largest one read) is
// refused with a size to tell the user.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/picture_file.h"

namespace lumenar::picture {

// Where the decoded rows go: begin() is told the size of the picture as it
// comes out and its channels (3: RGB, 4: RGBA, a byte each), then row(y)
// gives the memory of each row, top to bottom, as it is written.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void begin(int width, int height, int channels) = 0;
  virtual std::uint8_t* row(int y) = 0;
};

enum class Decoded {
  Done,
  OtherFormat,  // not read scaled down (readScaledDown): nothing done
  TooLarge,     // not readable within the bound: nothing allocated for it
  Failed,       // damaged: message says how
};

struct Outcome {
  Decoded result = Decoded::Failed;
  PixelSize declared;   // the size the picture declares
  std::string message;  // Failed: the decoder's words
};

// The smallest whole factor a picture of width x height is divided by to
// come within shown pixels.
std::uint32_t scaleFactor(std::uint64_t width, std::uint64_t height, std::uint64_t shown = kShownPicturePixels);

// Decodes a JPEG, PNG, GIF or BMP into canvas, scaled down by scaleFactor (a
// JPEG by the next of 1, 2, 4, 8 at or above it).
Outcome decodeScaled(std::string_view bytes, Canvas& canvas, std::uint64_t shown = kShownPicturePixels);
// What decodeScaled says of the bytes, read up to where it would make the
// first pixel (the headers, and a GIF's codes counted): nothing allocated
// for the picture. Only damage further in the data (a PNG's rows cut
// short) is left for the decoding to find.
Outcome checkScaled(std::string_view bytes, std::uint64_t shown = kShownPicturePixels);

}  // namespace lumenar::picture
