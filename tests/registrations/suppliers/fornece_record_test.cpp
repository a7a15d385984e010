// The supplier record: deletion with its products handed over, page changes
// that cannot post, the user's rights, the notes, the open payables print,
// the e-mail list, the mailing marks and the old supplier file.
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/state.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/forms/dialogs.h"
#include "tests/registrations/suppliers/fornece_fixture.h"
#include "tests/support/read_file.h"
#include "tests/support/unreadable_files.h"

namespace lumenar::registrations::test {
namespace {

using forms::DialogResult;

constexpr const char* kAskDelete = "Deseja realmente excluir esse item ?";
constexpr const char* kInUse = "Registro em uso por outro usuário. Tente novamente.";

class SupplierRecordTest : public SuppliersTest {
 protected:
  void SetUp() override {
    SuppliersTest::SetUp();
    exec("insert into produtos (codigo, nome, fornecedor) values (3, 'Papel', 15)");
    conexao.IB_TVKTAB.commitRetaining();
  }
  std::int64_t productSupplier(std::int64_t product) {
    return db::toInt64(value("select fornecedor from produtos where codigo=:c", {{"c", product}}));
  }
  std::int64_t suppliers(std::int64_t code) {
    return db::toInt64(value("select count(*) from fornecedor where codigo=:c", {{"c", code}}));
  }
};

TEST_F(SupplierRecordTest, DeletionHandsTheProductsToAnExistingOtherSupplier) {
  struct Case {
    std::optional<std::string> typed;  // nothing: Cancel
    const char* refusal;               // nullptr: deleted
  };
  const Case cases[] = {
      {"99", "Código informado não existe, fornecedor não será excluído"},
      {"15", "Informe outro fornecedor: os itens não podem ficar com o fornecedor excluído."},
      {"abc", "Código inválido: digite somente números. O fornecedor não foi excluído."},
      {"", "Código inválido: digite somente números. O fornecedor não foi excluído."},
      {std::nullopt, nullptr},
      {"1", nullptr},
  };
  TFormfornece& f = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.value_or("(Cancel)"));
    // A supplier named by purchases stays, whatever would have been answered.
    standOn(14);
    dialogs.expectMessage("Fornecedor com 2 lançamento(s) de compras ou contas a pagar não pode ser excluído.");
    ASSERT_TRUE(f.btexcluir.userClick());
    EXPECT_EQ(suppliers(14), 1);

    standOn(15);
    dialogs.expectQuestion(kAskDelete, DialogResult::Yes);
    const std::string prompt = "Código";
    if (c.typed)
      dialogs.expectInput(*c.typed, prompt);
    else
      dialogs.expectInputCancel(prompt);
    if (c.refusal) dialogs.expectMessage(c.refusal);
    ASSERT_TRUE(f.btexcluir.userClick());
    const bool deleted = c.typed == "1";
    EXPECT_EQ(suppliers(15), deleted ? 0 : 1);
    EXPECT_EQ(productSupplier(3), deleted ? 1 : 15);
    if (deleted) { EXPECT_EQ(f.listedCodes(), Codes{1}) << "the replacement is listed"; }
  }
}

TEST_F(SupplierRecordTest, ExcluirActsOnTheListedSupplierNotTheOneEditedBefore) {
  TFormfornece& f = open();
  standOn(11);
  ASSERT_TRUE(f.bteditar.userClick());
  conexao.fornecedor.edit();
  conexao.fornecedor.fieldByName("NOME").setAsString("Alfa Tintas Ltda");
  ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kFornecedores));
  ASSERT_TRUE(f.achafor.locate("CODIGO", db::Value{std::int64_t{15}}));
  dialogs.expectQuestion(kAskDelete, DialogResult::Yes).expectInput("1");
  ASSERT_TRUE(f.btexcluir.userClick());
  EXPECT_EQ(suppliers(15), 0);
  EXPECT_EQ(suppliers(11), 1);
  EXPECT_EQ(supplierText("nome", 11), "Alfa Tintas Ltda");
}

TEST_F(SupplierRecordTest, ProductHeldElsewhereLeavesTheSupplierAndItsProducts) {
  TFormfornece& f = open();
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update produtos set nome='Papel A4' where codigo=3");
  standOn(15);
  dialogs.expectQuestion(kAskDelete, DialogResult::Yes).expectInput("1").expectMessage(kInUse);
  ASSERT_TRUE(f.btexcluir.userClick());
  other.defaultTransaction().rollback();
  EXPECT_EQ(suppliers(15), 1);
  EXPECT_EQ(productSupplier(3), 15);
}

