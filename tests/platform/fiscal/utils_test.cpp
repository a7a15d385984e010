/*
 * Checks the fiscal helpers on TqelVelqUtils (XML queries, text clean-up, encodings, logs and
 * files) and the sealing of secrets stored on the workstation. The XML tests share one sample
 * reply, and the tests that write files work in scratch folders. Two pieces of process-wide state
 * steer where files go: setDataRoot maps drive paths such as "c:\\Nfe", and LUMENAR_CONFIG_HOME
 * says where the sealing key lives. A test must set the one it depends on before its first call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/paths.h"
#include "platform/fiscal/fiscal_error.h"
#include "platform/fiscal/sealed_secret.h"
#include "platform/fiscal/tqel_velq_utils.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_pki.h"

namespace lumenar::fiscal {
namespace {

using testing::scratchFolder;

// The reply uses a default namespace, which an XPath name without a prefix does not match. Queries
// therefore bind a prefix to that namespace here and use it in the path.
constexpr const char* kZdq = "xmlns:zdq=\"http://www.portalfiscal.inf.br/nfe\"";

// A SOAP reply as the state services send it: the envelope's namespaces must
// not follow the protocol out.
const std::string kReply =
    "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
    "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\">"
    "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><cStat>104</cStat>"
    "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000001\"><chNFe>35241212345678000195550010000001231123456788"
    "</chNFe><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
    "<infNFe Id=\"NFe35241212345678000195550010000001231123456788\"><det nItem=\"7\"><prod/></det></infNFe>"
    "</retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>";

TEST(FiscalUtils, XPathQueriesFollowOneRule) {
  TqelVelqUtils u;
  // An empty expected value stands for "no match": the loop below then wants false as well as an
  // empty result.
  struct Case {
    const char* path;
    int index;
    const char* declarations;
    std::string expected;
  };
  // The positional path shows the counting: Envelope, Body, nfeResultMsg, retEnviNFe, then its
  // first child cStat, giving 104. The long path with zdq:x finds nothing, because the reply has
  // no element x there. Elements returned as XML carry the namespace they inherited from their
  // parent, but not the soap and xsi declarations of the envelope.
  const Case cases[] = {
      {R"(//*[local-name()="infNFe"]/@Id)", kNodeXml, "", "NFe35241212345678000195550010000001231123456788"},
      {R"(//*[local-name()="infNFe"]/@Id)", kNodeText, "", "NFe35241212345678000195550010000001231123456788"},
      {".//zdq:infNFe", kNodeXml, kZdq,
       "<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" Id=\"NFe35241212345678000195550010000001231123456788\">"
       "<det nItem=\"7\"><prod/></det></infNFe>"},
      {"./soap:Envelope/soap:Body/zdq:x/zdq:retEnviNFe/zdq:cStat", kNodeText,
       "xmlns=\"urn:ignored\" xmlns:soap='http://www.w3.org/2003/05/soap-envelope' "
       "xmlns:zdq=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\"",
       ""},
      {"//zdq:protNFe", kNodeXml, kZdq,
       "<protNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infProt Id=\"ID135240000000001\">"
       "<chNFe>35241212345678000195550010000001231123456788</chNFe><cStat>100</cStat>"
       "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"},
      {"//zdq:xMotivo", kNodeText, kZdq, "Autorizado o uso da NF-e"},
      {"/*/*/*/*/*[1]", kNodeText, "", "104"},
  };
  for (const Case& c : cases) {
    std::string value;
    const bool found = u.XPathValue(kReply, c.path, c.index, c.declarations, value);
    EXPECT_EQ(found, !c.expected.empty()) << c.path;
    EXPECT_EQ(value, c.expected) << c.path;
  }
  std::vector<std::string> nodes;
  // The list returns whole elements even though kNodeText is asked for, unlike XPathValue, which
  // returns the bare text.
  ASSERT_TRUE(u.XPathList(kReply, "//zdq:cStat", kNodeText, kZdq, nodes));
  EXPECT_EQ(nodes, (std::vector<std::string>{"<cStat xmlns=\"http://www.portalfiscal.inf.br/nfe\">104</cStat>",
                                             "<cStat xmlns=\"http://www.portalfiscal.inf.br/nfe\">100</cStat>"}));
  // The vector still holds two nodes from the query above; a query without matches must empty it,
  // not just return false.
  EXPECT_FALSE(u.XPathList(kReply, "//zdq:nada", kNodeXml, kZdq, nodes));
  EXPECT_TRUE(nodes.empty());

  // The reply has two cStat elements. Naming the parent infProt picks the inner one, 100; without
  // a parent the first in the document wins, 104; and the last argument counts from zero, so 1
  // gives 100 again.
  EXPECT_EQ(u.TagValue("cStat", kReply, "infProt"), "100");
  EXPECT_EQ(u.TagValue("cStat", kReply), "104");
  EXPECT_EQ(u.TagValue("cStat", kReply, {}, 1), "100");
  EXPECT_EQ(u.TagValue("vTroco", "<vTroco>12,50</vTroco><x>"), "12,50");  // not XML: plain search
  EXPECT_EQ(u.EnvelopeNamespace(kReply), "http://www.w3.org/2003/05/soap-envelope");
  EXPECT_EQ(u.RootNamespace(kReply), "http://www.w3.org/2003/05/soap-envelope");
  std::string det;
  ASSERT_TRUE(u.XPathValue(kReply, "//zdq:det", kNodeXml, kZdq, det));
  // The sample has a single det numbered 7, so the number must come from the nItem attribute and
  // not from the element's position.
  EXPECT_EQ(u.DetItemNumber(det), "7");
  // A prefix nobody declared and a document that is not well formed both throw, so a broken query
  // cannot pass for one that found nothing.
  EXPECT_THROW(u.XPathValue(kReply, "//undeclared:x", kNodeXml, "", det), std::runtime_error);
  EXPECT_THROW(u.XPathValue("<a><b></a>", "/a", kNodeXml, "", det), std::runtime_error);
}

