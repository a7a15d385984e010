#include "reports/fiscal_files/record_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"
#include "platform/base/file_write.h"

namespace lumenar::reports::fiscal {
namespace {

// A value's bytes in the file's code page: ISO-8859-1 for the "|" records
// (their layout's), the shop's WIN1252 for the fixed-width ones (as the other
// files the accountant and the suppliers read). Each value is one line of its
// record: a line break (CR LF, CR or LF) or any other control character is a
// blank, as in the other files for partners. A character the code page has
// no byte for takes its plain form from the shared table (a dash, a euro
// sign, curly quotes a blank), as block 0 writes the product names: no file
// is refused for a character of a name.
std::string encoded(std::string_view utf8, bool latin1) {
  const std::string line = oneLine(utf8);
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    const std::string_view c = std::string_view(line).substr(i, utf8CharSize(line, i));
    i += c.size();
    const std::string byte = utf8ToWin1252(c);
    const auto b = static_cast<unsigned char>(byte[0]);
    const bool carried = win1252ToUtf8(byte) == c && !(latin1 && b >= 0x80 && b < 0xA0);
    out += carried ? byte : utf8ToWin1252(core::RemoveAccents(c));
  }
  return out;
}

bool isNumber(std::string_view v, int decimals) {
  if (!v.empty() && v.front() == '-') v.remove_prefix(1);
  const auto comma = v.find(',');
  const std::string_view whole = v.substr(0, comma);
  if (whole.empty()) return false;
  for (char c : whole)
    if (c < '0' || c > '9') return false;
  if (comma == std::string_view::npos) return decimals == 0;
  const std::string_view frac = v.substr(comma + 1);
  if (decimals == 0 || frac.empty() || static_cast<int>(frac.size()) > decimals) return false;
  for (char c : frac)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string fieldText(int number, std::string_view name, std::string_view record, std::string_view owner) {
  std::string text = "Arquivo não gerado: o campo " + std::to_string(number) + " (" + std::string(name) +
                     ") do registro " + std::string(record);
  if (!owner.empty()) text += " (" + std::string(owner) + ")";
  return text;
}

bool listed(std::string_view codes, std::string_view value) {
  while (!codes.empty()) {
    const auto blank = codes.find(' ');
    if (codes.substr(0, blank) == value) return true;
    codes = blank == std::string_view::npos ? std::string_view() : codes.substr(blank + 1);
  }
  return false;
}

// The checked text of one value in the file's code page; refuses the file
// when it does not fit.
std::string checked(std::string_view value, FieldType type, int size, int decimals, bool delimited, bool latin1,
                    int number, std::string_view name, std::string_view record, std::string_view owner) {
  const std::string text = encoded(value, latin1);
  const bool fits = (size == 0 || static_cast<int>(text.size()) <= size) &&
                    (!delimited || text.find('|') == std::string::npos) &&
                    (type == FieldType::C || text.empty() || isNumber(text, decimals));
  if (!fits) refuseValue(number, name, record, owner, value);
  return text;
}

// A value of printable ASCII alone, as most are, is its own ISO-8859-1 text:
// checked where it stands and appended to the line without a copy.
void appendChecked(std::string& line, std::string_view value, const FieldDef& f, int number, std::string_view record,
                   std::string_view owner) {
  const bool plain =
      std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && static_cast<unsigned char>(c) < 0x7F; });
  if (!plain) {
    line += checked(value, f.type, f.size, f.decimals, true, true, number, f.name, record, owner);
    return;
  }
  const bool fits = (f.size == 0 || static_cast<int>(value.size()) <= f.size) &&
                    value.find('|') == std::string_view::npos &&
                    (f.type == FieldType::C || value.empty() || isNumber(value, f.decimals));
  if (!fits) refuseValue(number, f.name, record, owner, value);
  line += value;
}

}  // namespace

void refuseValue(int number, std::string_view name, std::string_view record, std::string_view owner,
                 std::string_view value) {
  throw FileRefused(fieldText(number, name, record, owner) + " não cabe no layout: " + std::string(value) + ".");
}

