#pragma once
// What the report panels and the registry windows hand the administrative
// layouts: one plain request per layout, filled field by field. Each carries
// the statement the caller ran (and its bound values), so the layout reads
// the same rows in the same order, plus the titles, group choices, band
// heights and switches its bands read. No layout reads a window's controls.
// Layouts whose callers already had a request (the clients, staff, supplier,
// receivables, invoice and sold-items windows) keep theirs in core/.
#include <array>
#include <string>

#include "reports/stock/requests.h"

namespace lumenar::reports {

// The rows an administrative layout prints: the caller's statement with its
// bound values.
using AdmQuery = StockQuery;

// The suppliers list admfornece, also the registry panels' staff list and
// supplier ranking: columns COD, NOME, LOGRA, ENDERECO, NUMERO, CIDADE,
// BAIRRO, FONE, NTIPO, VCOMPRAS. The group breaks on groupField; its title
// line (NTIPO) is groupTitleHeight high, 0 hiding it.
struct AdmforneceRequest {
  AdmQuery rows;
  std::string title = "Relatório geral de Fornecedores";
  std::string groupField = "COD";
  int groupTitleHeight = 0;
};

// A code list admbanco (banks, portfolios, cost centres ...): CODIGO, NOME.
struct AdmbancoRequest {
  AdmQuery rows;
  std::string title;
};

// One free column of the price lists: its heading and the field its cells
// read. An empty heading is a free slot, printed empty.
struct PriceListSlot {
  std::string heading;
  std::string field;
};

// The price lists relproretrato (portrait, slots 1-4) and relproa
// (landscape, slots 1-6) over the price-list query. The group breaks on the
// fields of groupFields ("NGPO;NSUB", "NFOR", "CTR7" ...); its title line,
// groupTitleHeight high (0 hides it), shows groupTitleField and, when
// groupTitleSubgroup, the sub-group name NSUB beside it.
struct PriceListRequest {
  AdmQuery rows;
  std::string title = "Lista de preços de produtos";
  std::array<PriceListSlot, 6> slots{};
  std::string groupFields = "CTR7";
  int groupTitleHeight = 0;
  std::string groupTitleField = "NGPO";
  bool groupTitleSubgroup = false;
};

// The below-minimum suggestion qtdemini: CODIGO, CODFABRICA, NOMEPROD,
// NOMEMARCA, ESTOQUE, QTMIN1, QTMIN2, QTCOMPRAS, QTVENDAS. urgency
// ("Mínimo de Urgência") suggests against QTMIN2 instead of QTMIN1.
struct QtdeminiRequest {
  AdmQuery rows;
  std::string title = "Quantidade mínima de estoque";
  bool urgency = false;
};

// The deliveries of a period relentrega (administrative), grouped on the
// column the panel's "Opções de Agrupamento" names ("PRODUTO", "PEDIDO" ...).
struct RelentregaAdmRequest {
  AdmQuery rows;
  std::string title = "Relação de entregas por período";
  std::string groupField = "PRODUTO";
};

// The pending purchase lines compraent.
struct CompraentRequest {
  AdmQuery rows;
  std::string title = "Lista de compras pendentes";
};

// The returned sale lines relproddev, grouped by PRODUTO.
struct RelproddevRequest {
  AdmQuery rows;
  std::string title = "Lista de produtos devolvidos";
};

// The stock adjustments Ajustes (sale lines of order 1).
struct AjustesEstoqueRequest {
  AdmQuery rows;
  std::string title = "Relação de Itens ajustados o estoque";
};

// The re-marked prices Precosalterados over the purchase items browser's
// search, grouped by NPROD. itemLines false hides the item band so that each
// product prints once.
struct PrecosalteradosRequest {
  AdmQuery rows;
  std::string title = "Preços remarcados";
  bool itemLines = true;
};

// The accounting billing fatcont: CODIGO, NOME, FANTASIA, VALORCNF,
// VALORSNF, VALORGER. listasemfat ("Listar sem faturamento") prints the
// clients without billing too.
struct FatcontRequest {
  AdmQuery rows;
  std::string title = "Faturamento Contabil";
  std::string subtitle;
  bool listasemfat = false;
};

}  // namespace lumenar::reports
