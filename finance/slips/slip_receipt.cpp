#include "finance/slips/slip_receipt.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/base/codepage.h"
#include "platform/report/geometry.h"
#include "platform/report/text_metrics.h"

namespace lumenar::finance::slips {
namespace {

using report::Element;
using report::mmToUnits;

constexpr double kPixels = 730;     // the receipt's width in the HTML
constexpr double kLineMm = 3.2;     // one line of 7-point type
constexpr double kPaddingMm = 1.2;  // above and below a cell's text
constexpr std::string_view kLogoTag = "{#LogotipoCedente}";

struct Run {
  std::string text;
  bool bold = false;
};
struct Line {
  std::vector<Run> runs;
};
struct Cell {
  std::vector<Line> lines{Line{}};
  std::string width;
  double heightPx = 0;
  int colspan = 1;
};
struct Row {
  std::vector<Cell> cells;
};
struct Table {
  std::string width;
  bool border = false;
  std::vector<Row> rows;
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An attribute's value (quoted or bare) from a tag's text, lower-cased name.
std::string attribute(std::string_view tag, std::string_view name) {
  const std::string t = lower(tag);
  for (std::size_t at = t.find(name); at != std::string::npos; at = t.find(name, at + 1)) {
    if (at > 0 && std::isalnum(static_cast<unsigned char>(t[at - 1]))) continue;
    std::size_t p = at + name.size();
    while (p < t.size() && t[p] == ' ') ++p;
    if (p >= t.size() || t[p] != '=') continue;
    ++p;
    while (p < t.size() && t[p] == ' ') ++p;
    if (p < t.size() && (t[p] == '"' || t[p] == '\'')) {
      const std::size_t end = t.find(t[p], p + 1);
      return std::string(tag.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1));
    }
    std::size_t end = p;
    while (end < t.size() && t[end] != ' ' && t[end] != '>' && t[end] != '/') ++end;
    return std::string(tag.substr(p, end - p));
  }
  return {};
}

double number(const std::string& s) {
  double v = 0;
  bool any = false;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    any = true;
  }
  return any ? v : 0;
}

// Named entities of Portuguese text and the numeric ones; an unknown entity stays as written.
std::string decodeEntities(std::string_view s) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"nbsp", " "},  {"amp", "&"},    {"lt", "<"},     {"gt", ">"},     {"quot", "\""},  {"ordm", "º"},
      {"ordf", "ª"},  {"aacute", "á"}, {"eacute", "é"}, {"iacute", "í"}, {"oacute", "ó"}, {"uacute", "ú"},
      {"Aacute", "Á"}, {"Eacute", "É"}, {"Iacute", "Í"}, {"Oacute", "Ó"}, {"Uacute", "Ú"}, {"acirc", "â"},
      {"ecirc", "ê"}, {"ocirc", "ô"},  {"Acirc", "Â"},  {"Ecirc", "Ê"},  {"Ocirc", "Ô"},  {"atilde", "ã"},
      {"otilde", "õ"}, {"Atilde", "Ã"}, {"Otilde", "Õ"}, {"ccedil", "ç"}, {"Ccedil", "Ç"}, {"agrave", "à"},
      {"Agrave", "À"}, {"uuml", "ü"}};
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t end = s[i] == '&' ? s.find(';', i) : std::string_view::npos;
    if (end == std::string_view::npos || end - i > 10) {
      out += s[i];
      continue;
    }
    const std::string_view name = s.substr(i + 1, end - i - 1);
    bool done = false;
    if (name.size() > 1 && name[0] == '#') {
      unsigned code = 0;
      bool digits = true;
      for (char c : name.substr(1)) {
        digits = digits && c >= '0' && c <= '9';
        code = code * 10 + static_cast<unsigned>(c - '0');
      }
      if (digits && code > 0 && code < 0x10000) {
        appendCodePoint(out, code);
        done = true;
      }
    }
    for (const auto& [n, text] : kNamed)
      if (!done && n == name) {
        out += text;
        done = true;
      }
    if (!done) {
      out += s[i];
      continue;
    }
    i = end;
  }
  return out;
}

