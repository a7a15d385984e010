/*
 * Reads everything the NF-e generation needs into plain rows, within the caller's transaction. The
 * invoice row comes first, since its columns hold the keys of the company, the payment condition,
 * the carrier and, on a return, the supplier; the terminal number selects the receivables and
 * lines. Two small helpers run the queries, one for a single row and one for a list. Only a
 * missing invoice stops the reading: any other missing row stays empty and its columns read as
 * blank or zero.
 */
#include "invoices/nfe_source.h"

#include "core/billed_quantity.h"
#include "core/invoice_recipient.h"
#include "invoices/draft_invoice.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::invoices {

// Values are stored by column name, so two columns of the same name would leave only the later
// one. That is why the product's columns get a prefix in the lines' query.
SourceRow::SourceRow(const db::Query& q) {
  for (const auto& f : const_cast<db::Query&>(q).fields()) values_[f->fieldName()] = f->value();
}

// A missing column and a null one both give nullptr, so the getters cannot tell them apart: text
// reads empty, numbers 0, dates and times nullopt.
const db::Value* SourceRow::find(std::string_view column) const {
  const auto it = values_.find(column);
  return it == values_.end() || db::isNull(it->second) ? nullptr : &it->second;
}

std::string SourceRow::text(std::string_view column) const {
  const db::Value* v = find(column);
  return v ? db::toText(*v) : std::string();
}

