/*
 * Writes the stock of a company, or the items of a quote, as fixed-width text in one of six
 * models. The answers typed by the user are first parsed into the input; the model number then
 * picks one method, which queries products or quote items, formats each value as text and adds one
 * line per row to the record file. One Export object lives for one file and carries the running
 * total that is returned at the end. What that total sums depends on the model: cost value, sale
 * value, quote totals or tax, and it stays zero for model 5. A value that does not fit its field
 * throws out of the whole run.
 */
#include "reports/fiscal_files/stock_export.h"

#include "core/funcoes/stock_balance_preview.h"
#include "core/routines/text_routines.h"
#include "platform/base/number_format.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {
namespace {

using enum FieldType;
constexpr Align L = Align::Left, Rt = Align::Right;

// Each mask has a part for positive, negative and zero values. The negative part gives up one
// digit to the minus sign, so the text keeps the same width whatever the sign.
constexpr const char* k14 = "00000000000000;-0000000000000;00000000000000";
constexpr const char* k15 = "000000000000000;-00000000000000;000000000000000";
constexpr const char* k11 = "00000000000;-0000000000;00000000000";
constexpr const char* k7 = "0000000;-000000;0000000";
constexpr const char* kM = "#########,######;-#########,######;0,00";

constexpr FixedDef kE001[] = {{"registro", 4}, {"contabilidade", 0}, {"versão", 0}, {"fim", 0}};
// Definitions and values are paired by position alone, so a field added, removed or moved here
// needs the same change in each list of values built for it. The widths add up to 438 columns.
constexpr FixedDef kE400[] = {{"registro", 4},   {"código", 14},     {"data", 8},      {"valor", 14, Rt, '0'},
                              {"margem", 4},     {"valor unitário", 15}, {"quantidade", 11}, {"total", 14},
                              {"ICMS", 7},       {"zeros", 21},      {"conta", 50},    {"tipo", 1},
                              {"brancos", 20},   {"descrição", 254}, {"fim", 1}};
constexpr FixedDef kPs[] = {{"data", 8},      {"mês", 2},          {"ano", 2},          {"mês", 2},
                            {"ano", 2},       {"código", 20, Rt},   {"tipo", 1},         {"zeros", 14},
                            {"zeros", 20},    {"brancos", 7},      {"estoque", 16, Rt},  {"custo", 17, Rt},
                            {"total", 17, Rt}, {"ICMS", 17, Rt},     {"brancos", 60},     {"descrição", 80},
                            {"grupo", 4, Rt, '0'}, {"NCM", 10},     {"brancos", 30},     {"unidade", 3},
                            {"grupo", 30},    {"unidade", 6},      {"custo", 17, Rt}};
// The IPI code has fill '\0', so it is written at its own length, up to three characters, and the
// fields after it shift with that length. The N fields get unpadded numbers and are filled with
// zeros here: an ICMS of 18 arrives as 1800 and leaves as 0001800.
constexpr FixedDef kE020[] = {
    {"registro", 4},  {"código", 14},    {"descrição", 60}, {"cadastro", 8},  {"brancos", 8},
    {"cadastro", 8},  {"brancos", 8},    {"brancos", 14},   {"classe", 2},    {"tipo", 2},
    {"fixo", 4},      {"classificação fiscal", 15},         {"código de barras", 100},
    {"fixo", 1},      {"brancos", 13},   {"unidade", 6},    {"unidade", 6},   {"zeros", 14},
    {"classe", 3},    {"zeros", 14},     {"zeros", 5},      {"IPI", 5, Rt, '0', N}, {"código IPI", 3, L, '\0'},
    {"brancos", 55},  {"ICMS", 7, Rt, '0', N}, {"zeros", 7}, {"fixo", 1},      {"base", 7, Rt, '0', N},
    {"preço", 14, Rt, '0', N}, {"tributo", 1}, {"tributo", 2}, {"PIS", 2},     {"COFINS", 2},
    {"fixo", 1},      {"brancos", 5},    {"brancos", 60},   {"fim", 6}};
// In the three model 2 layouts the separators are fields of their own. Their name must stay "|",
// because addFixed is called with pipes set and lets only fields of that name hold the character;
// this is also why the leading "1|0", "2|" and "3|" sit in such fields.
constexpr FixedDef kModel2Header[] = {{"|", 3}, {"CNPJ", 14}, {"|", 1}, {"IE", 0}, {"|", 1}, {"nome", 0},
                                      {"|", 3},      {"itens", 6}, {"|", 1}, {"emissão", 10}};
constexpr FixedDef kModel2Item[] = {{"|", 2}, {"NCM", 14},  {"|", 1},       {"quantidade", 0}, {"|", 1},
                                    {"custo", 0},    {"|", 1},     {"total", 0},   {"|", 1},          {"ICMS", 0},
                                    {"|", 1},        {"IVA", 0},   {"|", 1},       {"preço", 0},      {"|", 1},
                                    {"valor ICMS", 0}, {"|", 1},   {"controle", 2, Rt, '0'}, {"|", 1},
                                    {"nome", 60},    {"|", 1},     {"unidade", 2}};
constexpr FixedDef kModel2Trailer[] = {{"|", 2}, {"zero", 0}, {"|", 1}, {"soma", 0}, {"|", 1}, {"soma", 0},
                                       {"|", 2}};

Decimal times(const Decimal& v, std::int64_t n) { return v * Decimal::fromInt(n); }
std::string mask(const char* m, const Decimal& v) { return formatWithMask(m, v); }
// A margin of 35.5 is scaled to 3550. The cut to four characters matters because the field is four
// wide and a longer text would refuse the file.
std::string margin(const Decimal& m, const char* msk) { return first(mask(msk, times(m, 100)), 4); }
// "x N as plain number text": the shortest text of the product.
std::string plainTimes(const Decimal& v, std::int64_t n) { return plainNumber(times(v, n)); }

// Holds references only, so the transaction, the input, the progress callback and the file must
// outlive it. The total starts at zero and is never reset, which is why one object serves one
// file.
struct Export {
  db::Transaction& tr;
  const StockExportInput& in;
  const std::function<void(int, int)>& progress;
  RecordFile& file;
  Decimal total;

