/*
 * Turns the listed invoices into fixed-width text records and writes them to disk in one piece.
 * Line assembles one record by chained calls, each appending the next column; Writer queries an
 * invoice and its items, fills the records and gathers the finished ones in one UTF-8 string.
 * buildAccountingFile puts the header first, runs Writer once per key and converts the whole
 * string to Windows-1252 at the end, so until then columns are counted in characters, not bytes.
 * writeAccountingFile touches the disk only after the build has returned, so a value too long for
 * its column stops the run before the target is opened.
 */
#include "invoices/accounting_file.h"

#include <cstdio>
#include <filesystem>

#include "core/billed_quantity.h"
#include "core/invoice_link.h"
#include "core/invoice_recipient.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"
#include "platform/base/datetime.h"
#include "platform/base/decimal.h"
#include "platform/base/file_write.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::invoices {
// Named rather than anonymous: the build joins this folder's sources.
namespace notas2 {

// Money in cents, rounded to two places (ties to even) first.
std::string cents(const Decimal& v) { return std::to_string(v.rescaled(2).raw()); }
// Scales by 1000 without the rounding step that cents has, so what becomes of a fourth decimal is
// left to plainNumber. A weight of 1.5 is passed on as 1500.
std::string thousandths(const Decimal& v) { return plainNumber(v * Decimal::fromInt(1000)); }

// One record under construction. Each call appends at the end and returns the same object, so the
// order of the calls is the order of the columns; moving or dropping one shifts all that follow.
class Line {
 public:
  Line(const char* type, std::string invoice) : text_(type), invoice_(std::move(invoice)) {}
  // Appends the text as it comes, with no width check: the caller must pass exactly the column's
  // width, as in the six characters of "SNF   ".
  Line& f(std::string_view fixed) {
    text_ += fixed;
    return *this;
  }
  // A text on the record's line (a line break or another control character
  // a blank), cut or filled with blanks to its width.
  Line& b(int width, std::string_view value) {
    // Cut and fill both count characters, because each becomes one byte once the text is
    // Windows-1252. "São" in a width of 5 gets two blanks, though it takes four bytes here.
    const std::string cut = utf8Substr(oneLine(value), 0, static_cast<std::size_t>(width));
    text_ += cut;
    text_.append(static_cast<std::size_t>(width) - utf8Length(cut), ' ');
    return *this;
  }
  Line& blanks(int width) { return b(width, ""); }
  // Right-aligned value with zeros in front. A value that is too long is refused rather than cut,
  // since a number that lost digits would still look like a valid amount; the field name and
  // invoice number serve only that message.
  Line& z(int width, std::string_view value, const char* field) {
    const std::size_t n = utf8Length(value);
    if (n > static_cast<std::size_t>(width))
      throw AccountingFieldTooLong("O valor de " + std::string(field) + " da nota " + invoice_ +
                                   " não cabe no arquivo contábil");
    text_.append(static_cast<std::size_t>(width) - n, '0');
    text_ += value;
    return *this;
  }
  // An empty value cannot be too long, so the empty field name never reaches a message.
  Line& zeros(int width) { return z(width, "", ""); }
  // A null date still has to fill its eight characters, or the rest of the record would move left.
  Line& date(const db::Field& field) {
    if (field.isNull()) return f("00000000");
    return f(ymd(field.asDate()));
  }
  // A null time goes through the same formatting as a default Time, so the column keeps its six
  // characters.
  Line& time(const db::Field& field) {
    const Time t = field.isNull() ? Time{} : field.asTime();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", t.hour, t.minute, t.second);
    return f(buf);
  }
  // Year, month and day with leading zeros: 5 March 2024 gives 20240305.
  static std::string ymd(Date d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02u%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return buf;
  }
  std::string line() const { return text_ + "\r\n"; }

