/*
 * Turns listed titles into bank slip documents and stores each slip's number and date on its
 * titles. issueSlips first makes the checks that concern the whole list: desk receipts, one
 * company, one bank and portfolio, and the account's settings. Then issueOnce, inside a committed
 * unit, takes one title or group at a time, fills in payer, terms and value, takes or draws the
 * nosso número and adds the document to out.account. What stops the run goes to refusal; a slip
 * that cannot be made goes to leftOut or notices and the others go on.
 */
#include "finance/receivables/slip_issue.h"

#include <algorithm>
#include <filesystem>

#include "core/routines/text_routines.h"
#include "finance/receivables/remittance_movement.h"
#include "finance/slips/collection_terms.h"
#include "finance/slips/compensation.h"
#include "finance/slips/slip_report.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/nosso_numero.h"
#include "platform/base/paths.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::finance {
namespace {

using slips::SlipDocument;

// The receivables' "Atualizar" mark: the title's value already holds its fine.
constexpr const char* kUpdatedMark = " Atualizado vl orig ";

// The unsigned char matters: isspace is undefined for negative values, which the bytes of accented
// letters can be.
std::string trim(std::string s) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

// Read before the unit starts and not changed by it, so a repeated run begins from the same
// values. An empty nossonumero means the title has no number yet.
struct Title {
  std::int64_t codigo = 0, codcli = 0, empresa = 0, banco = 0, carteira = 0;
  std::string parcela, obs, nossonumero;
  Decimal valor;
  std::int64_t nota = 0, pedido = 0;
  Date emissao{}, vencto{};
};

// Throws when the title does not exist; empty codes and document numbers read as 0.
Title readSlipTitle(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "qrecebe");
  q.setSql(
      "select codigo, codcli, empresa, bancocart, cartbanco, parcela, obs, nossonumero, valor, nota, pedido, emissao, "
      "vencto from contarec where codigo=:c");
  q.paramByName("c").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) throw db::DbError("Título " + std::to_string(codigo) + " não encontrado");
  const auto i64 = [&q](const char* c) { return q.fieldByName(c).isNull() ? 0 : q.fieldByName(c).asInt64(); };
  Title t;
  t.codigo = codigo;
  t.codcli = i64("CODCLI");
  t.empresa = i64("EMPRESA");
  t.banco = i64("BANCOCART");
  t.carteira = i64("CARTBANCO");
  t.parcela = q.fieldByName("PARCELA").asString();
  t.obs = q.fieldByName("OBS").asString();
  t.nossonumero = trim(q.fieldByName("NOSSONUMERO").asString());
  t.valor = q.fieldByName("VALOR").asDecimal();
  t.nota = i64("NOTA");
  t.pedido = i64("PEDIDO");
  t.emissao = q.fieldByName("EMISSAO").asDate();
  t.vencto = q.fieldByName("VENCTO").asDate();
  return t;
}

// One row of a register by code, its columns read by name.
struct Row {
  // The query stays open as long as the Row lives. The table name goes into the SQL text, so pass
  // only names written in the code; the key goes as a parameter. Ask found() before reading a
  // column.
  db::Query q;
  Row(db::Transaction& tr, const std::string& table, std::int64_t codigo) : q(tr, table) {
    q.setSql("select * from " + table + " where codigo=:c");
    q.paramByName("c").setAsInteger(codigo);
    q.open();
  }
  bool found() { return !q.isEmpty(); }
  std::string text(const char* c) { return trim(q.fieldByName(c).asString()); }
  Decimal number(const char* c) { return q.fieldByName(c).isNull() ? Decimal() : q.fieldByName(c).asDecimal(); }
};

// The company's logo: c:\txt1\logo<code>.jpg, else c:\logo<code>.jpg; none
// when neither is there (an unreadable one prints no picture either).
std::string companyLogo(std::int64_t company) {
  const std::string code = std::to_string(company);
  // The error code makes an unreachable path count as no file instead of throwing. The path is
  // returned as written, not mapped, so whoever opens it must map it.
  for (const std::string& path : {"c:\\txt1\\logo" + code + ".jpg", "c:\\logo" + code + ".jpg"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(mapPath(path), ec)) return path;
  }
  return {};
}

// The slip's layout is the portfolio's: the refusal names the portfolio and
// where its format is set.
std::string layoutRefusal(const std::string& portfolio, const std::string& layout) {
  const std::string where =
      "Tabelas > Fiscais > Carteira, campo \"Formato Arq.Remessa\" (CNAB400 ou FEBRABAN240).";
  if (layout.empty()) return "A carteira " + portfolio + " não tem o formato do arquivo de boletos: informe-o em " + where;
  return "A carteira " + portfolio + " tem o formato \"" + layout + "\", que não é CNAB400 nem FEBRABAN240: corrija-o em " +
         where;
}

