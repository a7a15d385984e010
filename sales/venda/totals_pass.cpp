// The totals pass of the sales window (F5, "F5-Total", and the products
// window's "Total Pedido"): re-prices and flags every line, and writes the
// order's total, discount, net value, margin, IPI and instalment values; or,
// when the header breaks a sales rule, marks the order "Bloqueado" and stops.
// Stock is looked at without being written, so an order left open after F5
// holds no lock on products other terminals are selling.
#include <vector>

#include "core/data/conexao.h"
#include "core/funcoes/funcoes.h"
#include "core/funcoes/stock_balance_preview.h"
#include "core/layout/record_save.h"
#include "core/login/formlogin.h"
#include "platform/base/codepage.h"
#include "platform/base/number_format.h"
#include "platform/db/dataset.h"
#include "platform/db/row_block.h"
#include "platform/db/savepoint.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "sales/confirm/sale_posting.h"
#include "sales/document/quote_document.h"
#include "sales/state.h"
#include "sales/totals/instalment_split.h"
#include "sales/totals/order_money.h"
#include "sales/totals/pass_line.h"
#include "sales/venda/condition.h"
#include "sales/venda/formvenda.h"

namespace lumenar::sales {
namespace {

constexpr std::size_t kObsLength = 200;  // ORCAMENTO.OBS
constexpr int kObsTab = 6;               // "Obs" of the items page
constexpr int kThermalPrint = 10;        // "A-C.Térmica2"
constexpr int kStandardQuote = 2;        // "Padrão" of the quote type
// Three sections, for positive, negative and zero values; showMargin adds the percent sign itself.
const char* const kMarginMask = "#,##0.00;-#,##0.00;0.00";

// One line as the pass reads it, before it changes anything.
struct TotalsLine {
  // codigo is the line's own key, by which kRepricedLines finds the row again; nome serves only
  // the messages. The values that repriceLine and lineFlag work on sit apart in line.
  std::int64_t codigo = 0, produto = 0, empresa = 0;
  std::string nome;
  Decimal peso, ipi;
  PassLine line;
};

// Every line of the order that has a product.
std::vector<TotalsLine> readLines(db::Transaction& tr, std::int64_t orcamento) {
  db::Query q(tr, "itenstotal");
  // The join drops a line whose product is not in the register: it is neither re-priced nor
  // summed. The order by line code fixes the order in which the user is warned.
  q.setSql(
      "select itensorca.codigo, itensorca.produto, itensorca.empresa, itensorca.qtde, itensorca.unitario, "
      "itensorca.desconto, itensorca.vd, produtos.nome, produtos.custo, produtos.peso, produtos.ipi, "
      "produtos.margemmini, produtos.ctr5, produtos.decimais from itensorca join produtos on "
      "produtos.codigo=itensorca.produto where itensorca.orcamento=:vorca order by itensorca.codigo");
  q.paramByName("vorca").setAsInteger(orcamento);
  q.open();
  // Each column found once, not once per line.
  db::Field &codigo = q["CODIGO"], &produto = q["PRODUTO"], &empresa = q["EMPRESA"], &nome = q["NOME"],
            &peso = q["PESO"], &ipi = q["IPI"], &qtde = q["QTDE"], &unitario = q["UNITARIO"],
            &desconto = q["DESCONTO"], &vd = q["VD"], &custo = q["CUSTO"], &margemmini = q["MARGEMMINI"],
            &ctr5 = q["CTR5"], &decimais = q["DECIMAIS"];
  std::vector<TotalsLine> lines;
  for (; !q.eof(); q.next()) {
    TotalsLine t{codigo.asInt64(), produto.asInt64(), empresa.asInt64(), nome.asString(), peso.asDecimal(),
                 ipi.asDecimal(),  {}};
    // Filled by position, so this order has to follow PassLine's declaration. Two swapped Decimals
    // would still compile and would misprice the line.
    t.line = {qtde.asDecimal(), unitario.asDecimal(), desconto.asDecimal(), vd.asString(),
              custo.asDecimal(), margemmini.asDecimal(), ctr5.asString(),    decimais.asInteger()};
    lines.push_back(std::move(t));
  }
  return lines;
}

// A line as the pass leaves it, all lines in one statement.
const db::RowBlock kRepricedLines(
    "update itensorca set unitario=:vunit,total=:vtota,indicacao=:vind,qt2=:vqt2,deposito=coalesce(:vdep,deposito),"
    "empresa=coalesce(:vemp,empresa),qt1=coalesce(:vqt1,qt1) where itensorca.codigo=:vcod",
    {{"vunit", "type of column itensorca.unitario"},
     {"vtota", "type of column itensorca.total"},
     {"vind", "type of column itensorca.indicacao"},
     {"vqt2", "type of column itensorca.qt2"},
     {"vdep", "type of column itensorca.deposito"},
     {"vemp", "type of column itensorca.empresa"},
     {"vqt1", "type of column itensorca.qt1"},
     {"vcod", "type of column itensorca.codigo"}});

// The print type by the seller's layout letter: "A" the thermal roll, a digit its entry, else the first.
int printTypeOf(std::string_view o031) {
  // "A" gives 10 and "7" gives 7; an empty text, another letter or a longer text such as "12"
  // gives 0.
  if (o031 == "A") return kThermalPrint;
  if (o031.size() == 1 && o031[0] >= '0' && o031[0] <= '9') return o031[0] - '0';
  return 0;
}

}  // namespace

// One run of the totals over the window's header. The steps depend on their order: prepare brings
// header and lines into agreement, headerRefusal judges that header, lines fills the sums, the
// freight and the spread answer, and totals turns them into the header's values. The sums start at
// zero with the object, so each run needs a new one.
class TFormvenda::TotalsPass {
 public:
  explicit TotalsPass(TFormvenda& w)
      : w_(w), h_(w.header()), tr_(w.session.conexao.IB_TVKTAB), condition_(w.headerCondition()) {}

