/*
 * Shortens the text of message boxes and keeps the full version for their details. listedText
 * picks the first items of a list, fittedText trims any text by lines and bytes, and fittedRequest
 * applies that trimming to messages and questions only. The two entry points at the end send a
 * listed text through fittedRequest before showing it. Empty details are the sign that nothing was
 * left out, which fittedRequest tests.
 */
#include "platform/forms/listing.h"

namespace lumenar::forms {
namespace {

constexpr const char* kWholeList = " (lista completa em Detalhes)";

std::string joinedLines(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : "\n") + item;
  return out;
}

// The first `count` items in a sentence: "a, b e c".
std::string sentence(const std::vector<std::string>& items, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += (i == 0 ? "" : i + 1 == count ? " e " : ", ") + items[i];
  return out;
}

// Where a line too long for the box is cut: the last blank within `room`
// bytes, else the last whole UTF-8 character within it.
std::size_t cutPoint(std::string_view line, std::size_t room) {
  if (line.size() <= room) return line.size();
  // The search includes the byte at `room` itself, so a word ending exactly there is kept whole. A
  // blank in the first half is ignored, since cutting there would waste most of the space: with
  // room 10, a blank at 4 does not count.
  const std::size_t blank = line.rfind(' ', room);
  if (blank != std::string_view::npos && blank > room / 2) return blank;
  // line[at] is the first byte left out. While it is a UTF-8 continuation byte (10xxxxxx), the cut
  // would split a character, so it moves back: for a two-byte character at 9 and 10, room 10
  // becomes 9.
  std::size_t at = room;
  while (at > 0 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

ListedText listedText(std::string_view head, const std::vector<std::string>& items, std::string_view tail,
                      ListStyle style) {
  const std::size_t limit = style == ListStyle::Lines ? kListedLines : kListedInline;
  // One more than the limit is shown whole: "e mais 1" would take its place.
  const bool cut = items.size() > limit + 1;
  // In Lines style 6 items are all shown, while 7 show 5 and count 2.
  const std::size_t shown = cut ? limit : items.size();
  const std::string rest = "e mais " + std::to_string(items.size() - shown) + kWholeList;
  ListedText out;
  if (style == ListStyle::Inline) {
    std::string listed;
    // Commas alone join a cut list, because `rest` brings the closing "e": "a, b e mais 2". An
    // uncut list skips this loop and gets its "e" from sentence().
    for (std::size_t i = 0; cut && i < shown; ++i) listed += (i == 0 ? "" : ", ") + items[i];
    out.text = std::string(head) + (cut ? listed + " " + rest : sentence(items, shown)) + std::string(tail);
  } else {
    out.text = std::string(head);
    const auto line = [&out](std::string_view l) { out.text += (out.text.empty() ? "" : "\n") + std::string(l); };
    for (std::size_t i = 0; i < shown; ++i) line(items[i]);
    if (cut) line("… " + rest);
    if (!tail.empty()) line(tail);
  }
  if (cut) out.details = joinedLines(items);
  return out;
}

ListedText fittedText(std::string_view text) {
  // The views point into `text`, so nothing is copied until a line is kept. An empty text still
  // counts as one line.
  std::vector<std::string_view> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (lines.size() <= kMessageLines && text.size() <= kMessageChars) return {std::string(text), {}};
  // Room for the line that says what was left out.
  const std::size_t roomLines = kMessageLines - 1, roomChars = kMessageChars - 80;
  ListedText out;
  std::size_t whole = 0;
  bool partial = false;
  for (std::string_view l : lines) {
    if (whole == roomLines) break;
    // The newline added between lines can push the text one byte past roomChars, and without the
    // min the unsigned subtraction would wrap to a huge room.
    const std::size_t room = roomChars - std::min(roomChars, out.text.size());
    const std::size_t take = cutPoint(l, room);
    if (take == 0) break;
    out.text += (out.text.empty() ? "" : "\n") + std::string(l.substr(0, take));
    if (take < l.size()) {
      partial = true;
      break;
    }
    ++whole;
  }
  if (partial) out.text += "…";
  // A line shown in part is not counted as unseen: 20 lines with 15 kept whole leave 5, or 4 if
  // the sixteenth was cut midway. Zero means only the end of the last line is missing, so no count
  // is written.
  const std::size_t unseen = lines.size() - whole - (partial ? 1 : 0);
  out.text += (out.text.empty() ? "" : "\n") +
              (unseen == 0 ? std::string("(texto completo em Detalhes)")
                           : "… e mais " + std::to_string(unseen) + (unseen == 1 ? " linha" : " linhas") +
                                 " (texto completo em Detalhes)");
  out.details = std::string(text);
  return out;
}

DialogRequest fittedRequest(const DialogRequest& request) {
  switch (request.kind) {
    case DialogKind::Message:
    case DialogKind::Error:
    case DialogKind::YesNo:
    case DialogKind::YesNoCancel:
      break;
    default:
      return request;
  }
  ListedText fitted = fittedText(request.text);
  if (fitted.details.empty()) return request;
  DialogRequest cut = request;
  cut.text = std::move(fitted.text);
  // The full text goes ahead of any details the request already carried, so neither is lost.
  cut.details = request.details.empty() ? std::move(fitted.details) : fitted.details + "\n\n" + request.details;
  return cut;
}

namespace {

// What a box of the list asks, answered as any box is: not at all while the
// program is ending, as its Esc key would.
DialogReply askListed(Dialogs& dialogs, DialogKind kind, const ListedText& listed, std::string_view caption) {
  DialogRequest r;
  r.kind = kind;
  r.caption = std::string(caption);
  r.text = listed.text;
  r.details = listed.details;
  if (dialogs.silenced()) return {kind == DialogKind::YesNo ? DialogResult::No : DialogResult::Ok, {}};
  // A listed text can still be too long, for instance with very long items. It is then trimmed
  // again, and its details hold the untrimmed box text followed by the whole list.
  return dialogs.show(fittedRequest(r));
}

}  // namespace

void showList(Dialogs& dialogs, const ListedText& listed, std::string_view caption) {
  askListed(dialogs, DialogKind::Message, listed, caption);
}

DialogResult askYesNoList(Dialogs& dialogs, const ListedText& listed, std::string_view caption) {
  return askListed(dialogs, DialogKind::YesNo, listed, caption).result;
}

}  // namespace lumenar::forms
