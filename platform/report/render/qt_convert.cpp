#include "platform/report/render/qt_convert.h"

#include <QPageSize>
#include <QSizeF>

namespace lumenar::report::render {

QFont toQFont(const Font& f, double deviceDpi, double targetDpi) {
  QFont q(QString::fromStdString(f.family));
  q.setPointSizeF(f.size * targetDpi / deviceDpi);
  q.setBold(f.bold);
  q.setItalic(f.italic);
  q.setUnderline(f.underline);
  q.setKerning(false);
  // A spacing of 100 % leaves every advance as it is and turns the font's
  // ligatures off: "fi" stays two letters in a saved PDF's text, so a search
  // for "Cofins" finds it.
  q.setLetterSpacing(QFont::PercentageSpacing, 100);
  return q;
}

QPageLayout pageLayout(double width, double height) {
  const bool landscape = width > height;
  const QSizeF portrait(unitsToMm(landscape ? height : width), unitsToMm(landscape ? width : height));
  return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

}  // namespace lumenar::report::render