 private:
  std::string text_;
  // Kept for the error text only; it is not written into the record by itself.
  std::string invoice_;
};

// The recipient's own row: the client's, or the supplier's on a return.
const std::string kInvoiceSql =
    "select n.*, coalesce(c.codigo, f.codigo) ccodigo, c.codant, coalesce(c.cadastro, f.cadastro) cadastro, "
    "coalesce(c.ie_municipal, f.ie_municipal) ie_municipal, coalesce(c.contato, f.contato) contato, cp.dias1pagto, "
    "cp.intervalo from notas n " +
    core::recipientJoins("n", "c", "f") + " left join condpagto cp on cp.codigo=n.nfop where n.codigo=:k";
// Items whose total is zero, negative or null are left out, and so are those without a product
// row, because of the inner join. Ordering by name and then by item code keeps the sequence fixed
// when two items share a name.
const std::string kItemsSql =
    "select i.produto, " + core::billedQuantityColumn("i") +
    ", i.unitario2, i.total2, i.desconto, i.icms, i.ipi, i.tributo, p.nome, p.ncm, "
    "p.unidade, p.codbarra1, p.dtcadastro, p.ctr7, p.codgenero, p.codtipo, p.valorbasern "
    "from notas n join itenspedido i on " + core::linkedToInvoice("i", "n") +
    " join produtos p on p.codigo=i.produto where n.codigo=:k and i.total2>0 order by p.nome, i.codigo";

// A copy of one item row, so that the three item record types can each walk the list after the
// query is done. vb is used as the percentage taken off the tax base: 25 leaves 75 per cent of
// total2.
struct Item {
  std::string produto, nome, ncm, unidade, codbarra1, tributo, genre, type;
  bool ctr7 = false;
  bool hasDate = false;
  Date dtcadastro{};
  Decimal qtde2, unitario2, total2, desconto, icms, ipi, vb;
};

// The first two characters of the class row's name, or "01" when the product has no class code or
// the lookup gives null.
std::string classPrefix(db::Transaction& tr, const db::Field& code) {
  if (code.isNull()) return "01";
  const db::Value v = db::selectValue(tr, "select first 1 nome from cancelamotivo where codigo=:c",
                                      {{"c", code.asInt64()}});
  return db::isNull(v) ? "01" : utf8Substr(db::toText(v), 0, 2);
}

class Writer {
 public:
  explicit Writer(db::Transaction& tr) : tr_(tr) {}

