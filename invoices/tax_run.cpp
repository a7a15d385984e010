/*
 * Gathers an invoice draft and all that its tax calculation depends on into one TaxInput, passes
 * it to computeTaxes, and stores the results on the lines and the header. The read helpers each
 * turn the current row into a struct, so runTaxes alone sets the order: lock, lookups that can
 * refuse, lines, computation, writes. One query keeps the draft row open while the input is
 * filled; a second is closed and reused for the lookups. A refusal returns its text before the
 * first update, and a run that gets through commits lines and header together.
 */
#include "invoices/tax_run.h"

#include "core/billed_quantity.h"
#include "core/routines/text_routines.h"
#include "invoices/draft_invoice.h"
#include "invoices/nfe_source.h"
#include "platform/base/codepage.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

// Compared with utf8Length, so the limit is in characters, not bytes: an accented letter that
// takes two bytes in UTF-8 uses one of the 1000.
constexpr std::size_t kObsChars = 1000;  // NOTAS.OBS

std::string text(db::Query& q, const char* column) { return q.fieldByName(column).asString(); }
Decimal number(db::Query& q, const char* column) { return q.fieldByName(column).asDecimal(); }

// One row by key; false when there is none.
bool openOne(db::Query& q, const std::string& sql, std::int64_t key) {
  q.setSql(sql);
  // Each statement passed in names its key :k. The result is left open for the caller to read,
  // which is why runTaxes closes the shared query after a lookup and before giving it new SQL.
  q.setParam("k", key);
  q.open();
  return !q.isEmpty();
}

// The query must stand on a row of empresa. The values are copied out, so the caller can close the
// query straight afterwards.
TaxCompany readCompany(db::Query& q) {
  TaxCompany c;
  c.estado = text(q, "ESTADO");
  c.regimetrib = text(q, "REGIMETRIB");
  c.destacaicms = text(q, "DESTACAICMS");
  c.icmssimples = text(q, "ICMSSIMPLES");
  c.empipi = text(q, "EMPIPI");
  c.obsfixa = text(q, "OBSFIXA");
  c.obsfixa1 = text(q, "OBSFIXA1");
  c.icmsaproveita = number(q, "ICMSAPROVEITA");
  c.pis = number(q, "PIS");
  c.cofins = number(q, "COFINS");
  c.vlapimposto = number(q, "VLAPIMPOSTO");
  return c;
}

TaxNature readNature(db::Query& q) {
  TaxNature n;
  n.cfop = text(q, "OPERACAOFISCAL");
  n.cfopFora = text(q, "OPERACAOFISCALFORA");
  n.cfopT = text(q, "OPERACAOFISCALT");
  n.cfopForaT = text(q, "OPERACAOFISCALFORAT");
  n.nassTributo = text(q, "NASSTRIBUTO");
  // Column numbers start at 1 and array indexes at 0, so ESTADO1 and ICMS1 both land at index 0
  // and ESTADO4 and ICMS4 at index 3. A state and its rate must keep the same index.
  const char* estados[] = {"ESTADO1", "ESTADO2", "ESTADO3", "ESTADO4"};
  const char* rates[] = {"ICMS1", "ICMS2", "ICMS3", "ICMS4"};
  for (int i = 0; i < 4; ++i) {
    n.estados[i] = text(q, estados[i]);
    n.icms[i] = number(q, rates[i]);
  }
  n.oppag02 = text(q, "OPPAG02");
  n.oppag06 = text(q, "OPPAG06");
  // These two columns are named like the CFOP columns above, but their values go to the CSOSN and
  // the PIS/COFINS overrides.
  n.csosnOverride = text(q, "OPERACAOFISCALT2");
  n.pisCofinsOverride = text(q, "OPERACAOFISCALFORAT2");
  return n;
}

TaxClient readClient(const SourceRow& q) {
  TaxClient c;
  c.codigo = q.integer("CODIGO");
  c.nome = q.text("NOME");
  c.estado = q.text("ESTADO");
  c.estadoent = q.text("ESTADOENT");
  c.alterast = q.text("ALTERAST");
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    c.tribde[i] = q.text("TRIBDE" + n);
    c.tribpa[i] = q.text("TRIBPA" + n);
    c.cfopde[i] = q.text("CFOPDE" + n);
    // CFOPPA is read only for 1 to 3 while the other groups run to 4, so the last index of cfopde
    // gets no counterpart here.
    if (i < 3) c.cfoppa[i] = q.text("CFOPPA" + n);
  }
  c.csosnde = q.text("CSOSNDE");
  c.csosnpa = q.text("CSOSNPA");
  c.calciva = q.text("CALCIVA");
  c.tipocalciva = q.text("TIPOCALCIVA");
  c.icmsaproveitacli = q.text("ICMSAPROVEITACLI");
  c.rg = q.text("RG");
  c.somaiva = q.text("SOMAIVA");
  const std::string posiva = q.text("POSIVA");
  // Only the first character counts: "3" gives 3, "12" gives 1, and an empty text or one starting
  // with a letter gives 0. The empty test has to come first because posiva[0] is read after it.
  c.posiva = posiva.empty() || posiva[0] < '0' || posiva[0] > '9' ? 0 : posiva[0] - '0';
  c.endereco = q.text("ENDERECO");
  c.enderecoent = q.text("ENDERECOENT");
  c.lograent = q.text("LOGRAENT");
  c.numeroent = q.text("NUMEROENT");
  c.bairroent = q.text("BAIRROENT");
  c.cidadeent = q.text("CIDADEENT");
  c.cepent = q.text("CEPENT");
  return c;
}

