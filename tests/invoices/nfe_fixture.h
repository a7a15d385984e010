#pragma once
// The desk with order 500 (products 900 and 901, two of each at 10,00, three
// receivables of 100 due in 30, 60 and 90 days) turned into a draft by
// "N.F." and computed by "Calcular", ready for the NF-e generation: company
// 1 of normal regime in Campinas-SP with its NF-e settings, the client's
// state row with its DIFAL numbers (interstate 12, internal 18, share 100,
// FCP 2, FCP-ST 2), products of CST 00 with PIS/COFINS 01. A test changes
// what its case needs before prepare().
#include <fstream>
#include <sstream>
#include <string>

#include "invoices/emission.h"
#include "invoices/nfe_generation.h"
#include "invoices/nfe_source.h"
#include "nfe_model/access_key.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "platform/xml/xml_document.h"
#include "reports/fiscal_files/efd.h"
#include "tests/invoices/desk_fixture.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::invoices::test {

class NfeTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    exec(
        "update empresa set orgao='3509502', serie='1', nnf2=0, regimetrib='3', destacaicms='S', versaolnfe='4.00', "
        "versaoenfe='Lumenar 1.0', fonecontador='-03:00', cnpj='31.572.604/0001-36', ie='708139245056', "
        "logra='Rua', endereco='Dom Pedro II', numero='345', bairro='Centro', cidade='Campinas', cep='13270-050', "
        "fone='(19) 3232-1000', pis=1.65, cofins=7.6, empipi='S', icmsaproveita=1.25 where codigo=1");
    exec(
        "update condpagto set oppag06='S', estado1='SP RJ MG', icms1=18, formapagto='15-Boleto', parcelas=3, "
        "dias1pagto=30, igvencto='N', oppag11='N'");
    exec("update configura set o082='S'");
    exec("update clientes set ibgecliend='3509502', calciva='N', cep='13000-000'");
    exec("update contarec set vencto=current_date+30*cast(parcela as integer) where pedido=500");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (60, 'Stp', '01 - Tributável')");
    exec("insert into cancelamotivo (codigo, tipo, nome) values (61, 'Bci', '3 - Valor da operação')");
    exec(
        "update produtos set tributo='000', icmsnf=18, icmsnff=12, classificacaofiscal='3926.90.90', codstpis=60, "
        "codstcofins=60, codicms=61");
    state("SP");
    state("RJ");
    conexao.IB_TVKTAB.commitRetaining();
  }

  void state(const char* uf) {
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (gen_id(cancelamotivo, 1), 'Est', :uf, "
         "'UF 12,00 18,00 100 02,00 02,00')",
         {{"uf", std::string(uf)}});
  }

  // "N.F." on order 500, as the desk runs it.
  void draft() {
    open();
    listAll();
    gotoTitle(1);
    desk->DBGrid1DblClick();
    desk->BitBtn1Click();
  }
  // ... turned into a return to supplier 8 by "Fornecedor", and "Calcular".
  void returnToSupplier8() {
    draft();
    session.suppliers.pickSupplier = [](std::int64_t) {
      return std::optional<core::SupplierWindows::Picked>({8, "Fornecedor Rio"});
    };
    dialogs.expectQuestion("Nome será alterado, continua ?", forms::DialogResult::Yes);
    dialogs.expectMessage("Para fornecedores a operação será alterado para Devolução");
    desk->Label57Click();
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
  }
  // ... and "Calcular".
  void prepare() {
    draft();
    desk->BitBtn16Click();
    ASSERT_TRUE(invoices.computed);
  }

  // The draft issued on the paper form and written back, as the desk does.
  void issueOnPaper() {
    IssueRequest issue;
    issue.draftKey = invoices.draftKey;
    issue.terminal = "01-Vendas";
    issue.terminalNumber = 1;
    ASSERT_EQ(issueDraft(conexao.IB_TVKTAB, issue).outcome, IssueOutcome::Issued);
    WriteBackRequest back;
    back.key = invoices.draftKey;
    back.terminal = 1;
    ASSERT_EQ(writeBack(conexao.IB_TVKTAB, back), WriteBackOutcome::Written);
  }

  NfeSource source() {
    std::optional<NfeSource> s = desk->nfeSource(false);
    EXPECT_TRUE(s.has_value());
    return s ? *s : NfeSource();
  }

  NfeGenerated generate(const NfeSource& s, const std::string& dictionary = NFE_DICTIONARY) {
    nfe::TqelNFeDataSets ds;
    return gerarNFe(s, invoices, ds, dictionary, clock);
  }
  NfeGenerated generate() { return generate(source()); }

  // What the EFD's block 0 names: the city's code, the country's, the accountant.
  void efdBlockZero() {
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (81, 'Cid', 'Campinas', '3509502')");
    exec("insert into cancelamotivo (codigo, tipo, nome, obs) values (85, 'Pai', 'Brasil', '1058')");
    exec("update empresa set nomecontador='Marcia Duarte', cnpjcontador='123.456.789-09', crccontador='1SP234567/O-8', "
         "emailcontador='contabil@duarte.example', versao='013' where codigo=1");
  }
  // Company 1's EFD of this month.
  std::string efdOfThisMonth() {
    const Date day = today();
    reports::fiscal::EfdInput in;
    in.company = 1;
    in.from = makeDate(static_cast<int>(day.year()), static_cast<unsigned>(day.month()), 1);
    in.to = Date{day.year() / day.month() / std::chrono::last};
    in.today = day;
    return reports::fiscal::buildEfd(conexao.IB_TVKTAB, in).bytes();
  }

  // 14:05:09 in São Paulo.
  GenerationInstant clock = std::chrono::sys_days{makeDate(2026, 12, 13)} + std::chrono::hours{17} +
                            std::chrono::minutes{5} + std::chrono::seconds{9};
};

// The XML of an infNFe, read by the tests with XPath, values summed exactly.
class Xml {
 public:
  explicit Xml(const std::string& text) : doc_(xml::XmlDocument::parse(text)) {}
  std::vector<std::string> all(const std::string& path) const {
    return doc_.select(path, "", xml::NodeOutput::Text);
  }
  std::string one(const std::string& path) const {
    const std::vector<std::string> v = all(path);
    return v.empty() ? std::string("(none)") : v.front();
  }
  Decimal sum(const std::string& path) const {
    Decimal total;
    for (const std::string& v : all(path)) total += *Decimal::parse(v);
    return total;
  }
  Decimal total(const std::string& field) const { return *Decimal::parse(one("/infNFe/total/ICMSTot/" + field)); }

 private:
  xml::XmlDocument doc_;
};

inline Decimal dec(const char* t) { return *Decimal::parse(t); }

}  // namespace lumenar::invoices::test
