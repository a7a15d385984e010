/*
 * Works out from the XML files kept in a folder what became of one access key, and does the same
 * from a situation reply held in memory. For the folder, the note's own file gives the first fate
 * and details, then a registered cancellation, if one is found, overrides them or stands in for a
 * missing note. Disk reads go through one helper that turns an absent or unreadable file into
 * empty text, so such a file counts as not kept. Nothing is cached: each call reads the folder
 * again.
 */
#include "invoices/stored_nfe.h"

#include <vector>

#include "invoices/nfe_handback.h"
#include "platform/base/number_format.h"
#include "platform/xml/document_limits.h"

namespace lumenar::invoices {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCancelamento = "110111";
constexpr std::string_view kEventoCancelamento = "-caneve.xml";
constexpr std::string_view kEventoPasta = "-procEventoNFe.xml";
// The outside program numbers an event's sequence from 1 to 20.
constexpr int kSequencias = 20;

// The text of the first element `name` after the first `group` element.
std::string inGroup(const std::string& xml, std::string_view group, std::string_view name) {
  const std::size_t at = xml.find("<" + std::string(group));
  return at == std::string::npos ? std::string() : firstElement(std::string_view(xml).substr(at), name);
}

bool among(std::string_view v, std::initializer_list<std::string_view> set) {
  for (std::string_view s : set)
    if (v == s) return true;
  return false;
}

std::string readKept(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  // A file that exists but cannot be read or parsed ends as empty text too, so one damaged file
  // does not stop the search through the others.
  try {
    return xml::readXmlFile(file);
  } catch (const std::exception&) {
    return {};
  }
}

// Each element `name` of the text (with or without a namespace prefix),
// from its start tag up to its end tag; elements of that name never nest in
// the files read here.
std::vector<std::string_view> elements(std::string_view xml, std::string_view name) {
  std::vector<std::string_view> out;
  // The search is for the bare name, not "<name", so that "<retEvento" and "<ns:retEvento" are
  // both found; the checks below then drop end tags, longer names and plain text.
  for (std::size_t at = xml.find(name); at != std::string_view::npos; at = xml.find(name, at + 1)) {
    const std::size_t lt = xml.rfind('<', at);
    const std::size_t after = at + name.size();
    if (lt == std::string_view::npos || xml[lt + 1] == '/' || after >= xml.size() ||
        (xml[after] != '>' && xml[after] != ' '))
      continue;
    // "<name" or "<prefix:name", nothing else between.
    const std::string_view between = xml.substr(lt + 1, at - lt - 1);
    if (!between.empty() && (between.back() != ':' || between.find_first_of(" >/") != std::string_view::npos)) continue;
    // The search starts at the character after the name, so the start tag's own "name>" cannot
    // match. For "<a:x>1</a:x>" the slice pushed is "x>1</a:", enough for firstElement to search
    // inside.
    const std::size_t end = xml.find(std::string(name) + ">", after);
    if (end == std::string_view::npos) break;
    out.push_back(xml.substr(at, end - at));
    at = end;
  }
  return out;
}

// The cancellation of the key the state registered (135, or 155 out of
// time) as a kept event file holds it: the event and the state's answer.
struct KeptCancellation {
  std::string cStat, xMotivo, protocolo, autorizacao, tpAmb;
};
std::optional<KeptCancellation> registeredCancellation(const std::string& xml, std::string_view key) {
  for (std::string_view ret : elements(xml, "retEvento")) {
    // One file may hold several answers, so the key, the event type and the code must all match
    // within the same retEvento.
    if (firstElement(ret, "chNFe") != key || firstElement(ret, "tpEvento") != kCancelamento ||
        !among(firstElement(ret, "cStat"), {"135", "155"}))
      continue;
    KeptCancellation c{firstElement(ret, "cStat"),
                       firstElement(ret, "xMotivo"),
                       firstElement(ret, "nProt"),
                       {},
                       firstElement(ret, "tpAmb")};
    // The authorisation the event cancelled, as its request names it.
    for (std::string_view ev : elements(xml, "infEvento"))
      if (firstElement(ev, "chNFe") == key && firstElement(ev, "tpEvento") == kCancelamento &&
          ev.find("detEvento") != std::string_view::npos) {
        // Request and answer both use infEvento, and only the request has detEvento. Reading from
        // detEvento onwards gives the protocol of the authorisation, whereas the nProt taken from
        // the answer above is the event's own.
        c.autorizacao = firstElement(ev.substr(ev.find("detEvento")), "nProt");
        if (c.tpAmb.empty()) c.tpAmb = firstElement(ev, "tpAmb");
        break;
      }
    return c;
  }
  return std::nullopt;
}

std::optional<KeptCancellation> keptCancellation(const fs::path& folder, std::string_view key) {
  std::vector<std::string> names{std::string(key) + std::string(kEventoCancelamento)};
  // The sequence is padded to two digits, so 1 gives "_110111_01-procEventoNFe.xml". The
  // "-caneve.xml" name stands first in the list and wins when several files qualify.
  for (int seq = 1; seq <= kSequencias; ++seq)
    names.push_back(std::string(key) + "_" + std::string(kCancelamento) + "_" + (seq < 10 ? "0" : "") +
                    std::to_string(seq) + std::string(kEventoPasta));
  // A file without a registered cancellation of this key, such as a rejected one, does not end the
  // search; the next name is tried.
  for (const std::string& name : names)
    if (const std::string xml = readKept(folder / name); !xml.empty())
      if (std::optional<KeptCancellation> c = registeredCancellation(xml, key)) return c;
  return std::nullopt;
}

}  // namespace

