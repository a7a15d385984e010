// Saving a 50-item NF-e of layout 4.00 shaped like the realistic test NF-e
// (paint with two batches and IPI, putty under ST, an untaxed brush, kerosene;
// a carrier with sealed volumes, three instalments, payment, additional
// information, technical responsible). Each iteration types the NF-e again,
// untimed, then times Salvar (posting, conversion, append to LoteNFe).
// Reference: libxml2's xmlTextWriter writing the same infNFe, same elements,
// attributes and values, into a memory buffer. Goal: Salvar under 2 ms and at
// most 1.5 times the reference. Run by hand:
//   build/bench/nfe_pl009_bench
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/compare.h"
#include "bench/realistic_nfe.h"
#include "nfe_model/nfe_model.h"

namespace {

using namespace lumenar::nfe;
using lumenar::bench::Clock;
using lumenar::bench::seconds;

constexpr int kItens = 50;

// The infNFe as the steps a writer takes: open an element (with its
// attributes), write a text, close the element.
struct Passo {
  enum Tipo { abrir, texto, fechar } tipo;
  std::string nome;
  std::vector<std::pair<std::string, std::string>> atributos;
};

void passos(xmlNodePtr no, std::vector<Passo>& saida) {
  for (; no != nullptr; no = no->next) {
    if (no->type == XML_TEXT_NODE) {
      xmlChar* conteudo = xmlNodeGetContent(no);
      saida.push_back({Passo::texto, reinterpret_cast<const char*>(conteudo), {}});
      xmlFree(conteudo);
    } else if (no->type == XML_ELEMENT_NODE) {
      Passo abertura{Passo::abrir, reinterpret_cast<const char*>(no->name), {}};
      for (xmlAttrPtr a = no->properties; a != nullptr; a = a->next) {
        xmlChar* valor = xmlNodeListGetString(no->doc, a->children, 1);
        abertura.atributos.emplace_back(reinterpret_cast<const char*>(a->name), reinterpret_cast<const char*>(valor));
        xmlFree(valor);
      }
      saida.push_back(std::move(abertura));
      passos(no->children, saida);
      saida.push_back({Passo::fechar, {}, {}});
    }
  }
}

std::vector<Passo> passosDe(const std::string& infNFe) {
  xmlDocPtr doc = xmlReadMemory(infNFe.data(), static_cast<int>(infNFe.size()), nullptr, "UTF-8", 0);
  std::vector<Passo> saida;
  passos(xmlDocGetRootElement(doc), saida);
  xmlFreeDoc(doc);
  return saida;
}

std::size_t escreverComTextWriter(const std::vector<Passo>& passos) {
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlTextWriterPtr escritor = xmlNewTextWriterMemory(buffer, 0);
  for (const Passo& p : passos) {
    switch (p.tipo) {
      case Passo::abrir:
        xmlTextWriterStartElement(escritor, BAD_CAST p.nome.c_str());
        for (const auto& [nome, valor] : p.atributos) {
          xmlTextWriterWriteAttribute(escritor, BAD_CAST nome.c_str(), BAD_CAST valor.c_str());
        }
        break;
      case Passo::texto:
        xmlTextWriterWriteString(escritor, BAD_CAST p.nome.c_str());
        break;
      case Passo::fechar:
        xmlTextWriterFullEndElement(escritor);
        break;
    }
  }
  xmlFreeTextWriter(escritor);
  const std::size_t tamanho = static_cast<std::size_t>(xmlBufferLength(buffer));
  xmlBufferFree(buffer);
  return tamanho;
}

void BM_SalvarNFe50Itens(benchmark::State& state) {
  TqelNFeDataSets ds;
  ds.SetXMLDicionario(NFE_DICTIONARY);
  lumenar::bench::typeRealisticNFe(ds, kItens);
  ds.Salvar();
  const std::vector<Passo> referencia = passosDe(ds.LoteNFe().back());
  double digitacao = 0, salvar = 0, textWriter = 0, vezes = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    lumenar::bench::typeRealisticNFe(ds, kItens);
    const Clock::time_point t1 = Clock::now();
    ds.Salvar();
    const Clock::time_point t2 = Clock::now();
    bytes = escreverComTextWriter(referencia);
    const Clock::time_point t3 = Clock::now();
    digitacao += seconds(t1 - t0);
    salvar += seconds(t2 - t1);
    textWriter += seconds(t3 - t2);
    vezes += 1;
    state.SetIterationTime(seconds(t2 - t1));
  }
  lumenar::bench::reportComparison(state, salvar, textWriter, vezes);
  state.counters["typing_us"] = digitacao / vezes * 1e6;
  state.counters["bytes"] = static_cast<double>(bytes);
}
LUMENAR_BENCH(BM_SalvarNFe50Itens);

}  // namespace
