// The loops of the bulk corrections: one sector per city, one city and one
// state row per name, and the three-character tax situation of products.
// Names are compared in upper case as the database upper-cases them, so two
// spellings that differ only in case make one row.
#include <map>
#include <string>
#include <vector>

#include "core/data/conexao.h"
#include "core/maintenance/bulk_corrections.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core::maintenance {
namespace {

struct ClientPlace {
  std::int64_t codigo;
  std::string city, cityUpper, stateUpper;
};

std::vector<ClientPlace> clientPlaces(db::Transaction& tr) {
  std::vector<ClientPlace> places;
  db::Query q(tr, "clientes");
  q.setSql(
      "select codigo, trim(cidade) cidade, upper(trim(cidade)) cidadeu, upper(trim(estado)) estadou from clientes "
      "where trim(cidade)<>'' order by cidade");
  for (q.open(); !q.eof(); q.next())
    places.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("CIDADE").asString(),
                      q.fieldByName("CIDADEU").asString(), q.fieldByName("ESTADOU").asString()});
  return places;
}

// The code of the row of this type whose name is upperName in upper case;
// inserted with insertName when none exists.
std::int64_t codeRow(db::Transaction& tr, std::map<std::string, std::int64_t>& known, const char* type,
                     const std::string& upperName, const std::string& insertName) {
  if (const auto it = known.find(upperName); it != known.end()) return it->second;
  db::Value found = db::selectValue(
      tr, "select first 1 codigo from cancelamotivo where upper(nome)=:vnome and tipo=:vtipo order by codigo",
      {{"vnome", upperName}, {"vtipo", std::string(type)}});
  if (db::isNull(found))
    found = db::executeReturning(tr, "insert into cancelamotivo (nome, tipo) values (:vnome, :vtipo) returning codigo",
                                 {{"vnome", insertName}, {"vtipo", std::string(type)}});
  return known[upperName] = db::toInt64(found);
}

// The clients window's sector list back on its usual text, on the given type.
void reopenSectorList(Session& session, const char* type) {
  db::Query* qsetor = session.clients.qsetor;
  if (!qsetor) return;
  qsetor->close();
  qsetor->setSql("select * from cancelamotivo where tipo=:vsetor");
  qsetor->paramByName("vsetor").setAsString(type);
  qsetor->open();
}

}  // namespace

void createRegions(Session& session, Progress& progress) {
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    const std::vector<ClientPlace> places = clientPlaces(tr);
    progress.start(static_cast<int>(places.size()));
    std::map<std::string, std::int64_t> sectors;
    int row = 0;
    for (const ClientPlace& p : places) {
      progress.at(++row);
      const std::int64_t sector = codeRow(tr, sectors, "Set", p.cityUpper, p.city);
      db::execute(tr, "update clientes set setorend=:vset where clientes.codigo=:vcod",
                  {{"vset", sector}, {"vcod", p.codigo}});
    }
    return true;
  });
  if (!ran) return;
  session.app.dialogs().message("Regiões criadas");
  reopenSectorList(session, "Set");
}

void createCities(Session& session, Progress& progress) {
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    const std::vector<ClientPlace> places = clientPlaces(tr);
    progress.start(static_cast<int>(places.size()));
    std::map<std::string, std::int64_t> cities, states;
    int row = 0;
    for (const ClientPlace& p : places) {
      progress.at(++row);
      codeRow(tr, cities, "Cid", p.cityUpper, p.cityUpper);
      if (!p.stateUpper.empty()) codeRow(tr, states, "Est", p.stateUpper, p.stateUpper);
    }
    db::execute(tr, "update clientes set cidade=upper(cidade)");
    return true;
  });
  if (!ran) return;
  session.app.dialogs().message("Cidades cadastradas");
  reopenSectorList(session, "Cid");
}

// TRIBUTO is the origin's first character and the taxation's first two. A
// product whose origin or taxation row is missing (or nameless) keeps its
// TRIBUTO rather than get a shorter code; the message counts them.
void fixTaxSituations(Session& session, Progress& progress) {
  int kept = 0;
  const bool ran = runUtility(session, progress, [&](db::Transaction& tr) {
    struct Product {
      std::int64_t codigo;
      std::string origin, taxation;
    };
    std::vector<Product> products;
    {
      db::Query q(tr, "produtos");
      q.setSql(
          "select p.codigo, o.nome origem, t.nome tributacao from produtos p "
          "left join cancelamotivo o on o.codigo=p.codsto left join cancelamotivo t on t.codigo=p.codstt "
          "order by p.codigo");
      for (q.open(); !q.eof(); q.next())
        products.push_back({q.fieldByName("CODIGO").asInt64(), q.fieldByName("ORIGEM").asString(),
                            q.fieldByName("TRIBUTACAO").asString()});
    }
    progress.start(static_cast<int>(products.size()));
    int row = 0;
    for (const Product& p : products) {
      progress.at(++row);
      if (p.origin.empty() || p.taxation.size() < 2) {
        ++kept;
        continue;
      }
      db::execute(tr, "update produtos set produtos.tributo=:vtrib where produtos.codigo=:vcod",
                  {{"vtrib", p.origin.substr(0, 1) + p.taxation.substr(0, 2)}, {"vcod", p.codigo}});
    }
    return true;
  });
  if (!ran) return;
  std::string text = "ST Ajustado !!";
  if (kept > 0)
    text += " " + std::to_string(kept) +
            " produto(s) sem origem ou tributação cadastrada mantiveram a situação tributária.";
  session.app.dialogs().message(text);
}

}  // namespace lumenar::core::maintenance