// Offsets count from zero: "000000017" at 25 gives 17. A length other than 44 gives 0, but a text
// of 44 characters must have digits there, or std::stoll throws.
std::int64_t keyNumber(std::string_view key) { return key.size() == 44 ? std::stoll(std::string(key.substr(25, 9))) : 0; }

// Going through a number drops the leading zeros: "001" becomes "1".
std::string keySeries(std::string_view key) {
  return key.size() == 44 ? std::to_string(std::stoi(std::string(key.substr(22, 3)))) : std::string();
}

std::string keptFileKey(std::string_view name) {
  if (name.size() < 44) return {};
  const std::string_view key = name.substr(0, 44);
  const std::string_view rest = name.substr(44);
  // In the long form "_110111_" fills offsets 0 to 7 of the rest, the two sequence digits 8 and 9,
  // and the suffix starts at 10. The exact length is tested first, which keeps those offsets in
  // range.
  const bool kept = rest == "-nfe.xml" || rest == "-den.xml" || rest == kEventoCancelamento ||
                    (rest.size() == 1 + kCancelamento.size() + 3 + kEventoPasta.size() &&
                     rest.starts_with("_" + std::string(kCancelamento) + "_") && rest.ends_with(kEventoPasta) &&
                     rest.substr(8, 2).find_first_not_of("0123456789") == std::string_view::npos && rest[10] == '-');
  return kept && validAccessKey(key) ? std::string(key) : std::string();
}

