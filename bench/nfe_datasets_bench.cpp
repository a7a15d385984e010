// Typing an NF-e into the base-layout data sets and writing its infNFe, for 1,
// 100 and 990 items (the most an NF-e holds). The goal: the 990-item NF-e
// typed and written in well under a second, the cost growing with the items,
// not with their square. Run by hand:
//   build/bench/nfe_datasets_bench
#include <benchmark/benchmark.h>

#include <string>

#include "nfe_model/datasets/schema_factory.h"

namespace {
using namespace lumenar::nfe;

void set(TqelNFeCustomDataSet& ds, std::string_view field, std::string_view value) {
  ds.GetCampo(field).SetAsString(value);
}

void BM_TypeAndWriteNFe(benchmark::State& state) {
  const auto ds = CriarDataSetEsquema(TVersaoEsquema::pl_005a);
  ds->SetXMLDicionario(std::string(NFE_TEST_DATA) + "/base_layout_dictionary.xml");
  const int items = static_cast<int>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) {
    ds->IniciarNFe();
    for (const auto& [field, value] :
         {std::pair{"versao_A02", "1.10"}, {"cUF_B02", "35"}, {"cNF_B03", "1234"}, {"natOp_B04", "Venda"},
          {"mod_B06", "55"}, {"serie_B07", "1"}, {"nNF_B08", "123"}, {"dEmi_B09", "2024-03-15"},
          {"CNPJ_C02", "11222333000181"}, {"xNome_C03", "Loja Modelo"}, {"vNF_W16", "10.00"}, {"modFrete_X02", "9"}}) {
      set(*ds, field, value);
    }
    for (int item = 1; item <= items; ++item) {
      for (TXmlDataSetNFe* part : ds->ListaItemNFe()) ds->SalvarRegistroParte(part->Name());
      for (TXmlDataSetNFe* part : ds->ListaItemNFe()) ds->IncluirRegistroParte(part->Name());
      set(*ds, "nItem_H02", std::to_string(item));
      set(*ds, "cProd_I02", "P" + std::to_string(item));
      set(*ds, "xProd_I04", "Produto de teste");
      set(*ds, "vProd_I11", "10.00");
      set(*ds, "CST_N12", "00");
      set(*ds, "vICMS_N17", "1.80");
      set(*ds, "CST_Q06", "07");
      set(*ds, "CST_S06", "07");
    }
    for (const auto& part : ds->ListDataSets()) ds->SalvarRegistroParte(part->Name());
    size = ds->ConverterAuto().size();
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_TypeAndWriteNFe)->Arg(1)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);

}  // namespace
