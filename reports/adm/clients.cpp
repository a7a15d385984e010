// The clients window's layouts: the client list, the cadastral and
// commercial sheets, the sales cards and the contact history.
#include <functional>

#include "core/client_print_hooks.h"
#include "core/session.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/value.h"
#include "platform/report/barcode.h"
#include "platform/report/picture_file.h"
#include "reports/adm/adm_layouts.h"
#include "reports/adm/formadm.h"
#include "reports/stock/stock_report.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kAdmcliente2;
extern const char* const kFichacli;
extern const char* const kFichaclif;
extern const char* const kFichaVendas;
extern const char* const kHistoricocli;
}  // namespace layouts

namespace {

// How one clients-window layout takes the window's settings.
struct ClientLayout {
  const char* text;
  const char* title;       // as designed
  const char* titleLabel;  // the label the window captions the title by; null: none
  const char* group;       // the group the window's group field goes to; null: none
};

using Attach = std::function<void(TFormadm&, report::Report&, const core::ClientLayoutPrint&)>;

// Takes the layout afresh, puts on it what the window set (captions, rebound
// fields, band heights, group field, paper height; names the layout lacks are
// passed over), attaches the handlers and previews the window's rows.
void clientPrint(core::Session& s, const core::ClientLayoutPrint& p, const ClientLayout& l, const Attach& attach) {
  if (!p.query) return;
  const auto titled = l.titleLabel ? p.labels.find(l.titleLabel) : p.labels.end();
  TFormadm form(s);
  report::Report& r = form.layout(l.text, titled != p.labels.end() ? titled->second : l.title);
  report::Layout& layout = r.layout();
  for (const auto& [name, text] : p.labels)
    if (report::Element* e = layout.findElement(name)) e->text = text;
  for (const auto& [name, field] : p.fields)
    if (report::Element* e = layout.findElement(name)) e->field = field;
  for (const auto& [name, height] : p.bandHeights)
    if (report::Band* b = layout.findBand(name)) b->height = height;
  if (l.group && !p.groupField.empty()) r.setGroupFields(l.group, stock::fieldList(p.groupField));
  if (p.paperHeightMm && *p.paperHeightMm > 0) layout.page.height = report::mmToUnits(*p.paperHeightMm);
  if (attach) attach(form, r, p);
  form.preview(*p.query);
}

// The name of the row a code finds in a registry, empty when none.
std::string nameOf(TFormadm& form, const char* sql, const db::Value& code) {
  if (db::isNull(code)) return {};
  return db::toText(db::selectValue(form.transaction(), sql, {{"vcod", code}}));
}

// The client list: its group title names the client's seller (or "N/D" when
// no staff row has the code) and city; the name cell shows the trade name
// unless the system switch O029 says "N".
void attachAdmcliente2(TFormadm& form, report::Report& r, const core::ClientLayoutPrint&) {
  const bool tradeName = db::toText(db::selectValue(form.transaction(), "select first 1 o029 from configura")) != "N";
  r.onBeforePrint("bdtitadm2", [&form](report::PrintEvent& ev) {
    const db::Value seller =
        db::selectValue(form.transaction(), "select nome from vendedor where vendedor.cod=:vcod", {{"vcod", ev.value("VENDEDOR")}});
    const std::string city = "  Cidade do cliente: " + fieldText(ev, "CIDADE");
    ev["ltitadm2"].text = "Representante: " + (db::isNull(seller) ? std::string("N/D") : db::toText(seller)) + city;
  });
  r.onBeforePrint("bdadm2", [tradeName](report::PrintEvent& ev) {
    const std::string fantasia = trimmedText(ev, "FANTASIA");
    ev["nome"].text = tradeName && !fantasia.empty() ? fantasia : fieldText(ev, "NOME");
    ev["endereco"].text = streetLine(ev, "");
  });
}

void attachFichacli(TFormadm& form, report::Report& r, const core::ClientLayoutPrint&) {
  r.onBeforePrint("bdficha", [&form](report::PrintEvent& ev) {
    ev["codnome"].text = fieldText(ev, "CODIGO") + " " + fieldText(ev, "NOME");
    ev["endereco"].text = streetLine(ev, "");
    ev["cidade"].text = joined({trimmedText(ev, "CIDADE"), trimmedText(ev, "ESTADO")}, "/");
    ev["cepbairro"].text = joined({trimmedText(ev, "CEP"), trimmedText(ev, "BAIRRO")});
    for (const std::string kind : {"COB", "ENT"})
      ev[kind == "COB" ? "enderecocob" : "enderecoent"].text =
          joined({streetLine(ev, kind), trimmedText(ev, "BAIRRO" + kind),
                  joined({trimmedText(ev, "CIDADE" + kind), trimmedText(ev, "ESTADO" + kind)}, "/"),
                  trimmedText(ev, "CEP" + kind)});
    const std::string seller = nameOf(form, "select nome from vendedor where cod=:vcod", ev.value("VENDEDOR"));
    ev["vendedor"].text = joined({fieldText(ev, "VENDEDOR"), seller});
    ev["condpagto"].text = nameOf(form, "select nome from condpagto where codigo=:vcod", ev.value("CONDPAGTO"));
    ev["transportadora"].text = nameOf(form, "select nome from transportadora where codigo=:vcod", ev.value("TRANSP"));
  });
}

// The company block of the commercial sheet and the sales cards.
struct CompanyBlock {
  std::string nome, endereco, cidade, fone, fantasia;
};
CompanyBlock readCompany(TFormadm& form) {
  db::Query q(form.transaction(), "empresaficha");
  q.setSql("select * from empresa where codigo=:vcod");
  q.setParam("vcod", form.company());
  q.open();
  if (q.isEmpty()) return {};
  const auto f = [&q](const char* name) { return q.fieldByName(name).asString(); };
  return {f("NOME"), joined({f("LOGRA"), f("ENDERECO"), f("NUMERO")}) + " CEP " + f("CEP"),
          joined({f("CIDADE"), f("ESTADO")}, "/"), f("FONE"), f("EMPFANTASIA")};
}

void attachFichaclif(TFormadm& form, report::Report& r, const core::ClientLayoutPrint& p) {
  const CompanyBlock c = readCompany(form);
  r.element("empendereco").text = c.endereco;
  r.element("empcidade").text = c.cidade;
  r.element("empfone").text = c.fone;
  report::loadPicture(r.element("logo"), p.logo);
  r.onBeforePrint("bdfichaf", [](report::PrintEvent& ev) {
    ev["cliendereco"].text = joined({streetLine(ev, ""), trimmedText(ev, "BAIRRO")}, " - ");
    ev["clicep"].text = "CEP " + trimmedText(ev, "CEP");
    ev["clicidade"].text = joined({trimmedText(ev, "CIDADE"), trimmedText(ev, "ESTADO")}, "/");
  });
}

// A value Code 128 subset A cannot carry (lower-case letters) prints as
// text in the bar code's place, and the preview says which.
void attachFichaVendas(TFormadm& form, report::Report& r, const core::ClientLayoutPrint& p) {
  r.element("empfantasia").text = readCompany(form).fantasia;
  report::loadPicture(r.element("logo"), p.logo);
  r.onBeforePrint("bdfichavendas", [&form](report::PrintEvent& ev) {
    const std::string code = fieldText(ev, "CODIGO");
    const bool encodable = code128A(code);
    ev["barcodigo"].visible = encodable;
    ev["codigotexto"].visible = !encodable;
    ev["codigotexto"].text = code;
    if (!encodable) form.warn("Código de barras impresso como texto: " + code);
  });
}

}  // namespace

