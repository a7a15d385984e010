// The mailing labels (clients, suppliers, the receivables list's clients)
// and the delivery volume labels.
#include <functional>
#include <memory>

#include "core/client_print_hooks.h"
#include "core/session.h"
#include "core/staff/print_requests.h"
#include "core/supplier_hooks.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/db/value.h"
#include "platform/report/data.h"
#include "reports/adm/adm_layouts.h"
#include "reports/adm/formadm.h"

namespace lumenar::reports::adm {
namespace layouts {
extern const char* const kMaladireta;
extern const char* const kMaladiretac;
extern const char* const kMaladiretaf;
extern const char* const kMaladiretactarec;
extern const char* const kEtqentrega;
}  // namespace layouts

namespace {

using FieldReader = std::function<std::string(const std::string&)>;

// One of a row's addresses: the main one (suffix ""), the billing one
// ("COB") or the delivery one ("ENT").
struct Address {
  std::string logra, endereco, numero, bairro, cidade, estado, cep;
};
Address addressOf(const FieldReader& f, const std::string& suffix) {
  return {f("LOGRA" + suffix),  f("ENDERECO" + suffix), f("NUMERO" + suffix), f("BAIRRO" + suffix),
          f("CIDADE" + suffix), f("ESTADO" + suffix),   f("CEP" + suffix)};
}
// The address kind's columns when its street is filled, else the main ones.
Address chosenAddress(const FieldReader& f, const std::string& suffix) {
  return addressOf(f, !suffix.empty() && !f("ENDERECO" + suffix).empty() ? suffix : "");
}
FieldReader reader(const report::PrintEvent& ev) {
  return [&ev](const std::string& field) { return trimmedText(ev, field); };
}

void fillLabel(report::PrintEvent& ev, const Address& a) {
  ev["nome"].text = fieldText(ev, "NOME");
  ev["logmd"].text = a.logra;
  ev["endmd"].text = a.endereco;
  ev["nummd"].text = a.numero;
  ev["baimd"].text = a.bairro;
  ev["cidmd"].text = a.cidade;
  ev["ufmd"].text = a.estado;
  ev["cepmd"].text = a.cep;
}

// The address kind the clients window chose, as it rebinds the street cell
// (endmd) to the billing or the delivery street; anything else is the main
// address.
std::string addressKind(const core::ClientLayoutPrint& p) {
  const auto bound = p.fields.find("endmd");
  if (bound == p.fields.end()) return {};
  std::string f = bound->second;
  for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return f == "ENDERECOENT" ? "ENT" : f == "ENDERECOCOB" ? "COB" : "";
}

void clientLabels(core::Session& s, const char* text, const core::ClientLayoutPrint& p) {
  if (!p.query) return;
  TFormadm form(s);
  report::Report& r = form.layout(text, "Mala direta");
  if (p.paperHeightMm && *p.paperHeightMm > 0) r.layout().page.height = report::mmToUnits(*p.paperHeightMm);
  const std::string kind = addressKind(p);
  r.onBeforePrint("bdmala", [kind](report::PrintEvent& ev) {
    fillLabel(ev, chosenAddress(reader(ev), kind));
    ev["codigo"].text = fieldText(ev, "CODIGO");
  });
  form.preview(*p.query);
}

// The suppliers' labels: every listed supplier, or the current one as many
// times as asked.
void supplierLabels(core::Session& s, const core::SupplierLabelsPrint& p) {
  if (!p.achafor) return;
  TFormadm form(s);
  report::Report& r = form.layout(layouts::kMaladiretaf, "Mala direta de fornecedores");
  r.onBeforePrint("bdmala", [](report::PrintEvent& ev) { fillLabel(ev, addressOf(reader(ev), "")); });
  if (!p.onlyCurrent) {
    form.preview(*p.achafor);
    return;
  }
  db::Query& q = *p.achafor;
  if (!q.active() || q.isEmpty()) return;
  std::vector<std::string> names;
  std::vector<db::Value> row;
  for (const auto& f : q.fields()) {
    names.push_back(f->fieldName());
    row.push_back(f->value());
  }
  report::MemoryTable copies(names);
  for (int i = 0; i < p.copies; ++i) copies.append(row);
  form.preview(copies);
}

// The receivables list's clients, each at its billing address when it has a
// billing street, with the client's code after the postal code.
void receivableLabels(core::Session& s, const core::FinanceReportRequest& request) {
  TFormadm form(s);
  report::Report& r = form.layout(layouts::kMaladiretactarec, "Mala direta de clientes");
  r.onBeforePrint("bdmala", [](report::PrintEvent& ev) {
    const Address a = chosenAddress(reader(ev), "COB");
    ev["nome"].text = fieldText(ev, "NOME");
    ev["linha1"].text = a.logra + " " + a.endereco + " " + a.numero;
    ev["linha2"].text = a.bairro;
    ev["linha3"].text = a.cidade + "/" + a.estado;
    ev["linha4"].text = a.cep + "       Cod.:" + fieldText(ev, "CODCLI");
  });
  form.preview(AdmQuery{request.sql, request.params});
}

// One label per volume row the receivables window wrote for this terminal,
// addressed to the client (at the delivery address when it has a delivery
// street), with the current title's invoice, load and slip date.
void deliveryLabels(core::Session& s, const core::DeliveryLabelRequest& request) {
  TFormadm form(s);
  report::Report& r = form.layout(layouts::kEtqentrega, "Etiquetas de volumes");
  db::Query client(form.transaction(), "qachacli");
  client.setSql("select * from clientes where codigo=:vcod");
  client.setParam("vcod", request.cliente);
  client.open();
  const FieldReader clientField = [&client](const std::string& f) {
    db::Field* field = client.isEmpty() ? nullptr : client.findField(f);
    return field ? db::toText(field->value()) : std::string();
  };
  const Address a = chosenAddress(clientField, "ENT");
  db::Query title(form.transaction(), "dqrecebe");
  title.setSql("select nota, carga, dtboleto from contarec where codigo=:vcod");
  title.setParam("vcod", request.contarec);
  title.open();
  const bool hasTitle = !title.isEmpty();
  const std::string nota = hasTitle ? title.fieldByName("NOTA").asString() : "";
  r.element("cliente").text = clientField("NOME");
  r.element("endereco").text = joined({a.logra, a.endereco, a.numero});
  r.element("bairro").text = a.bairro;
  r.element("cidade").text = a.cidade + "/" + a.estado;
  r.element("cep").text = a.cep;
  if (!request.lbctafrete.empty()) r.element("lbctafrete").text = request.lbctafrete;
  r.element("nota").text = nota;
  r.element("carga").text = hasTitle ? title.fieldByName("CARGA").asString() : "";
  r.element("dtboleto").text =
      hasTitle && !title.fieldByName("DTBOLETO").isNull() ? toBr(title.fieldByName("DTBOLETO").asDate()) : "";
  const bool encodable = code128A(nota);
  r.element("barnota").text = encodable ? nota : "";
  if (!nota.empty() && !encodable) form.warn("Código de barras impresso como texto: " + nota);
  const std::string volumes = request.voletqent;
  r.onBeforePrint("bdetq", [volumes](report::PrintEvent& ev) {
    ev["volume"].text = joined({fieldText(ev, "SEQUENCIA"), volumes});
  });
  form.preview(AdmQuery{"select * from grafico where usuario=:vtermi order by sequencia", {{"vtermi", request.terminal}}});
}

}  // namespace

void installMailingLayouts(core::Session& session) {
  core::Session* s = &session;
  session.reports.maladireta = [s](const core::ClientLayoutPrint& p) { clientLabels(*s, layouts::kMaladireta, p); };
  session.reports.maladiretac = [s](const core::ClientLayoutPrint& p) { clientLabels(*s, layouts::kMaladiretac, p); };
  session.reports.maladiretaf = [s](const core::SupplierLabelsPrint& p) { supplierLabels(*s, p); };
  session.reports.maladiretactarec = [s](const core::FinanceReportRequest& r) { receivableLabels(*s, r); };
  session.reports.etqentrega = [s](const core::DeliveryLabelRequest& r) { deliveryLabels(*s, r); };
}

}  // namespace lumenar::reports::adm
