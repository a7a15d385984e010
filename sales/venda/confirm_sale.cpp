// Confirming the order (F6, the "F6" button; the counter sale calls it too):
// the question, the checks that may refuse it, then for a sale the posting of
// its number, lines, stock, titles and cash entries and the removal of the
// quote it consumed, in one unit; for a quote its print log. The print
// follows the commit; then the hub's list is refreshed and the window
// closes. Every way out stores the header (the closing step), unless the
// sale removed it: a refusal leaves it marked "Bloqueado".
#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/layout/record_save.h"
#include "core/state.h"
#include "finance/titles/receivable_title.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/confirm/client_debt.h"
#include "sales/confirm/confirm_checks.h"
#include "sales/confirm/order_print.h"
#include "sales/confirm/sale_posting.h"
#include "sales/document/quote_document.h"
#include "sales/pendentes/staff_row.h"
#include "sales/state.h"
#include "sales/totals/instalment_split.h"
#include "sales/venda/condition.h"
#include "sales/venda/formvenda.h"
#include "sales/venda/quote_gone.h"

namespace lumenar::sales {
namespace {

constexpr std::size_t kObsLength = 200;     // ORCAMENTO.OBS
constexpr std::size_t kFaturaLength = 200;  // ORCAMENTO.FATURA
constexpr int kMarginModel = 3;             // "Com Margem" of the quote type
// 2 at two decimal places, that is 0,02.
const Decimal kRoundingTolerance = Decimal::fromScaled(2, 2);
const char* const kDebtMask = "#,###,###,##0.00;-#,###,###,##0.00;0.00";

constexpr const char* kLinesChanged =
    "Os itens do pedido mudaram depois do último total. Tecle F5 e confirme novamente.";
constexpr const char* kNoNumber = "Problemas ao gerar o pedido por favor reimprima";
constexpr const char* kInUse = "Registro em uso por outro usuário. Confirme novamente.";
constexpr const char* kPrintNotAvailable = "A impressão do pedido ainda não está disponível nesta versão.";

// One pass over the quote's lines, each sum taking in only the lines of its letter or QT1. An "O"
// line counts in both VENDAS and ORCAMENTOS: a "V" line of 2 x 10,00 and an "O" line of 1 x 5,00
// give 25,00 and 5,00. The results fill ItemSums by position, so the two orders must agree.
ItemSums readItemSums(db::Transaction& tr, std::int64_t orcamento) {
  db::Query q(tr, "totalatraso");
  q.setSql(
      "select sum(iif(vd='V' or vd='O', unitario*qtde, 0)) vendas, sum(iif(vd='O', unitario*qtde, 0)) orcamentos, "
      "sum(iif(qt1=1, unitario*qtde, 0)) margem, sum(iif(qt1=2, unitario*qtde, 0)) estoque, "
      "sum(iif(qt1=3, unitario*qtde, 0)) fracao, sum(iif(vd='D', qtde, 0)) devolve, sum(iif(vd='T', qtde, 0)) troca, "
      "sum(iif(vd='B', qtde, 0)) brinde, sum(iif(produto is not null and coalesce(qtde, 0)<=0, 1, 0)) semqtde from itensorca "
      "where orcamento=:vorca");
  q.paramByName("vorca").setAsInteger(orcamento);
  q.open();
  return {q["VENDAS"].asDecimal(), q["ORCAMENTOS"].asDecimal(), q["MARGEM"].asDecimal(), q["ESTOQUE"].asDecimal(),
          q["FRACAO"].asDecimal(), q["DEVOLVE"].asDecimal(),    q["TROCA"].asDecimal(),  q["BRINDE"].asDecimal(),
          q["SEMQTDE"].isNull() ? Decimal() : Decimal::fromInt(q["SEMQTDE"].asInt64())};
}

// Feeds discountExcess, and is called only when the company has a DESCMAXIMO above 0.
std::vector<PricedLine> readPricedLines(db::Transaction& tr, std::int64_t orcamento) {
  db::Query q(tr, "precositens");
  q.setSql("select vd, unitario, unitario2 from itensorca where orcamento=:vorca");
  q.paramByName("vorca").setAsInteger(orcamento);
  q.open();
  std::vector<PricedLine> lines;
  for (; !q.eof(); q.next())
    lines.push_back({q["VD"].asString(), q["UNITARIO"].asDecimal(), q["UNITARIO2"].asDecimal()});
  return lines;
}

struct SellerRights {
  std::string nome, o019, o038, o044;
};
// A seller that is not found gives empty texts, so his flags never equal "S".
SellerRights readSeller(db::Transaction& tr, std::int64_t cod) {
  db::Query q(tr, "vendedorvenda");
  q.setSql("select nome, o019, o038, o044 from vendedor where cod=:vcod");
  q.paramByName("vcod").setAsInteger(cod);
  q.open();
  if (q.isEmpty()) return {};
  return {q["NOME"].asString(), q["O019"].asString(), q["O038"].asString(), q["O044"].asString()};
}

}  // namespace

// One confirmation from question to print. vimppedvda makes it as a temporary, so the destructor
// runs on each way out of run(), early returns included. seller_ and print_ are filled by gather()
// and used by the later steps, which therefore depend on it having run.
class TFormvenda::Confirmation {
 public:
  explicit Confirmation(TFormvenda& w)
      : w_(w), h_(w.header()), tr_(w.session.conexao.IB_TVKTAB), dialogs_(w.session.app.dialogs()) {}

