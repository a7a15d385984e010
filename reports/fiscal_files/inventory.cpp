/*
 * Writes the two inventory files, Bloco K and the fixed-width list, from one shared walk over the
 * products. eachProduct runs the statement of inventoryProducts, counts and drops negative
 * balances, applies the choice on zero stock and hands the rest to the writer's callback, which
 * formats the line. The write functions send records to the RecordFile they are given, while the
 * build functions wrap them around one that keeps its lines. In Bloco K the order of calls
 * matters, because the closing records count lines already added.
 */
#include "reports/fiscal_files/inventory.h"

#include <set>

#include "core/funcoes/stock_balance_preview.h"
#include "core/routines/text_routines.h"
#include "platform/base/number_format.h"
#include "reports/fiscal_files/code_tables.h"
#include "reports/fiscal_files/efd_block0.h"
#include "reports/fiscal_files/efd_records.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {
namespace {

std::string productOwner(db::Query& q) { return "produto " + text(q, "CODIGO"); }

// Walks the products with any balance: a negative one is counted and left out
// of the files; the panel's choice decides on zero.
template <class Each>
int eachProduct(db::Transaction& tr, const InventoryInput& in, Each each) {
  // The empty condition lets negative balances through; filtering them in SQL would leave nothing
  // to count.
  const ProductSet set = inventoryProducts(in, "");
  int negative = 0, count = 0, n = 0;
  // Counting runs the whole product query one more time, so it is done only when someone is shown
  // the progress.
  if (in.progress)
    eachRow(tr, "select count(*) n from (" + set.sql + ")", set.params,
            [&](db::Query& q) { count = static_cast<int>(q.fieldByName("N").asInt64()); });
  eachRow(tr, set.sql, set.params, [&](db::Query& p) {
    // Reported before the balance is tested, so products left out still advance the number and it
    // can reach the count.
    if (in.progress) in.progress(++n, count);
    const Decimal stock = number(p, "ESTOQUE");
    if (stock < Decimal()) {
      ++negative;
      return;
    }
    if (in.onlyWithStock && stock.isZero()) return;
    each(p, stock);
  });
  return negative;
}

}  // namespace

// Drops negative balances in the statement itself, so a caller using it gets no count of them.
std::string_view stockCondition(const InventoryInput& in) { return in.onlyWithStock ? "estoque>0" : "estoque>=0"; }

// The balance adds the sale and purchase effects dated up to in.to, with zero for a product
// without movements; company 0 sums the lines of all companies. The inner joins drop a product
// whose supplier, group, subgroup or brand has no row.
ProductSet inventoryProducts(const InventoryInput& in, std::string_view condition) {
  std::string inner =
      "select produtos.codigo, produtos.nome nomeprod, grupoprosub.nome nsub, grupopro.nome ngpo, marca.nome nmar, "
      "fornecedor.nome nfor, coalesce((select sum(" +
      std::string(core::saleLineStockEffect()) +
      ") from itenspedido ip where ip.produto=produtos.codigo and (ip.empresa=:vemp or :vemp=0) and "
      "ip.datavenda<=:vdta), 0) + coalesce((select sum(" +
      std::string(core::purchaseLineStockEffect()) +
      ") from itenscompra ic where ic.produto=produtos.codigo and (ic.empresa=:vemp or :vemp=0) and "
      "ic.datacompra<=:vdta), 0) estoque, produtos.valor1, produtos.custo, produtos.grupo, produtos.icmsnf, "
      "produtos.obs, produtos.classificacaofiscal, produtos.unidade, produtos.codbarra1, produtos.nome, "
      "produtos.codtipo, produtos.codclasse, produtos.codextipi, produtos.cest "
      "from produtos, grupoprosub, grupopro, marca, fornecedor where produtos.fornecedor=fornecedor.codigo and "
      "produtos.grupo=grupopro.codigo and produtos.marca=marca.codigo and produtos.subgrupo=grupoprosub.codigo and "
      "produtos.ctr5<>'S' and produtos.ctr1='S'";
  ProductSet set;
  set.params = {{"vemp", in.company}, {"vdta", in.to}};
  if (in.control) {
    inner += " and produtos.subgrupo=:vctr";
    // Bound only together with its placeholder, so the names in the statement and in params stay
    // matched.
    set.params.emplace_back("vctr", *in.control);
  }
  // The outer select is needed because a where clause cannot name ESTOQUE, an alias computed at
  // its own level.
  set.sql = "select * from (" + inner + ")" + (condition.empty() ? "" : " where " + std::string(condition)) +
            " order by codigo";
  return set;
}