TEST(FiscalUtils, OpenTextServesLaterQueriesAndCloses) {
  TqelVelqUtils u;
  u.OpenXmlText(kReply);
  std::string value;
  EXPECT_TRUE(u.XPathValue(kReply, "//*[local-name()='chNFe']", kNodeText, "", value));
  EXPECT_TRUE(u.IsValidXml(kReply));
  // Closing ends the sharing of the opened text but does not forbid later queries, because each
  // one is given the text again.
  u.CloseXmlText(kReply);
  EXPECT_TRUE(u.XPathValue(kReply, "//*[local-name()='chNFe']", kNodeText, "", value));
  EXPECT_FALSE(u.IsValidXml("<a>"));
}

TEST(FiscalUtils, OutsideXmlReadsNoExternalEntity) {
  const std::filesystem::path folder = scratchFolder("xxe");
  const std::filesystem::path secret = folder / "secret.txt";
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // XML refers to it.
  std::ofstream(secret) << "SEGREDO-DA-LOJA";
  const std::string xml =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.string() + "\">]><r>&e;</r>";
  TqelVelqUtils u;
  EXPECT_FALSE(u.IsValidXml(xml));
  std::string value;
  try {
    u.XPathValue(xml, "/r", kNodeText, "", value);
    // Returning at all counts as a failure, whatever value came back: a document with a DTD has to
    // be refused outright.
    ADD_FAILURE() << "a document with a DTD was read";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).find("SEGREDO"), std::string::npos);
  }
  // Checked after the exception as well, since the output string could have been filled before the
  // throw.
  EXPECT_EQ(value.find("SEGREDO"), std::string::npos);
}

