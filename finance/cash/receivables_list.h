#pragma once
// The columns of the cash desk's receivables list (qreceber): the title, its
// client, seller name (NOME1), portfolio name (NCAR) and condition name
// (NPAGTO). Every statement that replaces the list starts with this text and
// adds " and ..." conditions and its order; a title whose seller, portfolio or
// condition is missing still lists.
namespace lumenar::finance {

inline constexpr const char* kReceivablesFrom =
    "select contarec.*,clientes.*,vendedor.nome,carteira.nome ncar,condpagto.nome npagto from CONTAREC "
    "join clientes on contarec.codcli=clientes.codigo left join vendedor on contarec.vendedor=vendedor.cod "
    "left join carteira on contarec.cartbanco=carteira.codigo left join condpagto on "
    "contarec.condpagto=condpagto.codigo where 1=1";

}  // namespace lumenar::finance
