#include "finance/receivables/return_titles.h"

#include "core/login/login_text.h"
#include "finance/receivables/row_values.h"
#include "finance/slips/file_number.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

using core::login::trimmed;

// Why the company's identification may not name the title: empty when the
// remittance that carried it was of a portfolio of the return's bank where the
// bank numbers the slips. Another installation or company on the same account
// fills that field with codes of its own.
std::string notByCode(db::Query& q, const std::string& bank) {
  const std::string file = trimmed(rows::textOf(q, "ARQREM"));
  if (file.empty()) return "ele não foi em nenhuma remessa";
  if (q.fieldByName("RCODIGO").isNull())
    return "a remessa " + file + " que o levou não é de uma carteira em que o banco numera os boletos";
  const std::string sent = "ele foi na remessa " + file + " da carteira " + trimmed(rows::textOf(q, "RNOME"));
  if (trimmed(rows::textOf(q, "RCONF04")) != "1") return sent + ", em que o banco não numera os boletos (\"Config. 4\")";
  const std::string number = trimmed(rows::textOf(q, "RBANCO")), name = trimmed(rows::textOf(q, "RBNOME"));
  const std::optional<std::string> portfolioBank = slips::returnBankOf(number, name);
  if (portfolioBank == bank) return {};
  return sent + ", do banco " + (portfolioBank ? *portfolioBank : number.empty() ? name : number);
}

}  // namespace

std::vector<slips::ReturnTitle> returnTitles(db::Transaction& tr, const std::vector<std::int64_t>& listed,
                                             const std::string& bank, std::map<std::int64_t, ReturnListed>& titles) {
  std::map<std::int64_t, slips::ReturnTitle> found;
  db::selectForKeys(
      tr,
      "select t.codigo, t.nossonumero, t.nossonumbanco, t.valor, t.baixa, t.arqrem, c.agencia, c.conta, c.cedente, "
      "c.carteira, rc.codigo rcodigo, rc.nome rnome, rc.conf04 rconf04, rb.codantes rbanco, rb.nome rbnome "
      "from contarec t left join carteira c on c.codigo=t.cartbanco "
      "left join remessaarq r on r.arquivo=t.arqrem and (t.numrem is null or r.remessa=t.numrem) "
      "left join carteira rc on rc.codigo=r.carteira left join banco rb on rb.codigo=rc.banco "
      "where t.codigo in (:keys)",
      listed, [&](db::Query& q) {
        const std::int64_t codigo = rows::intOf(q, "CODIGO");
        const std::string why = notByCode(q, bank);
        // A name given to several remittances brings a row for each: one of
        // this bank's numbering is enough.
        if (const auto earlier = found.find(codigo); earlier != found.end()) {
          if (why.empty()) earlier->second.notByCode.clear();
          return;
        }
        const std::string stored = trimmed(rows::textOf(q, "NOSSONUMERO"));
        const std::string cedente = rows::textOf(q, "CEDENTE");
        const std::size_t slash = cedente.find('/');
        const slips::SlipAccount account{bank, rows::textOf(q, "AGENCIA"), rows::textOf(q, "CONTA"),
                                         slash == std::string::npos ? std::string() : trimmed(cedente.substr(0, slash)),
                                         trimmed(rows::textOf(q, "CARTEIRA"))};
        found.try_emplace(codigo, codigo, stored.empty() ? std::string() : slips::fileNumber(account, stored).number,
                          trimmed(rows::textOf(q, "NOSSONUMBANCO")), why);
        titles[codigo] = {rows::decOf(q, "VALOR"), rows::dateOf(q, "BAIXA")};
      });
  std::vector<slips::ReturnTitle> index;
  for (std::int64_t c : listed)
    if (const auto f = found.find(c); f != found.end()) index.push_back(f->second);
  return index;
}

std::string keepBankNumber(db::Transaction& tr, const slips::ReturnLine& line) {
  if (!line.title || line.bankNumber.empty()) return {};
  const std::int64_t kept = db::execute(
      tr, "update contarec set nossonumbanco=:n where codigo=:c and coalesce(nossonumbanco, '')=''",
      {{"n", line.bankNumber}, {"c", *line.title}});
  return kept > 0 ? " (guardado no título " + std::to_string(*line.title) + ")" : std::string();
}

std::map<std::int64_t, std::string> banksNumbers(db::Transaction& tr, const std::vector<std::int64_t>& titles) {
  std::map<std::int64_t, std::string> out;
  db::selectForKeys(tr, "select codigo, nossonumbanco from contarec where codigo in (:keys)", titles,
                    [&](db::Query& q) {
                      const std::string n = trimmed(rows::textOf(q, "NOSSONUMBANCO"));
                      if (!n.empty()) out[rows::intOf(q, "CODIGO")] = n;
                    });
  return out;
}

}  // namespace lumenar::finance
