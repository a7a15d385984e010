#pragma once
// A valid NF-e for each rule table, typed through the component with its
// manual's shipped dictionary: two items of ICMS CST 00 sold from Valinhos-SP
// to a company of Belo Horizonte-MG, one referenced NF-e, a carrier, totals
// that add up, dated on the day the rule clock is set to. Every rule of the
// catalogue passes it; a test changes a few fields to break one.
#include <chrono>
#include <string>

#include "nfe_model/nfe_model.h"
#include "tests/nfe_model/datasets/component_typing.h"

namespace lumenar::nfe::test {

// The schema version whose writer saves the NF-e of a table: pl_006j (vm40),
// pl_006s (vm50), pl_008i2 (vm50a).
TVersaoEsquema versaoDaTabela(TVersaoManual tabela);
// The moment the rule clock is set to for the fixtures: 2013-06-14 12:00 in
// Brasília (15:00 UTC) for layout 2.00, 2016-03-15 10:30 in Brasília for 3.10.
std::chrono::system_clock::time_point momentoDaTabela(TVersaoManual tabela);

// Sets the rule clock to the table's moment for the lifetime of the object.
class RelogioFixo {
 public:
  explicit RelogioFixo(std::chrono::system_clock::time_point momento);
  ~RelogioFixo();
  RelogioFixo(const RelogioFixo&) = delete;
  RelogioFixo& operator=(const RelogioFixo&) = delete;
};

// The component on the table's version with its manual's dictionary.
void usarTabela(TqelNFeDataSets& ds, TVersaoManual tabela);
// Types the valid NF-e; its second item stays open, so a caller may change
// document and item fields before saving.
void digitarNFeValida(TqelNFeDataSets& ds, TVersaoManual tabela);
// One more item of ICMS CST 00 at 12%, CFOP 6102, left open.
void digitarItem(TqelNFeDataSets& ds, TVersaoManual tabela, const char* numero, const char* codigo,
                 const char* valor, const char* icms, const char* tributos);

}  // namespace lumenar::nfe::test
