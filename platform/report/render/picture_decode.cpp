#include "platform/report/render/picture_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/base/picture_file.h"
#include "platform/picture/scaled_decode.h"

namespace lumenar::report::render {

namespace {

// The rows of a picture straight into the image shown.
class ImageCanvas : public picture::Canvas {
 public:
  void begin(int width, int height, int channels) override {
    image = QImage(width, height, channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull()) spare.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels));
  }
  std::uint8_t* row(int y) override { return image.isNull() ? spare.data() : image.scanLine(y); }
  QImage image;

 private:
  std::vector<std::uint8_t> spare;  // where rows go when the image could not be made
};

}  // namespace

QImage decodePicture(std::string_view bytes, std::string* why) {
  const auto fail = [why](std::string text) {
    if (why) *why = std::move(text);
    return QImage();
  };
  // No picture (an image box before its file is loaded): nothing to ask the
  // toolkit's decoders, which would first be looked up on disk.
  if (bytes.empty()) return {};
  // A picture larger than it is ever shown comes scaled down as it is
  // decoded; the others (a run-length encoded BMP, another format) are
  // decoded whole, within the bound.
  ImageCanvas canvas;
  const picture::Outcome decoded = picture::decodeScaled(bytes, canvas);
  switch (decoded.result) {
    case picture::Decoded::Done:
      return canvas.image;
    case picture::Decoded::TooLarge:
      return fail(tooManyPixelsText("da imagem", decoded.declared.width, decoded.declared.height));
    case picture::Decoded::Failed:
      return fail("Imagem danificada: " + decoded.message + ".");
    case picture::Decoded::OtherFormat:
      break;
  }
  // What any Qt decoder of this process may allocate for one picture, four
  // bytes a pixel (never more than the toolkit's own default): a format
  // whose frames outgrow the size it declares stops there too.
  static std::once_flag limited;
  std::call_once(limited, [] {
    const int ours = static_cast<int>((kPictureMemoryBytes + (1u << 20) - 1) >> 20);
    if (QImageReader::allocationLimit() <= 0 || QImageReader::allocationLimit() > ours)
      QImageReader::setAllocationLimit(ours);
  });
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // A BMP stored top to bottom gives its height negative, as its header
  // holds it.
  const QSize declared = reader.size();
  const QSize size(declared.width(), std::abs(declared.height()));
  if (!size.isValid() || size.isEmpty())
    return fail("Imagem em formato que o sistema não lê: " + reader.errorString().toStdString() + ".");
  if (!withinPicturePixels(static_cast<std::uint64_t>(size.width()), static_cast<std::uint64_t>(size.height())))
    return fail(tooManyPixelsText("da imagem", static_cast<std::uint64_t>(size.width()),
                                  static_cast<std::uint64_t>(size.height())));
  QImage image = reader.read();
  if (image.isNull()) return fail("Imagem danificada: " + reader.errorString().toStdString() + ".");
  return image;
}

}  // namespace lumenar::report::render
