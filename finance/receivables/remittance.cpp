#include "finance/receivables/remittance.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/login/login_text.h"
#include "finance/receivables/row_values.h"
#include "finance/slips/cnab400.h"
#include "finance/titles/receivable_title.h"
#include "platform/base/codepage.h"
#include "platform/base/file_write.h"
#include "platform/base/integer_text.h"
#include "platform/base/paths.h"
#include "platform/db/key_list.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace lumenar::finance {
namespace {

constexpr int kNamesPerDay = 99;

using core::login::trimmed;

std::string twoDigits(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string fileName(std::int64_t company, Date day, int n) {
  return "R" + std::to_string(company) + "-" + dayMonth(day) + "-" + twoDigits(static_cast<unsigned>(n)) + ".REM";
}

// A stored remittance name is used only as a bare file name of the slip folder.
bool bareName(const std::string& name) {
  return !name.empty() && name.size() <= 15 && name.front() != '.' &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                  c == '_' || c == '.';
         });
}

// The open titles among those listed, in list order.
std::vector<std::int64_t> openTitles(db::Transaction& tr, const std::vector<std::int64_t>& titles) {
  std::set<std::int64_t> open;
  db::selectForKeys(tr, "select codigo from contarec where codigo in (:keys) and " + std::string(kOpenTitle),
                    titles, [&](db::Query& q) { open.insert(rows::intOf(q, "CODIGO")); });
  std::vector<std::int64_t> out;
  for (std::int64_t t : titles)
    if (open.erase(t)) out.push_back(t);
  return out;
}

struct Portfolio {
  std::int64_t codigo = 0;
  std::string bankNumber, bankName, tipoRemessa, arquivo, cvt, carteira, agencia, conta, nossonumchr;
  std::int64_t remessa = 0;
  std::int64_t empresa = 0;
  std::string arqrem;  // of the first title
};

Portfolio readPortfolio(db::Transaction& tr, std::int64_t firstTitle) {
  db::Query q(tr, "remessa");
  q.setSql(
      "select c.codigo, c.tiporemessa, c.arquivo, c.remessa, c.cvt, c.carteira, c.agencia, c.conta, c.nossonumchr, "
      "b.codantes, b.nome bnome, t.empresa, t.arqrem from contarec t left join carteira c on c.codigo=t.cartbanco "
      "left join banco b on b.codigo=t.bancocart where t.codigo=:t");
  q.paramByName("t").setAsInteger(firstTitle);
  q.open();
  Portfolio p;
  if (q.isEmpty()) return p;
  p.codigo = rows::intOf(q, "CODIGO");
  p.tipoRemessa = trimmed(rows::textOf(q, "TIPOREMESSA"));
  p.arquivo = trimmed(rows::textOf(q, "ARQUIVO"));
  p.remessa = rows::intOf(q, "REMESSA");
  p.cvt = rows::textOf(q, "CVT");
  p.carteira = rows::textOf(q, "CARTEIRA");
  p.agencia = rows::textOf(q, "AGENCIA");
  p.conta = rows::textOf(q, "CONTA");
  p.nossonumchr = trimmed(rows::textOf(q, "NOSSONUMCHR"));
  p.bankNumber = trimmed(rows::textOf(q, "CODANTES")).substr(0, 3);
  p.bankName = rows::textOf(q, "BNOME");
  p.empresa = rows::intOf(q, "EMPRESA");
  p.arqrem = trimmed(rows::textOf(q, "ARQREM"));
  return p;
}

// The refusal that stops a remittance before anything is drawn.
std::string precheck(const Portfolio& p) {
  if (p.bankNumber != "237")
    return "O arquivo remessa desta versão segue o CNAB 400 do Bradesco; o banco " +
           (p.bankNumber.empty() ? trimmed(p.bankName) : p.bankNumber) + " não está disponível.";
  if (p.tipoRemessa == "FEBRABAN240") return "O formato FEBRABAN240 ainda não está disponível nesta versão.";
  if (!p.arquivo.empty() && !isDigits(p.arquivo))
    return "A sequência de remessa da carteira (\"" + p.arquivo + "\") não é um número: corrija-a no cadastro da carteira.";
  return {};
}

