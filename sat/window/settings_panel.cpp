// The SAT window's settings panel: the settings file "cfesatConfig.ini" of
// the program folder loaded into the boxes, saved from them, opened in the
// desktop's editor, and "Modo Avançado", which shows the device's pages.
#include <algorithm>
#include <filesystem>

#include "core/data/conexao.h"
#include "core/routines/text_routines.h"
#include "platform/base/ascii.h"
#include "platform/db/field.h"
#include "platform/forms/dialogs.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/cfe_utils.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/window_text.h"

namespace lumenar::sat {
void Tfrmprincipal::mostrarEstadoCodigo() {
  edtCodigoAtivacao.setText(satComponente->CodigoAtivacao.empty() ? "Não definido" : "Definido");
  edtNovoCodigoAtivacao.clear();
}

void Tfrmprincipal::mostrarConfiguracoes() {
  edtNomeDllSat.setText(satComponente->NomeDllSat());
  edtCnpjContribuinte.setText(satComponente->CnpjContribuinte);
  edtCnpjSoftwareHouse.setText(satComponente->CnpjSoftwareHouse);
  mostrarEstadoCodigo();
  const std::string& certificado = satComponente->NomeCertificado;
  cbcertificados.setText(certificado);
  const int item = cbcertificados.items().indexOf(aparado(certificado));
  if (item >= 0) cbcertificados.setItemIndex(item);
}

void Tfrmprincipal::btnAbrirIniClick() {
  if (!administrador()) return;
  const std::string arquivo = TqelCFeSat::ResolverArquivoConfig("");
  if (!std::filesystem::exists(arquivo)) {
    dialogs().message("O arquivo " + arquivo + " ainda não existe: grave as configurações primeiro.");
    return;
  }
  if (!dialogs().openDocument(arquivo)) dialogs().message("Não há programa nesta estação para abrir " + arquivo + ".");
}

void Tfrmprincipal::btnConfigurarDemoClick() {
  satComponente->LoadConfig("");
  mostrarConfiguracoes();
}

void Tfrmprincipal::btnSalvarConfiguracoesClick() {
  if (!administrador()) return;
  // The state is the login company's: the device's network template and the
  // coupon's state code follow it.
  const std::string uf = empresa.active() && !empresa.isEmpty()
                             ? toUpperAscii(aparado(empresa.fieldByName("ESTADO").asString()))
                             : std::string();
  const std::vector<std::string>& siglas = CarregarSiglasUF();
  if (std::find(siglas.begin(), siglas.end(), uf) == siglas.end()) {
    dialogs().message("O estado da empresa " + uf +
                      " não é uma UF válida: corrija o cadastro da empresa. Nada foi gravado.");
    return;
  }
  const std::string novoCodigo = edtNovoCodigoAtivacao.text();
  if (!novoCodigo.empty() && !codigoAtivacaoAceito(novoCodigo)) {
    dialogs().message("O código de ativação deve ter de 8 a 32 caracteres. Nada foi gravado.");
    return;
  }
  // The coupon's emitter is the login company's CNPJ: a device activated and
  // signed for another CNPJ refuses every coupon of this one.
  const std::string contribuinte = core::DigitsOnly(edtCnpjContribuinte.text());
  const std::string cnpjEmpresa =
      empresa.active() && !empresa.isEmpty() ? core::DigitsOnly(empresa.fieldByName("CNPJ").asString()) : std::string();
  if (!contribuinte.empty() && !cnpjEmpresa.empty() && contribuinte != cnpjEmpresa) {
    dialogs().message("O CNPJ Contribuinte " + contribuinte + " difere do CNPJ " + cnpjEmpresa + " da empresa " +
                      aparado(empresa.fieldByName("NOME").asString()) +
                      ", que o cupom leva: o SAT recusaria os cupons desta empresa. Digite o CNPJ da empresa (ou "
                      "corrija o cadastro da empresa). Nada foi gravado.");
    return;
  }
  TqelCFeSat& sat = *satComponente;
  sat.NomeCertificado = cbcertificados.text();
  sat.SetNomeDllSat(aparado(edtNomeDllSat.text()));
  if (!novoCodigo.empty()) sat.CodigoAtivacao = novoCodigo;
  sat.CnpjContribuinte = contribuinte.empty() ? aparado(edtCnpjContribuinte.text()) : contribuinte;
  sat.CnpjSoftwareHouse = aparado(edtCnpjSoftwareHouse.text());
  sat.SetUF(uf);
  sat.SaveConfig("");
  mostrarEstadoCodigo();
  // What the window said of the settings when it opened no longer holds.
  mmoRetornoSat.setText("Configurações do SAT gravadas em " + TqelCFeSat::ResolverArquivoConfig("") + ".");
}

void Tfrmprincipal::CheckBox1Click() {
  if (CheckBox1.checked() && !administrador()) {
    CheckBox1.setChecked(false);
    return;
  }
  tsAtivacao.setTabVisible(CheckBox1.checked());
  tsConfiguracao.setTabVisible(CheckBox1.checked());
}

}  // namespace lumenar::sat
