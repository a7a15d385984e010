// The emission of the desk's draft: the prompts, the twelve checks, the final
// number, the hand-over to the NF-e window or the paper form and the
// write-back of number, date, key and protocol.
#include <functional>
#include <string>
#include <vector>

#include "tests/invoices/emission_fixture.h"

namespace lumenar::invoices::test {
namespace {

using forms::DialogResult;

// The fake window hands back kKey, which carries number 123, so it can't equal the key built for
// number 1. Finding kKey in the invoice and the receivables afterwards shows that the window's
// answer replaces the key stored at the issue.
TEST_F(EmissionTest, WritesNumberDateKeyAndProtocolBack) {
  // Added to the invoice total on the write-back: 130 as computed() left it plus 1,50 gives the
  // 131,5 checked below.
  returnFcpst = *Decimal::parse("1.5");
  desk->btnnfeClick();
  // An assertion and not an expectation, because the next lines index nfeCalls[0].
  ASSERT_EQ(nfeCalls.size(), 1u);
  EXPECT_EQ(nfeCalls[0].rowState, "issued") << "issued and committed before the window opens";
  EXPECT_EQ(nfeCalls[0].keyOnEntry, "") << "no earlier key reaches the window";
  // The key is stored with the issue, on the invoice and its marked receivables, before anything is sent.
  const std::string issued = nfeCalls[0].issuedKey;
  // Must stop the test on a malformed key: substr(35, 8) below throws when the string is shorter
  // than 35 characters.
  ASSERT_TRUE(validAccessKey(issued)) << issued;
  // The first 35 digits are fixed by the data: state 35 (the start of ORGAO 3509502), year and
  // month, the CNPJ without punctuation, model 55, series 001, number 000000001 and emission type
  // 1. What follows is the eight-digit cNF and the check digit.
  EXPECT_EQ(issued.substr(0, 35), "35" + yymm(today()) + "11222333000181550010000000011");
  EXPECT_NE(issued.substr(35, 8), "00000001") << "cNF is never the number";
  EXPECT_EQ(nfeCalls[0].rowKey, issued);
  // The query lists the distinct keys of the marked receivables, with "-" for a null one. A single
  // key as the result therefore means that all of them carry it.
  EXPECT_EQ(nfeCalls[0].receivablesKey, issued);
  // Read through a second attachment, so the count is 3 only if the write-back was committed. It
  // asks for every column at once: number, returned key, company, date and the cleared mark.
  const std::string seen = otherSees(
      "select count(*) from contarec where pedido=500 and nota=1 and chavenfe='" + kKey +
      "' and empresa=1 and dtnota=current_date and selecionai is null");
  EXPECT_EQ(seen, "3");
  // All four lines are bound, the return 903 included, because the choice in comitens is untouched
  // here.
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and nota=1 and baixa=current_date and empresa=1 "
                  "and selecionai is null and imprime='N'"),
            4);
  EXPECT_EQ(invoice("chave"), kKey);
  EXPECT_EQ(invoice("protocolo"), "135240000000001");
  EXPECT_EQ(invoice("valornota"), "131,5");
  EXPECT_EQ(invoice("coalesce(cancelada,'')"), "");
  EXPECT_EQ(invoice("nota"), "1");
  EXPECT_EQ(marked(), 0);
  EXPECT_EQ(desk->pgdoc.activePageIndex(), TFormdoc::kPedidos);
  // The ST of 12,50 is in the invoice's totals, yet the first instalment stays at 100.
  EXPECT_EQ(text("select valor from contarec where codigo=1"), "100") << "no ST charge for CALCIVA N";
  // Instalments never typed: the receivables' own.
  const auto due = [](int days) { return toBr(addDays(today(), days)); };
  EXPECT_EQ(invoice("venctos"), due(30) + " R$100,00 " + due(60) + " R$100,00 " + due(90) + " R$100,00");
}

TEST_F(EmissionTest, WithoutReturnsTheReturnLineLosesItsMarkOnly) {
  desk->comitens.setItemIndex(3);
  desk->btnnfeClick();
  EXPECT_EQ(text("select coalesce(nota,0)||'/'||coalesce(selecionai,0)||imprime from itenspedido where pedido=500 and "
                 "produto=903"),
            "0/0N");
  EXPECT_EQ(count("select count(*) from itenspedido where pedido=500 and nota=1"), 3);
}