// Reads the HTML into tables; text outside any table becomes a table of one borderless cell.
class Parser {
 public:
  std::vector<Table> read(std::string_view html) {
    std::size_t i = 0;
    while (i < html.size()) {
      if (html[i] == '<' && html.substr(i, 2) == "<#") {
        const std::size_t end = html.find('>', i);
        if (end == std::string_view::npos) break;
        text("{#" + std::string(html.substr(i + 2, end - i - 2)) + "}");
        i = end + 1;
      } else if (html[i] == '<') {
        const std::size_t end = html.find('>', i);
        if (end == std::string_view::npos) break;
        tag(html.substr(i + 1, end - i - 1));
        i = end + 1;
      } else {
        const std::size_t end = std::min(html.find('<', i), html.size());
        text(decodeEntities(html.substr(i, end - i)));
        i = end;
      }
    }
    return std::move(tables_);
  }

 private:
  Cell& cell() {
    if (!inTable_) {
      if (tables_.empty() || !loose_) {
        tables_.push_back({});
        tables_.back().rows.push_back({});
        tables_.back().rows.back().cells.push_back({});
        loose_ = true;
      }
    } else {
      Table& t = tables_.back();
      if (t.rows.empty()) t.rows.push_back({});
      if (t.rows.back().cells.empty()) t.rows.back().cells.push_back({});
    }
    return tables_.back().rows.back().cells.back();
  }

  // Blanks collapse to one; blanks between tables, rows and cells are no text.
  void text(const std::string& raw) {
    std::string t;
    for (char c : raw) {
      const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
      if (blank && !t.empty() && t.back() == ' ') continue;
      t += blank ? ' ' : c;
    }
    if (t.empty()) return;
    if (t == " " && (inTable_ ? tables_.back().rows.empty() || tables_.back().rows.back().cells.empty() : !loose_))
      return;
    addRun(t);
  }

  void addRun(const std::string& t) {
    Line& line = cell().lines.back();
    if (line.runs.empty() && t.front() == ' ') {
      if (t.size() > 1) line.runs.push_back({t.substr(1), bold_ > 0});
      return;
    }
    if (!line.runs.empty() && line.runs.back().bold == (bold_ > 0))
      line.runs.back().text += t;
    else
      line.runs.push_back({t, bold_ > 0});
  }

  void breakLine(bool onlyAfterText) {
    Cell& c = cell();
    if (onlyAfterText && c.lines.back().runs.empty()) return;
    c.lines.push_back({});
  }

  void tag(std::string_view body) {
    const bool closing = !body.empty() && body.front() == '/';
    std::string_view name = closing ? body.substr(1) : body;
    const std::size_t end = std::min(name.find_first_of(" \t\r\n/"), name.size());
    const std::string n = lower(name.substr(0, end));
    if (n == "table") {
      inTable_ = !closing;
      loose_ = false;
      if (!closing) tables_.push_back({attribute(body, "width"), number(attribute(body, "border")) > 0, {}});
    } else if (n == "tr" && !closing && inTable_) {
      tables_.back().rows.push_back({});
    } else if ((n == "td" || n == "th") && inTable_) {
      if (!closing) {
        if (tables_.back().rows.empty()) tables_.back().rows.push_back({});
        Cell c;
        c.width = attribute(body, "width");
        c.heightPx = number(attribute(body, "height"));
        c.colspan = std::max(1, static_cast<int>(number(attribute(body, "colspan"))));
        tables_.back().rows.back().cells.push_back(std::move(c));
      }
      if (n == "th") bold_ += closing ? -1 : 1;
    } else if (n == "br") {
      breakLine(false);
    } else if (n == "p" || n == "div") {
      breakLine(true);
    } else if (n == "b" || n == "strong") {
      bold_ = std::max(0, bold_ + (closing ? -1 : 1));
    }
  }

  std::vector<Table> tables_;
  bool inTable_ = false;
  bool loose_ = false;
  int bold_ = 0;
};