  // The closing step: every way out stores the header, unless it is gone.
  ~Confirmation() {
    // A removed header has no row to store, one that failed to store was already reported, and
    // code 0 means no quote is open. The error is shown here because an exception leaving a
    // destructor would end the program.
    if (w_.removed_ || headerUnstorable_ || w_.headerCode() == 0) return;
    try {
      core::postPending(h_);
    } catch (const db::DbError& e) {
      dialogs_.showException(e);
    }
  }

  // The order matters: gather reads the figures, roundInstalments settles stray cents before the
  // checks compare them, and the password is asked only once the checks have passed. Only the path
  // that reaches the end sets confirmed_ and closes the window.
  void run() {
    operation_ = w_.tpoper.itemIndex();
    const std::string name = operationName(operation_);
    if (w_.userFlag("O018") == "S") {
      if (!dialogs_.confirm("Confirma " + name + " ?")) return;
      if (name == "Venda" && !dialogs_.confirm("Definiu o estoque ?")) return;
    }
    print_.vdestacaicms = w_.systemSwitch("O045") == "S" ? "s" : "n";
    print_.vimpvalores = "s";
    const CounterState& counter = w_.sales.balcao;
    // Outside the counter this is the quote operation, a neutral value: `remove` below looks at it
    // only while the counter is showing.
    const int counterOperation = counter.showing ? counter.operacao : kQuoteOperation;

    CheckInput in = gather();
    roundInstalments(in);
    const CheckOutcome outcome = runChecks(in);
    // A refusal that does not block only tells the user; one that blocks also marks the header
    // through block().
    if (outcome.kind == CheckOutcome::Kind::Refused && !outcome.blocks) return dialogs_.message(outcome.message);
    if (outcome.kind == CheckOutcome::Kind::Refused) return block(outcome.message);
    // The first instalment is corrected and stored, and the run stops without posting. The user
    // confirms again, and the checks then start from the new value.
    if (outcome.kind == CheckOutcome::Kind::Rounded) {
      adjustFirstInstalment(outcome.difference);
      return;
    }
    // The password box opens only when passwordRequired asks for it, as && stops at a false left
    // side.
    if (passwordRequired(seller_.o044, seller_.o038, in.vo, in.sums.qtdDevolve) && !sellerPasswordTyped())
      return block("Senha inválida");
    if (operation_ == kQuoteOperation && w_.tporc.itemIndex() == kMarginModel && w_.userFlag("O036") != "S")
      return block("Sem permissão pra imprimir no modelo pra conferência com margens");

    if (operation_ == kQuoteOperation) {
      logQuotePrint(name);
    } else {
      // A standard quote stays to be sold again; at the counter a quote stays.
      const bool remove = (!counter.showing && w_.visible() && f("RCP").asString() != rcp::kPadrao) ||
                          (counter.showing && counterOperation != kQuoteOperation);
      // Sent along so that the posting can hold the order against the limit itself: it may still
      // answer CreditExceeded after the checks here have passed. Without a limit to hold, it gets
      // nothing.
      const std::optional<Decimal> limit = creditLimitHolds(in) ? std::optional(in.creditLimit) : std::nullopt;
      // post() has already told the user why it failed, so nothing is added here.
      if (!post(remove, limit)) return;
    }
    print();
    w_.confirmed_ = true;
    if (w_.session.pendentes.search) w_.session.pendentes.search();
    w_.close();
  }

 private:
  db::Field& f(std::string_view name) { return h_.fieldByName(name); }

