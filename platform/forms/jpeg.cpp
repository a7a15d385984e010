#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "platform/base/file_read.h"
#include "platform/base/picture_file.h"
#include "platform/forms/picture.h"

namespace lumenar::forms {
namespace {

// A photo or a logo: a camera's largest JPEG fits.
constexpr std::uintmax_t kLargestPictureFile = 32u << 20;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr) {}

enum class Decoded { Done, Failed, TooManyPixels };

// Decodes into out; Failed with the library's message on failure, and
// TooManyPixels, with the size in out, when the header declares more pixels
// than a picture may have: nothing is allocated for them. No object with a
// destructor lives between setjmp and a longjmp back to it.
Decoded decode(const unsigned char* data, unsigned long size, Picture& out, char* message) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = onError;
  err.base.output_message = onMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
    return Decoded::Failed;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, size);
  jpeg_read_header(&cinfo, TRUE);
  // The header is all that was read: a progressive picture's coefficients
  // and the rows are allocated by the start below, for the size declared.
  if (!withinPicturePixels(cinfo.image_width, cinfo.image_height)) {
    out.width = static_cast<int>(cinfo.image_width);
    out.height = static_cast<int>(cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return Decoded::TooManyPixels;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  const size_t stride = static_cast<size_t>(cinfo.output_width) * 3;
  out.rgb.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.rgb.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return Decoded::Done;
}

bool isJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// Encodes into out (malloc'ed by libjpeg); same setjmp discipline as decode.
bool encode(const Picture& in, int quality, unsigned char** out, unsigned long* size, char* message) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = onError;
  err.base.output_message = onMessage;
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
    JSAMPROW row = const_cast<JSAMPROW>(in.rgb.data() + static_cast<size_t>(cinfo.next_scanline) * in.width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

std::string encodeJpeg(const Picture& picture, int quality) {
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
  char message[JMSG_LENGTH_MAX] = {};
  switch (decode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()), p,
                 message)) {
    case Decoded::Done:
      return p;
    case Decoded::TooManyPixels:
      throw PictureError(tooManyPixelsText(fileName.empty() ? std::string("da imagem") : fileName,
                                           static_cast<unsigned>(p.width), static_cast<unsigned>(p.height)));
    case Decoded::Failed:
      break;
  }
  throw PictureError(std::string("JPEG error: ") + message);
}

Picture loadPicture(const std::string& path) {
  std::string bytes;
  try {
    bytes = readPictureFile(path, kLargestPictureFile);
  } catch (const FileReadError& e) {
    throw PictureError(e.what());
  }
  Picture p;
  if (isJpeg(bytes))
    p = decodeJpeg(bytes, path);
  else
    p.encoded = std::move(bytes);
  p.fileName = path;
  return p;
}

}  // namespace lumenar::forms
