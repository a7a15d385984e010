#pragma once
// An item's taxes on the coupon: the ICMS group the issuer's tax regime takes
// (CSOSN under the Simples Nacional, CST under the normal regime, never both
// on one coupon) and the PIS and COFINS group of the item's situation code,
// each with the fields its group requires. A product whose codes the device
// would refuse is refused here, naming it, before anything is sent.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumenar::sat {

struct ItemCupom;
struct EmpresaCupom;

enum class RegimeCupom { Simples, Normal };

// The regime by the first character of EMPRESA.REGIMETRIB ("1-Simples
// Nacional", "3-Regime Normal"); a Simples company above the sub-limit ("2")
// pays ICMS as the normal regime does. Nothing for any other text.
std::optional<RegimeCupom> regimeDoCupom(const std::string& regimetrib);

// Field name and value, in the order they are written.
using CamposCupom = std::vector<std::pair<const char*, std::string>>;

struct TributosItem {
  CamposCupom campos;
  std::string recusa;  // not empty: the product cannot go on the coupon, and why
  std::string aviso;   // not empty: told to the user, the item still goes
};

// The ICMS fields (part N) of an item of a company of that regime.
TributosItem icmsDoItem(const ItemCupom& item, const EmpresaCupom& empresa, RegimeCupom regime);

// The PIS and COFINS fields (parts Q, S and T) of an item whose situation
// code is `codigo`.
TributosItem contribuicoesDoItem(const std::string& codigo, const ItemCupom& item, const EmpresaCupom& empresa);

// The item's GTIN for cEAN: digits of a code of 8, 12, 13 or 14 digits whose
// check digit is right; empty for a shop's internal code or no code.
std::string gtinDoItem(const std::string& codbarra);

}  // namespace lumenar::sat
