#include "platform/report/page_pack.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace lumenar::report {
namespace {

bool sameDoubleBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A text's looks and horizontal place: what the texts of one element mostly share.
bool sharesLooks(const TextItem& a, const TextItem& b) {
  return sameDoubleBits(a.rect.x, b.rect.x) && sameDoubleBits(a.rect.w, b.rect.w) &&
         sameDoubleBits(a.rect.h, b.rect.h) && &*a.font == &*b.font && a.color == b.color && a.align == b.align &&
         a.valign == b.valign && a.rotation == b.rotation;
}

// Writes into out's own characters, grown as needed and cut to what was
// written by finish(): a page's items are thousands of small writes.
class PackWriter {
 public:
  explicit PackWriter(std::string& out) : out_(out), used_(out.size()) {
    out_.resize(out_.capacity());
    keep();
  }
  // Writes over out from its start, out kept at its full size afterwards
  // (no finish()): a scratch reused page after page is not cleared each time.
  struct Scratch {};
  PackWriter(std::string& out, Scratch) : out_(out), used_(0) {
    if (out_.size() < out_.capacity()) out_.resize(out_.capacity());
    keep();
  }
  std::string_view written() const { return {base_, used_}; }
  template <typename T>
  [[gnu::always_inline]] void raw(const T& v) {
    ensure(sizeof v);
    rawIn(v);
  }
  [[gnu::always_inline]] void count(std::size_t n) {
    ensure(kLongestCount);
    countIn(n);
  }
  // A signed step, small either way: zigzag, then as a count.
  [[gnu::always_inline]] void step(int d) {
    ensure(kLongestCount);
    stepIn(d);
  }
  [[gnu::always_inline]] void text(std::string_view s) {
    ensure(kLongestCount + s.size());
    textIn(s);
  }
  // Room for n more bytes: the writes "In" that follow, up to n bytes in
  // all, ask for none (a listing's cell is a few small writes).
  static constexpr std::size_t kLongestCount = 10;  // a 64-bit count in sevens of bits
  [[gnu::always_inline]] void ensure(std::size_t n) {
    if (size_ < used_ + n) grow(n);
  }
  template <typename T>
  [[gnu::always_inline]] void rawIn(const T& v) {
    std::memcpy(base_ + used_, &v, sizeof v);
    used_ += sizeof v;
  }
  [[gnu::always_inline]] void countIn(std::size_t n) {
    char* p = base_ + used_;
    std::size_t k = 0;
    for (; n >= 0x80; n >>= 7) p[k++] = static_cast<char>((n & 0x7f) | 0x80);
    p[k++] = static_cast<char>(n);
    used_ += k;
  }
  [[gnu::always_inline]] void stepIn(int d) {
    const auto v = static_cast<std::int64_t>(d);
    countIn(static_cast<std::size_t>((v << 1) ^ (v >> 63)));
  }
  [[gnu::always_inline]] void textIn(std::string_view s) {
    countIn(s.size());
    copyIn(s.data(), s.size());
  }

  void finish() { out_.resize(used_); }

 private:
  // Where out's characters are and how many: asked for at every write, so
  // kept here rather than read from out each time.
  void keep() {
    base_ = out_.data();
    size_ = out_.size();
  }
  // A cell's few characters copied in line, in words that may overlap.
  [[gnu::always_inline]] void copyIn(const char* from, std::size_t n) {
    char* to = base_ + used_;
    if (n >= 8 && n <= 16) {
      std::uint64_t a, b;
      std::memcpy(&a, from, 8);
      std::memcpy(&b, from + n - 8, 8);
      std::memcpy(to, &a, 8);
      std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
      std::uint32_t a, b;
      std::memcpy(&a, from, 4);
      std::memcpy(&b, from + n - 4, 4);
      std::memcpy(to, &a, 4);
      std::memcpy(to + n - 4, &b, 4);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, n);
    }
    used_ += n;
  }
  [[gnu::noinline]] void grow(std::size_t n) {
    out_.resize(std::max(out_.size() * 2, used_ + n + 64));
    keep();
  }
  std::string& out_;
  std::size_t used_;
  char* base_ = nullptr;
  std::size_t size_ = 0;
};

class PackReader {
 public:
  explicit PackReader(const std::string& in) : p_(in.data()) {}
  template <typename T>
  T raw() {
    T v;
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }
  std::size_t count() {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
      const auto b = static_cast<unsigned char>(*p_++);
      n |= static_cast<std::size_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return n;
    }
  }
  int step() {
    const std::size_t z = count();
    return static_cast<int>(static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1));
  }
  std::string text() {
    const std::size_t n = count();
    std::string s(p_, n);
    p_ += n;
    return s;
  }

 private:
  const char* p_;
};

