/*
 * Edits one company's NF-e settings file in a modal form. The constructor lays out the controls,
 * hooks the handlers and then loads the file, so what the handlers do while loading is held back
 * by a flag. Salvar checks everything typed in a fixed order, stops at the first failure with a
 * message, and touches the file only once all checks have passed. The chain of authorities takes
 * another path: it is read from and saved to the program's settings, not the company's file. The
 * stored password is never loaded into its box; an empty box beside an unchanged certificate means
 * that it is kept.
 */
#include "invoices/nfe_settings_window.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/layout/design_parts.h"
#include "core/login/login_text.h"
#include "core/routines/text_routines.h"
#include "invoices/frmexemplo.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "platform/fiscal/sealed_secret.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"
#include "platform/net/https_client.h"
#include "platform/xml/certificate.h"

namespace lumenar::invoices {
namespace {

using namespace core::design;

// The same array fills the state box and decides what Salvar accepts, so a code changed here
// changes both.
constexpr std::array<const char*, 27> kStates = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                 "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                 "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
constexpr const char* kSection = "NFE";
constexpr const char* kDefaults = "nfeConfigPadrao.ini";

// The result is relative and ends in a backslash: "Log" and company 7 give "Log\Emp7\". It is
// stored in that form, and load() maps it through the program folder before showing it.
std::string companyFolder(const char* base, std::int64_t code) {
  return std::string(base) + "\\Emp" + std::to_string(code) + "\\";
}

// The comparison is exact: lower case, surrounding blanks or an empty text are not a known state.
bool knownState(const std::string& uf) {
  return std::find_if(kStates.begin(), kStates.end(), [&](const char* s) { return uf == s; }) != kStates.end();
}

// Eleven digits of a CPF or fourteen of a CNPJ, their check digits right.
bool soundDocument(const std::string& digits) {
  // The length comes first because front() and the substr below need a text that is not empty.
  if (digits.size() != 11 && digits.size() != 14) return false;
  // Eleven equal digits satisfy the CPF arithmetic, so the check digits alone would let them pass.
  if (digits.find_first_not_of(digits.front()) == std::string::npos) return false;  // 000..., 111...
  // The helper gets the number without its last two digits (9 of 11, or 12 of 14) and must give
  // back the whole number, since the result is compared with all the digits.
  return core::CpfCnpjCheckDigits(std::string_view(digits).substr(0, digits.size() - 2)) == digits;
}

// Only digits are kept, so that a punctuated 12.345.678/0001-95 in the register equals the typed
// 12345678000195.
std::string companyCnpj(const SettingsCompany& company) { return core::DigitsOnly(company.cnpj); }

std::string companyState(const SettingsCompany& company) { return core::login::trimmed(company.uf); }

}  // namespace

// Expects cnpj as bare digits and uf as the plain code, because both are compared character by
// character with the company's cleaned values.
std::optional<std::string> settingsContradiction(const SettingsCompany& company, const std::string& cnpj,
                                                 const std::string& uf) {
  std::string differences;
  const auto differs = [&](const char* what, const std::string& typed, const std::string& own) {
    // A value the company row lacks contradicts nothing, so a company registered without a CNPJ
    // accepts the typed one.
    if (own.empty() || typed == own) return;
    differences += std::string(differences.empty() ? "" : "; ") + what + " " + typed + " em vez de " + own;
  };
  differs("CNPJ", cnpj, companyCnpj(company));
  differs("UF", uf, companyState(company));
  if (differences.empty()) return std::nullopt;
  return "As configurações diferem da empresa " + std::to_string(company.code) + " - " + company.name +
         ", cujos CNPJ e UF a NF-e leva: " + differences +
         ". O servidor e os eventos tomariam os das configurações e a SEFAZ recusaria o envio. Digite os da empresa "
         "(ou corrija o cadastro da empresa). Nada foi gravado.";
}

void newSettingsFile(const std::filesystem::path& file, const SettingsCompany& company) {
  const std::filesystem::path defaults = programFile(kDefaults);
  // Tested before anything is written, so that a missing defaults file does not leave a half-made
  // settings file behind.
  if (!std::filesystem::is_regular_file(defaults))
    throw std::runtime_error("Arquivo de configuração padrão da NF-e não encontrado: " + defaults.string());
  IniFile ini(file);
  // The defaults' text replaces the whole content first; the company's keys are written over it
  // afterwards, and in the opposite order they would be lost.
  ini.SetText(IniFile(defaults).Text());
  ini.WriteString(kSection, "CNPJ", core::DigitsOnly(company.cnpj));
  ini.WriteString(kSection, "UF", company.uf);
  ini.WriteString(kSection, "Ambiente", "2");
  ini.WriteString(kSection, "DiretorioLog", companyFolder("Log", company.code));
  ini.WriteString(kSection, "DiretorioLogErro", companyFolder("LogErro", company.code));
  ini.WriteString(kSection, "DiretorioXmlDestinatario", companyFolder("XmlDestinatario", company.code));
  ini.UpdateFile();
}

TfrmConfigNFe::TfrmConfigNFe(core::Session& s, std::filesystem::path file, SettingsCompany company)
    : Form(s.app, "TfrmConfigNFe"), session(s), file_(std::move(file)), company_(std::move(company)) {
  design();
  // Turns a member function into a click handler that runs through the application's guarded call.
  const auto on = [this](auto handler) {
    return [this, handler] { application().guarded([this, handler] { (this->*handler)(); }); };
  };
  btnProcurar.OnClick = on(&TfrmConfigNFe::btnProcurarClick);
  btnProcurarCadeia.OnClick = on(&TfrmConfigNFe::btnProcurarCadeiaClick);
  btnSalvar.OnClick = [this] { application().guarded([this] { btnSalvarClick(); }); };
  btnCancelar.OnClick = [this] { close(); };
  rgAmbiente.OnClick = on(&TfrmConfigNFe::rgAmbienteClick);
  // Comes last because it fills the controls that design() prepared, among them the list of
  // states.
  load();
}

forms::Dialogs& TfrmConfigNFe::dialogs() { return session.app.dialogs(); }

void TfrmConfigNFe::design() {
  setCaption("Configurações da NF-e");
  setBounds(0, 0, 560, 380);
  setPosition(forms::FormPosition::ScreenCenter);
  lblEmpresa.setBounds(12, 8, 530, kCaption);
  lblArquivo.setBounds(12, 26, 530, 28);
  lblArquivo.setWordWrap(true);
  labelled(lblUF, cbUF, 12, 60, 60, "UF");
  cbUF.setStyle(forms::ComboStyle::DropDownList);
  for (const char* uf : kStates) cbUF.items().add(uf);
  labelled(lblCNPJ, edCNPJ, 84, 60, 160, "CNPJ");
  // Room for a punctuated CNPJ: 14 digits and 4 signs.
  edCNPJ.setMaxLength(18);
  rgAmbiente.setCaption("Ambiente");
  // The order counts: index 0 is read and written as Ambiente "1", index 1 as "2".
  rgAmbiente.items().assign({"Produção", "Homologação"});
  rgAmbiente.setColumns(2);
  rgAmbiente.setBounds(256, 56, 286, 42);
  labelled(lblCertificado, cbCertificado, 12, 104, 420, "Certificado A1 (arquivo .pfx ou .p12)");
  // A list without free typing, so a path gets in only from the settings file or through
  // "Procurar...".
  cbCertificado.setStyle(forms::ComboStyle::DropDownList);
  button(btnProcurar, "Procurar...", 442, 116, 100, "Escolhe o arquivo do certificado A1");
  lblNomeCertificado.setBounds(12, 142, 530, kCaption);
  labelled(lblSenha, edSenha, 12, 162, 200, "Senha do certificado");
  edSenha.setPasswordChar(U'*');
  edSenha.setMaxLength(64);
  ckValidar.setCaption("Validar o XML pelo esquema antes do envio");
  ckValidar.setBounds(230, 178, 312, 17);
  labelled(lblTempo, edTempo, 12, 208, 160, "Tempo limite (segundos)");
  edTempo.setMaxLength(3);
  labelled(lblCadeia, edCadeia, 184, 208, 250, "Cadeia de certificados da SEFAZ (PEM)");
  button(btnProcurarCadeia, "Procurar...", 442, 220, 100, "Escolhe o arquivo das autoridades certificadoras");
  lblServidores.setBounds(12, 256, 530, 28);
  lblServidores.setWordWrap(true);
  lblPastas.setBounds(12, 286, 530, 28);
  lblPastas.setWordWrap(true);
  button(btnSalvar, "Salvar", 338, 334, 100);
  button(btnCancelar, "Cancelar", 442, 334, 100);
}

void TfrmConfigNFe::load() {
  const IniFile ini(file_);
  // Setting the environment below may fire its click handler, which must not warn about a choice
  // the clerk did not make.
  loading_ = true;
  lblEmpresa.setCaption("Empresa: " + std::to_string(company_.code) + " - " + company_.name);
  lblArquivo.setCaption("Arquivo: " + file_.string());
  cbUF.setText(ini.ReadString(kSection, "UF"));
  edCNPJ.setText(ini.ReadString(kSection, "CNPJ"));
  // Only an exact "1" selects Produção; a missing or odd value falls back to Homologação.
  rgAmbiente.setItemIndex(ini.ReadString(kSection, "Ambiente", "2") == "1" ? 0 : 1);
  // Kept so that Salvar can tell an unchanged certificate, whose stored password still applies,
  // from a newly picked one.
  storedCertificate_ = ini.ReadString(kSection, "CaminhoCertificado");
  cbCertificado.items().clear();
  if (!storedCertificate_.empty()) {
    cbCertificado.items().add(storedCertificate_);
    cbCertificado.setItemIndex(0);
  }
  const std::string name = ini.ReadString(kSection, "NomeCertificado");
  lblNomeCertificado.setCaption(name.empty() ? std::string() : "Certificado: " + name);
  ckValidar.setChecked(ini.ReadBool(kSection, "ValidarEsquema", true));
  const int timeout = ini.ReadInteger(kSection, "TimeOut", 0);
  // The file holds milliseconds and the box shows seconds: 45000 gives 45, 500 gives 1 instead of
  // 0, and a missing, zero or negative value gives 30.
  edTempo.setText(std::to_string(timeout > 0 ? std::max(1, timeout / 1000) : 30));
  lblServidores.setCaption("Servidores da SEFAZ: " + ini.ReadString(kSection, "ArquivoServidoresHom", "nfeServidoresHom.ini") +
                           " (homologação) e " +
                           ini.ReadString(kSection, "ArquivoServidoresProd", "nfeServidoresProd.ini") +
                           " (produção), os do programa.");
  const std::string stored =
      ini.ReadString(kSection, "DiretorioXmlDestinatario", companyFolder("XmlDestinatario", company_.code));
  lblPastas.setCaption("XML autorizados em: " + mapProgramPath(stored).string());
  edCadeia.setText(Settings::instance().get(net::kCaBundleSetting));
  loading_ = false;
}

// The alert only informs: the choice stands whatever follows, and it reaches the file only with
// Salvar.
void TfrmConfigNFe::rgAmbienteClick() {
  if (!loading_ && rgAmbiente.itemIndex() == 0) dialogs().message(kProducaoAlerta, "Alerta NF-e");
}

void TfrmConfigNFe::btnProcurarCadeiaClick() {
  const std::string chosen = dialogs().openFile("Certificados (*.pem;*.crt)|*.pem;*.crt", {}, "Cadeia de certificados");
  if (!chosen.empty()) edCadeia.setText(chosen);
}

void TfrmConfigNFe::btnProcurarClick() {
  const std::string chosen = dialogs().openFile(kCertificateFilter, {}, "Certificado A1");
  if (chosen.empty()) return;
  // A file picked twice is listed once.
  if (cbCertificado.items().indexOf(chosen) < 0) cbCertificado.items().add(chosen);
  cbCertificado.setText(chosen);
  // A password typed earlier belonged to another choice. If the stored certificate is picked
  // again, the emptied box makes Salvar use the stored password.
  edSenha.clear();
  edSenha.setFocus();
}

// Each refusal returns before the first write, so the form stays open with what was typed and the
// file keeps its content.
bool TfrmConfigNFe::btnSalvarClick() {
  const std::string uf = cbUF.text();
  if (!knownState(uf)) {
    dialogs().message("Escolha a UF da empresa.");
    return false;
  }
  const std::string cnpj = core::DigitsOnly(edCNPJ.text());
  if (!soundDocument(cnpj)) {
    dialogs().message(kBadCnpj);
    return false;
  }
  const std::string typedTime = edTempo.text();
  // Empty, longer than three characters or not all digits becomes 0, which the range check below
  // refuses. The same tests keep std::stoi from throwing.
  const int seconds =
      typedTime.empty() || typedTime.size() > 3 || typedTime.find_first_not_of("0123456789") != std::string::npos
          ? 0
          : std::stoi(typedTime);
  if (seconds < 5 || seconds > 300) {
    dialogs().message(kBadTimeout);
    return false;
  }
  if (const std::optional<std::string> contradiction = settingsContradiction(company_, cnpj, uf)) {
    dialogs().message(*contradiction);
    return false;
  }
  // What the NF-e's emitter carries, which every check below compares with.
  const std::string documentCnpj = companyCnpj(company_).empty() ? cnpj : companyCnpj(company_);
  const std::string chain = edCadeia.text();
  // An empty chain is allowed and clears the program setting; otherwise an empty problem text
  // means the file can be used.
  if (!chain.empty()) {
    if (const std::string problem = net::caBundleProblem(chain); !problem.empty()) {
      dialogs().message(problem);
      return false;
    }
  }
  IniFile ini(file_);
  const std::string certificate = cbCertificado.text();
  std::string password = edSenha.text();
  // Both conditions are needed: another path with an empty box must ask for a password, and a
  // typed password replaces the stored one even for the same path.
  const bool keepPassword = certificate == storedCertificate_ && password.empty();
  std::string certificateName;
  if (!certificate.empty()) {
    // The stored password is opened here so that the unchanged certificate is tested again as
    // well, for instance for its validity today. When it yields nothing, the clerk is asked to
    // type it.
    if (keepPassword) password = fiscal::openSecret(ini.ReadString(kSection, "SenhaCertificado")).value;
    if (password.empty()) {
      dialogs().message(kNoPassword);
      return false;
    }
    try {
      const auto opened = xml::A1Certificate::open(certificate, password);
      opened->requireValidNow();
      certificateName = opened->name();
      // The state refuses every message signed for another company (213):
      // the certificate's CNPJ root must be the one the NF-e carries.
      const std::string holder = opened->cnpj();
      // Only the first eight digits are compared, so a certificate of 12345678000195 serves the
      // branch 12345678000276. A certificate that states no CNPJ, or an emitter with an
      // eleven-digit CPF, skips the comparison.
      if (!holder.empty() && documentCnpj.size() == 14 && holder.substr(0, 8) != documentCnpj.substr(0, 8)) {
        dialogs().message("O certificado " + certificateName + " é do CNPJ " + holder + ", de outra empresa que o " +
                          "CNPJ " + documentCnpj +
                          ": a SEFAZ recusaria todo envio. Escolha o certificado desta empresa.");
        return false;
      }
    } catch (const std::exception& e) {
      dialogs().message("O certificado não pode ser usado: " + std::string(e.what()));
      return false;
    }
  }
  ini.WriteString(kSection, "UF", uf);
  ini.WriteString(kSection, "CNPJ", cnpj);
  ini.WriteString(kSection, "Ambiente", rgAmbiente.itemIndex() == 0 ? "1" : "2");
  ini.WriteBool(kSection, "ValidarEsquema", ckValidar.checked());
  // Back to milliseconds: 30 is stored as 30000, and load() divides it again.
  ini.WriteInteger(kSection, "TimeOut", seconds * 1000);
  // Saving without a certificate is accepted and removes the path together with its password.
  if (certificate.empty()) {
    ini.DeleteKey(kSection, "CaminhoCertificado");
    ini.DeleteKey(kSection, "SenhaCertificado");
  } else {
    ini.WriteString(kSection, "TipoCertificado", "FILE");
    ini.WriteString(kSection, "CaminhoCertificado", certificate);
    ini.WriteString(kSection, "NomeCertificado", certificateName);
    // A kept password is not sealed again; its stored text stays as it was.
    if (!keepPassword) ini.WriteString(kSection, "SenhaCertificado", fiscal::sealSecret(password));
  }
  ini.UpdateFile();
  // Written after the company's file and only when changed, because this setting serves every
  // company on the workstation.
  if (chain != Settings::instance().get(net::kCaBundleSetting)) {
    Settings::instance().set(net::kCaBundleSetting, chain);
    Settings::instance().save();
  }
  // Set only after both saves, so an Ok result tells the caller that the settings were stored.
  setModalResult(forms::ModalResult::Ok);
  return true;
}

}  // namespace lumenar::invoices