// The whole VALORICMSSUB goes on the first instalment and is not spread: 100 + 12,50 = 112,5, and
// the second stays at 100.
TEST_F(EmissionTest, CalcivaChargesTheStOnTheFirstInstalment) {
  exec("update clientes set calciva='S' where codigo=10");
  conexao.IB_TVKTAB.commitRetaining();
  desk->btnnfeClick();
  EXPECT_EQ(text("select valor from contarec where codigo=1"), "112,5");
  EXPECT_EQ(text("select valor from contarec where codigo=2"), "100");
}

// Two attempts end without an NF-e and a third goes to the paper form. The draft row must hold the
// issued key between attempts, or the second would build another key for the same number.
TEST_F(EmissionTest, AnEmissionTriedAgainSendsTheSameKeyAndAPaperFormNone) {
  returnKey.clear();
  dialogs.expectMessage(kNoNfe);
  desk->btnnfeClick();
  dialogs.expectMessage(kNoNfe);
  desk->btnnfeClick();
  ASSERT_EQ(nfeCalls.size(), 2u);
  EXPECT_EQ(nfeCalls[1].issuedKey, nfeCalls[0].issuedKey);
  EXPECT_EQ(invoice("chave"), nfeCalls[0].issuedKey) << "the draft keeps its key";
  // The receivables go back to null, not to an empty text, when the window hands back no NF-e.
  // Only the draft row remembers the key.
  EXPECT_EQ(count("select count(*) from contarec where chavenfe is not null"), 0) << "the receivables lose it";
  // The paper form issues no key.
  exec("update empresa set nnf2=13 where codigo=1");
  // The setting is committed before the click, as is every change of data in these tests that the
  // desk must act on.
  conexao.IB_TVKTAB.commitRetaining();
  desk->btnnfeClick();
  EXPECT_EQ(invoice("coalesce(chave,'')"), "");
}

