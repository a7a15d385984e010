/*
 * Turns receipt data into printable reports. Each builder parses an embedded layout text into a
 * new Report and then writes into elements by name, so the names used here have to match those in
 * the layout. The company block can be read with readCompanyBlock and is passed in by the caller,
 * and small text helpers format dates, title lines and amounts before they are placed. Most values
 * are fixed while building; the account closing adds its total up later, as its bands print.
 */
#include "finance/receipts/receipt_layouts.h"

#include "core/routines/text_routines.h"
#include "core/staff/print_requests.h"
#include "platform/base/number_format.h"
#include "platform/db/query.h"
#include "platform/report/layout_json.h"

namespace lumenar::finance {
namespace layouts {
// extern is needed on these const pointers: without it they would be internal to this file and
// would need their values here.
extern const char* const kRecfecha;
extern const char* const kRecibo2;
extern const char* const kRecibocx;
extern const char* const kConsumo;
}  // namespace layouts

namespace {


// Empty parts are skipped together with their space: "Rua", "" and "10" give "Rua 10".
std::string joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += " ";
    out += p;
  }
  return out;
}

void fillCompany(report::Report& r, const CompanyBlock& c) {
  r.element("empnome").text = c.nome;
  r.element("empende").text = joined({c.logra, c.endereco, c.numero, c.bairro});
  r.element("empcidade").text = joined({c.cep, c.cidade, c.estado});
  r.element("empcontato").text = joined({c.fone, c.email});
}

std::string dateText(const std::optional<Date>& d) { return d ? toBr(*d) : std::string(); }

}  // namespace

report::Layout recfechaLayout() { return report::parseLayout(layouts::kRecfecha); }
report::Layout recibo2Layout() { return report::parseLayout(layouts::kRecibo2); }
report::Layout recibocxLayout() { return report::parseLayout(layouts::kRecibocx); }
report::Layout consumoLayout() { return report::parseLayout(layouts::kConsumo); }

// An unknown company code gives a block of empty strings, not an error, so a receipt filled from
// it has a blank heading.
CompanyBlock readCompanyBlock(db::Transaction& tr, std::int64_t empresa) {
  CompanyBlock c;
  db::Query q(tr, "empresarecibo");
  q.setSql("select * from empresa where codigo=:vcod");
  q.paramByName("vcod").setAsInteger(empresa);
  q.open();
  if (q.isEmpty()) return c;
  const auto text = [&](const char* column) {
    // findField may return null for a column the table lacks; that part of the block then stays
    // empty.
    const db::Field* f = q.findField(column);
    return f ? f->asString() : std::string();
  };
  c.nome = text("NOME");
  c.logra = text("LOGRA");
  c.endereco = text("ENDERECO");
  c.numero = text("NUMERO");
  c.bairro = text("BAIRRO");
  c.cep = text("CEP");
  c.cidade = text("CIDADE");
  c.estado = text("ESTADO");
  c.fone = text("FONE");
  c.email = text("EMAIL");
  return c;
}

// A missing date leaves its label with nothing after it.
std::string receiptTitleLine(std::int64_t pedido, std::int64_t nota, const std::optional<Date>& emissao,
                             const std::optional<Date>& vencto) {
  return "Ped " + std::to_string(pedido) + " NF " + std::to_string(nota) + " Dt.Venda: " + dateText(emissao) +
         " Vencto: " + dateText(vencto);
}

std::string amountInWordsText(const Decimal& total) {
  // Two decimals always: 12,5 is read as twelve reais and fifty centavos.
  return "(" + core::AmountInWords(formatWithMask("0.00", total)) + ")";
}

report::Report recibocxReport(const TitlesReceipt& receipt) {
  report::Report r(recibocxLayout());
  fillCompany(r, receipt.company);
  r.element("lnome").text = receipt.lnome;
  r.element("lende").text = receipt.lende;
  r.element("lcpf").text = receipt.lcpf;
  r.element("lrg").text = receipt.lrg;
  r.element("lobsrec").text = receipt.lobsrec;
  r.element("Nusuario").text = receipt.usuario;
  r.element("lpedido").text.clear();
  r.element("lvalor").text = formatMoney(receipt.total);
  r.element("lvalora").text = formatMoney(receipt.total);
  r.element("ext").text = amountInWordsText(receipt.total);
  std::string lines;
  // The break goes before each line but the first, so the text ends without an empty line.
  for (const std::string& l : receipt.titulo) lines += (lines.empty() ? "" : "\n") + l;
  r.element("titulo").text = lines;
  return r;
}

report::Report recibo2Report(const core::ReceiptRequest& request, const CompanyBlock& company) {
  report::Report r(recibo2Layout());
  fillCompany(r, company);
  r.element("NOME").text = request.name;
  r.element("lref1").text = request.lref1;
  r.element("lref2").text = request.lref2;
  r.element("lref3").text = request.lref3;
  r.element("lref4").text = request.lref4;
  r.element("VALOR").text = formatMoney(request.value);
  r.element("lvalor1").text = request.lvalor1;
  r.element("lvalor2").text.clear();
  return r;
}

// Both handlers hold total by reference and run only when the report prints, so total is still
// untouched when this function returns.
report::Report recfechaReport(const AccountClosing& closing, Decimal& total) {
  report::Report r(recfechaLayout());
  r.element("empnome").text = closing.company.nome;
  r.element("empfone").text = closing.company.fone;
  r.element("empemail").text = closing.company.email;
  r.element("rodnome").text = closing.company.nome;
  r.element("rodcliente").text = closing.clientName;
  r.element("llibera").text = closing.llibera;
  r.element("V").text = closing.V;
  report::Element& picture = r.element("imagerec");
  picture.file = closing.picture;
  picture.visible = !closing.picture.empty();
  // A sale of 50,00 followed by another letter's line of 20,00 adds 30,00 to total. Running the
  // report a second time without zeroing total would build on the former sum.
  r.setHandler("RLBand8BeforePrint", [&total](report::PrintEvent& ev) {
    const Decimal line = db::toDecimal(ev.value("TOTAL"), 2);
    if (db::toText(ev.value("VD")) == "V")
      total += line;
    else
      total -= line;
  });
  // Prints the sum as it stands at that moment, so this band has to come after the lines it
  // totals.
  r.setHandler("RLBand9BeforePrint",
               [&total](report::PrintEvent& ev) { ev["ltotal"].text = formatWithMask(kRecfechaTotalMask, total); });
  return r;
}

report::Report consumoReport(const std::string& companyName, const std::string& regulamento,
                             const std::string& picture) {
  report::Report r(consumoLayout());
  r.element("empnome").text = companyName;
  r.element("regulamento").text = regulamento;
  report::Element& image = r.element("imagemconsumo");
  image.file = picture;
  image.visible = !picture.empty();
  return r;
}

}  // namespace lumenar::finance
