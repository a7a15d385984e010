/*
 * Encodes a text as a QR code with libqrencode and copies its modules into a QrMatrix, row by row.
 */
#include <qrencode.h>

#include <memory>

#include "platform/report/barcode.h"

namespace lumenar::report {

QrMatrix encodeQr(std::string_view text, char level) {
  QRecLevel ec = QR_ECLEVEL_M;
  switch (level) {
    case 'L': ec = QR_ECLEVEL_L; break;
    case 'Q': ec = QR_ECLEVEL_Q; break;
    case 'H': ec = QR_ECLEVEL_H; break;
    // An unknown letter, a lowercase one included, gets level M.
    default: break;
  }
  const std::string data(text);
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(data.size()),
                        reinterpret_cast<const unsigned char*>(data.data()), 0, ec),
      &QRcode_free);
  if (!code) throw BarcodeError("QR code: text does not fit");
  QrMatrix m;
  m.size = code->width;
  m.dark.resize(static_cast<std::size_t>(m.size * m.size));
  // Only the lowest bit tells dark from light; the library uses the others for its own marks.
  for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
  return m;
}

}  // namespace lumenar::report
