/*
 * Builds in memory the text file that a seller's order application loads. Each record kind is
 * described by a list of bound fields, pairing a layout (width, fill, separator) with a function
 * that reads the value from the current row. buildSellerFile runs one query per kind, and
 * writeGroup turns its rows into lines and puts the type prefix in front of each. The groups are
 * appended to one string in a fixed order, and saving it under the name from sellerFileName is
 * left to the caller.
 */
#include "sales/locacao/app_export.h"

#include <vector>

#include "platform/base/codepage.h"
#include "platform/db/query.h"
#include "sales/locacao/record_source.h"

namespace lumenar::sales::exchange {

namespace {

// A CR or LF inside a value would break the record.
constexpr std::string_view kAppBlanked = "\r\n";
constexpr std::string_view kDash = "-";

// The reader function keeps a view of the column name and not a copy, so the name must outlive the
// record. The string literals used throughout this code do; a temporary string would not.
BoundField textField(std::string_view column, int width, Fill fill = Fill::Blanks, std::string_view sep = kDash) {
  return {{column, width, fill, 0, sep}, [column](db::Query& r) { return text(r, column); }};
}
BoundField integerField(std::string_view column, int width, std::string_view sep = kDash) {
  return {{column, width, Fill::Zeros, 0, sep}, [column](db::Query& r) { return integerText(r, column); }};
}
// The power is handed to scaledText and is chosen per column: QTDE uses 3, UNITARIO 4 and TOTAL 2.
// The reading side has to assume the same power, so it cannot be changed here alone.
BoundField scaledField(std::string_view column, int width, int power, Fill fill = Fill::Zeros,
                       std::string_view sep = kDash) {
  return {{column, width, fill, 0, sep}, [column, power](db::Query& r) { return scaledText(decimal(r, column), power); }};
}
// An address: LOGRA + " " + ENDERECO trimmed + " " + NUMERO.
BoundField addressField(std::string_view logra, std::string_view endereco, std::string_view numero) {
  // The layout carries only the name of the middle column, but the value is joined from three.
  // Both blanks are written even when a part is empty, so an empty LOGRA gives a value that starts
  // with a blank.
  return {{endereco, 51, Fill::Blanks, 0, kDash}, [logra, endereco, numero](db::Query& r) {
            return text(r, logra) + " " + trimmedText(r, endereco) + " " + text(r, numero);
          }};
}

// The order of the entries is the order of the fields in the line, so inserting or moving one
// shifts all that follow. TIPO comes last and has an empty separator.
std::vector<BoundField> clientRecord() {
  return {integerField("CODIGO", 10),
          textField("NOME", 51),
          addressField("LOGRA", "ENDERECO", "NUMERO"),
          textField("BAIRRO", 21),
          textField("CIDADE", 21),
          textField("ESTADO", 3),
          textField("CEP", 11),
          addressField("LOGRAENT", "ENDERECOENT", "NUMEROENT"),
          textField("BAIRROENT", 21),
          textField("CIDADEENT", 21),
          textField("ESTADOENT", 3),
          textField("CEPENT", 11),
          integerField("VENDEDOR", 6),
          textField("CPF", 21),
          textField("RG", 21),
          scaledField("CREDITO", 13, 2),
          textField("COBRANCA", 2),
          textField("DIASEM", 7),
          textField("TIPOCOBRA", 3),
          textField("SETOR", 3),
          integerField("CONDPAGTO", 4),
          integerField("TIPO", 4, {})};
}

std::vector<BoundField> productRecord() {
  std::vector<BoundField> r = {integerField("CODIGO", 10),     textField("CODBARRA1", 14), textField("CODBARRA2", 14),
                               textField("CODBARRA3", 14),     integerField("GRUPO", 5),   integerField("SUBGRUPO", 5),
                               integerField("MARCA", 5),       integerField("FORNECEDOR", 5),
                               textField("CODFABRICA", 16),    textField("NOME", 51),      textField("NOMERES", 51),
                               integerField("DECIMAIS", 5),    scaledField("QTEMBALA", 11, 2),
                               scaledField("PRECOTABELA", 11, 2, Fill::Right)};
  for (std::string_view d : {"DESC1", "DESC2", "DESC3", "DESC4"}) r.push_back(scaledField(d, 11, 2, Fill::Right));
  // DESC5 goes out with power 4, unlike the four before it, and so stays outside their loop.
  r.push_back(scaledField("DESC5", 11, 4, Fill::Right));
  for (std::string_view c : {"IPI", "ICMRET", "FRETE"}) r.push_back(scaledField(c, 11, 2));
  for (std::string_view c : {"FINANCEIRORS", "FINANCEIROPE", "CUSTO"}) r.push_back(scaledField(c, 11, 2, Fill::Right));
  for (std::string_view c : {"COMISSAO1", "COMISSAO2", "COMISSAO3", "COMISSAO4", "COMISSAO5", "COMISSAO6"})
    r.push_back(scaledField(c, 11, 2));
  for (std::string_view m : {"MARGEM1", "MARGEM2", "MARGEM3", "MARGEM4", "MARGEM5", "MARGEM6"})
    r.push_back({{m, 11, Fill::Zeros, 0, m == "MARGEM6" ? "M6-" : kDash}, [m](db::Query& row) {
                   // A margin of zero or below is sent as a plain "0", so a negative margin never
                   // reaches the file. The last of the six is followed by "M6-" instead of the
                   // dash.
                   const Decimal v = decimal(row, m);
                   return v > Decimal() ? scaledText(v, 2) : std::string("0");
                 }});
  // VALOR1 has power 4 while the other five have 2. The run closes with "V6-" after VALOR6, as the
  // margins close with "M6-".
  r.push_back(scaledField("VALOR1", 11, 4, Fill::Right));
  for (std::string_view v : {"VALOR2", "VALOR3", "VALOR4", "VALOR5", "VALOR6"})
    r.push_back(scaledField(v, 11, 2, Fill::Right, v == "VALOR6" ? "V6-" : kDash));
  r.push_back(integerField("EMPRESA", 3));
  r.push_back(textField("UNIDADE", 3));
  r.push_back(textField("SETOR", 7));
  r.push_back(textField("LISTAGEM", 2));
  r.push_back(scaledField("ICMSNF", 7, 2));
  r.push_back(integerField("ICMSCUPOM", 3));
  r.push_back(textField("BASERN", 2));
  r.push_back(scaledField("VALORBASERN", 11, 4));
  r.push_back(textField("TRIBUTO", 4));
  r.push_back(scaledField("ISS", 11, 2));
  r.push_back(textField("CLASSIFICACAOFISCAL", 14));
  r.push_back(integerField("CONTROLE", 4));
  r.push_back(scaledField("ENCCOMISSAO", 11, 2));
  for (std::string_view c : {"CTR1", "CTR2", "CTR3", "CTR4", "CTR5", "CTR6", "CTR7", "CTR8", "CTR9"})
    r.push_back(textField(c, 2));
  r.push_back(textField("FISCAL", 16));
  r.push_back(scaledField("DOLAR", 11, 2));
  r.push_back(scaledField("IVASB", 11, 4));
  r.push_back(scaledField("PTCP", 11, 2));
  r.push_back(integerField("DECIMAISV1", 4));
  // The only product field without padding stands last, where its varying length cannot shift
  // another field.
  r.push_back(textField("OBS", 0, Fill::None, " "));
  return r;
}

// Unlike the client record, the last field here keeps the default dash as its separator.
std::vector<BoundField> saleLineRecord() {
  return {integerField("CODIGO", 11),
          scaledField("QTDE", 11, 3),
          scaledField("UNITARIO", 11, 4),
          scaledField("DESCONTO", 11, 2),
          scaledField("TOTAL", 11, 2),
          integerField("CODCLI", 11),
          integerField("PEDIDO", 11),
          {{"DATAVENDA", 10, Fill::None, 0, kDash}, [](db::Query& r) { return dateText(date(r, "DATAVENDA")); }},
          integerField("PRODUTO", 11),
          integerField("VENDEDOR", 11),
          textField("VD", 3),
          scaledField("CUSTO", 11, 2),
          textField("REE", 3),
          scaledField("ICMS", 11, 2),
          scaledField("IPI", 11, 2),
          integerField("NOTA", 11),
          integerField("EMPRESA", 3),
          integerField("CODPAGTO", 6),
          scaledField("CUSTOTOTAL", 11, 2),
          integerField("INDICACAO", 11)};
}

std::vector<BoundField> blockedRecord() {
  return {{{"FATURA", 0, Fill::None, 15, kDash}, [](db::Query& r) { return text(r, "FATURA"); }},
          textField("OBS", 0, Fill::None, {})};
}

std::vector<BoundField> staffRecord() { return {integerField("COD", 5), textField("NOME", 51, Fill::Blanks, " -")}; }

void writeGroup(db::Query& q, std::string_view type, const std::vector<BoundField>& record,
                const std::function<bool(db::Query&)>& keep, forms::ProgressBar* progress, std::string& out) {
  // The group's lines are gathered first and prefixed afterwards. If no row comes through, the
  // loop below does not run and the group adds nothing to the file.
  std::string lines;
  writeRows(q, record, kAppBlanked, keep, progress, [&lines](std::string_view line) { lines += line; });
  // Each line gets its type in front.
  std::size_t start = 0;
  // Splitting counts on each record ending in CR LF and holding none inside, which is why
  // kAppBlanked is passed to writeRows. With the type "REP-", the lines "1-A" and "2-B" become
  // "REP-1-A" and "REP-2-B", each keeping its line end.
  while (start < lines.size()) {
    const std::size_t end = lines.find("\r\n", start) + 2;
    out += type;
    out.append(lines, start, end - start);
    start = end;
  }
}

}  // namespace

// Seller 7 gives "Vend00007.txt". A code longer than five digits is written whole and not cut, but
// the import recognises a seller only in names with exactly five digits.
std::string sellerFileName(std::int64_t seller) {
  std::string code = std::to_string(seller);
  if (code.size() < 5) code.insert(0, 5 - code.size(), '0');
  return "c:\\Vend" + code + ".txt";
}

// One query object serves all five groups. Each setSql brings a new statement, so its parameters
// are bound after it, and the seller is bound again for the sale lines. The empty function passed
// as keep means that no row filter is given.
std::string buildSellerFile(db::Transaction& tr, std::int64_t seller, Date today, forms::ProgressBar* progress) {
  std::string out;
  db::Query q(tr, "appexport");
  q.setSql("select * from clientes where vendedor=:vvend order by codigo");
  q.setParam("vvend", seller);
  writeGroup(q, "CLI-", clientRecord(), {}, progress, out);

  // The inner join leaves out products whose group has no record in grupopro. Products are not
  // limited to the seller.
  q.setSql("select p.* from produtos p join grupopro g on p.grupo=g.codigo order by p.codigo");
  writeGroup(q, "PRO-", productRecord(), {}, progress, out);

  q.setSql("select * from itenspedido where vendedor=:vvend and datavenda>=:vvda order by datavenda, codigo");
  q.setParam("vvend", seller);
  // The bound is inclusive: a sale made exactly 60 days before today is still sent, one of 61 days
  // is not.
  q.setParam("vvda", addDays(today, -60));
  writeGroup(q, "ITE-", saleLineRecord(), {}, progress, out);

  // Neither this query nor the next one filters by seller, so each seller's file carries the
  // blocked documents and staff of all.
  q.setSql("select fatura, obs from orcamento where liberado starting with 'Blo.:' order by liberado, codigo");
  writeGroup(q, "BLO-", blockedRecord(), {}, progress, out);

  q.setSql("select cod, nome from vendedor order by nome, cod");
  writeGroup(q, "REP-", staffRecord(), {}, progress, out);
  return out;
}

}  // namespace lumenar::sales::exchange
