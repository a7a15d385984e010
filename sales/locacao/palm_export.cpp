/*
 * Writes the shop's clients, open receivables, products and payment conditions as lines of fixed
 * fields parted by bars. Each file pairs a SQL statement with a record, a list of fields that each
 * carry their layout and a function taking the text from the current row. The field functions read
 * columns by name, so a statement and its record must change together. writePalmFiles runs the
 * pairs through one query object, adds the results to a file set and publishes the set at the end.
 */
#include "sales/locacao/palm_export.h"

#include <functional>
#include <vector>

#include "core/routines/text_routines.h"
#include "platform/base/file_set.h"
#include "platform/base/win1252_sink.h"
#include "platform/db/query.h"
#include "sales/locacao/import_support.h"
#include "sales/locacao/record_source.h"

namespace lumenar::sales::exchange {

namespace {

// Characters handed to writeRows for blanking: a bar inside a value would look like a field
// separator, and a CR or LF would break the line in two.
constexpr std::string_view kPalmBlanked = "|\r\n";
constexpr std::string_view kBar = "|";

std::string firstOf(std::string_view s, std::size_t n) { return utf8Substr(s, 0, n); }

std::string charactersOf(std::string_view s, std::size_t from, std::size_t count) {
  // Positions here count from 1 and utf8Substr counts from 0, so a start of 15 becomes offset 14.
  return utf8Substr(s, from - 1, count);
}

// The record calls this twice, with inverte for the field NOME and with its opposite for FANTASIA,
// so both names are sent whichever way the option stands.
std::string clientName(db::Query& r, bool inverte) { return text(r, inverte ? "FANTASIA" : "NOME"); }

// The order of the entries is the order on the line, and the last one has no bar after it. Fields
// with Fill::None rely on their function to return a text of the full width, such as the 15 zeros
// of ZEROS1. PESSOA is judged by the digits of CPF: a CPF has 11 and gives "F", a CNPJ has 14 and
// gives "J".
std::vector<BoundField> clientRecord(const PalmExportOptions& o) {
  // The functions capture this copy rather than the options, so the record does not depend on how
  // long they live.
  const bool inv = o.inverte;
  return {
      {{"CODIGO", 6, Fill::Zeros, 0, kBar}, [](db::Query& r) { return integerText(r, "CODIGO"); }},
      {{"NOME", 50, Fill::Blanks, 0, kBar}, [inv](db::Query& r) { return clientName(r, inv); }},
      {{"ENDERECO", 50, Fill::Blanks, 0, kBar},
       [](db::Query& r) { return text(r, "LOGRA") + " " + text(r, "ENDERECO") + " " + text(r, "NUMERO"); }},
      {{"BAIRRO", 25, Fill::Blanks, 0, kBar}, [](db::Query& r) { return text(r, "BAIRRO"); }},
      {{"CIDADE", 30, Fill::Blanks, 0, kBar}, [](db::Query& r) { return text(r, "CIDADE"); }},
      {{"ESTADO", 2, Fill::Blanks, 0, kBar}, [](db::Query& r) { return text(r, "ESTADO"); }},
      {{"CEP", 10, Fill::Blanks, 0, kBar}, [](db::Query& r) { return trimmedText(r, "CEP"); }},
      {{"CPF", 18, Fill::Blanks, 0, kBar}, [](db::Query& r) { return trimmedText(r, "CPF"); }},
      {{"RG", 16, Fill::Blanks, 0, kBar},
       [](db::Query& r) {
         // The cut to 15 comes before the trim, so blanks in front use up part of the 15. "  1234
         // " has its first non-blank at 2 and its last at 5, which gives 5 - 2 + 1 = 4 characters.
         // A text of blanks alone becomes empty before substr is reached, as it would throw on a
         // start of npos.
         std::string rg = firstOf(text(r, "RG"), 15);
         const std::size_t a = rg.find_first_not_of(' ');
         return a == std::string::npos ? std::string() : rg.substr(a, rg.find_last_not_of(' ') - a + 1);
       }},
      {{"FONE1", 14, Fill::Blanks, 0, kBar}, [](db::Query& r) { return charactersOf(text(r, "FONE"), 1, 14); }},
      {{"FONE2", 14, Fill::Blanks, 0, kBar}, [](db::Query& r) { return charactersOf(text(r, "FONE"), 15, 14); }},
      {{"CONTATO", 35, Fill::Blanks, 35, kBar}, [](db::Query& r) { return text(r, "CONTATO"); }},
      {{"DATA", 10, Fill::None, 0, kBar}, [](db::Query&) { return std::string("11/11/1111"); }},
      {{"OBS3", 40, Fill::Blanks, 40, kBar}, [](db::Query& r) { return text(r, "OBS3"); }},
      {{"VENDEDOR", 4, Fill::Zeros, 0, kBar}, [](db::Query& r) { return integerText(r, "VENDEDOR"); }},
      {{"CADASTRO", 10, Fill::None, 0, kBar}, [](db::Query& r) { return dateText(date(r, "CADASTRO")); }},
      {{"CREDITO", 12, Fill::None, 0, kBar},
       [](db::Query& r) {
         // The outer field adds no fill, so the value is padded with zeros through a field of its
         // own that has no bar, then cut to 12 so that a longer number cannot shift the fields
         // after it.
         const Field zeros{"CREDITO", 12, Fill::Zeros, 0, {}};
         return firstOf(fitField(zeros, numberText(decimal(r, "CREDITO"))), 12);
       }},
      {{"NASCIMENTO", 10, Fill::None, 0, kBar}, [](db::Query& r) { return dateText(date(r, "NASCIMENTO")); }},
      {{"ATIVO", 1, Fill::None, 0, kBar}, [](db::Query&) { return std::string("S"); }},
      {{"ZEROS", 2, Fill::None, 0, kBar}, [](db::Query&) { return std::string("00"); }},
      {{"REFCOM", 20, Fill::Blanks, 20, kBar}, [](db::Query& r) { return text(r, "REFCOM"); }},
      {{"FANTASIA", 20, Fill::Blanks, 20, kBar}, [inv](db::Query& r) { return clientName(r, !inv); }},
      {{"REFPES", 15, Fill::Blanks, 15, kBar}, [](db::Query& r) { return text(r, "REFPES"); }},
      {{"REFBCO", 15, Fill::Blanks, 15, kBar}, [](db::Query& r) { return text(r, "REFBCO"); }},
      {{"ZEROS1", 15, Fill::None, 0, kBar}, [](db::Query&) { return std::string(15, '0'); }},
      {{"ZEROS2", 15, Fill::None, 0, kBar}, [](db::Query&) { return std::string(15, '0'); }},
      {{"PESSOA", 1, Fill::None, 0, kBar},
       [](db::Query& r) { return std::string(core::DigitsOnly(text(r, "CPF")).size() > 11 ? "J" : "F"); }},
      {{"FONE3", 14, Fill::Blanks, 0, kBar}, [](db::Query& r) { return charactersOf(text(r, "FONE"), 28, 14); }},
      {{"COBRANCA", 11, Fill::None, 0, kBar},
       [](db::Query& r) {
         // Each of the three texts is 11 characters long with its blanks, the width of the field,
         // which adds no fill. A code other than R or N, an empty one included, is sent as
         // "1-BOM".
         const std::string c = text(r, "COBRANCA");
         return std::string(c == "R" ? "2-REGULAR  " : c == "N" ? "3-RUIM     " : "1-BOM      ");
       }},
      {{"EMAIL", 40, Fill::Blanks, 40, {}}, [](db::Query& r) { return text(r, "EMAIL"); }},
  };
}

// NOMECONDICAO is not a column of contarec but the alias the caddup.txt statement gives to the
// condition's name.
std::vector<BoundField> receivableRecord() {
  return {
      {{"PEDIDO", 10, Fill::Zeros, 0, kBar}, [](db::Query& r) { return integerText(r, "PEDIDO"); }},
      {{"VENCTO", 10, Fill::None, 0, kBar}, [](db::Query& r) { return dateText(date(r, "VENCTO")); }},
      {{"CODCLI", 6, Fill::Zeros, 0, kBar}, [](db::Query& r) { return integerText(r, "CODCLI"); }},
      {{"VALOR", 10, Fill::Blanks, 0, kBar}, [](db::Query& r) { return numberText(decimal(r, "VALOR")); }},
      {{"CONDICAO", 10, Fill::Blanks, 10, {}},
       [](db::Query& r) {
         // The replacement has exactly the 10 characters of the field.
         const std::string name = text(r, "NOMECONDICAO");
         return name.find_first_not_of(' ') == std::string::npos ? std::string("Sem inform") : name;
       }},
  };
}

std::string priceColumn(std::string_view tabela) {
  // "3" gives VALOR3; an empty text, "7" or "12" gives VALOR1. The result is used as a field name
  // on the row read, so it must be a column that exists.
  if (tabela.size() == 1 && tabela[0] >= '1' && tabela[0] <= '6') return "VALOR" + std::string(tabela);
  return "VALOR1";
}

std::vector<BoundField> productRecord(const PalmExportOptions& o) {
  // The palm import has a codigoOriginal setting of its own. It must agree with the one used here,
  // because it decides whether the code a device sends back is looked up in CODFABRICA or in
  // CODIGO.
  const bool original = o.codigoOriginal;
  const std::string price = priceColumn(o.tabela);
  return {
      {{"CODIGO", 15, Fill::Zeros, 0, kBar},
       [original](db::Query& r) { return original ? trimmedText(r, "CODFABRICA") : integerText(r, "CODIGO"); }},
      {{"NOME", 40, Fill::Blanks, 40, kBar},
       [](db::Query& r) {
         // Only an empty NOMERES gives way to NOME.
         const std::string res = text(r, "NOMERES");
         return res.empty() ? text(r, "NOME") : res;
       }},
      {{"UNIDADE", 3, Fill::Blanks, 2, kBar}, [](db::Query& r) { return text(r, "UNIDADE"); }},
      {{"QTEMBALA", 8, Fill::Zeros, 0, kBar},
       [](db::Query& r) { return numberText(decimal(r, "QTEMBALA").rescaled(0, Decimal::Rounding::Truncate)); }},
      {{"ESTOQUE", 8, Fill::Blanks, 0, kBar},
       [](db::Query& r) {
         // The device gets whole units and no negative stock: 7.9 is sent as 7 and -2 as 0.
         const Decimal stock = decimal(r, "ESTOQUE");
         return stock < Decimal() ? std::string("0") : numberText(stock.rescaled(0, Decimal::Rounding::Truncate));
       }},
      {{"PRECO", 8, Fill::Zeros, 0, kBar}, [price](db::Query& r) { return numberText(decimal(r, price).rescaled(3)); }},
      {{"ZEROS1", 5, Fill::None, 0, kBar}, [](db::Query&) { return std::string("00000"); }},
      {{"COMISSAO1", 5, Fill::Zeros, 0, kBar},
       [](db::Query& r) { return numberText(decimal(r, "COMISSAO1").rescaled(2)); }},
      {{"ZEROS2", 8, Fill::None, 0, kBar}, [](db::Query&) { return std::string("00000000"); }},
      {{"GRUPO", 15, Fill::Blanks, 15, {}}, [](db::Query& r) { return text(r, "NOMEGRUPO"); }},
  };
}

std::vector<BoundField> conditionRecord() {
  return {
      {{"CODIGO", 3, Fill::Zeros, 0, kBar}, [](db::Query& r) { return integerText(r, "CODIGO"); }},
      {{"NOME", 20, Fill::Blanks, 20, kBar}, [](db::Query& r) { return text(r, "NOME"); }},
      {{"JUROS", 5, Fill::Zeros, 0, kBar}, [](db::Query& r) { return numberText(r.fieldByName("JUROS").asFloat()); }},
      {{"ZEROS", 5, Fill::None, 0, {}}, [](db::Query&) { return std::string("00000"); }},
  };
}

}  // namespace

void writePalmFiles(db::Transaction& tr, const std::filesystem::path& folder, const PalmExportOptions& o,
                    forms::ProgressBar* progress) {
  // The four files are replaced as one set, each line converted into its
  // file as its row is read: when one fails the others keep their old
  // content, so the device never reads a mixed set, and no file's text is
  // ever whole in memory.
  FileSet set(folder / "cadcli.txt");
  // Adds one file to the set and wraps its sink, so the writers below hand over UTF-8 lines and
  // the conversion to WIN1252 happens in this one place.
  const auto file = [&](const char* name, const std::function<void(const ByteSink&)>& lines) {
    set.add(folder / name, [&](const ByteSink& sink) {
      lines([&sink](std::string_view line) { writeWin1252(line, sink); });
    });
  };
  // The seller filter is bound; clients without a name or marked "I" are left
  // out here, in the statement.
  const std::string sellerClause = o.seller ? " and c.vendedor=:vvend" : "";
  db::Query q(tr, "palmexport");
  file("cadcli.txt", [&](const ByteSink& out) {
    // The coalesce calls decide the null cases: a client with a null nome is left out, one with a
    // null bloqueio is exported.
    q.setSql("select c.* from clientes c where coalesce(c.nome,'')<>'' and coalesce(c.bloqueio,'')<>'I'" +
             sellerClause + " order by c.nome");
    // Bound under the same condition that put :vvend into the statement; the two must stay in
    // step.
    if (o.seller) q.setParam("vvend", *o.seller);
    writeRows(q, clientRecord(o), kPalmBlanked, {}, progress, out);
  });
  file("caddup.txt", [&](const ByteSink& out) {
    // Returning without a row still leaves caddup.txt in the set, so an earlier file is replaced
    // by an empty one and the device does not keep old receivables.
    if (!o.duplicatas) return;
    // A receivable is open when baixa is null or not after 1900-01-01. The join drops those whose
    // payment condition does not exist, and a null valor is treated as zero and left out.
    q.setSql(
        "select r.pedido, r.vencto, r.codcli, r.valor, p.nome nomecondicao from contarec r join condpagto p on "
        "r.condpagto=p.codigo where (r.baixa is null or r.baixa<='1900-01-01') and p.receita='S' and "
        "coalesce(r.valor,0)<>0" +
        std::string(o.seller ? " and r.vendedor=:vvend" : "") + " order by r.codcli");
    if (o.seller) q.setParam("vvend", *o.seller);
    writeRows(q, receivableRecord(), kPalmBlanked, {}, progress, out);
  });
  file("cadpro.txt", [&](const ByteSink& out) {
    // The inner join leaves out a product whose group is not in grupopro. A null ctr10 does not
    // hold a product back; only "N" does.
    q.setSql(
        "select p.*, g.nome nomegrupo from produtos p join grupopro g on p.grupo=g.codigo where "
        "coalesce(p.nome,'')<>'' and coalesce(p.ctr10,'')<>'N' order by p.codigo");
    writeRows(q, productRecord(o), kPalmBlanked, {}, progress, out);
  });
  file("cadtpg.txt", [&](const ByteSink& out) {
    q.setSql("select * from condpagto where oppag07='S' order by codigo");
    writeRows(q, conditionRecord(), kPalmBlanked, {}, progress, out);
  });
  // Has to stay after the last file: an exception from a writer above leaves the function before
  // this call, and the old files stay.
  set.publish();
}

bool namesAnExportFile(std::string_view path) {
  std::string lower(path);
  // tolower is defined only for values of an unsigned char, and the bytes of an accented letter
  // can be negative as plain char.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The name is looked for anywhere in the path, so "C:\Palm\CADCLI.TXT" matches, and so does a
  // folder whose name contains one of the four.
  for (std::string_view name : {"cadcli.txt", "cadpro.txt", "caddup.txt", "cadtpg.txt"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace lumenar::sales::exchange
