#pragma once
// One writer for the fiscal and accounting text files: records of fields,
// either closed by "|" (the EFD layouts) or laid side by side in fixed widths
// (the inventory exports). Every value is checked against its field's
// definition before it joins the file; the first one that does not fit stops
// the whole file (FileRefused names the record, the field and whose row it
// was), so a file either leaves whole or not at all. The "|" records go out
// in ISO-8859-1, as their layout asks; the fixed-width ones in the shop's
// code page (WIN1252), as the other files the shop's partners read. A value
// is one line of its record: a line break or another control character is a
// blank, and a character the file's code page has no byte for takes its
// plain form (the shared accent table's), so no file is refused for a
// character of a name. Lines end in
// CR LF with no byte-order mark, and go out through the atomic
// writer: an old file stays untouched until the new one is complete, and a
// file of any length goes out as its records are made. A field
// the layout requires refuses the file when empty, as does a value outside
// the field's list of codes.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::reports::fiscal {

// C: any text but "|" (control characters blanks). N: digits, with a
// leading minus and decimals after a comma when the field has decimals.
enum class FieldType { C, N };

// size 0: no maximum (the public layout's "-"). codes: the values the field
// takes, separated by blanks ("0 1 2 9"); valid: a check of its own. Neither
// looks at an empty value.
struct FieldDef {
  std::string_view name;
  FieldType type = FieldType::C;
  int size = 0;
  int decimals = 0;
  bool required = false;
  std::string_view codes = {};
  bool (*valid)(std::string_view) = nullptr;
};

// A "|" record: its code, then its fields after the code, in file order.
struct RecordDef {
  std::string_view code;
  std::span<const FieldDef> fields;
};

// A fixed-width field: width 0 writes the value as it is (the last field of
// some lines). Shorter values are filled up to the width on the side away from
// align with fill (fill '\0': a maximum, not filled); a longer one refuses
// the file.
enum class Align { Left, Right };
struct FixedDef {
  std::string_view name;
  int width = 0;
  Align align = Align::Left;
  char fill = ' ';
  FieldType type = FieldType::C;
};

// "Arquivo não gerado: o campo 3 (NOME) do registro 0150 (cliente 12) não
// cabe no layout: <valor>." or "... está vazio e é obrigatório no layout."
class FileRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the lines go: kept in memory (bytes() gives them), handed to a sink
// as each is made (a file written while it is made), or spilled to an
// anonymous temporary file and read back by append() (a block that must
// follow another one made later). Counts are kept in every case.
class RecordFile {
 public:
  // The file's bytes in order: a line with its CR LF as it is made; a
  // spilled block appended goes in large pieces that may end inside a line.
  using Sink = std::function<void(std::string_view)>;

  RecordFile();
  explicit RecordFile(Sink sink);
  static RecordFile spilled();
  RecordFile(RecordFile&&) noexcept;
  RecordFile& operator=(RecordFile&&) noexcept;
  ~RecordFile();

  // Fields numbered from the record code (field 1) on, as the layouts count.
  // filled: the short form of a record that fills only the fields named
  // (a cancelled invoice): only those are required, the others stay empty.
  void add(const RecordDef& def, const std::vector<std::string>& values, std::string_view owner = {},
           std::span<const std::string_view> filled = {});
  // Fields numbered from 1; record names the line in a refusal ("E400").
  // pipes: the line separates its fields with "|", which no value may hold
  // (the separator fields themselves, named "|", aside).
  void addFixed(std::string_view record, std::span<const FixedDef> def, const std::vector<std::string>& values,
                std::string_view owner = {}, bool pipes = false);

  int lines() const { return lines_; }
  // Lines of a record code so far; lines of a block ('0', 'C', 'K', '9').
  int count(std::string_view code) const;
  int blockLines(char block) const;
  // Record codes in the order they first appeared.
  const std::vector<std::string>& codes() const { return order_; }
  // The lines of another "|" file (kept or spilled) after this one's.
  void append(RecordFile& other);

  // The file's bytes: ISO-8859-1, each line closed by CR LF (kept lines only).
  std::string bytes() const;

 private:
  void push(std::string_view code, std::string line);
  // A line already counted, without its line end, where this file's lines go.
  void take(std::string_view line);
  // A line with its CR LF to the sink or the spill.
  void write(std::string_view ended);

  std::vector<std::string> kept_;  // ISO-8859-1 without the line end
  Sink sink_;
  std::FILE* spill_ = nullptr;
  std::unique_ptr<char[]> spillBuffer_;  // the spill's, closed before it goes
  int lines_ = 0;
  std::map<std::string, int, std::less<>> counts_;
  std::vector<std::string> order_;
};

// Writes a file as its records are made: write fills the file; the file
// appears whole once write returns, and an exception leaves any older file
// as it was. Creates the folder with its parents.
void saveRecords(const std::filesystem::path& file, const std::function<void(RecordFile&)>& write);

// The message of a file refused for a value: field number and name, record,
// whose row it was, and the value.
[[noreturn]] void refuseValue(int number, std::string_view name, std::string_view record, std::string_view owner,
                              std::string_view value);

// Closes a "|" file with block 9: 9001, one 9900 per record code (itself,
// 9990 and 9999 included), 9990 and 9999, each count as the public layout
// defines it.
void closeWithBlock9(RecordFile& file);

}  // namespace lumenar::reports::fiscal
