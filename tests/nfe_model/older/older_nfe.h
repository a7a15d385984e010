#pragma once
// A realistic NF-e typed through the data-set component in the field ids of an
// older layout, with the dictionary the program ships for its manual: the
// demo company of Valinhos-SP sells paint with IPI, putty (under ST in layout
// 1.10, under the Simples Nacional from 2.00) and diesel to a building company
// (abroad under 3.10), with references of every kind the layout knows, a
// carrier with two sealed volumes, three instalments and additional
// information.
#include <string>

#include "nfe_model/nfe_model.h"
#include "tests/nfe_model/datasets/component_typing.h"

namespace lumenar::nfe::test {

// The dictionary the program ships for the manual of a schema version.
std::string dicionarioDaVersao(TVersaoEsquema versao);
// The component set to the version with its manual's dictionary.
void usarVersao(TqelNFeDataSets& ds, TVersaoEsquema versao);

// The whole NF-e in the ids of the version's layout, its last item still
// open; the caller may change fields before saving.
void digitarNFeAntiga(TqelNFeDataSets& ds, TVersaoEsquema versao);
// A small NF-e of the version's layout with one item of ICMS CST 00 and
// PIS/COFINS 07, its item still open.
void digitarNFePequena(TqelNFeDataSets& ds, TVersaoEsquema versao);
// Saves and returns the infNFe written.
std::string salvar(TqelNFeDataSets& ds);

}  // namespace lumenar::nfe::test
