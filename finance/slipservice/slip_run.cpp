/*
 * Reads a receivable's company, bank and portfolio into SlipSettings, then builds the slip text of
 * a list of receivables under those settings. buildSlipText makes its checks first and only then
 * lets numberOnce draw and store numbers inside one committed unit, so a refused list uses up
 * none. Refusals the user can act on travel as text in the result, while a title that cannot be
 * read is thrown as DbError.
 */
#include "finance/slipservice/slip_run.h"

#include <charconv>
#include <optional>

#include "finance/receivables/row_values.h"
#include "finance/receivables/slip_issue.h"
#include "finance/titles/desk_receipt.h"
#include "finance/titles/nosso_numero.h"
#include "platform/base/file_read.h"
#include "platform/db/error.h"
#include "platform/db/lock_retry.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace lumenar::finance::slipservice {
namespace {

using rows::decOf;
using rows::intOf;
using rows::textOf;

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// One row by code, every column by name; empty when missing.
struct Row {
  // The table name is joined into the SQL because a parameter cannot stand for it, so pass only
  // fixed names; the code itself is bound. The query stays open as long as the Row, and text()
  // reads from it.
  db::Query q;
  Row(db::Transaction& tr, const char* table, std::int64_t codigo) : q(tr, table) {
    q.setSql(std::string("select * from ") + table + " where codigo=:c");
    q.paramByName("c").setAsInteger(codigo);
    q.open();
  }
  bool found() { return !q.isEmpty(); }
  std::string text(const char* c) { return trimmed(textOf(q, c)); }
};

// The next number the old counter file holds, 0 when there is none or it is
// not a number. Throws FileReadError for anything at its name but a small
// regular file (a pipe, a device).
std::uint64_t legacyNext(const std::filesystem::path& file) {
  // The trim lets a number followed by a line break through, as "150\r\n" gives 150. The whole
  // text must then be digits: "150a", "-5", an empty file or a value too large for 64 bits all
  // give 0, which numberOnce takes as nothing to raise.
  const std::optional<std::string> held = readBoundedFileIfPresent(file, 4096);
  if (!held) return 0;
  const std::string text = trimmed(*held);
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() ? n : 0;
}

// The body of the committed unit: it raises the counter, draws the missing numbers and writes the
// text. A refusal from the counter is thrown as DbError rather than returned, so the unit does not
// run on to its commit.
void numberOnce(db::Transaction& tr, const std::vector<SlipTitle>& titles, const SlipSettings& s, Date today,
                std::uint64_t legacy, SlipTextRun& out) {
  // Emptied at the start so that running the unit again cannot append a second copy of the slips.
  out.lines.clear();
  out.numbers.clear();
  // This must come before the first draw, or the titles below could get numbers the old counter
  // file had already passed.
  if (legacy > 0) {
    const std::string refusal = raiseNossoNumero(tr, s.carteira, legacy);
    if (!refusal.empty()) throw db::DbError(refusal);
  }
  for (const SlipTitle& t : titles) {
    // Only a title without a number draws one, so running the same list again gives the same
    // numbers and leaves the counter where it was.
    std::string number = t.nossonumero;
    if (number.empty()) {
      const NossoNumero drawn = nextNossoNumero(tr, s.carteira);
      if (!drawn.number) throw db::DbError(drawn.refusal);
      number = *drawn.number;
      db::execute(tr, "update contarec set contarec.nossonumero=:n where contarec.codigo=:c",
                  {{"n", number}, {"c", t.codigo}});
    }
    // The number is passed separately because t was read before the draw: for a title numbered
    // just now, t.nossonumero is still empty.
    const std::vector<std::string> block = slipBlock(t, s.portfolio, number, today);
    out.lines.insert(out.lines.end(), block.begin(), block.end());
    out.numbers.emplace_back(t.codigo, number);
  }
}

}  // namespace

// Either settings is filled and refusal is empty, or the reverse. The company is checked before
// the bank and portfolio, so a title lacking all three is refused for its company.
LoadedSettings loadSlipSettings(db::Transaction& tr, std::int64_t title) {
  db::Query t(tr, "titulo");
  t.setSql("select empresa, bancocart, cartbanco from contarec where codigo=:c");
  t.paramByName("c").setAsInteger(title);
  t.open();
  if (t.isEmpty() || intOf(t, "EMPRESA") <= 0) return {std::nullopt, "Não foi definido a empresa"};
  SlipSettings s;
  s.empresa = intOf(t, "EMPRESA");
  s.banco = intOf(t, "BANCOCART");
  s.carteira = intOf(t, "CARTBANCO");
  Row company(tr, "empresa", s.empresa);
  if (!company.found()) return {std::nullopt, "Não foi definido a empresa"};
  Row bank(tr, "banco", s.banco);
  Row portfolio(tr, "carteira", s.carteira);
  if (!bank.found() || !portfolio.found())
    return {std::nullopt, "Defina o banco e a carteira do título " + std::to_string(title) + " (página Boletos)."};
  // The service identity comes from the company's row: FAXCONTADOR supplies the software house's
  // CNPJ and ENDECONTADOR its token, despite what the column names suggest.
  s.softwareHouseCnpj = company.text("FAXCONTADOR");
  s.token = company.text("ENDECONTADOR");
  s.cedenteCnpj = company.text("CNPJ");
  s.companyName = company.text("NOME");
  s.companyEmail = company.text("EMAIL");
  SlipPortfolio& p = s.portfolio;
  // This one value belongs to the bank's row; the rest of the slip's portfolio data comes from the
  // portfolio's row.
  p.codantes = bank.text("CODANTES");
  p.agencia = portfolio.text("AGENCIA");
  p.conta = portfolio.text("CONTA");
  p.cedente = portfolio.text("CEDENTE");
  p.especie = portfolio.text("ESPECIE");
  p.conf02 = portfolio.text("CONF02");
  p.opcao3 = portfolio.text("OPCAO3");
  p.opcao4 = portfolio.text("OPCAO4");
  p.aceite = portfolio.text("ACEITE");
  p.msginstrucao = portfolio.text("MSGINSTRUCAO");
  p.jurosdia = decOf(portfolio.q, "JUROSDIA");
  p.multa = decOf(portfolio.q, "MULTA");
  p.protesto = static_cast<int>(intOf(portfolio.q, "PROTESTO"));
  return {std::move(s), {}};
}

