/*
 * Assembles the collection statement from fixed fragments picked by enum value, then binds dates,
 * classification and ranges. The tables below are indexed by casting the enums of the header, so
 * their order has to follow them.
 */
#include "reports/panels/collection_query.h"

#include "reports/panels/filters.h"
#include "finance/titles/empty_date.h"

namespace lumenar::reports {
namespace {

// The empty last entry belongs to "Geral" and adds no condition.
const char* const kKindFragments[] = {
    " and clientes.tipocobra='E' ", " and clientes.tipocobra='B' ", " and clientes.tipocobra='C' ",
    " and clientes.tipocobra='D' ", " and clientes.tipocobra='R' ", "",
};
const char* const kBlockFragments[] = {
    " and clientes.bloqueio='A' ", " and clientes.bloqueio='R' ", " and clientes.bloqueio='N' ",
    " and clientes.bloqueio='I' ", "",
};
// Each ordering starts with the field the list groups on, at the same position in kGroupFields;
// otherwise a group would break and start again further down.
const char* const kOrderings[] = {"Contarec.vencto,clientes.nome", "clientes.nome,Contarec.vencto",
                                  "Contarec.emissao,clientes.nome"};
const char* const kGroupFields[] = {"vencto", "nome", "emissao"};

// A filter of one key or, when none is chosen, the whole 0..99999 range.
void range(db::NamedValues& params, const char* from, const char* to, const std::optional<std::int64_t>& key) {
  // Key 7 binds 7 and 7, matching that code alone; without a key the bounds are 0 and
  // kNoSelection, so the SQL text stays the same in both cases.
  params.emplace_back(from, key.value_or(0));
  params.emplace_back(to, key.value_or(kNoSelection));
}

}  // namespace

LayoutQuery buildCollectionQuery(const CollectionInput& in) {
  LayoutQuery q{"cobranca", {}, {}};
  q.sql =
      "select contarec.*,clientes.nome,clientes.fone,clientes.fonecom,carteira.nome ncart,clientes.endereco,"
      "clientes.cidade,clientes.estado,clientes.cep,clientes.bairro,clientes.cpf from contarec,clientes,carteira "
      "where contarec.codcli=clientes.codigo and " + finance::emptyDateSql("contarec.baixa") + " ";
  // Both variants use the names vdtai and vdtaf, so the dates are bound the same way whichever
  // column is compared.
  q.sql += in.byDueDate ? " and contarec.vencto>=:vdtai and contarec.vencto<=:vdtaf "
                        : " and contarec.emissao>=:vdtai and contarec.emissao<=:vdtaf ";
  q.sql += kKindFragments[static_cast<int>(in.kind)];
  // The same test guards the binding of vtipocli further down; the two must change together.
  if (in.classification) q.sql += " and clientes.tipo=:vtipocli ";
  q.sql += kBlockFragments[static_cast<int>(in.block)];
  // This is an inner join: a title whose cartbanco is null or has no row in carteira is not
  // listed, even when no wallet is chosen.
  q.sql +=
      " and contarec.cartbanco=carteira.codigo  and contarec.bancocart>=:vbcoi and contarec.bancocart<=:vbcof "
      "and contarec.cartbanco>=:vcari and contarec.cartbanco<=:vcarf order by ";
  q.sql += kOrderings[static_cast<int>(in.grouping)];
  q.params.emplace_back("vdtai", in.from);
  q.params.emplace_back("vdtaf", in.to);
  if (in.classification) q.params.emplace_back("vtipocli", *in.classification);
  range(q.params, "vbcoi", "vbcof", in.bank);
  range(q.params, "vcari", "vcarf", in.wallet);
  return q;
}

const char* collectionGroupField(CollectionGrouping g) { return kGroupFields[static_cast<int>(g)]; }

std::string collectionTitle(const CollectionInput& in) {
  return "Cobrança direta - Pendências " + toBr(in.from) + " a " + toBr(in.to);
}

}  // namespace lumenar::reports
