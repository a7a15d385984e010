/*
 * Creates a terminal's draft invoice, with the recipient, company and row-lock helpers it needs.
 * proxnf first runs the refusals that need no lock, then gathers the company's data, exit time,
 * carrier and CFOP, and only then locks the company row to delete, number and insert in one
 * committed unit. A recipient travels from readRecipient through recipientRefusal to
 * recipientParams, and the last two are both driven by kColumns. writeRecipient, lockCompany and
 * lockDraft do not commit, so what they write or lock lasts until the caller ends its unit.
 */
#include "invoices/draft_invoice.h"

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "invoices/emission.h"
#include "invoices/nfe_fill.h"
#include "invoices/nfe_generation.h"
#include "invoices/nfe_pending.h"
#include "invoices/state_clock.h"
#include "platform/base/control_text.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

// Tries of the company's lock, about two seconds in all.
constexpr int kLockTries = 5;
// The pause falls between tries: five tries wait four times, 1.6 seconds plus the time the
// statements take.
constexpr std::chrono::milliseconds kLockPause{400};

// Ties the caption shown in a refusal to the Recipient member it speaks of and the room that
// member has.
struct RecipientColumn {
  const char* caption;
  std::string Recipient::*member;
  std::size_t width;  // of the NOTAS column
};
// The order matters: recipientParams pairs its parameter names with these rows by position, so a
// row added or moved here needs the same change there. It is also the order in which
// recipientRefusal looks for a value that is too long.
constexpr RecipientColumn kColumns[] = {
    {"Nome", &Recipient::nome, 50},      {"Endereço", &Recipient::endereco, 50}, {"Logradouro", &Recipient::logra, 3},
    {"Número", &Recipient::numero, 5},   {"Cidade", &Recipient::cidade, 30},     {"Código IBGE", &Recipient::ibge, 7},
    {"Bairro", &Recipient::bairro, 20},  {"CEP", &Recipient::cep, 10},           {"CPF/CNPJ", &Recipient::cpf, 20},
    {"RG/IE", &Recipient::rg, 20},       {"Fone", &Recipient::fone, 50},         {"Estado", &Recipient::estado, 2},
};

// The SQL must take :vcod and return CODIGO plus the twelve names below, which is why the callers
// alias columns such as ibgecliend to ibge. A missing row gives nullopt, distinct from a row whose
// fields are blank.
std::optional<Recipient> readRecipient(db::Transaction& tr, const std::string& sql, std::int64_t code) {
  db::Query q(tr, "recipient");
  q.setSql(sql);
  q.setParam("vcod", code);
  q.open();
  if (q.isEmpty()) return std::nullopt;
  Recipient r;
  r.codigo = q.fieldByName("CODIGO").asInt64();
  // names and members run in parallel: the column at one index fills the member at the same index.
  // Changing one array alone would put a value in the wrong field without any error.
  const char* names[] = {"NOME", "ENDERECO", "LOGRA", "NUMERO", "CIDADE", "IBGE", "BAIRRO", "CEP", "CPF", "RG", "FONE", "ESTADO"};
  std::string Recipient::*members[] = {&Recipient::nome,   &Recipient::endereco, &Recipient::logra, &Recipient::numero,
                                       &Recipient::cidade, &Recipient::ibge,     &Recipient::bairro, &Recipient::cep,
                                       &Recipient::cpf,    &Recipient::rg,       &Recipient::fone,  &Recipient::estado};
  // Each goes on one line of the invoice: a line break or a tab an older
  // registration holds is a blank there.
  for (std::size_t i = 0; i < std::size(names); ++i) r.*members[i] = oneLine(q.fieldByName(names[i]).asString());
  return r;
}

// Serves both the update in writeRecipient and the insert in proxnf, so the two statements must
// use the same parameter names for the recipient.
db::NamedValues recipientParams(const Recipient& r) {
  db::NamedValues p{{"vcliente", r.codigo}};
  const char* names[] = {"vnome", "vendereco", "vlogra", "vnumeroend", "vcidade", "vibgenf",
                         "vbairro", "vcep", "vcpf", "vrg", "vfone", "vestado"};
  // Walks the names in step with kColumns: index 0 is vnome with nome, index 5 is vibgenf with
  // ibge, index 11 is vestado with estado.
  std::size_t i = 0;
  for (const RecipientColumn& c : kColumns) p.emplace_back(names[i++], r.*c.member);
  return p;
}

}  // namespace

