/*
 * Rebuilds the values of a C100, its C190 groups and its 0150 from the XML of one stored NF-e.
 * keptNfeDocument() finds the file by its key, checks the protocol and hands over to documentOf(),
 * which reads the recipient, the items and then the totals through KeptNfe. Absent elements read
 * as empty text or zero, while an amount that cannot be parsed throws. The exception ends in
 * keptNfeDocument(), so the caller gets a whole document or none.
 */
#include "reports/fiscal_files/efd_kept_nfe.h"

#include "core/nfe_fates.h"
#include "core/routines/text_routines.h"
#include "platform/xml/document_limits.h"
#include "platform/xml/xml_document.h"
#include "reports/fiscal_files/efd_block0.h"
#include "reports/fiscal_files/rows.h"

namespace lumenar::reports::fiscal {
namespace {

// XPath matches an unprefixed name only outside a namespace, so each element step in the paths
// below needs the n: prefix.
constexpr const char* kNs = "xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"";
constexpr int kRate = 2;

// Reads by path from a parsed document that it only refers to: the XmlDocument must outlive it.
class KeptNfe {
 public:
  explicit KeptNfe(const xml::XmlDocument& doc) : doc_(doc) {}

  // The text of the first node of the path under infNFe; empty when absent.
  std::string text(const std::string& path) const {
    const std::vector<std::string> found = doc_.select("//n:infNFe/" + path, kNs, xml::NodeOutput::Text, 1);
    return found.empty() ? std::string() : trim(found.front());
  }
  std::string protocol(const char* tag) const {
    const std::vector<std::string> found =
        doc_.select(std::string("//n:protNFe/n:infProt/n:") + tag, kNs, xml::NodeOutput::Text, 1);
    return found.empty() ? std::string() : trim(found.front());
  }
  // A value of the layout's decimals; zero when absent.
  Decimal amount(const std::string& path) const {
    const std::string v = text(path);
    if (v.empty()) return {};
    const std::optional<Decimal> d = Decimal::parse(v);
    // Throwing gives up the whole document; a zero here would put a wrong amount in the file.
    if (!d) throw std::invalid_argument(path);
    return *d;
  }
  std::size_t items() const {
    const std::vector<std::string> n = doc_.select("count(//n:infNFe/n:det)", kNs, xml::NodeOutput::Text);
    return n.empty() ? 0 : static_cast<std::size_t>(std::stoul(n.front()));
  }

