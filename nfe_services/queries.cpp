// The questions the NF-e component asks the state: is the service up, what
// is the situation of one NF-e, what does the registry say about a taxpayer;
// and the certificates the server can sign with.
#include "nfe_model/access_key.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/format.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/issuing_texts.h"
#include "nfe_services/nfe.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace lumenar::nfe {

namespace {

// Compares ASCII ranges instead of calling isalnum, so the locale plays no part and accented
// letters fail. Empty text passes, which is why the caller checks the length as well.
bool letrasEDigitos(std::string_view texto) {
  for (char c : texto) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void TqelCustomNFe::CheckCertificate() {
  try {
    GetServidor().CheckCertificate();
  } catch (const EqelException&) {
    // A component exception leaves with its own type and message; the handler below gives other
    // standard exceptions the certificate store type.
    throw;
  } catch (const std::exception& e) {
    throw EqelCertStoreException(e.what(), PastaExcecoes());
  }
}

// The list is cleared before the server is asked, so a failure leaves the caller with an empty
// list and not with the certificates of an earlier call. A null pointer is refused first, since
// the clearing would dereference it.
void TqelCustomNFe::ListarCertificados(std::vector<std::string>* lista) {
  if (lista == nullptr) throw EqelCheckParams("A lista do certificado não foi instanciada. ", PastaExcecoes());
  lista->clear();
  try {
    *lista = GetServidor().ListCertificates();
  } catch (const std::exception& e) {
    throw EqelCertStoreException(e.what(), PastaExcecoes());
  }
}

void TqelCustomNFe::StatusDoServico(std::string& retorno) {
  CarregarServidores();
  UpdateIniServidores();
  CheckCertificate();
  TqelNFEInterface& ws = GetInterface();
  const std::string pedido = ws.MontarPedidoStatus();
  ValidarXML(pedido, "STATUS");
  // The request is handed to the log before the call, so it is already recorded when the service
  // fails to answer. ConsultarNF and ConsultaCadastro log theirs after the reply.
  GravarLog(pedido, "ped-sta", "", "");
  try {
    retorno = ws.StatusServico();
  } catch (const std::exception& e) {
    throw EqelNFeException("Erro ao consultar status do serviço: " + std::string(e.what()), PastaExcecoes());
  }
  GravarLog(retorno, "sta", "", "");
}

// Besides filling retorno, this settles what the installation keeps about the key: the reply may
// remove the key's marker, release its number or produce the recipient XML. Those steps run only
// after the reply was received and logged, so a failed call leaves the marker as it was.
void TqelNFe::ConsultarNF(std::string_view chave, std::string& retorno) {
  CarregarServidores();
  UpdateIniServidores();
  CheckCertificate();
  // The digit test below would refuse an accented key too; testing accents first gives the user
  // the more precise message.
  if (GetUtils().StripAccents(chave) != chave) {
    throw EqelNFeCheckParams::CreateFmt("ID da Nota não pode conter acentos: %s", PastaExcecoes(), {chave});
  }
  // The key becomes XML and names files: 44 digits whose check digit is right.
  if (chave.size() != 44 || !SoDigitos(chave) ||
      CalcularDigitoModulo11(chave.substr(0, 43), 9, false) != chave.substr(43)) {
    throw EqelNFeCheckParams("Chave de acesso inválida: " + std::string(chave), PastaExcecoes());
  }
  TqelNFEInterface& ws = GetInterface();
  const std::string pedido = ws.MontarPedidoConsulta(chave);
  ValidarXML(pedido, "CONSULTANF");
  try {
    retorno = ws.ConsultarNF(chave);
  } catch (const std::exception& e) {
    throw EqelNFeException("Erro ao consultar NF-e: " + std::string(e.what()), PastaExcecoes());
  }
  GravarLog(pedido, "ped-sit", "", chave);
  // The id is kept because the recipient XML is later built from the log stored under this same
  // name.
  const std::string idRetorno = GetUtils().LogId("sit", chave);
  GravarLog(retorno, "sit", idRetorno, chave);
  const std::string cStat = GetValorTag("cStat", retorno);
  // With no envelope to read keys from, only the protocols inside the reply can remove a marker.
  LiberarRejeitadas("", retorno);
  // Not being found does not free the number at once: the marker's age decides, as the state may
  // still be working on the batch.
  if (cStat == "217") TratarNaoEncontrada(chave);
  // The recipient XML is built from the log files, so it needs logs on disk as well as an
  // authorised or denied answer.
  if (SalvarLogsEmDisco() && AutorizadaOuDenegada(cStat)) GerarXmlDestinatarioConsulta(chave, idRetorno);
}

// Validates and wraps in one step, so ConsultaCadastro puts no unchecked text into its request.
// For example "CPF" with 12345678901 gives <CPF>12345678901</CPF>. The type is compared exactly,
// so "cpf" in lower case is refused.
std::string TqelNFe::MontarTagDocumento(std::string_view documento, std::string_view tipo) {
  if (tipo != "CNPJ" && tipo != "CPF" && tipo != "IE") {
    throw EqelCheckParams::CreateFmt("Tipo de Documento: %s inválido. Informe: [CNPJ, CPF ou IE]", {}, {tipo});
  }
  // The document becomes XML: digits only for CNPJ and CPF, letters and digits for an IE.
  if (tipo == "CNPJ" && (documento.size() != 14 || !SoDigitos(documento))) {
    throw EqelCheckParams::CreateFmt("O CNPJ %s deve conter exatamente 14 dígitos.", {}, {documento});
  }
  if (tipo == "CPF" && (documento.size() != 11 || !SoDigitos(documento))) {
    throw EqelCheckParams::CreateFmt("O CPF %s deve conter exatamente 11 dígitos.", {}, {documento});
  }
  // Three characters is the minimum and there is no upper limit here. Letters count, so "ISENTO"
  // passes while "12" is refused.
  if (tipo == "IE" && (documento.size() < 3 || !letrasEDigitos(documento))) {
    throw EqelCheckParams::CreateFmt("A Inscrição Estadual %s deve conter pelo menos 3 dígitos.", {}, {documento});
  }
  return "<" + std::string(tipo) + ">" + std::string(documento) + "</" + std::string(tipo) + ">";
}

// The query may go to another state than the component's own, so the UF and cUF of the shared data
// are switched for the duration of the call. An empty uf means the component's own state.
void TqelNFe::ConsultaCadastro(std::string_view documento, std::string_view tipo, std::string& retorno,
                               std::string_view uf) {
  const std::string ufConsulta = uf.empty() ? UF() : std::string(uf);
  CarregarServidores();
  CheckCertificate();
  const std::string tag = MontarTagDocumento(documento, tipo);
  TqelNFEInterface& ws = GetInterface();
  TNFeData& dados = Dados();
  const std::string ufAntes = dados.UF, cUFAntes = dados.cUF;
  // Puts both values back when the function is left, by return or by exception. It holds copies of
  // the old texts and a reference to the live data, and it must exist before the first assignment
  // below.
  struct Restaurar {
    TNFeData& d;
    std::string uf, cuf;
    ~Restaurar() {
      d.UF = uf;
      d.cUF = cuf;
    }
  } restaurar{dados, ufAntes, cUFAntes};
  dados.UF = ufConsulta;
  try {
    dados.cUF = GetCodigoUF(ufConsulta);
  } catch (const std::exception&) {
    // A state without a known code does not stop the query; the code is emptied so that the
    // previous state's code is not used with the new UF.
    dados.cUF.clear();
  }
  const std::string pedido = ws.MontarPedidoCadastro(ufConsulta, tag);
  ValidarXML(pedido, "CONSULTACADASTRO");
  try {
    retorno = ws.ConsultarCadastro(ufConsulta, tag);
  } catch (const std::exception& e) {
    throw EqelNFeException("Erro ao consultar cadastro: " + std::string(e.what()), PastaExcecoes());
  }
  GravarLog(pedido, "ped-cad", "", documento);
  GravarLog(retorno, "cad", "", documento);
}

}  // namespace lumenar::nfe