TEST_F(SupplierRecordTest, PageChangeThatCannotPostKeepsTheEdit) {
  TFormfornece& f = open();
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  standOn(11);
  ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kRegistro));
  db::execute(other.defaultTransaction(), "update fornecedor set fone='1' where codigo=11");
  conexao.fornecedor.edit();
  conexao.fornecedor.fieldByName("NOME").setAsString("Alfa Nova");
  dialogs.expectError();
  ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kFornecedores));
  EXPECT_EQ(f.framefornece.activePageIndex(), TFormfornece::kRegistro);
  EXPECT_EQ(conexao.fornecedor.state(), db::DataSetState::Edit);
  EXPECT_EQ(conexao.fornecedor.fieldByName("NOME").asString(), "Alfa Nova");
  other.defaultTransaction().rollback();
  ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kFornecedores));
  EXPECT_EQ(supplierText("nome", 11), "Alfa Nova");
}

TEST_F(SupplierRecordTest, RightsGateTheirButtonsAndPages) {
  struct Case {
    const char* flag;
    std::function<void(TFormfornece&)> check;
  };
  const Case cases[] = {
      {"O052",
       [&](TFormfornece& f) {
         EXPECT_FALSE(f.btnovo.enabled());
         EXPECT_FALSE(f.bteditar.enabled());
         EXPECT_TRUE(f.btexcluir.enabled());
         // Only "Novo" and "Editar" follow the right: the labels' marks, the
         // old supplier file and the record page stay every user's.
         dialogs.expectQuestion("Deseja Marcar(S) ou Desmarcar(N) todos fornecedores relacionados ?",
                                DialogResult::No);
         ASSERT_TRUE(f.btdefinir.userClick());
         dialogs.expectOpenFile("");
         ASSERT_TRUE(f.btadm.userClick());
         ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kRegistro));
         EXPECT_TRUE(f.tab01.enabled()) << "the record is edited in place";
         dialogs.verifyAllConsumed();
       }},
      {"O002",
       [&](TFormfornece& f) {
         EXPECT_FALSE(f.btexcluir.enabled());
         ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kContatos));
         dialogs.expectMessage("Opção não permitida");
         ASSERT_TRUE(f.btexcluinota.userClick());
         EXPECT_EQ(count("select count(*) from ocorrencias where colaborador=14"), 1) << "the note stays";
       }},
      {"O048",
       [&](TFormfornece& f) {
         for (int page : {TFormfornece::kPedidos, TFormfornece::kItensPedido, TFormfornece::kItensFornecedor}) {
           dialogs.expectMessage("Acesso não permitido");
           ASSERT_TRUE(f.framefornece.userSelectPage(page));
           EXPECT_EQ(f.framefornece.activePageIndex(), TFormfornece::kFornecedores);
         }
       }},
      {"O036",
       [&](TFormfornece& f) {
         ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kRegistro));
         EXPECT_FALSE(f.lst.visible());
         EXPECT_FALSE(f.lobs.visible());
       }},
      {nullptr,
       [&](TFormfornece& f) {
         EXPECT_TRUE(f.btnovo.enabled() && f.bteditar.enabled() && f.btexcluir.enabled());
         ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kPedidos));
         EXPECT_EQ(f.framefornece.activePageIndex(), TFormfornece::kPedidos);
         ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kRegistro));
         EXPECT_TRUE(f.lst.visible() && f.tab01.enabled());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag ? c.flag : "all");
    exec("update vendedor set o002='S', o036='S', o048='S', o052='S' where cod=1");
    if (c.flag) exec(std::string("update vendedor set ") + c.flag + "='N' where cod=1");
    exec("delete from ocorrencias");
    exec("insert into ocorrencias (tipo, colaborador, data, obs, baixa) values ('For', 14, '2026-01-05', 'Nota', 'N')");
    TFormfornece& f = open();
    standOn(14);
    c.check(f);
    f.close();
  }
}