void packRect(PackWriter& w, const Rect& r) {
  w.raw(r.x);
  w.raw(r.y);
  w.raw(r.w);
  w.raw(r.h);
}

Rect unpackRect(PackReader& r) {
  Rect out;
  out.x = r.raw<double>();
  out.y = r.raw<double>();
  out.w = r.raw<double>();
  out.h = r.raw<double>();
  return out;
}

// Each item: its kind, its band print (as a step from the item before), its
// element (an index into the names), then the shape. A text that shares the
// looks of its element's previous text gives only its line and words, and
// only its words when it stands on the line of the text before it (the
// other cells of a listing's row).
enum PackedKind : unsigned char { kText, kTextLike, kLine, kBox, kBoxFilled, kImage, kTextLikeSameLine };
// The most a text's looks take: its rectangle, font, colour, alignments and rotation.
constexpr std::size_t kTextLooksBytes =
    sizeof(Rect) + sizeof(const Font*) + sizeof(Color) + sizeof(HAlign) + sizeof(VAlign) + sizeof(std::int16_t);
// Set on a text's kind when its words are among the late texts, not in the bytes.
constexpr unsigned char kLate = 0x80;
// Set on a text's kind when it is part of a value fitted to the page: its
// part and the whole value follow its words.
constexpr unsigned char kFitted = 0x40;

}  // namespace

std::shared_ptr<const PackedItems> packItems(const std::vector<PageItem>& items, const std::shared_ptr<PageFile>& file,
                                             const std::vector<std::size_t>& late) {
  auto packed = std::make_shared<PackedItems>();
  packed->count = items.size();
  // The bytes are made in the same scratch page after page, written over
  // rather than cleared, and go to the file from there: a long listing packs
  // tens of thousands of pages.
  thread_local std::string scratch, head;
  scratch.reserve(items.size() * 24);  // about what a listing's item takes
  PackWriter w(scratch, PackWriter::Scratch{});
  thread_local std::vector<std::string_view> elements;  // the element names the items index
  thread_local std::unordered_map<const char*, std::size_t> elementIndex;
  thread_local std::vector<const TextItem*> lastText;  // by element index
  // By element index, the element whose item came next last time: a
  // listing's rows give their cells in the same order, so it is asked first.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  thread_local std::vector<std::size_t> followedBy;
  elements.clear();
  elementIndex.clear();
  lastText.clear();
  followedBy.clear();
  std::size_t before = kNone;  // the element of the item before
  const TextItem* previous = nullptr;     // the text item before, of any element
  int band = -1;
  std::size_t nextLate = 0;
  for (std::size_t index = 0; index < items.size(); ++index) {
    const PageItem& item = items[index];
    std::size_t element = before == kNone ? kNone : followedBy[before];
    if (element == kNone || elements[element].data() != item.element.data() ||
        elements[element].size() != item.element.size()) {
      auto [found, added] = elementIndex.try_emplace(item.element.data(), elements.size());
      if (added || elements[found->second].size() != item.element.size()) {
        found->second = elements.size();
        elements.push_back(item.element);
        lastText.push_back(nullptr);
        followedBy.push_back(kNone);
      }
      element = found->second;
    }
    if (before != kNone) followedBy[before] = element;
    before = element;
    const auto* t = std::get_if<TextItem>(&item.shape);
    const bool like = t && lastText[element] && sharesLooks(*t, *lastText[element]);
    const bool sameLine = like && previous && sameDoubleBits(t->rect.y, previous->rect.y);
    const auto* box = std::get_if<BoxItem>(&item.shape);
    PackedKind kind = t                                              ? (sameLine ? kTextLikeSameLine
                                                                        : like   ? kTextLike
                                                                                 : kText)
                      : std::holds_alternative<LineItem>(item.shape) ? kLine
                      : box                                          ? (box->fill ? kBoxFilled : kBox)
                                                                     : kImage;
    const bool held = t && nextLate < late.size() && late[nextLate] == index;
    while (nextLate < late.size() && late[nextLate] <= index) ++nextLate;
    const bool fitted = t && t->part != TextPart::Whole;
    // Room for the item's head and a text's words at once (the other
    // shapes ask as they write).
    w.ensure(1 + 3 * PackWriter::kLongestCount + (t ? kTextLooksBytes + t->text.size() : 0));
    w.rawIn(static_cast<unsigned char>(kind | (held ? kLate : 0) | (fitted ? kFitted : 0)));
    w.stepIn(item.bandPrint - band);
    band = item.bandPrint;
    w.countIn(element);
    if (t) {
      if (!like) {
        w.rawIn(t->rect.x);
        w.rawIn(t->rect.y);
        w.rawIn(t->rect.w);
        w.rawIn(t->rect.h);
        w.rawIn(&*t->font);
        w.rawIn(t->color);
        w.rawIn(t->align);
        w.rawIn(t->valign);
        w.rawIn(t->rotation);
      } else if (!sameLine) {
        w.rawIn(t->rect.y);
      }
      if (held)
        packed->lateTexts.push_back(t->text);
      else
        w.textIn(t->text);
      if (fitted) {
        w.raw(t->part);
        w.text(t->whole ? std::string_view(*t->whole) : std::string_view());
      }
      lastText[element] = t;
      previous = t;
    } else if (const auto* l = std::get_if<LineItem>(&item.shape)) {
      w.raw(*l);
    } else if (box) {
      packRect(w, box->rect);
      w.raw(box->penWidth);
      w.raw(box->pen);
      if (box->fill) w.raw(*box->fill);
    } else {
      const auto& image = std::get<ImageItem>(item.shape);
      packRect(w, image.rect);
      w.count(packed->pictures.size());
      packed->pictures.push_back(image.data);
    }
  }
  const std::string_view body = w.written();
  // The names first, so a reader knows them before the items that index them.
  head.clear();
  PackWriter names(head);
  names.count(elements.size());
  for (std::string_view e : elements) {
    names.raw(e.data());
    names.count(e.size());
  }
  names.finish();
  if (file) {
    if (const std::optional<PageFile::Place> place = file->append(head, body)) {
      packed->file = file;
      packed->place = *place;
      return packed;
    }
  }
  packed->bytes.reserve(head.size() + body.size());
  packed->bytes.append(head).append(body);
  return packed;
}

