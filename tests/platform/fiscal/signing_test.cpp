/*
 * Checks signing of XML and text, certificate handling and schema validation. Signatures are
 * judged by outside tools, xmlsec1 for documents and openssl for text, so the signing code does
 * not vouch for itself. Certificates come from a test PKI, and the files the tests write go to
 * scratch folders. The signing tests share a helper that points a server at a certificate file and
 * collects its progress lines; a test that needs other settings changes them before the call that
 * uses them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "platform/fiscal/tqel_velq_x.h"
#include "platform/xml/xmlsec_load.h"
#include "tests/support/test_pki.h"

namespace lumenar::fiscal {
namespace {

using testing::kA1Password;
using testing::scratchFolder;
using testing::testPki;

// NFe and the 44-digit key. It must equal the Id of infNFe in nfe_one_item.xml, because SignXml
// looks the element up by it and throws when none carries it.
constexpr const char* kNfeId = "NFe35241212345678000195550010000001231123456788";
constexpr const char* kNfeNamespace = "http://www.portalfiscal.inf.br/nfe";

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string sampleNfe() { return readText(std::filesystem::path(FISCAL_TEST_DATA) / "nfe_one_item.xml"); }

// xmlsec1 --verify, trusting the test CA, with the Id attribute of element declared.
bool verifiedByXmlsec(const std::string& xml, const std::string& element, const std::string& name) {
  const std::filesystem::path file = scratchFolder("verify-" + name) / "signed.xml";
  // The temporary stream closes at the end of this statement, so the whole document is on disk
  // before xmlsec1 reads it.
  std::ofstream(file, std::ios::binary) << xml;
  // Without a DTD the XML parser does not know that Id is an identifier, and the signature's
  // "#NFe..." reference would not resolve. The option declares it for this one element in the NF-e
  // namespace, so element must name the signed one.
  const std::string command = "xmlsec1 --verify --id-attr:Id " + std::string(kNfeNamespace) + ":" + element +
                              " --trusted-pem " + testPki().caPem.string() + " " + file.string() + " >/dev/null 2>&1";
  // A tool that is not installed gives false just like a bad signature, so a false result tells
  // something only beside a document that passes.
  return std::system(command.c_str()) == 0;
}

// A server in diagnostic mode whose progress lines are kept.
struct Signer {
  TqelVelqX server;
  std::string progress;
  // The callback keeps a pointer to this object, so a Signer must stay where it was built: a copy
  // would go on writing into the first one's progress.
  explicit Signer(const std::filesystem::path& pfx, const std::string& password = kA1Password) {
    server.Signature.CertificateFile = pfx.string();
    server.Signature.CertificatePassword = password;
    server.Signature.ElementName = "infNFe";
    server.DiagnosticMode = true;
    server.OnProgress = [this](const std::string& line) { progress += line + "\n"; };
  }
};

TEST(FiscalSigning, SignedNfePassesXmlsecAndTheOfficialSchema) {
  Signer signer(testPki().a1Pfx);
  TqelVelqUtils u;
  // Cleaned before signing, because the digest covers the text inside infNFe and a later change
  // there would break it. Further down, cleaning the signed text must change nothing, for the same
  // reason.
  const std::string clean = u.CleanText(sampleNfe());
  const std::string signedXml = signer.server.SignXml(clean, kNfeId);

  EXPECT_FALSE(signedXml.starts_with("<?xml"));
  EXPECT_NE(signedXml.find("</infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"),
            std::string::npos);
  EXPECT_NE(signedXml.find("<Reference URI=\"#" + std::string(kNfeId) + "\">"), std::string::npos);
  EXPECT_NE(signedXml.find("http://www.w3.org/TR/2001/REC-xml-c14n-20010315"), std::string::npos);
  EXPECT_NE(signedXml.find("xmldsig#rsa-sha1"), std::string::npos);
  EXPECT_NE(signedXml.find("<KeyInfo><X509Data><X509Certificate>"), std::string::npos);
  EXPECT_EQ(signedXml.find('\n'), std::string::npos);
  EXPECT_EQ(u.CleanText(signedXml), signedXml);
  EXPECT_TRUE(verifiedByXmlsec(signedXml, "infNFe", "nfe"));

  const std::string schemas = SCHEMA_FOLDER;
  EXPECT_NO_THROW(u.ValidateSchemaFile(signedXml, kNfeNamespace, schemas + "/nfe_v4.00.xsd"));
  EXPECT_TRUE(u.ValidationErrors().empty());

  std::string altered = signedXml;
  // The 16 is the length of the replaced element, as the 12 is for CRT below. If the sample no
  // longer held this total, find would give npos and replace would throw, so the test cannot pass
  // on an unaltered document.
  altered.replace(altered.find("<vNF>10.00</vNF>"), 16, "<vNF>11.00</vNF>");
  EXPECT_FALSE(verifiedByXmlsec(altered, "infNFe", "altered"));

  std::string broken = signedXml;
  broken.replace(broken.find("<CRT>1</CRT>"), 12, "<CRT>9</CRT>");
  EXPECT_THROW(u.ValidateSchemaFile(broken, kNfeNamespace, schemas + "/nfe_v4.00.xsd"), FiscalError);
  EXPECT_NE(u.ValidationErrors().find("CRT"), std::string::npos);

  // Signing again replaces the signature, never adds a second one.
  const std::string twice = signer.server.SignXml(signedXml, kNfeId);
  // First and last match being the same means there are not two signatures; it would also hold
  // with none, which the xmlsec check on the next line rules out.
  EXPECT_EQ(twice.find("<Signature "), twice.rfind("<Signature "));
  EXPECT_TRUE(verifiedByXmlsec(twice, "infNFe", "twice"));
}

// The signature library is opened at the first signature, not at the start:
// one that is not installed, or a library without its functions, is named
// with what to install, and the one installed opens whole.
TEST(FiscalSigning, AMissingOrIncompleteSignatureLibraryIsNamedWithItsPackage) {
  const struct {
    const char* soname;
    const char* said;  // empty: opens
  } cases[] = {
      {"libxmlsec1-lumenar-ausente.so.1",
       "A biblioteca de assinatura digital libxmlsec1-lumenar-ausente.so.1 não foi encontrada; instale a "
       "libxmlsec1-openssl (pacote libxmlsec1-openssl)"},
      {"libz.so.1",
       "A biblioteca de assinatura digital libz.so.1 não tem a função xmlSecInit; atualize a instalação da "
       "libxmlsec1-openssl"},
      {"libxmlsec1-openssl.so.1", ""},
  };
  for (const auto& c : cases) {
    // The expected text is compared as a prefix, so more detail may follow it. An empty one is a
    // prefix of anything, hence the separate check that a library that opens reports nothing at
    // all.
    const std::string said = xml::detail::xmlsecLoadFailure(c.soname);
    EXPECT_EQ(said.substr(0, std::string(c.said).size()), c.said) << c.soname;
    if (!*c.said) EXPECT_EQ(said, "") << c.soname;
  }
}

TEST(FiscalSigning, ValidateSchemaTakesOnlyTheFileNameOfSchemaLocation) {
  const std::filesystem::path folder = scratchFolder("schemas");
  std::ofstream(folder / "tiny.xsd") << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                        "<xs:element name=\"r\" type=\"xs:int\"/></xs:schema>";
  TqelVelqUtils u;
  const std::string prefix =
      "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"";
  // The path with its host and .. steps is cut down to tiny.xsd and looked up in the given folder,
  // where 12 is a valid xs:int. The next calls fail for different reasons: doze is not a number,
  // and outro.xsd is not in the folder.
  EXPECT_NO_THROW(u.ValidateSchema(prefix + "http://longe/../../tiny.xsd\">12</r>", folder.string()));
  EXPECT_THROW(u.ValidateSchema(prefix + "tiny.xsd\">doze</r>", folder.string()), FiscalError);
  EXPECT_FALSE(u.ValidationErrors().empty());
  EXPECT_THROW(u.ValidateSchema(prefix + "outro.xsd\">12</r>", folder.string()), std::runtime_error);
}

TEST(FiscalSigning, EventsAndLegacyFilesSignToo) {
  const std::string event =
      "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento "
      "Id=\"ID1101103524121234567800019555001000000123112345678801\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
      "<CNPJ>12345678000195</CNPJ><chNFe>35241212345678000195550010000001231123456788</chNFe>"
      "<dhEvento>2024-12-10T15:00:00-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento>"
      "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento>"
      "<xCorrecao>Correcao do endereco</xCorrecao></detEvento></infEvento><Signature "
      "xmlns=\"http://www.w3.org/2000/09/xmldsig#\"/></evento>";
  Signer signer(testPki().a1LegacyPfx);
  // Replaces the helper's infNFe before signing. The event arrives with an empty Signature
  // element, and the single match below shows that it was replaced and not joined by a second one.
  signer.server.Signature.ElementName = "infEvento";
  const std::string signedEvent = signer.server.SignXml(event, "");
  EXPECT_EQ(signedEvent.find("<Signature "), signedEvent.rfind("<Signature "));
  EXPECT_TRUE(verifiedByXmlsec(signedEvent, "infEvento", "event"));
}

TEST(FiscalSigning, CertificateFailuresAreClearAndNeverShowThePassword) {
  const std::filesystem::path zero = scratchFolder("certificado-dispositivo") / "zero.pfx";
  // create_symlink throws if the name is already taken, so this relies on the scratch folder
  // holding no link from an earlier run.
  std::filesystem::create_symlink("/dev/zero", zero);
  struct Case {
    std::filesystem::path file;
    std::string password;
    std::string expected;
  };
  const Case cases[] = {
      {testPki().a1Pfx, "senha-errada-XYZ", "Senha do certificado incorreta"},
      {testPki().expiredPfx, kA1Password, "venceu em"},
      {testPki().folder / "nada.pfx", kA1Password,
       "O arquivo do certificado " + (testPki().folder / "nada.pfx").string() + " não foi encontrado."},
      // A device, through a link of the test's own: refused before reading.
      {zero, kA1Password, "O arquivo " + zero.string() + " não é um arquivo comum"},
      {testPki().caPem, kA1Password, "não é um certificado A1"},
  };
  for (const Case& c : cases) {
    Signer signer(c.file, c.password);
    try {
      signer.server.CheckCertificate();
      ADD_FAILURE() << c.file;
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.file << ": " << message;
      EXPECT_EQ(message.find(c.password), std::string::npos) << message;
    }
    // Checked after the try block, so it covers the lines written up to the failure; diagnostic
    // mode is on in the helper, which is when a password could slip into them.
    EXPECT_EQ(signer.progress.find(c.password), std::string::npos);
  }
  Signer good(testPki().a1Pfx);
  EXPECT_THROW(good.server.SignXml(sampleNfe(), "NFe00000000000000000000000000000000000000000000"), std::runtime_error);
  try {
    good.server.SignXml(sampleNfe(), "NFe1");
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("infNFe com Id \"NFe1\" não encontrado"), std::string::npos);
  }
  // A smart card is refused even though a good file is configured, unlike the store kinds, which
  // read that file.
  good.server.Signature.CertificateType = CertificateKind::SmartCard;
  EXPECT_THROW(good.server.CheckCertificate(), FiscalError);
}

TEST(FiscalSigning, CheckListAndSignTextUseTheConfiguredFile) {
  Signer signer(testPki().a1Pfx);
  signer.server.Signature.CertificateType = CertificateKind::LocalMachine;  // store kinds read as the file
  std::string checked;
  signer.server.OnCheckCertificate = [&](std::string& name) { checked = name; };
  signer.server.CheckCertificate();
  EXPECT_EQ(checked, testing::kA1Name);
  EXPECT_EQ(signer.server.ListCertificates(), std::vector<std::string>{testing::kA1Name});
  EXPECT_TRUE(TqelVelqX().ListCertificates().empty());

  const std::string text = "1234567890123411222333000144";
  // The signature comes back as base64, so it is decoded before openssl checks it with SHA-256 and
  // the certificate's public key. The text is written byte for byte with no newline at its end,
  // since one extra byte would make the check fail. The && lets a failed decoding fail the whole
  // command.
  const std::string signature = signer.server.SignText(text);
  const std::filesystem::path folder = scratchFolder("signtext");
  std::ofstream(folder / "text.txt", std::ios::binary) << text;
  std::ofstream(folder / "sig.b64") << signature;
  const std::string command = "base64 -d " + (folder / "sig.b64").string() + " > " + (folder / "sig.bin").string() +
                              " && openssl dgst -sha256 -verify " + testPki().a1PublicKeyPem.string() + " -signature " +
                              (folder / "sig.bin").string() + " " + (folder / "text.txt").string() + " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace lumenar::fiscal
