#pragma once
// What the products window hands the stock layouts: the shelf labels printed
// from this terminal's GRAFICO rows and the product listings over its list.
// The layouts belong to the reports subsystem, which installs the hooks.
#include <string>

namespace lumenar::db {
class Query;
}

namespace lumenar::core {

// One label copy per row: this terminal's GRAFICO rows joined with their
// products; brand and control are outer-joined, so a product whose control
// has no registration row still prints.
inline constexpr const char* kLabelRowsSql =
    "select produtos.*,grafico.vl3,marca.nome nmar,controle.nome ntamanho from grafico join produtos on "
    "grafico.vl3=produtos.codigo left join marca on produtos.marca=marca.codigo left join controle on "
    "produtos.controle=controle.codigo where grafico.usuario=:vtermi order by produtos.codbarra1,produtos.nome";

// A label model of the layouts (1..18 but 4 and 5, which the label printer takes).
struct ShelfLabelPrint {
  int model = 1;
  std::string terminal;  // GRAFICO.USUARIO of the rows to print
  bool withPrice = false;
  int cashTable = 1;           // the price table shown ("Valor" + it)
  int termTable = 2;           // model 3's second price; 0 leaves it out
  std::string batchCaption;    // model 17's "Lote/Fabricação"
  int pageHeightMm = 0;        // model 7: 40 mm per label that prints
  std::string logoPath;        // model 3: the company logo; empty when the file is missing
};

// The listing of the products window's list as it stands.
struct ProductListingPrint {
  db::Query* list = nullptr;
  bool withValues = false;  // relestoque: cost and price columns shown
  bool byNcm = false;       // relestoque: one line per NCM instead of per product
  int priceTable = 1;       // relestoquetot: "VALOR" + it, heading "Valor " + it
  std::string title;        // relestoquetot: " Total de produtos " + the filters' texts
};

}  // namespace lumenar::core
