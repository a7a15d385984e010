// The CT-e import of the payables window: hand-written cteProc 4.00 files
// (checked here by xmllint against the official package) of a registered
// carrier, an unknown one and one identified by CPF, and a table of broken
// files, each refused naming what is wrong, with nothing written.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "finance/payables/cte_reader.h"
#include "tests/finance/payables/cte_text.h"
#include "tests/finance/payables/ctapag_fixture.h"
#include "tests/support/test_db.h"
#include "tests/support/unreadable_files.h"

namespace lumenar::finance::test {
namespace {

using forms::DialogResult;
namespace fs = std::filesystem;

// Both folders are defined by the build, so the test does not depend on the directory it is run
// from.
const fs::path kData = PAYABLES_TEST_DATA;
const fs::path kSchemas = CTE_SCHEMAS;
constexpr const char* kRegister = "Cadastrar a transportadora como fornecedor ?";

std::string slurp(const fs::path& p) {
  // Binary mode keeps line ends and accented bytes exactly as they are in the file.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Changes the first occurrence only. A text that is not found fails the test, so an edit to a
// fixture cannot leave a case running on the unchanged document.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// withKey searches for this exact text, so it has to match the key written in the fixture files.
constexpr const char* kFixtureKey = "35240511222333000181570010000012341000012345";

// The document under another access key: another CT-e.
std::string withKey(const std::string& text, const std::string& last) {
  std::string key = kFixtureKey;
  // The end of the key is overwritten and the length stays 44: "99" turns the final 012345 into
  // 012399.
  key.replace(key.size() - last.size(), last.size(), last);
  std::string out = text;
  // The key is replaced wherever it stands, so the document does not contradict itself. Old and
  // new have the same length, so the positions stay valid during the loop.
  for (std::size_t at = out.find(kFixtureKey); at != std::string::npos; at = out.find(kFixtureKey, at + 1))
    out.replace(at, key.size(), key);
  return out;
}

class CteTest : public CtapagTest {
 protected:
  fs::path scratch = lumenar::test::scratchDir() / "cte";
  void SetUp() override {
    // Company 1 must exist before its CNPJ is set.
    CtapagTest::SetUp();
    fs::create_directories(scratch);
    // The fixtures' recipient, who takes their service: the shop's company 1.
    exec("update empresa set cnpj='33.444.555/0001-66' where codigo=1");
  }
  // An existing file of that name is replaced, which lets a table of cases reuse one name. The
  // stream is a temporary, so it is flushed and closed before the path is returned and the import
  // can read the whole text.
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = scratch / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // Opens the window with every classification lookup set.
  TFormctapag& classified() {
    // The import refuses an incomplete classification. Code 1 exists in each of these tables, so a
    // test that starts here reaches the checks on the file itself.
    TFormctapag& f = open();
    for (forms::DBLookupComboBox* box : {&f.pggpo, &f.pgcta, &f.pgsub, &f.pgbco, &f.pgcar, &f.pgempresa, &f.pgcomp,
                                         &f.pgcondpg})
      box->setKeyValue(std::int64_t{1});
    return f;
  }
  // The import runs inside the click, so its dialogs must be queued before this is called. The
  // assertion also catches a button that does not accept the click.
  void import(TFormctapag& f, const fs::path& file) {
    f.pgfiltro.setActivePageIndex(4);
    f.xmlcte.setText(file.string());
    ASSERT_TRUE(f.btnimportaxml.userClick());
  }
  std::int64_t payables() { return count("select count(*) from contapag"); }
  std::int64_t suppliers() { return count("select count(*) from fornecedor"); }
};

TEST_F(CteTest, TheFixturesAreValidCtesAndThePatternsAreTheSchemas) {
  for (const char* name : {"cte_known.xml", "cte_unknown.xml", "cte_cpf.xml"}) {
    // xmllint exits with 0 only for a document that is valid against the schema; its messages are
    // discarded, so only the status counts.
    const std::string command = "xmllint --noout --schema '" + (kSchemas / "procCTe_v4.00.xsd").string() + "' '" +
                                (kData / name).string() + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << name;
  }
  // The reader's patterns, written as the schema writes them.
  const std::string types = slurp(kSchemas / "tiposGeralCTe_v4.00.xsd");
  for (const char* type : {"TCnpj", "TCpf", "TNF", "TDateTimeUTC", "TDec_1302"}) {
    // Finds the type by name and takes the first pattern after it. [\s\S] is used because a dot
    // does not cross line ends, and the lazy *? stops the match from running on to a later type's
    // pattern.
    const std::regex declared(std::string("name=\"") + type + "\"[\\s\\S]*?<xs:pattern value=\"([^\"]*)\"");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(types, m, declared)) << type;
    // Compares the pattern texts themselves, so a difference shows even where the two would accept
    // the same samples.
    EXPECT_EQ(ctePattern(type), m[1].str()) << type;
  }
  const CteReading r = readCte(slurp(kData / "cte_known.xml"));
  ASSERT_TRUE(r.document) << r.error;
  EXPECT_EQ(r.document->number, 1234);
  // The file has 2024-05-10T10:20:30-03:00; the reader keeps the day and drops the time.
  EXPECT_EQ(r.document->issued, makeDate(2024, 5, 10));
  EXPECT_EQ(r.document->taxId, "11222333000181");
  EXPECT_EQ(r.document->total.toString(), "1234.56");
  EXPECT_EQ(r.document->city, "Campinas");
}

// The file has the CNPJ as bare digits while supplier 10 is stored as 11.222.333/0001-81, so the
// match must ignore punctuation. The payable takes the carrier's name from the file, not the one
// registered, and falls due on the issue date as a single instalment.
TEST_F(CteTest, AKnownCarrierGivesOnePayableAndTheSameFileAgainIsRefused) {
  TFormctapag& f = classified();
  dialogs.expectMessage("Lançamento efetuado pedido n.5001");
  import(f, kData / "cte_known.xml");
  EXPECT_EQ(text("select codcli || '|' || nota || '|' || valor || '|' || emissao || '|' || vencto || '|' || parcela "
                 "|| '|' || pedido || '|' || nome || '|' || empresa || '|' || condpagto from contapag where nota=1234"),
            "10|1234|1234.56|2024-05-10|2024-05-10|01/01|5001|Transportes Rápidos Ltda|1|1");
  // Left null by the import, unlike the fixture's own payables, which are entered with 'S'.
  EXPECT_EQ(text("select coalesce(confirmaentrega, '-') from contapag where nota=1234"), "-");
  // After the import the list stands on the new payable.
  EXPECT_EQ(f.qpagar.fieldByName("NOTA").asInt64(), 1234);

  dialogs.expectMessage("Já existe lançamento com os mesmos dados. Pedido 5001");
  import(f, kData / "cte_known.xml");
  // The six payables of the fixture plus one: the second import added nothing.
  EXPECT_EQ(payables(), 7);
}

TEST_F(CteTest, AnUnknownCarrierGoesToTheCatchAllOrIsRegistered) {
  TFormctapag& f = classified();
  // With No the payable goes to supplier 30, and no supplier is created.
  dialogs.expectQuestion(kRegister, DialogResult::No).expectMessage("Lançamento efetuado pedido n.5001");
  import(f, kData / "cte_unknown.xml");
  EXPECT_EQ(text("select codcli from contapag where nota=77"), "30") << "DIVERSOS";
  exec("delete from contapag where nota=77");  // deleted: no longer entered

  // The question comes again because the carrier is still not registered. The purchase number
  // moves on to 5002: deleting the first payable does not give 5001 back.
  dialogs.expectQuestion(kRegister, DialogResult::Yes).expectMessage("Lançamento efetuado pedido n.5002");
  import(f, kData / "cte_unknown.xml");
  const std::string code = text("select codcli from contapag where nota=77");
  EXPECT_NE(code, "30");
  // Shows what registering does to the file's data: the name is cut at 50 characters ("de Cargas
  // Ltda" ends at "Car"), the CNPJ gets its punctuation, and logra takes the first three letters
  // of the street. The buyer is the one chosen in the window.
  EXPECT_EQ(text("select nome || '|' || cnpj || '|' || ie || '|' || endereco || '|' || numero || '|' || logra || '|' "
                 "|| cidade || '|' || estado || '|' || cep || '|' || comprador from fornecedor where codigo=" + code),
            "Expresso Serra Azul Transportes e Logística de Car|44.555.666/0001-77|987654321098|Avenida dos "
            "Transportadores|12345|Ave|Campinas|SP|13050000|1");

  // Registered now: the same file is a duplicate before any question.
  dialogs.expectMessage("Já existe lançamento com os mesmos dados. Pedido 5002");
  import(f, kData / "cte_unknown.xml");
}

// A carrier whose system wrote a line break or a tab into its name or street
// (as XML character references) is registered with each as a blank.
TEST_F(CteTest, ACarriersLineBreakOrTabIsABlankInTheSupplierRegistered) {
  TFormctapag& f = classified();
  // A carriage return and a line feed stand together here and must become one blank, not two.
  std::string xml = replaced(slurp(kData / "cte_unknown.xml"), "<xNome>Expresso Serra Azul Transportes e Logística de Cargas Ltda</xNome>",
                             "<xNome>Expresso&#13;&#10;Serra Azul</xNome>");
  xml = replaced(xml, "<xLgr>Avenida dos Transportadores</xLgr>", "<xLgr>Avenida&#9;dos Transportadores</xLgr>");
  dialogs.expectQuestion(kRegister, DialogResult::Yes).expectMessage("Lançamento efetuado pedido n.5001");
  import(f, write("quebra.xml", xml));
  // The name is read from both the supplier and the payable, since the import writes it to each.
  EXPECT_EQ(text("select f.nome || '|' || f.endereco || '|' || c.nome from contapag c join fornecedor f on "
                 "f.codigo=c.codcli where c.nota=77"),
            "Expresso Serra Azul|Avenida dos Transportadores|Expresso Serra Azul");
}

// A CT-e is entered once by its access key: sent first to the catch-all
// supplier, it is refused when imported again to register its carrier, and
// under another number alike; another CT-e (another key) is its own.
TEST_F(CteTest, TheSameCteIsOnePayableWhateverSupplierItWentTo) {
  TFormctapag& f = classified();
  dialogs.expectQuestion(kRegister, DialogResult::No).expectMessage("Lançamento efetuado pedido n.5001");
  import(f, kData / "cte_unknown.xml");
  // Taken after the first import, so any carrier registered by the refused ones below would show.
  const std::int64_t before = suppliers();
  // Only the refusal is expected, with no question: the duplicate is found before the carrier is
  // looked into.
  dialogs.expectMessage("Já existe lançamento com os mesmos dados. Pedido 5001");
  import(f, kData / "cte_unknown.xml");
  const std::string unknown = slurp(kData / "cte_unknown.xml");
  // Number 78 under the same key is still the same CT-e, so the key decides and not the number.
  dialogs.expectMessage("Já existe lançamento com os mesmos dados. Pedido 5001");
  import(f, write("renumbered.xml", replaced(unknown, "<nCT>77</nCT>", "<nCT>78</nCT>")));
  EXPECT_EQ(suppliers(), before) << "no carrier registered for it";
  EXPECT_EQ(count("select count(*) from contapag where nota in (77, 78)"), 1);

  // Number and key both change here. The carrier is still unknown, so the question returns, and
  // the two refusals used no purchase number: this one is 5002.
  dialogs.expectQuestion(kRegister, DialogResult::No).expectMessage("Lançamento efetuado pedido n.5002");
  import(f, write("another.xml", withKey(replaced(unknown, "<nCT>77</nCT>", "<nCT>79</nCT>"), "99")));
  EXPECT_EQ(count("select count(*) from contapag where nota in (77, 79)"), 2) << "another key is another CT-e";
}

TEST_F(CteTest, WithoutACatchAllSupplierNothingIsWritten) {
  // The catch-all supplier is found by its name, so renaming 30 leaves the shop without one.
  exec("update fornecedor set nome='Outros' where codigo=30");
  TFormctapag& f = classified();
  dialogs.expectQuestion(kRegister, DialogResult::No).expectMessage("Não tem fornecedor Diverso Cadastrado");
  import(f, kData / "cte_unknown.xml");
  EXPECT_EQ(payables(), 6);
}

TEST_F(CteTest, AnEmitterByCpfAVersion300FileAndANewGroupImportAlike) {
  TFormctapag& f = classified();
  // Any message is accepted here; the check that matters is the query below.
  dialogs.expectQuestion(kRegister, DialogResult::Yes).expectMessage();
  import(f, kData / "cte_cpf.xml");
  // The eleven digits of a CPF are stored in the CNPJ column with CPF punctuation.
  EXPECT_EQ(text("select fornecedor.cnpj from contapag join fornecedor on contapag.codcli=fornecedor.codigo where "
                 "contapag.nota=88"),
            "123.456.789-09");

  const std::string known = slurp(kData / "cte_known.xml");
  // The variants come from one file, so each needs its own key and number, or the second would be
  // refused as a duplicate of the first.
  std::string v300 = withKey(replaced(replaced(known, "<infCte versao=\"4.00\"", "<infCte versao=\"3.00\""),
                                      "<nCT>1234</nCT>", "<nCT>300</nCT>"),
                             "300");
  dialogs.expectMessage("Lançamento efetuado pedido n.5002");
  import(f, write("v300.xml", v300));
  // Adds a group the reader has no use for after the ICMS one; it must be passed over and the
  // total still read.
  const std::string reform = withKey(replaced(replaced(known, "</ICMS>", "</ICMS><IBSCBS><CST>000</CST></IBSCBS>"),
                                              "<nCT>1234</nCT>", "<nCT>400</nCT>"),
                                     "400");
  dialogs.expectMessage("Lançamento efetuado pedido n.5003");
  import(f, write("reform.xml", reform));
  // Read alone, the amount is turned into text by toText, with a decimal comma; the earlier test
  // joins it inside SQL, where the database writes a point.
  EXPECT_EQ(text("select valor from contapag where nota=400"), "1234,56");
}

TEST_F(CteTest, BrokenFilesAreRefusedNamingTheProblemAndWriteNothing) {
  const std::string known = slurp(kData / "cte_known.xml");
  // A real file with known words: if the entity in the second case were expanded, its content
  // could turn up in the message.
  const fs::path secret = write("segredo.txt", "conteudo secreto");
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  };
  // Most cases change one thing in a valid document, so the message must name just that element.
  // The emitter's CNPJ is matched together with the <IE> after it, because the same tag also
  // appears for other parties. 30 February has the right form for a date but is not a day.
  const Case cases[] = {
      {"not XML", "isto não é xml", "não é um XML válido"},
      {"entity", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY s SYSTEM \"file://" + secret.string() +
                     "\">]><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\">&s;</cteProc>",
       "não é um XML válido"},
      {"NF-e", "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe/></nfeProc>",
       "não é um CT-e"},
      {"2.00", replaced(known, "<infCte versao=\"4.00\"", "<infCte versao=\"2.00\""), "versão \"2.00\""},
      {"comma", replaced(known, "<vTPrest>1234.56</vTPrest>", "<vTPrest>1.234,56</vTPrest>"), "<vTPrest>"},
      {"nCT", replaced(known, "<nCT>1234</nCT>", "<nCT>12a</nCT>"), "<nCT>"},
      {"13 digits", replaced(known, "<CNPJ>11222333000181</CNPJ><IE>", "<CNPJ>1122233300018</CNPJ><IE>"), "<CNPJ>"},
      {"both", replaced(known, "<CNPJ>11222333000181</CNPJ><IE>", "<CNPJ>11222333000181</CNPJ><CPF>12345678909</CPF><IE>"),
       "<emit>"},
      {"no date", replaced(known, "<dhEmi>2024-05-10T10:20:30-03:00</dhEmi>", ""), "<dhEmi>"},
      {"bad date", replaced(known, "2024-05-10T10:20:30-03:00", "2024-02-30T10:20:30-03:00"), "<dhEmi>"},
  };
  TFormctapag& f = classified();
  for (const Case& c : cases) {
    // Accepts any text, so that the wording can be checked afterwards with the case's name in the
    // failure.
    dialogs.expectMessage();
    import(f, write("broken.xml", c.text));
    // The list holds the messages of the earlier cases too, so the last one is the current
    // refusal.
    const auto shown = dialogs.texts(forms::DialogKind::Message);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find(c.says), std::string::npos) << c.name << ": " << shown.back();
    EXPECT_EQ(shown.back().find("conteudo secreto"), std::string::npos) << c.name;
    // Still the fixture's six payables and four suppliers: the refusal came before any write.
    EXPECT_EQ(payables(), 6) << c.name;
    EXPECT_EQ(suppliers(), 4) << c.name;
  }
  dialogs.expectMessage("Escolha o arquivo xml CTE");
  f.pgfiltro.setActivePageIndex(4);
  // A path of blanks counts as no file chosen.
  f.xmlcte.setText("  ");
  f.btnimportaxml.userClick();
}

