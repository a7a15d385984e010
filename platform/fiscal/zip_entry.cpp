/*
 * Extracts the single file held in a zip archive in memory. unzipSingleEntry works from the back:
 * it finds the end record, follows it to the central directory entry, and from there to the local
 * header and the data. Numbers are fetched through read(), which checks bounds and throws
 * FiscalError for a damaged archive. The content is returned only after its checksum matches.
 */
#include "platform/fiscal/zip_entry.h"

#include <zlib.h>

#include <cstdint>

#include "platform/fiscal/fiscal_error.h"

namespace lumenar::fiscal::detail {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;

[[noreturn]] void damaged() { throw FiscalError("Arquivo compactado (zip) danificado"); }

// Zip numbers are little-endian, so the loop starts at the last byte: 50 4B 03 04 gives
// 0x04034b50. At most 4 bytes fit the result.
std::uint32_t read(std::string_view data, std::size_t at, int bytes) {
  if (at + static_cast<std::size_t>(bytes) > data.size()) damaged();
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}

std::string inflateRaw(std::string_view packed, std::size_t size) {
  std::string out(size, '\0');
  z_stream stream{};
  // Negative window bits tell zlib to expect raw deflate data, as zip stores it, without a zlib
  // header; 15 allows the full 32 KB window.
  if (inflateInit2(&stream, -15) != Z_OK) damaged();
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&stream, Z_FINISH);
  // The output buffer has exactly the declared size, so a stream that yields more or less than
  // that counts as damaged.
  const bool complete = result == Z_STREAM_END && stream.total_out == size;
  // Must run before the throw below, or zlib's internal state would leak.
  inflateEnd(&stream);
  if (!complete) damaged();
  return out;
}

}  // namespace

bool looksLikeZip(std::string_view data) { return data.size() >= 4 && read(data, 0, 4) == kLocalHeader; }

std::string unzipSingleEntry(std::string_view zip, std::size_t maxSize) {
  if (zip.size() < 22) damaged();
  // The end record takes 22 bytes and may be followed by a comment of up to 65535, so the search
  // starts at the last possible place and steps back. With 100 bytes and no comment it is found at
  // 78.
  std::size_t end = zip.size() - 22;
  for (;; --end) {
    if (read(zip, end, 4) == kEndOfDirectory) break;
    // Testing for 0 before the decrement keeps the unsigned offset from wrapping around.
    if (end == 0 || zip.size() - end > 22 + 0xFFFF) damaged();
  }
  if (read(zip, end + 10, 2) != 1) throw FiscalError("O arquivo compactado deve conter um único arquivo");
  const std::size_t central = read(zip, end + 16, 4);
  if (read(zip, central, 4) != kCentralHeader) damaged();
  const std::uint32_t method = read(zip, central + 10, 2);
  const std::uint32_t crc = read(zip, central + 16, 4);
  // The sizes come from the central directory because a local header may hold zeros when the
  // archive was written as a stream.
  const std::size_t packedSize = read(zip, central + 20, 4);
  const std::size_t size = read(zip, central + 24, 4);
  const std::size_t nameSize = read(zip, central + 28, 2);
  const std::size_t local = read(zip, central + 42, 4);
  // Every offset and length comes from the file: each is checked against the
  // data before it is used.
  if (nameSize > 0 && read(zip, central + 46 + nameSize - 1, 1) == '/') {
    throw FiscalError("O arquivo compactado deve conter um único arquivo");
  }
  // Checked before inflateRaw, which allocates the declared size up front.
  if (size > maxSize) throw FiscalError("O arquivo compactado é grande demais");
  if (read(zip, local, 4) != kLocalHeader) damaged();
  // The local header has 30 fixed bytes plus its own name and extra lengths, which may differ from
  // the central ones. With local 0, a 9-byte name and no extra, data starts at 39.
  const std::size_t data = local + 30 + read(zip, local + 26, 2) + read(zip, local + 28, 2);
  // The first test keeps the subtraction in the second from going below zero.
  if (data > zip.size() || packedSize > zip.size() - data || packedSize > UINT32_MAX) damaged();
  const std::string_view packed = zip.substr(data, packedSize);
  std::string content;
  if (method == 0 && packedSize == size)
    content = std::string(packed);
  else if (method == 8)
    content = inflateRaw(packed, size);
  else
    throw FiscalError("Método de compactação não suportado no arquivo zip");
  // The checksum covers the unpacked bytes, so it also catches damage in entries stored without
  // compression.
  const uLong check = crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  if (check != crc) damaged();
  return content;
}

}  // namespace lumenar::fiscal::detail