  void step(int n, int count) {
    // The callback is optional; calling an empty std::function would throw.
    if (progress) progress(n, count);
  }

  // The line comes from the company row, so a company code that finds no row yields no E001 line.
  void header() {
    eachRow(tr, "select codcontabilidade, versao from empresa where codigo=:vemp", {{"vemp", in.currentCompany}},
            [&](db::Query& e) {
              file.addFixed("E001", kE001, {"E001", text(e, "CODCONTABILIDADE"), text(e, "VERSAO"), "0"});
            });
  }

  // The products, each with its balance at the date when the model needs one.
  void products(bool withBalance, const std::function<bool(db::Query&, const Decimal&)>& each) {
    // Counted beforehand with the same filter as the main query, so that progress can be shown as
    // n of count while the rows are still being read.
    int count = 0;
    eachRow(tr, "select count(*) n from produtos where produtos.empresa>=1", {},
            [&](db::Query& q) { count = static_cast<int>(q.fieldByName("N").asInt64()); });
    int n = 0;
    // eachRow cannot be left early. Once the callback returns false, the remaining rows are still
    // fetched but skipped, with no balance lookup and no progress step.
    bool stop = false;
    eachRow(tr, "select * from produtos where produtos.empresa>=1 order by produtos.codigo", {}, [&](db::Query& p) {
      if (stop) return;
      step(++n, count);
      // The balance is worked out product by product, so a model that does not need it passes
      // withBalance false and gets zero.
      const Decimal stock = withBalance ? core::stockBalance(tr, 0, in.company, p.fieldByName("CODIGO").asInt64(),
                                                             in.date)
                                        : Decimal();
      stop = !each(p, stock);
    });
  }

  // The tables are joined by equality, so an item whose product is missing, or whose product has
  // no matching brand, does not appear in the file. Both models that read quotes depend on this
  // column list.
  void quoteItems(const std::function<void(db::Query&)>& each) {
    eachRow(tr,
            "select itensorca.produto, itensorca.qtde, itensorca.unitario, itensorca.total, produtos.nome, "
            "produtos.custo, produtos.margem1, produtos.valor1, produtos.unidade, produtos.icmsnf, produtos.controle, "
            "produtos.ncm, produtos.ivasb from itensorca, produtos, marca where itensorca.produto=produtos.codigo and "
            "produtos.marca=marca.codigo and itensorca.orcamento=:vorca order by produtos.nome",
            {{"vorca", in.quote}}, each);
  }

  // Falls back to the date of the input when the quote is not found or has no issue date.
  Date quoteDate() {
    Date d = in.date;
    eachRow(tr, "select emissao from orcamento where codigo=:vorca", {{"vorca", in.quote}}, [&](db::Query& q) {
      if (!q.fieldByName("EMISSAO").isNull()) d = q.fieldByName("EMISSAO").asDate();
    });
    return d;
  }