// Returns true on the first try that gets the row. A lock conflict on tries one to four leads to a
// pause and another try, and on the fifth gives false. An error of another kind is thrown on at
// once, since waiting would not cure it.
bool lockCompany(db::Transaction& tr, std::int64_t company) {
  for (int attempt = 1;; ++attempt) {
    try {
      // The value read is not used; the statement is run for its "with lock", which holds the row
      // until the caller's unit ends.
      db::selectValue(tr, "select codigo from empresa where codigo=:e with lock", {{"e", company}});
      return true;
    } catch (const db::DbError& e) {
      if (!e.isLockConflict() || attempt == kLockTries) {
        if (e.isLockConflict()) return false;
        throw;
      }
    }
    std::this_thread::sleep_for(kLockPause);
  }
}

namespace {

struct FirstReceivable {
  std::int64_t codcli = 0, condpagto = 0, vendedor = 0, entrega = 0;
};

// Reads what the draft inherits from the sale: client, payment condition, seller and carrier.
// Several marked receivables may differ in these, and the row that sorts first by due date, client
// name and order decides for the whole invoice.
std::optional<FirstReceivable> firstReceivable(db::Transaction& tr, int terminal) {
  db::Query q(tr, "first");
  q.setSql(std::string("select first 1 contarec.codcli,contarec.condpagto,contarec.vendedor,contarec.entrega") +
           kMarkedReceivables);
  q.setParam("vtermi", std::int64_t{terminal});
  q.open();
  if (q.isEmpty()) return std::nullopt;
  return FirstReceivable{q.fieldByName("CODCLI").asInt64(), q.fieldByName("CONDPAGTO").asInt64(),
                         q.fieldByName("VENDEDOR").asInt64(), q.fieldByName("ENTREGA").asInt64()};
}

}  // namespace

// Looks at marked receivables and at marked lines that have no invoice yet. Rows with no company
// (null or 0) are not counted as another company's. The union drops repeats, so an order found in
// both tables is named once per company.
std::string otherCompanyOrders(db::Transaction& tr, int terminal, std::int64_t company,
                               std::optional<std::int64_t> draftCompany) {
  db::Query q(tr, "othercompany");
  q.setSql(
      "select pedido,empresa from contarec where selecionai=:t and coalesce(empresa,0) not in (0,:e) union "
      "select pedido,empresa from itenspedido where selecionai=:t and (nota=0 or nota is null) and "
      "coalesce(empresa,0) not in (0,:e) order by 1,2");
  q.setParam("t", std::int64_t{terminal});
  q.setParam("e", company);
  std::vector<std::string> orders;
  for (q.open(); !q.eof(); q.next())
    orders.push_back(std::to_string(q.fieldByName("PEDIDO").asInt64()) + " (empresa " +
                     std::to_string(q.fieldByName("EMPRESA").asInt64()) + ")");
  if (orders.empty()) return {};
  // Joins the orders as a Portuguese list: 10, 11 and 12 of company 2 become "10 (empresa 2), 11
  // (empresa 2) e 12 (empresa 2)", and a single order stands without a separator.
  std::string named;
  for (std::size_t i = 0; i < orders.size(); ++i)
    named += (i == 0 ? "" : i + 1 == orders.size() ? " e " : ", ") + orders[i];
  const bool one = orders.size() == 1;
  const std::string chosen = std::to_string(company);
  // With draftCompany the user has just picked another company for an existing draft, so the text
  // names both the company that stays and the one chosen. Without it the text asks to unmark the
  // orders.
  if (draftCompany)
    return "A nota continua da empresa " + std::to_string(*draftCompany) +
           ": uma nota leva pedidos de uma só empresa, e " + (one ? "o pedido " : "os pedidos ") + named +
           (one ? " selecionado não é" : " selecionados não são") + " da empresa " + chosen +
           ". Para uma nota da empresa " + chosen + ", selecione pedidos dela e pressione N.F.";
  return "Uma nota leva pedidos de uma só empresa: a nota é da empresa " + chosen + " e " +
         (one ? "o pedido " : "os pedidos ") + named + (one ? " é de outra" : " são de outra") +
         ". Desmarque-" + (one ? "o" : "os") + " e pressione N.F. de novo.";
}

std::optional<Recipient> clientRecipient(db::Transaction& tr, std::int64_t client) {
  return readRecipient(tr,
                       "select codigo,nome,endereco,logra,numero,cidade,ibgecliend ibge,bairro,cep,cpf,rg,fone,estado "
                       "from clientes where codigo=:vcod",
                       client);
}

// The supplier's cnpj and ie are aliased to cpf and rg, so a supplier fills the same invoice
// columns as a client.
std::optional<Recipient> supplierRecipient(db::Transaction& tr, std::int64_t supplier) {
  return readRecipient(tr,
                       "select codigo,nome,endereco,logra,numero,cidade,ibgefor ibge,bairro,cep,cnpj cpf,ie rg,fone,"
                       "estado from fornecedor where codigo=:vcod",
                       supplier);
}

