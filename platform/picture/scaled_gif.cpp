// GIF read through its own LZW decoder, the first frame only, a row at a
// time: each row of the logical screen (the frame where it lies, transparent
// around it and where the frame's transparent colour is) goes to the
// averaging as it is decoded, so a picture of any size costs a row of it and
// the scaled picture. An interlaced frame gives its rows in four passes: its
// colour indexes (a byte a pixel) are held whole first, when whole they fit
// the bound.
// What a GIF costs follows its bytes: the codes are counted (each code's
// length is in its table entry) before anything is made, so data too short
// for its frame, or a frame with no pixel on the screen, is refused before
// the scaled picture exists; the empty rows around the frame are averaged a
// band at a time, and a frame's row only across the frame.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/picture/scaled_formats.h"

namespace lumenar::picture::detail {
namespace {

// The colour indexes of a frame from its LZW codes, read across the data's
// sub-blocks (a length byte, then that many bytes, until a length of 0).
class Lzw {
 public:
  Lzw(std::string_view bytes, std::size_t at, int minimum)
      : bytes_(bytes), at_(at), clear_(1u << minimum), minimum_(minimum) {
    for (std::uint32_t i = 0; i < clear_; ++i) {
      suffix_[i] = static_cast<std::uint8_t>(i);
      length_[i] = 1;
    }
    reset();
  }

  // The indexes the codes from here on hold, counted up to wanted without
  // making them: a code's string is as long as its table entry says. Read on
  // a copy, so the decoding itself starts where this started.
  std::uint64_t count(std::uint64_t wanted) {
    std::uint64_t n = stackSize_;
    while (n < wanted) {
      std::uint32_t code = 0;
      if (!readCode(code) || code == clear_ + 1) break;
      if (code == clear_) {
        reset();
        continue;
      }
      if (old_ < 0) {
        if (code >= clear_) break;
        old_ = static_cast<int>(code);
        ++n;
        continue;
      }
      if (code > available_) break;
      n += code == available_ ? length_[static_cast<std::uint32_t>(old_)] + 1u : length_[code];
      addEntry();
      old_ = static_cast<int>(code);
    }
    return n;
  }

  // The next index; false at the end code or where the data ends.
  bool next(std::uint8_t& index) {
    if (stackSize_ > 0) {
      index = stack_[--stackSize_];
      return true;
    }
    for (;;) {
      std::uint32_t code = 0;
      if (!readCode(code) || code == clear_ + 1) return false;
      if (code == clear_) {
        reset();
        continue;
      }
      if (old_ < 0) {
        if (code >= clear_) return false;
        old_ = static_cast<int>(code);
        first_ = static_cast<std::uint8_t>(code);
        index = first_;
        return true;
      }
      const std::uint32_t in = code;
      if (code > available_) return false;
      if (code == available_) {
        stack_[stackSize_++] = first_;
        code = static_cast<std::uint32_t>(old_);
      }
      while (code >= clear_) {
        stack_[stackSize_++] = suffix_[code];
        code = prefix_[code];
      }
      first_ = suffix_[code];
      stack_[stackSize_++] = first_;
      if (available_ < kCodes) {
        prefix_[available_] = static_cast<std::uint16_t>(old_);
        suffix_[available_] = first_;
      }
      addEntry();
      old_ = static_cast<int>(in);
      index = stack_[--stackSize_];
      return true;
    }
  }

 private:
  static constexpr std::uint32_t kCodes = 4096;

  // The table's next entry: one longer than the previous code's string.
  void addEntry() {
    if (available_ >= kCodes) return;
    length_[available_] = static_cast<std::uint16_t>(length_[static_cast<std::uint32_t>(old_)] + 1);
    ++available_;
    if ((available_ & ((1u << size_) - 1)) == 0 && available_ < kCodes) ++size_;
  }

  void reset() {
    size_ = minimum_ + 1;
    available_ = clear_ + 2;
    old_ = -1;
  }

