// The issuer's data on the shop's roads against the mock SEFAZ (which holds
// each number in the environment of the request that used it): production
// and homologation kept apart, as the state keeps them (the desk's numbering
// after a first NF-e in the other environment, "Inutilizar" of a number the
// other environment used, every protocol "Inutilizar" reports kept), and the
// settings checked against the issuer at each use.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "invoices/formnota.h"
#include "invoices/frmexemplo.h"
#include "invoices/nfe_handback.h"
#include "platform/base/datetime.h"
#include "tests/invoices/nfe_emission_fixture.h"

namespace lumenar::invoices::test {
namespace {

const std::string kJustificativa = "Numeros saltados por falha do sistema";

class NfeEnvironmentTest : public NfeEmissionTest {
 protected:
  // "Inutilizar" first..last in the NF-e window of the menu, its "Ambiente"
  // on the environment given ("1" Produção, "2" Homologação): the message
  // it shows (`asked`: after its question, not refused before it).
  std::string invalidate(const std::string& ambiente, int first, int last, bool asked = true) {
    std::string said;
    inside = [&](TfrmExemplo& w) {
      w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
      const int item = ambiente == "1" ? 0 : 1;
      if (item == 0 && w.rdAmbiente.itemIndex() != 0) dialogs.expectMessage(kProducaoAlerta);
      w.rdAmbiente.setItemIndex(item);
      const std::string a = std::to_string(first), b = std::to_string(last);
      dialogs.expectInput(toIso(today()).substr(2, 2)).expectInput(a).expectInput(b).expectInput(kJustificativa);
      if (asked) dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes);
      dialogs.expectMessage();
      w.btnInutilizar.click();
      said = dialogs.shown().back().text;
    };
    session.menuWindows.nfe();
    inside = nullptr;
    dialogs.verifyAllConsumed();
    return said;
  }
  // The desk's "Emitir NF-e" of order 500 under the settings' environment,
  // authorised: the number it went out under.
  std::int64_t emit(const std::string& ambiente, bool first) {
    writeSettings(mockUrl(), ambiente);
    if (first)
      prepare();
    else
      sellAgain();
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    const std::int64_t number = count("select nota from notas where codigo=(select max(codigo) from notas where "
                                      "char_length(protocolo)=15)");
    EXPECT_EQ(text("select tpamb from notas where nota=:n and char_length(protocolo)=15 order by codigo desc rows 1",
                   {{"n", number}}),
              ambiente)
        << "the environment it went to, kept with it";
    return number;
  }
};

enum class FirstStep { Emit, InvalidateOneToThree };
struct NumberingCase {
  const char* name;
  const char* first;  // the environment of the first step
  FirstStep step;
  const char* then;      // the environment of the sale after it
  std::int64_t number;   // the number that sale goes out under
};
void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.name; }
class NfeEnvironmentNumbering : public NfeEnvironmentTest, public ::testing::WithParamInterface<NumberingCase> {};

