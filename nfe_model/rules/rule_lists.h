#pragma once
// The code lists the technical-note rules look values up in: CFOP lists of the
// free zone, fuel, returns and exemptions, ANP product codes, the states of the
// interstate rates and the partition percentage by year. A value is found with
// letter case ignored.
#include <optional>
#include <span>
#include <string_view>

namespace lumenar::nfe {

using ListaCodigos = std::span<const std::string_view>;

// True when the list holds the value, letter case ignored.
bool NaLista(ListaCodigos lista, std::string_view valor);

// Free-zone CFOPs of motive 7: of the 2012 note (30 codes) and of the 2013 note (32).
ListaCodigos CfopsZonaFranca2012();
ListaCodigos CfopsZonaFranca2013();
// Fuel CFOPs of the 2012 note (60 codes) and the fuel-sale CFOPs of the carrier rule (47).
ListaCodigos CfopsCombustivel();
ListaCodigos CfopsVendaCombustivel();
// CFOPs of returns (85 codes).
ListaCodigos CfopsDevolucao();
// CFOPs the interstate import rate does not apply to (29 codes).
ListaCodigos CfopsSemAliquotaImportacao();
// ANP codes of the import-rate test (6) and of the partition rules (15).
ListaCodigos AnpSemAliquotaImportacao();
ListaCodigos AnpSemPartilha();
// CFOPs exempt from the partition group (52 codes).
ListaCodigos CfopsSemPartilha();
// States of the interstate rate of 7 %: issuers of the south and south-east,
// recipients of the north, north-east and Espírito Santo.
ListaCodigos UFsSulSudeste();
ListaCodigos UFsNorteNordeste();
// States whose SEFAZ refuses an exempt contributor without ICMS-ST (11).
ListaCodigos UFsSemContribuinteIsento();
// The percentage of the partition for the destination state in a year of
// emission (2016 to 2019); nothing for another year.
std::optional<int> PercentualPartilha(int ano);

}  // namespace lumenar::nfe