// A line's template and whether most of its letters are bold.
std::pair<std::string, bool> lineText(const Line& l) {
  std::string t;
  std::size_t boldChars = 0, chars = 0;
  for (const Run& r : l.runs) {
    t += r.text;
    chars += r.text.size();
    if (r.bold) boldChars += r.text.size();
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return {t, chars > 0 && boldChars * 2 > chars};
}

// The pieces of a line that mixes weights: its fixed runs, up to the first
// run with a tag, which takes the rest of the line in its own weight (its
// width changes from slip to slip). One piece when the weight never changes.
std::vector<Run> pieces(const std::vector<Run>& runs) {
  std::vector<Run> out;
  bool mixed = false;
  for (const Run& r : runs) {
    mixed = mixed || r.bold != runs.front().bold;
    if (!out.empty() && out.back().text.find("{#") != std::string::npos)
      out.back().text += r.text;
    else
      out.push_back(r);
  }
  while (!out.empty() && !out.back().text.empty() && out.back().text.back() == ' ') out.back().text.pop_back();
  return mixed ? out : std::vector<Run>{};
}

// A width attribute in millimetres: pixels scaled to the receipt, or a share of whole.
std::optional<double> attributeMm(const std::string& w, double whole, double mmPerPixel) {
  if (w.empty() || number(w) <= 0) return std::nullopt;
  if (w.find('%') != std::string::npos) return whole * number(w) / 100;
  return number(w) * mmPerPixel;
}

}  // namespace

const std::string& defaultReceiptHtml() {
  static const std::string html =
      "<table width=\"730\" border=\"0\"><tr>"
      "<td width=\"200\" height=\"60\"><#LogotipoCedente></td>"
      "<td width=\"330\"><#IdentificacaoCedente></td>"
      "<td width=\"200\"><b>Recibo do Sacado</b></td></tr></table>"
      "<table width=\"730\" border=\"1\">"
      "<tr><td colspan=\"3\">Cedente<br><b><#NomeCedente></b></td>"
      "<td>Agência/Código Cedente<br><#AgenciaCodigoCedente></td>"
      "<td>Vencimento<br><b><#Vencimento></b></td></tr>"
      "<tr><td colspan=\"3\">Sacado<br><#NomeSacado></td>"
      "<td>Número do Documento<br><#NumeroDocumento></td>"
      "<td>Nosso Número<br><#NossoNumeroExibicao></td></tr>"
      "<tr><td>Espécie<br><#Moeda></td><td>Quantidade<br><#Quantidade></td><td>(x) Valor<br>&nbsp;</td>"
      "<td colspan=\"2\">(=) Valor do Documento<br><b><#ValorDocumentoExibicao></b></td></tr>"
      "<tr><td colspan=\"3\" height=\"390\">Demonstrativo:<br><#Demonstrativo></td>"
      "<td colspan=\"2\">(-) Desconto<br><#ValorDescontoExibicao><br><br>(+) Outros Acréscimos<br>"
      "<#ValorOutrosAcrescimosExibicao><br><br>(=) Valor Cobrado</td></tr></table>"
      "<table width=\"730\" border=\"0\"><tr><td width=\"430\"><#URLOrigem></td>"
      "<td width=\"300\">Autenticação Mecânica</td></tr></table>";
  return html;
}