Decimal SourceRow::number(std::string_view column) const {
  const db::Value* v = find(column);
  if (!v) return {};
  // Decimals and integers are taken as they are; only other types go through the general
  // conversion.
  if (const auto* d = std::get_if<Decimal>(v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(v)) return Decimal::fromInt(*i);
  return db::toDecimal(*v, 4);
}

std::int64_t SourceRow::integer(std::string_view column) const {
  const db::Value* v = find(column);
  return v ? db::toInt64(*v) : 0;
}

std::optional<Date> SourceRow::date(std::string_view column) const {
  const db::Value* v = find(column);
  if (!v) return std::nullopt;
  return db::toDate(*v);
}

std::optional<Time> SourceRow::time(std::string_view column) const {
  const db::Value* v = find(column);
  if (!v) return std::nullopt;
  return db::toTime(*v);
}

namespace {

// Takes the first row and ignores the rest; no row gives an empty SourceRow, not an error.
SourceRow one(db::Transaction& tr, const std::string& sql, const db::NamedValues& params) {
  db::Query q(tr, "nfesource");
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setParam(name, value);
  q.open();
  return q.isEmpty() ? SourceRow() : SourceRow(q);
}

std::vector<SourceRow> all(db::Transaction& tr, const std::string& sql, const db::NamedValues& params) {
  db::Query q(tr, "nfesource");
  q.setSql(sql);
  for (const auto& [name, value] : params) q.setParam(name, value);
  q.open();
  std::vector<SourceRow> rows;
  for (q.first(); !q.eof(); q.next()) rows.emplace_back(q);
  return rows;
}

// The product's columns, renamed so that they stand beside the line's own.
constexpr const char* kProductColumns =
    "p.codbarra1 p_codbarra1,p.codbarra2 p_codbarra2,p.codbarra3 p_codbarra3,p.codfabrica p_codfabrica,"
    "p.nome p_nome,p.nomeres p_nomeres,p.unidade p_unidade,p.classificacaofiscal p_classificacaofiscal,"
    "p.ncm p_ncm,p.cest p_cest,p.obs p_obs,p.obs2 p_obs2,p.icmsnf p_icmsnf,p.icmsnff p_icmsnff,"
    "p.valorbasern p_valorbasern,p.codicms p_codicms,p.codicmsst p_codicmsst,p.ipi p_ipi,p.ipireal p_ipireal,"
    "p.codipi p_codipi,p.codextipi p_codextipi,";

}  // namespace

SourceRow recipientRow(db::Transaction& tr, std::string_view saientr, std::int64_t notaCliente, std::int64_t client) {
  // On a return to a supplier `client` is not used: the key is the invoice's own CLIENTE, looked
  // up among the suppliers.
  if (!core::invoiceToSupplier(saientr)) return one(tr, "select * from clientes where codigo=:k", {{"k", client}});
  return one(tr,
             "select codigo,nome,fantasia,logra,endereco,numero,bairro,cidade,estado,cep,fone,email,contato,cadastro,"
             "ie_municipal,cnpj cpf,ie rg,ibgefor ibgecliend from fornecedor where codigo=:k",
             {{"k", notaCliente}});
}

std::optional<NfeSource> readNfeSource(db::Transaction& tr, const NfeSourceKeys& k) {
  NfeSource s;
  s.nota = one(tr, "select * from notas where codigo=:k", {{"k", k.draftKey}});
  if (s.nota.empty()) return std::nullopt;
  s.empresa = one(tr, "select * from empresa where codigo=:k", {{"k", s.nota.integer("EMPRESA")}});
  s.cliente = recipientRow(tr, s.nota.text("SAIENTR"), s.nota.integer("CLIENTE"), k.client);
  s.condicao = one(tr, "select * from condpagto where codigo=:k", {{"k", s.nota.integer("NFOP")}});
  s.transportadora = one(tr, "select * from transportadora where codigo=:k", {{"k", s.nota.integer("TRANSPORTE")}});
  s.config = one(tr, "select first 1 * from configura", {});
  s.receivables = all(tr, std::string("select contarec.*") + kMarkedReceivables, {{"vtermi", std::int64_t{k.terminal}}});
  // The company parameter is added under the same condition as its clause in the SQL below; the
  // two must change together.
  db::NamedValues lineParams{{"vsel", std::int64_t{k.terminal}}};
  if (k.ownCompanyLines) lineParams.push_back({"vemp", s.nota.integer("EMPRESA")});
  // Takes the terminal's marked lines that carry no invoice yet (NOTA 0 or null). The product is
  // an inner join, so a line without its product drops out, while missing code-table rows only
  // leave their names null. CODIPI is matched as text. The requested order goes into the SQL as
  // written, and i.codigo settles ties.
  s.lines = all(tr,
                "select i.*," + core::billedQuantityColumn("i") + "," + kProductColumns +
                    "mb.nome modbc,mst.nome modbcst,q.nome qipnome from itenspedido i join produtos p on "
                    "i.produto=p.codigo left join cancelamotivo mb on mb.codigo=p.codicms left join cancelamotivo "
                    "mst on mst.codigo=p.codicmsst left join cancelamotivo q on q.tipo='Qip' and "
                    "cast(q.codigo as varchar(20))=trim(p.codipi) where i.selecionai=:vsel and (i.nota=0 or i.nota "
                    "is null)" +
                    (k.ownCompanyLines ? " and i.empresa=:vemp" : "") + " order by " + k.linesOrder + ",i.codigo",
                lineParams);
  // The two box texts start from the stored rows; the operation kinds and the environment keep
  // their defaults here.
  s.naturezaOp = s.condicao.text("NOME");
  s.nnota = s.nota.text("NOTA");
  const std::string pais = s.cliente.text("PAIS");
  if (!pais.empty()) {
    // When several rows share the name, the lowest code wins.
    const SourceRow row = one(tr, "select first 1 obs from cancelamotivo where tipo='Pai' and nome=:n order by codigo",
                              {{"n", pais}});
    // A row whose OBS is null gives an empty text, while no row at all leaves nullopt.
    if (!row.empty()) s.paisObs = row.text("OBS");
  }
  // Searched by the issuing company's state, not the recipient's.
  const SourceRow origin = one(tr, "select first 1 obs from cancelamotivo where tipo='Est' and nome=:uf order by codigo",
                               {{"uf", s.empresa.text("ESTADO")}});
  if (!origin.empty()) s.originStateObs = origin.text("OBS");
  return s;
}

}  // namespace lumenar::invoices