// A device, a pipe or a file of hundreds of megabytes typed as the CT-e:
// refused before reading, naming the file, nothing written.
TEST_F(CteTest, AFileNoCteCanBeIsRefusedBeforeReading) {
  TFormctapag& f = classified();
  // One path is used for all kinds; plantUnreadable puts the next one there on each round.
  const fs::path file = scratch / "ilegivel.xml";
  for (const lumenar::test::Unreadable kind : lumenar::test::kUnreadableFiles) {
    SCOPED_TRACE(lumenar::test::nameOf(kind));
    lumenar::test::plantUnreadable(kind, file);
    // The expected refusal is built from the kind, the path and the size limit, the same limit the
    // import is held to.
    dialogs.expectMessage(lumenar::test::unreadableRefusal(kind, file, kMaxCteBytes));
    import(f, file);
    EXPECT_EQ(payables(), 6);
    EXPECT_EQ(suppliers(), 4);
  }
  // Removed at the end so that the planted file does not stay in the scratch folder for later
  // runs.
  fs::remove(file);
}

// A payable is a bill the shop owes: a CT-e the state cancelled or denied
// bills nothing, and one whose service another party takes is that party's
// to pay. Each is refused naming why, nothing written; the shop as sender,
// as recipient, or named in toma4, and an authorisation out of time, enter.
TEST_F(CteTest, ACteTheStateRefusedOrAnotherTakesIsRefusedNamingWhy) {
  using cte_text::Cte;
  // Builds a complete document from the default one, then applies the case's change. All the
  // variants share one key and number, so an entered one has to be deleted before the next can
  // enter.
  const auto variant = [](const std::function<void(Cte&)>& change) {
    Cte c;
    c.key = "35240511222333000181570010000099991000099990";
    c.number = "9999";
    change(c);
    return cte_text::cteProc(c);
  };
  struct Case {
    const char* name;
    std::string text;
    const char* says;  // empty: entered
  };
  // The code in toma3 says who takes the service: 0 the sender, 3 the recipient, which is the
  // default here and is company 1. Code 4 goes with toma4, which carries its own CNPJ. Status 150
  // is an authorisation given late and counts as authorised, unlike 101 and 110.
  const Case cases[] = {
      {"cancelled", variant([](Cte& c) { c.status = "101"; c.reason = "Cancelamento de CT-e homologado"; }),
       "CT-e não importado: o CT-e não está autorizado (situação 101 - Cancelamento de CT-e homologado). Nada foi "
       "gravado."},
      {"denied", variant([](Cte& c) { c.status = "110"; c.reason = "Uso Denegado"; }),
       "CT-e não importado: o CT-e não está autorizado (situação 110 - Uso Denegado). Nada foi gravado."},
      {"taken by the sender", variant([](Cte& c) { c.taker = "0"; }),
       "CT-e não importado: o tomador do serviço é o remetente, CNPJ 22.333.444/0001-55, não a empresa 1 (Casa Bela "
       "Vista), CNPJ 33.444.555/0001-66. Nada foi gravado."},
      {"taken by another", variant([](Cte& c) { c.taker = "4"; c.takerCnpj = "44555666000177"; }),
       "CT-e não importado: o tomador do serviço é o outros, CNPJ 44.555.666/0001-77, não a empresa 1 (Casa Bela "
       "Vista), CNPJ 33.444.555/0001-66. Nada foi gravado."},
      {"no taker", replaced(variant([](Cte&) {}), "<toma3><toma>3</toma></toma3>", ""),
       "CT-e não importado: o arquivo não diz quem é o tomador do serviço (toma3 ou toma4). Nada foi gravado."},
      {"the shop as sender", variant([](Cte& c) { c.taker = "0"; c.sender.cnpj = "33444555000166"; }), ""},
      {"the shop in toma4", variant([](Cte& c) { c.taker = "4"; c.takerCnpj = "33444555000166"; }), ""},
      {"out of time", variant([](Cte& c) { c.status = "150"; }), ""},
  };
  TFormctapag& f = classified();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = write("taker.xml", c.text);
    const std::string command =
        "xmllint --noout --schema '" + (kSchemas / "procCTe_v4.00.xsd").string() + "' '" + file.string() + "' 2>/dev/null";
    // The case without a taker lacks a group the schema requires, so it is left out of the
    // validity check. For the others this shows that a refusal is about their content and not
    // their form.
    if (std::string_view(c.name) != "no taker") {
      EXPECT_EQ(std::system(command.c_str()), 0) << "a valid CT-e";
    }
    // Counted just before the import, so each case is judged by the difference it makes.
    const std::int64_t before = payables(), records = count("select count(*) from docentrada");
    // An empty text marks a case that must be entered; its success message carries a purchase
    // number that changes, so its wording is not checked.
    if (*c.says) {
      dialogs.expectMessage(c.says);
    } else {
      dialogs.expectMessage();
    }
    import(f, file);
    EXPECT_EQ(payables(), before + (*c.says ? 0 : 1));
    // A refusal leaves docentrada as it was. An entry leaves one row there with the access key,
    // joined to the payable through the purchase number.
    if (*c.says)
      EXPECT_EQ(count("select count(*) from docentrada"), records);
    else
      EXPECT_EQ(count("select count(*) from docentrada d join contapag p on p.pedido=d.pedido where d.chave="
                      "'35240511222333000181570010000099991000099990'"),
                1);
    if (!*c.says) exec("delete from contapag where nota=9999");  // deleted: the next case may enter it again
  }
  // No case may register a carrier: the shop still has the fixture's four suppliers.
  EXPECT_EQ(suppliers(), 4);

  // A company with no CNPJ cannot be checked as the taker.
  exec("update empresa set cnpj=null where codigo=1");
  // This file was entered in an earlier test with the CNPJ in place, so the missing CNPJ is the
  // one reason left to refuse it.
  dialogs.expectMessage("CT-e não importado: a empresa 1 (Casa Bela Vista) não tem CNPJ cadastrado para conferir o "
                        "tomador do serviço. Nada foi gravado.");
  import(f, kData / "cte_known.xml");
  // The entered cases were deleted in the loop, so the fixture's six remain.
  EXPECT_EQ(payables(), 6);
}

TEST_F(CteTest, TheClassificationMustBeComplete) {
  TFormctapag& f = classified();
  // "All" is a valid choice for filtering but not for an entry, so it counts as undefined. The
  // other lookups keep code 1, so the buyer alone causes the refusal.
  f.pgcomp.setKeyValue(TFormctapag::kAll);
  // The carrier in this file is unknown, yet no question is expected: the classification is
  // checked before the carrier.
  dialogs.expectMessage("Defina Grupo/Conta/Banco/Carteira/Comprador/Empresa");
  import(f, kData / "cte_unknown.xml");
  EXPECT_EQ(payables(), 6);
  EXPECT_EQ(suppliers(), 4);
}

}  // namespace
}  // namespace lumenar::finance::test
