#pragma once
// What a state's reply says of one NF-e, by its access key: whether the
// state may hold it, authorised it (with its protocol), denied it or surely
// refused it. The NF-e window hands the key and the protocol back to the
// desk from it, so an invoice becomes issued only when its NF-e may exist
// and shows a protocol only when the state authorised that very key.
#include <string>
#include <string_view>

namespace lumenar::invoices {

enum class KeyFate {
  Silent,      // the reply says nothing of the key (a status, a lot processed without it)
  Received,    // the state may hold it: a receipt, a lot in processing, a duplicate of the same key
  Authorised,  // protNFe of the key with cStat 100 or 150 and its nProt
  Denied,      // protNFe of the key with a denial (110, 301, 302, 303): the number is used
  Refused,     // surely not held: the lot or the NF-e rejected
};

struct KeyAnswer {
  KeyFate fate = KeyFate::Silent;
  std::string protocolo;       // nProt, when Authorised or Denied
  std::string cStat, xMotivo;  // of the key's protNFe when the reply has one, else of the reply
};

// `toSend`: the reply of a send (a lot refused outright is a refusal of its
// NF-e); otherwise a receipt or situation query, whose own failures (a
// receipt unknown, a service error) say nothing of the key.
KeyAnswer answerForKey(std::string_view reply, std::string_view key, bool toSend);

// The answer an event reply gives for its first event (the retEvento), or
// the lot's own when it has none (a lot refused whole).
struct EventAnswer {
  std::string cStat, xMotivo, chNFe, tpEvento, nProt;
  bool registered() const { return cStat == "135" || cStat == "136" || cStat == "155"; }
};
EventAnswer eventAnswer(std::string_view reply);
std::string situationText(const EventAnswer& a);

// The state's key in the reason of a rejection 539 (duplicate number under
// another key): "...[chNFe:‹44 digits›]..."; empty when there is none.
std::string keyInDuplicity(std::string_view xMotivo);

// "‹cStat› - ‹xMotivo›", or empty when the reply has no cStat.
std::string situationText(const KeyAnswer& a);

// The access key as the window takes it from a box, a file name or a reply:
// exactly 44 digits with a right check digit; anything else is no key.
bool validAccessKey(std::string_view text);

// The text of the first element of that name, with or without a namespace
// prefix; empty when there is none.
std::string firstElement(std::string_view xml, std::string_view name);

// The key of a stored NF-e (its infNFe Id) or NF-e event (its chNFe); empty
// when the text holds no valid key.
std::string keyOfStoredXml(const std::string& xml);

// extraiTag: the text between the first opening tag (written without its
// ">", e.g. "<nRec") and the first closing one ("</nRec"); empty when the
// opening tag does not occur. The element must carry no attributes.
std::string extraiTag(std::string_view text, std::string_view open, std::string_view close);

}  // namespace lumenar::invoices
