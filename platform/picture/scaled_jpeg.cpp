// JPEG decoded at 1/1, 1/2, 1/4 or 1/8 of its size by libjpeg itself: each
// row of the scaled picture is made from the compressed data directly.
#include <cstdio>

#include "platform/picture/jpeg_errors.h"
#include "platform/picture/scaled_formats.h"

namespace lumenar::picture::detail {
namespace {

// What the whole picture's coefficients take when the decoder must hold
// them all at once (a progressive picture, or one in several scans):
// 64 coefficients of two bytes a block, whatever the scale.
std::uint64_t coefficientBytes(const jpeg_decompress_struct& cinfo) {
  std::uint64_t bytes = 0;
  for (int c = 0; c < cinfo.num_components; ++c)
    bytes += std::uint64_t{cinfo.comp_info[c].width_in_blocks} * cinfo.comp_info[c].height_in_blocks * 128;
  return bytes;
}

// No object with a destructor lives between setjmp and a longjmp back to it.
Decoded decode(const unsigned char* data, unsigned long size, Canvas* canvas, std::uint64_t shown, Outcome& out,
               char* message) {
  jpeg_decompress_struct cinfo;
  JpegErrors err;
  cinfo.err = err.install();
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    return Decoded::Failed;
  }
  jpeg_create_decompress(&cinfo);
  // Anything the decoder would hold beyond the bound is an error of its own
  // rather than an allocation.
  cinfo.mem->max_memory_to_use = static_cast<long>(kPictureMemoryBytes);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  out.declared = {cinfo.image_width, cinfo.image_height};
  const std::uint32_t wanted = scaleFactor(cinfo.image_width, cinfo.image_height, shown);
  const bool wholeFirst = jpeg_has_multiple_scans(&cinfo);
  if (!withinScaledPicturePixels(cinfo.image_width, cinfo.image_height) || wanted > 8 ||
      (wholeFirst && coefficientBytes(cinfo) > kPictureMemoryBytes)) {
    jpeg_destroy_decompress(&cinfo);
    return Decoded::TooLarge;
  }
  if (!canvas) {
    jpeg_destroy_decompress(&cinfo);
    return Decoded::Done;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = wanted <= 1 ? 1 : wanted <= 2 ? 2 : wanted <= 4 ? 4 : 8;
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  canvas->begin(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = canvas->row(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return Decoded::Done;
}

}  // namespace

Outcome decodeJpeg(std::string_view bytes, Canvas* canvas, std::uint64_t shown) {
  Outcome out;
  char message[JMSG_LENGTH_MAX] = {};
  out.result = decode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
                      canvas, shown, out, message);
  if (out.result == Decoded::Failed) out.message = message;
  return out;
}

}  // namespace lumenar::picture::detail
