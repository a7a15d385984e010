/*
 * Reads SEFAZ replies by plain text search, without an XML parser, and reduces them to the fate of
 * one access key or the answer to one event. The lookups all rest on element, which can be
 * confined to a stretch of the reply so that one protocol's fields are not mixed with another's.
 * The functions keep no state and report something not found as an empty string or a Silent fate.
 */
#include "invoices/nfe_handback.h"

#include "nfe_model/access_key.h"

namespace lumenar::invoices {
namespace {

// The text of the first element named `name` inside [from, to) of the reply,
// with or without a namespace prefix; empty when none.
std::string element(std::string_view xml, std::string_view name, std::size_t from = 0,
                    std::size_t to = std::string_view::npos) {
  // Both bounds are positions in xml, while substr wants a length; npos passes through and means
  // up to the end.
  const std::string_view part = xml.substr(from, to == std::string_view::npos ? to : to - from);
  for (std::size_t at = part.find(name); at != std::string_view::npos; at = part.find(name, at + 1)) {
    if (at == 0 || (part[at - 1] != '<' && part[at - 1] != ':')) continue;
    const std::size_t end = at + name.size();
    // Together with the check before it, this accepts whole opening names only: "</cStat>" fails
    // on the slash, and a longer name that merely contains the wanted one fails at one of its
    // ends.
    if (end >= part.size() || (part[end] != '>' && part[end] != ' ')) continue;
    const std::size_t open = part.find('>', end);
    // The first matching element settles the search: when it is self-closing the result is empty,
    // and later ones are not tried.
    if (open == std::string_view::npos || part[open - 1] == '/') return {};
    const std::size_t close = part.find('<', open + 1);
    if (close == std::string_view::npos) return {};
    return std::string(part.substr(open + 1, close - open - 1));
  }
  return {};
}

bool among(std::string_view v, std::initializer_list<std::string_view> set) {
  for (std::string_view s : set)
    if (v == s) return true;
  return false;
}

}  // namespace

std::string firstElement(std::string_view xml, std::string_view name) { return element(xml, name); }

bool validAccessKey(std::string_view text) {
  if (text.size() != 44 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  // The last digit must equal the check digit computed from the 43 before it, so most mistyped
  // keys of the right length are caught.
  return nfe::CalcularDigitoModulo11(text.substr(0, 43), 9, false) == text.substr(43);
}

std::string extraiTag(std::string_view text, std::string_view open, std::string_view close) {
  const std::size_t p1 = text.find(open);
  if (p1 == std::string_view::npos) return {};
  const std::size_t p2 = text.find(close);
  // The extra 1 skips the ">" left out of `open`. With "<nRec>123</nRec>" and "<nRec", p1 is 0,
  // from is 6 and p2 is 9, which gives "123".
  const std::size_t from = p1 + open.size() + 1;
  if (p2 == std::string_view::npos || p2 < from) return {};
  return std::string(text.substr(from, p2 - from));
}

KeyAnswer answerForKey(std::string_view reply, std::string_view key, bool toSend) {
  KeyAnswer a;
  // The key's own protocol decides, wherever it stands in the reply.
  for (std::size_t at = reply.find("infProt"); at != std::string_view::npos; at = reply.find("infProt", at + 1)) {
    if (at == 0 || reply[at - 1] != '<') continue;
    // Starting past the opening name makes this find the closing tag, which bounds the lookups
    // below to this protocol; in a reply cut short it is npos and they run to the end.
    const std::size_t end = reply.find("infProt>", at + 7);
    if (element(reply, "chNFe", at, end) != key) continue;
    a.cStat = element(reply, "cStat", at, end);
    a.xMotivo = element(reply, "xMotivo", at, end);
    const std::string nProt = element(reply, "nProt", at, end);
    if (among(a.cStat, {"100", "150"}) && !nProt.empty()) {
      a.fate = KeyFate::Authorised;
      a.protocolo = nProt;
    } else if (among(a.cStat, {"110", "301", "302", "303", "205"})) {
      a.fate = KeyFate::Denied;
      a.protocolo = nProt;
    } else if (a.cStat == "204") {
      a.fate = KeyFate::Received;  // the state holds this very key already
    } else {
      a.fate = KeyFate::Refused;
    }
    return a;
  }
  // No protocol carries the key, so the first cStat of the reply speaks for the whole.
  a.cStat = element(reply, "cStat");
  a.xMotivo = element(reply, "xMotivo");
  if (among(a.cStat, {"103", "105"})) {
    a.fate = KeyFate::Received;
  } else if (toSend && !a.cStat.empty() && a.cStat != "104") {
    a.fate = KeyFate::Refused;
  }
  return a;
}

EventAnswer eventAnswer(std::string_view reply) {
  EventAnswer a;
  std::size_t at = reply.find("retEvento");
  while (at != std::string_view::npos && (at == 0 || (reply[at - 1] != '<' && reply[at - 1] != ':')))
    at = reply.find("retEvento", at + 1);
  // Cutting here skips the lot's own cStat and xMotivo, which stand before the first event and
  // would otherwise be found first.
  const std::string_view part = at == std::string_view::npos ? reply : reply.substr(at);
  a.cStat = element(part, "cStat");
  a.xMotivo = element(part, "xMotivo");
  a.chNFe = element(part, "chNFe");
  a.tpEvento = element(part, "tpEvento");
  a.nProt = element(part, "nProt");
  return a;
}

std::string situationText(const EventAnswer& a) { return a.cStat.empty() ? std::string() : a.cStat + " - " + a.xMotivo; }

std::string keyInDuplicity(std::string_view xMotivo) {
  const std::size_t at = xMotivo.find("[chNFe:");
  if (at == std::string_view::npos) return {};
  std::size_t from = at + 7;
  while (from < xMotivo.size() && xMotivo[from] == ' ') ++from;
  // The substr cannot throw, since from stops at the text's size at the latest; a key cut short
  // then fails the validation.
  const std::string_view key = xMotivo.substr(from, 44);
  return validAccessKey(key) ? std::string(key) : std::string();
}

std::string situationText(const KeyAnswer& a) {
  if (a.cStat.empty()) return {};
  return a.cStat + " - " + a.xMotivo;
}

}  // namespace lumenar::invoices