TEST(FiscalUtils, TextOperations) {
  TqelVelqUtils u;
  const std::string accents = "áéíóúàèìòùâêîôûäëïöüãõñçÁÉÍÓÚÀÈÌÒÙÂÊÎÔÛÄËÏÖÜÃÕÑÇºª";
  // The second argument lists the characters that may be replaced. With "ç" alone, as in the next
  // check, the ã and the ordinal signs stay.
  EXPECT_EQ(u.ReplaceAccentChars("Ação ºª", accents), "Acao oa");
  EXPECT_EQ(u.ReplaceAccentChars("Ação ºª", "ç"), "Acão ºª");
  EXPECT_EQ(u.StripAccents("Pão de Açúcar nº 5"), "Pao de Acucar no 5");
  EXPECT_EQ(u.DecodeXmlEntities("a&#xD;b&amp;"), "a\rb&");
  // Only references with a valid meaning are decoded. The unknown &foo;, the forbidden &#0; and a
  // bare & stay as typed, so no text is lost.
  EXPECT_EQ(u.DecodeXmlEntities("&lt;x&gt; &#231; &foo; &#0; & fim"), "<x> ç &foo; &#0; & fim");
  // White space between tags goes, also when it is an element's whole content, while the double
  // space inside a text and the space in an attribute value stay.
  EXPECT_EQ(u.CleanText("<a>\r\n  <b>x  y</b>\t <c a=\"1 2\"> </c>\n</a>"), "<a><b>x  y</b><c a=\"1 2\"></c></a>");
  // A byte order mark and stray text before the first tag are dropped, since an XML parser would
  // stop at them.
  EXPECT_EQ(u.NormalizeXml("\xEF\xBB\xBFlixo<a>ok</a>"), "<a>ok</a>");
  // The input byte E3 is Latin-1 for ã. The bytes are converted and the declaration is rewritten
  // with them, so that the two keep agreeing.
  EXPECT_EQ(u.NormalizeXml("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Jo\xE3o</a>"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>João</a>");
  EXPECT_EQ(u.NormalizeXml("<a>João</a>"), "<a>João</a>");
  std::string name;  // in memory the text is UTF-8, whatever the declaration says
  EXPECT_TRUE(u.XPathValue("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>João</a>", "/a", kNodeText, "", name));
  EXPECT_EQ(name, "João");
  EXPECT_EQ(u.PadLeftWithZeros("123", 6), "000123");
  // A text longer than the width is returned whole: padding never cuts digits off.
  EXPECT_EQ(u.PadLeftWithZeros("1234567", 6), "1234567");
  // The empty piece between two separators is kept, so the positions of later pieces do not shift.
  EXPECT_EQ(u.SplitText("a,,b", ","), (std::vector<std::string>{"a", "", "b"}));
  // The name is matched without regard to case, and a missing name gives an empty string rather
  // than an error.
  EXPECT_EQ(u.ParamValue("Logo=x.png\r\nXmlCancelamento=<a/>\r\n", "xmlcancelamento"), "<a/>");
  EXPECT_EQ(u.ParamValue("a=1", "b"), "");
  EXPECT_TRUE(u.IsUtf8("João"));
  EXPECT_FALSE(u.IsUtf8("Jo\xE3o"));
  const Timestamp t = u.XmlToDateTime("2024-03-05T14:30:07-03:00");
  EXPECT_EQ(t.date, makeDate(2024, 3, 5));
  // The offset -03:00 is not applied: the clock time stays 14:30:07 as written in the document. A
  // date alone gives midnight.
  EXPECT_EQ(t.time, (Time{14, 30, 7, 0}));
  EXPECT_EQ(u.XmlToDateTime("2024-03-05").time, Time{});
  EXPECT_THROW(u.XmlToDateTime("05/03/2024"), FiscalError);
  // For 123456780001 the weighted sum is 222, remainder 2 by 11, so the first check digit is 11 -
  // 2 = 9. With that 9 included the sum is 237, remainder 6, so the second is 5. The number ending
  // in 94 therefore fails; punctuation is ignored.
  EXPECT_TRUE(u.IsValidCnpj("12.345.678/0001-95"));
  EXPECT_FALSE(u.IsValidCnpj("12345678000194"));
  EXPECT_TRUE(u.IsValidCpf("529.982.247-25"));
  EXPECT_FALSE(u.IsValidCpf("52998224724"));
}

TEST(FiscalUtils, EncodingsRoundTripThroughIndependentTools) {
  TqelVelqUtils u;
  // The expected text is the Base64 form of the raw SHA-1 digest of "abc", not of its hexadecimal
  // spelling.
  EXPECT_EQ(u.CsrtHash("abc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(u.DecodeBase64(u.EncodeBase64("Ação")), "Ação");
  EXPECT_EQ(u.DecodeBase64("YWJj\r\nZGVm"), "abcdef");
  // The strict decoder skips line breaks but refuses foreign characters and missing padding. The
  // emulator's variant below accepts "YWI" without its "=".
  EXPECT_THROW(u.DecodeBase64("YWJj*"), FiscalError);
  EXPECT_THROW(u.DecodeBase64("YWI"), FiscalError);
  EXPECT_EQ(u.DecodeBase64ForEmulator("YWI"), "ab");
  // The URL alphabet writes 62 and 63 as "-" and "_". With "8" as 60 the bits are 111110 111111
  // 111100, whose first two bytes are FB and FF.
  EXPECT_EQ(u.DecodeBase64ForEmulator("-_8"), "\xFB\xFF");

  const std::string batch = "<enviNFe versao=\"4.00\"><idLote>1</idLote>" + std::string(2000, 'x') + "</enviNFe>";
  const std::string payload = u.EncodeBase64Data(u.CompressText(batch));
  const std::filesystem::path folder = scratchFolder("gzip");
  std::ofstream(folder / "payload.b64") << payload;
  // The system's own base64 and gunzip undo the work, so an error made the same way in compressing
  // and decompressing here could not hide.
  const std::string command =
      "base64 -d " + (folder / "payload.b64").string() + " | gunzip > " + (folder / "batch.xml").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(u.ReadFile((folder / "batch.xml").string()), batch);
}

TEST(FiscalUtils, LogNamesNeverRepeatNorLeaveTheFolder) {
  const std::filesystem::path folder = scratchFolder("logs");
  TqelVelqUtils u;
  const std::string first = u.LogId("env-lot", "35241212345678000195550010000001231123456788");
  // The same kind and document must give another name the second time, or a later exchange would
  // overwrite the log of an earlier one.
  EXPECT_NE(first, u.LogId("env-lot", "35241212345678000195550010000001231123456788"));
  EXPECT_EQ(u.LogId("sit", "../x").find('/'), std::string::npos);
  EXPECT_EQ(u.LogId("sit", "../x").find(".."), std::string::npos);

  std::vector<std::string> events;
  u.OnLog = [&](const std::string& s, const std::string& id, const std::string& file) {
    events.push_back(s + "|" + id + "|" + file);
  };
  // Counts the content callback apart from OnLog, because the two differ once saving to disk is
  // switched off.
  int contents = 0;
  u.OnLogContent = [&](const std::string&, const std::string&, const std::string&, const std::string&) { ++contents; };
  // Only the last part of the requested file name is used, so the log lands in the given folder
  // and not two levels above it.
  const std::string name = u.WriteLog("<a/>", "ped-sta", "../x", "../../fora.xml", folder.string());
  EXPECT_EQ(name, "fora.xml");
  EXPECT_TRUE(std::filesystem::exists(folder / "fora.xml"));
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "fora.xml"));
  ASSERT_EQ(events.size(), 1u);
  // The event passes on the id just as the caller gave it; only the file name is cleaned.
  EXPECT_EQ(events[0], "ped-sta|../x|" + (folder / "fora.xml").string());

  u.SaveLogsToDisk = false;
  // With saving off a name is still returned, but no file is made and OnLog stays silent. The
  // content callback runs all the same, hence two contents and one event.
  const std::string unsaved = u.WriteLog("<b/>", "sta", "", "", folder.string());
  EXPECT_FALSE(std::filesystem::exists(folder / unsaved));
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(contents, 2);
}

TEST(FiscalUtils, FilesKeepTheirBytesAndDrivePathsMapUnderTheDataRoot) {
  const std::filesystem::path root = scratchFolder("root");
  // The data root belongs to the process and is not put back here, so a test that uses drive paths
  // must set its own.
  setDataRoot(root);
  TqelVelqUtils u;
  // The explicit length 10 keeps the zero byte and what follows it; built from the literal alone
  // the string would end after the line break.
  const std::string bytes = std::string("Jo\xE3o\r\n\0fim", 10);
  // The drive letter becomes the lower-case folder "c" under the root, the rest of the path keeps
  // its case, and missing folders are created.
  u.SaveFile(bytes, "C:\\Nfe\\envio\\x.txt");
  EXPECT_EQ(u.ReadFile((root / "c/Nfe/envio/x.txt").string()), bytes);
  // LoadTextFile turns the Latin-1 byte into the two bytes of UTF-8 ã, so 10 bytes become 11,
  // while ReadFile above returns them untouched.
  EXPECT_EQ(u.LoadTextFile("c:\\Nfe\\envio\\x.txt"), std::string("João\r\n\0fim", 11));
  u.AppendToFile("linha 1", "c:\\Nfe\\erros.log");
  u.AppendToFile("linha 2", "c:\\Nfe\\erros.log");
  EXPECT_EQ(u.ReadFile("c:\\Nfe\\erros.log"), "linha 1\nlinha 2\n");
  EXPECT_EQ(u.IncludePathDelimiter("c:\\Nfe\\envio"), (root / "c/Nfe/envio").string() + "/");
  EXPECT_EQ(u.IncludePathDelimiter("c:\\Nfe\\envio\\x.txt"), (root / "c/Nfe/envio/x.txt").string());
  EXPECT_EQ(u.ResolveFolder("Log\\"), (root / "Log").string() + "/");
  EXPECT_TRUE(std::filesystem::is_directory(root / "Log"));
  const std::filesystem::path shared = std::filesystem::temp_directory_path() / ("lumenar-fiscal-" + std::to_string(::getuid()));
  // Another program may have made this folder already, so the test compares before and after
  // instead of demanding that it be absent.
  const bool sharedBefore = std::filesystem::exists(shared);
  const std::filesystem::path temp = u.TempFolder();
  // Joining with an empty part adds the closing separator, which TempFolder's result is expected
  // to carry.
  EXPECT_EQ(temp, programDir() / "Temp" / "");
  EXPECT_EQ(std::filesystem::status(temp).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::exists(shared), sharedBefore) << "nothing made in the computer's temporary folder";
  // Climbing above the drive's folder with ".." is refused, so a drive path cannot reach outside
  // the data root.
  EXPECT_THROW(u.ReadFile("c:\\..\\fora.txt"), FiscalError);
  EXPECT_THROW(u.ReadFile("c:\\nada.txt"), FiscalError);
}

// A disk that fills in the middle of a record (the exception log's records
// run to kilobytes): the log keeps none of it, says the disk is full, and the
// next record starts on a line of its own.
TEST(FiscalUtils, ARecordTheDiskHalfTakesLeavesTheLogAsItWas) {
  const std::filesystem::path root = scratchFolder("full-root");
  setDataRoot(root);
  TqelVelqUtils u;
  u.AppendToFile("registro 1", "c:\\Nfe\\nfe_exception.log");
  const std::string log = (root / "c" / "Nfe" / "nfe_exception.log").string();
  try {
    // "registro 1" with its line break takes 11 bytes, which leaves room for 4073 of the new
    // record's 6001. The write thus breaks off in the middle of the record instead of failing at
    // its start. The limit is local to the try block, so it is lifted before the checks that
    // follow.
    const lumenar::test::FileSizeLimit full(11 + 4073);
    u.AppendToFile(std::string(6000, 'x'), "c:\\Nfe\\nfe_exception.log");
    ADD_FAILURE() << "a record the disk cannot hold must be refused";
  } catch (const FiscalError& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar " + log + ": disco cheio");
  }
  EXPECT_EQ(u.ReadFile(log), "registro 1\n");
  // Had part of the failed record stayed, this one would continue its unfinished line.
  u.AppendToFile("registro 3", "c:\\Nfe\\nfe_exception.log");
  EXPECT_EQ(u.ReadFile(log), "registro 1\nregistro 3\n");
}

// The exception log and the files the fiscal layer saves never reach outside
// the data root through a link planted where they go.
TEST(FiscalUtils, ALinkLeadingOutOfTheDataRootIsNeverWrittenThrough) {
  const std::filesystem::path root = scratchFolder("link-root"), outside = scratchFolder("link-outside");
  setDataRoot(root);
  std::filesystem::create_directories(root / "c" / "Nfe");
  // One link leads to a file that exists and the other to one that does not. Writing through the
  // first would change a foreign file, through the second would create one.
  std::ofstream(outside / "alheio.log") << "de outro\n";
  std::filesystem::create_symlink(outside / "alheio.log", root / "c" / "Nfe" / "nfe_exception.log");
  std::filesystem::create_symlink(outside / "novo.xml", root / "c" / "Nfe" / "saida.xml");
  TqelVelqUtils u;
  EXPECT_THROW(u.AppendToFile("linha", "c:\\Nfe\\nfe_exception.log"), FiscalError);
  EXPECT_THROW(u.SaveFile("<a/>", "c:\\Nfe\\saida.xml"), FiscalError);
  EXPECT_EQ(u.ReadFile((outside / "alheio.log").string()), "de outro\n");
  EXPECT_FALSE(std::filesystem::exists(outside / "novo.xml"));
}

// Programs starting together on a workstation without a key all end up with
// the one key: none sees a key file still being written.
TEST(FiscalSecrets, ProgramsSealingAtOnceShareOneWholeKey) {
  const std::filesystem::path config = scratchFolder("config-race");
  // Set before any thread starts, because changing the environment while other threads read it is
  // undefined.
  setenv("LUMENAR_CONFIG_HOME", config.c_str(), 1);
  for (int round = 0; round < 20; ++round) {
    // Without the key file the eight threads compete to create it again in this round.
    std::filesystem::remove(config / "fiscal-secret.key");
    // Each thread writes just the element at its own index and the vectors do not grow meanwhile,
    // so no lock is needed.
    std::vector<std::string> sealed(8);
    std::vector<std::string> errors(8);
    std::vector<std::thread> programs;
    for (std::size_t i = 0; i < sealed.size(); ++i) {
      programs.emplace_back([&, i] {
        try {
          sealed[i] = sealSecret("segredo");
        } catch (const FiscalError& e) {
          // An exception leaving a thread's function would end the whole program, so the message
          // is kept and checked after the join.
          errors[i] = e.what();
        }
      });
    }
    for (std::thread& t : programs) t.join();
    for (std::size_t i = 0; i < sealed.size(); ++i) {
      ASSERT_EQ(errors[i], "") << "round " << round;
      // Opening uses the key that ended up on disk. A thread that had sealed with a key of its
      // own, later replaced, would fail here.
      EXPECT_EQ(openSecret(sealed[i]).value, "segredo") << "round " << round;
    }
  }
  // A temporary file left by a thread that lost the race would raise this count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config), std::filesystem::directory_iterator()), 1)
      << "only the key remains";
  unsetenv("LUMENAR_CONFIG_HOME");
}

TEST(FiscalSecrets, SealedPinRoundTripsDiffersEachTimeAndRefusesTampering) {
  const std::filesystem::path config = scratchFolder("config");
  setenv("LUMENAR_CONFIG_HOME", config.c_str(), 1);
  TqelVelqUtils u;
  const std::string first = u.EncodePinCode("4321");
  const std::string second = u.EncodePinCode("4321");
  // Equal PINs seal to different texts, so stored values do not show that two of them match.
  EXPECT_NE(first, second);
  EXPECT_EQ(first.find("4321"), std::string::npos);
  EXPECT_EQ(u.DecodePinCode(first), "4321");
  EXPECT_EQ(u.DecodePinCode(""), "");
  EXPECT_EQ(u.DecodePinCode("1234"), "1234");  // stored before sealing existed
  // Owner read and write is the exact set: the key may be neither readable by others nor
  // executable.
  EXPECT_EQ(std::filesystem::status(config / "fiscal-secret.key").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::string altered = first;
  // Picks A or B, whichever the character is not, so the text is sure to differ from the sealed
  // one.
  altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_THROW(u.DecodePinCode(altered), FiscalError);
  // The same damaged text throws in DecodePinCode, whereas openSecret returns an empty value with
  // a notice, so a caller can carry on and ask again.
  const OpenedSecret opened = openSecret(altered);
  EXPECT_EQ(opened.value, "");
  EXPECT_FALSE(opened.notice.empty());
  EXPECT_EQ(openSecret("senha-antiga").value, "senha-antiga");
  // wasPlain tells the caller that the value was stored unsealed.
  EXPECT_TRUE(openSecret("senha-antiga").wasPlain);

  // Another workstation's key: the seal no longer opens, work goes on.
  std::filesystem::remove(config / "fiscal-secret.key");
  // The result is not needed: sealing anything creates a new key file, which is what makes the
  // first seal foreign.
  u.EncodePinCode("x");
  EXPECT_THROW(u.DecodePinCode(first), FiscalError);
  EXPECT_EQ(openSecret(first).value, "");
  // Section and key are compared without regard to case, and a key that holds a mere path is not
  // sealed.
  EXPECT_TRUE(isSealedSettingKey("nfe", "senhacertificado"));
  EXPECT_TRUE(isSealedSettingKey("MAIL", "Senha"));
  EXPECT_FALSE(isSealedSettingKey("NFE", "CaminhoCertificado"));
  unsetenv("LUMENAR_CONFIG_HOME");
}

}  // namespace
}  // namespace lumenar::fiscal
