#include "finance/receivables/return_titles.h"

#include <set>

#include "core/login/login_text.h"
#include "finance/receivables/remittance_account.h"
#include "finance/receivables/row_values.h"
#include "finance/slips/file_number.h"
#include "finance/titles/receivable_title.h"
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

namespace {

// The bank's portfolios, and which of them the file's account can be.
struct FilePortfolios {
  std::string refusal;
  std::set<std::int64_t> file;
  std::map<std::int64_t, std::string> others;  // "da carteira Banco B (código da empresa 4567890)"
};

FilePortfolios filePortfolios(db::Transaction& tr, const std::string& bank, const slips::FileAccount& account) {
  FilePortfolios out;
  std::vector<std::string> named;
  db::Query q(tr, "carteiras");
  q.setSql("select c.codigo, c.nome, c.agencia, c.conta, c.cvt, c.cedente, b.codantes, b.nome bnome from carteira c "
           "join banco b on b.codigo=c.banco order by c.codigo");
  for (q.open(); !q.eof(); q.next()) {
    if (slips::returnBankOf(rows::textOf(q, "CODANTES"), rows::textOf(q, "BNOME")) != bank) continue;
    const std::int64_t code = rows::intOf(q, "CODIGO");
    const slips::PortfolioAccount a = portfolioAccount(rows::textOf(q, "AGENCIA"), rows::textOf(q, "CONTA"),
                                                       rows::textOf(q, "CVT"), rows::textOf(q, "CEDENTE"));
    if (slips::sameAccount(account, a)) {
      out.file.insert(code);
      continue;
    }
    const std::string name = trimmed(rows::textOf(q, "NOME"));
    out.others[code] = "da carteira " + name + " (" + slips::portfolioAccountText(account, a) + ")";
    named.push_back("a carteira " + name + " tem " + slips::portfolioAccountText(account, a));
  }
  if (out.file.empty() && !named.empty()) {
    std::string list;
    for (std::size_t i = 0; i < named.size(); ++i)
      list += (i == 0 ? "" : i + 1 == named.size() ? " e " : ", ") + named[i];
    out.refusal = "O arquivo retorno escolhido é de " + slips::fileAccountText(account) +
                  ", e nenhuma carteira do banco " + bank + " é dessa conta: " + list +
                  ". Escolha o retorno dessa carteira ou corrija o cadastro dela: o arquivo não foi lido e nenhum "
                  "título foi baixado.";
  }
  return out;
}

// What one remittance record of a title says: why its code may not name it,
// whether the file's account sent it, and the other account that did.
struct SentBy {
  std::string notByCode;
  bool here = false;
  std::string otherAccount;
};

}  // namespace

ReturnIndex returnTitles(db::Transaction& tr, const std::vector<std::int64_t>& listed, const std::string& bank,
                         const slips::FileAccount& account, std::map<std::int64_t, ReturnListed>& titles) {
  ReturnIndex out;
  const FilePortfolios portfolios = filePortfolios(tr, bank, account);
  if (!portfolios.refusal.empty()) {
    out.refusal = portfolios.refusal;
    return out;
  }
  struct Found {
    slips::ReturnTitle title;
    bool here = false;  // a remittance of the file's account sent it: the bank's number is this account's
  };
  std::map<std::int64_t, Found> found;
  std::map<std::int64_t, std::string> slipOf;  // the slip a title is of: its numbers and portfolio
  db::selectForKeys(
      tr,
      "select t.codigo, t.nossonumero, t.nossonumbanco, t.valor, t.baixa, t.arqrem, t.cartbanco, c.agencia, c.conta, "
      "c.cedente, c.carteira, rc.codigo rcodigo, rc.nome rnome, rc.conf04 rconf04, rb.codantes rbanco, rb.nome rbnome "
      "from contarec t left join carteira c on c.codigo=t.cartbanco "
      "left join remessaarq r on r.arquivo=t.arqrem and (t.numrem is null or r.remessa=t.numrem) "
      "left join carteira rc on rc.codigo=r.carteira left join banco rb on rb.codigo=rc.banco "
      "where t.codigo in (:keys)",
      listed, [&](db::Query& q) {
        const std::int64_t codigo = rows::intOf(q, "CODIGO");
        SentBy sent{notByCode(q, bank)};
        if (!q.fieldByName("RCODIGO").isNull()) {
          const std::int64_t portfolio = rows::intOf(q, "RCODIGO");
          sent.here = portfolios.file.count(portfolio) > 0;
          if (const auto other = portfolios.others.find(portfolio); other != portfolios.others.end())
            sent.otherAccount = "ele foi na remessa " + trimmed(rows::textOf(q, "ARQREM")) + " " + other->second +
                                ", e o arquivo é de " + slips::fileAccountText(account);
        }
        // A name given to several remittances brings a row for each: one of
        // this bank's numbering, or of the file's account, is enough.
        if (const auto earlier = found.find(codigo); earlier != found.end()) {
          slips::ReturnTitle& t = earlier->second.title;
          if (sent.notByCode.empty()) t.notByCode.clear();
          if (sent.here) {
            earlier->second.here = true;
            t.otherAccount.clear();
          }
          return;
        }
        const std::string stored = trimmed(rows::textOf(q, "NOSSONUMERO"));
        const std::string cedente = rows::textOf(q, "CEDENTE");
        const std::size_t slash = cedente.find('/');
        const slips::SlipAccount slip{bank, rows::textOf(q, "AGENCIA"), rows::textOf(q, "CONTA"),
                                      slash == std::string::npos ? std::string() : trimmed(cedente.substr(0, slash)),
                                      trimmed(rows::textOf(q, "CARTEIRA"))};
        found.try_emplace(codigo,
                          Found{slips::ReturnTitle(codigo,
                                                   stored.empty() ? std::string() : slips::fileNumber(slip, stored).number,
                                                   trimmed(rows::textOf(q, "NOSSONUMBANCO")), sent.notByCode,
                                                   sent.otherAccount),
                                sent.here});
        titles[codigo] = {rows::decOf(q, "VALOR"), rows::dateOf(q, "BAIXA")};
        slipOf[codigo] = stored + "|" + trimmed(rows::textOf(q, "NOSSONUMBANCO")) + "|" +
                         std::to_string(rows::intOf(q, "CARTBANCO"));
      });
  // A slip paid in part has its settled title and its open rest under one
  // number: the bank's lines are the rest's.
  std::map<std::string, bool> slipOpen;
  for (const auto& [codigo, slip] : slipOf)
    if (!isSettled(titles.at(codigo).baixa)) slipOpen[slip] = true;
  const auto superseded = [&](std::int64_t codigo) {
    const std::string& slip = slipOf.at(codigo);
    return slip.rfind("||", 0) != 0 && isSettled(titles.at(codigo).baixa) && slipOpen.count(slip);
  };
  for (std::int64_t c : listed) {
    const auto f = found.find(c);
    if (f == found.end() || superseded(c)) continue;
    slips::ReturnTitle t = f->second.title;
    // The bank's number names the title only in the returns of the account
    // whose remittance it answered: another bank's numbers are its own.
    if (!f->second.here && t.otherAccount.empty()) t.bankNumber.clear();
    out.titles.push_back(std::move(t));
  }
  return out;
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
