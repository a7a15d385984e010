/*
 * Carries a query from the company's settings to the lines on screen. readBureauCompany supplies
 * the settings, openBureauKinds prepares the list of kinds, and queryBureau checks the document,
 * completes the request and runs it. Failures reported as BureauError become the returned text;
 * other exceptions pass through to the caller.
 */
#include "registrations/credit_bureau/bureau_session.h"

#include "platform/db/dataset.h"
#include "registrations/credit_bureau/bureau_query.h"

namespace lumenar::registrations {

BureauCompany readBureauCompany(db::DataSet& empresa) {
  BureauCompany c;
  // With no company row the fields stay empty, and a query then fails on the port before
  // connecting.
  if (!empresa.active() || empresa.isEmpty()) return c;
  c.host = empresa.fieldByName("SPCSERVIDOR").asString();
  c.port = empresa.fieldByName("SPCPORTA").asString();
  c.memberCode = empresa.fieldByName("SPCCODIGO").asString();
  c.password = empresa.fieldByName("SPCSENHA").asString();
  c.defaultKind = empresa.fieldByName("SPCCONSULTA").asInt64();
  return c;
}

void openBureauKinds(db::DataSet& codigos, db::DataSet& empresa, db::Query& kinds) {
  if (codigos.active() && !codigos.isEmpty()) {
    // edit() is called only from Browse, so a row already being edited keeps its pending changes.
    if (codigos.state() == db::DataSetState::Browse) codigos.edit();
    if (empresa.active() && !empresa.isEmpty()) codigos.fieldByName("SPC").setValue(empresa.fieldByName("SPCCONSULTA").value());
  }
  kinds.close();
  kinds.setSql("select * from cancelamotivo where tipo='Spc' order by nome");
  kinds.open();
}

std::string queryBureau(const BureauCompany& company, BureauRequest request, const BureauRun& run) {
  if (!documentIsValid(request.document)) return "CPF/CNPJ inválido";
  // request is a copy, so the code and password filled in here never reach the caller's own.
  request.memberCode = company.memberCode;
  request.password = company.password;
  try {
    // Built before anything is shown, so an invalid birth date ends the run without calling
    // sending.
    const std::string line = buildRequest(request);
    if (run.sending) run.sending(buildRequest(request, true));
    runBureauQuery(company.host, company.port, line, run.line, [&run](const ReplyLine& reply) {
      for (const std::string& shown : shownLines(reply, run.allDetailPieces))
        if (run.show) run.show(shown);
    });
  } catch (const BureauError& e) {
    return e.what();
  }
  return {};
}

}  // namespace lumenar::registrations
