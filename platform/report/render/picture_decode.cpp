#include "platform/report/render/picture_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <mutex>

#include "platform/base/picture_file.h"

namespace lumenar::report::render {

QImage decodePicture(std::string_view bytes) {
  // What any Qt decoder of this process may allocate for one picture, four
  // bytes a pixel (never more than the toolkit's own default): a format
  // whose frames outgrow the size it declares stops there too.
  static std::once_flag limited;
  std::call_once(limited, [] {
    const int ours = static_cast<int>((kLargestPicturePixels * 4 + (1u << 20) - 1) >> 20);
    if (QImageReader::allocationLimit() <= 0 || QImageReader::allocationLimit() > ours)
      QImageReader::setAllocationLimit(ours);
  });
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty() ||
      !withinPicturePixels(static_cast<std::uint64_t>(size.width()), static_cast<std::uint64_t>(size.height())))
    return {};
  return reader.read();
}

}  // namespace lumenar::report::render
