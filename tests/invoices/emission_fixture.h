#pragma once
// The desk with a draft ready to issue: order 500 (three instalments of
// 100) with four open lines (900 of quantity 3, 901 of quantity 5, 903 a
// return "D", 904) marked by terminal "01-Vendas" and numbered 1 of
// company 1, its totals in place as "Calcular" leaves them. Every check of
// the emission passes until a test changes one thing. A fake NF-e window and
// a fake paper form record their calls; the NF-e window hands back the key,
// protocol and FCP-ST total the test sets (none: no NF-e). Company 1 has
// its NF-e settings file, as a shop that emits has.
// The instalments fall due in 30, 60 and 90 days.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "invoices/emission.h"
#include "invoices/nfe_handback.h"
#include "nfe_model/access_key.h"
#include "tests/invoices/desk_fixture.h"

namespace lumenar::invoices::test {

// The year and month of a key's date, "yymm".
inline std::string yymm(Date d) { return toIso(d).substr(2, 2) + toIso(d).substr(5, 2); }

inline const std::string kKey = "35240311222333000181550010000001231123456788";
inline const std::string kOtherKey = "35240311222333000181550010000001241123456780";

class EmissionTest : public DeskTest {
 protected:
  struct NfeCall {
    std::string ref1;
    std::string keyOnEntry;
    std::string rowState;  // CANCELADA of the invoice as another attachment sees it
    std::string issuedKey;  // the key the window must build
    std::string rowKey;     // CHAVE of the invoice, and of its receivables, as another attachment sees them
    std::string receivablesKey;
  };
  std::vector<NfeCall> nfeCalls;
  std::vector<int> paperCalls;
  std::string returnKey = kKey, returnProtocol = "135240000000001";
  Decimal returnFcpst;
  std::function<void()> duringWindow;

  void SetUp() override {
    DeskTest::SetUp();
    std::filesystem::create_directories(companySettingsFile(1).parent_path());
    std::ofstream(companySettingsFile(1), std::ios::binary) << "[NFE]\r\nAmbiente=2\r\n";
    exec("update empresa set orgao='3509502', serie='1', nnf1=0, nnf2=0, cnpj='11.222.333/0001-81' where codigo=1");
    exec("update clientes set ibgecliend='3509502', calciva='N' where codigo=10");
    exec("update contarec set vencto=current_date+30*cast(parcela as integer) where pedido=500");
    exec("update itenspedido set qtde=3, qtde2=3, total=30 where pedido=500 and produto=900");
    exec("update itenspedido set qtde=5, qtde2=5, total=50 where pedido=500 and produto=901");
    line(500, 903, "D", 0);
    line(500, 904, "V", 0);
    client(30, "CONSUMIDOR FINAL", "SP", 0);
    client(40, "Importadora Lisboa", "EX", 0);
    exec("update clientes set cpf='', ibgecliend='3509502' where codigo=30");
    exec("update clientes set ibgecliend='' where codigo=40");
    conexao.IB_TVKTAB.commitRetaining();
    session.invoiceWindows.nfeWindow = [this] {
      NfeCall call;
      call.ref1 = invoices.vchaveref1;
      call.keyOnEntry = invoices.vchavenfe;
      call.rowState = otherSees("select coalesce(cancelada,'issued') from notas where codigo=" +
                                std::to_string(invoices.draftKey));
      call.issuedKey = invoices.issuedKey;
      call.rowKey = otherSees("select coalesce(chave,'') from notas where codigo=" + std::to_string(invoices.draftKey));
      call.receivablesKey = otherSees("select list(distinct coalesce(chavenfe,'-')) from contarec where selecionai=1");
      nfeCalls.push_back(call);
      if (duringWindow) duringWindow();
      invoices.vchavenfe = returnKey;
      invoices.vprotocolo = returnProtocol;
      invoices.vtotfcpst = returnFcpst;
    };
    session.invoiceWindows.printPaperInvoice = [this](int lines) { paperCalls.push_back(lines); };
    open();
    listAll();
    gotoTitle(1);
    desk->DBGrid1DblClick();
    desk->BitBtn1Click();
    key = invoices.draftKey;
    computed();
  }
  void TearDown() override {
    std::filesystem::remove(companySettingsFile(1));
    DeskTest::TearDown();
  }

  // The totals as "Calcular" leaves them (1 ICMS-ST of 12,50), and the state it sets.
  void computed() {
    exec("update notas set totalpro=130, valornota=130, icms=23.4, base=130, valoricmssub=12.5 where codigo=:k",
         {{"k", key}});
    conexao.IB_TVKTAB.commitRetaining();
    invoices.computed = true;
    invoices.vcontaitens = 4;
  }

  // A read through a second attachment: what another workstation sees.
  std::string otherSees(const std::string& sql) {
    db::Database other("outro");
    other.setDatabaseName(file.path());
    other.open();
    const std::string out = db::toText(db::selectValue(other.defaultTransaction(), sql));
    other.defaultTransaction().rollback();
    return out;
  }

  // Number 1 goes to the NF-e window; meanwhile another terminal issues
  // number 2; the window hands back no NF-e.
  void issueWhileAnotherTerminalTakesTheNext() {
    duringWindow = [this] {
      exec("insert into notas (empresa, nota, seleciona, emissao) values (1, 2, '02-Caixa', current_date)");
      conexao.IB_TVKTAB.commitRetaining();
    };
    returnKey.clear();
    dialogs.expectMessage(kNoNfe);
    desk->btnnfeClick();
  }

  std::string invoice(const char* column) {
    return text(std::string("select ") + column + " from notas where codigo=:k", {{"k", key}});
  }
  std::int64_t marked() {
    return count("select count(*) from contarec where selecionai=1") +
           count("select count(*) from itenspedido where selecionai=1");
  }

  std::int64_t key = 0;
};

}  // namespace lumenar::invoices::test
