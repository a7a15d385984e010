/*
 * Turns a ChequesInput into one select with its bound values, its label and its layout. The four
 * listings rest on two database tables, and bankSide decides which; the orderings, the column
 * prefix and the final statement follow from it. The conditions common to both sides are gathered
 * first, then each side adds its own and finishes the query.
 */
#include "reports/panels/cheques_query.h"

#include "platform/db/sql_text.h"

namespace lumenar::reports {
namespace {

bool bankSide(ChequeTable t) { return t == ChequeTable::Emitidos || t == ChequeTable::ControleBancario; }

// Each pair ties a caption shown on the panel to the columns it sorts by. Adding an ordering takes
// a new pair here; the panel picks it up through chequeOrderCaptions.
const db::OrderBy& chequeOrders(ChequeTable t) {
  static const db::OrderBy received{{"Chequerec.Nome", "chequerec.nome"},
                                    {"Chequerec.Cheque", "chequerec.cheque"},
                                    {"Chequerec.Cadastro,Chequerec.Nome", "chequerec.cadastro,chequerec.nome"},
                                    {"Chequerec.Vencimento,Chequerec.Nome", "chequerec.vencimento,chequerec.nome"},
                                    {"Chequerec.Baixa,Chequerec.Nome", "chequerec.baixa,chequerec.nome"}};
  static const db::OrderBy bank{{"Bancario.Nome", "bancario.nome"},
                                {"Bancario.Cheque", "bancario.cheque"},
                                {"Bancario.Cadastro", "bancario.cadastro"},
                                {"Bancario.Vencimento", "bancario.vencimento"},
                                {"Bancario.Baixa", "bancario.baixa"}};
  return bankSide(t) ? bank : received;
}

}  // namespace

std::vector<std::string> chequeOrderCaptions(ChequeTable table) { return chequeOrders(table).captions(); }

std::string chequeDefaultOrder(ChequeTable table) {
  // Both texts must stay equal to a caption in chequeOrders, since the panel hands the text shown
  // back as the ordering.
  return bankSide(table) ? "Bancario.Vencimento" : "Chequerec.Cheque";
}

std::string chequesRefusal(const ChequesInput& in) {
  // Pending means the settlement date is null, and a null date never falls within a period, so
  // this pair could only give an empty list.
  if (in.period == ChequePeriod::Baixa && in.status == ChequeStatus::Pendentes)
    return "Não é possível relacionar os cheques pendentes, por data de baixa, redefina as condições";
  return {};
}

ChequesQuery buildChequesQuery(const ChequesInput& in) {
  ChequesQuery out;
  const std::string t = bankSide(in.table) ? "bancario" : "chequerec";
  static const char* const kColumns[] = {"cadastro", "vencimento", "baixa"};
  static const char* const kLabels[] = {"Dt. Cadastro", "Dt. Vencimento", "Dt. Baixa"};
  // The enum value is the index, so these arrays must keep the order of ChequePeriod: Vencimento
  // is 1 and gives "vencimento" and "Dt. Vencimento".
  const std::string column = t + "." + kColumns[static_cast<int>(in.period)];
  // Both end dates belong to the period, and a row with no date in this column is left out.
  std::string where = column + ">=:vini and " + column + "<=:vfim";
  out.label = kLabels[static_cast<int>(in.period)];
  static const char* const kStatusLabel[] = {" - Pendentes", " - Quitados", " - Geral"};
  // Indexed by ChequeStatus in the same way: Baixa with Quitados gives "Dt. Baixa - Quitados".
  out.label += kStatusLabel[static_cast<int>(in.status)];
  if (in.status == ChequeStatus::Pendentes) where += " and " + t + ".baixa is null";
  if (in.status == ChequeStatus::Quitados) where += " and " + t + ".baixa is not null";
  db::NamedValues params{{"vini", in.from}, {"vfim", in.to}};
  if (in.responsible) {
    where += " and " + t + ".vendedor=:vresp";
    params.emplace_back("vresp", *in.responsible);
  }
  if (in.company) {
    where += " and " + t + ".empresa=:vemp";
    params.emplace_back("vemp", *in.company);
  }
  const std::string order = chequeOrders(in.table).clause(in.order);
  if (!bankSide(in.table)) {
    if (in.table == ChequeTable::Devolvidos) {
      out.label += " - Cheques devolvidos";
      where += " and chequerec.devolucao is not null ";
    }
    out.query = {"chequesr", "select chequerec.* from chequerec where " + where + order, params};
    out.layout = "chequerec";
    return out;
  }
  std::string bank;
  // Zero or a negative code counts as no choice and lists every bank; the wallet below follows the
  // same rule.
  if (in.bank && *in.bank > 0) {
    bank += " and bancario.banco=:vbco";
    params.emplace_back("vbco", *in.bank);
  }
  if (in.wallet && *in.wallet > 0) {
    bank += " and bancario.carteira=:vcar";
    params.emplace_back("vcar", *in.wallet);
  }
  // Issued cheques are the bank rows that carry a cheque number; bank control keeps the rows
  // without one too.
  if (in.table == ChequeTable::Emitidos) bank += " and bancario.cheque is not null";
  // The joins are inner, so a row is listed only when its bank and its wallet both have a matching
  // row.
  out.query = {"chequese",
               "select bancario.*,banco.nome nbanco,carteira.nome ncarteira from BANCARIO,banco,carteira where " + where +
                   " and bancario.banco=banco.codigo and bancario.carteira=carteira.codigo" + bank + order,
               params};
  out.layout = in.table == ChequeTable::Emitidos ? "chequeemi" : "ctrlbco";
  return out;
}

}  // namespace lumenar::reports
