// Rules of the issuer, the avulsa group, the recipient and the withdrawal and
// delivery places.
#include "nfe_model/rules/catalogue.h"

namespace lumenar::nfe {
namespace {

// Rows follow the groups of the NF-e: C issuer, D avulsa, E recipient, F withdrawal place, G
// delivery place. One field can have a rule for each way it fails: CNPJ_E02 gives 507 when
// informed in a foreign operation, 508 when null outside one and 208 when invalid. TqelNFeGC02_a1
// stands twice because its message says "remetente" for k200 and "emitente" for kTabelaVm50a, so a
// lookup needs the table value too. GD01 has no field, as its message concerns a whole group.
constexpr CatalogueRow kParticipantes[] = {
    {"TqelNFeGC02", kTodas, "GC02", "207", "CNPJ_C02", "Rejeição: CNPJ do emitente inválido"},
    {"TqelNFeGC02_a", kTodas, "GC02a", "407", "CPF_C02a",
     "Rejeição: O CPF só pode ser informado no campo emitente para a NF-e avulsa"},
    {"TqelNFeGC02_a1", k200, "GC02a.1", "401", "CPF_C02a", "Rejeição: CPF do remetente inválido"},
    {"TqelNFeGC02_a1", kTabelaVm50a, "GC02a.1", "401", "CPF_C02a", "Rejeição: CPF do emitente inválido"},
    {"TqelNFeGC10", kTodas, "GC10", "272", "cMun_C10", "Rejeição: Código Município deo emitente: Dígito inválido"},
    {"TqelNFeGC10_1", kTodas, "GC10.1", "273", "cMun_C10",
     "Rejeição: Código Município do Emitente difere da UF do emitente"},
    {"TqelNFeGC17", kTodas, "GC17", "229", "IE_C17", "Rejeição: IE do Emitente não informada"},
    {"TqelNFeGD01", kTodas, "GD01", "403", "",
     "Rejeição: O grupo de informações da NF-e avulsa é de uso exclusivo do Fisco"},
    {"TqelNFeGE02", kTodas, "GE02", "507", "CNPJ_E02",
     "Rejeição: O CNPJ do Destinatário/remetente não deve ser informado em operação com o exterior"},
    {"TqelNFeGE02_1", kTodas, "GE02.1", "508", "CNPJ_E02",
     "Rejeição: O CNPJ com conteúdo nulo só é válido em operação com exterior"},
    {"TqelNFeGE02_2", kTodas, "GE02.2", "208", "CNPJ_E02", "Rejeição: CNPJ do destinatário inválido"},
    {"TqelNFeGE03", kTodas, "GE03", "237", "CPF_E03", "Rejeição: CPF do destinatário inválido"},
    {"TqelNFeGE10", kTodas, "GE10", "274", "cMun_E10", "Rejeição: Código do Município do Destinatário: dígito inválido"},
    {"TqelNFeGE10_1", kTodas, "GE10.1", "275", "cMun_E10",
     "Rejeição: Código do Município do Destinatário difere da UF do destinatário"},
    {"TqelNFeGE10_2", k200, "GE10.2", "509", "cMun_E10",
     "Rejeição: Informado Código do Município Diferente de 9999999 para operação com exterior"},
    {"TqelNFeGE14", k200, "GE14", "510", "cPais_E14",
     "Rejeição: Operação com Exterior e Código País destinatário é 1058 (Brasil) ou não informado"},
    {"TqelNFeGE14_1", k200, "GE14.1", "511", "cPais_E14",
     "Rejeição: Não é de Operação com Exterior e Código País destinatário difere de 1058(Brasil)"},
    {"TqelNFeGE17", kTodas, "GE17", "210", "IE_E17", "Rejeição: IE do Destinatário inválida"},
    {"TqelNFeGF02", kTodas, "GF02", "512", "CNPJ_F02", "Rejeição: CNPJ do local de Retirada inválido"},
    {"TqelNFeGF02_a", kTodas, "GF02a", "540", "CPF_F02a", "Rejeição: CPF do local de Retirada inválido"},
    {"TqelNFeGF07", kTodas, "GF07", "513", "cMun_F07",
     "Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF = EX"},
    {"TqelNFeGF07_1", kTodas, "GF07.1", "276", "cMun_F07",
     "Rejeição: Código Município do Local de Retirada: dígito inválido"},
    {"TqelNFeGF07_2", kTodas, "GF07.2", "277", "cMun_F07",
     "Rejeição: Código do Município do Local de Retirada difere da UF do Local de Retirada"},
    {"TqelNFeGG02", kTodas, "GG02", "514", "CNPJ_G02", "Rejeição: CNPJ do local de Entrega inválido"},
    {"TqelNFeGG02_a", kTodas, "GG02a", "541", "CPF_G02a", "Rejeição: CPF do local de Entrega inválido"},
    {"TqelNFeGG07", kTodas, "GG07", "515", "cMun_G07",
     "Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF = EX"},
    {"TqelNFeGG07_1", kTodas, "GG07.1", "279", "cMun_G07",
     "Rejeição: Código Município do Local de Entrega: dígito inválido"},
    {"TqelNFeGG07_2", kTodas, "GG07.2", "279", "cMun_G07",
     "Rejeição: Código do Município do Local de Entrega difere da UF do Local de Entrega"},
};

}  // namespace

// The view refers to constant data with static storage, so a caller may keep it without copying
// the rows. GE10.2, GE14 and GE14.1 are listed here for k200 only; the 3.10 checks of the same
// fields are registered in document310_rules.cpp under separate class names ending in _NT005_2013,
// so a change to these rows doesn't touch those classes.
std::span<const CatalogueRow> CatalogoParticipantes() { return kParticipantes; }

}  // namespace lumenar::nfe
