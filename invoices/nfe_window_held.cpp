// NF-e numbers the state holds under keys the database does not know: a
// restored database whose NF-e of later numbers this workstation still keeps
// (all of them found at once, whichever is met first), or the state's
// rejection 539. Each such number is recorded as the state's (NFENUMEROS,
// with its key and protocol), the missing NF-e is named so the shop can
// enter it again or cancel it, and the emission goes on under the next
// number; nothing the shop must keep is deleted.
#include <filesystem>

#include "core/data/conexao.h"
#include "invoices/formdoc.h"
#include "invoices/frmexemplo.h"
#include "invoices/kept_nfe.h"
#include "invoices/key_company.h"
#include "invoices/nfe_consulta.h"
#include "invoices/nfe_pending.h"
#include "invoices/state.h"
#include "invoices/state_numbers.h"
#include "invoices/stored_nfe.h"
#include "nfe_model/xml_readers.h"
#include "nfe_services/nfe.h"
#include "platform/base/paths.h"
#include "platform/db/savepoint.h"
#include "platform/db/transaction.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/listing.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

std::string heldNumberText(const std::string& key) { return std::to_string(keyNumber(key)); }

// What the shop does about an NF-e the workstation keeps and the database
// lacks: an authorised one is entered again or cancelled; a denied or a
// cancelled one only uses its number.
std::string missingText(NfeFate fate) {
  switch (fate) {
    case NfeFate::Denied:
      return " foi denegada pela SEFAZ e está guardada nesta estação, mas não está no banco de dados: o número fica "
             "usado.";
    case NfeFate::Cancelled:
      return " foi cancelada na SEFAZ e está guardada nesta estação, mas não está no banco de dados: o número fica "
             "usado; nada a fazer.";
    case NfeFate::Authorised:
      break;
  }
  return " está autorizada na SEFAZ e guardada nesta estação, mas não está no banco de dados: cadastre-a de novo ou "
         "cancele-a.";
}

// The same, of an NF-e this workstation does not keep.
std::string fateText(NfeFate fate) {
  switch (fate) {
    case NfeFate::Denied:
      return "A NF-e foi denegada: o número fica usado.";
    case NfeFate::Cancelled:
      return "A NF-e está cancelada: o número fica usado; nada a fazer.";
    case NfeFate::Authorised:
      break;
  }
  return "A NF-e está autorizada: cadastre-a de novo ou cancele-a.";
}

std::string fateWord(NfeFate fate) {
  return fate == NfeFate::Denied ? "denegada" : fate == NfeFate::Cancelled ? "cancelada" : "autorizada";
}

}  // namespace

void TfrmExemplo::holdStatesNumber(std::int64_t empresa, const std::string& key, const std::string& protocolo,
                                   const std::string& motivo, const std::string& cStat, const std::string& tpAmb) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  db::Savepoint unit(tr);
  HeldNumbers h;
  h.empresa = empresa;
  h.serie = keySeries(key);
  h.first = h.last = keyNumber(key);
  h.chave = key;
  h.protocolo = protocolo;
  h.motivo = motivo;
  h.data = today();
  h.tpAmb = tpAmb;
  h.cStat = cStat;
  holdNumbers(tr, h);
  tr.commitRetaining();
  unit.endedByCommit();
}

std::vector<std::string> TfrmExemplo::holdKeptNfe(std::int64_t empresa, std::string_view tpAmb) {
  std::vector<std::string> notes;
  for (const StoredNfe& kept :
       keptNfeOfNoInvoice(session.conexao.IB_TVKTAB, empresa, storedXmlFolder(static_cast<int>(empresa)), tpAmb)) {
    holdStatesNumber(empresa, kept.chave, kept.protocolo,
                     fateWord(kept.fate) + ", guardada nesta estação e fora do banco de dados: " + kept.situacao +
                         (kept.cancelamento.empty() ? std::string() : ", protocolo " + kept.cancelamento),
                     kept.cStat, kept.tpAmb);
    notes.push_back(describeStoredNfe(kept) + missingText(kept.fate));
  }
  return notes;
}

std::string TfrmExemplo::ambiente() const { return nfe->Ambiente == nfe::TAmbienteKind::akProducao ? "1" : "2"; }

bool TfrmExemplo::passStoredNumber() {
  if (generatedKey_.empty()) return false;
  // Every NF-e this workstation keeps for the company and the database lacks
  // holds its number at the state, whichever number the draft took: all are
  // recorded and named at once, lowest first. Only in the environment this
  // NF-e goes to: a homologation test holds no number in production.
  const std::string tpAmb = firstElement(mmXML.text(), "tpAmb");
  const std::vector<std::string> notes = holdKeptNfe(company_, tpAmb);
  heldNotes_.insert(heldNotes_.end(), notes.begin(), notes.end());
  const std::int64_t number = keyNumber(generatedKey_);
  if (heldRanges(session.conexao.IB_TVKTAB, company_, keySeries(generatedKey_), tpAmb, number, number).empty())
    return false;
  numberPassed_ = true;
  state.vchavenfe.clear();
  state.vprotocolo.clear();
  return true;
}

