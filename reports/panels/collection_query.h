#pragma once
// The direct-collection list as data: the open receivables of a period by the
// client's collection kind, block state and classification and by bank and
// wallet, with the client's name, telephones and address and the wallet's
// name. Dates, codes and ranges are bound; each radio choice and the grouping
// pick one fixed fragment.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/datetime.h"
#include "reports/layout_run.h"

namespace lumenar::reports {

// "Empresa", "Bancário", "Cobrador", "Doc.Fiscal", "Reg.Banco", "Geral".
enum class CollectionKind { Empresa, Bancario, Cobrador, DocFiscal, RegBanco, Geral };
// "Ativo", "Restrição", "Negativo", "Inativo", "Geral".
enum class BlockState { Ativo, Restricao, Negativo, Inativo, Geral };
// The items of "Preferência de agrupamento": "Vencimento", "Nome", "Emissao".
enum class CollectionGrouping { Vencimento, Nome, Emissao };

struct CollectionInput {
  bool byDueDate = true;  // opcob1 "Vencimento"; else the emission date
  Date from{}, to{};
  CollectionKind kind = CollectionKind::Bancario;
  BlockState block = BlockState::Ativo;
  std::optional<std::int64_t> classification;  // CLIENTES.TIPO
  std::optional<std::int64_t> bank, wallet;    // empty: 0..99999
  CollectionGrouping grouping = CollectionGrouping::Vencimento;
};

LayoutQuery buildCollectionQuery(const CollectionInput& in);
// The field the list's group breaks on: "vencto", "nome" or "emissao".
const char* collectionGroupField(CollectionGrouping g);
// "Cobrança direta - Pendências 01/03/2024 a 31/03/2024".
std::string collectionTitle(const CollectionInput& in);

}  // namespace lumenar::reports
