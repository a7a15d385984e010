/*
 * Turns the desk's filter values into one select with its bound parameters, without touching the
 * database. buildDocSearch takes one of two paths: a typed number other than "0" looks up that
 * document and ignores the remaining filters, while otherwise the conditions are added one by one
 * to a common base. The sort comes from a fixed table shared by the captions and the ORDER BY. A
 * bad number is handed back as an error text, with the statement left empty.
 */
#include "invoices/doc_search.h"

#include <charconv>
#include <utility>

#include "core/login/login_text.h"
#include "platform/db/sql_text.h"
#include "finance/titles/empty_date.h"

namespace lumenar::invoices {
namespace {

// The where clause already has a condition, so each later piece can start with "and". That
// condition also leaves out receivables whose order number is null, zero or negative.
constexpr const char* kBase =
    " select contarec.*,clientes.nome ncli,clientes.cpf,vendedor.nome nvende,condpagto.formapagto npagto from "
    "contarec join vendedor on contarec.vendedor=vendedor.cod join clientes on contarec.codcli=clientes.codigo join "
    "condpagto on contarec.condpagto=condpagto.codigo where contarec.pedido>0 ";
// Used for both the like clause and its parameter; the two must be given the same limit.
constexpr std::size_t kMaxName = 60;
constexpr int kWideDays = 5000;

// A row's position is the index that docOrder receives, so a caption and its clause move together.
// Inserting a row shifts the meaning of the indexes after it.
const std::vector<std::pair<std::string, std::string>>& orders() {
  static const std::vector<std::pair<std::string, std::string>> list = {
      {"Alfabética", "Clientes.Nome,clientes.codigo"},
      {"Código do lançamento", "Contarec.Codigo"},
      {"Número da nota", "Contarec.Nota"},
      {"Pedido decrescente", "Contarec.Pedido desc"},
      {"Dta. Vencimento", "Contarec.Vencto"},
      {"Valor documento", "Contarec.Valor"},
      {"Dta. Baixa", "Contarec.Baixa"},
      {"Nome Vendedor", "Vendedor.nome"},
      {"Dta. Emissão", "Contarec.emissao desc"},
  };
  return list;
}

std::string digitsOf(const std::string& text) {
  std::string d;
  for (char c : text)
    if (c >= '0' && c <= '9') d += c;
  return d;
}

}  // namespace

const std::vector<std::string>& docOrderCaptions() {
  static const std::vector<std::string> captions = [] {
    std::vector<std::string> c;
    for (const auto& o : orders()) c.push_back(o.first);
    return c;
  }();
  return captions;
}

std::string docOrder(int index) {
  if (index < 0 || index >= static_cast<int>(orders().size())) index = 0;
  return orders()[static_cast<std::size_t>(index)].second;
}

std::string notAnInteger(const std::string& typed) { return "'" + typed + "' não é um valor inteiro válido"; }

// The whole trimmed text must be consumed: " 42 " gives 42 and "-5" gives -5, while "42a", "+5",
// an empty text and a number too large for 64 bits give nothing.
std::optional<std::int64_t> typedInteger(const std::string& typed) {
  const std::string t = core::login::trimmed(typed);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

DocSearch buildDocSearch(const DocSearchInput& in) {
  DocSearch out;
  out.vordemdoc = docOrder(in.order);
  const std::string orderBy = " order by " + out.vordemdoc + ",contarec.vencto";
  const std::string pedido = core::login::trimmed(in.edpedido);
  // A lone "0" is not looked up as a document; it falls through and later asks for receivables
  // without an invoice number.
  if (!pedido.empty() && pedido != "0") {
    const std::string digits = digitsOf(pedido);
    // "abc" has no digit and ends quietly with an empty statement, while "12a" has some and ends
    // below with the error text.
    if (digits.empty()) return out;
    const std::optional<std::int64_t> number = typedInteger(pedido);
    if (!number) {
      out.error = notAnInteger(in.edpedido);
      return out;
    }
    // The same entry is bound twice: as a number for order and slip, and as the trimmed text for
    // nossonumero, which keeps leading zeros.
    if (in.byOrder) {
      out.sql = std::string(kBase) +
                " and (contarec.pedido=:vped or contarec.boleto=:vped or contarec.nossonumero=:vped2) " + orderBy;
      out.params = {{"vped", *number}, {"vped2", pedido}};
    } else if (in.byInvoice) {
      // Zero can still arrive here as "00", since just the exact text "0" was set apart above; it
      // then matches null invoice numbers too.
      out.sql = std::string(kBase) +
                (*number == 0 ? " and ((contarec.nota=:vped) or (contarec.nota is null)) " : " and (contarec.nota=:vped) ") +
                orderBy;
      out.params = {{"vped", *number}};
    }
    return out;
  }

  std::string where = kBase;
  static const char* const kColumns[] = {"emissao", "vencto", "baixa"};
  // The enum value is the index into kColumns, so both must keep the same order.
  const std::string column = std::string("contarec.") + kColumns[static_cast<int>(in.periodDate)];
  where += " and " + column + ">=:vcadi and " + column + "<=:vcadf ";
  // The date condition is always in the statement; without a period, or for the selected rows, it
  // is widened to 5000 days either side of today.
  if (in.onlySelected || !in.period) {
    out.params.emplace_back("vcadi", addDays(in.today, -kWideDays));
    out.params.emplace_back("vcadf", addDays(in.today, kWideDays));
  } else {
    out.params.emplace_back("vcadi", in.from);
    out.params.emplace_back("vcadf", in.to);
  }
  if (in.situation == DocSituation::Pendentes) where += " and " + finance::emptyDateSql("contarec.baixa") + " ";
  if (in.situation == DocSituation::Quitados) where += " and " + finance::standingDateSql("contarec.baixa") + " ";
  if (!in.cobra.empty() && in.cobra != "G") {
    where += " and clientes.tipocobra=:vcobra ";
    out.params.emplace_back("vcobra", in.cobra.substr(0, 1));
  }
  const std::string code = core::login::trimmed(in.editcod);
  if (!code.empty()) {
    const std::optional<std::int64_t> c = typedInteger(code);
    if (!c) {
      out.error = notAnInteger(in.editcod);
      return out;
    }
    where += " and clientes.codigo=:vcodcli ";
    out.params.emplace_back("vcodcli", *c);
  }
  if (!in.bloqueio.empty() && in.bloqueio != "G") {
    where += " and clientes.bloqueio=:vbloq ";
    out.params.emplace_back("vbloq", in.bloqueio.substr(0, 1));
  }
  if (in.banco) {
    where += " and contarec.bancocart=:vbanco ";
    out.params.emplace_back("vbanco", *in.banco);
  }
  if (in.carteira) {
    where += " and contarec.cartbanco=:vcarteira ";
    out.params.emplace_back("vcarteira", *in.carteira);
  }
  if (pedido == "0") where += " and (contarec.nota=0 or contarec.nota is null) ";
  where += " and upper(clientes.nome)" + db::likeClause("vnome", kMaxName);
  out.params.emplace_back("vnome", db::likeParameter(in.editpesquisa, true, kMaxName));
  if (in.onlySelected) {
    where += " and contarec.selecionai=:vsel ";
    out.params.emplace_back("vsel", std::int64_t{in.terminal});
  }
  // Assigned last, so the early return for a bad client code leaves sql empty beside its error.
  out.sql = where + orderBy;
  return out;
}

}  // namespace lumenar::invoices
