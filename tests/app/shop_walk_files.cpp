// The walk's actions on the files the shop hands to others and on the names
// those files carry: the invoice register's "NFPaulista" (notas1.txt, for the
// state's program) and "Contábil" (notas2.fml, for the accountant), the
// month's EFD from the reports window, and a client's name and address typed
// over as a clerk pastes them (a line break, a tab, a dash, a euro sign,
// curly quotes). Each file goes to the files book with what the screen said
// it holds; the keeper keeps its bytes and the book's reader reads them as
// the file's own reader does. The shop's older rows hold names as an older
// version stored them (a line break, a tab), which every file must carry on
// one line.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "invoices/formnota.h"
#include "platform/base/paths.h"
#include "platform/db/statement.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/menu.h"
#include "registrations/clients/formcliente.h"
#include "reports/formrelatorios.h"
#include "reports/panels/efd.h"
#include "tests/app/shop_walk_files.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

const std::vector<OlderText>& olderTexts() {
  static const std::vector<OlderText> list = {
      {"CLIENTES", "NOME", "Construtora Horizonte Ltda", "Construtora Horizonte Ltda\r\nObra Cambuí"},
      {"CLIENTES", "ENDERECO", "José de Souza Campos", "José de Souza Campos\t(fundos)"},
      {"PRODUTOS", "NOME", "Tinta acrílica fosca branco neve 18 L", "Tinta acrílica fosca “neve” – 18 L\r\nAquarela\t€"},
      {"NOTAS", "NOME", "", "Nota linha um\r\nlinha dois"},
  };
  return list;
}