  // Builds the one snapshot that the checks work on. It also has effects of its own: it fills
  // seller_ and print_.condicao, loads the client again, and through readClient may put the header
  // in edit and add to its OBS.
  CheckInput gather() {
    core::Tconexao& dm = w_.session.conexao;
    CheckInput in;
    in.codigo = f("CODIGO").asInt64();
    in.codcli = f("CODCLI").asInt64();
    in.vendedor = f("VENDEDOR").asInt64();
    in.codpagto = f("CODPAGTO").asInt64();
    in.empresa = f("EMPRESA").asInt64();
    in.banco = f("BANCO").asInt64();
    in.vo = f("VO").asString();
    in.obs = f("OBS").asString();
    in.fatura = f("FATURA").asString();
    in.liberado = f("LIBERADO").asString();
    in.tipofrete = f("TIPOFRETE").asString();
    in.total = f("TOTAL").asDecimal();
    in.totalliq = f("TOTALLIQ").asDecimal();
    in.instalments = instalmentSum();
    in.operation = operation_;
    in.counter = w_.sales.balcao.showing;
    in.newDocument = w_.sales.vnovoorcamento == "s";
    // When the condition does not exist, these fields and the printed name keep their defaults.
    if (const std::optional<Condition> c = readCondition(tr_, in.codpagto)) {
      in.parcelas = c->parcelas;
      in.bloqueado = c->bloqueado;
      in.valormaximo = c->valormaximo;
      print_.condicao = c->nome;
    }
    seller_ = readSeller(tr_, in.vendedor);
    in.sellerO019 = seller_.o019;
    in.userO019 = w_.userFlag("O019");
    in.userO046 = w_.userFlag("O046");
    in.o010 = w_.systemSwitch("O010");
    in.o016 = w_.systemSwitch("O016");
    in.o075 = w_.systemSwitch("O075");
    in.o079 = w_.systemSwitch("O079");
    in.descmaximo = static_cast<int>(db::toInt64(db::selectValue(
        tr_, "select coalesce(descmaximo, 0) from empresa where codigo=:vemp", {{"vemp", in.empresa}})));
    if (dm.empresa.active() && !dm.empresa.isEmpty()) in.cancelaped = dm.empresa.fieldByName("CANCELAPED").asInteger();
    in.tabela = w_.listatabela.text();
    in.sums = readItemSums(tr_, in.codigo);
    // The lines are read only when the company limits discounts; with DESCMAXIMO 0 an empty list
    // goes in and the query is spared.
    in.discountExcess = discountExcess(in.total, in.totalliq, in.descmaximo,
                                       in.descmaximo > 0 ? readPricedLines(tr_, in.codigo) : std::vector<PricedLine>{});
    in.costTotal = w_.sales.vcustopedido;
    const LinesStamp& stamp = w_.sales.totalsStamp;
    // The totals are stale when they were stamped for another quote, when the lines read now give
    // another stamp, or when the net value is 0 while the total is not. The || order spares the
    // reading of the lines when the quote already differs.
    in.totalsStale = stamp.orcamento != in.codigo || readLinesStamp(tr_, in.codigo, in.total) != stamp ||
                     (in.totalliq.isZero() && !in.total.isZero());
    readClient(in);
    return in;
  }

  // The client as it is now, and what he owes when his limit or his debts count.
  void readClient(CheckInput& in) {
    // Loaded again before vdacliente is read, so that a block or a limit set meanwhile on another
    // terminal counts.
    w_.loadClient(in.codcli);
    db::Query& client = w_.session.conexao.vdacliente;
    if (client.isEmpty()) return;
    in.bloqueio = client.fieldByName("BLOQUEIO").asString();
    const bool refusesDebtors = client.fieldByName("INADI").asString() == "S";
    const Decimal limit = client.fieldByName("CREDITO").asDecimal();
    // With neither a refusal of debtors nor a limit above 0 the debts change nothing, so they are
    // not read and the credit fields keep their defaults.
    if (!refusesDebtors && !(limit > Decimal())) return;
    const Debt debt = readDebt(tr_, in.codcli, today());
    in.creditLimit = limit;
    // Reaching the limit exactly is accepted: with a limit of 1000,00 and 900,00 open, an order of
    // 100,00 passes and one of 100,01 exceeds it.
    in.creditExcess = limit > Decimal() && debt.open + in.totalliq > limit;
    in.overdue = refusesDebtors && debt.overdue > Decimal();
    w_.editHeader();
    // The search for the text keeps a repeated confirmation from adding the figures twice. The
    // field takes only the first 200 characters, the length of its column.
    if (w_.systemSwitch("O072") == "S" && in.vo == vo::kVenda && in.obs.find("Em Aberto.: R$") == std::string::npos) {
      in.obs += " Em Aberto.: R$ " + formatWithMask(kDebtMask, debt.open) + " Limite.: R$ " +
                formatWithMask(kDebtMask, limit);
      f("OBS").setAsString(utf8Substr(in.obs, 0, kObsLength));
    }
  }

