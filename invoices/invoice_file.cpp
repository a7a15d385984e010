#include "invoices/invoice_file.h"

#include <cstdio>
#include <filesystem>

#include "core/billed_quantity.h"
#include "core/invoice_link.h"
#include "core/invoice_recipient.h"
#include "core/routines/text_routines.h"
#include "platform/base/codepage.h"
#include "platform/base/control_text.h"
#include "platform/base/file_write.h"
#include "platform/base/number_format.h"
#include "platform/base/paths.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::invoices {
// Named rather than anonymous: the build joins this folder's sources.
namespace notas1 {

constexpr const char* kAmount = "###########0.00;-###########0.00;###########0.00";
constexpr const char* kRate = "#0.00;-#0.00;#0.00";

std::string amount(const Decimal& v) { return formatWithMask(kAmount, v); }

std::string dateText(const db::Field& f) { return f.isNull() ? std::string() : toBr(f.asDate()); }

std::string timeText(const db::Field& f) {
  if (f.isNull()) return {};
  const Time t = f.asTime();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

std::string firstChars(std::string_view text, std::size_t n) { return utf8Substr(text, 0, n); }

std::string trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1));
}

// Each field on its record's line: a line break or another control
// character a value holds (an older registration's, a note's) is a blank.
class Record {
 public:
  explicit Record(const char* type) : text_(type) {}
  Record& add(std::string_view field) {
    text_ += '|';
    text_ += oneLine(field);
    return *this;
  }
  std::string line() const { return text_ + "\r\n"; }

 private:
  std::string text_;
};

// The recipient's own row: the client's, or the supplier's on a return.
const std::string kInvoiceSql =
    "select n.*, coalesce(c.nome, f.nome) nome1, coalesce(c.estado, f.estado) estado1, coalesce(c.fone, f.fone) "
    "fone1, c.ie_sub, c.calciva, t.cnpj tcnpj, t.ie tie, t.endereco endereco2, t.cidade cidade2, t.nome ntransp, "
    "cp.natureza, e.im from notas n " +
    core::recipientJoins("n", "c", "f") +
    " left join transportadora t on t.codigo=n.transporte left join condpagto cp on cp.codigo=n.nfop left join "
    "empresa e on e.codigo=n.empresa where n.codigo=:k";

const std::string kItemsSql = "select i.pedido, i.produto, i.vd, " + core::billedQuantityColumn("i") +
                              ", i.unitario2, i.total2, i.tributo, i.icms, i.ipi, p.nome, p.ncm, p.unidade from "
                              "notas n join itenspedido i on " + core::linkedToInvoice("i", "n") +
                              " join produtos p on p.codigo=i.produto where n.codigo=:k order by p.nome, i.codigo";

class Builder {
 public:
  Builder(db::Transaction& tr, InvoiceFileContent& out) : tr_(tr), out_(out) {}

