// "Volume" on the "Frete" tab: the quote's weights, cubic metres, volumes and
// pieces handed to the carrier's label, one packaging type at a time.
#include "core/session.h"
#include "sales/print_requests.h"
#include "sales/venda/carrier_volume.h"
#include "tests/sales/confirm_fixture.h"

namespace lumenar::sales::test {
namespace {

// Stands in for the packaging table. Type 1 counts its packages, type 2 is one volume for any
// quantity, and other codes have no row; both known types take 0.100 cubic metres a package.
std::optional<PackagingType> packaging(std::int64_t code) {
  if (code == 1) return PackagingType{0, *Decimal::parse("0.100")};  // boxes
  if (code == 2) return PackagingType{1, *Decimal::parse("0.100")};  // one volume whatever the count
  return std::nullopt;
}

// Packages are the quantity divided by the units per package, rounded up once per type: 3 and 1
// units in twos make 2 + 1 = 3, where rounding the sum would give 2. A type that travels as one
// volume keeps the fraction for its cubic metres: 5 / 2 × 0.1 = 0.25.
TEST(CarrierVolumes, AddsUpEachPackagingTypeOnItsOwn) {
  // The last two amounts are the same in all lines because no case here checks what they add up
  // to.
  const auto line = [](std::int64_t type, const char* qtde, const char* perPackage) {
    return VolumeLine{type, *Decimal::parse(qtde), *Decimal::parse(perPackage), *Decimal::parse("1.5"),
                      *Decimal::parse("1")};
  };
  const struct {
    const char* what;
    std::vector<VolumeLine> lines;
    const char *volumes, *m3, *itens;
  } cases[] = {
      {"5 units in packages of 2", {line(1, "5", "2")}, "3", "0,3", "5"},
      {"a type that travels as one volume", {line(2, "5", "2")}, "1", "0,25", "5"},
      {"two types: packages restart with each", {line(1, "3", "2"), line(3, "1", "2")}, "3", "0,2", "4"},
      {"a type without its row adds no cubic metres", {line(3, "7", "3")}, "3", "0", "7"},
      {"no units per package: one package a unit", {line(1, "3", "0"), line(1, "2", "-1")}, "5", "0,5", "5"},
      {"no lines", {}, "0", "0", "0"},
  };
  for (const auto& c : cases) {
    const CarrierVolumes v = addUpVolumes(c.lines, packaging);
    EXPECT_EQ(plainDecimal(v.volumes), c.volumes) << c.what;
    EXPECT_EQ(plainDecimal(v.volumeM3), c.m3) << c.what;
    EXPECT_EQ(plainDecimal(v.itens), c.itens) << c.what;
  }
}

class VolumeTest : public ConfirmTest {
 protected:
  std::vector<CarrierLabelRequest> labels;
};

// Product 101 appears on two lines, 5 + 1 = 6 units, and in twos makes 3 sacks of 0.040, hence
// 0.12 cubic metres. Net weight is 6 × 50 + 2.5 × 1 = 302.5. The line with 'D' and REE 'T' counts
// like the others.
TEST_F(VolumeTest, VolumeHandsTheQuotesFiguresToTheCarrierLabel) {
  exec("insert into cancelamotivo (codigo, nome, tipo, qtde, qtdem3) values (1, 'Saco', 'Emb', 0, 0.040)");
  // Same table but another tipo. Were it taken for packaging, its 9 cubic metres would swamp the
  // 0.12 expected and its qtde of 1 would change the volumes.
  exec("insert into cancelamotivo (codigo, nome, tipo, qtde, qtdem3) values (3, 'Outro', 'Mot', 1, 9)");
  exec("update produtos set tpembala=1, qtembalavda=2, pesob=50.5, peso=50 where codigo=101");
  exec("update produtos set tpembala=3, qtembalavda=0, pesob=null, peso=1 where codigo=102");
  quote(kThree, {{kCimento, "5", "10"}, {kAreia, "2.5", "3"}, {kCimento, "1", "10", "D", "ree='T'"}});
  TFormvenda& w = open(kQuote);
  w.pgobsped.setActivePage(&w.tsfrete);

  // No label hook is set yet, so the first click can only show this message; the same click after
  // the hook is set hands over one request.
  dialogs.expectMessage("Esta janela ainda não está disponível nesta versão.");
  EXPECT_TRUE(w.btvolume.userClick());

  session.sales.printCarrierLabel = [this](const CarrierLabelRequest& r) { labels.push_back(r); };
  EXPECT_TRUE(w.btvolume.userClick());
  ASSERT_EQ(labels.size(), 1u);
  const CarrierLabelRequest& r = labels[0];
  EXPECT_EQ(r.orcamento, kQuote);
  EXPECT_EQ(r.cliente, 2);
  EXPECT_EQ(r.empresa, 1);
  EXPECT_EQ(r.pesoBruto, "303") << "6 × 50,5; a product without gross weight weighs 0";
  EXPECT_EQ(r.pesoLiquido, "302,5");
  EXPECT_EQ(r.volumeM3, "0,12") << "3 sacks; code 3 is no packaging type";
  EXPECT_EQ(r.volumes, "6") << "3 sacks and 2,5 units of a product without packages, rounded up";
  EXPECT_EQ(r.itens, "8,5");
}

}  // namespace
}  // namespace lumenar::sales::test