// The account settings of the run; a refusal when a check fails.
std::string accountSettings(db::Transaction& tr, const Title& first, const SlipPageOptions& page,
                            slips::SlipAccountSettings& a) {
  // The first title speaks for all, as issueSlips has already checked that they share company,
  // bank and portfolio. The settings are filled only after the last refusal. A missing company is
  // no refusal: its name, mail and identification just stay unfilled.
  Row bank(tr, "banco", first.banco), portfolio(tr, "carteira", first.carteira), company(tr, "empresa", first.empresa);
  if (!bank.found() || !portfolio.found()) return "Defina o banco e a carteira dos títulos listados";
  // Only the first three characters count: "237-2" gives "237".
  const std::string number = bank.text("CODANTES").substr(0, 3);
  const slips::SlipBank* slipBank = slips::slipBank(number);
  if (!slipBank) return slips::bankRefusal(number);
  const std::string layout = portfolio.text("TIPOREMESSA");
  if (layout != "CNAB400" && layout != "FEBRABAN240") return layoutRefusal(portfolio.text("NOME"), layout);
  // The slip says what the file tells the bank: a kind or term the bank's
  // layout refuses is refused here too, before a slip promises it.
  const slips::TermsCheck terms = slips::checkPortfolioTerms(
      number, layout,
      {portfolio.text("OPCAO4"), portfolio.number("PROTESTO").rescaled(0).raw(), portfolio.text("CONF04") == "1",
       portfolio.text("REGISTRO") == "S", portfolio.text("CONF03"), portfolio.text("CONF04")});
  if (!terms.refusals.empty()) return terms.refusals.front().remittanceMessage(portfolio.text("NOME"));
  // "S" numbers from the portfolio's NOSSONUMCHR and "N" from the bank's NOSSONUMEROBCO; nothing
  // else is accepted. Both sequences must be filled in, whichever is used.
  const std::string o083 = trim(db::toText(db::selectValue(tr, "select first 1 o083 from configura")));
  if (o083 != "S" && o083 != "N")
    return "Defina se NOSSONUMERO será por banco ou por carteira (opção 83 conf. do Sistema)";
  if (portfolio.text("NOSSONUMCHR").empty() || bank.text("NOSSONUMEROBCO").empty())
    return "Defina o numero de sequência na carteira ou no banco";

  a.account.bank = number;
  a.account.agency = portfolio.text("AGENCIA");
  a.account.account = portfolio.text("CONTA");
  const std::string cedente = portfolio.text("CEDENTE");
  // "4567/890" gives "4567"; without a slash the beneficiary stays empty. returnTitles cuts
  // CEDENTE the same way when it works out a title's number.
  a.account.beneficiary = cedente.find('/') == std::string::npos ? "" : trim(cedente.substr(0, cedente.find('/')));
  a.account.portfolio = portfolio.text("CARTEIRA");
  // Worked out from the stored text alone, with no transaction: it takes no number from the
  // sequence. The slips' own numbers are drawn in issueOnce.
  a.nextNossoNumero =
      nextCounter(o083 == "S" ? portfolio.text("NOSSONUMCHR") : bank.text("NOSSONUMEROBCO")).value_or("");
  a.outroDado1 = portfolio.text("CONF01");
  a.outroDado2 = portfolio.text("CONF02");
  a.localPagamento = slipBank->localPagamento;
  a.remessa.layout = layout;
  a.remessa.skipDetail[1] = portfolio.text("REGISTRO") == "S";
  a.remessa.bankIssues = portfolio.text("CONF04") == "1";
  for (std::size_t i = 0; i < 5; ++i) a.remessa.skipDetail[i] = !page.obs[i];

  const std::string nome = company.found() ? company.text("NOME") : std::string();
  a.beneficiaryName = nome;
  slips::EmailDefaults& e = a.defaults.email;
  if (company.found()) {
    e.server = company.text("SMTP");
    e.user = e.fromAddress = company.text("EMAIL");
    // Read untrimmed, unlike the other columns, since a space at either end may belong to it.
    e.password = company.q.fieldByName("SENHAEMAIL").asString();
    e.fromName = nome;
    e.message = "Segue anexo o boleto com vencto no dia (ver o boleto)\n\r" + nome + "\n\r" + company.text("FONE") +
                "\n\r" + company.text("EMAIL");
    // The whole name, accents and all, as the Cedente box below writes it:
    // the receipt's cell wraps it.
    a.defaults.beneficiaryIdentification = trim(nome) + " <br> " + company.text("LOGRA") + " " +
                                           company.text("ENDERECO") + " " + company.text("NUMERO") + " <br> " +
                                           company.text("CIDADE") + "-" + company.text("ESTADO") + " <br> CEP " +
                                           company.text("CEP") + " <br> ";
  }
  e.subject = "Boleto de cobrança";
  e.attach = page.anexa;
  slips::PrintDefaults& p = a.defaults.print;
  const std::vector<std::string>& names = slips::layoutNames();
  // Index 0 with the receipt option has a layout of its own, and 1 to 19 pick from layoutNames.
  // Any other choice leaves the layout PrintDefaults starts with.
  if (page.layoutIndex == 0 && page.recibo) {
    p.layout = "PadrãoReciboPersonalizado";
    p.personalisedReceipt = page.confcod;
  } else if (page.layoutIndex >= 1 && page.layoutIndex <= 19) {
    p.layout = names[static_cast<std::size_t>(page.layoutIndex)];
  }
  p.topMargin = page.margin;
  p.logoFile = companyLogo(first.empresa);
  return {};
}