void RecordFile::add(const RecordDef& def, const std::vector<std::string>& values, std::string_view owner,
                     std::span<const std::string_view> filled) {
  if (values.size() != def.fields.size())
    throw std::logic_error("record " + std::string(def.code) + ": " + std::to_string(values.size()) + " values for " +
                           std::to_string(def.fields.size()) + " fields");
  std::string line = "|" + std::string(def.code) + "|";
  for (std::size_t i = 0; i < values.size(); ++i) {
    const FieldDef& f = def.fields[i];
    const int number = static_cast<int>(i) + 2;
    const bool kept = filled.empty() || std::find(filled.begin(), filled.end(), f.name) != filled.end();
    if (!kept && !values[i].empty())
      throw std::logic_error("record " + std::string(def.code) + ": short form fills " + std::string(f.name));
    if (values[i].empty() && f.required && kept)
      throw FileRefused(fieldText(number, f.name, def.code, owner) + " está vazio e é obrigatório no layout.");
    if (!values[i].empty() && ((!f.codes.empty() && !listed(f.codes, values[i])) || (f.valid && !f.valid(values[i]))))
      refuseValue(number, f.name, def.code, owner, values[i]);
    appendChecked(line, values[i], f, number, def.code, owner);
    line += '|';
  }
  push(def.code, std::move(line));
}

RecordFile::RecordFile() = default;
RecordFile::RecordFile(Sink sink) : sink_(std::move(sink)) {}

RecordFile RecordFile::spilled() {
  RecordFile f;
  f.spill_ = std::tmpfile();
  if (!f.spill_) throw FileWriteError(std::filesystem::temp_directory_path(), errno);
  // Written in large pieces: a busy month's block C is tens of megabytes
  // (the C library takes the size asked only with a buffer of its own).
  constexpr std::size_t kSpillBuffer = 1 << 20;
  f.spillBuffer_ = std::make_unique_for_overwrite<char[]>(kSpillBuffer);
  std::setvbuf(f.spill_, f.spillBuffer_.get(), _IOFBF, kSpillBuffer);
  return f;
}

RecordFile::RecordFile(RecordFile&& o) noexcept
    : kept_(std::move(o.kept_)),
      sink_(std::move(o.sink_)),
      spill_(std::exchange(o.spill_, nullptr)),
      spillBuffer_(std::move(o.spillBuffer_)),
      lines_(o.lines_),
      counts_(std::move(o.counts_)),
      order_(std::move(o.order_)) {}

RecordFile& RecordFile::operator=(RecordFile&& o) noexcept {
  if (this == &o) return *this;
  if (spill_) std::fclose(spill_);
  kept_ = std::move(o.kept_);
  sink_ = std::move(o.sink_);
  spill_ = std::exchange(o.spill_, nullptr);
  spillBuffer_ = std::move(o.spillBuffer_);
  lines_ = o.lines_;
  counts_ = std::move(o.counts_);
  order_ = std::move(o.order_);
  return *this;
}

RecordFile::~RecordFile() {
  if (spill_) std::fclose(spill_);
}

void RecordFile::append(RecordFile& other) {
  // The other file's counts join these in the order its codes first came.
  for (const std::string& code : other.order_) {
    const int n = other.counts_.find(code)->second;
    if (auto [it, fresh] = counts_.emplace(code, n); fresh)
      order_.push_back(code);
    else
      it->second += n;
  }
  lines_ += other.lines_;
  if (!other.spill_) {
    for (const std::string& l : other.kept_) take(l);
    return;
  }
  // No value holds CR or LF: each CR LF ends a line. Read back in large
  // pieces: a busy month's block C is hundreds of thousands of lines.
  if (std::fflush(other.spill_) != 0) throw FileWriteError(std::filesystem::temp_directory_path(), errno);
  std::rewind(other.spill_);
  std::vector<char> piece(1 << 16);
  if (sink_ || spill_) {
    // The spilled lines already end as this file ends them: the block goes
    // on in its pieces, not line by line.
    for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), other.spill_)) > 0;)
      write(std::string_view(piece.data(), got));
    if (std::ferror(other.spill_)) throw FileWriteError(std::filesystem::temp_directory_path(), EIO);
    return;
  }
  std::string partial;
  for (;;) {
    const std::size_t got = std::fread(piece.data(), 1, piece.size(), other.spill_);
    if (got == 0) break;
    std::string_view rest(piece.data(), got);
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      std::string_view line = rest.substr(0, end);
      if (!partial.empty()) {
        partial += line;
        line = partial;
      }
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      take(line);
      partial.clear();
      rest.remove_prefix(end + 1);
    }
    partial += rest;
  }
  if (std::ferror(other.spill_)) throw FileWriteError(std::filesystem::temp_directory_path(), EIO);
}

