/*
 * Takes in the file an order application sends back, in two steps. readAppFile checks every line
 * against the layout and the database and collects orders, items and clients into a batch without
 * writing anything; a bad line ends the reading with an error. applyAppBatch then writes that
 * batch in the caller's transaction: clients first, then orders and items in file order. The
 * batch's record list holds that order as indexes into its separate vectors, and each item points
 * to its order by index until the quote's key is known.
 */
#include "sales/locacao/app_import.h"

#include <cctype>
#include <map>
#include <set>

#include "platform/base/integer_text.h"
#include "platform/db/transaction.h"
#include "sales/document/quote_document.h"
#include "sales/locacao/fixed_record.h"
#include "sales/locacao/import_support.h"

namespace lumenar::sales::exchange {

namespace {

// Returns the lowest matching quote code, or nothing when there is none.
std::optional<std::int64_t> documentByFatura(db::Transaction& tr, const std::string& fatura,
                                             std::optional<std::int64_t> seller) {
  db::NamedValues params{{"vobs", fatura}};
  std::string sql = "select first 1 codigo from orcamento where fatura=:vobs";
  if (seller) {
    // A quote without a seller also counts as a match, so an order whose quote has lost its seller
    // is still recognised.
    sql += " and (vendedor=:vvend or vendedor is null)";
    params.emplace_back("vvend", *seller);
  }
  const db::Value v = db::selectValue(tr, sql + " order by codigo", params);
  if (db::isNull(v)) return std::nullopt;
  return db::toInt64(v);
}

// An order of the device the shop took in before: its quote is still there
// under the identification and seller, or the record of imports keeps it.
// Without a seller, any seller's.
bool appOrderImportedBefore(db::Transaction& tr, const std::string& fatura, std::optional<std::int64_t> seller) {
  return documentByFatura(tr, fatura, seller) || deviceOrderImported(tr, kAppOrders, fatura, seller);
}

// The seller a file is named for ("Vend00007.txt", as the export names it).
std::optional<std::int64_t> sellerOfFile(const std::string& fileName) {
  std::string lower;
  for (char c : fileName) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr std::size_t kDigits = 5;
  // The name must be exactly 13 characters: "vend", five digits and ".txt", in any letter case.
  // "VEND00007.TXT" gives 7. A name with a folder in front, or a renamed file, gives nothing, and
  // the seller check in readAppFile is then skipped.
  if (lower.size() != 4 + kDigits + 4 || lower.compare(0, 4, "vend") != 0 || lower.compare(4 + kDigits, 4, ".txt") != 0)
    return std::nullopt;
  const std::string digits = lower.substr(4, kDigits);
  if (!isDigits(digits)) return std::nullopt;
  return readDigits(digits);
}

std::string identification(const ImportLine& l) {
  const std::string id = l.trimmed(5, 19);
  if (id.empty()) badLine(l, "Identificação", l.slice(5, 19));
  return id;
}

// A number joined from its digit fields, never through the locale:
// "0000000002" + "500" is 2,500.
Decimal joinedNumber(const ImportLine& l, std::string_view field, int from, int to, int decFrom, int decTo) {
  const std::string whole = l.slice(from, to);
  const std::string decimals = l.slice(decFrom, decTo);
  const std::size_t places = static_cast<std::size_t>(decTo - decFrom + 1);
  // Both parts must have their full width, because the decimal point is implied by position. If a
  // cut line gave "0000000002" and "5" for a field of three decimals, the joined digits would read
  // as 0.025 instead of 2.5.
  if (!isDigits(whole) || whole.size() != static_cast<std::size_t>(to - from + 1) || !isDigits(decimals) ||
      decimals.size() != places)
    badLine(l, field, whole + decimals);
  // The digits are read as one integer and scaled afterwards: "000000012" and "3400" give 123400,
  // which with four places is 12.3400.
  const std::optional<std::int64_t> raw = readDigits(whole + decimals);
  if (!raw) badLine(l, field, whole + decimals);
  return Decimal::fromScaled(*raw, static_cast<int>(places));
}

// The text columns of a "CLI" record by position.
constexpr TextColumn kAppClientTexts[] = {
    {"NOME", 16, 65},          {"ENDERECO", 68, 117},  {"BAIRRO", 120, 139},   {"CIDADE", 142, 161},
    {"ESTADO", 164, 165},      {"CEP", 168, 177},      {"ENDERECOENT", 180, 229}, {"BAIRROENT", 232, 251},
    {"CIDADEENT", 254, 273},   {"ESTADOENT", 276, 277}, {"CEPENT", 280, 289},   {"CPF", 299, 318},
    {"RG", 321, 340}};

// The letter must match one of the five exactly, so a blank is refused too.
bool isSaleLetter(const std::string& vd) {
  for (std::string_view letter : {vo::kVenda, vo::kOrcamento, vo::kDevolucao, vo::kTroca, vo::kBonificacao})
    if (vd == letter) return true;
  return false;
}

}  // namespace

AppBatch readAppFile(db::Transaction& tr, const std::string& fileName, std::string_view bytes) {
  AppBatch batch;
  const std::vector<ImportLine> lines = splitLines(fileName, bytes);
  batch.lines = static_cast<int>(lines.size());
  // Clients the file creates count for its orders, wherever they stand.
  std::set<std::int64_t> fileClients;
  for (const ImportLine& l : lines)
    if (l.bytes.compare(0, 3, "CLI") == 0) fileClients.insert(wholeNumber(l, "Cliente", 5, 14));

  const std::optional<std::int64_t> fileSeller = sellerOfFile(fileName);
  // An order is imported once, keyed by seller and identification: its items
  // go in with it, whatever lines stand between them; the item lines of a
  // block whose order was imported before, or came earlier in the file, are
  // skipped with it. blockOf: the order the latest block of an
  // identification took in (none: skipped).
  std::set<std::pair<std::int64_t, std::string>> seen;
  // Keyed by identification alone, because an item line names no seller. When two sellers' orders
  // share an identification, items go to whichever order line came last before them.
  std::map<std::string, std::optional<std::size_t>> blockOf;
  for (const ImportLine& l : lines) {
    const std::string type = l.bytes.substr(0, 3);
    if (type == "ORC") {
      AppOrder o;
      o.fatura = identification(l);
      checkFits(l, "ORCAMENTO", "FATURA", o.fatura);
      o.dtorca = dateAt(l, "Data", 21, 30);
      o.vendedor = wholeNumber(l, "Vendedor", 32, 35);
      if (!sellerExists(tr, o.vendedor)) badLine(l, "Vendedor", l.trimmed(32, 35));
      if (fileSeller && o.vendedor != *fileSeller)
        throw BadLine("Arquivo " + l.file + ", linha " + std::to_string(l.number) + ": o pedido " + o.fatura +
                      " é do vendedor " + std::to_string(o.vendedor) + " e o arquivo é do vendedor " +
                      std::to_string(*fileSeller) + ". Nada foi importado.");
      o.codcli = wholeNumber(l, "Cliente", 37, 45);
      // The client may exist already or be created by this same file, even by a line further down.
      if (!fileClients.count(o.codcli) && !clientExists(tr, o.codcli)) badLine(l, "Cliente", l.trimmed(37, 45));
      o.codpagto = wholeNumber(l, "Condição", 47, 50);
      if (!conditionExists(tr, o.codpagto)) badLine(l, "Condição", l.trimmed(47, 50));
      o.emissao = dateAt(l, "Emissão", 52, 61);
      o.obs = textFor(l, "ORCAMENTO", "OBS", 63, 262);
      // All fields are checked before this test, so a repeated order with a bad field still stops
      // the import. The insert reports a repeat within the file, and only a first appearance is
      // looked up in the database.
      if (seen.insert({o.vendedor, o.fatura}).second && !appOrderImportedBefore(tr, o.fatura, o.vendedor)) {
        batch.orders.push_back(std::move(o));
        // o has been moved from, so its identification is read from the stored copy.
        blockOf[batch.orders.back().fatura] = batch.orders.size() - 1;
        batch.records.push_back({AppRecord::Kind::Order, batch.orders.size() - 1});
      } else {
        // This replaces an earlier entry for the same identification. For the sequence order A,
        // item, order A again, item, the batch holds one order and one item: the second item
        // follows the skipped repeat.
        blockOf[o.fatura] = std::nullopt;
      }
    } else if (type == "ITE") {
      AppItem i;
      i.fatura = identification(l);
      i.unitario = joinedNumber(l, "Unitário", 21, 29, 30, 33);
      i.qtde = joinedNumber(l, "Quantidade", 35, 44, 45, 47);
      if (i.unitario.isZero()) badLine(l, "Unitário", l.slice(21, 33));
      if (i.qtde.isZero()) badLine(l, "Quantidade", l.slice(35, 47));
      i.produto = wholeNumber(l, "Produto", 49, 58);
      if (!productExists(tr, i.produto)) badLine(l, "Produto", l.trimmed(49, 58));
      i.vd = l.slice(60, 60);
      if (!isSaleLetter(i.vd)) badLine(l, "Operação", i.vd);
      i.obs = textFor(l, "ITENSORCA", "OBS", 62, 101);
      const auto block = blockOf.find(i.fatura);
      // No order line with this identification came before the item. That is accepted, and the
      // item dropped, only if the order was imported earlier; otherwise the line is an error. The
      // seller can come only from the file name here, and without one any seller's order counts.
      if (block == blockOf.end()) {
        if (!appOrderImportedBefore(tr, i.fatura, fileSeller)) badLine(l, "Identificação", i.fatura);
        continue;
      }
      if (!block->second) continue;
      i.order = *block->second;
      batch.items.push_back(std::move(i));
      batch.records.push_back({AppRecord::Kind::Item, batch.items.size() - 1});
    } else if (type == "CLI") {
      AppClient c;
      c.codigo = wholeNumber(l, "Cliente", 5, 14);
      for (const TextColumn& t : kAppClientTexts)
        c.columns.emplace_back(t.column, textFor(l, "CLIENTES", t.column, t.from, t.to));
      const std::int64_t seller = wholeNumber(l, "Vendedor", 292, 297);
      // A seller code of 0 passes without a lookup and is kept as 0.
      if (seller != 0 && !sellerExists(tr, seller)) badLine(l, "Vendedor", l.trimmed(292, 297));
      c.columns.emplace_back("VENDEDOR", seller);
      c.columns.emplace_back("TIPOCOBRA", std::string("V"));
      batch.clients.push_back(std::move(c));
      batch.records.push_back({AppRecord::Kind::Client, batch.clients.size() - 1});
    }
  }
  return batch;
}

// Expects a batch from readAppFile, where an order's record precedes those of its items; the quote
// codes are filled in on that assumption. Nothing is committed here, so the caller decides whether
// the whole import stands.
void applyAppBatch(db::Transaction& tr, const AppBatch& batch, const AppImportSettings& s) {
  std::set<std::int64_t> inserted;
  // Clients first: an order of the file may name a client the file creates.
  for (const AppClient& c : batch.clients) {
    // An existing client is left as it is, so the file can add clients but not change them. A
    // second line for the same new client is skipped as well, since the first insert is visible in
    // this transaction.
    if (clientExists(tr, c.codigo)) continue;
    upsertClient(tr, c.codigo, c.columns, false);
    inserted.insert(c.codigo);
  }
  // These clients were stored under codes from the file and not drawn from the generator, which
  // must be moved on so that it does not hand out the same codes later.
  moveClientGeneratorPast(tr, inserted);
  const std::string ree(s.alwaysDeliver ? ree::kEntrega : ree::kRetirado);
  std::vector<std::int64_t> quotes(batch.orders.size());  // the quote each order became
  // Client entries match neither branch below, as the clients were written above.
  for (const AppRecord& r : batch.records) {
    if (r.kind == AppRecord::Kind::Order) {
      const AppOrder& o = batch.orders[r.index];
      const db::Value quote = db::executeReturning(
          tr,
          "insert into orcamento (dtorca, vo, tabela, vendedor, obs, codcli, codpagto, rcp, empresa, tipo, emissao, "
          "fatura, situacao) values (:vdt, :vvo, 1, :vvend, :vobs, :vcli, :vpag, :vrcp, :vemp, :vtipo, :vemi, :vfat, "
          "'P') returning codigo",
          {{"vdt", o.dtorca},
           {"vvo", std::string(vo::kVenda)},
           {"vvend", o.vendedor},
           {"vobs", o.obs},
           {"vcli", o.codcli},
           {"vpag", o.codpagto},
           {"vrcp", std::string(rcp::kReservado)},
           {"vemp", s.company},
           {"vtipo", std::string(tipo::kPedido)},
           {"vemi", o.emissao},
           {"vfat", o.fatura}});
      quotes[r.index] = db::toInt64(quote);
      // Recorded in the same transaction as the quote, so that a later import recognises the order
      // even when the quote can no longer be found by its identification.
      recordDeviceOrder(tr, kAppOrders, o.vendedor, o.fatura, quotes[r.index], s.today);
    } else if (r.kind == AppRecord::Kind::Item) {
      const AppItem& i = batch.items[r.index];
      // The order's insert sets none of grupo, conta and subgrupo, so they are read back from the
      // stored quote and copied to the item as cc, nat and apl.
      db::Query doc(tr, "appdoc");
      doc.setSql("select codigo, grupo, conta, subgrupo from orcamento where codigo=:vcod");
      doc.setParam("vcod", quotes.at(i.order));
      doc.open();
      // Today's date serves as both vencto and dtentrega. The total is stored as 0 and not worked
      // out from qtde and unitario here.
      db::execute(tr,
                  "insert into itensorca (produto, qtde, desconto, orcamento, unitario, ree, vd, total, cc, nat, apl, "
                  "vencto, qts, empresa, dtentrega, comissao, obs) values (:vproduto, :vqtde, 0, :vorcamento, "
                  ":vunitario, :vree, :vvd, 0, :vcc, :vnat, :vapl, :vvencto, 0, :vempre, :vvencto, 0, :vobs)",
                  {{"vproduto", i.produto},
                   {"vqtde", i.qtde},
                   {"vorcamento", doc.fieldByName("CODIGO").asInt64()},
                   {"vunitario", i.unitario},
                   {"vree", ree},
                   {"vvd", i.vd},
                   {"vcc", doc.fieldByName("GRUPO").value()},
                   {"vnat", doc.fieldByName("CONTA").value()},
                   {"vapl", doc.fieldByName("SUBGRUPO").value()},
                   {"vvencto", s.today},
                   {"vempre", s.company},
                   {"vobs", i.obs}});
    }
  }
}

}  // namespace lumenar::sales::exchange
