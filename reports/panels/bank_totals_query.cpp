/*
 * Assembles the SQL for both modes of the bank panel from small fragments that pick a date column,
 * a status test and optional filters. The totals mode needs one select; the credit/debit mode gets
 * a list of passes sharing the same output columns, plus two sums for the balance before the
 * period. Fragments name their parameters in the text, and whoever joins them must supply values
 * under the same names.
 */
#include "reports/panels/bank_totals_query.h"

namespace lumenar::reports {
namespace {

// Used to index the text tables of the totals query, which therefore rely on the enum's order:
// emission, due date, settlement.
int basisIndex(DateBasis b) { return static_cast<int>(b); }

// The column each basis reads, per table: emission or registration, due date, settlement.
struct BasisDates {
  const char* emission;
  const char* due;
};
// Settlement is not part of BasisDates because it is read from baixa in every table used here. By
// due date, contarec gives "contarec.vencto" while chequerec gives "chequerec.vencimento".
std::string dateColumn(const std::string& table, DateBasis basis, BasisDates c) {
  return table + "." + (basis == DateBasis::Emissao ? c.emission : basis == DateBasis::Vencto ? c.due : "baixa");
}

// For contarec and contapag; the pair below serves chequerec and bancario, which name these dates
// differently.
const BasisDates kTitleDates{"emissao", "vencto"};
const BasisDates kRegisterDates{"cadastro", "vencimento"};

// Without leadingAnd the fragment can open a where clause. The general status still yields a
// condition, one that holds for every row, so the " and" that follows it in the cheque passes
// always has something before it. Its parentheses keep the or from swallowing the neighbouring
// conditions.
std::string statusFragment(const std::string& table, TitleStatus s, bool leadingAnd) {
  const std::string lead = leadingAnd ? " and " : " ";
  if (s == TitleStatus::Quitados) return lead + table + ".baixa is not null ";
  if (s == TitleStatus::Pendentes) return lead + table + ".baixa is null ";
  return lead + "(" + table + ".baixa is not null or " + table + ".baixa is null) ";
}

// Bank, wallet and company of a title table, each only when chosen.
std::string titleFilters(const std::string& table, const CreditDebitInput& in, db::NamedValues& params,
                         bool withCompany) {
  // Text and value are added together, so params must belong to the statement that will receive
  // the returned text.
  std::string out;
  if (in.bank) {
    out += " and " + table + ".bancocart=:vbco ";
    params.emplace_back("vbco", *in.bank);
  }
  if (in.wallet) {
    out += " and " + table + ".cartbanco=:vcar ";
    params.emplace_back("vcar", *in.wallet);
  }
  if (withCompany && in.company) {
    out += " and " + table + ".empresa=:vemp ";
    params.emplace_back("vemp", *in.company);
  }
  return out;
}

// Expects the caller to bind inir and fimr. Both ends are inclusive.
std::string periodFragment(const std::string& col) { return " " + col + ">=:inir and " + col + "<=:fimr "; }

}  // namespace

BankTotalsQuery buildBankTotalsQuery(const BankTotalsInput& in) {
  static const char* const kColumns[] = {"cadastro", "vencimento", "baixa"};
  static const char* const kTitles[] = {"Relatório financeiro de Bancos/Grupos de contas por Dt. de Competência",
                                        "Relatório financeiro de Bancos/Grupos de contas por Dt. de Vencimento",
                                        "Relatório financeiro de Bancos/Grupos de contas por Dt. regime de caixa"};
  // The chosen column is used three times, for the two period limits and in the sort, so lines
  // within a subaccount follow the same date that selected them.
  const std::string col = std::string("caixa.") + kColumns[basisIndex(in.basis)];
  BankTotalsQuery out;
  out.query.name = "qbcogpo";
  // The joins are inner ones: an entry appears only if its bank, wallet and three account levels
  // all have a matching row.
  out.query.sql =
      "select caixa.*,banco.nome nbco,carteira.nome ncart,grupocta.nome ngpo,contagpo.nome ncta,contasub.nome nsub "
      "from caixa,banco,carteira,grupocta,contagpo,contasub where caixa.banco=banco.codigo  and " + col +
      ">=:dti and " + col + "<=:dtf  and caixa.carteira=carteira.codigo and caixa.grupo=grupocta.codigo and "
      "caixa.conta=contagpo.codigo and caixa.subconta=contasub.codigo order by caixa.banco,caixa.carteira,"
      "caixa.grupo,caixa.conta,caixa.subconta," + col + ",caixa.descricao ";
  out.query.params = {{"dti", in.from}, {"dtf", in.to}};
  out.title = kTitles[basisIndex(in.basis)];
  return out;
}

// Yields two passes at least and seven at most: receivables and payables, two more with cheques,
// three more with purchases. Each select aliases its columns to the same eight names, so one
// reader can walk them all.
std::vector<CreditDebitPass> creditDebitPasses(const CreditDebitInput& in) {
  std::vector<CreditDebitPass> out;
  // Each pass starts from its own copy of these two dates; the title passes then add their filter
  // values to that copy.
  const db::NamedValues range{{"inir", in.from}, {"fimr", in.to}};
  {
    CreditDebitPass p{PassKind::Receivable, {}, range};
    // Runs before the pass is moved into the list, since it also adds the chosen codes to
    // p.params.
    const std::string filters = titleFilters("contarec", in, p.params, true);
    p.sql = "SELECT contarec.codigo,contarec.codcli,contarec.valor,contarec.pedido,contarec.vencto,clientes.nome ncli,"
            "clientes.nome,condpagto.receita from contarec,clientes,condpagto WHERE " +
            periodFragment(dateColumn("contarec", in.basis, kTitleDates)) + filters +
            " and contarec.codcli=clientes.codigo and (condpagto.receita='S' or condpagto.transfere='S') and "
            "contarec.condpagto=condpagto.codigo " + statusFragment("contarec", in.status, true) +
            "ORDER BY contarec.vencto,contarec.codigo";
    out.push_back(std::move(p));
  }
  {
    // Here ncli is the name stored on the title itself and nome the supplier's, where the
    // receivables take both from the client.
    CreditDebitPass p{PassKind::Payable, {}, range};
    const std::string filters = titleFilters("contapag", in, p.params, true);
    p.sql = "SELECT contapag.codigo,contapag.codcli,contapag.valor,contapag.pedido,contapag.vencto,contapag.nome ncli,"
            "fornecedor.nome,condpagto.receita from contapag,fornecedor,condpagto WHERE " +
            periodFragment(dateColumn("contapag", in.basis, kTitleDates)) +
            " and contapag.codcli=fornecedor.codigo  and (condpagto.receita='S' or condpagto.transfere='S') and "
            "contapag.condpagto=condpagto.codigo " + statusFragment("contapag", in.status, true) + filters +
            " ORDER BY contapag.vencto,contapag.codigo";
    out.push_back(std::move(p));
  }
  // These two passes follow the basis and status but not the bank, wallet or company. Neither
  // table is joined to a client, so the row's own code stands in as codcli.
  if (in.cheques) {
    out.push_back({PassKind::ChequeReceived,
                   "SELECT chequerec.codigo,chequerec.codigo codcli,chequerec.valor,chequerec.pedido,"
                   "chequerec.vencimento vencto,chequerec.nome ncli,chequerec.nome,chequerec.conta receita from "
                   "chequerec WHERE " + statusFragment("chequerec", in.status, false) + " and" +
                       periodFragment(dateColumn("chequerec", in.basis, kRegisterDates)) +
                       " ORDER BY chequerec.vencimento,chequerec.codigo",
                   range});
    out.push_back({PassKind::BankRegister,
                   "SELECT bancario.codigo,bancario.codigo codcli,bancario.valordeb valor,bancario.pedido,"
                   "bancario.vencimento vencto,bancario.nome ncli,bancario.nome,bancario.nome receita from bancario "
                   "WHERE " + statusFragment("bancario", in.status, false) + " and" +
                       periodFragment(dateColumn("bancario", in.basis, kRegisterDates)) +
                       " ORDER BY bancario.vencimento,bancario.codigo",
                   range});
  }
  // One pass per instalment: "01" reads the amount from vl01 and the date from vc01. An order
  // whose three dates fall in the period therefore comes up three times, once in each pass. The
  // instalment date is used whatever the basis, and the status is not applied.
  if (in.purchases)
    for (const char* n : {"01", "02", "03"}) {
      const std::string vl = std::string("orcamento.vl") + n, vc = std::string("orcamento.vc") + n;
      out.push_back({PassKind::PurchaseForecast,
                     "SELECT orcamento.codigo,orcamento.codcli," + vl + " valor,orcamento.codigo pedido," + vc +
                         " vencto,orcamento.liberado ncli,fornecedor.nome,orcamento.tipo receita from orcamento,"
                         "fornecedor WHERE orcamento.rcp='R' and " + vc + ">=:inir and " + vc +
                         "<=:fimr and orcamento.codcli=fornecedor.codigo and orcamento.vo='C' ORDER BY " + vc +
                         ",orcamento.codigo",
                     range});
    }
  return out;
}

// Sums what lies strictly before the start date. With a period from the 10th, the 9th counts here
// and the 10th belongs to the passes, so no title is counted in both. Whether the balance is
// wanted is not checked here.
BalanceStatements previousBalanceStatements(const CreditDebitInput& in) {
  BalanceStatements out;
  const auto build = [&in](const std::string& table) {
    LayoutQuery q{"saldoant", {}, {{"vinir", in.from}}};
    // The company is cleared in a copy, and the false passed below leaves it out as well; the bank
    // and wallet still narrow the sums.
    CreditDebitInput noCompany = in;
    noCompany.company.reset();
    const std::string filters = titleFilters(table, noCompany, q.params, false);
    // A sum over no rows is null in SQL, not zero, so the reader of valortotal must expect a null.
    q.sql = "select sum(" + table + ".valor) valortotal from " + table + ",condpagto where " + table +
            ".condpagto=condpagto.codigo and (condpagto.receita='S' or condpagto.transfere='S') and  " +
            dateColumn(table, in.basis, kTitleDates) + "<:vinir " + statusFragment(table, in.status, true) + filters;
    return q;
  };
  out.receivables = build("contarec");
  out.payables = build("contapag");
  return out;
}

}  // namespace lumenar::reports
