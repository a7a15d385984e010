// The roads the walk leaves aside while another engineer's issue mends the
// fault it met there (shop_walk_engine.h), each with the seed that met it.
// The list must be empty once their fixes are merged into this branch: a
// fault nobody else is mending is mended here instead, never listed.
#include <string_view>

#include "tests/app/shop_walk_engine.h"

namespace lumenar::app::walk {

const std::vector<Awaiting>& awaitingIssues() {
  static const std::vector<Awaiting> list = {
      {176, "pagar: excluir uma conta (ou a compra) paga no caixa",
       "the entry's money stays tied to the payable that is gone and is never given back", "1"},
      {176, "bancário: editar o valor ou a conta de um lançamento baixado",
       "the edit page changes a cleared movement's amount or links it to a payable: the bank book moves and a bill "
       "reads as paid by money that never left for it",
       "41, 113"},
      {176, "caixa: editar a descrição de um lançamento de título",
       "a title's entry described as a reversal (\"Baixa efetuada cancelada 2/5\") makes that title's \"Estorno\" "
       "give back nothing while the title reopens holding its money",
       "117"},
      {176, "caixa: editar o valor de um lançamento de um título excluído",
       "the ledger guard finds no owner for an entry whose title is gone (its side read from the title's existence "
       "and the description): a reversal's amount is edited into money that never moved",
       "23"},
      {176, "caixa: itens — um item de uma venda com documento fiscal",
       "\"Excluir\" on the desk's \"Itens\" deletes a line of a sale with an authorised CF-e (the sale's titles "
       "60,90 where the coupon says 158,90; issue 177, item 1, mended by 176)",
       "11"},
      {176, "caixa: itens — editar um item de um pedido recebido",
       "\"Editar\" on the desk's \"Itens\" changes a received or settled title's value with no money moved (a "
       "title of 109,90 holding 158,90; a settled part of 36,44 made 99,18)",
       "15, 19, 21, 25, 37"},
      {176, "caixa: itens — excluir um item de um pedido recebido ou baixado",
       "\"Excluir\" on the desk's \"Itens\" pays 98,00 back for a title settled without money, and gives back "
       "an item's price without its part of the interest the title took",
       "17, 21, 25, 29"},
      {176, "caixa: itens — quantidade negativa ou com casas demais",
       "\"Editar\" takes a quantity of -4,001 (the line and the title go negative, the stock comes back)", "23, 31"},
      {176, "cheques: estorno de um título recebido no caixa",
       "the cheques' \"Estorno\" on \"Pedidos\" reopens a title the cheque never settled, keeping the desk's money "
       "on it (issue 176, item 1)",
       "-"},
      {176, "pagar: editar o valor de uma conta paga",
       "a bill's \"Valor\" is saved below what was already paid of it (issue 176, item 4)", "-"},
      {176, "caixa: itens — editar um item de uma venda de comissão paga",
       "\"Editar\" on the desk's \"Itens\" changes the value of a title whose commission is paid ('Q'): 201,06 "
       "paid of 426,88, or value never paid marked paid",
       "19"},
      {176, "caixa: editar o valor de um lançamento de título de 0,00",
       "the counter's entry of 0,00 of a sale of gifts names its title but has no role by its amounts: the ledger "
       "lets its debit be typed (73,43 for a title of 0,00)",
       "33"},
      {180, "balcão: linha de troca",
       "an exchange line (\"Troca\") leaves the stock alone at the counter while the recount takes it out", "11"},
  };
  return list;
}

bool awaited(const char* road) {
  for (const Awaiting& a : awaitingIssues())
    if (std::string_view(a.road) == road) return true;
  return false;
}

}  // namespace lumenar::app::walk