  void run() {
    // Until this pass ends well, no total stands for the lines.
    w_.sales.totalsStamp = {};
    showingItemsIfStopped(&TotalsPass::prepare);
    // Asked after prepare, which has already cleared a "Bloqueado" left by an earlier pass, so
    // only the rules as they stand now decide. On a refusal no line is re-priced and the header
    // keeps its former total.
    if (const std::optional<std::string> refusal = headerRefusal()) {
      showStaleItems();
      w_.session.app.dialogs().message(*refusal);
      w_.editHeader();
      h_.fieldByName("LIBERADO").setAsString(liberado::kBloqueado);
      core::postPending(h_);
      return;
    }
    showingItemsIfStopped(&TotalsPass::lines);
    showingItemsIfStopped(&TotalsPass::totals);
  }

 private:
  db::Field& f(std::string_view name) { return h_.fieldByName(name); }

  // The lines' list again, when the pass changed lines and stops before its
  // totals show them.
  void showStaleItems() {
    if (!itemsStale_) return;
    // Cleared before the reopening: if that throws, the handler in showingItemsIfStopped does not
    // try it a second time.
    itemsStale_ = false;
    w_.reopenItems();
  }

  // A step that fails leaves the list showing what it changed; its own
  // failure is the one reported.
  void showingItemsIfStopped(void (TotalsPass::*step)()) {
    try {
      (this->*step)();
    } catch (...) {
      try {
        showStaleItems();
      } catch (...) {
      }
      // The inner handler has ended here, so this rethrows the step's exception and not one from
      // reopening the list.
      throw;
    }
  }
  bool isReleased() { return released(f("LIBERADO").asString()); }

