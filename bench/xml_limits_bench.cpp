// The XML reader against texts made to exhaust it: one element of 1.5 million
// attributes (15 MB), and 2 million empty elements inside infAdic. Goal: each
// refused in under a second, without building the document; the largest NF-e
// the layout allows (990 items) is read for comparison. Run by hand:
//   build/bench/xml_limits_bench
#include <benchmark/benchmark.h>

#include <string>

#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace {

using lumenar::xml::XmlDocument;
using lumenar::xml::XmlError;

std::string attributes() {
  std::string t = "<a";
  for (int i = 0; i < 1'500'000; ++i) t += " b" + std::to_string(i % 10) + "='x'";
  return t + "/>";
}

std::string elements() {
  std::string t = "<NFe><infAdic><infCpl>";
  for (int i = 0; i < 2'000'000; ++i) t += "<a/>";
  return t + "</infCpl></infAdic></NFe>";
}

std::string largestNfe() {
  std::string t = "<NFe><infNFe versao='4.00' Id='NFe1'>";
  for (int item = 1; item <= 990; ++item) {
    t += "<det nItem='" + std::to_string(item) + "'>";
    for (int e = 0; e < 200; ++e) t += "<x>1</x>";
    t += "</det>";
  }
  return t + "</infNFe></NFe>";
}

void parse(benchmark::State& state, const std::string& text, bool refused) {
  for (auto _ : state) {
    bool threw = false;
    try {
      benchmark::DoNotOptimize(XmlDocument::parse(text));
    } catch (const XmlError&) {
      threw = true;
    }
    if (threw != refused) state.SkipWithError("unexpected outcome");
  }
  state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}

void BM_ManyAttributesRefused(benchmark::State& state) {
  static const std::string text = attributes();
  parse(state, text, true);
}
void BM_ManyElementsRefused(benchmark::State& state) {
  static const std::string text = elements();
  parse(state, text, true);
}
void BM_LargestNfeRead(benchmark::State& state) {
  static const std::string text = largestNfe();
  parse(state, text, false);
}

BENCHMARK(BM_ManyAttributesRefused)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ManyElementsRefused)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LargestNfeRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
