// Signing and schema validation of a 50-item NF-e, beside the xmlsec1 command
// signing the same file with the same PKCS#12 (its empty Signature template).
// The goal: BM_SignAndValidateNfe50 at most 1.2x BM_Xmlsec1SignNfe50. Run by hand:
//   build/bench/fiscal_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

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

void BM_SignAndValidateNfe50(benchmark::State& state) {
  const Fixture& f = fixture();
  fiscal::TqelVelqX x;
  x.Signature.CertificateFile = f.pfx.string();
  x.Signature.CertificatePassword = kPassword;
  x.Signature.ElementName = "infNFe";
  fiscal::TqelVelqUtils u;
  const std::string xsd = std::string(NFE_SCHEMAS) + "/nfe_v4.00.xsd";
  for (auto _ : state) {
    const std::string signedXml = x.SignXml(f.xml, kId);
    u.ValidateSchemaFile(signedXml, "http://www.portalfiscal.inf.br/nfe", xsd);
    benchmark::DoNotOptimize(signedXml.size());
  }
}
BENCHMARK(BM_SignAndValidateNfe50)->Unit(benchmark::kMillisecond);

void BM_Xmlsec1SignNfe50(benchmark::State& state) {
  const Fixture& f = fixture();
  const std::string command = "xmlsec1 --sign --pkcs12 " + f.pfx.string() + " --pwd " + kPassword +
                              " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe --output " +
                              (f.folder / "out.xml").string() + " " + f.nfe.string() + " 2>/dev/null";
  for (auto _ : state) run(command);
}
BENCHMARK(BM_Xmlsec1SignNfe50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