  void prepare() {
    w_.Edit1.setVisible(false);
    w_.Label2.setCaption("%Comissão");
    const std::int64_t seller = f("VENDEDOR").asInt64();
    db::Query& sellers = w_.qvendedor;
    // A successful locate also leaves the query on the seller's row, which the commission and the
    // print type below are read from. Seller 0, a closed query or an unknown code all count as not
    // listed.
    const bool listed = seller != 0 && sellers.active() && sellers.locate("COD", db::Value{seller});
    // A zero commission counts as not filled in; any other value on the order stays.
    if (listed && f("COMISSAO").asDecimal().isZero()) {
      try {
        w_.editHeader();
        f("COMISSAO").setAsDecimal(sellers.fieldByName("COMISSAO").asDecimal());
      } catch (const std::exception&) {
        // The order keeps its commission.
      }
    }
    w_.cbtipoimp.setItemIndex(listed ? printTypeOf(sellers.fieldByName("O031").asString()) : 0);

    const std::string letter = f("VO").asString();
    // Only lines of kind V or O follow the header's kind, company and RCP; lines of other kinds
    // keep theirs. This has to come before readLines, because the kind decides the stock flag and
    // whether a line is added to the sum.
    if (letter == vo::kOrcamento || letter == vo::kVenda) {
      db::execute(tr_,
                  "update itensorca set VD=:vvo,Empresa=:vempitens,rcp=:vrcp where itensorca.orcamento=:vorca and "
                  "(itensorca.VD='V' or itensorca.VD='O')",
                  {{"vvo", letter},
                   {"vempitens", f("EMPRESA").value()},
                   {"vrcp", f("RCP").value()},
                   {"vorca", w_.headerCode()}});
      // The list shows the lines once, when the pass ends (or stops).
      itemsStale_ = true;
    }
    // Comes before the client query is read, here for FATDIR and in headerRefusal for BLOQUEIO.
    w_.loadClient(f("CODCLI").asInt64());

    core::postPending(h_);
    w_.editHeader();
    if (condition_) {
      f("BANCO").setAsInteger(condition_->banco);
      f("CARTEIRA").setAsInteger(condition_->carteira);
    }
    db::Query& client = w_.session.conexao.vdacliente;
    if (!client.isEmpty()) f("FATDIR").setValue(client.fieldByName("CODANT").value());
    // Takes back only the mark that a refused pass sets; any other content of LIBERADO stays and
    // still counts in isReleased.
    if (trimmedLiberado() == liberado::kBloqueado) f("LIBERADO").clear();
    // readLines asks the database, so a line still being edited has to be stored first or it would
    // be missing from the sums.
    core::postPending(w_.session.conexao.itensorcamento);
  }

  std::string trimmedLiberado() {
    std::string s = f("LIBERADO").asString();
    const auto first = s.find_first_not_of(' ');
    // A text of blanks alone has no first character to keep, and substr would throw on npos.
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
  }

  // Gives the first broken rule, or nothing when the totals may run. A release lifts the blocked
  // condition and the client's restriction, but not a missing condition, a missing table or the
  // standard quote.
  std::optional<std::string> headerRefusal() {
    if (f("CODPAGTO").asInt64() == 0) return "Escolha a condição de pagamento";
    if (w_.userFlag("O045") == "N" && w_.tporc.itemIndex() == kStandardQuote)
      return "Não está autorizado a usar orçamento padrão";
    if (condition_ && condition_->bloqueado == "B" && !isReleased())
      return "Condição de pagamento bloqueada. Solicite liberação para o orçamento " + f("CODIGO").asString();
    db::Query& client = w_.session.conexao.vdacliente;
    if (!client.isEmpty() && client.fieldByName("BLOQUEIO").asString() == "R" && !isReleased())
      return "Cliente com RESTRIÇÃO, consulte a Gerencia";
    if (f("TABELA").asInteger() == 0) return "Escolha a tabela";
    return std::nullopt;
  }

