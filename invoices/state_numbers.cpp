/*
 * Keeps the table of NF-e numbers taken outside the shop's invoices and answers whether a number
 * or range is free. holdNumbers writes it, adding a row or completing a known one; the other calls
 * read it by company and, where given, series and environment. firstNumberNotFree joins both
 * sources, the invoices and the held ranges, and returns the lowest number taken. The series is
 * compared as a number in code, not in SQL, because "001" and "1" are the same one.
 */
#include "invoices/state_numbers.h"

#include "core/invoice_environment.h"
#include "core/nfe_fates.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {
namespace {

// A series as a whole number; nothing for a text that names none.
std::optional<int> seriesNumber(std::string_view text) {
  // Blanks are skipped, and a fourth digit gives nothing, so stoi cannot overflow. "001" gives 1,
  // "1234" and "A1" give nothing.
  std::string digits;
  for (char c : text) {
    if (c == ' ') continue;
    if (c < '0' || c > '9' || digits.size() == 3) return std::nullopt;
    digits += c;
  }
  if (digits.empty()) return std::nullopt;
  return std::stoi(digits);
}

// A row's series or environment counts when it names none, or the one asked.
bool sameSeries(std::string_view row, std::string_view asked) {
  const std::optional<int> a = seriesNumber(row), b = seriesNumber(asked);
  return !a || !b || *a == *b;
}
bool sameEnvironment(std::string_view row, std::string_view asked) {
  return row.empty() || asked.empty() || row == asked;
}

// Empty text is stored as null, and longer text is cut to size so that it fits.
db::Value textOrNull(const std::string& text, std::size_t size) {
  return text.empty() ? db::Value{} : db::Value{text.substr(0, size)};
}

// Whether the numbers are recorded already: the key, or a range of no key in
// the same series and environment.
bool recorded(db::Transaction& tr, const HeldNumbers& h) {
  // A key settles it at the first row found. For a range without key the series and environment
  // are compared row by row, and here two series that name no number are equal, but one without a
  // number does not match a numbered one as it does in sameSeries.
  db::Query q(tr, "heldknown");
  q.setSql(
      "select serie, tpamb from nfenumeros where empresa=:e and nnfini=:a and nnffin=:b and coalesce(chave,'')=:c");
  q.setParam("e", h.empresa);
  q.setParam("a", h.first);
  q.setParam("b", h.last);
  q.setParam("c", h.chave);
  for (q.open(); !q.eof(); q.next()) {
    if (!h.chave.empty()) return true;
    if (seriesNumber(q.fieldByName("SERIE").asString()) == seriesNumber(h.serie) &&
        q.fieldByName("TPAMB").asString() == h.tpAmb)
      return true;
  }
  return false;
}

}  // namespace

void holdNumbers(db::Transaction& tr, const HeldNumbers& h) {
  const bool known = recorded(tr, h);
  if (known) {
    // A known range without key is left exactly as first recorded.
    if (h.chave.empty()) return;
    const db::NamedValues row{{"e", h.empresa}, {"a", h.first}, {"b", h.last}, {"c", h.chave}};
    const std::string where = " where empresa=:e and nnfini=:a and nnffin=:b and chave=:c";
    if (!h.cStat.empty()) {
      // Each update copies the row's values and adds its own parameter, so no statement is given
      // one it does not use.
      db::NamedValues v = row;
      v.emplace_back("s", h.cStat.substr(0, 3));
      v.emplace_back("m", h.motivo.substr(0, 255));
      // The fate may replace an earlier one. When the code is the same nothing is written, and the
      // words already stored stay.
      db::execute(tr, "update nfenumeros set cstat=:s, motivo=:m" + where + " and coalesce(cstat,'')<>:s", v);
    }
    if (!h.protocolo.empty()) {
      db::NamedValues v = row;
      v.emplace_back("p", h.protocolo.substr(0, 30));
      // Fills a gap only: a protocol already stored is kept, and the environment below follows the
      // same rule.
      db::execute(tr, "update nfenumeros set protocolo=:p" + where + " and coalesce(protocolo,'')=''", v);
    }
    if (!h.tpAmb.empty()) {
      db::NamedValues v = row;
      v.emplace_back("t", h.tpAmb.substr(0, 1));
      db::execute(tr, "update nfenumeros set tpamb=:t" + where + " and coalesce(tpamb,'')=''", v);
    }
    return;
  }
  db::execute(tr,
              "insert into nfenumeros (empresa,serie,nnfini,nnffin,chave,protocolo,motivo,data,tpamb,cstat) values "
              "(:e,:s,:a,:b,:c,:p,:m,:d,:t,:x)",
              {{"e", h.empresa},
               {"s", h.serie.substr(0, 3)},
               {"a", h.first},
               {"b", h.last},
               {"c", textOrNull(h.chave, 44)},
               {"p", textOrNull(h.protocolo, 30)},
               {"m", h.motivo.substr(0, 255)},
               {"d", h.data},
               {"t", textOrNull(h.tpAmb, 1)},
               {"x", textOrNull(h.cStat, 3)}});
}

