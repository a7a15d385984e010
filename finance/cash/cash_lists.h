#pragma once
// The heads of the cash desk's receivables and payables lists: every search
// and every settlement appends its conditions and order to one of these, so
// the lists always carry the same columns (the client's or supplier's name
// and address, the seller, the portfolio NCAR and the condition NPAGTO).
namespace lumenar::finance {

inline constexpr const char* kReceivablesFrom =
    "select contarec.*,clientes.*,vendedor.nome,carteira.nome ncar,condpagto.nome npagto from CONTAREC "
    "join clientes on contarec.codcli=clientes.codigo left join vendedor on contarec.vendedor=vendedor.cod "
    "left join carteira on contarec.cartbanco=carteira.codigo left join condpagto on "
    "contarec.condpagto=condpagto.codigo where 1=1";
inline constexpr const char* kPayablesFrom =
    "select contapag.*,fornecedor.nome,vendedor.nome from CONTApag join fornecedor on "
    "contapag.codcli=fornecedor.codigo left join vendedor on contapag.vendedor=vendedor.cod where 1=1";

}  // namespace lumenar::finance
