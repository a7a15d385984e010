// Numbers the state holds that the database does not know, met through the
// desk's emission against the mock SEFAZ: a number sent again under another
// key (539), numbers the state holds past any one press, and the NF-e a
// workstation keeps after its database is restored from a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "invoices/emission.h"
#include "invoices/frmexemplo.h"
#include "invoices/stored_nfe.h"
#include "nfe_model/access_key.h"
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

  // The state's NF-e is the shop's to cancel when the sale did not happen:
  // its record alone holds the authorisation the "Cancelar" page takes, and
  // the cancellation registered makes the record say so. A denied NF-e has
  // nothing to cancel: no protocol comes.
  const std::string recorded = text("select coalesce(protocolo, '') from nfenumeros where chave=:c", {{"c", first}});
  ASSERT_TRUE(inEventsOf(first, [&](TfrmEventosNFe& e) {
    e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCancelar);
    if (std::string(c.first) != "100") {
      EXPECT_EQ(e.edtProtocoloAutorizacao.text(), "");
      return;
    }
    EXPECT_EQ(e.edtProtocoloAutorizacao.text(), recorded);
    e.edtJustificativaCancelamento.setText("Venda desfeita a pedido do cliente");
    e.cbbFusoCancela.setText("-03:00");
    e.edtDataHoraCancela.setText("2026-12-14T11:05:00");
    dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes);
    dialogs.expectMessage("Cancelamento: 135 - Evento registrado e vinculado a NF-e");
    dialogs.expectMessage();
    e.btnCancelarNFe.click();
  }));
  dialogs.verifyAllConsumed();
  if (std::string(c.first) != "100") return;
  // Only the cancellation the events window just kept names it here.
  const std::string cancelled = dialogs.shown().back().text;
  EXPECT_TRUE(
      cancelled.starts_with("Nenhuma nota do banco de dados tem a chave " + first +
                            " (cancelamento 135 - Evento registrado e vinculado a NF-e): o número 1 da empresa 1 - "
                            "Loja Centro ficou registrado como da SEFAZ e nenhuma nota o usará. NF-e 1 (chave " +
                            first + ", protocolo " + recorded + ", cancelada pelo evento de protocolo "))
      << cancelled;
  EXPECT_TRUE(
      cancelled.ends_with(") foi cancelada na SEFAZ e está guardada nesta estação, mas não está no banco de dados: "
                          "o número fica usado; nada a fazer."))
      << cancelled;
  EXPECT_EQ(text("select protocolo || ' ' || tpamb || ' ' || cstat from nfenumeros where chave=:c", {{"c", first}}),
            recorded + " 2 135");
  EXPECT_EQ(text("select motivo from nfenumeros where chave=:c", {{"c", first}}),
            "cancelada na SEFAZ, sem nota no banco de dados: cancelamento 135 - Evento registrado e vinculado a NF-e");
  EXPECT_EQ(count("select count(*) from nfenumeros"), 1);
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
  // The press stops short of the limit: an old title carries the number
  // after the last one the state holds. The NF-e window's own "Gerar NFE"
  // is pressed then, before it closes.
  bool gerarNfe = false;
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
class NfeNumbersTheStateHolds : public NfeEmissionTest, public ::testing::WithParamInterface<HeldCase> {};