// The titles as the file carries them, in list order, with the error list's lines.
std::vector<slips::Cnab400Title> fileTitles(db::Transaction& tr, const std::vector<std::int64_t>& titles,
                                            const Portfolio& p, std::vector<std::string>& errors) {
  std::map<std::int64_t, slips::Cnab400Title> read;
  std::map<std::int64_t, std::vector<std::string>> missing;
  db::selectForKeys(
      tr,
      "select t.codigo, t.nota, t.pedido, t.vencto, t.valor, t.emissao, t.codcli, t.nossonumero, c.cpf, c.nome, "
      "c.endereco, c.cep, c.protesto from contarec t left join clientes c on c.codigo=t.codcli "
      "where t.codigo in (:keys)",
      titles, [&](db::Query& q) {
        slips::Cnab400Title t;
        t.codigo = rows::intOf(q, "CODIGO");
        t.portfolio = p.carteira;
        t.agency = p.agencia;
        t.account = p.conta;
        t.portfolioCounter = !p.nossonumchr.empty();
        t.nossoNumero = trimmed(rows::textOf(q, "NOSSONUMERO"));
        const std::int64_t nota = rows::intOf(q, "NOTA");
        t.document = nota > 0 ? nota : rows::intOf(q, "PEDIDO");
        t.vencto = rows::dateOf(q, "VENCTO").value_or(Date{});
        t.emissao = rows::dateOf(q, "EMISSAO").value_or(Date{});
        t.valor = rows::decOf(q, "VALOR");
        t.interestPerMonth = Decimal::fromInt(rows::intOf(q, "PROTESTO"));
        t.cpf = rows::textOf(q, "CPF");
        t.nome = rows::textOf(q, "NOME");
        t.endereco = rows::textOf(q, "ENDERECO");
        t.cep = rows::textOf(q, "CEP");
        const std::string client = "Cliente " + std::to_string(rows::intOf(q, "CODCLI"));
        std::vector<std::string>& m = missing[t.codigo];
        if (trimmed(p.agencia).empty()) m.push_back("Falta agencia");
        if (trimmed(p.conta).empty()) m.push_back("Falta Conta");
        if (trimmed(t.cpf).empty()) m.push_back(client + " sem CPF/CNPJ");
        if (trimmed(t.endereco).empty()) m.push_back(client + " sem Endereco");
        if (trimmed(t.cep).empty()) m.push_back(client + " sem CEP");
        read[t.codigo] = std::move(t);
      });
  std::vector<slips::Cnab400Title> out;
  for (std::int64_t c : titles) {
    const auto f = read.find(c);
    if (f == read.end()) continue;
    for (std::string& line : missing[c]) errors.push_back(std::move(line));
    out.push_back(f->second);
  }
  return out;
}

std::string lines(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& l : v) out += l + "\r\n";
  return out;
}

