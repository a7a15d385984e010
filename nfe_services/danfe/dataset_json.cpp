/*
 * Turns linked record sets into nested JSON by walking their cursors. The list function starts
 * from the sets that are nobody's detail, and each master row then pulls in its details by
 * recursion. The walk moves the cursors of the sets themselves, so a caller's position in them is
 * lost.
 */
#include "nfe_services/danfe/dataset_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "nfe_model/datasets/record_set.h"

namespace lumenar::nfe {

// Compares addresses, not names, and skips null entries.
bool IsDetailDataSet(const std::vector<RecordSet*>& lista, const RecordSet& ds) {
  bool detalhe = false;
  for (const RecordSet* m : lista) {
    if (m && std::find(m->Details().begin(), m->Details().end(), &ds) != m->Details().end()) detalhe = true;
  }
  return detalhe;
}

nlohmann::json DataSetToJson(RecordSet& ds) {
  nlohmann::json itens = nlohmann::json::array();
  ds.First();
  // The body runs once even for an empty set, which yields its single row of empty values; Next is
  // then skipped and Eof ends the loop.
  do {
    nlohmann::json linha = nlohmann::json::array();
    const bool temLinha = !ds.Eof();
    for (std::size_t i = 0; i < ds.FieldCount(); ++i) {
      const RecordField& f = ds.Field(i);
      linha.push_back({{"Name", f.FieldName()},
                       {"Value", temLinha ? f.AsString() : std::string()},
                       {"Size", f.Size()},
                       {"Type", "string"}});
    }
    const std::vector<RecordSet*> detalhes = ds.Details();
    for (auto it = detalhes.rbegin(); it != detalhes.rend(); ++it) {
      RecordSet& d = **it;
      nlohmann::json sub;
      if (temLinha) {
        // Relies on the detail showing the rows of the master's current row, so it must run before
        // ds.Next().
        sub = DataSetToJson(d);
      } else {
        // No master row: the detail shows no rows of it either.
        nlohmann::json vazio = nlohmann::json::array();
        // This blank row holds the detail's fields only; deeper details are not descended into.
        for (std::size_t i = 0; i < d.FieldCount(); ++i)
          vazio.push_back({{"Name", d.Field(i).FieldName()}, {"Value", ""}, {"Size", d.Field(i).Size()}, {"Type", "string"}});
        sub = {{"Name", d.Name()}, {"Items", nlohmann::json::array({vazio})}};
      }
      sub["Type"] = "dataset";
      sub["IndexFieldNames"] = d.KeyFieldName();
      sub["MasterFields"] = d.MasterFieldName();
      linha.push_back(std::move(sub));
    }
    itens.push_back(std::move(linha));
    if (temLinha) ds.Next();
  } while (!ds.Eof());
  return {{"Items", std::move(itens)}, {"Name", ds.Name()}};
}

std::string DataSetListToJson(const std::vector<RecordSet*>& lista) {
  // No sets gives an empty text, not "[]"; the report server skips parsing when the text is empty.
  if (lista.empty()) return {};
  nlohmann::json raiz = nlohmann::json::array();
  for (RecordSet* ds : lista) {
    // A detail is already nested under its master and would otherwise appear twice.
    if (ds && !IsDetailDataSet(lista, *ds)) raiz.push_back(DataSetToJson(*ds));
  }
  // With the replace handler, bytes that are not valid UTF-8 become the replacement character
  // instead of making dump throw.
  return raiz.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace lumenar::nfe