  void invoice(std::int64_t key) {
    db::Query n(tr_, "notas1invoice");
    n.setSql(kInvoiceSql);
    n.setParam("k", key);
    n.open();
    if (n.eof()) return;
    const std::string nota = n["NOTA"].asString();
    const std::string who = "Cliente " + n["CLIENTE"].asString() + " " + n["NOME"].asString();
    const std::string rg = n["RG"].asString();
    const bool exempt = rg == "ISENTO";
    const std::string cpf = core::DigitsOnly(n["CPF"].asString());

    // Record 20: every field stays in place; a missing one is written empty.
    const bool cancelled = n["CANCELADA"].asString() == "S";
    std::string reason;
    if (cancelled) {
      const std::string obs = n["OBS"].asString();
      if (utf8Length(obs) < 15) error("Nota " + nota + " foi cancelada e está sem justificativa no campo OBS");
      reason = firstChars(oneLine(obs), 50);
    }
    const std::string bairro = n["BAIRRO"].asString(), cidade = n["CIDADE"].asString();
    const std::string cep = core::DigitsOnly(n["CEP"].asString());
    if (!exempt) {
      if (bairro.empty()) error(who + " sem Bairro");
      if (cidade.empty()) error(who + " sem Cidade");
      if (n["ESTADO1"].asString().empty()) error(who + " sem UF");
      if (cep.size() < 8) error(who + " CEP inválido");
    }
    // A postal code that failed its check is not sent; its place stays.
    const std::string cepField = !exempt && cep.size() < 8 ? std::string() : cep;
    std::string ie;
    if (cpf.size() > 11) {
      const std::string rgDigits = core::DigitsOnly(rg);
      if (exempt) ie = "000000000";
      else if (rgDigits.empty()) error(who + " Sem Inscrição Estadual");
      else ie = rgDigits;
    }
    if (cpf.empty() && !exempt) error(who + " sem CPF");
    const std::string serie = n["SERIE"].asString();
    const std::string hora = timeText(n["HORA"]);
    const std::string cfop = firstChars(core::DigitsOnly(n["CFOP"].asString()), 4);
    Record r20("20");
    r20.add(cancelled ? "C" : "I").add(reason).add(n["NATUREZA"].asString()).add(serie.empty() ? "0" : serie)
        .add(nota).add(dateText(n["EMISSAO"]) + " " + hora).add(dateText(n["SAIDA"]) + " " + hora)
        .add(n["SAIENTR"].asString() == "E" ? "0" : "1").add(cfop)
        .add(n["VALORSERVICO"].asDecimal() > Decimal() ? n["IE_SUB"].asString() + n["ESTADO1"].asString() : "")
        .add(core::DigitsOnly(n["IM"].asString())).add(cpf).add(n["NOME"].asString())
        .add(n["ENDERECO"].asString()).add("1").add("").add(bairro).add(cidade).add(n["ESTADO"].asString())
        .add(cepField).add("Brasil").add(firstChars(core::DigitsOnly(n["FONE1"].asString()), 10)).add(ie);
    emit(r20);
    ++out_.result.invoices;

    // Records 30, one per item sold or entered (returns are left out).
    const Decimal invoiceIpi = n["IPI"].asDecimal();
    Decimal itemSum;
    db::Query items(tr_, "notas1items");
    items.setSql(kItemsSql);
    items.setParam("k", key);
    items.open();
    if (items.eof()) error("NF " + nota + " Cliente " + n["CLIENTE"].asString() + " " + n["NOME1"].asString() +
                           " sem os itens da nota");
    for (; !items.eof(); items.next()) {
      if (items["VD"].asString() == "D") continue;
      const Decimal total = items["TOTAL2"].asDecimal();
      const std::string tributo = items["TRIBUTO"].asString();
      std::string ncm = items["NCM"].asString();
      if (utf8Length(ncm) < 8) ncm = std::string(8 - utf8Length(ncm), ' ') + ncm;
      const bool withIpi = !invoiceIpi.isZero();
      Record r30("30");
      r30.add(items["PRODUTO"].asString()).add(items["NOME"].asString()).add(ncm).add(items["UNIDADE"].asString())
          .add(formatWithMask("######0.0000;-######0.0000;######0.0000", items[core::kBilledQuantity].asDecimal()))
          .add(formatWithMask("##########0.0000;-##########0.0000;##########0.0000", items["UNITARIO2"].asDecimal()))
          .add(amount(total)).add(firstChars(tributo, 3)).add(formatWithMask(kRate, items["ICMS"].asDecimal()))
          .add(withIpi ? formatWithMask("00.00;-00.00;00.00", items["IPI"].asDecimal()) : formatWithMask(kRate, Decimal()))
          .add(amount(withIpi ? (total * items["IPI"].asDecimal()).divide(Decimal::fromInt(100), 4) : Decimal()));
      emit(r30);
      ++out_.result.items;
      itemSum += total;
      if (utf8Length(trimmed(tributo)) < 3)
        error("NF " + nota + " Ped " + items["PEDIDO"].asString() + " Produto " + items["PRODUTO"].asString() + " " +
              items["NOME"].asString() + " Situação tributária incorreta");
    }

    // Record 40. The discount is an amount taken off the value, the surcharge
    // lives in DESPESA; the rounding rule and the check both compare against
    // the sum with freight, as VALORNOTA holds it.
    const Decimal discount = n["DESCONTO"].asDecimal().abs();
    const Decimal st = n["CALCIVA"].asString() == "S" ? n["VALORICMSSUB"].asDecimal() : Decimal();
    const Decimal valorNota = n["VALORNOTA"].asDecimal();
    const Decimal sum = itemSum - discount + invoiceIpi + n["DESPESA"].asDecimal() + st + n["FRETE"].asDecimal();
    const Decimal d = sum - valorNota;
    const Decimal tolerance = *Decimal::parse("0.02");
    const Decimal total = (d.abs() <= tolerance) ? sum : valorNota;
    if (amount(sum) != amount(total))
      error("Valor não confere. Verifique se todos os itens da NF " + nota + " consta o numero da nf");
    Record r40("40");
    r40.add(amount(n["BASE"].asDecimal())).add(amount(n["ICMS"].asDecimal())).add(amount(n["BASEICMSSUB"].asDecimal()))
        .add(amount(n["VALORICMSSUB"].asDecimal())).add(amount(n["TOTALPRO"].asDecimal()))
        .add(amount(n["FRETE"].asDecimal())).add(amount(n["SEGURO"].asDecimal())).add(amount(discount))
        .add(amount(invoiceIpi)).add(amount(n["DESPESA"].asDecimal())).add(amount(total))
        .add(amount(n["VALORSERVICO"].asDecimal())).add(formatWithMask(kRate, n["ISS"].asDecimal()))
        .add(amount(n["VALORISS"].asDecimal()));
    emit(r40);

    // Record 50. A missing freight payer is listed, not fatal.
    const std::string payer = trimmed(n["PAGTOFRETE"].asString());
    std::string payerField;
    if (payer.size() == 1 && payer[0] >= '0' && payer[0] <= '9') payerField = std::to_string(payer[0] - '0' - 1);
    else error("NF " + nota + " sem o responsável pelo frete (PAGTOFRETE)");
    const std::string state = n["ESTADO"].asString();
    Record r50("50");
    r50.add(payerField).add(core::DigitsOnly(n["TCNPJ"].asString())).add(n["NTRANSP"].asString())
        .add(core::DigitsOnly(n["TIE"].asString())).add(n["ENDERECO2"].asString()).add(n["CIDADE2"].asString())
        .add(state).add(core::DigitsOnly(n["PLACA"].asString())).add(state)
        .add(formatWithMask("###############;-###############;###############", n["QTDE"].asDecimal()))
        .add(n["ESPECIE"].asString()).add(n["MARCA"].asString()).add(std::to_string(n["NUMERO"].asInt64()))
        .add(formatWithMask("##########0.000;-##########0.000;##########0.000", n["PESOLIQUIDO"].asDecimal()))
        .add(formatWithMask("##########0.000;-##########0.000;##########0.000", n["PESOBRUTO"].asDecimal()));
    emit(r50);
  }