  Decimal instalmentSum() {
    Decimal sum;
    // Adds up the slots from 1 to kInstalmentSlots, whatever number of instalments the condition
    // names.
    for (int n = 1; n <= kInstalmentSlots; ++n) sum += f(instalmentColumn("VL", n)).asDecimal();
    return sum;
  }

  // Instalments a cent or two away from the net value: the first one takes the difference.
  void roundInstalments(CheckInput& in) {
    // Positive when the instalments exceed the net value. Three of 33,33 against 100,00 give 99,99
    // - 100,00 = -0,01, and VL01 becomes 33,33 - (-0,01) = 33,34.
    const Decimal difference = in.instalments - in.totalliq;
    if (difference.isZero() || difference.abs() > kRoundingTolerance) return;
    adjustFirstInstalment(difference);
    // Keeps the snapshot in step with the header just stored, so the checks do not see the old
    // difference.
    in.instalments = in.totalliq;
  }

  // Takes the difference as instalments minus net value: a positive one lowers VL01, a negative
  // one raises it. The header is posted at once.
  void adjustFirstInstalment(const Decimal& difference) {
    w_.editHeader();
    f("VL01").setAsDecimal(f("VL01").asDecimal() - difference);
    core::postPending(h_);
  }

  void block(const std::string& message) {
    dialogs_.message(message);
    // The mark is only set here; the destructor stores it when the run ends.
    w_.editHeader();
    f("LIBERADO").setAsString(liberado::kBloqueado);
  }

  // The seller's own password, checked against his stored hash; a cancelled
  // box is an empty password, which never matches.
  bool sellerPasswordTyped() {
    std::string typed;
    // Without the functions form no box opens and `typed` stays empty, which ends as a wrong
    // password.
    if (w_.session.frmfuncoes)
      w_.session.frmfuncoes->PasswordInputBox("Senha do Vendedor " + seller_.nome, "Senha", typed);
    // The row is read now from the header's seller; when it is missing the answer is false.
    const std::optional<StaffRow> staff = readStaff(tr_, f("VENDEDOR").asInt64());
    return staff && staff->passwordMatches(typed);
  }

  // The quote's print log: operation, date, time, terminal and user; the release mark goes.
  void logQuotePrint(const std::string& name) {
    // The whole text is cut to the 200 characters of FATURA, so a long user name at the end is
    // what gets lost.
    const std::string log = utf8Substr(
        name + " " + toBr(today()) + " " + toIso(timeNow()) + " " + w_.session.state.vterminal + " " + userName(), 0,
        kFaturaLength);
    db::execute(tr_, "update orcamento set fatura=:vtp,liberado=null where orcamento.codigo=:vorc",
                {{"vtp", log}, {"vorc", w_.headerCode()}});
    // The open header gets the same two values as the row just updated, so that the window and its
    // later postings agree with the database.
    w_.editHeader();
    f("FATURA").setAsString(log);
    f("LIBERADO").clear();
    core::postPending(h_);
    // Commits but keeps the transaction usable, so the open queries on it can go on.
    tr_.commitRetaining();
    // The print data is gathered only when a printing hook is installed.
    if (w_.session.sales.printOrder) readOrderForPrint(tr_, w_.headerCode(), w_.sales.vordemitens, print_);
  }

  // Empty when there is no functions form or its user query is closed or has no row; the print log
  // and the posting then carry no name.
  std::string userName() {
    if (!w_.session.frmfuncoes) return {};
    db::Query& user = w_.session.frmfuncoes->fusuario;
    return user.active() && !user.isEmpty() ? user.fieldByName("NOME").asString() : std::string();
  }

