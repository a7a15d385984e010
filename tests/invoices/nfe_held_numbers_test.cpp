// Numbers the state holds that the database does not know, met through the
// desk's emission against the mock SEFAZ: a number sent again under another
// key (539), numbers the state holds past any one press, and the NF-e a
// workstation keeps after its database is restored from a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "invoices/emission.h"
#include "invoices/frmexemplo.h"
#include "platform/base/number_format.h"
#include "platform/forms/listing.h"
#include "tests/invoices/nfe_emission_fixture.h"

namespace lumenar::invoices::test {
namespace {

struct DuplicityCase {
  const char* name;
  const char* first;  // the state's answer to the number's first key
};
class NfeDuplicity : public NfeEmissionTest, public ::testing::WithParamInterface<DuplicityCase> {};

// The same number sent again under another key (the invoice made anew after
// its first NF-e was lost to a restored database, its XML not on this
// workstation): the state answers 539 (MOC: duplicate NF-e with a different
// access key, the state's key in brackets). The state's NF-e is another one,
// never taken; its number is recorded as the state's and the same press of
// "Emitir" goes on under the next number.
TEST_P(NfeDuplicity, TheStatesKeyOfAnotherNfeIsNamedAndTheNextNumberTaken) {
  const DuplicityCase& c = GetParam();
  scenario(std::string("{\"protocolo\": \"") + c.first + "\"}");
  prepare();
  if (std::string(c.first) != "100") dialogs.expectMessage();  // the denial
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::string first = text("select chave from notas where cancelada is null");
  ASSERT_TRUE(validAccessKey(first));
  exec("delete from notas");
  exec("update contarec set nota=0, chavenfe=null, selecionai=null where pedido=500");
  exec("update itenspedido set nota=0, selecionai=null where pedido=500");
  conexao.IB_TVKTAB.commitRetaining();
  fs::remove_all(storedXmlFolder(1));
  fs::remove_all(markersFolder(1));
  scenario("{}");
  draftAgain();
  dialogs.expectMessage();  // what the state holds for the number, and the number taken
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::string said = dialogs.shown().back().text;
  for (const std::string& part : {std::string("NF-e 1 "), first, std::string(c.first), std::string("restaure"),
                                  std::string("seguiu com o número 2")})
    EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
  EXPECT_EQ(text("select count(*) from notas where chave=:c", {{"c", first}}), "0") << "never another sale's key";
  EXPECT_EQ(text("select chave from nfenumeros where empresa=1 and nnfini=1 and nnffin=1"), first);
  EXPECT_EQ(text("select char_length(protocolo) from notas where nota=2 and cancelada is null"), "15");
  EXPECT_EQ(text("select count(*) from contarec where pedido=500 and nota=2"), "3");
}
INSTANTIATE_TEST_SUITE_P(First, NfeDuplicity,
                         ::testing::Values(DuplicityCase{"authorised", "100"}, DuplicityCase{"denied", "302"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One "Emitir" goes on past every number the state answers 539 for, recording
// each, until one is authorised: here the database went back twice to a copy
// taken before two NF-e that this workstation no longer keeps.
TEST_F(NfeEmissionTest, OneEmitirGoesPastEveryNumberTheStateHoldsUntilOneIsAuthorised) {
  scenario("{}");
  const fs::path tonight = fiscal::testing::scratchFolder("backup-539") / "TVKTAB.GDB";
  restart([&] { fs::copy_file(file.path(), tonight, fs::copy_options::overwrite_existing); });
  std::vector<std::string> stateKeys;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    prepare();
    if (round > 1) dialogs.expectMessage();  // the numbers passed
    const std::size_t before = received("<enviNFe").size();
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    const std::string key = text("select chave from notas where cancelada is null and protocolo<>''");
    ASSERT_TRUE(validAccessKey(key)) << situation;
    EXPECT_EQ(std::stoll(key.substr(25, 9)), round);
    EXPECT_EQ(received("<enviNFe").size() - before, static_cast<std::size_t>(round)) << "one send per number";
    if (round > 1) {
      const std::string said = dialogs.shown().back().text;
      for (int n = 1; n < round; ++n) {
        EXPECT_NE(said.find("A SEFAZ tem a NF-e " + std::to_string(n) + " com outra chave: " + stateKeys[n - 1]),
                  std::string::npos)
            << said;
        EXPECT_EQ(text("select chave from nfenumeros where nnfini=:n", {{"n", std::int64_t{n}}}), stateKeys[n - 1]);
      }
      EXPECT_NE(said.find("seguiu com o número " + std::to_string(round)), std::string::npos) << said;
    }
    stateKeys.push_back(key);
    // Last night's copy back, in a file of its own; this workstation keeps no
    // XML of the NF-e sent since.
    const fs::path restored = fiscal::testing::scratchFolder("restored-539-" + std::to_string(round)) / "TVKTAB.GDB";
    restart([&] {
      fs::copy_file(tonight, restored, fs::copy_options::overwrite_existing);
      conexao.TVKTAB.setDatabaseName(restored.string());
      fs::remove_all(storedXmlFolder(1));
      fs::remove_all(markersFolder(1));
    });
  }
}

struct HeldCase {
  const char* name;
  int held;      // the state holds the numbers 1 to `held` under other NF-e
  int recorded;  // the numbers one press records
  bool passes;   // the same press goes on to an authorised NF-e
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
class NfeNumbersTheStateHolds : public NfeEmissionTest, public ::testing::WithParamInterface<HeldCase> {};

// The numbers 1 to N went out from a database since lost, their XMLs on no
// workstation: the state answers 539 for each. One "Emitir" records every
// one and goes on under the next number, up to 200 of them: at the limit the
// invoice stays a draft and the next press goes on. The message names a few
// numbers, counts the rest and keeps them all under "Detalhes": never taller
// than the screen, however many.
TEST_P(NfeNumbersTheStateHolds, OneEmitirPassesUpToTheLimitAndTheMessageCountsTheRest) {
  const int held = GetParam().held, recorded = GetParam().recorded;
  const bool passes = GetParam().passes;
  // The old receivable that carries number 77 would stop the run there.
  exec("update contarec set nota=0 where nota=77");
  conexao.IB_TVKTAB.commitRetaining();
  // Each batch answered at its first receipt query: hundreds of sends in one press.
  scenario("{\"numeros_da_sefaz\": " + std::to_string(held) + ", \"em_processamento\": 0}");
  prepare();
  dialogs.expectMessage();  // the numbers passed
  if (!passes) dialogs.expectMessage(kNoNfe);
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(count("select count(*) from nfenumeros where empresa=1 and chave is not null"), recorded);
  EXPECT_EQ(text("select max(nnffin) from nfenumeros"), std::to_string(recorded));
  const auto& said = dialogs.shown()[dialogs.shown().size() - (passes ? 1 : 2)];
  EXPECT_TRUE(said.text.starts_with(std::to_string(recorded) + " números já usados na SEFAZ")) << said.text;
  EXPECT_LE(static_cast<std::size_t>(std::count(said.text.begin(), said.text.end(), '\n')) + 1, forms::kMessageLines);
  EXPECT_NE(said.text.find("A SEFAZ tem a NF-e 5 com outra chave"), std::string::npos) << said.text;
  EXPECT_EQ(said.text.find("A SEFAZ tem a NF-e 6 com outra chave"), std::string::npos) << said.text;
  EXPECT_NE(said.text.find("… e mais " + std::to_string(recorded - 5) + " (lista completa em Detalhes)"),
            std::string::npos)
      << said.text;
  for (int n = 1; n <= recorded; ++n)
    EXPECT_NE(said.details.find("A SEFAZ tem a NF-e " + std::to_string(n) + " com outra chave"), std::string::npos)
        << n;
  if (passes) {
    EXPECT_TRUE(said.text.ends_with("Esta nota seguiu com o número " + std::to_string(held + 1) + ".")) << said.text;
    EXPECT_EQ(text("select char_length(protocolo) from notas where nota=:n and cancelada is null",
                   {{"n", std::int64_t{held + 1}}}),
              "15");
    return;
  }
  EXPECT_TRUE(said.text.ends_with("Esta nota continua em rascunho e será emitida com o número seguinte."));
  EXPECT_EQ(count("select count(*) from notas where protocolo<>''"), 0);
  // The draft waits on screen; the next press goes on from there.
  desk->BitBtn16Click();
  ASSERT_TRUE(invoices.computed);
  dialogs.expectMessage("A nota será emitida com o número " + std::to_string(held + 1) + ".");
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(text("select char_length(protocolo) from notas where nota=:n and cancelada is null",
                 {{"n", std::int64_t{held + 1}}}),
            "15");
}
INSTANTIATE_TEST_SUITE_P(Limit, NfeNumbersTheStateHolds,
                         ::testing::Values(HeldCase{"twentyTwo", 22, 22, true}, HeldCase{"theLimit", 200, 200, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RestoreCase {
  const char* name;
  int kept;           // NF-e authorised after the copy, their XMLs kept on this workstation
  int consultFirst;   // 0: "Emitir" first; n: "Consultar NFe/CCe" of the n-th of them first
  const char* first;  // the state's answer to the sales after the copy: 100 authorised, 302 denied
};
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
class NfeAfterRestore : public NfeEmissionTest, public ::testing::WithParamInterface<RestoreCase> {};

// The shop copies its database at night and restores that copy: the NF-e
// this workstation authorised since are missing from the database while their
// XMLs stay kept. Their numbers are the state's: whatever is pressed first,
// "Consultar" of any of those keys or "Emitir", every one of them is named
// on screen (number, key, recipient, value, date), its number recorded with
// its key and protocol, lowest first, and the next sale is authorised under
// the next free number with one press of "Emitir"; no file is deleted.
TEST_P(NfeAfterRestore, TheNextSaleTakesTheNextNumberAndEveryMissingNfeIsNamed) {
  const RestoreCase& c = GetParam();
  const bool denied = std::string(c.first) == "302";
  scenario(std::string("{\"protocolo\": \"") + c.first + "\"}");
  const fs::path tonight = fiscal::testing::scratchFolder("backup") / "TVKTAB.GDB";
  restart([&] { fs::copy_file(file.path(), tonight, fs::copy_options::overwrite_existing); });
  struct Sent {
    std::string key, protocol, valor;
  };
  std::vector<Sent> sent;
  for (int n = 1; n <= c.kept; ++n) {
    SCOPED_TRACE("sale " + std::to_string(n) + " after the copy");
    if (n == 1) {
      prepare();
    } else {
      // The same order sold again: its lines and titles free, its invoice kept.
      exec("update contarec set nota=0, chavenfe=null, selecionai=null where pedido=500");
      exec("update itenspedido set nota=0, selecionai=null where pedido=500");
      conexao.IB_TVKTAB.commitRetaining();
      draftAgain();
    }
    if (denied) dialogs.expectMessage();  // the denial
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    const db::NamedValues number{{"n", std::int64_t{n}}};
    Sent s;
    s.key = text("select chave from notas where nota=:n and coalesce(cancelada,'')<>'X'", number);
    ASSERT_TRUE(validAccessKey(s.key)) << situation;
    s.protocol = text("select protocolo from notas where nota=:n and chave is not null", number);
    if (denied) s.protocol = s.protocol.substr(std::string("DENEGADA ").size());
    s.valor =
        formatMoney(db::toDecimal(value("select valornota from notas where nota=:n and chave is not null", number), 2));
    ASSERT_TRUE(fs::exists(storedXmlFolder(1) / (s.key + (denied ? "-den.xml" : "-nfe.xml"))));
    sent.push_back(s);
  }
  scenario("{}");
  // The folder of authorised XMLs holds the fiscal files alone.
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(storedXmlFolder(1))) files.insert(e.path().filename().string());
  for (const std::string& f : files) EXPECT_TRUE(f.ends_with(".xml") || f.ends_with(".pdf")) << f;

  const fs::path restored = fiscal::testing::scratchFolder("restored") / "TVKTAB.GDB";
  restart([&] {
    fs::copy_file(tonight, restored, fs::copy_options::overwrite_existing);
    conexao.TVKTAB.setDatabaseName(restored.string());
  });
  ASSERT_EQ(count("select count(*) from notas"), 0);
  const auto allSaid = [&] {
    std::string all;
    for (const auto& shown : dialogs.shown()) all += shown.text + "\n" + shown.details + "\n";
    return all;
  };
  if (c.consultFirst > 0) {
    const Sent& consulted = sent[static_cast<std::size_t>(c.consultFirst - 1)];
    inside = [&](TfrmExemplo& w) {
      w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
      w.edtIdNota.setText(consulted.key);
      dialogs.expectMessage();
      w.btnConsultarNFe.click();
      EXPECT_EQ(w.lblSituacao.caption().substr(0, 3), "100");
    };
    session.menuWindows.nfe();
    inside = nullptr;
    dialogs.verifyAllConsumed();
    // The query left the desk searching that invoice number: back to the orders.
    desk->edpedido.setText("");
    desk->radioPed.setChecked(true);
    const std::string said = dialogs.shown().back().text;
    for (const std::string& part : {"Nenhuma nota do banco de dados tem a chave " + consulted.key,
                                    "número " + std::to_string(c.consultFirst) + " da empresa 1 - Loja Centro",
                                    "valor R$ " + consulted.valor, std::string("cadastre-a de novo ou cancele-a")})
      EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
  } else {
    dialogs.expectMessage();  // the numbers passed, the missing NF-e named
  }
  prepare();
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::string next = std::to_string(c.kept + 1);
  if (c.consultFirst == 0) {
    const std::string said = dialogs.shown().back().text;
    EXPECT_NE(said.find("seguiu com o número " + next), std::string::npos) << said;
  }
  // Every missing NF-e named with its number, key, recipient, value, date and
  // protocol, lowest first, and recorded.
  const std::string said = allSaid();
  std::size_t last = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE("NF-e " + std::to_string(i + 1));
    const Sent& s = sent[i];
    const std::size_t at = said.find("NF-e " + std::to_string(i + 1) + " (chave " + s.key);
    ASSERT_NE(at, std::string::npos) << said;
    if (c.consultFirst == 0) EXPECT_GE(at, last) << "lowest first";
    last = at;
    const std::string note = said.substr(at, said.find('\n', at) - at);
    for (const std::string& part :
         {std::string("destinatário "), "valor R$ " + s.valor, std::string("emitida em "), "protocolo " + s.protocol,
          std::string(denied ? "foi denegada pela SEFAZ" : "cadastre-a de novo ou cancele-a")})
      EXPECT_NE(note.find(part), std::string::npos) << part << " in " << note;
    EXPECT_EQ(text("select chave || ' ' || protocolo from nfenumeros where empresa=1 and nnfini=:n and nnffin=:n",
                   {{"n", std::int64_t(i + 1)}}),
              s.key + " " + s.protocol);
  }
  EXPECT_EQ(text("select char_length(protocolo) from notas where nota=:n and cancelada is null",
                 {{"n", std::int64_t{c.kept + 1}}}),
            "15");
  EXPECT_EQ(count("select count(*) from notas where nota<=:n", {{"n", std::int64_t{c.kept}}}), 0);
  EXPECT_EQ(received("<enviNFe").size(), static_cast<std::size_t>(c.kept + 1))
      << "the restored database's sale went out once, as number " << next;
  for (const std::string& f : files) EXPECT_TRUE(fs::exists(storedXmlFolder(1) / f)) << f << " was deleted";
}
INSTANTIATE_TEST_SUITE_P(Roads, NfeAfterRestore,
                         ::testing::Values(RestoreCase{"emitir", 1, 0, "100"},
                                           RestoreCase{"consultarFirst", 1, 1, "100"},
                                           RestoreCase{"denied", 1, 0, "302"},
                                           RestoreCase{"threeKeptConsultarTheHighestFirst", 3, 3, "100"},
                                           RestoreCase{"threeKeptConsultarTheLowestFirst", 3, 1, "100"},
                                           RestoreCase{"threeKeptEmitirFirst", 3, 0, "100"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::invoices::test
