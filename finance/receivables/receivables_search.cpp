#include "finance/receivables/receivables_search.h"

#include <charconv>

#include "core/login/login_text.h"
#include "finance/titles/receivable_title.h"
#include "platform/base/codepage.h"
#include "platform/db/sql_text.h"
#include "finance/titles/empty_date.h"

namespace lumenar::finance {
namespace {

constexpr const char* kJoin =
    " from contarec,clientes,vendedor,condpagto where contarec.vendedor=vendedor.cod and "
    "contarec.condpagto=condpagto.codigo and contarec.codcli=clientes.codigo ";
constexpr int kMaxText = 100;
// A parameter compared with a column takes the column's length unless cast.
// Typed "%" and "_" are letters (db::likeParameter's patterns).
const std::string kText = db::likeClause("vtexto", kMaxText);
const std::string kNosso = db::likeClause("vnosso", kMaxText);

const std::vector<std::pair<std::string, std::string>>& orders() {
  static const std::vector<std::pair<std::string, std::string>> list = {
      {"Alfabética / Vencimento", "clientes.nome,contarec.vencto,contarec.codcli"},
      {"Pedido", "contarec.pedido,contarec.parcela"},
      {"Pedido Decrescente", "contarec.pedido desc,contarec.parcela"},
      {"Valor", "contarec.valor,clientes.nome,clientes.codigo"},
      {"Emissão", "contarec.emissao,clientes.nome,clientes.codigo"},
      {"Vencimento", "contarec.vencto,clientes.nome,clientes.codigo"},
      {"Dta. Baixa", "contarec.baixa,clientes.nome,clientes.codigo"},
      {"N. Nota", "contarec.nota,clientes.nome,clientes.codigo"},
      {"Boleto", "contarec.boleto,clientes.nome,clientes.codigo"},
      {"Código Doc", "contarec.codigo"},
      {"Nosso Número", std::string(kSlipNumber) + ",clientes.nome,clientes.codigo"},
      {"Cód.Cliente/Vencimento", "clientes.codigo,contarec.vencto"},
      {"Cidade", "Clientes.cidade,clientes.nome,contarec.nota"},
  };
  return list;
}

using core::login::trimmed;

// A whole number typed in a search box; the conversion message otherwise.
bool number(std::string_view typed, std::int64_t& out, std::string& error) {
  const std::string t = trimmed(typed);
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
    error = "'" + std::string(typed) + "' não é um valor inteiro válido";
    return false;
  }
  return true;
}

class Builder {
 public:
  explicit Builder(const ReceivablesSearchInput& in) : in_(in) {}