  int maximumDiscount() {
    return static_cast<int>(db::toInt64(db::selectValue(
        tr_, "select coalesce(descmaximo, 0) from empresa where codigo=:vemp", {{"vemp", f("EMPRESA").asInt64()}})));
  }

  std::int64_t currentCompany() {
    // Gives 0 when no company is at hand; lines uses the result only for lines whose own company
    // is 0.
    db::DataSet& company = w_.session.conexao.empresa;
    return company.active() && !company.isEmpty() ? company.fieldByName("CODIGO").asInt64() : 0;
  }

  // Every line re-priced and flagged, and the sums taken, as one unit.
  void lines() {
    core::Tconexao& dm = w_.session.conexao;
    forms::Dialogs& dialogs = w_.session.app.dialogs();
    // Only a percentage is held against the company's maximum and offered for spreading; a
    // discount given as an amount passes by both.
    const bool percent = f("TIPOPR").asString() == "P";
    const int descmax = maximumDiscount();
    const std::string headerVo = f("VO").asString();
    const bool counter = w_.sales.balcao.showing;
    const bool allToDeposit = w_.systemSwitch("O063") == "S";
    const std::int64_t company = currentCompany();
    const Date upTo = addDays(today(), 1);
    freight_ = f("DESTACAFRETE").asString() == "S" ? f("VALORFRETE").asDecimal() : Decimal();
    // Both figures outlive the pass, so without this reset a second F5 would add the weight and
    // cost of the same lines again.
    w_.sales.vpesopedido = Decimal();
    w_.sales.vcustopedido = Decimal();
    bool asked = false;

    const std::vector<TotalsLine> read = readLines(tr_, w_.headerCode());
    std::vector<db::NamedValues> rows;
    rows.reserve(read.size());
    db::Savepoint unit(tr_);
    for (const TotalsLine& row : read) {
      const PassLine& l = row.line;
      w_.sales.vpesopedido += l.qtde * row.peso;
      w_.sales.vcustopedido += l.qtde * l.custo;
      // Read anew for each line, because the check below may set it to zero in the header. A
      // negative value is a discount, a positive one a surcharge.
      Decimal d = f("DESCONTO").asDecimal();
      bool mayAsk = true;
      // With a maximum of 10, -10 passes and -12 is set to zero unless the order is released. The
      // following lines then read zero, so the message comes once.
      if (percent && d < Decimal() && -d > Decimal::fromInt(descmax) && !isReleased()) {
        dialogs.message("Desconto maior que o permitido, venda exige autorização");
        w_.editHeader();
        f("DESCONTO").setAsInteger(0);
        d = Decimal();
        mayAsk = false;
      }
      if (mayAsk && percent && !d.isZero() && !asked)
        spread_ = dialogs.confirm(std::string("Calcular o ") + (d > Decimal() ? "Acréscimo" : "Desconto") +
                                  " no valor unitário do item ?");
      // Set after the first line whether or not the question was put, so one answer holds for the
      // whole order and no two lines are priced by different rules.
      asked = true;

      const bool costless = l.custo.isZero();
      const std::string costlessText = "Produto " + std::to_string(row.produto) + " " + row.nome;
      // While the counter window shows, a product without cost passes without a message.
      if (costless && !counter) dialogs.message(costlessText + "   Sem Custo");
      const Repriced priced = repriceLine(l, d, spread_);
      // The sums and the IPI take this value, which allows for the line's own discount; the TOTAL
      // column gets priced.total instead.
      const Decimal value = passLineValue(priced, l.desconto);
      // The product's IPI is a percentage: 10 on a value of 200.00 adds 20.00. It stays unrounded
      // until totals.
      ipi_ += row.ipi * value * Decimal::fromScaled(1, 2);
      if (costless && !counter) dialogs.message(costlessText + " Sem custo");
      std::optional<Decimal> stock;
      // The balance is queried only if lineFlag asks for it, and at most once per line. No flag
      // means the line keeps its QT1.
      const std::optional<int> flag = lineFlag(l, headerVo, [&] {
        if (!stock) stock = core::stockBalance(tr_, 0, 0, row.produto, upTo);
        return *stock;
      });

      // Columns a line keeps go in as null: the row's own value stays.
      rows.push_back({{"vunit", priced.unitario},
                      {"vtota", priced.total},
                      {"vind", f("PONTOS").value()},
                      {"vqt2", lineMargin(l)},
                      {"vdep", allToDeposit ? db::Value{std::string("S")} : db::Value{}},
                      {"vemp", !(costless && !counter) && row.empresa == 0 ? db::Value{company} : db::Value{}},
                      {"vqt1", flag ? db::Value{std::int64_t{*flag}} : db::Value{}},
                      {"vcod", row.codigo}});

      // 100.00 sold and 30.00 returned leave 70.00. Lines of other kinds are re-priced too but
      // count on neither side.
      if (l.vd == vo::kDevolucao)
        sum_ -= value;
      else if (l.vd == vo::kVenda || l.vd == vo::kOrcamento)
        sum_ += value;
    }
    // Written only after the loop, so no re-priced value is stored while one of its dialogs waits
    // for the user.
    kRepricedLines.execute(tr_, rows);
    unit.release();
    core::postPending(dm.itensorcamento);
  }