// The numbers 1 to N went out from a database since lost, their XMLs on no
// workstation: the state answers 539 for each. One "Emitir" records every
// one and goes on under the next number, up to 200 of them: at the limit the
// invoice stays a draft, on the next number, and the next press goes on. The
// message names a few numbers, counts the rest and keeps them all under
// "Detalhes": never taller than the screen, however many. A stop on a number
// the state holds is no failure of the NF-e: the window's own "Gerar NFE"
// says nothing more.
TEST_P(NfeNumbersTheStateHolds, OneEmitirPassesUpToTheLimitAndTheMessageCountsTheRest) {
  const int held = GetParam().held, recorded = GetParam().recorded;
  const bool passes = GetParam().passes, gerarNfe = GetParam().gerarNfe;
  // The old receivable that carries number 77 would stop the run there
  // (where a case wants it to stop, it carries the number after the last held,
  // in the environment the settings name).
  exec("update contarec set nota=:n, tpambnota=:t where nota=77",
       {{"n", std::int64_t{gerarNfe ? held + 1 : 0}}, {"t", gerarNfe ? db::Value{std::string("2")} : db::Value{}}});
  conexao.IB_TVKTAB.commitRetaining();
  // Each batch answered at its first receipt query: hundreds of sends in one press.
  scenario("{\"numeros_da_sefaz\": " + std::to_string(held) + ", \"em_processamento\": 0}");
  prepare();
  if (gerarNfe) {
    dialogs.expectMessage(kNumberExists);
    inside = [&](TfrmExemplo& w) { w.finalizanfe.click(); };
  }
  dialogs.expectMessage();  // the numbers passed
  if (!passes) dialogs.expectMessage(kNoNfe);
  desk->btnnfeClick();
  inside = nullptr;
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
  // The draft waits on screen under the next number, none the state holds;
  // the next press goes on from there.
  EXPECT_EQ(text("select nota from notas where cancelada='X'"), std::to_string(held + 1));
  exec("update contarec set nota=0 where nota=:n", {{"n", std::int64_t{held + 1}}});
  conexao.IB_TVKTAB.commitRetaining();
  desk->BitBtn16Click();
  ASSERT_TRUE(invoices.computed);
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(text("select char_length(protocolo) from notas where nota=:n and cancelada is null",
                 {{"n", std::int64_t{held + 1}}}),
            "15");
}
INSTANTIATE_TEST_SUITE_P(Limit, NfeNumbersTheStateHolds,
                         ::testing::Values(HeldCase{"twentyTwo", 22, 22, true}, HeldCase{"theLimit", 200, 200, false},
                                           HeldCase{"gerarNfeAfterAStop", 8, 8, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy of a kept NF-e as the production environment authorised it under
// another number: its key (check digit made anew), nNF and cDV, and every
// tpAmb of the NF-e and of the state's protocol. Its key.
std::string keepInProduction(const fs::path& folder, const std::string& kept, std::int64_t number) {
  std::ifstream in(folder / (kept + "-nfe.xml"), std::ios::binary);
  std::string xml(std::istreambuf_iterator<char>(in), {});
  std::string key = kept.substr(0, 25) + std::string(9 - std::to_string(number).size(), '0') + std::to_string(number) +
                    kept.substr(34, 9);
  key += nfe::CalcularDigitoModulo11(key, 9, false);
  const auto replaceAll = [&xml](const std::string& from, const std::string& to) {
    for (std::size_t at = xml.find(from); at != std::string::npos; at = xml.find(from, at + to.size()))
      xml.replace(at, from.size(), to);
  };
  replaceAll(kept, key);
  replaceAll("<nNF>" + std::to_string(keyNumber(kept)) + "</nNF>", "<nNF>" + std::to_string(number) + "</nNF>");
  replaceAll("<cDV>" + kept.substr(43) + "</cDV>", "<cDV>" + key.substr(43) + "</cDV>");
  replaceAll("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
  std::ofstream(folder / (key + "-nfe.xml"), std::ios::binary) << xml;
  return key;
}

struct RestoreCase {
  const char* name;
  int kept;           // NF-e authorised after the copy, their XMLs kept on this workstation
  int consultFirst;   // 0: "Emitir" first; n: "Consultar NFe/CCe" of the n-th of them first
  const char* first;  // the state's answer to the sales after the copy: 100 authorised, 302 denied
  bool production = false;  // the folder also keeps a production NF-e of the next number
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
    if (n == 1)
      prepare();
    else
      sellAgain();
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

  // A production NF-e of the number the next sale takes, kept in the same
  // folder: another environment's number, never recorded here.
  if (c.production) files.insert(keepInProduction(storedXmlFolder(1), sent[0].key, c.kept + 1) + "-nfe.xml");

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
    // The query leaves the desk searching orders: the next one is found as always.
    EXPECT_TRUE(desk->radioPed.checked());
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
  EXPECT_EQ(count("select count(*) from nfenumeros"), c.kept) << "only this environment's NF-e hold numbers";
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
                                           RestoreCase{"threeKeptEmitirFirst", 3, 0, "100"},
                                           RestoreCase{"aProductionNfeOfTheNextNumberBeside", 1, 0, "100", true}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class FirstButton { Emitir, Consultar, Inutilizar, Cancelar };
struct KeptCase {
  const char* name;
  FirstButton first;
  int typed;             // Consultar, Cancelar: the NF-e whose key goes into "ID da Nota"
  const char* fates[3];  // the state's code recorded at the end for NF-e 1, 2 and 3
  const char* state = "{}";  // the mock's switches once the copy is restored
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
class NfeKeptAfterRestore : public NfeEmissionTest, public ::testing::WithParamInterface<KeptCase> {};

// After the nightly copy this workstation authorised NF-e 1, authorised
// NF-e 2 and cancelled it by event (its "-caneve.xml" kept), and had NF-e 3
// denied; its folder also keeps a production NF-e 4 of the company (the
// shop tested the other way round once). The copy is restored. Whichever
// button comes first ("Emitir", "Consultar NFe/CCe" of one of those keys,
// "Inutilizar" of their numbers, "Cancelar NF-e" of the authorised one),
// every kept NF-e of this environment is recorded as the state's with its
// real fate, the state's answer winning over the files (a cancelled NF-e is
// cancelled, a denied one denied, neither "autorizada"), and named with what
// to do; the production NF-e 4 is neither recorded nor in the way: the next
// sale goes out in homologation as number 4 with one "Emitir". Nothing kept
// is deleted and no number the state holds is offered to it again.
TEST_P(NfeKeptAfterRestore, EachKeptNfeIsRecordedWithItsFateWhicheverButtonComesFirst) {
  const KeptCase& c = GetParam();
  scenario("{}");
  const fs::path tonight = fiscal::testing::scratchFolder("backup-kept") / "TVKTAB.GDB";
  restart([&] { fs::copy_file(file.path(), tonight, fs::copy_options::overwrite_existing); });
  std::vector<std::string> keys, protocols;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("sale " + std::to_string(n) + " after the copy");
    scenario(n == 3 ? R"({"protocolo": "302"})" : "{}");
    if (n == 1)
      prepare();
    else
      sellAgain();
    if (n == 3) dialogs.expectMessage();  // the denial
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    const db::NamedValues number{{"n", std::int64_t{n}}};
    keys.push_back(text("select chave from notas where nota=:n and coalesce(cancelada,'')<>'X'", number));
    ASSERT_TRUE(validAccessKey(keys.back())) << situation;
    std::string protocol = text("select protocolo from notas where nota=:n and chave is not null", number);
    if (n == 3) protocol = protocol.substr(std::string("DENEGADA ").size());
    protocols.push_back(protocol);
    if (n == 2) {
      ASSERT_TRUE(inEventsOf(keys[1], [&](TfrmEventosNFe& e) {
        e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCancelar);
        cancelRegistered(e, "2026-12-14T11:05:00", "2");
      }));
      dialogs.verifyAllConsumed();
    }
  }
  const fs::path folder = storedXmlFolder(1);
  ASSERT_TRUE(fs::exists(folder / (keys[0] + "-nfe.xml")));
  ASSERT_TRUE(fs::exists(folder / (keys[1] + "-caneve.xml")));
  ASSERT_TRUE(fs::exists(folder / (keys[2] + "-den.xml")));
  const std::string production = keepInProduction(folder, keys[0], 4);
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.insert(e.path().filename().string());
  scenario("{}");

  const fs::path restored = fiscal::testing::scratchFolder("restored-kept") / "TVKTAB.GDB";
  restart([&] {
    fs::copy_file(tonight, restored, fs::copy_options::overwrite_existing);
    conexao.TVKTAB.setDatabaseName(restored.string());
  });
  ASSERT_EQ(count("select count(*) from notas"), 0);
  scenario(c.state);
  const std::size_t sent = received("<enviNFe").size();
  const std::string typed = c.typed > 0 ? keys[static_cast<std::size_t>(c.typed - 1)] : std::string();
  switch (c.first) {
    case FirstButton::Emitir:
      break;
    case FirstButton::Consultar:
      inside = [&](TfrmExemplo& w) {
        w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
        w.edtIdNota.setText(typed);
        dialogs.expectMessage();
        w.btnConsultarNFe.click();
      };
      session.menuWindows.nfe();
      inside = nullptr;
      break;
    case FirstButton::Inutilizar:
      inside = [&](TfrmExemplo& w) {
        w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
        dialogs.expectMessage();  // the kept NF-e named and recorded
        dialogs.expectInput(toIso(today()).substr(2, 2))
            .expectInput("1")
            .expectInput("3")
            .expectInput("Numeros saltados por falha do sistema");
        dialogs.expectMessage(
            "O número 1 da empresa 1 já foi usado numa NF-e autorizada, aguarda a resposta da SEFAZ ou já foi "
            "inutilizado: não pode ser inutilizado.");
        w.btnInutilizar.click();
      };
      session.menuWindows.nfe();
      inside = nullptr;
      EXPECT_EQ(received("<inutNFe").size(), 0u) << "no number the state holds is offered to it";
      break;
    case FirstButton::Cancelar:
      ASSERT_TRUE(inEventsOf(typed, [&](TfrmEventosNFe& e) {
        e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCancelar);
        EXPECT_EQ(e.edtProtocoloAutorizacao.text(), protocols[0]) << "the kept NF-e's authorisation";
        e.edtJustificativaCancelamento.setText("Venda desfeita a pedido do cliente");
        e.cbbFusoCancela.setText("-03:00");
        e.edtDataHoraCancela.setText("2026-12-14T11:10:00");
        dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes);
        dialogs.expectMessage("Cancelamento: 135 - Evento registrado e vinculado a NF-e");
        dialogs.expectMessage();  // the key of no invoice and the other kept NF-e
        e.btnCancelarNFe.click();
      }));
      break;
  }
  dialogs.verifyAllConsumed();
  // The next sale: drafted as a shop does it (whatever the first button
  // left on the desk), issued with one "Emitir" under number 4.
  prepare();
  if (c.first == FirstButton::Emitir) dialogs.expectMessage();  // the numbers passed, the kept NF-e named
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  EXPECT_EQ(text("select char_length(protocolo) from notas where nota=4 and cancelada is null"), "15") << situation;
  EXPECT_EQ(received("<enviNFe").size(), sent + 1) << "one send, as number 4";

  std::string said;
  for (const auto& shown : dialogs.shown()) said += shown.text + "\n" + shown.details + "\n";
  EXPECT_EQ(said.find("já foi enviada com a chave"), std::string::npos) << said;
  EXPECT_EQ(said.find(production), std::string::npos) << "the production NF-e is no business of homologation";
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("NF-e " + std::to_string(n));
    const std::string key = keys[static_cast<std::size_t>(n - 1)];
    const std::string fate = c.fates[n - 1];
    const std::size_t at = said.find("NF-e " + std::to_string(n) + " (chave " + key);
    ASSERT_NE(at, std::string::npos) << said;
    const std::string note = said.substr(at, said.find('\n', at) - at);
    const std::string todo = fate == "100" ? "está autorizada na SEFAZ e guardada nesta estação, mas não está no "
                                             "banco de dados: cadastre-a de novo ou cancele-a."
                             : fate == "302" ? "foi denegada pela SEFAZ e está guardada nesta estação, mas não está "
                                               "no banco de dados: o número fica usado."
                                             : "foi cancelada na SEFAZ e está guardada nesta estação, mas não está "
                                               "no banco de dados: o número fica usado; nada a fazer.";
    EXPECT_NE(note.find(todo), std::string::npos) << note;
    EXPECT_NE(note.find("protocolo " + protocols[static_cast<std::size_t>(n - 1)]), std::string::npos) << note;
    const db::NamedValues number{{"n", std::int64_t{n}}};
    EXPECT_EQ(text("select chave || ' ' || protocolo || ' ' || tpamb || ' ' || cstat from nfenumeros where "
                   "empresa=1 and nnfini=:n and nnffin=:n",
                   number),
              key + " " + protocols[static_cast<std::size_t>(n - 1)] + " 2 " + fate);
    const std::string motivo = text("select motivo from nfenumeros where nnfini=:n", number);
    // A denied or cancelled NF-e is never called authorised.
    if (fate != "100") {
      EXPECT_EQ(motivo.find("autorizada"), std::string::npos) << motivo;
      EXPECT_NE(motivo.find(fate == "302" ? "denegada" : "cancelada"), std::string::npos) << motivo;
    }
  }
  EXPECT_EQ(count("select count(*) from nfenumeros"), 3) << "the production NF-e 4 holds no number here";
  for (const std::string& f : files) EXPECT_TRUE(fs::exists(folder / f)) << f << " was deleted";
}
INSTANTIATE_TEST_SUITE_P(
    FirstButton, NfeKeptAfterRestore,
    ::testing::Values(KeptCase{"emitir", FirstButton::Emitir, 0, {"100", "135", "302"}},
                      KeptCase{"consultarTheAuthorised", FirstButton::Consultar, 1, {"100", "135", "302"}},
                      KeptCase{"consultarTheCancelled", FirstButton::Consultar, 2, {"100", "101", "302"}},
                      KeptCase{"consultarTheCancelledOutOfTime",
                               FirstButton::Consultar,
                               2,
                               {"100", "155", "302"},
                               R"({"situacao_cancelada": "155"})"},
                      KeptCase{"consultarTheDenied", FirstButton::Consultar, 3, {"100", "135", "302"}},
                      KeptCase{"inutilizar", FirstButton::Inutilizar, 0, {"100", "135", "302"}},
                      KeptCase{"cancelarTheAuthorised", FirstButton::Cancelar, 1, {"135", "135", "302"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::invoices::test
