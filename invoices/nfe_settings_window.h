#pragma once
// "Configurações da NF-e" (TfrmConfigNFe): the program's own editor of a
// company's NF-e settings file "nfeconfig‹code›.ini", opened modally by the
// NF-e window's "Configurar INI" and freed when it closes. A clerk sets the
// state, the CNPJ, the environment, the A1 certificate (a PKCS#12 file he
// picks, with its password) and the schema check without a text editor.
// "Salvar" refuses what the state would refuse (a CNPJ with wrong check
// digits, a CNPJ or state other than the company's, which the NF-e carries, a
// certificate that does not open, has expired or is another CNPJ's) with a
// message and writes nothing; otherwise it writes those keys and leaves every
// other line of the file as it was. The password is never shown and is stored
// sealed.
//
// A company without a settings file gets one first (newSettingsFile).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/session.h"
#include "platform/forms/button.h"
#include "platform/forms/check_box.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/edit.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/radio_group.h"

namespace lumenar::invoices {

// What the company row gives a new settings file.
struct SettingsCompany {
  std::int64_t code = 0;
  std::string name, cnpj, uf;
};

// The NF-e takes its emitter's CNPJ and state from the company row, while the
// state's server and the events take the settings': typed ones that differ
// from a company's known CNPJ (digits) or state are told, the message naming
// each difference; nullopt when none.
std::optional<std::string> settingsContradiction(const SettingsCompany& company, const std::string& cnpj,
                                                 const std::string& uf);

// The company's file made from the shipped defaults ("nfeConfigPadrao.ini"
// beside the servers files): its CNPJ digits and state, homologation, and
// its log and stored-XML folders under the program folder. Throws
// std::runtime_error naming the defaults file when it is not installed, and
// FileWriteError when the file cannot be written.
void newSettingsFile(const std::filesystem::path& file, const SettingsCompany& company);

class TfrmConfigNFe : public forms::Form {
 public:
  TfrmConfigNFe(core::Session& session, std::filesystem::path file, SettingsCompany company);

  core::Session& session;

  forms::Label lblEmpresa{*this, "lblEmpresa"};
  forms::Label lblArquivo{*this, "lblArquivo"};
  forms::Label lblUF{*this, "lblUF"};
  forms::ComboBox cbUF{*this, "cbUF"};
  forms::Label lblCNPJ{*this, "lblCNPJ"};
  forms::Edit edCNPJ{*this, "edCNPJ"};
  forms::RadioGroup rgAmbiente{*this, "rgAmbiente"};
  forms::Label lblCertificado{*this, "lblCertificado"};
  forms::ComboBox cbCertificado{*this, "cbCertificado"};
  forms::Button btnProcurar{*this, "btnProcurar"};
  forms::Label lblSenha{*this, "lblSenha"};
  forms::Edit edSenha{*this, "edSenha"};
  forms::Label lblNomeCertificado{*this, "lblNomeCertificado"};
  forms::CheckBox ckValidar{*this, "ckValidar"};
  forms::Label lblTempo{*this, "lblTempo"};
  forms::Edit edTempo{*this, "edTempo"};
  // The workstation's extra authorities (the ICP-Brasil chain the state's
  // servers present), a program setting shared by every company.
  forms::Label lblCadeia{*this, "lblCadeia"};
  forms::Edit edCadeia{*this, "edCadeia"};
  forms::Button btnProcurarCadeia{*this, "btnProcurarCadeia"};
  forms::Label lblServidores{*this, "lblServidores"};
  forms::Label lblPastas{*this, "lblPastas"};
  forms::Button btnSalvar{*this, "btnSalvar"};
  forms::Button btnCancelar{*this, "btnCancelar"};

  // "Procurar...": an A1 file picked joins the certificate list and is chosen.
  void btnProcurarClick();
  // "Procurar..." of the authorities chain.
  void btnProcurarCadeiaClick();
  // False, after the message, when something typed would be refused.
  bool btnSalvarClick();
  void rgAmbienteClick();

  const std::filesystem::path& file() const { return file_; }

 private:
  void design();
  void load();
  forms::Dialogs& dialogs();

  std::filesystem::path file_;
  SettingsCompany company_;
  std::string storedCertificate_;
  bool loading_ = false;
};

inline constexpr const char* kCertificateFilter = "Certificado A1 (*.pfx;*.p12)|*.pfx;*.p12";
inline constexpr const char* kBadCnpj = "CNPJ inválido: digite os 14 números do CNPJ da empresa (ou os 11 do CPF).";
inline constexpr const char* kBadTimeout = "Tempo limite: digite os segundos de espera, de 5 a 300.";
inline constexpr const char* kNoPassword = "Digite a senha do certificado escolhido.";

}  // namespace lumenar::invoices
