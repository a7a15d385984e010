/*
 * Turns the search controls' contents into one select with its bound parameters, or into a message
 * for the user. A client code short-circuits everything else; otherwise each filled control adds a
 * condition and a parameter of the same name, and the typed text is looked for in six columns.
 * Only fixed pieces of SQL are joined together, and the order box's text goes through the kOrders
 * list.
 */
#include "registrations/clients/client_search.h"

#include <charconv>

#include "platform/base/codepage.h"
#include "platform/db/sql_text.h"

namespace lumenar::registrations {
namespace {

// Each caption must also be a key of kOrders, letter for letter, because the order box's text is
// what picks the order there. A new caption needs a row in both lists and a higher
// kClientOrderCount.
constexpr const char* kOrderCaptions[kClientOrderCount] = {"Nome",
                                                           "Fantasia",
                                                           "Endereco",
                                                           "Codigo",
                                                           "CPF",
                                                           "RG",
                                                           "Cidade",
                                                           "Bairro",
                                                           "Cidade,Vendedor,Nome",
                                                           "Vendedor,Cidade,Nome"};

// "clientes.nome" is the order the receivables window asks for.
const db::OrderBy kOrders{{"Nome", "nome"},
                          {"Fantasia", "fantasia"},
                          {"Endereco", "endereco"},
                          {"Codigo", "codigo"},
                          {"CPF", "cpf"},
                          {"RG", "rg"},
                          {"Cidade", "cidade"},
                          {"Bairro", "bairro"},
                          {"Cidade,Vendedor,Nome", "cidade,vendedor,nome"},
                          {"Vendedor,Cidade,Nome", "vendedor,cidade,nome"},
                          {"clientes.nome", "clientes.nome"}};

// Counts in characters and not bytes, so an accented first letter is not cut in half.
std::string firstChar(const std::string& text) { return utf8Substr(text, 0, 1); }

// A birthday part: empty text is no condition; anything but a number in range
// refuses the search.
bool birthdayPart(bool ticked, const std::string& text, int max, const char* condition, const char* param,
                  const char* refusal, ClientSearch& out, std::string& where) {
  // A ticked box with no text is accepted as no condition, so the search goes on without it.
  if (!ticked || text.empty()) return true;
  const std::optional<std::int64_t> n = wholeNumber(text);
  if (!n || *n < 1 || *n > max) {
    out.error = refusal;
    return false;
  }
  where += condition;
  // The condition and its parameter are added together; param must be the name that condition uses
  // after the colon.
  out.params.emplace_back(param, *n);
  return true;
}

}  // namespace

const char* const* clientOrderCaptions() { return kOrderCaptions; }

std::optional<std::int64_t> wholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes a minus sign but no plus sign, so "+12" has to lose its sign first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t v = 0;
  // Stopping before the end refuses "12a", and a number too large for 64 bits comes back in ec, so
  // both give nothing instead of a partial value.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

ClientSearch buildClientSearch(const ClientSearchInput& in) {
  ClientSearch out;
  // Returning here leaves out the other filters and the order as well. A code that is not a number
  // gives the message and an empty sql, so callers must look at error before running the search.
  if (!in.code.empty()) {
    const std::optional<std::int64_t> code = wholeNumber(in.code);
    if (!code) {
      out.error = "Código do cliente inválido: digite somente números.";
      return out;
    }
    out.sql = "select * from clientes where codigo=:vcod";
    out.params.emplace_back("vcod", *code);
    return out;
  }

  // Each condition begins with " and " because the whole text is appended after the bracketed text
  // search, which is there in every select built below.
  std::string where;
  if (!in.block.empty()) {
    where += " and clientes.bloqueio=:vblo ";
    out.params.emplace_back("vblo", firstChar(in.block));
  }
  // An optional filter counts as set even when it holds 0; only an unset one adds no condition.
  if (in.clientType) {
    where += " and clientes.tipo=:vtipocl ";
    out.params.emplace_back("vtipocl", *in.clientType);
  }
  if (!in.collection.empty()) {
    where += " and clientes.tipocobra=:vcob ";
    out.params.emplace_back("vcob", firstChar(in.collection));
  }
  if (in.mailing) where += " and upper(clientes.etiq) LIKE '%S%'";
  if (!in.city.empty()) {
    where += " and clientes.cidade" + db::likeClause("vcidade", kMaxSearchText);
    // The city may stand anywhere in the column, whatever the "anywhere" box says, and is compared
    // as typed, like the phone below.
    out.params.emplace_back("vcidade", db::likeParameter(in.city, true, kMaxSearchText, false));
  }
  if (in.seller) {
    where += " and clientes.vendedor=:vvend";
    out.params.emplace_back("vvend", *in.seller);
  }
  if (in.sector) {
    where += " and clientes.setorend=:vsetend ";
    out.params.emplace_back("vsetend", *in.sector);
  }
  if (!in.state.empty()) {
    where += " and clientes.estado=:vest";
    // The typed state is upper-cased, so "sp" finds clients stored with "SP".
    out.params.emplace_back("vest", utf8ToUpper(in.state));
  }
  if (!birthdayPart(in.monthTicked, in.month, 12, " and extract(month from clientes.nascimento)=:vmes", "vmes",
                    "Mês inválido: digite um número de 1 a 12.", out, where) ||
      !birthdayPart(in.dayTicked, in.day, 31, " and extract(day from clientes.nascimento)=:vdia", "vdia",
                    "Dia inválido: digite um número de 1 a 31.", out, where)) {
    // Earlier filters may already have added parameters; they are dropped so that a refused search
    // carries only its message.
    out.params.clear();
    return out;
  }
  // Both dates belong to the period, so the same day in from and to finds that day's
  // registrations.
  if (in.period) {
    where += " and clientes.cadastro>=:dti and clientes.cadastro<=:dtf ";
    out.params.emplace_back("dti", in.from);
    out.params.emplace_back("dtf", in.to);
  }
  if (in.withoutSector) where += " and (clientes.setorend is null or clientes.setorend=0) ";
  // Text that is no number, such as "Todas", means any price table here and is not an error,
  // unlike the client code above.
  if (const std::optional<std::int64_t> table = wholeNumber(in.table)) {
    where += " and clientes.tabela=:vtabela";
    out.params.emplace_back("vtabela", *table);
  }

  // The phone is compared as typed; the other columns upper-cased, as the
  // server upper-cases them. Typed "%" and "_" are letters.
  out.params.emplace_back("vtexto", db::likeParameter(in.text, in.anywhere, kMaxSearchText));
  // The phone needs a parameter of its own because its text is not upper-cased like vtexto, which
  // the five other columns share.
  out.params.emplace_back("vfone", db::likeParameter(in.text, in.anywhere, kMaxSearchText, false));
  const std::string text = db::likeClause("vtexto", kMaxSearchText);
  // The brackets hold the "or" tests together. As "and" binds tighter in SQL, without them the
  // filters in where would apply to the rg test alone, and a client matching by name would skip
  // them.
  out.sql = "select * from clientes where (upper(nome)" + text + " or upper(endereco)" + text + " or upper(fantasia)" +
            text + " or upper(cpf)" + text + " or fone" + db::likeClause("vfone", kMaxSearchText) + " or upper(rg)" +
            text + ") " + where + kOrders.clause(in.order);
  return out;
}

}  // namespace lumenar::registrations
