#pragma once
// The price consultation over the products window's small shop (see
// produto_fixture.h), with the sales window and the pending-quotes hub as
// fakes that record what they were handed. Company 1 sells at the counter
// to client 11 on payment condition 3.
#include <cstdint>
#include <memory>
#include <vector>

#include "registrations/listed_codes.h"
#include "registrations/prices/formpreco.h"
#include "tests/registrations/products/produto_fixture.h"

namespace lumenar::registrations::test {

class PrecoTest : public ProductsTest {
 protected:
  std::unique_ptr<TFormpreco> preco;
  std::vector<std::int64_t> listedAlone;  // codes the hub was asked to list alone
  std::vector<std::int64_t> sold;         // the quote current when the sales window was shown

  void SetUp() override {
    ProductsTest::SetUp();
    exec("update empresa set concluido=11, iniciado=3 where codigo=1");
    conexao.IB_TVKTAB.commitRetaining();
    state.loginCompanyCode = 1;
    session.pendentes.showDocument = [this](std::int64_t code) { listedAlone.push_back(code); };
    session.editors.venda = [this](bool) { sold.push_back(conexao.orcamento.fieldByName("CODIGO").asInt64()); };
  }
  void TearDown() override {
    preco.reset();
    ProductsTest::TearDown();
  }
  // Logs the user in and shows the window as the menu does (activation runs).
  TFormpreco& consult(std::int64_t user = kAna) {
    logIn(user);
    preco.reset();
    preco = forms::newForm<TFormpreco>(session);
    preco->show();
    return *preco;
  }
  bool find(const std::string& text, bool anywhere = false, const std::string& code = {}) {
    preco->editpesquisa.setText(text);
    preco->tppesq.setChecked(anywhere);
    preco->edpesquisacod.setText(code);
    return preco->vpesqpro();
  }
  Codes shown() { return listedCodes(preco->qproduto); }
};

}  // namespace lumenar::registrations::test