  // Appends all records of one invoice. A key that finds no row adds nothing and raises nothing,
  // although buildAccountingFile has already reported its progress.
  void invoice(std::int64_t key) {
    db::Query n(tr_, "notas2invoice");
    n.setSql(kInvoiceSql);
    n.setParam("k", key);
    n.open();
    if (n.eof()) return;
    const std::string nota = n["NOTA"].asString();
    const std::string saientr = n["SAIENTR"].asString();
    const bool exit = saientr == "S";
    const std::string cpf = core::DigitsOnly(n["CPF"].asString());
    const std::int64_t codant = n["CODANT"].asInt64();
    // CODANT wins when it is above zero, then the code of the joined client or supplier, and last
    // the CLIENTE column of the invoice itself. The same string goes into every record that names
    // the client, which keeps them matched.
    const std::string client =
        std::to_string(codant > 0 ? codant : (n["CCODIGO"].isNull() ? n["CLIENTE"].asInt64() : n["CCODIGO"].asInt64()));
    const std::string serie = n["SERIE"].asString(), subserie = n["SUBSERIE"].asString();
    // Anything but an exit carries 0 here, which fills the number column with zeros.
    const std::string exitNumber = exit ? nota : "0";
    const std::string cfop = core::DigitsOnly(n["CFOP"].asString());
    const std::string doc = exit ? "SNF   " : "ENF   ";
    // Either a first due day or an interval other than zero marks the sale as on term; E201 then
    // writes "02" and "2" in place of "01" and "1".
    const bool term = n["DIAS1PAGTO"].asInt64() != 0 || n["INTERVALO"].asInt64() != 0;
    // Loaded once and before any record is emitted: E020, E201 and E222 list the same items in the
    // same order, and the counts in E200 and E221 agree with them.
    std::vector<Item> items = loadItems(n["CODIGO"].asInt64());

    // E010, the client.
    const Date registered = !n["CADASTRO"].isNull() && n["CADASTRO"].asDate() > makeDate(1900, 1, 1)
                                ? n["CADASTRO"].asDate()
                                : today();
    // The city code is the OBS text of the code-table row named after the city. It is trimmed
    // before use, as blanks around it would count towards the seven characters allowed.
    const db::Value city = db::selectValue(tr_, "select first 1 obs from cancelamotivo where tipo='Cid' and nome=:c",
                                           {{"c", n["CIDADE"].asString()}});
    std::string phone = core::DigitsOnly(n["FONE"].asString());
    // The first two digits go in brackets and at most nine more follow: 11987654321 becomes
    // (11)987654321. Digits beyond those are dropped.
    if (!phone.empty()) phone = "(" + phone.substr(0, 2) + ")" + (phone.size() > 2 ? phone.substr(2, 9) : "");
    Line e010("E010", nota);
    // A missing CPF is written as fourteen nines. With 11 digits or fewer, none included, the
    // registration column says ISENTO; only a longer number brings the digits of RG. The two flags
    // after the blanks read "SN" for an exit, "NS" for type D and "NN" for the rest.
    e010.z(20, client, "código do cliente").b(100, n["NOME"].asString()).f(Line::ymd(registered))
        .f("Rua            ").b(100, n["ENDERECO"].asString()).b(10, "01").blanks(50).b(30, n["BAIRRO"].asString())
        .b(2, n["ESTADO"].asString()).z(7, trim(db::toText(city)), "código da cidade")
        .z(8, core::DigitsOnly(n["CEP"].asString()), "CEP").f("01058").b(14, cpf.empty() ? "99999999999999" : cpf)
        .b(18, cpf.size() <= 11 ? std::string("ISENTO") : core::DigitsOnly(n["RG"].asString()))
        .b(14, core::DigitsOnly(n["IE_MUNICIPAL"].asString())).blanks(9).b(35, n["CONTATO"].asString())
        .b(16, phone).blanks(16).blanks(8).f(saientr == "S" ? "S" : "N").f(saientr == "D" ? "S" : "N").f("NNNN");
    emit(e010);

    // E020, one product per counting item.
    for (const Item& i : items) {
      Line r("E020", nota);
      const std::string dt = i.hasDate ? Line::ymd(i.dtcadastro) : "00000000";
      // TRIBUTO is split into its first character and the next two, so "060" gives "0" and "60";
      // an empty one gives "0" and "00". The unit is written twice, in upper case.
      r.b(14, i.produto).b(60, i.nome).f(dt).blanks(8).f(dt).blanks(8).blanks(14).b(2, i.genre).b(2, i.type)
          .f(i.ctr7 ? "0000" : "0001").b(15, i.ncm).b(100, i.codbarra1).f("N").blanks(4).blanks(9)
          .b(6, utf8ToUpper(i.unidade)).b(6, utf8ToUpper(i.unidade)).f("00000000000000").f("000")
          .f("00000000000000").f("00000").z(5, plainNumber(i.ipi * Decimal::fromInt(100)), "IPI").f("53").blanks(5)
          .blanks(50).z(7, plainNumber(i.icms), "ICMS").f("0000000").f("N").z(7, plainNumber(i.vb), "VALORBASERN")
          .z(14, plainNumber(i.unitario2), "UNITARIO2").b(1, i.tributo.empty() ? "0" : i.tributo.substr(0, 1))
          .b(2, i.tributo.empty() ? "00" : utf8Substr(i.tributo, 1, 2)).f("0101");
      emit(r);
    }

    // E200, the invoice.
    Line e200("E200", nota);
    // Freight is taken out of the invoice total here and has a column of its own in E221. The item
    // count has two digits, so an invoice with 100 items or more stops the run with
    // AccountingFieldTooLong.
    e200.f(doc).b(3, serie).b(2, subserie).z(10, nota, "NOTA").z(10, exitNumber, "NOTA").z(20, client, "código do cliente")
        .date(n["EMISSAO"]).date(n["SAIDA"]).b(2, n["ESTADO"].asString()).f("01P00").blanks(254).time(n["HORA"])
        .time(n["HORA"]).b(1, n["PAGTOFRETE"].asString())
        .z(14, cents(n["VALORNOTA"].asDecimal() - n["FRETE"].asDecimal()), "VALORNOTA")
        .blanks(2).blanks(50).z(2, std::to_string(items.size()), "quantidade de itens");
    emit(e200);

    // E201, the item taxes.
    const Decimal hundred = Decimal::fromInt(100);
    // Both literals always parse, so the results can be dereferenced unchecked. The decimals are
    // exact, which lets the loop compare VALORBASERN with them by equality.
    const Decimal rn4167 = *Decimal::parse("41.67"), rn6111 = *Decimal::parse("61.11");
    int seq = 0;
    for (const Item& i : items) {
      const bool st = i.tributo == "060", exempt = i.tributo == "040";
      const bool taxed = !i.icms.isZero();
      // What is left of the item total after the reduction: 200.00 with a vb of 41.67 gives 200.00
      // * 58.33 / 100 = 116.66.
      const Decimal reducedBase = (i.total2 * (hundred - i.vb)).divide(hundred, 2);
      // The order of the tests matters. An item without ICMS gets "000" unless its TRIBUTO is
      // "060"; "060" gets "511" whatever its rate or reduction; then come the two special
      // reductions, and every other taxed item falls to "520", one with no reduction included.
      std::string code = !taxed && !st ? "000" : st ? "511" : i.vb == rn4167 ? "515" : i.vb == rn6111 ? "516" : "520";
      Line r("E201", nota);
      // A taxed item puts its amounts in the base and ICMS columns and 0 in the total column; an
      // untaxed one puts its whole total there. Reductions of 41.67 and 61.11 are written as 0 in
      // the reduction column, beside codes 515 and 516. The ICMS is divided once, from the
      // unrounded product: 100.00 with vb 50 and rate 18 gives 100 * 50 * 18 / 10000 = 9.00,
      // written as 900 after zeros. "010" puts the full total in the reduced-value column.
      r.f(doc).b(3, serie).b(2, subserie).z(10, nota, "NOTA").z(20, client, "código do cliente")
          .b(4, cfop.size() > 4 && st ? cfop.substr(4, 4) : cfop.substr(0, 4)).f(term ? "02" : "01")
          .f(term ? "2" : "1").z(14, taxed && !st && !exempt ? cents(reducedBase) : "0", "base do ICMS").f(code)
          .z(6, taxed && !st && i.vb != rn6111 && i.vb != rn4167 ? thousandths(i.vb) : "0", "redução")
          .z(7, taxed && !st ? plainNumber(i.icms) : "0", "ICMS")
          .z(14, taxed && !st && !exempt ? cents((i.total2 * (hundred - i.vb) * i.icms).divide(
                                                Decimal::fromInt(10000), 2)) : "0", "valor do ICMS")
          .z(14, taxed ? "0" : cents(i.total2), "TOTAL2")
          .z(14, i.tributo == "010" ? cents(i.total2)
                 : !st && !exempt && i.vb > Decimal() ? cents((i.total2 * i.vb).divide(hundred, 2)) : "0",
             "valor reduzido")
          .zeros(14).zeros(14).zeros(14).f(" ").zeros(14).zeros(14).zeros(14)
          .f(cpf.size() <= 11 ? "N" : (saientr == "S" || saientr == "E") ? "S" : "N").blanks(30)
          .z(2, std::to_string(++seq), "número do item").blanks(3).zeros(14).zeros(14).f("S").blanks(8).f("0");
      emit(r);
    }

    // E221, totals and transport.
    Line e221("E221", nota);
    // The count has three digits here against two in E200, so the limit of E200 is the one met
    // first. Weights and quantity go in thousandths, money in cents. The run of empty texts holds
    // the place of columns that get no data.
    e221.b(1, saientr).f("NF   ").b(3, serie).b(2, subserie).z(10, exitNumber, "NOTA").z(20, client, "código do cliente")
        .z(14, cents(n["FRETE"].asDecimal()), "FRETE").z(14, cents(n["SEGURO"].asDecimal()), "SEGURO")
        .z(14, cents(n["DESPESA"].asDecimal()), "DESPESA").z(3, std::to_string(items.size()), "quantidade de itens").zeros(14)
        .z(13, thousandths(n["PESOBRUTO"].asDecimal()), "PESOBRUTO")
        .z(13, thousandths(n["PESOLIQUIDO"].asDecimal()), "PESOLIQUIDO").f("1").z(20, client, "código do cliente")
        .b(15, n["PLACA"].asString()).b(18, n["IE_MUNICIPAL"].asString())
        .z(15, thousandths(n["QTDE"].asDecimal()), "QTDE").b(10, n["ESPECIE"].asString())
        .b(18, "").b(2, "").b(2, "").b(15, "").b(2, "").b(15, "").b(2, "").f("0")
        .b(14, "").b(2, "").b(18, "").f("0").b(14, "").b(2, "").b(18, "").b(2, "").f("0");
    emit(e221);

    // E222, the items.
    seq = 0;
    // The sequence starts again at 1, so an item carries the same number here as in its E201
    // record.
    for (const Item& i : items) {
      const bool st = i.tributo == "060";
      const bool hasRn = i.vb > Decimal();
      Line r("E222", nota);
      // Freight, insurance, expenses and the last discount are those of the whole invoice,
      // repeated unchanged on each item; summing them over the items would multiply them.
      // Discounts lose their sign. The two reduction amounts are filled only when vb is above
      // zero: 80.00 with a vb of 25 gives 20.00 and 60.00, while without a reduction both are 0,
      // not the full total.
      r.b(1, saientr).f("NF   ").b(3, serie).b(2, subserie).z(10, exitNumber, "NOTA").z(20, client, "código do cliente")
          .z(3, std::to_string(++seq), "número do item")
          .b(4, st ? cfop.substr(0, 4) : cfop.size() > 4 ? cfop.substr(4, 4) : cfop.substr(0, 4)).b(14, i.produto)
          .z(7, plainNumber(i.icms), "ICMS").z(14, thousandths(i.qtde2), "QTDE2").z(14, cents(i.total2), "TOTAL2")
          .z(14, cents(i.desconto.abs()), "DESCONTO").z(14, st ? "0" : cents(i.total2), "TOTAL2").zeros(14)
          .zeros(14).z(14, plainNumber(i.unitario2), "UNITARIO2").f("0000000000").zeros(14)
          .z(14, st ? "0" : cents((i.total2 * i.icms).divide(hundred, 2)), "valor do ICMS").zeros(14).zeros(14)
          .zeros(10).zeros(14).f("S").zeros(14).zeros(14).zeros(14).zeros(14).zeros(14).f("N").f(" ").f("N")
          .b(6, utf8ToUpper(i.unidade)).blanks(10).blanks(50).zeros(14).zeros(6).b(6, i.tributo).blanks(50)
          .z(14, cents(n["FRETE"].asDecimal()), "FRETE").f("S").z(14, cents(n["SEGURO"].asDecimal()), "SEGURO")
          .f("S").z(14, cents(n["DESPESA"].asDecimal()), "DESPESA").f("S")
          .z(14, cents(n["DESCONTO"].asDecimal().abs()), "DESCONTO").z(7, st ? "0" : plainNumber(i.vb), "VALORBASERN")
          .z(14, hasRn ? cents((i.total2 * i.vb).divide(hundred, 2)) : "0", "valor reduzido").zeros(14)
          .z(14, hasRn ? cents((i.total2 * (hundred - i.vb)).divide(hundred, 2)) : "0", "base do ICMS")
          .f(st ? "3" : "1");
      emit(r);
    }
  }

