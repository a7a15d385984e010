// The XML reader against texts made to exhaust it: one element of 1.5 million
// attributes (15 MB), and 2 million empty elements inside infAdic. Goal: each
// refused in under a second, without building the document. Beside them the
// largest document the limits admit, an NF-e of the 990 items the layout
// allows as the program writes it, read whole; and the same NF-e with its
// items typed again until the limits refuse it (its nodes), refused. Run by hand:
//   build/bench/xml_limits_bench
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "bench/realistic_nfe.h"
#include "nfe_model/nfe_model.h"
#include "platform/xml/document_limits.h"
#include "platform/xml/xml_document.h"
#include "platform/xml/xml_error.h"

namespace {

using lumenar::xml::XmlDocument;
using lumenar::xml::XmlError;

constexpr int kLargestNfeItems = 990;  // the layout's limit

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

// The NF-e of 990 items as Salvar writes it, in its NFe element.
const std::string& largestNfe() {
  static const std::string text = [] {
    lumenar::nfe::TqelNFeDataSets ds;
    ds.SetXMLDicionario(NFE_DICTIONARY);
    lumenar::bench::typeRealisticNFe(ds, kLargestNfeItems);
    ds.Salvar();
    return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + ds.LoteNFe().back() + "</NFe>";
  }();
  return text;
}

// The same NF-e with its items typed again after the last one, 990 at a
// time, until the limits refuse it; gives it and its items.
const std::pair<std::string, int>& nfePastTheLimits() {
  static const std::pair<std::string, int> past = [] {
    const std::string& nfe = largestNfe();
    const std::size_t first = nfe.find("<det "), end = nfe.rfind("</det>") + 6;
    const std::string items = nfe.substr(first, end - first);
    std::string head = nfe.substr(0, end);
    const std::string tail = nfe.substr(end);
    int count = kLargestNfeItems;
    while (lumenar::xml::documentLimitBreach(head + tail).empty()) {
      head += items;
      count += kLargestNfeItems;
    }
    return std::pair{head + tail, count};
  }();
  return past;
}

void parse(benchmark::State& state, const std::string& text, bool refused) {
  for (auto _ : state) {
    bool threw = false;
    try {
      benchmark::DoNotOptimize(XmlDocument::parse(text));
    } catch (const XmlError&) {
      threw = true;
    }
    if (threw != refused) {
      state.SkipWithError(refused ? "the text was read, though the limits refuse it"
                                  : "the text was refused, though the limits admit it");
      return;
    }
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
  parse(state, largestNfe(), false);
  state.counters["items"] = kLargestNfeItems;
}
void BM_NfePastTheLimitsRefused(benchmark::State& state) {
  parse(state, nfePastTheLimits().first, true);
  state.counters["items"] = nfePastTheLimits().second;
}

BENCHMARK(BM_ManyAttributesRefused)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ManyElementsRefused)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LargestNfeRead)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_NfePastTheLimitsRefused)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
