// What a band shows for the current record: texts formatted and wrapped,
// memos stretching the band, pictures fitted, bar codes drawn.

#include "platform/base/file_read.h"
#include "platform/base/picture_file.h"
#include "platform/base/codepage.h"
#include "platform/report/engine.h"
#include "platform/picture/picture_rule.h"
#include "platform/report/text_fit.h"
#include "platform/report/value_format.h"

namespace lumenar::report::detail {

namespace {

// Lines this much taller than their element take nothing below them down.
constexpr double kSlightlyTaller = 0.5;

// One line per explicit line break, added to out; a text without any is
// moved, not copied.
// Where the next line break is from start on (npos: none); one pass over
// the characters, as a cell's text is read for every record.
std::size_t lineBreak(std::string_view text, std::size_t start) {
  for (std::size_t i = start; i < text.size(); ++i)
    if (text[i] == '\r' || text[i] == '\n') return i;
  return std::string_view::npos;
}

void splitLines(std::string text, std::vector<std::string>& out) {
  if (lineBreak(text, 0) == std::string_view::npos) {
    out.push_back(std::move(text));
    return;
  }
  const std::string_view all(text);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = lineBreak(all, start);
    out.emplace_back(all.substr(start, end == std::string_view::npos ? all.npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
    if (start >= all.size()) break;
  }
}

// A picture a layout names by its file, as every road reads one; where it
// cannot be shown (no regular file within a picture's size, more pixels than
// a picture may have, damaged), why.
Engine::PictureFile readFile(const std::string& path) {
  try {
    return {std::make_shared<const std::string>(picture::readShownPicture(path)), {}};
  } catch (const FileReadError& e) {
    return {nullptr, e.what()};
  }
}

Rect fitImage(const Element& e, const std::string& bytes) {
  const std::optional<PixelSize> size = pictureSize(bytes);
  if (e.fit == ImageFit::Stretch || !size || size->width == 0 || size->height == 0) return e.rect;
  double w = size->width;
  double h = size->height;
  if (e.fit == ImageFit::KeepAspect) {
    const double scale = std::min(e.rect.w / w, e.rect.h / h);
    w *= scale;
    h *= scale;
  }
  return {e.rect.x + (e.rect.w - w) / 2, e.rect.y + (e.rect.h - h) / 2, w, h};
}

void addBorders(const Element& e, std::string_view name, const Rect& r, std::vector<PageItem>& out) {
  const Borders& b = e.borders;
  auto line = [&](double width, double x1, double y1, double x2, double y2) {
    if (width > 0) out.push_back({LineItem{x1, y1, x2, y2, width, b.color}, -1, name});
  };
  line(b.top, r.x, r.y, r.right(), r.y);
  line(b.bottom, r.x, r.bottom(), r.right(), r.bottom());
  line(b.left, r.x, r.y, r.x, r.bottom());
  line(b.right, r.right(), r.y, r.right(), r.bottom());
}

}  // namespace

// A text wider than its element that the layout lets wrap: in an element
// tall enough for its lines. No lines when it stays one line (text_fit.h
// fits it, wrapping it below itself where it must).
std::vector<std::string> Engine::wrappedInPlace(const Element& e, const Font& font, const std::string& text,
                                                double lineHeight) {
  if (e.rotation != 0 || e.rect.h < 2 * lineHeight || widestLine(font, utf8Length(text)) <= e.rect.w) return {};
  if (widths_.of(font, text) <= e.rect.w) return {};
  std::vector<std::string> lines = wrapText(text, e.rect.w, font, metrics_);
  if (lines.size() < 2 || static_cast<double>(lines.size()) * lineHeight > e.rect.h + 0.5) return {};
  for (const std::string& line : lines)
    if (widths_.of(font, line) > e.rect.w) return {};  // a word cut in two: better grown whole
  return lines;
}

const Engine::ElementStyle& Engine::restyle(const Element& e, ElementStyle& s) {
  s.name = model_.table->name(e.name);
  s.font = model_.table->font(e.font);
  s.lineHeight = widths_.lineHeight(*s.font);
  return s;
}

// The text a field, sum, label or system element shows on this record, in
// out (its words between the element's prefix and suffix); memos aside.
void Engine::cellText(const Element& e, const Band& band, const Loop& loop, ElementField& ef, std::string& out) {
  switch (e.kind) {
    case ElementKind::Label:
      out = e.text;
      return;
    case ElementKind::Field:
      formatValue(fieldValue(e, band, ef), e.mask, out);
      break;
    case ElementKind::Sum:
      out = formatValue(sums_.at(&e).result(), e.mask);
      break;
    default:
      out = systemText(e.text, loop);
      return;
  }
  if (!e.prefix.empty() || !e.suffix.empty()) out = e.prefix + out + e.suffix;
}

// How the band's texts may be fitted (text_fit.h): a page footer keeps its
// place at the page's bottom and a label its size, a listing's row stays one
// line but for a block as wide as half the band; every other band grows for
// a text wrapped to fit.
FitBand Engine::fitBandOf(const Band& band) const {
  const BandKind kind = places_.at(&band).kind;
  const bool inColumn = layout_.page.columns > 1 && kind == BandKind::Detail;
  FitBand fit;
  fit.right = inColumn ? layout_.page.columnWidth() : layout_.page.contentWidth();
  fit.height = band.height;
  fit.grows = kind == BandKind::PageFooter || inColumn ? FitBand::Grows::Never
              : kind == BandKind::Detail              ? FitBand::Grows::WideBlocks
                                                      : FitBand::Grows::Always;
  return fit;
}

BandContent Engine::resolve(Band& band, Loop& loop, const std::vector<char>& suppressed) {
  BandContent c;
  c.height = band.height;
  const std::size_t n = band.elements.size();
  // Each element's lines, in vectors kept from band to band: a listing's
  // row allocates no list of lines for its cells.
  if (lines_.size() < n) lines_.resize(n);
  std::vector<std::vector<std::string>>& lines = lines_;
  // The band's element styles and fields, found by the element's place in the band.
  BandElements& known = bandElements_[&band];
  std::vector<ElementStyle>& styles = known.styles;
  if (styles.size() != n) styles.assign(n, ElementStyle{});
  if (known.fields.size() != n) known.fields.assign(n, ElementField{});
  std::vector<char>& shown = shown_;
  shown.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) shown[i] = band.elements[i].visible && !suppressed[i];

