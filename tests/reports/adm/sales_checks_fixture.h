#pragma once
// The administrative shop with products to check against: 10 "Areia" (brand
// "Forte", factory code "AB-1", VALOR2 12,50), 20 "Brita" (a brand code with
// no brand row, OBS2 naming "AB-1") and 30 "Cal" (factory code "1%", OBS2
// naming "1%"). Amounts in literal rows carry four decimals.
#include <string>

#include "tests/reports/adm/adm_fixture.h"

namespace lumenar::reports::test {

class SalesChecksTest : public AdmLayoutsTest {
 protected:
  void SetUp() override {
    AdmLayoutsTest::SetUp();
    exec("insert into marca (codigo, nome) values (1, 'Forte')");
    exec("insert into produtos (codigo, nome, unidade, marca, codfabrica, estoque, valor1, valor2, obs2) values "
         "(10, 'Areia', 'M3', 1, 'AB-1', 5, 10, 12.5, null)");
    exec("insert into produtos (codigo, nome, unidade, marca, estoque, valor1, valor2, obs2) values "
         "(20, 'Brita', 'M3', 99, 3, 20, 22, 'troca AB-1')");
    exec("insert into produtos (codigo, nome, unidade, marca, codfabrica, estoque, valor1, obs2) values "
         "(30, 'Cal', 'SC', 1, '1%', 7, 4, 'similar ao 1%')");
    conexao.IB_TVKTAB.commitRetaining();
  }

 public:
  static std::string n(const std::string& v) { return "cast(" + v + " as numeric(18,4))"; }
};

}  // namespace lumenar::reports::test
