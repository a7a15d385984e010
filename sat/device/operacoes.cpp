// The device operations: each checks the settings, calls the library on the
// worker thread (or exchanges files with the integrator), logs the request and
// the answer, and hands the answer back. The component never judges the
// answer's code; a log that cannot be written after the device acted never
// costs the caller the answer.
#include <filesystem>

#include "nfe_model/format.h"
#include "platform/base/ascii.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"
#include "sat/device/arquivos_troca.h"
#include "sat/device/biblioteca_sat.h"
#include "sat/device/chamada_sat.h"
#include "sat/device/modelos.h"
#include "sat/device/pastas.h"
#include "sat/device/resposta_sat.h"
#include "sat/device/tqel_cfe_sat.h"
#include "sat/model/exceptions.h"

namespace lumenar::sat {

namespace fs = std::filesystem;
using nfe::FormatFmt;

// What is done with an answer before it is logged and returned.
enum class Tratamento { Nenhum, RemoverQuebras, Venda, DecodificarLogs };

// Fixed data of one operation, held as a static const in its method and filled by position: a new
// field belongs at the end, with a default, or the existing initialisers shift. The views point at
// string literals, so they stay valid throughout.
struct TqelCFeSat::Operacao {
  std::string_view nome;  // as the progress text names it
  std::string_view sufixo;
  std::string_view conclusao;
  std::string_view prefixo;
  // Throws the operation's own exception type; it points at an instance of the lancar template
  // below, so the struct needs no type parameter.
  void (*lancar)(const std::string& mensagem);
  Tratamento tratamento = Tratamento::Nenhum;
  std::string_view sufixoMFe = {};
  // Log suffix of the request sent to the integrator; when empty, executarMFe does not log the
  // request, as for ExtrairLogs.
  std::string_view requisicaoMFe = {};
  std::string_view modeloMFe = {};
  // The four answer failures of the integrator pass to the caller as they are.
  bool respostaMFeSemEmbrulho = true;
};

namespace {

template <typename E>
[[noreturn]] void lancar(const std::string& mensagem) {
  throw E(mensagem);
}

// Removes CR LF pairs and leaves a lone CR or LF in place. The search resumes at em because the
// erase moved the following text there: in "A\r\n\r\nB" both pairs are found at index 1, giving
// "AB".
std::string removerQuebras(std::string texto) {
  for (std::size_t em = texto.find("\r\n"); em != std::string::npos; em = texto.find("\r\n", em)) texto.erase(em, 2);
  return texto;
}

// The device log of an ExtrairLogs answer of the published form for this
// session; any other answer as it came.
std::string decodificarLogs(const std::string& resposta, int sessao) {
  if (!RespostaSat::Valida(resposta, sessao)) return resposta;
  // CR LF pairs are taken out of the Base64 text before decoding. An empty field has no log to
  // decode, so the whole answer is returned.
  const std::string campo = removerQuebras(RespostaSat(resposta, sessao).Campo(6));
  if (campo.empty()) return resposta;
  fiscal::TqelVelqUtils utils;
  std::string bruto;
  try {
    bruto = utils.DecodeBase64(campo);
  } catch (const std::exception&) {
    return resposta;  // a garbled log: the answer as it came, never lost
  }
  std::string texto;
  for (const char c : bruto) {
    // Puts a CR before a bare LF and leaves an existing CR LF alone, by looking at the last
    // character already written: "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (c == '\n' && (texto.empty() || texto.back() != '\r')) texto += '\r';
    texto += c;
  }
  return texto;
}

// The two texts an answer yields: log goes to the log file, resultado to the caller. They differ
// just for Venda, where the log keeps the line breaks.
struct Tratada {
  std::string log;
  std::string resultado;
};

// Takes all it needs as arguments and touches no component state, because chamarBiblioteca's late
// handler calls it as well as the normal path.
Tratada tratar(Tratamento t, const std::string& resposta, int sessao) {
  switch (t) {
    case Tratamento::RemoverQuebras: {
      std::string limpa = removerQuebras(resposta);
      return {limpa, limpa};
    }
    case Tratamento::Venda:
      return {resposta, removerQuebras(resposta)};
    case Tratamento::DecodificarLogs: {
      std::string texto = decodificarLogs(resposta, sessao);
      return {texto, texto};
    }
    case Tratamento::Nenhum:
      break;
  }
  return {resposta, resposta};
}

// True for the four exceptions TratarRetornoMFe throws and for types derived from them. Rethrowing
// these unchanged lets a caller tell a missing answer from an empty or unreadable one.
bool ehFalhaRespostaMFe(const std::exception& e) {
  return dynamic_cast<const EqelCFeSatRetornoInvalidoException*>(&e) != nullptr ||
         dynamic_cast<const EqelCFeSatArquivoDeSaidaNaoEncontradoException*>(&e) != nullptr ||
         dynamic_cast<const EqelCFeSatRetornoVazioException*>(&e) != nullptr ||
         dynamic_cast<const EqelCFeSatRetornoNumeroInvalidoException*>(&e) != nullptr;
}

bool soDigitos(std::string_view texto) {
  for (const char c : texto) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::size_t caracteres(std::string_view utf8) {
  std::size_t n = 0;
  // Counts the bytes that do not continue a UTF-8 character (continuation bytes have the form
  // 10xxxxxx): "ação" has 6 bytes and counts 4.
  for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The CFe element of a sale, Base64-encoded, for the integrator.
std::string cfeEmBase64(std::string_view xml) {
  fiscal::TqelVelqUtils& utils = GetVelqUtils();
  std::string cfe;
  // local-name() finds CFe whatever namespace the sale declares. Both callers catch the exception
  // below and wrap it with their own operation's prefix.
  if (!utils.XPathValue(xml, "//*[local-name()=\"CFe\"]", fiscal::kNodeXml, {}, cfe)) {
    throw EqelCFeSatEnviarDadosVendaException("Não foi possível identificar a tag <CFe> no xml de envio.");
  }
  return utils.EncodeBase64(cfe);
}

}  // namespace

// Turns a failure into the operation's own exception, its prefix before the cause: for
// ExtrairLogs, "Problema ao extrair os logs: " and then e.what(). Callers count on it not
// returning; executarMFe has no return after it. The type of op.lancar carries no such promise,
// hence the terminate.
[[noreturn]] void TqelCFeSat::embrulhar(const Operacao& op, const std::exception& e) {
  op.lancar(std::string(op.prefixo) + e.what());
  std::terminate();  // lancar always throws
}

void TqelCFeSat::registrarPedido(const Operacao& op, std::string_view conteudo, std::string_view sufixo,
                                 std::string_view extensao, int sessao) {
  // The device has not acted yet: a request that cannot be logged is not sent.
  try {
    GerarArquivoLog(conteudo, sufixo, DiretorioLog(), extensao, std::to_string(sessao));
  } catch (const std::exception& e) {
    embrulhar(op, e);
  }
}

// First step of every operation, called directly or through executar or consultar. It runs outside
// any wrapping, so a bad setting reaches the caller as its own exception type, without the
// operation's prefix. The notice is reported before the settings are checked, so a failed check
// does not hold it back.
void TqelCFeSat::preparar(int sessao) {
  chamada_->ExigirLivre();
  if (std::optional<std::string> aviso = chamada_->AvisoAtrasado()) progresso(*aviso);
  VerificarParametros(sessao);
}

void TqelCFeSat::anunciar(const Operacao& op, int sessao) {
  progresso(FormatFmt("Executando método %s da DLL %s com número da sessão %d", {op.nome, nomeDllSat_, sessao}));
}

// --- Checks and binding ---

void TqelCFeSat::VerificarParametros(int sessao) {
  // With an error_code, a path that cannot be examined counts as a missing library instead of
  // throwing a filesystem error. The test applies with UtilizarMFe set too, because preparar does
  // not look at that setting.
  std::error_code ec;
  if (nomeDllSat_.empty() || !fs::exists(nomeDllSat_, ec)) {
    throw EqelCFeSatNomeDllVazioException("A DLL: " + nomeDllSat_ + " não foi encontrada.");
  }
  // Binds the library when none is held yet. This comes before the remaining checks, so a library
  // that does not load is reported ahead of a bad CNPJ, UF or code.
  if (!biblioteca_) carregarBiblioteca();
  if (CnpjContribuinte.size() != 14 || !soDigitos(CnpjContribuinte)) {
    throw EqelCFeSatCNPJContribuinteInvalidoException("O CNPJ do contribuinte deve conter 14 dígitos.");
  }
  if (CnpjSoftwareHouse.size() != 14 || !soDigitos(CnpjSoftwareHouse)) {
    throw EqelCFeSatCNPJSoftwareHouseInvalidoException("O CNPJ da software house deve conter 14 dígitos.");
  }
  bool ufValida = false;
  for (const std::string& sigla : CarregarSiglasUF()) ufValida = ufValida || equalsNoCase(sigla, uf_);
  if (uf_.size() != 2 || !ufValida) {
    throw EqelCFeSatUFInvalidaException("A UF: " + uf_ + " configurada é inválida. Utilizar sigla da UF. Ex: SP");
  }
  // The limits count characters, not bytes: 32 accented letters of two bytes each take 64 bytes
  // and still pass.
  const std::size_t tamanho = caracteres(CodigoAtivacao);
  if (tamanho < 8 || tamanho > 32) {
    throw EqelCFeSatCodigoAtivacaoInvalidoException("Código de ativação deve conter de 8 à 32 caracteres.");
  }
  // Measures the decimal text: 999999 passes, while 1000000 has 7 characters and is refused.
  if (std::to_string(sessao).size() > 6) {
    throw EqelCFeSatNumeroSessaoInvalidoException("O número de sessão não deve possuir mais do que 6 dígitos.");
  }
}

void TqelCFeSat::carregarBiblioteca() {
  progresso("Iniciando carregamento dos métodos da DLL SAT.");
  // A failure that already has the loading exception's type keeps its message; others are
  // converted to it. biblioteca_ stays empty when loading throws, so the next operation tries
  // again.
  try {
    biblioteca_ = BibliotecaSat::Carregar(nomeDllSat_, VersaoEsquema);
  } catch (const EqelCFeSatLoadDLLFunctionsException&) {
    throw;
  } catch (const std::exception& e) {
    throw EqelCFeSatLoadDLLFunctionsException(std::string("Problema ao carregar funções da DLL: ") + e.what());
  }
  progresso("Finalizando carregamento dos métodos da DLL SAT.");
}

// --- The common course ---

void TqelCFeSat::registrarResposta(const Operacao& op, int sessao, const std::string& conteudo) {
  // The device has acted: a log that cannot be written is reported, and the
  // answer still goes back.
  try {
    GerarArquivoLog(conteudo, op.sufixo, DiretorioLog(), "txt", std::to_string(sessao));
  } catch (const std::exception& e) {
    progresso(e.what());
  }
}

// Saves the receipt that a sale's answer carries in field 7; an empty field leaves nothing to
// copy. The save's own exception is reported as progress and not thrown, because the sale has
// already been answered.
void TqelCFeSat::copiarCupom(const std::string& resposta) {
  const std::string campo = GetCampoRespostaSAT(resposta, 7);
  if (campo.empty()) return;
  try {
    SalvarXMLCopiaSeguranca(campo, "AD");
  } catch (const EqelCFeSatSalvarXMLCopiaSegurancaException& e) {
    progresso(std::string("Erro ao salvar copia de segurança") + e.what());
  }
}

// The library path shared by the operations: run the call on the worker, treat the answer, log it,
// and copy the receipt of a sale. preparar must have run first, since biblioteca_ is used without
// a test for null. Failures up to the treatment of the answer get the operation's prefix, except a
// timeout.
std::string TqelCFeSat::chamarBiblioteca(const Operacao& op, int sessao, const Chamada& chamada) {
  // The worker's lambda holds this shared pointer too, so the BibliotecaSat object lives as long
  // as a running call needs it, even if the component replaces biblioteca_ meanwhile.
  std::shared_ptr<BibliotecaSat> biblioteca = biblioteca_;
  // What the worker needs when the answer comes after the caller gave up.
  fs::path pastaLog, pastaCopia;
  try {
    pastaLog = MapearPastaCFe("DiretorioLog", DiretorioLog());
    pastaCopia = MapearPastaCFe("DiretorioCopiaSeguranca", DiretorioCopiaSeguranca());
  } catch (const std::exception& e) {
    embrulhar(op, e);
  }
  const Tratamento tratamento = op.tratamento;
  const std::string sufixo(op.sufixo);
  // Copied now because the list can change once this call returns: TrocarCodigoDeAtivacao empties
  // segredosExtras_ on its way out, after a timeout too.
  const std::vector<std::string> ocultos = segredos();
  const bool emulador = UtilizarEmuladorSefaz;
  // Does for a late answer what registrarResposta and copiarCupom do for a prompt one, but with
  // the folders, secrets and settings copied above, since the component may have been changed by
  // the time it runs.
  auto tarde = [=](const std::string& resposta) {
    const Tratada t = tratar(tratamento, resposta, sessao);
    try {
      GravarLogTroca(pastaLog, MascararSegredos(t.log, ocultos), sufixo, "txt", std::to_string(sessao));
    } catch (const std::exception&) {
      // The copy below matters more than the log; the exception log has the line.
    }
    if (tratamento == Tratamento::Venda) {
      if (const std::optional<CupomCFe> cupom = DecodificarCupomCFe(GetCampoRespostaSAT(t.resultado, 7), emulador)) {
        GravarCopiaCFe(pastaCopia, "AD", *cupom);
      }
    }
  };
  std::string resposta;
  // The answer becomes a string inside the lambda, on the worker, so the library's own pointer is
  // not handed back to this thread. A timeout keeps its type, because the device may still finish
  // the call and the caller must be able to tell that from other failures.
  try {
    resposta = chamada_->Executar(sessao, TimeOutSAT,
                                  [biblioteca, chamada] { return PCharToStr(chamada(biblioteca->Funcoes())); }, tarde);
  } catch (const EqelCFeSatTempoEsgotadoException&) {
    throw;
  } catch (const std::exception& e) {
    embrulhar(op, e);
  }
  Tratada t;
  try {
    t = tratar(tratamento, resposta, sessao);
    progresso(std::string(op.conclusao));
  } catch (const std::exception& e) {
    embrulhar(op, e);
  }
  registrarResposta(op, sessao, t.log);
  if (tratamento == Tratamento::Venda) copiarCupom(t.resultado);
  return t.resultado;
}

std::string TqelCFeSat::executar(const Operacao& op, int sessao, const Chamada& chamada) {
  preparar(sessao);
  anunciar(op, sessao);
  return chamarBiblioteca(op, sessao, chamada);
}

// Like executar, but with a choice between library and integrator. The caller builds valoresMFe in
// both cases; it goes unused when UtilizarMFe is off.
std::string TqelCFeSat::consultar(const Operacao& op, int sessao, const std::vector<std::string>& valoresMFe,
                                  const Chamada& chamada) {
  preparar(sessao);
  anunciar(op, sessao);
  return UtilizarMFe ? executarMFe(op, sessao, op.modeloMFe, valoresMFe) : chamarBiblioteca(op, sessao, chamada);
}

// Fills the template, logs the request, waits for the integrator's file and logs the answer.
// valores must follow the order of the template's "%s" marks: too few make PreencherModelo throw
// before anything is sent, while surplus ones go unnoticed.
std::string TqelCFeSat::executarMFe(const Operacao& op, int sessao, std::string_view modelo,
                                    const std::vector<std::string>& valores) {
  const std::string sess = std::to_string(sessao);
  try {
    const std::string requisicao = PreencherModelo(CarregarTemplate(modelo), valores);
    if (!op.requisicaoMFe.empty()) {
      GerarArquivoLog(MascararSegredos(requisicao, segredos()), op.requisicaoMFe, DiretorioLog(), "xml", sess);
    }
    if (op.nome == "ConsultarNumeroSessao") {
      progresso(FormatFmt("Executando método ConsultarNumeroSessao do Integrador com número da sessão %d", {sessao}));
    }
    const std::string resposta = TrocarArquivosMFe(requisicao, sess);
    // Of the treatments, just the log decoding applies to an integrator answer; the RemoverQuebras
    // of ConsultarNumeroSessao takes effect on the library path alone.
    const Tratada t = tratar(op.tratamento == Tratamento::DecodificarLogs ? op.tratamento : Tratamento::Nenhum,
                             resposta, sessao);
    if (op.nome != "ConsultarSat" && op.nome != "ConsultarNumeroSessao") progresso(std::string(op.conclusao));
    GerarArquivoLog(MascararSegredos(t.log, segredos()), op.sufixoMFe, DiretorioLog(), "xml", sess);
    return t.resultado;
  } catch (const std::exception& e) {
    // The bare throw keeps the exception's real type. ConsultarNumeroSessao sets the flag to
    // false, so there even the four answer failures get the operation's prefix.
    if (op.respostaMFeSemEmbrulho && ehFalhaRespostaMFe(e)) throw;
    embrulhar(op, e);
  }
}

// --- The operations ---

std::string TqelCFeSat::AtivarSAT(int sessao, std::uint8_t subComando) {
  static const Operacao op{"AtivarSAT", "ret-ativar-cfe", "Execução do método AtivarSAT concluído",
                           "Problema ao atualizar o SAT: ", lancar<EqelCFeSatAtivarSatException>};
  preparar(sessao);
  anunciar(op, sessao);
  const int comando = subComando;
  const int uf = GetCodigoUFCFe(uf_);  // a state: VerificarParametros checked it
  // Copied into locals because the lambda may still be running on the worker after a timeout has
  // sent the caller back. Naming the members inside it would capture this and read the component
  // at that later moment. The c_str pointers stay valid because the closure owns the strings.
  const std::string codigo = CodigoAtivacao, cnpj = CnpjContribuinte;
  return chamarBiblioteca(op, sessao, [=](const FuncoesSat& f) {
    return f.AtivarSAT(sessao, comando, codigo.c_str(), cnpj.c_str(), uf);
  });
}

namespace {
// The operations that pass only the session and the activation code.
TqelCFeSat::Chamada chamadaSimples(FuncoesSat::SessaoCodigo FuncoesSat::*funcao, int sessao, std::string codigo) {
  // funcao selects one function pointer inside FuncoesSat, looked up when the worker makes the
  // call, so one helper serves several operations. The closure keeps its own copy of codigo.
  return [=](const FuncoesSat& f) { return (f.*funcao)(sessao, codigo.c_str()); };
}
}  // namespace

std::string TqelCFeSat::BloquearSAT(int sessao) {
  static const Operacao op{"BloquearSAT", "ret-bloquear-cfe", "Execução do método BloquearSAT concluído",
                           "Problema ao bloquear o SAT: ", lancar<EqelCFeSatBloquearSatException>};
  return executar(op, sessao, chamadaSimples(&FuncoesSat::BloquearSAT, sessao, CodigoAtivacao));
}

std::string TqelCFeSat::DesbloquearSAT(int sessao) {
  static const Operacao op{"DesbloquearSAT", "ret-desbloquear-cfe", "Execução do método DesbloquearSAT concluído",
                           "Problema ao desbloquear o SAT: ", lancar<EqelCFeSatDesbloquearSatException>};
  return executar(op, sessao, chamadaSimples(&FuncoesSat::DesbloquearSAT, sessao, CodigoAtivacao));
}

std::string TqelCFeSat::AtualizarSoftwareSAT(int sessao) {
  static const Operacao op{"AtualizarSoftwareSAT", "ret-attsoft-cfe",
                           "Execução do método AtualizarSoftwareSAT concluído",
                           "Problema ao solicitar atualização do SAT: ",
                           lancar<EqelCFeSatAtualizarSoftwareSATException>};
  return executar(op, sessao, chamadaSimples(&FuncoesSat::AtualizarSoftwareSAT, sessao, CodigoAtivacao));
}

std::string TqelCFeSat::TrocarCodigoDeAtivacao(int sessao, std::uint8_t opcao, std::string_view novoCodigo,
                                               std::string_view confirmacao) {
  static const Operacao op{"TrocarCodigoDeAtivacao", "ret-trocacodativ-cfe",
                           "Execução do método TrocarCodigoDeAtivacao concluído",
                           "Problema ao trocar código de ativação no SAT: ",
                           lancar<EqelCFeSatTrocarCodigoDeAtivacaoException>};
  const int escolha = opcao;
  const std::string codigo = CodigoAtivacao, novo(novoCodigo), confirma(confirmacao);
  // Filled before executar, because chamarBiblioteca copies segredos() during the call for
  // masking. Limpar empties the list when this method ends, by return or by exception, so the
  // component does not keep the codes.
  segredosExtras_ = {novo, confirma};
  struct Limpar {
    std::vector<std::string>& lista;
    ~Limpar() { lista.clear(); }
  } limpar{segredosExtras_};
  return executar(op, sessao, [=](const FuncoesSat& f) {
    return f.TrocarCodigoDeAtivacao(sessao, codigo.c_str(), escolha, novo.c_str(), confirma.c_str());
  });
}

std::string TqelCFeSat::ComunicarCertificadoICPBRASIL(int sessao, std::string_view certificado) {
  static const Operacao op{"ComunicarCertificadoICPBRASIL", "ret-certicp-cfe",
                           "Concluindo método ComunicarCertificadoICPBRASIL",
                           "Problema ao comunicar o certificado para o SAT: ",
                           lancar<EqelCFeSatComunicarCertificadoICPBRASILException>};
  preparar(sessao);
  progresso("Executando CheckParamsComunicarCertificadoICPBrasil");
  if (certificado.empty()) throw EqelCFeSatCertificadoICPBrasilVazioException("O certificado não pode ser vazio.");
  anunciar(op, sessao);
  const std::string codigo = CodigoAtivacao, texto(certificado);
  return chamarBiblioteca(op, sessao, [=](const FuncoesSat& f) {
    return f.ComunicarCertificadoICPBRASIL(sessao, codigo.c_str(), texto.c_str());
  });
}

std::string TqelCFeSat::AssociarAssinatura(int sessao) {
  static const Operacao op{"AssociarAssinatura", "ret-assocass-cfe", "Execução do método AssociarAssinatura concluído",
                           "Problema ao associar assinatura do SAT: ", lancar<EqelCFeSatAssociarAssinaturaException>};
  preparar(sessao);
  anunciar(op, sessao);
  // Software house first, then contributor: two CNPJs of 14 digits, already checked by preparar,
  // make 28. The text that is signed must be the very text sent, so both uses share par.
  const std::string par = CnpjSoftwareHouse + CnpjContribuinte, codigo = CodigoAtivacao;
  std::string assinatura;
  try {
    assinatura = GetServidor().SignText(par);
  } catch (const std::exception& e) {
    embrulhar(op, e);
  }
  return chamarBiblioteca(op, sessao, [=](const FuncoesSat& f) {
    return f.AssociarAssinatura(sessao, codigo.c_str(), par.c_str(), assinatura.c_str());
  });
}

// Fills the network template from interfaceRede_. CarregarTemplate stands outside the try, so a
// missing template keeps its own exception type; a later failure quotes TipoInter as its sole
// setting, which keeps the passwords out of the message.
std::string TqelCFeSat::montarXmlInterfaceDeRede(int sessao, bool mascarar) {
  progresso(FormatFmt("Montando XML de Configuração da Interface de Rede com número da sessão %d", {sessao}));
  const std::string modelo = CarregarTemplate("configurar_interface_de_rede.xml");
  try {
    // The mask goes into a copy, leaving interfaceRede_ with the real passwords. An empty password
    // stays empty, so the log still shows that none was set.
    TInterfaceRede rede = interfaceRede_;
    if (mascarar) {
      for (const TInterfaceRede::Propriedade p : {TInterfaceRede::Senha, TInterfaceRede::Proxy_senha}) {
        if (!rede.Valor(p).empty()) rede.Escrever(p, kMascaraSegredo);
      }
    }
    const auto elementos = rede.Elementos();
    return PreencherModelo(modelo, std::vector<std::string>(elementos.begin(), elementos.end()));
  } catch (const std::exception&) {
    throw EqelCFeSatConfigurarInterfaceDeRedeException(FormatFmt(
        "Erro ao montar o XML de Configuração da Interface de Rede com os parâmetros: %s ",
        {interfaceRede_.Valor(TInterfaceRede::TipoInter)}));
  }
}

std::string TqelCFeSat::ConfigurarInterfaceDeRede(int sessao, std::string_view xml) {
  static const Operacao op{"ConfigurarInterfaceDeRede", "ret-confrede-cfe",
                           "Concluindo método ConfigurarInterfaceDeRede",
                           "Problema ao configurar interface de rede no SAT: ",
                           lancar<EqelCFeSatConfigurarInterfaceDeRedeException>};
  preparar(sessao);
  // A given xml is sent as it is; an empty one means the document is built from interfaceRede_. It
  // is then built twice, with the real passwords for the device and masked for the log, and the
  // two must not be swapped.
  const std::string enviado = xml.empty() ? montarXmlInterfaceDeRede(sessao, false) : std::string(xml);
  const std::string registrado = xml.empty() ? montarXmlInterfaceDeRede(sessao, true) : enviado;
  GerarArquivoLog(MascararSegredos(registrado, segredos()), "conf-cfe", DiretorioLog(), "xml", std::to_string(sessao));
  anunciar(op, sessao);
  const std::string codigo = CodigoAtivacao;
  return chamarBiblioteca(op, sessao, [=](const FuncoesSat& f) {
    return f.ConfigurarInterfaceDeRede(sessao, codigo.c_str(), enviado.c_str());
  });
}

std::string TqelCFeSat::ConsultarSAT(int sessao) {
  static const Operacao op{"ConsultarSat", "ret-conssat-cfe", "Concluindo método ConsultarSat",
                           "Problema ao consultar status de comunicação do AC com o aparelho SAT: ",
                           lancar<EqelCFeSatConsultarSatException>, Tratamento::Nenhum, "ret-conssat-mfe-cfe",
                           "conssat-mfe-cfe", "consulta_mfe.xml"};
  const std::string s = std::to_string(sessao);
  return consultar(op, sessao, {s, s}, [=](const FuncoesSat& f) { return f.ConsultarSAT(sessao); });
}

std::string TqelCFeSat::ConsultarStatusOperacional(int sessao) {
  static const Operacao op{"ConsultarStatusOperacional", "ret-statusoper-cfe",
                           "Concluindo método ConsultarStatusOperacional",
                           "Problema ao consultar status operacional do SAT: ",
                           lancar<EqelCFeSatConsultarStatusOperacionalException>, Tratamento::Nenhum,
                           "ret-statusoper-mfe-cfe", "env-statusoper-mfe-cfe", "consultaStatusOperacional_mfe.xml"};
  const std::string s = std::to_string(sessao);
  // The code is escaped for the integrator because PreencherModelo inserts values untouched, and a
  // "&" or "<" would break the XML request. The library takes the code unescaped.
  return consultar(op, sessao, {s, s, EscaparXmlCFe(CodigoAtivacao)},
                   chamadaSimples(&FuncoesSat::ConsultarStatusOperacional, sessao, CodigoAtivacao));
}

std::string TqelCFeSat::ExtrairLogs(int sessao) {
  static const Operacao op{"ExtrairLogs", "ret-extrairlogs-cfe", "Execução do método ExtrairLogs concluído",
                           "Problema ao extrair os logs: ", lancar<EqelCFeSatExtrairLogsException>,
                           Tratamento::DecodificarLogs, "ret-extrairlogs-mfe-cfe", "", "ExtrairLogs_mfe.xml"};
  const std::string s = std::to_string(sessao);
  return consultar(op, sessao, {s, s, EscaparXmlCFe(CodigoAtivacao)},
                   chamadaSimples(&FuncoesSat::ExtrairLogs, sessao, CodigoAtivacao));
}

std::string TqelCFeSat::ConsultarNumeroSessao(int sessao, int sessaoConsultada) {
  static const Operacao op{"ConsultarNumeroSessao", "ret-conssessao-cfe", "Concluindo método ConsultarNumeroSessao",
                           "Problema ao consultar número da sessão no SAT: ",
                           lancar<EqelCFeSatConsultarNumeroSessaoException>, Tratamento::RemoverQuebras,
                           "ret-conssessao-mfe-cfe", "conssessao-mfe-cfe", "ConsultarNumeroSessao_mfe.xml", false};
  preparar(sessao);
  const std::string s = std::to_string(sessao);
  // Branches here and not through consultar, because the library path has a request to log before
  // the call, and executarMFe announces this operation itself on the integrator path.
  if (UtilizarMFe) {
    return executarMFe(op, sessao, op.modeloMFe, {s, s, EscaparXmlCFe(CodigoAtivacao), std::to_string(sessaoConsultada)});
  }
  anunciar(op, sessao);
  registrarPedido(op, std::to_string(sessaoConsultada), "conssessao-cfe", "txt", sessao);
  const std::string codigo = CodigoAtivacao;
  return chamarBiblioteca(op, sessao, [=](const FuncoesSat& f) {
    return f.ConsultarNumeroSessao(sessao, codigo.c_str(), sessaoConsultada);
  });
}

std::string TqelCFeSat::TesteFimAFim(int sessao, std::string_view xml) {
  static const Operacao op{"TesteFimAFim", "ret-testefimafim-cfe", "Execução do método TesteFimAFim concluído",
                           "Problema ao utilizar o TesteFimAFim do SAT: ", lancar<EqelCFeSatTesteFimAFimException>,
                           Tratamento::Nenhum, "ret-testefimafim-mfe-cfe", "testefimafim-mfe-cfe", "fimAFim_mfe.xml"};
  preparar(sessao);
  anunciar(op, sessao);
  const std::string s = std::to_string(sessao), venda(xml);
  if (UtilizarMFe) {
    // The integrator receives the CFe element in Base64, while the library below gets the whole
    // document. A sale without that element is refused before a request is written.
    std::string base64;
    try {
      base64 = cfeEmBase64(venda);
    } catch (const std::exception& e) {
      embrulhar(op, e);
    }
    return executarMFe(op, sessao, op.modeloMFe, {s, s, EscaparXmlCFe(CodigoAtivacao), base64});
  }
  registrarPedido(op, venda, "testefimafim-cfe", "xml", sessao);
  const std::string codigo = CodigoAtivacao;
  return chamarBiblioteca(op, sessao, [=](const FuncoesSat& f) {
    return f.TesteFimAFim(sessao, codigo.c_str(), venda.c_str());
  });
}

// Checks the CFe documents of the text one by one against the schema for VersaoEsquema and stops
// at the first that fails. A std::exception raised inside the try, a missing schema file included,
// leaves as EqelCFeSatSchemaValidationException with its original text.
void TqelCFeSat::validarEsquemaXml(std::string_view xml) {
  progresso("Validação de esquema - Iniciando a validação do xml antes de executar o envio ao equipamento.");
  try {
    const int total = ContarCFe(xml);
    for (int i = 0; i < total; ++i) {
      const std::string versao = VersaoEsquemaCFeToStr(VersaoEsquema);
      const std::string arquivo =
          DiretorioEsquemas() + "00." + versao.substr(4) + "/EnviarDadosVenda.xsd";
      std::error_code ec;
      if (!fs::is_regular_file(arquivo, ec)) {
        throw EqelCFeSatEsquemaNaoEncontradoException("O arquivo " + arquivo + " não existe.");
      }
      GetVelqUtils().ValidateSchemaFile(GetXmlCFePorIndice(i, xml), {}, arquivo);
      progresso("Validação de esquema - Documento válido!");
    }
  } catch (const std::exception& e) {
    throw EqelCFeSatSchemaValidationException(e.what());
  }
}

std::string TqelCFeSat::EnviarDadosVenda(int sessao, std::string_view xml) {
  static const Operacao op{"EnviarDadosVenda", "ret-env-cfe", "Execução do método EnviarDadosVenda concluído",
                           "Problema ao enviar dados venda: ", lancar<EqelCFeSatEnviarDadosVendaException>,
                           Tratamento::Venda};
  preparar(sessao);
  if (AparadoCFe(xml).empty()) throw EqelCFeSatEnviarDadosVendaException("XML de entrada não pode ser vazio");
  if (ValidarEsquemaAntesEnvio) validarEsquemaXml(xml);
  std::string venda(xml);
  // Accents are replaced after validation, so the schema judges the text as given, while the log,
  // the library and the integrator get the changed copy. An empty setting skips the step.
  if (!CaracteresRemoverAcentos.empty()) venda = GetVelqUtils().ReplaceAccentChars(venda, CaracteresRemoverAcentos);
  progresso(FormatFmt("Executando método EnviarDadosVenda da DLL %s com número da sessão %d", {nomeDllSat_, sessao}));
  const std::string s = std::to_string(sessao);
  // Does not go through executarMFe: the template takes a fifth value, the document number, and
  // the receipt has to be copied afterwards. Base64 needs no XML escaping, since its alphabet has
  // no "&" or "<"; the code and the document number do.
  if (UtilizarMFe) {
    std::string resposta;
    try {
      const std::string base64 = cfeEmBase64(venda);
      const std::string requisicao = PreencherModelo(
          CarregarTemplate("envio_mfe.xml"), {s, s, EscaparXmlCFe(CodigoAtivacao), base64, EscaparXmlCFe(NumeroDocumento)});
      GerarArquivoLog(MascararSegredos(requisicao, segredos()), "env-mfe-cfe", DiretorioLog(), "xml", s);
      resposta = TrocarArquivosMFe(requisicao, s);
      progresso("Execução do método EnviarDadosVenda MFe concluído");
    } catch (const std::exception& e) {
      // The integrator's four answer failures pass unchanged; a failed template, log or file
      // exchange gets the operation's prefix.
      if (ehFalhaRespostaMFe(e)) throw;
      embrulhar(op, e);
    }
    // Stands outside the try because the sale has been answered by now. On the library path
    // chamarBiblioteca makes this copy, prompted by Tratamento::Venda.
    copiarCupom(resposta);
    return resposta;
  }
  // Logs the sale after the accent step, so the file holds the text the device is about to
  // receive.
  registrarPedido(op, venda, "env-cfe", "xml", sessao);
  const std::string codigo = CodigoAtivacao;
  return chamarBiblioteca(op, sessao, [=](const FuncoesSat& f) {
    return f.EnviarDadosVenda(sessao, codigo.c_str(), venda.c_str());
  });
}

}  // namespace lumenar::sat