  // Onto the page, where they stay unless the band must go elsewhere. Each
  // item's role in fitting, and whether it stretches with the band.
  std::vector<PageItem>& out = model_.pages.back().items;
  c.first = out.size();
  roles_.clear();
  stretches_.clear();
  growth_.reset(0);
  const auto mark = [&](FitRole role, bool stretches) {
    roles_.resize(out.size() - c.first, role);
    stretches_.resize(out.size() - c.first, stretches);
  };
  for (std::size_t i = 0; i < n; ++i) {
    lines[i].clear();
    if (!shown[i]) continue;
    const Element& e = band.elements[i];
    const ElementStyle& st = style(e, styles[i]);
    const std::size_t from = out.size();
    switch (e.kind) {
      case ElementKind::Line:
        out.push_back({LineItem{e.rect.x, e.rect.y, e.rect.right(), e.rect.bottom(), e.penWidth, e.color}, -1,
                       st.name});
        break;
      case ElementKind::Box:
        out.push_back({BoxItem{e.rect, e.penWidth, e.color, e.fill}, -1, st.name});
        break;
      case ElementKind::Image: {
        // An image's text, when it has one, says why its picture cannot be
        // printed (loadPicture leaves it there).
        std::shared_ptr<const std::string> data = e.imageData;
        std::string_view why = e.text;
        if (!data && !e.file.empty()) {
          // One read per run: every page then draws the same picture, which
          // the renderers decode once.
          auto [file, added] = pictureFiles_.try_emplace(e.file);
          if (added) file->second = readFile(e.file);
          data = file->second.bytes;
          why = file->second.why;
        }
        if (data && !data->empty()) {
          out.push_back({ImageItem{fitImage(e, *data), data}, -1, st.name});
        } else if (!why.empty()) {
          // No picture goes without a word: why, where it would have been.
          const std::vector<std::string> words = wrapText(why, e.rect.w, e.font, metrics_);
          for (std::size_t k = 0; k < words.size(); ++k)
            out.push_back({TextItem{{e.rect.x, e.rect.y + static_cast<double>(k) * st.lineHeight, e.rect.w, st.lineHeight},
                                    words[k], st.font, e.color, HAlign::Left, VAlign::Top, 0},
                           -1, st.name});
        }
        break;
      }
      case ElementKind::Barcode: {
        const std::string value =
            e.field.empty() ? e.text : formatValue(fieldValue(e, band, known.fields[i]), e.mask);
        barcodeItems(e, value, st.name, st.font, st.lineHeight, out);
        break;
      }
      case ElementKind::Label:
      case ElementKind::Field:
      case ElementKind::Sum:
      case ElementKind::System:
      case ElementKind::Memo: {
        const bool memo = e.kind == ElementKind::Memo;
        const double lh = st.lineHeight;
        if (memo) {
          std::string text = e.field.empty() ? e.text : formatValue(fieldValue(e, band, known.fields[i]), e.mask);
          if (e.wordWrap)
            lines[i] = wrapText(text, e.rect.w, e.font, metrics_);
          else
            splitLines(std::move(text), lines[i]);
        }
        // A cell's background comes before its words, one line or many.
        if (!memo && e.background) out.push_back({BoxItem{e.rect, 0, *e.background, e.background}, -1, st.name});
        if (!memo) {
          // A cell's text is written straight into its item on the page, and
          // stays there when it is one line, as nearly every cell of a
          // listing is.
          mark(FitRole::Fit, e.stretch);
          PageItem& item = out.emplace_back();
          item.element = st.name;
          auto& t = *std::get_if<TextItem>(&item.shape);  // the shape a new item starts with
          t.rect = e.rect;
          t.font = st.font;
          t.color = e.color;
          t.align = e.align;
          t.valign = e.valign;
          t.rotation = static_cast<std::int16_t>(e.rotation);
          cellText(e, band, loop, known.fields[i], t.text);
          const bool splits = e.kind == ElementKind::Label || e.kind == ElementKind::Field;
          if (splits && lineBreak(t.text, 0) != std::string_view::npos) {
            std::string whole = std::move(t.text);
            out.pop_back();
            splitLines(std::move(whole), lines[i]);
          } else if (std::vector<std::string> wrapped = wrappedInPlace(e, *st.font, t.text, lh); !wrapped.empty()) {
            out.pop_back();
            lines[i] = std::move(wrapped);
          } else {
            const bool numbersPages = e.kind == ElementKind::System && e.text.find("{page") != std::string::npos;
            if (numbersPages) {
              c.pageTemplates.emplace_back(out.size() - 1 - c.first, t.text);
              // Its neighbours are fitted beside the number it will show
              // (this page's; the total stays to be filled in).
              for (std::size_t at; (at = t.text.find("{page}")) != std::string::npos;)
                t.text.replace(at, 6, std::to_string(pageNumber()));
            }
            mark(numbersPages ? FitRole::Skip : FitRole::Wrap, e.stretch);
            if (e.borders.any()) addBorders(e, st.name, e.rect, out);
            break;
          }
        }
        const double block = static_cast<double>(lines[i].size()) * lh;
        Rect area = e.rect;
        if (memo && e.stretch) area.h = std::max(area.h, block);
        if (memo && e.background) out.push_back({BoxItem{area, 0, *e.background, e.background}, -1, st.name});
        const std::size_t firstLine = out.size();
        if (lines[i].size() == 1 && !memo) {
          out.push_back({TextItem{e.rect, std::move(lines[i][0]), st.font, e.color, e.align, e.valign,
                                  static_cast<std::int16_t>(e.rotation)},
                         -1, st.name});
        } else {
          double top = area.y;
          if (block < area.h && e.valign == VAlign::Middle) top += (area.h - block) / 2;
          if (block < area.h && e.valign == VAlign::Bottom) top += area.h - block;
          for (std::size_t k = 0; k < lines[i].size(); ++k) {
            const Rect r{area.x, top + static_cast<double>(k) * lh, area.w, lh};
            if (memo && e.stretch) c.memoLines.push_back(out.size() - c.first);
            out.push_back({TextItem{r, std::move(lines[i][k]), st.font, e.color, e.align, VAlign::Top,
                                    static_cast<std::int16_t>(e.rotation)},
                           -1, st.name});
          }
        }
        if (e.kind == ElementKind::System && e.text.find("{page") != std::string::npos)
          c.pageTemplates.emplace_back(out.size() - 1 - c.first, std::get<TextItem>(out.back().shape).text);
        if (e.borders.any()) addBorders(e, st.name, area, out);
        // A block taller than its element (a memo's lines, a text of several
        // lines) takes what lies below it down with it: a stretching memo
        // with its own frame, lines that overflow their element alone.
        // A line a little taller than its element (less than half a unit)
        // only deepens the band, as it always did.
        const bool grows = memo ? e.stretch : !memo;
        if (grows && block > e.rect.h + 0.01) {
          if (block - e.rect.h <= kSlightlyTaller) {
            c.height = std::max(c.height, e.rect.y + block + (band.height - e.rect.bottom()));
          } else {
            std::vector<std::size_t> own;
            for (std::size_t k = memo ? from : firstLine; k < (memo ? out.size() : firstLine + lines[i].size()); ++k)
              own.push_back(k - c.first);
            growth_.add(e.rect.y, e.rect.bottom(), block - e.rect.h, own);
          }
          if (memo) c.splittable = true;
        }
        break;
      }
      default:
        break;
    }
    mark(FitRole::Fit, e.stretch);
  }

  // Where it stands in its band, each text takes the room its line leaves,
  // and what grew takes what lies below it down.
  const FitBand fit = fitBandOf(band);
  fitTexts(out, c.first, out.size() - c.first, fit, roles_.data(), *model_.table, widths_, growth_);
  if (growth_.any())
    c.height = std::max(c.height, band.height + growth_.apply(out, c.first, out.size() - c.first, band.height, [&](std::size_t k) {
                                    return k < stretches_.size() && stretches_[k];
                                  }));
  c.count = out.size() - c.first;
  return c;
}

}  // namespace lumenar::report::detail
