// The cash desk's three searches and both "Atualizar". Every typed value is
// bound: numbers and codes are read as integers first (a text that is not one
// shows the conversion message and leaves the list closed), names and
// descriptions become LIKE patterns in which a typed "%" or "_" is plain text.
#include <string>

#include "core/data/conexao.h"
#include "core/login/login_text.h"
#include "core/state.h"
#include "finance/cash/cash_lists.h"
#include "finance/cash/formcaixa.h"
#include "platform/base/codepage.h"
#include "platform/base/datetime.h"
#include "platform/base/integer_text.h"
#include "platform/db/dataset.h"
#include "platform/db/sql_text.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

constexpr int kOpenPeriodDays = 5000;  // "no period" spans today minus and plus this
constexpr std::size_t kMaxSearchText = 100;

// Names and descriptions are matched from the start, or anywhere when asked.
std::string likePattern(std::string_view typed, bool contains) {
  // The contains flag decides between a match from the start and a match anywhere; callers pass
  // their check box, except the ledger search, which passes true.
  return db::likeParameter(typed, contains, kMaxSearchText);
}

using core::login::trimmed;

// The receivables order box, by item: fixed clauses, never the caption.
std::string receivablesOrder(int item) {
  // Any index other than 1 or 2 gives the client name order. Each clause begins with a space
  // because it is appended straight to the SQL, and the totals in caixa_totals.cpp find the end of
  // the WHERE by looking for " ORDER BY ".
  switch (item) {
    case 1:
      return " order by contarec.pedido,contarec.vencto";
    case 2:
      return " order by contarec.vencto,clientes.nome";
    default:
      return " order by clientes.nome,contarec.vencto";
  }
}

// Binds vperi and vperf whether or not the box is checked, so the SQL can hold the same two date
// conditions in both cases. Call it only for SQL that names both parameters.
void period(const forms::CheckBox& use, const forms::DateTimePicker& from, const forms::DateTimePicker& to,
            db::NamedValues& params) {
  params.emplace_back("vperi", use.checked() ? from.date() : addDays(today(), -kOpenPeriodDays));
  params.emplace_back("vperf", use.checked() ? to.date() : addDays(today(), kOpenPeriodDays));
}

}  // namespace

// Closes before changing the SQL and opens only once every parameter is set. The SQL and
// parameters stay on the list, where the totals reuse them and reopenAt runs them again after a
// mark.
void TFormcaixa::openList(db::Query& list, const std::string& sql, const db::NamedValues& params) {
  list.close();
  list.setSql(sql);
  for (const auto& [name, value] : params) list.setParam(name, value);
  list.open();
}

// The first filled box wins: a number ignores client, period, pending and name; a client code
// ignores the name; otherwise period and pending apply, with the name if typed. The chosen order
// applies to all three.
void TFormcaixa::btnpesquisarClick() {
  // Closed before any text is parsed, so a number that fails to convert leaves no rows of an
  // earlier search on show.
  qreceber.close();
  const std::string number = trimmed(vpedido.text());
  const std::string client = trimmed(pesqcod.text());
  const std::string order = receivablesOrder(cxordem.itemIndex());
  const std::string pending = op1.checked() ? " and " + emptyDateSql("contarec.baixa") : "";
  db::NamedValues params;
  std::string sql = kReceivablesFrom;
  if (!number.empty()) {
    params.emplace_back("vped", parseDigits(number));
    // nossonumero is compared with the text as typed, the other columns with the integer: "00123"
    // is bound as "00123" here and as 123 in vped.
    params.emplace_back("vped2", number);
    sql +=
        " and (contarec.pedido=:vped or contarec.nota=:vped or contarec.boleto=:vped or "
        "contarec.nossonumero=:vped2)";
  } else if (!client.empty()) {
    params.emplace_back("vcli", parseDigits(client));
    sql += " and contarec.codcli=:vcli" + pending + " and contarec.emissao>=:vperi and contarec.emissao<=:vperf";
    period(validaper, peri, perf, params);
  } else {
    sql += " and contarec.emissao>=:vperi and contarec.emissao<=:vperf" + pending;
    period(validaper, peri, perf, params);
    if (!trimmed(editpesquisa.text()).empty()) {
      params.emplace_back("vnome", likePattern(trimmed(editpesquisa.text()), qqparte.checked()));
      // One bound pattern serves both names, and the cast gives it a length of its own rather than
      // that of the compared column.
      sql +=
          " and (upper(clientes.nome) like cast(:vnome as varchar(400)) escape '\\' or upper(clientes.fantasia) "
          "like cast(:vnome as varchar(400)) escape '\\')";
    }
  }
  openList(qreceber, sql + order, params);
}