InventoryFile buildBlocoK(db::Transaction& tr, const InventoryInput& in) {
  InventoryFile out;
  out.negative = writeBlocoK(tr, in, out.file);
  return out;
}

int writeBlocoK(db::Transaction& tr, const InventoryInput& in, RecordFile& f) {
  const efd::Layout& layout = efd::layoutInForce(in.from);
  const CodeTables codes(tr, {"Cid", "Uni", "Tip", "Cla"});
  bool found = false;
  eachRow(tr, "select * from empresa where codigo=:vemp", {{"vemp", in.company}}, [&](db::Query& e) {
    found = true;
    writeOpening(f, {layout, in.from, in.to}, e, codes);
  });
  // Thrown before any record is added, since the opening is written only from inside the callback.
  if (!found) throw std::invalid_argument("Escolha a empresa");
  std::set<std::int64_t> written;
  eachRow(tr,
          "select fornecedor.* from fornecedor, contapag where contapag.codcli=fornecedor.codigo and "
          "contapag.emissao>=:vemi and contapag.emissao<=:vemf and contapag.empresa=:vemp "
          "order by fornecedor.nome, fornecedor.codigo",
          {{"vemi", in.from}, {"vemf", in.to}, {"vemp", in.company}}, [&](db::Query& s) {
            const std::int64_t code = s.fieldByName("CODIGO").asInt64();
            // The join returns a supplier one time per matching contapag row; the set lets only
            // the first through, so three rows in the period still give one 0150.
            if (!written.insert(code).second) return;
            f.add(layout.record("0150"), efdSupplierParticipant(s, codes), "fornecedor " + std::to_string(code));
          });
  // Block K follows the items of block 0: its lines wait in a temporary
  // file as the products are read.
  EfdItems items(layout);
  RecordFile stock = RecordFile::spilled();
  // Only the kinds of item whose stock the block declares; a service or an
  // asset is in neither 0200 nor K200.
  const int negative = eachProduct(tr, in, [&](db::Query& p, const Decimal& balance) {
    // Negative balances were already counted in eachProduct, so that count also covers kinds of
    // item left out here.
    if (!efdStockItemType(efdItemType(p, codes))) return;
    const std::int64_t product = p.fieldByName("CODIGO").asInt64();
    const std::string code = efdItemCode(product);
    items.add(product, code, p, codes);
    // Uses the same code as the item registered just above, which ties the K200 line to its 0200
    // record.
    stock.add(layout.record("K200"),
              {ddmmyyyy(in.to), code, formatWithMask("#######0.000;######0.000;0.000", balance), "0", ""},
              "produto " + code);
  });
  items.write(f, codes);
  // The added one is the 0990 line itself: after 40 lines of block 0 it states 41. Anything added
  // to block 0 later would make the figure wrong.
  f.add(layout.record("0990"), {std::to_string(f.blockLines('0') + 1)});
  f.add(layout.record("K001"), {"0"});
  // The file holds the stock balances alone.
  if (const RecordDef* k010 = layout.find("K010")) f.add(*k010, {"2"});
  f.add(layout.record("K100"), {ddmmyyyy(in.from), ddmmyyyy(in.to)});
  // Brings over the counts as well as the lines, so it must come before K990, whose total includes
  // the K200 records.
  f.append(stock);
  f.add(layout.record("K990"), {std::to_string(f.blockLines('K') + 1)});
  closeWithBlock9(f);
  return negative;
}