void plantOlderTexts(db::Transaction& tr) {
  for (const OlderText& o : olderTexts())
    if (*o.was) db::execute(tr, std::string("update ") + o.table + " set " + o.column + "=:now where " + o.column + "=:was",
                {{"now", std::string(o.text)}, {"was", std::string(o.was)}});
  // A paper invoice of last year whose recipient's name came with a line
  // break, as an older version copied it.
  db::execute(tr,
              "insert into notas (codigo, nota, empresa, cliente, saientr, serie, emissao, saida, hora, nome, endereco, "
              "bairro, cidade, estado, cep, cpf, rg, cfop, valornota, totalpro, pagtofrete) select gen_id(gen_nota_id, 1), "
              "900001, min(e.codigo), 2, 'S', '1', :day, :day, '09:30:00', :nome, 'Rua das Flores 10', 'Centro', "
              "'Campinas', 'SP', '13010-000', '18.274.635/0001-42', '357.912.465.002', '5.102', 0, 0, '1' from empresa e",
              {{"day", addDays(today(), -400)}, {"nome", std::string(olderTexts().back().text)}});
  // The accountant's file names the shop by its accounting code and layout version.
  db::execute(tr, "update empresa set codcontabilidade='0012', versao='2.0' where codigo=(select min(codigo) from empresa)");
}

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "Notas": the invoices of a period listed for a company (now and then none
// chosen), then "NFPaulista" or "Contábil"; the file goes to the files book
// with the invoices the list showed, or none when the screen said the
// company's data were missing.
void invoiceFiles(Clerk& c) {
  fromMenu<invoices::TFormnota>(c, &core::Tmenu1::btp5, "TFormnota", [&](invoices::TFormnota& n) {
    n.framenota.userSelectPage(n.tsconfig1);
    if (c.rng.chance(90)) {
      if (!pickAny(c.rng, n.cbempresa)) return c.decline("nenhuma empresa para escolher");
    } else {
      n.cbempresa.setKeyValue(db::Value{});  // none chosen
    }
    n.framenota.userSelectPage(n.tsnotas);
    n.dtini.userSetDate(addDays(today(), -c.rng.below(800)));
    n.dtfim.userSetDate(addDays(today(), 1));
    n.situacao.userSelect(0);
    n.ednota.clear();
    n.edvalor.clear();
    n.BitBtn15.userClick();  // "Pesquisar"
    const int listed = n.qnotas.active() ? static_cast<int>(rowsOf(n.qnotas, {"NOTA"}).size()) : 0;
    const bool accounting = c.rng.chance(50);
    const std::size_t before = c.w.dialogs.shown.size();
    c.did(std::string(accounting ? "Contábil" : "NFPaulista") + " de " + std::to_string(listed) + " notas, empresa \"" +
          n.cbempresa.text() + "\"");
    (accounting ? n.BitBtn11 : n.BitBtn7).userClick();
    test::FilesBook& book = c.book().filesBook;
    if (accounting) {
      if (c.w.dialogs.toldSince(before, "Arquivo gerado em"))
        book.expected.push_back({"notas2", mapPath("c:\\notas2.fml").string(), listed});
      else if (c.w.dialogs.toldSince(before, "Informe o CNPJ/Cod.Contabilidade"))
        book.expected.push_back({"notas2", mapPath("c:\\notas2.fml").string(), 0});
      return;
    }
    // The error list tells when the company had no CNPJ: then no invoice goes.
    const bool noCnpj = bytesOf(mapPath("c:\\erros1.txt")).find("Informe o CNPJ da empresa") != std::string::npos;
    if (c.w.dialogs.toldSince(before, "Arquivo"))
      book.expected.push_back({"notas1", mapPath("c:\\notas1.txt").string(), noCnpj ? 0 : listed});
  });
}

// "Relatórios", "Nota Eletrônica" (EFD): a company, the current month,
// "Gerar Aquivo". The file goes to the files book; a month the file refuses
// for a character of a name fails the step: no month is refused for a name.
void monthEfd(Clerk& c) {
  fromMenu<reports::TFormrelatorios>(c, &core::Tmenu1::bt4, "TFormrelatorios", [&](reports::TFormrelatorios& rw) {
    forms::MenuItem* item = rw.item("NotaEletronica1");
    if (!item || !item->userClick()) return c.decline("o menu de relatórios não oferece o EFD");
    reports::EfdPanel& p = *rw.efd;
    if (!pickAny(c.rng, p.efdempresa)) return c.decline("nenhuma empresa para o EFD");
    p.efdini.setFocus();  // leaving the company fills its rates
    c.did("EFD de " + toBr(p.efdini.date()) + " a " + toBr(p.efdfim.date()) + ", empresa \"" + p.efdempresa.text() + "\"");
    const std::size_t before = c.w.dialogs.shown.size();
    p.BitBtn85.userClick();  // "Gerar Aquivo"
    for (const std::string& told : c.w.dialogs.messagesSince(before)) {
      if (told.find(" tem o caractere ") != std::string::npos)
        return c.fault("o EFD recusou o mês por um caractere de um nome: " + told);
      static const std::string kDone = "Arquivo Gerado na pasta ";
      if (told.starts_with(kDone)) {
        const std::string folder = told.substr(kDone.size(), told.find_first_of(",\n", kDone.size()) - kDone.size());
        c.book().filesBook.expected.push_back({"EFD", (fs::path(folder) / "EFDnfe.txt").string(), -1});
        return;
      }
    }
  });
}

// "Clientes": a client found, "Editar", its name and street typed over as a
// clerk pastes them from a message or a spreadsheet: with a line break, a
// tab, a dash, a euro sign or curly quotes; leaving the window saves them.
void typeClientName(Clerk& c) {
  static const char* const kPasted[] = {"\r\nFilial Centro", "\tFilial", " – Filial", " “Matriz”", " € 1", "’s", "\nObra"};
  fromMenu<registrations::TFormcliente>(c, &core::Tmenu1::btp1, "TFormcliente", [&](registrations::TFormcliente& f) {
    const std::int64_t clients = count(c, "select count(*) from clientes where codigo>1");
    if (clients == 0) return c.decline("nenhum cliente");
    const std::int64_t code =
        count(c, "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(std::min<std::int64_t>(clients, 8)))) +
                     " codigo from clientes where codigo>1 order by codigo");
    const std::string name = db::toText(db::selectValue(c.w.tr(), "select nome from clientes where codigo=:c", {{"c", code}}));
    retype(f.editpesquisa, name.substr(0, std::min<std::size_t>(name.size(), 5)));
    f.btnpesquisar.userClick();
    if (!f.cliente.active() || !f.cliente.locate("CODIGO", db::Value{code})) return c.decline("o cliente não foi listado");
    f.framecliente.userSelectPage(registrations::TFormcliente::kDados);
    f.edcli01.userClick();  // "Editar"
    const std::string pasted = kPasted[c.rng.below(7)];
    std::string typed = name.substr(0, std::min<std::size_t>(name.find_first_of("\r\n\t"), 30)) + pasted;
    c.did("cliente " + std::to_string(code) + ": nome colado \"" + typed + "\"");
    retype(f.dbnome, typed);
    if (forms::Control* street = f.findControl("dbendereco"); street && c.rng.chance(50)) {
      const std::string address = "Rua das Flores" + std::string(kPasted[c.rng.below(7)]);
      c.did("endereço colado \"" + address + "\"");
      retype(*street, address);
    }
    f.dbcodigo.setFocus();
  });
}

}  // namespace

std::vector<ActionImpl> fileActions() {
  return {
      {"notas: arquivos NFPaulista e contábil", invoiceFiles},
      {"relatórios: EFD do mês", monthEfd},
      {"clientes: colar nome e endereço", typeClientName},
  };
}

void keepWrittenFiles(test::ShopBook& book) {
  test::FilesBook& files = book.filesBook;
  for (const test::FilesBook::Expected& e : files.expected) files.written[e.kind] = {e.path, bytesOf(e.path), e.invoices};
  files.expected.clear();
}

}  // namespace lumenar::app::walk
