// PNG read row by row through libpng, every band of rows averaged into one
// row of the scaled picture as it comes: a picture of any height costs a row
// of its own width and the scaled picture. An interlaced picture reaches its
// last rows only in its last pass, so it is read whole, when whole it fits
// the bound.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/picture/scaled_formats.h"

namespace lumenar::picture::detail {
namespace {

struct Source {
  std::string_view bytes;
  std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  if (count > src->bytes.size() - src->at) png_error(png, "dados da imagem incompletos");
  std::memcpy(out, src->bytes.data() + src->at, count);
  src->at += count;
}

void onError(png_structp png, png_const_charp message) {
  auto* text = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(text, 200, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// What a decoding holds outside libpng's own: made before setjmp, so a
// longjmp leaves nothing to destroy on the way.
struct Work {
  std::vector<std::uint8_t> row;           // one row of the picture
  std::vector<std::uint8_t> whole;         // an interlaced picture, whole
  std::vector<png_bytep> rows;             // its rows
  std::optional<Shrinker> shrinker;
};

Decoded decode(png_structp png, png_infop info, Source& source, Canvas* canvas, std::uint64_t shown, Work& work,
               Outcome& out) {
  if (setjmp(png_jmpbuf(png))) return Decoded::Failed;
  png_set_read_fn(png, &source, readBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  out.declared = {width, height};
  if (!withinScaledPicturePixels(width, height)) return Decoded::TooLarge;
  png_set_expand(png);  // palettes and grey of fewer bits to 8 bits, transparency to alpha
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) png_error(png, "formato de cor não suportado");
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  if (passes > 1 && std::uint64_t{rowBytes} * height > kPictureMemoryBytes) return Decoded::TooLarge;
  if (!canvas) return Decoded::Done;
  work.shrinker.emplace(width, height, channels, scaleFactor(width, height, shown), *canvas);
  if (passes > 1) {
    work.whole.resize(rowBytes * height);
    work.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) work.rows[y] = work.whole.data() + rowBytes * y;
    png_read_image(png, work.rows.data());
    for (png_uint_32 y = 0; y < height; ++y) work.shrinker->add(work.rows[y]);
  } else {
    work.row.resize(rowBytes);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, work.row.data(), nullptr);
      work.shrinker->add(work.row.data());
    }
  }
  return Decoded::Done;
}

}  // namespace

Outcome decodePng(std::string_view bytes, Canvas* canvas, std::uint64_t shown) {
  Outcome out;
  char message[200] = {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message, onError, onWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return {Decoded::Failed, {}, "memória insuficiente"};
  }
  Source source{bytes};
  Work work;
  out.result = decode(png, info, source, canvas, shown, work, out);
  png_destroy_read_struct(&png, &info, nullptr);
  if (out.result == Decoded::Failed) out.message = message;
  return out;
}

}  // namespace lumenar::picture::detail