// Everything after the documents: counters, file, stamps, error list. Throws
// SlipRunRefused (undoing the run) when a file cannot be written.
void finish(db::Transaction& tr, const std::vector<std::int64_t>& titles, Date day, SlipIssue& issue,
            RemittanceOutcome& out) {
  const Portfolio p = readPortfolio(tr, titles.front());
  db::execute(tr, "update carteira set remessa=remessa where codigo=:c", {{"c", p.codigo}});  // locks the row
  const std::int64_t remittance = slips::nextRemittance(p.remessa);
  const std::int64_t sequence = (p.arquivo.empty() ? 1 : parseDigits(p.arquivo)) + 1;
  db::execute(tr, "update carteira set remessa=:r, arquivo=:a where codigo=:c",
              {{"r", remittance}, {"a", std::to_string(sequence)}, {"c", p.codigo}});

  out.errors.clear();
  if (p.bankNumber.empty()) out.errors.push_back("Falta número do banco");
  const std::vector<slips::Cnab400Title> carried = fileTitles(tr, titles, p, out.errors);
  db::Query company(tr, "empresa");
  company.setSql("select nome from empresa where codigo=:c");
  company.paramByName("c").setAsInteger(p.empresa);
  company.open();
  const slips::Cnab400Header header{p.cvt, company.isEmpty() ? std::string() : rows::textOf(company, "NOME"),
                                    p.bankNumber, p.bankName, day, remittance};
  const slips::Cnab400File file = slips::cnab400File(header, carried);
  for (const std::string& r : issue.leftOut) out.errors.push_back(r);
  for (const std::string& r : file.refusals) out.errors.push_back(r);
  out.written = static_cast<int>(file.written.size());

  const std::filesystem::path folder = mapPath(kRemittanceFolder);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw SlipRunRefused("Não foi possível criar a pasta " + folder.string() + ": " + ec.message());
  const std::string errors = utf8ToWin1252(lines(out.errors));
  try {
    if (bareName(p.arqrem)) {
      // The file of the earlier remittance is replaced last, whole or not at all.
      out.file = p.arqrem;
      out.path = folder / out.file;
      db::executeForKeys(tr, "update contarec set arqrem=:f where codigo in (:keys)", file.written,
                         {{"f", out.file}});
      writeFileAtomically(mapPath(kRemittanceErrors), errors);
      writeFileAtomically(out.path, file.bytes);
      return;
    }
    const std::optional<std::filesystem::path> taken = publishNewFile(
        folder, file.bytes, [&](int i) { return fileName(p.empresa, day, i + 1); }, kNamesPerDay);
    if (!taken) throw SlipRunRefused("Não há nome livre para o arquivo remessa de hoje em " + folder.string() + ".");
    out.path = *taken;
    out.file = taken->filename().string();
    out.newFile = true;
    try {
      db::executeForKeys(tr, "update contarec set arqrem=:f where codigo in (:keys)", file.written,
                         {{"f", out.file}});
      writeFileAtomically(mapPath(kRemittanceErrors), errors);
    } catch (...) {
      std::filesystem::remove(out.path, ec);
      out.newFile = false;
      throw;
    }
  } catch (const FileWriteError& e) {
    throw SlipRunRefused(e.what());
  }
}

}  // namespace

RemittanceOutcome writeRemittance(db::Transaction& tr, const std::vector<std::int64_t>& listed,
                                  const SlipPageOptions& page, Date day) {
  RemittanceOutcome out;
  const std::vector<std::int64_t> titles = openTitles(tr, listed);
  if (titles.empty()) {
    out.refusal = "Não há títulos em aberto na lista para a remessa.";
    return out;
  }
  out.refusal = precheck(readPortfolio(tr, titles.front()));
  if (!out.refusal.empty()) return out;
  SlipIssue issue = issueSlips(tr, titles, SlipRun::Remittance, page, day,
                               [&](SlipIssue& run) { finish(tr, titles, day, run, out); });
  out.notices = issue.notices;
  if (!issue.refusal.empty()) {
    std::error_code ec;
    if (out.newFile) std::filesystem::remove(out.path, ec);  // written, but the unit was undone
    out.refusal = issue.refusal;
    out.path.clear();
    out.file.clear();
  }
  return out;
}

std::string dayMonth(Date d) {
  return twoDigits(static_cast<unsigned>(d.day())) + twoDigits(static_cast<unsigned>(d.month()));
}

std::string remittanceOutcomeMessage(const RemittanceOutcome& r) {
  return r.errors.empty() ? "Arquivo gerado com sucesso" : "Arquivo contém erros.Verifique em C:\\Erros1.txt";
}

}  // namespace lumenar::finance
