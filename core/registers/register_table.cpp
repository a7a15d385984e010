// The member table of the small registrations (register_traits.h).
#include <stdexcept>

#include "core/data/conexao.h"
#include "core/registers/register_traits.h"

namespace lumenar::core {
namespace {

using F = FieldKind;

constexpr OrderChoice kNameCode[] = {{"Nome", "nome"}, {"Codigo", "codigo"}};
constexpr OrderChoice kCtagpoOrders[] = {{"Nome", "nome"}, {"Grupo", "grupo,nome"}, {"Codigo", "codigo"}};
constexpr OrderChoice kGposubOrders[] = {
    {"Nome", "nome"}, {"Codigo", "codigo"}, {"Grupo", "conta,nome"}, {"Conta", "grupo,nome"}};
constexpr OrderChoice kCarrierOrders[] = {{"Nome", "nome"},
                                          {"Endereco", "endereco,nome"},
                                          {"Fone", "fone,nome"},
                                          {"Email", "email,nome"},
                                          {"Codigo", "codigo"}};
constexpr OrderChoice kControlOrders[] = {{"1-Nome", "controle.nome"}, {"2-Código", "controle.codigo"}};

constexpr RegisterField kGpoctaFields[] = {
    {"Código", "CODIGO", F::ReadOnly}, {"Descrição", "NOME", F::Edit, 3}, {"Tipo", "DR", F::Type}};
constexpr RegisterField kCtagpoFields[] = {{"Código Cta Grupo", "CODIGO", F::ReadOnly},
                                           {"Descrição da Conta do Grupo", "NOME", F::Edit, 3},
                                           {"Tipo", "DR", F::Type}};
constexpr RegisterField kGposubFields[] = {{"Código Sub-Cta Grupo", "CODIGO", F::ReadOnly},
                                           {"Código na Contabilidade", "CODIGO", F::AccountingCode},
                                           {"Grupo", "CONTA", F::Grupocta, 2},
                                           {"Natureza", "GRUPO", F::Ctagpo, 2},
                                           {"Aplicação", "NOME", F::Edit, 3},
                                           {"Tipo", "DR", F::Type}};
constexpr RegisterField kCarrierFields[] = {{"Código", "CODIGO", F::ReadOnly},
                                            {"Nome da Transportadora", "NOME", F::Edit, 3},
                                            {"Nome Fantasia", "FANTASIA", F::Edit, 2},
                                            {"Endereço", "ENDERECO", F::Edit, 3},
                                            {"Bairro", "BAIRRO"},
                                            {"Cidade", "CIDADE", F::City, 2},
                                            {"Estado", "ESTADO", F::State},
                                            {"CEP", "CEP"},
                                            {"Telefone", "FONE"},
                                            {"E-Mail", "EMAIL", F::Edit, 2},
                                            {"WEB-Site", "WEBSITE", F::Edit, 2},
                                            {"CNPJ/CPF", "CNPJ"},
                                            {"Inscrição Estadual/RG", "IE"},
                                            {"Motorista", "MOTORISTA", F::Edit, 2},
                                            {"RG Motorista", "RGMOTORISTA"},
                                            {"Frota", "FROTA"},
                                            {"Placa", "PLACA"},
                                            {"UF Placa", "PLACAUF"},
                                            {"RNTRC", "RNTT"},
                                            {"Veículo", "VEICULO"}};
constexpr RegisterField kMarcaFields[] = {{"Código", "CODIGO", F::ReadOnly}, {"Descrição", "NOME", F::Edit, 3}};
constexpr RegisterField kGrupoFields[] = {
    {"Código", "CODIGO", F::ReadOnly}, {"Descrição", "NOME", F::Edit, 3}, {"Comissão", "COMISSAO"}};

// Columns of the schema that hold each table's code.
constexpr Reference kGpoctaRefs[] = {{"CAIXA", "GRUPO"},     {"BANCARIO", "GRUPO"},    {"CONDPAGTO", "GRUPO"},
                                     {"ORCAMENTO", "GRUPO"}, {"CONTAREC", "GRUPOCTA"}, {"CONTAPAG", "GRUPOCTA"},
                                     {"CONTAGPO", "GRUPO"},  {"CONTASUB", "CONTA"}};
constexpr Reference kCtagpoRefs[] = {{"CAIXA", "CONTA"},     {"BANCARIO", "CONTA"},    {"CONDPAGTO", "CONTA"},
                                     {"ORCAMENTO", "CONTA"}, {"CONTAREC", "CTAGRUPO"}, {"CONTAPAG", "CTAGRUPO"},
                                     {"CONTASUB", "GRUPO"}};
constexpr Reference kGposubRefs[] = {
    {"CAIXA", "SUBCONTA"}, {"BANCARIO", "SUBCONTA"}, {"CONDPAGTO", "SUBCONTA"}, {"ORCAMENTO", "SUBGRUPO"}};
constexpr Reference kCarrierRefs[] = {{"NOTAS", "TRANSPORTE"}};
constexpr Reference kGrupoRefs[] = {{"PRODUTOS", "GRUPO"}};
constexpr Reference kSubgrupoRefs[] = {{"PRODUTOS", "SUBGRUPO"}};
constexpr Reference kControleRefs[] = {{"PRODUTOS", "CONTROLE"}};

using D = Deletion;
using A = Apply;
using T = TypeFilter;
using C = Tconexao;

const RegisterTraits kTraits[] = {
    {RegisterKind::Gpocta, "TFormgpocta", "Grupo  - Classificacao de Despesas e Receitas", "Controles",
     "Grupo de contas", "grupocta", &C::grupocta, &C::ds_grupocta, true, false, T::Like, true, D::Refuse, A::None,
     kNameCode, kGpoctaFields, kGpoctaRefs, false},
    {RegisterKind::Ctagpo, "TFormctagpo", "Contas do Grupo de Despesas/Receitas", "Controles", "Conta do Grupo",
     "contagpo", &C::ctagrupo, &C::ds_ctagrupo, false, false, T::Like, true, D::Refuse, A::None, kCtagpoOrders,
     kCtagpoFields, kCtagpoRefs, false},
    {RegisterKind::Gposub, "TFormgposub", "Sub-Conta do Grupo - Classificação de receitas e despesas", "Controles",
     "Sub Grupo de Contas", "contasub", &C::subctagrupo, &C::ds_subctagrupo, true, false, T::Equal, true, D::Refuse,
     A::None, kGposubOrders, kGposubFields, kGposubRefs, false},
    {RegisterKind::Transportadora, "TFrmtransp", "Transportadora", "Transportadoras", "Registro", "transportadora",
     &C::transportadora, &C::ds_transportadora, true, true, T::None, false, D::Refuse, A::None, kCarrierOrders,
     kCarrierFields, kCarrierRefs, true},
    {RegisterKind::Marca,
     "TFormmarca",
     "Marcas de Produtos",
     "Controles",
     "Marcas",
     "marca",
     &C::marca,
     &C::ds_marca,
     true,
     false,
     T::None,
     false,
     D::Replace,
     A::None,
     kNameCode,
     kMarcaFields,
     {},
     false},
    {RegisterKind::Grupo, "Tformgrupo", "Grupo de produtos", "Controles", "Grupos de produtos", "grupopro",
     &C::grupopro, &C::ds_grupopro, true, false, T::None, false, D::Refuse, A::Group, kNameCode, kGrupoFields,
     kGrupoRefs, false},
    {RegisterKind::Subgrupo, "TFormsubgrupo", "Tabela de Sub-Grupos de Produtos", "Controles", "Sub-Grupo",
     "grupoprosub", &C::grupoprosub, &C::ds_grupoprosub, true, false, T::None, false, D::Refuse, A::Subgroup, kNameCode,
     kMarcaFields, kSubgrupoRefs, false},
    {RegisterKind::Controle, "TFormcontrole", "Controle de produtos", "Controles", "Contr.Produto", "controle",
     &C::controle, &C::ds_controle, true, false, T::None, false, D::Refuse, A::Control, kControlOrders, kMarcaFields,
     kControleRefs, false},
};

}  // namespace

std::span<const RegisterTraits> allRegisterTraits() { return kTraits; }

const RegisterTraits& registerTraits(RegisterKind kind) {
  for (const RegisterTraits& s : kTraits)
    if (s.kind == kind) return s;
  throw std::logic_error("registro sem descrição");
}

}  // namespace lumenar::core