std::int64_t highestHeld(db::Transaction& tr, std::int64_t company, std::string_view tpAmb) {
  // max over no rows is null, which coalesce turns into the 0 that means none.
  return db::toInt64(db::selectValue(
      tr, "select coalesce(max(h.nnffin),0) from nfenumeros h where h.empresa=:e and " + core::numberedIn("h", ":t"),
      {{"e", company}, {"t", std::string(tpAmb)}}));
}

bool numberHeld(db::Transaction& tr, std::int64_t company, std::string_view tpAmb, std::int64_t number) {
  // Asks whether a row exists, not what it holds. Both ends of a range count as held.
  return !db::isNull(db::selectValue(
      tr,
      "select first 1 1 from nfenumeros h where h.empresa=:e and :n between h.nnfini and h.nnffin and " +
          core::numberedIn("h", ":t"),
      {{"e", company}, {"n", number}, {"t", std::string(tpAmb)}}));
}

std::vector<HeldRange> heldRanges(db::Transaction& tr, std::int64_t company, std::string_view serie,
                                  std::string_view tpAmb, std::int64_t first, std::int64_t last) {
  std::vector<HeldRange> out;
  db::Query q(tr, "heldranges");
  // Two ranges overlap when each starts no later than the other ends. For 10 to 20, a row 18 to 25
  // is found and a row 21 to 25 is not.
  q.setSql(
      "select nnfini, nnffin, serie, tpamb, chave from nfenumeros where empresa=:e and nnfini<=:b and nnffin>=:a "
      "order by nnfini");
  q.setParam("e", company);
  q.setParam("a", first);
  q.setParam("b", last);
  for (q.open(); !q.eof(); q.next()) {
    if (!sameSeries(q.fieldByName("SERIE").asString(), serie) ||
        !sameEnvironment(q.fieldByName("TPAMB").asString(), tpAmb))
      continue;
    // The range is returned whole, even where it reaches beyond the numbers asked; a caller that
    // needs the shared part must cut it.
    out.push_back(
        {q.fieldByName("NNFINI").asInt64(), q.fieldByName("NNFFIN").asInt64(), q.fieldByName("CHAVE").asString()});
  }
  return out;
}

std::string heldKeyProtocol(db::Transaction& tr, std::string_view chave) {
  // A denial's protocol authorises nothing.
  const db::Value p = db::selectValue(
      tr,
      "select first 1 protocolo from nfenumeros where chave=:c and coalesce(trim(protocolo),'')<>'' and "
      "coalesce(cstat,'') not in " + core::sqlFates(core::kDeniedFates),
      {{"c", std::string(chave)}});
  return db::isNull(p) ? std::string() : db::toText(p);
}

std::optional<std::int64_t> firstNumberNotFree(db::Transaction& tr, std::int64_t company, std::int64_t first,
                                               std::int64_t last, std::int64_t except, std::string_view serie,
                                               std::string_view tpAmb) {
  // An issued invoice (authorised or awaiting the state) or one cancelled
  // after its authorisation; a draft, or an invoice the state never had,
  // leaves its number free.
  // A homologation NF-e holds no production number, nor the reverse.
  db::NamedValues params{{"e", company}, {"a", first}, {"b", last}, {"k", except}};
  std::string sql =
      "select min(n.nota) from notas n where n.empresa=:e and n.nota between :a and :b and "
      "coalesce(n.cancelada,'')<>'X' and (n.cancelada is null or coalesce(n.protocolo,'')<>'') and n.codigo<>:k";
  // The condition and its parameter are added together; without an environment, invoices of both
  // are searched.
  if (!tpAmb.empty()) {
    sql += " and " + core::numberedIn("n", ":t");
    params.emplace_back("t", std::string(tpAmb));
  }
  const db::Value invoice = db::selectValue(tr, sql, params);
  std::optional<std::int64_t> out;
  // min over no rows is null, so an unset result means no invoice takes a number of the range.
  if (!db::isNull(invoice)) out = db::toInt64(invoice);
  // A number the state holds in another environment or series is free here.
  for (const HeldRange& r : heldRanges(tr, company, serie, tpAmb, first, last)) {
    // A held range may start before the one asked, so its start is raised to first. With 8 to 20
    // asked and 5 to 12 held, the number is 8, and it replaces an invoice found at 10.
    const std::int64_t at = std::max(r.first, first);
    if (!out || at < *out) out = at;
  }
  return out;
}

}  // namespace lumenar::invoices
