// The lists the registers print on the financial layouts: the bank-slip
// register (relboleto), the received cheques (chequeform, and chequerec and
// the issued ones chequeemi of the cheques panel), the bank control
// (ctrlbco), the receivables listing per client (relctarec) and the
// direct-collection list (cobranca).
#include <algorithm>
#include <array>
#include <memory>

#include "platform/base/datetime.h"
#include "platform/db/value.h"
#include "reports/financial/financial.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kRelboleto;
extern const char* const kChequeform;
extern const char* const kCtrlbco;
extern const char* const kRelctarec;
extern const char* const kCobranca;
extern const char* const kChequerec;
extern const char* const kChequeemi;
}  // namespace layouts

namespace {

bool filled(const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; }

// A received cheque takes a second line only when it says where it went.
void chequeformHandlers(report::Report& r, FinancialRun&) {
  r.setHandler("bdchequeBeforePrint", [](report::PrintEvent& ev) {
    const bool destination = filled(text(ev, "DESTINO"));
    ev.band.height = destination ? 30 : 15;
    ev["ldestino"].visible = destination;
    ev["destino"].visible = destination;
  });
}

// Credits and debits summed as printed; the balance is credits − debits.
void ctrlbcoHandlers(report::Report& r, FinancialRun&) {
  struct Totals {
    Decimal credit, debit;
  };
  auto t = std::make_shared<Totals>();
  r.setHandler("bdbancoBeforePrint", [t](report::PrintEvent& ev) {
    ev["bcocart"].text = text(ev, "BANCO") + "/" + text(ev, "CARTEIRA");
    t->credit += money(ev, "VALORCRE");
    t->debit += money(ev, "VALORDEB");
  });
  r.setHandler("bdtotbancoBeforePrint", [t](report::PrintEvent& ev) {
    ev["totcre"].text = masked(kMoney, t->credit);
    ev["totdeb"].text = masked(kMoney, t->debit);
    ev["saldo"].text = masked(kMoney, t->credit - t->debit);
  });
}

// Days late of a receivable as the listing shows them: none before the due
// date; an open title late until today; otherwise the days its settlement
// came after the due date.
int lateDays(const db::Value& vencto, const db::Value& baixa, Date today) {
  if (db::isNull(vencto)) return 0;
  const Date due = db::toDate(vencto);
  if (today < due) return 0;
  if (today > due && !settled(baixa)) return daysBetween(due, today);
  if (!settled(baixa)) return 0;
  return std::max(0, daysBetween(due, db::toDate(baixa)));
}

void relctarecHandlers(report::Report& r, FinancialRun& fr) {
  std::string group;
  if (const auto it = fr.run.groupFields.find("gporcta"); it != fr.run.groupFields.end()) group = it->second;
  r.setHandler("bdcliBeforePrint", [group](report::PrintEvent& ev) {
    std::string line;
    if (group.empty() || group == "codcli" || group == "CODCLI") {
      line = text(ev, "CODCLI") + " - " + text(ev, "NOME") + " - " + text(ev, "CIDADE") + " - " + text(ev, "LOGRA") +
             " " + text(ev, "ENDERECO") + " " + text(ev, "NUMERO") + " - " + text(ev, "FONE") + " - " +
             text(ev, "BAIRRO");
    } else if (group == "Cidade" || group == "CIDADE") {
      line = text(ev, "CIDADE");
    }
    ev["lcliente"].text = line;
  });
  const Date today = fr.today;
  r.setHandler("bdtituloBeforePrint", [today](report::PrintEvent& ev) {
    ev["atra"].text = std::to_string(lateDays(ev.value("VENCTO"), ev.value("BAIXA"), today));
  });
}

// The group's label names the slip of its first title.
void cobrancaHandlers(report::Report& r, FinancialRun&) {
  r.setHandler("bdgpocobBeforePrint", [](report::PrintEvent& ev) {
    ev.report.element("nticob").text = " Boleto " + text(ev, "BOLETO");
  });
}

}  // namespace

std::span<const FinancialLayout> listLayouts() {
  static const std::array<FinancialLayout, 7> table{{
      {"relboleto", layouts::kRelboleto, "", {"titboleto"}, {"qboleto"}, {}},
      {"chequeform",
       layouts::kChequeform,
       "Relação de cheques recebidos / a receber",
       {"subtitcheque"},
       {"chequerec"},
       chequeformHandlers},
      {"ctrlbco", layouts::kCtrlbco, "Controle Bancário", {"subtitcheemi"}, {"chequese"}, ctrlbcoHandlers},
      {"relctarec", layouts::kRelctarec, "", {"ltitfat"}, {"dqrecebe"}, relctarecHandlers},
      {"chequerec",
       layouts::kChequerec,
       "Relação de cheques recebidos",
       {"subtitcherec"},
       {"chequesr"},
       chequeformHandlers},
      {"chequeemi", layouts::kChequeemi, "Relação de cheques emitidos", {"subtitcheemi"}, {"chequese"}, {}},
      {"cobranca", layouts::kCobranca, "", {"titcobranca"}, {"cobranca"}, cobrancaHandlers},
  }};
  return table;
}

}  // namespace lumenar::reports::financial