TEST_F(SupplierRecordTest, PendenciaMarksThisTerminalsPurchaseItemsOnlyWhilePrinting) {
  state.vterminal = "CAIXA1-BALCAO-PRINCIPAL";
  const std::string mark = "CAIXA1-BALCAO-P";
  exec("insert into condpagto (codigo, nome, receita) values (1, 'A prazo', 'S')");
  exec(
      "insert into contapag (codigo, codcli, pedido, condpagto, valor, vencto, grupocta, ctagrupo, subctagpo, "
      "vendedor, bancocart, cartbanco) values (1, 14, 500, 1, 10, '2026-01-10', 0, 0, 0, 77, 99, 99)");
  exec("insert into itenscompra (codigo, pedido, produto, fornecedor, seleciona) values (3, 600, 2, 11, 'OUTRO')");
  exec("insert into itenscompra (codigo, pedido, produto, fornecedor, seleciona) values (4, 700, 2, 11, :m)",
       {{"m", mark}});
  conexao.IB_TVKTAB.commitRetaining();
  std::vector<std::string> printed;
  Codes items;
  session.reports.pendenciaf = [&](const core::SupplierPendingPrint& p) {
    printed.push_back(p.title);
    for (p.pendencia->first(); !p.pendencia->eof(); p.pendencia->next())
      exec("update itenscompra set seleciona=:m where pedido=:p",
           {{"m", p.terminalMark}, {"p", p.pendencia->fieldByName("PEDIDO").asInt64()}});
  };
  session.reports.itenspedpendf = [&](const core::SupplierItemsPrint& p) {
    printed.push_back(p.title);
    for (p.itenspend->first(); !p.itenspend->eof(); p.itenspend->next())
      items.push_back(p.itenspend->fieldByName("CODIGO").asInt64());
  };
  TFormfornece& f = open();
  standOn(14);
  ASSERT_TRUE(f.btpendencia.userClick());
  EXPECT_EQ(printed, (std::vector<std::string>{"14 Gama Elétrica", "14 Gama Elétrica"}));
  EXPECT_EQ(items, (Codes{1, 2})) << "the payable's purchase, without the buyer, bank and portfolio rows";
  EXPECT_EQ(count("select count(*) from itenscompra where seleciona=:m", {{"m", mark}}), 0);
  EXPECT_EQ(text("select seleciona from itenscompra where codigo=3"), "OUTRO");

  session.reports.itenspedpendf = nullptr;
  dialogs.expectMessage(core::kWindowNotAvailable);
  ASSERT_TRUE(f.btpendencia.userClick());
}

TEST_F(SupplierRecordTest, NotesAreWrittenConcludedAndReopened) {
  TFormfornece& f = open();
  standOn(14);
  ASSERT_TRUE(f.framefornece.userSelectPage(TFormfornece::kContatos));
  ASSERT_TRUE(f.btnovonota.userClick());
  ASSERT_TRUE(f.memoedita.visible());
  ASSERT_TRUE(f.memoedita.userType("Ligar na segunda"));
  ASSERT_TRUE(f.btconcluir.setFocus());
  app.processMessages();
  ASSERT_EQ(count("select count(*) from ocorrencias where tipo='For' and colaborador=14"), 1);
  EXPECT_EQ(text("select nome from ocorrencias where colaborador=14"), "Ana Admin");
  for (const char* expected : {"S", "N"}) {
    dialogs.expectMessage("Concluido a observação");
    ASSERT_TRUE(f.btconcluir.userClick());
    EXPECT_EQ(text("select baixa from ocorrencias where colaborador=14"), expected);
  }
  dialogs.expectQuestion(kAskDelete, DialogResult::Yes);
  ASSERT_TRUE(f.btexcluinota.userClick());
  EXPECT_EQ(count("select count(*) from ocorrencias where colaborador=14"), 0);
}

TEST_F(SupplierRecordTest, EmailListHoldsTheListedAddressesInTheirCodePage) {
  exec("update fornecedor set email='vendas@avila.com.br' where codigo=15");
  conexao.IB_TVKTAB.commitRetaining();
  TFormfornece& f = open();
  standOn(14);
  const std::filesystem::path file = mapPath(R"(c:\txt1\emailfor.txt)");
  dialogs.expectQuestion("Só criar lista de email ?", DialogResult::Yes)
      .expectMessage("Criado na pasta " + file.string());
  ASSERT_TRUE(f.btmala.userClick());
  // Alfa Tintas, Alfabeto Papéis, Beta Materiais; "a@b" is too short.
  EXPECT_EQ(lumenar::test::readFile(file), "compras@alfa.com.br;\r\nvendas@avila.com.br;\r\nbeta@beta.com;\r\n");
}