// skip means no slip for this payer. Notices may come without it, when the slip is made all the
// same.
struct Payer {
  bool skip = false;
  std::vector<std::string> notices;
};

// The client's data into the document. A billing address without its postal
// code is printed as it stands, with a notice; a payer whose own address (or,
// with no billing address, no address at all) lacks the postal code is left out.
Payer fillPayer(db::Transaction& tr, std::int64_t codcli, SlipDocument& d) {
  Row c(tr, "clientes", codcli);
  if (!c.found()) return {true, {"Cliente " + std::to_string(codcli) + " não encontrado"}};
  const std::string nome = c.text("NOME");
  // ENDERECOCOB alone decides, and the suffix then applies to every address column, so the slip
  // never mixes parts of the two addresses.
  const bool billing = !c.text("ENDERECOCOB").empty();
  const char* suffix = billing ? "COB" : "";
  const auto col = [&](const char* base) { return c.text((std::string(base) + suffix).c_str()); };
  Payer payer;
  if (billing && c.text("CEPCOB").empty()) payer.notices.push_back("Sem CEP de cobrança " + nome);
  if ((!billing || !c.text("ENDERECO").empty()) && c.text("CEP").empty()) {
    payer.skip = true;
    payer.notices.push_back("Sem CEP do endereço " + nome);
    return payer;
  }
  d.nomeSacado = nome;
  // The CPF column holds either document: a CPF has 11 digits and a CNPJ 14, so anything under 12
  // is taken as a CPF.
  const std::string doc = core::DigitsOnly(c.text("CPF"));
  (doc.size() < 12 ? d.cpfSacado : d.cnpjSacado) = doc;
  d.enderecoSacado = col("LOGRA") + " " + col("ENDERECO") + " " + col("NUMERO");
  d.bairroSacado = col("BAIRRO");
  d.cidadeSacado = col("CIDADE").substr(0, 30);
  d.estadoSacado = col("ESTADO");
  d.cepSacado = core::DigitsOnly(col("CEP"));
  std::string address;
  // The first filled column wins, in this order. The entry is added even when all three are empty,
  // because issueOnce reads the first one without checking that it exists.
  for (const char* column : {"EMAIL2", "EMAIL", "EMAIL3"})
    if (address.empty()) address = c.text(column);
  d.emails.push_back({nome, address});
  return payer;
}

// The slips of a portfolio whose bank numbers and issues them are the
// bank's: printed or mailed by the program they would carry a number the bank
// never registered.
std::string bankIssuesRefusal(db::Transaction& tr, std::int64_t portfolio) {
  const std::string name =
      trim(db::toText(db::selectValue(tr, "select nome from carteira where codigo=:c", {{"c", portfolio}})));
  return "Os boletos da carteira " + name +
         " são numerados e emitidos pelo banco (\"Config. 4\" = 1): o programa não os imprime nem envia. Mande os "
         "títulos na \"Remessa\".";
}

std::string documentNumber(const Title& t, const std::string& suffix) {
  // Invoice 1200 with suffix "-01" gives "1200-01"; a title without an invoice uses its sale
  // number.
  return std::to_string(t.nota >= 1 ? t.nota : t.pedido) + suffix;
}

