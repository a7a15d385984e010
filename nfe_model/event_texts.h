#pragma once
// Small texts of the NF-e events.
#include <string>
#include <string_view>

namespace lumenar::nfe {

// descEvento of the recipient's manifest: 210200 "Confirmacao da Operacao",
// 210210 "Ciencia da Operacao", 210220 "Desconhecimento da Operacao", 210240
// "Operacao nao Realizada"; any other event type gives an empty text.
std::string DescricaoManifestacao(int tipoEvento);

// With asTag, the number inside <CPF> (11 characters) or <CNPJ> (any other
// length); without, the number unchanged.
std::string MontarTagCNPJCPF(bool asTag, std::string_view documento);

}  // namespace lumenar::nfe