// Stops at the first value that is too long, so a registration with two such values is refused
// once for each as it is corrected. A logra of "Avenida" has 7 characters against a width of 3 and
// is refused; one of exactly 3 passes.
std::string recipientRefusal(const Recipient& r) {
  for (const RecipientColumn& c : kColumns) {
    const std::size_t n = utf8Length(r.*c.member);
    if (n > c.width)
      return std::string(c.caption) + " de " + r.nome + " tem " + std::to_string(n) +
             " caracteres e a nota fiscal aceita até " + std::to_string(c.width) + ": corrija o cadastro.";
  }
  return {};
}

// The where clause names the key alone and does not look at CANCELADA, so the caller must already
// know that the row is still a draft, as lockDraft tells it.
void writeRecipient(db::Transaction& tr, std::int64_t draftKey, const Recipient& r) {
  db::NamedValues p = recipientParams(r);
  p.emplace_back("vkey", draftKey);
  db::execute(tr,
              "update notas set cliente=:vcliente,nome=:vnome,endereco=:vendereco,logra=:vlogra,numeroend=:vnumeroend,"
              "cidade=:vcidade,ibgenf=:vibgenf,bairro=:vbairro,cep=:vcep,cpf=:vcpf,rg=:vrg,fone=:vfone,estado=:vestado "
              "where codigo=:vkey",
              p);
}

// Picks one of four columns of the payment condition: another state with definecfop 2 reads
// operacaofiscalforat, the same state with any other value reads operacaofiscal. A missing row or
// a null column gives an empty CFOP. The column name is joined into the SQL because a parameter
// cannot stand for one, and it comes from these four literals.
std::string natureCfop(db::Transaction& tr, std::int64_t condpagto, bool sameState, std::int64_t definecfop) {
  const bool t = definecfop == 2;
  const char* column = sameState ? (t ? "operacaofiscalt" : "operacaofiscal")
                                 : (t ? "operacaofiscalforat" : "operacaofiscalfora");
  const db::Value v = db::selectValue(tr, std::string("select ") + column + " from condpagto where codigo=:c",
                                      {{"c", condpagto}});
  return db::isNull(v) ? std::string() : db::toText(v);
}

// Key 0 means no draft and skips the query. The test on CANCELADA makes an invoice issued
// meanwhile count as gone, just like a deleted row. There are no retries here: a database error
// goes to the caller.
bool lockDraft(db::Transaction& tr, std::int64_t draftKey) {
  if (draftKey == 0) return false;
  const db::Value v =
      db::selectValue(tr, "select codigo from notas where codigo=:k and cancelada='X' with lock", {{"k", draftKey}});
  return !db::isNull(v);
}

