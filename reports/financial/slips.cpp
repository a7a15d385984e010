// The shop's own collection documents for a receivable: the simple slip
// (boleto4, one 210 x 102 mm form per title), the trade duplicata
// (dppadrao) and the registered-collection slip (boletoper), printed from the
// documents desk after it numbered them.
//
// The desk hands its title positioned; the slip's value, the wallet, the
// client and the company are read again by their bound codes.
#include <array>

#include "core/desk_prints.h"
#include "core/session.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "platform/report/picture_file.h"
#include "reports/financial/financial.h"
#include "reports/state.h"

namespace lumenar::reports::financial {
namespace layouts {
extern const char* const kBoleto4;
extern const char* const kDppadrao;
extern const char* const kBoletoper;
}  // namespace layouts

namespace {

// A field of one of the layout's other sources, on its current row.
db::Value otherValue(const report::PrintEvent& ev, std::string_view source, std::string_view field) {
  const report::ReportData* data = ev.report.data(source);
  const db::Value* v = data ? data->find(field) : nullptr;
  return v ? *v : db::Value{};
}
std::string otherText(const report::PrintEvent& ev, std::string_view source, std::string_view field) {
  return db::toText(otherValue(ev, source, field));
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The drawee's address: the collection address when it has a street, else
// the main one.
struct Address {
  std::string street, district, city, state, cep;
};
Address draweeAddress(const report::PrintEvent& ev) {
  const auto field = [&ev](const char* name) { return otherText(ev, "dqclientes", name); };
  const std::string suffix = blank(field("ENDERECOCOB")) ? "" : "COB";
  const auto f = [&field, &suffix](const char* name) { return field((std::string(name) + suffix).c_str()); };
  return {f("LOGRA") + " " + f("ENDERECO") + " " + f("NUMERO"), f("BAIRRO"), f("CIDADE"), f("ESTADO"), f("CEP")};
}

// The note number when there is one, else the order.
std::string documentNumber(const report::PrintEvent& ev) {
  const db::Value& nota = ev.value("NOTA");
  return !db::isNull(nota) && db::toInt64(nota) > 0 ? text(ev, "NOTA") : text(ev, "PEDIDO");
}

// The late charge per day is the wallet's daily percent of the title's own
// value; a wallet without one prints neither the line nor its caption.
void boleto4Handlers(report::Report& r, FinancialRun&) {
  r.setHandler("bdboletoBeforePrint", [](report::PrintEvent& ev) {
    const Decimal rate = money(otherValue(ev, "carteira", "JUROSDIA"));
    const Decimal charge = rate.mulDiv(money(ev, "VALOR"), Decimal::fromInt(100), 2);
    const bool shown = !charge.isZero();
    ev["ljurosdia"].visible = shown;
    ev["jurosdia"].visible = shown;
    ev["jurosdia"].text = masked(kMoney, charge);
    ev["numero"].text = documentNumber(ev);
    const Address a = draweeAddress(ev);
    ev["endereco"].text = a.street;
    ev["bairro"].text = a.district;
    ev["cidade"].text = a.city;
    ev["estado"].text = a.state;
    ev["cep"].text = a.cep;
  });
}

void dppadraoHandlers(report::Report& r, FinancialRun& fr) {
  // A missing or unreadable logo leaves the form without one.
  report::loadPicture(r.element("logo"), fr.option("vlogo"));
  r.setHandler("bdduplBeforePrint", [](report::PrintEvent& ev) {
    const auto company = [&ev](const char* name) { return otherText(ev, "qdocempresa", name); };
    ev["empend"].text = company("LOGRA") + " " + company("ENDERECO") + " " + company("NUMERO");
    ev["empcep"].text =
        "CEP " + company("CEP") + " - " + company("CIDADE") + " - " + company("ESTADO") + " - BRASIL";
    ev["empnomeass"].text = company("NOME");
    ev["aceite2"].text =
        "pagarei(emos) à " + company("NOME") + ", ou a sua ordem na praça de vencimentos indicados.";
    ev["ordem"].text = documentNumber(ev);
    ev["dtemissao"].text = dateText(ev.value("EMISSAO"));
    const auto client = [&ev](const char* name) { return otherText(ev, "dqclientes", name); };
    const std::string suffix = blank(client("ENDERECOCOB")) ? "" : "COB";
    const auto f = [&client, &suffix](const char* name) { return client((std::string(name) + suffix).c_str()); };
    ev["praca"].text = f("CEP") + " - " + f("CIDADE") + " " + f("ESTADO");
    ev["municipio"].text = f("CEP") + " - " + f("CIDADE");
    ev["estado"].text = f("ESTADO");
    ev["endereco"].text = draweeAddress(ev).street;
  });
}

LayoutQuery byCode(const char* name, const char* sql, const db::Value& code) { return {name, sql, {{"vcod", code}}}; }

const db::Value& titleField(db::Query& q, const char* field) { return q.fieldByName(field).value(); }

// The desk's positioned title and its client, read again by its code.
LayoutRun titleRun(const char* layout, db::Query& title) {
  LayoutRun run;
  run.layout = layout;
  run.queries.push_back(layoutQuery("dcontarec", title));
  run.queries.push_back(
      byCode("dqclientes", "select * from clientes where clientes.codigo=:vcod", titleField(title, "CODCLI")));
  return run;
}

}  // namespace

std::span<const FinancialLayout> slipLayouts() {
  static const std::array<FinancialLayout, 3> table{{
      {"boleto4", layouts::kBoleto4, "", {}, {"dcontarec", "dqclientes", "carteira", "boleto"}, boleto4Handlers},
      {"dppadrao", layouts::kDppadrao, "", {}, {"dcontarec", "dqclientes", "qdocempresa"}, dppadraoHandlers},
      {"boletoper", layouts::kBoletoper, "", {}, {"dcontarec", "dqclientes", "carteira"}, {}},
  }};
  return table;
}

void installSlips(core::Session& session, ReportsState& state) {
  session.reports.boleto4 = [&session, &state](const core::SlipPrint& p) {
    if (!p.contarec || p.contarec->isEmpty()) return;
    LayoutRun run = titleRun("boleto4", *p.contarec);
    run.queries.push_back(
        byCode("carteira", "select * from carteira where codigo=:vcod", titleField(*p.contarec, "CARTBANCO")));
    run.queries.push_back(byCode("boleto", "select * from boleto where codigo=:vcod", db::Value{p.boleto}));
    run.captions["nnotas"] = p.nnotas;
    previewFinancial(session, state, layoutNamed(slipLayouts(), "boleto4"), run);
  };
  session.reports.dppadrao = [&session, &state](const core::DuplicataPrint& p) {
    if (!p.contarec || p.contarec->isEmpty()) return;
    LayoutRun run = titleRun("dppadrao", *p.contarec);
    run.queries.push_back(
        byCode("qdocempresa", "select * from empresa where codigo=:vcod", titleField(*p.contarec, "EMPRESA")));
    run.captions["extdppad"] = p.extdppad;
    run.captions["nfdup"] = std::to_string(p.nformulario);
    run.options["vlogo"] = p.logo;
    previewFinancial(session, state, layoutNamed(slipLayouts(), "dppadrao"), run);
  };
}

}  // namespace lumenar::reports::financial
