// The NF-e window's tools on NF-e that already exist: a stored NF-e or CC-e
// found with its invoice on the desk, the number-invalidation request for
// the outside sender, and the recipient XML rebuilt from a fresh query.
#include <filesystem>

#include "invoices/issuer_check.h"
#include "invoices/formdoc.h"
#include "invoices/frmeventosnfe.h"
#include "platform/forms/application.h"
#include "invoices/frmexemplo.h"
#include "invoices/key_company.h"
#include "invoices/nfe_consulta.h"
#include "core/data/conexao.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "nfe_model/xml_utils.h"
#include "invoices/state_numbers.h"
#include "nfe_services/nfe.h"
#include "platform/db/lock_retry.h"
#include "platform/base/file_write.h"
#include "platform/base/paths.h"
#include "platform/forms/dialogs.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {

std::string storedText(const std::filesystem::path& file) { return xml::readXmlFile(file); }

namespace {

namespace fs = std::filesystem;

std::string digits(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string padded(std::string_view n, std::size_t width) {
  return std::string(width > n.size() ? width - n.size() : 0, '0') + std::string(n);
}

// A typed number of 1 to 999999999, nothing else.
std::optional<std::int64_t> typedNumber(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return {};
  const std::int64_t n = std::stoll(text);
  if (n < 1) return {};
  return n;
}


}  // namespace

// The key of a stored XML: an event's chNFe, else the NF-e's Id.
std::string keyOfStoredXml(const std::string& xml) {
  if (xml.find("<infEvento") != std::string::npos) {
    const std::string key = firstElement(xml, "chNFe");
    return validAccessKey(key) ? key : std::string();
  }
  const std::size_t at = xml.find("Id=\"NFe");
  if (at == std::string::npos) return {};
  const std::string key = xml.substr(at + 7, 44);
  return validAccessKey(key) ? key : std::string();
}

void TfrmExemplo::btnConsultarNFeClick() {
  std::string key = chave();
  if (!key.empty()) {
    consultarChave(key);
  } else {
    const std::string chosen =
        dialogs().openFile("Arquivos XML|*.xml", storedFolder().string(), "Consultar NFe/CCe");
    if (chosen.empty()) return;
    const std::string xml = storedText(chosen);
    key = keyOfStoredXml(xml);
    if (key.empty()) {
      dialogs().message("O arquivo escolhido não é uma NF-e nem um evento de NF-e.");
      return;
    }
    mmXML.setText(xml);
    edtIdNota.setText(key);
  }
  const std::string number = std::to_string(std::stoll(key.substr(25, 9)));
  labelnnfe.setCaption(number);
  desk.edpedido.setText(number);
  desk.RadioNFe.setChecked(true);
  desk.btnpesqDOCClick();
  // The invoice's payment condition positioned in the desk's list of them.
  if (desk.qcontarec.active() && !desk.qcontarec.isEmpty() && desk.condpag.active())
    desk.condpag.locate("CODIGO", db::Value{desk.qcontarec.fieldByName("CONDPAGTO").asInt64()});
  // The list keeps the invoice's titles, and the search goes back to orders:
  // left on "NFe" with the number typed, finding the next order by its
  // number or name would find invoices, and "N.F." nothing to draft.
  desk.edpedido.setText("");
  desk.radioPed.setChecked(true);
}

void TfrmExemplo::consultarChave(const std::string& key) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::optional<std::int64_t> codigo = invoiceOfKey(tr, key);
  std::optional<std::int64_t> empresa;
  std::string tpAmb;
  if (codigo) {
    db::Query n(tr, "keyinvoice");
    n.setSql("select empresa, trim(tpamb) tpamb from notas where codigo=:k");
    n.setParam("k", *codigo);
    n.open();
    if (!n.isEmpty()) empresa = n.fieldByName("EMPRESA").asInt64(), tpAmb = n.fieldByName("TPAMB").asString();
  }
  if (!empresa)
    if (const std::optional<KeyCompany> owner = companyOfKey(tr, key, company_)) empresa = owner->codigo;
  // Under the settings of the company that issued it, whatever company the
  // window stands on, in the invoice's own environment.
  StateAnswer a =
      empresa && *empresa != company_ ? consultKey(*empresa, key, tpAmb) : consultKey(*nfe, key, tpAmb);
  if (a.reply.empty()) {
    dialogs().message("Sem resposta da SEFAZ: " + a.failure);
    return;
  }
  mmXML.setText(a.reply);
  edtNumeroProtocolo.setText(extraiTag(a.reply, "<nProt", "</nProt"));
  lblSituacao.setCaption(situationText(answerForKey(a.reply, key, false)));
  if (codigo)
    settleInvoice(*codigo, a);
  else
    holdKeyOfNoInvoice(key, a.reply);
}

