/*
 * Edits a control's lines and calls the owner's callback after the list has its new content.
 * setText builds all its lines first and hands them to assign, so a text of many lines notifies
 * once.
 */
#include "platform/forms/strings.h"

#include <cctype>

namespace lumenar::forms {

void Strings::add(std::string_view s) {
  lines_.emplace_back(s);
  notify();
}

void Strings::insert(int i, std::string_view s) {
  // i must lie in 0..count(); count() itself appends.
  lines_.insert(lines_.begin() + i, std::string(s));
  notify();
}

void Strings::set(int i, std::string_view s) {
  lines_.at(static_cast<size_t>(i)) = std::string(s);
  notify();
}

void Strings::remove(int i) {
  lines_.erase(lines_.begin() + i);
  notify();
}

void Strings::clear() {
  if (lines_.empty()) return;
  lines_.clear();
  notify();
}

void Strings::assign(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  notify();
}

int Strings::indexOf(std::string_view s) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& l = lines_[i];
    // Equal lengths keep s[k] in bounds below. Among duplicates the first index is returned.
    if (l.size() != s.size()) continue;
    bool same = true;
    for (size_t k = 0; k < l.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(l[k])) == std::tolower(static_cast<unsigned char>(s[k]));
    if (same) return static_cast<int>(i);
  }
  return -1;
}

std::string Strings::text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

void Strings::setText(std::string_view text) {
  std::vector<std::string> lines;
  if (!text.empty()) {
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i];
      if (c == '\r' || c == '\n') {
        lines.push_back(std::move(cur));
        cur.clear();
        // CR LF is one break, so its LF is skipped and adds no empty line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      } else {
        cur += c;
      }
    }
    // What follows the last break is a line even when empty: "a\n" gives "a" and "", while an
    // empty text gives no lines.
    lines.push_back(std::move(cur));
  }
  assign(std::move(lines));
}

}  // namespace lumenar::forms