// One run of the unit on its savepoint.
void issueOnce(db::Transaction& tr, const std::vector<Title>& titles, SlipRun run, const SlipPageOptions& page,
               Date day, SlipIssue& out) {
  slips::SlipAccountSettings& a = *out.account;
  // Cleared at the start so that a repeated run does not add its documents and notices to those of
  // the run before.
  a.documents.clear();
  out.notices.clear();
  out.leftOut.clear();
  out.withoutAddress.clear();
  Row portfolio(tr, "carteira", titles.front().carteira);
  for (std::size_t i = 0; i < titles.size();) {
    const Title& t = titles[i];
    std::vector<const Title*> group{&t};
    std::size_t next = i + 1;
    // Only neighbours in the list are joined, by client and due date: A, A, B, A makes three
    // slips, so the list's order matters.
    if (page.grouping)
      for (; next < titles.size() && titles[next].codcli == t.codcli && titles[next].vencto == t.vencto; ++next)
        group.push_back(&titles[next]);
    // Moved on before the first continue below; otherwise a skipped payer would be met again
    // forever.
    i = next;

    SlipDocument d;
    const Payer payer = fillPayer(tr, t.codcli, d);
    out.notices.insert(out.notices.end(), payer.notices.begin(), payer.notices.end());
    // Leaves out the whole group, before any number is drawn or any title written.
    if (payer.skip) continue;
    // Instalment "01/03" gives "-0103" and "01" gives "-01". A grouped slip covers several titles
    // and has no suffix.
    std::string suffix =
        page.grouping ? "" : "-" + t.parcela.substr(0, 2) + (t.parcela.size() > 3 ? t.parcela.substr(3, 2) : "");
    std::string remark = page.grouping ? "" : t.obs;
    Decimal value;
    bool updated = false;
    for (const Title* g : group) {
      value = value + g->valor;
      if (page.grouping) remark = trim(remark + " " + trim(g->obs));
      updated = updated || g->obs.find(kUpdatedMark) != std::string::npos;
    }
    d.aceite = portfolio.text("ACEITE") == "S" ? "Sim" : "Nao";
    if (a.account.bank == "104") d.meusDados.push_back({"FormaCadastramento", "1"});
    d.instrucao3 = portfolio.text("CONF03");
    const std::string conf04 = portfolio.text("CONF04");
    // Here "1" is a switch, not an instruction: it says the bank numbers and issues the slip. Any
    // other value goes to the bank as the fourth instruction.
    if (conf04 == "1")
      d.bancoGeraNossoNumero = d.bancoEmiteBoleto = true;
    else
      d.valorInstrucao4 = conf04;
    d.numeroDocumento = documentNumber(t, suffix);
    if (a.account.bank == "104") d.numeroControle = d.numeroDocumento;
    d.dataDocumento = t.emissao;
    d.dataVencimento = t.vencto;
    d.dataProcessamento = day;
    d.valorDocumento = value;
    if (portfolio.number("JUROSDIA") > Decimal()) d.percentualJurosDia = portfolio.number("JUROSDIA");
    // One updated title in a group is enough to drop the percentage from the slip, as it would
    // charge a fine on a value that already holds one.
    if (portfolio.number("MULTA") > Decimal() && !updated) d.percentualMulta = portfolio.number("MULTA");
    // An empty or negative PROTESTO becomes 0 days.
    d.diasProtesto = static_cast<int>(std::max<std::int64_t>(0, portfolio.number("PROTESTO").rescaled(0).raw()));
    d.tipoProtesto = portfolio.text("OPCAO4");
    if (page.obs[1]) {
      d.demonstrativo = remark;
      d.instrucoesCaixa = portfolio.text("MSGINSTRUCAO");
    }
    d.acaoCobrancaRemessa = chosenMovement(page);
    for (const Title* g : group) d.titles.push_back(g->codigo);

    // An instruction names the title as the bank registered it: by its own
    // number, or by the one the bank gave (read by the remittance).
    if (run == SlipRun::Movement) {
      // A movement writes nothing on the title: its number and slip date stay as they are.
      d.nossoNumero = t.nossonumero;
      a.documents.push_back(std::move(d));
      continue;
    }
    // A bank that numbers and issues the slips gets the title without a
    // number of the program's: its file says so, and the bank's number comes
    // back in its return.
    if (t.nossonumero.empty() && run == SlipRun::Remittance && a.remessa.bankIssues) {
      // Only the date is stored. NOSSONUMERO stays empty, so a later remittance comes through here
      // again.
      for (const Title* g : group)
        db::execute(tr, "update contarec set dtboleto=:d where codigo=:c", {{"d", day}, {"c", g->codigo}});
      a.documents.push_back(std::move(d));
      continue;
    }
    // The number: the title's own, or the counter's next one, given back when the slip cannot be drawn with it.
    db::Savepoint draw(tr);
    std::string number = t.nossonumero;
    if (number.empty()) {
      const NossoNumero drawn = nextNossoNumero(tr, t.carteira);
      // Ends the whole run, since later titles without a number draw from the same sequence. A
      // code refused below costs only its own slip.
      if (!drawn.number) throw db::DbError(drawn.refusal);
      number = slips::nossoNumeroToKeep(a.account.bank, *drawn.number, day);
    }
    // Calculated here as a test, with the group's full value: only its refusal is used.
    const slips::SlipCode code = slips::compensationCode(a.account, number, t.vencto, value);
    if (!code.ok()) {
      draw.rollback();
      out.leftOut.push_back("Título " + std::to_string(t.codigo) + ": " + code.refusal);
      continue;
    }
    d.nossoNumero = number;
    // Every title of the group gets the same number, as one slip collects them all.
    for (const Title* g : group)
      db::execute(tr, "update contarec set nossonumero=:n, dtboleto=:d where codigo=:c",
                  {{"n", number}, {"d", day}, {"c", g->codigo}});
    draw.release();
    // A missing address does not drop the slip: it keeps its number and stays among the documents,
    // and the client's name is listed for the caller.
    if (run == SlipRun::Email && d.emails.front().address.empty()) {
      out.notices.push_back("Cliente " + d.nomeSacado + " não tem email cadastrado");
      out.withoutAddress.push_back(d.nomeSacado);
    }
    a.documents.push_back(std::move(d));
  }
}

}  // namespace

