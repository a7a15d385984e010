#pragma once
// The quote's lines with their product, brand, group, sub-group and control,
// as the item lists of the sales windows and the order print read them. The
// joins are outer, as the posting's: a line whose product lost its brand,
// group, sub-group or control row (or its product) is still listed and
// printed, with those names empty, since the sale charges it. No delivery
// letter is left out: the posting takes a line whatever its letter (one it
// does not know counts as picked up), so the list and the print show it too.
namespace lumenar::sales {

inline constexpr const char* kItemLinesSelect =
    "select itensorca.*,produtos.obs2 descricao,produtos.*,marca.nome nmarca,grupopro.nome ngpo,grupopro.comissao "
    "comgpo,grupoprosub.nome nsubgrupo,controle.nome ncontrole from itensorca left join produtos on "
    "itensorca.produto = produtos.codigo left join marca on produtos.marca = marca.codigo left join grupopro on "
    "produtos.grupo = grupopro.codigo left join grupoprosub on produtos.subgrupo=grupoprosub.codigo left join "
    "controle on produtos.controle=controle.codigo where itensorca.orcamento=:vporca ";

}  // namespace lumenar::sales