void TfrmExemplo::btnInutilizarClick() {
  const std::string year2 = std::to_string(static_cast<int>(today().year()) % 100);
  inutilizar(padded(year2, 2), "0", "0");
}

bool TfrmExemplo::inutilizar(std::string ano, std::string inicial, std::string final_, std::int64_t ownInvoice) {
  // The NF-e this workstation keeps and a restored database lacks are the
  // state's numbers, as for "Emitir": recorded and named before any range is
  // asked, so none of them is offered to the state for invalidation.
  setAmbienteFromRadio();
  // A waiting invoice's own number goes in the environment it was sent in,
  // whatever the settings now say; other numbers in the chosen one.
  const std::string tpAmb = ownInvoice ? invoiceEnvironment(session.conexao.IB_TVKTAB, ownInvoice) : ambiente();
  const InEnvironment in(*nfe, tpAmb);
  tellHeld(holdKeptNfe(company_, tpAmb), "Esses números não podem ser inutilizados.");
  // The request goes out under the company's CNPJ and state, signed by the
  // settings' certificate, as an NF-e does: settings that contradict the
  // issuer are told before anything is asked.
  if (const std::optional<std::string> contradiction =
          issuerContradiction(session.conexao.IB_TVKTAB, company_, *nfe)) {
    dialogs().message(*contradiction);
    return false;
  }
  // Each answer is checked as soon as it is typed: a wrong year is said
  // before the numbers and the reason are asked.
  dialogs().inputQuery("NFe", "Insira o Ano da NFe a ser inutilizada", ano);
  if (ano.size() != 2 || digits(ano) != ano) {
    dialogs().message("Ano: digite os dois últimos números do ano.");
    return false;
  }
  const auto badNumbers = [this] {
    dialogs().message("Números: digite de 1 a 999999999, o inicial menor ou igual ao final.");
    return false;
  };
  dialogs().inputQuery("NFe", "Insira o número da NFe inicial a ser inutilizada", inicial);
  const std::optional<std::int64_t> first = typedNumber(inicial);
  if (!first) return badNumbers();
  dialogs().inputQuery("NFe", "Insira o número da NFe final a ser inutilizada", final_);
  const std::optional<std::int64_t> last = typedNumber(final_);
  if (!last || *first > *last) return badNumbers();
  std::string justificativa = "NFe inutizada devido a erro da sequencia";
  dialogs().inputQuery("NFe", "Insira a justificativa (min. 15 caracteres)", justificativa);
  if (justificativa.size() < 15 || justificativa.size() > 255) {
    dialogs().message("A justificativa deve ter de 15 a 255 caracteres.");
    return false;
  }
  db::Query& e = desk.docempresa;
  const auto f = [&e](const char* c) { return e.active() && !e.isEmpty() ? e.fieldByName(c).asString() : std::string(); };
  const std::string cnpj = digits(f("CNPJ")), serie = digits(f("SERIE"));
  if (cnpj.size() != 14 || serie.empty() || serie.size() > 3) {
    dialogs().message("Confira CNPJ e série da empresa no seu cadastro.");
    return false;
  }
  // Only numbers nothing was authorised under, or may still be: the state
  // refuses the range otherwise, and the shop would lose track of an NF-e.
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  if (const std::optional<std::int64_t> used =
          firstNumberNotFree(tr, company_, *first, *last, ownInvoice, serie, tpAmb)) {
    dialogs().message("O número " + std::to_string(*used) + " da empresa " + std::to_string(company_) +
                      " já foi usado numa NF-e autorizada, aguarda a resposta da SEFAZ ou já foi inutilizado: "
                      "não pode ser inutilizado.");
    return false;
  }
  const std::string n1 = std::to_string(*first), n2 = std::to_string(*last);
  if (!dialogs().confirm("Deseja realmente inutilizar a NFe ? " + n1 + (n2 == n1 ? std::string() : " a " + n2),
                         "Atenção")) {
    dialogs().message("Não será inutilizada");
    return false;
  }
  nfe::TqelNFe::PedidoInutilizacao pedido{ano, cnpj, serie, n1, n2, justificativa};
  std::string enviado, retorno;
  try {
    nfe->InutilizarNF(pedido, enviado, retorno);
  } catch (const std::exception& err) {
    dialogs().message("A inutilização não foi enviada: " + std::string(err.what()));
    return false;
  }
  mmXML.setText(retorno);
  mmlog1.setText(enviado);
  const std::string cStat = firstElement(retorno, "cStat"), motivo = firstElement(retorno, "xMotivo");
  const std::string protocolo = firstElement(retorno, "nProt");
  if (cStat != "102" || protocolo.empty()) {
    dialogs().message("Inutilização não homologada: " + (cStat.empty() ? std::string("sem resposta da SEFAZ")
                                                                        : cStat + " - " + motivo) +
                      ". Os números continuam como estavam.");
    return false;
  }
  // The state's protocol is kept before anything is freed: the numbering
  // passes over the range from now on.
  HeldNumbers held;
  held.empresa = company_;
  held.serie = serie;
  held.first = *first;
  held.last = *last;
  held.protocolo = protocolo;
  held.motivo = justificativa;
  held.data = today();
  held.tpAmb = tpAmb;
  held.cStat = cStat;
  const std::string failed = db::runCommittedUnit(tr, [&] { holdNumbers(tr, held); });
  edtNumeroProtocolo.setText(protocolo);
  dialogs().message("Inutilização homologada pela SEFAZ: números " + n1 + " a " + n2 + ", protocolo " + protocolo +
                    (failed.empty() ? "." : ", mas não foi gravada no banco de dados: " + failed));
  return failed.empty();
}

