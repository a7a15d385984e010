/*
 * Builds the forecast's SQL and its named parameters from a ForecastInput, without running it. The
 * text grows in a fixed order: columns and tables, joins, status, period, optional filters,
 * ordering. Pieces are joined as plain text, so each depends on the blanks and " and " at the
 * edges of its neighbours. Receivables and payables have their own heads, joins, orders and
 * invoicing conditions but share aliases such as nclifor, npagto and nvend, so one layout can
 * print either side.
 */
#include "reports/panels/forecast_query.h"

#include "finance/titles/receivable_title.h"
#include "platform/db/sql_text.h"

namespace lumenar::reports {
namespace {

// Both maps must hold the same captions: the panel's list is filled once from the receivables side
// and stays when the user turns to payables.
const db::OrderBy& forecastOrders(bool payables) {
  static const db::OrderBy receivables{
      {"Emissao", "Contarec.Emissao"},   {"Vencto", "Contarec.Vencto"},       {"Baixa", "Contarec.Baixa"},
      {"Nome", "Clientes.Nome"},         {"Grupocta", "Contarec.Grupocta"},   {"CtaGrupo", "Contarec.CtaGrupo"},
      {"SubCtaGpo", "Contarec.SubCtaGpo"}, {"BancoCart", "Contarec.BancoCart"}, {"CartBanco", "Contarec.CartBanco"},
      {"Pedido", "Contarec.Pedido"},     {"Nota", "Contarec.Nota"},           {"Boleto", "Contarec.Boleto"},
      {"Cupom", "Contarec.Cupom"}};
  // Payables have no coupon column: "Cupom" orders by the invoice.
  static const db::OrderBy payablesOrder{
      {"Emissao", "Contapag.Emissao"},   {"Vencto", "Contapag.Vencto"},       {"Baixa", "Contapag.Baixa"},
      {"Nome", "Fornecedor.Nome"},       {"Grupocta", "Contapag.Grupocta"},   {"CtaGrupo", "Contapag.CtaGrupo"},
      {"SubCtaGpo", "Contapag.SubCtaGpo"}, {"BancoCart", "Contapag.BancoCart"}, {"CartBanco", "Contapag.CartBanco"},
      {"Pedido", "Contapag.Pedido"},     {"Nota", "Contapag.Nota"},           {"Boleto", "Contapag.Boleto"},
      {"Cupom", "Contapag.Nota"}};
  return payables ? payablesOrder : receivables;
}

// The ordering columns of the chosen caption, without " order by ".
std::string orderColumns(const ForecastInput& in) {
  static const std::string lead = " order by ";
  // Relies on clause() starting with the lead text, which is cut off so that columns can go in
  // front. "Vencto" in a receivables cost-centre run gives
  // "grupocta.nome,contagpo.nome,contasub.nome,Contarec.Vencto,clientes.nome".
  std::string columns = forecastOrders(in.payables).clause(in.order).substr(lead.size());
  if (in.costCentre) columns = "grupocta.nome,contagpo.nome,contasub.nome," + columns;
  return columns + (in.payables ? ",contapag.nome" : ",clientes.nome");
}

// Adds the condition and its parameter together or not at all, so the text and the parameter list
// stay in step. A banco key of 5 adds " and contarec.bancocart=:vbco" with vbco = 5.
void keyFilter(std::string& where, db::NamedValues& params, const std::optional<std::int64_t>& key,
               const std::string& column, const char* name) {
  if (!key) return;
  where += " and " + column + "=:" + name;
  params.emplace_back(name, *key);
}

// Indexed by the fatura choice: 1 is neither invoice nor coupon, 2 either of them, 3 a coupon
// without invoice, 4 an invoice without coupon. Zero and null both count as no number.
const char* const kInvoicingReceivable[] = {
    "",
    " and ( ((contarec.nota=0) or  (contarec.nota is null))     and ((contarec.cupom=0) or  (contarec.cupom is null))  ) ",
    " and ( ((contarec.nota>0) and (contarec.nota is not null)) or  ((contarec.cupom>0) and (contarec.cupom is not "
    "null))  ) ",
    " and ( ((contarec.nota=0) or  (contarec.nota is null))     and ((contarec.cupom>0) and (contarec.cupom is not "
    "null))  ) ",
    " and ( ((contarec.nota>0) and (contarec.nota is not null)) and ((contarec.cupom=0) or (contarec.cupom is null))  "
    ") "};
// Just 1 and 2 filter here; 3 and 4, which turn on the coupon, add nothing for payables but keep
// the positions equal to the array above.
const char* const kInvoicingPayable[] = {"", " and ( ((contapag.nota=0) or (contapag.nota is null)) )",
                                         " and ((contapag.nota>0) and (contapag.nota is not null)) ", "", ""};

// Ends in a comma: the slip number expression must follow directly, and kReceivablesFrom then
// opens with its alias.
constexpr const char* kReceivablesHead =
    "select contarec.*,clientes.nome,clientes.nome nclifor,clientes.fantasia,clientes.cidade,clientes.tipo,"
    "clientes.estado,condpagto.receita,condpagto.nome npagto,condpagto.parcelas,carteira.nome ncar,grupocta.nome "
    "ngpo,contagpo.nome ncta,contasub.nome nsub,banco.nome nbco,vendedor.nome nvend,";
// After the head: the number the slip carries, then the tables.
constexpr const char* kReceivablesFrom =
    " nossonumboleto FROM contarec,clientes,condpagto,carteira,grupocta,contagpo,contasub,banco,vendedor where "
    "contarec.cartbanco=carteira.codigo ";
// Ends in " and ", so a condition has to follow. These are inner joins: a title whose code has no
// row in one of the tables drops out.
constexpr const char* kReceivablesJoins =
    " and contarec.condpagto=condpagto.codigo and contarec.codcli=clientes.codigo and "
    "contarec.grupocta=grupocta.codigo and contarec.ctagrupo=contagpo.codigo and contarec.subctagpo=contasub.codigo "
    "and contarec.vendedor=vendedor.cod and contarec.bancocart=banco.codigo and ";
// Aliases bring payables to the names used on the other side: nota stands as cupom and nossonumero
// as nossonumboleto. valor serves as compra, the field layoutRun names for the purchase cost.
constexpr const char* kPayablesHead =
    "select contapag.*,contapag.valor compra,fornecedor.nome nclifor,fornecedor.cidade,fornecedor.estado,"
    "fornecedor.tipo,contapag.obs quitacomissao,contapag.condpagto tabela,condpagto.nome npagto,condpagto.parcelas,"
    "contapag.nota cupom,contapag.obs tipodesc,fornecedor.nome,condpagto.receita,carteira.nome ncar,grupocta.nome "
    "ngpo,vendedor.nome nvend,contagpo.nome ncta,contasub.nome nsub,banco.nome nbco,fornecedor.fantasia,"
    "contapag.nossonumero nossonumboleto FROM banco,"
    "contapag,fornecedor,condpagto,carteira,grupocta,contagpo,contasub,vendedor where "
    "contapag.cartbanco=carteira.codigo ";
constexpr const char* kPayablesJoins =
    " and contapag.condpagto=condpagto.codigo and contapag.codcli=fornecedor.codigo and "
    "contapag.grupocta=grupocta.codigo and contapag.ctagrupo=contagpo.codigo and contapag.vendedor=vendedor.cod and "
    "contapag.subctagpo=contasub.codigo and contapag.bancocart=banco.codigo and ";

}  // namespace

std::vector<std::string> forecastOrderCaptions() { return forecastOrders(false).captions(); }

ForecastQuery buildForecastQuery(const ForecastInput& in) {
  ForecastQuery out;
  const std::string t = in.payables ? "contapag" : "contarec";
  std::string sql = in.payables ? std::string(kPayablesHead)
                                : kReceivablesHead + std::string(finance::kSlipNumber) + kReceivablesFrom;
  // Fits between the head, which ends in a blank, and the joins, which begin with one.
  if (in.revenueOnly) sql += "and condpagto.receita='S'";
  sql += in.payables ? kPayablesJoins : kReceivablesJoins;
  static const char* const kStatus[] = {".baixa is null", ".baixa is not null", ""};
  // The joins end in " and ", so even Geral needs a condition: it gets one that holds for any
  // title. kStatus is indexed by TitleStatus and must follow its order.
  sql += in.status == TitleStatus::Geral ? "(" + t + ".baixa is not null or " + t + ".baixa is null)"
                                         : t + kStatus[static_cast<int>(in.status)];
  static const char* const kBasis[] = {"emissao", "vencto", "baixa"};
  const std::string basis = t + "." + kBasis[static_cast<int>(in.basis)];
  // Both ends are included. With Baixa as the basis, unsettled titles drop out, since a null date
  // fails the comparison.
  sql += " and " + basis + ">=:peri and " + basis + "<=:perf";
  // Assigned before the filters run because it replaces the whole list; they append to it through
  // p.
  out.params = {{"peri", in.from}, {"perf", in.to}};

  std::string where;
  db::NamedValues& p = out.params;
  keyFilter(where, p, in.vendedor, t + ".vendedor", "vvend");
  keyFilter(where, p, in.empresa, t + ".empresa", "vemp");
  keyFilter(where, p, in.grupocta, t + ".grupocta", "vgpo");
  keyFilter(where, p, in.ctagrupo, t + ".ctagrupo", "vcta");
  keyFilter(where, p, in.subctagpo, t + ".subctagpo", "vsub");
  keyFilter(where, p, in.banco, t + ".bancocart", "vbco");
  keyFilter(where, p, in.carteira, t + ".cartbanco", "vcar");
  if (!in.payables) {
    keyFilter(where, p, in.setor, "clientes.setorend", "vsetor");
    keyFilter(where, p, in.rota, "clientes.rotaent", "vrota");
  }
  keyFilter(where, p, in.codcaixa, t + ".codcaixa", "vcaixa");
  if (!in.terminal.empty()) {
    where += " and " + t + ".pedinterno=:vterm";
    p.emplace_back("vterm", in.terminal);
  }
  keyFilter(where, p, in.party, in.payables ? "fornecedor.codigo" : "clientes.codigo", "vcli");
  if (in.withoutCommission && !in.payables) where += " and (contarec.comissao=0 or contarec.comissao is null) ";
  keyFilter(where, p, in.condpagto, "condpagto.codigo", "vcond");
  // The bounds keep the index within the five entries; 0 means no invoicing filter.
  if (in.fatura > 0 && in.fatura < 5)
    where += (in.payables ? kInvoicingPayable : kInvoicingReceivable)[in.fatura];
  // Comes on top of the main period, so a title has to meet both ranges.
  if (in.settledFrom && in.settledTo) {
    where += " and " + t + ".baixa>=:iniQuita and " + t + ".baixa<=:fimQuita";
    p.emplace_back("iniQuita", *in.settledFrom);
    p.emplace_back("fimQuita", *in.settledTo);
  }
  out.sql = sql + where + " order by " + orderColumns(in);
  return out;
}

}  // namespace lumenar::reports
