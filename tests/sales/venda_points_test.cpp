// Tab "Pontos": the client credited with the sale's points, picked through the
// real clients window or typed, written into the header's PONTOS and every
// line's referrer of this quote only; "Cancelar" clears the header alone.
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

class PointsTest : public ConfirmTest {
 protected:
  void SetUp() override {
    ConfirmTest::SetUp();
    quote(kThree, {{kCimento, "2", "10"}, {kAreia, "3", "4"}});
    quote(kThree, {{kCimento, "1", "10", "V", "indicacao=5"}}, "", kQuote + 1);
  }
  std::string referrers(std::int64_t code = kQuote) {
    return text("select list(coalesce(indicacao, 0), ' ') from (select indicacao from itensorca where orcamento=:o order by codigo)",
                {{"o", code}});
  }
  TFormvenda& onPoints() {
    TFormvenda& w = open(kQuote);
    EXPECT_TRUE(w.pgitens.userSelectPage(w.tspontos));
    return w;
  }
};

TEST_F(PointsTest, ClientesPicksThePointsClientForTheHeaderAndThisQuotesLines) {
  struct Case {
    const char* what;
    std::optional<std::int64_t> pick;
    const char* message;  // or null
    std::int64_t pontos;
    std::string referrers, shownName;
  } const cases[] = {
      {"a client", 3, nullptr, 3, "3 3", "Pedro Lima"},
      {"closed without a pick", std::nullopt, nullptr, 3, "3 3", "Pedro Lima"},
      {"an inactive client refused", 4, "Cliente inativo, refazer o cadastro para aprovação !", 3, "3 3", "Pedro Lima"},
      {"another client", 6, "Cliente com restrição. Motivo: Cheque devolvido", 6, "6 6", "Restrito"},
  };
  TFormvenda& w = onPoints();
  EXPECT_EQ(w.dbnomepontos.text(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clientsPick(c.pick);
    if (c.message) dialogs.expectMessage(c.message);
    ASSERT_TRUE(w.btclipontos.userClick());
    dialogs.verifyAllConsumed();
    EXPECT_EQ(headerField("PONTOS").asInt64(), c.pontos);
    EXPECT_EQ(headerField("CODCLI").asInt64(), 2) << "the order's client stays";
    EXPECT_EQ(referrers(), c.referrers);
    EXPECT_EQ(w.dbnomepontos.text(), c.shownName);
    EXPECT_EQ(session.sales.vclientepontos(), "n");
  }
  EXPECT_EQ(referrers(kQuote + 1), "5") << "another quote's lines untouched";
}

TEST_F(PointsTest, ATypedPointsClientMustExistAndNotBeBlocked) {
  struct Case {
    const char* typed;
    const char* message;  // or null
    std::int64_t pontos;
    std::string referrers, shownName;
  } const cases[] = {
      {"3", nullptr, 3, "3 3", "Pedro Lima"},
      {"99", "Cliente não cadastrado", 3, "3 3", "Pedro Lima"},
      {"5", "Cliente Negativado, contate a gerência !", 3, "3 3", "Pedro Lima"},
      {"abc", "Código de cliente inválido", 3, "3 3", "Pedro Lima"},
      {"6", nullptr, 6, "6 6", "Restrito"},
  };
  TFormvenda& w = onPoints();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.message) dialogs.expectMessage(c.message);
    typeAndLeave(w.dbpontos, c.typed, w.btclipontos);
    dialogs.verifyAllConsumed();
    const db::Field& pontos = headerField("PONTOS");
    EXPECT_EQ(pontos.isNull() ? 0 : pontos.asInt64(), c.pontos);
    EXPECT_EQ(referrers(), c.referrers);
    EXPECT_EQ(w.dbnomepontos.text(), c.shownName);
  }
}

TEST_F(PointsTest, CancelarClearsTheHeaderAndTheLinesKeepTheirReferrer) {
  setOrder("pontos=3", kQuote);
  exec("update itensorca set indicacao=3 where orcamento=:o", {{"o", kQuote}});
  conexao.IB_TVKTAB.commitRetaining();
  TFormvenda& w = onPoints();
  EXPECT_EQ(w.dbnomepontos.text(), "Pedro Lima") << "entering the tab shows the header's points client";
  ASSERT_TRUE(w.btcancelapontos.userClick());
  EXPECT_TRUE(headerField("PONTOS").isNull());
  EXPECT_EQ(w.dbnomepontos.text(), "");
  EXPECT_EQ(referrers(), "3 3");
}

}  // namespace
}  // namespace lumenar::sales::test
