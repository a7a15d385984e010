/*
 * Decides whether a remittance asks the bank for something other than the entry, and whether the
 * listed titles may go with it. The code is cut out of the text chosen in "Carteira", and the
 * other decisions about the choice start from that code. For a movement run, the titles' stamps,
 * settlement and bank numbers are gathered into one map, each title is put in at most one group of
 * obstacles, and the first group that is not empty becomes the refusal. Nothing here writes to the
 * database; an empty text means the run may go on.
 */
#include "finance/receivables/remittance_movement.h"

#include <map>
#include <set>

#include "core/login/login_text.h"
#include "finance/receivables/remittance_account.h"
#include "finance/receivables/return_titles.h"
#include "finance/receivables/row_values.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/receivable_title.h"
#include "platform/base/capped_list.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"

namespace lumenar::finance {
namespace {

// How many titles a refusal names before it counts the rest.
constexpr std::size_t kTitlesNamed = 10;

// Opens a sentence and quotes the whole choice, not just its code, so the user recognises what was
// ticked.
std::string chosenText(const SlipPageOptions& page) {
  return "O movimento \"" + core::login::trimmed(page.carteiraText) + "\" marcado em \"Carteira\"";
}

// What the bank knows of a listed title: whether this portfolio's remittance
// registered it, and the numbers it goes by.
struct AtBank {
  // True once one remittance record of this portfolio matches the title's stamp.
  bool sent = false;
  bool settled = false;
  std::string bankNumber;
};

// A title not found by the query has no entry, or one with sent still false if only its number is
// known; both count as never sent.
std::map<std::int64_t, AtBank> atBank(db::Transaction& tr, const std::vector<std::int64_t>& titles,
                                      std::int64_t portfolio) {
  std::map<std::int64_t, AtBank> out;
  // A name given to several remittances brings a row for each: the one of
  // this portfolio's number (or of its name alone, for an old stamp) counts.
  db::selectForKeys(tr,
                    "select contarec.codigo, r.carteira, case when " + std::string(kOpenTitle) +
                        " then 0 else 1 end settled from contarec left join remessaarq r on "
                        "coalesce(contarec.arqrem, '')<>'' and r.arquivo=contarec.arqrem and (contarec.numrem is "
                        "null or r.remessa=contarec.numrem) where contarec.codigo in (:keys)",
                    titles, [&](db::Query& q) {
                      AtBank& a = out[rows::intOf(q, "CODIGO")];
                      // Several rows of one title fall on the same entry, so a match is kept with
                      // "or": a later row of another portfolio must not undo it. A title without a
                      // matching record still brings a row, with CARTEIRA null.
                      a.sent = a.sent || (!q.fieldByName("CARTEIRA").isNull() && rows::intOf(q, "CARTEIRA") == portfolio);
                      a.settled = rows::intOf(q, "SETTLED") == 1;
                    });
  for (const auto& [title, number] : banksNumbers(tr, titles)) out[title].bankNumber = number;
  return out;
}

}  // namespace

std::string chosenMovement(const SlipPageOptions& page) {
  // In "Pedido de Baixa= 02" the code starts two places after "=", giving "02". The place right
  // after "=" is skipped whatever it holds, so "=02" would give "2". A text that ends before the
  // code gives an empty movement.
  const std::size_t equals = page.carteiraText.find('=');
  if (!page.carteira || equals == std::string::npos || equals + 2 >= page.carteiraText.size()) return {};
  return core::login::trimmed(page.carteiraText.substr(equals + 2, 2));
}

bool movementRun(const SlipPageOptions& page) {
  const std::string movement = chosenMovement(page);
  return !movement.empty() && movement != slips::kEntryMovement;
}

std::string movementRefusal(const SlipPageOptions& page, const RemittancePortfolio& portfolio) {
  const std::string movement = chosenMovement(page);
  const std::string& bank = portfolio.account.bank;
  // The entry is looked up like any other code; only a run without a choice skips the lookup.
  if (movement.empty() || slips::remittanceMovement(bank, portfolio.layout, movement)) return {};
  return chosenText(page) + " não vai no arquivo remessa: o banco " + bank + " não tem esse código no leiaute " +
         portfolio.layout + " da carteira " + portfolio.nome + ", em que a \"Remessa\" escreve os movimentos " +
         slips::remittanceMovementsText(bank, portfolio.layout) +
         ". Nada foi gravado. Escolha um deles, ou peça esse ao banco pelo seu canal.";
}

// The leading space lets the text be appended to a message as it is; a null movement adds nothing.
std::string movementAsked(const slips::RemittanceMovement* movement) {
  if (!movement) return {};
  return " (movimento " + std::string(movement->code) + ": " + std::string(movement->meaning) + ")";
}

std::string movementTitlesRefusal(db::Transaction& tr, const std::vector<std::int64_t>& titles,
                                  const SlipPageOptions& page, const RemittancePortfolio& portfolio,
                                  const slips::RemittanceMovement& movement) {
  const std::map<std::int64_t, AtBank> known = atBank(tr, titles, portfolio.codigo);
  const std::vector<std::int64_t> received = receivedAtDesk(tr, titles);
  const std::set<std::int64_t> atDesk(received.begin(), received.end());
  std::vector<std::int64_t> unsent, paid, unnumbered;
  for (std::int64_t t : titles) {
    const auto k = known.find(t);
    // The order matters: a title never sent is told as such even if it is also paid. A write-off
    // skips the paid test but still needs the bank's number where the bank numbers the slips.
    if (k == known.end() || !k->second.sent)
      unsent.push_back(t);
    else if (!movement.writesOff && (k->second.settled || atDesk.count(t)))
      paid.push_back(t);
    else if (portfolio.account.bankIssues && k->second.bankNumber.empty())
      unnumbered.push_back(t);
  }
  const std::string chosen = chosenText(page) + " vai só para títulos que o banco registrou: ";
  // Joins the titles to a verb that agrees with them, singular for exactly one; called only for
  // groups that are not empty.
  const auto one = [](const std::vector<std::int64_t>& v, const char* singular, const char* plural) {
    return titlesText(v) + (v.size() == 1 ? singular : plural);
  };
  const std::string nothing = ". Nada foi gravado.";
  // Only one group is told at a time: with title 57 unsent and 58 paid, the message names 57, and
  // 58 comes up only in a later run.
  if (!unsent.empty())
    return chosen + one(unsent, " não foi", " não foram") + " em nenhuma remessa da carteira " + portfolio.nome +
           nothing;
  if (!paid.empty())
    return chosenText(page) + " não vai para título já pago: " +
           one(paid, " já foi baixado ou recebido no caixa", " já foram baixados ou recebidos no caixa") +
           ", e a ele só vai um pedido de baixa" + nothing;
  if (!unnumbered.empty())
    return chosen + "o banco numera os boletos da carteira " + portfolio.nome + ", e " +
           one(unnumbered, " ainda não tem o nosso número", " ainda não têm o nosso número") +
           " que ele dá no retorno da entrada" + nothing;
  return {};
}

std::string titlesText(const std::vector<std::int64_t>& titles) {
  CappedList shown(kTitlesNamed);
  for (std::int64_t t : titles) shown.add(std::to_string(t));
  std::string joined = shown.joined();
  // Turns "57, 58, 60" into "57, 58 e 60" by replacing the last separator. Skipped for a single
  // title, which has no separator to find, and for a capped list, whose end counts the titles left
  // out.
  if (shown.more() == 0 && titles.size() > 1) joined.replace(joined.rfind(", "), 2, " e ");
  return (titles.size() == 1 ? "o título " : "os títulos ") + joined;
}

std::vector<std::string> unchangedByObs(const SlipPageOptions& page) {
  std::vector<std::string> out;
  // Positions count from 0 and labels from 1, so an unticked obs[0] is told as "Obs1"; ticked ones
  // add nothing.
  for (std::size_t i = 0; i < page.obs.size(); ++i)
    if (!page.obs[i])
      out.push_back("\"Obs" + std::to_string(i + 1) +
                    "\" desmarcado não muda o arquivo remessa: ele leva todos os registros do título que o leiaute "
                    "do banco pede.");
  return out;
}

}  // namespace lumenar::finance