  // Called only once a record is complete, so an exception while its columns are being filled
  // leaves no partial line in the text.
  void emit(const Line& l) { text_ += l.line(); }
  const std::string& text() const { return text_; }

 private:
  // Strips blanks only, not tabs. The early return for an all-blank text ensures that the second
  // search finds a character.
  static std::string trim(std::string s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
  }
  // Reads all items into memory. Each one costs up to two further lookups for its class prefixes,
  // made while the item query is still open.
  std::vector<Item> loadItems(std::int64_t invoiceKey) {
    std::vector<Item> out;
    db::Query q(tr_, "notas2items");
    q.setSql(kItemsSql);
    q.setParam("k", invoiceKey);
    for (q.open(); !q.eof(); q.next()) {
      Item i;
      i.produto = q["PRODUTO"].asString();
      i.nome = q["NOME"].asString();
      i.ncm = q["NCM"].asString();
      i.unidade = q["UNIDADE"].asString();
      i.codbarra1 = q["CODBARRA1"].asString();
      i.tributo = q["TRIBUTO"].asString();
      i.ctr7 = q["CTR7"].asString() == "S";
      i.hasDate = !q["DTCADASTRO"].isNull();
      // The date is read only when present; hasDate, not the default date, tells E020 to write
      // zeros.
      if (i.hasDate) i.dtcadastro = q["DTCADASTRO"].asDate();
      // The column takes its name from core, as does the expression in kItemsSql; the two must
      // stay in step.
      i.qtde2 = q[core::kBilledQuantity].asDecimal();
      i.unitario2 = q["UNITARIO2"].asDecimal();
      i.total2 = q["TOTAL2"].asDecimal();
      i.desconto = q["DESCONTO"].asDecimal();
      i.icms = q["ICMS"].asDecimal();
      i.ipi = q["IPI"].asDecimal();
      i.vb = q["VALORBASERN"].asDecimal();
      i.genre = classPrefix(tr_, q["CODGENERO"]);
      i.type = classPrefix(tr_, q["CODTIPO"]);
      out.push_back(std::move(i));
    }
    return out;
  }

