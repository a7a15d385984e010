#pragma once
// The folders and files shared with UniSAT, the outside program that talks
// to the SAT device for shops that do not drive it from here: this window
// drops requests (a sale's coupon, a cancellation) into the request folder,
// and UniSAT files each authorised coupon or cancellation in the answer
// folder of its month. Nothing else joins the two programs, so every file
// read back is outside input: it is parsed whole by the safe XML reader and
// taken only when its key and number stand up.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/decimal.h"

namespace lumenar::sat {

// c:\Sat\envio under the data root.
std::filesystem::path pastaEnvioUniSat();
// c:\Sat\Enviado\Autorizados under the data root, and its folder of the
// month of today ("yyyymm").
std::filesystem::path pastaAutorizadosUniSat();
std::filesystem::path pastaAutorizadosDoMes();

// Writes a request into the request folder (created when missing): the text
// and a line break, whole under its name or not at all, so UniSAT never
// takes half a file; an older file of that name is replaced. Returns its path.
std::filesystem::path gravarPedidoUniSat(std::string_view nome, std::string_view xml);

// An authorised coupon as UniSAT files it.
struct CupomUniSat {
  std::string chave;  // 44 digits, check digit right
  std::int64_t numero = 0;  // nCFe, the number inside the key
  std::string cnpjEmitente;
  std::optional<Decimal> total;  // vCFe, when present and a number
  std::optional<std::int64_t> pedido;  // the order its infCpl names ("P123 ..."), when it names one
};
// An authorised cancellation: the key of the coupon it cancels.
struct CancelamentoUniSat {
  std::string chave;
  std::int64_t numero = 0;  // the cancelled coupon's number (inside its key)
};
struct ArquivoUniSat {
  std::optional<CupomUniSat> cupom;
  std::optional<CancelamentoUniSat> cancelamento;
};
// What a file of the answer folder holds; neither when it is no authorised
// coupon nor cancellation (not XML, an Id that is not "CFe" and a sound key,
// a missing or different nCFe).
ArquivoUniSat lerArquivoUniSat(std::string_view texto);

// What a cancellation request takes from the coupon it cancels.
struct CupomACancelar {
  std::string chave;
  std::string cnpjSoftwareHouse, signAC, numeroCaixa;  // of ide
  std::string cnpjConsumidor, cpfConsumidor;            // of dest, as the coupon has them
};
// Nothing when the text is no coupon with a sound key.
std::optional<CupomACancelar> lerCupomACancelar(std::string_view texto);
// The CFeCanc request, one element per line, every value escaped.
std::string pedidoCancelamentoUniSat(const CupomACancelar& cupom);

}  // namespace lumenar::sat
