/*
 * Takes in the clients, orders, items and notes of the devices in two phases. readPalmFiles parses
 * and checks the files into a PalmBatch and only reads the database; applyPalmBatch then writes
 * the batch, so a bad line is met before the first row changes. Between the two a caller can look
 * at the batch's deletions and decide whether to allow them. Orders, items and notes are tied
 * together by the text orderObs builds, which is also what the quote stores in obs. The checks
 * count on badLine not returning.
 */
#include "sales/locacao/palm_import.h"

#include <map>
#include <set>

#include "core/routines/text_routines.h"
#include "platform/db/transaction.h"
#include "sales/document/quote_document.h"
#include "sales/locacao/fixed_record.h"
#include "sales/locacao/import_support.h"

namespace lumenar::sales::exchange {

namespace {

// Part of the key under which imported orders are stored and searched. With another prefix, orders
// taken in earlier would no longer be found and would be imported again.
constexpr const char* kPrefix = "Vda Ext ";

// A blank first piece adds no separator and trailing blanks are cut, but a blank piece in the
// middle leaves its separator: "1111", "" and "2222" give "1111  2222" with two blanks.
std::string joined(const ImportLine& l, std::initializer_list<std::pair<int, int>> pieces) {
  std::string s;
  for (auto [from, to] : pieces) {
    if (!s.empty()) s += ' ';
    s += l.trimmed(from, to);
  }
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The text columns of arqcli.txt by position.
constexpr TextColumn kPalmClientTexts[] = {
    {"NOME", 8, 47},     {"ENDERECO", 49, 88},   {"BAIRRO", 90, 104},   {"CIDADE", 106, 125},
    {"ESTADO", 127, 128}, {"CEP", 130, 138},      {"CPF", 141, 158},     {"RG", 160, 175},
    {"CONTATO", 207, 241}, {"OBS", 254, 293},    {"REFCOM", 342, 361},  {"FANTASIA", 363, 382},
    {"REFBCO", 416, 430}, {"FONEBCO", 432, 446}, {"EMAIL", 477, 516}};

PalmClient readClient(db::Transaction& tr, const ImportLine& l) {
  PalmClient c;
  c.codigo = wholeNumber(l, "CODIGO", 1, 6);
  // A client marked for removal needs nothing but its code, so the other fields of its line are
  // neither read nor checked.
  c.remove = l.at(516) == 'S';
  if (c.remove) return c;
  for (const TextColumn& t : kPalmClientTexts) c.columns.emplace_back(t.column, textFor(l, "CLIENTES", t.column, t.from, t.to));
  // Three separate phone fields end up in the single column FONE, so the fit is checked on the
  // joined text.
  const std::string fone = joined(l, {{177, 190}, {192, 205}, {450, 463}});
  checkFits(l, "CLIENTES", "FONE", fone);
  c.columns.emplace_back("FONE", fone);
  const std::string refpes = joined(l, {{384, 398}, {400, 414}});
  checkFits(l, "CLIENTES", "REFPES", refpes);
  c.columns.emplace_back("REFPES", refpes);
  if (const auto seller = optionalWholeNumber(l, "VENDEDOR", 295, 298)) {
    // Seller 0 stands for no seller and is accepted; another number must exist in vendedor.
    if (*seller != 0 && !sellerExists(tr, *seller)) badLine(l, "VENDEDOR", l.trimmed(295, 298));
    c.columns.emplace_back("VENDEDOR", *seller);
  }
  // A date or credit left blank adds no column at all. An existing client then keeps the stored
  // value, and a new one gets its CREDITO from the default applyPalmBatch passes.
  if (const auto d = optionalDateAt(l, "CADASTRO", 302, 311)) c.columns.emplace_back("CADASTRO", *d);
  if (!l.trimmed(313, 324).empty()) c.columns.emplace_back("CREDITO", decimalAt(l, "CREDITO", 313, 324, 2));
  if (const auto d = optionalDateAt(l, "NASCIMENTO", 326, 335)) c.columns.emplace_back("NASCIMENTO", *d);
  return c;
}

// The eight positions are tested trimmed but kept exactly as sent: "00000123" becomes "Vda Ext
// 00000123". Items and notes must therefore write the number just as the order line does, zeros
// and blanks included.
std::string orderObs(const ImportLine& l, std::string_view field) {
  if (l.trimmed(1, 8).empty()) badLine(l, field, l.slice(1, 8));
  return kPrefix + l.slice(1, 8);
}

// An order of the device the shop took in before: its quote is still there,
// its sale keeps the quote's note in its titles (orders imported before the
// record of imports was kept), or the record of imports has it; each under
// the order's own seller, as another seller's device numbers its orders alike.
// Without a seller (items and notes name the order by its number alone), any seller's.
bool palmOrderImportedBefore(db::Transaction& tr, const std::string& obs, std::optional<std::int64_t> seller,
                             std::optional<std::int64_t> device) {
  // Two sellers are asked for because they can differ: seller is the one stored on the quote and
  // its titles, device the one on the order line, under which the import was recorded.
  db::NamedValues key{{"vobs", obs}};
  std::string theirs;
  if (seller) {
    theirs = " and vendedor=:vvend";
    key.emplace_back("vvend", *seller);
  }
  return !db::isNull(db::selectValue(tr, "select first 1 codigo from orcamento where obs=:vobs" + theirs, key)) ||
         !db::isNull(db::selectValue(tr, "select first 1 codigo from contarec where obs=:vobs" + theirs, key)) ||
         deviceOrderImported(tr, kPalmOrders, obs, device);
}

// Carries what the files read so far have announced, since none of it is in the database yet. A
// line may refer to something stored in the shop or to something an earlier file of the same run
// brings.
struct Checker {
  db::Transaction& tr;
  const PalmImportSettings& s;
  std::map<std::int64_t, std::int64_t> runClientSellers;  // clients the run writes -> their seller (0 unknown)
  std::set<std::int64_t> runClients;
  std::set<std::string> runOrders;

  bool clientKnown(std::int64_t code) { return runClients.count(code) || clientExists(tr, code); }

  std::int64_t clientSeller(std::int64_t code) {
    // The seller in the run's client file wins over the stored one, because that row is written
    // only later, in applyPalmBatch. A seller of 0 there falls back to the database.
    const auto it = runClientSellers.find(code);
    if (it != runClientSellers.end() && it->second > 0) return it->second;
    return db::toInt64(db::selectValue(tr, "select vendedor from clientes where codigo=:vcod", {{"vcod", code}}));
  }

  PalmOrder order(const ImportLine& l) {
    PalmOrder o;
    o.obs = orderObs(l, "Pedido");
    o.dtorca = dateAt(l, "Data", 10, 19);
    o.codcli = wholeNumber(l, "Cliente", 21, 26);
    if (!clientKnown(o.codcli)) badLine(l, "Cliente", l.trimmed(21, 26));
    const std::int64_t lineSeller = wholeNumber(l, "Vendedor", 49, 54);
    o.total = positiveDecimalAt(l, "Total", 56, 63, 2);
    const std::string condition = core::DigitsOnly(l.slice(69, 72));
    // The tests run from left to right, so stoll is reached only with one to nine digits; on an
    // empty text it would throw an exception of its own instead of naming the bad line.
    if (condition.empty() || condition.size() > 9 || !conditionExists(tr, std::stoll(condition)))
      badLine(l, "Condição", l.slice(69, 72));
    o.codpagto = std::stoll(condition);
    // Under rules "2" and "5" the order goes to the client's seller. With client seller 7 and line
    // seller 4, vendedor becomes 7 and device stays 4; with no client seller, or under another
    // rule, both are 4.
    const std::int64_t clientsSeller =
        s.sellerRule == "2" || s.sellerRule == "5" ? clientSeller(o.codcli) : std::int64_t{0};
    o.vendedor = clientsSeller > 0 ? clientsSeller : lineSeller;
    o.device = lineSeller;
    // Checked after the choice, so the seller tested is the one the quote will carry, which may
    // not be the one on the line.
    if (!sellerExists(tr, o.vendedor)) badLine(l, "Vendedor", std::to_string(o.vendedor));
    return o;
  }

  std::int64_t product(const ImportLine& l) {
    const std::string code = l.trimmed(10, 24);
    if (s.codigoOriginal) {
      // Takes off the zeros the export pads the 15-character code with: "000000000004711" is
      // looked up as "4711". When several products share a CODFABRICA, the lowest codigo is taken.
      const std::size_t first = code.find_first_not_of('0');
      const std::string bare = first == std::string::npos ? std::string() : code.substr(first);
      const db::Value v = db::selectValue(tr,
                                          "select first 1 p.codigo from produtos p join grupopro g on p.grupo=g.codigo "
                                          "where p.codfabrica=:vcod order by p.codigo",
                                          {{"vcod", bare}});
      // A code of zeros alone leaves nothing to search for, and is refused even if a product with
      // an empty CODFABRICA was found.
      if (bare.empty() || db::isNull(v)) badLine(l, "Produto", code);
      return db::toInt64(v);
    }
    const std::int64_t codigo = wholeNumber(l, "Produto", 10, 24);
    if (!productExists(tr, codigo)) badLine(l, "Produto", code);
    return codigo;
  }

  std::string knownOrder(const ImportLine& l) {
    const std::string obs = orderObs(l, "Pedido");
    // An order imported in an earlier run is accepted too, as the devices may send its lines
    // again; applyPalmBatch then passes over them. Only a number known neither to this run nor to
    // the shop is an error.
    if (!runOrders.count(obs) && !palmOrderImportedBefore(tr, obs, std::nullopt, std::nullopt))
      badLine(l, "Pedido", l.slice(1, 8));
    return obs;
  }
};

// Reads a file of the folder into its lines; a missing file adds its message.
std::optional<std::vector<ImportLine>> linesOf(const std::filesystem::path& folder, const char* name,
                                               const char* missingText,
                                               const std::function<void(const std::string&)>& tellMissing) {
  // Only a missing file gives nothing; an empty one gives an empty list. The callback is optional,
  // and without it a missing file passes silently.
  const std::optional<std::string> bytes = readFileBytes(folder / name);
  if (!bytes) {
    if (tellMissing) tellMissing(missingText);
    return std::nullopt;
  }
  std::vector<ImportLine> lines = splitLines(name, *bytes);
  // Blank lines are dropped before the checks, which would refuse them for their empty order
  // number.
  std::erase_if(lines, [](const ImportLine& l) { return l.bytes.find_first_not_of(' ') == std::string::npos; });
  return lines;
}

}  // namespace

// Codes come in file order and may repeat; applyPalmBatch skips a code whose client is already
// gone.
std::vector<std::int64_t> PalmBatch::deletions() const {
  std::vector<std::int64_t> codes;
  for (const PalmClient& c : clients)
    if (c.remove) codes.push_back(c.codigo);
  return codes;
}

// The order of the files matters: orders are checked against the clients read before them, items
// and notes against the orders. A missing file does not stop the run, and the others are still
// read.
PalmBatch readPalmFiles(db::Transaction& tr, const std::filesystem::path& folder, const PalmImportSettings& s,
                        const std::function<void(const std::string&)>& tellMissing) {
  PalmBatch batch;
  Checker check{tr, s, {}, {}, {}};
  // Without syncClients the client file is not opened, so orders can name only clients the shop
  // already has.
  if (s.syncClients) {
    if (auto lines = linesOf(folder, "arqcli.txt",
                             "Arquivo de Clientes não encontrado ou a pasta informada está incorreta", tellMissing)) {
      for (const ImportLine& l : *lines) {
        if (l.trimmed(1, 6).empty()) continue;
        PalmClient c = readClient(tr, l);
        if (c.remove) {
          // Lines count in file order: after a removal the code no longer counts as one the run
          // brings, and only a stored client can satisfy an order.
          check.runClients.erase(c.codigo);
        } else {
          check.runClients.insert(c.codigo);
          std::int64_t seller = 0;
          for (const auto& [name, value] : c.columns)
            if (name == "VENDEDOR") seller = db::toInt64(value);
          check.runClientSellers[c.codigo] = seller;
        }
        batch.clients.push_back(std::move(c));
      }
    }
  }
  if (auto lines = linesOf(folder, "arqped.txt",
                           "Arquivo de Orçamentos não encontrado ou a pasta informada está incorreta", tellMissing)) {
    // Set as soon as the file exists, so a caller can tell a missing order file from an empty one.
    batch.ordersFound = true;
    for (const ImportLine& l : *lines) {
      batch.orders.push_back(check.order(l));
      // The items and notes read below look their order up in this set.
      check.runOrders.insert(batch.orders.back().obs);
    }
  }
  if (auto lines = linesOf(folder, "arqipe.txt",
                           "Arquivo de itens não encontrado ou a pasta informada está incorreta", tellMissing)) {
    for (const ImportLine& l : *lines) {
      PalmItem item;
      item.obs = check.knownOrder(l);
      item.produto = check.product(l);
      item.unitario = positiveDecimalAt(l, "Unitário", 26, 33, 4);
      item.qtde = positiveDecimalAt(l, "Quantidade", 35, 42, 3);
      batch.items.push_back(std::move(item));
    }
  }
  if (auto lines = linesOf(folder, "arqrec.txt",
                           "Arquivo de recados não encontrado ou a pasta informada está incorreta", tellMissing)) {
    for (const ImportLine& l : *lines) {
      PalmNote note{check.knownOrder(l), l.trimmed(10, 264)};
      checkFits(l, "ORCAMENTO", "OBS2", note.text);
      batch.notes.push_back(std::move(note));
    }
  }
  return batch;
}

// Writes in the order clients, orders, items, notes, deletions, since each step relies on rows of
// the ones before. It does not commit; that is left to the caller, so a failure can undo the whole
// batch. Returns the clients it was asked to delete but kept because they have movement.
std::vector<std::int64_t> applyPalmBatch(db::Transaction& tr, const PalmBatch& batch, const PalmImportSettings& s,
                                         bool deleteClients) {
  std::set<std::int64_t> inserted;
  for (const PalmClient& c : batch.clients) {
    if (c.remove) continue;
    // Must be asked before the upsert, after which the client exists either way and its code would
    // not reach the generator step.
    if (!clientExists(tr, c.codigo)) inserted.insert(c.codigo);
    upsertClient(tr, c.codigo, c.columns, true, {{"CREDITO", Decimal::fromScaled(0, 2)}});
  }
  moveClientGeneratorPast(tr, inserted);

  // An order is imported once: one the shop has already (as a document, or
  // sold) keeps what the clerk made of it, and only the run's new orders take
  // their items and notes, every line of the device as a line of its own.
  std::map<std::string, std::int64_t> fresh;  // the run's new orders and the quotes they became
  for (const PalmOrder& o : batch.orders) {
    // The first test makes an order repeated within the run count once, the second passes over
    // orders of earlier runs.
    if (fresh.count(o.obs) || palmOrderImportedBefore(tr, o.obs, o.vendedor, o.device)) continue;
    // The returned codigo is what links the later steps to the quote. The deliverer is not in the
    // file and comes from the client's transp, so the client must be stored by now.
    const db::Value quote = db::executeReturning(
        tr,
        "insert into orcamento (dtorca, vo, tabela, vendedor, entregador, comissao, obs, codcli, codpagto, rcp, "
        "desconto, empresa, total, tipo) values (:vdt, :vvo, 1, :vvend, (select transp from clientes where "
        "codigo=:vcli), 0, :vobs, :vcli, :vpag, :vrcp, 0, :vemp, :vtot, :vtipo) returning codigo",
                {{"vdt", o.dtorca},
                 {"vvo", std::string(vo::kOrcamento)},
                 {"vvend", o.vendedor},
                 {"vcli", o.codcli},
                 {"vobs", o.obs},
                 {"vpag", o.codpagto},
                 {"vrcp", std::string(rcp::kReservado)},
                 {"vemp", s.company},
                 {"vtot", o.total},
                 {"vtipo", std::string(tipo::kPedido)}});
    fresh[o.obs] = db::toInt64(quote);
    // Recorded under the device's seller, the value the lookup above asks with. Under o.vendedor,
    // an order handed to the client's seller would not be found in the record once its quote and
    // titles are gone.
    recordDeviceOrder(tr, kPalmOrders, o.device, o.obs, fresh[o.obs], s.today);
  }

  const std::string ree(s.alwaysDeliver ? ree::kEntrega : ree::kRetirado);
  for (const PalmItem& i : batch.items) {
    const auto quote = fresh.find(i.obs);
    // Items of orders taken in by an earlier run are skipped, so sending the files again does not
    // double the lines of a quote.
    if (quote == fresh.end()) continue;
    // The order insert does not set grupo, conta and subgrupo, so they are read back from the
    // stored quote and copied to the item as cc, nat and apl.
    db::Query doc(tr, "palmdoc");
    doc.setSql("select codigo, grupo, conta, subgrupo from orcamento where codigo=:vcod");
    doc.setParam("vcod", quote->second);
    doc.open();
    db::execute(tr,
                "insert into itensorca (produto, qtde, desconto, orcamento, unitario, ree, vd, total, cc, nat, apl, "
                "vencto, qts, empresa, dtentrega, comissao) values (:vproduto, :vqtde, 0, :vorcamento, :vunitario, "
                ":vree, :vvd, 0, :vcc, :vnat, :vapl, :vvencto, 0, :vempre, :vvencto, 0)",
                {{"vproduto", i.produto},
                 {"vqtde", i.qtde},
                 {"vorcamento", doc.fieldByName("CODIGO").asInt64()},
                 {"vunitario", i.unitario},
                 {"vree", ree},
                 {"vvd", std::string(vo::kVenda)},
                 {"vcc", doc.fieldByName("GRUPO").value()},
                 {"vnat", doc.fieldByName("CONTA").value()},
                 {"vapl", doc.fieldByName("SUBGRUPO").value()},
                 {"vvencto", s.today},
                 {"vempre", s.company}});
  }

  // Notes go to new quotes only, and with several notes for one order the last one stands.
  for (const PalmNote& n : batch.notes)
    if (const auto quote = fresh.find(n.obs); quote != fresh.end())
      db::execute(tr, "update orcamento set obs2=:vobs2 where codigo=:vcod",
                  {{"vobs2", n.text}, {"vcod", quote->second}});

  // Deletions last: a client the run's own orders name has movement by then.
  std::vector<std::int64_t> kept;
  if (deleteClients) {
    for (std::int64_t code : batch.deletions()) {
      // A code that was never stored, or that came twice and is already deleted, is passed over
      // without being reported as kept.
      if (!clientExists(tr, code)) continue;
      if (clientHasMovement(tr, code)) {
        kept.push_back(code);
        continue;
      }
      db::execute(tr, "delete from clientes where codigo=:vcod", {{"vcod", code}});
    }
  }
  return kept;
}

}  // namespace lumenar::sales::exchange