 private:
  const xml::XmlDocument& doc_;
};

// "DDMMYYYY" of the layout's date or date-time ("2026-03-14T10:00:00-03:00").
std::string dayOf(const std::string& iso) {
  // The length is tested first because substr throws past the end. "2026-03-14T10:00:00-03:00"
  // gives "14032026"; a text shorter than ten characters, or without digits in those places, gives
  // an empty date.
  if (iso.size() < 10 || core::DigitsOnly(iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2)).size() != 8)
    return {};
  return iso.substr(8, 2) + iso.substr(5, 2) + iso.substr(0, 4);
}

// The payment indicator of a version 3.10 ide or a 4.00 detPag: 0 in cash,
// 1 in instalments; anything else is "other".
std::string paymentIndicator(const KeptNfe& n) {
  // The ide is asked first and the payment group only when it has none; absent from both, the
  // result is "2".
  std::string v = n.text("n:ide/n:indPag");
  if (v.empty()) v = n.text("n:pag/n:detPag/n:indPag");
  return v == "0" || v == "1" ? v : "2";
}

// item counts from 1, as XPath positions do. The * in the ICMS path steps over the group element,
// whose name changes with the situation.
EfdAnalytical itemGroup(const KeptNfe& n, std::size_t item) {
  const std::string det = "n:det[" + std::to_string(item) + "]/";
  const std::string icms = det + "n:imposto/n:ICMS/*/n:";
  EfdAnalytical a;
  const std::string cst = n.text(icms + "CST");
  // A CST has two digits and takes the origin in front, so origin 0 and CST 20 give "020"; a CSOSN
  // already has three and stands alone.
  a.cst = cst.empty() ? n.text(icms + "CSOSN") : n.text(icms + "orig") + cst;
  a.cfop = n.text(det + "n:prod/n:CFOP");
  a.rate = efdNumber(n.amount(icms + "pICMS"), kRate);
  a.base = n.amount(icms + "vBC");
  a.icms = n.amount(icms + "vICMS");
  a.stBase = n.amount(icms + "vBCST");
  a.st = n.amount(icms + "vICMSST") + n.amount(icms + "vFCPST");
  a.ipi = n.amount(det + "n:imposto/n:IPI/n:IPITrib/n:vIPI") + n.amount(det + "n:impostoDevol/n:IPI/n:vIPIDevol");
  const Decimal goods =
      n.amount(det + "n:prod/n:vProd") - n.amount(det + "n:prod/n:vDesc") + n.amount(det + "n:prod/n:vOutro");
  // With vProd 100, vDesc 10 and vOutro 5 the goods are 95; freight 20, ST 8 and IPI 5 bring the
  // operation to 128. The reduction below compares the goods alone: a base of 60 under CST 20
  // leaves 35.
  a.operation = goods + n.amount(det + "n:prod/n:vFrete") + n.amount(det + "n:prod/n:vSeg") + a.st + a.ipi;
  if ((cst == "20" || cst == "70") && goods > a.base) a.reduced = goods - a.base;
  return a;
}

// The recipient under a code of its own document (no register code is
// ten digits of zeros and a number, nor starts with letters).
std::vector<std::string> recipient(const KeptNfe& n, const std::string& key) {
  const std::string cnpj = n.text("n:dest/n:CNPJ"), cpf = n.text("n:dest/n:CPF");
  const std::string foreign = n.text("n:dest/n:idEstrangeiro");
  // The key is the last resort, so a recipient without any document still gets a code of its own,
  // and "NFE" with 44 digits fits the 60 characters of COD_PART.
  const std::string document = !cnpj.empty() ? cnpj : !cpf.empty() ? cpf : !foreign.empty() ? foreign : key;
  const std::string country = n.text("n:dest/n:enderDest/n:cPais");
  const std::string city = n.text("n:dest/n:enderDest/n:cMun");
  const std::string ie = n.text("n:dest/n:IE");
  return {"NFE" + document,
          n.text("n:dest/n:xNome"),
          country.empty() ? "01058" : core::PadLeftZeros(4, country),
          cnpj,
          cpf,
          core::DigitsOnly(ie),
          city == "9999999" ? "" : city,
          n.text("n:dest/n:ISUF"),
          n.text("n:dest/n:enderDest/n:xLgr"),
          n.text("n:dest/n:enderDest/n:nro"),
          n.text("n:dest/n:enderDest/n:xCpl"),
          n.text("n:dest/n:enderDest/n:xBairro")};
}

KeptNfeDocument documentOf(const KeptNfe& n, const std::string& key) {
  KeptNfeDocument out;
  out.participant = recipient(n, key);
  std::vector<EfdAnalytical> parts;
  for (std::size_t i = 1, count = n.items(); i <= count; ++i) parts.push_back(itemGroup(n, i));
  out.groups = efdAnalytical(parts);
  // A total the XML lacks is written as 0,00, not left empty.
  const auto total = [&](const char* tag) { return efdAmount(n.amount(std::string("n:total/n:ICMSTot/n:") + tag)); };
  // The date-time elements are tried first, then the plain dates of older layouts. The exit date
  // may be missing from both and then stays empty, which DT_E_S allows.
  std::string issued = n.text("n:ide/n:dhEmi"), moved = n.text("n:ide/n:dhSaiEnt");
  if (issued.empty()) issued = n.text("n:ide/n:dEmi");
  if (moved.empty()) moved = n.text("n:ide/n:dSaiEnt");
  const std::string freight = n.text("n:transp/n:modFrete");
  // Follows the field order of C100. COD_PART is the first value of the participant, so the C100
  // and the 0150 carry the same code.
  out.c100 = {n.text("n:ide/n:tpNF") == "0" ? "0" : "1",
              "0",
              out.participant.front(),
              "55",
              "00",
              n.text("n:ide/n:serie"),
              core::PadLeftZeros(8, n.text("n:ide/n:nNF")),
              key,
              dayOf(issued),
              dayOf(moved),
              total("vNF"),
              paymentIndicator(n),
              total("vDesc"),
              efdAmount(Decimal()),
              total("vProd"),
              freight.empty() ? "9" : freight,
              total("vFrete"),
              total("vSeg"),
              total("vOutro"),
              total("vBC"),
              total("vICMS"),
              total("vBCST"),
              total("vST"),
              total("vIPI"),
              total("vPIS"),
              total("vCOFINS"),
              efdAmount(Decimal()),
              efdAmount(Decimal())};
  return out;
}

}  // namespace

std::optional<KeptNfeDocument> keptNfeDocument(const std::filesystem::path& folder, const std::string& key) {
  const std::filesystem::path file = folder / (key + "-nfe.xml");
  // The error_code form returns false for a missing or unreachable folder instead of throwing, as
  // this call stands outside the try.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  try {
    const xml::XmlDocument doc = xml::XmlDocument::parse(xml::readXmlFile(file), file.string());
    // The key inside the protocol must equal the one asked, so a file under another key's name is
    // refused. Without a protocol these texts are empty and the checks fail.
    const KeptNfe n(doc);
    // The state's own word that it authorised this key in production.
    if (n.protocol("chNFe") != key || n.protocol("tpAmb") != "1" ||
        !core::fateAmong(n.protocol("cStat"), core::kAuthorisedFates) || n.text("n:ide/n:mod") != "55")
      return std::nullopt;
    return documentOf(n, key);
  } catch (const std::exception&) {
    // A file that cannot be read is no document to write.
    return std::nullopt;
  }
}

}  // namespace lumenar::reports::fiscal