  bool readCode(std::uint32_t& code) {
    while (bitCount_ < size_) {
      if (blockLeft_ == 0) {
        if (at_ >= bytes_.size()) return false;
        blockLeft_ = static_cast<unsigned char>(bytes_[at_++]);
        if (blockLeft_ == 0) return false;
      }
      if (at_ >= bytes_.size()) return false;
      bits_ |= std::uint32_t{static_cast<unsigned char>(bytes_[at_++])} << bitCount_;
      bitCount_ += 8;
      --blockLeft_;
    }
    code = bits_ & ((1u << size_) - 1);
    bits_ >>= size_;
    bitCount_ -= size_;
    return true;
  }

  std::string_view bytes_;
  std::size_t at_;
  std::uint32_t clear_;
  int minimum_, size_ = 0;
  std::uint32_t available_ = 0;
  int old_ = -1;
  std::uint8_t first_ = 0;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  std::uint32_t blockLeft_ = 0;
  std::array<std::uint16_t, kCodes> prefix_{};
  std::array<std::uint8_t, kCodes> suffix_{};
  std::array<std::uint16_t, kCodes> length_{};
  std::array<std::uint8_t, kCodes + 1> stack_{};
  std::uint32_t stackSize_ = 0;
};

struct Frame {
  std::uint32_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::string_view palette;  // three bytes a colour
  int transparent = -1;
  std::size_t data = 0;  // the LZW minimum code size, then the sub-blocks
};

// Steps over sub-blocks from at; where they end, or npos when cut short.
std::size_t skipBlocks(std::string_view b, std::size_t at) {
  while (at < b.size()) {
    const std::size_t length = static_cast<unsigned char>(b[at]);
    if (length == 0) return at + 1;
    at += 1 + length;
  }
  return std::string_view::npos;
}

// The first frame and what applies to it; false when there is none.
bool firstFrame(std::string_view b, Frame& f) {
  const auto flags = static_cast<unsigned char>(b[10]);
  std::size_t at = 13;
  if (flags & 0x80) {
    const std::size_t size = 3u << ((flags & 7) + 1);
    if (at + size > b.size()) return false;
    f.palette = b.substr(at, size);
    at += size;
  }
  while (at < b.size()) {
    const auto kind = static_cast<unsigned char>(b[at++]);
    if (kind == 0x21) {
      if (at + 1 > b.size()) return false;
      const auto label = static_cast<unsigned char>(b[at++]);
      if (label == 0xF9 && at + 5 <= b.size() && static_cast<unsigned char>(b[at]) >= 4 &&
          (static_cast<unsigned char>(b[at + 1]) & 1))
        f.transparent = static_cast<unsigned char>(b[at + 4]);
      at = skipBlocks(b, at);
    } else if (kind == 0x2C) {
      if (at + 9 > b.size()) return false;
      f.left = le16(b, at), f.top = le16(b, at + 2), f.width = le16(b, at + 4), f.height = le16(b, at + 6);
      const auto local = static_cast<unsigned char>(b[at + 8]);
      f.interlaced = (local & 0x40) != 0;
      at += 9;
      if (local & 0x80) {
        const std::size_t size = 3u << ((local & 7) + 1);
        if (at + size > b.size()) return false;
        f.palette = b.substr(at, size);
        at += size;
      }
      f.data = at;
      return at < b.size();
    } else {
      return false;  // the trailer, or bytes that are no block
    }
  }
  return false;
}

// The frame's rows in the order they are stored: the rows of an interlaced
// frame in its four passes.
std::uint32_t storedRow(std::uint32_t n, std::uint32_t height) {
  constexpr std::uint32_t start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const std::uint32_t rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
    if (n < rows) return start[pass] + n * step[pass];
    n -= rows;
  }
  return height;
}

}  // namespace