  // The condition after the join, and whether the search may run.
  bool build(ReceivablesSearch& out, std::string& where, bool& ordered) {
    out.vordem = receivablesOrder(in_.order);
    std::int64_t ped = 0, reg = 0, cli = 0;
    const bool hasPed = !trimmed(in_.pedido).empty(), hasReg = !trimmed(in_.registro).empty();
    const bool hasCli = !trimmed(in_.codcli).empty();
    if ((hasPed && !number(in_.pedido, ped, out.error)) || (hasReg && !number(in_.registro, reg, out.error)) ||
        (hasCli && !number(in_.codcli, cli, out.error)))
      return false;
    if (!anyParameter(hasPed || hasReg || hasCli)) {
      out.error = kNoSearchParameter;
      return false;
    }
    if (in_.onlyCompany) add(where, out, " and contarec.empresa=:vempresa ", "vempresa", *in_.onlyCompany);

    if (!in_.vfiltro.empty()) {
      const ReceivablesFilter& f = in_.vfiltro;
      if (f.terminalMark) add(where, out, " and contarec.selecionai=:vtermi ", "vtermi", std::int64_t{*f.terminalMark});
      if (!f.commissionLetter.empty())
        add(where, out, " and contarec.quitacomissao=:vquita ", "vquita", f.commissionLetter.substr(0, 1));
      if (f.pedido) add(where, out, " and contarec.pedido=:vfped ", "vfped", *f.pedido);
      ordered = true;
      return true;
    }
    const std::string pedFragment =
        " and (contarec.pedido=:vped or contarec.nota=:vped or contarec.boleto=:vped or contarec.dupl=:vped or "
        "contarec.cupom=:vped)";
    if ((!in_.period && hasPed) || hasReg) {
      if (hasPed) add(where, out, pedFragment, "vped", ped);
      if (hasReg) add(where, out, " and contarec.codigo=:vreg ", "vreg", reg);
      ordered = false;
      return true;
    }
    if (in_.period) {
      static const char* const kColumns[] = {"emissao", "vencto", "baixa", "dtboleto"};
      const std::string c = kColumns[static_cast<int>(in_.periodDate)];
      where += "and contarec." + c + ">=:vcadi and contarec." + c + "<=:vcadf ";
      out.params.emplace_back("vcadi", in_.from);
      out.params.emplace_back("vcadf", in_.to);
    }
    code(where, out, in_.grupocta, "contarec.grupocta", "vgrupocta");
    code(where, out, in_.contagpo, "contarec.ctagrupo", "vctagrupo");
    code(where, out, in_.subctagpo, "contarec.subctagpo", "vsubctagpo");
    code(where, out, in_.banco, "contarec.bancocart", "vbanco");
    code(where, out, in_.carteira, "contarec.cartbanco", "vcarteira");
    code(where, out, in_.marca, "contarec.empresa", "vmarca");
    code(where, out, in_.vendedor, "contarec.vendedor", "vvendedor");
    if (!in_.terminalName.empty()) add(where, out, " and contarec.pedinterno=:vnterm ", "vnterm", in_.terminalName);
    code(where, out, in_.gerente, "vendedor.gerente", "vgerente");
    if (hasCli) add(where, out, " and contarec.codcli=:vcodcli ", "vcodcli", cli);
    code(where, out, in_.condpagto, "contarec.condpagto", "vcondpagto");
    if (in_.remittance) {
      if (in_.remittanceFile.empty())
        where += " and (contarec.arqrem='' or contarec.arqrem is null) ";
      else
        add(where, out, " and contarec.arqrem=:varqrem ", "varqrem", in_.remittanceFile);
    }
    if (!in_.withoutRevenue) where += " and condpagto.receita='S' ";
    if (hasPed) add(where, out, pedFragment, "vped", ped);
    out.params.emplace_back("vtexto", db::likeParameter(in_.text, true, kMaxText));
    out.params.emplace_back("vnosso", db::likeParameter(in_.text, true, kMaxText, false));
    where += " and (upper(clientes.nome)" + kText + " or upper(contarec.obs)" + kText + " or " +
             std::string(kSlipNumber) + kNosso + ")";
    if (in_.situation == Situation::Pendentes) where += " and " + emptyDateSql("contarec.baixa") + " ";
    if (in_.situation == Situation::Quitados) where += " and " + standingDateSql("contarec.baixa") + " ";
    ordered = true;
    return true;
  }

 private:
  bool anyParameter(bool typedNumber) const {
    return in_.period || !in_.text.empty() || typedNumber || !in_.vfiltro.empty() || in_.grupocta || in_.contagpo ||
           in_.subctagpo || in_.banco || in_.carteira || in_.marca || in_.vendedor || in_.gerente ||
           in_.condpagto || !in_.terminalName.empty();
  }
  static void add(std::string& where, ReceivablesSearch& out, const std::string& text, const char* name,
                  db::Value v) {
    where += text;
    out.params.emplace_back(name, std::move(v));
  }
  static void code(std::string& where, ReceivablesSearch& out, const std::optional<std::int64_t>& v,
                   const char* column, const char* name) {
    if (!v || *v == 0) return;
    add(where, out, std::string(" and ") + column + "=:" + name + " ", name, *v);
  }
  const ReceivablesSearchInput& in_;
};

}  // namespace

const std::vector<std::string>& receivablesOrderCaptions() {
  static const std::vector<std::string> captions = [] {
    std::vector<std::string> c;
    for (const auto& [caption, columns] : orders()) c.push_back(caption);
    return c;
  }();
  return captions;
}

std::string receivablesOrder(int index) {
  const auto& list = orders();
  if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
  return list[static_cast<std::size_t>(index)].second;
}

namespace {

// The list's or the total's select: the same condition after the same join.
ReceivablesSearch build(const ReceivablesSearchInput& in, const char* columns, bool total) {
  ReceivablesSearch out;
  std::string where;
  bool ordered = true;
  if (!Builder(in).build(out, where, ordered)) {
    out.params.clear();
    return out;
  }
  out.sql = std::string(columns) + kJoin + where + (ordered && !total ? " ORDER BY " + out.vordem : std::string());
  return out;
}

}  // namespace

// Every column of the four tables, as "*" gives them, and the number the slip carries.
ReceivablesSearch buildReceivablesSearch(const ReceivablesSearchInput& in) {
  static const std::string columns =
      "select contarec.*,clientes.*,vendedor.*,condpagto.*," + std::string(kSlipNumber) + " nossonumboleto";
  return build(in, columns.c_str(), false);
}

ReceivablesSearch buildReceivablesTotal(const ReceivablesSearchInput& in) {
  return build(in, "select sum(contarec.valor) valort", true);
}

}  // namespace lumenar::finance
