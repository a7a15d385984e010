#include "sales/document/quote_restore.h"

#include <string>

#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::sales {

namespace {

// The header columns the restore brings back; VO is always "O".
constexpr const char* kHeaderColumns[] = {"DTORCA", "TABELA",  "VENDEDOR", "CODCLI", "CODPAGTO", "RCP",
                                          "EMPRESA", "TIPO",   "OBS",      "VC01",   "VC02"};
// The two more due dates "add all" takes.
constexpr const char* kMoreDueDates[] = {"VC03", "VC04"};
constexpr const char* kLineColumns[] = {"TOTAL", "QTDE", "REE",  "PRODUTO", "DESCONTO", "VD",
                                        "DTENTREGA", "OBS", "EMPRESA", "UNITARIO"};

template <std::size_t N>
void addColumns(const char* const (&columns)[N], db::Query& from, std::string& names, std::string& params,
                db::NamedValues& values) {
  for (const char* column : columns) {
    names += std::string(",") + column;
    params += std::string(",:") + column;
    values.emplace_back(column, from.fieldByName(column).value());
  }
}

void insertHeader(db::Transaction& live, db::Query& header, std::int64_t codigo, bool moreDueDates) {
  std::string names = "codigo,vo", params = ":vcodigo,'O'";
  db::NamedValues values{{"vcodigo", codigo}};
  addColumns(kHeaderColumns, header, names, params, values);
  if (moreDueDates) addColumns(kMoreDueDates, header, names, params, values);
  db::execute(live, "insert into orcamento (" + names + ") values (" + params + ")", values);
}

// The backup lines of one backup document under a live document; each keeps
// its backup number when asked to and the number is free. Returns how many.
int insertLines(db::Transaction& live, db::Transaction& backup, std::int64_t from, std::int64_t to,
                bool keepNumbers) {
  db::Query lines(backup, "qitensorcabk");
  lines.setSql("select * from itensorca where itensorca.orcamento=:vorca order by codigo");
  lines.paramByName("vorca").setAsInteger(from);
  lines.open();
  int count = 0;
  for (; !lines.eof(); lines.next()) {
    std::string names = "codigo,orcamento", params = ":vcodigo,:vorcamento";
    db::Value number;  // null: the key trigger takes the generator's next
    const std::int64_t own = lines.fieldByName("CODIGO").asInt64();
    if (keepNumbers &&
        db::isNull(db::selectValue(live, "select codigo from itensorca where codigo=:vcod", {{"vcod", own}})))
      number = own;
    db::NamedValues values{{"vcodigo", number}, {"vorcamento", to}};
    addColumns(kLineColumns, lines, names, params, values);
    db::execute(live, "insert into itensorca (" + names + ") values (" + params + ")", values);
    ++count;
  }
  return count;
}

bool exists(db::Transaction& live, std::int64_t codigo) {
  return !db::isNull(db::selectValue(live, "select codigo from orcamento where codigo=:vcod", {{"vcod", codigo}}));
}

bool consumedBySale(db::Transaction& live, std::int64_t codigo) {
  return !db::isNull(
      db::selectValue(live, "select first 1 codigo from itenspedido where orcamento=:vcod", {{"vcod", codigo}}));
}

}  // namespace

RestoreCount restoreDeletedQuotes(db::Transaction& live, db::Transaction& backup) {
  RestoreCount count;
  db::Query headers(backup, "qorcabk");
  headers.setSql("select * from orcamento where codcli > 0 order by codigo");
  headers.open();
  for (; !headers.eof(); headers.next()) {
    const std::int64_t codigo = headers.fieldByName("CODIGO").asInt64();
    if (exists(live, codigo)) continue;
    if (consumedBySale(live, codigo)) {
      ++count.sold;
      continue;
    }
    insertHeader(live, headers, codigo, false);
    ++count.documents;
    count.lines += insertLines(live, backup, codigo, codigo, true);
  }
  return count;
}

RestoreCount addBackupQuotes(db::Transaction& live, db::Transaction& backup) {
  RestoreCount count;
  db::Query headers(backup, "qorcabk");
  headers.setSql("select * from orcamento order by codigo");
  headers.open();
  for (; !headers.eof(); headers.next()) {
    const std::int64_t novo = db::toInt64(db::selectValue(live, "select gen_id(gen_orcamento_id, 1) from rdb$database"));
    insertHeader(live, headers, novo, true);
    ++count.documents;
    count.lines += insertLines(live, backup, headers.fieldByName("CODIGO").asInt64(), novo, false);
  }
  return count;
}

}  // namespace lumenar::sales