Outcome decodeGif(std::string_view bytes, Canvas* canvas, std::uint64_t shown) {
  if (bytes.size() < 13) return {Decoded::Failed, {}, "cabeçalho da imagem incompleto"};
  Outcome out{Decoded::Done, {le16(bytes, 6), le16(bytes, 8)}, {}};
  const std::uint32_t width = out.declared.width, height = out.declared.height;
  if (width == 0 || height == 0) return {Decoded::Failed, out.declared, "imagem sem pixels"};
  if (!withinScaledPicturePixels(width, height)) return {Decoded::TooLarge, out.declared, {}};
  Frame f;
  if (!firstFrame(bytes, f)) return {Decoded::Failed, out.declared, "imagem sem quadro"};
  // A frame of no pixels, or lying wholly beside the screen, shows nothing.
  if (f.width == 0 || f.height == 0 || f.left >= width || f.top >= height)
    return {Decoded::Failed, out.declared, "imagem sem pixels"};
  const int minimum = static_cast<unsigned char>(bytes[f.data]);
  if (minimum < 2 || minimum > 8) return {Decoded::Failed, out.declared, "código LZW inválido"};
  if (f.interlaced && std::uint64_t{f.width} * f.height > kPictureMemoryBytes) return {Decoded::TooLarge, out.declared, {}};
  Lzw codes(bytes, f.data + 1, minimum);
  // The indexes the screen needs: the whole frame when interlaced (its rows
  // come in passes), otherwise its rows down to the screen's bottom.
  const std::uint32_t rowsShown = f.interlaced ? f.height : std::min(f.height, height - f.top);
  const std::uint64_t needed = std::uint64_t{f.width} * rowsShown;
  if (Lzw(codes).count(needed) < needed) return {Decoded::Failed, out.declared, "dados da imagem incompletos"};
  if (!canvas) return out;
  std::vector<std::uint8_t> whole(f.interlaced ? std::size_t{f.width} * f.height : 0);
  if (f.interlaced)
    for (std::uint32_t n = 0; n < f.height; ++n)
      for (std::uint32_t x = 0; x < f.width; ++x)
        if (!codes.next(whole[std::size_t{storedRow(n, f.height)} * f.width + x]))
          return {Decoded::Failed, out.declared, "dados da imagem incompletos"};
  // The frame's columns on the screen: the pixels a row of it changes.
  const std::uint32_t from = f.left, to = static_cast<std::uint32_t>(std::min<std::uint64_t>(width, std::uint64_t{f.left} + f.width));
  std::vector<std::uint8_t> indexes(f.width), row(std::size_t{width} * 4);
  Shrinker shrinker(width, height, 4, scaleFactor(width, height, shown), *canvas);
  const std::size_t colours = f.palette.size() / 3;
  shrinker.addEmpty(f.top);
  for (std::uint32_t frameRow = 0; frameRow < rowsShown && f.top + frameRow < height; ++frameRow) {
    // An interlaced frame's row was decoded above; a plain frame's comes
    // next in the data (`whole` is empty then: no row of it to point at).
    const std::uint8_t* rowIndexes = indexes.data();
    if (f.interlaced) {
      rowIndexes = whole.data() + std::size_t{frameRow} * f.width;
    } else {
      for (std::uint8_t& i : indexes)
        if (!codes.next(i)) return {Decoded::Failed, out.declared, "dados da imagem incompletos"};
    }
    std::memset(row.data() + std::size_t{from} * 4, 0, std::size_t{to - from} * 4);
    for (std::uint32_t x = from; x < to; ++x) {
      const std::uint8_t i = rowIndexes[x - from];
      if (i == f.transparent) continue;
      std::uint8_t* p = row.data() + std::size_t{x} * 4;
      if (i < colours) std::memcpy(p, f.palette.data() + std::size_t{i} * 3, 3);
      p[3] = 0xFF;
    }
    shrinker.add(row.data(), from, to);
  }
  shrinker.addEmpty(height - std::min(height, f.top + rowsShown));
  return out;
}

}  // namespace lumenar::picture::detail