void TfrmExemplo::refuseStatesKey(const KeyAnswer& a) {
  const std::string held = keyInDuplicity(a.xMotivo);
  if (held.empty() || held == generatedKey_) {
    dialogs().message("NF-e rejeitada: " + situationText(a));
    return;
  }
  std::string retorno;
  try {
    nfe->ConsultarNF(held, retorno);
  } catch (const std::exception&) {
    retorno.clear();
  }
  const KeyAnswer b = answerForKey(retorno, held, false);
  // This invoice's key was made and stored before anything was sent, and a
  // send tried again sends that same key: a different key at the state is
  // another NF-e (another sale, from a restored backup or another
  // workstation's database), never this invoice's. Only the invoice whose
  // own NF-e this workstation sent under that key, its digest the one the
  // state authorised, takes that protocol.
  const fs::path ownXml = storedFolder() / (held + "-nfe.xml");
  if (fs::exists(ownXml) && nfe::DigestValueConfere(storedText(ownXml), retorno)) settleInvoiceOf(held, retorno);
  const std::string situacao = b.cStat.empty() ? std::string("situação não consultada") : situationText(b);
  const std::optional<StateFate> fate = stateFate(retorno, held);
  holdStatesNumber(company_, held, b.protocolo, situacao, fate ? fate->cStat : std::string(),
                   fate ? fate->tpAmb : std::string());
  heldNotes_.push_back("A SEFAZ tem a NF-e " + heldNumberText(held) + " com outra chave: " + held + " (" + situacao +
                       "). Essa NF-e não é esta nota: restaure o backup que a contém ou consulte essa chave.");
  numberPassed_ = true;
}

void TfrmExemplo::tellHeldNumbers() {
  if (heldNotes_.empty()) return;
  const std::string tail = !state.vchavenfe.empty() && !generatedKey_.empty()
                               ? "Esta nota seguiu com o número " + heldNumberText(generatedKey_) + "."
                               : "Esta nota continua em rascunho e será emitida com o número seguinte.";
  const std::vector<std::string> notes = std::move(heldNotes_);
  heldNotes_.clear();
  tellHeld(notes, tail);
}

void TfrmExemplo::tellHeld(const std::vector<std::string>& notes, const std::string& tail) {
  if (notes.empty()) return;
  const std::string head =
      notes.size() == 1
          ? "Número já usado na SEFAZ (fica registrado; nenhuma nota o usará):"
          : std::to_string(notes.size()) + " números já usados na SEFAZ (ficam registrados; nenhuma nota os usará):";
  forms::showList(dialogs(), forms::listedText(head, notes, tail));
}

void TfrmExemplo::cancelledByEvent(const std::string& key, const StateFate& fate) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  if (invoiceOfKey(tr, key, fate.tpAmb)) {
    dialogs().message(cancelByEvent(tr, key, fate.tpAmb));
    return;
  }
  holdFateOfNoInvoice(key, fate);
}

void TfrmExemplo::holdKeyOfNoInvoice(const std::string& key, const std::string& reply) {
  if (const std::optional<StateFate> fate = stateFate(reply, key)) holdFateOfNoInvoice(key, *fate);
}

void TfrmExemplo::holdFateOfNoInvoice(const std::string& key, const StateFate& fate) {
  db::Transaction& tr = session.conexao.IB_TVKTAB;
  const std::optional<KeyCompany> owner = companyOfKey(tr, key, company_);
  std::string text = "Nenhuma nota do banco de dados tem a chave " + key + " (" + fate.situacao + ")";
  if (!owner) {
    dialogs().message(text + ", e o CNPJ " + key.substr(6, 14) + " não é de nenhuma empresa cadastrada.");
    return;
  }
  // What the state says became of the key wins over what this workstation
  // keeps of it: an NF-e cancelled elsewhere is cancelled.
  std::optional<StoredNfe> kept = storedNfe(storedXmlFolder(static_cast<int>(owner->codigo)), key);
  holdStatesNumber(owner->codigo, key, fate.protocolo.empty() && kept ? kept->protocolo : fate.protocolo,
                   fateWord(fate.fate) + " na SEFAZ, sem nota no banco de dados: " + fate.situacao, fate.cStat,
                   fate.tpAmb);
  text += ": o número " + heldNumberText(key) + " da " + companyText(*owner) +
          " ficou registrado como da SEFAZ e nenhuma nota o usará. ";
  if (kept) {
    kept->fate = fate.fate;
    if (fate.fate != NfeFate::Cancelled) kept->cancelamento.clear();
    text += describeStoredNfe(*kept) + missingText(fate.fate);
  } else {
    text += fateText(fate.fate);
  }
  // The other NF-e this workstation keeps for that company and the database
  // lacks (a restored copy misses them all) are the state's numbers too,
  // recorded now, whichever of them was met first.
  const std::vector<std::string> others = holdKeptNfe(owner->codigo, fate.tpAmb);
  if (others.empty()) {
    dialogs().message(text);
    return;
  }
  forms::showList(dialogs(),
                  forms::listedText(
                      text + (others.size() == 1
                                  ? "\nEsta estação guarda mais uma NF-e que não está no banco de dados; o número "
                                    "ficou registrado como da SEFAZ:"
                                  : "\nEsta estação guarda mais " + std::to_string(others.size()) +
                                        " NF-e que não estão no banco de dados; os números ficaram registrados como da "
                                        "SEFAZ:"),
                      others));
}

}  // namespace lumenar::invoices