// The invoice lines with the product's tax columns and the names of their
// CSOSN, PIS and COFINS code rows, read once for the run.
std::vector<TaxLine> readLines(db::Transaction& tr, const TaxRunRequest& r, std::int64_t company) {
  db::Query q(tr, "taxlines");
  // The inner join drops a line whose product row is gone, while the left joins keep a line whose
  // product has no CSOSN, PIS or COFINS code row. Lines that already carry an invoice number are
  // left out. The trailing i.codigo breaks ties, so lines equal under linesOrder still come in a
  // fixed order, which matters because discount and freight are spread in that order.
  q.setSql("select i.codigo,i.codcli,i.produto," + core::billedQuantityColumn("i") +
           ",i.total2,p.peso,p.pesob,p.tributo,p.cfop,p.cfopf,p.icmsnf,p.icmsnff,p.valorbasern,p.calcipi,p.ipireal,"
           "p.ipi,p.subgrupo,p.controle,p.precomedio,p.vlpis,p.vlcofins,g.nome csosnname,sp.nome pisname,sc.nome "
           "cofinsname from itenspedido i join produtos p on i.produto=p.codigo left join cancelamotivo g on "
           "g.codigo=p.codgenero left join cancelamotivo sp on sp.codigo=p.codstpis left join cancelamotivo sc on "
           "sc.codigo=p.codstcofins where i.selecionai=:vsel and (i.nota=0 or i.nota is null)" +
           (r.ownCompanyLines ? " and i.empresa=:vemp" : "") + " order by " + r.linesOrder + ",i.codigo");
  q.setParam("vsel", std::int64_t{r.terminal});
  // The parameter exists in the statement only under the same flag that added the company
  // condition above, so the two tests must change together.
  if (r.ownCompanyLines) q.setParam("vemp", company);
  q.open();
  std::vector<TaxLine> lines;
  for (q.first(); !q.eof(); q.next()) {
    TaxLine l;
    l.codigo = q.fieldByName("CODIGO").asInt64();
    l.codcli = q.fieldByName("CODCLI").asInt64();
    l.produto = q.fieldByName("PRODUTO").asInt64();
    // The select list got this column from billedQuantityColumn, so that expression and
    // kBilledQuantity must agree on the column's name.
    l.qtde = number(q, core::kBilledQuantity);
    l.total = number(q, "TOTAL2");
    l.peso = number(q, "PESO");
    l.pesob = number(q, "PESOB");
    l.tributo = text(q, "TRIBUTO");
    l.cfop = text(q, "CFOP");
    l.cfopf = text(q, "CFOPF");
    l.icmsnf = number(q, "ICMSNF");
    l.icmsnff = number(q, "ICMSNFF");
    l.valorbasern = number(q, "VALORBASERN");
    l.calcipi = text(q, "CALCIPI");
    l.ipireal = text(q, "IPIREAL");
    l.ipi = number(q, "IPI");
    l.subgrupo = q.fieldByName("SUBGRUPO").asInt64();
    l.controle = text(q, "CONTROLE");
    l.precomedio = number(q, "PRECOMEDIO");
    l.csosnName = text(q, "CSOSNNAME");
    l.pisName = text(q, "PISNAME");
    l.cofinsName = text(q, "COFINSNAME");
    l.vlpis = number(q, "VLPIS");
    l.vlcofins = number(q, "VLCOFINS");
    lines.push_back(l);
  }
  return lines;
}

