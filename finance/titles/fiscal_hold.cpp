/*
 * Decides whether a sale's fiscal documents forbid issuing another one, deleting the sale or
 * changing its lines. Titles are first resolved to invoices through the access key their
 * receivables carry; each invoice is then awaiting an answer, denied or standing. The refusals
 * test awaiting invoices and coupon sends before standing documents, and return the first message
 * that applies, or an empty string. An invoice also counts as awaiting when its protocol arrived
 * but a receivable still lacks its number. Only releaseTerminalMarks writes; it clears a
 * terminal's selection marks.
 */
#include "finance/titles/fiscal_hold.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "finance/titles/coupon_sends.h"
#include "finance/titles/terminal_marks.h"
#include "finance/titles/trimmed.h"
#include "platform/base/codepage.h"
#include "platform/base/modulo11.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::finance {
namespace {

// Stored in front of the protocol number, so a denied invoice has a protocol that is not empty and
// does not read as awaiting, yet can be told from an authorized one.
constexpr const char* kDenied = "DENEGADA ";
// Orders 0 and 1 gather titles of no sale of their own.
constexpr std::int64_t kFirstSale = 2;

// Issued invoices (neither drafts nor cancelled) with a key.
constexpr const char* kIssuedSelect =
    "select n.codigo,n.empresa,n.nota,n.chave,n.protocolo,n.seleciona,n.emissao,n.tpamb from notas n where "
    "coalesce(n.cancelada,'') not in ('S','X') and char_length(trim(n.chave))=44 ";

// 44 digits whose last is the modulo-11 digit of the others.
bool validKey(std::string_view k) {
  // The length is tested first, which makes the fixed positions read below valid.
  if (k.size() != 44 || k.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return modulo11Digit(k.substr(0, 43), 9) == k[43] - '0';
}

// Whether a receivable carrying the key lacks the invoice's number: the
// write-back of that emission did not run. Read through the key's index.
bool unbound(db::Transaction& tr, const std::string& key, std::int64_t nota) {
  // An empty number reads as 0 and so differs from the invoice's, as does any other number; one
  // such receivable is enough.
  return !db::isNull(db::selectValue(
      tr, "select first 1 codigo from contarec where chavenfe=:k and coalesce(nota,0)<>:n", {{"k", key}, {"n", nota}}));
}

// The keys receivables carry without an invoice number: each an emission
// whose write-back did not run, whatever became of its terminal's marks.
std::set<std::string> unboundKeys(db::Transaction& tr, const std::string& where, const db::NamedValues& params) {
  // The caller's condition is pasted into the statement after the fixed ones, so it must start
  // with "and" and carry its values as named parameters.
  db::Query q(tr, "unboundkeys");
  q.setSql("select distinct c.chavenfe from contarec c where c.chavenfe>'' and (c.nota is null or c.nota=0) " + where);
  for (const auto& [name, value] : params) q.setParam(name, value);
  std::set<std::string> keys;
  for (q.open(); !q.eof(); q.next())
    if (std::string k = trimmed(q.fields()[0]->asString()); validKey(k)) keys.insert(k);
  return keys;
}

// Loads issued invoices under an extra condition that starts with "and". Rows whose key fails the
// check digit are skipped, and the write-back state is filled in once the cursor is closed, with
// one more query per invoice.
std::vector<PendingNfe> read(db::Transaction& tr, const std::string& where, const db::NamedValues& params) {
  db::Query q(tr, "pendingnfe");
  q.setSql(std::string(kIssuedSelect) + where);
  for (const auto& [name, value] : params) q.setParam(name, value);
  std::vector<PendingNfe> out;
  for (q.open(); !q.eof(); q.next()) {
    PendingNfe p;
    p.chave = trimmed(q.fieldByName("CHAVE").asString());
    if (!validKey(p.chave)) continue;
    p.codigo = q.fieldByName("CODIGO").asInt64();
    p.empresa = q.fieldByName("EMPRESA").asInt64();
    p.nota = q.fieldByName("NOTA").asInt64();
    p.protocolo = trimmed(q.fieldByName("PROTOCOLO").asString());
    p.seleciona = trimmed(q.fieldByName("SELECIONA").asString());
    p.tpAmb = trimmed(q.fieldByName("TPAMB").asString());
    if (!q.fieldByName("EMISSAO").isNull()) p.emissao = q.fieldByName("EMISSAO").asDate();
    out.push_back(p);
  }
  q.close();
  for (PendingNfe& p : out) p.awaitingWriteBack = unbound(tr, p.chave, p.nota);
  return out;
}

// The invoices of these keys.
std::vector<PendingNfe> ofKeys(db::Transaction& tr, const std::set<std::string>& keys) {
  // A key with no issued invoice adds nothing, so a receivable whose invoice was cancelled does
  // not hold anyone here.
  std::vector<PendingNfe> out;
  for (const std::string& k : keys)
    for (PendingNfe& p : read(tr, "and n.chave=:k", {{"k", k}})) out.push_back(std::move(p));
  return out;
}

std::optional<PendingNfe> first(std::vector<PendingNfe> rows) {
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

// Either the state's answer is missing, or it came and the number was not written to the
// receivables. A denied invoice awaits only in the second case.
bool awaits(const PendingNfe& p) { return p.protocolo.empty() || p.awaitingWriteBack; }

// The issued invoices whose key the titles' receivables carry (a sale's
// title, every receivable of its order), each with the order it was found on.
std::vector<std::pair<PendingNfe, std::int64_t>> invoicesOf(db::Transaction& tr, std::span<const OrderTitle> titles) {
  // Titles of a real sale are searched by order, which also reaches its receivables that were not
  // passed in; the others are searched by their own code. Titles 50 and 51 of order 900 and title
  // 52 of order 1 give orders {900} and lone {52}.
  std::vector<std::int64_t> orders, lone;
  for (const OrderTitle& t : titles) {
    std::vector<std::int64_t>& into = t.pedido >= kFirstSale ? orders : lone;
    const std::int64_t key = t.pedido >= kFirstSale ? t.pedido : t.codigo;
    if (std::find(into.begin(), into.end(), key) == into.end()) into.push_back(key);
  }
  std::map<std::string, std::int64_t> keys;  // key -> order
  const auto take = [&](db::Query& q) {
    const std::string k = trimmed(q.fields()[1]->asString());
    // A key found on several receivables is kept once, with the first order read, so each invoice
    // is reported for one order only.
    if (validKey(k)) keys.emplace(k, q.fields()[0]->asInt64());
  };
  db::selectForKeys(tr, "select distinct pedido,chavenfe from contarec where chavenfe is not null and pedido in (:keys)",
                    orders, take);
  db::selectForKeys(tr, "select pedido,chavenfe from contarec where chavenfe is not null and codigo in (:keys)", lone,
                    take);
  std::vector<std::pair<PendingNfe, std::int64_t>> out;
  for (const auto& [k, pedido] : keys)
    for (PendingNfe& p : read(tr, "and n.chave=:k", {{"k", k}})) out.emplace_back(std::move(p), pedido);
  return out;
}

// Orders 0 and 1 are not sales, so their number is never shown and the text speaks of the title
// instead.
std::string saleName(std::int64_t pedido, const char* order, const char* title) {
  return pedido >= kFirstSale ? order + std::to_string(pedido) : title;
}

std::string standingNfeMessage(const PendingNfe& p, std::int64_t pedido) {
  return saleName(pedido, "O pedido ", "O título") + " já tem a NF-e autorizada da nota " + std::to_string(p.nota) +
         " (chave " + p.chave + "): uma venda com NF-e não recebe também o cupom S@T.";
}

// The hold of a sale whose NF-e awaits the state, on whichever terminal.
std::string saleAwaitingMessage(const PendingNfe& p, std::int64_t pedido) {
  return "A nota " + std::to_string(p.nota) + " (chave " + p.chave + ")" + saleName(pedido, " do pedido ", " do título") +
         (p.seleciona.empty() ? "" : ", emitida no terminal " + p.seleciona + ",") +
         " aguarda a resposta da SEFAZ: consulte-a na tela da NF-e, página \"Pendentes\", antes de emitir outro "
         "documento fiscal desta venda, selecioná-la ou excluí-la.";
}

std::string standingDeletionMessage(const PendingNfe& p, std::int64_t pedido) {
  return saleName(pedido, "O pedido ", "O título") + " tem a NF-e autorizada da nota " + std::to_string(p.nota) +
         " (chave " + p.chave + "): a exclusão só será possível após o cancelamento da nota.";
}

}  // namespace

std::string deniedProtocol(std::string_view nProt) { return kDenied + std::string(nProt); }

bool isDeniedProtocol(std::string_view protocolo) { return protocolo.starts_with(kDenied); }

// Must be the same cut of the terminal's name that SELECIONA holds, since pendingNfes compares the
// two for equality.
std::string draftMark(std::string_view terminal) { return utf8Substr(terminal, 0, 15); }

// Joins two sources: invoices without a protocol, and invoices whose key sits on a receivable
// without a number, which may already have one. An empty terminalMark or since sets no limit.
std::vector<PendingNfe> pendingNfes(db::Transaction& tr, std::string_view terminalMark, std::optional<Date> since) {
  std::string where = "and coalesce(trim(n.protocolo),'')='' ";
  db::NamedValues params;
  if (!terminalMark.empty()) {
    where += "and n.seleciona=:vterm ";
    params.emplace_back("vterm", std::string(terminalMark));
  }
  if (since) {
    where += "and n.emissao>=:vdesde ";
    params.emplace_back("vdesde", *since);
  }
  std::vector<PendingNfe> out = read(tr, where, params);
  for (PendingNfe& p : ofKeys(tr, unboundKeys(tr, "", {}))) {
    // An invoice with neither protocol nor write-back comes from both sources, so its code is
    // checked to list it once.
    const bool listed = std::any_of(out.begin(), out.end(), [&](const PendingNfe& o) { return o.codigo == p.codigo; });
    // Repeats the terminal and date limits in C++, since these invoices were found by key and not
    // by the filtered query. One without an emission date passes the date limit.
    const bool wanted = (terminalMark.empty() || p.seleciona == terminalMark) && (!since || !p.emissao || *p.emissao >= *since);
    if (!listed && wanted) out.push_back(std::move(p));
  }
  // The code breaks ties between equal company and number, so the order is fixed, and
  // awaitingState takes the first.
  std::sort(out.begin(), out.end(), [](const PendingNfe& a, const PendingNfe& b) {
    return std::tie(a.empresa, a.nota, a.codigo) < std::tie(b.empresa, b.nota, b.codigo);
  });
  return out;
}

// Empty both when the code names no issued invoice with a valid key and when that invoice no
// longer awaits anything.
std::optional<PendingNfe> pendingNfe(db::Transaction& tr, std::int64_t codigo) {
  std::optional<PendingNfe> p = first(read(tr, "and n.codigo=:k", {{"k", codigo}}));
  if (p && !awaits(*p)) return std::nullopt;
  return p;
}

std::optional<PendingNfe> awaitingState(db::Transaction& tr, std::string_view terminal) {
  // Receivables marked by this terminal's number come first, which finds an invoice even if its
  // own SELECIONA names another terminal. A terminal without a number goes straight to the search
  // by name.
  if (const std::optional<int> n = terminalNumber(terminal))
    if (std::optional<PendingNfe> p =
            first(ofKeys(tr, unboundKeys(tr, "and c.selecionai=:t", {{"t", std::int64_t{*n}}}))))
      return p;
  return first(pendingNfes(tr, draftMark(terminal)));
}

std::string awaitingStateMessage(const PendingNfe& p) {
  return "A nota " + std::to_string(p.nota) + " (chave " + p.chave + ") aguarda a resposta da SEFAZ" +
         (p.awaitingWriteBack ? " e o seu número ainda não foi gravado no pedido" : "") +
         ": consulte-a na tela da NF-e, página \"Pendentes\", antes de selecionar ou liberar outro pedido neste "
         "terminal.";
}

std::vector<OrderTitle> titlesMarkedBy(db::Transaction& tr, int terminal) {
  db::Query q(tr, "markedtitles");
  q.setSql("select codigo,pedido from contarec where selecionai=:t");
  q.setParam("t", std::int64_t{terminal});
  std::vector<OrderTitle> out;
  for (q.open(); !q.eof(); q.next()) out.push_back({q.fields()[0]->asInt64(), q.fields()[1]->asInt64()});
  return out;
}

std::vector<OrderTitle> titlesOf(db::Transaction& tr, std::span<const std::int64_t> receivables) {
  std::vector<OrderTitle> out;
  db::selectForKeys(tr, "select codigo,pedido from contarec where codigo in (:keys)", receivables,
                    [&](db::Query& q) { out.push_back({q.fields()[0]->asInt64(), q.fields()[1]->asInt64()}); });
  return out;
}

std::string fiscalHoldRefusal(db::Transaction& tr, std::string_view terminal, std::span<const OrderTitle> titles,
                              FiscalDocument document) {
  // Only a desk invoice is held by whatever else its terminal has pending; other documents answer
  // just for the sale's own titles.
  if (document == FiscalDocument::DeskInvoice)
    if (const std::optional<PendingNfe> held = awaitingState(tr, terminal)) return awaitingStateMessage(*held);
  // Read once and scanned twice. The awaiting pass must come first: an empty protocol is not a
  // denied one, so the standing check below would call that invoice authorized.
  const std::vector<std::pair<PendingNfe, std::int64_t>> invoices = invoicesOf(tr, titles);
  for (const auto& [p, pedido] : invoices)
    if (awaits(p)) return saleAwaitingMessage(p, pedido);
  // A coupon send blocks everything except a device coupon from the same terminal whose send is
  // not a UniSat request.
  for (const CouponSend& send : couponSendsOf(tr, titles))
    if (document != FiscalDocument::DeviceCoupon || send.terminal != terminal || isUniSatRequest(send))
      return couponSendMessage(send);
  if (document == FiscalDocument::Coupon || document == FiscalDocument::DeviceCoupon)
    for (const auto& [p, pedido] : invoices)
      if (!isDeniedProtocol(p.protocolo)) return standingNfeMessage(p, pedido);
  return {};
}

std::string standingInvoiceRefusal(db::Transaction& tr, std::span<const OrderTitle> titles) {
  // Every invoice that is not denied refuses, so a sale whose invoice was denied may have a new
  // one.
  for (const auto& [p, pedido] : invoicesOf(tr, titles))
    if (!isDeniedProtocol(p.protocolo))
      return saleName(pedido, "O pedido ", "O título") + " já tem a NF-e autorizada da nota " + std::to_string(p.nota) +
             " (chave " + p.chave + "): uma venda tem uma só NF-e. Cancele a nota antes de emitir outra.";
  return {};
}

std::string fiscalDeletionRefusal(db::Transaction& tr, std::span<const OrderTitle> titles) {
  // Awaiting invoices, then coupon sends, then standing invoices: the last test excludes only
  // denied ones and relies on the first having caught those without a protocol.
  const std::vector<std::pair<PendingNfe, std::int64_t>> invoices = invoicesOf(tr, titles);
  for (const auto& [p, pedido] : invoices)
    if (awaits(p)) return saleAwaitingMessage(p, pedido);
  for (const CouponSend& send : couponSendsOf(tr, titles)) return couponSendMessage(send);
  for (const auto& [p, pedido] : invoices)
    if (!isDeniedProtocol(p.protocolo)) return standingDeletionMessage(p, pedido);
  return {};
}

SaleDocuments saleDocuments(db::Transaction& tr, std::int64_t pedido) {
  db::Query q(tr, "documentosdopedido");
  // Receivables and order lines may each hold the numbers, so both are read and the higher taken.
  // Each half yields one row even for an order with no records, with nulls that count as 0. Only
  // receivables have a key.
  q.setSql(
      "select max(coalesce(c.cupom, 0)) cupom, max(coalesce(c.nota, 0)) nota, max(c.chavenfe) chave from contarec c "
      "where c.pedido=:vped union all select max(coalesce(i.cupom, 0)), max(coalesce(i.nota, 0)), null from "
      "itenspedido i where i.pedido=:vped");
  q.paramByName("vped").setAsInteger(pedido);
  SaleDocuments d;
  const auto number = [&](const char* column) {
    const db::Field& f = q.fieldByName(column);
    return f.isNull() ? std::int64_t{0} : f.asInt64();
  };
  for (q.open(); !q.eof(); q.next()) {
    d.cupom = std::max(d.cupom, number("CUPOM"));
    d.nota = std::max(d.nota, number("NOTA"));
    if (!q.fieldByName("CHAVE").isNull() && d.chave.empty()) d.chave = q.fieldByName("CHAVE").asString();
  }
  return d;
}

// Punctuation is dropped before searching, so "5.929" matches as "5929", and the code may stand
// anywhere in the text.
bool couponCfop(std::string_view cfop) {
  std::string digits;
  for (const char c : cfop)
    if (c >= '0' && c <= '9') digits += c;
  return digits.find("5929") != std::string::npos || digits.find("6929") != std::string::npos;
}

std::string couponedSaleRefusal(db::Transaction& tr, std::span<const OrderTitle> titles, std::string_view cfop) {
  // An invoice that references the coupon is the allowed road, so it is let through before any
  // query.
  if (couponCfop(cfop)) return {};
  std::vector<std::int64_t> orders, lone;
  for (const OrderTitle& t : titles) {
    std::vector<std::int64_t>& into = t.pedido >= kFirstSale ? orders : lone;
    const std::int64_t key = t.pedido >= kFirstSale ? t.pedido : t.codigo;
    if (std::find(into.begin(), into.end(), key) == into.end()) into.push_back(key);
  }
  std::optional<std::tuple<std::int64_t, std::int64_t, std::string>> coupon;  // order, number, key
  const auto take = [&](db::Query& q) {
    // Keeps only the first coupon met. The queries run receivables first, so their S@T key is
    // preferred over an order line, which has none.
    if (!coupon)
      coupon.emplace(q.fields()[0]->asInt64(), q.fields()[1]->asInt64(),
                     q.fields()[2]->isNull() ? std::string() : trimmed(q.fields()[2]->asString()));
  };
  db::selectForKeys(tr, "select pedido,cupom,chavesat from contarec where pedido in (:keys) and coalesce(cupom,0)<>0",
                    orders, take);
  db::selectForKeys(tr, "select pedido,cupom,chavesat from contarec where codigo in (:keys) and coalesce(cupom,0)<>0",
                    lone, take);
  // The null column stands where the key would be, letting the same callback read these rows. Lone
  // titles are not searched here, as they have no sale whose lines could be read.
  db::selectForKeys(tr, "select pedido,cupom,cast(null as varchar(50)) from itenspedido where pedido in (:keys) and "
                    "coalesce(cupom,0)<>0", orders, take);
  if (!coupon) return {};
  const auto& [pedido, numero, chave] = *coupon;
  return saleName(pedido, "O pedido ", "O título") + " tem o cupom " + std::to_string(numero) +
         (chave.empty() ? std::string() : " autorizado pelo S@T (chave " + chave + ")") +
         ": a NF-e de uma venda que já tem cupom não sai como outra venda, mas com CFOP 5929 (6929 para outro "
         "estado) e o cupom como documento referenciado. Escolha uma natureza de operação com esse CFOP, ou registre "
         "antes o cancelamento do cupom. Nada foi enviado.";
}

void releaseTerminalMarks(db::Transaction& tr, int terminal, ReleasedMarks which) {
  const db::NamedValues me{{"vtermi", std::int64_t{terminal}}};
  db::execute(tr, "update contarec set selecionai=null where selecionai=:vtermi", me);
  // Stops after the receivables when only the titles are to be released, leaving the order lines
  // marked.
  if (which == ReleasedMarks::Titles) return;
  // Lines of a sale whose receivable has a key but no invoice number keep their mark, because that
  // write-back is still due. Orders 0 and 1 never hold lines back this way.
  db::execute(tr,
              "update itenspedido i set i.selecionai=null where i.selecionai=:vtermi and not exists (select 1 from "
              "contarec c where c.pedido=i.pedido and c.pedido>=:vsale and c.chavenfe>'' and (c.nota is null or "
              "c.nota=0))",
              {{"vtermi", std::int64_t{terminal}}, {"vsale", kFirstSale}});
}

namespace {

std::vector<OrderTitle> titlesOfSale(db::Transaction& tr, std::int64_t pedido) {
  std::vector<OrderTitle> titles;
  db::Query q(tr, "titulosdopedido");
  q.setSql("select codigo from contarec where pedido=:vped");
  q.paramByName("vped").setAsInteger(pedido);
  for (q.open(); !q.eof(); q.next()) titles.push_back({q.fields()[0]->asInt64(), pedido});
  return titles;
}

}  // namespace

std::string documentedSaleRefusal(db::Transaction& tr, std::int64_t pedido) {
  // The full check goes first for its more precise message. After it, a coupon or invoice number
  // on any receivable or line is enough to refuse, even with no invoice found by key.
  if (std::string held = fiscalDeletionRefusal(tr, titlesOfSale(tr, pedido)); !held.empty()) return held;
  if (const SaleDocuments d = saleDocuments(tr, pedido); d.cupom <= 0 && d.nota <= 0) return {};
  return "O pedido " + std::to_string(pedido) +
         " tem documento fiscal (cupom S@T ou nota): o número do pedido e os seus títulos não são alterados.";
}

std::string documentedLinesRefusal(db::Transaction& tr, std::int64_t pedido) {
  // The same order of tests as a deletion, but the message names the document that fixes the
  // lines.
  const std::vector<OrderTitle> titles = titlesOfSale(tr, pedido);
  const std::vector<std::pair<PendingNfe, std::int64_t>> invoices = invoicesOf(tr, titles);
  for (const auto& [p, sale] : invoices)
    if (awaits(p)) return saleAwaitingMessage(p, sale);
  for (const CouponSend& send : couponSendsOf(tr, titles)) return couponSendMessage(send);
  std::string document;
  for (const auto& [p, sale] : invoices)
    if (document.empty() && !isDeniedProtocol(p.protocolo))
      document = "a NF-e autorizada da nota " + std::to_string(p.nota) + " (chave " + p.chave + ")";
  // Numbers are consulted only when no standing invoice was found: the invoice with its key is
  // named first, then the coupon, then a bare invoice number.
  const SaleDocuments d = saleDocuments(tr, pedido);
  if (document.empty() && d.cupom > 0) document = "o cupom " + std::to_string(d.cupom);
  if (document.empty() && d.nota > 0) document = "a nota " + std::to_string(d.nota);
  if (document.empty()) return {};
  return "O pedido " + std::to_string(pedido) + " tem " + document +
         ": os seus itens são os que o documento diz, e nenhum é trocado ou dividido até o cancelamento do documento.";
}

}  // namespace lumenar::finance