std::string companyNamed(db::Transaction& tr, std::int64_t empresa) {
  const std::string name =
      trim(db::toText(db::selectValue(tr, "select nome from empresa where codigo=:e", {{"e", empresa}})));
  return "empresa " + std::to_string(empresa) + (name.empty() ? "" : " (" + name + ")");
}

SlipIssue issueSlips(db::Transaction& tr, const std::vector<std::int64_t>& codes, SlipRun run,
                     const SlipPageOptions& page, Date day, const std::function<void(SlipIssue&)>& lastStep) {
  SlipIssue out;
  if (codes.empty()) {
    out.refusal = "Não há títulos listados";
    return out;
  }
  // Money already taken at the desk stops every run except a movement, which makes no new slip.
  if (run != SlipRun::Movement) out.refusal = receivedAtDeskRefusal(receivedAtDesk(tr, codes));
  if (!out.refusal.empty()) return out;
  std::vector<Title> titles;
  // Outside the try below, so a title that does not exist throws to the caller instead of becoming
  // a refusal.
  for (std::int64_t c : codes) titles.push_back(readSlipTitle(tr, c));
  const Title& first = titles.front();
  // Comparing each title with the first is enough to show that all are alike.
  for (const Title& t : titles) {
    if (t.empresa != first.empresa) {
      out.refusal = "Os títulos listados são de empresas diferentes: o título " + std::to_string(first.codigo) +
                    " é da " + companyNamed(tr, first.empresa) + " e o título " + std::to_string(t.codigo) + " da " +
                    companyNamed(tr, t.empresa) + ". Emita os boletos de uma empresa por vez.";
      return out;
    }
    if (t.banco != first.banco || t.carteira != first.carteira) {
      out.refusal = kOtherPortfolios;
      return out;
    }
  }
  slips::SlipAccountSettings account;
  out.refusal = accountSettings(tr, first, page, account);
  if (!out.refusal.empty()) return out;
  if (account.remessa.bankIssues && (run == SlipRun::Print || run == SlipRun::Email)) {
    out.refusal = bankIssuesRefusal(tr, first.carteira);
    return out;
  }
  // Must be set before the unit, as issueOnce adds the documents to it.
  out.account = std::move(account);
  std::string failure;
  try {
    // An empty text means the unit went through. lastStep runs inside it, so when it refuses by
    // throwing SlipRunRefused, the numbers and dates just written are undone as well.
    failure = db::runCommittedUnit(tr, [&] {
      issueOnce(tr, titles, run, page, day, out);
      if (lastStep) lastStep(out);
    });
  } catch (const SlipRunRefused& e) {
    // The unit's savepoint was undone on the way out.
    failure = e.what();
  }
  if (!failure.empty()) {
    out.refusal = failure;
    // The documents carry numbers that were not kept, so they are dropped and nobody can print or
    // send them.
    out.account.reset();
  }
  return out;
}

}  // namespace lumenar::finance