  // For rows of produtos only, as it reads CODIGO to say whose row was refused. Quote rows carry
  // the product code in PRODUTO and call addFixed themselves.
  void e400(db::Query& row, const std::vector<std::string>& values) {
    file.addFixed("E400", kE400, values, "produto " + text(row, "CODIGO"));
  }

  void model1() {
    header();
    if (!in.allProducts) {
      const std::string date = yyyymmdd(quoteDate());
      quoteItems([&](db::Query& i) {
        // Decimals are written without a separator by scaling first. A unit price of 12.50 becomes
        // 00000000001250 in hundredths and 000000012500000 in millionths, a quantity of 3 becomes
        // 00000003000, and an ICMS of 18 becomes 0180000.
        const Decimal unit = number(i, "UNITARIO");
        file.addFixed("E400", kE400,
                          {"E400", text(i, "PRODUTO"), date, mask(k14, times(unit, 100)),
                           margin(number(i, "MARGEM1"), "0000;-0000;0000"), mask(k15, times(unit, 1000000)),
                           mask(k11, times(number(i, "QTDE"), 1000)), mask(k14, times(number(i, "TOTAL"), 100)),
                           mask(k7, times(number(i, "ICMSNF"), 10000)), std::string(21, '0'), "", "1", "",
                           text(i, "NOME"), "0"},
                          "produto " + text(i, "PRODUTO"));
        total += number(i, "TOTAL");
      });
      return;
    }
    const std::string date = yyyymmdd(in.date);
    products(true, [&](db::Query& p, const Decimal& stock) {
      // Products with no stock are left out here, while models 3, 4 and 6 skip negative balances
      // only and do list a zero.
      if (stock <= Decimal()) return true;
      const Decimal cost = number(p, "CUSTO");
      // The line total is brought to two decimals before it is scaled, so no fraction of a cent
      // reaches the mask; the running total below adds the full product.
      e400(p, {"E400", text(p, "CODIGO"), date, mask(k14, times(cost, 100)),
               margin(number(p, "MARGEM1"), "0000;-0000;0000"), mask(k15, times(cost, 1000000)),
               mask(k11, times(stock, 1000)), mask(k14, times((cost * stock).rescaled(2), 100)),
               mask(k7, times(number(p, "ICMSNF"), 10000)), std::string(21, '0'), "1.1.2.04.0003", "1", "",
               text(p, "NOME"), "0"});
      total += cost * stock;
      // Checked after the line is written, so the product that reaches the maximum is still in the
      // file. With a maximum of 1000 and 900 so far, a product worth 150 is written, the total
      // becomes 1050 and the listing stops.
      return total < in.maximum;
    });
  }

  // Both models value the stock at the sale price VALOR1, not at cost, and ignore the maximum.
  // They share one line and differ in the date order, in which value fields are filled and in the
  // account, which model 3 leaves blank.
  void models34() {
    header();
    const bool three = in.model == 3;
    const std::string date = three ? ddmmyyyy(in.date) : yyyymmdd(in.date);
    products(true, [&](db::Query& p, const Decimal& stock) {
      if (stock < Decimal()) return true;
      const Decimal price = number(p, "VALOR1");
      const Decimal value = price * stock;
      e400(p, {"E400", text(p, "CODIGO"), date, three ? mask(k14, times(value, 100)) : std::string(14, '0'),
               margin(number(p, "MARGEM1"), "0000;-000;0000"), mask(k15, times(price, 1000000)),
               mask(k11, times(stock, 1000)), three ? mask(k14, value) : mask(k14, times(value, 100)),
               mask(k7, times(number(p, "ICMSNF"), 10000)), std::string(21, '0'), three ? "" : "1.1.2.04.0003", "1",
               "", text(p, "NOME"), "0"});
      total += value;
      return true;
    });
  }

  void model6() {
    // The day-first date ends in the year, so 31122024 gives 24. That year goes out twice, with
    // months 01 and 12, as the period of the line.
    const std::string date = ddmmyyyy(in.date), yy = date.substr(6, 2);
    products(true, [&](db::Query& p, const Decimal& stock) {
      if (stock < Decimal()) return true;
      const Decimal cost = number(p, "CUSTO");
      const std::string unit = text(p, "UNIDADE");
      // "PS" is only the name shown in a refusal; the line itself starts with the date. The ICMS
      // amount is the rate applied to cost times stock, so 18 percent on 250 gives 45. The unit is
      // cut to three and to six characters to fit its two fields, while a name over 80 is not cut
      // and refuses the file.
      file.addFixed("PS", kPs,
                        {date, "01", yy, "12", yy, text(p, "CODIGO"), "1", std::string(14, '0'), std::string(20, '0'),
                         "", mask(kM, stock), mask(kM, cost), mask(kM, cost * stock),
                         mask(kM, number(p, "ICMSNF").mulDiv(cost * stock, Decimal::fromInt(100), 6)), "",
                         text(p, "NOME"), text(p, "GRUPO"), core::DigitsOnly(text(p, "NCM")), "", first(unit, 3),
                         "Diversos", first(unit, 6), mask(kM, cost)},
                        "produto " + text(p, "CODIGO"));
      total += cost * stock;
      return true;
    });
  }

