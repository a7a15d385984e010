#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/report/render/picture_decode.h"
#include "platform/report/render/qt_convert.h"
#include "platform/report/render/render.h"

namespace lumenar::report::render {

namespace {

QRectF scaled(const Rect& r, double s) { return {r.x * s, r.y * s, r.w * s, r.h * s}; }

void drawText(QPainter& p, const TextItem& t, double s) {
  p.setFont(toQFont(*t.font, p.device()->logicalDpiY(), s * kUnitsPerInch));
  p.setPen(toQColor(t.color));
  int flags = Qt::TextDontClip | Qt::TextSingleLine;
  flags |= t.align == HAlign::Right ? Qt::AlignRight : t.align == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
  flags |= t.valign == VAlign::Bottom ? Qt::AlignBottom : t.valign == VAlign::Middle ? Qt::AlignVCenter : Qt::AlignTop;
  const QRectF r = scaled(t.rect, s);
  if (t.rotation == 0) {
    // Drawn whole: the page model fitted each text to the room its line
    // leaves (text_fit.h), so every output shows the same words.
    p.drawText(r, flags, QString::fromStdString(t.text));
    return;
  }
  p.save();
  p.translate(r.center());
  p.rotate(-t.rotation);
  const bool sideways = t.rotation == 90 || t.rotation == 270;
  const QSizeF size = sideways ? QSizeF(r.height(), r.width()) : r.size();
  p.drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), flags, QString::fromStdString(t.text));
  p.restore();
}

// Pictures are decoded once and drawn from memory after that: a logo on
// every page, or a report saved page by page, costs one decoding, and a PDF
// then embeds the picture once. Entries hold the encoded bytes weakly, so a
// picture freed meanwhile is never taken for a new one at the same address.
struct Decoded {
  QImage image;
  std::string why;  // a null image: why it is not drawn
};

const Decoded& decoded(const std::shared_ptr<const std::string>& bytes) {
  struct Entry {
    std::weak_ptr<const std::string> bytes;
    Decoded picture;
  };
  constexpr std::size_t kKept = 16;
  thread_local std::vector<Entry> cache;  // most recently drawn last
  auto same = [&](const Entry& e) { return !e.bytes.owner_before(bytes) && !bytes.owner_before(e.bytes); };
  auto hit = std::find_if(cache.begin(), cache.end(), same);
  if (hit == cache.end()) {
    std::erase_if(cache, [](const Entry& e) { return e.bytes.expired(); });
    if (cache.size() >= kKept) cache.erase(cache.begin());
    Decoded picture;
    picture.image = decodePicture(*bytes, &picture.why);
    cache.push_back({bytes, std::move(picture)});
  } else if (hit + 1 != cache.end()) {
    std::rotate(hit, hit + 1, cache.end());
  }
  return cache.back().picture;
}

}  // namespace

void paintPage(const PageModel& model, int page, QPainter& p, double dpi) {
  if (page < 0 || page >= model.pageCount()) throw RenderError("page out of range");
  const double s = dpi / kUnitsPerInch;
  for (const PageItem& item : model.itemsOf(page)) {
    if (const auto* t = std::get_if<TextItem>(&item.shape)) {
      drawText(p, *t, s);
    } else if (const auto* l = std::get_if<LineItem>(&item.shape)) {
      QPen pen(toQColor(l->color), std::max(l->width * s, 1.0));
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      p.drawLine(QPointF(l->x1 * s, l->y1 * s), QPointF(l->x2 * s, l->y2 * s));
    } else if (const auto* b = std::get_if<BoxItem>(&item.shape)) {
      const QRectF r = scaled(b->rect, s);
      if (b->fill) p.fillRect(r, toQColor(*b->fill));
      if (b->penWidth > 0) {
        p.setPen(QPen(toQColor(b->pen), b->penWidth * s));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
      }
    } else if (const auto* i = std::get_if<ImageItem>(&item.shape)) {
      const Decoded& picture = decoded(i->data);
      if (!picture.image.isNull()) {
        p.drawImage(scaled(i->rect, s), picture.image);
      } else if (!picture.why.empty()) {
        // A picture found damaged only now says so where it would have been.
        p.setFont(toQFont(Font{}, p.device()->logicalDpiY(), s * kUnitsPerInch));
        p.setPen(Qt::black);
        p.drawText(scaled(i->rect, s), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(picture.why));
      }
    }
  }
}

}  // namespace lumenar::report::render
