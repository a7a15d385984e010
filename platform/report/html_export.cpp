/*
 * Writes a finished page model as one HTML document: each page becomes a positioned div, and its
 * items become absolutely placed children at their layout coordinates. Pictures go inline as
 * base64, so they need no files beside the document. writeHtml hands the sink a head, then one
 * chunk per page, then the closing tags, so the chunks must be kept in order; toHtml gathers the
 * same chunks into a string.
 */
#include <cmath>
#include <cstdio>

#include "platform/report/export.h"

namespace lumenar::report {

namespace {

// Works byte by byte, yet UTF-8 sequences pass through whole, as none of the replaced characters
// occurs inside one.
std::string escape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// CSS wants alpha from 0 to 1, so 255 becomes 1.000 and 128 becomes 0.502.
std::string css(const Color& c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "rgba(%d,%d,%d,%.3f)", c.r, c.g, c.b, c.a / 255.0);
  return buf;
}

// Three bytes become four characters of six bits each. One or two bytes left over are padded with
// '=': "Ma" gives "TWE=" and "M" gives "TQ==". The casts to unsigned char keep bytes above 127
// from spreading their sign into the other bits.
std::string base64(std::string_view in) {
  static const char* kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += kChars[(v >> k) & 63];
  }
  if (i < in.size()) {
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += kChars[(v >> 18) & 63];
    out += kChars[(v >> 12) & 63];
    out += i + 1 < in.size() ? kChars[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string box(const Rect& r) {
  return "left:" + num(r.x) + "px;top:" + num(r.y) + "px;width:" + num(r.w) + "px;height:" + num(r.h) + "px;";
}

void text(const TextItem& t, std::string& out) {
  // Justify has no case of its own here and comes out left-aligned.
  const char* align = t.align == HAlign::Right ? "right" : t.align == HAlign::Center ? "center" : "left";
  out += "<div style=\"" + box(t.rect) + "font-family:'" + escape(t.font->family) + "';font-size:" +
         num(t.font->size) + "pt;" + (t.font->bold ? "font-weight:bold;" : "") +
         (t.font->italic ? "font-style:italic;" : "") + (t.font->underline ? "text-decoration:underline;" : "") +
         "color:" + css(t.color) + ";text-align:" + align + ";white-space:pre;";
  // CSS turns clockwise for positive angles while the layout counts counter-clockwise, hence the
  // minus.
  if (t.rotation) out += "transform:rotate(-" + std::to_string(t.rotation) + "deg);";
  // A shortened value keeps its words: the browser cuts what its room does not hold.
  if (t.part == TextPart::Cut) out += "overflow:hidden;text-overflow:ellipsis;";
  out += "\">" + escape(t.part == TextPart::Cut ? t.value() : t.text) + "</div>\n";
}

// An upright or level line is one border of a box with no thickness; a slanted one needs SVG. Its
// ends are made relative to the enclosing rect, which keeps the direction of the slant: (10,50) to
// (40,20) gives a rect at 10,20 of 30 by 30 and a stroke from 0,30 to 30,0.
void line(const LineItem& l, std::string& out) {
  const Rect r{std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)};
  const std::string pen = num(l.width) + "px solid " + css(l.color);
  if (r.h == 0)
    out += "<div style=\"" + box({r.x, r.y, r.w, 0}) + "border-top:" + pen + "\"></div>\n";
  else if (r.w == 0)
    out += "<div style=\"" + box({r.x, r.y, 0, r.h}) + "border-left:" + pen + "\"></div>\n";
  else
    out += "<svg style=\"" + box(r) + "overflow:visible\"><line x1=\"" + num(l.x1 - r.x) + "\" y1=\"" +
           num(l.y1 - r.y) + "\" x2=\"" + num(l.x2 - r.x) + "\" y2=\"" + num(l.y2 - r.y) +
           "\" stroke=\"" + css(l.color) + "\" stroke-width=\"" + num(l.width) + "\"/></svg>\n";
}

}  // namespace

void writeHtml(const PageModel& model, const ByteSink& sink, const std::string& title) {
  sink("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escape(title) +
       "</title><style>body{background:#888}.page{position:relative;background:#fff;margin:8px auto;"
       "overflow:hidden}.page>*{position:absolute;box-sizing:border-box;margin:0}</style></head><body>\n");
  std::string out;  // one page's
  for (const Page& page : model.pages) {
    out = "<div class=\"page\" style=\"width:" + num(page.width) + "px;height:" + num(page.height) + "px\">\n";
    for (const PageItem& item : PageItems(page)) {
      if (const auto* t = std::get_if<TextItem>(&item.shape)) {
        text(*t, out);
      } else if (const auto* l = std::get_if<LineItem>(&item.shape)) {
        line(*l, out);
      } else if (const auto* b = std::get_if<BoxItem>(&item.shape)) {
        out += "<div style=\"" + box(b->rect);
        if (b->penWidth > 0) out += "border:" + num(b->penWidth) + "px solid " + css(b->pen) + ";";
        if (b->fill) out += "background:" + css(*b->fill) + ";";
        out += "\"></div>\n";
      } else if (const auto* i = std::get_if<ImageItem>(&item.shape)) {
        // Bytes 1 to 3 of a PNG spell its name; the size test comes first because compare throws
        // when the position lies past the end. Other data is labelled JPEG.
        const bool png = i->data->size() > 4 && i->data->compare(1, 3, "PNG") == 0;
        out += "<img style=\"" + box(i->rect) + "\" src=\"data:image/" + (png ? "png" : "jpeg") + ";base64," +
               base64(*i->data) + "\">\n";
      }
    }
    out += "</div>\n";
    sink(out);
  }
  sink("</body></html>\n");
}

std::string toHtml(const PageModel& model, const std::string& title) {
  return bytesOf([&](const ByteSink& out) { writeHtml(model, out, title); });
}

}  // namespace lumenar::report
