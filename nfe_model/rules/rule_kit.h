#pragma once
// The shapes most catalogue rules share, so that each rule is written as its
// condition alone: a document rule that rejects when its condition holds, and
// a per-item rule whose condition says whether the current item passes. Both
// read the NF-e through the framework's lookups, field by field, at each use.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/datasets/record_set.h"
#include "nfe_model/rules/rule.h"
#include "nfe_model/rules/rule_registry.h"
#include "platform/base/decimal.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

// What a condition may ask of the rule that runs it.
template <typename Base>
class RegraComCondicao : public Base {
 public:
  using Base::Base;

  // The text of a field of the NF-e (an unknown name raises the lookup failure).
  std::string Texto(std::string_view campo) const { return this->Campo(campo).AsString(); }
  void Definir(std::string_view campo, std::string_view valor) const { this->Campo(campo).SetAsString(valor); }
  // The text of a field on the current record of a part.
  std::string TextoParte(std::string_view parte, std::string_view campo) const {
    return this->Parte(parte).FieldByName(campo).AsString();
  }
  TXmlDataSetNFe& ParteNFe(std::string_view parte) const { return this->Parte(parte); }
  bool Preenchida(std::string_view parte) const { return this->PartePreenchida(parte); }
  bool Layout310() const { return this->VersaoManual() == TVersaoManual::vm50a; }
  // The name of layout 2.00 or, for a rule of the 3.10 table, of layout 3.10.
  std::string_view Nome(std::string_view nome200, std::string_view nome310) const {
    return Layout310() ? nome310 : nome200;
  }
  bool CnpjInvalido(std::string_view cnpj) { return !this->Utils().IsValidCnpj(cnpj); }
  bool CpfInvalido(std::string_view cpf) { return !this->Utils().IsValidCpf(cpf); }
  [[noreturn]] void Recusar() const { this->Rejeitar(); }
};

class RegraDocumento : public RegraComCondicao<TqelNFeRule> {
 public:
  // True when the NF-e breaks the rule.
  using Condicao = std::function<bool(RegraDocumento&)>;
  RegraDocumento(const RuleEntry& entrada, Condicao condicao);
  void Validar() override;

 private:
  Condicao condicao_;
};

class RegraItem : public RegraComCondicao<TqelNFeTemplateItem> {
 public:
  // True when the current item passes.
  using Condicao = std::function<bool(RegraItem&)>;
  RegraItem(const RuleEntry& entrada, Condicao condicao);
  // The CFOP of the current item and its first digit ('\0' when empty).
  std::string Cfop() const;
  char PrimeiroDigito() const;

 protected:
  bool ValidarItem() override;

 private:
  Condicao condicao_;
};

// Walks the items; true at the first for which the test holds ("H" stays on it).
template <typename Teste>
bool AlgumItem(RegraDocumento& r, Teste teste) {
  TXmlDataSetNFe& itens = r.ParteNFe("H");
  for (itens.First(); !itens.Eof(); itens.Next()) {
    if (teste()) return true;
  }
  return false;
}

// Walks the referenced documents; true at the first for which the test holds.
template <typename Regra, typename Teste>
bool AlgumaReferencia(Regra& r, Teste teste) {
  TXmlDataSetNFe& referencias = r.ParteNFe("NREF");
  for (referencias.First(); !referencias.Eof(); referencias.Next()) {
    if (teste()) return true;
  }
  return false;
}

// Walks the product records (part "I") of the item "H" stands on; true at the
// first for which the test holds.
template <typename Regra, typename Teste>
bool AlgumProduto(Regra& r, Teste teste) {
  TXmlDataSetNFe& produtos = r.ParteNFe("I");
  for (produtos.First(); !produtos.Eof(); produtos.Next()) {
    if (teste()) return true;
  }
  return false;
}

void RegistrarDocumento(RuleRegistry& registro, std::string_view classe, RegraDocumento::Condicao condicao);
void RegistrarItem(RuleRegistry& registro, std::string_view classe, RegraItem::Condicao condicao);

// Each unit of the catalogue registers its classes.
void RegistrarRegrasIdentificacao(RuleRegistry& registro);
void RegistrarRegrasParticipantes(RuleRegistry& registro);
void RegistrarRegrasItens(RuleRegistry& registro);
void RegistrarRegrasTotais(RuleRegistry& registro);
void RegistrarRegrasNotasTecnicas(RuleRegistry& registro);
void RegistrarRegrasDocumento310(RuleRegistry& registro);
void RegistrarRegrasItens310(RuleRegistry& registro);
void RegistrarRegrasPartilha(RuleRegistry& registro);

// The integer of a field's text; anything else throws the conversion error
// std::invalid_argument "'text' is not a valid integer value".
long InteiroNFe(std::string_view texto);

// True when the text is one of the values (exact comparison).
inline bool UmDe(std::string_view valor, std::initializer_list<std::string_view> valores) {
  for (std::string_view v : valores) {
    if (valor == v) return true;
  }
  return false;
}

// The 44 characters of the access key after the "NFe" prefix of the document
// Id; empty when the Id holds no more than the prefix.
std::string ChaveDoIdNFe(std::string_view id);

// The upper-case form of an ASCII text ("null" -> "NULL").
std::string Maiusculas(std::string_view texto);
// A filled text whose upper-case form is not "NULL": a value the normalising
// rules did not blank out.
bool PreenchidoNaoNulo(std::string_view texto);

}  // namespace lumenar::nfe
