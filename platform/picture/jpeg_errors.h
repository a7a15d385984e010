#pragma once
// libjpeg's errors turned into a jump back to the caller with the library's
// message, instead of the library's exit of the whole program. The caller
// calls setjmp(errors.jump) before any libjpeg call and keeps no object with
// a destructor between it and the calls.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace lumenar::picture {

struct JpegErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];

  // Installs this manager on a decompressor or compressor before it is created.
  jpeg_error_mgr* install() {
    jpeg_std_error(&base);
    base.error_exit = [](j_common_ptr cinfo) {
      auto* self = reinterpret_cast<JpegErrors*>(cinfo->err);
      (*cinfo->err->format_message)(cinfo, self->message);
      std::longjmp(self->jump, 1);
    };
    base.output_message = [](j_common_ptr) {};
    return &base;
  }
};

}  // namespace lumenar::picture