ReceiptDrawing drawReceiptHtml(std::string_view html, double x, double y, double widthMm, double maxHeightMm,
                               const report::Element* logo, const report::TextMetrics& metrics) {
  ReceiptDrawing out;
  const double mmPerPixel = widthMm / kPixels;
  double top = y;
  for (const Table& table : Parser().read(html)) {
    const double tableWidth = std::min(widthMm, attributeMm(table.width, widthMm, mmPerPixel).value_or(widthMm));
    for (const Row& row : table.rows) {
      if (row.cells.empty()) continue;
      // Fixed widths first; the cells without one share what is left by their spans.
      double fixed = 0;
      int freeSpans = 0;
      std::vector<std::optional<double>> widths;
      for (const Cell& c : row.cells) {
        widths.push_back(attributeMm(c.width, tableWidth, mmPerPixel));
        if (widths.back()) fixed += *widths.back();
        else freeSpans += c.colspan;
      }
      const double shrink = fixed > tableWidth ? tableWidth / fixed : 1;
      const double spanWidth = freeSpans > 0 ? std::max(0.0, tableWidth - fixed * shrink) / freeSpans : 0;
      double height = 0;
      for (const Cell& c : row.cells)
        height = std::max({height, c.lines.size() * kLineMm + 2 * kPaddingMm, c.heightPx * mmPerPixel});
      double left = x;
      for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const Cell& c = row.cells[i];
        const double w = widths[i] ? *widths[i] * shrink : spanWidth * c.colspan;
        if (table.border) {
          Element box = report::makeBox("rpbox" + std::to_string(out.elements.size()),
                                        {mmToUnits(left), mmToUnits(top), mmToUnits(w), mmToUnits(height)}, 0.5);
          box.stretch = false;
          out.elements.push_back(box);
        }
        // Consecutive lines of one weight make one memo; a line that mixes
        // weights after fixed text ("Valor <b><#Tag></b>") gets one piece per run.
        double lineTop = top + kPaddingMm;
        for (std::size_t l = 0; l < c.lines.size();) {
          if (const std::vector<Run> runs = pieces(c.lines[l].runs); runs.size() > 1) {
            double at = left + 0.8;
            for (std::size_t r = 0; r < runs.size(); ++r) {
              const bool lastRun = r + 1 == runs.size();
              const std::string field = "RP" + std::to_string(out.fields.size());
              const report::Rect rect{mmToUnits(at), mmToUnits(lineTop),
                                      std::max(mmToUnits(1), mmToUnits(left + w - 0.8 - at)), mmToUnits(kLineMm)};
              Element piece = lastRun ? report::makeField(field, rect, field) : report::makeLabel(field, rect, runs[r].text);
              piece.font.size = 7;
              piece.font.bold = runs[r].bold;
              piece.wordWrap = false;
              if (!lastRun) at += metrics.width(piece.font, runs[r].text) / mmToUnits(1);
              out.elements.push_back(piece);
              if (!lastRun) continue;
              out.fields.push_back(field);
              out.templates.push_back(runs[r].text);
            }
            lineTop += kLineMm;
            ++l;
            continue;
          }
          auto [text, bold] = lineText(c.lines[l]);
          std::size_t count = 1;
          for (; l + count < c.lines.size(); ++count) {
            auto [next, nextBold] = lineText(c.lines[l + count]);
            if (nextBold != bold) break;
            text += "\n" + next;
          }
          if (const std::size_t at = text.find(kLogoTag); at != std::string::npos) {
            text.erase(at, kLogoTag.size());
            if (logo) {
              Element image = *logo;
              image.name = "rplogo";
              image.rect = {mmToUnits(left + 0.5), mmToUnits(top + 0.5), mmToUnits(std::max(1.0, w - 1)),
                            mmToUnits(std::max(1.0, std::min(height, 18.0) - 1))};
              out.elements.push_back(image);
            }
          }
          const bool last = l + count == c.lines.size();
          const double h = last ? std::max(kLineMm, top + height - kPaddingMm - lineTop) : count * kLineMm;
          if (text.find_first_not_of(" \n") != std::string::npos) {
            const std::string field = "RP" + std::to_string(out.fields.size());
            Element m = report::makeField(field, {mmToUnits(left + 0.8), mmToUnits(lineTop), mmToUnits(std::max(1.0, w - 1.6)),
                                                  mmToUnits(h)},
                                          field);
            m.kind = report::ElementKind::Memo;
            m.stretch = false;
            m.font.size = 7;
            m.font.bold = bold;
            out.elements.push_back(m);
            out.fields.push_back(field);
            out.templates.push_back(text);
          }
          lineTop += count * kLineMm;
          l += count;
        }
        left += w;
      }
      top += height;
    }
  }
  out.heightMm = top - y;
  if (out.heightMm > maxHeightMm && out.heightMm > 0) {
    // Too tall for the page beside the slip: every position and height shrinks alike.
    const double k = maxHeightMm / out.heightMm;
    for (Element& e : out.elements) {
      e.rect.y = mmToUnits(y) + (e.rect.y - mmToUnits(y)) * k;
      e.rect.h *= k;
    }
    out.heightMm = maxHeightMm;
  }
  return out;
}

std::string fillReceiptTags(std::string_view text, const std::map<std::string, std::string>& tags) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = text.find("{#", i);
    const std::size_t end = at == std::string_view::npos ? at : text.find('}', at);
    if (end == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    out += text.substr(i, at - i);
    const auto found = tags.find(std::string(text.substr(at + 2, end - at - 2)));
    if (found != tags.end()) {
      std::string value = found->second;
      for (std::size_t b = lower(value).find("<br>"); b != std::string::npos; b = lower(value).find("<br>")) {
        std::size_t from = b, to = b + 4;
        while (from > 0 && value[from - 1] == ' ') --from;
        while (to < value.size() && value[to] == ' ') ++to;
        value.replace(from, to - from, "\n");
      }
      while (!value.empty() && value.back() == '\n') value.pop_back();
      out += value;
    }
    i = end + 1;
  }
  return out;
}

}  // namespace lumenar::finance::slips