  void totals() {
    w_.editHeader();
    // The discount is already inside the unit prices, so leaving it in the header would take it
    // twice. The net value goes to zero with it: otherwise, beside a zero discount, the old one
    // would pass below for a value the user typed.
    if (spread_) {
      f("DESCONTO").setAsInteger(0);
      f("TOTALLIQ").setAsInteger(0);
    }
    const Decimal total = roundTo(sum_, kMoneyPlaces);
    f("TOTAL").setAsDecimal(total);

    NetValueInput in;
    // The net value is worked out from the unrounded sum; only the stored and displayed total is
    // rounded.
    in.total = sum_;
    if (condition_ && condition_->destacajuros == "S") in.interest = condition_->juros;
    Decimal cascadeSum;
    for (int k = 0; k < 6; ++k) {
      in.cascade[k] = f("DESC" + std::to_string(k + 1)).asDecimal();
      cascadeSum += in.cascade[k];
    }
    in.percent = f("TIPOPR").asString() == "P";
    in.discount = f("DESCONTO").asDecimal();
    in.freight = freight_;
    // IPI enters the net value only where the condition says so. The same amount goes to the ICMS
    // column below, from which netOfStoredTotal takes it when the window closes.
    in.ipi = condition_ && condition_->oppag09 == "S" ? roundTo(ipi_, kMoneyPlaces) : Decimal();
    const bool showsFreight = f("DESTACAFRETE").asString() == "S";
    const Decimal typed = f("TOTALLIQ").asDecimal();
    if (in.discount.isZero() && typed > Decimal() && cascadeSum.isZero()) {
      // The user typed the net value: the discount is what it leaves out.
      f("DESCONTO").setAsDecimal(typed - total - (showsFreight ? f("VALORFRETE").asDecimal() : Decimal()));
      f("TIPOPR").setAsString("R");
      const Decimal r = cascadedDiscount(withInterest(in.total, in.interest), in.cascade);
      f("TOTALLIQ").setAsDecimal(roundTo(typed - r + in.ipi, kMoneyPlaces));
    } else {
      f("TOTALLIQ").setAsDecimal(netValue(in));
    }
    const Decimal totalliq = f("TOTALLIQ").asDecimal();
    f("ICMS").setAsDecimal(in.ipi);
    // Freight is left out, since the cost it is compared with holds products only.
    showMargin(totalliq - (showsFreight ? f("VALORFRETE").asDecimal() : Decimal()));

    std::array<bool, kInstalmentSlots> dated{};
    for (int n = 1; n <= kInstalmentSlots; ++n) dated[n - 1] = !f(instalmentColumn("VC", n)).isNull();
    const std::array<Decimal, kInstalmentSlots> values =
        splitInstalments(totalliq, freight_, condition_ ? condition_->parcelas : 0, dated);
    // Every slot is written, so an earlier split into more instalments leaves no value behind.
    for (int n = 1; n <= kInstalmentSlots; ++n) f(instalmentColumn("VL", n)).setAsDecimal(values[n - 1]);

    core::postPending(h_);
    w_.labeltotal.setText(formatWithMask("#,##0.00", total));
    // Set here even if prepare changed no line: the prices are new, and showStaleItems reopens the
    // list only when this is set.
    itemsStale_ = true;
    showStaleItems();
    for (db::Query* q : {&w_.qstroca, &w_.qsvda, &w_.qsdevolve, &w_.qsorca, &w_.qsbrinde}) {
      q->close();
      q->paramByName("vorca").setAsInteger(w_.headerCode());
      q->open();
    }
    // Taken last, once header and lines are stored. A failure anywhere before leaves the empty
    // stamp that run began with.
    w_.sales.totalsStamp = readLinesStamp(tr_, w_.headerCode(), total);
  }