  // The sale as one unit. The header's own changes are stored first, waiting
  // out another terminal's posting of the same quote.
  bool post(bool removeQuote, const std::optional<Decimal>& creditLimit) {
    try {
      // postSale receives the quote's code, not the open header, so pending edits must be in the
      // table before it runs.
      if (!runWithLockRetry({}, [&] { core::postPending(h_); })) {
        dialogs_.message(kInUse);
        return false;
      }
    } catch (const db::DbError& e) {
      // The store may have failed because the row is gone, which has its own way out. Otherwise
      // the error is shown and headerUnstorable_ keeps the destructor from trying and reporting it
      // again.
      if (!headerExists()) return quoteGone();
      dialogs_.showException(e);
      headerUnstorable_ = true;
      return false;
    }
    PostingRequest r;
    r.orcamento = w_.headerCode();
    r.saleDate = w_.vdtavda.date();
    r.today = today();
    r.time = timeNow();
    r.terminal = w_.session.state.vterminal;
    r.userCode = w_.userCode();
    r.userName = userName();
    const std::optional<int> table = w_.listedTable();
    // 0 stands for a list text that names no table.
    r.tabela = table ? *table : 0;
    r.counter = w_.sales.balcao.showing;
    r.counterClient = w_.sales.balcao.nomecli;
    r.removeQuote = removeQuote;
    // The stamp of the last totals; a mismatch comes back as LinesChanged and the user is sent to
    // F5.
    r.expected = w_.sales.totalsStamp;
    r.itemOrder = w_.sales.vordemitens;
    r.readPrint = static_cast<bool>(w_.session.sales.printOrder);
    r.creditLimit = creditLimit;
    const PostedSale sale = postSale(tr_, r);
    // Only Posted goes on below the switch. The other outcomes show their reason and return false,
    // so run() stops before the print and the window stays open.
    switch (sale.outcome) {
      case PostedSale::Outcome::Posted:
        break;
      case PostedSale::Outcome::QuoteGone:
        // When the header row is still there the posting is only refused; when it is not, the
        // window must let go of the quote.
        return headerExists() ? refuse(kQuoteGone) : quoteGone();
      case PostedSale::Outcome::LinesChanged:
        return refuse(kLinesChanged);
      case PostedSale::Outcome::NoNumber:
        return refuse(kNoNumber);
      case PostedSale::Outcome::InUse:
        return refuse(kInUse);
      case PostedSale::Outcome::CreditExceeded:
        block(creditExcessMessage(r.orcamento));
        return false;
    }
    w_.sales.vultimavenda = sale.pedido;
    // print_ is replaced by what the posting read, so the condition's name and the ICMS choice,
    // set earlier in this run, are carried over.
    const std::string condicao = print_.condicao;
    const std::string destaca = print_.vdestacaicms;
    print_ = sale.print;
    print_.condicao = condicao;
    print_.vdestacaicms = destaca;
    // Stops the destructor from storing a header whose row the sale has deleted.
    if (sale.headerRemoved) w_.removed_ = true;
    return true;
  }

  bool refuse(const char* message) {
    dialogs_.message(message);
    return false;
  }

  bool headerExists() {
    // Asks the table itself, because the open dataset may still show a row that another terminal
    // has deleted.
    return db::toInt64(db::selectValue(tr_, "select count(*) from orcamento where codigo=:vcod",
                                       {{"vcod", w_.headerCode()}})) > 0;
  }

  // Another terminal consumed or deleted the quote: nothing here may write to it.
  bool quoteGone() {
    w_.dropGoneQuote();
    return false;
  }

  void print() {
    print_.orcamento = w_.headerCode();
    // A quote has no order number and prints with 0; a sale uses the number that post() has just
    // put in vultimavenda.
    print_.pedido = operation_ == kQuoteOperation ? 0 : w_.sales.vultimavenda;
    const CounterState& counter = w_.sales.balcao;
    print_.printType = counter.showing ? counter.tipoimp : w_.cbtipoimp.itemIndex();
    print_.operation = operation_;
    print_.counter = counter.showing;
    print_.quoteType = w_.tporc.itemIndex();
    print_.margem = w_.pvda.caption();
    // The two print switches are copied to the shared sales state before the printing hook is
    // called.
    w_.sales.vimpvalores = print_.vimpvalores;
    w_.sales.vdestacaicms = print_.vdestacaicms;
    // Without a printing hook the user is told so and run() still carries on to refresh the list
    // and close the window.
    if (!w_.session.sales.printOrder) return dialogs_.message(kPrintNotAvailable);
    // The sale is committed: a failed print is reported and the closing steps still run.
    try {
      w_.session.sales.printOrder(print_);
    } catch (const std::exception& e) {
      dialogs_.showException(e);
    }
  }

  TFormvenda& w_;
  db::DataSet& h_;
  db::Transaction& tr_;
  forms::Dialogs& dialogs_;
  int operation_ = -1;
  bool headerUnstorable_ = false;  // storing the header failed and was reported
  SellerRights seller_;
  OrderPrint print_;
};

void TFormvenda::vimppedvda() {
  // Cleared first, so a refused or cancelled run does not leave the success of an earlier one
  // standing.
  confirmed_ = false;
  if (headerCode() == 0) return;
  // The temporary dies at the end of this statement, so the header has been through its closing
  // step before vimppedvda returns.
  Confirmation(*this).run();
}

void TFormvenda::btnimppedClick() { vimppedvda(); }

}  // namespace lumenar::sales