// Replaces the tax columns of one line, so running the calculation again overwrites earlier
// results instead of adding to them. NOTA is not set here, so the line still meets the condition
// in readLines on the next run. Note that icmspst takes the mva field, while icmsbst and icmsvst
// take the ST base and value.
void writeLine(db::Transaction& tr, const LineTaxes& x) {
  db::execute(tr,
              "update itenspedido set tributo=:vtrib,itemcfop=:vcfopi,icms=:vporicm,icmsb=:vlbicm,icmsv=:vlvicm,"
              "itemcsosn=:vcsosni,ipi=:vlpipi,ipib=:vlbipiit,ipivl=:vlvipi,icmspst=:vpicmsst,icmsbst=:vbicmsst,"
              "icmsvst=:vvicmsst,pisp=:vpisp,pisb=:vpisb,pisv=:vpisv,piscod=:vpisc,cofinsp=:vcofp,cofinsb=:vcofb,"
              "cofinsv=:vcofv,desconto=:vdescap,acrescimoitem=:vacreap,cofinscod=:vcofc,itemimp=:vitemimp where "
              "itenspedido.codigo=:vcod",
              {{"vtrib", x.tributo},     {"vcfopi", x.cfop},        {"vporicm", x.icmsRate},   {"vlbicm", x.icmsBase},
               {"vlvicm", x.icmsValue},  {"vcsosni", x.csosn},      {"vlpipi", x.ipiRate},     {"vlbipiit", x.ipiBase},
               {"vlvipi", x.ipiValue},   {"vpicmsst", x.mva},       {"vbicmsst", x.stBase},    {"vvicmsst", x.stValue},
               {"vpisp", x.pisRate},     {"vpisb", x.pisBase},      {"vpisv", x.pisValue},     {"vpisc", x.pisCode},
               {"vcofp", x.cofinsRate},  {"vcofb", x.cofinsBase},   {"vcofv", x.cofinsValue},  {"vdescap", x.discount},
               {"vacreap", x.surcharge}, {"vcofc", x.cofinsCode},   {"vitemimp", x.approx},    {"vcod", x.codigo}});
}

// Several of these columns are also inputs of runTaxes: BASE, ICMS, BASEICMSSUB, VALORICMSSUB,
// FRETE and QTDE. What is stored here is therefore what the next run reads as the typed values.
void writeHeader(db::Transaction& tr, std::int64_t key, const InvoiceTotals& t) {
  db::execute(tr,
              "update notas set base=:base,icms=:icms,baseicmssub=:bst,valoricmssub=:st,pis=:pis,cofins=:cofins,"
              "ipi=:ipi,despesa=:despesa,desconto=:desconto,totalpro=:totalpro,valornota=:valornota,cfop=:cfop,"
              "notaimp=:notaimp,frete=:frete,pesoliquido=:pl,pesobruto=:pb,obs=:obs,qtde=:qtde where codigo=:k",
              {{"base", t.base},       {"icms", t.icms},          {"bst", t.baseSt},       {"st", t.st},
               {"pis", t.pis},         {"cofins", t.cofins},      {"ipi", t.ipi},          {"despesa", t.despesa},
               {"desconto", t.desconto}, {"totalpro", t.totalpro}, {"valornota", t.valornota}, {"cfop", t.cfop},
               {"notaimp", t.notaimp}, {"frete", t.frete},        {"pl", t.pesoliquido},   {"pb", t.pesobruto},
               {"obs", t.obs},         {"qtde", t.qtde},          {"k", key}});
}

}  // namespace

