// The walk's actions on the maintenance tools of the tables hub ("Tabelas >
// Utilitários", enabled by the user flag O036, which the walk's
// administrator holds): the purges of old movement, the bulk corrections of
// registrations and purchases, the repairs of sale lines and receivables,
// the order checks and the IBGE fill. Each answers the tool's questions and
// types its dates, days, periods and codes at random, bad input included.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/tables/tabela.h"
#include "platform/base/datetime.h"
#include "platform/db/statement.h"
#include "platform/forms/menu.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {
namespace {

// "Tabelas" from the main menu, then the entry (its component name) of
// "Utilitários"; the steps set the answers and texts beforehand.
void fromUtilities(Clerk& c, const char* entry, const char* caption) {
  fromMenu<core::TFormtabela>(c, &core::Tmenu1::bt3, "TFormtabela", [&](core::TFormtabela& h) {
    forms::MenuItem* item = h.entry(entry);
    if (!item) return c.broken(std::string("o hub não tem ") + entry);
    c.did(std::string("Utilitários > ") + caption);
    if (!item->userClick()) c.did("o menu não está habilitado");
  });
}

// A date as the clerk types it: `days` back from today, or a bad one.
std::string typeDate(Clerk& c, int days, int badPercent = 12) {
  if (c.rng.chance(badPercent)) {
    static const char* const kBad[] = {"32/13/2026", "abc", "", "31/02/2026", "1/1"};
    return kBad[c.rng.below(5)];
  }
  return toBr(addDays(today(), -days));
}

// How far back a purge cuts: mostly old movement only (often older than
// anything the shop holds), now and then the whole of last month, rarely up
// to today.
int cutBack(Clerk& c) {
  const int roll = c.rng.below(100);
  if (roll < 2) return 0;
  if (roll < 12) return 1 + c.rng.below(30);
  return 30 + c.rng.below(700);
}

void purgeQuotes(Clerk& c) {
  c.answer("Deseja realmente excluir os orçamentos cotação ?", c.rng.chance(85));
  static const char* const kBad[] = {"abc", "-5", "2,5", "", "999999"};
  // Abandoned quotes are a month or so old (30 offered); the clerk also
  // clears every finished one up to today (0), or goes further back.
  const int roll = c.rng.below(100);
  const std::string days = roll < 15   ? kBad[c.rng.below(5)]
                           : roll < 45 ? std::string("0")
                           : roll < 85 ? std::to_string(c.rng.below(45))
                                       : std::to_string(cutBack(c));
  c.type("Dias", days);
  c.did("dias \"" + days + "\"");
  fromUtilities(c, "Excluircadastro1", "Excluir orçamentos não concluídos");
}

void organizeTables(Clerk& c) {
  c.answer("Deseja organizar arquivos ?", c.rng.chance(90));
  c.answer("Já fez o backup ?", c.rng.chance(90));
  const std::string cut = typeDate(c, cutBack(c));
  c.type("Data", cut);
  c.did("até \"" + cut + "\"");
  c.purges("Organizar tabelas");
  fromUtilities(c, "Organizartabelas1", "Organizar tabelas");
}

void purgeHistory(Clerk& c) {
  const int back = cutBack(c);
  const std::string movement = typeDate(c, back), documents = typeDate(c, back - c.rng.below(60));
  c.type("Data", movement);
  c.type("Data", documents);
  c.answer("Foi feito Backup ?", c.rng.chance(90));
  c.did("movimento até \"" + movement + "\", orçamentos até \"" + documents + "\"");
  c.purges("Excluir histórico de vendas");
  fromUtilities(c, "Excluirhistricodevendasantigas1", "Excluir histórico de vendas ");
}

// One of the tools' entries as the clerk fills its boxes.
struct Tool {
  const char* entry;
  const char* caption;
  std::function<void(Clerk&)> boxes;
};

// Two dates of a period ending up to `back` days ago, typed in two boxes.
std::function<void(Clerk&)> period(const char* fromPrompt, const char* toPrompt) {
  return [fromPrompt, toPrompt](Clerk& c) {
    const int back = c.rng.below(60);
    const std::string from = typeDate(c, back + c.rng.below(60)), to = typeDate(c, back - 1);
    c.type(fromPrompt, from);
    c.type(toPrompt, to);
    c.did("de \"" + from + "\" a \"" + to + "\"");
  };
}

const std::vector<Tool>& bulkTools() {
  static const std::vector<Tool> tools = {
      // Registrations and purchases.
      {"Zerartabeladepreo1", "Zerar Tabela de preço 1",
       [](Clerk& c) {
         static const char* const kLevels[] = {"1", "2", "6", "7", "0", "abc", "-1"};
         static const char* const kValues[] = {"0", "10,5", "1,2345", "abc", "", "-3"};
         const std::string level = kLevels[c.rng.below(7)], value = kValues[c.rng.below(6)];
         c.type("Tabela", level);
         c.type("Valor", value);
         c.did("tabela \"" + level + "\", valor \"" + value + "\"");
       }},
      {"Comissoporvendas1", "ICMS NF S = ICMS NF F", {}},
      {"Acertode1", "ICMS SAT = ICMS CUPOM", {}},
      {"AcertarcampoCodigoIPIemprodutos1", "Acertar campo Codigo IPI em produtos", {}},
      {"Acewr1", "Incluir fornecedores nos itens", {}},
      {"ZerarcampodedeImpostosnocadastrodosprodutos1", "Zerar campo de % de Impostos no cadastro dos produtos", {}},
      {"Bloqueartodososclientespravenda1", "Bloquear todos os clientes pra venda", {}},
      {"InserirEmpresanositens1", "Inserir Empresa nos itens", {}},
      {"CriarRegies1", "Criar Regiões", {}},
      {"Criarcadastrodecidades1", "Criar cadastro de cidades", {}},
      {"AcertodaSTnocadastrodosprodutos1", "Acerto da ST no cadastro dos produtos", {}},
      {"Criarcampos1", "Definir IBGE no cadastro do cliente", {}},
      // Sale lines and receivables.
      {"Acertodonumerodacarganopedidodevenda1", "Acerto do numero da  carga no pedido de venda", {}},
      {"AbrirBDE1", "Inserir valor de compra nos itens", {}},
      {"Inserirnumerodanota1", "Inserir numero da nota no item", {}},
      {"AcertodaStTribdositensvendidos1", "Acerto da St.Trib dos itens vendidos", {}},
      {"DefinirquetodosositenstemreduodeBasedeICMS1", "Acertar a sequencia do codigo de itens do pedido", {}},
      {"AcertatodosositensqueestoOramentospraVendas1", "Acerta todos os itens que estão Orçamentos pra Vendas",
       [](Clerk& c) { c.answer("Antes de continuar, Verifique", c.rng.chance(80)); }},
      {"Acertodascondpagtodositensdospedidos1", "Acerto das cond pagto dos itens dos pedidos", {}},
      {"Verificaseaempresacadastradanositensamesmadopedido1",
       "Verifica se a empresa cadastrada nos itens é a mesma do pedido",
       [](Clerk& c) {
         period("Dta", "Dta")(c);
         const std::string company = c.rng.chance(80) ? std::to_string(1 + c.rng.below(2)) : "x1";
         c.type("Emp", company);
         c.did("empresa \"" + company + "\"");
       }},
      {"Recalcularcustodospedidos1", "Recalcular custo dos pedidos", period("Data inicial", "Data final")},
      // The checks of orders.
      {"Pedidosaconferir1", "Pedidos a conferir",
       [](Clerk& c) {
         const std::string orders = typeDate(c, c.rng.below(90)), lines = typeDate(c, c.rng.below(90));
         c.type("Data", orders);
         c.type("Data", lines);
         c.did("pedidos desde \"" + orders + "\", itens desde \"" + lines + "\"");
       }},
      {"Itenssempedido1", "Itens sem pedido",
       [](Clerk& c) {
         std::string typed = toBr(addDays(today(), -c.rng.below(90))) + "-" + toBr(addDays(today(), c.rng.below(3)));
         if (c.rng.chance(15)) typed = c.rng.chance(50) ? "01/01/2026" : "01/01/2026 a 31/12/2026";
         c.type("Data", typed);
         c.did("período \"" + typed + "\"");
       }},
  };
  return tools;
}

// The bulk corrections, repairs and checks of the utilities' menu: the
// pending purchases activated more often than the rest (the one among them
// that moves stock); all clients blocked are released again by the clerk,
// so the shop goes on selling.
void bulkCorrections(Clerk& c) {
  if (c.rng.chance(40)) return fromUtilities(c, "Ativarcompraspendentes1", "Ativar compras pendentes");
  const Tool& tool = c.rng.pick(bulkTools());
  if (tool.boxes) tool.boxes(c);
  const bool block = std::string(tool.entry) == "Bloqueartodososclientespravenda1" && c.rng.chance(30);
  c.answer("Bloquear=Sim", block);  // Sim blocks, Não releases
  if (block) c.did("bloquear");
  fromUtilities(c, tool.entry, tool.caption);
  if (!block) return;
  c.answer("Bloquear=Sim", false);
  fromUtilities(c, tool.entry, tool.caption);
}

}  // namespace

std::vector<ActionImpl> toolActions() {
  return {
      {"utilitários: excluir orçamentos não concluídos", purgeQuotes},
      {"utilitários: organizar tabelas", organizeTables},
      {"utilitários: excluir histórico de vendas", purgeHistory},
      {"utilitários: acertos em massa", bulkCorrections},
  };
}

}  // namespace lumenar::app::walk
