// The fiscal codes the documents desk and the NF-e read, so that every demo
// order becomes an NF-e without a message: the CSOSN list, the modalities of
// the ICMS base and the PIS and Cofins situations; the Simples company's
// products carry their CSOSN (101, the credit at the company's rate its
// invoice text announces), the normal-regime company's their ICMS base, and
// every product a PIS and a Cofins situation of the same code (49 under the
// Simples, 01 under the normal regime, unless a report sample gave one the
// regime may use).
#include <string_view>

#include "core/data/demo_rows.h"
#include "core/data/demo_steps.h"

namespace lumenar::core::demo {
namespace {

constexpr std::string_view kCsosn[] = {"101 - Tributada com permissão de crédito",
                                       "102 - Tributada sem permissão de crédito",
                                       "103 - Isenção para faixa de receita bruta",
                                       "201 - Com crédito e cobrança do ICMS-ST",
                                       "202 - Sem crédito e com cobrança do ICMS-ST",
                                       "203 - Isenção por faixa e cobrança do ICMS-ST",
                                       "300 - Imune",
                                       "400 - Não tributada pelo Simples Nacional",
                                       "500 - ICMS cobrado anteriormente por ST",
                                       "900 - Outros"};
constexpr std::string_view kIcmsBases[] = {"0 - Margem Valor Agregado (%)", "1 - Pauta (valor)",
                                           "2 - Preço tabelado máximo (valor)", "3 - Valor da operação"};
// PIS and Cofins share their situation codes.
constexpr std::string_view kPisCofins[] = {"01 - Operação tributável com alíquota básica",
                                           "06 - Operação tributável a alíquota zero",
                                           "07 - Operação isenta da contribuição", "49 - Outras operações de saída"};

// The row of the type whose name starts with the code of `name` (its text
// up to the first blank); inserted when the type has none.
std::int64_t codeRow(db::Transaction& tr, std::string_view type, std::string_view name) {
  const std::string code(name.substr(0, name.find(' ')));
  const db::Value found = db::selectValue(
      tr, "select first 1 codigo from cancelamotivo where tipo=:t and nome starting with :c order by codigo",
      {{"t", text(type)}, {"c", code + " "}});
  if (!db::isNull(found)) return db::toInt64(found);
  return insertNew(tr, "CANCELAMOTIVO", {{"TIPO", text(type)}, {"NOME", text(name)}});
}

}  // namespace

void loadFiscalCodes(db::Transaction& tr, const DemoKeys& keys) {
  for (std::string_view name : kCsosn) codeRow(tr, "Cso", name);
  for (std::string_view name : kIcmsBases) codeRow(tr, "Bci", name);
  for (std::string_view name : kPisCofins) {
    codeRow(tr, "Stp", name);
    codeRow(tr, "Stc", name);
  }
  const auto product = [&](std::int64_t company, const char* set, db::NamedValues params) {
    params.emplace_back("e", company);
    db::execute(tr, std::string("update produtos set ") + set + " where empresa=:e", params);
  };
  product(keys.mainCompany, "codgenero=:g", {{"g", codeRow(tr, "Cso", kCsosn[0])}});
  product(keys.sisterCompany, "codicms=:b", {{"b", codeRow(tr, "Bci", kIcmsBases[3])}});
  // The Simples pays PIS and Cofins in its single monthly tax: its sales
  // never carry the basic rate's code, a report sample's 01 included.
  db::execute(tr,
              "update produtos set codstpis=:p where empresa=:e and (codstpis is null or codstpis in (select codigo "
              "from cancelamotivo where tipo='Stp' and nome starting with '01 '))",
              {{"p", codeRow(tr, "Stp", kPisCofins[3])}, {"e", keys.mainCompany}});
  product(keys.sisterCompany, "codstpis=coalesce(codstpis,:p)", {{"p", codeRow(tr, "Stp", kPisCofins[0])}});
  db::execute(tr,
              "update produtos p set p.codstcofins=(select first 1 c.codigo from cancelamotivo c join cancelamotivo s "
              "on substring(c.nome from 1 for 3)=substring(s.nome from 1 for 3) where s.codigo=p.codstpis and "
              "c.tipo='Stc' order by c.codigo)");
}

}  // namespace lumenar::core::demo