  // A code without a row gives an empty text, which the layout fills with blanks. Each call runs a
  // query, and model 5 makes four of them per product.
  std::string anyCode(std::int64_t code) {
    std::string nome;
    eachRow(tr, "select nome from cancelamotivo where cancelamotivo.codigo=:vcod", {{"vcod", code}},
            [&](db::Query& q) { nome = text(q, "NOME"); });
    return nome;
  }

  void model5() {
    header();
    products(false, [&](db::Query& p, const Decimal&) {
      // The class text is used in two pieces further down: its first two characters, and the three
      // from the fourth on. "01.002" gives 01 and 002, and the character between them is dropped.
      const std::string cls = first(anyCode(p.fieldByName("CODCLASSE").asInt64()), 7);
      const std::string type = first(anyCode(p.fieldByName("CODTIPO").asInt64()), 7);
      const std::string pis = first(anyCode(p.fieldByName("CODSTPIS").asInt64()), 2);
      const std::string cofins = first(anyCode(p.fieldByName("CODSTCOFINS").asInt64()), 2);
      std::string ncm = trim(core::DigitsOnly(text(p, "CLASSIFICACAOFISCAL")));
      if (ncm.empty()) ncm = "99999999";
      // Eight digits such as 84713012 become 8471.30.12. The min calls keep the start inside a
      // short code, where substr would otherwise throw; 847 comes out as "847..".
      const std::string fiscalClass = ncm.substr(0, 4) + "." + ncm.substr(std::min<std::size_t>(4, ncm.size()), 2) +
                                      "." + ncm.substr(std::min<std::size_t>(6, ncm.size()), 2);
      const db::Field& reg = p.fieldByName("DTCADASTRO");
      // A missing registration date, or one before 1900, is replaced by the date of the export.
      // The null test comes first, so the date is read only when there is one.
      const Date date = !reg.isNull() && reg.asDate() >= makeDate(1900, 1, 1) ? reg.asDate() : in.date;
      const std::string unit = text(p, "UNIDADE");
      // The comparison is exact and case-sensitive; any other unit, an empty one included, takes
      // the last code.
      const std::string unitCode = unit == "MT" ? "015040" : unit == "KG" ? "015050" : "015010";
      // Split over two fields: 060 goes out as 0 and then 60.
      const std::string tributo = text(p, "TRIBUTO");
      file.addFixed("E020", kE020,
                        {"E020", text(p, "CODIGO"), text(p, "NOME"), yyyymmdd(date), "", yyyymmdd(date), "", "",
                         first(cls, 2), first(type, 2), "0020", fiscalClass, text(p, "CODBARRA1"), "N", "", unitCode,
                         unitCode, std::string(14, '0'), utf8Substr(cls, 3, 3), std::string(14, '0'), "00000",
                         plainTimes(number(p, "IPI"), 100), text(p, "CODIPI"), "", plainTimes(number(p, "ICMSNF"), 100),
                         "0000000", "N", plainTimes(number(p, "VALORBASERN"), 10000),
                         plainTimes(number(p, "VALOR1"), 1000), first(tributo, 1), utf8Substr(tributo, 1, 2), pis,
                         cofins, "1", "", "", "     0"},
                        "produto " + text(p, "CODIGO"));
      return true;
    });
  }