bool code128A(const std::string& value) {
  if (value.empty()) return false;
  try {
    report::encodeCode128(value, report::Code128Set::A);
    return true;
  } catch (const report::BarcodeError&) {
    return false;
  }
}

void installClientLayouts(core::Session& session) {
  core::Session* s = &session;
  const auto hook = [s](ClientLayout l, Attach attach) {
    return [s, l, attach](const core::ClientLayoutPrint& p) { clientPrint(*s, p, l, attach); };
  };
  session.reports.admcliente2 =
      hook({layouts::kAdmcliente2, "Relatório Geral de Clientes", "tadmcli2", "gpoadmcli2"}, attachAdmcliente2);
  session.reports.fichacli = hook({layouts::kFichacli, "Ficha cadastral de cliente", nullptr, nullptr}, attachFichacli);
  session.reports.fichaclif =
      hook({layouts::kFichaclif, "Informações comerciais", nullptr, nullptr}, attachFichaclif);
  session.reports.FichaVendas = hook({layouts::kFichaVendas, "Ficha de vendas", nullptr, nullptr}, attachFichaVendas);
  session.reports.historicocli = hook({layouts::kHistoricocli, "Histórico de atendimentos", "tithist", nullptr}, {});
}

}  // namespace lumenar::reports::adm
