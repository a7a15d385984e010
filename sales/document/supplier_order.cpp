#include "sales/document/supplier_order.h"

#include <cstdio>

#include "platform/base/codepage.h"
#include "platform/base/control_text.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::sales {

namespace {

constexpr const char* kZeroNumber = "       0.0000";

// Zeros in front up to 6 characters; longer texts whole.
std::string zeroFilled(std::string text) {
  if (text.size() < 6) text.insert(0, 6 - text.size(), '0');
  return text;
}

// WIN1252 text with blanks behind up to width; longer texts whole. A line
// break inside would split the record, so it becomes a blank, as every
// control character does.
std::string blankFilled(std::string_view utf8, std::size_t width) {
  std::string text = utf8ToWin1252(blankControls(utf8));
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// 1234.5 -> " 1,234.5000" right-aligned, with at least one blank in front.
std::string number(const Decimal& value, std::size_t width) {
  std::string text = formatWithMask("#,###,##0.0000", value, NumberSeparators{'.', ','});
  const std::size_t blanks = text.size() < width ? width - text.size() : 1;
  return std::string(blanks, ' ') + text;
}

std::string date(const std::optional<Date>& d) {
  if (!d) return "  /  /  ";
  char out[16];
  std::snprintf(out, sizeof out, "%02u/%02u/%02d", static_cast<unsigned>(d->day()),
                static_cast<unsigned>(d->month()), static_cast<int>(d->year()) % 100);
  return out;
}

// Five characters: 5.5 -> "05.50", -5.5 -> "-5.50"; nothing when the value
// needs more (100 or more, -10 or less).
std::optional<std::string> discountField(const Decimal& value) {
  const std::string text = formatWithMask("00.00;-0.00;00.00", value, NumberSeparators{',', '.'});
  if (text.size() != 5) return std::nullopt;
  return text.substr(0, 2) + "." + text.substr(3, 2);
}

std::string percent(const Decimal& value) {
  std::string text = value.formatBr(2, false);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == ',') text.pop_back();
  return text;
}

}  // namespace

std::string supplierFileNumber(std::int64_t codigo) { return zeroFilled(std::to_string(codigo)).substr(3, 3); }

std::optional<SupplierOrder> readSupplierOrder(db::Transaction& tr, std::int64_t codigo,
                                               const std::string& codcontabilidade) {
  db::Query header(tr, "supplierheader");
  header.setSql(
      "select codigo, emissao, fatdir, fatura, obs, desc1, desc2, desc3, desc4, desc5, desc6 from orcamento "
      "where codigo=:vcod");
  header.paramByName("vcod").setAsInteger(codigo);
  header.open();
  if (header.isEmpty()) return std::nullopt;
  SupplierOrder order;
  order.codigo = codigo;
  const db::Value emissao = header.fieldByName("EMISSAO").value();
  if (!db::isNull(emissao)) order.emissao = db::toDate(emissao);
  order.fatdir = header.fieldByName("FATDIR").asInt64();
  order.fatura = utf8Substr(header.fieldByName("FATURA").asString(), 0, 20);
  order.obs = header.fieldByName("OBS").asString();
  order.codcontabilidade = codcontabilidade;
  for (int i = 0; i < 6; ++i)
    order.descontos[i] = db::toDecimal(header.fieldByName("DESC" + std::to_string(i + 1)).value(), 2);

  db::Query lines(tr, "supplierlines");
  lines.setSql(
      "select p.codfabrica, i.qtde, i.unitario from itensorca i join produtos p on p.codigo = i.produto "
      "where i.orcamento=:vorca order by p.nome, i.codigo");
  lines.paramByName("vorca").setAsInteger(codigo);
  lines.open();
  for (; !lines.eof(); lines.next()) {
    SupplierOrder::Line line{lines.fieldByName("CODFABRICA").asString(),
                             db::toDecimal(lines.fieldByName("QTDE").value(), 3),
                             db::toDecimal(lines.fieldByName("UNITARIO").value(), 4)};
    order.total += line.unitario * line.qtde;
    order.lines.push_back(std::move(line));
  }
  return order;
}

std::variant<SupplierFiles, std::string> formatSupplierOrder(const SupplierOrder& o, DiscountSign sign) {
  std::string discounts;
  for (const Decimal& stored : o.descontos) {
    const Decimal written = sign == DiscountSign::Negated ? -stored : stored;
    const std::optional<std::string> field = discountField(written);
    if (!field)
      return "O desconto " + percent(stored) + "% não cabe no arquivo do fornecedor. Nenhum arquivo foi gerado.";
    discounts += *field;
  }
  const std::string numero = zeroFilled(std::to_string(o.codigo));
  const std::string fatdir = zeroFilled(std::to_string(o.fatdir));
  SupplierFiles files;
  files.fi7 = "0019  " + numero + std::string(14, ' ') + date(o.emissao) + fatdir + "W" +
              blankFilled(utf8Substr(o.fatura, 0, 20), 20) + number(o.total, 13) + kZeroNumber + "   /  /  " +
              zeroFilled(utf8ToWin1252(o.codcontabilidade)) + "R$   " + blankFilled(o.obs, 200) + "01" + discounts +
              "\r\n";
  int sequence = 0;
  for (const SupplierOrder::Line& line : o.lines) {
    std::string seq = std::to_string(++sequence);
    if (seq.size() < 2) seq.insert(0, 1, '0');
    files.fi8 += "0022  " + numero + std::string(14, ' ') + seq + std::string(4, ' ') +
                 blankFilled(line.codfabrica, 15) + number(line.qtde, 14) + number(line.unitario, 13) +
                 number(line.unitario, 13) + kZeroNumber + date(o.emissao) + fatdir + " 01\r\n";
  }
  return files;
}

}  // namespace lumenar::sales