void RecordFile::addFixed(std::string_view record, std::span<const FixedDef> def,
                          const std::vector<std::string>& values, std::string_view owner, bool pipes) {
  if (values.size() != def.size()) throw std::logic_error("record " + std::string(record) + ": wrong field count");
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const FixedDef& f = def[i];
    std::string v =
        checked(values[i], f.type, f.width, 0, pipes && f.name != "|", false, static_cast<int>(i) + 1, f.name, record,
                owner);
    const std::size_t width = f.fill == '\0' ? 0 : static_cast<std::size_t>(f.width);
    const std::string fill(width - std::min(v.size(), width), f.fill);
    line += f.align == Align::Left ? v + fill : fill + v;
  }
  push(record, std::move(line));
}

void RecordFile::push(std::string_view code, std::string line) {
  ++lines_;
  auto it = counts_.find(code);
  if (it == counts_.end()) {
    counts_.emplace(std::string(code), 1);
    order_.emplace_back(code);
  } else {
    ++it->second;
  }
  if (sink_ || spill_) {
    line += "\r\n";
    write(line);
  } else {
    kept_.push_back(std::move(line));
  }
}

// A spill is written without the C library's lock: it belongs to the one
// file that writes it, and a busy month's block C is hundreds of thousands
// of lines.
void RecordFile::write(std::string_view ended) {
  if (sink_) {
    sink_(ended);
  } else if (::fwrite_unlocked(ended.data(), 1, ended.size(), spill_) != ended.size()) {
    throw FileWriteError(std::filesystem::temp_directory_path(), errno ? errno : EIO);
  }
}

void RecordFile::take(std::string_view line) {
  if (sink_ || spill_) {
    std::string ended;
    ended.reserve(line.size() + 2);
    ended.append(line).append("\r\n");
    write(ended);
  } else {
    kept_.emplace_back(line);
  }
}

int RecordFile::count(std::string_view code) const {
  const auto it = counts_.find(code);
  return it == counts_.end() ? 0 : it->second;
}

int RecordFile::blockLines(char block) const {
  int n = 0;
  for (const auto& [code, c] : counts_)
    if (!code.empty() && code.front() == block) n += c;
  return n;
}

std::string RecordFile::bytes() const {
  if (sink_ || spill_) throw std::logic_error("the lines of this file were not kept");
  std::string out;
  for (const std::string& l : kept_) out += l + "\r\n";
  return out;
}

void saveRecords(const std::filesystem::path& file, const std::function<void(RecordFile&)>& write) {
  std::error_code ec;
  createFolders(file.parent_path(), ec);
  AtomicFileWriter out(file);
  RecordFile records([&out](std::string_view line) { out.append(line); });
  write(records);
  out.commit();
}

namespace {
constexpr FieldDef k9001[] = {{"IND_MOV", FieldType::C, 1, 0, true, "0 1"}};
constexpr FieldDef k9900[] = {{"REG_BLC", FieldType::C, 4, 0, true}, {"QTD_REG_BLC", FieldType::N, 0, 0, true}};
constexpr FieldDef k9990[] = {{"QTD_LIN_9", FieldType::N, 0, 0, true}};
constexpr FieldDef k9999[] = {{"QTD_LIN", FieldType::N, 0, 0, true}};
}  // namespace

void closeWithBlock9(RecordFile& file) {
  file.add({"9001", k9001}, {"0"});
  std::vector<std::string> codes = file.codes();
  for (const char* own : {"9900", "9990", "9999"}) codes.emplace_back(own);
  const int registers = static_cast<int>(codes.size());
  for (const std::string& code : codes) {
    const int n = code == "9900" ? registers : code == "9990" || code == "9999" ? 1 : file.count(code);
    file.add({"9900", k9900}, {code, std::to_string(n)});
  }
  // Block 9 counts 9001, the 9900 lines, 9990 and 9999; the file, every line.
  file.add({"9990", k9990}, {std::to_string(file.blockLines('9') + 2)});
  file.add({"9999", k9999}, {std::to_string(file.lines() + 1)});
}

}  // namespace lumenar::reports::fiscal
