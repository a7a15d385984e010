#pragma once
// The copy of a confirmed sale order ("2ª. Via", imprimeCopiaPedido): what a
// caller asks for, and what the cash desk hands the copy layouts of the
// order-print window once it has positioned their data. The cash desk, the
// receivables window and the documents desk print the same copy.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::db {
class Query;
}

namespace lumenar::finance {

// What the copy shows. Every caller states both, so nothing is left over from
// the previous print.
struct CopyValues {
  bool prices = false;    // vimpvalores "s": unit prices and totals
  bool dueDates = false;  // vimpvencto "s": the instalments in the due-date memos (only with prices)
};

// The lines of order `pedido` whose delivery letter (REE) is one of the four
// letters, with the values the caller states.
struct OrderCopyRequest {
  std::string ree1, ree2;
  std::int64_t pedido = 0;
  std::string ree3, ree4;
  CopyValues values;
};

using TextLines = std::vector<std::string>;

// A copy ready to preview on `layout` (copiaped, copiaped4, pedido1 or
// pedido5c). The datasets stand on their first row and stay so until the
// next copy; the layouts know them as qvia2, dreceber, dsomar and the data
// module's cliente.
struct OrderCopyPrint {
  std::string layout;
  db::Query* qvia2 = nullptr;     // the copied lines, with product, brand (NMARCA) and seller (NVENDE)
  db::Query* qreceber = nullptr;  // the order's titles, by client name and due date
  db::Query* qsomar = nullptr;    // VALORTOTAL and TOTDESC of the order's own titles
  db::Query* cliente = nullptr;   // the order's client
  // Element name to its content: the due-date memos (vcto04, vctoCOP04,
  // vcto02, lvccup1, lvccup5c), the captions (lrpedido, rlpedido4), the logo
  // pictures (logopedcop, logoped4, logoped3: a Windows path, opened through
  // mapPath; empty when the company has no logo) and the brand columns
  // (dbmarcacopia, lmarca4).
  std::map<std::string, TextLines, std::less<>> memos;
  std::map<std::string, std::string, std::less<>> captions;
  std::map<std::string, std::string, std::less<>> pictures;
  std::map<std::string, bool, std::less<>> visible;
  CopyValues values;
  bool destacaIcms = false;  // vdestacaicms: CONFIGURA.O045 'S'
  std::string vordemitens;   // the lines' order, from the user's O047
};

// ORDER BY text of the copied lines for the user's O047: "1" name, "2" code,
// "3" sector and name, "5" newest first, anything else as entered.
std::string copyItemOrder(std::string_view o047);
// The copy layout for the user's O031: "0" copiaped, "1" copiaped4, "6"
// pedido1, "A" pedido5c, anything else copiaped.
std::string copyLayout(std::string_view o031);

}  // namespace lumenar::finance
