// The occurrences register of a collaborator: list, editor, printed listing
// and receipt.
#include <algorithm>

#include "core/data/conexao.h"
#include "core/routines/text_routines.h"
#include "core/staff/colabora.h"
#include "core/staff/print_requests.h"
#include "core/staff/staff_layouts.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/forms/application.h"
#include "platform/report/data.h"
#include "platform/report/preview/preview.h"
#include "platform/report/report.h"

namespace lumenar::core {
namespace {

// Keeps a collaborator's occurrences through two datasets: ocorre lists a period for the grid, and
// session.conexao.ocorrencia holds the entry being edited. A click in the grid or on edit loads
// the selected code into the second, and the Ok button posts it and refreshes the first. Printing
// runs a query of its own over the same dates, while the receipt is built from the entry. The
// queries select tipo='Oco', so an entry needs that type to appear.
constexpr const char* kOneOccurrence =
    "select ocorrencias.* from ocorrencias where ocorrencias.codigo=:vcod and ocorrencias.tipo='Oco' "
    "order by ocorrencias.data,ocorrencias.colaborador,ocorrencias.obs";

// Strips spaces but not tabs or line breaks. A text of spaces alone becomes empty: the first erase
// removes everything, and the second starts at npos + 1, which is 0.
std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The amount as the workstation writes a number ("150,5"), with the second
// decimal digit restored ("150,50") so the words say the cents.
std::string amountText(const Decimal& value) {
  std::string text = formatWithMask("0.##", value.abs());
  const std::size_t comma = text.find(',');
  // The distance counts the comma itself: "150,5" gives 2 and gains a zero, "150,25" gives 3 and
  // stays, and "150" has no comma. The sign was already dropped by abs().
  if (comma != std::string::npos && text.size() - comma == 2) text += '0';
  return text;
}

}  // namespace

// Both dates are included in the period. The SQL is set while the query is closed, and its three
// parameters are filled before it opens.
void TFormcolabora::btperiodoClick() {
  ocorre.close();
  ocorre.setSql(
      "select ocorrencias.*,vendedor.nome nomecola from ocorrencias,vendedor where ocorrencias.data>=:vperi and "
      "ocorrencias.data<=:vperf and ocorrencias.colaborador=vendedor.cod and ocorrencias.colaborador=:vcod and "
      "ocorrencias.tipo='Oco' order by ocorrencias.data,ocorrencias.colaborador,ocorrencias.obs");
  ocorre.setParam("vperi", dti.date());
  ocorre.setParam("vperf", dtf.date());
  ocorre.setParam("vcod", staffCode());
  ocorre.open();
}

void TFormcolabora::openOccurrence(std::int64_t code) {
  db::DataSet& entry = session.conexao.ocorrencia;
  entry.close();
  entry.setSql(kOneOccurrence);
  entry.setParam("vcod", code);
  entry.open();
}

void TFormcolabora::gridocorreCellClick() {
  if (ocorre.active() && !ocorre.isEmpty()) openOccurrence(ocorre.fieldByName("CODIGO").asInt64());
}

void TFormcolabora::bteditaocoClick() {
  if (!ocorre.active() || ocorre.isEmpty()) return;
  openOccurrence(ocorre.fieldByName("CODIGO").asInt64());
  gpregistro.setVisible(true);
  dbobsoco.setFocus();
}

void TFormcolabora::btnovoocoClick() {
  db::DataSet& entry = session.conexao.ocorrencia;
  // append needs an open dataset, and code 0 serves to open it when no entry was loaded yet.
  if (!entry.active()) openOccurrence(0);
  entry.append();
  // Without this code the new entry would be missing from the collaborator's list and printout,
  // which both filter on it.
  entry.fieldByName("COLABORADOR").setAsInteger(staffCode());
  entry.fieldByName("DATA").setAsDate(today());
  entry.fieldByName("HORA").setAsTime(timeNow());
  entry.fieldByName("LISTAGEM").setAsString("S");
  entry.fieldByName("BAIXA").setAsString("N");
  entry.fieldByName("TIPO").setAsString("Oco");
  gpregistro.setVisible(true);
  dbobsoco.setFocus();
}

void TFormcolabora::btokocoClick() {
  gpregistro.setVisible(false);
  db::DataSet& entry = session.conexao.ocorrencia;
  // Posting in Browse state is avoided because there is nothing pending. The post comes before the
  // refresh so that the list picks up the change.
  if (entry.active() && entry.state() != db::DataSetState::Browse) entry.post();
  if (ocorre.active()) ocorre.refresh();
}

void TFormcolabora::btexcluiocoClick() {
  if (!ocorre.active() || ocorre.isEmpty()) return;
  // The position is noted before the delete and then capped at the new count: deleting row 5 of 5
  // lands on row 4, while deleting row 2 of 5 stays on 2, now the following entry.
  const int row = ocorre.recNo();
  exec("delete from ocorrencias where codigo=:vcod", {{"vcod", ocorre.fieldByName("CODIGO").asInt64()}});
  ocorre.reopen();
  if (!ocorre.isEmpty()) ocorre.setRecNo(std::min(row, ocorre.recordCount()));
}

void TFormcolabora::btimprimeocoClick() {
  Tconexao& dm = session.conexao;
  const std::string name = dm.colabora.active() ? dm.colabora.fieldByName("NOME").asString() : std::string();
  dm.locorre.close();
  dm.locorre.setSql(
      "select ocorrencias.*,vendedor.nome nvend from ocorrencias,vendedor where "
      "ocorrencias.colaborador=vendedor.cod and ocorrencias.colaborador=:vvend and ocorrencias.data>=:vini and "
      "ocorrencias.data<=:vfim and ocorrencias.tipo='Oco' order by ocorrencias.data,ocorrencias.obs");
  dm.locorre.setParam("vvend", staffCode());
  dm.locorre.setParam("vini", dti.date());
  dm.locorre.setParam("vfim", dtf.date());
  dm.locorre.open();

  report::DbData rows(dm.locorre);
  // A table of one row feeds the company name to the layout; first() puts it on that row before
  // the report reads it.
  report::MemoryTable company({"NOME"});
  company.append({dm.empresa.active() ? dm.empresa.fieldByName("NOME").asString() : std::string()});
  company.first();
  report::Report listing(ocorrenciasLayout());
  listing.setData("qlocorre", rows);
  listing.setData("empresa", company);
  listing.element("titocorre").text = "Ocorrências no período de " + toBr(dti.date()) + " a " + toBr(dtf.date());
  listing.element("titocorre1").text = "Movimentação de: " + name;
  listing.element("assvendedor").text = name;
  // The total is a member, so it must return to zero before every print. The row handler adds each
  // amount, and the summary handler writes the sum.
  totocorre_ = Decimal();
  listing.setHandler("linhaBeforePrint",
                     [this](report::PrintEvent& ev) { totocorre_ += db::toDecimal(ev.value("VALOR"), 2); });
  listing.setHandler("resumoBeforePrint", [this](report::PrintEvent& ev) {
    ev["totocorre"].text = formatMoney(totocorre_);
  });
  report::preview::preview(session.app, listing, true, "Ocorrências");
}

// The receipt prints once, for this occurrence alone; the finance window that
// owns the layout needs no payables row to carry it.
void TFormcolabora::btreciboClick() {
  db::DataSet& entry = session.conexao.ocorrencia;
  if (!entry.active() || entry.isEmpty()) return;
  // Pending changes are saved first, so the receipt shows what is stored.
  if (entry.state() != db::DataSetState::Browse) entry.post();
  ReceiptRequest receipt;
  receipt.lref1 = "Lançamento direto a colaboradores";
  receipt.lref2 = toBr(entry.fieldByName("DATA").asDate()) + " " + entry.fieldByName("HORA").asString();
  receipt.lref3 = entry.fieldByName("LISTAGEM").asString() == "S" ? "Descontar" : "Creditar";
  receipt.lref4 = trimmed(entry.fieldByName("OBS").asString());
  receipt.value = entry.fieldByName("VALOR").asDecimal();
  // The words are made from the amount without its sign, while receipt.value keeps it.
  receipt.lvalor1 = AmountInWords(amountText(receipt.value));
  receipt.name = session.conexao.colabora.fieldByName("NOME").asString();
  callWindow(session, session.finance.printReceipt, receipt);
  gpregistro.setVisible(false);
}

}  // namespace lumenar::core
