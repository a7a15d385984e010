// Signing and schema validation of a 50-item NF-e through the fiscal layer,
// beside the same work done by a bare program on libxml2 and xmlsec's own
// API (parse, sign the same element with the same key, write it out, parse
// it again and validate it against the same schema, loaded once as ours
// is). Prints ours, the reference and their ratio; the goal is at most 1.2.
// BM_Xmlsec1SignNfe50 times the xmlsec1 command on the same file, a figure
// for its own sake (a whole process). Run by hand:
//   build/bench/fiscal_bench
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlschemas.h>
#include <unistd.h>
#include <xmlsec/crypto.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "bench/compare.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"

namespace {
using namespace lumenar;

constexpr const char* kId = "NFe35241212345678000195550010000001231123456788";
constexpr const char* kPassword = "bench";

struct Fixture {
  std::filesystem::path folder;
  std::filesystem::path pfx;
  std::filesystem::path nfe;
  std::string xml;
};

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string nfeWithItems(int items) {
  std::ifstream in(std::string(FISCAL_TEST_DATA) + "/nfe_one_item.xml");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  text = fiscal::TqelVelqUtils().CleanText(text.substr(text.find("<NFe")));
  const auto begin = text.find("<det nItem=\"1\">");
  const auto end = text.find("</det>") + 6;
  const std::string det = text.substr(begin, end - begin);
  std::string dets;
  for (int i = 1; i <= items; ++i) {
    std::string item = det;
    item.replace(item.find("\"1\""), 3, "\"" + std::to_string(i) + "\"");
    dets += item;
  }
  const std::string signature =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
      "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
      "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#" +
      std::string(kId) +
      "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/><Transform "
      "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod "
      "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue/></Reference></SignedInfo>"
      "<SignatureValue/><KeyInfo><X509Data><X509Certificate/></X509Data></KeyInfo></Signature>";
  text.replace(begin, end - begin, dets);
  text.insert(text.find("</infNFe>") + 9, signature);
  return text;
}

const Fixture& fixture() {
  static const Fixture f = [] {
    Fixture made;
    made.folder = std::filesystem::temp_directory_path() / ("lumenar-fiscal-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(made.folder);
    const std::string d = made.folder.string();
    run("openssl req -x509 -newkey rsa:2048 -nodes -keyout " + d + "/key.pem -out " + d +
        "/cert.pem -subj /CN=Bench -days 30 2>/dev/null");
    run("openssl pkcs12 -export -inkey " + d + "/key.pem -in " + d + "/cert.pem -out " + d +
        "/a1.pfx -passout pass:" + kPassword);
    made.pfx = made.folder / "a1.pfx";
    made.nfe = made.folder / "nfe50.xml";
    made.xml = nfeWithItems(50);
    std::ofstream(made.nfe) << made.xml;
    std::atexit([] { std::filesystem::remove_all(fixture().folder); });
    return made;
  }();
  return f;
}

// The reference: libxml2 and xmlsec called directly. The key is loaded
// once, as the fiscal layer keeps its certificate; the document carries the
// empty Signature template the xmlsec1 command signs.
class BareSigner {
 public:
  explicit BareSigner(const Fixture& f) {
    key_ = xmlSecCryptoAppKeyLoad(f.pfx.c_str(), xmlSecKeyDataFormatPkcs12, kPassword, nullptr, nullptr);
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt((std::string(NFE_SCHEMAS) + "/nfe_v4.00.xsd").c_str());
    schema_ = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (key_ == nullptr || schema_ == nullptr) throw std::runtime_error("the reference could not load key or schema");
  }
  ~BareSigner() {
    xmlSecKeyDestroy(key_);
    xmlSchemaFree(schema_);
  }

  void signAndValidate(const std::string& xml) {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlNodePtr inf = xmlSecFindNode(xmlDocGetRootElement(doc), BAD_CAST "infNFe", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
    xmlAddID(nullptr, doc, BAD_CAST kId, xmlHasProp(inf, BAD_CAST "Id"));
    xmlNodePtr signature = xmlSecFindNode(xmlDocGetRootElement(doc), xmlSecNodeSignature, xmlSecDSigNs);
    xmlSecDSigCtxPtr dsig = xmlSecDSigCtxCreate(nullptr);
    dsig->signKey = xmlSecKeyDuplicate(key_);
    const bool signedOk = xmlSecDSigCtxSign(dsig, signature) >= 0;
    xmlSecDSigCtxDestroy(dsig);
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &text, &size);
    xmlFreeDoc(doc);
    xmlDocPtr again = xmlReadMemory(reinterpret_cast<const char*>(text), size, nullptr, nullptr, XML_PARSE_NONET);
    xmlFree(text);
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema_);
    const int result = xmlSchemaValidateDoc(valid, again);
    xmlSchemaFreeValidCtxt(valid);
    xmlFreeDoc(again);
    if (!signedOk || result != 0) throw std::runtime_error("the reference did not sign or validate the NF-e");
  }

 private:
  xmlSecKeyPtr key_ = nullptr;
  xmlSchemaPtr schema_ = nullptr;
};

void BM_SignAndValidateNfe50(benchmark::State& state) {
  const Fixture& f = fixture();
  fiscal::TqelVelqX x;
  x.Signature.CertificateFile = f.pfx.string();
  x.Signature.CertificatePassword = kPassword;
  x.Signature.ElementName = "infNFe";
  fiscal::TqelVelqUtils u;
  const std::string xsd = std::string(NFE_SCHEMAS) + "/nfe_v4.00.xsd";
  auto ours = [&] {
    const std::string signedXml = x.SignXml(f.xml, kId);
    u.ValidateSchemaFile(signedXml, "http://www.portalfiscal.inf.br/nfe", xsd);
    benchmark::DoNotOptimize(signedXml.size());
  };
  ours();  // the libraries set up and the certificate and schema loaded, as in a running program
  BareSigner bare(f);
  bench::compareBatches(state, 1, ours, [&] { bare.signAndValidate(f.xml); });
}
BENCHMARK(BM_SignAndValidateNfe50)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Xmlsec1SignNfe50(benchmark::State& state) {
  const Fixture& f = fixture();
  const std::string command = "xmlsec1 --sign --pkcs12 " + f.pfx.string() + " --pwd " + kPassword +
                              " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe --output " +
                              (f.folder / "out.xml").string() + " " + f.nfe.string() + " 2>/dev/null";
  for (auto _ : state) run(command);
}
BENCHMARK(BM_Xmlsec1SignNfe50)->Unit(benchmark::kMillisecond);

}  // namespace
