// Each order layout printed from one fixed quote, as plain text with its
// positions, compared with a reviewed reference; page 1 of pedido3 rendered
// to a picture and compared loosely with its reviewed picture. A missing or
// different reference fails; the output is left in the test's scratch folder
// for review. Today's date and the clock are masked.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <QImage>

#include "platform/report/export.h"
#include "tests/sales/pedido_fixture.h"
#include "tests/support/read_file.h"
#include "tests/support/scratch_root.h"

namespace lumenar::sales::test {
namespace {

namespace fs = std::filesystem;

using lumenar::test::readFile;

fs::path scratch() {
  fs::path dir = lumenar::test::scratchRoot() / "pedido-references";
  fs::create_directories(dir);
  return dir;
}

class PedidoReferenceTest : public PedidoPrintTest {
 protected:
  void SetUp() override {
    PedidoPrintTest::SetUp();
    exec(
        "update empresa set logra='R.', endereco='Rua do Comércio', numero='120', bairro='Centro', "
        "cidade='Campinas', estado='SP', cep='13010-000', fone='(19) 3232-1000', cnpj='12.345.678/0001-90', "
        "ie='244.123.456.789' where codigo=1");
    exec(
        "update clientes set logra='Av.', endereco='Brasil', numero='45', bairro='Jardim', cidade='Valinhos', "
        "estado='SP', cep='13270-000', cpf='123.456.789-09' where codigo=2");
    exec("update produtos set obs2='Saco de 50 kg', codfabrica='CP-50', ncm='25232910', ipi=5 where codigo=101");
    conexao.empresa.reopen();
    for (const char* shown : {"O005", "O017", "O033"}) setSwitch(shown, "S");
    session.sales.vendaVisible = [] { return true; };  // printed as the confirmation prints
    quote(kThree,
          {{kCimento, "2", "10"},
           {kDiversos, "1", "5", "V", "obs='  Corte sob medida  '"},
           {kAreia, "3", "2", "B"},
           {kCimento, "1", "10", "V", "dtentrega='2025-03-20', ree='T'"}},
          "vo='O', dtorca='2025-03-01', total=35, totalliq=35, tipofrete='CIF', obs='Entregar pela manhã', "
          "vc01='2025-03-31', vl01=11.66, vc02='2025-04-30', vl02=11.67, vc03='2025-05-30', vl03=11.67");
  }

  report::PageModel print(int printType) {
    OrderPrint p;
    readOrderForPrint(conexao.IB_TVKTAB, kQuote, sales.vordemitens, p);
    p.printType = printType;
    p.operation = 1;
    p.condicao = "3 vezes";
    pedido->print(p);
    return previews.back();
  }

  static std::string masked(std::string text) {
    const std::string now = toBr(today());
    for (std::size_t at; (at = text.find(now)) != std::string::npos;) text.replace(at, now.size(), "dd/mm/aaaa");
    return std::regex_replace(text, std::regex(R"(\b\d\d:\d\d\b)"), "hh:mm");
  }
};

TEST_F(PedidoReferenceTest, EveryLayoutPrintsAsReviewed) {
  for (int type : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10}) {
    const std::string name = TFormpedido::layoutFor(type);
    SCOPED_TRACE(name);
    // A grid fine enough that no two rows or columns of the layouts share a cell.
    report::TextGrid grid;
    grid.charWidth = report::kUnitsPerInch / 16;
    grid.lineHeight = report::kUnitsPerInch / 14;
    const std::string actual = masked(report::toPlainText(print(type), grid));
    const fs::path out = scratch() / (name + ".actual.txt");
    std::ofstream(out, std::ios::binary) << actual;
    const fs::path reference = fs::path(PEDIDO_TEST_DATA) / (name + ".txt");
    if (!fs::exists(reference)) {
      ADD_FAILURE() << "no reviewed reference; the output is in " << out;
      continue;
    }
    EXPECT_EQ(actual, readFile(reference)) << "the output is in " << out;
  }
}

TEST_F(PedidoReferenceTest, Pedido3LooksAsReviewed) {
  report::PageModel m = print(0);
  m.pages.resize(1);
  const fs::path out = scratch() / "pedido3.actual.png";
  report::preview::saveReport(m, out.string(), {}, 40);
  const fs::path reference = fs::path(PEDIDO_TEST_DATA) / "pedido3.png";
  ASSERT_TRUE(fs::exists(reference)) << "no reviewed picture; the output is in " << out;
  const QImage a = QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_Grayscale8);
  const QImage b = QImage(QString::fromStdString(reference.string())).convertToFormat(QImage::Format_Grayscale8);
  ASSERT_EQ(a.size(), b.size()) << "the output is in " << out;
  // Loosely: fonts may render a little differently from machine to machine.
  double difference = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) difference += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
  EXPECT_LT(difference / (255.0 * a.width() * a.height()), 0.02) << "the output is in " << out;
}

}  // namespace
}  // namespace lumenar::sales::test
