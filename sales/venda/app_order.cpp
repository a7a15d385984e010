/*
 * Turns the pasted text of an app order into a client, note, condition, seller and product lines,
 * or into the message for the first field it cannot accept. The text is cut into lines, and each
 * line is searched once per tag in a fixed sequence, whatever order its fields stand in. The
 * product being filled carries over from one line to the next, so a quantity or value may stand on
 * a later line than its product.
 */
#include "sales/venda/app_order.h"

#include <algorithm>

#include "platform/base/codepage.h"
#include "platform/base/integer_text.h"

namespace lumenar::sales {
namespace {

constexpr std::size_t kSkippedBeforeValue = 4;  // the app's mark before the unit value

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // A text ending in a line break gives one last empty line, which holds no tag and so changes
  // nothing.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string appOrderRefusal(int lineNumber, std::string_view field, std::string_view text) {
  return "Linha " + std::to_string(lineNumber) + " do pedido do aplicativo: " + std::string(field) + " inválido (" +
         std::string(text) + "). Nada foi importado.";
}

std::optional<std::string> appOrderField(std::string_view line, std::string_view tag, bool* closed) {
  const std::string open = std::string(tag) + ">";
  const std::string close = "<" + std::string(tag);
  const std::size_t at = line.find(open);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t from = at + open.size();
  const std::size_t to = line.find(close, from);
  // Written only once the opening mark is found, so a caller must read it together with the
  // returned value.
  if (closed) *closed = to != std::string_view::npos;
  if (to == std::string_view::npos) return std::string();
  return std::string(line.substr(from, to - from));
}

AppOrderReading readAppOrder(std::string_view text) {
  AppOrderReading r;
  AppOrder& o = r.order;
  AppOrderLine* current = nullptr;
  int number = 0;
  for (std::string_view line : splitLines(text)) {
    ++number;
    // The returned reading still holds the fields taken before the bad one, so error has to be
    // tested before order is used.
    const auto refuse = [&](std::string_view field, std::string_view value) {
      r.error = appOrderRefusal(number, field, value);
      return r;
    };
    bool closed = true;
    // An absent tag counts as success and leaves the target as it was; false means the field is
    // there but unclosed or not a whole number. That is why the callers can dereference a second
    // lookup of the same tag when they build the refusal.
    const auto whole = [&](std::string_view tag, std::optional<std::int64_t>& into) -> bool {
      const std::optional<std::string> v = appOrderField(line, tag, &closed);
      if (!v) return true;
      const std::optional<std::int64_t> n = closed ? readDigits(trimmed(*v)) : std::nullopt;
      if (!n) return false;
      into = *n;
      return true;
    };
    if (!whole("Cli", o.cliente)) return refuse("Cli", *appOrderField(line, "Cli"));
    if (const std::optional<std::string> obs = appOrderField(line, "Obs", &closed)) {
      if (!closed) return refuse("Obs", *obs);
      // A later note replaces an earlier one, and its blanks are kept.
      o.obs = *obs;
    }
    if (!whole("Pag", o.codpagto)) return refuse("Pag", *appOrderField(line, "Pag"));
    if (!whole("Ven", o.vendedor)) return refuse("Ven", *appOrderField(line, "Ven"));
    std::optional<std::int64_t> produto;
    if (!whole("Pro", produto)) return refuse("Pro", *appOrderField(line, "Pro"));
    if (produto) {
      auto same = std::find_if(o.lines.begin(), o.lines.end(), [&](const AppOrderLine& l) { return l.produto == *produto; });
      if (same == o.lines.end()) same = o.lines.insert(o.lines.end(), AppOrderLine{*produto, {}, {}});
      // The insertion may move the vector's elements, so the pointer is taken again after every
      // product found.
      current = &*same;
    }
    if (const std::optional<std::string> q = appOrderField(line, "Qtd", &closed)) {
      if (!current) return refuse("Qtd", "antes de um produto");
      const std::optional<Decimal> n = closed ? Decimal::parse(*q) : std::nullopt;
      // A quantity of zero is refused, while a unit value of zero is accepted further down.
      if (!n || *n <= Decimal()) return refuse("Qtd", *q);
      current->qtde = *n;
    }
    if (const std::optional<std::string> v = appOrderField(line, "Vlo", &closed)) {
      if (!current) return refuse("Vlo", "antes de um produto");
      std::size_t offset = 0;
      // Steps by whole UTF-8 characters, since a mark with an accented letter takes more than four
      // bytes and a byte count would cut it. From "R$: 12,50" the text "12,50" is left to parse.
      for (std::size_t i = 0; i < kSkippedBeforeValue && offset < v->size(); ++i) offset += utf8CharSize(*v, offset);
      // A value of four characters or fewer is all mark, with no number after it, and is refused.
      const bool skipped = utf8Length(*v) > kSkippedBeforeValue;
      const std::optional<Decimal> n = closed && skipped ? Decimal::parse(std::string_view(*v).substr(offset)) : std::nullopt;
      if (!n || *n < Decimal()) return refuse("Vlo", *v);
      current->unitario = *n;
    }
  }
  return r;
}

}  // namespace lumenar::sales
