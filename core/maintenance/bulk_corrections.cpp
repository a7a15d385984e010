/*
 * Builds the SQL of each correction and hands it, with its bound values and closing message, to
 * runStatements. The functions share no state and none relies on another having run before it. Two
 * of them ask the user first, and a cancelled question returns before any statement is built. Most
 * updates either touch only rows where a value is missing or rewrite a column in all rows, so the
 * where clause, or its absence, sets how far each one reaches.
 */
#include "core/maintenance/bulk_corrections.h"

#include <charconv>
#include <optional>
#include <string>

#include "core/funcoes/stock_balance_preview.h"
#include "platform/base/decimal.h"
#include "platform/db/statement.h"
#include "platform/forms/application.h"
#include "platform/forms/dialogs.h"

namespace lumenar::core::maintenance {
namespace {

// Accepts only a whole number with optional blanks around it: " 3 " gives 3, while "3a", "+3", an
// empty text and a number too large for int give nullopt. A minus sign is accepted, so callers
// must check the range themselves.
std::optional<int> parseInt(std::string text) {
  // For a text of blanks only the search returns npos, so this erases everything, and the next
  // line then works on an empty string.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Parsing stops quietly at the first character that is not a digit, so the end pointer must be
  // compared too, or "3a" would pass as 3.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// Price levels are the columns VALOR1 (four decimals) to VALOR6 (two).
constexpr int kPriceLevels = 6;
// A typed 12.5 is thus bound as 12.5000 for level 1 and as 12.50 for level 4.
int priceScale(int level) { return level == 1 ? 4 : 2; }

}  // namespace

// The pending lines become purchases: each product's stock first gains what
// they will add to its recount (the recount's own term after less before),
// so the stored stock and the recount stay equal.
void activatePendingPurchases(Session& session) {
  // Ties the lines to the product of the outer update. The sum and the exists test share this text
  // so that both always mean the same lines.
  const std::string pending = "ic.produto=p.codigo and (ic.vd='P' or ic.vd='V')";
  // A line of 10 that the recount now counts as 0 adds 10; one already counted as 10 adds nothing.
  // The outer coalesce keeps a sum without a value from turning the stock into null.
  const std::string gain = "(select coalesce(sum(coalesce(ic.qtde, 0) - (" +
                           std::string(core::purchaseLineStockEffect()) + ")), 0) from itenscompra ic where " +
                           pending + ")";
  // The stock update must come first: it finds its lines by the marks P and V, which the second
  // statement replaces with C. The exists test leaves products without pending lines unwritten.
  // The last statement is not tied to these lines and confirms every payable marked N or null.
  runStatements(session,
                {{"update produtos p set estoque=coalesce(p.estoque, 0) + " + gain +
                  " where exists (select 1 from itenscompra ic where " + pending + ")"},
                 {"update itenscompra set vd='C' where itenscompra.vd='P' or itenscompra.vd='V'"},
                 {"update contapag set confirmaentrega='S' where contapag.confirmaentrega='N' or "
                  "contapag.confirmaentrega is null"}},
                {});
}

// The level picks one of six fixed columns; the value is bound at the
// column's scale. The utilities' menu is the right it needs (O036).
void setPriceLevel(Session& session) {
  std::string levelText = "0";
  if (!dialogs(session).inputQuery("Tabela de preço", "Tabela", levelText)) return;
  const std::optional<int> level = parseInt(levelText);
  if (!level) {
    dialogs(session).message("'" + levelText + "' não é um número de tabela válido");
    return;
  }
  // Zero, which is also the text the box opens with, and negative numbers end here without a
  // message or a statement.
  if (*level <= 0) return;
  // This limit must hold before the number becomes part of a column name below.
  if (*level > kPriceLevels) {
    dialogs(session).message("Não existe a tabela de preço " + std::to_string(*level) + ": escolha de 1 a 6");
    return;
  }
  std::string valueText = "0";
  if (!dialogs(session).inputQuery("Valor da tabela de preço", "Valor", valueText)) return;
  const std::optional<Decimal> value = Decimal::parse(valueText);
  if (!value) {
    dialogs(session).message("'" + valueText + "' não é um valor válido");
    return;
  }
  // A column name cannot be a bound parameter, so the level is joined into the SQL. It is written
  // from the checked integer, not from the typed text: " 3 " gives valor3.
  const std::string n = std::to_string(*level);
  // There is no where clause: the level's price is overwritten in every product.
  runStatements(session,
                {{"update produtos set valor" + n + "=:vval", {{"vval", value->rescaled(priceScale(*level))}}}},
                "Tabela " + n + " Alterada");
}

// Overwrites icmsnff in every product, also with null where icmsnf is null.
void copyInvoiceIcms(Session& session) {
  runStatements(session, {{"update produtos set produtos.icmsnff=produtos.icmsnf"}}, "ICMS Alterada");
}

// The same kind of copy between another pair of columns, ending with the same message as
// copyInvoiceIcms.
void copySatIcms(Session& session) {
  runStatements(session, {{"update produtos set produtos.icmssat=produtos.icmscupom"}}, "ICMS Alterada");
}

// "53" where the code is empty: read as the IPI situation 53 by the NF-e.
void fillIpiCode(Session& session) {
  // The trim makes a code of blanks count as empty; a code already filled in is kept.
  runStatements(
      session,
      {{"update produtos set produtos.codipi=:vcipi where produtos.codipi is null or trim(produtos.codipi)=''",
        {{"vcipi", std::string("53")}}}},
      "Campo Codigo IPI acertado");
}

// Only a null supplier is replaced; a stored 0 stays. Supplier 1 is not looked up here, hence the
// request in the closing message.
void fillDefaultSupplier(Session& session) {
  runStatements(session, {{"update produtos set produtos.fornecedor=1 where produtos.fornecedor is null"}},
                "Inserido fornecedores nos itens. Confirme se há fornecedor número 1 cadastrado");
}

// The column set to 0 is precomedio, in all products and without keeping the former values.
void clearTaxPercent(Session& session) {
  runStatements(session, {{"update produtos set produtos.precomedio=0"}}, "% de Impostos zerado");
}

// Clients marked "N" are never blocked nor released.
void blockAllClients(Session& session) {
  const forms::DialogResult answer =
      dialogs(session).askYesNoCancel("Bloquear=Sim   -  Desbloquear=Não  -  Nenhuma Ação=Cancelar", "Atenção");
  if (answer == forms::DialogResult::Cancel) return;
  const bool block = answer == forms::DialogResult::Yes;
  // Yes writes R and No writes A. The null test is needed because in SQL a null compared with 'N'
  // is not true, so those clients would be skipped.
  runStatements(session,
                {{"update clientes set bloqueio=:vblo where bloqueio<>'N' or bloqueio is null",
                  {{"vblo", std::string(block ? "R" : "A")}}}},
                block ? "Todos os clientes estão bloqueados !!" : "Finalizado !!");
}

// Defaults of sale and purchase lines, payment conditions, products and
// clients, each only where missing, so a second run changes nothing.
void fillLineDefaults(Session& session) {
  using db::Value;
  const std::string empty;
  // A stored 0 counts as missing for empresa, decimaisv1 and qtembala, which become 1, 2 and 1.
  // The tributo steps turn a two-digit code followed by a blank into three digits with a leading
  // zero, as '10 ' into '010'; each matches its exact text, so a finished '010' is not touched
  // again.
  const std::vector<Step> statements = {
      {"update itenscompra set empresa=:vemp where (empresa is null or empresa=0)", {{"vemp", Value{std::int64_t{1}}}}},
      {"update itenspedido set empresa=:vemp where (empresa is null or empresa=0)", {{"vemp", Value{std::int64_t{1}}}}},
      {"update itenspedido set vd='V' where vd='O'", {}},
      {"update condpagto set geracontabil=:vgera where geracontabil is null or trim(geracontabil)=''",
       {{"vgera", Value{std::string("S")}}}},
      {"update condpagto set oppag01=:vgera where oppag01 is null or trim(oppag01)=''",
       {{"vgera", Value{std::string("N")}}}},
      {"update produtos set ctr7=:vctr7 where ctr7 is null", {{"vctr7", Value{std::string("N")}}}},
      {"update produtos set tributo=:vtrib where tributo is null or tributo='00 ' or tributo='  ' or tributo=' '",
       {{"vtrib", Value{std::string("000")}}}},
      {"update produtos set tributo=:vtrib where tributo='10 '", {{"vtrib", Value{std::string("010")}}}},
      {"update produtos set tributo=:vtrib where tributo='60 '", {{"vtrib", Value{std::string("060")}}}},
      {"update produtos set tributo=:vtrib where tributo='20 '", {{"vtrib", Value{std::string("020")}}}},
      {"update produtos set tributo=:vtrib where tributo='12 '", {{"vtrib", Value{std::string("012")}}}},
      {"update produtos set decimaisv1=:vdec where decimaisv1 is null or decimaisv1=:vdec2",
       {{"vdec", Value{std::int64_t{2}}}, {"vdec2", Value{std::int64_t{0}}}}},
      {"update produtos set unidade=:vunid where unidade is null or unidade=:vunid2",
       {{"vunid", Value{std::string("PC")}}, {"vunid2", Value{empty}}}},
      {"update produtos set qtembala=:vemb where qtembala is null or qtembala=:vemb2",
       {{"vemb", Value{std::int64_t{1}}}, {"vemb2", Value{std::int64_t{0}}}}},
      {"update clientes set diasem=:vdia where diasem is null", {{"vdia", Value{std::string("0")}}}},
      {"update clientes set inadi=:vinadi where inadi=:vinadi2 or inadi is null",
       {{"vinadi", Value{std::string("S")}}, {"vinadi2", Value{empty}}}},
      {"update clientes set estado=:vuf where estado is null or estado=''", {{"vuf", Value{std::string("SP")}}}},
      {"update notas set rg=:vrg where rg=:vrg2 or rg is null",
       {{"vrg", Value{std::string("ISENTO")}}, {"vrg2", Value{empty}}}},
      {"update clientes set rg=:vrg where rg=:vrg2 or rg is null",
       {{"vrg", Value{std::string("ISENTO")}}, {"vrg2", Value{empty}}}},
  };
  runStatements(session, statements, "Empresa definida nos itens");
}

}  // namespace lumenar::core::maintenance
