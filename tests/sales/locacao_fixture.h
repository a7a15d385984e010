#pragma once
// The external-sales window over a small shop: sellers, clients, products,
// conditions; and the exchange files' layouts as the device programs know
// them, declared here on their own so the program's declaration is checked,
// not reused.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/funcoes/funcoes.h"
#include "core/login/formlogin.h"
#include "platform/base/codepage.h"
#include "platform/base/paths.h"
#include "sales/confirm/sale_posting.h"
#include "sales/locacao/formlocacao.h"
#include "tests/core/funcoes/session_fixture.h"
#include "tests/core/login/login_forms.h"
#include "tests/support/read_file.h"

namespace lumenar::sales::test {

// Cuts a line (WIN1252 bytes) into fields of the given widths, each followed
// by a separator of sepWidth characters (none after the last); UTF-8 values.
inline std::vector<std::string> cutFields(const std::string& line, const std::vector<int>& widths, std::size_t sepWidth,
                                          std::size_t start = 0) {
  std::vector<std::string> out;
  std::size_t at = start;
  for (int w : widths) {
    out.push_back(win1252ToUtf8(line.substr(std::min(at, line.size()), static_cast<std::size_t>(w))));
    at += static_cast<std::size_t>(w) + sepWidth;
  }
  return out;
}

// A line of an imported file: each value placed at its 1-based position.
inline std::string placed(const std::vector<std::pair<int, std::string>>& fields, std::size_t length = 0) {
  std::string line(length, ' ');
  for (const auto& [from, utf8] : fields) {
    const std::string v = utf8ToWin1252(utf8);
    const std::size_t end = static_cast<std::size_t>(from - 1) + v.size();
    if (line.size() < end) line.resize(end, ' ');
    line.replace(static_cast<std::size_t>(from - 1), v.size(), v);
  }
  return line;
}

inline void writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  for (const std::string& l : lines) out << l << "\r\n";
}

inline std::vector<std::string> fileLines(const std::filesystem::path& file) {
  const std::string all = lumenar::test::readFile(file);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = all.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(all.substr(start));
      break;
    }
    lines.push_back(all.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// What a workstation is told when another one imports the same orders or
// clients at the same instant.
inline constexpr const char* kImportedElsewhere =
    "Outra estação está importando os mesmos pedidos ou clientes agora. Nada foi importado: importe de novo quando "
    "ela terminar.";

class LocacaoTest : public core::test::SessionTest {
 protected:
  SalesState sales;
  core::TFormlogin* login = nullptr;
  core::Tfrmfuncoes* funcoes = nullptr;
  std::unique_ptr<TFormlocacao> w;

  void SetUp() override {
    SessionTest::SetUp();
    exec("insert into configura (o001, o027, o061) values ('S', '1', 'N')");
    exec("insert into empresa (codigo, nome, empresapadrao) values (1, 'Casa Teste', 0)");
    exec("insert into empresa (codigo, nome, empresapadrao) values (3, 'Filial', 5)");
    exec("insert into vendedor (cod, nome, o036, o002) values (1, 'Ana', 'S', 'S')");
    exec("insert into vendedor (cod, nome) values (2, 'Bruno')");
    exec("insert into vendedor (cod, nome) values (7, 'Carla')");
    exec("insert into condpagto (codigo, nome, receita, oppag07, juros) values (3, 'A vista', 'S', 'S', 1.5)");
    exec("insert into condpagto (codigo, nome, receita, oppag07) values (4, '30 dias', 'N', 'N')");
    exec("insert into grupopro (codigo, nome) values (1, 'Ferragens e Utilidades')");
    conexao.IB_TVKTAB.commitRetaining();
    state.vterminal = "01-Vendas";
    state.loginCompanyCode = 1;
    state.authenticatedUserCode = 1;
    core::test::openLoginForms(app, session, login, funcoes);
    funcoes->LoadUserByCode(1);
  }
  void TearDown() override {
    if (w && w->visible()) w->close();
    w.reset();
    dialogs.verifyAllConsumed();
  }

  TFormlocacao& open(LocacaoOpening opening) {
    w = forms::newForm<TFormlocacao>(session, sales);
    prepareOpening(*w, opening);
    w->show();
    return *w;
  }
  void setUserFlag(const char* flag, const char* v) {
    exec(std::string("update vendedor set ") + flag + " = :v where cod = 1", {{"v", std::string(v)}});
    funcoes->LoadUserByCode(1);
  }
  void setSwitch(const char* flag, const char* v) {
    exec(std::string("update configura set ") + flag + " = :v", {{"v", std::string(v)}});
    login->config.close();
  }
  std::int64_t count(const std::string& sql, const db::NamedValues& p = {}) { return db::toInt64(value(sql, p)); }
  static std::filesystem::path folder() { return mapPath("c:\\palm"); }
  // Confirms the quote as the sales window does: the sale is posted and the
  // quote it consumed removed. Gives the sale number.
  std::int64_t sell(std::int64_t orcamento) {
    db::Transaction& tr = conexao.IB_TVKTAB;
    PostingRequest r;
    r.orcamento = orcamento;
    r.saleDate = r.today = today();
    r.terminal = state.vterminal;
    r.userCode = 1;
    r.userName = "Ana";
    r.tabela = 1;
    r.removeQuote = true;
    r.expected = readLinesStamp(tr, orcamento, db::toDecimal(value("select coalesce(total, 0) from orcamento where "
                                                                   "codigo=:c", {{"c", orcamento}}), 2));
    const PostedSale sale = postSale(tr, r);
    EXPECT_EQ(sale.outcome, PostedSale::Outcome::Posted);
    EXPECT_TRUE(sale.headerRemoved);
    return sale.pedido;
  }
};

}  // namespace lumenar::sales::test
