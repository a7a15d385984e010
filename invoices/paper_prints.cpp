/*
 * Builds printed reports in two steps: a read function copies rows into in-memory tables, then a
 * report function binds those tables to a parsed layout and installs handlers that fill elements
 * just before their band prints. The handlers keep plain pointers to tables inside the data
 * struct, so that struct must outlive the report and must not move. Copying a whole query that the
 * caller owns puts its cursor back afterwards. Absent or null fields read through text and number
 * become empty text or zero, so a gap in the data does not stop the print.
 */
#include "invoices/paper_prints.h"

#include <memory>
#include <string>

#include "core/billed_quantity.h"
#include "core/routines/text_routines.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/report/layout_json.h"
#include "platform/report/picture_file.h"

namespace lumenar::invoices {
namespace layouts {
// Without extern, a const pointer at namespace scope would have internal linkage and need an
// initializer here.
extern const char* const kNffatura13;
extern const char* const kNffatura2;
extern const char* const kCartacorrecao;
}  // namespace layouts

namespace paper_print_parts {

constexpr const char* kMask = "#,###,##0.00;-#,###,##0.00;0.00";

// Every column of the query's rows, from its first to its last.
report::MemoryTable tableOf(db::Query& q) {
  // Column names are taken before the active check, so a query that is not open still yields a
  // table, with no rows.
  std::vector<std::string> names;
  for (const auto& f : q.fields()) names.push_back(f->fieldName());
  report::MemoryTable t(names);
  if (!q.active()) return t;
  const int at = q.recNo();
  for (q.first(); !q.eof(); q.next()) {
    std::vector<db::Value> row;
    for (const auto& f : q.fields()) row.push_back(f->value());
    t.append(std::move(row));
  }
  // The walk leaves the cursor past the last row, so the row the caller stood on is restored. A
  // position of 0 or less means there is no row to return to.
  if (at > 0) q.setRecNo(at);
  return t;
}

// The current row alone, read later by bands that do not walk it.
report::MemoryTable currentRowOf(db::Query* q) {
  // A null query gives a table without columns, and a closed or empty one gives columns without a
  // row. Handlers read both as blanks, so callers need not test for a missing client, company or
  // carrier.
  std::vector<std::string> names;
  if (!q) return report::MemoryTable(names);
  for (const auto& f : q->fields()) names.push_back(f->fieldName());
  report::MemoryTable t(names);
  if (q->active() && !q->isEmpty()) {
    std::vector<db::Value> row;
    for (const auto& f : q->fields()) row.push_back(f->value());
    t.append(std::move(row));
  }
  t.first();
  return t;
}

// The query lives only for this call, so its rows are copied out. The table is left on its first
// row because the handlers read fields from it without positioning it.
report::MemoryTable selectTable(db::Transaction& tr, const std::string& sql, const db::NamedValues& params) {
  db::Query q(tr, "impnota");
  q.setSql(sql);
  for (const auto& [n, v] : params) q.setParam(n, v);
  q.open();
  report::MemoryTable t = tableOf(q);
  t.first();
  return t;
}

std::string text(const report::ReportData& d, std::string_view field) {
  const db::Value* v = d.find(field);
  return v && !db::isNull(*v) ? db::toText(*v) : std::string();
}

// A value that does not convert counts as zero, the same as a null or an absent column, so one bad
// field cannot abort the whole print.
Decimal number(const report::ReportData& d, std::string_view field) {
  const db::Value* v = d.find(field);
  if (!v || db::isNull(*v)) return Decimal();
  try {
    return db::toDecimal(*v, 4);
  } catch (const std::exception&) {
    return Decimal();
  }
}

// A band event may carry no data set, hence the test before the dereference here and in
// itemNumber.
std::string itemText(const report::PrintEvent& ev, std::string_view field) {
  return ev.data ? text(*ev.data, field) : std::string();
}
Decimal itemNumber(const report::PrintEvent& ev, std::string_view field) {
  return ev.data ? number(*ev.data, field) : Decimal();
}

// The invoice number zero-filled to six digits; longer numbers as they are.
std::string formNumber(const std::string& n) { return n.size() < 6 ? std::string(6 - n.size(), '0') + n : n; }

// The separator is added only once there is text, so an empty first part leaves no leading blank:
// "", "Rua A" and "10" give "Rua A 10".
std::string joinedWords(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

}  // namespace paper_print_parts
using namespace paper_print_parts;

PaperInvoiceData readPaperInvoice(db::Transaction& tr, std::int64_t invoice, db::Query& lines) {
  PaperInvoiceData d;
  // The left join keeps the invoice when its nfop matches no condpagto row; natureza is then null.
  // The carrier below uses an inner join, so an invoice without one gives an empty table and blank
  // fields.
  d.nota = selectTable(tr,
                       "select notas.*,condpagto.natureza from notas left join condpagto on "
                       "condpagto.codigo=notas.nfop where notas.codigo=:vcod",
                       {{"vcod", invoice}});
  d.transp = selectTable(tr,
                         "select transportadora.* from transportadora join notas on "
                         "notas.transporte=transportadora.codigo where notas.codigo=:vcod",
                         {{"vcod", invoice}});
  // This list fixes the column order of itens. The loop below goes through it for each line, and
  // every branch must push exactly one value, or the later values of the row would shift into the
  // wrong columns.
  std::vector<std::string> names = {"PRODUTO",   "NPROD", "UNIDADE", "CLFIS",    "TRIBUTOITEM",
                                    "QTDE",      core::kBilledQuantity, "UNITARIO", "UNITARIO2",
                                    "TOTAL",     "TOTAL2", "ICMS",    "ICMSITEM", "IPI",
                                    "IPIVL",     "IMPRIME", "CTR7",   "PESO",     "DECIMAISV1"};
  d.itens = report::MemoryTable(names);
  db::Query product(tr, "impnotaproduto");
  product.setSql("select ctr7,peso,decimaisv1,nome from produtos where codigo=:vcod");
  if (lines.active()) {
    const int at = lines.recNo();
    for (lines.first(); !lines.eof(); lines.next()) {
      // One query object serves all the lines: it is closed, given the next product code and
      // opened again.
      product.close();
      product.setParam("vcod", lines.fieldByName("PRODUTO").asInt64());
      product.open();
      std::vector<db::Value> row;
      for (const std::string& n : names) {
        if (n == "CTR7" || n == "PESO" || n == "DECIMAISV1") {
          // These three come from the product even if the desk's query has columns of the same
          // name, and are null when the product is not found.
          row.push_back(product.isEmpty() ? db::Value{} : product.fieldByName(n).value());
          continue;
        }
        const db::Field* f = lines.findField(n);
        // The product's own name stands in only when the lines have no NPROD column; a null NPROD
        // in an existing column stays null.
        if (!f && n == "NPROD" && !product.isEmpty()) {
          row.push_back(product.fieldByName("NOME").value());
          continue;
        }
        // The item columns are preferred. Lines that lack them fall back to ICMS and TRIBUTO, and
        // a column found under neither name goes in as null.
        if (!f && n == "ICMSITEM") f = lines.findField("ICMS");
        if (!f && n == "TRIBUTOITEM") f = lines.findField("TRIBUTO");
        row.push_back(f ? f->value() : db::Value{});
      }
      d.itens.append(std::move(row));
    }
    if (at > 0) lines.setRecNo(at);
  }
  return d;
}

report::Report nffatura13Report(PaperInvoiceData& data) {
  report::Report r(report::parseLayout(layouts::kNffatura13));
  r.setData("itens", data.itens);
  r.setData("nota", data.nota);
  r.setData("transp", data.transp);
  // The form prints one line per item through bd13tot; the title and item
  // bands only prepare it.
  r.band("bd13tit").height = 0;
  r.band("bd13itens").height = 0;
  report::MemoryTable* nota = &data.nota;
  r.setHandler("RLBand30BeforePrint", [nota](report::PrintEvent& ev) {
    const std::string n = formNumber(text(*nota, "NOTA"));
    ev["nnota13"].text = n;
    ev.report.element("nnota132").text = n;
    const std::string kind = text(*nota, "SAIENTR");
    // Any other kind, a blank one included, ticks the entry box, so exactly one of the two marks
    // shows.
    const bool exit = kind == "S" || kind == "D";
    ev["vsaida13"].visible = exit;
    ev["ventrada13"].visible = !exit;
  });
  r.setHandler("bd13titBeforePrint", [](report::PrintEvent& ev) {
    report::Report& rep = ev.report;
    rep.element("l13cod").text = itemText(ev, "PRODUTO");
    rep.element("l13desc").text = itemText(ev, "NPROD");
    rep.element("l13st").text = itemText(ev, "TRIBUTOITEM");
    rep.element("l13un").text = itemText(ev, "UNIDADE");
    rep.element("l13qtde").text = plainNumber(itemNumber(ev, core::kBilledQuantity));
    const db::Value* places = ev.data ? ev.data->find("DECIMAISV1") : nullptr;
    const int decimals = places && !db::isNull(*places) ? static_cast<int>(db::toInt64(*places)) : 2;
    // The price printed is UNITARIO2, the working copy, with as many decimals as the product's
    // DECIMAISV1 asks for, or 2 when that is null or absent.
    rep.element("l13unit").text = formatWithMask(core::NumberMask(decimals), itemNumber(ev, "UNITARIO2"));
    rep.element("l13icms").text = plainNumber(itemNumber(ev, "ICMSITEM"));
  });
  r.setHandler("bd13itensBeforePrint", [](report::PrintEvent& ev) {
    const bool hidden = itemText(ev, "IMPRIME") == "N" || itemText(ev, "CTR7") == "S";
    // The height is set both ways on each line because it keeps its last value: after one hidden
    // line, the following ones would stay at 0.
    ev.report.band("bd13tot").height = hidden ? 0 : 14;
    // Weight of the line: a PESO of 2.5 with 4 units billed gives 10.
    ev["vpeso"].text = plainNumber(itemNumber(ev, "PESO") * itemNumber(ev, core::kBilledQuantity));
  });
  r.setHandler("RLBand32BeforePrint", [nota](report::PrintEvent& ev) {
    for (int k = 1; k <= 10; ++k) {
      // Builds lt0113 for k = 1 up to lt1013 for k = 10. lt1113 is left out of the loop because it
      // shows on every page but the last.
      const std::string name = std::string("lt") + (k < 10 ? "0" : "") + std::to_string(k) + "13";
      ev[name].visible = ev.lastPage;
    }
    ev["lt1113"].visible = !ev.lastPage;
    const Decimal desconto = number(*nota, "DESCONTO2");
    ev["lfdesc13"].visible = ev["lvdesc13"].visible = !desconto.isZero();
    // DESCONTO2 carries its sign: above zero it is a charge, below zero a discount, and at zero
    // both the label and the value are hidden.
    ev["lfdesc13"].text = desconto > Decimal() ? "Encargos Financeiros no total da nota"
                                               : "Desconto concedido no total da nota";
    ev["lvdesc13"].text = formatWithMask(kMask, desconto);
  });
  return r;
}

RentalInvoiceData readRentalInvoice(const core::RentalInvoicePrint& p) {
  RentalInvoiceData d;
  if (p.itens) {
    d.itens = tableOf(*p.itens);
  }
  d.cliente = currentRowOf(p.cliente);
  // All the receivables are copied, not just the current row, because the totals band adds them
  // up. A null query gives an empty table and totals of zero.
  d.contarec = p.contarec ? tableOf(*p.contarec) : report::MemoryTable({});
  d.contarec.first();
  d.empresa = currentRowOf(p.empresa);
  d.transp = currentRowOf(p.transp);
  return d;
}

report::Report nffatura2Report(const core::RentalInvoicePrint& p, RentalInvoiceData& data) {
  report::Report r(report::parseLayout(layouts::kNffatura2));
  r.setData("itens", data.itens);
  r.setData("cliente", data.cliente);
  r.setData("contarec", data.contarec);
  r.setData("empresa", data.empresa);
  r.setData("transp", data.transp);
  r.element("aviso2").text = p.aviso2;
  r.element("obs1").text = p.obs1;
  r.element("lnpedido").text = p.lnpedido;
  r.element("nvias2").text = p.nvias2;
  static const char* const kFat[] = {"fat012", "fat022", "fat032", "fat042", "fat052", "fat062"};
  // Values pair with the element names by position, so p.fat may hold at most the six entries kFat
  // has names for.
  for (std::size_t k = 0; k < p.fat.size(); ++k) r.element(kFat[k]).text = p.fat[k];
  report::Element& logo = r.element("imageFatura");
  // With no path the picture is not loaded at all, and a picture that fails to load hides the
  // element as well.
  logo.visible = !p.imageFatura.empty() && report::loadPicture(logo, p.imageFatura);
  report::MemoryTable* empresa = &data.empresa;
  r.setHandler("RLBand2BeforePrint", [empresa](report::PrintEvent& ev) {
    ev["lende2"].text = joinedWords({text(*empresa, "LOGRA"), text(*empresa, "ENDERECO"), text(*empresa, "NUMERO")});
    ev["lende3"].text = joinedWords({text(*empresa, "CEP"), text(*empresa, "CIDADE"), text(*empresa, "ESTADO")});
  });
  r.setHandler("RLBand3BeforePrint", [](report::PrintEvent& ev) {
    std::string obs = itemText(ev, "OBS2");
    const auto b = obs.find_first_not_of(" \t\r\n");
    // Trims both ends: in "  obs \n" the text runs from index 2 to 4, so 3 characters are kept.
    // The npos test comes first because substr would throw on a text that is all blanks.
    obs = b == std::string::npos ? std::string() : obs.substr(b, obs.find_last_not_of(" \t\r\n") - b + 1);
    ev["ItensContratoOBS"].text = obs;
  });
  report::MemoryTable* contarec = &data.contarec;
  r.setHandler("RLBand4BeforePrint", [contarec](report::PrintEvent& ev) {
    // The order's receivables: the total is what they charge, the discount
    // (or surcharge) what was taken off, the sub-total the two together.
    Decimal total, discount;
    contarec->first();
    // The first row decides which order is totalled; receivables of other orders in the same table
    // are skipped.
    const std::string order = text(*contarec, "PEDIDO");
    for (; !contarec->eof(); contarec->next()) {
      if (text(*contarec, "PEDIDO") != order) continue;
      total = total + number(*contarec, "VALOR");
      discount = discount + number(*contarec, "DESCONTO");
    }
    // The loop ends past the last row, so the table is put back on its first for later readers.
    contarec->first();
    // Discounts are negative in DESCONTO, so subtracting adds them back: VALOR 90 and 60 with
    // DESCONTO -10 and 0 give a total of 150, a discount of -10 and a sub-total of 160.
    ev["ltotloca2"].text = formatWithMask(kMask, total - discount);
    ev["ltotlocaDesc"].text = formatWithMask(kMask, discount);
    ev["ltotlocaLiqui"].text = formatWithMask(kMask, total);
  });
  return r;
}

CorrectionLetterData readCorrectionLetter(db::Transaction& tr, const core::CorrectionLetterPrint& p) {
  CorrectionLetterData d;
  d.nota = selectTable(tr,
                       "select notas.*,condpagto.natureza from notas left join condpagto on "
                       "condpagto.codigo=notas.nfop where notas.codigo=:vcod",
                       {{"vcod", p.invoice}});
  return d;
}

report::Report cartacorrecaoReport(const core::CorrectionLetterPrint& p, CorrectionLetterData& data) {
  report::Report r(report::parseLayout(layouts::kCartacorrecao));
  r.setData("nota", data.nota);
  // The sixth name breaks the run of the first five, so the names are listed rather than built
  // from the index.
  static const char* const kCompany[] = {"cc1", "cc2", "cc3", "cc4", "cc5", "cce5"};
  for (std::size_t k = 0; k < p.company.size(); ++k) r.element(kCompany[k]).text = p.company[k];
  report::Element& logo = r.element("logoempcc");
  logo.visible = !p.logo.empty() && report::loadPicture(logo, p.logo);
  r.element("RLImage1").visible = false;
  r.element("ccchavenumero").text = p.chave;
  r.element("ccchavebarras").text = p.chave;
  // The same key feeds the readable number and the bars; with an empty key there is nothing to
  // encode, so the bars are hidden.
  r.element("ccchavebarras").visible = !p.chave.empty();
  r.element("nnotacorrecao").text = p.nnota;
  r.element("ccprot").text = p.protocolo;
  r.element("cclote").text = p.lote;
  r.element("vccorgao").text = p.orgao;
  r.element("cccorrecao").text = p.correcao;
  report::MemoryTable* nota = &data.nota;
  r.setHandler("RLBand1BeforePrint", [nota](report::PrintEvent& ev) {
    // The invoice row keeps its address number in NUMEROEND, unlike the company row of the rental
    // invoice, which uses NUMERO.
    ev["ccend"].text = joinedWords({text(*nota, "LOGRA"), text(*nota, "ENDERECO"), text(*nota, "NUMEROEND")});
  });
  return r;
}

}  // namespace lumenar::invoices