  void model2() {
    // Items are held back because the header comes first in the file and carries their number,
    // known only after the last row is read.
    std::vector<std::vector<std::string>> lines;
    Decimal sum;
    const char* money = "000000000.00;-00000000.00;000000000.00";
    quoteItems([&](db::Query& i) {
      const Decimal qty = number(i, "QTDE"), cost = number(i, "CUSTO"), rate = number(i, "ICMSNF"),
                    iva = number(i, "IVASB");
      // With a base of 100, a rate of 18 and an IVASB of 40, the tax below is (1800 + 720) / 100 =
      // 25.20.
      const Decimal base = qty * cost;
      // base x rate + rate x (base x increase), the rates in percent.
      const Decimal icms = (base * rate + rate * base * iva.divide(Decimal::fromInt(100), 6))
                               .divide(Decimal::fromInt(100), 2);
      // Each tax is already at two decimals when added, so the trailer equals the sum of the
      // amounts written on the lines.
      sum += icms;
      std::string ncm = text(i, "NCM");
      // An item without NCM is identified by its product code in the same field.
      if (ncm.empty()) ncm = text(i, "PRODUTO");
      // The order must follow kModel2Item, separators included, as the list is only checked when
      // it is added later. The price goes out only for items with a zero IVASB; the others show
      // zero there.
      lines.push_back({"2|", ncm, "|", mask("000000.000;-0000000.000;0000000.000", qty), "|",
                       mask("000000.00;-00000.00;000000.00", cost), "|",
                       mask("000000000000.00;-00000000000.00;000000000000.00", base), "|",
                       mask("00.00;-00.00;00.00", rate), "|", mask("000.00;-000.00;000.00", iva), "|",
                       mask(money, iva.isZero() ? number(i, "VALOR1") : Decimal()), "|", mask(money, icms), "|",
                       text(i, "CONTROLE"), "|", text(i, "NOME"), "|", text(i, "UNIDADE")});
    });
    eachRow(tr, "select cnpj, ie, nome from empresa where codigo=:vemp", {{"vemp", in.currentCompany}},
            [&](db::Query& e) {
              file.addFixed("1", kModel2Header,
                                {"1|0", core::DigitsOnly(text(e, "CNPJ")), "|", core::DigitsOnly(text(e, "IE")), "|",
                                 text(e, "NOME"), "|1|", mask("000000", Decimal::fromInt(static_cast<std::int64_t>(lines.size()))),
                                 "|", toBr(quoteDate())},
                                "empresa", true);
            });
    for (const auto& l : lines) file.addFixed("2", kModel2Item, l, "produto " + l[1], true);
    const char* t = "00000000000.00;-0000000000.00;00000000000.00";
    // The tax sum is written twice after a fixed zero, and the line closes with 6 when there is
    // tax and with 0 when there is none.
    file.addFixed("3", kModel2Trailer,
                      {"3|", mask(t, Decimal()), "|", mask(t, sum), "|", mask(t, sum), sum > Decimal() ? "|6" : "|0"},
                      {}, true);
    // For this model the caller gets the sum of the tax, not a stock value.
    total = sum;
  }
};

}  // namespace

// Same run with the lines collected in the returned object. A refusal leaves as an exception, so
// the caller never receives a partly filled export.
StockExport buildStockExport(db::Transaction& tr, const StockExportInput& in,
                             const std::function<void(int, int)>& progress) {
  StockExport out;
  out.total = writeStockExport(tr, in, out.file, progress);
  return out;
}

Decimal writeStockExport(db::Transaction& tr, const StockExportInput& in, RecordFile& out,
                         const std::function<void(int, int)>& progress) {
  Export e{tr, in, progress, out, {}};
  switch (in.model) {
    case 1: e.model1(); break;
    case 2: e.model2(); break;
    case 3:
    case 4: e.models34(); break;
    case 5: e.model5(); break;
    // Takes model 6 and also any number outside 1 to 5; parseStockExport lets only 1 to 6 through.
    default: e.model6(); break;
  }
  return e.total;
}

// Returns the message for the first bad answer, or nothing when all are good. The input is filled
// as the checks go, so after an error the earlier fields have already changed and it must not be
// used. The quote, the current company and the choice of all products are not set here and remain
// the caller's to fill.
std::optional<std::string> parseStockExport(const StockExportAnswers& a, StockExportInput& in) {
  const auto bad = [](const char* field, const std::string& t) {
    return std::string(field) + " inválido: " + t + ". Nenhum arquivo foi gerado.";
  };
  const std::string model = trim(a.model);
  if (model.size() != 1 || model[0] < '1' || model[0] > '6') return bad("Modelo", a.model);
  in.model = model[0] - '0';
  const auto max = Decimal::parse(a.maximum);
  if (!max) return bad("Valor máximo", a.maximum);
  in.maximum = *max;
  const std::string company = trim(a.company);
  // Digits only, so a sign or an inner blank is turned down. The limit of nine digits keeps stoi
  // within the range of int.
  if (company.empty() || core::DigitsOnly(company) != company || company.size() > 9) return bad("Empresa", a.company);
  in.company = std::stoi(company);
  // 99 is only the typed form; the balance lookup receives 0 in its place.
  if (in.company == 99) in.company = 0;
  const auto date = parseBr(a.date);
  if (!date) return bad("Data", a.date);
  in.date = *date;
  return std::nullopt;
}

}  // namespace lumenar::reports::fiscal
