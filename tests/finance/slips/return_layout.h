#pragma once
// Return files built as a bank's manual lays them out: each record's fields
// read from a table written from that manual (data/retorno/<layout>-<bank>.txt:
// record, first and last position, content), never from the reader's own
// positions. Positions the table leaves out stay blank, as the manuals' blank
// fields and the fields a bank may leave empty.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace lumenar::finance::test {

struct ReturnField {
  int from = 0, to = 0;
  // "N:42" zero-filled, "A:TEXT" blank-filled, "@name" a value of the record,
  // "@name=N:42" or "@name=A:TEXT" a value of the record when given, else that.
  std::string rule;
};

struct ReturnLayout {
  int width = 0;
  std::map<std::string, std::vector<ReturnField>> records;  // by record name
};

// Reads the table; overlapping fields or fields past the width fail the test
// that reads it (std::runtime_error).
ReturnLayout returnLayout(const std::string& name);

// One record: the table's fields with "@name" taken from values, each
// zero-filled to its field; a value wider than its field or a name without a
// value fails (std::runtime_error).
std::string returnRecord(const ReturnLayout& layout, const std::string& record,
                         const std::map<std::string, std::string>& values);

// One title's event in a return file: its number as the slip gives it, the
// bank's movement code and, for a payment, the amount paid on 10/03/2026.
struct ReturnEvent {
  std::string number, digit, movement;
  long paidCents = 0;  // 0: no payment
};

struct ReturnFile {
  std::string bytes;             // records ended by CR LF
  std::vector<int> detailLines;  // the line of each event's detail (CNAB 240: its segment T)
};

// The whole file: header(s), each event's detail (or segments T and U) with
// the tariff of 3,90 taken from the amount credited, and trailer(s).
ReturnFile returnFileByManual(const std::string& layoutName, const std::vector<ReturnEvent>& events);

// Every line's trailing blanks stripped and LF endings, as bank portals and
// mail clients deliver files.
std::string strippedWithLf(const std::string& crlf);

// The same file as banks and their portals deliver it, by name: as written,
// stripped with LF endings, each line padded past its width with blanks, after
// a UTF-8 byte-order mark, with CR alone ending each line.
std::vector<std::pair<std::string, std::string>> deliveredAsBanksDo(const std::string& crlf);

}  // namespace lumenar::finance::test
