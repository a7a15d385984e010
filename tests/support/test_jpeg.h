#pragma once
// JPEG files for the tests, written with libjpeg itself (not the program's
// own encoder): width x height, each row filled by `row` (RGB, three bytes a
// pixel), baseline or progressive. Rows are made one at a time, so a picture
// of any size costs one row of memory.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace lumenar::test {

inline std::string jpegFile(unsigned width, unsigned height,
                            const std::function<void(unsigned y, unsigned char* rgb)>& row, bool progressive = false,
                            int quality = 95) {
  std::vector<unsigned char> line(static_cast<std::size_t>(width) * 3);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    row(cinfo.next_scanline, line.data());
    JSAMPROW rows[1] = {line.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return bytes;
}

// One colour throughout.
inline std::string jpegFile(unsigned width, unsigned height, unsigned char grey = 0x80, bool progressive = false,
                            int quality = 95) {
  return jpegFile(
      width, height, [&](unsigned, unsigned char* rgb) { std::fill(rgb, rgb + width * 3, grey); }, progressive,
      quality);
}

}  // namespace lumenar::test