namespace {

constexpr Align R = Align::Right;
// The order must match the values listed in writeInventoryFile; addFixed compares only how many
// there are. The last column has width 0, which means no size limit and no padding, so the code
// ends the line at its own length.
constexpr FixedDef kInventoryLine[] = {
    {"data", 8},        {"mês/ano", 4},   {"mês/ano", 4},   {"código", 20},  {"tipo", 1},           {"brancos", 41},
    {"estoque", 16, R}, {"custo", 17, R}, {"valor", 17, R}, {"ICMS", 17, R}, {"observação", 60, R}, {"descrição", 80},
    {"grupo", 4},       {"NCM", 10},      {"brancos", 30},  {"unidade", 3},  {"nome do grupo", 30}, {"unidade", 6},
    {"custo", 17, R},   {"situação", 2},  {"custo", 16, R}, {"código", 0}};

// Passes its own pair of separators, where the K200 balance takes the defaults of formatWithMask.
std::string pointNumber(std::string_view mask, const Decimal& v) { return formatWithMask(mask, v, {'.', ','}); }

}  // namespace

InventoryFile buildInventoryFile(db::Transaction& tr, const InventoryInput& in) {
  InventoryFile out;
  // Assigns only the totals part of the result, leaving alone the file that the call has just
  // filled.
  static_cast<InventoryTotals&>(out) = writeInventoryFile(tr, in, out.file);
  return out;
}

InventoryTotals writeInventoryFile(db::Transaction& tr, const InventoryInput& in, RecordFile& file) {
  InventoryTotals out;
  const std::string date = ddmmyyyy(in.to);
  // Takes the month and the last two digits of the year: 31122024 gives 1224.
  const std::string mmyy = date.substr(2, 2) + date.substr(6, 2);
  out.negative = eachProduct(tr, in, [&](db::Query& p, const Decimal& stock) {
    const Decimal cost = number(p, "CUSTO");
    const Decimal value = (stock * cost).rescaled(2);
    // Worked from the unrounded product of stock and cost, not from value, so the tax does not
    // inherit its rounding: 10 units at 2.50 with a rate of 18 give 4.50.
    const Decimal icms = (stock * cost).mulDiv(number(p, "ICMSNF"), Decimal::fromInt(100), 2);
    const std::string group = text(p, "NGPO");
    const std::string unit = text(p, "UNIDADE");
    // A value wider than its column refuses the whole file, which is why the note, unit and group
    // name are cut first. The product name is passed uncut, so one over 80 bytes stops the file.
    file.addFixed("inventário", kInventoryLine,
                      {date,
                       mmyy,
                       mmyy,
                       text(p, "CODIGO"),
                       "1",
                       "",
                       pointNumber("#######0.000000;-######0.000000;0.000000", stock),
                       pointNumber("########0.0000;#-######0.0000;0.0000", cost),
                       pointNumber("#######0.00;-######0.00;0.00", value),
                       pointNumber("#######0.00;-######0.00;0.00", icms),
                       trim(first(text(p, "OBS"), 59)),
                       text(p, "NOMEPROD"),
                       "0000",
                       core::DigitsOnly(text(p, "CLASSIFICACAOFISCAL")),
                       "",
                       first(unit, 3),
                       first(group, 30),
                       first(unit, 5),
                       pointNumber("########0.00;-#######0.00;0.00", cost),
                       "00",
                       pointNumber("########0.000000;-#######0.000000;0.000000", cost),
                       text(p, "CODIGO")},
                      productOwner(p));
    // Adds the two-decimal value of the line, so the total agrees with the sum of the printed
    // column.
    out.total += value;
  });
  return out;
}

}  // namespace lumenar::reports::fiscal