  // Borrowed from the caller, whose transaction must outlive the writer.
  db::Transaction& tr_;
  std::string text_;
};

}  // namespace notas2

AccountingFileContent buildAccountingFile(db::Transaction& tr, const AccountingFileRequest& rq) {
  AccountingFileContent out;
  db::Query company(tr, "notas2company");
  company.setSql("select cnpj, codcontabilidade, versao from empresa where codigo=:e");
  company.setParam("e", std::int64_t{rq.empresa});
  company.open();
  const std::string cnpj = company.eof() ? "" : company["CNPJ"].asString();
  const std::string code = company.eof() ? "" : company["CODCONTABILIDADE"].asString();
  const std::string version = company.eof() ? "" : company["VERSAO"].asString();
  // A missing company row leaves all three texts empty, so it counts as incomplete in the same way
  // as an unfilled field.
  out.complete = !cnpj.empty() && !code.empty() && !version.empty();
  notas2::Writer w(tr);
  notas2::Line header("E001", "");
  // Cutting the code to four characters first means that z can never refuse it: "12345" gives
  // "1234" and "7" gives "0007". The header is emitted before the check of complete, so an
  // incomplete company still yields this one record.
  header.z(4, utf8Substr(code, 0, 4), "CODCONTABILIDADE").f(version).f("0");
  w.emit(header);
  if (out.complete) {
    for (size_t i = 0; i < rq.invoices.size(); ++i) {
      // Reported before the invoice is read; an empty callback is allowed.
      if (rq.progress) rq.progress(static_cast<int>(i) + 1);
      w.invoice(rq.invoices[i]);
    }
  }
  // Converted once and last, since the character counts in Line rely on UTF-8 input.
  out.bytes = utf8ToWin1252(w.text());
  out.message = out.complete ? kAccountingFileDone : kAccountingCompanyIncomplete;
  return out;
}

AccountingFileContent writeAccountingFile(db::Transaction& tr, const AccountingFileRequest& rq) {
  AccountingFileContent c = buildAccountingFile(tr, rq);
  const std::filesystem::path target = mapPath("c:\\notas2.fml");
  createFolders(target.parent_path());
  writeFileAtomically(target, c.bytes);
  return c;
}

}  // namespace lumenar::invoices