void TFormcaixa::BitBtn8Click() {
  openList(qreceber,
           std::string(kReceivablesFrom) + " and " + emptyDateSql("contarec.baixa") +
               " order by clientes.nome,contarec.vencto",
           {});
}

void TFormcaixa::BitBtn1Click() {
  qpagar.close();
  const std::string number = trimmed(vpedidop.text());
  db::NamedValues params;
  std::string sql = kPayablesFrom;
  if (!number.empty()) {
    params.emplace_back("vped", parseDigits(number));
    sql += " and (contapag.pedido=:vped or contapag.nota=:vped)";
  } else {
    sql += " and contapag.emissao>=:vperi and contapag.emissao<=:vperf";
    period(validaperpg, vperip, vperfp, params);
    if (op1p.checked()) sql += " and contapag.baixa is null";
    if (!trimmed(editpesquisap.text()).empty()) {
      params.emplace_back("vnome", likePattern(trimmed(editpesquisap.text()), qqpartepg.checked()));
      sql +=
          " and (upper(fornecedor.nome) like cast(:vnome as varchar(400)) escape '\\' or upper(contapag.nome) "
          "like cast(:vnome as varchar(400)) escape '\\')";
    }
  }
  // The title code settles ties between equal supplier and due date, so the row number that
  // gridpagarDblClick returns to after a mark is not left to chance.
  openList(qpagar, sql + " order by fornecedor.nome,contapag.vencto,contapag.codigo", params);
}

// Adds no filter of its own, so paid titles are not left out here; within a supplier the latest
// due date comes first.
void TFormcaixa::BitBtn3Click() {
  openList(qpagar, std::string(kPayablesFrom) + " order by fornecedor.nome,contapag.vencto desc,contapag.codigo", {});
}

void TFormcaixa::BitBtn2Click() {
  // A pending ledger edit is posted first, because openList closes the dataset. If the post is
  // refused or the cashier declines it, the search stops and the entry stays open for correction.
  if (!postLedger()) return;
  db::DataSet& caixa = session.conexao.caixa;
  const std::string number = trimmed(vpedidoc.text());
  db::NamedValues params;
  std::string sql;
  if (!number.empty()) {
    params.emplace_back("vped", parseDigits(number));
    sql = "select caixa.* from Caixa where (caixa.codigo=:vped or caixa.npedido=:vped) order by descricao,cadastro";
  } else {
    params.emplace_back("vperi", vperic.date());
    params.emplace_back("vperf", vperfc.date());
    // Bound even when the box is empty, since the description condition is part of every search
    // without a number.
    params.emplace_back("vdesc", likePattern(trimmed(editpesquisac.text()), true));
    sql = "select caixa.* from Caixa where caixa.cadastro>=:vperi and caixa.cadastro<=:vperf";
    if (op1c.checked()) sql += " and caixa.baixa is null";
    sql += " and upper(caixa.descricao) like cast(:vdesc as varchar(400)) escape '\\'";
    db::DataSet& codigos = session.conexao.codigos;
    if (codigos.active() && !codigos.isEmpty()) {
      // Zero means no bank chosen and drops the condition, as for the portfolio below;
      // btntotcxClick instead binds null for an empty filter and then sums nothing.
      if (const std::int64_t bank = codigos.fieldByName("BANCO").asInt64(); bank != 0) {
        params.emplace_back("vbanco", bank);
        sql += " and caixa.banco=:vbanco";
      }
      if (const std::int64_t portfolio = codigos.fieldByName("CARTEIRA").asInt64(); portfolio != 0) {
        params.emplace_back("vcarteira", portfolio);
        sql += " and caixa.carteira=:vcarteira";
      }
    }
    sql += " order by caixa.descricao,caixa.cadastro";
  }
  openList(caixa, sql, params);
}

void TFormcaixa::BitBtn33Click() {
  db::DataSet& codigos = session.conexao.codigos;
  if (!codigos.active() || codigos.isEmpty()) return;
  // A row already being edited or inserted is left in that state; only a browsed one has to enter
  // edit before its fields can be cleared. Nothing is posted here.
  if (codigos.state() == db::DataSetState::Browse) codigos.edit();
  for (const char* column : {"BANCO", "CARTEIRA", "ENTREGADOR"}) codigos.fieldByName(column).clear();
}

}  // namespace lumenar::finance
