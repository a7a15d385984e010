#include "tests/app/guide_text.h"

#include <algorithm>
#include <cstddef>

namespace lumenar::app::test {
namespace {

std::string trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// Runs of blanks and line ends as one blank: a bold text may wrap.
std::string oneLine(std::string_view s) {
  std::string out;
  for (char c : s) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return trimmed(out);
}

// The text with code blocks and code spans blanked (line ends kept, so
// positions keep their lines).
std::string withoutCode(std::string_view markdown) {
  std::string out(markdown);
  bool block = false;
  size_t lineStart = 0;
  while (lineStart < out.size()) {
    size_t lineEnd = out.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = out.size();
    const std::string line = trimmed(std::string_view(out).substr(lineStart, lineEnd - lineStart));
    const bool fence = line.starts_with("```");
    if (fence || block) std::fill(out.begin() + lineStart, out.begin() + lineEnd, ' ');
    if (fence) block = !block;
    lineStart = lineEnd + 1;
  }
  for (size_t open = out.find('`'); open != std::string::npos; open = out.find('`', open)) {
    const size_t close = out.find('`', open + 1);
    if (close == std::string::npos) break;
    for (size_t i = open; i <= close; ++i)
      if (out[i] != '\n') out[i] = ' ';
    open = close + 1;
  }
  return out;
}

int lineAt(std::string_view text, size_t pos) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

std::vector<std::string> split(const std::string& s, std::string_view separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = s.find(separator); at != std::string::npos; at = s.find(separator, from)) {
    parts.push_back(trimmed(s.substr(from, at - from)));
    from = at + separator.size();
  }
  parts.push_back(trimmed(s.substr(from)));
  return parts;
}

}  // namespace

std::vector<QuotedCaption> quotedCaptions(std::string_view markdown) {
  const std::string text = withoutCode(markdown);
  std::vector<QuotedCaption> out;
  for (size_t open = text.find("**"); open != std::string::npos;) {
    const size_t close = text.find("**", open + 2);
    if (close == std::string::npos) break;
    out.push_back({lineAt(text, open), split(oneLine(text.substr(open + 2, close - open - 2)), " > ")});
    open = text.find("**", close + 2);
  }
  return out;
}

std::vector<GuideLink> links(std::string_view markdown) {
  const std::string text = withoutCode(markdown);
  std::vector<GuideLink> out;
  for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
    const size_t close = text.find(')', at + 2);
    if (close == std::string::npos) break;
    std::string target = trimmed(text.substr(at + 2, close - at - 2));
    if (target.find("://") != std::string::npos || target.starts_with("#") || target.starts_with("mailto:")) continue;
    if (const size_t anchor = target.find('#'); anchor != std::string::npos) target.resize(anchor);
    const size_t bracket = text.rfind('[', at);
    const bool picture = bracket != std::string::npos && bracket > 0 && text[bracket - 1] == '!';
    out.push_back({lineAt(text, at), target, picture});
  }
  return out;
}

std::vector<std::string> quotableForms(std::string_view caption) {
  std::string unmarked;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    unmarked += caption[i];
  }
  std::vector<std::string> forms;
  const auto add = [&forms](std::string s) {
    s = trimmed(s);
    if (s.ends_with(':')) s = trimmed(s.substr(0, s.size() - 1));
    if (!s.empty() && std::find(forms.begin(), forms.end(), s) == forms.end()) forms.push_back(s);
  };
  add(oneLine(unmarked));
  if (unmarked.find('\n') != std::string::npos)
    for (const std::string& line : split(unmarked, "\n")) add(line);
  return forms;
}

}  // namespace lumenar::app::test
