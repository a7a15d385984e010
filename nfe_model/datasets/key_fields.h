#pragma once
// What the identification writers of every package share: the access key a
// package's infNFe opening builds, written back into the NF-e, and the check
// that part B was typed.
#include <cstddef>
#include <string>

#include "nfe_model/datasets/custom_dataset.h"

namespace lumenar::nfe {

// Id_A03 := "NFe" + chave (part A, left in edit by the caller, is posted);
// cNF_B03 zero-filled on the left to digitosCNF and cDV_B23 := the key's last
// digit (part B posted). Returns "<infNFe Id=... versao=...>".
std::string GravarChaveNFe(TqelNFeCustomDataSet& ds, const std::string& chave, std::size_t digitosCNF);
// An empty part B: EqelNFeDataSetException, logged in the component's folder.
void ExigirParteB(TqelNFeCustomDataSet& ds);

}  // namespace lumenar::nfe
