/*
 * Checks when the two servers files are fetched anew and what is left on disk afterwards. The
 * fixture writes old files, pins the component's clock to one instant and ages the files against
 * it, so a test chooses by hours whether a refresh is due. The store's address comes from the
 * nfe_servidores_url setting, and the mock's request log shows what was fetched.
 */
#include "nfe_services_test.h"

namespace lumenar::nfe::test {
namespace {

using namespace std::chrono_literals;

class Atualizacao : public ComMockSefaz {
 protected:
  void SetUp() override {
    ComMockSefaz::SetUp();
    agora_ = fs::file_time_type::clock::now();
    prod_ = escrever("nfeServidoresProd.ini", "endereco=antigo\r\n[SP]\r\nNfeStatusServico4=https://prod.sp.gov.br/ws\r\n");
    hom_ = escrever("nfeServidoresHom.ini", "endereco=antigo\r\n[SP]\r\nNfeStatusServico4=" + url("/sp/NfeStatusServico4") + "\r\n");
    // configurar writes nfeServidoresHom.ini again from its argument, so it is given the text
    // already there. It also turns AtualizarArquivoServidores off, which is why the flag is set
    // after it.
    configurar(nfe_, ler(hom_));
    nfe_.AtualizarArquivoServidores = true;
    nfe_.Relogio = [this] { return agora_; };
  }
  // Call this after the files are written, since a write stamps them with the real time. Ages
  // count back from agora_: idades(5h, 1h) leaves Prod five hours old and Hom one.
  void idades(std::chrono::hours prod, std::chrono::hours hom) {
    fs::last_write_time(prod_, agora_ - prod);
    fs::last_write_time(hom_, agora_ - hom);
  }
  std::size_t downloads() const {
    std::size_t n = 0;
    for (const auto& p : pedidos()) n += p["method"] == "GET";
    return n;
  }
  bool semBackups() const {
    for (const auto& e : fs::directory_iterator(program_)) {
      if (e.path().filename().string().starts_with("bkp_")) return false;
    }
    return true;
  }

  TqelNFe nfe_;
  fs::file_time_type agora_;
  std::string prod_, hom_;
};

TEST_F(Atualizacao, FreshFilesAreNotDownloaded) {
  Settings::instance().set("nfe_servidores_url", url("/ok"));
  idades(3h, 3h);
  nfe_.UpdateIniServidores();
  EXPECT_EQ(downloads(), 0u);
}

TEST_F(Atualizacao, OneOldFileBringsBothAndStampsThem) {
  Settings::instance().set("nfe_servidores_url", url("/ok/"));
  idades(5h, 1h);
  nfe_.UpdateIniServidores();
  EXPECT_EQ(downloads(), 2u);
  EXPECT_EQ(pedidos()[0]["path"], "/ok/ini-servidores/nfe/nfeServidoresProd.zip");
  EXPECT_EQ(pedidos()[1]["path"], "/ok/ini-servidores/nfe/nfeServidoresHom.zip");
  EXPECT_NE(ler(prod_).find("endereco=https://www.nfe.fazenda.gov.br/portal/webServices.aspx"), std::string::npos);
  EXPECT_NE(ler(hom_).find("endereco=https://hom.nfe.fazenda.gov.br/portal/webServices.aspx"), std::string::npos);
  EXPECT_EQ(fs::last_write_time(prod_), agora_);
  EXPECT_EQ(fs::last_write_time(hom_), agora_);
  EXPECT_TRUE(semBackups());
}

TEST_F(Atualizacao, AFileThatCannotBeUsedBringsBothBackAndTheCallGoesOn) {
  // Each round starts from the files the last one left, which works because a failed refresh puts
  // both texts back; the ages are set again every time.
  for (const char* loja : {"/semendereco", "/recusado", "/naoexiste"}) {
    const std::string antesProd = ler(prod_), antesHom = ler(hom_);
    Settings::instance().set("nfe_servidores_url", url(loja));
    idades(5h, 5h);
    nfe_.UpdateIniServidores();
    EXPECT_EQ(ler(prod_), antesProd) << loja;
    EXPECT_EQ(ler(hom_), antesHom) << loja;
    EXPECT_TRUE(semBackups()) << loja;
    const std::string log = ler(nfe_.DiretorioLogErro() + "nfe_exception.log");
    EXPECT_NE(log.find("Arquivos de servidores não atualizados"), std::string::npos) << log;
  }
  // The service still answers from the file the shop had.
  nfe_.CarregarServidores();
  EXPECT_NO_THROW(nfe_.GetInterface().StatusServico());
}

TEST_F(Atualizacao, NoStoreOrAnUnlistedOneDownloadsNothing) {
  idades(10h, 10h);
  nfe_.UpdateIniServidores();  // no store set
  Settings::instance().set("nfe_servidores_url", "https://arquivos.example.com/nfe");
  nfe_.UpdateIniServidores();
  Settings::instance().set("nfe_servidores_url", "http://localhost/ok");
  nfe_.UpdateIniServidores();
  EXPECT_TRUE(pedidos().empty());
  EXPECT_NE(ler(nfe_.DiretorioLogErro() + "nfe_exception.log").find("nfe_servidores_url"), std::string::npos);
  // The store is now a listed one and the files are still ten hours old, so the flag alone holds
  // the download back.
  nfe_.AtualizarArquivoServidores = false;
  Settings::instance().set("nfe_servidores_url", url("/ok"));
  nfe_.UpdateIniServidores();
  EXPECT_TRUE(pedidos().empty());
}

}  // namespace
}  // namespace lumenar::nfe::test
