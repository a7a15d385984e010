/*
 * Turns a plain condition into a rule object and offers the text helpers that conditions use.
 * Registration stores a factory; when a table entry needs the class, the factory builds a rule
 * from the entry's texts and the condition, and Validar later runs that condition on the rule
 * itself.
 */
#include "nfe_model/rules/rule_kit.h"

#include <algorithm>
#include <stdexcept>

namespace lumenar::nfe {

RegraDocumento::RegraDocumento(const RuleEntry& e, Condicao condicao)
    : RegraComCondicao(std::string(e.Name), std::string(e.FieldName), std::string(e.Codigo), std::string(e.Mensagem),
                       e.VersaoManual),
      condicao_(std::move(condicao)) {}

void RegraDocumento::Validar() {
  TqelNFeRule::Validar();
  if (condicao_(*this)) Rejeitar();
}

RegraItem::RegraItem(const RuleEntry& e, Condicao condicao)
    : RegraComCondicao(std::string(e.Name), std::string(e.FieldName), std::string(e.Codigo), std::string(e.Mensagem),
                       e.VersaoManual),
      condicao_(std::move(condicao)) {}

bool RegraItem::ValidarItem() { return condicao_(*this); }

std::string RegraItem::Cfop() const { return Produto()->FieldByName("CFOP_I08").AsString(); }

char RegraItem::PrimeiroDigito() const {
  const std::string cfop = Cfop();
  // The guard is needed because front() on an empty string is undefined.
  return cfop.empty() ? '\0' : cfop.front();
}

void RegistrarDocumento(RuleRegistry& registro, std::string_view classe, RegraDocumento::Condicao condicao) {
  // The factory keeps its own copy of the condition, so several table entries can each create a
  // rule from it.
  registro.Register(classe, [condicao](const RuleEntry& e) { return std::make_unique<RegraDocumento>(e, condicao); });
}

void RegistrarItem(RuleRegistry& registro, std::string_view classe, RegraItem::Condicao condicao) {
  registro.Register(classe, [condicao](const RuleEntry& e) { return std::make_unique<RegraItem>(e, condicao); });
}

long InteiroNFe(std::string_view texto) {
  std::string_view digitos = texto;
  if (!digitos.empty() && (digitos.front() == '-' || digitos.front() == '+')) digitos.remove_prefix(1);
  // At most nine digits are accepted, so the value stays within 999999999 and std::stol cannot
  // overflow even a 32-bit long. "1234567890" is refused, and so is a lone "-".
  const bool valido = !digitos.empty() && digitos.size() < 10 &&
                      std::all_of(digitos.begin(), digitos.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!valido) throw std::invalid_argument("'" + std::string(texto) + "' is not a valid integer value");
  return std::stol(std::string(texto));
}

// The prefix is skipped without being compared, and an Id shorter than 47 characters yields a
// shorter key.
std::string ChaveDoIdNFe(std::string_view id) { return id.size() > 3 ? std::string(id.substr(3, 44)) : std::string(); }

std::string Maiusculas(std::string_view texto) {
  std::string maiusculas(texto);
  // Only a to z change, whatever the locale; accented bytes stay as they are.
  std::transform(maiusculas.begin(), maiusculas.end(), maiusculas.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return maiusculas;
}

bool PreenchidoNaoNulo(std::string_view texto) { return !texto.empty() && Maiusculas(texto) != "NULL"; }

}  // namespace lumenar::nfe