TEST_F(SupplierRecordTest, DefinirMarksAllOrNothing) {
  TFormfornece& f = open();
  standOn(11);
  dialogs.expectQuestion("Deseja Marcar(S) ou Desmarcar(N) todos fornecedores relacionados ?", DialogResult::Yes);
  ASSERT_TRUE(f.btdefinir.userClick());
  EXPECT_EQ(count("select count(*) from fornecedor where etiq='S'"), 6);
  conexao.IB_TVKTAB.commitRetaining();

  // Unmarking from Beta Materiais on reaches Gama Elétrica, which another workstation holds.
  db::Database other;
  other.setDatabaseName(file.path());
  other.open();
  db::execute(other.defaultTransaction(), "update fornecedor set fone='1' where codigo=14");
  ASSERT_TRUE(f.achafor.locate("CODIGO", db::Value{std::int64_t{13}}));
  dialogs.expectQuestion("Deseja Marcar(S) ou Desmarcar(N) todos fornecedores relacionados ?", DialogResult::No)
      .expectMessage(kInUse);
  ASSERT_TRUE(f.btdefinir.userClick());
  other.defaultTransaction().rollback();
  EXPECT_EQ(count("select count(*) from fornecedor where etiq='S'"), 6) << "nothing unmarked";
}

TEST_F(SupplierRecordTest, OldSupplierFileIsReadWholeOrNotAtAll) {
  // Fixed-width WIN1252 records: code at 1, name at 9, phone at 51, address at 114, state at 188.
  const auto line = [](const std::string& code, const std::string& name) {
    std::string l = code;
    l.resize(8, ' ');
    l += utf8ToWin1252(name);
    l.resize(50, ' ');
    l += "(19) 3232-0000";
    l.resize(113, ' ');
    l += utf8ToWin1252("Rua do Comércio, 10");
    l.resize(187, ' ');
    return l + "SP";
  };
  const std::filesystem::path good = lumenar::test::scratchDir() / "fornec.txt";
  {
    std::ofstream out(good, std::ios::binary);
    out << line("200", "Delta Ferro") << "\r\n" << line("", "") << "\r\n" << line("210", "Épsilon Vidros") << "\r\n"
        << line("220", "Gama\rFerragens\tLtda") << "\r\n";
  }
  const std::filesystem::path bad = lumenar::test::scratchDir() / "fornec-ruim.txt";
  {
    std::ofstream out(bad, std::ios::binary);
    out << line("300", "Zeta") << "\r\n" << line("3x", "Eta") << "\r\n";
  }
  TFormfornece& f = open();
  // A device, a pipe or a file of hundreds of megabytes chosen: refused before reading.
  const std::filesystem::path unreadable = lumenar::test::scratchDir() / "fornec-ilegivel.txt";
  for (const lumenar::test::Unreadable kind : lumenar::test::kUnreadableFiles) {
    SCOPED_TRACE(lumenar::test::nameOf(kind));
    lumenar::test::plantUnreadable(kind, unreadable);
    dialogs.expectOpenFile(unreadable.string())
        .expectMessage(lumenar::test::unreadableRefusal(kind, unreadable, 16u << 20));
    ASSERT_TRUE(f.btadm.userClick());
  }
  std::filesystem::remove(unreadable);
  dialogs.expectOpenFile(bad.string())
      .expectMessage("Linha 2 (código 3x) não pôde ser importada; nenhum fornecedor foi incluído.");
  ASSERT_TRUE(f.btadm.userClick());
  EXPECT_EQ(suppliers(300), 0);

  dialogs.expectOpenFile(good.string()).expectMessage("Fornecedores importados.");
  ASSERT_TRUE(f.btadm.userClick());
  EXPECT_EQ(supplierText("nome", 200), "Delta Ferro");
  EXPECT_EQ(supplierText("estado", 200), "SP");
  EXPECT_EQ(supplierText("endereco", 210), "Rua do Comércio, 10");
  EXPECT_EQ(supplierText("cidade", 210), "");
  EXPECT_EQ(supplierText("nome", 220), "Gama Ferragens Ltda") << "a CR or a tab inside the line is a blank";

  ASSERT_TRUE(f.btnovo.userClick());
  EXPECT_GT(conexao.fornecedor.fieldByName("CODIGO").asInt64(), 220) << "the generator passed the imported codes";
  EXPECT_EQ(conexao.fornecedor.fieldByName("NOME").asString(), "Diverso");
  EXPECT_EQ(f.framefornece.activePageIndex(), TFormfornece::kRegistro);
}

}  // namespace
}  // namespace lumenar::registrations::test