std::optional<StoredNfe> storedNfe(const fs::path& folder, std::string_view key) {
  // The key becomes part of the file names below, so it is checked before any path is built.
  if (!validAccessKey(key)) return std::nullopt;
  std::optional<StoredNfe> out;
  // The first file that passes every test wins; one that fails leaves the other suffix to be
  // tried.
  for (const char* suffix : {"-nfe.xml", "-den.xml"}) {
    const std::string xml = readKept(folder / (std::string(key) + suffix));
    // The file must be the NF-e of its name with the state's protocol of it.
    if (xml.empty() || keyOfStoredXml(xml) != key) continue;
    const KeyAnswer a = answerForKey(xml, key, false);
    if (a.fate != KeyFate::Authorised && a.fate != KeyFate::Denied) continue;
    StoredNfe n;
    n.chave = std::string(key);
    n.fate = a.fate == KeyFate::Denied ? NfeFate::Denied : NfeFate::Authorised;
    n.protocolo = a.protocolo;
    n.situacao = situationText(a);
    n.cStat = a.cStat;
    n.destinatario = inGroup(xml, "dest", "xNome");
    n.valor = Decimal::parse(inGroup(xml, "ICMSTot", "vNF")).value_or(Decimal());
    n.tpAmb = inGroup(xml, "ide", "tpAmb");
    const std::string dhEmi = inGroup(xml, "ide", "dhEmi");
    // "2026-12-13T10:00:00-03:00" becomes "13/12/2026"; a text of another shape leaves the date
    // empty.
    if (dhEmi.size() >= 10 && dhEmi[4] == '-' && dhEmi[7] == '-')
      n.emissao = dhEmi.substr(8, 2) + "/" + dhEmi.substr(5, 2) + "/" + dhEmi.substr(0, 4);
    out = std::move(n);
    break;
  }
  // A denied NF-e has nothing to cancel; an authorised one cancelled since
  // is cancelled, whatever its own protocol said.
  if (out && out->fate == NfeFate::Denied) return out;
  const std::optional<KeptCancellation> c = keptCancellation(folder, key);
  if (!c) return out;
  // Only the cancellation is kept: recipient, value and date stay empty, and the protocol is the
  // one the event's request named.
  if (!out) {
    out = StoredNfe{};
    out->chave = std::string(key);
    out->protocolo = c->autorizacao;
    out->tpAmb = c->tpAmb;
  }
  out->fate = NfeFate::Cancelled;
  out->cStat = c->cStat;
  out->situacao = "cancelamento " + c->cStat + " - " + c->xMotivo;
  out->cancelamento = c->protocolo;
  if (out->tpAmb.empty()) out->tpAmb = c->tpAmb;
  return out;
}

std::optional<StateFate> stateFate(std::string_view reply, std::string_view key) {
  const std::string cStat = firstElement(reply, "cStat");
  const KeyAnswer k = answerForKey(reply, key, false);
  StateFate f;
  f.cStat = cStat;
  f.situacao = cStat + " - " + firstElement(reply, "xMotivo");
  f.tpAmb = firstElement(reply, "tpAmb");
  if (k.fate == KeyFate::Authorised || k.fate == KeyFate::Denied) f.protocolo = k.protocolo;
  // The cancellation codes are tested before the protocol's fate, since a cancelled key's reply
  // may still carry its authorisation. That protocol has already been copied above and stays in
  // the result.
  if (among(cStat, {"101", "151", "155"})) {
    f.fate = NfeFate::Cancelled;
  } else if (k.fate == KeyFate::Authorised) {
    f.fate = NfeFate::Authorised;
  } else if (k.fate == KeyFate::Denied) {
    f.fate = NfeFate::Denied;
  } else {
    return std::nullopt;
  }
  return f;
}

std::string describeStoredNfe(const StoredNfe& n) {
  std::string text = "NF-e " + std::to_string(keyNumber(n.chave)) + " (chave " + n.chave;
  if (!n.destinatario.empty()) text += ", destinatário " + n.destinatario;
  // A zero value is shown when the recipient is known; with neither, as when only a cancellation
  // was kept, the amount is left out.
  if (!n.destinatario.empty() || n.valor != Decimal()) text += ", valor R$ " + formatMoney(n.valor);
  if (!n.emissao.empty()) text += ", emitida em " + n.emissao;
  text += n.fate == NfeFate::Denied ? ", denegada, protocolo " : ", protocolo ";
  text += n.protocolo;
  if (n.fate == NfeFate::Cancelled)
    text += ", cancelada" + (n.cancelamento.empty() ? std::string() : " pelo evento de protocolo " + n.cancelamento);
  return text + ")";
}

}  // namespace lumenar::invoices
