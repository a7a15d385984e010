// The NF-e events: CC-e, cancellation, recipient's manifest and EPEC, each
// checked before anything is signed or sent, and each authorised event kept as
// its recipient document (procEventoNFe).
#include <ctime>
#include <filesystem>

#include "nfe_model/cancel_recipient.h"
#include "nfe_model/event_texts.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/format.h"
#include "nfe_model/message_templates.h"
#include "nfe_model/velq_utils.h"
#include "nfe_model/xml_readers.h"
#include "nfe_model/xml_utils.h"
#include "nfe_services/event_xml.h"
#include "nfe_services/eventos.h"
#include "nfe_services/issuing_texts.h"
#include "platform/base/ascii.h"
#include "platform/base/file_write.h"
#include "platform/fiscal/tqel_velq_utils.h"

namespace lumenar::nfe {

namespace {

// Turns caller parameters or note XML into event XML, has it signed and sent, and stores a
// document for the recipient once the answer registers the event. Cancellation and manifest run
// the whole path in one call; CC-e can also be driven step by step, and EPEC goes through
// MontarEPEC, AssinarEPEC and EnviarEPEC, each fed by the one before. The member tpEvento_ carries
// the event type between steps, so it is set before an Id is generated or a signature requested.
// Files are written after transmission, so an exception at that stage does not mean the event was
// not sent.
constexpr int kLimiteLoteKB = 500;
// Shared by ValidarParametrosEvento, GerarXmlCCe and MontarEPEC, which raise different exception
// types with the same wording.
constexpr const char* kFusoInvalido = "Fuso Horario do evento inválido, o valor deve ser no formato -HH:MM";
constexpr const char* kDataHoraInvalida = "Data/Hora do evento inválida";

// Accepted codes have gaps, so this is a list of ranges, not one interval: 33 and 35 pass, 34
// fails. GerarXmlCCe checks for exactly two characters first, which keeps std::stoi within int
// range.
bool orgaoValido(std::string_view c) {
  if (!SoDigitos(c)) return false;
  const int n = std::stoi(std::string(c));
  return (n >= 11 && n <= 17) || (n >= 21 && n <= 29) || (n >= 31 && n <= 33) || n == 35 || (n >= 41 && n <= 43) ||
         (n >= 50 && n <= 53) || n == 90 || n == 91;
}

// Free text for an element value: in one line, escaped for XML once.
std::string textoXml(std::string_view texto) { return EscaparXml(TqelEventosXMLUtils::UmaLinha(texto)); }

// Returns the text of each node the path matches. XML that cannot be read gives an empty list
// instead of an exception, so RetEventoRegistrado treats an unreadable answer like one without any
// retEvento.
std::vector<std::string> nosEvento(std::string_view xml, std::string_view caminho) {
  try {
    return utils::XPathList(xml, caminho, {});
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

TqelNFeEventos::TqelNFeEventos(fiscal::TqelVelqX& servidor, fiscal::TqelVelqUtils& utils)
    : TqelEventos(servidor, utils) {}

// --- Shared checks ---

bool TqelNFeEventos::FusoHorarioValido(std::string_view fuso) {
  // The length test comes first so that fuso[0] and substr(1) are not applied to an empty view.
  // "-03:00" has the six characters needed; "03:00", without its sign, has five and fails.
  return fuso.size() == 6 && (fuso[0] == '+' || fuso[0] == '-') &&
         TqelEventosXMLUtils::ConfereMascara(fuso.substr(1), "##:##");
}

// Returns the date and time without an offset, which callers append themselves. An empty result is
// the signal for an invalid date, and callers turn it into their own exception. Blank input means
// now.
std::string TqelNFeEventos::DataHoraEvento(std::string_view dataHora, std::string_view fuso) const {
  const std::string texto = Trim(dataHora);
  if (texto.empty()) {
    // A clock supplied by the owner wins and its text is used unchanged, with no shift by fuso.
    if (Agora) return Agora();
    // The moment on the clock of the offset the event states, whatever the
    // workstation's own zone.
    std::time_t t = std::time(nullptr);
    if (FusoHorarioValido(fuso)) {
      // Characters 1-2 are hours and 4-5 minutes: "-03:00" gives 3 * 60 + 0 = 180, so t moves back
      // 10800 seconds and 15:00 UTC is written as 12:00.
      const int minutos = (std::stoi(std::string(fuso.substr(1, 2))) * 60 + std::stoi(std::string(fuso.substr(4, 2))));
      t += (fuso[0] == '-' ? -minutos : minutos) * 60;
    }
    std::tm tm{};
    // t already includes the offset, so it must be broken down as UTC; localtime would add the
    // workstation's zone on top.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
  }
  if (TqelEventosXMLUtils::ConfereMascara(texto, "####-##-##T##:##:##")) return texto;
  // The one local form read, whatever the workstation's locale.
  if (TqelEventosXMLUtils::ConfereMascara(texto, "##/##/#### ##:##:##")) {
    // The mask has fixed the positions: day at 0, month at 3, year at 6, time at 11. The parsed
    // numbers serve for the range test alone; the result is cut from the text, which keeps the
    // leading zeros.
    const int dia = std::stoi(texto.substr(0, 2)), mes = std::stoi(texto.substr(3, 2));
    const int hora = std::stoi(texto.substr(11, 2)), min = std::stoi(texto.substr(14, 2));
    const int seg = std::stoi(texto.substr(17, 2));
    if (dia < 1 || dia > 31 || mes < 1 || mes > 12 || hora > 23 || min > 59 || seg > 59) return {};
    return texto.substr(6, 4) + "-" + texto.substr(3, 2) + "-" + texto.substr(0, 2) + "T" + texto.substr(11, 8);
  }
  return {};
}

// Common gate for cancellation and manifest, run before they touch tpEvento_ or a template. The
// date is computed here just to see whether it is valid; callers compute it again for the XML, so
// with a blank dataHora the clock is read a second time.
void TqelNFeEventos::ValidarParametrosEvento(std::string_view fuso, std::string_view dataHora, std::string_view chave) {
  if (!FusoHorarioValido(fuso)) throw EqelNFeEventosFusoHorarioInvalidException(kFusoInvalido, DiretorioLogErro);
  if (DataHoraEvento(dataHora, fuso).empty()) {
    throw EqelNFeEventosDataHoraInvalidException(kDataHoraInvalida, DiretorioLogErro);
  }
  if (Trim(chave).empty()) throw EqelNFeEventosChaveInvalidException("Chave da NF-e está vazia", DiretorioLogErro);
  // Length is measured on the key as given, so 44 digits with a blank at either end are refused,
  // not trimmed.
  if (chave.size() != 44) {
    throw EqelNFeEventosChaveInvalidException("Chave da NF-e deve conter exatamente 44 dígitos", DiretorioLogErro);
  }
  if (!SoDigitos(chave)) {
    throw EqelNFeEventosChaveInvalidException("Chave da NF-e deve conter apenas números", DiretorioLogErro);
  }
}

std::string TqelNFeEventos::Autor() const { return MontarTagCNPJCPF(true, CNPJ); }

// For vm50a and vm60 the text comes from TqelNFeTemplates, chosen by version and state. Other
// versions read it from the template folder with its version part removed; the file name is joined
// directly, so that folder has to end in a separator.
std::string TqelNFeEventos::LerTemplateEvento(std::string_view nome) {
  if (VersaoManual == TVersaoManual::vm50a || VersaoManual == TVersaoManual::vm60) {
    return TqelNFeTemplates::GetTemplate(VersaoManual, GetUF(), nome);
  }
  return TqelEventosXMLUtils::LerArquivoTemplate(RemoverVersaoManualDiretorio(DiretorioTemplates) + std::string(nome));
}

// --- The state's answer ---

std::string TqelNFeEventos::RetEventoRegistrado(std::string_view resposta, std::string_view chave,
                                                std::initializer_list<std::string_view> aceitos) {
  const std::vector<std::string> rets = nosEvento(resposta, "//*[local-name()=\"retEvento\"]");
  bool outraChave = false;
  for (const std::string& ret : rets) {
    const std::string chNFe = GetValorTag("chNFe", ret);
    if (chNFe != chave) {
      // Remembers that the answer named some other key. A retEvento without chNFe does not count,
      // since a refusal may carry no key and should not be reported as a mismatch.
      outraChave = outraChave || !chNFe.empty();
      continue;
    }
    const std::string cStat = GetValorTag("cStat", ret);
    bool aceito = false;
    for (std::string_view a : aceitos) aceito = aceito || cStat == a;
    // The first retEvento with the right key decides; later ones are not examined, even if this
    // one was refused.
    return aceito && !Trim(GetValorTag("nProt", ret)).empty() ? ret : std::string();
  }
  // Reached when no retEvento carried the key. An answer about other keys is an error, whereas one
  // naming no key at all just yields an empty string.
  if (outraChave) {
    throw EqelEventoRetException(
        "A resposta da SEFAZ não corresponde à chave " + std::string(chave) + " enviada; nenhum arquivo foi gravado.",
        DiretorioLogErro);
  }
  return {};
}

void TqelNFeEventos::GravarDocumento(const std::string& arquivo, const std::string& documento) {
  // The target folder may not exist yet, so it is created before SaveFile runs. Both calls go
  // through CaminhoLocal so that they refer to the same place.
  createFolders(std::filesystem::path(CaminhoLocal(arquivo)).parent_path());
  utils_.SaveFile(documento, CaminhoLocal(arquivo).string());
}

// --- CC-e ---

std::string TqelNFeEventos::GerarXmlCCe(std::string_view chave, std::string_view texto, std::string_view fuso,
                                        int sequencia, std::string_view cOrgao, std::string_view dataHora) {
  // Throws and so does not return: each check below can rely on those before it, as orgaoValido
  // relies on the two-character test. The checks stay outside the try, so callers get
  // EqelEventoCheckParams and not the wrapped generation error.
  const auto recusar = [&](const char* mensagem) { throw EqelEventoCheckParams(mensagem, DiretorioLogErro); };
  const std::string fusoUsado = Trim(fuso).empty() ? "-03:00" : std::string(fuso);
  if (Trim(chave).empty()) recusar("Chave da NF-e está vazia.");
  if (!SoDigitos(chave)) recusar("Chave da NF-e deve conter apenas números.");
  if (chave.size() != 44) recusar("Chave da NF-e deve conter exatamente 44 dígitos.");
  if (cOrgao.empty()) recusar("Favor Preencher Órgão.");
  if (cOrgao.size() != 2) recusar("Código do Órgão deve conter exatamente 2 dígitos");
  if (!orgaoValido(cOrgao)) recusar("Código do Órgão incorreto.");
  if (Trim(CNPJ).empty()) recusar("Favor preencher CNPJ.");
  if (!SoDigitos(CNPJ)) recusar("CNPJ deve conter apenas números.");
  if (CNPJ.size() != 11 && CNPJ.size() != 14) recusar("CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF.");
  if (texto.empty()) recusar("Favor preencher o Texto de Correção");
  // The minimum is counted by ContarCaracteres, not by size(), because an accented letter can take
  // several bytes in the text.
  if (ContarCaracteres(texto) < 15) recusar("O Texto de Correção deve ter no mínimo 15 Caracteres");
  if (sequencia < 1 || sequencia > 20) recusar("Sequência mínima de 1 e máxima de 20.");
  const std::string dh = DataHoraEvento(dataHora, fusoUsado);
  if (dh.empty()) recusar(kDataHoraInvalida);
  if (!FusoHorarioValido(fusoUsado)) recusar(kFusoInvalido);
  try {
    // Set before GerarIdEvento, which receives just the key and the sequence and is not told the
    // event type.
    tpEvento_ = "110110";
    std::string modelo;
    if (VersaoManual == TVersaoManual::vm50a || VersaoManual == TVersaoManual::vm60) {
      modelo = TqelNFeTemplates::GetTemplate(VersaoManual, GetUF(), "eventoCCe.xml");
    } else {
      // Versions other than vm50a and vm60 keep a CC-e template per state, in the folder "cce/"
      // followed by the UF, so LerTemplateEvento, which looks in the base folder, is not used
      // here.
      modelo = TqelEventosXMLUtils::LerArquivoTemplate(
          IncluirBarraFinal(RemoverVersaoManualDiretorio(DiretorioTemplates) + "cce/" + GetUF()) + "eventoCCe.xml");
    }
    // Values fill the template's placeholders by position, so this order has to match the
    // template. The free text is flattened to one line and escaped by textoXml; the other values
    // go in unescaped.
    return PreencherModelo(modelo,
                           {GerarIdEvento(chave, sequencia), std::string(cOrgao), AmbienteToStr(Ambiente), Autor(),
                            std::string(chave), dh + fusoUsado, std::to_string(sequencia), textoXml(texto)});
  } catch (const std::exception& e) {
    throw EqelEventosException(
        std::string("Um problema foi encontrado durante a geração do XML de envio: \"") + e.what() + "\"",
        DiretorioLogErro);
  }
}

void TqelNFeEventos::AssinarCCe(std::string_view xml, std::string& assinado) {
  // Covers a caller that signs its own XML without GerarXmlCCe having run first on this object.
  if (tpEvento_.empty()) tpEvento_ = "110110";
  AssinarEvento(xml, assinado);
}

// Reads cStat inside retEvento, because the answer also has a status for the lot as a whole, which
// says nothing about the single event.
bool TqelNFeEventos::EventoAutorizado(std::string_view resposta) {
  const std::string texto = utils_.NormalizeXml(TqelEventosXMLLogs::LerLog(resposta, PastaLog()));
  const std::string cStat = utils_.TagValue("cStat", texto, "retEvento");
  return cStat == "135" || cStat == "136";
}

void TqelNFeEventos::TransmitirCCe(std::string_view idLote, std::string_view assinado, std::string& retorno) {
  // The limit is applied to the signed event before it is wrapped in the lot envelope.
  ValidarTamanhoLote(assinado, kLimiteLoteKB);
  // Comparing the text with its accent-free form detects accents without altering the value: an
  // idLote that changes is refused, not corrected.
  if (utils_.StripAccents(idLote) != idLote) {
    throw EqelEventoCheckParams::CreateFmt("Numero do Lote não pode conter acentos: %s", DiretorioLogErro, {idLote});
  }
  std::string modelo = LerTemplateEvento("envioCCe.xml");
  const std::string pedido =
      TqelEventosXMLUtils::GetElementoRaiz(PreencherModelo(modelo, {std::string(idLote), std::string(assinado)}));
  ValidarEvento(pedido, "ENVIOCCE");
  // Logged before transmission, so the request is kept even when the service call throws.
  GravarLog(utils_.NormalizeXml(pedido), "env-lot", idLote);
  GetNomeServicoEvento(utils_.CleanText(pedido), retorno);
  retorno = TqelEventosXMLUtils::ExtrairCorpoSoap(retorno);
  GravarLog(utils_.NormalizeXml(retorno), "rec", idLote);

  const std::string chave = GetValorTag("chNFe", assinado);
  if (chave.size() != 44 || !SoDigitos(chave)) return;  // only a key names a file
  // From here on the service has answered and retorno holds its body. A refused event leaves
  // quietly with no file, while an answer for another key throws; in both cases the caller can
  // still read retorno.
  const std::string ret = RetEventoRegistrado(retorno, chave, {"135"});
  if (ret.empty() || !SalvarLogsEmDisco) return;
  if (!EventoAutorizado(ret)) {
    throw EqelEventoXmlDestinatario("Não foi possível gerar o XML Destinatário: A CCe não está autorizada.",
                                    DiretorioLogErro);
  }
  std::string id;
  // The Id is read back from the signed event, so the stored document refers to exactly what was
  // signed, even when TransmitirCCe is called with XML made elsewhere.
  utils::XPathValue(assinado, "//*[local-name()=\"infEvento\"]/@Id", -1, {}, id);
  const std::string arquivo = IncluirBarraFinal(DiretorioXmlDestinatario) + chave + "-cce.xml";
  TqelEventosXmlDestinatario builder;
  LerTemplate("cancxmlevento_dest.xml", builder.Template);
  builder.IdEvento = id;
  builder.LogEnvio = pedido;
  builder.LogConsulta = retorno;
  GravarDocumento(arquivo, builder.MontarXml());
}

// Chains the three CC-e steps. The lot number is first checked in TransmitirCCe, so a bad idLote
// is reported only after the event has been built and signed.
void TqelNFeEventos::EnviarCCe(std::string_view idLote, std::string_view chave, std::string_view texto,
                               std::string_view fuso, int sequencia, std::string_view cOrgao, std::string_view dataHora,
                               std::string& retorno) {
  tpEvento_ = "110110";
  const std::string xml = GerarXmlCCe(chave, texto, fuso, sequencia, cOrgao, dataHora);
  std::string assinado;
  AssinarCCe(xml, assinado);
  TransmitirCCe(idLote, assinado, retorno);
}

// --- Cancellation ---

void TqelNFeEventos::CancelarNFeEvento(std::string_view idLote, std::string_view chave, std::string_view nProt,
                                       std::string_view xJust, std::string_view dataHora, int sequencia,
                                       std::string_view fuso, std::string& retorno) {
  const std::string lote = idLote.empty() ? "1" : std::string(idLote);
  const std::string fusoUsado = Trim(fuso).empty() ? "-03:00" : std::string(fuso);
  ValidarParametrosEvento(fusoUsado, dataHora, chave);
  if (Trim(nProt).empty()) {
    throw EqelNFeEventosNumeroProtException("Código do Protocolo não pode ser vazio.", DiretorioLogErro);
  }
  // Set once all parameters have passed, so a refused call leaves the type of the previous event
  // in place.
  tpEvento_ = "110111";
  std::string modelo;
  LerTemplate("evento_cancelar.xml", modelo);
  // The same template position receives different content: for vm60 the piece built by Autor(),
  // for other versions the bare number. Changing a template therefore means checking this choice
  // too.
  const std::string autor = VersaoManual == TVersaoManual::vm60 ? Autor() : CNPJ;
  const std::string xml =
      PreencherModelo(modelo, {GerarIdEvento(chave, sequencia), CodigoUF(GetUF()), AmbienteToStr(Ambiente), autor,
                               std::string(chave), DataHoraEvento(dataHora, fusoUsado) + fusoUsado, "110111",
                               std::to_string(sequencia), std::string(nProt), textoXml(xJust)});
  std::string assinado;
  AssinarEvento(xml, assinado);
  assinado = CompactarAssinatura(assinado);
  EnviarCancelamentoEvento(lote, chave, assinado, "caneve-env", "caneve-ret", retorno);

  // Accepts 155 besides 135, unlike the other events here. The document is built from the single
  // retEvento returned, not from the whole answer.
  const std::string ret = RetEventoRegistrado(retorno, chave, {"135", "155"});
  if (ret.empty() || !SalvarLogsEmDisco) return;
  TqelNFeEventoXmlCancelamentoDestinatario builder;
  builder.SetLogPedido(assinado);
  builder.SetLogRetorno(ret);
  std::string modeloDoc;
  LerTemplate("cancxmlevento_dest.xml", modeloDoc);
  builder.SetTemplate(modeloDoc);
  // Type, key and a two-digit sequence: sequence 3 ends in "03" and 12 in "12", giving 6 + 44 + 2
  // = 52 digits.
  builder.SetId("110111" + std::string(chave) + (sequencia < 10 ? "0" : "") + std::to_string(sequencia));
  const std::string documento = builder.GerarXml();
  if (Trim(documento).empty()) return;
  const std::string arquivo = IncluirBarraFinal(DiretorioXmlDestinatario) + std::string(chave) + "-caneve.xml";
  GravarDocumento(arquivo, documento);
  // Called after the file has been written, so the handler can open the path it receives. It does
  // not run when no document was produced.
  if (OnXmlCanDestinatario) OnXmlCanDestinatario(arquivo);
}

// --- Recipient's manifest ---

void TqelNFeEventos::EnviarManifestacaoDestinatario(int tipo, std::string_view chave, int, std::string_view fuso,
                                                    std::string_view dataHora, std::string_view xJust,
                                                    std::string_view documento, std::string& retorno) {
  // Both tables are indexed by tipo - 1 and must keep the same order: tipo 4 gives event 210240
  // and the suffix "-or-mde.xml". The range check below has to come before either is read.
  static constexpr const char* kTipos[] = {"210200", "210210", "210220", "210240"};
  static constexpr const char* kSufixos[] = {"-co-mde.xml", "-ci-mde.xml", "-do-mde.xml", "-or-mde.xml"};
  if (tipo < 1 || tipo > 4) {
    throw EqelNFeEventosTipoEventoException("Tipo do evento inválido.Apenas 1,2,3 e 4 são aceitos", DiretorioLogErro);
  }
  const std::string tipoEvento = kTipos[tipo - 1];
  const std::string fusoUsado = Trim(fuso).empty() ? "-03:00" : std::string(fuso);
  ValidarParametrosEvento(fusoUsado, dataHora, chave);
  // Only tipo 4 carries a justification; for the other types xJust is ignored and its element is
  // removed from the template.
  if (tipo == 4 && ContarCaracteres(Trim(xJust)) < 15) {
    throw EqelNFeEventosJustificativaInvalidException("Justificativa deve possuir no mínimo 15 caracteres.",
                                                      DiretorioLogErro);
  }
  const std::string doc(documento);
  std::string nomeModelo;
  // The length of the document picks both the check-digit test and the template: 14 digits for
  // CNPJ, 11 for CPF. Punctuated numbers are refused, since all characters must be digits.
  if (doc.size() == 14 && SoDigitos(doc)) {
    if (!utils_.IsValidCnpj(doc)) throw EqelNFeEventosCNPJInvalidException("CNPJ é inválido.", DiretorioLogErro);
    nomeModelo = "evento_manifestacaodestinatariocnpj.xml";
  } else {
    if (doc.size() != 11 || !SoDigitos(doc)) {
      throw EqelNFeEventosCNPJCPFInvalidException("Campo CNPJ/CPF é inválido.", DiretorioLogErro);
    }
    if (!utils_.IsValidCpf(doc)) throw EqelNFeEventosCPFInvalidException("CPF é inválido.", DiretorioLogErro);
    nomeModelo = "evento_manifestacaodestinatariocpf.xml";
  }
  try {
    // From here any failure, including a mismatched key in the answer, reaches the caller as
    // EqelNFeEventosException with the cause in its text. The parameter checks above keep their
    // specific types.
    tpEvento_ = tipoEvento;
    std::string modelo;
    LerTemplate(nomeModelo, modelo);
    // In the order of the template's placeholders. The sequence is fixed at 1 in the Id, in the
    // body and in the "01" used for the recipient document; the unnamed int parameter has no
    // effect.
    const std::string base[] = {GerarIdEvento(chave, 1),
                                CodigoUF(GetUF()),
                                AmbienteToStr(Ambiente),
                                doc,
                                std::string(chave),
                                DataHoraEvento(dataHora, fusoUsado) + fusoUsado,
                                tipoEvento,
                                "1",
                                DescricaoManifestacao(std::stoi(tipoEvento))};
    std::string xml;
    if (tipo == 4) {
      xml = PreencherModelo(
          modelo, {base[0], base[1], base[2], base[3], base[4], base[5], base[6], base[7], base[8], textoXml(xJust)});
    } else {
      // Without a justification there are nine values, so the placeholder for the tenth must go
      // before filling. The search restarts after each erase because the positions have shifted,
      // and ends when no occurrence is left.
      for (std::size_t at = modelo.find("<xJust>%s</xJust>"); at != std::string::npos;
           at = modelo.find("<xJust>%s</xJust>")) {
        modelo.erase(at, std::string_view("<xJust>%s</xJust>").size());
      }
      xml = PreencherModelo(modelo, {base[0], base[1], base[2], base[3], base[4], base[5], base[6], base[7], base[8]});
    }
    std::string assinado;
    AssinarEvento(xml, assinado);
    assinado = CompactarAssinatura(assinado);
    EnviarEvento("1", "envio_manifestacaodestinatario.xml", "ENVIOMANDEST", assinado, "mandest-env", "mandest-ret",
                 retorno);
    retorno = TqelEventosXMLUtils::ExtrairCorpoSoap(retorno);

    const std::string ret = RetEventoRegistrado(retorno, chave, {"135", "136"});
    if (ret.empty() || !SalvarLogsEmDisco) return;
    TqelNFeEventoXmlManifestacaoDestinatario builder;
    builder.SetTipoEvento(tipoEvento);
    builder.SetLogPedido(assinado);
    builder.SetLogRetorno(ret);
    std::string modeloDoc;
    LerTemplate("manxmlevento_dest.xml", modeloDoc);
    builder.SetTemplate(modeloDoc);
    builder.SetId(tipoEvento + std::string(chave) + "01");
    const std::string documentoDest = builder.GerarXml();
    if (Trim(documentoDest).empty()) return;
    const std::string arquivo = IncluirBarraFinal(DiretorioXmlDestinatario) + std::string(chave) + kSufixos[tipo - 1];
    GravarDocumento(arquivo, documentoDest);
    if (OnXmlManDestinatario) OnXmlManDestinatario(arquivo);
  } catch (const std::exception& e) {
    throw EqelNFeEventosException(
        std::string("Um problema foi encontrado durante o Envio de Manifestação do Destinatário: \"") + e.what() + "\"",
        DiretorioLogErro);
  }
}

// --- EPEC ---

std::string TqelNFeEventos::MontarEventoEPEC(const std::string& infNFe, std::string_view fuso,
                                             const std::string& dhEvento) {
  try {
    std::string id;
    utils::XPathValue(infNFe, "//*[local-name()=\"infNFe\"]/@Id", -1, {}, id);
    std::string chave = id;
    // The Id is the key with the prefix "NFe"; removing it leaves the digits, which are checked
    // further down before use.
    for (std::size_t at = chave.find("NFe"); at != std::string::npos; at = chave.find("NFe")) chave.erase(at, 3);
    // Each read names the enclosing group because tags such as CNPJ, IE and UF occur for both
    // issuer and recipient; an unscoped search could return the other party's value.
    const auto valor = [&](std::string_view externa, std::string_view tag) {
      return utils_.TagValue(tag, infNFe, externa);
    };
    // The party's CNPJ (14) or, without one, CPF (11) in its element.
    const auto tagDocumento = [&](std::string_view grupo, const char* invalido) {
      std::string doc = valor(grupo, "CNPJ");
      if (doc.empty()) doc = valor(grupo, "CPF");
      if (doc.size() == 11) return "<CPF>" + doc + "</CPF>";
      if (doc.size() == 14) return "<CNPJ>" + doc + "</CNPJ>";
      throw std::runtime_error(invalido);
    };
    const std::string vNF = valor("ICMSTot", "vNF"), vST = valor("ICMSTot", "vST"), vICMS = valor("ICMSTot", "vICMS");
    const std::string tpNF = valor("ide", "tpNF");
    std::string dhEmi = valor("ide", "dhEmi");
    const std::string cOrgaoAutor = CodigoUF(valor("enderEmit", "UF"));
    const std::string ufDest = valor("enderDest", "UF");
    std::string tagDest, tagIE;
    // A recipient abroad is identified by idEstrangeiro and gets no IE element. Otherwise a CNPJ
    // or CPF is required, and IE is left out when blank or "ISENTO" in any letter case; tagIE then
    // fills its placeholder with nothing.
    if (toUpperAscii(ufDest) == "EX") {
      tagDest = "<idEstrangeiro>" + valor("dest", "idEstrangeiro") + "</idEstrangeiro>";
    } else {
      tagDest = tagDocumento("dest", "CNPJ/CPF do destinatário é inválido");
      const std::string ie = valor("dest", "IE");
      if (!ie.empty() && toUpperAscii(ie) != "ISENTO") tagIE = "<IE>" + ie + "</IE>";
    }
    // Notes without dhEmi have only a date in dEmi. The time is borrowed from the event: dhEvento
    // has "T" at position 10, so substr(11, 8) is its hh:mm:ss, and the offset follows.
    if (dhEmi.empty()) dhEmi = valor("ide", "dEmi") + "T" + dhEvento.substr(11, 8) + std::string(fuso);
    const std::string tagEmit = tagDocumento("emit", "CNPJ/CPF do emitente é inválido");
    if (Trim(chave).empty()) throw std::runtime_error("Chave da NF-e está vazia.");
    if (!SoDigitos(chave)) throw std::runtime_error("Chave da NF-e deve conter apenas números.");
    if (chave.size() != 44) throw std::runtime_error("Chave da NF-e deve conter exatamente 44 dígitos.");
    const std::string modelo = LerTemplateEvento("evento_epec.xml");
    return PreencherModelo(
        modelo, {GerarIdEvento(chave, 1), AmbienteToStr(Ambiente), tagEmit, chave, dhEvento + std::string(fuso),
                 cOrgaoAutor, dhEmi, tpNF, valor("emit", "IE"), ufDest, tagDest, tagIE, vNF, vICMS, vST});
  } catch (const EqelException&) {
    // Component exceptions, such as those from template loading, already carry their own type and
    // pass through. Only the others, including the runtime_error raised above, are reported as an
    // invalid input XML.
    throw;
  } catch (const std::exception& e) {
    throw EqelEventoCheckParams(
        std::string("Não foi possível montar o EPEC da nota porque o xml de entrada é inválido. Erro: ") + e.what(),
        DiretorioLogErro);
  }
}

void TqelNFeEventos::MontarEPEC(std::string_view idLote, std::string_view lote, std::string_view fuso,
                                std::string_view dataHora, std::string& epec) {
  const auto recusar = [&](const char* mensagem) { throw EqelEventoCheckParams(mensagem, DiretorioLogErro); };
  if (!SoDigitos(idLote)) recusar("idLote deve conter apenas números.");
  if (Trim(CNPJ).empty()) recusar("Favor preencher CNPJ.");
  if (!SoDigitos(CNPJ)) recusar("CNPJ deve conter apenas números.");
  if (CNPJ.size() != 11 && CNPJ.size() != 14) recusar("CNPJ deve conter 14 dígitos ou 11 dígitos quando for CPF.");
  const std::string fusoUsado = Trim(fuso).empty() ? "-03:00" : std::string(fuso);
  // Computed once, before the loop, so all events of the lot carry the same moment.
  const std::string dh = DataHoraEvento(dataHora, fusoUsado);
  if (dh.empty()) recusar(kDataHoraInvalida);
  if (!FusoHorarioValido(fusoUsado)) recusar(kFusoInvalido);
  tpEvento_ = "110140";
  std::string envio;
  try {
    envio = LerTemplateEvento("evento_envio.xml");
    // The result is dropped on purpose: loading it here makes a missing template fail as a
    // generation error before any note is processed. MontarEventoEPEC loads it again for each
    // note.
    LerTemplateEvento("evento_epec.xml");
  } catch (const std::exception& e) {
    throw EqelEventosException(
        std::string("Um problema foi encontrado durante a geração do XML de evento EPEC: \"") + e.what() + "\"",
        DiretorioLogErro);
  }
  std::string eventos;
  for (const std::string& infNFe : nosEvento(lote, "//*[local-name()=\"infNFe\"]")) {
    eventos += MontarEventoEPEC(infNFe, fusoUsado, dh);
  }
  // epec is assigned at the very end, so a note that fails leaves the caller's string untouched.
  epec = PreencherModelo(envio, {std::string(idLote), eventos});
}

void TqelNFeEventos::AssinarEPEC(std::string_view epec, std::string& assinado) {
  tpEvento_ = "110140";
  std::string eventos;
  AssinarEvento(epec, eventos);
  // The signed events go into a fresh envelope, so the lot number must be carried over from the
  // unsigned one; "1" stands in when it has none.
  std::string idLote = utils_.TagValue("idLote", epec);
  if (idLote.empty()) idLote = "1";
  try {
    assinado = PreencherModelo(LerTemplateEvento("evento_envio.xml"), {idLote, eventos});
  } catch (const std::exception& e) {
    throw EqelEventosException(
        std::string("Um problema foi encontrado durante a geração do XML de evento EPEC: \"") + e.what() + "\"",
        DiretorioLogErro);
  }
}

// Expects the envelope made by AssinarEPEC. Size, signature and the optional schema check all come
// before the request is logged or sent.
void TqelNFeEventos::EnviarEPEC(std::string_view assinado, std::string& retorno) {
  tpEvento_ = "110140";
  ValidarTamanhoLote(assinado, kLimiteLoteKB);
  if (!PossuiAssinatura(assinado)) throw EqelEventoInvalidSigner("A nota não possui assinatura", DiretorioLogErro);
  if (ValidarEsquemaAntesEnvio) {
    const std::string xsd =
        IncluirBarraFinal(RemoverVersaoManualDiretorio(DiretorioEsquemas)) + "epec/envEPEC_v1.00.xsd";
    try {
      utils_.ValidateSchemaFile(assinado, GetNamespace(), CaminhoLocal(xsd).string());
    } catch (const std::exception& e) {
      // The validator's collected error list says more than the exception, so it is preferred;
      // e.what() is used when that list is empty, for instance if validation could not start.
      const std::string erros = utils_.ValidationErrors();
      throw EqelSchemaValidationException(erros.empty() ? e.what() : erros, DiretorioLogErro);
    }
  }
  const std::string idLote = utils_.TagValue("idLote", assinado);
  GravarLog(assinado, "epec-env", idLote);
  GetNomeServicoEvento(utils_.CleanText(assinado), retorno);
  GravarLog(retorno, "epec-ret", idLote);
  // Without disk logging no recipient documents are made; retorno already holds the answer at this
  // point.
  if (!SalvarLogsEmDisco) return;
  // One document per key of the lot the state registered, each from its own evento.
  for (const std::string& evento : nosEvento(assinado, "//*[local-name()=\"evento\"]")) {
    const std::string chave = GetValorTag("chNFe", evento);
    if (chave.size() != 44 || !SoDigitos(chave)) continue;  // only a key names a file
    // A refused note gives an empty string and is skipped, so the others in the lot still get
    // their documents.
    const std::string ret = RetEventoRegistrado(retorno, chave, {"136"});
    if (ret.empty()) continue;
    TqelEventosXmlDestinatario builder;
    LerTemplate("manxmlevento_dest.xml", builder.Template);
    // Same call with the same sequence as in MontarEventoEPEC, so it rebuilds the Id of the event
    // that was sent; this needs tpEvento_ to be still "110140".
    builder.IdEvento = GerarIdEvento(chave, 1);
    builder.LogEnvio = evento;
    builder.LogConsulta = ret;
    GravarDocumento(IncluirBarraFinal(DiretorioXmlDestinatario) + chave + "-epec.xml", builder.MontarXml());
  }
}

}  // namespace lumenar::nfe
