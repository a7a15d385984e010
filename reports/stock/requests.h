#pragma once
// What the stock panels and the product window hand the stock layouts: one
// plain request per layout, filled field by field. Each carries the statement
// the caller ran (and its bound values), so the layout reads the same rows in
// the same order, plus the captions, group choices and switches its bands
// read. No layout reads a window's controls.
#include <array>
#include <cstdint>
#include <string>

#include "platform/db/statement.h"

namespace lumenar::reports {

// The rows a layout prints: the caller's statement with its bound values.
struct StockQuery {
  std::string sql;
  db::NamedValues params;
};

// Items sold per document ("Totalização de Itens por pedido de colaborador"),
// grouped by PRODUTO, NCLI or NVENDE; bySeller shows the seller's name
// (NVENDE) in the group's closing line.
struct RelitensvendeRequest {
  StockQuery rows;
  std::string title = "Totalização de Itens por pedido de colaborador";
  std::string groupField = "PRODUTO";
  bool bySeller = false;
  // The two client cells of each line and their captions: the order items
  // panel shows the invoice and barcode instead when grouping by product.
  std::string codeField = "CODCLI";
  std::string nameField = "NCLI";
  std::string codeCaption = "Cod.Cliente";
  std::string nameCaption = "Cliente";
};

// Products suppressed in purchases.
struct ComprasupRequest {
  StockQuery rows;
  std::string title = "Produtos suprimidos em compras";
};

// Items for suppliers' quotations, two ruled writing lines after each product.
struct CotacaoprecosRequest {
  StockQuery rows;
  std::string title = "Relatório de itens para cotação de Preços";
};

// Applied prices: the six margins and the six price tables of each product.
struct AnaliseprecoRequest {
  StockQuery rows;
  std::string title = "Relatório de análise de preços aplicados";
};

// Sales and purchases per product with reservations and averages.
struct VendacompraRequest {
  StockQuery rows;
  std::string title = "Vendas e Compra";
};

// Production items grouped by order (NUMORCA).
struct RelproduRequest {
  StockQuery rows;
  std::string title = "Itens de produção";
};

// Products sold per client and product, with quantity and weight totals.
struct ConsumoItensRequest {
  StockQuery rows;
  std::string title = "Relatório de produtos vendidos";
  bool showCost = true;           // the cost cells
  bool showClientTitle = true;    // the client's title line
  bool showProductBands = true;   // the product's title and closing lines
  // The consumption panel's regrouping: the outer group with the two fields
  // of its title line, the inner (product) group, and the captions of the
  // date and person columns.
  std::string groupField = "NCLI";
  std::string productGroupFields = "NCLI;NPRO";
  std::string titleField = "NCLI";
  std::string subtitleField = "CPF";
  std::string dateCaption = "Dt.Venda";
  std::string personCaption = "Vendedor";
  // "Relatório analítico": each product's lines under a line with its code
  // and name, the name left out of the lines themselves.
  bool analytic = false;
};

// Shelf labels of the product window: one row per label copy (its label
// query over the terminal's GRAFICO rows). Models 1-3 and 6-18.
struct ProductLabelsRequest {
  StockQuery rows;
  int model = 1;
  // "s": the user answered yes to "Imprimir preço ?", "n": no, empty: not asked.
  std::string priceSwitch;
  int cashTable = 1;    // "Informe a tabela de Preço Vista" (1..6)
  int termTable = 2;    // "Informe a tabela de Preço Prazo " (0 hides model 3's cell)
  std::string lotText;  // model 17's "Lote/Fabricação"
  std::string companyName;
  std::string logoFile;  // model 3's logo picture; empty: none
};

// Production (packing) labels over the terminal's GRAFICO rows: model 1
// relproduetq (107 × 75 mm), model 2 relproduetq2 (107 × 86 mm); a paper size
// of 0 keeps the model's own.
struct ProductionLabelsRequest {
  StockQuery rows;
  int model = 1;
  double paperWidthMm = 0;
  double paperHeightMm = 0;
  bool printItems = true;    // "Imprimir itens": the item lines (else the band is hidden)
  bool borderLines = false;  // "Imprime linha do rodapé": a line at the top and the bottom of each label
};

// The product window's product list, grouped by fiscal class.
struct RelestoqueRequest {
  StockQuery rows;
  std::string title = "Lista de Produtos";
  // One line per fiscal class (NCM) instead of one per product.
  bool byNcm = false;
  bool showValues = true;  // the value columns
};

// The product window's stock valuation at one price table ("1".."6"; any
// other text values at VALOR1).
struct RelestoquetotRequest {
  StockQuery rows;
  std::string title = "Totalização do estoque";
  std::string priceTable = "1";
};

// Best sellers. The margin filter compares the margin chosen by marginKind
// ("Cpa", "Vda", "Cus") with marginValue by marginComparison (">=", "<=",
// "="). redefine ("Def. qt.mínima") sets the printed products' minimum,
// second minimum and maximum from the quantity sold.
struct RmaisvdaRequest {
  StockQuery rows;
  std::string title = "Produtos mais vendidos";
  std::string codeField = "CODFABRICA";  // "Cód.Original"; else "CODIGO"
  bool marginFilter = false;
  std::string marginKind = "Cpa";
  std::string marginComparison = ">=";
  std::string marginValue = "0,00";
  bool redefine = false;
  // The registry keys and NCM of the panel's filter, as the panel bound them.
  std::int64_t marca = 0, fornecedor = 0, controle = 0, grupo = 0, subgrupo = 0;
  std::string ncm;
  // The column the products are grouped by (its name heads each group), and
  // whether the product lines print ("Rel. analítico") or only the totals.
  std::string groupField = "NGRU";
  bool analytic = true;
};

// Sales average over twelve periods; the captions of the twelve columns.
struct MediaRequest {
  StockQuery rows;
  std::string title = "Média de vendas";
  std::array<std::string, 12> periodCaptions{};
};

// Sales history per client (one page per client) and its list variant.
struct HistoricoRequest {
  StockQuery rows;
  std::string sellerCode;    // "hisvende"
  bool printPrice = false;   // "Imprimir último preço de venda"
  std::string valueField = "UNITARIO";  // the list's "Valor" column
};

// Sales per region: the rows and the single-row query of the whole total.
struct RegiaoRequest {
  StockQuery rows;
  StockQuery total;  // one row, column TOTAL
  std::string title = "Vendas por região";
  // "Produtos", "Vendedor/Representante", "Grupo de produtos", "Região", "Clientes"
  std::string totaliza = "Produtos";
  // The inner group's title and item lines; false leaves only its totals.
  bool itemLines = true;
  // The "Código", "Un" and "Marca" headings (the product totals fill them).
  bool codeHeadings = true;
};

// Stock totalization by period, filtered by the end stock.
struct TotalizacaoRequest {
  StockQuery rows;
  std::string title = "Totalização de estoque";
  std::string stockPosition = "Geral";  // "Positivo", "Negativo", "Zerado", "Geral"
  std::string codeField = "CODIGO";     // or "CODFABRICA"
  bool showCost = true;  // "Imprime Custo Total": the cost headings and cells
  bool showUnitCost = true;  // "Imprime Custo Unitário": the unit cost column
  // "Classificar por grupo de produtos": the rows come ordered by group and
  // carry GRUPO (key) and NGRU (name); each group gets a title and a total.
  bool byGroup = false;
};

// The inventory book.
struct InventaRequest {
  StockQuery rows;
  std::string title = "Registro de Inventário";
  std::string company;  // "lempinventa": name + " CNPJ " + CNPJ
  std::string subtitle; // "linventa": "Inventário de estoque até dd/mm/yyyy"
};

// The load sheets of the delivery panel: by product (code by impcod: "Cód.
// Interno", "Cód. Fábrica", "Cód. Barras"), by city, and the check sheet.
struct RelentregaRequest {
  StockQuery rows;
  std::string title = "Relação de produtos para cargas";
  std::string impcod = "Cód. Interno";
};
struct RelentregaufRequest {
  StockQuery rows;
  std::string title = "Relação das cidades para cargas";
  bool analytic = false;  // "Analítico": each line's order under its city
};
struct RelentregapedRequest {
  StockQuery rows;
  std::string title = "Relação das entregas para conferência";
};

}  // namespace lumenar::reports
