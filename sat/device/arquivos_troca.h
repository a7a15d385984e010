#pragma once
// The files the SAT component keeps besides its settings: one log file per
// request and per answer exchanged with the device or the integrator, and a
// copy of every coupon the device returns, named after its access key. These
// routines need nothing of the component, so an answer that comes after its
// caller gave up is still logged and copied from the worker thread.
//
// Secrets (the activation code, network passwords) never reach these files:
// every text given in segredos is written as "********".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenar::sat {

inline constexpr std::string_view kMascaraSegredo = "********";

// The text with each non-empty secret replaced by the mask.
std::string MascararSegredos(std::string texto, const std::vector<std::string>& segredos);

// Writes one exchange log into pasta (created when missing), whole, named by
// GerarNomeArquivoLog; returns the file name without its folder. Fails with
// EqelCFeSatLogException "Problema ao gerar o arquivo de log com o sufixo
// ‹sufixo›. Erro: ‹reason›".
std::string GravarLogTroca(const std::filesystem::path& pasta, std::string_view conteudo, std::string_view sufixo,
                           std::string_view extensao, std::string_view sessao);

// A coupon decoded from the device's Base64 text.
struct CupomCFe {
  std::string chave;  // 44 digits
  std::string xml;
};
// The coupon, when the text decodes to a CFe element whose infCFe Id is "CFe"
// and 44 digits with a right check digit; nothing otherwise. The emulator
// variant also takes the URL-safe alphabet and missing padding.
std::optional<CupomCFe> DecodificarCupomCFe(std::string_view base64, bool emuladorSefaz);
// The check digit of the key's first 43 digits is its 44th.
bool ChaveCFeValida(std::string_view chave);

// Writes the copy "‹kind›‹key›.xml" into pasta, whole; returns its path.
// Throws FileWriteError.
std::filesystem::path GravarCopiaCFe(const std::filesystem::path& pasta, std::string_view tipo, const CupomCFe& cupom);

}  // namespace lumenar::sat
