/*
 * Turns rows of the company, suppliers and products into the values of block-0 records, and holds
 * the number format the other EFD code uses. Values are matched to fields by position, so each
 * list must keep the order of its field table in efd_records.h, with an empty text holding the
 * place of a field left out. Items take two steps: add() stores each 0200 record aside and
 * collects its unit, then write() puts out the units and appends the stored items. A product added
 * after write() would therefore miss the file.
 */
#include "reports/fiscal_files/efd_block0.h"

#include <algorithm>
#include <stdexcept>

#include "core/routines/text_routines.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"

namespace lumenar::reports::fiscal {
namespace {


// Order is preference, and all empty gives an empty text. The arguments are built before the call,
// so every column named is read even when the first is filled.
std::string firstFilled(std::initializer_list<std::string> texts) {
  for (const std::string& t : texts)
    if (!t.empty()) return t;
  return {};
}

}  // namespace

void writeOpening(RecordFile& file, const EfdOpening& o, db::Query& e, const CodeTables& codes) {
  const std::string who = "empresa " + text(e, "CODIGO");
  file.add(o.layout.record("0000"),
           {std::string(o.layout.version), std::string(1, o.codFin), ddmmyyyy(o.from), ddmmyyyy(o.to), text(e, "NOME"),
            digitsOf(e, "CNPJ"), "", text(e, "ESTADO"), digitsOf(e, "IE"), codes.placeCode("Cid", text(e, "CIDADE")),
            digitsOf(e, "IM"), "", std::string(1, o.perfil), std::string(1, o.ativ)},
           who);
  file.add(o.layout.record("0001"), {"0"}, who);
  // FANTASIA is a required field, hence the fall back to NOME; the phone is cut to the 11
  // characters FONE holds.
  file.add(o.layout.record("0005"),
           {firstFilled({text(e, "EMPFANTASIA"), text(e, "SLOGAN"), text(e, "NOME")}), digitsOf(e, "CEP"),
            joined({text(e, "LOGRA"), text(e, "ENDERECO")}), text(e, "NUMERO"), "", text(e, "BAIRRO"),
            first(digitsOf(e, "FONE"), 11), "", text(e, "EMAIL")},
           who);
}

std::string efdNumber(const Decimal& v, int places) {
  using detail::Int128;
  // The magnitude at the places asked, half away from zero on the first
  // digit dropped: every amount, rate and quantity of every line passes here.
  Int128 magnitude = v.raw() < 0 ? -static_cast<Int128>(v.raw()) : static_cast<Int128>(v.raw());
  // Raw 12345 at scale 3 for two places: the unit is 10, the dropped part 5, and 5 * 2 reaches 10,
  // so 1234 becomes 1235 and prints as 12,35.
  if (v.scale() > places) {
    const Int128 unit = detail::kPow10[static_cast<std::size_t>(v.scale() - places)];
    const Int128 dropped = magnitude % unit;
    magnitude = magnitude / unit + (dropped * 2 >= unit ? 1 : 0);
  } else {
    // Fewer decimals than asked are filled with zeros: raw 5 at scale 0 becomes 500 and prints as
    // 5,00.
    magnitude *= detail::kPow10[static_cast<std::size_t>(places - v.scale())];
  }
  // Digits from the last: the places, the comma, then the whole part (a zero
  // at least); a value that rounds to zero has no sign.
  char text[48];
  char* at = text + sizeof text;
  // Decided after rounding and before the loops below use up the magnitude. At scale 3 and two
  // places, raw -5 gives -0,01 but raw -4 gives 0,00.
  const bool negative = v.raw() < 0 && magnitude != 0;
  for (int i = 0; i < places; ++i, magnitude /= 10) *--at = static_cast<char>('0' + static_cast<int>(magnitude % 10));
  if (places > 0) *--at = ',';
  do {
    *--at = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--at = '-';
  return std::string(at, text + sizeof text);
}

std::string efdAmount(const Decimal& v) { return efdNumber(v, 2); }
std::string efdAmount(db::Query& row, std::string_view column) { return efdAmount(number(row, column)); }

std::string efdItemCode(std::int64_t product) { return core::PadLeftZeros(9, std::to_string(product)); }

std::string efdSupplierCode(std::int64_t supplier) { return std::to_string(supplier); }

std::vector<std::string> efdSupplierParticipant(db::Query& s, const CodeTables& codes) {
  const std::string doc = digitsOf(s, "CNPJ");
  // Twelve digits or more count as a CNPJ, so one that lost a leading zero or two is not taken for
  // a CPF, which has eleven. With no document both fields stay empty.
  const bool cnpj = doc.size() >= 12;
  const std::string ibge = digitsOf(s, "IBGEFOR");
  return {efdSupplierCode(s.fieldByName("CODIGO").asInt64()),
          text(s, "NOME"),
          "01058",
          cnpj ? doc : "",
          cnpj ? "" : doc,
          digitsOf(s, "IE"),
          ibge.size() == 7 ? ibge : first(codes.placeCode("Cid", text(s, "CIDADE")), 7),
          "",
          joined({text(s, "LOGRA"), text(s, "ENDERECO")}),
          text(s, "NUMERO"),
          "",
          text(s, "BAIRRO")};
}

std::string efdItemType(db::Query& p, const CodeTables& codes) {
  const std::string kind = first(codes.byCode("Tip", p.fieldByName("CODTIPO").asInt64()).nome, 2);
  return kind.empty() ? "00" : kind;
}

// Of the kinds 0200 takes, 07, 08, 09 and 99 are left out.
bool efdStockItemType(std::string_view type) {
  static constexpr std::string_view kStock[] = {"00", "01", "02", "03", "04", "05", "06", "10"};
  return std::find(std::begin(kStock), std::end(kStock), type) != std::end(kStock);
}

std::string EfdItems::unitOf(db::Query& row, std::string_view column) { return plainText(text(row, column)); }

void EfdItems::add(std::int64_t product, const std::string& codItem, db::Query& p, const CodeTables& codes) {
  // Comparing with the last code alone finds repeats only while codes ascend: 5, 5, 9 stores two
  // items, while 5, 9, 5 throws.
  if (last_ && product <= *last_) {
    if (product == *last_) return;
    throw std::logic_error("EfdItems: product " + std::to_string(product) + " after " + std::to_string(*last_));
  }
  last_ = product;
  const std::string type = efdItemType(p, codes);
  const std::string ncm = digitsOf(p, "CLASSIFICACAOFISCAL");
  const std::string cest = digitsOf(p, "CEST");
  // A service names its item of the services list; goods have none.
  const std::string services =
      type == "09" ? core::PadLeftZeros(3, first(codes.byCode("Cla", p.fieldByName("CODCLASSE").asInt64()).obs, 4))
                   : "";
  std::vector<std::string> values{codItem,
                                  plainText(text(p, "NOME")),
                                  text(p, "CODBARRA1"),
                                  "",
                                  unitOf(p),
                                  type,
                                  ncm,
                                  text(p, "CODEXTIPI"),
                                  first(ncm, 2).size() == 2 ? first(ncm, 2) : "",
                                  services,
                                  efdNumber(number(p, "ICMSNF"), 2),
                                  cest.size() == 7 ? cest : ""};
  // Index 4 is UNID_INV. Taking the unit from the record itself keeps 0190 in step with 0200; an
  // empty unit adds none.
  if (!values[4].empty()) units_.insert(values[4]);
  const RecordDef& def = layout_.record("0200");
  // The list is built with the CEST last; layouts up to 010 have eleven fields, and the resize
  // drops it for them.
  values.resize(def.fields.size());
  items_.add(def, values, "produto " + std::to_string(product));
}

void EfdItems::write(RecordFile& file, const CodeTables& codes) {
  for (const std::string& unit : units_) {
    // DESCR is required, so a unit without a description is described by its own text.
    const std::string description = codes.byName("Uni", unit).obs;
    file.add(layout_.record("0190"), {unit, description.empty() ? unit : description}, "unidade " + unit);
  }
  file.append(items_);
}

}  // namespace lumenar::reports::fiscal
