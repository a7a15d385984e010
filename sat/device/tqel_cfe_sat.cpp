/*
 * Builds the component and serves its settings, folders, progress events, signing server and batch
 * conversion. Folder setters check a path before storing its text, and getters resolve that text
 * again at each read. The server and the converter receive the current settings each time they are
 * used, so a changed setting needs no separate refresh. Progress text raised here passes through
 * progresso, which masks the secrets before the event sees it.
 */
#include "sat/device/tqel_cfe_sat.h"

#include <thread>

#include "platform/base/ascii.h"
#include "platform/fiscal/tqel_velq_x.h"
#include "sat/device/arquivos_troca.h"
#include "sat/device/biblioteca_sat.h"
#include "sat/device/chamada_sat.h"
#include "platform/base/ini_file.h"
#include "sat/device/pastas.h"
#include "sat/extract/tqel_cfe_sat_print.h"
#include "sat/model/exceptions.h"
#include "sat/model/tx2_converter.h"

namespace lumenar::sat {

TqelCFeSat::TqelCFeSat()
    : AguardarRetornoMFe([](std::chrono::steady_clock::time_point limite) {
        // The limit is tested before the sleep, so a wait begun just short of it can end about 200
        // ms late.
        if (std::chrono::steady_clock::now() >= limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return true;
      }),
      conversor_(std::make_unique<TqelCFeSatConverter>()),
      chamada_(std::make_unique<ChamadaSat>()) {}

// The worker goes first: a call still running keeps the library it needs.
TqelCFeSat::~TqelCFeSat() { chamada_.reset(); }

// Calling an empty std::function throws, hence the test here and in the other events.
void TqelCFeSat::DoProgressLog(const std::string& texto) {
  if (OnProgressLog) OnProgressLog(texto);
}

// Masking comes before the virtual call, so an override of DoProgressLog also gets masked text.
void TqelCFeSat::progresso(const std::string& texto) { DoProgressLog(MascararSegredos(texto, segredos())); }

void TqelCFeSat::DoLog(const std::string& nome, const std::string& sessao, const std::string& arquivo,
                       const std::string& conteudo) {
  if (OnLog) OnLog(nome, sessao, arquivo, conteudo);
}

void TqelCFeSat::DoXmlCopiaSeguranca(const std::string& arquivo) {
  if (OnXmlCopiaSeguranca) OnXmlCopiaSeguranca(arquivo);
}

// Built anew on each call, so a password changed a moment ago is already masked in the next text.
std::vector<std::string> TqelCFeSat::segredos() const {
  std::vector<std::string> lista{CodigoAtivacao, interfaceRede_.Valor(TInterfaceRede::Senha),
                                 interfaceRede_.Valor(TInterfaceRede::Proxy_senha)};
  lista.insert(lista.end(), segredosExtras_.begin(), segredosExtras_.end());
  return lista;
}

void TqelCFeSat::SetNomeDllSat(std::string_view caminho) {
  nomeDllSat_ = caminho;
  // The pointer is shared: this drops only the component's own hold, and the library object lives
  // on while another holder keeps it.
  biblioteca_.reset();
}

void TqelCFeSat::SetUF(std::string_view uf) { uf_ = toUpperAscii(uf); }

// Takes the member by reference: the first read of an empty setting stores the default in it, so a
// getter changes the object. DiretorioLogErro has an empty default, stays empty and therefore
// reads as the program folder.
std::string TqelCFeSat::pasta(std::string& valor, std::string_view chave, std::string_view padrao) {
  if (valor.empty()) valor = padrao;
  return LerPastaCFe(chave, valor);
}

std::string TqelCFeSat::DiretorioTemplates() { return pasta(diretorioTemplates_, "DiretorioTemplates", "Templates\\"); }
std::string TqelCFeSat::DiretorioEsquemas() { return pasta(diretorioEsquemas_, "DiretorioEsquemas", "Esquemas\\"); }
std::string TqelCFeSat::DiretorioLog() { return pasta(diretorioLog_, "DiretorioLog", "Log\\"); }
std::string TqelCFeSat::DiretorioLogErro() { return pasta(diretorioLogErro_, "DiretorioLogErro", ""); }
std::string TqelCFeSat::DiretorioCopiaSeguranca() {
  return pasta(diretorioCopiaSeguranca_, "DiretorioCopiaSeguranca", "CopiaSeguranca\\");
}

void TqelCFeSat::SetDiretorioTemplates(std::string_view p) {
  // Called only for its exception: a refused folder leaves the earlier setting in place. The other
  // folder setters keep the same order.
  MapearPastaCFe("DiretorioTemplates", p);
  diretorioTemplates_ = p;
}
void TqelCFeSat::SetDiretorioEsquemas(std::string_view p) {
  MapearPastaCFe("DiretorioEsquemas", p);
  diretorioEsquemas_ = p;
}
void TqelCFeSat::SetDiretorioLog(std::string_view p) {
  // Empty text creates nothing here; the next read of the setting puts the default in its place.
  if (!p.empty()) CriarPastaCFe("DiretorioLog", p);
  diretorioLog_ = p;
}
void TqelCFeSat::SetDiretorioLogErro(std::string_view p) {
  const std::filesystem::path local = p.empty() ? std::filesystem::path() : CriarPastaCFe("DiretorioLogErro", p);
  diretorioLogErro_ = p;
  // The exception log gets the resolved path, while the member keeps the text as written. Empty
  // text hands over an empty path, not the program folder.
  SetDiretorioLogExcecao(local.string());
}
void TqelCFeSat::SetDiretorioCopiaSeguranca(std::string_view p) {
  if (!p.empty()) CriarPastaCFe("DiretorioCopiaSeguranca", p);
  diretorioCopiaSeguranca_ = p;
}
void TqelCFeSat::SetDiretorioArquivoMFe(std::string_view p) {
  // Empty is stored as it is and no default ever replaces it, so an empty value goes on meaning
  // that no folder is named.
  if (!p.empty()) MapearPastaCFe("DiretorioArquivoMFe", p);
  diretorioArquivoMFe_ = p;
}
void TqelCFeSat::SetDiretorioArquivoRetornoMFe(std::string_view p) {
  if (!p.empty()) MapearPastaCFe("DiretorioArquivoRetornoMFe", p);
  diretorioArquivoRetornoMFe_ = p;
}

// The server is created on first use and then kept, but the settings are copied on every call. A
// change to the e-mail or certificate settings reaches it only at the next GetServidor; the
// reference stays owned by this component.
fiscal::TqelVelqX& TqelCFeSat::GetServidor() {
  if (!servidor_) servidor_ = std::make_unique<fiscal::TqelVelqX>();
  fiscal::TqelVelqX& s = *servidor_;
  s.Signature.CertificateName = NomeCertificado;
  // An empty path or password is not copied, so the server keeps the value it already had.
  if (!CaminhoCertificado.empty()) {
    s.Connection.CertificateFile = CaminhoCertificado;
    s.Signature.CertificateFile = CaminhoCertificado;
  }
  if (!SenhaCertificado.empty()) {
    s.Connection.CertificatePassword = SenhaCertificado;
    s.Signature.CertificatePassword = SenhaCertificado;
  }
  s.DiagnosticMode = DiagnosticMode;
  s.Smtp.From = email_.EmailRemetente;
  s.Smtp.Host = email_.ServidorSmtp;
  s.Smtp.User = email_.Usuario;
  s.Smtp.Password = email_.Senha;
  s.Smtp.Subject = email_.Assunto;
  s.Smtp.Message = email_.Mensagem;
  s.Smtp.Port = email_.Porta;
  s.Smtp.Authenticate = email_.Autenticacao;
  s.Smtp.Bcc = email_.CCo;
  s.Smtp.Cc = email_.CC;
  s.Smtp.TimeOut = email_.TimeOut;
  s.Smtp.Html = email_.ConteudoHtml;
  return s;
}

void TqelCFeSat::ListarCertificados(std::vector<std::string>* lista) {
  progresso("Iniciando a listagem dos certificados.");
  if (lista == nullptr) throw EqelCFeSatParamsException("A lista do certificado não foi instanciada.");
  try {
    // Filled into a local list first, so a failure leaves the caller's list as it was.
    std::vector<std::string> nomes = GetServidor().ListCertificates();
    *lista = std::move(nomes);
  } catch (const std::exception& e) {
    progresso(std::string("Problema ao listar os certificados: ") + e.what());
    throw EqelCFeSatListarCertificadosException(e.what());
  }
  progresso("Listagem dos certificados concluída.");
}

void TqelCFeSat::ConverterLoteParaXml(std::string_view lote, TVersaoEsquema versao, std::string& xml) {
  progresso("Iniciando conversão do lote para XML");
  try {
    conversor_->SetDiretorioLogErro(DiretorioLogErro());
    conversor_->SetDiretorioTemplates(DiretorioTemplates());
    // The callback captures this, which holds because the converter belongs to this object. Its
    // lines take the masked road of progresso.
    conversor_->SetOnProgressLog([this](const std::string& texto) { progresso(texto); });
    // Assigned only once Converter has returned; when it throws, the caller's xml keeps its old
    // text.
    xml = conversor_->Converter(lote, versao);
  } catch (const EqelCFeSatDataSetException&) {
    // The first matching handler wins, so these two types must stand before std::exception to
    // reach the caller with their own type and message instead of the general prefix.
    throw;
  } catch (const EqelCFeSatConverterException&) {
    throw;
  } catch (const std::exception& e) {
    throw EqelCFeSatConverterLoteParaXmlException(std::string("Problema ao converter lote para XML: ") + e.what());
  }
  progresso("Finalizando conversão do lote para XML");
}

}  // namespace lumenar::sat