// A new shop's first NF-e goes out in homologation, then its settings go to
// "Produção" (or the other way round): each environment numbers apart, from
// 1, and passes only over numbers used in it.
TEST_P(NfeEnvironmentNumbering, EachEnvironmentNumbersApart) {
  const NumberingCase& c = GetParam();
  scenario("{}");
  if (c.step == FirstStep::Emit) {
    ASSERT_EQ(emit(c.first, true), 1);
  } else {
    writeSettings(mockUrl(), c.first);
    open();
    EXPECT_TRUE(invalidate(c.first, 1, 3).starts_with("Inutilização homologada pela SEFAZ: números 1 a 3"));
  }
  EXPECT_EQ(emit(c.then, c.step != FirstStep::Emit), c.number) << situation;
}
INSTANTIATE_TEST_SUITE_P(
    Roads, NfeEnvironmentNumbering,
    ::testing::Values(NumberingCase{"homologationThenProduction", "2", FirstStep::Emit, "1", 1},
                      NumberingCase{"homologationThenHomologation", "2", FirstStep::Emit, "2", 2},
                      NumberingCase{"productionInvalidatedThenHomologation", "1", FirstStep::InvalidateOneToThree, "2", 1},
                      NumberingCase{"productionInvalidatedThenProduction", "1", FirstStep::InvalidateOneToThree, "1", 4},
                      NumberingCase{"homologationInvalidatedThenProduction", "2", FirstStep::InvalidateOneToThree, "1",
                                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// A homologation NF-e 1 leaves production's number 1 free: "Inutilizar 1" in
// production goes to the state, and its protocol is kept as production's.
TEST_F(NfeEnvironmentTest, AHomologationNfeLeavesTheProductionNumberFreeToInvalidate) {
  scenario("{}");
  ASSERT_EQ(emit("2", true), 1);
  writeSettings(mockUrl(), "1");
  const std::string said = invalidate("1", 1, 1);
  const std::string protocol =
      text("select coalesce(max(protocolo),'') from nfenumeros where empresa=1 and nnfini=1 and tpamb='1'");
  EXPECT_EQ(said, "Inutilização homologada pela SEFAZ: números 1 a 1, protocolo " + protocol + ".");
  EXPECT_EQ(protocol.size(), 15u);
}

// An invoice numbered under the settings' "Ambiente" and sent after they
// changed to the other one: refused before anything goes, naming the
// environment its number is of, and kept there as a draft; issued again, it
// is numbered in the environment it then goes to.
TEST_F(NfeEnvironmentTest, AnInvoiceNumberedInOneEnvironmentIsSentOnlyInIt) {
  struct Case {
    const char *issued, *changedTo, *refusal;
  };
  const Case cases[] = {
      {"1", "2",
       "A nota 1 foi numerada no ambiente de Produção, e o Ambiente escolhido é Homologação: escolha Produção em "
       "Ambiente para gerar a NF-e dela."},
      {"2", "1",
       "A nota 1 foi numerada no ambiente de Homologação, e o Ambiente escolhido é Produção: escolha Homologação "
       "em Ambiente para gerar a NF-e dela."}};
  scenario("{}");
  const auto window = session.invoiceWindows.nfeWindow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.issued);
    exec("delete from notas");
    exec("update itenspedido set nota=0, selecionai=null where pedido=500");
    exec("update contarec set nota=0, chavenfe=null, selecionai=null where pedido=500");
    conexao.IB_TVKTAB.commitRetaining();
    writeSettings(mockUrl(), c.issued);
    if (&c == cases) prepare(); else draftAgain();
    // "Configurar INI" saved with the other environment while the desk issues.
    session.invoiceWindows.nfeWindow = [&] {
      writeSettings(mockUrl(), c.changedTo);
      window();
    };
    const std::size_t sent = received("<enviNFe").size();
    dialogs.expectMessage(c.refusal).expectMessage("NF-e não gerada; a nota continua em rascunho.");
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(received("<enviNFe").size(), sent) << "nothing goes to the state";
    EXPECT_EQ(text("select list(nota || ' ' || tpamb) from notas"), std::string("1 ") + c.issued);
    // Issued again, the draft takes its number in the settings' environment.
    session.invoiceWindows.nfeWindow = window;
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    EXPECT_EQ(text("select list(nota || ' ' || tpamb) from notas where char_length(protocolo)=15"),
              std::string("1 ") + c.changedTo);
  }
}

// The acts of the invoice register on one invoice.
enum class RegisterAct { Cancel, Delete };
struct LinkStep {
  RegisterAct act;
  const char* lines;   // order:number:environment of the sale lines of orders 500 and 501
  const char* titles;  // code:number:environment of their titles
  const char* items;   // the products the register lists for the other invoice
  const char* efd;     // the period's EFD: each C100's model, situation and number, each C190's value
};
struct LinkCase {
  const char* name;
  const char* acted;  // the environment of the invoice the register acts on
  LinkStep steps[2];
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
class NfeEnvironmentLink : public NfeEnvironmentTest, public ::testing::WithParamInterface<LinkCase> {
 protected:
  std::string rows(const char* sql) { return text("select coalesce(list(x, ' '), '') from (" + std::string(sql) + ")"); }
  std::string lines() {
    return rows("select pedido || ':' || nota || ':' || coalesce(tpambnota, '-') x from itenspedido where pedido in "
                "(500, 501) and vd='V' order by codigo");
  }
  std::string titles() {
    return rows("select codigo || ':' || nota || ':' || coalesce(tpambnota, '-') x from contarec where pedido in "
                "(500, 501) order by codigo");
  }
  // The documents of the EFD of this month: "C100 model situation number"
  // and "C190 value of the operation", in the file's order.
  std::string efd() {
    std::string out;
    std::istringstream file(efdOfThisMonth());
    for (std::string line; std::getline(file, line, '\n');) {
      std::vector<std::string> f;
      std::istringstream fields(line);
      for (std::string v; std::getline(fields, v, '|');) f.push_back(v);
      if (f.size() > 8 && f[1] == "C100") out += (out.empty() ? "" : " ") + f[1] + " " + f[5] + " " + f[6] + " " + f[8];
      if (f.size() > 5 && f[1] == "C190") out += (out.empty() ? "" : " ") + f[1] + " " + f[5];
    }
    return out;
  }
  // The products the register's "Itens" page lists for the invoice.
  std::string registerItems(TFormnota& reg, std::int64_t codigo) {
    EXPECT_TRUE(reg.framenota.userSelectPage(TFormnota::kNotas));
    EXPECT_TRUE(reg.BitBtn15.userClick());
    EXPECT_TRUE(reg.qnotas.locate("CODIGO", db::Value{codigo})) << codigo;
    EXPECT_TRUE(reg.framenota.userSelectPage(TFormnota::kItens));
    std::string out;
    for (reg.qitens.first(); !reg.qitens.eof(); reg.qitens.next())
      out += (out.empty() ? "" : " ") + reg.qitens.fieldByName("PRODUTO").asString();
    return out;
  }
};

// Homologation NF-e 1 of order 500 and production NF-e 1 of order 501 (a new
// shop's test, then its first real sale) each own their own sale's lines
// and titles: the register lists each one's items, the EFD only
// production's, and cancelling then deleting either in the register frees
// only its own rows.
TEST_P(NfeEnvironmentLink, EachEnvironmentsInvoiceOwnsOnlyItsOwnSalesLinesAndTitles) {
  const LinkCase& c = GetParam();
  scenario("{}");
  efdBlockZero();
  ASSERT_NO_FATAL_FAILURE(homologationThenProductionNfeOne());
  const auto invoiceOf = [&](const char* tpamb) {
    return count("select codigo from notas where nota=1 and tpamb=:t and char_length(protocolo)=15",
                 {{"t", std::string(tpamb)}});
  };
  const std::int64_t acted = invoiceOf(c.acted), other = invoiceOf(c.acted[0] == '1' ? "2" : "1");
  ASSERT_GT(acted, 0);
  ASSERT_GT(other, 0);
  EXPECT_EQ(lines(), "500:1:2 500:1:2 500:77:- 501:1:1");
  EXPECT_EQ(titles(), "1:1:2 2:1:2 3:1:2 4:1:1");
  EXPECT_EQ(efd(), "C100 55 00 000000001 C190 40,00") << "production's NF-e alone, with its own items";

  exec("update vendedor set o087='S', o002='S' where cod=1");
  conexao.IB_TVKTAB.commitRetaining();
  funcoes->LoadUserByCode(1);
  TFormnota& reg = app.createForm<TFormnota>(session);
  reg.show();
  reg.dtini.setDate(addDays(today(), -1));
  reg.dtfim.setDate(addDays(today(), 1));
  reg.situacao.setItemIndex(0);  // every invoice, cancelled ones too
  EXPECT_EQ(registerItems(reg, acted), c.acted[0] == '2' ? "900 901" : "903 904");
  for (const LinkStep& step : c.steps) {
    SCOPED_TRACE(step.act == RegisterAct::Cancel ? "cancel" : "delete");
    ASSERT_TRUE(reg.framenota.userSelectPage(TFormnota::kNotas));
    ASSERT_TRUE(reg.BitBtn15.userClick());
    ASSERT_TRUE(reg.qnotas.locate("CODIGO", db::Value{acted}));
    if (step.act == RegisterAct::Cancel) {
      cancelInRegister(reg);
    } else {
      dialogs.expectQuestion("Deseja realmente EXCLUIR a NF 1 ?", forms::DialogResult::Yes);
      dialogs.expectMessage("Nota Fiscal excluída !!");
      ASSERT_TRUE(reg.BitBtn10.userClick());
    }
    dialogs.verifyAllConsumed();
    EXPECT_EQ(lines(), step.lines);
    EXPECT_EQ(titles(), step.titles);
    EXPECT_EQ(registerItems(reg, other), step.items);
    EXPECT_EQ(efd(), step.efd);
  }
  reg.close();
}
INSTANTIATE_TEST_SUITE_P(
    Register, NfeEnvironmentLink,
    ::testing::Values(
        LinkCase{"homologation",
                 "2",
                 {{RegisterAct::Cancel, "500:0:- 500:0:- 500:77:- 501:1:1", "1:0:- 2:0:- 3:0:- 4:1:1", "903 904",
                   "C100 55 00 000000001 C190 40,00"},
                  {RegisterAct::Delete, "500:0:- 500:0:- 500:77:- 501:1:1", "1:0:- 2:0:- 3:0:- 4:1:1", "903 904",
                   "C100 55 00 000000001 C190 40,00"}}},
        LinkCase{"production",
                 "1",
                 {{RegisterAct::Cancel, "500:1:2 500:1:2 500:77:- 501:0:-", "1:1:2 2:1:2 3:1:2 4:0:-", "900 901",
                   "C100 55 02 000000001"},
                  {RegisterAct::Delete, "500:1:2 500:1:2 500:77:- 501:0:-", "1:1:2 2:1:2 3:1:2 4:0:-", "900 901",
                   ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Request {
  const char* ambiente;
  const char* serie;
};
struct KeptCase {
  const char* name;
  Request first, second;
  bool kept;  // the second request goes to the state: its protocol is kept beside the first
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
class NfeInvalidationKept : public NfeEnvironmentTest, public ::testing::WithParamInterface<KeptCase> {};

// Each range the state invalidates is kept with its own protocol, series and
// environment: the same numbers in the other environment or series are
// another invalidation of the state's. The same request again is refused
// before it goes and records nothing.
TEST_P(NfeInvalidationKept, EveryProtocolInutilizarReportsIsKept) {
  const KeptCase& c = GetParam();
  scenario("{}");
  open();
  std::vector<std::string> protocols;
  for (const bool second : {false, true}) {
    const Request& r = second ? c.second : c.first;
    SCOPED_TRACE(std::string(r.ambiente) + " série " + r.serie);
    exec("update empresa set serie=:s where codigo=1", {{"s", std::string(r.serie)}});
    conexao.IB_TVKTAB.commitRetaining();
    desk->close();
    open();
    const bool again = second && !c.kept;
    const std::string said = invalidate(r.ambiente, 7, 8, !again);
    if (again) {
      EXPECT_EQ(said, "O número 7 da empresa 1 já foi usado numa NF-e autorizada, aguarda a resposta da SEFAZ ou já "
                      "foi inutilizado: não pode ser inutilizado.");
      continue;
    }
    const std::string prefix = "Inutilização homologada pela SEFAZ: números 7 a 8, protocolo ";
    ASSERT_TRUE(said.starts_with(prefix)) << said;
    protocols.push_back(said.substr(prefix.size(), 15));
    EXPECT_EQ(text("select serie || ' ' || tpamb || ' ' || cstat from nfenumeros where protocolo=:p",
                   {{"p", protocols.back()}}),
              std::string(r.serie) + " " + r.ambiente + " 102");
  }
  EXPECT_EQ(count("select count(*) from nfenumeros where nnfini=7 and nnffin=8"),
            static_cast<std::int64_t>(protocols.size()));
}
INSTANTIATE_TEST_SUITE_P(
    EnvironmentAndSeries, NfeInvalidationKept,
    ::testing::Values(KeptCase{"homologationThenProduction", {"2", "1"}, {"1", "1"}, true},
                      KeptCase{"productionThenHomologation", {"1", "1"}, {"2", "1"}, true},
                      KeptCase{"seriesOneThenSeriesTwo", {"1", "1"}, {"1", "2"}, true},
                      KeptCase{"theSameAgain", {"1", "1"}, {"1", "1"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::invoices::test

namespace lumenar::invoices::test {
namespace {

enum class Use { Emission, Cancellation, CorrectionLetter, Invalidation };
enum class Change { CompanyCnpj, SettingsCnpj, CompanyState, Certificate };
struct IssuerCase {
  const char* name;
  Use use;
  Change change;
  const char* told;  // what the message names
};
void PrintTo(const IssuerCase& c, std::ostream* os) { *os << c.name; }
class NfeIssuer : public NfeEmissionTest, public ::testing::WithParamInterface<IssuerCase> {};

// The issuer is the company's row (the key's CNPJ for an event): settings
// whose CNPJ, state or certificate contradict it are told where they are
// used, naming what to correct, and nothing goes to the state.
TEST_P(NfeIssuer, ASettingContradictingTheIssuerIsToldWhereItIsUsedAndNothingGoes) {
  const IssuerCase& c = GetParam();
  scenario("{}");
  std::string key;
  if (c.use == Use::Cancellation || c.use == Use::CorrectionLetter) {
    prepare();
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    key = text("select chave from notas where char_length(protocolo)=15");
    ASSERT_EQ(key.size(), 44u);
  }
  switch (c.change) {
    case Change::CompanyCnpj:
      exec("update empresa set cnpj='31.572.604/0002-17' where codigo=1");
      break;
    case Change::SettingsCnpj:
      companySettings(1, "31572604000217", shopA1().string());
      break;
    case Change::CompanyState:
      exec("update empresa set estado='RJ' where codigo=1");
      break;
    case Change::Certificate:
      companySettings(1, "31572604000136", fiscal::testing::testPki().a1Pfx.string());
      break;
  }
  conexao.IB_TVKTAB.commitRetaining();
  const auto sends = [] {
    return received("<envEvento").size() + received("<enviNFe").size() + received("<inutNFe").size();
  };
  const std::size_t sent = sends();
  std::string said;
  if (c.use == Use::Invalidation) {
    // "Inutilizar" on the NF-e window: told before a number is asked.
    inside = [&](TfrmExemplo& w) {
      w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
      dialogs.expectMessage();
      w.btnInutilizar.click();
      said = dialogs.shown().back().text;
    };
    session.menuWindows.nfe();
    inside = nullptr;
    dialogs.verifyAllConsumed();
  } else if (c.use == Use::Emission) {
    prepare();
    dialogs.expectMessage();  // the contradiction
    dialogs.expectMessage(kNoNfe);
    desk->btnnfeClick();
    dialogs.verifyAllConsumed();
    said = dialogs.shown()[dialogs.shown().size() - 2].text;
  } else {
    ASSERT_TRUE(inEventsOf(key, [&](TfrmEventosNFe& e) {
      if (c.use == Use::Cancellation) {
        e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCancelar);
        e.edtJustificativaCancelamento.setText("Venda desfeita a pedido do cliente");
        e.cbbFusoCancela.setText("-03:00");
        e.edtDataHoraCancela.setText("2026-12-14T11:05:00");
        dialogs.expectQuestion(std::nullopt, forms::DialogResult::Yes);
        dialogs.expectMessage();
        e.btnCancelarNFe.click();
      } else {
        typeLetter(e);
        e.edtSequenciaCCe.setText("1");
        dialogs.expectMessage();
        e.edtEnviarCCe.click();
      }
      said = dialogs.shown().back().text;
    }));
    dialogs.verifyAllConsumed();
  }
  EXPECT_NE(said.find(c.told), std::string::npos) << said;
  EXPECT_NE(said.find("Nada foi enviado."), std::string::npos) << said;
  EXPECT_EQ(sends(), sent) << "nothing goes to the state";
}
INSTANTIATE_TEST_SUITE_P(
    EachUse, NfeIssuer,
    ::testing::Values(
        IssuerCase{"emissionCompanyCnpj", Use::Emission, Change::CompanyCnpj,
                   "CNPJ 31572604000136 em vez de 31572604000217"},
        IssuerCase{"emissionCompanyState", Use::Emission, Change::CompanyState, "UF SP em vez de RJ"},
        IssuerCase{"emissionCertificate", Use::Emission, Change::Certificate, "é do CNPJ 12345678000195"},
        IssuerCase{"cancellationSettingsCnpj", Use::Cancellation, Change::SettingsCnpj,
                   "CNPJ 31572604000217 em vez de 31572604000136"},
        IssuerCase{"cancellationCompanyState", Use::Cancellation, Change::CompanyState, "UF SP em vez de RJ"},
        IssuerCase{"cancellationCertificate", Use::Cancellation, Change::Certificate, "é do CNPJ 12345678000195"},
        IssuerCase{"letterSettingsCnpj", Use::CorrectionLetter, Change::SettingsCnpj,
                   "CNPJ 31572604000217 em vez de 31572604000136"},
        IssuerCase{"letterCertificate", Use::CorrectionLetter, Change::Certificate, "é do CNPJ 12345678000195"},
        IssuerCase{"invalidationCompanyCnpj", Use::Invalidation, Change::CompanyCnpj,
                   "CNPJ 31572604000136 em vez de 31572604000217"},
        IssuerCase{"invalidationCompanyState", Use::Invalidation, Change::CompanyState, "UF SP em vez de RJ"},
        IssuerCase{"invalidationCertificate", Use::Invalidation, Change::Certificate, "é do CNPJ 12345678000195"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::invoices::test

namespace lumenar::invoices::test {
namespace {

class NfeCancelledLetter : public NfeEmissionTest, public ::testing::WithParamInterface<bool> {};

// The state takes no correction letter for a cancelled NF-e: a key the
// database records as cancelled, or this workstation keeps so (its invoice
// gone with a restored copy), is told and nothing is sent.
TEST_P(NfeCancelledLetter, ACorrectionLetterForACancelledNfeIsNotSent) {
  const bool keptOnly = GetParam();
  scenario("{}");
  prepare();
  desk->btnnfeClick();
  dialogs.verifyAllConsumed();
  const std::string key = text("select chave from notas where char_length(protocolo)=15");
  ASSERT_TRUE(inEventsOf(key, [&](TfrmEventosNFe& e) {
    e.pgcEventos.setActivePageIndex(TfrmEventosNFe::kCancelar);
    cancelRegistered(e, "2026-12-14T11:05:00", "1");
  }));
  dialogs.verifyAllConsumed();
  if (keptOnly) {
    exec("delete from notas");
    conexao.IB_TVKTAB.commitRetaining();
  }
  const std::size_t letters = received("<tpEvento>110110").size();
  ASSERT_TRUE(inEventsOf(key, [&](TfrmEventosNFe& e) {
    typeLetter(e);
    e.edtChaveCCe.setText(key);
    e.edtSequenciaCCe.setText("1");
    dialogs.expectMessage("A NF-e da chave " + key +
                          " foi cancelada: a SEFAZ não aceita carta de correção de NF-e cancelada. " + kEventoNaoEnviado);
    e.edtEnviarCCe.click();
  }));
  dialogs.verifyAllConsumed();
  EXPECT_EQ(received("<tpEvento>110110").size(), letters);
}
INSTANTIATE_TEST_SUITE_P(Where, NfeCancelledLetter, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "keptOnly" : "inTheDatabase"); });

}  // namespace
}  // namespace lumenar::invoices::test

namespace lumenar::invoices::test {
namespace {

// The roads that ask the state about a stored NF-e that still waits for it.
enum class Asked { AtStart, PendingConsult, PendingInvalidation, KeyConsult };
struct AskedCase {
  const char* name;
  Asked road;
  bool recorded;  // the state's protocol comes back
};
class NfeAskedInItsEnvironment : public NfeEmissionTest, public ::testing::WithParamInterface<AskedCase> {};

// A production NF-e the state authorised while the shop heard nothing (the
// send and its own consultation dropped): its key kept without protocol.
// Half an hour later the shop switched its settings to homologation, where
// the state does not know the key (217). Each road asks in production, the
// NF-e's own environment: nothing is cancelled, invalidated or freed, and
// the protocol comes back where the road records one.
TEST_P(NfeAskedInItsEnvironment, AStoredNfeIsAskedAboutOnlyInItsOwnEnvironment) {
  const AskedCase& c = GetParam();
  writeSettings(mockUrl(), "1");
  scenario(R"({"em_processamento": 0, "falha": "queda", "falha_consulta": "queda"})");
  prepare();
  dialogs.setAcceptUnscriptedMessages(true);
  desk->btnnfeClick();
  const std::string key = text("select chave from notas where coalesce(cancelada,'')=''");
  ASSERT_TRUE(validAccessKey(key));
  ASSERT_EQ(text("select coalesce(protocolo,'') from notas where chave=:c", {{"c", key}}), "");
  scenario("{}");
  writeSettings(mockUrl(), "2");
  const fs::path marker = markersFolder(1) / key;
  ASSERT_TRUE(fs::exists(marker));
  fs::last_write_time(marker, fs::last_write_time(marker) - std::chrono::minutes(31));
  const std::size_t asked = received("<consSitNFe").size();
  if (c.road == Asked::AtStart) {
    session.invoiceWindows.consultarPendentes("");
  } else {
    inside = [&](TfrmExemplo& w) {
      if (c.road == Asked::KeyConsult) {
        w.pgcNFe.setActivePageIndex(TfrmExemplo::kEmissao);
        w.edtIdNota.setText(key);
        w.btnConsultarNFe.click();
        return;
      }
      w.pgcNFe.setActivePageIndex(TfrmExemplo::kPendentes);
      ASSERT_EQ(w.lbPendentes.items().count(), 1);
      w.lbPendentes.setItemIndex(0);
      if (c.road == Asked::PendingConsult)
        w.btnConsultarPendente.click();
      else
        w.btnInutilizarPendente.click();
    };
    session.menuWindows.nfe();
    inside = nullptr;
  }
  const std::vector<std::string> questions = received("<consSitNFe");
  ASSERT_GT(questions.size(), asked) << "the road asked the state nothing";
  for (std::size_t i = asked; i < questions.size(); ++i)
    EXPECT_NE(questions[i].find("<tpAmb>1</tpAmb>"), std::string::npos) << "asked in homologation";
  EXPECT_TRUE(received("<inutNFe").empty()) << "the authorised number was invalidated";
  EXPECT_EQ(count("select count(*) from nfenumeros"), 0);
  EXPECT_EQ(text("select coalesce(cancelada,'') from notas where chave=:c", {{"c", key}}), "");
  EXPECT_GT(count("select count(*) from contarec where chavenfe=:c", {{"c", key}}), 0) << "the sale keeps its NF-e";
  EXPECT_EQ(count("select coalesce(char_length(trim(protocolo)), 0) from notas where chave=:c", {{"c", key}}),
            c.recorded ? 15 : 0);
}
INSTANTIATE_TEST_SUITE_P(
    Roads, NfeAskedInItsEnvironment,
    ::testing::Values(AskedCase{"sessionStart", Asked::AtStart, true},
                      AskedCase{"pendingConsult", Asked::PendingConsult, true},
                      AskedCase{"pendingInvalidation", Asked::PendingInvalidation, false},
                      AskedCase{"keyConsult", Asked::KeyConsult, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumenar::invoices::test
