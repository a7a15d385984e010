/*
 * Turns picture files into Picture values, and RGB pixels back into JPEG bytes. loadPicture()
 * tells a JPEG by its first bytes and has it decoded straight into Picture::rgb through RgbCanvas;
 * other content is kept encoded, as read. Failures to read, decode or encode come out as
 * PictureError.
 */
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/base/file_read.h"
#include "platform/base/picture_file.h"
#include "platform/forms/picture.h"
#include "platform/picture/jpeg_errors.h"
#include "platform/picture/picture_rule.h"
#include "platform/picture/scaled_decode.h"

namespace lumenar::forms {
namespace {

// The rows of a picture into its RGB pixels.
class RgbCanvas : public picture::Canvas {
 public:
  explicit RgbCanvas(Picture& out) : out_(out) {}
  // Has to run before row(), which relies on the stride and the buffer set here: 100 pixels of 3
  // channels make a stride of 300, so row 2 starts at byte 600.
  void begin(int width, int height, int channels) override {
    out_.width = width;
    out_.height = height;
    stride_ = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    out_.rgb.resize(stride_ * static_cast<std::size_t>(height));
  }
  std::uint8_t* row(int y) override { return out_.rgb.data() + stride_ * static_cast<std::size_t>(y); }

 private:
  Picture& out_;
  std::size_t stride_ = 0;
};

bool isJpeg(std::string_view bytes) {
  // The casts are needed where char is signed: 0xFF would be read as -1 and never match.
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// Encodes into out (malloc'ed by libjpeg), under jpeg_errors.h's discipline.
bool encode(const Picture& in, int quality, unsigned char** out, unsigned long* size, char* message) {
  jpeg_compress_struct cinfo;
  picture::JpegErrors err;
  cinfo.err = err.install();
  // libjpeg errors jump back here, so this stands before the first call that can fail. Keep
  // objects with destructors out of the code below, since a jump would skip them.
  if (setjmp(err.jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, size);
  cinfo.image_width = static_cast<JDIMENSION>(in.width);
  cinfo.image_height = static_cast<JDIMENSION>(in.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // jpeg_write_scanlines moves next_scanline on, which drives the loop. At width 10, row 4
    // starts at byte 4 * 10 * 3 = 120.
    JSAMPROW row = const_cast<JSAMPROW>(in.rgb.data() + static_cast<size_t>(cinfo.next_scanline) * in.width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::string encodeJpeg(const Picture& picture, int quality) {
  // encode() reads rows without checking bounds, so the size must match exactly: 2 by 2 pixels
  // need 12 bytes. A picture holding only encoded bytes is refused here.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3)
    throw PictureError("imagem sem pixels para gravar");
  unsigned char* data = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  bool ok = encode(picture, quality, &data, &size, message);
  std::string bytes = ok ? std::string(reinterpret_cast<char*>(data), size) : std::string();
  std::free(data);
  if (!ok) throw PictureError(message);
  return bytes;
}

Picture decodeJpeg(std::string_view bytes, const std::string& fileName) {
  if (!isJpeg(bytes)) throw PictureError("JPEG error: not a JPEG image");
  Picture p;
  RgbCanvas canvas(p);
  const picture::Outcome decoded = picture::decodeScaled(bytes, canvas);
  switch (decoded.result) {
    case picture::Decoded::Done:
      return p;
    case picture::Decoded::TooLarge:
      throw PictureError(tooManyPixelsText(fileName.empty() ? std::string("da imagem") : fileName,
                                           decoded.declared.width, decoded.declared.height));
    case picture::Decoded::OtherFormat:
    case picture::Decoded::Failed:
      break;
  }
  throw PictureError("JPEG error: " + decoded.message);
}

Picture loadPicture(const std::string& path) {
  std::string bytes;
  try {
    bytes = picture::readShownPicture(path);
  } catch (const FileReadError& e) {
    // Callers then have one error type to catch, whether reading or decoding failed.
    throw PictureError(e.what());
  }
  Picture p;
  if (isJpeg(bytes))
    p = decodeJpeg(bytes, path);
  else
    p.encoded = std::move(bytes);
  // Set last because decodeJpeg() returns a new Picture that replaces p whole.
  p.fileName = path;
  return p;
}

}  // namespace lumenar::forms