TaxRunOutcome runTaxes(db::Transaction& tr, const TaxRunRequest& r) {
  TaxRunOutcome out;
  // Opened before the lock so that it spans the whole run. Each early return below leaves its
  // scope without endedByCommit having been called.
  db::Savepoint unit(tr);
  // The lock comes before the draft is read, so the totals written at the end rest on the row as
  // it was read. Once it succeeds the row is taken to exist, and the openOne result for the draft
  // is not tested.
  if (!lockDraft(tr, r.draftKey)) {
    out.refusal = kDraftGone;
    return out;
  }
  db::Query nota(tr, "taxdraft");
  openOne(nota, "select * from notas where codigo=:k", r.draftKey);
  const std::int64_t company = nota.fieldByName("EMPRESA").asInt64();
  db::Query q(tr, "taxrow");
  // A company number of 0 is refused without a lookup, and a number with no row in empresa gets
  // the same message. The nature of operation below follows the same pattern.
  if (company == 0 || !openOne(q, "select * from empresa where codigo=:k", company)) {
    out.refusal = "Defina a empresa";
    return out;
  }
  TaxInput in;
  in.company = readCompany(q);
  q.close();
  const std::int64_t nature = nota.fieldByName("NFOP").asInt64();
  if (nature == 0 || !openOne(q, "select * from condpagto where codigo=:k", nature)) {
    out.refusal = "Defina a Natureza de operação";
    return out;
  }
  in.nature = readNature(q);
  q.close();
  const SourceRow recipient =
      recipientRow(tr, nota.fieldByName("SAIENTR").asString(), nota.fieldByName("CLIENTE").asInt64(), r.client);
  // Finding no recipient is not a refusal here: in.client then keeps its default values and the
  // run goes on to computeTaxes.
  if (!recipient.empty()) in.client = readClient(recipient);
  // When several rows share the state's name, the one with the lowest codigo wins. With no row,
  // in.est stays as constructed.
  q.setSql("select first 1 nome,obs from cancelamotivo where tipo='Est' and nome=:uf order by codigo");
  q.setParam("uf", in.client.estado);
  q.open();
  if (!q.isEmpty()) in.est = CodeRow{text(q, "NOME"), text(q, "OBS")};
  q.close();
  q.setSql("select nome,obs from cancelamotivo where tipo='Ast' order by codigo");
  q.open();
  for (q.first(); !q.eof(); q.next()) in.ast.push_back({text(q, "NOME"), text(q, "OBS")});
  q.close();
  const db::NamedValues mine{{"vsel", std::int64_t{r.terminal}}};
  // Without matching rows sum() is null, and coalesce turns that into 0 before the conversion to a
  // two-decimal value.
  in.totdes = db::toDecimal(db::selectValue(tr, "select coalesce(sum(desconto),0) from contarec where selecionai=:vsel", mine), 2);
  in.totfrete = db::toDecimal(db::selectValue(tr, "select coalesce(sum(vlfrete),0) from contarec where selecionai=:vsel", mine), 2);
  // Without freight on the receivables, the freight typed on "Totais" stands.
  if (in.totfrete.isZero() && !nota.fieldByName("FRETE").isNull())
    in.totfrete = nota.fieldByName("FRETE").asDecimal().rescaled(2);
  // A null QTDE is skipped, so typedQtde keeps its initial value and an absent quantity is not
  // taken for a stored zero.
  if (!nota.fieldByName("QTDE").isNull()) in.typedQtde = nota.fieldByName("QTDE").asDecimal();
  // This sum filters by terminal and vd alone, without the invoice number and company conditions
  // that readLines applies.
  in.totdev = db::toDecimal(db::selectValue(
      tr, "select coalesce(sum(total),0) from itenspedido where selecionai=:vsel and vd='D'", mine), 2);
  // Takes the text of one receivable only: the first by VENCTO, then by client name, then by
  // PEDIDO. The join leaves out receivables that have no client row.
  const db::Value firstObs = db::selectValue(
      tr,
      "select first 1 contarec.obs from contarec join clientes on contarec.codcli=clientes.codigo where "
      "contarec.selecionai=:vsel order by contarec.vencto,clientes.nome,contarec.pedido",
      mine);
  in.firstObs = db::isNull(firstObs) ? std::string() : db::toText(firstObs);
  in.document = core::DigitsOnly(nota.fieldByName("CPF").asString());
  in.type = r.type;
  in.saientr = nota.fieldByName("SAIENTR").asString();
  in.oDesp = r.oDesp;
  in.definedIcms = r.definedIcms;
  in.definedIcmsSt = r.definedIcmsSt;
  // The typed amounts are passed on whatever the two definedIcms flags say; combining them with
  // the flags is left to computeTaxes.
  in.typedBase = nota.fieldByName("BASE").asDecimal();
  in.typedIcms = nota.fieldByName("ICMS").asDecimal();
  in.typedBaseSt = nota.fieldByName("BASEICMSSUB").asDecimal();
  in.typedSt = nota.fieldByName("VALORICMSSUB").asDecimal();
  in.seguro = nota.fieldByName("SEGURO").asDecimal();
  in.ii = nota.fieldByName("II").asDecimal();
  in.o077 = r.o077;
  in.lines = readLines(tr, r, company);

  const TaxRun run = computeTaxes(in);
  // Copied before the refusal test, so that a refused run still reports its notices.
  out.notices = run.notices;
  if (!run.refusal.empty()) {
    out.refusal = run.refusal;
    return out;
  }
  // Tested before the first update, so a text that is too long leaves lines and header as they
  // were. A text of 1000 characters passes; one of 1001 is refused with both numbers in the
  // message.
  if (const std::size_t n = utf8Length(run.totals.obs); n > kObsChars) {
    out.refusal = "O texto tem " + std::to_string(n) + " caracteres e o campo aceita até " + std::to_string(kObsChars) +
                  ". Encurte o texto.";
    return out;
  }
  for (const LineTaxes& x : run.lines) writeLine(tr, x);
  writeHeader(tr, r.draftKey, run.totals);
  // The savepoint is told about the commit only after it has gone through, and written is set
  // after that. If the commit throws, no outcome claiming success reaches the caller.
  tr.commitRetaining();
  unit.endedByCommit();
  out.written = true;
  out.difal = run.difal;
  out.lineCount = static_cast<int>(run.lines.size());
  return out;
}

}  // namespace lumenar::invoices