  void emit(const Record& r) { text_ += r.line(); }
  // A line of the error list, on one line whatever the names it quotes hold.
  void error(const std::string& line) { out_.result.errors.push_back(oneLine(line)); }
  std::string& text() { return text_; }

 private:
  db::Transaction& tr_;
  InvoiceFileContent& out_;
  std::string text_;
};

std::string count5(int n) {
  std::string s = std::to_string(n);
  return s.size() < 5 ? std::string(5 - s.size(), '0') + s : s;
}

}  // namespace notas1

InvoiceFileContent buildInvoiceFile(db::Transaction& tr, const InvoiceFileRequest& rq) {
  InvoiceFileContent out;
  notas1::Builder b(tr, out);
  const std::string cnpj = core::DigitsOnly(
      db::toText(db::selectValue(tr, "select cnpj from empresa where codigo=:e", {{"e", std::int64_t{rq.empresa}}})));
  notas1::Record header("10");
  header.add("1,00").add(cnpj).add(toBr(rq.from)).add(toBr(rq.to));
  b.emit(header);
  if (cnpj.empty()) {
    b.error(kCompanyWithoutCnpj);
  } else {
    for (size_t i = 0; i < rq.invoices.size(); ++i) {
      if (rq.progress) rq.progress(static_cast<int>(i) + 1);
      b.invoice(rq.invoices[i]);
    }
  }
  const int n = out.result.invoices;
  notas1::Record trailer("90");
  using notas1::count5;
  trailer.add(count5(n)).add(count5(out.result.items)).add(count5(n)).add(count5(n)).add(count5(0));
  b.emit(trailer);
  // The reading program expects the UTF-8 mark in front of Windows-1252 text.
  out.notas = "\xEF\xBB\xBF" + utf8ToWin1252(b.text());
  std::string errors;
  for (const std::string& e : out.result.errors) errors += e + "\r\n";
  out.erros = utf8ToWin1252(errors);
  out.result.message = out.result.errors.empty() ? kInvoiceFileDone : kInvoiceFileHasErrors;
  return out;
}

InvoiceFileResult writeInvoiceFile(db::Transaction& tr, const InvoiceFileRequest& rq) {
  InvoiceFileContent c = buildInvoiceFile(tr, rq);
  const std::filesystem::path notas = mapPath("c:\\notas1.txt");
  // The drive's folder always exists where the reading program runs.
  createFolders(notas.parent_path());
  writeFileAtomically(mapPath("c:\\erros1.txt"), c.erros);
  writeFileAtomically(notas, c.notas);
  return std::move(c.result);
}

}  // namespace lumenar::invoices