// The refusals up to the recipient check return before the savepoint opens and before anything is
// written, so they have nothing to undo.
DraftResult proxnf(db::Transaction& tr, const DraftRequest& req) {
  DraftResult out;
  // Neither this terminal nor the orders it marked may wait for the state.
  if (std::string held = finance::fiscalHoldRefusal(tr, req.terminal, finance::titlesMarkedBy(tr, req.terminalNumber),
                                                    finance::FiscalDocument::DeskInvoice);
      !held.empty()) {
    out.outcome = DraftOutcome::AwaitingState;
    out.message = std::move(held);
    return out;
  }
  const std::optional<FirstReceivable> first = firstReceivable(tr, req.terminalNumber);
  if (!first) {
    out.outcome = DraftOutcome::NoReceivable;
    out.message = kNoSelection;
    return out;
  }
  if (std::string refusal = otherCompanyOrders(tr, req.terminalNumber, req.company); !refusal.empty()) {
    out.outcome = DraftOutcome::OtherCompany;
    out.message = std::move(refusal);
    return out;
  }
  const std::optional<Recipient> client = clientRecipient(tr, first->codcli);
  // A client that is no longer registered gives a blank recipient with code 0. It passes the width
  // check, and the draft is created with empty recipient columns.
  Recipient recipient = client.value_or(Recipient{});
  if (std::string refusal = recipientRefusal(recipient); !refusal.empty()) {
    out.outcome = DraftOutcome::RecipientTooLong;
    out.message = refusal;
    return out;
  }
  db::Query company(tr, "company");
  company.setSql("select codigo,estado,definecfop,serie,fonecontador from empresa where codigo=:e");
  company.setParam("e", req.company);
  company.open();
  // A missing company row leaves the state and series empty and definecfop 0, so each later step
  // gets a defined value.
  const std::string companyState = company.isEmpty() ? std::string() : company.fieldByName("ESTADO").asString();
  const std::int64_t definecfop = company.isEmpty() ? 0 : company.fieldByName("DEFINECFOP").asInt64();
  const std::string serie = company.isEmpty() ? std::string() : company.fieldByName("SERIE").asString();
  // The goods leave on the state's legal clock, as the NF-e states its issue.
  const std::string zone = company.isEmpty() ? std::string()
                                             : stateUtcOffset(nfefill::trim(companyState),
                                                              nfefill::trim(company.fieldByName("FONECONTADOR").asString()));
  // When no offset is found for the state, the exit date and time come from this machine's clock.
  const Timestamp exit = zone.empty() ? Timestamp{today(), timeNow()} : wallClock(generationNow(), zone);

  // The carrier is chosen in this order: the receivable's entrega, the client's transp, the
  // carrier current in the desk. With entrega 0, transp 7 and a desk carrier of 3, the draft gets
  // 7. If all are 0, the insert below stores null.
  std::int64_t transporte = req.defaultCarrier;
  if (first->entrega >= 1) {
    transporte = first->entrega;
  } else {
    const db::Value t = db::selectValue(tr, "select transp from clientes where codigo=:c", {{"c", first->codcli}});
    if (!db::isNull(t) && db::toInt64(t) != 0) transporte = db::toInt64(t);
  }
  const std::string cfop = natureCfop(tr, first->condpagto, recipient.estado == companyState, definecfop);

  // Everything from the lock to the insert forms one unit, so a busy company leaves the terminal's
  // earlier draft in place.
  db::Savepoint unit(tr);
  if (!lockCompany(tr, req.company)) {
    unit.rollback();
    out.outcome = DraftOutcome::CompanyBusy;
    out.message = kCompanyBusy;
    return out;
  }
  const std::string mark = draftMark(req.terminal);
  // The delete must come before highestIssued, which counts drafts here. With 100 as the highest
  // issued number and this terminal's old draft at 101, the new draft gets 101 again; if 101 is
  // another terminal's draft, it gets 102. The test on CANCELADA confines the delete to drafts.
  db::execute(tr,
              "delete from notas where notas.cancelada='X' and (notas.seleciona=:vterm or notas.nota=0 or notas.nota "
              "is null)",
              {{"vterm", mark}});
  // The draft proposes the number after every one of its environment.
  const std::string environment = issueEnvironment(tr, req.company);
  db::NamedValues p = recipientParams(recipient);
  const Date day = today();
  // The payment condition goes into both condpagto and nfop, and readEmission later finds the
  // condition through nfop. vnota is computed while the company row is locked, which keeps two
  // terminals from proposing the same number.
  p.insert(p.end(), {{"vempresa", req.company},
                     {"vcondpagto", first->condpagto},
                     {"vsaientr", std::string("S")},
                     {"vmarca", std::string()},
                     {"vespecie", std::string("Unidades")},
                     {"vserie", serie},
                     {"vseleciona", mark},
                     {"vemissao", day},
                     {"vsaida", exit.date},
                     {"vhora", exit.time},
                     {"vvendedor", first->vendedor},
                     {"vtransporte", transporte == 0 ? db::Value{} : db::Value{transporte}},
                     {"vpagtofrete", req.pagtofrete.substr(0, 1)},
                     {"vcfop", cfop},
                     {"vamb", environment},
                     {"vnota", highestIssued(tr, req.company, environment, true) + 1}});
  const db::Value key = db::executeReturning(
      tr,
      "insert into notas (empresa,condpagto,nota,saientr,marca,especie,serie,seleciona,emissao,cliente,nome,endereco,"
      "logra,numeroend,cidade,ibgenf,bairro,cep,cpf,rg,fone,estado,seguro,valoricmssub,baseicmssub,vendedor,frete,"
      "transporte,pagtofrete,ipi,despesa,saida,hora,cancelada,nfop,cfop,tpamb) values (:vempresa,:vcondpagto,:vnota,"
      ":vsaientr,:vmarca,:vespecie,:vserie,:vseleciona,:vemissao,:vcliente,:vnome,:vendereco,:vlogra,:vnumeroend,"
      ":vcidade,:vibgenf,:vbairro,:vcep,:vcpf,:vrg,:vfone,:vestado,0,0,0,:vvendedor,0,:vtransporte,:vpagtofrete,0,0,"
      ":vsaida,:vhora,'X',:vcondpagto,:vcfop,:vamb) returning codigo",
      p);
  // The commit makes the number visible to other terminals and releases the company's row.
  // endedByCommit must follow it, since the savepoint ended with the commit and can no longer be
  // rolled back.
  tr.commitRetaining();
  unit.endedByCommit();
  out.draft.key = db::toInt64(key);
  // The number is read back from the stored row, so the caller shows what the database holds.
  out.draft.nota = db::toInt64(db::selectValue(tr, "select nota from notas where codigo=:k", {{"k", out.draft.key}}));
  return out;
}

}  // namespace lumenar::invoices
