#pragma once
// The slip window over the receivables window's small shop (ctarec_fixture.h),
// talking to the mock slip service (slip_service_mock.py) on loopback HTTPS,
// certified by the test CA.
//
// Company 1 has the software house's CNPJ and token; bank 3 is "237";
// portfolio 2 (branch 1234, account 12345-6, agreement 4321, fine 2 'N',
// interest 0,33 % a day, protest 5 days) holds the counter "40" (by portfolio).
// Titles 57, 58, 59 (150,00 each) are marked by terminal 01 and listed:
//   57  client A, sale 1203, 01/03, due Friday 2025-03-07
//   58  client A, sale 1234, 02/03, due Wednesday 2025-03-12, a discount of 5,00
//   59  client B (number "s/n", billing address), invoice 5678, 03/03, due 2025-03-14
// Titles 60 and 61 are marked by terminal 02.
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "finance/slipservice/frmboleto.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"
#include "tests/finance/receivables/ctarec_fixture.h"
#include "tests/support/test_pki.h"
#include "tests/support/test_server.h"
#include "tests/support/read_file.h"

namespace lumenar::finance::slipservice::test {

inline constexpr const char* kToken = "tok-S3CRET-9f8e7d";

struct PrintedPdf {
  std::string printer, pdf;
};

class SlipWindowTest : public finance::test::CtarecTest {
 protected:
  std::filesystem::path log;
  std::unique_ptr<fiscal::testing::TestServer> server;
  std::unique_ptr<TfrmBoleto> w;
  std::vector<PrintedPdf> printed;

  void SetUp() override {
    CtarecTest::SetUp();
    exec("update empresa set cnpj='12.345.678/0001-95', faxcontador='11222333000181', endecontador=:t where codigo=1",
         {{"t", std::string(kToken)}});
    exec("update configura set o083='S'");
    exec("insert into banco (codigo, nome, codantes) values (3, 'Banco Teste', '237')");
    exec(
        "insert into carteira (codigo, nome, banco, agencia, conta, cedente, especie, nossonumchr, jurosdia, multa, "
        "opcao3, opcao4, protesto, aceite, msginstrucao, conf02) values (2, 'Cobrança', 3, '1234', '12345-6', "
        "'4321 / Casa Bela Vista', 'DM', '40', 0.33, 2, 'N', '', 5, 'S', '', '019')");
    exec("update contarec set bancocart=3, cartbanco=2, valor=150");
    exec("update contarec set vencto='2025-03-07', selecionai=1 where codigo=57");
    exec("update contarec set vencto='2025-03-12', pedido=1234, desconto=-5, selecionai=1 where codigo=58");
    exec("update contarec set vencto='2025-03-14', nota=5678, codcli=20, selecionai=1 where codigo=59");
    exec("update contarec set selecionai=2 where codigo in (60, 61)");
    exec(
        "update clientes set numero='s/n', fone='(19) 99876-5432', logracob='Av', enderecocob='Brasil', "
        "bairrocob='Jardim', cidadecob='Sumaré', estadocob='SP', cepcob='13170-000', pais='Brasil' where codigo=20");
    conexao.IB_TVKTAB.commitRetaining();
    std::filesystem::remove_all(mapPath(R"(c:\boleto)"));
    std::filesystem::remove(programDir() / kLegacyCounterFile);

    log = fiscal::testing::scratchFolder("slipservice") / "requests.log";
    startMock(fiscal::testing::testPki().serverCertPem, fiscal::testing::testPki().serverKeyPem);
    Settings::instance().set(kProductionSetting, server->url("/api"));
    Settings::instance().set(kHomologationSetting, server->url("/homolog"));
    Settings::instance().set("fiscal_ca_bundle", fiscal::testing::testPki().caPem.string());
  }

  // The mock slip service, certified by cert; it logs what it receives.
  void startMock(const std::filesystem::path& cert, const std::filesystem::path& key) {
    server.reset();
    server = std::make_unique<fiscal::testing::TestServer>(
        SLIPSERVICE_MOCK, std::vector<std::string>{cert.string(), key.string(), log.string()});
  }

  // The receivables window lists this terminal's marked titles; the slip window opens over it.
  TfrmBoleto& openSlips(std::int64_t user = 1) {
    open(user);
    frm->listaordem.setItemIndex(9);  // "Código Doc"
    finance.vfiltro.terminalMark = 1;
    EXPECT_TRUE(frm->pesqcta());
    SlipPrinting sink{[] { return std::vector<std::string>{"Laser-Escritorio", "Termica"}; },
                      [this](const std::string& printer, const std::string& pdf) { printed.push_back({printer, pdf}); }};
    w = std::make_unique<TfrmBoleto>(session, *frm, sink);
    w->now = [] { return Timestamp{makeDate(2025, 3, 5), {14, 7, 9, 0}}; };
    return *w;
  }
  TfrmBoleto& loaded(std::int64_t user = 1) {
    TfrmBoleto& b = openSlips(user);
    b.yfxClick();
    EXPECT_TRUE(b.loaded());
    return b;
  }

  std::string nosso(std::int64_t code) {
    return text("select nossonumero from contarec where codigo=:c", {{"c", code}});
  }
  // The requests the mock received, in order.
  std::vector<nlohmann::json> requests() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

}  // namespace lumenar::finance::slipservice::test
