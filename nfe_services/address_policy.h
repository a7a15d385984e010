#pragma once
// Where the NF-e services may send the shop's documents and its certificate's
// handshake: only to the tax authorities. An address is taken when it is https
// and its host ends in ".gov.br" or is listed in the workstation setting
// fiscal_hosts (names separated by commas or blanks; a state that serves from
// elsewhere, or a test server). Every address a settings or servers file names
// passes here before anything is built or sent.
#include <string>
#include <string_view>

namespace lumenar::nfe {

inline constexpr const char* kFiscalHostsSetting = "fiscal_hosts";

bool EnderecoPermitido(std::string_view url);

// EqelNFeAddressException "O endereço <url> do serviço <chave> não é de um
// servidor da SEFAZ: use https em .gov.br ou inclua o servidor na configuração
// fiscal_hosts." (logged in logFolder) for an address EnderecoPermitido refuses.
void ExigirEnderecoPermitido(std::string_view url, std::string_view chave, std::string_view logFolder = {});

}  // namespace lumenar::nfe