// The access key needs the issuer's CNPJ. With it empty the emission refuses before the window
// opens, and the draft stays as it was: CANCELADA "X" and seven marks, three receivables and four
// lines.
TEST_F(EmissionTest, AnInvoiceWithoutTheKeysPartsIsNotIssued) {
  exec("update empresa set cnpj='' where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage(kNoAccessKey);
  desk->btnnfeClick();
  EXPECT_TRUE(nfeCalls.empty());
  EXPECT_EQ(invoice("cancelada"), "X");
  EXPECT_EQ(marked(), 7);
}

// With CALCIVA "S" a successful emission leaves the first instalment at 112,5. When no key comes
// back, the amount must be 100 again, or a second attempt would add the 12,50 twice.
TEST_F(EmissionTest, NoKeyLeavesADraftAndUndoesTheCharge) {
  exec("update clientes set calciva='S' where codigo=10");
  conexao.IB_TVKTAB.commitRetaining();
  // The field outlives an emission. It has to be emptied before the window opens, or the window
  // would start with the key of another invoice.
  invoices.vchavenfe = kOtherKey;  // an earlier invoice's key
  returnKey.clear();
  dialogs.expectMessage(kNoNfe);
  desk->btnnfeClick();
  ASSERT_EQ(nfeCalls.size(), 1u);
  EXPECT_EQ(nfeCalls[0].keyOnEntry, "");
  EXPECT_EQ(invoice("cancelada"), "X");
  EXPECT_EQ(invoice("nota"), "1");
  // The key built for this attempt stays on the draft, so that the next attempt sends the same
  // one.
  EXPECT_EQ(invoice("chave"), nfeCalls[0].issuedKey);
  EXPECT_EQ(text("select valor from contarec where codigo=1"), "100");
  EXPECT_EQ(marked(), 3 + 4);
  EXPECT_EQ(count("select count(*) from contarec where nota=1"), 0);
  // The desk still points at the same draft, ready for another attempt.
  EXPECT_EQ(invoices.draftKey, key);
}

// A marked title that belongs to an authorised NF-e keeps its number and
// key: the emission binds the others.
TEST_F(EmissionTest, ATitleOfAnAuthorisedNfeKeepsItsNumberAndKey) {
  // The key counts as authorised here because an invoice row holds it together with a protocol.
  // Instalment 3 is then tied to that invoice while it is still marked for the draft.
  exec("insert into notas (empresa,nota,chave,protocolo,emissao) values (1,77,'" + kOtherKey +
       "','135240000000077',current_date)");
  exec("update contarec set nota=77,chavenfe='" + kOtherKey + "' where codigo=3");
  conexao.IB_TVKTAB.commitRetaining();
  desk->btnnfeClick();
  EXPECT_EQ(text("select nota||' '||chavenfe from contarec where codigo=3"), "77 " + kOtherKey);
  // Instalments 1 and 2 only; the third was left with number 77.
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and nota=1 and chavenfe='" + kKey + "'"), 2);
}

// A key is enough to end the emission: it is stored and the marks are cleared. The missing
// protocol brings a message and does not turn the invoice back into a draft.
TEST_F(EmissionTest, AKeyWithoutProtocolIsStoredAndTold) {
  returnProtocol.clear();
  dialogs.expectMessage(kNoProtocol);
  desk->btnnfeClick();
  EXPECT_EQ(invoice("chave"), kKey);
  EXPECT_EQ(invoice("coalesce(protocolo,'')"), "");
  EXPECT_EQ(marked(), 0);
}

// The write-back has two parts. Key and protocol reach the invoice even when the receivables can't
// be written, since the NF-e exists by then; numbers on receivables and order lines go together or
// not at all.
TEST_F(EmissionTest, AKeyIsKeptWhenItsReceivablesStayInUse) {
  db::Database other("outro");
  other.setDatabaseName(file.path());
  other.open();
  // Runs while the window is open, after the issue is committed, and leaves its transaction open.
  // The row of receivable 2 is thus held only when the write-back comes to it; held earlier, it
  // would disturb the issue itself.
  duringWindow = [&] { db::execute(other.defaultTransaction(), "update contarec set obs='outro' where codigo=2"); };
  dialogs.expectMessage(keptKeyMessage(kKey));
  desk->btnnfeClick();
  // Ends the other transaction only after the click, so the row stays held during the whole
  // write-back.
  other.defaultTransaction().rollback();
  EXPECT_EQ(invoice("chave"), kKey);
  EXPECT_EQ(invoice("protocolo"), "135240000000001");
  EXPECT_EQ(count("select count(*) from contarec where nota=1"), 0) << "all of the write-back or none of it";
  EXPECT_EQ(count("select count(*) from itenspedido where nota=1"), 0);
}

// NNF2 of 13 sends the emission to the paper form, which gets the number of lines, 4. The key left
// in vchavenfe by an earlier invoice must not be stored.
TEST_F(EmissionTest, PaperFormGetsItsLineCountAndAnEmptyKey) {
  exec("update empresa set nnf2=13 where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  invoices.vchavenfe = kOtherKey;
  desk->btnnfeClick();
  EXPECT_TRUE(nfeCalls.empty());
  ASSERT_EQ(paperCalls.size(), 1u);
  EXPECT_EQ(paperCalls[0], 4);
  EXPECT_EQ(invoice("coalesce(chave,'')"), "");
  // An empty key, not a null one: a null CHAVENFE would fail this comparison and the count would
  // be 0.
  EXPECT_EQ(count("select count(*) from contarec where nota=1 and chavenfe=''"), 3);
}

TEST_F(EmissionTest, AnEmptyHookSaysSoBeforeAnything) {
  for (const int nnf2 : {0, 13}) {
    exec("update empresa set nnf2=:n where codigo=1", {{"n", std::int64_t{nnf2}}});
    // Makes the emission ask for referenced keys. No input is scripted, so the message about the
    // missing window has to come before that question.
    exec("update condpagto set oppag11='S'");
    conexao.IB_TVKTAB.commitRetaining();
    if (nnf2 == 13)
      session.invoiceWindows.printPaperInvoice = nullptr;
    else
      session.invoiceWindows.nfeWindow = nullptr;
    dialogs.expectMessage("Esta janela ainda não está disponível nesta versão.");
    desk->btnnfeClick();
    EXPECT_EQ(invoice("cancelada"), "X") << nnf2;
    EXPECT_EQ(marked(), 7) << nnf2;
  }
}

// The payment condition asks for referenced keys here too, yet both refusals come without an
// input. At the second click the issue date is still missing, so kTotalize also shows that the
// totals are checked before the date.
TEST_F(EmissionTest, RefusedBeforeAnyQuestion) {
  exec("update condpagto set oppag11='S'");
  exec("update notas set emissao=null where codigo=:k", {{"k", key}});
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage(kNoIssueDate);
  desk->btnnfeClick();
  invoices.computed = false;
  dialogs.expectMessage(kTotalize);
  desk->btnnfeClick();
  EXPECT_TRUE(nfeCalls.empty());
  EXPECT_EQ(invoice("cancelada"), "X");
}

// A sale whose NF-e stands (one of its titles carries the authorised key)
// takes no second normal NF-e: the draft stays, its number untaken.
TEST_F(EmissionTest, ASaleWithAStandingNfeTakesNoSecondNormalOne) {
  const std::string standing = "35240311222333000181550010000000091000000099";
  exec("insert into notas (empresa, nota, chave, protocolo, cancelada) values (1, 9, :k, '135240000000009', '')",
       {{"k", standing}});
  // A further receivable of order 500, outside the draft's three. The sale is recognised through
  // the order, not through the marked titles.
  title(9, 500, 10, "4");
  exec("update contarec set chavenfe=:k, nota=9 where codigo=9", {{"k", standing}});
  conexao.IB_TVKTAB.commitRetaining();
  // The refusal concerns a second normal NF-e, so the test means nothing if another operation is
  // selected.
  ASSERT_EQ(desk->topera.itemIndex(), 0) << "a normal NF-e";
  // The text is left open here because the message is longer than the fragment searched for below.
  dialogs.expectMessage();
  desk->btnnfeClick();
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_NE(dialogs.shown().back().text.find("uma venda tem uma só NF-e"), std::string::npos)
      << dialogs.shown().back().text;
  EXPECT_TRUE(nfeCalls.empty());
  EXPECT_EQ(invoice("cancelada"), "X");
}

// The referenced keys and the consumer's CPF, one row per answer sequence.
struct PromptCase {
  const char* name;
  std::int64_t client;  // the invoice's client
  bool references;      // OPPAG11 "S"
  // Queues the expected dialogs and their answers in the order in which they must appear.
  std::function<void(forms::ScriptedDialogs&)> script;
  bool issued;
  std::string cpf;   // NOTAS.CPF afterwards
  std::string ref1;  // the first referenced key the window saw
};

class PromptTest : public EmissionTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, AnswersDecide) {
  const PromptCase& c = GetParam();
  exec("update condpagto set oppag11=:o", {{"o", std::string(c.references ? "S" : "N")}});
  // The invoice holds its own copy of the client's name and CPF, so changing CLIENTE alone would
  // leave those of client 10.
  exec("update notas set cliente=:c, nome=(select nome from clientes where codigo=:c), cpf=(select cpf from "
       "clientes where codigo=:c) where codigo=:k",
       {{"c", c.client}, {"k", key}});
  exec("update contarec set codcli=:c where pedido=500", {{"c", c.client}});
  conexao.IB_TVKTAB.commitRetaining();
  // The desk opened this query for client 10 during SetUp. It is reopened with the new parameter
  // so that the prompts see the client of the case.
  desk->dclientes.close();
  desk->dclientes.setParam("vcod", c.client);
  desk->dclientes.open();
  c.script(dialogs);
  desk->btnnfeClick();
  EXPECT_EQ(nfeCalls.size(), c.issued ? 1u : 0u);
  EXPECT_EQ(invoice("coalesce(cpf,'')"), c.cpf);
  if (c.issued && !nfeCalls.empty()) {
    EXPECT_EQ(nfeCalls[0].ref1, c.ref1);
  }
  if (!c.issued) {
    EXPECT_EQ(invoice("cancelada"), "X");
  }
  // Holds for repeated questions too: after a refused answer the field opens empty again and does
  // not offer the wrong text.
  for (const auto& shown : dialogs.shown()) {
    if (shown.kind == forms::DialogKind::Input) {
      EXPECT_EQ(shown.value, "") << shown.text << " opens empty";
    }
  }
}

// For a consumer without CPF, "0" gives up the emission and "9" issues without one. A client
// abroad is not asked. "SEM REF" ends the referenced keys at once and reaches the window as the
// first reference, while an empty answer ends the list only after at least one key.
INSTANTIATE_TEST_SUITE_P(
    Emission, PromptTest,
    ::testing::Values(
        PromptCase{"CpfZeroLeaves", 30, false, [](auto& d) { d.expectInput("0", "CPF"); }, false, "", ""},
        PromptCase{"CpfNineWithout", 30, false, [](auto& d) { d.expectInput("9", "CPF"); }, true, "", ""},
        PromptCase{"WrongDigitThenRight", 30, false,
                   [](auto& d) {
                     // The check digits of 529982247 are 2 and 5, so an ending of 24 fails on the
                     // last digit.
                     d.expectInput("52998224724", "CPF").expectMessage("CPF inválido");
                     // The right digits, refused for their punctuation: the answer must be digits
                     // only.
                     d.expectInput("529.982.247-25", "CPF").expectMessage("CPF inválido");
                     d.expectInput("52998224725", "CPF");
                   },
                   true, "52998224725", ""},
        PromptCase{"AbroadNeverAsked", 40, false, [](auto&) {}, true, "123.456.789-09", ""},
        PromptCase{"SemRef", 10, true, [](auto& d) { d.expectInput("SEM REF", "NFe.Ref.: 1"); }, true,
                   "123.456.789-09", "SEM REF"},
        PromptCase{"ShortWrongThenRightKey", 10, true,
                   [](auto& d) {
                     // One digit short: the first 43 of the 44.
                     d.expectInput(kKey.substr(0, 43), "NFe.Ref.: 1").expectMessage(kBadReferencedKey);
                     // Full length with a wrong check digit, 7 where kKey ends in 8.
                     d.expectInput(kKey.substr(0, 43) + "7", "NFe.Ref.: 1").expectMessage(kBadReferencedKey);
                     d.expectInput(kKey, "NFe.Ref.: 1").expectInput("", "NFe.Ref.: 2");
                   },
                   true, "123.456.789-09", kKey}),
    [](const ::testing::TestParamInfo<PromptCase>& i) { return std::string(i.param.name); });

// The checks: each alone refuses with its message and leaves the
// draft and the marks.
struct CheckCase {
  const char* name;
  std::string message;  // "due" stands for the due-date message of today
  std::vector<const char*> sql;  // :k is the draft
  // The case expects the question for a referenced key and leaves it empty before the refusal.
  bool askKey = false;
};

class CheckTest : public EmissionTest, public ::testing::WithParamInterface<CheckCase> {};

// The fixture's draft passes every check, so the statements of a case are the sole cause of its
// refusal. Only one message is scripted, and number, draft state and all seven marks must survive
// it.
TEST_P(CheckTest, RefusesAlone) {
  const CheckCase& c = GetParam();
  // The draft's key is bound only for a statement that names :k; the others run without
  // parameters.
  for (const char* sql : c.sql) exec(sql, std::string(sql).find(":k") != std::string::npos
                                              ? db::NamedValues{{"k", key}}
                                              : db::NamedValues{});
  conexao.IB_TVKTAB.commitRetaining();
  if (c.askKey) dialogs.expectInput("", "NFe.Ref.: 1");
  // The due-date text contains yesterday and today, so it is put together when the test runs and
  // not in the table of cases.
  dialogs.expectMessage(c.message == "due" ? "Data do vencimento menor que a data de hoje. Vcto " +
                                                 toBr(addDays(today(), -1)) + " Data " + toBr(today()) + kReprogramDue
                                           : c.message);
  desk->btnnfeClick();
  EXPECT_TRUE(nfeCalls.empty());
  EXPECT_EQ(invoice("cancelada"), "X");
  EXPECT_EQ(invoice("nota"), "1");
  EXPECT_EQ(marked(), 7);
}

// Some cases need a second look. OnlyIcmsValue keeps the products total at 130 and refuses because
// ICMS and ST are both zero. NumberOnReceivable puts number 1 on receivable 6, which is not one of
// the draft's; its TPAMBNOTA 2 equals the Ambiente of the settings file. Series has a blank, which
// counts as missing. DeliveryCity has a delivery address without its own city code, while the
// client's main code is still valid.
INSTANTIATE_TEST_SUITE_P(
    Emission, CheckTest,
    ::testing::Values(
        CheckCase{"ReferencedKey", "informe a chave da nfe referenciada", {"update condpagto set oppag11='S'"}, true},
        CheckCase{"ProductsTotal", "Totalize a nota fiscal", {"update notas set totalpro=0 where codigo=:k"}},
        CheckCase{"OnlyIcmsValue",
                  "Totalize a nota fiscal",
                  {"update notas set icms=0, valoricmssub=0 where codigo=:k", "update condpagto set sovaloricm='S'"}},
        CheckCase{"OperationType", "Defina o tipo de operação", {"update notas set saientr='' where codigo=:k"}},
        CheckCase{"Carrier", "Defina a transportadora", {"update notas set transporte=0 where codigo=:k"}},
        CheckCase{"Freight", "Defina o pagamento do frete", {"update notas set pagtofrete='' where codigo=:k"}},
        CheckCase{"NumberOnReceivable", "Número de nota já existe !!",
                  {"update contarec set nota=1, empresa=1, tpambnota='2' where codigo=6"}},
        CheckCase{"IssuerCity", "Emitente sem código IBGE", {"update empresa set orgao='' where codigo=1"}},
        CheckCase{"RecipientCity", "Destinatário sem código IBGE",
                  {"update clientes set ibgecliend='' where codigo=10"}},
        CheckCase{"Series", "Informe o número de série da nota", {"update empresa set serie=' ' where codigo=1"}},
        CheckCase{"DeliveryCity", "Destinatário sem código IBGE na cidade de entrega",
                  {"update clientes set enderecoent='Rua Dois', ibgeclient='' where codigo=10"}},
        CheckCase{"DueYesterday", "due", {"update contarec set vencto=current_date-1 where codigo=1"}},
        // A return typed over the client's invoice names no supplier; a
        // return to a supplier is checked on the supplier's own row.
        CheckCase{"ReturnWithoutItsSupplier", "Devolução: escolha o fornecedor em \"Fornecedor\"",
                  {"update notas set saientr='D' where codigo=:k"}},
        CheckCase{"ReturnsSupplierCity", "Destinatário sem código IBGE",
                  {"update notas set saientr='D', cliente=8, cpf='44.555.666/0001-00' where codigo=:k"}}),
    [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

// The road the overdue refusal points to: "Novo Vencto" on the list moves
// the order's open overdue due date only (the settled first instalment and
// the later one keep theirs) and keeps the draft computed and marked; the
// invoice is issued at once.
TEST_F(EmissionTest, AnOverdueReceivableIsReprogrammedAndTheDraftIssued) {
  // Settled and older than the open one, so a check that ignored BAIXA would name this date in the
  // message instead of yesterday's.
  exec("update contarec set vencto=current_date-20, baixa=current_date-20 where codigo=1");
  exec("update contarec set vencto=current_date-1 where codigo=2");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage("Data do vencimento menor que a data de hoje. Vcto " + toBr(addDays(today(), -1)) + " Data " +
                        toBr(today()) + kReprogramDue);
  desk->btnnfeClick();
  ASSERT_TRUE(nfeCalls.empty());
  desk->pgdoc.setActivePageIndex(TFormdoc::kPedidos);
  // The list stands on the settled instalment on purpose: the change applies to the order's
  // overdue receivable, not to the row under the cursor.
  desk->qcontarec.locate("CODIGO", db::Value{std::int64_t{1}});
  dialogs.expectInput(toBr(addDays(today(), 10)), "Novo Vencto")
      .expectQuestion("Confirma a alteração do vencto para " + toBr(addDays(today(), 10)) + "?", DialogResult::Yes)
      .expectMessage("Vencimento alterado");
  desk->BitBtn7Click();
  EXPECT_EQ(marked(), 7) << "the draft's marks wait for the new date";
  EXPECT_EQ(invoice("cancelada"), "X");
  EXPECT_TRUE(invoices.computed) << "the totals do not depend on the dates";
  const auto due = [&](int code) {
    return db::toDate(value("select vencto from contarec where codigo=:c", {{"c", std::int64_t{code}}}));
  };
  EXPECT_EQ(due(1), addDays(today(), -20)) << "settled";
  EXPECT_EQ(due(2), addDays(today(), 10));
  EXPECT_EQ(due(3), addDays(today(), 90)) << "not overdue";
  // Issued without another "Calcular", since the computed state survived the new date.
  desk->btnnfeClick();
  ASSERT_EQ(nfeCalls.size(), 1u);
  // The invoice prints the dates as they now stand, the settled one from 20 days ago included.
  EXPECT_EQ(invoice("venctos"), toBr(addDays(today(), -20)) + " R$100,00 " + toBr(addDays(today(), 10)) +
                                    " R$100,00 " + toBr(addDays(today(), 90)) + " R$100,00");
}

// A settled instalment long past its date never stops the emission; an
// open one refuses with its own date, whichever row comes first.
TEST_F(EmissionTest, OnlyAnOpenReceivableIsOverdue) {
  exec("update contarec set vencto=current_date-20, baixa=current_date-20 where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  desk->btnnfeClick();
  EXPECT_EQ(nfeCalls.size(), 1u);
}

// Nothing open is late: "Novo Vencto" moves the order's open instalments,
// never a settled one.
TEST_F(EmissionTest, NovoVenctoWithoutAnOverdueReceivableMovesTheOpenOnes) {
  // The fixture's dates lie 30, 60 and 90 days ahead, so nothing is late. Instalments 2 and 3 both
  // move, which gives the count of 2 below.
  exec("update contarec set baixa=current_date where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  desk->pgdoc.setActivePageIndex(TFormdoc::kPedidos);
  desk->qcontarec.locate("CODIGO", db::Value{std::int64_t{2}});
  dialogs.expectInput("31/12/2030", "Novo Vencto")
      .expectQuestion("Confirma a alteração do vencto para 31/12/2030?", DialogResult::Yes)
      .expectMessage("Vencimento alterado");
  desk->BitBtn7Click();
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and vencto='2030-12-31'"), 2);
  EXPECT_EQ(count("select count(*) from contarec where codigo=1 and vencto=current_date+30"), 1) << "settled";
}

// The limit itself: a due date equal to today is accepted, while the DueYesterday case is refused.
TEST_F(EmissionTest, DueTodayPasses) {
  exec("update contarec set vencto=current_date where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  desk->btnnfeClick();
  EXPECT_EQ(nfeCalls.size(), 1u);
}

// 25 lines at 2 per form need 12.5 forms, rounded up to 13. With 20 lines there is no notice, and
// a setting of 0 gives none instead of a division by zero. The notice only informs: the NF-e
// window still opens.
TEST_F(EmissionTest, FormCountNotice) {
  EXPECT_EQ(formCountNotice(25, 2), "Serão necessários 13 Formulários de notas fiscais");
  EXPECT_EQ(formCountNotice(20, 2), "");
  EXPECT_EQ(formCountNotice(25, 0), "");
  // NNF1 supplies the lines per form, the second argument of formCountNotice.
  exec("update empresa set nnf1=2 where codigo=1");
  conexao.IB_TVKTAB.commitRetaining();
  invoices.vcontaitens = 25;
  dialogs.expectMessage("Serão necessários 13 Formulários de notas fiscais");
  desk->btnnfeClick();
  EXPECT_EQ(nfeCalls.size(), 1u);
}

// Final numbers: issued 12, drafts 13 (this terminal) and 14 (terminal 2).
class FinalNumberTest : public EmissionTest {
 protected:
  // Inserts an invoice for company 2, whose numbers don't mix with the fixture's draft of company
  // 1. A null CANCELADA makes it issued and "X" makes it a draft.
  std::int64_t row(std::int64_t nota, const char* cancelada, const char* terminal) {
    return db::toInt64(db::executeReturning(
        conexao.IB_TVKTAB,
        "insert into notas (empresa, nota, cancelada, seleciona, emissao) values (2, :n, :c, :t, current_date) "
        "returning codigo",
        {{"n", nota}, {"c", cancelada ? db::Value{std::string(cancelada)} : db::Value{}}, {"t", std::string(terminal)}}));
  }
  // Calls issueDraft directly, without the desk's prompts and checks, so that two terminals can
  // issue in a chosen order.
  IssueResult issue(std::int64_t draft, const char* terminal) {
    IssueRequest r;
    r.draftKey = draft;
    r.terminal = terminal;
    return issueDraft(conexao.IB_TVKTAB, r);
  }
};

// The final number is given at the issue, not when the draft is made. Terminal 2 issues first and
// gets 13, the one after the last issued 12, although its draft said 14; the other draft then
// finds 13 taken and gets 14.
TEST_F(FinalNumberTest, IssuesWithoutGapsOrRepeats) {
  row(12, nullptr, "01-Vendas");
  const std::int64_t d13 = row(13, "X", "01-Vendas");
  const std::int64_t d14 = row(14, "X", "02-Caixa");
  EXPECT_EQ(issue(d14, "02-Caixa").issued.nota, 13);
  EXPECT_EQ(issue(d13, "01-Vendas").issued.nota, 14);
}

TEST_F(FinalNumberTest, AnAbandonedDraftLeavesNoGap) {
  row(12, nullptr, "01-Vendas");
  const std::int64_t d13 = row(13, "X", "01-Vendas");
  const std::int64_t d14 = row(14, "X", "02-Caixa");
  exec("delete from notas where codigo=:k", {{"k", d13}});
  const IssueResult r = issue(d14, "02-Caixa");
  EXPECT_EQ(r.issued.nota, 13);
  // Its draft number was 14 and it was issued as 13; the result reports the change.
  EXPECT_TRUE(r.issued.renumbered);
}

// Number 2 is issued while draft 1 is with the window. One more than the highest issued number
// would be 3 and leave 1 as a gap, so the returning draft must keep 1.
TEST_F(EmissionTest, ADraftBackAfterLaterNumbersKeepsItsNumber) {
  issueWhileAnotherTerminalTakesTheNext();
  EXPECT_EQ(invoice("cancelada"), "X");
  EXPECT_EQ(invoice("nota"), "1");
  // Without this the second emission would insert number 2 again.
  duringWindow = nullptr;
  returnKey = kKey;
  desk->btnnfeClick();
  EXPECT_EQ(invoice("nota"), "1");
  EXPECT_EQ(invoice("chave"), kKey);
}

// Draft 1 now lies below the issued number 2. Leaving the desk deletes the draft, and the warning
// tells the user that its number falls out of the sequence.
TEST_F(EmissionTest, LeavingADraftBelowIssuedNumbersWarns) {
  issueWhileAnotherTerminalTakesTheNext();
  dialogs.expectMessage(
      "O número 1 ficou sem uso entre as notas emitidas: emita esta nota ou inutilize o número na tela da NF-e.");
  desk->BitBtn21Click();
  EXPECT_EQ(drafts(), 0);
}

// Another terminal issued number 1 after the draft took it. The emission moves to 2, says so, and
// binds the receivables to the new number.
TEST_F(EmissionTest, ATakenNumberMovesOnAndIsShown) {
  exec("insert into notas (empresa, nota, seleciona, emissao) values (1, 1, '02-Caixa', current_date)");
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage("A nota será emitida com o número 2.");
  desk->btnnfeClick();
  EXPECT_EQ(invoice("nota"), "2");
  EXPECT_EQ(count("select count(*) from contarec where pedido=500 and nota=2"), 3);
}

// The marks stay because the refusal comes before anything is written to receivables or order
// lines.
TEST_F(EmissionTest, ADraftDeletedElsewhereWritesNothing) {
  exec("delete from notas where codigo=:k", {{"k", key}});
  conexao.IB_TVKTAB.commitRetaining();
  dialogs.expectMessage(kDraftGone);
  desk->btnnfeClick();
  EXPECT_TRUE(nfeCalls.empty());
  EXPECT_EQ(marked(), 7);
}

}  // namespace
}  // namespace lumenar::invoices::test