// The join to clientes is an inner one, so a title whose client row is missing is reported as not
// found, just like a title that does not exist.
SlipTitle readSlipTitle(db::Transaction& tr, std::int64_t codigo) {
  db::Query q(tr, "qrecebe");
  q.setSql(
      "select r.codigo, r.empresa, r.bancocart, r.cartbanco, r.nota, r.pedido, r.parcela, r.obs, r.nossonumero, "
      "r.vencto, r.valor, r.desconto, c.nome, c.cpf, c.fone, c.email, c.email2, c.email3, c.numero, c.logra, "
      "c.endereco, c.bairro, c.cidade, c.estado, c.cep, c.logracob, c.enderecocob, c.bairrocob, c.cidadecob, "
      "c.estadocob, c.cepcob, c.pais, c.msgboleto from contarec r join clientes c on c.codigo=r.codcli "
      "where r.codigo=:c");
  q.paramByName("c").setAsInteger(codigo);
  q.open();
  if (q.isEmpty()) throw db::DbError("Título " + std::to_string(codigo) + " não encontrado");
  SlipTitle t;
  t.codigo = codigo;
  t.empresa = intOf(q, "EMPRESA");
  t.bancocart = intOf(q, "BANCOCART");
  t.cartbanco = intOf(q, "CARTBANCO");
  t.nota = intOf(q, "NOTA");
  t.pedido = intOf(q, "PEDIDO");
  t.parcela = textOf(q, "PARCELA");
  t.obs = textOf(q, "OBS");
  // Trimmed so that a column holding only blanks counts as having no number, which numberOnce
  // tests with empty().
  t.nossonumero = trimmed(textOf(q, "NOSSONUMERO"));
  // A title without a due date gets a default Date instead of being refused here.
  t.vencto = rows::dateOf(q, "VENCTO").value_or(Date{});
  t.valor = decOf(q, "VALOR");
  t.desconto = decOf(q, "DESCONTO");
  // The two arrays are paired by position: text[i] receives columns[i]. A field added to one needs
  // its partner at the same place in the other, and its column in the select above.
  std::string* const text[] = {&t.nome, &t.cpf, &t.fone, &t.email, &t.email2, &t.email3, &t.numero, &t.logra,
                               &t.endereco, &t.bairro, &t.cidade, &t.estado, &t.cep, &t.logracob, &t.enderecocob,
                               &t.bairrocob, &t.cidadecob, &t.estadocob, &t.cepcob, &t.pais, &t.msgboleto};
  const char* const columns[] = {"NOME", "CPF", "FONE", "EMAIL", "EMAIL2", "EMAIL3", "NUMERO", "LOGRA",
                                 "ENDERECO", "BAIRRO", "CIDADE", "ESTADO", "CEP", "LOGRACOB", "ENDERECOCOB",
                                 "BAIRROCOB", "CIDADECOB", "ESTADOCOB", "CEPCOB", "PAIS", "MSGBOLETO"};
  for (std::size_t i = 0; i < std::size(columns); ++i) *text[i] = trimmed(textOf(q, columns[i]));
  return t;
}

SlipTextRun buildSlipText(db::Transaction& tr, const std::vector<std::int64_t>& codes, const SlipSettings& settings,
                          Date today, const std::filesystem::path& legacyCounter) {
  SlipTextRun out;
  // A title a cash desk already received never reaches the client as a slip.
  out.refusal = receivedAtDeskRefusal(receivedAtDesk(tr, codes));
  if (!out.refusal.empty()) return out;
  std::vector<SlipTitle> titles;
  for (std::int64_t c : codes) titles.push_back(readSlipTitle(tr, c));
  // Every title is compared with the loaded settings before any number is drawn, because one set
  // of portfolio data and one counter serve the whole list. A single title that differs refuses
  // all of them.
  for (const SlipTitle& t : titles) {
    if (t.empresa != settings.empresa) {
      out.refusal = "Os títulos listados são de empresas diferentes: as configurações carregadas são da " +
                    companyNamed(tr, settings.empresa) + " e o título " + std::to_string(t.codigo) + " é da " +
                    companyNamed(tr, t.empresa) + ". Gere os boletos de uma empresa por vez.";
      return out;
    }
    if (t.bancocart != settings.banco || t.cartbanco != settings.carteira) {
      out.refusal = kOtherPortfolios;
      return out;
    }
  }
  std::uint64_t legacy = 0;
  // Read ahead of the unit, so a counter file that cannot be read refuses the run while nothing
  // has been numbered yet.
  try {
    legacy = legacyNext(legacyCounter);
  } catch (const FileReadError& e) {
    out.refusal = e.what();
    return out;
  }
  const std::string failure =
      db::runCommittedUnit(tr, [&] { numberOnce(tr, titles, settings, today, legacy, out); });
  // numberOnce may have filled part of the lists before it failed. They are emptied so that no
  // slip is shown with a number the database did not keep.
  if (!failure.empty()) {
    out.refusal = failure;
    out.lines.clear();
    out.numbers.clear();
  }
  return out;
}

}  // namespace lumenar::finance::slipservice