std::shared_ptr<const PackedItems> withLateTexts(const PackedItems& packed, std::vector<std::string> texts) {
  auto filled = std::make_shared<PackedItems>(packed);
  filled->lateTexts = std::move(texts);
  return filled;
}



std::vector<PageItem> unpackItems(const PackedItems& packed) {
  const std::string stored = packed.file ? packed.file->read(packed.place) : std::string();
  std::vector<PageItem> items;
  items.reserve(packed.count);
  PackReader r(packed.file ? stored : packed.bytes);
  std::vector<std::string_view> elements(r.count());
  for (std::string_view& e : elements) {
    const char* data = r.raw<const char*>();
    e = std::string_view(data, r.count());
  }
  std::vector<std::size_t> lastText(elements.size(), 0);  // index + 1 into items
  double previousY = 0;                                          // of the text item before
  int band = -1;
  std::size_t late = 0;
  for (std::size_t i = 0; i < packed.count; ++i) {
    const auto stored = r.raw<unsigned char>();
    const auto kind = static_cast<PackedKind>(stored & ~(kLate | kFitted));
    band += r.step();
    const std::size_t element = r.count();
    PageItem& item = items.emplace_back(PageItem{LineItem{}, band, elements[element]});
    if (kind == kText || kind == kTextLike || kind == kTextLikeSameLine) {
      TextItem t;
      if (kind != kText) {
        t = std::get<TextItem>(items[lastText[element] - 1].shape);
        t.rect.y = kind == kTextLike ? r.raw<double>() : previousY;
      } else {
        t.rect = unpackRect(r);
        t.font = FontRef(r.raw<const Font*>());
        t.color = r.raw<Color>();
        t.align = r.raw<HAlign>();
        t.valign = r.raw<VAlign>();
        t.rotation = r.raw<std::int16_t>();
      }
      t.text = stored & kLate ? packed.lateTexts.at(late++) : r.text();
      t.part = TextPart::Whole;
      t.whole = nullptr;
      if (stored & kFitted) {
        t.part = r.raw<TextPart>();
        std::string whole = r.text();
        if (!whole.empty()) t.whole = std::make_shared<const std::string>(std::move(whole));
      }
      previousY = t.rect.y;
      item.shape = std::move(t);
      lastText[element] = items.size();
    } else if (kind == kLine) {
      item.shape = r.raw<LineItem>();
    } else if (kind == kBox || kind == kBoxFilled) {
      BoxItem b;
      b.rect = unpackRect(r);
      b.penWidth = r.raw<double>();
      b.pen = r.raw<Color>();
      if (kind == kBoxFilled) b.fill = r.raw<Color>();
      item.shape = b;
    } else {
      ImageItem image;
      image.rect = unpackRect(r);
      image.data = packed.pictures[r.count()];
      item.shape = std::move(image);
    }
  }
  return items;
}

}  // namespace lumenar::report
