// A CF-e sale of 1, 100 and 500 items given as TX2 and written as the XML the
// SAT device takes. The goal: the 500-item coupon converted well under a
// second, the cost growing with the items, not with their square. Run by hand:
//   build/bench/cfe_tx2_bench
#include <benchmark/benchmark.h>

#include <string>

#include "sat/model/tx2_converter.h"

namespace {
using namespace lumenar::sat;

std::string venda(int itens) {
  std::string tx2 = "INCLUIR\nversaoDadosEnt_A03=0.07\nCNPJ_B11=16716114000172\nsignAC_B12=SGR\nnumeroCaixa_B14=001\n"
                    "CNPJ_C02=08723218000186\nIE_C12=149626224113\nindRatISSQN_C16=N\ncMP_WA03=01\nvMP_WA04=10.00\n";
  for (int item = 1; item <= itens; ++item) {
    tx2 += "INCLUIRITEM\nnItem_H02=" + std::to_string(item) + "\ncProd_I02=P" + std::to_string(item) +
           "\nxProd_I04=Produto de teste\nNCM_I05=10063021\nCFOP_I06=5102\nuCom_I07=UN\nqCom_I08=1.0000\n"
           "vUnCom_I09=10.00\nindRegra_I11=A\nOrig_N06=0\nCSOSN_N10=102\nCST_Q07=49\nCST_S07=49\nSALVARITEM\n";
  }
  return tx2 + "SALVAR\n";
}

void BM_Tx2ToCFe(benchmark::State& state) {
  TqelCFeSatConverter conversor;
  conversor.SetDiretorioTemplates(SAT_TEMPLATES);
  const std::string tx2 = venda(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) size = conversor.Converter(tx2, TVersaoEsquema::ve0007).size();
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Tx2ToCFe)->Arg(1)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
