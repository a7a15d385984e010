#pragma once
// The rule catalogue as data: one row per rule class and registration, with
// the id, field, rejection code and message the tables give the rules that
// class creates. A row names the tables that hold it; a class registered with
// other values in another table has a row of its own.
#include <optional>
#include <span>
#include <string_view>

#include "nfe_model/enums.h"

namespace lumenar::nfe {

// The tables a row belongs to.
enum TabelaRegras : unsigned {
  kTabelaVm40 = 1u << 0,
  kTabelaVm50 = 1u << 1,
  kTabelaVm50a = 1u << 2,
  kTabelaNormalizacao = 1u << 3,
};
inline constexpr unsigned kTodas = kTabelaVm40 | kTabelaVm50 | kTabelaVm50a;
inline constexpr unsigned k200 = kTabelaVm40 | kTabelaVm50;
inline constexpr unsigned k50 = kTabelaVm50 | kTabelaVm50a;
inline constexpr unsigned k310 = kTabelaVm50a;

struct CatalogueRow {
  std::string_view Classe;
  unsigned Tabelas;
  std::string_view Name;
  std::string_view Codigo;
  std::string_view FieldName;
  std::string_view Mensagem;
};

// Identification and references (groups A and B).
std::span<const CatalogueRow> CatalogoIdentificacao();
// Issuer, recipient, withdrawal and delivery places (groups C to G).
std::span<const CatalogueRow> CatalogoParticipantes();
// Items, ISSQN, the totals of manual 4.0, the carrier and the normalising rules.
std::span<const CatalogueRow> CatalogoItens();
// Totals against the sum of the items.
std::span<const CatalogueRow> CatalogoTotais();
// The technical notes of 2012 and 2013 for layout 2.00 (most kept in 3.10).
std::span<const CatalogueRow> CatalogoNotasTecnicas();
// Layout 3.10: the NF-e as a whole, its items, and the interstate partition of 2015.
std::span<const CatalogueRow> CatalogoDocumento310();
std::span<const CatalogueRow> CatalogoItens310();
std::span<const CatalogueRow> CatalogoPartilha();

// The row of a class in a table (kTabela...), from every catalogue; nothing
// for a class no catalogue holds.
std::optional<CatalogueRow> LinhaCatalogo(std::string_view classe, unsigned tabela);

}  // namespace lumenar::nfe
