#include "finance/payables/payables_search.h"

#include <charconv>

#include "core/login/login_text.h"
#include "platform/db/sql_text.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

constexpr std::size_t kMaxText = 100;
constexpr std::size_t kCheque = 10;  // CONTAPAG.CHEQUE is text
const std::string kText = "cast(:vtexto as varchar(" + std::to_string(kMaxText * 2 + 2) + ")) escape '\\'";

const db::OrderBy& orders() {
  static const db::OrderBy list{
      {"Nome", "fornecedor.nome,contapag.vencto,contapag.codigo"},
      {"Codigo", "contapag.codigo"},
      {"Pedido", "contapag.pedido,contapag.parcela,contapag.codigo"},
      {"Valor", "contapag.valor,contapag.codigo"},
      {"Vencto", "contapag.vencto,contapag.codigo"},
      {"Emissao", "contapag.emissao,contapag.codigo"},
      {"Baixa", "contapag.baixa,contapag.codigo"},
      {"Dupl", "contapag.dupl,contapag.codigo"},
      {"Nota", "contapag.nota,contapag.codigo"},
      {"Boleto", "contapag.boleto,contapag.codigo"},
  };
  return list;
}

using core::login::trimmed;

void code(std::string& where, db::NamedValues& params, const std::optional<std::int64_t>& v, const char* column,
          const char* name) {
  if (!v) return;
  where += std::string(" and ") + column + "=:" + name + " ";
  params.emplace_back(name, *v);
}

}  // namespace

std::vector<std::string> payablesOrderCaptions() { return orders().captions(); }

PayablesSearch buildPayablesSearch(const PayablesSearchInput& in) {
  PayablesSearch out;
  std::string where;
  const std::string order = orders().clause(in.order);
  if (in.markedBy) {
    where += " and contapag.seleciona=:vterm ";
    out.params.emplace_back("vterm", *in.markedBy);
    out.sql = kPayablesSelect + where + order;
    return out;
  }
  const std::string typed = trimmed(in.number);
  if (!typed.empty()) {
    std::int64_t number = 0;
    auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), number);
    if (ec != std::errc() || end != typed.data() + typed.size()) {
      out.error = "'" + in.number + "' não é um valor inteiro válido";
      out.params.clear();
      return out;
    }
    where +=
        " and (contapag.pedido=:vped or contapag.nota=:vped or contapag.cheque=:vcheque or contapag.boleto=:vped or "
        "contapag.dupl=:vped)";
    out.params.emplace_back("vped", number);
    out.params.emplace_back("vcheque", typed.size() <= kCheque ? db::Value{typed} : db::Value{});
  } else if (in.period) {
    static const char* const kColumns[] = {"emissao", "vencto", "baixa"};
    const std::string c = kColumns[static_cast<int>(in.periodDate)];
    where += " and contapag." + c + ">=:vcadi and contapag." + c + "<=:vcadf ";
    out.params.emplace_back("vcadi", in.from);
    out.params.emplace_back("vcadf", in.to);
  }
  code(where, out.params, in.grupocta, "contapag.grupocta", "vgrupocta");
  code(where, out.params, in.ctagrupo, "contapag.ctagrupo", "vctagrupo");
  code(where, out.params, in.subctagpo, "contapag.subctagpo", "vsubctagpo");
  code(where, out.params, in.bancocart, "contapag.bancocart", "vbanco");
  code(where, out.params, in.cartbanco, "contapag.cartbanco", "vcarteira");
  code(where, out.params, in.empresa, "contapag.empresa", "vempresa");
  code(where, out.params, in.vendedor, "contapag.vendedor", "vvendedor");
  code(where, out.params, in.condpagto, "contapag.condpagto", "vcondpagto");
  where += in.pendingEntry ? " and contapag.confirmaentrega='N' " : std::string();
  out.params.emplace_back("vtexto", db::likeParameter(in.text, true, kMaxText));
  where += " and (upper(fornecedor.nome) like " + kText + " or upper(contapag.nome) like " + kText +
           " or upper(contapag.obs) like " + kText + ")";
  if (in.situation == PayableSituation::Pendentes) where += " and " + emptyDateSql("contapag.baixa") + " ";
  if (in.situation == PayableSituation::Quitados) where += " and " + standingDateSql("contapag.baixa") + " ";
  out.sql = kPayablesSelect + where + order;
  return out;
}

}  // namespace lumenar::finance
