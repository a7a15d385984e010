/*
 * Reads the two invoice files back and returns the problems found as texts, without stopping at
 * the first. Each reader splits the bytes into lines, then walks them once, remembering the record
 * before to judge the order and keeping counts to compare with those the file states. notas1 is
 * cut into fields at each bar and keeps its totals for the whole file; notas2 is read by byte
 * position and counts afresh for each invoice. At the end both compare the invoices found with the
 * number the register listed, unless that is negative.
 */
#include "tests/support/books/notas_readers.h"

#include <map>
#include <string_view>

namespace lumenar::test {
namespace {

// The file's lines, each closed by CR LF; a CR or LF left inside a line, or a
// last line without its end, is a problem of its own.
std::vector<std::string> linesOf(std::string_view bytes, std::vector<std::string>& problems) {
  std::vector<std::string> lines;
  // The loop ends when the position reaches the end of the bytes, so a closing CR LF adds no empty
  // line: "a\r\nb\r\n" gives two lines, and an empty file none.
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    const std::string_view line = bytes.substr(at, end == std::string_view::npos ? bytes.npos : end - at);
    if (end == std::string_view::npos) problems.push_back("a última linha não termina em CR LF");
    // Only the pair CR LF splits, so a lone one stays inside the line: "a\nb\r\n" is one line with
    // a break in it. The number is size + 1 because the line is not in the list yet.
    if (line.find_first_of("\r\n") != std::string_view::npos)
      problems.push_back("a linha " + std::to_string(lines.size() + 1) + " tem uma quebra de linha no meio");
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // Each bar closes a field and the rest of the line is the last one, so "90|1|" gives three
  // fields, the last empty. Even an empty line gives one field, which lets the caller read f[0]
  // unchecked.
  for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) out.push_back(line.substr(at, bar - at));
  out.push_back(line.substr(at));
  return out;
}

std::string shown(const std::string& line) { return "\"" + line.substr(0, 60) + (line.size() > 60 ? "…" : "") + "\""; }

// A count of the trailer: at least five digits, the value given.
bool countIs(const std::string& field, int n) {
  // "00012" matches 12, while "12" fails for its width and "0001x" for its letter.
  if (field.size() < 5 || field.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoll(field) == n;
}

// A zero-filled number at a 1-based position of a fixed-width record.
int numberAt(const std::string& line, std::size_t pos, std::size_t width) {
  // Gives -1 when the line is too short or holds a non-digit there, a value no count can equal, so
  // the callers need no test of their own. Position 412 with width 2 takes the bytes at indexes
  // 411 and 412 and needs a line of at least 413.
  if (line.size() < pos - 1 + width) return -1;
  const std::string digits = line.substr(pos - 1, width);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

}  // namespace

std::vector<std::string> readNotas1(const std::string& bytes, int invoices) {
  std::vector<std::string> problems;
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (!std::string_view(bytes).starts_with(kMark)) problems.push_back("notas1: sem a marca EF BB BF no início");
  const std::string_view body = std::string_view(bytes).substr(bytes.starts_with(kMark) ? kMark.size() : 0);
  // Kept apart at first so that each can be given the file's name in front.
  std::vector<std::string> lineProblems;
  const std::vector<std::string> lines = linesOf(body, lineProblems);
  for (const std::string& p : lineProblems) problems.push_back("notas1: " + p);
  // Fields per record, the record code among them; a record 20 may leave out
  // district, city and postal code with their separators.
  const std::map<std::string, std::pair<std::size_t, std::size_t>> fields = {
      {"10", {5, 5}}, {"20", {21, 24}}, {"30", {12, 12}}, {"40", {15, 15}}, {"50", {16, 16}}, {"90", {6, 6}}};
  std::map<std::string, int> counted;
  std::string before;  // the record before, for the order
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string> f = fieldsOf(lines[n]);
    const std::string where = "notas1 linha " + std::to_string(n + 1) + " ";
    const auto known = fields.find(f[0]);
    if (known == fields.end()) {
      problems.push_back(where + "não é um registro do leiaute: " + shown(lines[n]));
      // No record may follow "?", so the line after an unknown one is reported too. The order then
      // picks up from that line, and one bad line doesn't condemn the rest.
      before = "?";
      continue;
    }
    const std::string& code = f[0];
    if (f.size() < known->second.first || f.size() > known->second.second)
      problems.push_back(where + "(registro " + code + ") tem " + std::to_string(f.size()) + " campos: " + shown(lines[n]));
    // 10 first; then per invoice 20, its 30s, 40, 50; 90 last.
    const bool placed = (n == 0) == (code == "10") &&
                        (code == "10" || (code == "20" && (before == "10" || before == "50")) ||
                         (code == "30" && (before == "20" || before == "30")) ||
                         (code == "40" && (before == "20" || before == "30")) || (code == "50" && before == "40") ||
                         (code == "90" && (before == "10" || before == "50") && n + 1 == lines.size()));
    if (!placed) problems.push_back(where + "(registro " + code + ") fora do seu lugar, depois de " + before);
    // Even a misplaced record becomes the one before, so the next line is judged against what
    // really precedes it.
    before = code;
    ++counted[code];
    // The totals cover just the lines read so far, which is the whole file when 90 stands last.
    // The test for six fields guards the reads up to f[5].
    if (code == "90" && f.size() == 6) {
      const char* names[] = {"20", "30", "40", "50"};
      // Field k + 1 counts the records of names[k]: "90|00002|00005|00002|00002|00000" claims two
      // 20s, five 30s, two 40s and two 50s.
      for (std::size_t k = 0; k < 4; ++k)
        if (!countIs(f[k + 1], counted[names[k]]))
          problems.push_back(where + "conta " + f[k + 1] + " registros " + names[k] + ", o arquivo tem " +
                             std::to_string(counted[names[k]]));
      if (!countIs(f[5], 0)) problems.push_back(where + "quinta contagem " + f[5] + ", o leiaute diz zero");
    }
  }
  // An empty file is reported here as well, having no last record.
  if (lines.empty() || before != "90") problems.push_back("notas1: não termina com o registro 90");
  if (invoices >= 0 && counted["20"] != invoices)
    problems.push_back("notas1: " + std::to_string(counted["20"]) + " notas (registro 20), o registro listava " +
                       std::to_string(invoices));
  return problems;
}

std::vector<std::string> readNotas2(const std::string& bytes, int invoices) {
  std::vector<std::string> problems;
  // Here the mark is a problem and isn't cut off, so such a file fails the test of its E001 line
  // too.
  if (std::string_view(bytes).starts_with("\xEF\xBB\xBF")) problems.push_back("notas2: marca EF BB BF no início");
  std::vector<std::string> lineProblems;
  const std::vector<std::string> lines = linesOf(bytes, lineProblems);
  for (const std::string& p : lineProblems) problems.push_back("notas2: " + p);
  // Widths are compared with the line's size, so they are in bytes, without the CR LF.
  const std::map<std::string, std::size_t> widths = {{"E010", 495}, {"E020", 414}, {"E200", 413},
                                                     {"E201", 283}, {"E221", 338}, {"E222", 586}};
  // clients runs through the whole file; the other three start again at each E010.
  int clients = 0, products = 0, taxes = 0, items = 0;
  std::string before;
  // An invoice's items: one E222 per E020.
  const auto close = [&](std::size_t n) {
    // Before the first E010 there is no invoice to close. n is the index of the line that ends the
    // invoice.
    if (clients > 0 && items != products)
      problems.push_back("notas2 antes da linha " + std::to_string(n + 1) + ": a nota tem " + std::to_string(items) +
                         " E222 e " + std::to_string(products) + " E020");
  };
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    // A line shorter than four bytes gives what it has, which matches no record and is reported as
    // unknown.
    const std::string code = line.substr(0, 4);
    const std::string where = "notas2 linha " + std::to_string(n + 1) + " ";
    if (n == 0) {
      // E001, the accounting code (4 digits), the layout's version, "0".
      if (code != "E001" || line.size() < 9 || line.size() > 14 || numberAt(line, 5, 4) < 0 || line.back() != '0')
        problems.push_back(where + "não é o cabeçalho E001: " + shown(line));
      // Set even when the header is bad, so that the first E010 is not blamed for it.
      before = "E001";
      continue;
    }
    const auto width = widths.find(code);
    if (width == widths.end()) {
      problems.push_back(where + "não é um registro do leiaute: " + shown(line));
      before = "?";
      continue;
    }
    if (line.size() != width->second)
      problems.push_back(where + "(registro " + code + ") tem " + std::to_string(line.size()) + " caracteres, o leiaute " +
                         std::to_string(width->second));
    // Per invoice: E010, its E020s, E200, its E201s, E221, its E222s.
    const bool placed = (code == "E010" && (before == "E001" || before == "E221" || before == "E222")) ||
                        (code == "E020" && (before == "E010" || before == "E020")) ||
                        (code == "E200" && (before == "E010" || before == "E020")) ||
                        (code == "E201" && (before == "E200" || before == "E201")) ||
                        (code == "E221" && (before == "E200" || before == "E201")) ||
                        (code == "E222" && (before == "E221" || before == "E222"));
    // An E200 may directly follow its E010, an E221 its E200, and a new E010 an E221, so empty
    // groups are in order; whether a group should have been empty is left to the counts below.
    if (!placed) problems.push_back(where + "(registro " + code + ") fora do seu lugar, depois de " + before);
    before = code;
    if (code == "E010") {
      // Must come before the reset, which wipes the counts of the invoice just ended, and before
      // ++clients, so that the first E010 closes nothing.
      close(n);
      ++clients;
      products = taxes = items = 0;
    } else if (code == "E020") {
      ++products;
    } else if (code == "E200" && numberAt(line, 412, 2) != products) {
      // The E020s come before their E200, so products is complete by now. The start of the excerpt
      // is held to the line's size because substr throws beyond it; a short line shows an empty
      // text.
      problems.push_back(where + "E200 conta " + line.substr(std::min<std::size_t>(line.size(), 411), 2) +
                         " produtos, a nota tem " + std::to_string(products) + " E020");
    } else if (code == "E201" && numberAt(line, 241, 2) != ++taxes) {
      // The ++ in the condition runs for an E201 alone, whether or not its number agrees, so the
      // third one must carry 03 and one wrong number doesn't shift those after it.
      problems.push_back(where + "E201 de número " + line.substr(std::min<std::size_t>(line.size(), 240), 2) +
                         ", o " + std::to_string(taxes) + "º da nota");
    } else if (code == "E221" && (numberAt(line, 88, 3) != taxes || taxes != products)) {
      // Two rules in one: the stated count must equal the E201s, and the E201s must equal the
      // E020s. With two E201s and three E020s, a stated 002 is still reported.
      problems.push_back(where + "E221 conta " + line.substr(std::min<std::size_t>(line.size(), 87), 3) +
                         " itens, a nota tem " + std::to_string(taxes) + " E201 e " + std::to_string(products) +
                         " E020");
    } else if (code == "E222" && numberAt(line, 46, 3) != ++items) {
      // Numbered like the E201s, but in three digits: the second E222 of an invoice carries 002.
      problems.push_back(where + "E222 de número " + line.substr(std::min<std::size_t>(line.size(), 45), 3) +
                         ", o " + std::to_string(items) + "º da nota");
    }
  }
  // No E010 follows the last invoice, so its items are compared here.
  close(lines.size());
  if (lines.empty()) problems.push_back("notas2: arquivo vazio");
  if (invoices >= 0 && clients != invoices)
    problems.push_back("notas2: " + std::to_string(clients) + " notas (registro E010), o registro listava " +
                       std::to_string(invoices));
  return problems;
}

}  // namespace lumenar::test
