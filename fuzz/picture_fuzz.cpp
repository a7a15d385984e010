// A picture file as every road decodes it (a window's photo, a print's logo,
// a button's glyph): the decoders of JPEG, PNG, GIF and BMP that read a
// picture scaled down as it is decoded, into a canvas that keeps the rows.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/picture/scaled_decode.h"

namespace {

class Rows : public lumenar::picture::Canvas {
 public:
  void begin(int width, int height, int channels) override {
    stride_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    pixels_.assign(stride_ * static_cast<std::size_t>(height), 0);
  }
  std::uint8_t* row(int y) override { return pixels_.data() + stride_ * static_cast<std::size_t>(y); }

 private:
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Rows canvas;
  // Shown small, as a grid's thumbnail: the scaling paths run on every input.
  lumenar::picture::decodeScaled(std::string_view(reinterpret_cast<const char*>(data), size), canvas, 4096);
  return 0;
}