void TfrmExemplo::btnGerarXmlDestinatarioClick() {
  setAmbienteFromRadio();
  const std::string chosen = dialogs().openFile("Arquivos XML|*.xml", storedFolder().string(), "NF-e enviada");
  if (!chosen.empty()) {
    const std::string name = fs::path(chosen).filename().string();
    edtIdNota.setText(name.size() >= 52 ? name.substr(name.size() - 52) : name);
    const std::string xml = storedText(chosen);
    mmXML.setText(xml);
    mmlog1.setText(xml);
  }
  const std::string key = edtIdNota.text().substr(0, 44);
  if (!validAccessKey(key)) {
    dialogs().message("ID da Nota: informe os 44 números da chave de acesso.");
    return;
  }
  std::string retorno;
  nfe->ConsultarNF(key, retorno);
  mmXML.setText(retorno);
  mmlog2.setText(retorno);
  edtNumeroProtocolo.setText(extraiTag(retorno, "<nProt", "</nProt"));
  takeAnswer(retorno, false);
  const fs::path out = storedFolder() / (key + "-nfe.xml");
  // Without the sent NF-e there is nothing to join the answer to: the
  // consultation already stored the NF-e this workstation sent.
  if (mmlog1.text().empty()) {
    dialogs().message(fs::exists(out) ? "XML da NF-e autorizada gravado em " + out.string() + "."
                                      : std::string(kEscolhaXmlEnviado));
    return;
  }
  std::string xml;
  nfe->GerarXMLEnvioDestinatario(key, mmlog1.text(), xml, out.string(), mmlog2.text());
  if (!xml.empty()) {
    writeFileAtomically(out, xml);
    const fs::path backup = mapPath(R"(C:\bkXML\Emp)" + std::to_string(company_) + "\\");
    createFolders(backup);
    writeFileAtomically(backup / (key + "-nfe.xml"), xml);
  }
}

void TfrmExemplo::btnGerarXMLCancelamentoDestinatarioClick() {
  const std::string key = chave();
  if (key.empty()) {
    dialogs().message("ID da Nota: informe os 44 números da chave de acesso.");
    return;
  }
  // The request and the answer of the cancellation, chosen in the log folder.
  const std::string logs = nfe->DiretorioLog().empty() ? std::string() : mapProgramPath(nfe->DiretorioLog()).string();
  const std::string pedido = dialogs().openFile("Arquivos XML|*.xml", logs, "Pedido de cancelamento");
  if (pedido.empty()) return;
  const std::string resposta = dialogs().openFile("Arquivos XML|*.xml", logs, "Resposta do cancelamento");
  if (resposta.empty()) return;
  std::string xml;
  nfe->GerarXMLCancelamentoDestinatario(key, pedido, xml, (storedFolder() / (key + "-can.xml")).string(), resposta);
}

void TfrmExemplo::btnEventosClick() { forms::newForm<TfrmEventosNFe>(*this)->showModal(); }

}  // namespace lumenar::invoices