  void showMargin(const Decimal& net) {
    const Decimal& cost = w_.sales.vcustopedido;
    // Without a cost there is nothing to divide by, so the margin shows as zero.
    if (cost.isZero()) {
      w_.pvda.setCaption("0.00%");
      return;
    }
    // Measured on the cost, not on the price: a net of 125.00 over a cost of 100.00 gives 25.00%,
    // and 80.00 gives -20.00%.
    const Decimal margin = (net.divide(cost, 8) - Decimal::fromInt(1)) * Decimal::fromInt(100);
    w_.pvda.setCaption(formatWithMask(kMarginMask, margin) + "%");
  }

  TFormvenda& w_;
  db::DataSet& h_;
  db::Transaction& tr_;
  std::optional<Condition> condition_;
  Decimal sum_, ipi_, freight_;
  bool spread_ = false;
  bool itemsStale_ = false;
};

void TFormvenda::vtotvda() {
  if (headerCode() == 0) return;
  TotalsPass(*this).run();
}

// F5: the notes of an external sale are shown, the client's note joins the
// order's, and the totals run.
void TFormvenda::F5Execute() {
  if (headerCode() == 0 || quoteGoneElsewhere() || !typedBoxAccepted()) return;
  db::DataSet& h = header();
  if (h.fieldByName("OBS").asString().find("Vda Ext") != std::string::npos && !h.fieldByName("OBS2").asString().empty())
    pgitens.setActivePageIndex(kObsTab);
  db::Query& client = session.conexao.vdacliente;
  const std::string note = client.active() && !client.isEmpty() ? client.fieldByName("OBS").asString() : "";
  const std::string obs = h.fieldByName("OBS").asString();
  // Appended only while OBS does not contain the note, so repeated F5 does not pile it up; the
  // joined text is cut to kObsLength.
  if (!note.empty() && obs.find(note) == std::string::npos && systemSwitch("O070") == "S") {
    editHeader();
    h.fieldByName("OBS").setAsString(utf8Substr(obs + " " + note, 0, kObsLength));
  }
  vtotvda();
}

// "F5-Total": the app order pasted in "Vda APP" first, then back to the items tab.
void TFormvenda::bt11Click() {
  // The quote is checked before the import, which would otherwise write lines to one that is gone.
  // A refused app order stops here, and the totals do not run. F5 by itself does not import.
  if (headerCode() == 0 || quoteGoneElsewhere() || !importAppOrder()) return;
  if (pgitens.activePageIndex() != 0) {
    reopenItems();
    pgitens.setActivePage(&tsitens);
  }
  editHeader();
  F5Execute();
}

}  // namespace lumenar::sales
