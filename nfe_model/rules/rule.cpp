/*
 * Carries the path every rule shares: Validar makes sure a data set is attached, the rule reads
 * fields and parts through it, and a broken rule leaves through Rejeitar, which throws. The data
 * set must be set before Campo, Parte or PartePreenchida is used, because they go straight through
 * the pointer. Per-item rules add a walk over the items that asks ValidarItem about each one.
 */
#include "nfe_model/rules/rule.h"

#include "nfe_model/datasets/layout_component.h"
#include "nfe_model/exceptions.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

TqelRule::TqelRule(std::string name, std::string fieldName)
    : name_(std::move(name)), fieldName_(std::move(fieldName)) {}

TqelRule::~TqelRule() = default;

TqelNFeRule::TqelNFeRule(std::string name, std::string fieldName, std::string codigo, std::string mensagem)
    : TqelNFeRule(std::move(name), std::move(fieldName), std::move(codigo), std::move(mensagem), TVersaoManual::vm50) {}

TqelNFeRule::TqelNFeRule(std::string name, std::string fieldName, std::string codigo, std::string mensagem,
                         TVersaoManual versaoManual)
    : TqelRule(std::move(name), std::move(fieldName)),
      codigo_(std::move(codigo)),
      mensagem_(std::move(mensagem)),
      versaoManual_(versaoManual) {}

TqelNFeRule::~TqelNFeRule() = default;

fiscal::TqelVelqUtils& TqelNFeRule::Utils() {
  if (!utils_) utils_ = std::make_unique<fiscal::TqelVelqUtils>();
  return *utils_;
}

void TqelNFeRule::Validar() { VerificarDataSet(); }

void TqelNFeRule::VerificarDataSet() const {
  if (DataSet() == nullptr) {
    throw EqelNFeRuleException("DataSet não configurado para validação da NFe.", diretorioLogErro_);
  }
}

void TqelNFeRule::Rejeitar() const {
  // Checked again because the log folder on the next line is read through the data set; without
  // one, the caller gets the configuration error instead.
  VerificarDataSet();
  throw EqelNFeRuleException::CreateFmt("[%s]: %s - %s.\r\nVerifique o Campo: %s", DataSet()->DiretorioLogErro(),
                                        {Name(), codigo_, mensagem_, FieldName()});
}

bool TqelNFeRule::PartePreenchida(std::string_view parte) const { return DataSet()->PossuiDados(Parte(parte)); }

TXmlFieldNFe& TqelNFeRule::Campo(std::string_view nome) const { return DataSet()->GetCampo(nome); }

TXmlDataSetNFe& TqelNFeRule::Parte(std::string_view nome) const { return DataSet()->GetParte(nome); }

void TqelNFeTemplateItem::Validar() {
  TqelNFeRule::Validar();
  // Looked up anew on each run, since the controller may have attached another data set since the
  // last one.
  produto_ = &Parte("I");
  TXmlDataSetNFe& itens = Parte("H");
  for (itens.First(); !itens.Eof(); itens.Next()) {
    if (!ValidarItem()) Rejeitar();
  }
}

}  // namespace lumenar::nfe
